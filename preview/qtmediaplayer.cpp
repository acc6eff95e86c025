/*
 * A widget that plays one media file through Qt Multimedia, with a video area above a control
 * panel it builds itself. Button clicks and slider moves go straight to the player, and the
 * labels, button states and bar are refreshed from the player's signals, so the display follows
 * what the player reports and not what was asked of it. The seek bar both sends and receives
 * positions, and a syncing flag keeps the two directions apart. A source is set with load() or
 * dropped with clearMedia(); playback starts only through play() or the Play button.
 */
#include "preview/qtmediaplayer.h"

#include "preview/playertime.h"
#include "platform/files/filename.h"

#include <QApplication>
#include <QAudioOutput>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

#include <limits>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Whole seconds of a player time, as the time display and the go-to bar count.
qint32 displaySeconds(qint64 ms)
{
    // Zero and negative times give 0 without reaching PlayerSeconds, so an unset duration is shown
    // as zero.
    return ms > 0 ? PlayerSeconds(double(ms)) : 0;
}

} // namespace

QtMediaPlayerView::QtMediaPlayerView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"MPlayer4"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_video = new QVideoWidget(this);
    layout->addWidget(m_video, 1);

    // The control's own bars; like the control's, their texts are the
    // player's own and not the program's language file.
    m_panel = new QWidget(this);
    m_panel->setObjectName(u"MPlayerControls"_s);
    auto *panel = new QVBoxLayout(m_panel);
    panel->setContentsMargins(4, 2, 4, 0);
    panel->setSpacing(2);

    m_gotoBar = new QSlider(Qt::Horizontal, m_panel);
    m_gotoBar->setObjectName(u"MPlayerGotoBar"_s);
    // The bar counts in milliseconds: an arrow key moves one second and a page step ten. The range
    // stays empty until a duration arrives.
    m_gotoBar->setRange(0, 0);
    m_gotoBar->setSingleStep(1000);
    m_gotoBar->setPageStep(10000);
    panel->addWidget(m_gotoBar);

    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    // The order must match PlayButton, PauseButton and StopButton, which index the same array in
    // the connects below. QT_TR_NOOP only marks the texts for translation; tr() looks them up when
    // the button is made.
    static const struct
    {
        QStyle::StandardPixmap glyph;
        const char *tip;
    } buttons[3] = { { QStyle::SP_MediaPlay, QT_TR_NOOP("Play") },
        { QStyle::SP_MediaPause, QT_TR_NOOP("Pause") }, { QStyle::SP_MediaStop, QT_TR_NOOP("Stop") } };
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = new QToolButton(m_panel);
        m_buttons[i]->setObjectName(u"MPlayerButton%1"_s.arg(i));
        m_buttons[i]->setIcon(QApplication::style()->standardIcon(buttons[i].glyph));
        m_buttons[i]->setToolTip(tr(buttons[i].tip));
        m_buttons[i]->setAutoRaise(true);
        row->addWidget(m_buttons[i]);
    }
    // The player does not exist yet at this point. The lambda reads m_player when the click comes,
    // by which time the constructor has set it.
    connect(m_buttons[PlayButton], &QToolButton::clicked, this, [this] { m_player->play(); });
    connect(m_buttons[PauseButton], &QToolButton::clicked, this, [this] { m_player->pause(); });
    connect(m_buttons[StopButton], &QToolButton::clicked, this, [this] { m_player->stop(); });
    row->addSpacing(8);
    auto *speaker = new QLabel(m_panel);
    speaker->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MediaVolume).pixmap(16, 16));
    row->addWidget(speaker);
    m_volume = new QSlider(Qt::Horizontal, m_panel);
    m_volume->setObjectName(u"MPlayerVolume"_s);
    m_volume->setRange(0, 100);
    m_volume->setToolTip(tr("Volume"));
    m_volume->setFixedWidth(90);
    row->addWidget(m_volume);
    row->addStretch(1);
    m_time = new QLabel(m_panel);
    m_time->setObjectName(u"MPlayerDisplay"_s);
    row->addWidget(m_time);
    panel->addLayout(row);

    m_status = new QLabel(m_panel);
    m_status->setObjectName(u"MPlayerStatusBar"_s);
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setFrameShadow(QFrame::Sunken);
    panel->addWidget(m_status);
    layout->addWidget(m_panel);
    m_panel->hide();

    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_player->setAudioOutput(m_audio);
    m_player->setVideoOutput(m_video);
    // The output's volume runs from 0 to 1 and the slider from 0 to 100, so 0.5 shows as 50.
    // Setting it before the connect keeps this first value from being written back.
    m_volume->setValue(qRound(m_audio->volume() * 100));
    connect(m_volume, &QSlider::valueChanged, this,
        [this](int value) { m_audio->setVolume(float(value) / 100.0f); });

    // The bar seeks when the user moves it (drag, click, keys); the player's
    // own position updates only move it.
    connect(m_gotoBar, &QSlider::valueChanged, this, [this](int value) {
        // Set while code, not the user, changes the bar. Without this check each position update
        // would seek the player to where it had just been.
        if (m_syncingBar)
            return;
        m_player->setPosition(value);
        showPosition(value);
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
        // While the user holds the handle, playback must not pull it away; the time label then
        // shows the handle's place.
        if (!m_gotoBar->isSliderDown()) {
            m_syncingBar = true;
            // The clamp also makes the cast to int fit. With no duration known the maximum is 0,
            // so a position of 5000 leaves the bar at 0.
            m_gotoBar->setValue(int(qBound(qint64(0), ms, qint64(m_gotoBar->maximum()))));
            m_syncingBar = false;
        }
        showPosition(m_gotoBar->isSliderDown() ? m_gotoBar->value() : ms);
    });
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) { showDuration(ms); });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this] { showStatus(); });
    connect(m_player, &QMediaPlayer::seekableChanged, this, [this] { enableButtons(); });

    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        showStatus();
        enableButtons();
        // xWMP_OpenStateChange with the media open.
        if (status != QMediaPlayer::LoadedMedia || !panel2)
            return;
        // Media without a resolution gives an invalid size with width -1, so the callback gets the
        // duration instead of a text such as 640x480.
        const QSize size = m_player->metaData().value(QMediaMetaData::Resolution).toSize();
        if (size.width() > 0)
            panel2(QString::number(size.width()) + u'x' + QString::number(size.height()));
        else
            panel2(FormatTimeHMS(PlayerSeconds(double(m_player->duration()))));
    });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState) {
        m_WMPRefitPending = true; // stopped, paused and playing are the only states here
        showStatus();
        enableButtons();
    });
    // No signal has fired yet, so the labels and buttons are brought to their starting state by
    // hand.
    showDuration(0);
    showStatus();
    enableButtons();
}

