/*
 * Checks the size, duration, rounding, DOS date and attribute formatters with tables of inputs and
 * expected results, chosen mostly at the borders where the output changes its form. The unit names
 * are state shared by the whole process, so the test that replaces them has to put them back for
 * the tests after it.
 */
#include "platform/formats/formatting.h"

#include "platform/compat/oledate.h"

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// A fixed locale, so that the separators do not depend on the machine the tests run on.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Restores the built-in unit names after a test that installs others.
struct UnitNamesGuard
{
    // Runs when the test leaves its scope, also after a failed ASSERT that returns early.
    ~UnitNamesGuard()
    {
        SetSizeUnitNames({ u"Bytes"_s, u"KB"_s, u"MB"_s, u"GB"_s, u"TB"_s, u"Automatisch"_s });
    }
};

} // namespace

TEST(Formatting, SizeAuto)
{
    // Pairs on both sides of each unit limit. 1047527424 is 999 * 1,048,576 and still MB; one byte
    // more is 0.9756 GB, shown as 0.98.
    const std::pair<qint64, QString> cases[] = {
        { 0, u"0 Bytes"_s },
        { 1024, u"1,024 Bytes"_s },
        { 1025, u"1.00 KB"_s },
        { 1536, u"1.50 KB"_s },
        { 1048576, u"1,024.00 KB"_s },
        { 1572864, u"1.50 MB"_s },
        { 1047527424, u"999.00 MB"_s },
        { 1047527425, u"0.98 GB"_s },
        { 1099511627776, u"1,024.00 GB"_s },
        { 1099511627777, u"1.00 TB"_s },
        { 5 * 1099511627776, u"5.00 TB"_s },
    };
    for (const auto &[size, text] : cases)
        EXPECT_EQ(FormatSizeAuto(size, true, kEnglish), text) << size;
    EXPECT_EQ(FormatSizeAuto(1536, false, kEnglish), u"1.50"_s);
    EXPECT_EQ(FormatSizeAuto(u"1536"_s, true, kEnglish), u"1.50 KB"_s);
    // The German locale changes the decimal separator, not the unit name.
    EXPECT_EQ(FormatSizeAuto(1536, true, QLocale(QLocale::German, QLocale::Germany)), u"1,50 KB"_s);
}

TEST(Formatting, SizeInUnit)
{
    struct Case
    {
        int unit;
        qint64 size;
        bool showUnit;
        QString text;
    };
    // Codes 0 to 5 are the known units, with 4 the automatic choice and 5 TB; 6 and -1 stand for
    // unknown codes, which give an empty text even with showUnit set.
    const Case cases[] = {
        { 0, 0, false, u"0"_s },
        { 0, 1234567, true, u"1,234,567 Bytes"_s },
        { 1, 0, false, u"0.00"_s },
        { 1, 1536, true, u"1.50 KB"_s },
        { 2, 1572864, false, u"1.50"_s },
        { 3, 1073741824, true, u"1.00 GB"_s },
        // Automatic: always with its unit, and no TB step.
        { 4, 1536, false, u"1.50 KB"_s },
        { 4, 1024, false, u"1,024 Bytes"_s },
        { 4, 2 * 1099511627776, false, u"2,048.00 GB"_s },
        { 4, 1047527425, false, u"0.98 GB"_s },
        { 5, 1099511627776, true, u"1.00 TB"_s },
        { 5, 1099511627776, false, u"1.00"_s },
        { 6, 1, true, u""_s },
        { -1, 1, true, u""_s },
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatSizeInUnit(c.unit, c.size, c.showUnit, kEnglish), c.text) << c.unit << " " << c.size;
    // A text counts by its leading number: "4096 files" is 4096, and a text without one is 0.
    EXPECT_EQ(FormatSizeInUnit(0, u"4096 files"_s, false, kEnglish), u"4,096"_s);
    EXPECT_EQ(FormatSizeInUnit(0, u"none"_s, false, kEnglish), u"0"_s);
}

