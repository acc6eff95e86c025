/*
 * Plays media in the preview through libvlc 3, which is loaded at run time. LoadLibVlc fills a
 * table of function pointers and creates an instance; a view holds a share of it and makes its own
 * player from it. Clicks and slider moves go straight to the player, and the player's events come
 * back through onVlcEvent, which queues them to the view's thread to bring the panel up to date.
 * load has to come before play, because it sets the media and reads the tags that decide whether a
 * native video window is made. Once playing has begun, playingContinue picks between the video
 * area and an HTML page of audio tags. Calls that set the time slider's value first raise
 * m_bTimeSliderUpdating, so that the change is not taken for a seek.
 */
#include "preview/vlcplayer.h"

#include "app/ui/translate.h"
#include "media/exifpage.h"
#include "media/mediainfo.h"
#include "platform/compat/tl.h"
#include "preview/playertime.h"
#include "preview/componentmodule.h"
#include "preview/ihtmlview.h"
#include "preview/webpages.h"
#include "ui/toolkit/graphics.h"
#include "platform/files/filename.h"

#include <vlc/vlc.h>

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSlider>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>

#include <dlfcn.h>
#include <unistd.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace velmor {

// The libvlc calls the preview uses, resolved from libvlc.so.5.
struct LibVlc
{
    // Kept for dlsym while loading; it is not closed again, see the destructor.
    void *handle = nullptr;
    libvlc_instance_t *instance = nullptr;
// Each member takes its pointer type from the declaration of the same name in vlc.h, so a call
// through the table is checked like a direct one. The leading :: picks the global function, not
// the member being declared.
#define VLC_FN(name) decltype(&::name) name = nullptr
    VLC_FN(libvlc_new);
    VLC_FN(libvlc_release);
    VLC_FN(libvlc_get_version);
    VLC_FN(libvlc_media_new_path);
    VLC_FN(libvlc_media_release);
    VLC_FN(libvlc_media_parse_with_options);
    VLC_FN(libvlc_media_get_meta);
    VLC_FN(libvlc_media_player_new);
    VLC_FN(libvlc_media_player_release);
    VLC_FN(libvlc_media_player_set_media);
    VLC_FN(libvlc_media_player_get_media);
    VLC_FN(libvlc_media_player_play);
    VLC_FN(libvlc_media_player_set_pause);
    VLC_FN(libvlc_media_player_stop);
    VLC_FN(libvlc_media_player_is_playing);
    VLC_FN(libvlc_media_player_get_length);
    VLC_FN(libvlc_media_player_set_time);
    VLC_FN(libvlc_media_player_set_xwindow);
    VLC_FN(libvlc_media_player_event_manager);
    VLC_FN(libvlc_event_attach);
    VLC_FN(libvlc_event_detach);
    VLC_FN(libvlc_audio_get_mute);
    VLC_FN(libvlc_audio_set_mute);
    VLC_FN(libvlc_audio_get_volume);
    VLC_FN(libvlc_audio_set_volume);
    VLC_FN(libvlc_video_get_track_count);
    VLC_FN(libvlc_video_get_size);
    VLC_FN(libvlc_set_fullscreen);
#undef VLC_FN
    // Runs when the last view or caller drops its share. The instance is null when LoadLibVlc gave
    // up early, and then libvlc_release may be unresolved too.
    ~LibVlc()
    {
        if (instance)
            libvlc_release(instance);
        // The library stays loaded: its plug-ins keep threads of their own.
    }
};

bool LibVlcInstalled()
{
    return SystemLibraryThere("libvlc.so.5");
}

// Returns null unless the library, all listed functions, the major version and the instance are
// there, so a caller that gets a pointer can use any entry without testing it.
std::shared_ptr<LibVlc> LoadLibVlc(const QStringList &options)
{
    auto vlc = std::make_shared<LibVlc>();
    // RTLD_NOW makes missing dependencies fail here and not in the middle of playing; RTLD_LOCAL
    // keeps the library's symbols out of the lookup of libraries loaded later.
    vlc->handle = dlopen("libvlc.so.5", RTLD_NOW | RTLD_LOCAL);
    if (!vlc->handle)
        return nullptr;
    bool ok = true;
    // Looks up one symbol and casts it to the member's own type. ok stays false after the first
    // miss, so one test after the whole list is enough. A function added to the struct needs its
    // line here as well, or its pointer stays null.
    const auto resolve = [&](auto &fn, const char *name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(vlc->handle, name));
        ok = ok && fn;
    };
