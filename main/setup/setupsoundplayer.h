#pragma once

#include <QString>

#include <memory>

namespace velmor {

// Plays the end-of-search sound; errors come back as text and number.
class SetupSoundPlayer
{
public:
    virtual ~SetupSoundPlayer() = default;
    // Sets the file; false with an error text and number when it cannot be used.
    virtual bool SetFileName(const QString &file, QString &error, qint32 &number) = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
};

// The player through the program's media module; a file is tried for at most 3 s.
std::unique_ptr<SetupSoundPlayer> NewMediaSoundPlayer();

} // namespace velmor
