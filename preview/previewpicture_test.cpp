/*
 * Runs the picture loader on small files written to a temporary folder. The first test follows a
 * JPEG from the loader's result into the two picture boxes and tries the size flag helpers with
 * single values. The second gives the loader an empty file, damaged ones and an icon, and reads
 * the kind or error text that comes back. Both build their input with the local request helper,
 * which takes the file size from disk.
 */
#include "preview/previewpicture.h"

#include "ui/runtime/controls/picturebox.h"

#include "tests/support/preview/testfiles.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

using namespace Qt::StringLiterals;

using namespace velmor;
using velmor::previewfakes::writeTestFile;

namespace {

// One 16 x 16 32-bit image, and a 32 x 32 entry whose data lies far outside the file.
QByteArray iconBytes()
{
    QByteArray b;
    auto le16 = [&](quint16 v) {
        char c[2];
        qToLittleEndian(v, c);
        b.append(c, 2);
    };
    auto le32 = [&](quint32 v) {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    };
    // A 40-byte header, 16 * 16 * 4 = 1024 bytes of colour and 16 mask rows of 4 bytes (16 bits
    // padded to 32) make 1128.
    const quint32 imageBytes = 40 + 16 * 16 * 4 + 16 * 4;
    le16(0);
    le16(1);
    le16(2);
    b += char(16);
    b += char(16);
    b += char(0);
    b += char(0);
    le16(1);
    le16(32);
    le32(imageBytes);
    // The data starts at 38, behind the 6-byte header and two entries of 16 bytes; another entry
    // would move it.
    le32(6 + 32);
    b += char(32);
    b += char(32);
    b += char(0);
    b += char(0);
    le16(1);
    le16(32);
    le32(imageBytes);
    le32(0x7FFFFF00);
    le32(40);
    le32(16);
    // An icon's bitmap header counts colour and mask rows together, so a height of 16 is written
    // as 32.
    le32(32);
    le16(1);
    le16(32);
    le32(0);
    le32(16 * 16 * 4);
    le32(0);
    le32(0);
    le32(0);
    le32(0);
    for (int i = 0; i < 16 * 16; ++i)
        le32(0xFF2080C0);
    b += QByteArray(16 * 4, '\0');
    return b;
}

PreviewPictureRequest request(const QString &path, const char *key)
{
    return { path, QString::fromLatin1(key), QFileInfo(path).size(), false, 0xFFFFFF };
}

} // namespace

TEST(PreviewPicture, LoadsFitsAndReadsTheSizeOnce)
{
    QTemporaryDir dir;
    const QString jpg = dir.filePath(u"foto.jpg"_s);
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(jpg, "JPG"));

    PreviewPictureResult r = LoadPreviewPicture(request(jpg, "/jpg/"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_TRUE(r.sizeRead);
    EXPECT_EQ(r.picW, 800);
    EXPECT_EQ(r.picH, 600);

    PictureBox picLoad, picVorschau;
    picVorschau.resize(80, 80);
    ApplyPreviewPicture(r, picLoad, picVorschau);
    const QSize inner = picVorschau.contentsRect().size();
    // At 4:3 the width is the tight side: an inner area of 80 x 80 would give 80 x 60.
    EXPECT_EQ(picVorschau.Picture().size(), QSize(inner.width(), inner.width() * 3 / 4));
    EXPECT_EQ(picLoad.Picture().size(), QSize(800, 600));

    PreviewPictureRequest known = request(jpg, "/jpg/");
    known.sizeKnown = true;
    EXPECT_FALSE(LoadPreviewPicture(known).sizeRead);

    EXPECT_TRUE(PictureSizeKnown(7));
    EXPECT_TRUE(PictureSizeKnown(4 | 1));
    EXPECT_FALSE(PictureSizeKnown(3));
    EXPECT_EQ(MarkPictureSizeKnown(4), 4);
    EXPECT_EQ(MarkPictureSizeKnown(3), 7);
}

TEST(PreviewPicture, EmptyBrokenHeicAndIconFiles)
{
    QTemporaryDir dir;
    const QString empty = writeTestFile(dir, "empty.png", {});
    const PreviewPictureResult e = LoadPreviewPicture(request(empty, "/png/"));
    EXPECT_TRUE(e.ok);
    EXPECT_EQ(e.kind, PreviewPictureResult::Kind::Empty);

    const QString broken = writeTestFile(dir, "broken.jpg", QByteArray("\xFF\xD8\xFFnot a jpeg at all", 20));
    const PreviewPictureResult b = LoadPreviewPicture(request(broken, "/jpg/"));
    EXPECT_FALSE(b.ok);
    EXPECT_TRUE(b.error.startsWith(u"FreeImage - "_s)) << b.error.toStdString();
    EXPECT_TRUE(b.error.contains(u" | "_s));

    // The literal is split so that \x18 can't take the f of ftyp as a further hex digit; the
    // length is given because the bytes begin with zeros.
    const QString heic = writeTestFile(dir, "x.heic",
        QByteArray("\0\0\0\x18"
                   "ftypheic garbage",
            20));
    const PreviewPictureResult h = LoadPreviewPicture(request(heic, "/heic/"));
    EXPECT_FALSE(h.ok);
    EXPECT_TRUE(h.error.startsWith(u"WIC heic: "_s)) << h.error.toStdString();

    // Widest 256 + 10 = 266; height 5 + 26 + 42 + 58 + 266 = 397.
    EXPECT_EQ(IconStripSize({ { 16, 16 }, { 32, 32 }, { 48, 48 }, { 256, 256 } }), QSize(266, 397));
    const QString ico = writeTestFile(dir, "a.ico", iconBytes());
    const PreviewPictureResult i = LoadPreviewPicture(request(ico, "/ico/"));
    ASSERT_TRUE(i.ok);
    EXPECT_EQ(i.kind, PreviewPictureResult::Kind::Icon);
    // The 32 x 32 entry keeps its place in the strip although its data can't be read.
    EXPECT_EQ(i.image.size(), QSize(42, 5 + 26 + 42));
    EXPECT_EQ(i.image.pixelColor(10, 10), QColor(0x20, 0x80, 0xC0));
    EXPECT_FALSE(i.sizeRead);

    const QString notIcon = writeTestFile(dir, "b.ico", "plain text");
    EXPECT_EQ(LoadPreviewPicture(request(notIcon, "/ico/")).kind, PreviewPictureResult::Kind::IconNotRead);
}
