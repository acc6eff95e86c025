/*
 * Runs Init_ColorScheme over chosen modes and themes and compares the globals and boxes it leaves
 * behind. The second test calls it several times in a row, since its result depends on the mode
 * before.
 */
#include "app/base/colorscheme.h"

#include <gtest/gtest.h>

using namespace velmor;

TEST(ColorScheme, ModesAndThemes)
{
    const struct
    {
        qint32 mode, theme;
        quint32 back, text, face, themeBack, themeText, group, archive, hardlink;
    } cases[] = {
        { ColorModeStandard, 14, 0xFFFFFF, 0, 0x8000000F, 0xE9DBD6, 0, 0xF8F8E4, 0x2B6868, 0xFF0000 },
        { ColorModeDark, 21, 0x302D2D, 0xFFFFFF, 0x4A4646, 0x302D2D, 0xFFFFFF, 0x4A4646, 0x419C9C, 0xFF9933 },
        { ColorModeDark, 8, 0xE5D7D7, 0, 0xDBC8C8, 0xE5D7D7, 0, 0xDBC8C8, 0x2B6868, 0xFF0000 },
        { ColorModeDark, 0, 0xF2D5C2, 0, 0xEEC7AC, 0xEEC7AC, 0, 0xEEC7AC, 0x2B6868, 0xFF0000 },
        { ColorModeDark, 13, 0xEBBE9E, 0, 0xF2AC82, 0xF5BE9E, 0, 0xF2AC82, 0x347C7C, 0xFF0000 },
        // No theme chosen: grey back, standard face and group, theme colour F0F0F0.
        { ColorModeDark, -1, 0xA0A0A0, 0, 0x8000000F, 0xF0F0F0, 0, 0xF8F8E4, 0x2B6868, 0xFF0000 },
        { ColorModeDark, 22, 0xA0A0A0, 0, 0x8000000F, 0xF0F0F0, 0, 0xF8F8E4, 0x2B6868, 0xFF0000 },
    };
    for (const auto &c : cases) {
        g_bDarkMode = false;
        g_ThemeIndex = c.theme;
        // Fresh boxes for each case, because the call writes its row colours back and would carry
        // them into the next.
        ColorBoxes boxes {};
        boxes[0] = { 0x123456, 0x654321 };
        Init_ColorScheme(c.mode, boxes);
        EXPECT_EQ(g_BackColor, c.back) << c.mode << " " << c.theme;
        EXPECT_EQ(g_TextColor, c.text) << c.theme;
        EXPECT_EQ(g_FaceColor, c.face) << c.theme;
        // The frame takes the accent like the face, but where no row applies it stays 0xC3C3C3
        // while the face is the system colour.
        EXPECT_EQ(
            g_FrameColor, c.mode == ColorModeStandard || c.theme < 0 || c.theme > 21 ? 0xC3C3C3u : c.face);
        EXPECT_EQ(g_ThemeBackColor, c.themeBack) << c.theme;
        EXPECT_EQ(g_ThemeTextColor, c.themeText) << c.theme;
        EXPECT_EQ(boxes[3].back, c.group) << c.theme;
        EXPECT_EQ(boxes[4].text, c.archive) << c.theme;
        EXPECT_EQ(boxes[6].text, c.hardlink) << c.theme;
        // The selections keep their standard colours; box 0 is never overwritten.
        EXPECT_EQ(boxes[1].back, 0xFF9933u);
        EXPECT_EQ(boxes[2].back, 0x3D9291u);
        EXPECT_EQ(boxes[0].back, 0x123456u);
        EXPECT_EQ(g_bDarkMode, c.mode != ColorModeStandard);
        EXPECT_EQ(&g_ColorSchemeBack, &g_BackColor);
    }
    g_bDarkMode = false;
    g_ThemeIndex = 0;
}

TEST(ColorScheme, RepaintOnlyOutsideOrOnTheWayBackToStandard)
{
    g_ThemeIndex = 14;
    // The first expectation holds only if the mode before was not dark, so the flag is cleared
    // explicitly.
    g_bDarkMode = false;
    ColorBoxes boxes {};
    EXPECT_FALSE(Init_ColorScheme(ColorModeStandard, boxes));
    EXPECT_TRUE(Init_ColorScheme(ColorModeDark, boxes));
    EXPECT_TRUE(Init_ColorScheme(ColorModeStandard, boxes)); // once, painting white
    EXPECT_FALSE(Init_ColorScheme(ColorModeStandard, boxes));
    // User-defined: the window from box 0, rows from the boxes as the user set them.
    boxes[0] = { 0xFFFFFF, 0 };
    boxes[4].text = 0x010203;
    boxes[1].back = 0x111111;
    // The boxes still hold the standard colours from the last call, apart from the three changes
    // above. Theme 14 stays selected but its row must not be applied, which the standard face
    // colour below confirms.
    EXPECT_TRUE(Init_ColorScheme(ColorModeUser, boxes));
    EXPECT_TRUE(g_bDarkMode);
    EXPECT_EQ(g_BackColor, 0xFFFFFFu);
    EXPECT_EQ(boxes[4].text, 0x010203u);
    EXPECT_EQ(boxes[4].back, 0xFFFFFFu);
    EXPECT_EQ(boxes[1].back, 0x111111u);
    EXPECT_EQ(g_FaceColor, 0x8000000Fu);
    g_bDarkMode = false;
    g_ThemeIndex = 0;
}
