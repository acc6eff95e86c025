/*
 * Chooses the size reader for a picture by looking its extension up in two slash-delimited lists,
 * the GDI+ one first, and returns that reader's error text unchanged.
 */
#include "media/picturedimensions.h"

#include "media/freeimageloader.h"
#include "media/gdiplus.h"
#include "platform/files/pathhelpers.h"

namespace velmor {

using namespace Qt::StringLiterals;

const QString sValidGDIpicExt = u"/bmp/dib/rle/jpg/jpeg/jpe/jfif/gif/emf/wmf/tif/tiff/png/ico/"_s;
const QString sValidFreeImagePicExt
    = u"/3fr/arw/cr2/crw/cut/dcr/dng/erf/hdp/iff/j2c/j2k/jp2/jpx/kdc/mdc/mef/mos/"
      u"mrw/nef/orf/pbm/pcx/pef/pgm/ppm/psd/raf/ras/raw/rw2/srw/tga/wbmp/webp/x3f/"_s;

QString GetPictureDimensionAll(const QString &path, qint32 &width, qint32 &height, QString &extension)
{
    if (extension.isEmpty())
        extension = xGetExtension(path);
    // With a slash on both sides only a whole extension matches: "JPG" becomes "/jpg/" and is
    // found, "jp" becomes "/jp/" and is not.
    const QString key = u'/' + extension.toLower() + u'/';
    if (extension.isEmpty())
        return u"No valid picture"_s;
    if (sValidGDIpicExt.contains(key))
        return GetPictureDimension(path, width, height);
    if (sValidFreeImagePicExt.contains(key))
        return FreeImageGetPictureSize(path, width, height);
    return u"No valid picture"_s;
}

} // namespace velmor
