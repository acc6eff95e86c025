/*
 * Decodes HEIF pictures, either into a picture object or into a PNG thumbnail. Both public loaders
 * take the same path: openFrame reads the file and picks a top-level image, the loader works out
 * the output size, and decodeFrame delivers the pixels at that size. A step that fails writes its
 * text, tagged with the step, into errorText and returns false, upon which the loader stops. The
 * calls into libheif go through forwarders that share one library object, and the file-type check
 * must come first among them.
 */
#include "media/wic.h"

#include "media/freeimageloader.h"
#include "media/gdiplus.h"
#include "media/mediafile.h"
#include "platform/compat/errortrap.h"
#include "platform/lazylibrary.h"

#include <libheif/heif.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

// libheif is opened at the first HEIF picture, not linked: a search that
// decodes no picture does not load it and its decoders. The pointers carry
// the library's own names; the calls are in parentheses so that arguments of
// the library's types do not find its declarations. Without the library the
// file-type check says "not HEIF".
#define VELMOR_HEIF_FUNCTIONS(X)                                                                             \
    X(heif_check_filetype)                                                                                   \
    X(heif_context_alloc)                                                                                    \
    X(heif_context_free)                                                                                     \
    X(heif_context_get_image_handle)                                                                         \
    X(heif_context_get_list_of_top_level_image_IDs)                                                          \
    X(heif_context_get_number_of_top_level_images)                                                           \
    X(heif_context_read_from_memory_without_copy)                                                            \
    X(heif_decode_image)                                                                                     \
    X(heif_image_get_height)                                                                                 \
    X(heif_image_get_plane_readonly)                                                                         \
    X(heif_image_get_width)                                                                                  \
    X(heif_image_handle_get_height)                                                                          \
    X(heif_image_handle_get_width)                                                                           \
    X(heif_image_handle_release)                                                                             \
    X(heif_image_release)

VELMOR_LAZY_LIBRARY(HeifLibrary, "libheif.so.1", VELMOR_HEIF_FUNCTIONS)

const HeifLibrary &heifLibrary()
{
    // Constructed on the first call and kept until the program ends. The language makes this
    // initialisation thread-safe, so threads that decode their first picture together still share
    // one object.
    static const HeifLibrary library;
    return library;
}

// Defines a forwarder under the library function's own name. Without the library it returns a zero
// value of the function's result type: a null pointer, 0, or nothing for void. A zero heif_error
// reads as heif_error_Ok, so a missing library looks like success to most calls. The zero of
// heif_check_filetype is heif_filetype_no, which is why openFrame has to ask that one before the
// others.
#define VELMOR_HEIF_FORWARD(name)                                                                            \
    template<typename... A> auto name(A... a)                                                                \
    {                                                                                                        \
        const HeifLibrary &l = heifLibrary();                                                                \
        using Result = decltype(l.name(a...));                                                               \
        if (!l.loaded)                                                                                       \
            return Result();                                                                                 \
        return l.name(a...);                                                                                 \
    }
// The list that declared the library's pointers now makes the forwarders, so a further libheif
// function needs just one more entry in the list.
VELMOR_HEIF_FUNCTIONS(VELMOR_HEIF_FORWARD)
#undef VELMOR_HEIF_FORWARD
#undef VELMOR_HEIF_FUNCTIONS

const QString kModule = u"modWIC"_s;

// The three deleters let unique_ptr release libheif's objects on each return path. A unique_ptr
// calls its deleter for a non-null pointer only, so the release functions are not handed null from
// here.
struct ContextFree
{
    void operator()(heif_context *c) const { (heif_context_free)(c); }
};
struct HandleFree
{
    void operator()(heif_image_handle *h) const { (heif_image_handle_release)(h); }
};
struct ImageFree
{
    void operator()(heif_image *i) const { (heif_image_release)(i); }
};

// Builds texts such as "-2003292336 (WINCODEC_ERR_COMPONENTNOTFOUND) (w1)". The code is printed as
// a signed number, and the tag brings its own leading space.
QString wicError(qint32 code, const char *tag)
{
    return QString::number(code) + u" ("_s + WicErrorName(code) + u')' + QLatin1String(tag);
}

