/*
 * Checks the texts, colour and size arithmetic, picture scaling and bitmap conversion. The message
 * box is replaced by a handler that records what would be shown, so no test waits for a user.
 */
#include "ui/toolkit/graphics.h"

#include "platform/compat/msgboxhook.h"
#include "ui/runtime/controls/picturebox.h"

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

TEST(Graphics, ScreenFactsAndColours)
{
    EXPECT_EQ(ColorDepthText(24), u"TrueColor (16777216)"_s);
    EXPECT_EQ(ColorDepthText(32), u"TrueColor (4294967296)"_s);
    EXPECT_EQ(ColorDepthText(16), u"HighColor (65536)"_s);
    EXPECT_EQ(ColorDepthText(1), u"Monchrom"_s);
    EXPECT_EQ(ColorDepthText(12), u"UNKNOWN"_s);
    EXPECT_NE(GetColorDepthText(), QString());
    // Holds only where the primary screen reports about 96 dots per inch, or where there is none.
    EXPECT_DOUBLE_EQ(GetDpiScaleFactor(), 1.0);
    EXPECT_EQ(ColorToRGBHex(0), u"000000"_s);
    EXPECT_EQ(ColorToRGBHex(255), u"FF0000"_s);
    // Three different bytes reveal a wrong order, which 0 could not.
    EXPECT_EQ(ColorToRGBHex(0x563412), u"123456"_s);
}

TEST(Graphics, ZoomPicture1)
{
    EXPECT_EQ(ZoomedSize({ 50, 40 }, { 100, 100 }), QSize(50, 40));
    EXPECT_EQ(ZoomedSize({ 200, 200 }, { 100, 100 }), QSize(100, 100));
    // The long side sets the factor 0.1, so the short side of 10 becomes 1.
    EXPECT_EQ(ZoomedSize({ 1000, 10 }, { 100, 100 }), QSize(100, 1));
    EXPECT_EQ(ZoomedSize({ 10, 1000 }, { 100, 100 }), QSize(1, 100));

    PictureBox source, target;
    QPixmap pic(400, 200);
    pic.fill(Qt::red);
    source.setPicture(pic);
    // The frame is added on both sides, which leaves exactly 100 x 100 for the picture.
    target.resize(100 + target.frameWidth() * 2, 100 + target.frameWidth() * 2);
    ZoomPicture1(source, target, true, 2);
    EXPECT_EQ(target.Picture().size(), QSize(100, 50));
    // The 400 x 200 picture is drawn at 100 x 50, and the box's inner height follows it from 100
    // down to 50.
    EXPECT_EQ(target.contentsRect().size(), QSize(100, 50));
    EXPECT_EQ(target.Picture().toImage().pixelColor(50, 25), QColor(Qt::red));
}

TEST(Graphics, GdiplusStatusIsShownOnlyWhenNotOk)
{
    QStringList shown;
    const MsgBoxHandler before = SetMsgBoxHandler([&](const MsgBoxRequest &r) {
        shown << r.Prompt + u"|"_s + r.Title;
        // Answers the box at once with 1; CheckGdiplusStatus does not use the answer.
        return qint32(1);
    });
    EXPECT_EQ(CheckGdiplusStatus(0), 0);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(CheckGdiplusStatus(3), 3);
    EXPECT_EQ(CheckGdiplusStatus(99), 99);
    // The handler refers to the local list shown, so the former one must be back before this test
    // returns.
    SetMsgBoxHandler(before);
    EXPECT_EQ(shown,
        QStringList({ u"Out Of Memory. GDI+ Error:3|GDI Error"_s,
            u"Unknown GDI+ Error. GDI+ Error:99|GDI Error"_s }));
    EXPECT_EQ(GetGdiplusStatusText(14), u"FontFamily Not Found."_s);
    EXPECT_EQ(GetGdiplusStatusText(20), u"Property Not Supported."_s);
    EXPECT_EQ(GetGdiplusStatusText(0), u"Unknown GDI+ Error."_s);
}

TEST(Graphics, PictureFromHandleOwnsTheBitmap)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    // Half-transparent pixels with four different channel values show whether alpha survives and
    // whether red and blue are swapped. The red corner pixel shows whether the rows are upside
    // down.
    image.fill(qRgba(18, 52, 86, 128));
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    const Bitmap bitmap = BitmapFromImage(image);
    const Picture bmp = CreatePictureFromHandle(bitmap, 1);
    ASSERT_EQ(bmp.type(), Picture::Type::Bitmap);
    EXPECT_EQ(bmp.image().size(), QSize(3, 2));
    EXPECT_EQ(qRed(bmp.image().pixel(0, 0)), 255);
    // The same source pixel has alpha 255 as a bitmap and keeps its 128 as an icon.
    EXPECT_EQ(qAlpha(bmp.image().pixel(1, 1)), 255);
    const Picture icon = CreatePictureFromHandle(bitmap, 3);
    ASSERT_EQ(icon.type(), Picture::Type::Icon);
    EXPECT_EQ(qAlpha(icon.image().pixel(1, 1)), 128);
    EXPECT_EQ(qBlue(icon.image().pixel(1, 1)), 86);
    EXPECT_TRUE(CreatePictureFromHandle(Bitmap(), 1).isEmpty());
}
