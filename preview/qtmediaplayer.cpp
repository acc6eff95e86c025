#include "preview/qtmediaplayer.h"

#include "preview/playertime.h"

#include <QAudioOutput>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace velmor {

QtMediaPlayerView::QtMediaPlayerView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MPlayer4"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_video = new QVideoWidget(this);
    layout->addWidget(m_video);
    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_player->setAudioOutput(m_audio);
    m_player->setVideoOutput(m_video);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        // xWMP_OpenStateChange with the media open.
        if (status != QMediaPlayer::LoadedMedia || !panel2)
            return;
        const QSize size = m_player->metaData().value(QMediaMetaData::Resolution).toSize();
        if (size.width() > 0)
            panel2(QString::number(size.width()) + u'x' + QString::number(size.height()));
        else
            panel2(FormatTimeHMS(PlayerSeconds(double(m_player->duration()))));
    });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState) {
        m_WMPRefitPending = true; // stopped, paused and playing are the only states here
    });
}

QtMediaPlayerView::~QtMediaPlayerView() { m_player->stop(); }

bool QtMediaPlayerView::available() const { return m_player->isAvailable(); }

void QtMediaPlayerView::play() { m_player->play(); }

void QtMediaPlayerView::stop() { m_player->stop(); }

void QtMediaPlayerView::clearMedia() { m_player->setSource(QUrl()); }

bool QtMediaPlayerView::load(const QString &path)
{
    // A file URL built from the path: '#', '%' and '?' stay part of the name.
    m_player->setSource(QUrl::fromLocalFile(path));
    m_player->stop();
    return true;
}

} // namespace velmor
