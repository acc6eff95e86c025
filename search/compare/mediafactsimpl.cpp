#include "search/compare/mediafactsimpl.h"

#include "media/mediainfo.h"
#include "media/picturedimensions.h"

using namespace Qt::StringLiterals;

namespace velmor {

void MediaFactsImpl::GetMP3MediaInfo(
    const QString &path, qint32 &seconds, qint32 &bitRate, qint32 &samplingRate)
{
    velmor::GetMP3MediaInfo(path, seconds, bitRate, samplingRate);
}

QString MediaFactsImpl::GetPictureDimensionAll(
    const QString &path, qint32 &width, qint32 &height, QString &extension)
{
    qint32 w = 0, h = 0;
    QString error = velmor::GetPictureDimensionAll(path, w, h, extension);
    // A reader that gives no height has not read the picture: the ratio
    // would divide by zero.
    if (error.isEmpty() && (w <= 0 || h <= 0))
        error = u"No valid picture"_s;
    if (error.isEmpty()) {
        width = w;
        height = h;
    }
    return error;
}

} // namespace velmor
