#include "media/gdiplus.h"

#include "media/picturedimensions.h"
#include "tests/support/media/fixtures.h"
#include "platform/compat/tl.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

using namespace velmor;
using namespace velmor::test;
using namespace Qt::StringLiterals;

namespace {

// A new fixture object, and so a new empty folder, is made for every test; names such as a.png can
// recur without clashing.
class GdiplusTest : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body.
    void SetUp() override { ASSERT_TRUE(StartGdiplus()); }
    void TearDown() override { StopGdiplus(); }
    QString file(const QString &name) const { return dir.path() + u'/' + name; }
    QTemporaryDir dir;
};

// A placeable WMF header with an empty box and nothing behind it.
QByteArray wmfBytes()
{
    return QByteArray("\xD7\xCD\xC6\x9A", 4) + QByteArray(40, '\0');
}

} // namespace

// Statuses arrive as plain numbers, so values beyond the GpStatus enum are tried too: 21 still has
// a text, while 22, -1 and the success value 0 fall back to the unknown one.
TEST(GdiplusStatus, Texts)
{
    // Only the load wording of status 3 differs here; status 10 reads as usual with the flag set.
    EXPECT_EQ(GdiplusStatusText(3, true), u"The file does not have a valid image format!"_s);
    EXPECT_EQ(GdiplusStatusText(3, false), u"Out Of Memory"_s);
    EXPECT_EQ(GdiplusStatusText(0, false), u"Unknow error"_s);
    EXPECT_EQ(GdiplusStatusText(6, false), u"Not Implemented"_s);
    EXPECT_EQ(GdiplusStatusText(10, true), u"File Not Found"_s);
    EXPECT_EQ(GdiplusStatusText(21, false), u"Profile Not Found"_s);
    EXPECT_EQ(GdiplusStatusText(22, false), u"Unknow error"_s);
    EXPECT_EQ(GdiplusStatusText(-1, false), u"Unknow error"_s);
}

TEST(GdiplusStatus, EncoderClassIds)
{
    QUuid png;
    // The upper-case query proves that the MIME type is matched without regard to case.
    ASSERT_TRUE(GetEncoderClsid(u"IMAGE/PNG"_s, png));
    EXPECT_EQ(png, QUuid(u"{557CF406-1A04-11D3-9A73-0000F81EF32E}"_s));
    QUuid jpeg;
    ASSERT_TRUE(GetEncoderClsid(u"image/jpeg"_s, jpeg));
    EXPECT_NE(png, jpeg);
    QUuid none;
    EXPECT_FALSE(GetEncoderClsid(u"image/none"_s, none));
}

