#pragma once

#include "search/compare/mediafacts.h"

namespace velmor {

// The media facts of a search, read through the media subsystem: lengths and
// rates through the media-information library, picture sizes through the
// picture readers.
class MediaFactsImpl final : public MediaFacts
{
public:
    void GetMP3MediaInfo(
        const QString &path, qint32 &seconds, qint32 &bitRate, qint32 &samplingRate) override;
    QString GetPictureDimensionAll(
        const QString &path, qint32 &width, qint32 &height, QString &extension) override;
};

} // namespace velmor
