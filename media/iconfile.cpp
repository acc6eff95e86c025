/*
 * Reads an icon file into memory once and decodes single images from it on request. ReadIconFile
 * checks and copies the directory; IconEntryImage then checks one entry's data range and hands it
 * to the PNG or the DIB decoder, and IconEntryToPicture wraps the result, blending it where
 * needed. The bytes and the directory belong together: both are emptied before a read and stay
 * empty if it fails. Damage inside one entry therefore costs only that image, not the whole file.
 */
#include "media/iconfile.h"

#include "media/mediafile.h"
#include "platform/gui/olecolor.h"
#include "platform/compat/vbround.h"

#include <QBuffer>
#include <QImageReader>

#include <QtEndian>

namespace velmor {

namespace {

// These three readers accept unaligned addresses and give the same value on any host byte order.
// They check no length; the caller must have done so.
quint16 u16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}
quint32 u32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}
qint32 s32(const char *p)
{
    return qFromLittleEndian<qint32>(p);
}

// Moves v towards the background by the transparent share. Colour 100 at alpha 100 on 255 gives
// 100 + 155 * 155 / 255 = 194.2, so 194. The result lies between the two inputs and fits a byte.
quint8 blend(quint8 v, quint8 background, quint8 alpha)
{
    return static_cast<quint8>(RoundHalfEvenToInt32(v - (double(v) - background) * (255 - alpha) / 255.0));
}

// Expects Format_ARGB32, since the rows are read as QRgb with colours not premultiplied; both
// decoders deliver that. The result is opaque.
QImage blendOnto(const QImage &argb, QRgb background)
{
    QImage out(argb.size(), QImage::Format_RGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const quint8 a = quint8(qAlpha(src[x]));
            dst[x] = qRgb(blend(quint8(qRed(src[x])), quint8(qRed(background)), a),
                blend(quint8(qGreen(src[x])), quint8(qGreen(background)), a),
                blend(quint8(qBlue(src[x])), quint8(qBlue(background)), a));
        }
    }
    return out;
}

