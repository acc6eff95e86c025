/*
 * Runs the shortcut and hardlink functions on real files in a temporary folder and checks both the
 * outcome and what is left on disk. Each test starts with a kept file and a duplicate of equal
 * content in separate folders, so a listing of the duplicate's folder shows any leftover temporary
 * name. The refusal tests compare file contents around the call, and the last tests step between
 * Prepare and Commit to change the duplicate's place in the meantime.
 */
#include "filemanager/links.h"

#include "tests/support/filemanager/testtree.h"

#include <QStorageInfo>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;
using namespace velmor::test;

// The fixture is built anew for each test, so no test sees links made by another. QTemporaryDir
// removes the tree when the fixture goes away.
class Links : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running on a half-built tree.
        ASSERT_TRUE(m_Dir.isValid());
        ASSERT_TRUE(QDir(m_Dir.path()).mkpath(u"keep"_s));
        ASSERT_TRUE(QDir(m_Dir.path()).mkpath(u"dup"_s));
        ASSERT_TRUE(WriteFile(keep(), "content"));
        ASSERT_TRUE(WriteFile(dup(), "content"));
    }
    QString keep() const { return m_Dir.path() + u"/keep/a.jpg"_s; }
    QString dup() const { return m_Dir.path() + u"/dup/a.jpg"_s; }
    QString dupFolder() const { return m_Dir.path() + u"/dup"_s; }
    QTemporaryDir m_Dir;
};

// The link must hold the kept path as text and also lead to its content.
TEST_F(Links, ShortcutIsSymbolicLinkToAbsoluteKeptPath)
{
    ASSERT_TRUE(WriteFile(dup(), {})); // the action has emptied the old place
    // The duplicate's own name is freed, although the shortcut goes to that name plus ".lnk" and
    // would not collide with it.
    ASSERT_EQ(::unlink(FileNameToBytes(dup()).constData()), 0);
    const LinkResult r = CreateShortcutLink(keep(), LstatIdentity(keep()), dup());
    EXPECT_EQ(r.outcome, LinkOutcome::Done);
    EXPECT_EQ(r.linkPath, dup() + u".lnk"_s);
    EXPECT_EQ(ReadLink(dup() + u".lnk"_s), keep());
    EXPECT_EQ(ReadFile(dup() + u".lnk"_s), "content");
}

// Only the source is relative here; the link must still work from the duplicate's folder, where
// "keep/a.jpg" would lead nowhere.
TEST_F(Links, ShortcutToRelativeSourceStoresAbsolutePath)
{
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_Dir.path()));
    // Without an identity the kept file only has to be present.
    const LinkResult r = CreateShortcutLink(u"keep/a.jpg"_s, std::nullopt, dup());
    // The current folder belongs to the whole process, so it is put back before the expectations.
    QDir::setCurrent(cwd);
    EXPECT_EQ(r.outcome, LinkOutcome::Done);
    EXPECT_EQ(ReadLink(dup() + u".lnk"_s), keep());
}

