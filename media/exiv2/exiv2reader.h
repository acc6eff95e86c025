#pragma once

#include "media/exifitems.h"

#include <QList>

namespace velmor {

// The EXIF items of the picture at path (a /proc/self/fd name works) through
// exiv2: IFD0, Exif, GPS and Interop items, then the thumbnail's under their
// thumbnail ids and its JPEG as 0x501B, in the file's order. False when exiv2
// cannot read the file as a picture.
bool ReadExifItems(const char *path, QList<PropertyItem> &items);

} // namespace velmor
