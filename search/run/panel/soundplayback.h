#pragma once

#include <QString>

#include <functional>
#include <memory>

class QIODevice;
class QUrl;

namespace velmor {

// One sound at a time, from the program's media module: the search itself
// links no media library, so a start without a sound loads none.
class SoundPlayback
{
public:
    virtual ~SoundPlayback() = default;
    // Plays what device holds; the caller keeps it open while it plays. The
    // name's extension tells the kind of the data.
    virtual void playDevice(QIODevice *device, const QUrl &name) = 0;
    // Loads file, waiting at most waitMs while it loads. False with the
    // player's error text (possibly empty) and number; nothing stays loaded.
    virtual bool load(const QString &file, int waitMs, QString &error, qint32 &number) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
};

// Makes a playback, or null where none can be had (the module is missing or
// does not load). The program sets it at start; without it there is no sound.
using SoundPlaybackFactory = std::function<std::unique_ptr<SoundPlayback>()>;
SoundPlaybackFactory SetSoundPlaybackFactory(SoundPlaybackFactory factory);
std::unique_ptr<SoundPlayback> CreateSoundPlayback();

} // namespace velmor
