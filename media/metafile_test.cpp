#include "media/metafile.h"

#include "media/freeimageloader.h"
#include "media/gdiplus.h"
#include "media/picturedimensions.h"
#include "tests/support/media/fixtures.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

using namespace velmor;
using namespace velmor::test;
using namespace Qt::StringLiterals;

namespace {

void put16(QByteArray &b, int v)
{
    PutLE16(b, quint16(qint16(v)));
}

// One WMF record: its size in words, its function, its parameters.
QByteArray wmfRecord(quint16 function, std::initializer_list<int> words)
{
    QByteArray r;
    PutLE32(r, quint32(3 + words.size()));
    PutLE16(r, function);
    for (int w : words)
        put16(r, w);
    return r;
}

// A placeable WMF of 100 x 50 logical units at 96 per inch: a red square
// (0,0)-(50,50) without outline and a blue line across the right half.
QByteArray redSquareWmf()
{
    QByteArray records;
    records += wmfRecord(0x020B, { 0, 0 }); // SETWINDOWORG y, x
    records += wmfRecord(0x020C, { 50, 100 }); // SETWINDOWEXT h, w
    records += wmfRecord(0x02FC, { 0, 0x00FF, 0x0000, 0 }); // CREATEBRUSHINDIRECT solid, red
    records += wmfRecord(0x012D, { 0 }); // SELECTOBJECT brush
    records += wmfRecord(0x02FA, { 5, 0, 0, 0, 0 }); // CREATEPENINDIRECT null pen
    records += wmfRecord(0x012D, { 1 });
    records += wmfRecord(0x041B, { 50, 50, 0, 0 }); // RECTANGLE bottom, right, top, left
    records += wmfRecord(0x01F0, { 1 }); // DELETEOBJECT the null pen
    records += wmfRecord(0x02FA, { 0, 4, 0, 0xFF0000 & 0xFFFF, 0x00FF }); // solid pen 4 wide, blue
    records += wmfRecord(0x012D, { 1 });
    records += wmfRecord(0x0214, { 25, 60 }); // MOVETO y, x
    records += wmfRecord(0x0213, { 25, 95 }); // LINETO y, x
    // CREATEFONTINDIRECT: 14 high, normal weight, "Sans"; then TEXTOUT "Hi" at (60, 32)
    records += wmfRecord(0x02FB, { -14, 0, 0, 0, 400, 0, 0, 0, 'S' | ('a' << 8), 'n' | ('s' << 8), 0 });
    records += wmfRecord(0x012D, { 2 });
    records += wmfRecord(0x0521, { 2, 'H' | ('i' << 8), 32, 60 });
    records += wmfRecord(0x0000, {}); // EOF

    QByteArray header;
    PutLE16(header, 1); // in memory
    PutLE16(header, 9);
    PutLE16(header, 0x0300);
    PutLE32(header, quint32((18 + records.size()) / 2));
    PutLE16(header, 3); // objects
    PutLE32(header, 11);
    PutLE16(header, 0);

    QByteArray placeable;
    PutLE32(placeable, 0x9AC6CDD7);
    for (int w : { 0, 0, 0, 100, 50, 96, 0, 0 })
        put16(placeable, w);
    quint16 sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= quint16(quint8(placeable[i]) | (quint8(placeable[i + 1]) << 8));
    PutLE16(placeable, sum);
    return placeable + header + records;
}

QByteArray emfRecord(quint32 type, std::initializer_list<qint64> dwords)
{
    QByteArray r;
    PutLE32(r, type);
    PutLE32(r, quint32(8 + 4 * dwords.size()));
    for (qint64 d : dwords)
        PutLE32(r, quint32(d));
    return r;
}

// An EMF of 100 x 50 pixels: a green square (0,0)-(50,50) without outline.
QByteArray greenSquareEmf()
{
    QByteArray records;
    records += emfRecord(39, { 1, 0, 0x0000FF00, 0 }); // CREATEBRUSHINDIRECT 1: solid green
    records += emfRecord(37, { 1 }); // SELECTOBJECT
    records += emfRecord(37, { 0x80000008 }); // SELECTOBJECT the stock null pen
    records += emfRecord(43, { 0, 0, 50, 50 }); // RECTANGLE
    records += emfRecord(14, { 0, 16, 20 }); // EOF
    QByteArray header;
    PutLE32(header, 1);
    PutLE32(header, 88);
    for (qint64 v : { 0, 0, 99, 49, 0, 0, 2646, 1323 })
        PutLE32(header, quint32(v));
    PutLE32(header, 0x464D4520); // " EMF"
    PutLE32(header, 0x10000);
    PutLE32(header, quint32(88 + records.size()));
    PutLE32(header, 6); // records
    PutLE16(header, 2); // handles
    PutLE16(header, 0);
    for (qint64 v : { 0, 0, 0, 1024, 768, 271, 203 })
        PutLE32(header, quint32(v));
    return header + records;
}

// The picture drawn on white, as a viewer shows it.
QImage onWhite(const QImage &image)
{
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, image);
    return flat;
}