// Four refusals in turn, each with its own shortcut name after the first, so that the file left at
// a.jpg.lnk cannot cause the later results.
TEST_F(Links, ShortcutRefusals)
{
    // An existing name is never replaced.
    ASSERT_TRUE(WriteFile(dup() + u".lnk"_s, "mine"));
    LinkResult r = CreateShortcutLink(keep(), LstatIdentity(keep()), dup());
    EXPECT_EQ(r.outcome, LinkOutcome::Failed);
    EXPECT_EQ(r.error, EEXIST);
    EXPECT_EQ(ReadFile(dup() + u".lnk"_s), "mine");

    // A kept file changed since the search gets no shortcut.
    const auto before = LstatIdentity(keep());
    ASSERT_TRUE(WriteFile(keep(), "changed!"));
    r = CreateShortcutLink(keep(), before, m_Dir.path() + u"/dup/b.jpg"_s);
    EXPECT_EQ(r.outcome, LinkOutcome::SourceChanged);
    EXPECT_FALSE(Exists(m_Dir.path() + u"/dup/b.jpg.lnk"_s));

    // Nor does a vanished one.
    r = CreateShortcutLink(m_Dir.path() + u"/keep/gone.jpg"_s, std::nullopt, m_Dir.path() + u"/dup/c.jpg"_s);
    EXPECT_EQ(r.outcome, LinkOutcome::SourceChanged);
    EXPECT_FALSE(Exists(m_Dir.path() + u"/dup/c.jpg.lnk"_s));

    // A shortcut whose name is the kept file itself.
    const QString keptLnk = m_Dir.path() + u"/keep/x.jpg.lnk"_s;
    ASSERT_TRUE(WriteFile(keptLnk, "kept"));
    // "x.jpg" plus ".lnk" is the kept file's own path. The path comparison catches this before
    // symlink could report EEXIST.
    r = CreateShortcutLink(keptLnk, LstatIdentity(keptLnk), m_Dir.path() + u"/keep/x.jpg"_s);
    EXPECT_EQ(r.outcome, LinkOutcome::AlreadyLinked);
    EXPECT_EQ(ReadFile(keptLnk), "kept");
}

// File names are plain bytes on disk; a name that is not UTF-8 has to survive the way to QString
// and back, both as link name and as link target.
TEST_F(Links, ShortcutWithNameThatIsNotUtf8)
{
    const QString keepOdd = m_Dir.path() + u"/keep/"_s + NotUtf8("k");
    const QString dupOdd = m_Dir.path() + u"/dup/"_s + NotUtf8("d");
    // Lists the link and not dupOdd, since no file is ever written under dupOdd itself.
    const RemoveAtEnd cleanup { { keepOdd, dupOdd + u".lnk"_s } };
    ASSERT_TRUE(WriteFile(keepOdd, "odd"));
    const LinkResult r = CreateShortcutLink(keepOdd, LstatIdentity(keepOdd), dupOdd);
    EXPECT_EQ(r.outcome, LinkOutcome::Done);
    EXPECT_EQ(ReadLink(dupOdd + u".lnk"_s), keepOdd);
    EXPECT_EQ(ReadFile(dupOdd + u".lnk"_s), "odd");
}

// The duplicate's name must end up on the kept file's inode.
TEST_F(Links, HardlinkReplacesDuplicateByKeptFile)
{
    const auto keepId = LstatIdentity(keep());
    const LinkResult r = ReplaceByHardlink(keep(), keepId, dup(), LstatIdentity(dup()));
    EXPECT_EQ(r.outcome, LinkOutcome::Done);
    const auto now = LstatIdentity(dup());
    ASSERT_TRUE(now);
    EXPECT_TRUE(now->sameFile(*keepId));
    // Two names, the kept one and the duplicate's; a temporary name left over would make it three.
    EXPECT_EQ(now->links, 2u);
    EXPECT_EQ(ReadFile(keep()), "content");
    EXPECT_EQ(Names(dupFolder()), QStringList { u"a.jpg"_s });
}

