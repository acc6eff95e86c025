/*
 * Checks the choice of link sources and the update of hardlink cells, mostly with tables of small
 * groups. The files exist on disk because the choice looks at them, while vanished or changed rows
 * are imitated by editing the candidate's path or identity. The update tests build the cells by
 * hand and compare them before and after.
 */
#include "filemanager/linksource.h"

#include "tests/support/filemanager/testtree.h"
#include "platform/files/filequeries.h"
#include "records/fileinforecord.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;
using namespace velmor::test;

// Four files of equal content; the tests refer to them by their one-letter names.
class LinkSource : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        for (const char *n : { "a", "b", "c", "d" })
            ASSERT_TRUE(WriteFile(path(n), "same"));
    }
    QString path(const char *name) const { return m_Dir.path() + u'/' + QString::fromLatin1(name); }
    LinkCandidate file(const char *name, int check, int archiv = 0, qint64 hardlinks = 0) const
    {
        // The identity is read at the time of the call, so a candidate counts as unchanged until a
        // test edits it.
        return LinkCandidate { path(name), check, archiv, hardlinks, LstatIdentity(path(name)) };
    }
    QTemporaryDir m_Dir;
};

// The expected value is an index into the group, with -1 for no source.
TEST_F(LinkSource, ShortcutSourceIsFirstPresentUnmarkedOrdinaryFile)
{
    struct Case
    {
        const char *what;
        std::vector<LinkCandidate> group;
        int expected;
    };
    LinkCandidate gone = file("a", 0);
    // Only the path is changed; the identity of "a" stays, but there is no file to compare it
    // with.
    gone.path = path("missing");
    LinkCandidate changed = file("b", 0);
    // One nanosecond is enough to make the recorded identity differ from the file.
    changed.id->mtimeNs += 1;
    const std::vector<Case> cases = {
        { "first unmarked", { file("a", 1), file("b", 0), file("c", 0) }, 1 },
        { "all marked", { file("a", 1), file("b", 1) }, -1 },
        { "archive member skipped", { file("a", 0, 1), file("b", 0) }, 1 },
        { "vanished skipped", { gone, file("c", 0) }, 1 },
        { "changed since the search skipped", { changed, file("c", 0) }, 1 },
        { "only changed or vanished", { changed, gone }, -1 },
        { "empty group", {}, -1 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetShortcutMainNode(c.group), c.expected) << c.what;
}

// Checks the chosen index together with the reason text, which the function may replace, extend or
// leave alone.
TEST_F(LinkSource, HardlinkSourceAndReasons)
{
    LinkCandidate gone = file("a", 1);
    gone.path = path("missing");
    struct Case
    {
        const char *what;
        std::vector<LinkCandidate> group;
        qint64 sel;
        int current;
        const char *reasonIn;
        int expected;
        const char *reasonOut;
    };
    // With fewer than two marked, "x" is replaced by "1". Two vanished rows append "4" twice and
    // the third is chosen. The current row is passed over without adding a "4". A count of 1024 is
    // full, while 1023 still allows one more link.
    const std::vector<Case> cases = {
        { "first marked", { file("a", 0), file("b", 1), file("c", 1) }, 2, 2, "", 1, "" },
        { "fewer than two marked", { file("a", 1), file("b", 0) }, 1, 0, "x", -1, "1" },
        { "current row never chosen", { file("a", 1), file("b", 1) }, 2, 0, "", 1, "" },
        { "vanished candidates append 4", { gone, gone, file("c", 1) }, 3, -1, "", 2, "44" },
        { "no candidate left", { gone, file("b", 1) }, 2, 1, "", -1, "4" },
        { "full link count skipped", { file("a", 1, 0, kMaxHardlinks), file("b", 1, 0, kMaxHardlinks - 1) },
            2, -1, "", 1, "" },
        { "archive member skipped", { file("a", 1, 2), file("b", 1) }, 2, -1, "", 1, "" },
    };
    for (const Case &c : cases) {
        QString reason = QString::fromLatin1(c.reasonIn);
        EXPECT_EQ(GetHardlinkMainNode(c.group, c.sel, c.current, reason), c.expected) << c.what;
        EXPECT_EQ(reason, QString::fromLatin1(c.reasonOut)) << c.what;
    }
}

// A file with a single name is recorded as 0, so its first hardlink leads to 2 and not to 1.
TEST(LinkCount, OneNameCountsAsZero)
{
    EXPECT_EQ(LinkCountAfterLink(0), 2);
    EXPECT_EQ(LinkCountAfterLink(2), 3);
    EXPECT_EQ(LinkCountAfterLink(kMaxHardlinks - 1), kMaxHardlinks);
}

TEST_F(LinkSource, FinishHardlinkChangesGivesTheSourcesKey)
{
    // The batch linked b and c to a, which had one name; d is untouched.
    for (const char *n : { "b", "c" }) {
        ::unlink(FileNameToBytes(path(n)).constData());
        // After both links "a" has three names, which the count query below must confirm.
        ASSERT_EQ(::link(FileNameToBytes(path("a")).constData(), FileNameToBytes(path(n)).constData()), 0);
    }
    FileInfoRecord rec;
    QString error;
    ASSERT_EQ(xGetHardlinkCount2(path("a"), rec, error), 3);
    // The expected key is worked out from the same file, so the test does not depend on the key's
    // format.
    const QString key = GetRecordHardlinkIDkey(rec, true);
    // A one-character text would pass for a missing key in FinishHardlinkChanges.
    ASSERT_GT(key.size(), 1);

    for (const bool removed : { false, true }) {
        // The rows stand for a, b, c and d. They carry no identity, so b and c can be found only
        // by their "1" mark.
        std::vector<HardlinkRowCells> group = { { 0, u"-"_s, 1, false }, { 2, u"1"_s, 0, false },
            { 0, u"1"_s, 4, false }, { 0, u"-"_s, 0, false } };
        FinishHardlinkChanges(group, 0, 3, 0, path("a"), true, removed);
        EXPECT_EQ(group[0].hardlinks, 3);
        EXPECT_EQ(group[0].hardlinkID, key);
        // The source had no count at the start, so the filled bit is added to the 1 already there.
        EXPECT_EQ(group[0].getFileInfo, 1 | kHardlinkCellsFilled);
        EXPECT_TRUE(group[0].hardlinkLook);
        for (int i : { 1, 2 }) {
            EXPECT_EQ(group[size_t(i)].hardlinkID, removed ? u"1"_s : key) << i;
            // With rows removed, b and c keep the 2 and 0 they started with; otherwise both get 3.
            EXPECT_EQ(group[size_t(i)].hardlinks, removed ? (i == 1 ? 2 : 0) : 3) << i;
            EXPECT_EQ(group[size_t(i)].hardlinkLook, !removed) << i;
        }
        // The other bits survive: 4 becomes 6.
        EXPECT_EQ(group[2].getFileInfo, removed ? 4 : 4 | kHardlinkCellsFilled);
        EXPECT_EQ(group[3].hardlinkID, u"-"_s);
        EXPECT_EQ(group[3].hardlinks, 0);
    }
}

// "7-9" is long enough to count as a key, so it is kept and not read afresh from the file.
TEST_F(LinkSource, FinishHardlinkChangesKeepsAnOldKey)
{
    // A source that had names before keeps its key; a row naming its file gets the new count,
    // and so does a row of its file whose cell was written without the device.
    const auto a = LstatIdentity(path("a"));
    ASSERT_TRUE(a);
    FileIdentity elsewhere = *a; // the same inode number on another file system
    ++elsewhere.device;
    // In order: the source, a row of the same file, a new link, a row with the same inode on
    // another device, and a row without identity.
    std::vector<HardlinkRowCells> group = { { 2, u"7-9"_s, 2, true, a }, { 2, u"7-9"_s, 2, true, a },
        { 0, u"1"_s, 0, false }, { 2, u"7-9"_s, 2, true, elsewhere }, { 2, u"7-9"_s, 2, true } };
    FinishHardlinkChanges(group, 0, 3, 2, path("a"), true, false);
    EXPECT_EQ(group[0].hardlinkID, u"7-9"_s);
    // The source and row 1 only get the new count, while row 2 trades its mark for the key.
    for (int i : { 0, 1, 2 }) {
        EXPECT_EQ(group[size_t(i)].hardlinks, 3) << i;
        EXPECT_EQ(group[size_t(i)].hardlinkID, u"7-9"_s) << i;
    }
    // Equal key texts, but not the source's file (or not known to be): left as they were.
    for (int i : { 3, 4 }) {
        EXPECT_EQ(group[size_t(i)].hardlinks, 2) << i;
        EXPECT_EQ(group[size_t(i)].hardlinkID, u"7-9"_s) << i;
    }
    group.resize(3);
    // No link made: nothing changes.
    std::vector<HardlinkRowCells> same = group;
    // The count is 3 before and after, so the function returns before touching a cell.
    FinishHardlinkChanges(same, 0, 3, 3, path("a"), true, false);
    EXPECT_EQ(same[2].hardlinkID, group[2].hardlinkID);
    EXPECT_EQ(same[0].getFileInfo, 2);
}

// The query finds no file, so no key can be read and "-" stays with the source.
TEST_F(LinkSource, FinishHardlinkChangesWithVanishedSourceKeepsOldText)
{
    std::vector<HardlinkRowCells> group = { { 0, u"-"_s, 0, false }, { 0, u"1"_s, 0, false } };
    FinishHardlinkChanges(group, 0, 2, 0, path("missing"), true, false);
    EXPECT_EQ(group[0].hardlinkID, u"-"_s);
    // The marked row takes over "-" from the source, so the mark does not remain, and it still
    // gets the count passed in.
    EXPECT_EQ(group[1].hardlinkID, u"-"_s);
    EXPECT_EQ(group[1].hardlinks, 2);
}

} // namespace
} // namespace velmor