// Translates the errno value of a failed read. A path that runs through something other than a
// directory (ENOTDIR) counts as a missing file, and values not listed become the generic error.
qint32 codeOfOpenError(int code)
{
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        return HRESULT_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
        return WINCODEC_ERR_ACCESSDENIED;
    case ENOMEM:
        return WINCODEC_ERR_OUTOFMEMORY;
    default:
        return WINCODEC_ERR_GENERIC_ERROR;
    }
}

// Meant for a failed result only: every code except the allocation error becomes BADIMAGE, and
// that would include heif_error_Ok.
qint32 codeOfHeifError(const heif_error &e)
{
    return e.code == heif_error_Memory_allocation_error ? WINCODEC_ERR_OUTOFMEMORY : WINCODEC_ERR_BADIMAGE;
}

// An opened frame: the decoder's steps 2 to 5.
struct Frame
{
    // The context reads from these bytes without a copy, so they have to live as long as it does.
    // Members are destroyed in reverse order, which releases the handle first, then the context
    // and the bytes last; keep the declarations in this order.
    QByteArray data;
    std::unique_ptr<heif_context, ContextFree> context;
    std::unique_ptr<heif_image_handle, HandleFree> handle;
    // Taken from the image handle; both sides are above 0 once openFrame has returned true.
    qint32 width = 0;
    qint32 height = 0;
};

// Fills the frame step by step. On false, errorText says which step failed and the frame may be
// partly filled; its members clean up after themselves. On true, errorText still holds whatever
// the caller had in it.
bool openFrame(const QString &path, qint32 frameIndex, Frame &frame, QString &errorText)
{
    int code = 0;
    if (!ReadMediaFile(path, frame.data, code)) {
        errorText = wicError(codeOfOpenError(code), " (w1)");
        return false;
    }
    const auto *bytes = reinterpret_cast<const uint8_t *>(frame.data.constData());
    // The check takes its length as an int, so at most the first 1048576 bytes are offered. That
    // keeps the conversion in range for a file of any size.
    const heif_filetype_result type
        = (heif_check_filetype)(bytes, int(std::min<qsizetype>(frame.data.size(), 1 << 20)));
    // Only the two clear refusals stop here. An undecided answer goes on to the reader below,
    // which parses the file itself.
    if (type == heif_filetype_no || type == heif_filetype_yes_unsupported) {
        errorText = wicError(WINCODEC_ERR_COMPONENTNOTFOUND, " (w1)");
        return false;
    }
    frame.context.reset((heif_context_alloc)());
    if (!frame.context) {
        errorText = wicError(WINCODEC_ERR_OUTOFMEMORY, " (w1)");
        return false;
    }
    // From here on the context points into frame.data, so the array must not be changed or
    // replaced while the context exists.
    const heif_error read = (heif_context_read_from_memory_without_copy)(frame.context.get(), bytes,
        size_t(frame.data.size()), nullptr);
    // The reader can still refuse a type that the first check let pass; that gives the same text
    // as a refusal by the check.
    if (read.code != heif_error_Ok) {
        errorText = read.code == heif_error_Unsupported_filetype
            ? wicError(WINCODEC_ERR_COMPONENTNOTFOUND, " (w1)")
            : wicError(codeOfHeifError(read), " (w1)");
        return false;
    }
    const int count = (heif_context_get_number_of_top_level_images)(frame.context.get());
    // Frame numbers start at 0, so a file with one image accepts only 0. A count of 0 refuses
    // every index, which guarantees that the list below is not empty and the access by frameIndex
    // stays inside it.
    if (frameIndex < 0 || frameIndex >= count) {
        errorText = u"Frame out of range  (w2)"_s;
        return false;
    }
    // Images are fetched by item ID, not by position, so the position is first looked up in the
    // list of IDs.
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    (heif_context_get_list_of_top_level_image_IDs)(frame.context.get(), ids.data(), count);
    heif_image_handle *handle = nullptr;
    const heif_error got
        = (heif_context_get_image_handle)(frame.context.get(), ids[size_t(frameIndex)], &handle);
    // Ownership is taken before the result is tested, so the handle is released on the error path
    // too. The raw pointer stays usable below because the frame now holds the handle.
    frame.handle.reset(handle);
    if (got.code != heif_error_Ok || !handle) {
        errorText
            = got.code != heif_error_Ok ? wicError(codeOfHeifError(got), " (w3)") : u"Frame null (w3)"_s;
        return false;
    }
    frame.width = (heif_image_handle_get_width)(handle);
    frame.height = (heif_image_handle_get_height)(handle);
    // Sizes of 0 or less end here, so the loaders calculate their fit from positive sides only.
    if (frame.width <= 0 || frame.height <= 0) {
        errorText = wicError(WINCODEC_ERR_BADIMAGE, " (w4)");
        return false;
    }
    return true;
}

