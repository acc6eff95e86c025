#pragma once

#include "media/exifitems.h"

#include <QList>
#include <QString>

// The entry point of the EXIF module: the items of the picture at path, false
// when it cannot be read as a picture.
extern "C" bool velmor_exif_read(const char *path, QList<velmor::PropertyItem> *items);

namespace velmor {

// exiv2 sits in a module of its own beside the program, opened when the EXIF
// page first reads a picture: a search never loads it.
inline constexpr char kExifModule[] = "libvelmor_exif.so";

using ExifReadFunction = bool (*)(const char *path, QList<PropertyItem> &items);

// The reader the EXIF page uses: the one set, else the module's, opened once
// per folder (a module that does not load is logged once); null without one.
ExifReadFunction ExifReader();
// Tests set the linked reader; null goes back to the module.
void SetExifReader(ExifReadFunction reader);
// Where the module is looked for; empty (the default) is the program's folder.
void SetExifModuleFolder(const QString &folder);

} // namespace velmor
