/*
 * Forwards the module's C-named entry point to ReadExifItems; items must not be null.
 */
#include "media/exifreader.h"
#include "media/exiv2/exiv2reader.h"

extern "C" bool velmor_exif_read(const char *path, QList<velmor::PropertyItem> *items)
{
    return velmor::ReadExifItems(path, *items);
}