bool near(QRgb pixel, QRgb want)
{
    return qAbs(qRed(pixel) - qRed(want)) < 40 && qAbs(qGreen(pixel) - qGreen(want)) < 40
        && qAbs(qBlue(pixel) - qBlue(want)) < 40;
}

} // namespace

TEST(Metafile, DrawsWhatTheRecordsSay)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        MetafileKind kind;
        QRgb fill;
        bool line;
    };
    const Case cases[] = {
        { "wmf", redSquareWmf(), MetafileKind::Wmf, qRgb(255, 0, 0), true },
        { "emf", greenSquareEmf(), MetafileKind::Emf, qRgb(0, 255, 0), false },
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MetafileKindOf(c.bytes), c.kind);
        EXPECT_EQ(MetafileSize(c.bytes), QSize(100, 50));
        QImage image;
        QString error;
        ASSERT_TRUE(RenderMetafile(c.bytes, image, error)) << error.toStdString();
        ASSERT_EQ(image.size(), QSize(100, 50));
        const QImage flat = onWhite(image);
        flat.save(testOutputDir() + u"/metafile-"_s + QLatin1String(c.name) + u".png"_s);
        EXPECT_TRUE(near(flat.pixel(20, 20), c.fill)) << Qt::hex << flat.pixel(20, 20);
        EXPECT_TRUE(near(flat.pixel(45, 5), c.fill));
        EXPECT_TRUE(near(flat.pixel(75, 10), qRgb(255, 255, 255))); // outside the square
        if (c.line) {
            EXPECT_TRUE(near(flat.pixel(80, 25), qRgb(0, 0, 255))) << Qt::hex << flat.pixel(80, 25);
            int inked = 0; // the text's glyphs below the line
            for (int y = 32; y < 50; ++y) {
                for (int x = 58; x < 100; ++x)
                    inked += qGray(flat.pixel(x, y)) < 128;
            }
            EXPECT_GT(inked, 10);
        }

        // the loaders of the preview, the thumbnails, the dimensions and the fingerprints
        const QString path = dir.path() + u"/picture."_s + QLatin1String(c.name);
        ASSERT_TRUE(WriteAll(path, c.bytes));
        std::optional<Picture> picture = GdiplusFileToPicture(path, error);
        ASSERT_TRUE(picture) << error.toStdString();
        EXPECT_EQ(picture->image().size(), QSize(100, 50));
        picture = LoadPictureGdiplus(path, error, false, false);
        ASSERT_TRUE(picture) << error.toStdString();
        EXPECT_TRUE(near(picture->image().pixel(20, 20), c.fill));
        qint32 w = 0, h = 0;
        QString ext;
        EXPECT_TRUE(GetPictureDimensionAll(path, w, h, ext).isEmpty());
        EXPECT_EQ(QSize(w, h), QSize(100, 50));
        Bitmap bitmap;
        qint32 sizeBack = 0;
        EXPECT_EQ(FreeImageLoadScaledBitmap(
                      path, QString(), 16, error, bitmap, sizeBack, true, false, 0, false, false),
            0);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(QSize(bitmap.Width, bitmap.Height), QSize(16, 16));
    }
}

TEST(Metafile, DamagedMetafilesFailWithoutACrash)
{
    QTemporaryDir dir;
    const QByteArray files[] = { redSquareWmf(), greenSquareEmf() };
    quint32 seed = 11;
    int drawn = 0, failed = 0;
    for (const QByteArray &f : files) {
        QList<QByteArray> damaged;
        for (qsizetype cut = 0; cut < f.size(); cut += 7)
            damaged.append(f.first(cut));
        for (int round = 0; round < 150; ++round) {
            QByteArray d = f;
            for (int flips = 0; flips < 3; ++flips) {
                seed = seed * 1103515245u + 12345u;
                d[qsizetype(seed % quint32(d.size()))] = char(seed >> 16);
            }
            damaged.append(d);
        }
        for (const QByteArray &d : damaged) {
            QImage image;
            QString error;
            if (RenderMetafile(d, image, error)) {
                ++drawn;
                EXPECT_FALSE(image.isNull());
            } else {
                ++failed;
                EXPECT_FALSE(error.isEmpty());
            }
        }
    }
    EXPECT_GT(failed, 0);
    // a picture that cannot be drawn is a failed picture with its text
    const QString path = dir.path() + u"/cut.wmf"_s;
    ASSERT_TRUE(WriteAll(path, redSquareWmf().first(30)));
    QString error;
    EXPECT_FALSE(GdiplusFileToPicture(path, error));
    EXPECT_EQ(error, u"GdipCreateBitmapFromFile: Out Of Memory"_s);
}
