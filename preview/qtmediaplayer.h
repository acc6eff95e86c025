#pragma once

#include "preview/ipreviewplayer.h"

#include <QWidget>

#include <functional>

class QAudioOutput;
class QMediaPlayer;
class QVideoWidget;

namespace velmor {

// The preview's second player over Qt Multimedia (where the Windows Media
// Player stood): it loads stopped, panel 2 shows the picture size or the
// duration once the media is open.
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
    void setControlPanelVisible(bool) override {}
    void setPositionSliderEnabled(bool) override {}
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

private:
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    QVideoWidget *m_video = nullptr;
    bool m_WMPRefitPending = false;
};

} // namespace velmor
