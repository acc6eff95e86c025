/*
 * Tests the icon reader on files assembled byte by byte in memory, so that each header field can
 * be right or deliberately false. dibEntry and pngBytes make the data of single images, iconFile
 * puts a directory in front of them, and the tests write the result to a temporary folder and read
 * it back. They cover the directory, bit counts, pixel values after masking and blending, damaged
 * entries, and loads through the picture library.
 */
#include "media/iconfile.h"

#include "media/freeimageloader.h"

#include "tests/support/media/fixtures.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>

using namespace velmor;
using namespace velmor::test;
using namespace Qt::StringLiterals;

namespace {

// The DIB of one icon image: colours by pixel (B, G, R, A for 32 bits; a
// palette index otherwise) and the mask bits.
QByteArray dibEntry(
    int w, int h, int bits, const std::function<quint32(int, int)> &pixel,
    const std::function<bool(int, int)> &masked = [](int, int) { return false; })
{
    QByteArray b;
    PutLE32(b, 40);
    PutLE32(b, quint32(w));
    // Doubled because the mask rows count as part of the height.
    PutLE32(b, quint32(h * 2));
    PutLE16(b, 1);
    PutLE16(b, quint16(bits));
    // Six zero fields fill the header up to 40 bytes. Among them are the compression, which must
    // be 0 for the decoder, and the colour count, where 0 selects the full palette.
    for (int i = 0; i < 6; ++i)
        PutLE32(b, 0);
    // The grey steps spread over 0 to 255: 17 per index for 4 bits, so index 5 is 0x555555, and 1
    // per index for 8 bits, so the grey equals the index.
    if (bits <= 8)
        for (int i = 0; i < (1 << bits); ++i)
            PutLE32(b, quint32(i * 0x10101 * (255 / ((1 << bits) - 1)))); // grey palette
    const int pitch = ((w * bits + 31) / 32) * 4;
    // Rows go out bottom first, while the callbacks are asked with y counted from the top, as in
    // the decoded image.
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(pitch, '\0');
        // Pixels are stored for 32, 8 and 4 bits; rows of any other depth stay zero. With 4 bits
        // the even pixel takes the upper half of the byte.
        for (int x = 0; x < w; ++x) {
            const quint32 v = pixel(x, y);
            if (bits == 32)
                qToLittleEndian(v, row.data() + x * 4);
            else if (bits == 8)
                row[x] = char(v);
            else if (bits == 4)
                row[x / 2] = char(row[x / 2] | (x % 2 ? v : v << 4));
        }
        b.append(row);
    }
    // The mask has one bit per pixel at every colour depth, again padded to 4 bytes; a set bit
    // means transparent.
    const int maskPitch = ((w + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskPitch, '\0');
        for (int x = 0; x < w; ++x)
            if (masked(x, y))
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        b.append(row);
    }
    return b;
}

// One directory line with its image data. The directory values are independent of the data, so the
// two can be made to disagree.
struct DirEntry
{
    int w, h, bits;
    QByteArray data;
    int colorCount = 0, planes = 1;
    // -1 lets iconFile fill in the true value.
    qint64 offset = -1, size = -1; // false values where set
};

// Builds the 6-byte file header, 16 bytes per entry and then all image data in the same order.
// Another type than 1 makes a file the reader must refuse.
QByteArray iconFile(const QList<DirEntry> &entries, quint16 type = 1)
{
    QByteArray b;
    PutLE16(b, 0);
    PutLE16(b, type);
    PutLE16(b, quint16(entries.size()));
    // The first image starts right behind the directory: at byte 38 for two entries.
    quint32 offset = 6 + 16 * quint32(entries.size());
    QByteArray data;
    for (const DirEntry &e : entries) {
        b.append(char(e.w)).append(char(e.h)).append(char(e.colorCount)).append('\0');
        PutLE16(b, quint16(e.planes));
        PutLE16(b, quint16(e.bits));
        PutLE32(b, e.size >= 0 ? quint32(e.size) : quint32(e.data.size()));
        PutLE32(b, e.offset >= 0 ? quint32(e.offset) : offset);
        // Advances by the real data length even if the entry declares a false one, so the entries
        // after it still point at their own data.
        offset += quint32(e.data.size());
        data.append(e.data);
    }
    return b + data;
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// White is the same number in OLE and RGB byte order, so these tests do not depend on how the
// channels are ordered.
constexpr quint32 kWhite = 0xFFFFFF;

} // namespace

