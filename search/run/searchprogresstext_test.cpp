/*
 * Runs the progress texts, percentages and memory guard over tables of plain values, with no
 * window or search behind them. Each failure prints the input of its case.
 */
#include "search/run/searchprogresstext.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(SearchProgressText, PercentElapsedAndSummary)
{
    // 1 of 1 gives 50 because the divisor is total + 1. In the last case the product is
    // 3,000,000,000, above the signed 32-bit limit, and 99.9999967 rounds to 100.
    struct P
    {
        qint64 found, total;
        qint32 percent;
    };
    for (const P &p : { P { 0, 0, 0 }, P { 100, 199, 50 }, P { 1, 1, 50 }, P { 300, 100, 297 },
             // past 21 million files a 32-bit product would overflow
             P { 30000000, 30000000, 100 } })
        EXPECT_EQ(ProgressPercent(p.found, p.total), p.percent) << p.found << "/" << p.total;

    // 32767 and 32768 stand on either side of the change in format: the hour loses its leading
    // zero there. 400000 shows that hours may grow to three digits.
    struct E
    {
        qint64 seconds;
        const char *text;
    };
    for (const E &e : { E { 0, "00:00:00" }, E { 65, "00:01:05" }, E { 32767, "09:06:07" },
             E { 32768, "9:06:08" }, E { 40000, "11:06:40" }, E { 400000, "111:06:40" } })
        EXPECT_EQ(ElapsedTimeText(e.seconds), QLatin1String(e.text)) << e.seconds;

    // 995 of 1000 is 99.5 and is cut to 99, not rounded up. 4 duplicates with no total use the 8
    // files found, so 50.
    struct R
    {
        qint64 dups, total, found, percent;
    };
    for (const R &r : { R { 5, 1000, 1000, 0 }, R { 995, 1000, 1000, 99 }, R { 4996, 100000, 0, 5 },
             R { 4994, 100000, 0, 4 },
             // nothing counted (files came after the count): the files met
             R { 4, 0, 8, 50 }, R { 0, 0, 0, 0 } })
        EXPECT_EQ(ResultPercent(r.dups, r.total, r.found), r.percent) << r.dups << "/" << r.total;
}

TEST(SearchProgressText, LogPathsHaveControlCharactersEscaped)
{
    EXPECT_EQ(LogPathText(u"/a/b c"_s), u"/a/b c"_s);
    // The b after \x0a is the path's own letter: an escape has exactly two hex digits.
    EXPECT_EQ(LogPathText(u"/a\nb\r\x7f"_s), u"/a\\x0ab\\x0d\\x7f"_s);
    // A name byte that is not UTF-8 stays as its lone surrogate.
    const QString raw = u"/x"_s + QChar(0xDC80);
    EXPECT_EQ(LogPathText(raw), raw);
}

TEST(SearchProgressText, MemoryGuardMeasuresOnlyAboveTheRowThreshold)
{
    struct Case
    {
        qint64 rows;
        bool unicode;
        qint64 resident;
        bool stop;
        // Whether the callback must have run; this tells a search with too few rows from one that
        // was measured and found small enough.
        bool measured;
    };
    // The row counts sit on and just above each threshold. Exactly 1,650,000,000 bytes is measured
    // but must not stop the search.
    const Case cases[] = {
        { 930001, false, 1700000000, true, true },
        { 930000, false, 1700000000, false, false },
        { 2000000, false, 1650000000, false, true },
        { 700001, true, 1700000000, true, true },
        { 700000, true, 1700000000, false, false },
        // resident sizes past 4 GiB are held in 64 bits
        { 5000000, false, 5LL << 30, true, true },
    };
    for (const Case &c : cases) {
        // Starts false for each case, so a measurement in an earlier case cannot count for this
        // one.
        bool measured = false;
        EXPECT_EQ(MemoryLimitReached(c.rows, c.unicode,
                      [&] {
                          measured = true;
                          return c.resident;
                      }),
            c.stop)
            << c.rows;
        EXPECT_EQ(measured, c.measured) << c.rows;
    }
}
