#pragma once

#include "preview/ipreviewplayer.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QSlider;
class QToolButton;

namespace velmor {

struct LibVlc;
class IHtmlView;

// libvlc 3 loaded at run time; null when it is missing or of another version.
// Whether libvlc 3 (libvlc.so.5) lies where the loader looks, without
// loading it: the start-up check of the preview.
bool LibVlcInstalled();
std::shared_ptr<LibVlc> LoadLibVlc(const QStringList &options = {});

// The media-details page of an audio file in the VLC view (every tag escaped).
struct VlcAudioInfo
{
    QByteArray coverData; // the picture embedded in the file, written inline
    QString cover; // else a local picture file the player found, or ""
    QString title, artist, album, track, date, genre, description;
    qint32 seconds = 0;
};
QString VlcAudioInfoPage(const VlcAudioInfo &info, bool dark, quint32 back, quint32 text);

// The VLC view: the video surface, our control panel (picVLCcontrol) and
// the player's events, queued from libvlc's threads to this one.
class VlcPlayerView final : public QWidget, public IPreviewPlayer
{
    Q_OBJECT
public:
    explicit VlcPlayerView(std::shared_ptr<LibVlc> vlc, QWidget *parent = nullptr);
    ~VlcPlayerView() override;

    bool available() const override { return m_player != nullptr; }
    void play() override;
    void stop() override;
    void clearMedia() override;
    void setVisible(bool on) override { QWidget::setVisible(on); }
    void setControlPanelVisible(bool on) override;
    void setPositionSliderEnabled(bool on) override;
    bool load(const QString &path) override;
    QWidget *widget() override { return this; }

    void setMediaInList(bool on) override { m_inList = on; }
    // The details page of media without a video track, above the panel:
    // a web view made when the first such media plays (null until then).
    IHtmlView *audioInfo() const { return m_strip; }
    // Where that view comes from and goes back to when the player goes.
    void setAudioInfoBrowser(std::function<IHtmlView *(QWidget *)> take, std::function<void(QWidget *)> keep)
    {
        m_takeStrip = std::move(take);
        m_keepStrip = std::move(keep);
    }

    // Panel state, for tests.
    QString currentTimeText() const;
    QString completeTimeText() const;
    QSlider *timeSlider() const { return m_timeSlider; }
    QToolButton *button(int index) const { return m_cmd[index]; }

    QSlider *volumeSlider() const { return m_volumeSlider; }
    // The player's own volume, -1 without a player.
    int playerVolume() const;
    // The tip each slider showed last while the user moved it ("" before).
    QString timeSliderTip() const { return m_timeTip; }
    QString volumeSliderTip() const { return m_volumeTip; }
    // The sliders' value tips: a numeric tip of the position becomes its
    // time text (205: "00:03:25"), the volume's gets "%" (75: "75%").
    static QString vlcTimeSlider_ModifyTipText(const QString &tip);
    static QString vlcVolumeSlider_ModifyTipText(const QString &tip);

    // The handlers of the player's events (public for tests).
    void xVLC_MediaPlayerPlaying();
    void xVLC_MediaPlayerPaused();
    void xVLC_MediaPlayerStopped();
    void xVLC_MediaPlayerEndReached() { xVLC_MediaPlayerStopped(); }
    void xVLC_MediaPlayerMuted();
    void xVLC_MediaPlayerUnmuted();
    void xVLC_MediaPlayerLengthChanged() { VLC_Init_Slider(); }
    void xVLC_MediaPlayerTimeChanged(qint64 ms);
    void VLC_Init_Slider();
    void cmdVLC_Click(int index);
    void Resize_VLCplayer();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void makeVideoWidget();
    // The native video window exists only while libvlc may draw into it.
    void attachVideoWindow();
    void detachVideoWindow();
    bool extInVlcList() const;
    // Shows the slider's value tip above its handle while the user moves it.
    void showValueTip(QSlider *slider, const QString &tip);
    double length() const;
    void playingContinue();

    std::shared_ptr<LibVlc> m_vlc;
    void *m_player = nullptr; // libvlc_media_player_t
    QWidget *m_video = nullptr;
    bool m_videoAttached = false; // m_video has its native window, handed to libvlc
    QWidget *m_panel = nullptr;
    QToolButton *m_cmd[5] = {};
    QLabel *m_lblFile = nullptr, *m_lblCurrent = nullptr, *m_lblComplete = nullptr;
    QLabel *m_speakerLow = nullptr, *m_speakerHigh = nullptr;
    QSlider *m_timeSlider = nullptr, *m_volumeSlider = nullptr;
    bool m_hasMedia = false;
    bool m_bTimeSliderMouseDown = false;
    bool m_bTimeSliderUpdating = false;
    QString m_timeTip, m_volumeTip;
    // The playing handler waits for a length in 100 ms steps, never blocking.
    QTimer m_lengthWait;
    int m_lengthTries = 0;
    bool m_audioStrip = false;
    bool m_inList = false;
    IHtmlView *m_strip = nullptr;
    std::function<IHtmlView *(QWidget *)> m_takeStrip;
    std::function<void(QWidget *)> m_keepStrip;
    // The shown file and its tags, read once per file.
    QString m_path;
    bool m_tagsRead = false;
    VlcAudioInfo m_tags;
    // A file known to hold no video plays without a native video window:
    // one would spoil the drawing of the web view above the panel.
    bool m_mayHaveVideo = true;
    void readTags();
};

} // namespace velmor