// Table of states in which ReplaceByHardlink must refuse. Each case gets fresh files, changes them
// or their recorded identities, and then expects the given outcome with both files as the case
// left them.
TEST_F(Links, HardlinkRefusalsLeaveBothFiles)
{
    struct Case
    {
        const char *what;
        // Runs after the identities were taken, so a change on disk makes them outdated unless the
        // case reads them again.
        std::function<void(std::optional<FileIdentity> &keepId, std::optional<FileIdentity> &dupId)> prepare;
        LinkOutcome expected;
    };
    const QString keepPath = keep(), dupPath = dup();
    const std::vector<Case> cases = {
        { "changed kept file",
            [&](auto &keepId, auto &) {
                WriteFile(keepPath, "changed kept");
                // Moves the recorded time off by one nanosecond, so the identity differs even when
                // both writes fall into the same clock tick.
                keepId->mtimeNs -= 1;
            },
            LinkOutcome::SourceChanged },
        { "vanished kept file", [&](auto &, auto &) { ::unlink(FileNameToBytes(keepPath).constData()); },
            LinkOutcome::SourceChanged },
        { "changed duplicate",
            [&](auto &, auto &dupId) {
                WriteFile(dupPath, "not a duplicate any more");
                dupId->mtimeNs -= 1;
            },
            LinkOutcome::DuplicateChanged },
        { "vanished duplicate", [&](auto &, auto &) { ::unlink(FileNameToBytes(dupPath).constData()); },
            LinkOutcome::DuplicateChanged },
        { "already a name of the kept file",
            [&](auto &keepId, auto &dupId) {
                ::unlink(FileNameToBytes(dupPath).constData());
                ::link(FileNameToBytes(keepPath).constData(), FileNameToBytes(dupPath).constData());
                // As a search after the link sees them: a new name is a change of the kept file too.
                keepId = LstatIdentity(keepPath);
                dupId = LstatIdentity(dupPath);
            },
            LinkOutcome::AlreadyLinked },
    };
    for (const Case &c : cases) {
        // Also brings back a kept file that the case before removed.
        ASSERT_TRUE(WriteFile(keepPath, "content"));
        ::unlink(FileNameToBytes(dupPath).constData());
        // Written after the unlink, so the duplicate starts as a file of its own and not as a
        // further name of the kept one.
        ASSERT_TRUE(WriteFile(dupPath, "content"));
        auto keepId = LstatIdentity(keepPath);
        auto dupId = LstatIdentity(dupPath);
        c.prepare(keepId, dupId);
        // Read after prepare, so the comparison below covers only what the call itself did.
        const QByteArray keepBytes = ReadFile(keepPath), dupBytes = ReadFile(dupPath);
        const LinkResult r = ReplaceByHardlink(keepPath, keepId, dupPath, dupId);
        EXPECT_EQ(r.outcome, c.expected) << c.what;
        EXPECT_EQ(ReadFile(keepPath), keepBytes) << c.what;
        EXPECT_EQ(ReadFile(dupPath), dupBytes) << c.what;
        // One name when the duplicate exists, none when it has vanished; anything above that is a
        // temporary name.
        EXPECT_EQ(Names(dupFolder()).size(), Exists(dupPath) ? 1 : 0) << c.what << " left a temporary name";
    }
}

// Both identity checks pass, as source and duplicate are the same path; the sameFile test then
// stops before a link is made.
TEST_F(Links, HardlinkOntoItself)
{
    const auto id = LstatIdentity(keep());
    EXPECT_EQ(ReplaceByHardlink(keep(), id, keep(), id).outcome, LinkOutcome::AlreadyLinked);
    EXPECT_EQ(ReadFile(keep()), "content");
    EXPECT_EQ(LstatIdentity(keep())->links, 1u);
}

// Needs a second file system, for which /dev/shm serves where it is one; otherwise the test is
// skipped.
TEST_F(Links, HardlinkAcrossDevicesLeavesDuplicate)
{
    QTemporaryDir shm(u"/dev/shm/velmor-links-XXXXXX"_s);
    if (!shm.isValid())
        GTEST_SKIP() << "no /dev/shm";
    const QString other = shm.path() + u"/a.jpg"_s;
    ASSERT_TRUE(WriteFile(other, "content"));
    const auto otherId = LstatIdentity(other);
    if (otherId->device == LstatIdentity(keep())->device)
        GTEST_SKIP() << "/dev/shm is on the tree's file system";
    // The device numbers differ, so EXDEV is set by the comparison in PrepareCheckedHardlink
    // without a call to link.
    const LinkResult r = ReplaceByHardlink(keep(), LstatIdentity(keep()), other, otherId);
    EXPECT_EQ(r.outcome, LinkOutcome::OtherDevice);
    EXPECT_EQ(r.error, EXDEV);
    EXPECT_TRUE(LstatIdentity(other)->unchanged(*otherId));
    // No temporary name was left on the other device either.
    EXPECT_EQ(Names(shm.path()), QStringList { u"a.jpg"_s });
}

