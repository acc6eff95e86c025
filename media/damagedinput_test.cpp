// Damaged files of every kind the media readers take: cut short and with
// bytes flipped. Each reader must answer with an error text or empty values,
// never crash; the sanitizers watch every read.
#include "media/exifpage.h"
#include "media/fingerprints.h"
#include "media/freeimageloader.h"
#include "media/gdiplus.h"
#include "media/iconfile.h"
#include "media/mediainfo.h"
#include "media/picturedimensions.h"
#include "tests/support/media/fixtures.h"
#include "media/wic.h"
#include "records/hashingstate.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <QtEndian>

#include <random>

using namespace velmor;
using namespace velmor::test;
using namespace Qt::StringLiterals;

namespace {

// A save that writes nothing leaves the array empty, and the test's check for empty fixtures then
// stops the run before damaged() works on it.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A JPEG whose EXIF block declares more entries, and longer values, than it holds.
QByteArray jpegWithFalseExifCounts()
{
    const QByteArray jpeg = encoded(PatternImage(16, 16), "jpeg");
    // The little-endian TIFF header puts the first IFD at offset 8, directly behind itself. The
    // explicit length of 8 is needed because the literal holds zero bytes.
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    PutLE16(tiff, 400); // entries claimed
    PutLE16(tiff, 0x010F); // make: ASCII, a count far past the block
    PutLE16(tiff, 2);
    PutLE32(tiff, 0x7FFFFFF0);
    // Offset 0x20 lies inside the 46-byte block (8 header, 2 count, 3 x 12 entries), so it is the
    // length that leads past the end.
    PutLE32(tiff, 0x20);
    PutLE16(tiff, 0x8769); // Exif IFD pointer past the end
    PutLE16(tiff, 4);
    PutLE32(tiff, 1);
    PutLE32(tiff, 0x00FFFFFF);
    PutLE16(tiff, 0x0112);
    PutLE16(tiff, 3);
    PutLE32(tiff, 1000000);
    PutLE32(tiff, 0x10);
    const QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    // The segment length counts its own two bytes: 6 + 46 + 2 = 54, stored high byte first as 00
    // 36.
    segment.append(char((app1.size() + 2) >> 8)).append(char((app1.size() + 2) & 0xFF)).append(app1);
    // The block goes right behind the two-byte SOI marker, ahead of the segments the encoder
    // wrote.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray iconBytes()
{
    // one 32-bit 8 x 8 entry
    QByteArray dib;
    PutLE32(dib, 40);
    PutLE32(dib, 8);
    // An icon's DIB header gives twice the picture's height, since colour rows and mask rows are
    // counted together: 2 x 8 = 16.
    PutLE32(dib, 16);
    dib.append("\1\0\x20\0", 4);
    for (int i = 0; i < 6; ++i)
        PutLE32(dib, 0);
    for (int i = 0; i < 64; ++i)
        PutLE32(dib, 0x80FF8040);
    // Mask rows hold one bit per pixel and are padded to four bytes, so 8 rows take 32 bytes.
    dib.append(QByteArray(8 * 4, '\0'));
    QByteArray file("\0\0\1\0\1\0", 6);
    file.append(char(8)).append(char(8)).append('\0').append('\0');
    file.append("\1\0\x20\0", 4);
    QByteArray size(4, '\0'), offset(4, '\0');
    qToLittleEndian(quint32(dib.size()), size.data());
    // The picture data starts behind the 6-byte file header and the one 16-byte directory entry: 6
    // + 16 = 22.
    qToLittleEndian(quint32(22), offset.data());
    return file + size + offset + dib;
}

// Returns 31 variants, 7 cuts and 24 copies with flips. The same seed gives the same list, so a
// failing case can be repeated. The input must not be empty, because its size is the divisor of a
// modulo.
QList<QByteArray> damaged(const QByteArray &good, int seed)
{
    QList<QByteArray> out;
    // For the 328-byte icon these cuts are 20, 41, 61, 102, 164 and 266 bytes long.
    for (int part : { 1, 2, 3, 5, 8, 13 })
        out.append(good.left(good.size() * part / 16));
    out.append(good.left(good.size() - 1));
    std::mt19937 rng { quint32(seed) };
    for (int i = 0; i < 24; ++i) {
        QByteArray flipped = good;
        const int flips = 1 + int(rng() % 4);
        for (int f = 0; f < flips; ++f) {
            // the headers hold most of what a reader trusts
            const qsizetype at = (i % 2) ? qsizetype(rng() % quint32(std::min<qsizetype>(good.size(), 64)))
                                         : qsizetype(rng() % quint32(good.size()));
            // Two copies out of three get single bits flipped; where i is divisible by 3, the
            // extra XOR with 0xFF flips the other seven bits instead.
            flipped[at] = char(flipped[at] ^ (1 << (rng() % 8)) ^ (i % 3 ? 0 : 0xFF));
        }
        out.append(flipped);
    }
    return out;
}

// Answers are not checked here: a case passes when the calls return, whatever they say.
void readEverything(const QString &path)
{
    QString error;
    Bitmap bitmap;
    qint32 back = 0, w = 0, h = 0, tw = 0;
    FileInfoRecord record;
    record.setHashSlot(0, QByteArray(256, '\0'));
    for (PictureHashMethod m : { PictureHash_aHash, PictureHash_dHash, PictureHash_pHash })
        CreatePictureFingerprint(m, path, m == PictureHash_pHash ? 32 : 8, error, record, 0, 0);
    CreateDifferenceHash(path, 4, error, record, 4, 0);
    FreeImageLoadScaledBitmap(path, {}, 16, error, bitmap, back, true, false, 5, true, false);
    FreeImageLoadBitmapCopy(path, 2, 4, error, bitmap, 7);
    FreeImageGetPictureSize(path, w, h);
    QString ext;
    GetPictureDimensionAll(path, w, h, ext);
    GdiplusFileToPicture(path, error);
    LoadPictureWithSize(path, error, w, h);
    // Both thumbnail writers share this target; it stays behind until the temporary directory
    // goes.
    const QString thumb = path + u"-thumb"_s;
    LoadImageAndCreateThumbNailAndSavePic(path, thumb, 20, error, bitmap, w, h, tw, true);
    error.clear();
    Wic_Load_StdPicture(path, w, h, 10, 0, error);
    error.clear();
    LoadWICimageAndCreateThumbNailAndSavePic(path, thumb, 10, error, bitmap, w, h, tw, true);
    IconFile icon;
    if (icon.ReadIconFile(path))
        for (int i = 0; i < icon.Count(); ++i)
            icon.IconEntryToPicture(i, 0xFFFFFF);
    GetExifInfoHtml(path, {}, {}, true, true);
    GetExifInfoHtml(path, {}, {}, false, true);
    qint32 s = 0, b = 0, r = 0;
    GetMP3MediaInfo(path, s, b, r);
}

} // namespace

TEST(DamagedInput, EveryReaderSurvivesCutsAndFlips)
{
    CurrentHashingState().HashLength = 64;
    QTemporaryDir dir;
    const QString heic = dir.path() + u"/good.heic"_s;
    ASSERT_TRUE(WriteHeic(PatternImage(32, 24), heic));
    QImage exifSource = PatternImage(24, 16);
    const struct
    {
        const char *extension;
        QByteArray bytes;
    } fixtures[] = {
        { "jpg", encoded(exifSource, "jpeg") },
        { "png", encoded(exifSource, "png") },
        { "tif", encoded(exifSource, "tiff") },
        { "bmp", encoded(exifSource, "bmp") },
        { "heic", ReadAll(heic) },
        { "ico", iconBytes() },
        { "jpg", jpegWithFalseExifCounts() },
        { "wav", WavBytes(300) },
    };
    // Each fixture gets its own seed, 1 to 8, and so its own sequence of damage.
    int seed = 1;
    for (const auto &fixture : fixtures) {
        ASSERT_FALSE(fixture.bytes.isEmpty()) << fixture.extension;
        int n = 0;
        for (const QByteArray &bytes : damaged(fixture.bytes, seed++)) {
            const QString path
                = dir.path() + u"/case"_s + QString::number(n++) + u'.' + QLatin1String(fixture.extension);
            ASSERT_TRUE(WriteAll(path, bytes));
            readEverything(path);
            QFile::remove(path);
        }
    }
    // the undamaged crafted EXIF block itself gives texts, not a crash
    const QString path = dir.path() + u"/counts.jpg"_s;
    ASSERT_TRUE(WriteAll(path, jpegWithFalseExifCounts()));
    EXPECT_FALSE(GetExifInfoHtml(path, {}, {}, true, true).isEmpty());
}
