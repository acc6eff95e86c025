/*
 * Checks the wildcard language, the escaping, the sorting of patterns into kinds and the two
 * filter lists. The list tests use a fixture that empties both global lists and collects error
 * reports instead of passing them on. Each of them fills a list, calls Init_All_Filters and then
 * asks the check functions, in the order the code under test requires.
 */
#include "records/wildcardfilters.h"

#include "platform/compat/errortrap.h"

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// Keeps the list tests independent of each other, since the lists and the error reporter outlive a
// single test.
class WildcardFilters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FileFilters() = FilterList();
        FolderFilters() = FilterList();
        // The reporter captures this, so it must be replaced before the fixture goes away; the
        // former one is kept for that.
        m_previous = SetErrorReporter([this](const ErrorReportRequest &r) { reports.append(r); });
    }
    void TearDown() override
    {
        SetErrorReporter(m_previous);
        FileFilters() = FilterList();
        FolderFilters() = FilterList();
    }
    // Filled through the reporter, in the order the reports arrive.
    QList<ErrorReportRequest> reports;

private:
    ErrorReporter m_previous;
};

} // namespace

TEST(LikePatternTest, VbLikeSemantics)
{
    // Each row holds the expected answer twice: sensitive for LikeBinary, insensitive for
    // LikeText. The two differ only where case decides, as with B against [a-c].
    struct Case
    {
        QString text, pattern;
        bool sensitive, insensitive;
    } cases[] = {
        { u"a.tmp"_s, u"*.tmp"_s, true, true },
        { u"A.TMP"_s, u"*.tmp"_s, false, true },
        { u".tmp"_s, u"*.tmp"_s, true, true },
        { u"a.tmpx"_s, u"*.tmp"_s, false, false },
        { u"img7.jpg"_s, u"img#.jpg"_s, true, true },
        { u"imgx.jpg"_s, u"img#.jpg"_s, false, false },
        { u"b"_s, u"[a-c]"_s, true, true },
        { u"B"_s, u"[a-c]"_s, false, true },
        { u"d"_s, u"[!a-c]"_s, true, true },
        { u"b"_s, u"[!a-c]"_s, false, false },
        { u"a*b"_s, u"a[*]b"_s, true, true },
        { u"axb"_s, u"a[*]b"_s, false, false },
        { u"-"_s, u"[a-]"_s, true, true },
        { u"abc"_s, u"a?c"_s, true, true },
        { u"ac"_s, u"a?c"_s, false, false },
        { u"aXbXc"_s, u"a*b*c"_s, true, true },
        { u"abcabd"_s, u"*ab?"_s, true, true },
        { u"x]"_s, u"x]"_s, true, true },
        { u"anything"_s, u"*"_s, true, true },
        { u""_s, u"*"_s, true, true },
        { u""_s, u"?"_s, false, false },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LikeBinary(c.text, c.pattern), c.sensitive)
            << c.text.toStdString() << " " << c.pattern.toStdString();
        EXPECT_EQ(LikeText(c.text, c.pattern), c.insensitive)
            << c.text.toStdString() << " " << c.pattern.toStdString();
    }
    // An unclosed class and a range that runs backwards are both malformed.
    for (const QString &bad : { u"a[bc"_s, u"[z-a]"_s }) {
        try {
            LikeText(u"x"_s, bad);
            // Reached only if the bad pattern was accepted without an exception.
            ADD_FAILURE() << bad.toStdString();
        } catch (const RuntimeError &e) {
            EXPECT_EQ(e.err().Number, 93);
        }
    }
}