// The pixels of the frame as premultiplied BGRA at the output size (the
// converter, the scaler and CopyPixels).
bool decodeFrame(const Frame &frame, QSize output, QImage &pixels, QString &errorText)
{
    heif_image *raw = nullptr;
    // Asking for interleaved RGBA puts all four channels into one plane whatever the file stores,
    // in the byte order of the QImage format used below.
    const heif_error e = (heif_decode_image)(frame.handle.get(), &raw, heif_colorspace_RGB,
        heif_chroma_interleaved_RGBA, nullptr);
    // As with the handle, the image gets its owner before the error test.
    std::unique_ptr<heif_image, ImageFree> image(raw);
    if (e.code != heif_error_Ok || !image) {
        errorText = wicError(e.code != heif_error_Ok ? codeOfHeifError(e) : WINCODEC_ERR_BADIMAGE, " (w9)");
        return false;
    }
    int stride = 0;
    const uint8_t *plane = (heif_image_get_plane_readonly)(image.get(), heif_channel_interleaved, &stride);
    const int w = (heif_image_get_width)(image.get(), heif_channel_interleaved);
    const int h = (heif_image_get_height)(image.get(), heif_channel_interleaved);
    // The stride is the length of a row in bytes and may include padding. A row 150 pixels wide
    // needs 600 bytes, so a stride of 640 is accepted and one of 599 refused.
    if (!plane || w <= 0 || h <= 0 || stride < w * 4) {
        errorText = wicError(WINCODEC_ERR_BADIMAGE, " (w9)");
        return false;
    }
    // This QImage borrows the plane, which belongs to the decoded image. Converting to another
    // format gives pixels its own memory, so the result outlives the libheif image released at the
    // end of this function.
    const QImage view(plane, w, h, stride, QImage::Format_RGBA8888);
    pixels = view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // No cubic filter in Qt: smooth (bilinear) scaling stands in for it.
    if (!pixels.isNull() && pixels.size() != output)
        pixels = pixels.scaled(output, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Qt reports a failed conversion or scaling as a null image, so one test after both steps
    // covers them.
    if (pixels.isNull()) {
        errorText = wicError(WINCODEC_ERR_OUTOFMEMORY, " (w9)");
        return false;
    }
    return true;
}

} // namespace

