/*
 * Checks the date, size and empty-file rules, the choice of archive scanner and the set-up of the
 * filters from the search options. Most cases stand in tables that put values on both sides of a
 * limit. The filter tests pass CheckFileFilter a record of their own, but the pattern lists behind
 * it are program-wide, so these tests hold a FilterReset. The set-up test answers the message box
 * from a script and then reads the shared record and lists.
 */
#include "search/run/searchfilters.h"

#include "platform/compat/msgboxhook.h"
#include "platform/compat/oledate.h"
#include "platform/files/finddata.h"
#include "platform/formats/formatting.h"
#include "records/wildcardfilters.h"
#include "search/run/searchoptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// Clears the shared filters on both ends of a test. The destructor also runs when an ASSERT leaves
// the test early, so no pattern reaches the next one.
struct FilterReset
{
    FilterReset() { ClearFilterSettings(); }
    ~FilterReset() { ClearFilterSettings(); }
};

} // namespace

TEST(SearchFilters, DateFilterTakesTheWholeDay)
{
    FilterReset reset;
    const double day = OleDateFromParts(2024, 3, 10);
    DateSizeFilters f;
    f.DateFilterOn = 1;
    // The picker's value at 15:00 still means the 10th.
    f.DateFilterDay = WholeDay(day + 0.625);
    // The cases below rest on this day, so a wrong one ends the test here.
    ASSERT_EQ(f.DateFilterDay, qint32(day));
    struct Case
    {
        qint16 type;
        double fileDate;
        bool excluded;
    };
    // The last two rows are the 9th at noon for "created before" and the 10th shortly before
    // midnight for "created after".
    const Case cases[] = {
        // modified before the 10th: the 9th at 13:00 is the 9th and goes.
        { 0, day - 1 + 13.0 / 24, true },
        { 0, day + 11.0 / 24, false },
        { 0, day + 23.0 / 24, false },
        // modified after the 10th: the chosen day itself stays, also in the afternoon.
        { 1, day + 13.0 / 24, false },
        { 1, day + 1 + 1.0 / 24, true },
        { 2, day - 0.5, true },
        { 3, day + 0.99, false },
    };
    for (const Case &c : cases) {
        f.DateFilterType = c.type;
        // The same day is passed as modified and as created date, so one table serves all four
        // types.
        const qint32 d = WholeDay(c.fileDate);
        // 7-Zip members hand whole days; modified in date1, created in date2.
        EXPECT_EQ(CheckFileFilter(f, false, 5, u"a"_s, {}, nullptr, d, d, true, false), c.excluded)
            << c.type << " " << c.fileDate;
    }
    // A RAR member's DOS date-time of the 9th at 14:00, filter "before the 10th".
    f.DateFilterType = 0;
    // The date half holds the years since 1980 from bit 9, the month from bit 5 and the day below:
    // 44 * 512 + 3 * 32 + 9 = 22633. The hour starts at bit 11 of the time half.
    const quint32 dos = (quint32((2024 - 1980) << 9 | 3 << 5 | 9) << 16) | (14 << 11);
    EXPECT_TRUE(CheckFileFilter(f, false, 5, u"a"_s, {}, nullptr, qint32(dos), 0, false, true));
}