TEST(LikePatternTest, EscapeRoundTrip)
{
    // Only the opening bracket gets wrapped; the closing one stays single.
    EXPECT_EQ(EscapeWildcards(u"a*b[1].txt"_s), u"a[*]b[[]1].txt"_s);
    EXPECT_EQ(UnescapeWildcards(u"a[*]b[[]1].txt"_s), u"a*b[1].txt"_s);
    // "][" becomes "][[]" and must come back unchanged, although its first bracket looks like the
    // end of a class.
    for (const QString &t : { u"#?*["_s, u"plain"_s, u"]["_s, u""_s })
        EXPECT_EQ(UnescapeWildcards(EscapeWildcards(t)), t);
    // An escaped name used as a pattern matches the name itself, which is the purpose of escaping.
    EXPECT_TRUE(LikeBinary(u"a*b[1].txt"_s, EscapeWildcards(u"a*b[1].txt"_s)));
}

TEST(LikePatternTest, Kinds)
{
    EXPECT_EQ(FilterTyp_Festlegen(u"*.tmp"_s, 0), FilterWildcardName);
    EXPECT_EQ(FilterTyp_Festlegen(u"/tmp/*"_s, 0), FilterWildcardPath);
    EXPECT_EQ(FilterTyp_Festlegen(u"Thumbs.db"_s, 0), FilterPlainName);
    EXPECT_EQ(FilterTyp_Festlegen(u"/tmp"_s, 0), FilterPlainPath);
    // With the flag set "*" is an ordinary character, so the kind falls back to a plain name.
    EXPECT_EQ(FilterTyp_Festlegen(u"*.tmp"_s, 1), FilterPlainName);
    EXPECT_EQ(FilterTyp_Festlegen(u"[abc]"_s, 0), FilterPlainName);
}

TEST_F(WildcardFilters, FolderListPlainPathsAndSubfolders)
{
    // sub switches the subfolders on or off; /data/temporary shares the letters of the pattern but
    // is no folder below it.
    struct Case
    {
        quint8 sub;
        QString path;
        qint32 expected;
    } cases[] = {
        { 1, u"/data/temp"_s, -1 },
        { 1, u"/data/temp/sub"_s, -1 },
        { 1, u"/data/temporary"_s, 0 },
        { 1, u"/data/temp/"_s, -1 },
        { 0, u"/data/temp"_s, -1 },
        { 0, u"/data/temp/sub"_s, 0 },
        { 1, u"/data/TEMP/sub"_s, -1 },
    };
    for (const Case &c : cases) {
        // A fresh list for each row, because preparing rewrites the entries and the setting
        // changes from row to row.
        FolderFilters() = FilterList();
        FolderFilters().IncludeSubfolders = c.sub;
        FolderFilters().append(u"/data/temp"_s);
        Init_All_Filters();
        // The name is the part behind the last "/", which is empty for /data/temp/; that row can
        // match by its path alone.
        EXPECT_EQ(Check_Filter_Ordner(c.path.section(u'/', -1), c.path), c.expected) << c.path.toStdString();
    }
    // Written with a trailing "/", the pattern still stands for the folder.
    FolderFilters() = FilterList();
    FolderFilters().IncludeSubfolders = 1;
    FolderFilters().append(u"/data/temp/"_s);
    Init_All_Filters();
    EXPECT_EQ(Check_Filter_Ordner(u"temp"_s, u"/data/temp"_s), -1);
    // Fails if the pattern keeps its "/", since the stored form has to serve both for equality and
    // as the start of a subfolder's path.
    EXPECT_EQ(Check_Filter_Ordner(u"sub"_s, u"/data/temp/sub"_s), -1);
    // Case-sensitive lists compare as written.
    FolderFilters() = FilterList();
    FolderFilters().CaseSensitive = 1;
    FolderFilters().IncludeSubfolders = 1;
    FolderFilters().append(u"/data/temp"_s);
    Init_All_Filters();
    EXPECT_EQ(Check_Filter_Ordner(u"sub"_s, u"/data/temp/sub"_s), -1);
    // The same folder in other letters, which the list without regard to case caught above.
    EXPECT_EQ(Check_Filter_Ordner(u"sub"_s, u"/data/TEMP/sub"_s), 0);
}

