/*
 * Checks number formatting with tables of value, pattern and exact expected text, one for runtime
 * patterns and one for grid cell patterns. Every call names its locale, so results do not depend
 * on the machine's regional settings. The last test has no expected texts: it compares two ways of
 * formatting the same value with each other, for three locales.
 */
#include "platform/compat/vbformat.h"

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

struct Case
{
    double value;
    QString pattern;
    QString expected;
};

} // namespace

TEST(VbFormat, NumberPatterns)
{
    // An escaped percent sign is only text, so 12.5 gives 12.5%, while a bare one multiplies and
    // turns 0.5 into 50%. A negative value that rounds to zero loses its sign, as -0.001 does at
    // two decimals. With an empty second section -5 falls back to the first one and keeps its
    // minus.
    const Case cases[] = {
        { 0, u"###,###,##0"_s, u"0"_s },
        { 1024, u"###,###,##0"_s, u"1,024"_s },
        { 1234567890123.0, u"###,###,##0"_s, u"1,234,567,890,123"_s },
        { 999.5, u"###,###,##0"_s, u"1,000"_s },
        { 0, u"###,##0.00"_s, u"0.00"_s },
        { 1.5, u"###,##0.00"_s, u"1.50"_s },
        { 1024.0, u"###,##0.00"_s, u"1,024.00"_s },
        // Half away from zero on the 15-digit form.
        { 0.125, u"0.00"_s, u"0.13"_s },
        { 1.005, u"0.00"_s, u"1.01"_s },
        { 2.675, u"0.00"_s, u"2.68"_s },
        { 0.97558, u"###,##0.00"_s, u"0.98"_s },
        { 9.999, u"0.00"_s, u"10.00"_s },
        { 7, u"00"_s, u"07"_s },
        { 123, u"00"_s, u"123"_s },
        { 5, u"#0"_s, u"5"_s },
        { 0, u"#0"_s, u"0"_s },
        { 0, u"#"_s, u""_s },
        { 5, u"000"_s, u"005"_s },
        { 1000, u"000"_s, u"1000"_s },
        { 12.5, u"##0.0#\\%"_s, u"12.5%"_s },
        { 12.345, u"##0.0#\\%"_s, u"12.35%"_s },
        { 100, u"##0.0#\\%"_s, u"100.0%"_s },
        { 0.5, u"0%"_s, u"50%"_s },
        { 5, u"#.##"_s, u"5."_s },
        { 3, u"\"n=\"0"_s, u"n=3"_s },
        // Signs and sections.
        { -1234.5, u"###,##0.00"_s, u"-1,234.50"_s },
        { -0.001, u"0.00"_s, u"0.00"_s },
        { -5, u"0;(0)"_s, u"(5)"_s },
        { 0, u"0;(0);\"none\""_s, u"none"_s },
        { -5, u"0;;\"none\""_s, u"-5"_s },
        { 0, u"0;;"_s, u"0"_s },
    };
    // EXPECT_EQ lets the loop go on after a failed row; the streamed value and pattern tell which
    // row it was.
    for (const Case &c : cases)
        EXPECT_EQ(VbFormatNumber(c.value, c.pattern, kEnglish), c.expected)
            << c.value << " " << c.pattern.toStdString();
}

TEST(VbFormat, RegionalSeparators)
{
    // The pattern keeps "," for grouping and "." for decimals in every locale; only the characters
    // in the output change.
    EXPECT_EQ(VbFormatNumber(1234567.891, u"###,##0.00"_s, kGerman), u"1.234.567,89"_s);
    EXPECT_EQ(VbFormatNumber(1234567, u"###,###,##0"_s, kGerman), u"1.234.567"_s);
}

TEST(VbFormat, GridCellFormats)
{
    const Case cases[] = {
        { 1234567, u"*###,###,##0*;;;"_s, u"1,234,567"_s },
        { 1234567890123.0, u"*###,###,###,##0*;;;"_s, u"1,234,567,890,123"_s },
        { 0, u"*###,###,##0*;;;"_s, u""_s },
        { -1, u"*###,###,##0*;;;"_s, u""_s },
        { 85, u"*##0*%;;;"_s, u"85%"_s },
        { 100, u"*##0*%;;;"_s, u"100%"_s },
        { 0, u"*##0*%;;;"_s, u""_s },
        // Without sections a grid format shows every value.
        { 0, u"###,##0"_s, u"0"_s },
        { -1234, u"###,##0"_s, u"-1,234"_s },
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatGridNumber(c.value, c.pattern, kEnglish), c.expected)
            << c.value << " " << c.pattern.toStdString();
}

// Whole numbers through sections of digit places take a short way; an empty
// literal in the section sends the same value through the general one.
TEST(VbFormat, WholeNumbersMatchTheGeneralPath)
{
    // 123456789012345 has exactly 15 digits and the two values at 2^53 have 16, so both ways must
    // also agree beyond the 15-digit form.
    const double values[] = { 0, 1, 7, 999, 1000, 1001, 999999, 1e6, 123456789012345.0, 9007199254740991.0,
        9007199254740992.0, -1, -1234, -1e12 };
    // Commas stand before, between and after the digit places here, and the 25 zeros pad even the
    // longest value.
    const QString patterns[] = { u"#"_s, u"0"_s, u"#0"_s, u"00"_s, u"000"_s, u"###,##0"_s, u"#,##0"_s,
        u"*###,###,##0*"_s, u",##0"_s, u"##,"_s, u"0,0"_s, u"#,#,#,0"_s, u"0#0"_s, QString(25, u'0') };
    const QLocale locales[] = { kEnglish, kGerman, QLocale(QLocale::French, QLocale::France) };
    for (const QLocale &locale : locales)
        for (const QString &pattern : patterns)
            for (const double value : values) {
                // The quoted empty literal adds nothing to the output, so any difference comes
                // from the path taken.
                const QString general = pattern + u"\"\""_s;
                EXPECT_EQ(FormatGridNumber(value, pattern, locale), FormatGridNumber(value, general, locale))
                    << value << " " << pattern.toStdString();
                // Outside grid formats "*" is an ordinary character that would be shown, so those
                // patterns are compared through FormatGridNumber alone.
                if (!pattern.contains(u'*')) {
                    EXPECT_EQ(VbFormatNumber(value, pattern, locale), VbFormatNumber(value, general, locale))
                        << value << " " << pattern.toStdString();
                }
            }
}