TEST(IconFile, ReadsTheDirectoryAndRefusesOtherFiles)
{
    QTemporaryDir dir;
    const QString cur = dir.path() + u"/c.cur"_s, ico = dir.path() + u"/a.ico"_s,
                  empty = dir.path() + u"/e.ico"_s;
    const QByteArray entry = dibEntry(16, 16, 8, [](int x, int) { return quint32(x); });
    // Type 2 marks a cursor; its layout is otherwise the same, so only the type can cause the
    // refusal.
    ASSERT_TRUE(WriteAll(cur, iconFile({ { 16, 16, 8, entry } }, 2)));
    // The second entry declares 32 bits over 8-bit data. The bit count expected below is 32,
    // because it comes from the directory and not from the image.
    ASSERT_TRUE(WriteAll(ico, iconFile({ { 16, 16, 8, entry }, { 0, 0, 32, entry, 0, 1 } })));
    ASSERT_TRUE(WriteAll(empty, iconFile({})));
    IconFile file;
    EXPECT_FALSE(file.ReadIconFile(cur));
    EXPECT_FALSE(file.ReadIconFile(empty));
    // One entry needs 6 + 16 = 22 bytes, so 15 end inside the directory.
    ASSERT_TRUE(WriteAll(empty, iconFile({ { 16, 16, 8, entry } }).left(15))); // directory cut short
    EXPECT_FALSE(file.ReadIconFile(empty));
    EXPECT_FALSE(file.ReadIconFile(dir.path() + u"/missing.ico"_s));
    ASSERT_TRUE(file.ReadIconFile(ico));
    EXPECT_EQ(file.Count(), 2);
    EXPECT_EQ(file.IconEntryBitCount(1), 32);
}

TEST(IconFile, BitCountFromPlanesOrColours)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/a.ico"_s;
    // These bytes are no picture, which does not matter: neither reading the directory nor the bit
    // count looks at the image data.
    const QByteArray data(8, 'x');
    // The first three entries have 0 planes and are judged by their colour counts 16, 2 and 0. The
    // last has one plane, so its own 24 bits count.
    ASSERT_TRUE(WriteAll(path,
        iconFile({ { 16, 16, 0, data, 16, 0 }, { 16, 16, 0, data, 2, 0 }, { 16, 16, 0, data, 0, 0 },
            { 16, 16, 24, data, 0, 1 } })));
    IconFile file;
    ASSERT_TRUE(file.ReadIconFile(path));
    EXPECT_EQ(file.IconEntryBitCount(0), 4);
    EXPECT_EQ(file.IconEntryBitCount(1), 1);
    EXPECT_EQ(file.IconEntryBitCount(2), 8);
    EXPECT_EQ(file.IconEntryBitCount(3), 24);
}

TEST(IconFile, PicturesOfFourEightAndThirtyTwoBitsAndPng)
{
    // 32 bits: columns of alpha 0, black at 127 and 128, colour 100 at alpha 100; a masked pixel
    auto pixel32 = [](int x, int y) -> quint32 {
        // Values are alpha, red, green, blue from the highest byte down; stored little-endian they
        // give the blue-first order of the file.
        if (x < 4)
            return 0x00102030; // fully transparent
        if (x < 8)
            return 0x7F000000;
        if (x < 12)
            return 0x80000000;
        // The corner pixel is opaque blue but also masked, which shows which of the two wins.
        return (x == 15 && y == 0) ? 0xFF0000FF : 0x64646464;
    };
    auto masked = [](int x, int y) { return x == 15 && y == 0; };
    // Goes into a directory entry of size 0 x 0, so its real 48 x 48 must come from the PNG
    // itself.
    QImage pngImage(48, 48, QImage::Format_ARGB32);
    pngImage.fill(qRgba(0, 0, 255, 255));
    const QList<DirEntry> entries = {
        { 16, 16, 4, dibEntry(16, 16, 4, [](int x, int) { return quint32(x); }) },
        { 16, 16, 8,
            dibEntry(
                16, 16, 8, [](int, int y) { return quint32(y * 16); }, [](int x, int) { return x < 2; }) },
        { 16, 16, 32, dibEntry(16, 16, 32, pixel32, masked) },
        { 0, 0, 32, pngBytes(pngImage) },
    };
    QTemporaryDir dir;
    const QString path = dir.path() + u"/a.ico"_s;
    ASSERT_TRUE(WriteAll(path, iconFile(entries)));
    IconFile file;
    ASSERT_TRUE(file.ReadIconFile(path));
    ASSERT_EQ(file.Count(), 4);
    QList<QImage> images;
    for (int i = 0; i < file.Count(); ++i) {
        const std::optional<Picture> p = file.IconEntryToPicture(i, kWhite);
        ASSERT_TRUE(p) << i;
        images.append(p->image());
    }
    EXPECT_EQ(images[0].size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(images[1].pixel(0, 5)), 0); // masked
    // Row 5 holds index 80, which is also its grey value in the 8-bit palette.
    EXPECT_EQ(qGray(images[1].pixel(5, 5)), 5 * 16);
    const QImage &blended = images[2];
    EXPECT_EQ(blended.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);
    // Black at alpha 127 on white gives 255 * 128 / 255 = 128; one step more alpha gives 127 in
    // the next check.
    EXPECT_EQ(qRed(blended.pixel(5, 1)), 128);
    EXPECT_EQ(qRed(blended.pixel(9, 1)), 127);
    // Grey 100 at alpha 100: 100 + 155 * 155 / 255 = 194.2, rounded to 194.
    EXPECT_EQ(qRed(blended.pixel(13, 1)), 194);
    EXPECT_EQ(blended.pixel(15, 0) & 0xFFFFFF, 0xFFFFFFu); // the mask wins over its colour
    EXPECT_EQ(qAlpha(blended.pixel(13, 1)), 255);
    EXPECT_EQ(images[3].size(), QSize(48, 48)); // 0 x 0: the entry's own size
    EXPECT_EQ(images[3].pixel(1, 1), qRgba(0, 0, 255, 255));
    // what the viewer shows: the images one below the other on its background
    QImage sheet(48, 16 * 3 + 48, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        int y = 0;
        for (const QImage &image : images) {
            painter.drawImage(0, y, image);
            y += image.height();
        }
    }
    // Kept outside the temporary folder so that the sheet can be looked at after the run.
    EXPECT_TRUE(sheet.save(testOutputDir() + u"/icon_entries.png"_s));
}

