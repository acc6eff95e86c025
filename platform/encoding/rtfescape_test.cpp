/*
 * Compares escaped texts with their expected RTF, first without the header over the character
 * ranges, then with the header and for empty input.
 */
#include "platform/encoding/rtfescape.h"

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

TEST(RtfEscape, Table)
{
    struct Case
    {
        QString in;
        QString out;
    };
    // The rows cover CR with and without LF, a lone LF as \'0A, and the step from 32767 to 32768,
    // where the number turns negative.
    const Case cases[] = {
        { u"a{b}c\\"_s, u"a\\{b\\}c\\\\"_s },
        { u"1\r\n2"_s, u"1\\line 2"_s },
        { u"1\r2"_s, u"1\\line 2"_s },
        { u"1\n2\t3"_s, u"1\\'0A2\\'093"_s },
        { u"\u00e4"_s, u"\\'E4"_s },
        { u"\u20ac"_s, u"\\u8364?"_s },
        { QString(QChar(char16_t(40000))), u"\\u-25536?"_s },
        { QString(QChar(char16_t(32767))) + QChar(char16_t(32768)), u"\\u32767?\\u-32768?"_s },
        // A surrogate pair goes out as its two units.
        { u"\U0001F600"_s, u"\\u-10179?\\u-8704?"_s },
        { u"~\u007f"_s, u"~\u007f"_s },
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetRtfUnicodeEscapedString2(c.in, false), c.out) << c.in.toStdString();
}

TEST(RtfEscape, HeaderAndEmpty)
{
    EXPECT_EQ(GetRtfUnicodeEscapedString2(u"x"_s, true), u"{\\rtf1\\ansicpg1252\\uc1 x}"_s);
    // The header must not turn an empty text into an empty document.
    EXPECT_EQ(GetRtfUnicodeEscapedString2(QString(), true), QString());
    EXPECT_EQ(GetRtfUnicodeEscapedString2(QString(), false), QString());
}