#define VLC_RESOLVE(name) resolve(vlc->name, #name)
    VLC_RESOLVE(libvlc_new);
    VLC_RESOLVE(libvlc_release);
    VLC_RESOLVE(libvlc_get_version);
    VLC_RESOLVE(libvlc_media_new_path);
    VLC_RESOLVE(libvlc_media_release);
    VLC_RESOLVE(libvlc_media_parse_with_options);
    VLC_RESOLVE(libvlc_media_get_meta);
    VLC_RESOLVE(libvlc_media_player_new);
    VLC_RESOLVE(libvlc_media_player_release);
    VLC_RESOLVE(libvlc_media_player_set_media);
    VLC_RESOLVE(libvlc_media_player_get_media);
    VLC_RESOLVE(libvlc_media_player_play);
    VLC_RESOLVE(libvlc_media_player_set_pause);
    VLC_RESOLVE(libvlc_media_player_stop);
    VLC_RESOLVE(libvlc_media_player_is_playing);
    VLC_RESOLVE(libvlc_media_player_get_length);
    VLC_RESOLVE(libvlc_media_player_set_time);
    VLC_RESOLVE(libvlc_media_player_set_xwindow);
    VLC_RESOLVE(libvlc_media_player_event_manager);
    VLC_RESOLVE(libvlc_event_attach);
    VLC_RESOLVE(libvlc_event_detach);
    VLC_RESOLVE(libvlc_audio_get_mute);
    VLC_RESOLVE(libvlc_audio_set_mute);
    VLC_RESOLVE(libvlc_audio_get_volume);
    VLC_RESOLVE(libvlc_audio_set_volume);
    VLC_RESOLVE(libvlc_video_get_track_count);
    VLC_RESOLVE(libvlc_video_get_size);
    VLC_RESOLVE(libvlc_set_fullscreen);
#undef VLC_RESOLVE
    // Only version 3 is used.
    if (!ok || !vlc->libvlc_get_version || vlc->libvlc_get_version()[0] != '3')
        return nullptr;
    // args owns the bytes that argv points into, so it must be complete before argv is built and
    // must live until libvlc_new returns.
    QList<QByteArray> args;
    for (const QString &o : options)
        args << o.toLocal8Bit();
    std::vector<const char *> argv;
    for (const QByteArray &a : args)
        argv.push_back(a.constData());
    vlc->instance = vlc->libvlc_new(int(argv.size()), argv.data());
    return vlc->instance ? vlc : nullptr;
}

// Builds the page as one string: style, picture, then the table of tags. Values are escaped
// because they come from the media file; labels are inserted as they are.
QString VlcAudioInfoPage(const VlcAudioInfo &info, bool dark, quint32 back, quint32 text)
{
    QString html = u"<html><head><meta http-equiv='X-UA-Compatible' content='IE=Edge' />"
                   "<style type='text/css'>html, body { font-family: verdana,arial; font-size:12px;"
                   " border-style: none; margin: 0; padding: 10px;"_s;
    // This closes the rule for html and body opened above, so both branches have to end with the
    // brace.
    html += dark
        ? u"background-color: #"_s + ColorToRGBHex(back) + u"; color: #"_s + ColorToRGBHex(text) + u";}"_s
        : u"background-color: white;color:black;}"_s;
    html += u"* { border:0;} img { -ms-interpolation-mode: bicubic; }"
            "img { max-width:160px; padding-right:15px; float:left;}"
            "table {float:left;padding-top:0px; font-size:12px;}"
            "td:first-child { font-weight: bold; padding-right:10px;vertical-align:top;width: 1px;}"
            "</style></head><body>"_s;
    // The embedded picture wins. A local cover file is used only when there is no usable embedded
    // one, and with neither the img tag is left out.
    QString source = PictureDataUrl(info.coverData);
    if (source.isEmpty() && !info.cover.isEmpty())
        source = QString::fromLatin1(FileUrlOf(info.cover).toEncoded());
    if (!source.isEmpty())
        html += u"<img src='"_s + HtmlEscape(source) + u"' />"_s;
    // An empty tag shows as "-", so the row stays in the table.
    const auto row = [](const QString &label, const QString &value) -> QString {
        return u"<tr><td>"_s + label + u"</td><td>"_s + (value.isEmpty() ? u"-"_s : HtmlEscape(value))
            + u"</td></tr>"_s;
    };
    html += u"<table>"_s;
    html += row(TL(5425, u"Interpret :"_s), info.artist);
    html += row(TL(5426, u"Titel :"_s), info.title);
    html += row(TL(5427, u"Album :"_s), info.album);
    html += row(TL(5428, u"Track :"_s), info.track);
    // An unknown length arrives as 0 and is shown as one second, the same floor VLC_Init_Slider
    // uses for the panel.
    html += u"<tr><td>"_s + TL(5429, u"Dauer :"_s) + u"</td><td>"_s
        + PanelTimeText(info.seconds > 0 ? info.seconds : 1) + u"</td></tr>"_s;
    html += row(TL(5430, u"Jahr :"_s), info.date);
    html += row(TL(5431, u"Genre :"_s), info.genre);
    html += row(TL(5432, u"Kommentar :"_s), info.description);
    html += u"</table></body></html>"_s;
    return html;
}