TEST_F(WildcardFilters, FileListCaseTextModeAndVariables)
{
    // f refers to the global list itself, so assigning a new FilterList to it resets what
    // Check_Filter_Dateien reads.
    FilterList &f = FileFilters();
    EXPECT_EQ(Check_Filter_Dateien(u"x"_s, u"/x"_s), 0); // nothing collected

    f.append(u"README"_s);
    Init_All_Filters();
    // Pattern and name are both lower-cased, so README catches readme.
    EXPECT_EQ(Check_Filter_Dateien(u"readme"_s, u"/d/readme"_s), -1);
    f = FilterList();
    f.CaseSensitive = 1;
    f.append(u"README"_s);
    Init_All_Filters();
    EXPECT_EQ(Check_Filter_Dateien(u"readme"_s, u"/d/readme"_s), 0);

    f = FilterList();
    // Set before append, which fixes the kind; set afterwards it would have no effect on this
    // entry.
    f.WildcardsAsText = 1;
    f.append(u"*.tmp"_s);
    Init_All_Filters();
    EXPECT_EQ(Check_Filter_Dateien(u"a.tmp"_s, u"/d/a.tmp"_s), 0);
    EXPECT_EQ(Check_Filter_Dateien(u"*.tmp"_s, u"/d/*.tmp"_s), -1);

    // The value has capitals so that the test can tell whether expansion comes before or after
    // lower-casing. The variable is found although its name in the pattern is lower-cased by then.
    qputenv("VELMOR_FILTER_TEST_DIR", "/Srv/Data");
    f = FilterList();
    f.append(u"%VELMOR_FILTER_TEST_DIR%/*.log"_s);
    f.append(u"%VELMOR_NOT_SET_VAR%"_s);
    // The "/" and "*" stand in the pattern as written, so the kind is known before the variable is
    // expanded.
    EXPECT_EQ(f.Kinds.at(0), FilterWildcardPath);
    Init_All_Filters();
    EXPECT_EQ(f.Patterns.at(0), u"/Srv/Data/*.log"_s); // the value keeps its case
    // An unknown name stays in place with its percent signs, but has already been lower-cased.
    EXPECT_EQ(f.Patterns.at(1), u"%velmor_not_set_var%"_s);
    // The path is lower-cased and the pattern is not, so this match depends on compiling without
    // regard to case.
    EXPECT_EQ(Check_Filter_Dateien(u"a.log"_s, u"/srv/data/a.log"_s), -1);
    // The environment belongs to the whole process, so the variable must not stay set for later
    // tests.
    qunsetenv("VELMOR_FILTER_TEST_DIR");
}

TEST_F(WildcardFilters, BadPatternIsReportedOnceAndSwitchedOff)
{
    FilterList &f = FileFilters();
    // The malformed entry stands between two good ones, so dropping it has to move the last one
    // up.
    f.append(u"*.bak"_s);
    f.append(u"bad[*"_s);
    f.append(u"*.tmp"_s);
    Init_All_Filters();
    // Asserted rather than expected, because first() below needs an entry.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.first().procedure, u"Init_All_Filters"_s);
    EXPECT_EQ(reports.first().module, u"modFilter"_s);
    EXPECT_EQ(f.Count, 2);
    for (int i = 0; i < 100; ++i) {
        // This entry and the next must both still match, which holds only if patterns, kinds and
        // compiled forms were shifted together.
        EXPECT_EQ(Check_Filter_Dateien(u"a.bak"_s, u"/d/a.bak"_s), -1);
        EXPECT_EQ(Check_Filter_Dateien(u"a.tmp"_s, u"/d/a.tmp"_s), -1);
        EXPECT_EQ(Check_Filter_Dateien(u"a.txt"_s, u"/d/a.txt"_s), 0);
    }
    // The hundred rounds of checks added no report, as the bad pattern is gone from the list and
    // nothing is compiled while checking.
    EXPECT_EQ(reports.size(), 1);
}
