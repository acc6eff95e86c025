/*
 * Tests the loaders' contract from the outside: pictures are written into a temporary directory,
 * loaded through the public functions, and checked for result code, error text, size and single
 * pixels. A load has three outcomes to tell apart: a bitmap, an error text, or neither of the two.
 * Expected pixels come from the source image itself, so the geometry tests save in the lossless
 * PNG format. Sizes follow the rounding of SquareBoundFit, which has its own table of cases here.
 */
#include "media/freeimageloader.h"

#include "tests/support/media/fixtures.h"
#include "platform/files/filename.h"
#include "tests/support/temptree.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <thread>

using namespace velmor;
using namespace velmor::test;
using namespace Qt::StringLiterals;

namespace {

// Keeps what the loader hands over. The counter separates a target that was given an empty picture
// from one that was never called, since both leave the picture member empty.
struct Target : PictureTarget
{
    Picture picture;
    int calls = 0;
    void setPicture(const Picture &p) override
    {
        picture = p;
        ++calls;
    }
};

// The mask drops the alpha byte, so pixels compare equal whether or not the two image formats
// carry alpha.
QRgb pixelOf(const Bitmap &bitmap, int x, int y)
{
    return ImageFromBitmap(bitmap).pixel(x, y) & 0xFFFFFF;
}

// GoogleTest builds a new fixture for each test, so each starts with an empty directory, which
// QTemporaryDir removes again when the fixture is destroyed.
class FreeImageLoaderTest : public ::testing::Test
{
protected:
    QString file(const char *name) const { return dir.path() + u'/' + QLatin1String(name); }
    QTemporaryDir dir;
};

} // namespace

TEST(SquareBoundFit, FitsIntoTheBound)
{
    // A side equal to the bound already goes through the ratio: 100 x 300 into 300 is expected as
    // 101 x 300, not unchanged, while 150 x 150 into 200 is smaller both ways and keeps its size.
    const struct
    {
        int bound, w, h, fw, fh;
    } rows[] = {
        { 200, 4000, 3000, 200, 150 },
        { 200, 3000, 4000, 150, 200 },
        { 200, 150, 150, 150, 150 },
        { 200, 120, 80, 120, 80 },
        { 150, 200, 600, 51, 150 }, // single-precision ratio rounds up one pixel
        { 300, 100, 300, 101, 300 },
        { 200, 200, 200, 200, 200 },
    };
    for (const auto &r : rows)
        EXPECT_EQ(SquareBoundFit(r.bound, r.w, r.h), QSize(r.fw, r.fh))
            << r.w << "x" << r.h << " into " << r.bound;
}

TEST_F(FreeImageLoaderTest, ScaledLoadSizesByVariantAndColumn)
{
    ASSERT_TRUE(SaveImage(PatternImage(300, 200), file("p.png")));
    // Variant 5 turns the picture on its side and still yields 9 x 8, because the extra column is
    // added by the scaling after the turn. With keep, 300 x 200 into 60 gives 60 x 40.
    struct
    {
        OrientationVariant variant;
        bool extra, keep;
        int N, w, h;
    } rows[] = {
        { 0, false, false, 8, 8, 8 },
        { 0, true, false, 8, 9, 8 },
        { 5, true, false, 8, 9, 8 },
        { 3, false, false, 16, 16, 16 },
        { 0, false, true, 60, 60, 40 },
    };
    for (const auto &r : rows) {
        QString error;
        Bitmap bitmap;
        qint32 back = 0;
        EXPECT_EQ(FreeImageLoadScaledBitmap(
                      file("p.png"), {}, r.N, error, bitmap, back, true, false, r.variant, r.extra, r.keep),
            0);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        // The size handed back is the requested N, without the extra column and regardless of the
        // fitted height.
        EXPECT_EQ(back, r.N);
        EXPECT_EQ(QSize(bitmap.Width, bitmap.Height), QSize(r.w, r.h)) << int(r.variant);
    }
    QString error;
    Bitmap bitmap;
    qint32 back = 0;
    // Variant 8 lies outside 0 to 7 and gives result 0, no error text and no bitmap. A caller
    // therefore has to test the bitmap too; an empty error text alone does not prove that there is
    // one.
    EXPECT_EQ(
        FreeImageLoadScaledBitmap(file("p.png"), {}, 8, error, bitmap, back, true, false, 8, false, false),
        0);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(bitmap.isNull());
}