// Searches the table from the top. The returned names are the ones that wicError puts between the
// parentheses.
QString WicErrorName(qint32 code)
{
    static const struct
    {
        quint32 code;
        const char *name;
    } table[] = {
        { 0x80004001, "WINCODEC_ERR_NOTIMPLEMENTED" },
        { 0x80004004, "WINCODEC_ERR_ABORTED" },
        { 0x80004005, "WINCODEC_ERR_GENERIC_ERROR" },
        { 0x80070005, "WINCODEC_ERR_ACCESSDENIED" },
        { 0x8007000E, "WINCODEC_ERR_OUTOFMEMORY" },
        { 0x80070057, "WINCODEC_ERR_INVALIDPARAMETER" },
        { 0x80070216, "WINCODEC_ERR_VALUEOVERFLOW" },
        { 0x88982F04, "WINCODEC_ERR_WRONGSTATE" },
        { 0x88982F07, "WINCODEC_ERR_UNKNOWNIMAGEFORMAT" },
        { 0x88982F0B, "WINCODEC_ERR_UNSUPPORTEDVERSION" },
        { 0x88982F0C, "WINCODEC_ERR_NOTINITIALIZED" },
        { 0x88982F0D, "WINCODEC_ERR_ALREADYLOCKED" },
        { 0x88982F40, "WINCODEC_ERR_PROPERTYNOTFOUND" },
        { 0x88982F41, "WINCODEC_ERR_PROPERTYNOTSUPPORTED" },
        { 0x88982F42, "WINCODEC_ERR_PROPERTYSIZE" },
        { 0x88982F43, "WINCODEC_ERR_CODECPRESENT" },
        { 0x88982F44, "WINCODEC_ERR_CODECNOTHUMBNAIL" },
        { 0x88982F45, "WINCODEC_ERR_PALETTEUNAVAILABLE" },
        { 0x88982F46, "WINCODEC_ERR_CODECTOOMANYSCANLINES" },
        { 0x88982F48, "WINCODEC_ERR_INTERNALERROR" },
        { 0x88982F49, "WINCODEC_ERR_SOURCERECTDOESNOTMATCHDIMENSIONS" },
        { 0x88982F50, "WINCODEC_ERR_COMPONENTNOTFOUND" },
        { 0x88982F51, "WINCODEC_ERR_IMAGESIZEOUTOFRANGE" },
        { 0x88982F52, "WINCODEC_ERR_TOOMUCHMETADATA" },
        { 0x88982F60, "WINCODEC_ERR_BADIMAGE" },
        { 0x88982F61, "WINCODEC_ERR_BADHEADER" },
        { 0x88982F62, "WINCODEC_ERR_FRAMEMISSING" },
        { 0x88982F63, "WINCODEC_ERR_BADMETADATAHEADER" },
        { 0x88982F70, "WINCODEC_ERR_BADSTREAMDATA" },
        { 0x88982F71, "WINCODEC_ERR_STREAMWRITE" },
        { 0x88982F72, "WINCODEC_ERR_STREAMREAD" },
        { 0x88982F73, "WINCODEC_ERR_STREAMNOTAVAILABLE" },
        { 0x88982F80, "WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT" },
        { 0x88982F81, "WINCODEC_ERR_UNSUPPORTEDOPERATION" },
        { 0x88982F8A, "WINCODEC_ERR_INVALIDREGISTRATION" },
        { 0x88982F8B, "WINCODEC_ERR_COMPONENTINITIALIZEFAILURE" },
        { 0x88982F8C, "WINCODEC_ERR_INSUFFICIENTBUFFER" },
        { 0x88982F8D, "WINCODEC_ERR_DUPLICATEMETADATAPRESENT" },
        { 0x88982F8E, "WINCODEC_ERR_PROPERTYUNEXPECTEDTYPE" },
        { 0x88982F8F, "WINCODEC_ERR_UNEXPECTEDSIZE" },
        { 0x88982F90, "WINCODEC_ERR_INVALIDQUERYREQUEST" },
        { 0x88982F91, "WINCODEC_ERR_UNEXPECTEDMETADATATYPE" },
        { 0x88982F92, "WINCODEC_ERR_REQUESTONLYVALIDATMETADATAROOT" },
        { 0x88982F93, "WINCODEC_ERR_INVALIDQUERYCHARACTER" },
    };
    for (const auto &row : table) {
        // The cast keeps the bits and drops the sign: -2003292336 becomes 0x88982F50 and matches
        // its row.
        if (row.code == quint32(code))
            return QLatin1String(row.name);
    }
    // HRESULT_FILE_NOT_FOUND ends here as well, since the table has no row for it.
    return u"Unknow error"_s;
}

