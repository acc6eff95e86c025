/*
 * Recognises WMF and EMF data, works out its size in pixels and draws it by converting the records
 * to SVG in memory and rendering that with Qt. RenderMetafile goes through kind, size, conversion
 * and painting in this order. One mutex serialises the two converters, which do not lock it
 * themselves: their callers must hold it. MetafileSize may take it for some WMF files, so it must
 * be called without the lock.
 */
#include "media/metafile.h"
#include "platform/lazylibrary.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <emf2svg.h>

#include <cstdlib>
#include <mutex>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

// Neither library promises to be safe on several threads at once.
std::mutex g_renderLock;

// A picture larger than this is drawn at this bound instead, keeping its shape.
constexpr int kMaxSide = 8192;

// Does no bounds check: the offsets used below lie within the minimum lengths that MetafileKindOf
// demands for each kind.
qint32 le32s(QByteArrayView v, qsizetype at)
{
    return qFromLittleEndian<qint32>(v.data() + at);
}

qint16 le16s(QByteArrayView v, qsizetype at)
{
    return qFromLittleEndian<qint16>(v.data() + at);
}

// Gives an invalid QSize for an empty or negative extent, which callers test with isValid.
QSize boundedSize(qint64 width, qint64 height)
{
    if (width <= 0 || height <= 0)
        return {};
    if (width > kMaxSide || height > kMaxSide) {
        // 16384 x 4096 has the scale 0.5 and becomes 8192 x 2048. For 100000 x 3 the height would
        // drop to 0, so each side is kept at 1 or more.
        const double scale = double(kMaxSide) / double(qMax(width, height));
        width = qMax<qint64>(1, qint64(double(width) * scale));
        height = qMax<qint64>(1, qint64(double(height) * scale));
    }
    return QSize(int(width), int(height));
}

// The metafile libraries are opened at the first metafile, by soname from the
// loader's own folders only: a start or a search never loads them.
#define VELMOR_WMF_FUNCTIONS(X)                                                                              \
    X(wmf_svg_function)                                                                                      \
    X(wmf_api_create)                                                                                        \
    X(wmf_api_destroy)                                                                                       \
    X(wmf_mem_open)                                                                                          \
    X(wmf_mem_close)                                                                                         \
    X(wmf_scan)                                                                                              \
    X(wmf_display_size)                                                                                      \
    X(wmf_stream_create)                                                                                     \
    X(wmf_stream_destroy)                                                                                    \
    X(wmf_play)                                                                                              \
    X(wmf_free)

// A list of one, in the form the lazy-library macro takes.
#define VELMOR_EMF_FUNCTIONS(X) X(emf2svg)

VELMOR_LAZY_LIBRARY(WmfLibrary, "libwmf-0.2.so.7", VELMOR_WMF_FUNCTIONS)
VELMOR_LAZY_LIBRARY(EmfLibrary, "libemf2svg.so.1", VELMOR_EMF_FUNCTIONS)
#undef VELMOR_WMF_FUNCTIONS
#undef VELMOR_EMF_FUNCTIONS

const WmfLibrary &wmfLibrary()
{
    static const WmfLibrary library;
    return library;
}

const EmfLibrary &emfLibrary()
{
    static const EmfLibrary library;
    return library;
}

