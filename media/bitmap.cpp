/*
 * Converts between bottom-up Bitmap rows and top-down pixels of 4 bytes, and from there to and
 * from QImage. ReadPixels32 is the only decoder: it checks sizes and depth first, then expands
 * each supported depth to the same byte order. ImageFromBitmap builds on its result, while
 * BitmapFromImage goes the other way and produces 32 bits per pixel only.
 */
#include "media/bitmap.h"

#include <bit>
#include <cstring>

namespace velmor {

namespace {

// Widens a masked 16-bit channel to 8 bits by repeating its top bits.
quint8 expandChannel(quint32 value, quint32 mask)
{
    // Also protects the shift below: countr_zero(0) is 32, and shifting a 32-bit value by 32 is
    // undefined.
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    quint32 v = (value & mask) >> shift;
    if (bits >= 8)
        return static_cast<quint8>(v >> (bits - 8));
    quint32 out = 0;
    int filled = 0;
    // Five bits with value 22: out is 22, then 22 * 32 + 22 = 726 with 10 bits filled, and 726 >>
    // 2 gives 181. In the same way 31 becomes 255, so full intensity stays full.
    while (filled < 8) {
        out = (out << bits) | v;
        filled += bits;
    }
    return static_cast<quint8>(out >> (filled - 8));
}

} // namespace

bool ReadPixels32(const Bitmap &bitmap, QByteArray &pixels)
{
    // Cleared first, so each false return leaves pixels empty.
    pixels.clear();
    if (bitmap.isNull())
        return false;
    const qint64 w = bitmap.Width, h = bitmap.Height;
    // Bits rounded up to whole bytes: 10 pixels at 1 bit need 2 bytes. Together with the size test
    // below this keeps the row reads inside Bits. 64-bit values keep the products from
    // overflowing.
    const qint64 minPitch = (w * bitmap.BitCount + 7) / 8;
    if (bitmap.Pitch < minPitch || bitmap.Bits.size() < bitmap.Pitch * h)
        return false;
    switch (bitmap.BitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    pixels.resize(static_cast<qsizetype>(w * h * 4));
    auto *out = reinterpret_cast<quint8 *>(pixels.data());
    const auto *bits = reinterpret_cast<const quint8 *>(bitmap.Bits.constData());
    const quint32 rMask = bitmap.RedMask ? bitmap.RedMask : 0x7C00;
    const quint32 gMask = bitmap.RedMask ? bitmap.GreenMask : 0x03E0;
    const quint32 bMask = bitmap.RedMask ? bitmap.BlueMask : 0x001F;
    for (qint64 y = 0; y < h; ++y) {
        // Rows are stored bottom-up.
        const quint8 *row = bits + (h - 1 - y) * bitmap.Pitch;
        quint8 *dst = out + y * w * 4;
        for (qint64 x = 0; x < w; ++x, dst += 4) {
            switch (bitmap.BitCount) {
            case 32:
                std::memcpy(dst, row + x * 4, 4);
                break;
            case 24:
                dst[0] = row[x * 3];
                dst[1] = row[x * 3 + 1];
                dst[2] = row[x * 3 + 2];
                dst[3] = 0;
                break;
            case 16: {
                // The low byte comes first in the row.
                const quint32 v = row[x * 2] | (row[x * 2 + 1] << 8);
                dst[0] = expandChannel(v, bMask);
                dst[1] = expandChannel(v, gMask);
                dst[2] = expandChannel(v, rMask);
                dst[3] = 0;
                break;
            }
            // The leftmost pixel sits in the highest bits. Pixel 5 is the low half of byte 2 at 4
            // bits, and bit 2 of byte 0 at 1 bit. An index beyond the palette gives black instead
            // of reading past its end.
            default: {
                quint32 index = 0;
                if (bitmap.BitCount == 8)
                    index = row[x];
                else if (bitmap.BitCount == 4)
                    index = (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F;
                else
                    index = (row[x / 8] >> (7 - x % 8)) & 1;
                const quint32 entry = index < quint32(bitmap.Palette.size()) ? bitmap.Palette[index] : 0;
                dst[0] = entry & 0xFF;
                dst[1] = (entry >> 8) & 0xFF;
                dst[2] = (entry >> 16) & 0xFF;
                dst[3] = 0;
                break;
            }
            }
        }
    }
    return true;
}

Bitmap BitmapFromImage(const QImage &image)
{
    Bitmap b;
    if (image.isNull())
        return b;
    // One known format of 4 bytes per pixel, so a row is exactly Width * 4 bytes and needs no
    // padding.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    b.Width = argb.width();
    b.Height = argb.height();
    b.BitCount = 32;
    b.Pitch = b.Width * 4;
    b.Bits.resize(qsizetype(b.Pitch) * b.Height);
    // Flips the rows: with a height of 3, image row 0 goes to stored row 2.
    for (int y = 0; y < b.Height; ++y)
        std::memcpy(
            b.Bits.data() + qsizetype(b.Height - 1 - y) * b.Pitch, argb.constScanLine(y), size_t(b.Pitch));
    return b;
}

QImage ImageFromBitmap(const Bitmap &bitmap)
{
    QByteArray pixels;
    if (!ReadPixels32(bitmap, pixels))
        return {};
    // A format without alpha, so the fourth byte, 0 for depths below 32, does not act as
    // transparency.
    QImage image(bitmap.Width, bitmap.Height, QImage::Format_RGB32);
    // No flip here, as ReadPixels32 already delivers the top row first. Copying row by row lets
    // the image use its own line length.
    for (int y = 0; y < bitmap.Height; ++y)
        std::memcpy(image.scanLine(y), pixels.constData() + qsizetype(y) * bitmap.Width * 4,
            size_t(bitmap.Width) * 4);
    return image;
}

} // namespace velmor