namespace {

// The buttons carry their state in their glyphs, as their tooltips say.
const QString kPlay = u"4"_s;
// cmdVLC_Click compares the button's text with this to tell pause from play, so the text is state
// and not just a label.
const QString kPause = u";"_s;

QIcon glyph(QStyle::StandardPixmap p)
{
    return QApplication::style()->standardIcon(p);
}

// Text and icon have to change together: the buttons show icons only, while the text is what the
// click handler reads.
void setPlayGlyph(QToolButton *b, const QString &state)
{
    b->setText(state);
    b->setIcon(glyph(state == kPause ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
}

void setSoundGlyph(QToolButton *b, bool muted)
{
    b->setText(muted ? u"x"_s : u"X"_s);
    b->setIcon(glyph(muted ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
}

void onVlcEvent(const libvlc_event_t *event, void *data)
{
    // A libvlc thread: hand the event over and never call libvlc from here.
    QPointer<VlcPlayerView> view(static_cast<VlcPlayerView *>(data));
    // The event belongs to libvlc and is valid only during this callback, so the type and the time
    // are copied out before the work is queued.
    const int type = event->type;
    qint64 value = 0;
    if (type == libvlc_MediaPlayerTimeChanged)
        value = event->u.media_player_time_changed.new_time;
    // With the view as context the lambda runs on the view's thread, in the order the events came
    // in. A call still waiting when the view is destroyed is dropped.
    QMetaObject::invokeMethod(
        view.data(),
        [view, type, value] {
            if (!view)
                return;
            switch (type) {
            case libvlc_MediaPlayerPlaying:
                view->xVLC_MediaPlayerPlaying();
                break;
            case libvlc_MediaPlayerPaused:
                view->xVLC_MediaPlayerPaused();
                break;
            case libvlc_MediaPlayerStopped:
                view->xVLC_MediaPlayerStopped();
                break;
            case libvlc_MediaPlayerEndReached:
                view->xVLC_MediaPlayerEndReached();
                break;
            case libvlc_MediaPlayerTimeChanged:
                view->xVLC_MediaPlayerTimeChanged(value);
                break;
            case libvlc_MediaPlayerLengthChanged:
                view->xVLC_MediaPlayerLengthChanged();
                break;
            case libvlc_MediaPlayerMuted:
                view->xVLC_MediaPlayerMuted();
                break;
            case libvlc_MediaPlayerUnmuted:
                view->xVLC_MediaPlayerUnmuted();
                break;
            default:
                break;
            }
        },
        Qt::QueuedConnection);
}

// The constructor attaches and the destructor detaches by this one list, so the two cannot drift
// apart. A new entry also needs a case in onVlcEvent, or it is ignored there.
const int kEvents[] = { libvlc_MediaPlayerPlaying, libvlc_MediaPlayerPaused, libvlc_MediaPlayerStopped,
    libvlc_MediaPlayerEndReached, libvlc_MediaPlayerTimeChanged, libvlc_MediaPlayerLengthChanged,
    libvlc_MediaPlayerMuted, libvlc_MediaPlayerUnmuted };

// The positions in the panel are twips at 15 to the pixel: 1005 / 15 = 67.
constexpr int kPanelHeight = 67; // 1005 twips
constexpr int kStripHeight = 200; // 3000 twips

} // namespace

// Builds the whole panel first and the player last, so a view without libvlc still has all its
// widgets. In that case m_player stays null, which is what available() reports.
VlcPlayerView::VlcPlayerView(std::shared_ptr<LibVlc> vlc, QWidget *parent)
    : QWidget(parent)
    , m_vlc(std::move(vlc))
{
    setObjectName(u"vlcControl"_s);
    makeVideoWidget();
    m_panel = new QWidget(this);
    m_panel->setObjectName(u"picVLCcontrol"_s);
    m_panel->hide();

    // The position in this table is the index cmdVLC_Click switches on: 0 play or pause, 1 full
    // screen, 2 stop, 3 sound, 4 fit to window.
    static const struct
    {
        QStyle::StandardPixmap glyph;
        int tip;
        const char16_t *tipText;
    } buttons[5] = { { QStyle::SP_MediaPlay, 5404, u"Toggle start and pause" },
        { QStyle::SP_TitleBarMaxButton, 5401, u"Vollbild" }, { QStyle::SP_MediaStop, 5405, u"Stop" },
        { QStyle::SP_MediaVolume, 5402, u"Ton an- und ausschalten" },
        { QStyle::SP_TitleBarNormalButton, 5437, u"Video an Fenstergröße anpassen" } };
    // Left edges in twips, which give 5, 96, 35, 126 and 65 pixels. On screen the order is
    // therefore 0, 2, 4, 1, 3.
    static const int lefts[5] = { 75, 1440, 525, 1890, 975 };
    for (int i = 0; i < 5; ++i) {
        m_cmd[i] = new QToolButton(m_panel);
        m_cmd[i]->setObjectName(u"cmdVLC%1"_s.arg(i));
        m_cmd[i]->setIcon(glyph(buttons[i].glyph));
        m_cmd[i]->setToolButtonStyle(Qt::ToolButtonIconOnly);
        m_cmd[i]->setToolTip(TL(buttons[i].tip, QString::fromUtf16(buttons[i].tipText)));
        m_cmd[i]->setGeometry(lefts[i] / 15, 6, 26, 25);
        // Qt has already toggled a checkable button when clicked arrives. For the fit button that
        // is undone here and done again in cmdVLC_Click: off, on by Qt, off here, on there.
        // Without media cmdVLC_Click returns early and the button stays off.
        connect(m_cmd[i], &QToolButton::clicked, this, [this, i] {
            // The fit button turns itself in cmdVLC_Click, and only with media there.
            if (i == 4)
                m_cmd[4]->setChecked(!m_cmd[4]->isChecked());
            cmdVLC_Click(i);
        });
    }
    setPlayGlyph(m_cmd[0], kPlay);
    setSoundGlyph(m_cmd[3], false);
    m_cmd[4]->setCheckable(true);
    m_cmd[1]->setCheckable(true);
    m_lblFile = new QLabel(u"-/-"_s, m_panel);
    m_lblFile->move(2430 / 15, 7);
    m_lblCurrent = new QLabel(u"00:00:00"_s, m_panel);
    m_lblCurrent->move(5, 40);
    auto *sep = new QLabel(u"/"_s, m_panel);
    sep->move(885 / 15, 39);
    m_lblComplete = new QLabel(u"00:00:00"_s, m_panel);
    m_lblComplete->move(1065 / 15, 40);
    m_timeSlider = new QSlider(Qt::Horizontal, m_panel);
    m_timeSlider->setObjectName(u"vlcTimeSlider"_s);
    m_timeSlider->setGeometry(1845 / 15, 39, 2745 / 15, 23);
    // A maximum of 1 stands for a length not known yet; playingContinue tests for it.
    m_timeSlider->setRange(0, 1);
    m_timeSlider->setPageStep(5);
    m_timeSlider->setEnabled(false);
    m_speakerLow = new QLabel(m_panel);
    m_speakerLow->setPixmap(glyph(QStyle::SP_MediaVolumeMuted).pixmap(16, 16));
    m_volumeSlider = new QSlider(Qt::Horizontal, m_panel);
    m_volumeSlider->setObjectName(u"vlcVolumeSlider"_s);
    m_volumeSlider->setRange(0, 100);
    m_volumeSlider->setValue(100);
    m_volumeSlider->setPageStep(5);
    m_volumeSlider->setToolTip(TL(5403, u"Lautstärke"_s));
    m_volumeSlider->resize(1395 / 15, 23);
    m_speakerHigh = new QLabel(m_panel);
    m_speakerHigh->setPixmap(glyph(QStyle::SP_MediaVolume).pixmap(16, 16));
    for (QLabel *l : { m_lblFile, m_lblCurrent, m_lblComplete, m_speakerLow, m_speakerHigh })
        l->adjustSize();

    // While the handle is held, time events must not move it, or it would jump away from under the
    // mouse.
    connect(m_timeSlider, &QSlider::sliderPressed, this, [this] { m_bTimeSliderMouseDown = true; });
    connect(m_timeSlider, &QSlider::sliderReleased, this, [this] {
        m_bTimeSliderMouseDown = false;
        QToolTip::hideText();
    });
    connect(m_volumeSlider, &QSlider::sliderReleased, this, [] { QToolTip::hideText(); });
    // sliderMoved comes only from the user's dragging, so playback moving the slider shows no tip.
    connect(m_timeSlider, &QSlider::sliderMoved, this, [this](int value) {
        m_timeTip = vlcTimeSlider_ModifyTipText(QString::number(value));
        showValueTip(m_timeSlider, m_timeTip);
    });
    connect(m_volumeSlider, &QSlider::sliderMoved, this, [this](int value) {
        m_volumeTip = vlcVolumeSlider_ModifyTipText(QString::number(value));
        showValueTip(m_volumeSlider, m_volumeTip);
    });
    // The slider counts seconds and libvlc milliseconds: 205 becomes 205000. The flag keeps out
    // changes made by the code, which would otherwise seek back to the whole second at each time
    // event.
    connect(m_timeSlider, &QSlider::valueChanged, this, [this](int value) {
        if (!m_player || !m_hasMedia || m_bTimeSliderUpdating)
            return;
        m_vlc->libvlc_media_player_set_time(
            static_cast<libvlc_media_player_t *>(m_player), qint64(value) * 1000);
        m_lblCurrent->setText(PanelTimeText(value));
    });
    // The volume goes to the player only while it plays. A change made while paused or stopped
    // stays in the slider, and playingContinue passes it on at the next start.
    connect(m_volumeSlider, &QSlider::valueChanged, this, [this](int value) {
        auto *mp = static_cast<libvlc_media_player_t *>(m_player);
        if (mp && m_hasMedia && m_vlc->libvlc_media_player_is_playing(mp))
            m_vlc->libvlc_audio_set_volume(mp, value);
    });

    m_lengthWait.setInterval(100);
    // Ends the wait at the first known length or at the 20th tick, 20 x 100 ms = 2 s. The timer is
    // stopped first, so playingContinue runs once for each start.
    connect(&m_lengthWait, &QTimer::timeout, this, [this] {
        if (length() != -1 || ++m_lengthTries >= 20) {
            m_lengthWait.stop();
            playingContinue();
        }
    });

    // From here on a set m_player implies a set m_vlc, so the other methods test m_player alone
    // before they call libvlc.
    if (!m_vlc)
        return;
    auto *mp = m_vlc->libvlc_media_player_new(m_vlc->instance);
    if (!mp)
        return;
    m_player = mp;
    libvlc_event_manager_t *em = m_vlc->libvlc_media_player_event_manager(mp);
    for (int type : kEvents)
        m_vlc->libvlc_event_attach(em, type, onVlcEvent, this);
}

// The player is released in the body while m_vlc still holds the library; the share itself goes
// afterwards with the members.
VlcPlayerView::~VlcPlayerView()
{
    // The audio facts' browser goes on to the next window, as the preview's does.
    if (m_strip && m_keepStrip)
        m_keepStrip(m_strip->widget());
    // The strip has to be handed on before QWidget's destructor runs, since that deletes the
    // children still parented here.
    m_strip = nullptr;
    if (!m_player)
        return;
    auto *mp = static_cast<libvlc_media_player_t *>(m_player);
    // Events are detached before the stop, so that stopping does not call back with a view that is
    // going away. Detaching needs the same type, callback and pointer as attaching.
    libvlc_event_manager_t *em = m_vlc->libvlc_media_player_event_manager(mp);
    for (int type : kEvents)
        m_vlc->libvlc_event_detach(em, type, onVlcEvent, this);
    m_vlc->libvlc_media_player_stop(mp);
    m_vlc->libvlc_media_player_release(mp);
}

void VlcPlayerView::makeVideoWidget()
{
    m_video = new QWidget(this);
    m_video->setObjectName(u"vlcVideo"_s);
    m_video->setAutoFillBackground(true);
    QPalette black = m_video->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_video->setPalette(black);
    // A new child lies on top of its siblings. Lowering it keeps the panel in front, also when
    // detachVideoWindow makes a new one later.
    m_video->lower();
}

// Must run before playing starts: without a window of ours libvlc opens one of its own for the
// video. Does nothing for a file known to be audio only, or when the window is already handed
// over.
void VlcPlayerView::attachVideoWindow()
{
    if (!m_player || m_videoAttached || !m_mayHaveVideo)
        return;
    // The video needs a native window of its own; made before then, it turns
    // the whole window's drawing (the web view's OpenGL surface among it)
    // black on software OpenGL. Its ancestors stay as they are.
    m_video->setAttribute(Qt::WA_DontCreateNativeAncestors);
    m_video->setAttribute(Qt::WA_NativeWindow);
    // winId creates the native window if it does not exist yet, so the attributes have to be set
    // before this call.
    m_vlc->libvlc_media_player_set_xwindow(
        static_cast<libvlc_media_player_t *>(m_player), quint32(m_video->winId()));
    m_videoAttached = true;
}

void VlcPlayerView::detachVideoWindow()
{
    if (!m_videoAttached)
        return;
    auto *mp = static_cast<libvlc_media_player_t *>(m_player);
    // The player is stopped and made to forget the window before the widget is deleted, so that it
    // never draws into a window that is gone.
    m_vlc->libvlc_media_player_stop(mp);
    m_vlc->libvlc_media_player_set_xwindow(mp, 0);
    m_videoAttached = false;
    // The native window goes with its widget; a plain one takes its place.
    const QRect area = m_video->geometry();
    // isVisibleTo asks about the widget's own state. isVisible would be false whenever the view
    // itself is hidden, and the new widget would then stay hidden for good.
    const bool shown = m_video->isVisibleTo(this);
    delete m_video;
    makeVideoWidget();
    m_video->setGeometry(area);
    m_video->setVisible(shown);
}

void VlcPlayerView::play()
{
    if (m_player && m_hasMedia) {
        attachVideoWindow();
        m_vlc->libvlc_media_player_play(static_cast<libvlc_media_player_t *>(m_player));
    }
}

void VlcPlayerView::stop()
{
    // Otherwise a wait still running could end in playingContinue for media that was stopped.
    m_lengthWait.stop();
    if (m_player)
        m_vlc->libvlc_media_player_stop(static_cast<libvlc_media_player_t *>(m_player));
}

void VlcPlayerView::clearMedia()
{
    if (!m_player)
        return;
    // Also stops the player if a window was attached, and has to come before the media is taken
    // away.
    detachVideoWindow();
    m_vlc->libvlc_media_player_set_media(static_cast<libvlc_media_player_t *>(m_player), nullptr);
    m_hasMedia = false;
}

void VlcPlayerView::setControlPanelVisible(bool on)
{
    // Holds until the next start at most: xVLC_MediaPlayerPlaying shows the panel again.
    m_panel->setVisible(on);
}

void VlcPlayerView::setPositionSliderEnabled(bool on)
{
    m_timeSlider->setEnabled(on);
}

// Prepares a file without starting it. If libvlc makes no media from the path, the former media
// stays set but stopped, and the result is false.
bool VlcPlayerView::load(const QString &path)
{
    if (!m_player)
        return false;
    auto *mp = static_cast<libvlc_media_player_t *>(m_player);
    m_vlc->libvlc_media_player_stop(mp);
    // The path's own bytes: a URL would break on '#', '%' and '?'.
    libvlc_media_t *media
        = m_vlc->libvlc_media_new_path(m_vlc->instance, QFile::encodeName(path).constData());
    if (!media)
        return false;
    m_vlc->libvlc_media_player_set_media(mp, media);
    // The player keeps a reference of its own, so ours is given back at once.
    m_vlc->libvlc_media_release(media);
    m_hasMedia = true;
    m_path = path;
    m_tagsRead = false;
    // Has to happen before play, which uses m_mayHaveVideo to decide on the native window.
    readTags();
    // Without a slash lastIndexOf gives -1, so mid starts at 0 and the whole path is shown.
    m_lblFile->setText(path.mid(path.lastIndexOf(u'/') + 1));
    m_lblFile->adjustSize();
    m_bTimeSliderUpdating = true;
    m_timeSlider->setValue(0);
    m_bTimeSliderUpdating = false;
    if (!m_cmd[1]->isChecked())
        m_vlc->libvlc_set_fullscreen(mp, 0);
    Resize_VLCplayer();
    return true;
}

// In milliseconds; -1 means no player or no length yet, and xVLC_MediaPlayerPlaying waits on that
// value.
double VlcPlayerView::length() const
{
    if (!m_player)
        return -1;
    return double(m_vlc->libvlc_media_player_get_length(static_cast<libvlc_media_player_t *>(m_player)));
}

bool VlcPlayerView::extInVlcList() const
{
    // While this is false, time events are ignored and VLC_Init_Slider resets and disables the
    // slider.
    return m_inList;
}

QString VlcPlayerView::currentTimeText() const
{
    return m_lblCurrent->text();
}
QString VlcPlayerView::completeTimeText() const
{
    return m_lblComplete->text();
}

void VlcPlayerView::cmdVLC_Click(int index)
{
    if (!m_player || !m_hasMedia)
        return;
    auto *mp = static_cast<libvlc_media_player_t *>(m_player);
    switch (index) {
    // The button's text follows the player's events, so this acts on the last state reported. play
    // both starts and resumes.
    case 0:
        if (m_cmd[0]->text() == kPause)
            m_vlc->libvlc_media_player_set_pause(mp, 1);
        else {
            attachVideoWindow();
            m_vlc->libvlc_media_player_play(mp);
        }
        break;
    case 1:
        m_vlc->libvlc_set_fullscreen(mp, 1);
        break;
    case 2:
        m_vlc->libvlc_media_player_stop(mp);
        break;
    case 3:
        // The glyph is not changed here; it follows when the Muted or Unmuted event arrives.
        if (m_vlc->libvlc_media_player_is_playing(mp))
            m_vlc->libvlc_audio_set_mute(mp, m_vlc->libvlc_audio_get_mute(mp) ? 0 : 1);
        break;
    case 4:
        m_cmd[4]->setChecked(!m_cmd[4]->isChecked());
        Resize_VLCplayer();
        break;
    default:
        break;
    }
}

QString VlcPlayerView::vlcTimeSlider_ModifyTipText(const QString &tip)
{
    bool numeric = false;
    const double value = tip.trimmed().toDouble(&numeric);
    // The range is tested before the cast, because converting a double that does not fit qint32 is
    // undefined. Such tips, negative ones and plain text come back unchanged.
    if (!numeric || value < 0 || value > double(std::numeric_limits<qint32>::max()))
        return tip;
    return PanelTimeText(qint32(value));
}

QString VlcPlayerView::vlcVolumeSlider_ModifyTipText(const QString &tip)
{
    return tip + u'%';
}

void VlcPlayerView::showValueTip(QSlider *slider, const QString &tip)
{
    // Turns the handle's value into a pixel offset along the slider; the negative height then puts
    // the tip above it.
    const int x = QStyle::sliderPositionFromValue(
        slider->minimum(), slider->maximum(), slider->sliderPosition(), slider->width());
    QToolTip::showText(slider->mapToGlobal(QPoint(x, -slider->height())), tip, slider);
}

int VlcPlayerView::playerVolume() const
{
    return m_player ? m_vlc->libvlc_audio_get_volume(static_cast<libvlc_media_player_t *>(m_player)) : -1;
}

void VlcPlayerView::xVLC_MediaPlayerMuted()
{
    setSoundGlyph(m_cmd[3], true);
}

void VlcPlayerView::xVLC_MediaPlayerUnmuted()
{
    setSoundGlyph(m_cmd[3], false);
}

// Brings the current time and the slider up to date. The first second is skipped, and label and
// slider are touched only when the shown second changes, although events come more often.
void VlcPlayerView::xVLC_MediaPlayerTimeChanged(qint64 ms)
{
    if (!extInVlcList() || ms <= 1000)
        return;
    const qint32 s = PlayerSeconds(double(ms));
    const QString text = PanelTimeText(s);
    if (m_lblCurrent->text() != text) {
        m_lblCurrent->setText(text);
        m_lblCurrent->adjustSize();
        // With a length of 0 the media reports no end, so the complete time grows along with the
        // current one.
        if (length() == 0)
            m_lblComplete->setText(text);
    }
    if (!m_bTimeSliderMouseDown && m_timeSlider->value() != s) {
        m_bTimeSliderUpdating = true;
        // setValue would cut the position to the old maximum, so the range is widened first.
        if (m_timeSlider->maximum() < s)
            m_timeSlider->setMaximum(s);
        m_timeSlider->setValue(s);
        m_bTimeSliderUpdating = false;
    }
}

// Sets the slider's range and the complete time from the length: 205000 ms gives a maximum of 205
// and "00:03:25". A length of a second or less, or an unknown one, gives 1 and a disabled slider.
void VlcPlayerView::VLC_Init_Slider()
{
    if (!extInVlcList()) {
        m_timeSlider->setEnabled(false);
        m_timeSlider->setMaximum(1);
        m_lblComplete->setText(u"00:00:00"_s);
        return;
    }
    const double l = length();
    const qint32 s = l > 1000 ? PlayerSeconds(l) : 1;
    m_timeSlider->setEnabled(s != 1);
    m_timeSlider->setMaximum(s);
    m_lblComplete->setText(PanelTimeText(s));
    m_lblComplete->adjustSize();
}

void VlcPlayerView::xVLC_MediaPlayerPlaying()
{
    // From now on a click on this button pauses.
    setPlayGlyph(m_cmd[0], kPause);
    m_cmd[2]->setEnabled(true);
    m_cmd[3]->setEnabled(true);
    m_timeSlider->setEnabled(true);
    m_panel->setVisible(true);
    // The length comes a moment after playing starts: look again every 100 ms
    // for up to 2 s without holding the window, then go on.
    m_lengthTries = 0;
    if (length() != -1)
        playingContinue();
    else
        m_lengthWait.start();
}

void VlcPlayerView::readTags()
{
    // The file's own tags: the player names an untagged file by its name.
    m_tagsRead = true;
    m_tags = {};
    // Assume video until the tags prove otherwise: if they cannot be read, play still gets its
    // window. Clearing m_tags also keeps the former file's tags from showing for this one.
    m_mayHaveVideo = true;
    AudioTags tags;
    if (!GetAudioTags(m_path, tags))
        return;
    // Only a file the library knows as audio without video; any other may hold a picture.
    m_mayHaveVideo = tags.audioStreams < 1 || tags.videoStreams > 0;
    m_tags.title = tags.title, m_tags.artist = tags.artist, m_tags.album = tags.album;
    m_tags.track = tags.track, m_tags.date = tags.date, m_tags.genre = tags.genre;
    m_tags.description = tags.comment;
    m_tags.coverData = tags.cover;
}

// Second half of the start, run once the length is known or the wait is over. The choice between
// video and audio is made here from the tracks the player found, not from the tags.
void VlcPlayerView::playingContinue()
{
    if (!m_player)
        return;
    auto *mp = static_cast<libvlc_media_player_t *>(m_player);
    const bool audioOnly = m_vlc->libvlc_video_get_track_count(mp) < 1;
    // Resize_VLCplayer reads this to reserve the strip's height, so it is set before the call
    // below.
    m_audioStrip = audioOnly;
    if (audioOnly) {
        if (!m_tagsRead)
            readTags();
        // A copy, so the cover and length found now do not get into the tags kept for the file.
        VlcAudioInfo info = m_tags;
        if (info.coverData.isEmpty())
            if (libvlc_media_t *media = m_vlc->libvlc_media_player_get_media(mp)) {
                // The text belongs to the caller and is freed once it is copied. Artwork that is
                // not a local file is passed over.
                char *v = m_vlc->libvlc_media_get_meta(media, libvlc_meta_ArtworkURL);
                const QUrl art(v ? QString::fromUtf8(v) : QString());
                free(v);
                if (art.isLocalFile())
                    info.cover = art.toLocalFile();
                // libvlc_media_player_get_media hands out a reference that has to be given back.
                m_vlc->libvlc_media_release(media);
            }
        const double l = length();
        info.seconds = l > 1000 ? PlayerSeconds(l) : 0;
        // The strip is fetched at the first audio file and then kept; later files write their page
        // into the same one, and video only hides it.
        if (!m_strip && m_takeStrip) {
            m_strip = m_takeStrip(this);
            if (m_strip && m_strip->widget())
                m_strip->widget()->setObjectName(u"vlcAudioInfo"_s);
        }
        if (m_strip) {
            m_strip->WriteText(VlcAudioInfoPage(info, g_bDarkMode, g_BackColor, g_TextColor));
            m_strip->setVisible(true);
        }
        m_cmd[1]->setEnabled(false);
    } else {
        if (m_strip)
            m_strip->setVisible(false);
        m_cmd[1]->setEnabled(true);
    }
    Resize_VLCplayer();
    // Applies a volume chosen while the player was not playing.
    if (m_vlc->libvlc_audio_get_volume(mp) != m_volumeSlider->value())
        m_vlc->libvlc_audio_set_volume(mp, m_volumeSlider->value());
    // Skipped when a LengthChanged event has already set the range.
    if (m_timeSlider->maximum() == 1)
        VLC_Init_Slider();
}

void VlcPlayerView::xVLC_MediaPlayerPaused()
{
    setPlayGlyph(m_cmd[0], kPlay);
    m_cmd[0]->setEnabled(true);
    m_cmd[1]->setEnabled(false);
    m_cmd[2]->setEnabled(true);
    m_cmd[3]->setEnabled(false);
}

// Also serves the end of the media. The panel goes back to the start, with play as the one of the
// first four buttons that can be used; the complete time stays.
void VlcPlayerView::xVLC_MediaPlayerStopped()
{
    m_lengthWait.stop();
    m_cmd[0]->setEnabled(true);
    setPlayGlyph(m_cmd[0], kPlay);
    m_cmd[1]->setEnabled(false);
    m_cmd[2]->setEnabled(false);
    m_cmd[3]->setEnabled(false);
    // Without the flag, moving the handle to 0 would be sent to the player as a seek.
    m_bTimeSliderUpdating = true;
    m_timeSlider->setValue(0);
    m_bTimeSliderUpdating = false;
    m_timeSlider->setEnabled(false);
    m_lblCurrent->setText(u"00:00:00"_s);
}

void VlcPlayerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Resize_VLCplayer();
}

// Lays out the panel from the right edge inwards, then the strip and the video above it. It is
// called on each resize and also when the media, the kind of media or the fit button changes.
void VlcPlayerView::Resize_VLCplayer()
{
    const int w = width(), h = height();
    const int m = 5;
    m_panel->setGeometry(0, h - kPanelHeight, w, kPanelHeight);
    m_speakerHigh->move(w - (m + m_speakerHigh->width()), 40);
    m_volumeSlider->move(m_speakerHigh->x() - (m + m_volumeSlider->width()), 39);
    m_speakerLow->move(m_volumeSlider->x() - (m + m_speakerLow->width()), 40);
    // The time slider takes what is left: in a view 800 wide with 16-pixel speakers, speakerLow is
    // at 660 and the slider gets 660 - 123 - 10 = 527. In a view too narrow for that it keeps its
    // last width.
    const int sliderWidth = m_speakerLow->x() - m_timeSlider->x() - 2 * m;
    if (sliderWidth > 0)
        m_timeSlider->resize(sliderWidth, m_timeSlider->height());
    // For audio 67 + 200 = 267 pixels are kept free at the bottom, otherwise 67, whether or not
    // the panel is shown.
    const int reserved = kPanelHeight + (m_audioStrip ? kStripHeight : 0);
    if (QWidget *strip = m_strip ? m_strip->widget() : nullptr)
        strip->setGeometry(0, h - reserved, w, kStripHeight);
    QRect area(0, 0, w, qMax(0, h - reserved));
    unsigned vw = 0, vh = 0;
    // With the fit button off, a video that fits is centred at its own size: 640 x 360 in a view
    // of 800 x 600 lands at (80, 86). A larger video, or one whose size is not known yet, gets the
    // whole area.
    if (m_player && !m_audioStrip && !m_cmd[4]->isChecked()
        && m_vlc->libvlc_video_get_size(static_cast<libvlc_media_player_t *>(m_player), 0, &vw, &vh) == 0
        && vw >= 1 && vh >= 1 && int(vw) <= area.width() && int(vh) <= area.height())
        area = QRect((w - int(vw)) / 2, (h - int(vh) - reserved) / 2, int(vw), int(vh));
    m_video->setGeometry(area);
}

} // namespace velmor
