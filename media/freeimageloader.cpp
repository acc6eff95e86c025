/*
 * Decodes picture files through FreeImage and hands the pixels on as a plain Bitmap: scaled to a
 * square, cut from a corner, or whole for display. A load opens the file, tries it as a metafile,
 * detects the format, refuses oversized pictures and then decodes; mirroring, turning and scaling
 * follow, and toBitmap copies the result out. Reasons for failure collect in a per-thread message
 * that loading clears first and composeError finally joins to the error text. Bitmaps and files
 * are held by owning pointers, so early returns release them.
 */
#include "media/freeimageloader.h"

#include "media/iconfile.h"
#include "media/mediafile.h"
#include "media/metafile.h"
#include "platform/apierror.h"
#include "platform/files/filename.h"
#include "platform/formats/formatting.h"
#include "platform/lazylibrary.h"

#include <FreeImage.h>

#include <QPainter>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

// The library is opened at the first picture, not linked: a search that
// decodes no picture does not load it and the libraries under it. The
// pointers carry the library's own names; the calls are in parentheses so
// that arguments of the library's types do not find its declarations. Without
// the library every call gives nothing (no bitmap, no type, zero sizes).
#define VELMOR_FREEIMAGE_FUNCTIONS(X)                                                                        \
    X(FreeImage_ConvertFromRawBits)                                                                          \
    X(FreeImage_ConvertTo24Bits)                                                                             \
    X(FreeImage_ConvertTo32Bits)                                                                             \
    X(FreeImage_ConvertTo8Bits)                                                                              \
    X(FreeImage_ConvertToStandardType)                                                                       \
    X(FreeImage_Copy)                                                                                        \
    X(FreeImage_FIFSupportsNoPixels)                                                                         \
    X(FreeImage_FIFSupportsReading)                                                                          \
    X(FreeImage_FlipHorizontal)                                                                              \
    X(FreeImage_GetBPP)                                                                                      \
    X(FreeImage_GetBits)                                                                                     \
    X(FreeImage_GetBlueMask)                                                                                 \
    X(FreeImage_GetColorsUsed)                                                                               \
    X(FreeImage_GetFIFFromFilename)                                                                          \
    X(FreeImage_GetFileTypeFromHandle)                                                                       \
    X(FreeImage_GetGreenMask)                                                                                \
    X(FreeImage_GetHeight)                                                                                   \
    X(FreeImage_GetImageType)                                                                                \
    X(FreeImage_GetPalette)                                                                                  \
    X(FreeImage_GetPitch)                                                                                    \
    X(FreeImage_GetRedMask)                                                                                  \
    X(FreeImage_GetWidth)                                                                                    \
    X(FreeImage_LoadFromHandle)                                                                              \
    X(FreeImage_Rescale)                                                                                     \
    X(FreeImage_Rotate)                                                                                      \
    X(FreeImage_Save)                                                                                        \
    X(FreeImage_SetOutputMessage)                                                                            \
    X(FreeImage_Unload)

VELMOR_LAZY_LIBRARY(FreeImageLibrary, "libfreeimage.so.3", VELMOR_FREEIMAGE_FUNCTIONS)

const FreeImageLibrary &freeImageLibrary()
{
    // Built once, at the first call; C++ makes other threads wait for that, so worker threads may
    // arrive here together.
    static const FreeImageLibrary library;
    return library;
}

// Makes one function per library name that calls through the loaded pointer. The result type is
// taken from the pointer itself, so the fallback Result() is a null pointer, zero or nothing, as
// the function requires.
#define VELMOR_FREEIMAGE_FORWARD(name)                                                                       \
    template<typename... A> auto name(A... a)                                                                \
    {                                                                                                        \
        const FreeImageLibrary &l = freeImageLibrary();                                                      \
        using Result = decltype(l.name(a...));                                                               \
        if (!l.loaded)                                                                                       \
            return Result();                                                                                 \
        return l.name(a...);                                                                                 \
    }
VELMOR_FREEIMAGE_FUNCTIONS(VELMOR_FREEIMAGE_FORWARD)
#undef VELMOR_FREEIMAGE_FORWARD
#undef VELMOR_FREEIMAGE_FUNCTIONS

// The library reports through one process-wide callback; keeping the text per
// thread lets fingerprints load on worker threads.
thread_local QString t_message;

