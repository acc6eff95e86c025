#pragma once

#include "media/bitmap.h"
#include "media/picture.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QUuid>

#include <optional>

namespace velmor {

// Our stand-in for GDI+: Qt's image reader and writer behind GDI+'s statuses.
// GDI+ needs no start on Linux; the calls keep their shape so that callers
// start and stop it where the program always did.
enum GpStatus : qint32 {
    GpOk = 0,
    GpGenericError = 1,
    GpInvalidParameter = 2,
    GpOutOfMemory = 3, // also "not a picture or damaged" for loads
    GpObjectBusy = 4,
    GpInsufficientBuffer = 5,
    GpNotImplemented = 6, // EMF and WMF: there is no metafile renderer
    GpWin32Error = 7,
    GpWrongState = 8,
    GpAborted = 9,
    GpFileNotFound = 10,
    GpValueOverflow = 11,
    GpAccessDenied = 12,
    GpUnknownImageFormat = 13,
    GpGdiplusNotInitialized = 18,
};

bool StartGdiplus();
void StopGdiplus();

// The class id of the first image encoder whose MIME type equals the text
// (case-blind); false when none matches.
bool GetEncoderClsid(const QString &mimeType, QUuid &clsid);

// The English text of a status. readFlag gives status 3 the load wording.
QString GdiplusStatusText(qint32 status, bool readFlag);

// A GDI+ image: the file's header is read at once, its pixels on demand.
class GdiImage
{
public:
    // GdipLoadImageFromFile: opens the file and reads its size.
    static GpStatus LoadImageFromFile(const QString &path, GdiImage &image);
    // GdipCreateBitmapFromFile: opens and decodes the file.
    static GpStatus CreateBitmapFromFile(const QString &path, GdiImage &image);
    // GdipCreateBitmapFromScan0 without bits: a transparent ARGB bitmap.
    static GpStatus CreateBitmap(qint32 width, qint32 height, GdiImage &image);

    bool isNull() const { return m_size.isEmpty(); }
    GpStatus GetImageWidth(qint32 &width) const;
    GpStatus GetImageHeight(qint32 &height) const;
    // Decodes the pixels if not yet done (GDI+ decodes lazily too).
    GpStatus pixels(QImage &out);
    QImage &image() { return m_image; }
    // GdipDrawImageRectI with the default settings: the source scaled into the rectangle.
    GpStatus DrawImageRect(GdiImage &source, int x, int y, int width, int height);
    // GdipSaveImageToFile with the encoder of clsid.
    GpStatus SaveImageToFile(const QString &path, const QUuid &clsid);
    // GdipCreateHBITMAPFromBitmap: the pixels composed on the background.
    GpStatus CreateHBITMAP(QRgb background, Bitmap &bitmap);
    void Dispose();

private:
    QString m_path;
    QSize m_size;
    QImage m_image;
    bool m_decoded = false;
};

// The picture viewer's GDI+ loader: GDI+ or the standard loader by the
// extension. None with errorText set on failure; an empty path gives the
// empty picture.
std::optional<Picture> LoadPictureGdiplus(
    const QString &path, QString &errorText, bool fallback = false, bool preferGdiplus = true);
std::optional<Picture> GdiplusFileToPicture(const QString &path, QString &errorText);
// A cached PNG thumbnail as a bitmap on white with its size; null on failure.
Bitmap LoadPictureWithSize(const QString &path, QString &errorText, qint32 &width, qint32 &height);

// Width and height from the header; the error text, empty on success.
QString GetPictureDimension(const QString &path, qint32 &width, qint32 &height);

// Fits the picture into the bound, saves it as thumbnailPath + ".png" and, with
// makeBitmap, hands back the thumbnail on white.
void LoadImageAndCreateThumbNailAndSavePic(const QString &path, const QString &thumbnailPathWithoutExtension,
    qint32 bound, QString &errorText, Bitmap &bitmap, qint32 &width, qint32 &height, qint32 &thumbnailWidth,
    bool makeBitmap);

// The thumbnail writers' last steps: the PNG at path + ".png" and, with
// makeBitmap, the bitmap on white. The error text, empty on success.
QString SavePngThumbnail(GdiImage &thumbnail, const QString &pathWithoutExtension, bool makeBitmap,
    Bitmap &bitmap, const QString &noEncoderText);

// Writes an image through the encoder of clsid to the file's bytes; used by
// the thumbnail writers.
GpStatus SaveImageWithEncoder(const QImage &image, const QString &path, const QUuid &clsid);

} // namespace velmor