TEST(IconFile, FalseSizesAndOffsetsGiveNoPicture)
{
    // Complete at 40 + 1024 + 64 = 1128 bytes; the false entries below spoil one thing each.
    const QByteArray good = dibEntry(16, 16, 32, [](int, int) { return 0xFF112233u; });
    QTemporaryDir dir;
    const QString path = dir.path() + u"/bad.ico"_s;
    ASSERT_TRUE(WriteAll(path,
        iconFile({
            { 16, 16, 32, good, 0, 1, 1 << 30 }, // offset beyond the file
            { 16, 16, 32, good, 0, 1, -1, 1 << 20 }, // size beyond the file
            { 16, 16, 32, good.left(100) }, // shorter than header, colours and mask
            { 16, 16, 32, QByteArray(200, '\x55') }, // nonsense header
            { 16, 16, 32, good },
        })));
    IconFile file;
    // The directory itself is intact, so reading succeeds and the damage shows only when an image
    // is asked for.
    ASSERT_TRUE(file.ReadIconFile(path));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(file.IconEntryToPicture(i, kWhite)) << i;
    // The good entry comes after the bad ones and must still decode. Index 5 equals the count and
    // is the first one out of range.
    EXPECT_TRUE(file.IconEntryToPicture(4, kWhite));
    EXPECT_FALSE(file.IconEntryToPicture(5, kWhite));
}

TEST(IconFile, PictureLibraryLoadsGoThroughThisReader)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/a.ico"_s;
    // The two images differ in size, so the result of the size query tells which one was used.
    ASSERT_TRUE(WriteAll(path,
        iconFile(
            { { 24, 20, 32, dibEntry(24, 20, 32, [](int x, int) { return 0xFF000000u | quint32(x * 10); }) },
                { 16, 16, 8, dibEntry(16, 16, 8, [](int x, int) { return quint32(x); }) } })));
    QString error;
    Bitmap bitmap;
    qint32 back = 0;
    EXPECT_EQ(FreeImageLoadScaledBitmap(path, {}, 8, error, bitmap, back, true, false, 3, false, false), 0);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(QSize(bitmap.Width, bitmap.Height), QSize(8, 8));
    qint32 w = 0, h = 0;
    EXPECT_TRUE(FreeImageGetPictureSize(path, w, h).isEmpty());
    EXPECT_EQ(QSize(w, h), QSize(24, 20)); // the first image
    // a damaged icon is refused, not read past its data
    ASSERT_TRUE(WriteAll(path, iconFile({ { 16, 16, 32, QByteArray(60, '\x20') } })));
    // The return value is 0 here just as for the good file above, so only the error text tells the
    // two apart.
    EXPECT_EQ(FreeImageLoadScaledBitmap(path, {}, 8, error, bitmap, back, true, false, 0, false, false), 0);
    EXPECT_EQ(error, u"Load error"_s);
}
