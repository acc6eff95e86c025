/*
 * Table-driven checks of cell number formatting and of reducing RTF to plain text. Each entry
 * pairs an input with its expected text, and a failing entry prints its input.
 */
#include "ui/runtime/treelist/treelisttext.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace velmor;
using namespace Qt::StringLiterals;

TEST(TreeListText, NumberFormats)
{
    // The overload without a locale uses the default one, so it is fixed here to keep the
    // separators independent of the machine. The last line of the test sets the system locale for
    // the tests that follow.
    QLocale::setDefault(QLocale::c());
    // Besides grouping, the entries cover rounding (999.5 gives 1,000), blank sections for zero
    // and negative values, numeric text, and text that is no number.
    struct Case
    {
        QVariant value;
        QString format;
        QString expected;
    } cases[] = {
        { 1234567, u"*###,###,##0*;;;"_s, u"1,234,567"_s },
        { 0, u"*###,###,##0*;;;"_s, u""_s },
        { QVariant(), u"*###,###,##0*;;;"_s, u""_s },
        { -1.0, u"*###,###,##0*;;;"_s, u""_s }, // "not measured" stays blank
        { 999.5, u"*###,###,##0*;;;"_s, u"1,000"_s },
        { 0, u"*###,###,##0*;;-;"_s, u"-"_s },
        { 2, u"*###,###,##0*;;-;"_s, u"2"_s },
        { 85, u"*##0*%;;;"_s, u"85%"_s },
        { 100.0, u"*##0*%;;;"_s, u"100%"_s },
        { 0, u"*##0*%;;;"_s, u""_s },
        { 1536.0 / 1024, u"###,##0.00"_s, u"1.50"_s },
        { 12345678.9, u"###,##0.00"_s, u"12,345,678.90"_s },
        { 0.0, u"###,##0.00"_s, u"0.00"_s },
        { u"1234"_s, u"*###,###,##0*;;;"_s, u"1,234"_s },
        { u"abc"_s, u"*###,###,##0*;;;"_s, u"abc"_s },
        { 7, u"*#,##0* Bytes"_s, u"7 Bytes"_s },
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatCellNumber(c.value, c.format), c.expected)
            << c.value.toString().toStdString() << " " << c.format.toStdString();
    QLocale::setDefault(QLocale::system());
}

TEST(TreeListText, RichTextShowsAsPlainText)
{
    struct Case
    {
        QString rtf;
        QString expected;
    } cases[] = {
        { u"plain"_s, u"plain"_s },
        { u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Tahoma;}}\\f0\\fs16 C:\\\\Daten\\par}"_s,
            u"C:\\Daten"_s },
        { u"{\\rtf1 \\u20013?\\u25991?}"_s, u"\u4e2d\u6587"_s },
        { u"{\\rtf1 \\u-3968?x}"_s, QString(QChar(char16_t(61568))) + u"x"_s },
        { u"{\\rtf1 caf\\'e9 \\{x\\}}"_s, u"caf\u00e9 {x}"_s }, { u"{\\rtf1{\\*\\generator w;}a}"_s, u"a"_s },
        { u"{\\rtf1 a\\"_s, u"a"_s }, // cut short: no crash, what was read
    };
    for (const Case &c : cases)
        EXPECT_EQ(RichTextToPlain(c.rtf), c.expected) << c.rtf.toStdString();
}
