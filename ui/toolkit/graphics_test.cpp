#include "ui/toolkit/graphics.h"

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
    EXPECT_DOUBLE_EQ(GetDpiScaleFactor(), 1.0);
    EXPECT_EQ(ColorToRGBHex(0), u"000000"_s);
    EXPECT_EQ(ColorToRGBHex(255), u"FF0000"_s);
    EXPECT_EQ(ColorToRGBHex(0x563412), u"123456"_s);
}

TEST(Graphics, ZoomPicture1)
{
    EXPECT_EQ(ZoomedSize({ 50, 40 }, { 100, 100 }), QSize(50, 40));
    EXPECT_EQ(ZoomedSize({ 200, 200 }, { 100, 100 }), QSize(100, 100));
    EXPECT_EQ(ZoomedSize({ 1000, 10 }, { 100, 100 }), QSize(100, 1));
    EXPECT_EQ(ZoomedSize({ 10, 1000 }, { 100, 100 }), QSize(1, 100));

    PictureBox source, target;
    QPixmap pic(400, 200);
    pic.fill(Qt::red);
    source.setPicture(pic);
    target.resize(100 + target.frameWidth() * 2, 100 + target.frameWidth() * 2);
    ZoomPicture1(source, target, true, 2);
    EXPECT_EQ(target.Picture().size(), QSize(100, 50));
    EXPECT_EQ(target.contentsRect().size(), QSize(100, 50));
    EXPECT_EQ(target.Picture().toImage().pixelColor(50, 25), QColor(Qt::red));
}
