#pragma once

#include "media/bitmap.h"
#include "media/picture.h"

#include <QSize>
#include <QString>

#include <optional>

namespace velmor {

// One orientation of a picture: 0 as loaded; 1, 2, 3 turned by 90, 180, 270
// degrees counter-clockwise; 4 mirrored left to right; 5, 6, 7 mirrored, then
// turned. The number of a hash slot is the variant its fingerprint reads.
using OrientationVariant = quint8;

// The one fit of a picture into a square bound, shared by the thumbnails and
// the scaled loads: landscape and square pictures get the width B, portrait
// ones the height B, the other side rounded up from a single-precision ratio
// (200 x 600 into 150 gives 51 x 150). Pictures smaller than B both ways keep
// their size.
QSize SquareBoundFit(qint32 bound, qint32 width, qint32 height);

// Every loader below reports failure through errorText (empty on success) and
// never raises. Safe to call from several threads at once: the library's
// message is kept per thread.

// The picture scaled to N x N (or fitted into N with keepAspect), turned into
// the variant; with extraColumn the variant is applied first and the picture
// scaled to (N + 1) x N, for the difference fingerprint. Result 1 when the
// failure carries a library message (the picture takes no part), else 0.
quint8 FreeImageLoadScaledBitmap(const QString &path, const QString &copyPathWithoutExtension, qint32 N,
    QString &errorText, Bitmap &bitmap, qint32 &sizeBack, bool makeBitmap, bool saveCopy,
    OrientationVariant variant, bool extraColumn, bool keepAspect);

// The unscaled N x N square at a corner (1 top left, 2 top right, 3 bottom
// left, 4 bottom right), turned into the variant. A picture not larger than N
// both ways gives result 1 with no bitmap and no error text. With extraColumn
// an (N + 1) square is cut and turned and its top N rows kept, so that the
// difference fingerprint gets its (N + 1) x N pixels from inside the picture.
quint8 FreeImageLoadBitmapCopy(const QString &path, qint32 corner, qint32 N, QString &errorText,
    Bitmap &bitmap, OrientationVariant variant, bool extraColumn = false);

// The whole picture for the picture viewer (camera raw as its preview or at
// half size). Without a bitmap the target gets the empty picture.
void FreeImageLoadPicture(const QString &path, PictureTarget &target, QString &errorText);

// The bitmap as a picture object; none for a null bitmap.
std::optional<Picture> BitmapHandleToPicture(const Bitmap &bitmap, QString &errorText);

// Width and height from the file's header where the format allows, without
// decoding the pixels. Empty on success; the sizes keep their values on failure.
QString FreeImageGetPictureSize(const QString &path, qint32 &width, qint32 &height);

// The last message the library reported on this thread since the last load began.
QString FreeImageLastMessage();

} // namespace velmor
