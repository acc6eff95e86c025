/*
 * Calls the parsing, comparing and date functions directly, with no server, ini file or clock
 * involved. Replies and hour counts are tables of cases, and each expectation prints a value of
 * its row so that a failing one can be found. The comparison, stored date and history tests use
 * single calls.
 */
#include "main/window/update/versioncheck.h"

#include <gtest/gtest.h>

#include "platform/compat/oledate.h"

using namespace velmor;

namespace {

TEST(VersionFileTest, Replies)
{
    const QString sha(64, u'a');
    struct Case
    {
        bool hasError;
        QString text;
        // For a reply that is refused, the expected failure is its whole text and the version
        // stays empty.
        QString failure, version;
    } cases[] = {
        { false, u"#4.6.0\r\n"_qs, {}, u"4.6.0"_qs },
        { false, u"#4.6.0"_qs, {}, u"4.6.0"_qs },
        { false, u"  \r\n"_qs, {}, {} }, // empty: success without a version
        { false, u"<html>moved</html>"_qs, u"<html>moved</html>"_qs, {} },
        { false, u"#x.1.2"_qs, u"#x.1.2"_qs, {} },
        { false, u"#9.0.0.\\..\\x"_qs, u"#9.0.0.\\..\\x"_qs, {} }, // path-like
        { false, u"#4.6"_qs, u"#4.6"_qs, {} },
        { false, u"#4.6.1234567890"_qs, u"#4.6.1234567890"_qs, {} },
        { false, u"#4.6.0/../../x"_qs, u"#4.6.0/../../x"_qs, {} },
        { true, u"InternetConnect: #3 - Host not found"_qs, u"InternetConnect: #3 - Host not found"_qs, {} },
    };
    for (const Case &c : cases) {
        const VersionReply reply = ParseVersionFile({ c.hasError, c.text });
        EXPECT_EQ(reply.failure, c.failure) << c.text.toStdString();
        EXPECT_EQ(reply.version, c.version) << c.text.toStdString();
    }
    // Mixes both line endings. The upper-case digest must come back in lower case, and the short
    // second one must not fail the reply.
    const VersionReply hashed = ParseVersionFile(
        { false, u"#4.6.0\r\nsha256-setup="_qs + sha.toUpper() + u"\nsha256-portable=123\n"_qs });
    EXPECT_EQ(hashed.version, u"4.6.0"_qs);
    EXPECT_EQ(hashed.sha256Setup, sha);
    EXPECT_TRUE(hashed.sha256Portable.isEmpty()); // not 64 hex digits
}

TEST(VersionFileTest, ComparedAsNumbers)
{
    EXPECT_TRUE(IsNewerVersion(u"4.6.0"_qs, u"4.5.99"_qs));
    EXPECT_FALSE(IsNewerVersion(u"4.5.99"_qs, u"4.5.99"_qs));
    // Compared as text, "4.5.100" would sort before "4.5.99".
    EXPECT_TRUE(IsNewerVersion(u"4.5.100"_qs, u"4.5.99"_qs));
    EXPECT_FALSE(IsNewerVersion(u"4.5.9"_qs, u"4.5.10"_qs));
    EXPECT_TRUE(IsNewerVersion(u"5.0.0"_qs, u"4.99.99"_qs));
    // Text that is no version is never newer, whether it is a lone "?" or has just two parts.
    EXPECT_FALSE(IsNewerVersion(u"?"_qs, u"4.5.99"_qs));
    EXPECT_FALSE(IsNewerVersion(u"4.6"_qs, u"4.5.99"_qs));
}

TEST(DailyCheckTest, HourBoundariesOnAnInjectedClock)
{
    // One minute before the full hour, so that boundaries and elapsed time differ: 11:00 already
    // counts 1, and 10:00 the next day counts 24 after only 23 hours and 1 minute.
    const double stored = OleDateFromParts(2026, 12, 1, 10, 59, 0);
    struct Case
    {
        int day, hour, minute;
        qint64 hours;
        bool release, beta;
    } cases[] = {
        { 1, 10, 59, 0, false, false }, // same hour: a language restart does not ask again
        { 1, 11, 0, 1, false, false }, { 2, 9, 59, 23, false, false }, { 2, 10, 0, 24, true, true },
        { 1, 9, 0, -1, false, true }, // stored date in the future: the beta check runs
    };
    for (const Case &c : cases) {
        const qint64 hours = HourBoundaries(stored, OleDateFromParts(2026, 12, c.day, c.hour, c.minute, 0));
        EXPECT_EQ(hours, c.hours) << c.day << " " << c.hour;
        EXPECT_EQ(ReleaseCheckDue(hours), c.release) << c.hours;
        EXPECT_EQ(BetaCheckDue(hours), c.beta) << c.hours;
    }
    // A stored "0" is due at once.
    EXPECT_TRUE(ReleaseCheckDue(HourBoundaries(ReadOleDateText(u"0"_qs), stored)));
}

TEST(DailyCheckTest, StoredDateText)
{
    EXPECT_DOUBLE_EQ(ReadOleDateText(u"46000,5"_qs), 46000.5);
    EXPECT_DOUBLE_EQ(ReadOleDateText(u"46000.25"_qs), 46000.25);
    EXPECT_DOUBLE_EQ(ReadOleDateText(u"junk"_qs), 0.0);
    // Five digits before the point leave ten of the 15 after it, enough for the tolerance of 1e-9.
    // Reading accepts comma and point, so the round trip does not depend on which of them the
    // locale writes.
    const double now = 46012.123456789;
    EXPECT_NEAR(ReadOleDateText(OleDateText(now)), now, 1e-9);
}

TEST(HistoryTest, ListsNewerVersionsOnly)
{
    // Line endings are mixed and a blank line is included, which the listing drops.
    const QString history = u"4.6.1\r\n- fixed a\r\n\r\n4.6.0\n- new b\n4.5.99\n- old c\n"_qs;
    EXPECT_EQ(HistoryListing(history, u"4.5.99"_qs, false),
        (QStringList { u"4.6.1"_qs, u"- fixed a"_qs, u"4.6.0"_qs, u"- new b"_qs }));
    // The first heading equals the installed version, so the listing ends before its first line.
    EXPECT_EQ(HistoryListing(history, u"4.6.1"_qs, false), QStringList());
    // With the flag set the equal heading 4.6.1 is listed, and the older 4.6.0 ends the listing.
    EXPECT_EQ(HistoryListing(history, u"4.6.1"_qs, true), (QStringList { u"4.6.1"_qs, u"- fixed a"_qs }));
    // A heading without three parts ends the listing.
    EXPECT_EQ(HistoryListing(u"4.7.0\n- x\n4.6\n- y\n"_qs, u"4.5.0"_qs, false),
        (QStringList { u"4.7.0"_qs, u"- x"_qs }));
}

} // namespace