// libwmf's SVG device, writing into memory. Empty when the records do not play
// or the library is not installed.
QByteArray wmfToSvg(QByteArrayView file, QSize &extent)
{
    const WmfLibrary &l = wmfLibrary();
    if (!l.loaded)
        return {};
    // The locals carry the names of the library's functions and hide the header's declarations, so
    // the calls below go through the loaded pointers and need no linking.
    const auto wmf_svg_function = l.wmf_svg_function;
    const auto wmf_api_create = l.wmf_api_create;
    const auto wmf_api_destroy = l.wmf_api_destroy;
    const auto wmf_mem_open = l.wmf_mem_open;
    const auto wmf_mem_close = l.wmf_mem_close;
    const auto wmf_scan = l.wmf_scan;
    const auto wmf_display_size = l.wmf_display_size;
    const auto wmf_stream_create = l.wmf_stream_create;
    const auto wmf_stream_destroy = l.wmf_stream_destroy;
    const auto wmf_play = l.wmf_play;
    const auto wmf_free = l.wmf_free;
    wmfAPI *api = nullptr;
    wmfAPI_Options options {};
    options.function = wmf_svg_function;
    const unsigned long flags
        = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        // A failed create may still have left an API object behind, which has to be destroyed too.
        if (api)
            wmf_api_destroy(api);
        return {};
    }
    QByteArray svg;
    // libwmf reads but never writes its input; its interface is not const.
    QByteArray copy(file.data(), file.size());
    wmfD_Rect bbox {};
    if (wmf_mem_open(api, reinterpret_cast<unsigned char *>(copy.data()), long(copy.size())) == wmf_E_None) {
        // The scan finds the bounding box, which the display size, the device and the playing all
        // depend on, so it comes first.
        if (wmf_scan(api, 0, &bbox) == wmf_E_None) {
            unsigned int width = 0, height = 0;
            wmf_display_size(api, &width, &height, 96, 96);
            wmf_svg_t *device = WMF_SVG_GetData(api);
            device->out = wmf_stream_create(api, nullptr);
            device->Description = const_cast<char *>("velmor");
            device->bbox = bbox;
            device->width = width;
            device->height = height;
            // Capped at 1048576 so that the unsigned values fit an int; boundedSize brings them
            // down to the drawing limit later.
            extent = QSize(int(qMin(width, 1u << 20)), int(qMin(height, 1u << 20)));
            const wmf_error_t played = wmf_play(api, 0, &bbox);
            char *text = nullptr;
            unsigned long length = 0;
            // Destroying the memory stream is what hands over the text, so it also happens after a
            // failed play, and the text is then freed unused.
            if (device->out)
                wmf_stream_destroy(api, device->out, &text, &length);
            if (played == wmf_E_None && text && length > 0)
                svg = QByteArray(text, qsizetype(length));
            // The text was allocated by the API object, so it is freed through it, before the
            // object goes.
            if (text)
                wmf_free(api, text);
        }
        wmf_mem_close(api);
    }
    wmf_api_destroy(api);
    return svg;
}

QByteArray emfToSvg(QByteArrayView file, QSize size)
{
    const EmfLibrary &l = emfLibrary();
    if (!l.loaded)
        return {};
    const auto emf2svg = l.emf2svg;
    generatorOptions options {};
    options.nameSpace = const_cast<char *>("");
    options.verbose = false;
    // Lets EMF+ records be converted as well as the plain ones.
    options.emfplus = true;
    options.svgDelimiter = true;
    options.imgWidth = size.width();
    options.imgHeight = size.height();
    QByteArray copy(file.data(), file.size());
    char *out = nullptr;
    size_t length = 0;
    const int ok = emf2svg(copy.data(), size_t(copy.size()), &out, &length, &options);
    QByteArray svg;
    // Success is nonzero here, the reverse of libwmf's error codes.
    if (ok && out && length > 0)
        svg = QByteArray(out, qsizetype(length));
    // The buffer belongs to the caller and comes from the C heap; it is freed on failure as well,
    // and a null pointer does no harm.
    std::free(out);
    return svg;
}

} // namespace

// Tells the kind from the first bytes. The minimum lengths matter beyond this function:
// MetafileSize reads fields up to byte 40 of an EMF and up to byte 16 of a placeable WMF without
// checking again.
MetafileKind MetafileKindOf(QByteArrayView head)
{
    if (head.size() >= 22 && quint8(head[0]) == 0xD7 && quint8(head[1]) == 0xCD && quint8(head[2]) == 0xC6
        && quint8(head[3]) == 0x9A)
        return MetafileKind::Wmf;
    if (head.size() >= 44 && head.sliced(40, 4) == " EMF" && head[0] == 1 && head[1] == 0 && head[2] == 0
        && head[3] == 0)
        return MetafileKind::Emf;
    // A WMF without the placeable header. It may begin with 1 and 0 like an EMF, but its third
    // byte is 9, the header's length in words, where the EMF has 0.
    if (head.size() >= 18 && (head[0] == 1 || head[0] == 2) && head[1] == 0 && head[2] == 9 && head[3] == 0
        && head[4] == 0 && (head[5] == 1 || head[5] == 3))
        return MetafileKind::Wmf;
    return MetafileKind::None;
}

