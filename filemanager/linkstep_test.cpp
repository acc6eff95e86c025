/*
 * Runs file actions with their links on real files in a temporary folder and checks what is on
 * disk afterwards as well as the reported outcomes. The fixture lays out a kept file, a duplicate
 * with the same content and a move target, and the tests compare identities taken by lstat to tell
 * a hardlink from a copy. Failure cases check that the duplicate survives with its content. The
 * cross-device parts need /dev/shm on another file system and are skipped or passed over without
 * it.
 */
#include "filemanager/linkstep.h"

#include "tests/support/filemanager/testtree.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;
using namespace velmor::test;
using Outcome = FileActionResult::Outcome;

// The kept file and the duplicate have equal content but separate inodes, so reading the content
// cannot tell whether a link was made; only sameFile can. The duplicate has a folder to itself, so
// a listing of that folder shows any temporary link name left behind.
class LinkStep : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running on a half-built tree.
        ASSERT_TRUE(m_Dir.isValid());
        ASSERT_TRUE(QDir(m_Dir.path()).mkpath(u"dup"_s));
        ASSERT_TRUE(QDir(m_Dir.path()).mkpath(u"target"_s));
        ASSERT_TRUE(WriteFile(keep(), "content"));
        ASSERT_TRUE(WriteFile(dup(), "content"));
    }
    QString keep() const { return m_Dir.path() + u"/keep.jpg"_s; }
    QString dup() const { return m_Dir.path() + u"/dup/a.jpg"_s; }
    FileActionOptions options() const
    {
        FileActionOptions o;
        o.targetFolder = m_Dir.path() + u"/target"_s;
        o.deleteWithoutTrash = true;
        return o;
    }
    // Removes the whole tree when the fixture is destroyed, so files left by a test need no
    // cleanup of their own.
    QTemporaryDir m_Dir;
};

TEST_F(LinkStep, HardlinkTakesTheDuplicatesPlace)
{
    // arrives is the path below the temporary folder where the old duplicate should turn up, or
    // null where the test looks for no such file.
    struct Case
    {
        const char *what;
        FileManagerAction action;
        bool secure;
        const char *arrives;
    };
    const Case cases[] = {
        { "delete", FileManagerAction::Delete, false, nullptr },
        { "secure delete", FileManagerAction::Delete, true, nullptr },
        { "move", FileManagerAction::Move, false, "target/a.jpg" },
        { "recycle", FileManagerAction::Recycle, false, nullptr },
    };
    // The duplicate's name is unlinked before it is written again, which gives it an inode of its
    // own. Writing through a name still linked to the kept file could put the bytes into that
    // file.
    for (const Case &c : cases) {
        ::unlink(FileNameToBytes(dup()).constData());
        ASSERT_TRUE(WriteFile(dup(), "content"));
        FileActionOptions o = options();
        o.secureDelete = c.secure;
        // Taken before the action, so the later comparison is against the kept file as it was.
        const auto keepId = LstatIdentity(keep());
        const LinkedActionResult r = RunFileActionWithLink(
            c.action, dup(), LstatIdentity(dup()), o, LinkMode::Hardlink, keep(), keepId);
        EXPECT_EQ(r.action.outcome, Outcome::Done) << c.what << " " << qPrintable(r.action.error);
        EXPECT_EQ(r.link.outcome, LinkOutcome::Done) << c.what;
        EXPECT_TRUE(LstatIdentity(dup())->sameFile(*keepId)) << c.what;
        EXPECT_EQ(ReadFile(keep()), "content") << c.what;
        // A single name in the folder shows that the temporary link was renamed and not left
        // beside the duplicate.
        EXPECT_EQ(Names(m_Dir.path() + u"/dup"_s), QStringList { u"a.jpg"_s }) << c.what;
        if (c.arrives) {
            const QString moved = m_Dir.path() + u'/' + QString::fromLatin1(c.arrives);
            EXPECT_EQ(ReadFile(moved), "content") << c.what;
            // The file in the target must be the old duplicate itself, not one more name of the
            // kept file.
            EXPECT_FALSE(LstatIdentity(moved)->sameFile(*keepId)) << c.what;
            ::unlink(FileNameToBytes(moved).constData());
        }
        ::unlink(FileNameToBytes(dup()).constData());
    }
}

TEST_F(LinkStep, FailedHardlinkLeavesTheDuplicate)
{
    // The move's target folder cannot be made: the move fails and the prepared link goes again.
    ASSERT_TRUE(WriteFile(m_Dir.path() + u"/plainfile"_s, "theirs"));
    FileActionOptions o = options();
    // A folder below a plain file cannot be created, even by a user with full rights, so the move
    // fails reliably.
    o.targetFolder = m_Dir.path() + u"/plainfile/below"_s;
    LinkedActionResult r = RunFileActionWithLink(FileManagerAction::Move, dup(), LstatIdentity(dup()), o,
        LinkMode::Hardlink, keep(), LstatIdentity(keep()));
    EXPECT_EQ(r.action.outcome, Outcome::Failed);
    // One link means the duplicate still has its own inode and no name of the abandoned link
    // points to it.
    EXPECT_EQ(LstatIdentity(dup())->links, 1u);
    EXPECT_EQ(Names(m_Dir.path() + u"/dup"_s), QStringList { u"a.jpg"_s });

    // The kept file changed: nothing happens to the duplicate.
    const auto keepId = LstatIdentity(keep());
    // The identity above describes the file with 7 bytes; this write makes it 13, so the source no
    // longer matches what the caller saw.
    ASSERT_TRUE(WriteFile(keep(), "other content"));
    r = RunFileActionWithLink(FileManagerAction::Delete, dup(), LstatIdentity(dup()), options(),
        LinkMode::Hardlink, keep(), keepId);
    EXPECT_NE(r.action.outcome, Outcome::Done);
    EXPECT_EQ(r.link.outcome, LinkOutcome::SourceChanged);
    EXPECT_EQ(ReadFile(dup()), "content");
}

