/*
 * Offers loading, measuring, scaling and saving of pictures as GDI+ style calls with status codes,
 * carried out by Qt's readers, writers and painter, with metafiles going to a renderer of their
 * own. A GdiImage starts either from a file, where at first just the path and size may be known,
 * or as a blank bitmap; pixels() decodes a file on first need and keeps the result. The free
 * functions below chain these calls and turn a failing status into a text that names the call.
 * Files are opened through a descriptor obtained from the name, and format detection goes by
 * content, although LoadPictureGdiplus first picks its route by extension.
 */
#include "media/gdiplus.h"

#include "media/freeimageloader.h"
#include "media/mediafile.h"
#include "media/metafile.h"
#include "platform/apierror.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

const QString kModule = u"z_GDIplus"_s;

// The limit is a static setting of QImageReader that applies to the whole process, so one call is
// enough. The opening paths run this before they create a reader, hence a picture loads the same
// with or without StartGdiplus.
void setUpReaders()
{
    static std::once_flag once;
    // Qt refuses pictures above 128 MB of pixels by default; a 50-megapixel
    // photo needs more. The cap still stops a damaged header from asking for
    // gigabytes.
    std::call_once(once, [] { QImageReader::setAllocationLimit(1024); });
}

// Causes without a status of their own become GpOutOfMemory, the same status an undecodable
// picture gets. GdiplusStatusText words that one differently when its read flag is set.
GpStatus statusOfOpenError(int code)
{
    switch (code) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
        return GpFileNotFound;
    case EACCES:
    case EPERM:
        return GpAccessDenied;
    default:
        return GpOutOfMemory;
    }
}

bool isMetafile(QIODevice &device)
{
    // peek leaves the read position alone, so the renderer or QImageReader still gets the file
    // from its first byte.
    return MetafileKindOf(device.peek(44)) != MetafileKind::None;
}

// The whole of a metafile, read within its bound; empty when larger or unreadable.
QByteArray readMetafile(QIODevice &device)
{
    // The one extra byte tells a file of exactly the limit, which is accepted, from a larger one,
    // without reading the rest of it.
    QByteArray bytes = device.read(kMetafileReadLimit + 1);
    if (bytes.size() > kMetafileReadLimit)
        return {};
    return bytes;
}

// Opens the file by its bytes for Qt's reader (or the metafile renderer);
// the status of a failure.
GpStatus openForReader(const QString &path, QFile &file)
{
    setUpReaders();
    int code = 0;
    UniqueFd fd(OpenMediaFile(path, code));
    if (fd.get() < 0)
        return statusOfOpenError(code);
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return GpOutOfMemory;
    // From here on the QFile closes the descriptor. Releasing only after a successful open means
    // that a failed open still has it closed by UniqueFd, and never twice.
    fd.release();
    return GpOk;
}

// Ties the class id that callers pass around to the format name QImageWriter expects.
struct Encoder
{
    QUuid clsid;
    QByteArray format;
    QString mimeType;
};

const QList<Encoder> &encoders()
{
    // Built on first use and kept; C++ guarantees that the initialisation runs once even with
    // several threads arriving together.
    static const QList<Encoder> list = [] {
        // GDI+'s own class ids for its five built-in encoders; the rest get a
        // stable id from their MIME type.
        const QUuid gdiplusBase(u"{557CF400-1A04-11D3-9A73-0000F81EF32E}"_s);
        const struct
        {
            const char *mime;
            uint offset;
        } known[] = { { "image/bmp", 0 }, { "image/jpeg", 1 }, { "image/gif", 2 }, { "image/tiff", 5 },
            { "image/png", 6 } };
        QList<Encoder> out;
        const QList<QByteArray> mimes = QImageWriter::supportedMimeTypes();
        for (const QByteArray &mime : mimes) {
            // A version 5 id is computed from the base id and the name alone, so it is the same in
            // each run.
            QUuid id = QUuid::createUuidV5(gdiplusBase, mime);
            for (const auto &k : known) {
                if (mime == k.mime) {
                    id = gdiplusBase;
                    // The built-in ids differ only in their first field: JPEG is 557CF401, PNG
                    // 557CF406.
                    id.data1 += k.offset;
                }
            }
            const QList<QByteArray> formats = QImageWriter::imageFormatsForMimeType(mime);
            // A MIME type without a writable format is left out, so a listed encoder has a
            // non-empty format. SaveImageWithEncoder relies on this to recognise an unknown id.
            if (!formats.isEmpty())
                out.append({ id, formats.first(), QString::fromLatin1(mime) });
        }
        return out;
    }();
    return list;
}