QtMediaPlayerView::~QtMediaPlayerView()
{
    // The player lets go of its outputs and goes first: left to the children's
    // order the video widget, made first, would go while the player still
    // renders into it.
    m_player->stop();
    m_player->setVideoOutput(nullptr);
    m_player->setAudioOutput(nullptr);
    // Deleting the player here also takes it off this widget's child list, so the base destructor
    // does not delete it again.
    delete m_player;
    m_player = nullptr;
}

bool QtMediaPlayerView::available() const
{
    return m_player->isAvailable();
}

void QtMediaPlayerView::play()
{
    m_player->play();
}

void QtMediaPlayerView::stop()
{
    m_player->stop();
}

void QtMediaPlayerView::clearMedia()
{
    m_player->setSource(QUrl());
}

void QtMediaPlayerView::setControlPanelVisible(bool on)
{
    m_panel->setVisible(on);
}

void QtMediaPlayerView::setPositionSliderEnabled(bool on)
{
    // Kept in a field because enableButtons() works out the bar's state anew at each player change
    // and would override a direct setEnabled().
    m_barEnabled = on;
    enableButtons();
}

bool QtMediaPlayerView::load(const QString &path)
{
    // A file URL built from the path: '#', '%' and '?' stay part of the name.
    m_player->setSource(FileUrlOf(path));
    m_player->stop();
    // True only means the source was handed over. A file that cannot be played shows up through
    // the player's status and error signals.
    return true;
}

QString QtMediaPlayerView::timeText() const
{
    return m_time->text();
}

QString QtMediaPlayerView::statusText() const
{
    return m_status->text();
}

void QtMediaPlayerView::showPosition(qint64 ms)
{
    m_time->setText(
        FormatTimeHMS(displaySeconds(ms)) + u" / "_s + FormatTimeHMS(displaySeconds(m_player->duration())));
}

void QtMediaPlayerView::showDuration(qint64 ms)
{
    // Shrinking the range can move the handle and emit valueChanged: a bar at 50000 given a
    // maximum of 30000 jumps to 30000, which would seek the player without the flag.
    m_syncingBar = true;
    m_gotoBar->setRange(0, int(qBound(qint64(0), ms, qint64(std::numeric_limits<int>::max()))));
    m_syncingBar = false;
    showPosition(m_player->position());
}

void QtMediaPlayerView::showStatus()
{
    QString text;
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::NoMedia:
        break;
    case QMediaPlayer::LoadingMedia:
        text = tr("Opening media...");
        break;
    case QMediaPlayer::InvalidMedia:
        text = m_player->errorString().isEmpty() ? tr("The media cannot be played") : m_player->errorString();
        break;
    case QMediaPlayer::StalledMedia:
    case QMediaPlayer::BufferingMedia:
        text = tr("Buffering");
        break;
    // Loaded, buffered and finished media say nothing about whether it is playing, so the playback
    // state picks the text.
    default:
        switch (m_player->playbackState()) {
        case QMediaPlayer::PlayingState:
            text = tr("Playing");
            break;
        case QMediaPlayer::PausedState:
            text = tr("Paused");
            break;
        case QMediaPlayer::StoppedState:
            text = m_player->mediaStatus() == QMediaPlayer::EndOfMedia ? tr("Finished") : tr("Stopped");
            break;
        }
    }
    // An error on otherwise usable media replaces the state text. Invalid media is left out
    // because its case above already has the error, with a fallback for an empty one.
    if (m_player->error() != QMediaPlayer::NoError && m_player->mediaStatus() != QMediaPlayer::InvalidMedia)
        text = m_player->errorString();
    m_status->setText(text);
}

void QtMediaPlayerView::enableButtons()
{
    const QMediaPlayer::MediaStatus media = m_player->mediaStatus();
    // Media still loading counts as open, so Play can be pressed early. When paused, for example,
    // Play and Stop are enabled and Pause is not.
    const bool open = media != QMediaPlayer::NoMedia && media != QMediaPlayer::InvalidMedia;
    const QMediaPlayer::PlaybackState state = m_player->playbackState();
    m_buttons[PlayButton]->setEnabled(open && state != QMediaPlayer::PlayingState);
    m_buttons[PauseButton]->setEnabled(open && state == QMediaPlayer::PlayingState);
    m_buttons[StopButton]->setEnabled(open && state != QMediaPlayer::StoppedState);
    m_gotoBar->setEnabled(m_barEnabled && open && m_player->isSeekable());
}

} // namespace velmor