TEST(Formatting, TranslatedUnitNames)
{
    // Declared before the names are replaced, so that they are restored however the test ends.
    UnitNamesGuard guard;
    SetSizeUnitNames({ u"B"_s, u"KiB"_s, u"MiB"_s, u"GiB"_s, u"TiB"_s, u"Auto"_s });
    EXPECT_EQ(FormatSizeAuto(1099511627777, true, kEnglish), u"1.00 TiB"_s);
    EXPECT_EQ(FormatSizeInUnit(4, 1536, false, kEnglish), u"1.50 KiB"_s);
    // The TB code keeps its fixed text.
    EXPECT_EQ(FormatSizeInUnit(5, 1099511627776, true, kEnglish), u"1.00 TB"_s);
    // Index 5 of the name table is the automatic choice, unlike unit code 5, which is TB.
    EXPECT_EQ(SizeUnitName(5), u"Auto"_s);
    EXPECT_EQ(SizeUnitName(6), QString());
}

TEST(Formatting, Durations)
{
    // 59 and 60 show the step from seconds to minutes, 3599 and 3600 the step to the form with
    // hours. 86400 and 360000 show that hours do not wrap into days.
    const std::pair<qint32, QString> cases[] = {
        { 0, u"0:00"_s },
        { 7, u"0:07"_s },
        { 59, u"0:59"_s },
        { 60, u"1:00"_s },
        { 125, u"2:05"_s },
        { 3599, u"59:59"_s },
        { 3600, u"1:00:00"_s },
        { 3725, u"1:02:05"_s },
        { 86400, u"24:00:00"_s },
        { 360000, u"100:00:00"_s },
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(ConvertToHHMMSS(seconds), text) << seconds;
}

TEST(Formatting, RoundUpIsTheCeilingForFactorOne)
{
    const std::pair<double, double> cases[]
        = { { 2.1, 3 }, { 2, 2 }, { -1.5, -1 }, { 0, 0 }, { -2, -2 }, { 99.0001, 100 } };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(RoundUp(value, 1), expected) << value;
    // 2.21 * 10 lies above 22, so it goes up to 23, and 23 / 10 is the same double as the literal
    // 2.3.
    EXPECT_EQ(RoundUp(2.21, 10), 2.3);
}

TEST(Formatting, DosDateTime)
{
    // 2026-12-19 14:33:52: date (46 << 9) | (12 << 5) | 19, time (14 << 11) | (33 << 5) | 26.
    const quint16 date = (46 << 9) | (12 << 5) | 19;
    const quint16 time = (14 << 11) | (33 << 5) | 26;
    EXPECT_EQ(OleDateToDateTime(DosDateTimeToDate(date, time)),
        QDateTime(QDate(2026, 12, 19), QTime(14, 33, 52), Qt::LocalTime));
    // Year bits of 0 mean 1980, so this is the earliest valid date; day and month count from 1.
    EXPECT_EQ(OleDateToDateTime(DosDateTimeToDate((0 << 9) | (1 << 5) | 1, 0)).date(), QDate(1980, 1, 1));
    // The functions return this same value for each rejected input, so comparing doubles exactly
    // is fine.
    const double invalid = OleDateFromParts(1601, 1, 1);
    EXPECT_EQ(DosDateTimeToDate(0, 0), invalid); // day and month 0
    EXPECT_EQ(DosDateTimeToDate((46 << 9) | (2 << 5) | 30, 0), invalid); // 30 February
    EXPECT_EQ(DosDateTimeToDate((46 << 9) | (13 << 5) | 1, 0), invalid); // month 13
    EXPECT_EQ(DosDateTimeToDate(date, (24 << 11)), invalid); // hour 24
    EXPECT_EQ(DosDateTimeToDate(date, (1 << 11) | (60 << 5)), invalid); // minute 60
    // The field holds half the seconds: 30 means 60, one step past the last valid value, 29 for
    // 58.
    EXPECT_EQ(DosDateTimeToDate(date, 30), invalid); // second 60
}

TEST(Formatting, AttributeLetters)
{
    // 0x1FFFF sets the 17 lowest bits, but 0x8, 0x40 and 0x8000 have no letter, which leaves 14
    // letters. The case 0x40 | 0x8 has none at all and gives an empty text.
    const std::pair<qint32, QString> cases[] = {
        { 0x10, u"D"_s },
        { 0x27, u"AHRS"_s },
        { 0x21, u"AR"_s },
        { 0x23, u"AHR"_s },
        { 0, u""_s },
        { -1, u""_s },
        { 0x80, u"N"_s },
        { 0x400 | 0x10, u"DL"_s },
        { 0x1FFFF, u"ACDEHILNOPRSTV"_s },
        { 0x40 | 0x8, u""_s },
    };
    for (const auto &[attributes, text] : cases)
        EXPECT_EQ(xFormatFileAttribute(attributes), text) << attributes;
}
