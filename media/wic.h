#pragma once

#include "media/bitmap.h"
#include "media/picture.h"

#include <QString>

#include <optional>

namespace velmor {

// Our stand-in for the Windows Imaging Component: HEIF and HEIC through
// libheif, with WIC's result codes and the step tags " (w1)" ... " (w10)" in
// the error texts. Frames are the file's top-level images.

// WIC's result codes, at their published values.
enum : qint32 {
    WINCODEC_ERR_COMPONENTNOTFOUND = qint32(0x88982F50),
    WINCODEC_ERR_BADIMAGE = qint32(0x88982F60),
    WINCODEC_ERR_OUTOFMEMORY = qint32(0x8007000E),
    WINCODEC_ERR_ACCESSDENIED = qint32(0x80070005),
    WINCODEC_ERR_GENERIC_ERROR = qint32(0x80004005),
    // HRESULT of a missing file; WIC has no name for it.
    HRESULT_FILE_NOT_FOUND = qint32(0x80070002),
};

// The name of a WIC error code, "Unknow error" for any other.
QString WicErrorName(qint32 code);

// One frame as 32-bit premultiplied BGRA (an icon picture), fitted into the
// bound unless it is 0. Width and height receive the frame's size, or the
// fitted size when the frame had to shrink. None with errorText set on failure.
std::optional<Picture> Wic_Load_StdPicture(
    const QString &path, qint32 &width, qint32 &height, qint32 bound, qint32 frameIndex, QString &errorText);

// Frame 0 fitted into the bound (0: its own size), saved as thumbnailPath +
// ".png"; width and height receive the frame's size.
void LoadWICimageAndCreateThumbNailAndSavePic(const QString &path,
    const QString &thumbnailPathWithoutExtension, qint32 bound, QString &errorText, Bitmap &bitmap,
    qint32 &width, qint32 &height, qint32 &thumbnailWidth, bool makeBitmap);

} // namespace velmor