TEST_F(LinkStep, HardlinkAcrossDevicesIsAnErrorAndKeepsTheDuplicate)
{
    // On Linux /dev/shm is usually a tmpfs, which gives a second device without any mount by the
    // test.
    QTemporaryDir shm(u"/dev/shm/velmor-step-XXXXXX"_s);
    if (!shm.isValid())
        GTEST_SKIP() << "no /dev/shm";
    const QString other = shm.path() + u"/a.jpg"_s;
    ASSERT_TRUE(WriteFile(other, "content"));
    // A hardlink would succeed on a shared device, so the expected error could not appear there.
    if (LstatIdentity(other)->device == LstatIdentity(keep())->device)
        GTEST_SKIP() << "/dev/shm is on the tree's file system";
    const LinkedActionResult r = RunFileActionWithLink(FileManagerAction::Delete, other, LstatIdentity(other),
        options(), LinkMode::Hardlink, keep(), LstatIdentity(keep()));
    EXPECT_EQ(r.action.outcome, Outcome::Failed);
    EXPECT_EQ(r.link.outcome, LinkOutcome::OtherDevice);
    EXPECT_FALSE(r.action.error.isEmpty());
    EXPECT_EQ(ReadFile(other), "content");
}

TEST_F(LinkStep, ShortcutFollowsTheAction)
{
    LinkedActionResult r = RunFileActionWithLink(FileManagerAction::Delete, dup(), LstatIdentity(dup()),
        options(), LinkMode::Shortcut, keep(), LstatIdentity(keep()));
    EXPECT_EQ(r.action.outcome, Outcome::Done);
    EXPECT_EQ(r.link.outcome, LinkOutcome::Done);
    EXPECT_FALSE(Exists(dup()));
    // The shortcut is a symbolic link whose name is the duplicate's full name plus .lnk, here
    // a.jpg.lnk, and whose target is the kept file's path.
    EXPECT_EQ(ReadLink(dup() + u".lnk"_s), keep());

    // A kept file gone before the action: the duplicate stays.
    const QString dup2 = m_Dir.path() + u"/dup/b.jpg"_s;
    ASSERT_TRUE(WriteFile(dup2, "content"));
    // Must be read before the unlink below; afterwards lstat has no file to describe.
    const auto keepId = LstatIdentity(keep());
    ASSERT_EQ(::unlink(FileNameToBytes(keep()).constData()), 0);
    r = RunFileActionWithLink(
        FileManagerAction::Delete, dup2, LstatIdentity(dup2), options(), LinkMode::Shortcut, keep(), keepId);
    EXPECT_NE(r.action.outcome, Outcome::Done);
    EXPECT_EQ(ReadFile(dup2), "content");
    EXPECT_FALSE(Exists(dup2 + u".lnk"_s));
}

TEST_F(LinkStep, HardlinkRowChecks)
{
    const QString linked = m_Dir.path() + u"/dup/linked.jpg"_s;
    // Linked before the candidates are built, so the kept file has two names when its identity is
    // taken.
    ASSERT_EQ(::link(FileNameToBytes(keep()).constData(), FileNameToBytes(linked).constData()), 0);
    const LinkCandidate source { keep(), 1, 0, 2, LstatIdentity(keep()) };
    const LinkCandidate row { dup(), 1, 0, 0, LstatIdentity(dup()) };
    const LinkCandidate already { linked, 1, 0, 2, LstatIdentity(linked) };
    const LinkCandidate gone { m_Dir.path() + u"/gone"_s, 1, 0, 0, std::nullopt };
    struct Case
    {
        const char *what;
        LinkCandidate row;
        int index;
        qint64 count;
        HardlinkCheck expected;
    };
    // Index 0 is the source's own index, so only that row may give SourceItself. The limit case
    // uses the same row as the admitted one and differs only in the count.
    const Case cases[] = {
        { "admitted", row, 2, 2, HardlinkCheck::Admitted },
        { "the source itself", source, 0, 2, HardlinkCheck::SourceItself },
        { "already a name of the source", already, 1, 2, HardlinkCheck::AlreadyLinked },
        { "link limit", row, 2, kMaxHardlinks, HardlinkCheck::LimitReached },
        { "vanished", gone, 3, 2, HardlinkCheck::Vanished },
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckHardlinkRow(c.row, c.index, source, 0, c.count), c.expected) << c.what;

    QTemporaryDir shm(u"/dev/shm/velmor-check-XXXXXX"_s);
    if (shm.isValid() && WriteFile(shm.path() + u"/x"_s, "content")) {
        // The candidate carries no identity, which shows that the check goes by a fresh lstat of
        // the path and not by what the row has stored.
        const LinkCandidate far { shm.path() + u"/x"_s, 1, 0, 0, std::nullopt };
        if (LstatIdentity(far.path)->device != source.id->device) {
            EXPECT_EQ(CheckHardlinkRow(far, 4, source, 0, 2), HardlinkCheck::OtherDevice);
        }
    }
}

} // namespace
} // namespace velmor