TEST_F(GdiplusTest, LoaderRoutesByExtension)
{
    ASSERT_TRUE(SaveImage(PatternImage(20, 10), file(u"a.JPEG"_s), "jpeg"));
    QString error;
    // .JPEG is looked up as ".jpeg" and goes to GDI+
    std::optional<Picture> picture = LoadPictureGdiplus(file(u"a.JPEG"_s), error);
    ASSERT_TRUE(picture) << error.toStdString();
    EXPECT_EQ(picture->image().size(), QSize(20, 10));
    EXPECT_TRUE(error.isEmpty());
    // a missing file shows which loader was used
    EXPECT_FALSE(LoadPictureGdiplus(file(u"gone.gif"_s), error));
    // The call name in front marks the GDI+ route; the standard loader reports the bare system
    // text, as the .cur file shows.
    EXPECT_EQ(error, u"GdipCreateBitmapFromFile: File Not Found"_s);
    EXPECT_FALSE(LoadPictureGdiplus(file(u"gone.cur"_s), error));
    EXPECT_EQ(error, u"No such file or directory"_s);
    // With preferGdiplus false the same .gif goes to the standard loader, so the prefix
    // disappears.
    EXPECT_FALSE(LoadPictureGdiplus(file(u"gone.gif"_s), error, false, false));
    EXPECT_EQ(error, u"No such file or directory"_s);
    // a.webp is never written, yet the format is what gets reported: the extension is judged
    // before the file is looked for.
    EXPECT_FALSE(LoadPictureGdiplus(file(u"a.webp"_s), error));
    EXPECT_EQ(error, TL(4030, u"Bildformat wird von GDI nicht unterstützt"_s));
    // A path of blanks counts as empty. The error still holds the previous text at this point, so
    // the call must clear it.
    picture = LoadPictureGdiplus(u"   "_s, error);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->isEmpty());
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(GdiplusTest, StatusesOfBadFiles)
{
    QImage png = PatternImage(64, 64);
    ASSERT_TRUE(SaveImage(png, file(u"good.png"_s)));
    const QByteArray bytes = ReadAll(file(u"good.png"_s));
    // Half the file lacks the end of the pixel data, so decoding has to fail although the file
    // starts as a proper PNG.
    ASSERT_TRUE(WriteAll(file(u"cut.png"_s), bytes.left(bytes.size() / 2)));
    ASSERT_TRUE(WriteAll(file(u"text.jpg"_s), "not a picture"));
    ASSERT_TRUE(WriteAll(file(u"m.wmf"_s), wmfBytes()));
    QString error;
    EXPECT_FALSE(GdiplusFileToPicture(file(u"cut.png"_s), error));
    EXPECT_EQ(error, u"GdipCreateBitmapFromFile: Out Of Memory"_s);
    EXPECT_FALSE(GdiplusFileToPicture(file(u"m.wmf"_s), error));
    EXPECT_EQ(error, u"GdipCreateBitmapFromFile: Out Of Memory"_s);
    // Starting from 5 shows that a failed read sets both sizes to 0 and does not leave the
    // caller's values.
    qint32 w = 5, h = 5;
    // The dimension read uses the load wording of status 3, whereas GdiplusFileToPicture above
    // reports the same status as Out Of Memory.
    EXPECT_EQ(GetPictureDimension(file(u"text.jpg"_s), w, h),
        u"GdipLoadImageFromFile: The file does not have a valid image format!"_s);
    EXPECT_EQ(QSize(w, h), QSize(0, 0));
    EXPECT_EQ(GetPictureDimension(file(u"missing.png"_s), w, h), u"GdipLoadImageFromFile: File Not Found"_s);
    EXPECT_TRUE(GetPictureDimension(file(u"good.png"_s), w, h).isEmpty());
    EXPECT_EQ(QSize(w, h), QSize(64, 64));
    const Bitmap bitmap = LoadPictureWithSize(file(u"good.png"_s), error, w, h);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(QSize(bitmap.Width, bitmap.Height), QSize(64, 64));
}

