/*
 * Checks both text readers with tables; the texts with trailing rubbish show how Val's prefix
 * reading differs from IsNumeric's whole-text rule.
 */
#include "platform/compat/vbval.h"

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

TEST(VbVal, LeadingNumber)
{
    // "&H10000" is the first hexadecimal value past 16 bits and so stays positive. "2147483648"
    // shows that plain decimals are not wrapped to 32 bits, and "1,5" that Val knows no grouping.
    const std::pair<QString, double> cases[] = {
        { u"123"_s, 123 },
        { u"  12 34 abc"_s, 1234 },
        { u"-1.5e2x"_s, -150 },
        { u"1.5D1"_s, 15 },
        { u"3.14.15"_s, 3.14 },
        { u"abc"_s, 0 },
        { u""_s, 0 },
        { u"-"_s, 0 },
        { u".5"_s, 0.5 },
        { u"1e"_s, 1 },
        { u"+7"_s, 7 },
        { u"\t\n42"_s, 42 },
        { u"&HFF"_s, 255 },
        { u"&hFFFF"_s, -1 },
        { u"&H10000"_s, 65536 },
        { u"&HFFFFFFFF"_s, -1 },
        { u"&O17"_s, 15 },
        { u"&Hxyz"_s, 0 },
        { u"1,5"_s, 1 },
        { u"2147483648"_s, 2147483648.0 },
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(Val(text), value) << text.toStdString();
}

TEST(VbVal, IsNumeric)
{
    // Blanks are allowed around the number but not inside it, and "&H" needs at least one digit.
    // "1e" fails here although Val reads it as 1.
    const std::pair<QString, bool> cases[] = {
        { u"2"_s, true },
        { u" 2 "_s, true },
        { u"-2.5"_s, true },
        { u"2-"_s, true },
        { u"1,234"_s, true },
        { u"1e5"_s, true },
        { u"&H1F"_s, true },
        { u".5"_s, true },
        { u"5."_s, true },
        { u""_s, false },
        { u"  "_s, false },
        { u"-"_s, false },
        { u"."_s, false },
        { u"1e"_s, false },
        { u"12a"_s, false },
        { u"1 2"_s, false },
        { u"&H"_s, false },
        { u"&HG"_s, false },
        { u"--1"_s, false },
        { u"1.2.3"_s, false },
    };
    for (const auto &[text, numeric] : cases)
        EXPECT_EQ(IsNumeric(text), numeric) << text.toStdString();
}