QSize MetafileSize(QByteArrayView file)
{
    switch (MetafileKindOf(file)) {
    case MetafileKind::Emf: {
        // the bounds are inclusive device pixels
        const qint64 width = qint64(le32s(file, 16)) - le32s(file, 8) + 1;
        const qint64 height = qint64(le32s(file, 20)) - le32s(file, 12) + 1;
        if (width > 0 && height > 0)
            return boundedSize(width, height);
        // else the frame, in hundredths of a millimetre, at 96 DPI
        const qint64 fw = qint64(le32s(file, 32)) - le32s(file, 24);
        const qint64 fh = qint64(le32s(file, 36)) - le32s(file, 28);
        // 2540 hundredths of a millimetre are one inch, so a frame 5080 wide gives 192 pixels.
        return boundedSize(fw * 96 / 2540, fh * 96 / 2540);
    }
    case MetafileKind::Wmf:
        // The first byte is enough to tell the two WMF forms apart: the plain one begins with 1 or
        // 2.
        if (quint8(file[0]) == 0xD7) {
            const int inch = qFromLittleEndian<quint16>(file.data() + 14);
            // The units per inch are a divisor below, so a 0 has to end here.
            if (inch <= 0)
                return {};
            const qint64 width = qint64(le16s(file, 10)) - le16s(file, 6);
            const qint64 height = qint64(le16s(file, 12)) - le16s(file, 8);
            // A box may have its corners swapped, hence the absolute values. 2880 units at 1440
            // per inch are 2 inches, or 192 pixels.
            return boundedSize(qAbs(width) * 96 / inch, qAbs(height) * 96 / inch);
        } else {
            // This form states no size of its own, so the whole file is converted just to learn
            // its extent. That makes the call far dearer than for the other kinds.
            std::lock_guard lock(g_renderLock);
            QSize extent;
            if (wmfToSvg(file, extent).isEmpty())
                return {};
            return boundedSize(extent.width(), extent.height());
        }
    case MetafileKind::None:
        break;
    }
    return {};
}

bool RenderMetafile(QByteArrayView file, QImage &image, QString &errorText)
{
    // Cleared first, so every failure below leaves a null image and not the caller's old one.
    image = QImage();
    const MetafileKind kind = MetafileKindOf(file);
    if (kind == MetafileKind::None) {
        errorText = u"Not a metafile"_s;
        return false;
    }
    // Text needs the font database, which only a GUI application has; a
    // headless run fails the picture rather than abort.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        errorText = u"Metafiles are drawn only in a GUI application"_s;
        return false;
    }
    // Stays outside the lock: MetafileSize may lock the same mutex, which is not recursive.
    QSize size = MetafileSize(file);
    QByteArray svg;
    {
        std::lock_guard lock(g_renderLock);
        if (kind == MetafileKind::Wmf) {
            QSize extent;
            svg = wmfToSvg(file, extent);
            // A placeable WMF with 0 units per inch has no size until here; the extent libwmf
            // computed stands in for it.
            if (!size.isValid())
                size = boundedSize(extent.width(), extent.height());
        } else if (size.isValid()) {
            svg = emfToSvg(file, size);
        }
    }
    // An EMF without a usable size was not converted at all, so it ends here too, with an empty
    // SVG.
    if (svg.isEmpty() || !size.isValid()) {
        errorText = u"The metafile's records cannot be read"_s;
        return false;
    }
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        errorText = u"The metafile's drawing cannot be read"_s;
        return false;
    }
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    // QImage reports a failed allocation as a null image, not by an exception.
    if (canvas.isNull()) {
        errorText = u"Out Of Memory"_s;
        return false;
    }
    // The new image's memory is uninitialised, and whatever the drawing does not cover must be
    // transparent.
    canvas.fill(Qt::transparent);
    {
        // The scope ends the painter before the canvas is moved out; a painter must not outlive
        // its hold on the image.
        QPainter painter(&canvas);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    image = std::move(canvas);
    errorText.clear();
    return true;
}

} // namespace velmor