TEST_F(GdiplusTest, UnreadableFileIsAccessDenied)
{
    ASSERT_TRUE(SaveImage(PatternImage(8, 8), file(u"locked.png"_s)));
    // QTemporaryDir is private to its owner, so the folder is opened to others next. Otherwise the
    // unprivileged child would be stopped at the folder and not by the file's own mode.
    ASSERT_EQ(::chmod(file(u"locked.png"_s).toUtf8().constData(), 0), 0);
    ::chmod(dir.path().toUtf8().constData(), 0755);
    // Permissions do not hold root back: the check runs as an unprivileged user.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit code: 0 for the expected text, 1 for another, 2 if it
    // could not give up root. _exit skips destructors, so the child does not delete the folder the
    // parent still uses.
    if (child == 0) {
        // The group must change first; once the user id is given up, the process may no longer set
        // its group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        qint32 w = 0, h = 0;
        ::_exit(GetPictureDimension(file(u"locked.png"_s), w, h) == u"GdipLoadImageFromFile: Access Denied"_s
                ? 0
                : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code has a meaning only after a normal exit, so a child killed by a signal fails
    // the test here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(GdiplusTest, ThumbnailsFitTheBound)
{
    const struct
    {
        // Size, bound, expected thumbnail. 4000 x 3000 shrinks by 200 / 4000 to 200 x 150; 120 x
        // 80 already fits and is not enlarged. In the tall row the height meets the bound, and the
        // width is pinned at 51 where the plain ratio 200 * 150 / 600 gives 50.
        int w, h, bound, tw, th;
    } rows[] = { { 4000, 3000, 200, 200, 150 }, { 120, 80, 200, 120, 80 }, { 200, 600, 150, 51, 150 } };
    for (const auto &r : rows) {
        QImage source(r.w, r.h, QImage::Format_ARGB32);
        source.fill(qRgba(200, 10, 10, 0)); // fully transparent: the bitmap shows white
        // The widths differ between rows, so each row gets its own source and thumbnail files.
        const QString path = file(QString::number(r.w) + u".png"_s);
        ASSERT_TRUE(SaveImage(source, path));
        QString error;
        Bitmap bitmap;
        qint32 w = 0, h = 0, tw = 0;
        const QString thumb = file(u"thumb"_s + QString::number(r.w));
        LoadImageAndCreateThumbNailAndSavePic(path, thumb, r.bound, error, bitmap, w, h, tw, true);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(QSize(w, h), QSize(r.w, r.h));
        EXPECT_EQ(tw, r.tw);
        EXPECT_EQ(QImage(thumb + u".png"_s).size(), QSize(r.tw, r.th));
        ASSERT_EQ(QSize(bitmap.Width, bitmap.Height), QSize(r.tw, r.th));
        // The mask drops the alpha byte. Had the alpha merely been discarded, the reddish fill
        // colour would show here instead of white.
        EXPECT_EQ(ImageFromBitmap(bitmap).pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    }
    QString error;
    Bitmap bitmap;
    qint32 w = 0, h = 0, tw = 0;
    LoadImageAndCreateThumbNailAndSavePic(
        file(u"none.png"_s), file(u"t"_s), 200, error, bitmap, w, h, tw, false);
    EXPECT_EQ(error, u"GdipLoadImageFromFile: File Not Found"_s);
    // A failed load must not leave a thumbnail file behind.
    EXPECT_FALSE(QFile::exists(file(u"t.png"_s)));
}

// Each picture has a different size, so a result left over from the previous call cannot pass for
// a new one.
TEST_F(GdiplusTest, DimensionsRouteByExtensionList)
{
    ASSERT_TRUE(SaveImage(PatternImage(30, 20), file(u"a.png"_s)));
    ASSERT_TRUE(SaveImage(PatternImage(31, 21), file(u"b.ppm"_s), "ppm"));
    ASSERT_TRUE(WriteAll(file(u"c.txt"_s), "x"));
    qint32 w = 0, h = 0;
    // Goes in and comes out: when empty it is filled from the path, as the first call shows. It
    // keeps its value between calls, hence the resets below.
    QString ext;
    EXPECT_TRUE(GetPictureDimensionAll(file(u"a.png"_s), w, h, ext).isEmpty());
    EXPECT_EQ(ext, u"png"_s);
    EXPECT_EQ(QSize(w, h), QSize(30, 20));
    ext = u"PPM"_s; // the picture library's header read
    EXPECT_TRUE(GetPictureDimensionAll(file(u"b.ppm"_s), w, h, ext).isEmpty());
    EXPECT_EQ(QSize(w, h), QSize(31, 21));
    // TIFF through Qt's reader, WebP through the picture library
    ASSERT_TRUE(SaveImage(PatternImage(33, 22), file(u"d.tif"_s), "tiff"));
    ASSERT_TRUE(SaveImage(PatternImage(34, 23), file(u"e.webp"_s), "webp"));
    ext.clear();
    EXPECT_TRUE(GetPictureDimensionAll(file(u"d.tif"_s), w, h, ext).isEmpty());
    EXPECT_EQ(QSize(w, h), QSize(33, 22));
    ext.clear();
    EXPECT_TRUE(GetPictureDimensionAll(file(u"e.webp"_s), w, h, ext).isEmpty());
    EXPECT_EQ(QSize(w, h), QSize(34, 23));
    ext.clear();
    EXPECT_EQ(GetPictureDimensionAll(file(u"c.txt"_s), w, h, ext), u"No valid picture"_s);
}
