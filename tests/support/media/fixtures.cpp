/*
 * Makes pictures, image files and WAV bytes whose content follows from position and size alone, so
 * a test can work out what to expect. The pictures come back as QImage and can go on to
 * SaveImage() or WriteHeic(), while WavBytes() builds on PutLE16() and PutLE32() and its result
 * can go to WriteAll(). Functions that write a file report failure through their bool result.
 */
#include "tests/support/media/fixtures.h"

#include <FreeImage.h>
#include <libheif/heif.h>

#include <QFile>
#include <QImageWriter>
#include <QtEndian>

#include <cstring>

namespace velmor::test {

QImage UniformImage(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QImage RampImage(int width, int height, bool mirrored)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int x = 0; x < width; ++x) {
        // A width of 5 gives 0, 63, 127, 191, 255, and mirrored 255, 192, 128, 64, 0. The test for
        // width 1 avoids a division by zero.
        const int level = width > 1 ? x * 255 / (width - 1) : 0;
        const int v = mirrored ? 255 - level : level;
        for (int y = 0; y < height; ++y)
            image.setPixel(x, y, qRgb(v, v, v));
    }
    return image;
}

QImage PatternImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Red follows the column, green the row and blue both, so a flip or a turn changes the values.
    // Pixel (7, 0) is red 280 % 256 = 24, green 0, blue 49.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 40 % 256, y * 40 % 256, (x * 7 + y * 13) % 256));
    return image;
}

bool SaveImage(const QImage &image, const QString &path, const char *format)
{
    // With a null format QImageWriter goes by the file's suffix.
    QImageWriter writer(path, format);
    return writer.write(image);
}

bool WriteHeic(const QImage &source, const QString &path)
{
    // RGB888 has the three bytes per pixel, in the order red, green, blue, that the interleaved
    // plane below expects.
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    heif_context *ctx = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    // Each later step runs only while ok holds. The encoder and image start as null, so the
    // clean-up at the end releases just what was made.
    bool ok = heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder).code == heif_error_Ok;
    heif_image *img = nullptr;
    if (ok)
        ok = heif_image_create(
                 image.width(), image.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &img)
                 .code
            == heif_error_Ok;
    if (ok)
        ok = heif_image_add_plane(img, heif_channel_interleaved, image.width(), image.height(), 8).code
            == heif_error_Ok;
    if (ok) {
        int stride = 0;
        uint8_t *plane = heif_image_get_plane(img, heif_channel_interleaved, &stride);
        // Rows are copied one by one because both sides may pad them: at width 5 a QImage row
        // takes 16 bytes, of which 15 are pixels.
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(plane + y * stride, image.constScanLine(y), size_t(image.width()) * 3);
        heif_encoder_set_lossy_quality(encoder, 90);
        ok = heif_context_encode_image(ctx, img, encoder, nullptr, nullptr).code == heif_error_Ok;
    }
    if (ok)
        ok = heif_context_write_to_file(ctx, path.toUtf8().constData()).code == heif_error_Ok;
    if (img)
        heif_image_release(img);
    if (encoder)
        heif_encoder_release(encoder);
    heif_context_free(ctx);
    return ok;
}

bool Write48BitTiff(int width, int height, const QString &path)
{
    FIBITMAP *dib = FreeImage_AllocateT(FIT_RGB16, width, height);
    if (!dib)
        return false;
    // FreeImage counts scan lines from the bottom, so green grows upwards. WORD holds 16 bits: x =
    // 66 wraps to 66000 - 65536 = 464.
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<FIRGB16 *>(FreeImage_GetScanLine(dib, y));
        for (int x = 0; x < width; ++x)
            row[x] = FIRGB16 { WORD(x * 1000), WORD(y * 1000), 30000 };
    }
    const bool ok = FreeImage_Save(FIF_TIFF, dib, path.toUtf8().constData(), 0) == TRUE;
    FreeImage_Unload(dib);
    return ok;
}

void PutLE16(QByteArray &bytes, quint16 value)
{
    char c[2];
    qToLittleEndian(value, c);
    bytes.append(c, 2);
}

void PutLE32(QByteArray &bytes, quint32 value)
{
    char c[4];
    qToLittleEndian(value, c);
    bytes.append(c, 4);
}

// A PCM WAV of the given length: 44.1 kHz, 16-bit, mono.
QByteArray WavBytes(int milliseconds)
{
    // The product is taken in 64 bits, as 44100 times the milliseconds passes 32 bits from about
    // 97 s on. 10 ms give 441 samples and 882 bytes.
    const quint32 rate = 44100, samples = quint32(qint64(rate) * milliseconds / 1000), bytes = samples * 2;
    QByteArray b;
    b.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 are 36.
    PutLE32(b, 36 + bytes);
    b.append("WAVEfmt ");
    PutLE32(b, 16);
    PutLE16(b, 1);
    PutLE16(b, 1);
    PutLE32(b, rate);
    PutLE32(b, rate * 2);
    PutLE16(b, 2);
    PutLE16(b, 16);
    b.append("data");
    PutLE32(b, bytes);
    // A rising ramp from 0 towards 16383 that starts over about every 443 samples, so the sound is
    // not silence.
    for (quint32 i = 0; i < samples; ++i)
        PutLE16(b, quint16((i * 37) & 0x3FFF));
    return b;
}

// A file that cannot be opened and an empty one both give an empty array.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces existing content; a short write counts as failure.
bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace velmor::test