// The image of a DIB entry (header, colour table, colour rows, mask rows),
// bottom-up; alpha from the fourth byte of 32-bit rows and from the mask.
// Null when the data is too short for what its header declares.
QImage decodeDib(QByteArrayView data)
{
    // 40 bytes cover all the fixed header fields read below, the last of which ends at byte 36.
    if (data.size() < 40)
        return {};
    const char *p = data.data();
    const quint32 headerSize = u32(p);
    const qint32 width = s32(p + 4);
    // The header counts the colour rows and the mask rows together, so this is twice the picture's
    // height.
    const qint32 doubleHeight = s32(p + 8);
    const quint16 bits = u16(p + 14);
    const quint32 compression = u32(p + 16);
    quint32 colorsUsed = u32(p + 32);
    // Top-down images, which have a negative height, and compressed ones are refused. The upper
    // limits keep the picture within 4096 x 4096 before anything is allocated.
    if (headerSize < 40 || headerSize > quint32(data.size()) || width <= 0 || width > 4096
        || doubleHeight <= 0 || doubleHeight > 8192 || compression != 0)
        return {};
    // A declared height of 1 halves to 0 and is refused next.
    const qint32 height = doubleHeight / 2;
    if (height <= 0)
        return {};
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return {};
    // Zero means a full palette, and a larger count than the depth can address is cut to it: 16
    // entries for 4 bits.
    if (bits <= 8 && (colorsUsed == 0 || colorsUsed > (1u << bits)))
        colorsUsed = 1u << bits;
    // Deeper images use no palette here, so their colour rows are taken to start right behind the
    // header, whatever count it gives.
    if (bits > 8)
        colorsUsed = 0;
    const qint64 paletteOffset = headerSize;
    const qint64 colourOffset = paletteOffset + qint64(colorsUsed) * 4;
    // Rows are padded to 4 bytes: 17 pixels of 4 bits are 68 bits, which take three 32-bit units,
    // or 12 bytes.
    const qint64 colourPitch = ((qint64(width) * bits + 31) / 32) * 4;
    const qint64 maskOffset = colourOffset + colourPitch * height;
    const qint64 maskPitch = ((qint64(width) + 31) / 32) * 4;
    // The mask comes last, so this one check covers the palette and colour rows too. A 16 x 16
    // image of 32 bits needs 40 + 1024 + 64 = 1128 bytes.
    if (maskOffset + maskPitch * height > data.size())
        return {};
    const auto *bytes = reinterpret_cast<const quint8 *>(p);
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    for (qint32 y = 0; y < height; ++y) {
        // The file stores the bottom row first, so the top row of the picture is read from the end
        // of each block.
        const quint8 *row = bytes + colourOffset + (height - 1 - y) * colourPitch;
        const quint8 *mask = bytes + maskOffset + (height - 1 - y) * maskPitch;
        auto *dst = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (qint32 x = 0; x < width; ++x) {
            // Opaque black is the starting value; depths without an alpha byte stay opaque unless
            // the mask says otherwise.
            quint8 b = 0, g = 0, r = 0, a = 255;
            if (bits == 32) {
                b = row[x * 4];
                g = row[x * 4 + 1];
                r = row[x * 4 + 2];
                a = row[x * 4 + 3];
            } else if (bits == 24) {
                b = row[x * 3];
                g = row[x * 3 + 1];
                r = row[x * 3 + 2];
            } else if (bits == 16) {
                // Five bits per channel with blue lowest; the top bit is ignored. Shifting by 3
                // turns the highest value 31 into 248.
                const quint16 v = quint16(row[x * 2] | (row[x * 2 + 1] << 8));
                b = quint8((v & 0x1F) << 3);
                g = quint8(((v >> 5) & 0x1F) << 3);
                r = quint8(((v >> 10) & 0x1F) << 3);
            } else {
                quint32 index = 0;
                // The leftmost pixel sits in the highest bits. With 4 bits, pixel 5 is the low
                // half of byte 2; with 1 bit, pixel 10 is bit 5 of byte 1.
                if (bits == 8)
                    index = row[x];
                else if (bits == 4)
                    index = (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F;
                else
                    index = (row[x / 8] >> (7 - x % 8)) & 1;
                // An index beyond a shortened palette leaves the pixel black; looking it up would
                // read colour rows as palette entries.
                if (index < colorsUsed) {
                    const quint8 *entry = bytes + paletteOffset + index * 4;
                    b = entry[0];
                    g = entry[1];
                    r = entry[2];
                }
            }
            // A set mask bit makes the pixel transparent, whatever its alpha.
            if ((mask[x / 8] >> (7 - x % 8)) & 1)
                a = 0;
            dst[x] = qRgba(r, g, b, a);
        }
    }
    return image;
}

QImage decodePng(QByteArrayView data)
{
    QByteArray copy(data.data(), data.size());
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    QImage image;
    if (!reader.read(&image))
        return {};
    // Brings every PNG colour type to the one layout blendOnto can read.
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

bool IconFile::ReadIconFile(const QString &path)
{
    m_bytes.clear();
    m_entries.clear();
    int code = 0;
    QByteArray bytes;
    if (!ReadMediaFile(path, bytes, code) || bytes.size() < 6)
        return false;
    // data(), not constData(): the latter may point at Qt's one-byte empty
    // array, and GCC, which cannot tie that to the size check, warns about
    // reading past it.
    const char *head = bytes.data();
    const qint16 type = qint16(u16(head + 2));
    // Read as signed, so counts from 32768 up turn negative and are refused along with 0.
    const qint16 count = qint16(u16(head + 4));
    if (type != 1 || count < 1 || bytes.size() < 6 + qsizetype(count) * 16)
        return false;
    // Offsets and sizes are only copied here; IconEntryImage checks them when the image is wanted.
    for (qint16 i = 0; i < count; ++i) {
        const char *e = head + 6 + i * 16;
        Entry entry;
        entry.Width = quint8(e[0]);
        entry.Height = quint8(e[1]);
        entry.ColorCount = quint8(e[2]);
        entry.Reserved = quint8(e[3]);
        entry.Planes = u16(e + 4);
        entry.BitCount = u16(e + 6);
        entry.BytesInRes = u32(e + 8);
        entry.ImageOffset = u32(e + 12);
        m_entries.append(entry);
    }
    m_bytes = std::move(bytes);
    return true;
}

qint32 IconFile::IconEntryBitCount(qint32 index) const
{
    if (index < 0 || index >= Count())
        return 0;
    const Entry &e = m_entries[index];
    // Any other plane count makes the bit field irrelevant; the colour count then decides, and
    // values other than 2 and 16, including 0, give 8 bits.
    if (e.Planes == 1)
        return e.BitCount;
    switch (e.ColorCount) {
    case 2:
        return 1;
    case 16:
        return 4;
    default:
        return 8;
    }
}

QImage IconFile::IconEntryImage(qint32 index) const
{
    if (index < 0 || index >= Count())
        return {};
    const Entry &e = m_entries[index];
    // Added in 64 bits, because two large 32-bit values could wrap around to a small sum and pass
    // the check.
    if (qint64(e.ImageOffset) + e.BytesInRes > m_bytes.size() || e.BytesInRes == 0)
        return {};
    const QByteArrayView data(m_bytes.constData() + e.ImageOffset, qsizetype(e.BytesInRes));
    // The data's own signature picks the decoder, not the directory. The length is tested first
    // because first(8) requires 8 bytes.
    const bool png = data.size() >= 8 && data.first(8) == QByteArrayView("\x89PNG\r\n\x1a\n", 8);
    return png ? decodePng(data) : decodeDib(data);
}

std::optional<Picture> IconFile::IconEntryToPicture(qint32 index, quint32 backgroundOleColor) const
{
    const QImage image = IconEntryImage(index);
    if (image.isNull())
        return std::nullopt;
    // The index is known to be valid here, as an invalid one has already given a null image.
    const Entry &e = m_entries[index];
    // 32-bit images of a stored size are blended onto the viewer's background
    // here; 256-pixel ones (stored as 0) keep their alpha for the viewer.
    if (IconEntryBitCount(index) >= 32 && e.Width != 0 && e.Height != 0) {
        const QRgb background = OleColorToQColor(backgroundOleColor).rgb();
        return Picture(Picture::Type::Icon, blendOnto(image, background));
    }
    return Picture(Picture::Type::Icon, image);
}

} // namespace velmor