TEST_F(FreeImageLoaderTest, ScaledLoadSavesAPngCopy)
{
    ASSERT_TRUE(SaveImage(PatternImage(300, 200), file("p.jpg")));
    QString error;
    Bitmap bitmap;
    qint32 back = 0;
    // The copy path comes without an extension and the loader adds .png, whatever the source
    // format is. Here only the copy is asked for, no bitmap.
    EXPECT_EQ(FreeImageLoadScaledBitmap(
                  file("p.jpg"), file("copy"), 50, error, bitmap, back, false, true, 0, false, true),
        0);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // 50 * 200 / 300 is 33.3, and the shorter side is rounded up to 34.
    EXPECT_EQ(QImage(file("copy.png")).size(), QSize(50, 34));
}

TEST_F(FreeImageLoaderTest, CornerCopiesTurnMirrorFirstThenCounterClockwise)
{
    // The sides differ, so that a mix-up of width and height shows in the corner offsets: 6 - 4 =
    // 2 across and 5 - 4 = 1 down.
    const QImage source = PatternImage(6, 5);
    ASSERT_TRUE(SaveImage(source, file("s.png")));
    auto src = [&](int x, int y) { return source.pixel(x, y) & 0xFFFFFF; };
    // corner 1 (top left), N = 4: the square covers x, y = 0..3
    const struct
    {
        // Variant 1 turns counter-clockwise, which brings the square's top right pixel (3, 0) to
        // the top left. Variant 5 mirrors first, so that top right pixel is then source (0, 0),
        // and the turn puts it at the top left. Turning before mirroring would give (3, 3)
        // instead.
        OrientationVariant variant;
        int sx, sy; // source pixel that lands at the result's top left
    } rows[] = {
        { 0, 0, 0 },
        { 1, 3, 0 },
        { 2, 3, 3 },
        { 3, 0, 3 },
        { 4, 3, 0 },
        { 5, 0, 0 },
        { 6, 0, 3 },
        { 7, 3, 3 },
    };
    for (const auto &r : rows) {
        QString error;
        Bitmap bitmap;
        ASSERT_EQ(FreeImageLoadBitmapCopy(file("s.png"), 1, 4, error, bitmap, r.variant), 0);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_EQ(QSize(bitmap.Width, bitmap.Height), QSize(4, 4));
        EXPECT_EQ(pixelOf(bitmap, 0, 0), src(r.sx, r.sy)) << "variant " << int(r.variant);
    }
    // the other corners
    const struct
    {
        int corner, sx, sy;
    } corners[] = { { 2, 2, 0 }, { 3, 0, 1 }, { 4, 2, 1 } };
    // Unturned, the result's first pixel is the square's own origin, so each row states the offset
    // directly: corner 4 starts at (2, 1).
    for (const auto &c : corners) {
        QString error;
        Bitmap bitmap;
        ASSERT_EQ(FreeImageLoadBitmapCopy(file("s.png"), c.corner, 4, error, bitmap, 0), 0);
        EXPECT_EQ(pixelOf(bitmap, 0, 0), src(c.sx, c.sy)) << "corner " << c.corner;
    }
}

TEST_F(FreeImageLoaderTest, CornerCopyOfAPictureNotLargerThanNTakesNoPart)
{
    ASSERT_TRUE(SaveImage(PatternImage(64, 100), file("narrow.png")));
    ASSERT_TRUE(SaveImage(PatternImage(65, 65), file("fits.png")));
    QString error;
    Bitmap bitmap;
    // One side that does not exceed N is enough to leave the picture out: 64 x 100 is refused for
    // N = 64 although it is tall enough. Result 1 comes without an error text here, so callers
    // cannot take 1 to mean that there is a message.
    EXPECT_EQ(FreeImageLoadBitmapCopy(file("narrow.png"), 2, 64, error, bitmap, 0), 1);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(bitmap.isNull());
    // 65 x 65 is the smallest picture that passes for N = 64.
    EXPECT_EQ(FreeImageLoadBitmapCopy(file("fits.png"), 4, 64, error, bitmap, 0), 0);
    EXPECT_EQ(QSize(bitmap.Width, bitmap.Height), QSize(64, 64));
}

TEST_F(FreeImageLoaderTest, CornerWithExtraColumnStaysInsideThePicture)
{
    const QImage source = PatternImage(10, 10);
    ASSERT_TRUE(SaveImage(source, file("s.png")));
    QString error;
    Bitmap bitmap;
    ASSERT_EQ(FreeImageLoadBitmapCopy(file("s.png"), 4, 8, error, bitmap, 0, true), 0);
    ASSERT_EQ(QSize(bitmap.Width, bitmap.Height), QSize(9, 8));
    // bottom right corner: a 9 x 9 square from (1, 1), its top 8 rows
    EXPECT_EQ(pixelOf(bitmap, 0, 0), source.pixel(1, 1) & 0xFFFFFF);
    // Column 1 + 8 = 9 is the picture's last one and row 1 + 7 = 8 the last but one; the ninth row
    // of the square is the one dropped.
    EXPECT_EQ(pixelOf(bitmap, 8, 7), source.pixel(9, 8) & 0xFFFFFF);
}