// The result stays empty until the last step, so each early return yields no picture. With a bound
// of 200, a 400 x 300 frame gives a 200 x 150 picture, and width and height become 200 and 150.
std::optional<Picture> Wic_Load_StdPicture(
    const QString &path, qint32 &width, qint32 &height, qint32 bound, qint32 frameIndex, QString &errorText)
{
    std::optional<Picture> result;
    ErrorTrap trap(u"Wic_Load_StdPicture"_s, kModule,
        { debugRef(path), debugRef(bound), debugRef(frameIndex), debugRef(width), debugRef(height) });
    trap.run([&] {
        trap.at(10);
        Frame frame;
        // This return leaves the lambda only; the function then carries on and returns the empty
        // result.
        if (!openFrame(path, frameIndex, frame, errorText))
            return;
        // Set before the pixels are decoded, so a decoding failure still leaves a size with the
        // caller.
        width = frame.width;
        height = frame.height;
        QSize output(frame.width, frame.height);
        if (bound != 0) {
            output = SquareBoundFit(bound, frame.width, frame.height);
            if (output.width() <= 0 || output.height() <= 0) {
                errorText = wicError(WINCODEC_ERR_GENERIC_ERROR, " (w8)");
                return;
            }
            // A frame with both sides below the bound keeps its own size in width and height. If
            // even one side reaches the bound, the fitted size is reported: a 200 x 150 frame
            // under a bound of 200 takes this branch, a 150 x 100 one does not.
            if (!(frame.width < bound && frame.height < bound)) {
                width = output.width();
                height = output.height();
            }
        }
        trap.at(20);
        QImage pixels;
        if (!decodeFrame(frame, output, pixels, errorText) || pixels.isNull())
            return;
        // An icon picture, because the pixels carry alpha and a bitmap picture is opaque by
        // definition.
        result = Picture(Picture::Type::Icon, std::move(pixels));
    });
    return result;
}

// Unlike Wic_Load_StdPicture, this reports the frame's full size even when the thumbnail is
// smaller: 400 x 300 under a bound of 200 sets width 400, height 300 and thumbnailWidth 200, and
// the PNG is 200 x 150.
void LoadWICimageAndCreateThumbNailAndSavePic(const QString &path,
    const QString &thumbnailPathWithoutExtension, qint32 bound, QString &errorText, Bitmap &bitmap,
    qint32 &width, qint32 &height, qint32 &thumbnailWidth, bool makeBitmap)
{
    // Reset before the first step, so that after a failure the caller does not find the values of
    // an earlier picture.
    bitmap = {};
    ErrorTrap trap(u"LoadWICimageAndCreateThumbNailAndSavePic"_s, kModule,
        { debugRef(path), debugRef(thumbnailPathWithoutExtension), debugRef(bound), debugRef(width),
            debugRef(height) });
    trap.run([&] {
        trap.at(10);
        Frame frame;
        if (!openFrame(path, 0, frame, errorText))
            return;
        width = frame.width;
        height = frame.height;
        const QSize output = bound != 0 ? SquareBoundFit(bound, frame.width, frame.height)
                                        : QSize(frame.width, frame.height);
        if (output.width() <= 0 || output.height() <= 0) {
            errorText = wicError(WINCODEC_ERR_GENERIC_ERROR, " (w8)");
            return;
        }
        // Known before decoding, so it is also set when a later step fails.
        thumbnailWidth = output.width();
        trap.at(20);
        QImage pixels;
        if (!decodeFrame(frame, output, pixels, errorText))
            return;
        trap.at(30);
        GdiImage thumbnail;
        GpStatus status = GdiImage::CreateBitmap(output.width(), output.height(), thumbnail);
        if (status != GpOk || pixels.isNull()) {
            errorText = GdiplusStatusText(status != GpOk ? status : GpOutOfMemory, false) + u" (w10)"_s;
            return;
        }
        // Replaces the image that CreateBitmap made. Both have the output size, because
        // decodeFrame has already scaled the pixels to it.
        thumbnail.image() = pixels;
        trap.at(40);
        // The returned text overwrites errorText, so on this path nothing the caller left there
        // remains.
        errorText = SavePngThumbnail(
            thumbnail, thumbnailPathWithoutExtension, makeBitmap, bitmap, u"no encoder found"_s);
    });
}

} // namespace velmor
