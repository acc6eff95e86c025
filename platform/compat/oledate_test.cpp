/*
 * Checks the OLE date conversions and the date patterns built on them. The first test runs a table
 * in both directions and then tries rounding onto midnight, values out of range and times given in
 * UTC. The other two feed dates made by OleDateFromParts to VbFormatDate, with an explicit locale,
 * so the expected texts don't depend on the machine's language settings.
 */
#include "platform/compat/oledate.h"
#include "platform/compat/vbdateformat.h"

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

} // namespace

TEST(OleDate, DaysSince1899WithTheNegativeRule)
{
    struct Case
    {
        double ole;
        QDateTime dt;
    };
    const Case cases[] = {
        { 0.0, local(1899, 12, 30) },
        { 1.0, local(1899, 12, 31) },
        { 2.0, local(1900, 1, 1) },
        { 0.25, local(1899, 12, 30, 6) },
        // Before day 0 the fraction still counts forwards from the day's start.
        { -1.25, local(1899, 12, 29, 6) },
        { -1.0, local(1899, 12, 29) },
        { -2.5, local(1899, 12, 28, 12) },
        { 46375.6065625, local(2026, 12, 19, 14, 33, 27) },
        { 2958465.0, local(9999, 12, 31) },
        { -657434.0, local(100, 1, 1) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ole);
        EXPECT_EQ(OleDateToDateTime(c.ole), c.dt);
        // Compared with a tolerance, as the fraction is a rounded quotient; 1e-9 of a day is less
        // than a tenth of a millisecond.
        EXPECT_NEAR(DateTimeToOleDate(c.dt), c.ole, 1e-9);
    }
    EXPECT_NEAR(OleDateFromParts(1899, 12, 29, 6), -1.25, 1e-12);
    EXPECT_NEAR(OleDateFromParts(2026, 12, 19, 14, 33, 27), 46375.6065625, 1e-9);
    // A time that rounds onto midnight moves to the nearest day.
    EXPECT_EQ(OleDateToDateTime(2.9999999999), local(1900, 1, 2));
    // The whole part is -1 and the time rounds to a full day, so the day moves away from zero to
    // -2, which is 28 December.
    EXPECT_EQ(OleDateToDateTime(-1.9999999999), local(1899, 12, 28));
    EXPECT_EQ(OleDateToDateTime(0.5).time(), QTime(12, 0));
    EXPECT_FALSE(OleDateToDateTime(1e300).isValid());
    EXPECT_FALSE(OleDateToDateTime(std::numeric_limits<double>::quiet_NaN()).isValid());
    EXPECT_EQ(DateTimeToOleDate(QDateTime()), 0.0);
    // A UTC time converts through local time.
    const QDateTime utc = local(2026, 6, 1, 12).toUTC();
    EXPECT_NEAR(DateTimeToOleDate(utc), OleDateFromParts(2026, 6, 1, 12), 1e-9);
    // The clock is read twice, so the two values may differ; one second is allowed.
    EXPECT_NEAR(OleNow(), DateTimeToOleDate(QDateTime::currentDateTime()), 1.0 / 86400);
}

TEST(OleDate, FormatPatterns)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const double d = OleDateFromParts(2026, 3, 7, 14, 5, 9);
    // Hour 0, which the 12-hour clock shows as 12 AM.
    const double morning = OleDateFromParts(2026, 3, 7, 0, 5, 9);
    struct Case
    {
        double ole;
        QString pattern, expected;
    };
    // In "yy y q w ww", 7 March is day 31 + 28 + 7 = 66, in quarter 1, and a Saturday, weekday 7.
    // As 1 January 2026 is a Thursday, the week is (65 + 4) / 7 + 1 = 10. The last row is
    // 23:59:59.9, which rounds up to midnight of the 8th.
    const Case cases[] = {
        { d, u"dd/MM/yyyy hh:nn:ss"_s, u"07/03/2026 14:05:09"_s },
        { d, u"dd.MM.yyyy hh:nn:ss"_s, u"07.03.2026 14:05:09"_s },
        { d, u"d.m.yyyy hh:nn:ss"_s, u"7.3.2026 14:05:09"_s },
        { d, u"dd-MM-yyyy hh:nn:ss"_s, u"07-03-2026 14:05:09"_s },
        { d, u"dd. mmm yyyy hh:nn:ss"_s, u"07. Mar 2026 14:05:09"_s },
        { d, u"yyyy-mm-dd hh:nn:ss"_s, u"2026-03-07 14:05:09"_s },
        { d, u"MM/dd/yyyy h:n:s AM/PM"_s, u"03/07/2026 2:5:9 PM"_s },
        { morning, u"dd-mmm-yyyy h:n:s AM/PM"_s, u"07-Mar-2026 12:5:9 AM"_s },
        { d, u"hh:nn:ss"_s, u"14:05:09"_s },
        { d, u"hh:mm"_s, u"14:05"_s }, // m after h is the minute
        { d, u"yyyy"_s, u"2026"_s },
        { d, u"yy y q w ww"_s, u"26 66 1 7 10"_s },
        { d, u"dddd mmmm"_s, u"Saturday March"_s },
        { d, u"\\d\\a\\y d \"at\" h"_s, u"day 7 at 14"_s },
        { d, u"h:n a/p"_s, u"2:5 p"_s },
        { OleDateFromParts(2026, 3, 7, 23, 59, 59) + 0.9 / 86400, u"dd hh:nn:ss"_s, u"08 00:00:00"_s },
    };
    for (const Case &c : cases)
        EXPECT_EQ(VbFormatDate(c.ole, c.pattern, english), c.expected) << c.pattern.toStdString();
}

TEST(OleDate, GeneralDate)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(VbFormatDate(OleDateFromParts(2026, 12, 19, 14, 33, 51), u"General Date"_s, german),
        u"19.12.2026 14:33:51"_s);
    EXPECT_EQ(VbFormatDate(OleDateFromParts(2026, 12, 19), u"General Date"_s, german), u"19.12.2026"_s);
    // On day 0 the date is left out; at midnight, as in the line above, the time is.
    EXPECT_EQ(VbFormatDate(0.5, u"General Date"_s, german), u"12:00:00"_s);
    // "/" stands for the locale's date separator, a point in German.
    EXPECT_EQ(VbFormatDate(OleDateFromParts(2026, 12, 19), u"dd/mm/yyyy"_s, german), u"19.12.2026"_s);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(VbFormatDate(OleDateFromParts(2026, 12, 19, 14, 33, 51), u"General Date"_s, english),
        u"12/19/2026 2:33:51 PM"_s);
}