TEST_F(FreeImageLoaderTest, FailuresGiveTheirTexts)
{
    ASSERT_TRUE(WriteAll(file("text.xyz"), "hello"));
    ASSERT_TRUE(WriteAll(file("broken.jpg"), "this is not a picture at all"));
    QString error;
    Bitmap bitmap;
    qint32 back = 0;
    // An extension without a known format fails with result 0, because no library message is
    // involved. The two failures below carry one and give result 1.
    EXPECT_EQ(
        FreeImageLoadScaledBitmap(file("text.xyz"), {}, 8, error, bitmap, back, true, false, 0, false, false),
        0);
    EXPECT_EQ(error, u"Unknown format"_s);
    // the extension decides; the decoder's own message joins the text
    EXPECT_EQ(FreeImageLoadScaledBitmap(
                  file("broken.jpg"), {}, 8, error, bitmap, back, true, false, 0, false, false),
        1);
    EXPECT_TRUE(error.endsWith(u" (Load error)"_s)) << error.toStdString();
    EXPECT_EQ(FreeImageLoadScaledBitmap(
                  file("missing.png"), {}, 8, error, bitmap, back, true, false, 0, false, false),
        1);
    // The text opens with the system's error number; 2 is ENOENT on Linux.
    EXPECT_TRUE(error.startsWith(u"#2 - "_s) && error.endsWith(u" (Load error)"_s)) << error.toStdString();
}

TEST_F(FreeImageLoaderTest, DeepPicturesConvertOnlyFromPng)
{
    // This format has 16 bits per channel, so the PNG is written deep and the loader has to bring
    // it down to 32 bits per pixel.
    QImage deep(40, 30, QImage::Format_RGBX64);
    deep.fill(QColor(10, 200, 30));
    ASSERT_TRUE(SaveImage(deep, file("deep.png")));
    ASSERT_TRUE(Write48BitTiff(40, 30, file("deep.tif")));
    QString error;
    Bitmap bitmap;
    qint32 back = 0;
    EXPECT_EQ(
        FreeImageLoadScaledBitmap(file("deep.png"), {}, 8, error, bitmap, back, true, false, 0, false, false),
        0);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(bitmap.BitCount, 32);
    EXPECT_EQ(
        FreeImageLoadScaledBitmap(file("deep.tif"), {}, 8, error, bitmap, back, true, false, 0, false, false),
        1);
    // The same file fails in both loaders, but the reason in brackets differs between the scaled
    // load and the viewer's load.
    EXPECT_EQ(error, u"Unable to create the bitmap (FreeImage_GetBitmap error)"_s);
    Target target;
    FreeImageLoadPicture(file("deep.tif"), target, error);
    EXPECT_EQ(error, u"Unable to create the bitmap (Can't convert picture)"_s);
    // Even on failure the target is called exactly once, with an empty picture, so an earlier
    // picture does not stay on display.
    EXPECT_EQ(target.calls, 1);
    EXPECT_TRUE(target.picture.isEmpty());
}

