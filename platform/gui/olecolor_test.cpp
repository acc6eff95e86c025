#include "platform/compat/cp1252.h"
#include "platform/gui/olecolor.h"

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

TEST(OleColor, PlainAndSystemColours)
{
    EXPECT_EQ(OleColorToQColor(0x0000FFu), QColor(255, 0, 0));
    EXPECT_EQ(OleColorToQColor(0xFF0000u), QColor(0, 0, 255));
    EXPECT_EQ(OleColorToQColor(0x123456u), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(QColorToOleColor(QColor(0x56, 0x34, 0x12)), 0x123456u);
    EXPECT_EQ(QColorToOleColor(QColor(1, 2, 3, 4)), 0x030201u);
    EXPECT_EQ(QColorToOleColorSigned(QColor(255, 255, 255)), 16777215);

    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(4, 5, 6));
    palette.setColor(QPalette::Active, QPalette::Base, QColor(7, 8, 9));
    palette.setColor(QPalette::Active, QPalette::ButtonText, QColor(10, 11, 12));
    EXPECT_EQ(OleColorToQColor(0x8000000Fu, palette), QColor(1, 2, 3)); // button face
    EXPECT_EQ(OleColorToQColor(0x8000000Du, palette), QColor(4, 5, 6)); // highlight
    EXPECT_EQ(OleColorToQColor(0x80000005u, palette), QColor(7, 8, 9)); // window
    EXPECT_EQ(OleColorToQColor(0x80000012u, palette), QColor(10, 11, 12)); // button text
    EXPECT_TRUE(OleColorToQColor(0x8000000Fu).isValid());
}

TEST(Cp1252, EveryByteReadsBack)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = Cp1252ToString(all);
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(StringToCp1252(text), all);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x81), QChar(0x81));
    EXPECT_EQ(text.at(0x9F), QChar(0x0178));
    EXPECT_EQ(text.at(0xE4), QChar(0xE4));
    EXPECT_EQ(Cp1252ToString("Gr\xf6\xdf"
                             "e \x80"),
        u"Größe €"_s);
    // Characters outside the code page, a surrogate pair among them, become one "?" each.
    EXPECT_EQ(StringToCp1252(u"a\u0100b\U0001F600c"_s), QByteArray("a?b?c"));
}
