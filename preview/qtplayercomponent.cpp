/*
 * Offers the preview's player view and a sound playback over Qt Multimedia through one function
 * with C linkage, which returns a table of two factories. The caller sees only the interfaces and
 * needs neither class. Each factory call makes a new object.
 */
#include "preview/componentmodule.h"
#include "preview/qtmediaplayer.h"
#include "search/run/panel/soundplayback.h"
#include "platform/files/filename.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

namespace velmor {

namespace {

// The end-of-search sound through Qt Multimedia.
class QtSoundPlayback final : public SoundPlayback
{
public:
    QtSoundPlayback() { m_player.setAudioOutput(&m_output); }

    void playDevice(QIODevice *device, const QUrl &name) override
    {
        m_player.setSourceDevice(device, name);
        m_player.play();
    }

    // Blocks in a local event loop until loading ends, an error comes or waitMs milliseconds pass;
    // other events of the thread run meanwhile.
    bool load(const QString &file, int waitMs, QString &error, qint32 &number) override
    {
        m_player.setSource(FileUrlOf(file));
        QEventLoop wait;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &wait, &QEventLoop::quit);
        QObject::connect(
            &m_player, &QMediaPlayer::mediaStatusChanged, &wait, [&wait](QMediaPlayer::MediaStatus s) {
                if (s != QMediaPlayer::LoadingMedia)
                    wait.quit();
            });
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &wait, &QEventLoop::quit);
        // A load that has already ended may send no further signal, and without the timer the loop
        // would then never quit.
        if (m_player.mediaStatus() == QMediaPlayer::LoadingMedia) {
            timer.start(waitMs);
            wait.exec();
        }
        // Still loading here means the time ran out. The error number may then be NoError, so the
        // return value alone tells failure.
        if (m_player.error() != QMediaPlayer::NoError || m_player.mediaStatus() == QMediaPlayer::InvalidMedia
            || m_player.mediaStatus() == QMediaPlayer::LoadingMedia) {
            error = m_player.errorString();
            number = qint32(m_player.error());
            m_player.setSource(QUrl());
            return false;
        }
        return true;
    }

    void play() override { m_player.play(); }
    void stop() override { m_player.stop(); }

private:
    // The output goes after the player that plays into it.
    QAudioOutput m_output;
    QMediaPlayer m_player;
};

} // namespace

} // namespace velmor

// The table is static: its pointer stays valid and isn't the caller's to delete.
extern "C" const velmor::QtPlayerComponent *velmor_qtplayer_component()
{
    static const velmor::QtPlayerComponent component {
        [](QWidget *parent) -> velmor::IPreviewPlayer * { return new velmor::QtMediaPlayerView(parent); },
        []() -> velmor::SoundPlayback * { return new velmor::QtSoundPlayback; },
    };
    return &component;
}