TEST_F(FreeImageLoaderTest, PictureAndSizeOfANameThatIsNotUtf8)
{
    test::TempTree tree;
    QImage palette = PatternImage(33, 21).convertToFormat(QImage::Format_Indexed8);
    // The byte 0xFF cannot occur in valid UTF-8. The picture is saved under a plain name first and
    // then renamed by raw bytes, which keeps Qt's own name conversion out of the setup.
    const QByteArray bytes = tree.absolute("bild-\xff.png");
    ASSERT_TRUE(SaveImage(palette, file("pal.png")));
    ASSERT_EQ(::rename(file("pal.png").toUtf8().constData(), bytes.constData()), 0);
    const QString name = FileNameFromBytes(bytes);
    Target target;
    QString error;
    FreeImageLoadPicture(name, target, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(target.picture.image().size(), QSize(33, 21));
    EXPECT_EQ(target.picture.type(), Picture::Type::Bitmap);
    qint32 w = -1, h = -1;
    EXPECT_TRUE(FreeImageGetPictureSize(name, w, h).isEmpty());
    EXPECT_EQ(QSize(w, h), QSize(33, 21));
    ASSERT_TRUE(WriteAll(file("x.unknownext"), "abc"));
    EXPECT_EQ(FreeImageGetPictureSize(file("x.unknownext"), w, h), u"Unknown format"_s);
    // The sizes still hold the values of the successful call before, since a failure must not
    // touch them.
    EXPECT_EQ(QSize(w, h), QSize(33, 21));
}

TEST_F(FreeImageLoaderTest, MessagesStayOnTheirThread)
{
    ASSERT_TRUE(SaveImage(PatternImage(50, 40), file("good.png")));
    ASSERT_TRUE(WriteAll(file("bad.jpg"), QByteArray(500, 'x')));
    // The threads only count mismatches; the check itself waits until both have been joined. A
    // message crossing over from the failing thread would give the good picture an error text and
    // be counted.
    std::atomic<int> wrong { 0 };
    auto work = [&](const QString &path, bool expectOk) {
        for (int i = 0; i < 30; ++i) {
            QString error;
            Bitmap bitmap;
            qint32 back = 0;
            FreeImageLoadScaledBitmap(path, {}, 8, error, bitmap, back, true, false, 0, false, false);
            if (error.isEmpty() != expectOk)
                ++wrong;
        }
    };
    std::thread a(work, file("good.png"), true), b(work, file("bad.jpg"), false);
    a.join();
    b.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(FreeImageLoaderTest, HeaderClaimingBillionsOfPixelsIsRefused)
{
    QByteArray bmp("BM", 2);
    // A 14-byte file header and a 40-byte info header make 54, where the pixel data starts. The
    // header claims 100000 x 100000 pixels at 24 bits, about 30 GB, while only 64 bytes follow, so
    // the refusal has to come from the header's sizes.
    PutLE32(bmp, 54 + 64);
    PutLE32(bmp, 0);
    PutLE32(bmp, 54);
    PutLE32(bmp, 40);
    PutLE32(bmp, 100000);
    PutLE32(bmp, 100000);
    PutLE16(bmp, 1);
    PutLE16(bmp, 24);
    for (int i = 0; i < 6; ++i)
        PutLE32(bmp, 0);
    bmp.append(QByteArray(64, '\x11'));
    ASSERT_TRUE(WriteAll(file("huge.bmp"), bmp));
    QString error;
    Bitmap bitmap;
    qint32 back = 0;
    EXPECT_EQ(
        FreeImageLoadScaledBitmap(file("huge.bmp"), {}, 8, error, bitmap, back, true, false, 0, false, false),
        1);
    EXPECT_EQ(error, u"Picture too large (100000 x 100000) (Load error)"_s);
}

TEST_F(FreeImageLoaderTest, ReducedJpegDecodeKeepsTheFitOfTheWholePicture)
{
    ASSERT_TRUE(SaveImage(UniformImage(4000, 3000, qRgb(90, 90, 90)), file("land.jpg"), "jpeg"));
    ASSERT_TRUE(SaveImage(UniformImage(3000, 4000, qRgb(90, 90, 90)), file("port.jpg"), "jpeg"));
    // The expected sizes are what SquareBoundFit gives for the full 4000 x 3000 and 3000 x 4000,
    // whatever size the decoder delivers in between.
    for (const auto &[name, size] :
        { std::pair { "land.jpg", QSize(200, 150) }, { "port.jpg", QSize(150, 200) } }) {
        QString error;
        Bitmap bitmap;
        qint32 back = 0;
        EXPECT_EQ(
            FreeImageLoadScaledBitmap(file(name), {}, 200, error, bitmap, back, true, false, 0, false, true),
            0);
        EXPECT_EQ(QSize(bitmap.Width, bitmap.Height), size) << name;
    }
}

TEST_F(FreeImageLoaderTest, FourBitCornersTurnToo)
{
    ASSERT_TRUE(SaveImage(PatternImage(12, 12), file("s.png")));
    FIBITMAP *full = FreeImage_Load(FIF_PNG, file("s.png").toUtf8().constData(), 0);
    // The conversion returns a new bitmap and leaves its source alone, so both need unloading. At
    // 4 bits two pixels share a byte, which makes mirroring and turning more than a matter of
    // moving bytes.
    FIBITMAP *four = FreeImage_ConvertTo4Bits(full);
    ASSERT_EQ(FreeImage_GetBPP(four), 4u);
    ASSERT_TRUE(FreeImage_Save(FIF_BMP, four, file("s.bmp").toUtf8().constData(), 0));
    FreeImage_Unload(four);
    FreeImage_Unload(full);
    QString error;
    Bitmap bitmap;
    EXPECT_EQ(FreeImageLoadBitmapCopy(file("s.bmp"), 2, 8, error, bitmap, 5), 0);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(QSize(bitmap.Width, bitmap.Height), QSize(8, 8));
}