TEST_F(Links, HardlinkWithNamesThatAreNotUtf8)
{
    const QString keepOdd = m_Dir.path() + u"/keep/"_s + NotUtf8("k");
    const QString dupOdd = m_Dir.path() + u"/dup/"_s + NotUtf8("d");
    // Both names exist on disk in this test, so both are listed.
    const RemoveAtEnd cleanup { { keepOdd, dupOdd } };
    ASSERT_TRUE(WriteFile(keepOdd, "odd"));
    ASSERT_TRUE(WriteFile(dupOdd, "odd"));
    const auto keepId = LstatIdentity(keepOdd);
    EXPECT_EQ(ReplaceByHardlink(keepOdd, keepId, dupOdd, LstatIdentity(dupOdd)).outcome, LinkOutcome::Done);
    EXPECT_TRUE(LstatIdentity(dupOdd)->sameFile(*keepId));
}

// Walks through the order a caller of CommitHardlinkInto has to keep: prepare, move the duplicate
// away, commit.
TEST_F(Links, HardlinkIntoEmptiedPlace)
{
    const auto keepId = LstatIdentity(keep());
    HardlinkPlan plan = PrepareHardlink(keep(), keepId, dup(), LstatIdentity(dup()));
    ASSERT_EQ(plan.result.outcome, LinkOutcome::Done);
    EXPECT_EQ(Names(dupFolder()).size(), 2); // the duplicate and the temporary name
    // The action moves the duplicate away; the link takes its place.
    ASSERT_EQ(::rename(FileNameToBytes(dup()).constData(),
                  FileNameToBytes(QString(m_Dir.path() + u"/moved.jpg"_s)).constData()),
        0);
    EXPECT_EQ(CommitHardlinkInto(plan).outcome, LinkOutcome::Done);
    EXPECT_TRUE(LstatIdentity(dup())->sameFile(*keepId));
    // The moved duplicate is still a separate file with its content.
    EXPECT_EQ(ReadFile(m_Dir.path() + u"/moved.jpg"_s), "content");
    EXPECT_EQ(Names(dupFolder()), QStringList { u"a.jpg"_s });
}

// Into does not look at identities; the refusal comes from the rename that does not replace.
TEST_F(Links, HardlinkIntoTakenPlaceReplacesNothing)
{
    HardlinkPlan plan = PrepareHardlink(keep(), LstatIdentity(keep()), dup(), LstatIdentity(dup()));
    ASSERT_EQ(plan.result.outcome, LinkOutcome::Done);
    // The old place was not emptied (or someone else took it): nothing is replaced.
    ASSERT_TRUE(WriteFile(dup(), "someone else's"));
    const LinkResult r = CommitHardlinkInto(plan);
    EXPECT_EQ(r.outcome, LinkOutcome::Failed);
    EXPECT_EQ(r.error, EEXIST);
    EXPECT_EQ(ReadFile(dup()), "someone else's");
    // The failed commit has abandoned the plan, so the temporary name is gone.
    EXPECT_EQ(Names(dupFolder()), QStringList { u"a.jpg"_s });
}

// Onto compares with the identity stored in the plan, so a file put in the duplicate's place after
// Prepare is kept.
TEST_F(Links, DuplicateChangedBetweenPrepareAndCommit)
{
    HardlinkPlan plan = PrepareHardlink(keep(), LstatIdentity(keep()), dup(), LstatIdentity(dup()));
    ASSERT_EQ(plan.result.outcome, LinkOutcome::Done);
    ::unlink(FileNameToBytes(dup()).constData());
    ASSERT_TRUE(WriteFile(dup(), "new and different"));
    EXPECT_EQ(CommitHardlinkOnto(plan).outcome, LinkOutcome::DuplicateChanged);
    EXPECT_EQ(ReadFile(dup()), "new and different");
    EXPECT_EQ(Names(dupFolder()), QStringList { u"a.jpg"_s });
}

} // namespace
} // namespace velmor