// A later message replaces an earlier one, so the last message of a load is what the caller sees.
void DLL_CALLCONV onLibraryMessage(FREE_IMAGE_FORMAT, const char *message)
{
    t_message = QString::fromLocal8Bit(message ? message : "");
}

void resetMessage()
{
    static std::once_flag registered;
    std::call_once(registered, [] { (FreeImage_SetOutputMessage)(onLibraryMessage); });
    // Without this, the reason of an earlier failure on the same thread would be joined to a new
    // one.
    t_message.clear();
}

// Library calls that convert, copy, scale or turn return a new bitmap and leave their input alive,
// so each result needs its own Dib.
struct DibFree
{
    void operator()(FIBITMAP *dib) const { (FreeImage_Unload)(dib); }
};
using Dib = std::unique_ptr<FIBITMAP, DibFree>;

struct FileClose
{
    void operator()(FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileClose>;

unsigned DLL_CALLCONV ioRead(void *buffer, unsigned size, unsigned count, fi_handle handle)
{
    return static_cast<unsigned>(std::fread(buffer, size, count, static_cast<FILE *>(handle)));
}
// The handles are opened for reading only; zero items written tells the library that writing
// failed.
unsigned DLL_CALLCONV ioWrite(void *, unsigned, unsigned, fi_handle)
{
    return 0;
}
int DLL_CALLCONV ioSeek(fi_handle handle, long offset, int origin)
{
    return std::fseek(static_cast<FILE *>(handle), offset, origin);
}
long DLL_CALLCONV ioTell(fi_handle handle)
{
    return std::ftell(static_cast<FILE *>(handle));
}

FreeImageIO *readIo()
{
    static FreeImageIO io { ioRead, ioWrite, ioSeek, ioTell };
    return &io;
}

// What the pixels are for, which decides the decoder shortcuts in loadFlags: Scaled may be decoded
// at reduced size, Copy needs the picture at full size for its corners, and Picture is for display
// and avoids the fast JPEG decoding.
enum class LoadUse { Scaled, Copy, Picture };

// Opens the file by its name's bytes; a failure becomes the library message,
// so that it reaches the caller like the library's own reasons.
File openFile(const QString &path)
{
    int code = 0;
    UniqueFd fd(OpenMediaFile(path, code));
    if (fd.get() < 0) {
        t_message = ErrnoText(code);
        return {};
    }
    FILE *f = ::fdopen(fd.get(), "rb");
    if (!f) {
        t_message = ErrnoText(errno);
        return {};
    }
    // The stream now owns the descriptor and closes it; keeping it in fd as well would close it
    // twice. Until this point fd closes it on failure.
    fd.release();
    return File(f);
}

// The content decides, and the name is asked only when the content is not recognised or the file
// could not be opened. The stream is rewound because the loader reads from the current position.
FREE_IMAGE_FORMAT detectFormat(const QString &path, FILE *f)
{
    FREE_IMAGE_FORMAT fif = FIF_UNKNOWN;
    if (f) {
        fif = (FreeImage_GetFileTypeFromHandle)(readIo(), f, 0);
        std::fseek(f, 0, SEEK_SET);
    }
    if (fif == FIF_UNKNOWN)
        fif = (FreeImage_GetFIFFromFilename)(FileNameToBytes(path).constData());
    return fif;
}

int loadFlags(FREE_IMAGE_FORMAT fif, LoadUse use, qint32 sizeHint)
{
    switch (fif) {
    case FIF_PBM:
    case FIF_PBMRAW:
    case FIF_PPM:
    case FIF_PPMRAW:
    case FIF_RAS:
    case FIF_RAW:
        return use == LoadUse::Picture ? RAW_PREVIEW | RAW_HALFSIZE : RAW_PREVIEW;
    case FIF_JPEG:
        // The library takes the wanted size in the upper 16 bits of the flags. The limit keeps the
        // shifted value inside a positive int: 0x7FFF becomes 0x7FFF0000. A hint of 64 gives 64 <<
        // 16 = 4,194,304; a hint of 0 falls through to a full-size fast decode.
        if (use == LoadUse::Scaled && sizeHint > 0 && sizeHint < 0x8000)
            // The decoder scales by 1/2, 1/4 or 1/8 while it decodes, never below the hint.
            return JPEG_FAST | (sizeHint << 16);
        [[fallthrough]];
    case FIF_JNG:
    case FIF_J2K:
    case FIF_JP2:
        return use == LoadUse::Picture ? 0 : JPEG_FAST;
    default:
        return 0;
    }
}

// A damaged header can claim billions of pixels; where the format can tell
// its size without decoding, such a picture is refused before the library
// tries to allocate it.
// The header's size goes to `size` (left empty where it cannot be read).
bool tooLarge(FREE_IMAGE_FORMAT fif, FILE *f, QSize &size)
{
    // One GiB of decoded pixels. At 24 bits, 16,000 x 16,000 needs 768,000,000 bytes and passes,
    // while 20,000 x 20,000 needs 1,200,000,000 and is refused.
    constexpr quint64 kMaxPixelBytes = quint64(1) << 30;
    if ((FreeImage_FIFSupportsNoPixels)(fif) != TRUE)
        return false;
    Dib header((FreeImage_LoadFromHandle)(fif, readIo(), f, FIF_LOAD_NOPIXELS));
    std::fseek(f, 0, SEEK_SET);
    // An unreadable header is not refused here; the full load that follows fails or succeeds by
    // itself.
    if (!header)
        return false;
    size = QSize(int((FreeImage_GetWidth)(header.get())), int((FreeImage_GetHeight)(header.get())));
    // The first factor is widened before multiplying, since 65,536 x 65,536 would wrap to 0 in 32
    // bits. Depths under 8 bits count as a whole byte per pixel.
    const quint64 bytes = quint64((FreeImage_GetWidth)(header.get())) * (FreeImage_GetHeight)(header.get())
        * std::max((FreeImage_GetBPP)(header.get()), 8u) / 8;
    if (bytes <= kMaxPixelBytes)
        return false;
    t_message = u"Picture too large ("_s + QString::number((FreeImage_GetWidth)(header.get())) + u" x "_s
        + QString::number((FreeImage_GetHeight)(header.get())) + u')';
    return true;
}

// The library's icon reader writes past its buffers on damaged icons; icons
// go through our own reader, its first image as the library would load it.
Dib loadIcon(const QString &path, QString &errorText, QSize *originalSize)
{
    IconFile icon;
    const QImage image = icon.ReadIconFile(path) ? icon.IconEntryImage(0) : QImage();
    Dib dib;
    if (!image.isNull()) {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        // The call copies the pixels, so the QImage may go away afterwards. The last argument says
        // that the first row is the top one; the library itself stores rows from the bottom up.
        dib.reset(
            (FreeImage_ConvertFromRawBits)(const_cast<BYTE *>(argb.constBits()), argb.width(), argb.height(),
                int(argb.bytesPerLine()), 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE));
    }
    if (!dib) {
        errorText = u"Load error"_s;
        return {};
    }
    if (originalSize)
        *originalSize = image.size();
    return dib;
}

// Message reset, format detection and loading. Null with errorText set on
// failure. originalSize: the picture's own size, also when the decoder
// scaled it down while decoding.
// A WMF or EMF file drawn on white as a 32-bit bitmap; null with an error
// text when it cannot be drawn. `metafile` stays false for other files.
Dib loadMetafile(FILE *f, bool &metafile, QString &errorText)
{
    char head[44];
    const size_t got = std::fread(head, 1, sizeof head, f);
    std::fseek(f, 0, SEEK_SET);
    // Set before anything can fail, so that the caller can tell a file of another kind from a
    // metafile that could not be drawn; both return null.
    metafile = MetafileKindOf(QByteArrayView(head, qsizetype(got))) != MetafileKind::None;
    if (!metafile)
        return {};
    // One byte more than the limit is asked for, so that a longer file shows itself: a file of
    // exactly the limit passes, a larger one fills the extra byte and is refused before it is
    // drawn.
    QByteArray bytes(kMetafileReadLimit + 1, Qt::Uninitialized);
    const size_t n = std::fread(bytes.data(), 1, size_t(bytes.size()), f);
    std::fseek(f, 0, SEEK_SET);
    bytes.resize(qsizetype(n));
    QImage drawn;
    QString renderError;
    if (bytes.size() > kMetafileReadLimit || !RenderMetafile(bytes, drawn, renderError)) {
        errorText = u"Load error"_s;
        return {};
    }
    QImage flat(drawn.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    // The temporary painter ends with this statement, so the drawing is complete before the pixels
    // are read below. Transparent parts keep the white.
    QPainter(&flat).drawImage(0, 0, drawn);
    // QImage's RGB32 rows are FreeImage's BGRA bytes, top row first.
    Dib dib((FreeImage_ConvertFromRawBits)(flat.bits(), flat.width(), flat.height(), int(flat.bytesPerLine()),
        32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE));
    if (!dib)
        errorText = u"Load error"_s;
    return dib;
}

// The common first step of the public loaders. It returns null with errorText set on failure,
// while the detailed reason stays in t_message until composeError joins the two. originalSize is
// written only on success and holds the picture's own size, even if the decoder reduced it.
Dib loadBitmap(
    const QString &path, LoadUse use, qint32 sizeHint, QString &errorText, QSize *originalSize = nullptr)
{
    // Has to come before openFile, which may store its own reason in the message.
    resetMessage();
    File f = openFile(path);
    if (f) {
        bool metafile = false;
        // A recognised metafile ends here even when drawing failed, so it is never handed to the
        // library's decoders.
        if (Dib drawn = loadMetafile(f.get(), metafile, errorText); metafile) {
            if (drawn && originalSize)
                *originalSize
                    = QSize(int((FreeImage_GetWidth)(drawn.get())), int((FreeImage_GetHeight)(drawn.get())));
            return drawn;
        }
    }
    // Goes on without an open file too: for a missing file named a.png the name still gives a
    // format, the load below yields null, and the caller gets the system's reason followed by
    // "(Load error)".
    const FREE_IMAGE_FORMAT fif = detectFormat(path, f.get());
    if (fif == FIF_UNKNOWN) {
        errorText = u"Unknown format"_s;
        return {};
    }
    // Also stops the load when the library is absent: the forwarded calls then give 0, which is
    // neither FIF_UNKNOWN nor TRUE.
    if ((FreeImage_FIFSupportsReading)(fif) != TRUE) {
        errorText = u"Format read error"_s;
        return {};
    }
    if (fif == FIF_ICO)
        return loadIcon(path, errorText, originalSize);
    QSize headerSize;
    if (f && tooLarge(fif, f.get(), headerSize)) {
        errorText = u"Load error"_s;
        return {};
    }
    Dib dib(f ? (FreeImage_LoadFromHandle)(fif, readIo(), f.get(), loadFlags(fif, use, sizeHint)) : nullptr);
    if (!dib) {
        errorText = u"Load error"_s;
        return {};
    }
    // 48- and 64-bit PNG pictures are brought to 32 bits, because toBitmap refuses anything
    // deeper. If the conversion fails, the deep bitmap is kept and refused there.
    if (fif == FIF_PNG && (FreeImage_GetBPP)(dib.get()) > 32) {
        if (FIBITMAP *converted = (FreeImage_ConvertTo32Bits)(dib.get()))
            dib.reset(converted);
    }
    // A 4000 x 3000 JPEG decoded at 1/8 is 500 x 375 in memory, so the header's size is preferred
    // and the decoded one serves only where no header could be read.
    if (originalSize)
        *originalSize = headerSize.isEmpty()
            ? QSize(int((FreeImage_GetWidth)(dib.get())), int((FreeImage_GetHeight)(dib.get())))
            : headerSize;
    return dib;
}

// The library message joins a non-empty error text; such a failure takes the
// picture out of the comparison (result 1).
quint8 composeError(QString &errorText)
{
    // Both texts are needed for result 1. An error text without a library message stays as it is
    // and gives 0. Call this once per load, since a second call would wrap the text again.
    if (!errorText.isEmpty() && !t_message.isEmpty()) {
        errorText = t_message + u" ("_s + errorText + u')';
        return 1;
    }
    return 0;
}

// Copies a library bitmap into a Bitmap that no longer depends on it. A null Bitmap means failure;
// the message is set unless the input was already null.
Bitmap toBitmap(FIBITMAP *dib)
{
    if (!dib)
        return {};
    Dib standard;
    // Grey 16-bit, integer and float pictures would be read as 5-5-5 colour
    // rows: bring them to 8 bits first.
    if ((FreeImage_GetImageType)(dib) != FIT_BITMAP && (FreeImage_GetBPP)(dib) <= 32) {
        standard.reset((FreeImage_ConvertToStandardType)(dib, TRUE));
        dib = standard.get();
    }
    if (!dib || (FreeImage_GetBPP)(dib) > 32 || (FreeImage_GetImageType)(dib) != FIT_BITMAP) {
        t_message = u"Unable to create the bitmap"_s;
        return {};
    }
    Bitmap b;
    b.Width = static_cast<qint32>((FreeImage_GetWidth)(dib));
    b.Height = static_cast<qint32>((FreeImage_GetHeight)(dib));
    b.BitCount = static_cast<qint32>((FreeImage_GetBPP)(dib));
    b.Pitch = static_cast<qint32>((FreeImage_GetPitch)(dib));
    const BYTE *bits = (FreeImage_GetBits)(dib);
    if (!bits || b.Width <= 0 || b.Height <= 0) {
        t_message = u"Unable to create the bitmap"_s;
        return {};
    }
    // Pitch is the padded row length, not width times bytes: five 24-bit pixels take 15 bytes but
    // a row of 16. Rows keep the library's order, bottom row first.
    b.Bits = QByteArray(reinterpret_cast<const char *>(bits), qsizetype(b.Pitch) * b.Height);
    // Entries are packed as 0x00RRGGBB, so pure red becomes 0xFF0000. Pictures without a palette
    // give null here.
    if (const RGBQUAD *pal = (FreeImage_GetPalette)(dib)) {
        const unsigned n = (FreeImage_GetColorsUsed)(dib);
        b.Palette.reserve(n);
        for (unsigned i = 0; i < n; ++i)
            b.Palette.append(
                quint32(pal[i].rgbBlue) | (quint32(pal[i].rgbGreen) << 8) | (quint32(pal[i].rgbRed) << 16));
    }
    // The masks tell 5-5-5 from 5-6-5 rows, which the depth alone cannot.
    if (b.BitCount == 16) {
        b.RedMask = (FreeImage_GetRedMask)(dib);
        b.GreenMask = (FreeImage_GetGreenMask)(dib);
        b.BlueMask = (FreeImage_GetBlueMask)(dib);
    }
    return b;
}

// Mirrors in place (mirror first), then turns into a new bitmap held by
// `turned`. Null when the mirror or the turn failed.
FIBITMAP *applyVariant(FIBITMAP *dib, OrientationVariant variant, Dib &turned, bool &mirrorFailed)
{
    mirrorFailed = false;
    if (!dib)
        return nullptr;
    // Variants 4 to 7 are 0 to 3 with a mirror first: 6 mirrors and then turns by 2 * 90 = 180
    // degrees. The mirror changes the caller's bitmap.
    if (variant >= 4 && (FreeImage_FlipHorizontal)(dib) != TRUE) {
        mirrorFailed = true;
        return nullptr;
    }
    const int angle = (variant % 4) * 90;
    // The result is then the caller's own bitmap and `turned` stays empty, so the returned pointer
    // is valid only while its owner lives.
    if (angle == 0)
        return dib;
    // The library turns 1-, 8-, 24- and 32-bit pictures only; 4-bit (many GIF
    // and icon files) and 16-bit ones are widened first, same pixels.
    Dib widened;
    if ((FreeImage_GetImageType)(dib) == FIT_BITMAP && (FreeImage_GetBPP)(dib) == 4)
        widened.reset((FreeImage_ConvertTo8Bits)(dib));
    else if ((FreeImage_GetImageType)(dib) == FIT_BITMAP && (FreeImage_GetBPP)(dib) == 16)
        widened.reset((FreeImage_ConvertTo24Bits)(dib));
    turned.reset((FreeImage_Rotate)(widened ? widened.get() : dib, angle, nullptr));
    return turned.get();
}

// Variant 4 with suffix "a" gives "FlipHorizontal4a error"; the suffix tells which loading path
// failed.
QString mirrorError(OrientationVariant variant, const char *suffix)
{
    return u"FlipHorizontal"_s + QString::number(variant) + QLatin1String(suffix) + u" error"_s;
}

FIBITMAP *rescale(FIBITMAP *dib, int width, int height, Dib &holder)
{
    if (!dib)
        return nullptr;
    holder.reset((FreeImage_Rescale)(dib, width, height, FILTER_BILINEAR));
    return holder.get();
}

} // namespace

// Fits a size into a square of side `bound` and keeps its proportions; a picture smaller on both
// sides is not enlarged. For bound 100, 300 x 200 has ratio 1.5 and becomes 100 wide with a height
// rounded from 66.67; 200 x 300 is the reverse. Sizes of zero or less return before the division.
QSize SquareBoundFit(qint32 bound, qint32 width, qint32 height)
{
    if (width < bound && height < bound)
        return QSize(width, height);
    if (height <= 0 || width <= 0)
        return QSize(width, height);
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    qint32 w = bound, h = bound;
    if (1 > ratio)
        w = static_cast<qint32>(RoundUp(static_cast<double>(ratio) * bound, 1));
    else
        h = static_cast<qint32>(RoundUp(bound / static_cast<double>(ratio), 1));
    return QSize(w, h);
}

// Loads a picture for an N x N fingerprint or thumbnail, and can save the scaled picture as PNG,
// return it as a Bitmap, or both. With extraColumn the bitmap is N + 1 wide. When loading fails,
// bitmap is null and sizeBack is left unchanged.
quint8 FreeImageLoadScaledBitmap(const QString &path, const QString &copyPathWithoutExtension, qint32 N,
    QString &errorText, Bitmap &bitmap, qint32 &sizeBack, bool makeBitmap, bool saveCopy,
    OrientationVariant variant, bool extraColumn, bool keepAspect)
{
    bitmap = {};
    QSize original;
    // The decoder may shrink a JPEG, but not below twice the target, which leaves the final
    // scaling real detail to average.
    Dib loaded = loadBitmap(path, LoadUse::Scaled, N > 0 ? 2 * N : 0, errorText, &original);
    if (loaded) {
        Dib scaled, scaledExtra, turned;
        if (!extraColumn) {
            QSize size(N, N);
            // The proportions come from the original size, not from the possibly reduced bitmap in
            // memory.
            if (keepAspect)
                size = SquareBoundFit(N, original.width(), original.height());
            if (size.width() > 0 && size.height() > 0)
                scaled.reset((FreeImage_Rescale)(loaded.get(), size.width(), size.height(), FILTER_BILINEAR));
        }
        sizeBack = N;
        // Saved before a variant is applied, because mirroring changes the scaled bitmap in place
        // and would show in the file.
        if (saveCopy) {
            const QByteArray target = FileNameToBytes(QString(copyPathWithoutExtension + u".png"_s));
            if (!scaled || (FreeImage_Save)(FIF_PNG, scaled.get(), target.constData(), 0) != TRUE)
                errorText = u"Save error"_s;
        }
        if (makeBitmap && variant <= 7) {
            bool mirrorFailed = false;
            if (variant == 0) {
                bitmap = toBitmap(extraColumn ? rescale(loaded.get(), N + 1, N, scaledExtra) : scaled.get());
            } else if (!extraColumn) {
                FIBITMAP *result
                    = scaled ? applyVariant(scaled.get(), variant, turned, mirrorFailed) : nullptr;
                if (mirrorFailed)
                    errorText = mirrorError(variant, "a");
                else
                    bitmap = toBitmap(result);
            } else {
                // The whole picture is turned first and scaled afterwards: turning an N + 1 by N
                // bitmap by 90 degrees would put the extra column into an extra row.
                FIBITMAP *result = applyVariant(loaded.get(), variant, turned, mirrorFailed);
                if (mirrorFailed)
                    errorText = mirrorError(variant, "b");
                else
                    bitmap = toBitmap(rescale(result, N + 1, N, scaledExtra));
            }
            if (bitmap.isNull() && !mirrorFailed)
                errorText = u"FreeImage_GetBitmap error"_s;
        }
    }
    return composeError(errorText);
}

// Cuts an unscaled N x N square from a corner and applies the variant to it. Corner 2 is top
// right, 3 bottom left, 4 bottom right, and other values mean top left.
quint8 FreeImageLoadBitmapCopy(const QString &path, qint32 corner, qint32 N, QString &errorText,
    Bitmap &bitmap, OrientationVariant variant, bool extraColumn)
{
    bitmap = {};
    Dib loaded = loadBitmap(path, LoadUse::Copy, 0, errorText);
    if (!loaded)
        return composeError(errorText);
    const qint32 w = static_cast<qint32>((FreeImage_GetWidth)(loaded.get()));
    const qint32 h = static_cast<qint32>((FreeImage_GetHeight)(loaded.get()));
    // Strictly greater also leaves room for the extra column, as w > N means at least N + 1. A
    // picture 8 wide with N = 8 gives result 1 without an error text.
    if (!(w > N && h > N) || N <= 0)
        return 1;
    if (variant > 7) {
        composeError(errorText);
        return 0;
    }
    // With the extra column a full square of N + 1 is cut, so that a turn keeps its shape, and the
    // surplus row goes afterwards: N = 8 takes 9 x 9 and ends as 9 x 8. In a picture 40 wide,
    // corner 2 then starts at column 40 - 9 = 31.
    const qint32 side = extraColumn ? N + 1 : N;
    const qint32 left = (corner == 2 || corner == 4) ? w - side : 0;
    const qint32 top = (corner == 3 || corner == 4) ? h - side : 0;
    Dib copy((FreeImage_Copy)(loaded.get(), left, top, left + side, top + side));
    Dib turned, rows;
    bool mirrorFailed = false;
    FIBITMAP *result = applyVariant(copy.get(), variant, turned, mirrorFailed);
    if (mirrorFailed) {
        errorText = mirrorError(variant, "");
    } else {
        if (extraColumn && result) {
            rows.reset((FreeImage_Copy)(result, 0, 0, side, N));
            result = rows.get();
        }
        bitmap = toBitmap(result);
        if (bitmap.isNull())
            errorText = u"FreeImage_GetBitmap error"_s;
    }
    return composeError(errorText);
}

// An unusable bitmap gives no Picture and the system's text for EINVAL.
std::optional<Picture> BitmapHandleToPicture(const Bitmap &bitmap, QString &errorText)
{
    QImage image = ImageFromBitmap(bitmap);
    if (image.isNull()) {
        int code = EINVAL;
        errorText = GetAPIErrorText(true, code);
        return std::nullopt;
    }
    return Picture(Picture::Type::Bitmap, std::move(image));
}

// When loading fails the target is not touched and keeps what it showed; when only the conversion
// fails it receives an empty Picture.
void FreeImageLoadPicture(const QString &path, PictureTarget &target, QString &errorText)
{
    Dib loaded = loadBitmap(path, LoadUse::Picture, 0, errorText);
    if (loaded) {
        const Bitmap bitmap = toBitmap(loaded.get());
        if (!bitmap.isNull()) {
            QString ignored;
            target.setPicture(BitmapHandleToPicture(bitmap, ignored).value_or(Picture()));
        } else {
            target.setPicture(Picture());
            errorText = u"Can't convert picture"_s;
        }
    }
    composeError(errorText);
}

// Returns an empty string on success and the error text otherwise, in which case width and height
// are not written. Only the header is loaded, except for icons, which our own reader decodes in
// full.
QString FreeImageGetPictureSize(const QString &path, qint32 &width, qint32 &height)
{
    resetMessage();
    File f = openFile(path);
    const FREE_IMAGE_FORMAT fif = detectFormat(path, f.get());
    if (fif == FIF_UNKNOWN)
        return u"Unknown format"_s;
    QString iconError;
    Dib dib(fif == FIF_ICO ? loadIcon(path, iconError, nullptr)
            : f            ? Dib((FreeImage_LoadFromHandle)(fif, readIo(), f.get(), FIF_LOAD_NOPIXELS))
                           : Dib());
    if (!dib) {
        QString errorText = u"Load error"_s;
        composeError(errorText);
        return errorText;
    }
    width = static_cast<qint32>((FreeImage_GetWidth)(dib.get()));
    height = static_cast<qint32>((FreeImage_GetHeight)(dib.get()));
    return {};
}

// The message belongs to the calling thread and lasts until its next load, so ask on the thread
// that did the loading.
QString FreeImageLastMessage()
{
    return t_message;
}

} // namespace velmor