// The day a file's moment falls on where the program runs: in Berlin the
// 29th of October 2023 is 25 hours long, from 22:00 UTC on the 28th to
// 23:00 UTC on the 29th.
TEST(SearchFilters, DateFilterDaysAreTheLocalDaysOfTheFilesMoments)
{
    FilterReset reset;
    DateSizeFilters f;
    f.DateFilterOn = 1;
    f.DateFilterDay = qint32(OleDateFromParts(2023, 10, 29));
    const qint64 midnightUtc = 1698537600; // 2023-10-29 00:00:00 UTC
    struct Case
    {
        qint64 at;
        int dayInBerlin, dayInUtc; // of October
    };
    // The first two rows lie on either side of Berlin's midnight, 22:00 UTC in summer time. The
    // rows at 1800 and 5400 seconds are both 02:30 in Berlin, before and after the clocks go back.
    // The last two lie around the next midnight, by then at 23:00 UTC.
    const Case cases[] = {
        { midnightUtc - 7201, 28, 28 },
        { midnightUtc - 7200, 29, 28 },
        { midnightUtc + 1800, 29, 29 },
        { midnightUtc + 5400, 29, 29 },
        { midnightUtc + 82799, 29, 29 },
        { midnightUtc + 82800, 30, 29 },
    };
    const char *old = std::getenv("TZ");
    // Copied because setenv may invalidate the string that getenv returned; afterwards the pointer
    // is only tested for null.
    const std::string kept = old ? old : "";
    for (const char *zone : { "Europe/Berlin", "UTC" }) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        for (const Case &c : cases) {
            const int day = std::string(zone) == "UTC" ? c.dayInUtc : c.dayInBerlin;
            for (const qint16 type : { 0, 1, 2, 3 }) {
                SCOPED_TRACE(std::string(zone) + " " + std::to_string(c.at) + " " + std::to_string(type));
                f.DateFilterType = type;
                // The time stamp the type does not use is set to midnight UTC of the 29th, which
                // is the chosen day in both zones. Reading the wrong one would exclude nothing and
                // fail the rows that expect an exclusion.
                FindData fd;
                (type < 2 ? fd.lastWriteTime : fd.creationTime) = FileTime { c.at, 0 };
                (type < 2 ? fd.creationTime : fd.lastWriteTime) = FileTime { midnightUtc, 0 };
                const bool before = type == 0 || type == 2;
                EXPECT_EQ(CheckFileFilter(f, false, 5, u"a"_s, {}, &fd, 0, 0, false, false),
                    before ? day < 29 : day > 29);
            }
        }
    }
    // The zone belongs to the whole process, so later tests would run in the last one set. A
    // variable that was not set is removed again rather than left empty.
    if (old)
        ::setenv("TZ", kept.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST(SearchFilters, SizeBoundsAndEmptyFiles)
{
    FilterReset reset;
    DateSizeFilters f;
    f.SizeFilterOn = 1;
    f.SizeFilterCompare = 0; // exclude smaller than 10 KB
    f.SizeFilterValue = 10;
    f.SizeFilterUnit = 1;
    struct Case
    {
        qint64 size;
        bool second;
        bool excluded;
    };
    // 10239 / 1024 is just under 10 and goes, 10240 / 1024 is exactly 10 and stays. The 200 MB
    // file appears twice to show that the second bound counts only when it is switched on.
    const Case cases[] = {
        { 10239, false, true },
        { 10240, false, false },
        { 200LL << 20, false, false },
        { 200LL << 20, true, true }, // second bound: larger than 100 MB
        { 100LL << 20, true, false },
    };
    for (const Case &c : cases) {
        f.SizeFilter2On = c.second ? 1 : 0;
        f.SizeFilter2Compare = 1;
        f.SizeFilter2Value = 100;
        f.SizeFilter2Unit = 2;
        EXPECT_EQ(CheckFileFilter(f, false, c.size, u"a"_s, {}, nullptr, 0, 0, true, false), c.excluded)
            << c.size;
    }
    // All filters are off in a default record, so the ignoreEmptyFiles argument alone decides.
    DateSizeFilters none;
    EXPECT_TRUE(CheckFileFilter(none, true, 0, u"a"_s, {}, nullptr, 0, 0, true, false));
    EXPECT_FALSE(CheckFileFilter(none, false, 0, u"a"_s, {}, nullptr, 0, 0, true, false));
}

TEST(SearchFilters, ArchiveDispatchTable)
{
    std::array<bool, 17> all {};
    all.fill(true);
    // With 7z as the only kind, "x.zip.001" must be refused: the inner kind decides, not the fact
    // that the same scanner would read it.
    std::array<bool, 17> only7z {};
    only7z[3] = true;
    struct Case
    {
        const char *name;
        const std::array<bool, 17> *kinds;
        ArchiveChoice::Scanner scanner;
        const char *inner;
    };
    const Case cases[] = {
        { "a.zip", &all, ArchiveChoice::SevenZip, "" },
        { "backup.tar.gz", &all, ArchiveChoice::None, "" },
        { "backup.gz", &all, ArchiveChoice::SevenZip, "" },
        { "backup.tar", &all, ArchiveChoice::SevenZip, "" },
        { "disk.7z.001", &all, ArchiveChoice::SevenZip, "7z" },
        { "disk.7z.002", &all, ArchiveChoice::None, "" },
        { "x.zip.001", &all, ArchiveChoice::SevenZip, "zip" },
        { "x.tar.001", &all, ArchiveChoice::SevenZip, "tar" },
        { "x.zip.001", &only7z, ArchiveChoice::None, "" },
        { "set.part1.rar", &all, ArchiveChoice::Rar, "" },
        { "set.part01.rar", &all, ArchiveChoice::Rar, "" },
        { "set.part2.rar", &all, ArchiveChoice::None, "" },
        { "set.rar", &all, ArchiveChoice::Rar, "" },
        // Only a trailing ".partN.rar" names a volume.
        { "report.partial.rar", &all, ArchiveChoice::Rar, "" },
        { "Comic.CBR", &all, ArchiveChoice::SevenZip, "" },
        { "a.zip", &only7z, ArchiveChoice::None, "" },
        { "a.txt", &all, ArchiveChoice::None, "" },
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        // Hands over the extension as ArchiveDispatch needs it, lower case and without the dot,
        // which is how "Comic.CBR" finds its entry.
        const ArchiveChoice choice
            = ArchiveDispatch(name, name.mid(name.lastIndexOf(u'.') + 1).toLower(), *c.kinds);
        EXPECT_EQ(choice.scanner, c.scanner) << c.name;
        EXPECT_EQ(choice.innerKind, QLatin1String(c.inner)) << c.name;
    }
}

TEST(SearchFilters, FilterSetUpSplitsPatternsAndAsks)
{
    FilterReset reset;
    SearchOptions setup;
    setup.fileFilterOn = true;
    // The first row gives two patterns and a blank part, the second only blank parts, and the
    // third is not ticked, hence the count of 2 below.
    setup.fileFilters = { { true, u"*.tmp|*.bak|"_s }, { true, u"  |  "_s }, { false, u"*.x"_s } };
    setup.folderFilterOn = true;
    setup.folderFilters = { { true, u"cache"_s } };
    setup.sizeFilterOn = true;
    setup.sizeFilters[0].amount.clear();
    setup.dateFilterOn = true;
    // The added 0.75 is 18:00, which must not change the day stored.
    setup.dateFilterDate = OleDateFromParts(2024, 1, 2) + 0.75;
    setup.askToUseFilters = true;

    {
        ScriptedMsgBox box({ IDYES });
        Init_FilterOptionen(setup);
        // The request is read by index on the next line, so the test must stop here if no box was
        // shown.
        ASSERT_EQ(box.count(), 1);
        EXPECT_EQ(box.requests()[0].Style, MB_YESNO | MB_ICONQUESTION);
    }
    EXPECT_EQ(FileFilters().Collected, 2);
    EXPECT_EQ(FileFilters().Patterns.mid(0, 2), (QStringList { u"*.tmp"_s, u"*.bak"_s }));
    EXPECT_EQ(FolderFilters().Collected, 1);
    EXPECT_EQ(SizeFilterAmount(setup, 0), u"0"_s);
    EXPECT_EQ(FilterSettings().SizeFilterOn, 1);
    EXPECT_EQ(FilterSettings().DateFilterDay, qint32(OleDateFromParts(2024, 1, 2)));

    // No switches the pattern and size filters off; the date filter stays.
    {
        ScriptedMsgBox box({ IDNO });
        // The same options are read again, so the lists must be filled afresh and then emptied by
        // the answer.
        Init_FilterOptionen(setup);
    }
    EXPECT_EQ(FileFilters().Collected, 0);
    EXPECT_EQ(FolderFilters().Collected, 0);
    EXPECT_EQ(FilterSettings().SizeFilterOn, 0);
    EXPECT_EQ(FilterSettings().DateFilterOn, 1);

    // Nothing to confirm: a file frame without ticked rows asks nothing.
    setup.fileFilters = { { false, u"*.tmp"_s } };
    // Folder patterns or a size filter would each raise the question alone, so both are switched
    // off. The date filter is still on and must not raise it.
    setup.folderFilterOn = false;
    setup.sizeFilterOn = false;
    ScriptedMsgBox box;
    Init_FilterOptionen(setup);
    EXPECT_EQ(box.count(), 0);
}
