#pragma once

#include <QString>

namespace velmor {

// The extensions, lower-case between slashes, whose size GDI+ reads and those
// the picture library reads.
extern const QString sValidGDIpicExt;
extern const QString sValidFreeImagePicExt;

// Width and height of a picture file without decoding its pixels: through
// GDI+ for the extensions of sValidGDIpicExt, through the picture library's
// header read for those of sValidFreeImagePicExt, else "No valid picture". An
// empty extension becomes the path's. Returns the error text, empty on success.
// Safe on worker threads.
QString GetPictureDimensionAll(const QString &path, qint32 &width, qint32 &height, QString &extension);

} // namespace velmor
