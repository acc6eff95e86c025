#pragma once

#include "preview/ipreviewplayer.h"

#include <QWidget>

#include <functional>

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QSlider;
class QToolButton;
class QVideoWidget;

namespace velmor {

// The preview's second player over Qt Multimedia (where the Windows Media
// Player stood): it loads stopped, panel 2 shows the picture size or the
// duration once the media is open. Below the picture it has the control's
// own go-to bar, time display and status bar, with play, pause, stop and
// volume.
class QtMediaPlayerView final : public QWidget, public IPreviewPlayer
{
    Q_OBJECT
public:
    explicit QtMediaPlayerView(QWidget *parent = nullptr);
    ~QtMediaPlayerView() override;

    bool available() const override;
    void play() override;
    void stop() override;
    void clearMedia() override;
    void setVisible(bool on) override { QWidget::setVisible(on); }
    void setControlPanelVisible(bool on) override;
    void setPositionSliderEnabled(bool on) override;
    bool load(const QString &path) override;
    QWidget *widget() override { return this; }
    bool takeRefitPending() override
    {
        const bool on = m_WMPRefitPending;
        m_WMPRefitPending = false;
        return on;
    }

    // Status panel 2 (picture size or duration).
    std::function<void(const QString &)> panel2;
    QMediaPlayer *player() const { return m_player; }
    QAudioOutput *audioOutput() const { return m_audio; }

    // The controls, for tests.
    enum Button { PlayButton, PauseButton, StopButton };
    QToolButton *button(Button b) const { return m_buttons[b]; }
    QSlider *positionSlider() const { return m_gotoBar; }
    QSlider *volumeSlider() const { return m_volume; }
    QWidget *controlPanel() const { return m_panel; }
    QString timeText() const;
    QString statusText() const;

private:
    void showPosition(qint64 ms);
    void showDuration(qint64 ms);
    void showStatus();
    void enableButtons();

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    QVideoWidget *m_video = nullptr;
    QWidget *m_panel = nullptr;
    QSlider *m_gotoBar = nullptr;
    QSlider *m_volume = nullptr;
    QToolButton *m_buttons[3] = {};
    QLabel *m_time = nullptr;
    QLabel *m_status = nullptr;
    bool m_syncingBar = false;
    bool m_barEnabled = true;
    bool m_WMPRefitPending = false;
};

} // namespace velmor
