/*
 * Checks the span texts in both wordings around the points where their form changes, then date
 * differences in both orders and the 64-bit up time. The German expectations are the default texts
 * that FormatTimeSpan hands to TL.
 */
#include "platform/desktop/uptime.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(UpTime, SpansInBothWordings)
{
    // The rows sit on both sides of each limit: 86400 and 86401 seconds for the day part, 365 and
    // 366 days for the year part.
    const struct
    {
        qint64 seconds;
        const char *english;
        const char *german;
    } cases[] = {
        { 0, "0:00:00", "0:00:00" },
        { 59, "0:00:59", "0:00:59" },
        { 3600, "1:00:00", "1:00:00" },
        { 5 * 3600 + 3 * 60 + 7, "5:03:07", "5:03:07" },
        { 86400, "24:00:00", "24:00:00" },
        { 86401, "1 day 0:00:01", "1 Tag 0:00:01" },
        { 90061, "1 day 1:01:01", "1 Tag 1:01:01" },
        { 2 * 86400, "2 days 0:00:00", "2 Tage 0:00:00" },
        { 365 * 86400 + 1, "365 days 0:00:01", "365 Tage 0:00:01" },
        { 366 * 86400, "1 year(s) 1 day(s) 0:00:00", "1 Jahr(e) 1 Tag(e) 0:00:00" },
        { 400 * 86400 + 5, "1 year(s) 35 day(s) 0:00:05", "1 Jahr(e) 35 Tag(e) 0:00:05" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormatTimeSpan(c.seconds, true), QString::fromUtf8(c.english)) << c.seconds;
        EXPECT_EQ(FormatTimeSpan(c.seconds, false), QString::fromUtf8(c.german)) << c.seconds;
    }
}

TEST(UpTime, DateDifferenceInEitherOrder)
{
    const double start = 45000.25;
    // 90061 is 86400 + 3600 + 60 + 1; as a fraction of a day it is inexact, so the result relies
    // on rounding to whole seconds.
    const double end = start + 90061.0 / 86400.0;
    EXPECT_EQ(GetDateFromDiff(start, end), u"1 Tag 1:01:01"_s);
    EXPECT_EQ(GetDateFromDiff(end, start), u"1 Tag 1:01:01"_s);
    // A 32-bit tick count above 2^31 ms still counts forward.
    EXPECT_EQ(FormatTimeSpan(qint64(quint32(2'200'000'000u) / 1000u), true), u"25 days 11:06:40"_s);
    // The up time differs from run to run, so the test asks just for some text.
    EXPECT_FALSE(GetSystemUpTime64().isEmpty());
}
