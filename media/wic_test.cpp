/*
 * Runs both HEIF loaders on real files and compares sizes, formats and complete error texts. The
 * suite encodes a 400 x 300 pattern and a 150 x 100 red picture, and the tests only read them.
 * Broken inputs and thumbnails go into the same temporary directory under names of their own.
 */
#include "media/wic.h"

#include "tests/support/media/fixtures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace velmor;
using namespace velmor::test;
using namespace Qt::StringLiterals;

namespace {

// Encoding is slow: the suite makes its two HEIC files once.
class WicTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_large = s_dir->path() + u"/large.heic"_s;
        s_small = s_dir->path() + u"/small.heic"_s;
        ASSERT_TRUE(WriteHeic(PatternImage(400, 300), s_large));
        ASSERT_TRUE(WriteHeic(UniformImage(150, 100, qRgb(250, 20, 20)), s_small));
    }
    static void TearDownTestSuite()
    {
        // Destroying the object removes the directory along with everything the tests wrote into
        // it.
        delete s_dir;
        s_dir = nullptr;
    }
    static inline QTemporaryDir *s_dir = nullptr;
    static inline QString s_large, s_small;
};

} // namespace

// The last two rows take the fallback: 0x80070002 is a code the loaders do use, yet it has no name
// in the table.
TEST(WicErrors, NamesAtTheirPublishedValues)
{
    const struct
    {
        quint32 code;
        const char *name;
    } rows[] = { { 0x88982F50, "WINCODEC_ERR_COMPONENTNOTFOUND" }, { 0x88982F60, "WINCODEC_ERR_BADIMAGE" },
        { 0x80004005, "WINCODEC_ERR_GENERIC_ERROR" }, { 0x8007000E, "WINCODEC_ERR_OUTOFMEMORY" },
        { 0x80070216, "WINCODEC_ERR_VALUEOVERFLOW" }, { 0x88982F93, "WINCODEC_ERR_INVALIDQUERYCHARACTER" },
        { 0x88982F04, "WINCODEC_ERR_WRONGSTATE" }, { 0x80070002, "Unknow error" }, { 0, "Unknow error" } };
    for (const auto &r : rows)
        EXPECT_EQ(WicErrorName(qint32(r.code)), QLatin1String(r.name)) << std::hex << r.code;
    // Pins the signed form seen in the error texts: 0x88982F50 is 2291674960, and less 4294967296
    // that is -2003292336.
    EXPECT_EQ(qint32(0x88982F50), -2003292336);
}

TEST_F(WicTest, FramesFitTheBound)
{
    // The expected sizes: 400 x 300 is halved to fit 200, a bound of 0 leaves it alone, and 150 x
    // 100 is not enlarged to reach 200.
    const struct
    {
        QString *path;
        int bound, w, h;
    } rows[] = { { &s_large, 200, 200, 150 }, { &s_large, 0, 400, 300 }, { &s_small, 200, 150, 100 } };
    for (const auto &r : rows) {
        qint32 w = 0, h = 0;
        QString error;
        const std::optional<Picture> picture = Wic_Load_StdPicture(*r.path, w, h, r.bound, 0, error);
        ASSERT_TRUE(picture) << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(picture->type(), Picture::Type::Icon);
        EXPECT_EQ(picture->image().format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(picture->image().size(), QSize(r.w, r.h));
        EXPECT_EQ(QSize(w, h), QSize(r.w, r.h));
    }
    qint32 w = 0, h = 0;
    QString error;
    const std::optional<Picture> red = Wic_Load_StdPicture(s_small, w, h, 0, 0, error);
    ASSERT_TRUE(red);
    // The centre of the red picture. It was encoded with a red of 250; the margin down to 220
    // allows for loss in the encoding.
    EXPECT_GT(qRed(red->image().pixel(75, 50)), 220);
}

TEST_F(WicTest, FailuresCarryCodeNameAndStep)
{
    const QString text = s_dir->path() + u"/x.heic"_s;
    ASSERT_TRUE(WriteAll(text, "plain text, no picture"));
    const QByteArray bytes = ReadAll(s_large);
    const QString cut = s_dir->path() + u"/cut.heic"_s;
    // The first two thirds keep the start of the file, where its type is stated, so the failure
    // comes from missing picture data and not from the type check.
    ASSERT_TRUE(WriteAll(cut, bytes.left(bytes.size() * 2 / 3)));
    qint32 w = 0, h = 0;
    QString error;
    // The file holds one image, so index 1 is the first one out of range.
    EXPECT_FALSE(Wic_Load_StdPicture(s_large, w, h, 0, 1, error));
    EXPECT_EQ(error, u"Frame out of range  (w2)"_s);
    // Emptied between calls so that an old text cannot pass for the next failure's.
    error.clear();
    EXPECT_FALSE(Wic_Load_StdPicture(text, w, h, 0, 0, error));
    EXPECT_EQ(error, u"-2003292336 (WINCODEC_ERR_COMPONENTNOTFOUND) (w1)"_s);
    error.clear();
    EXPECT_FALSE(Wic_Load_StdPicture(s_dir->path() + u"/none.heic"_s, w, h, 0, 0, error));
    EXPECT_EQ(error, u"-2147024894 (Unknow error) (w1)"_s);
    error.clear();
    EXPECT_FALSE(Wic_Load_StdPicture(cut, w, h, 0, 0, error));
    // Just the name is compared, because reading and decoding report this code under different
    // step tags.
    EXPECT_TRUE(error.contains(u"WINCODEC_ERR_BADIMAGE"_s)) << error.toStdString();
}

TEST_F(WicTest, ThumbnailIsWrittenAsPng)
{
    Bitmap bitmap;
    qint32 w = 0, h = 0, tw = 0;
    QString error;
    const QString thumb = s_dir->path() + u"/thumb"_s;
    LoadWICimageAndCreateThumbNailAndSavePic(s_large, thumb, 200, error, bitmap, w, h, tw, true);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // The frame's own size, while the thumbnail checked below has half of it.
    EXPECT_EQ(QSize(w, h), QSize(400, 300));
    EXPECT_EQ(tw, 200);
    EXPECT_EQ(QImage(thumb + u".png"_s).size(), QSize(200, 150));
    EXPECT_EQ(QSize(bitmap.Width, bitmap.Height), QSize(200, 150));
    const QString none = s_dir->path() + u"/nothumb"_s;
    const QString text = s_dir->path() + u"/t.heic"_s;
    ASSERT_TRUE(WriteAll(text, "no picture"));
    error.clear();
    LoadWICimageAndCreateThumbNailAndSavePic(text, none, 200, error, bitmap, w, h, tw, false);
    EXPECT_TRUE(error.endsWith(u" (w1)"_s)) << error.toStdString();
    // A failure in the first step must end the work before a PNG is written.
    EXPECT_FALSE(QFile::exists(none + u".png"_s));
}