QString callText(const char *call, qint32 status, bool readFlag = false)
{
    return QLatin1String(call) + u": "_s + GdiplusStatusText(status, readFlag);
}

} // namespace

bool StartGdiplus()
{
    setUpReaders();
    return true;
}

void StopGdiplus() { }

// The MIME type is compared without regard to case. When nothing matches, clsid keeps its value.
bool GetEncoderClsid(const QString &mimeType, QUuid &clsid)
{
    for (const Encoder &e : encoders()) {
        if (e.mimeType.compare(mimeType, Qt::CaseInsensitive) == 0) {
            clsid = e.clsid;
            return true;
        }
    }
    return false;
}

QString GdiplusStatusText(qint32 status, bool readFlag)
{
    static const char *const texts[] = { nullptr, "Generic Error", "Invalid Parameter", "Out Of Memory",
        "Object Busy", "Insufficient Buffer", "Not Implemented", "Win32 Error", "Wrong State", "Aborted",
        "File Not Found", "Value Overflow", "Access Denied", "Unknown Image Format", "Font Family Not Found",
        "Font Style Not Found", "Not True Type Font", "Unsupported Gdiplus Version",
        "Gdiplus Not Initialized", "Property Not Found", "Property Not Supported", "Profile Not Found" };
    // Must come before the table lookup, which would otherwise answer "Out Of Memory" for a file
    // that simply is not a picture.
    if (status == GpOutOfMemory && readFlag)
        return u"The file does not have a valid image format!"_s;
    // Entry 0 is a null pointer, so GpOk must not reach the table; it falls through to the last
    // line like a status above 21.
    if (status >= 1 && status <= 21)
        return QLatin1String(texts[status]);
    return u"Unknow error"_s;
}

// Reads only as much as the size needs and remembers the path; the file is opened again when
// pixels() decodes it. It must still exist then, and a picture with an intact header but damaged
// data passes here and fails later. On failure image is left empty.
GpStatus GdiImage::LoadImageFromFile(const QString &path, GdiImage &image)
{
    image = GdiImage();
    QFile file;
    const GpStatus status = openForReader(path, file);
    if (status != GpOk)
        return status;
    QSize size;
    if (isMetafile(file)) {
        size = MetafileSize(readMetafile(file));
    } else {
        QImageReader reader(&file);
        reader.setDecideFormatFromContent(true);
        // A format whose size cannot be told without decoding gives an invalid size here and is
        // refused below.
        size = reader.canRead() ? reader.size() : QSize();
    }
    if (!size.isValid() || size.isEmpty())
        return GpOutOfMemory;
    image.m_path = path;
    image.m_size = size;
    return GpOk;
}

GpStatus GdiImage::CreateBitmapFromFile(const QString &path, GdiImage &image)
{
    const GpStatus status = LoadImageFromFile(path, image);
    if (status != GpOk)
        return status;
    // Decoding at once brings damaged data to light here rather than at the first drawing. The
    // local copy is dropped, but the image keeps its own decoded pixels.
    QImage decoded;
    const GpStatus read = image.pixels(decoded);
    if (read != GpOk)
        image = GdiImage();
    return read;
}

