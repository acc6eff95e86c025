#pragma once

#include <QString>

namespace velmor {

// The picture and media facts that the result rows show, from the media
// subsystem. Without one, the cells stay empty for the on-demand readers.
class MediaFacts
{
public:
    virtual ~MediaFacts() = default;
    // Length in whole seconds, bit rate and sampling rate; the outputs stay
    // as they are when the file cannot be read.
    virtual void GetMP3MediaInfo(const QString &path, qint32 &seconds, qint32 &bitRate, qint32 &samplingRate)
        = 0;
    // Empty on success with the size filled, else the reason.
    virtual QString GetPictureDimensionAll(
        const QString &path, qint32 &width, qint32 &height, QString &extension)
        = 0;
};

} // namespace velmor