GpStatus GdiImage::CreateBitmap(qint32 width, qint32 height, GdiImage &image)
{
    image = GdiImage();
    if (width <= 0 || height <= 0)
        return GpInvalidParameter;
    QImage bitmap(width, height, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return GpOutOfMemory;
    // QImage does not initialise its memory, so without the fill the parts not drawn over would
    // show random pixels.
    bitmap.fill(Qt::transparent);
    image.m_image = std::move(bitmap);
    image.m_size = QSize(width, height);
    image.m_decoded = true;
    return GpOk;
}

// Before decoding this is the size announced by the header, afterwards that of the decoded image.
// On an empty image the argument is left untouched.
GpStatus GdiImage::GetImageWidth(qint32 &width) const
{
    if (isNull())
        return GpInvalidParameter;
    width = m_size.width();
    return GpOk;
}

GpStatus GdiImage::GetImageHeight(qint32 &height) const
{
    if (isNull())
        return GpInvalidParameter;
    height = m_size.height();
    return GpOk;
}

// Hands out the decoded image and decodes it on the first call. A failed attempt changes nothing
// in the object, so a later call tries again. The copy in out shares its data with m_image until
// one of them is written to.
GpStatus GdiImage::pixels(QImage &out)
{
    if (isNull())
        return GpInvalidParameter;
    if (!m_decoded) {
        QFile file;
        const GpStatus status = openForReader(m_path, file);
        if (status != GpOk)
            return status;
        QImage decoded;
        if (isMetafile(file)) {
            QString error;
            if (!RenderMetafile(readMetafile(file), decoded, error))
                return GpOutOfMemory;
        } else {
            QImageReader reader(&file);
            reader.setDecideFormatFromContent(true);
            if (!reader.read(&decoded) || decoded.isNull())
                return GpOutOfMemory;
        }
        m_image = std::move(decoded);
        // The decoded image has the last word on the size and replaces the one read from the
        // header.
        m_size = m_image.size();
        m_decoded = true;
    }
    out = m_image;
    return GpOk;
}

// The source is decoded if need be, but the target must already hold pixels: one that only went
// through LoadImageFromFile is refused with GpInvalidParameter. The source is stretched to exactly
// width x height, so keeping its proportions is up to the caller.
GpStatus GdiImage::DrawImageRect(GdiImage &source, int x, int y, int width, int height)
{
    QImage src;
    const GpStatus status = source.pixels(src);
    if (status != GpOk)
        return status;
    if (m_image.isNull() || width <= 0 || height <= 0)
        return GpInvalidParameter;
    const QImage scaled = src.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&m_image);
    painter.drawImage(x, y, scaled);
    return GpOk;
}

// Saves only pixels already in memory. After LoadImageFromFile alone there are none, and the call
// fails instead of decoding.
GpStatus GdiImage::SaveImageToFile(const QString &path, const QUuid &clsid)
{
    if (m_image.isNull())
        return GpInvalidParameter;
    return SaveImageWithEncoder(m_image, path, clsid);
}

GpStatus GdiImage::CreateHBITMAP(QRgb background, Bitmap &bitmap)
{
    bitmap = {};
    QImage src;
    const GpStatus status = pixels(src);
    if (status != GpOk)
        return status;
    // Painting onto an opaque image blends transparent areas with the background colour; the
    // resulting bitmap carries no transparency.
    QImage composed(src.size(), QImage::Format_RGB32);
    if (composed.isNull())
        return GpOutOfMemory;
    composed.fill(background);
    {
        // The painter has to end before composed is read, which is what the inner block is for.
        QPainter painter(&composed);
        painter.drawImage(0, 0, src);
    }
    bitmap = BitmapFromImage(composed);
    return bitmap.isNull() ? GpOutOfMemory : GpOk;
}

void GdiImage::Dispose()
{
    *this = GdiImage();
}

GpStatus SaveImageWithEncoder(const QImage &image, const QString &path, const QUuid &clsid)
{
    QByteArray format;
    for (const Encoder &e : encoders()) {
        if (e.clsid == clsid)
            format = e.format;
    }
    // Checked before the file is opened, because opening truncates: an unknown class id must not
    // cost an existing file its contents.
    if (format.isEmpty())
        return GpInvalidParameter;
    const QByteArray name = FileNameToBytes(path);
    // O_NOFOLLOW makes the open fail when the last part of the name is a symbolic link, so the
    // link's target is not overwritten. That failure is reported as GpWin32Error.
    const int fd
        = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0644);
    if (fd < 0)
        return errno == EACCES || errno == EPERM ? GpAccessDenied : GpWin32Error;
    bool written = false;
    {
        QFile file;
        if (file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            QImageWriter writer(&file, format);
            // The flush belongs to the success test, since data still in the buffer might not fit
            // on the disk.
            written = writer.write(image) && file.flush();
        } else {
            ::close(fd);
        }
    }
    // By now the block above has closed the file. A partial picture is removed; whatever stood
    // under this name before was already lost when the file was opened.
    if (!written) {
        ::unlink(name.constData());
        return GpWin32Error;
    }
    return GpOk;
}

// Writes the PNG first and makes the bitmap on white only if asked. If the bitmap fails, the saved
// file stays, so an error text does not mean that no thumbnail was written.
QString SavePngThumbnail(GdiImage &thumbnail, const QString &pathWithoutExtension, bool makeBitmap,
    Bitmap &bitmap, const QString &noEncoderText)
{
    QUuid png;
    if (!GetEncoderClsid(u"image/png"_s, png))
        return noEncoderText;
    GpStatus status = thumbnail.SaveImageToFile(pathWithoutExtension + u".png"_s, png);
    if (status != GpOk)
        return callText("GdipSaveImageToFile", status);
    if (makeBitmap) {
        status = thumbnail.CreateHBITMAP(qRgb(255, 255, 255), bitmap);
        if (status != GpOk)
            return callText("GdipCreateHBITMAPFromBitmap", status);
    }
    return {};
}

// Goes through a bitmap on black, so transparent areas of the picture come out black. The error
// text names the step that failed.
std::optional<Picture> GdiplusFileToPicture(const QString &path, QString &errorText)
{
    errorText.clear();
    GdiImage image;
    GpStatus status = GdiImage::CreateBitmapFromFile(path, image);
    if (status != GpOk) {
        errorText = callText("GdipCreateBitmapFromFile", status);
        return std::nullopt;
    }
    Bitmap bitmap;
    status = image.CreateHBITMAP(qRgb(0, 0, 0), bitmap);
    if (status != GpOk) {
        errorText = callText("GdipCreateHBITMAPFromBitmap", status);
        return std::nullopt;
    }
    QString wrapError;
    std::optional<Picture> picture = BitmapHandleToPicture(bitmap, wrapError);
    if (!picture)
        errorText = u"HandleToPicture: "_s + wrapError;
    return picture;
}

namespace {

// The runtime's own picture loader.
std::optional<Picture> standardLoad(const QString &path, QString &errorText)
{
    QFile file;
    setUpReaders();
    // Opened here rather than through openForReader, because the caller is to get the system's own
    // message, not a status.
    int code = 0;
    UniqueFd fd(OpenMediaFile(path, code));
    if (fd.get() < 0) {
        errorText = QString::fromLocal8Bit(std::strerror(code));
        return std::nullopt;
    }
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        errorText = file.errorString();
        return std::nullopt;
    }
    fd.release();
    if (isMetafile(file)) {
        // The runtime's loader draws a metafile on the window's background.
        QImage drawn;
        if (!RenderMetafile(readMetafile(file), drawn, errorText)) {
            // Replaces whatever text the renderer has set with the loader's general message.
            errorText = TL(4032, u"Laden des Bildes fehlgeschlagen (%1)"_s, u"Loadpicture"_s);
            return std::nullopt;
        }
        QImage flat(drawn.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, drawn);
        return Picture(Picture::Type::Bitmap, std::move(flat));
    }
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        if (reader.error() != QImageReader::UnknownError || !reader.errorString().isEmpty()) {
            errorText = reader.errorString();
            return std::nullopt;
        }
        errorText = TL(4032, u"Laden des Bildes fehlgeschlagen (%1)"_s, u"Loadpicture"_s);
        return std::nullopt;
    }
    const bool icon = reader.format() == "ico" || reader.format() == "cur";
    // RGB32 has no alpha channel, so only icons keep their transparency.
    if (!icon)
        image = image.convertToFormat(QImage::Format_RGB32);
    return Picture(icon ? Picture::Type::Icon : Picture::Type::Bitmap, std::move(image));
}

} // namespace

// Picks one of two loaders by extension and preference. An empty or blank path is no error but
// gives an empty picture, whereas nullopt means failure with errorText set.
std::optional<Picture> LoadPictureGdiplus(
    const QString &path, QString &errorText, bool fallback, bool preferGdiplus)
{
    errorText.clear();
    qsizetype start = 0, end = path.size();
    while (start < end && path[start] == u' ')
        ++start;
    while (end > start && path[end - 1] == u' ')
        --end;
    const QString file = path.mid(start, end - start);
    if (file.isEmpty())
        return Picture();
    const QString lower = file.toLower();
    // Three-letter extensions are four characters with their dot; if those do not begin with a
    // dot, five are taken. For "a.JPEG" the first try gives "jpeg", the second ".jpeg".
    QString ext = lower.right(4);
    if (!ext.startsWith(u'.'))
        ext = lower.right(5);
    static const QString gdiList
        = u".bmp/.dib/.rle/.jpg/.jpeg/.jpe/.jfif/.gif/.emf/.wmf/.tif/.tiff/.png/.ico/"_s;
    static const QString standardList = u".bmp/.ico/.rle/.jpg/.jpeg/.cur/.gif/.emf/.wmf/"_s;
    // The slash closes the entry, so that only whole extensions match: ".jfi/" is not found, while
    // ".jfi" alone would be found inside ".jfif/".
    const QString key = ext + u'/';
    bool useGdiplus = false;
    if (gdiList.contains(key))
        useGdiplus = preferGdiplus;
    else if (!standardList.contains(key)) {
        errorText = TL(4030, u"Bildformat wird von GDI nicht unterstützt"_s);
        return std::nullopt;
    }
    if (useGdiplus && !StartGdiplus()) {
        if (!fallback) {
            errorText = TL(4031, u"GDI-Initialisierung fehlgeschlagen: %1"_s,
                GdiplusStatusText(GpGdiplusNotInitialized, false));
            return std::nullopt;
        }
        useGdiplus = false;
    }
    if (useGdiplus) {
        std::optional<Picture> picture = GdiplusFileToPicture(file, errorText);
        if (picture || !fallback)
            return picture;
        // If the second attempt fails as well, its text is discarded and errorText still tells why
        // the first one failed.
        QString standardError;
        picture = standardLoad(file, standardError);
        if (picture)
            errorText.clear();
        return picture;
    }
    return standardLoad(file, errorText);
}

// Composes on white. The sizes are set as soon as the file is decoded, so they can be filled in
// even when making the bitmap fails and the result is null.
Bitmap LoadPictureWithSize(const QString &path, QString &errorText, qint32 &width, qint32 &height)
{
    errorText.clear();
    GdiImage image;
    GpStatus status = GdiImage::CreateBitmapFromFile(path, image);
    if (status != GpOk) {
        errorText = callText("GdipCreateBitmapFromFile", status);
        return {};
    }
    image.GetImageWidth(width);
    image.GetImageHeight(height);
    Bitmap bitmap;
    status = image.CreateHBITMAP(qRgb(255, 255, 255), bitmap);
    if (status != GpOk) {
        errorText = callText("GdipCreateHBITMAPFromBitmap", status);
        return {};
    }
    return bitmap;
}

// Takes the size from the header, without decoding. Both values are set to zero first, so a failed
// load leaves 0 x 0 rather than old numbers.
QString GetPictureDimension(const QString &path, qint32 &width, qint32 &height)
{
    width = 0;
    height = 0;
    GdiImage image;
    GpStatus status = GdiImage::LoadImageFromFile(path, image);
    if (status != GpOk)
        return callText("GdipLoadImageFromFile", status, true);
    status = image.GetImageWidth(width);
    if (status != GpOk)
        return callText("GdipGetImageWidth", status);
    status = image.GetImageHeight(height);
    if (status != GpOk)
        return callText("GdipGetImageHeight", status);
    return {};
}

// Fits the picture into a square of side bound and saves it as PNG: 4000 x 3000 with bound 200
// gives 200 x 150. Width and height receive the size of the original, thumbnailWidth that of the
// result. On failure errorText names the step, and values set before that step remain.
void LoadImageAndCreateThumbNailAndSavePic(const QString &path, const QString &thumbnailPathWithoutExtension,
    qint32 bound, QString &errorText, Bitmap &bitmap, qint32 &width, qint32 &height, qint32 &thumbnailWidth,
    bool makeBitmap)
{
    errorText.clear();
    bitmap = {};
    ErrorTrap trap(u"LoadImageAndCreateThumbNailAndSavePic"_s, kModule,
        { debugRef(path), debugRef(thumbnailPathWithoutExtension), debugRef(bound), debugRef(width),
            debugRef(height) });
    // A return inside the lambda ends only the lambda, with errorText already set.
    trap.run([&] {
        trap.at(10);
        GdiImage picture;
        GpStatus status = GdiImage::LoadImageFromFile(path, picture);
        if (status != GpOk) {
            errorText = callText("GdipLoadImageFromFile", status, true);
            return;
        }
        trap.at(20);
        picture.GetImageWidth(width);
        picture.GetImageHeight(height);
        const QSize thumb = SquareBoundFit(bound, width, height);
        trap.at(30);
        GdiImage thumbnail;
        status = GdiImage::CreateBitmap(thumb.width(), thumb.height(), thumbnail);
        thumbnailWidth = thumb.width();
        if (status != GpOk) {
            errorText = callText("GdipCreateBitmapFromScan0", status);
            return;
        }
        trap.at(40);
        // The original is first decoded here, so damaged pixel data is reported under this call
        // and not as a load error.
        status = thumbnail.DrawImageRect(picture, 0, 0, thumb.width(), thumb.height());
        if (status != GpOk) {
            errorText = callText("GdipDrawImageRectI", status);
            return;
        }
        trap.at(50);
        errorText = SavePngThumbnail(thumbnail, thumbnailPathWithoutExtension, makeBitmap, bitmap,
            u"GetEncoderClsid: "_s + GdiplusStatusText(GpOk, false));
    });
}

} // namespace velmor
