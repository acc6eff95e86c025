/*
 * Runs the file actions against real files in a temporary folder and checks both the reported
 * outcome and what is left on disk. The first tests cover pure name building. The fixture then
 * gives each of its tests a new a.txt and an empty target folder, and most of them pass a file's
 * identity, taken with LstatIdentity just before, to RunFileAction. BackupDaten is called directly
 * for folder structure and clean-up after failures. The last test works in a forked child, because
 * folder permissions do not stop root.
 */
#include "filemanager/fileactions.h"

#include "filemanager/links.h"
#include "tests/support/filemanager/testtree.h"
#include "platform/files/trash.h"
#include "tests/support/fatmount.h"

#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;
using namespace velmor::test;
using Outcome = FileActionResult::Outcome;

// A fixed time with one-digit month, day, hour, minute and second, so the expected names also
// prove the zero padding: 090502 for 9:05:02.
const QDateTime kClock(QDate(2026, 3, 7), QTime(9, 5, 2));

TEST(RenameTemplate, OnePassWithFixedClock)
{
    struct Case
    {
        const char *templ;
        const char *name;
        const char *expected;
    };
    const Case cases[] = {
        { "DUPLIKAT %1%2", "report.pdf", "DUPLIKAT report.pdf" },
        { "DUPLIKAT %1%2", "report", "DUPLIKAT report" },
        { "%1_%YYYY-%MM-%DD_%HH%NN%SS%2", "a.tar.gz", "a.tar_2026-03-07_090502.gz" },
        { "%YY%YYYY", "x", "262026" },
        // Text the name brings in is never read as a placeholder.
        { "%1%2", "a%2b%YY.txt", "a%2b%YY.txt" }, { "100% %1", "n.txt", "100% n" }, { "%", "n", "%" },
        { "%1%2", "dot.", "dot" }, // a final dot is no extension
    };
    for (const Case &c : cases)
        EXPECT_EQ(RenameTemplateName(QString::fromUtf8(c.templ), QString::fromUtf8(c.name), kClock),
            QString::fromUtf8(c.expected))
            << c.templ << " " << c.name;
}

// The limits of a usable name: empty, the two folder entries, and names with a slash or a NUL are
// refused. Three dots, a leading dot, a space and bytes that are not UTF-8 are ordinary file names
// on Linux and must pass.
TEST(RenameTemplate, UsableNames)
{
    for (const QString &bad :
        { u""_s, u"."_s, u".."_s, u"a/b"_s, u"/"_s, QString(u"a"_s + QChar(0) + u"b"_s) })
        EXPECT_FALSE(IsUsableFileName(bad)) << qPrintable(bad);
    for (const QString &good : { u"a"_s, u"..."_s, u".hidden"_s, u"a b"_s, NotUtf8("x") })
        EXPECT_TRUE(IsUsableFileName(good)) << qPrintable(good);
}

// Each test gets its own object and so its own folder, which QTemporaryDir removes at the end.
// Tests may therefore leave files behind without disturbing one another.
class FileActions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        ASSERT_TRUE(QDir(m_Dir.path()).mkpath(u"target"_s));
        // The content doubles as a marker: later checks tell this file from one already there by
        // reading "duplicate" or "theirs".
        ASSERT_TRUE(WriteFile(file(), "duplicate"));
    }
    QString file() const { return m_Dir.path() + u"/a.txt"_s; }
    QString at(const QString &name) const { return m_Dir.path() + u'/' + name; }
    // Every call returns a new set, so a test can change one field without affecting the next
    // call. Deleting without a trash is allowed here; the recycle test turns it off where it
    // matters.
    FileActionOptions options() const
    {
        FileActionOptions o;
        o.targetFolder = at(u"target"_s);
        o.renameTemplate = u"DUPLIKAT %1%2"_s;
        o.now = kClock;
        o.deleteWithoutTrash = true;
        return o;
    }
    QTemporaryDir m_Dir;
};

TEST_F(FileActions, ChangedOrVanishedFileIsLeftAlone)
{
    const auto id = LstatIdentity(file());
    // A copy, so that the true identity stays available for the vanished case. One byte more in
    // the size is enough to make the identity differ while the file itself is untouched.
    auto changed = id;
    changed->size += 1;
    for (const auto action : { FileManagerAction::Delete, FileManagerAction::Copy, FileManagerAction::Move,
             FileManagerAction::Recycle, FileManagerAction::Rename }) {
        EXPECT_EQ(RunFileAction(action, file(), changed, options()).outcome, Outcome::Changed) << int(action);
        // The path is missing altogether, so the outcome must be Vanished and not Changed,
        // although the identity passed belongs to another file.
        EXPECT_EQ(RunFileAction(action, at(u"gone.txt"_s), id, options()).outcome, Outcome::Vanished)
            << int(action);
        // Checked after each action, so a single action that ignores the identity is named by its
        // number.
        EXPECT_EQ(ReadFile(file()), "duplicate") << int(action);
        EXPECT_TRUE(Names(at(u"target"_s)).isEmpty()) << int(action);
    }
    // A symbolic link in the file's place is no longer the file found.
    ASSERT_EQ(::unlink(FileNameToBytes(file()).constData()), 0);
    ASSERT_TRUE(WriteFile(at(u"other"_s), "other"));
    // The link target is relative and resolves beside the link, to the file written just before.
    ASSERT_EQ(::symlink("other", FileNameToBytes(file()).constData()), 0);
    // No identity is passed here, so the refusal has to come from the kind of file found and not
    // from a comparison.
    EXPECT_EQ(
        RunFileAction(FileManagerAction::Delete, file(), std::nullopt, options()).outcome, Outcome::Changed);
    // Reading goes through the link, so this one check shows that both the link and the file
    // behind it are still there.
    EXPECT_EQ(ReadFile(file()), "other");
}

TEST_F(FileActions, DeleteAndSecureDelete)
{
    FileActionOptions o = options();
    EXPECT_EQ(
        RunFileAction(FileManagerAction::Delete, file(), LstatIdentity(file()), o).outcome, Outcome::Done);
    EXPECT_FALSE(Exists(file()));

    // The first delete took the file away; the secure variant needs a new one.
    ASSERT_TRUE(WriteFile(file(), "duplicate"));
    o.secureDelete = true;
    EXPECT_EQ(
        RunFileAction(FileManagerAction::Delete, file(), LstatIdentity(file()), o).outcome, Outcome::Done);
    EXPECT_FALSE(Exists(file()));
}

// Two names share one inode here, so overwriting or truncating through one name would destroy the
// bytes seen through the other. The test runs once as a secure delete and once as a rename with
// emptying, and in both rounds the second name must keep its content.
TEST_F(FileActions, HardLinkedPairKeepsKeepersBytes)
{
    // Secure delete and the emptying after a rename must not reach the other name.
    for (const bool secureDelete : { true, false }) {
        // The name must be free at the start of each round, since link() fails on an existing
        // name. In the first round there is nothing to remove yet.
        const QString keeper = at(u"keeper.txt"_s);
        ::unlink(FileNameToBytes(keeper).constData());
        ASSERT_TRUE(WriteFile(file(), "duplicate"));
        ASSERT_EQ(::link(FileNameToBytes(file()).constData(), FileNameToBytes(keeper).constData()), 0);
        FileActionOptions o = options();
        // Both options are on in both rounds; the action alone decides which of them applies.
        o.secureDelete = true;
        o.zeroLength = true;
        const auto action = secureDelete ? FileManagerAction::Delete : FileManagerAction::Rename;
        const FileActionResult r = RunFileAction(action, file(), LstatIdentity(file()), o);
        EXPECT_EQ(r.outcome, Outcome::Done) << secureDelete;
        // An empty note means that the action did what was asked without a remark, also for a file
        // with a second name.
        EXPECT_TRUE(r.note.isEmpty()) << qPrintable(r.note);
        EXPECT_EQ(ReadFile(keeper), "duplicate") << secureDelete;
        if (!secureDelete) {
            EXPECT_EQ(ReadFile(at(u"DUPLIKAT a.txt"_s)), "") << "the renamed file is emptied";
            // A link count of 1 proves that the emptied file is a separate inode now and no longer
            // another name of the kept one.
            EXPECT_EQ(LstatIdentity(keeper)->links, 1u);
            ::unlink(FileNameToBytes(at(u"DUPLIKAT a.txt"_s)).constData());
        }
    }
}

// The counterpart to the hard-linked case: with a single name the renamed file ends up empty as
// well.
TEST_F(FileActions, ZeroLengthRenameOfSingleFile)
{
    FileActionOptions o = options();
    o.zeroLength = true;
    const FileActionResult r = RunFileAction(FileManagerAction::Rename, file(), LstatIdentity(file()), o);
    EXPECT_EQ(r.outcome, Outcome::Done);
    // A rename reports the bare new name, whereas the copy and move tests expect the full path in
    // the same field.
    EXPECT_EQ(r.target, u"DUPLIKAT a.txt"_s);
    EXPECT_EQ(ReadFile(at(u"DUPLIKAT a.txt"_s)), "");
}

// An occupied name in the target folder is never overwritten. RunFileAction gives the plain name
// to the arriving file and moves the file that was there to the first free number; a folder of
// that name cannot be moved aside, so there the arriving file takes the number.
TEST_F(FileActions, CopyAndMoveTakeNumberedNamesAndNeverReplace)
{
    const QString target = at(u"target/a.txt"_s);
    FileActionResult r = RunFileAction(FileManagerAction::Copy, file(), LstatIdentity(file()), options());
    EXPECT_EQ(r.outcome, Outcome::Done);
    EXPECT_EQ(r.target, target);
    EXPECT_EQ(ReadFile(target), "duplicate");
    EXPECT_EQ(ReadFile(file()), "duplicate");

    // a.txt and a-001.txt are taken: the a.txt there moves aside to a-002.txt
    // and the arriving file takes the plain name, for a move and a copy alike.
    for (const FileManagerAction action : { FileManagerAction::Move, FileManagerAction::Copy }) {
        // Each round starts from an empty target. Otherwise the names left by the copy above or by
        // the previous round would shift the numbers.
        QDir(at(u"target"_s)).removeRecursively();
        ASSERT_TRUE(QDir(m_Dir.path()).mkpath(u"target"_s));
        // Written anew for each round, because a move takes the source away.
        ASSERT_TRUE(WriteFile(file(), "duplicate"));
        ASSERT_TRUE(WriteFile(target, "theirs"));
        ASSERT_TRUE(WriteFile(at(u"target/a-001.txt"_s), "theirs too"));
        r = RunFileAction(action, file(), LstatIdentity(file()), options());
        EXPECT_EQ(r.outcome, Outcome::Done) << int(action);
        EXPECT_EQ(r.target, target);
        EXPECT_EQ(ReadFile(target), "duplicate");
        EXPECT_EQ(ReadFile(at(u"target/a-001.txt"_s)), "theirs too");
        EXPECT_EQ(ReadFile(at(u"target/a-002.txt"_s)), "theirs");
        // The one difference between the two actions: the source is still there after a copy and
        // gone after a move.
        EXPECT_EQ(Exists(file()), action == FileManagerAction::Copy);
        EXPECT_EQ(Names(at(u"target"_s)).size(), 3); // no temporary name left
    }
    // A file without an extension: README there becomes README-001.
    ASSERT_TRUE(WriteFile(at(u"README"_s), "arriving"));
    ASSERT_TRUE(WriteFile(at(u"target/README"_s), "there"));
    // Without a dot the number goes to the end of the whole name.
    r = RunFileAction(FileManagerAction::Copy, at(u"README"_s), LstatIdentity(at(u"README"_s)), options());
    EXPECT_EQ(r.target, at(u"target/README"_s));
    EXPECT_EQ(ReadFile(at(u"target/README"_s)), "arriving");
    EXPECT_EQ(ReadFile(at(u"target/README-001"_s)), "there");
    // A folder under the name stays: the arriving file is numbered.
    ASSERT_TRUE(QDir(m_Dir.path()).mkpath(u"target/b.txt"_s));
    ASSERT_TRUE(WriteFile(at(u"b.txt"_s), "b"));
    r = RunFileAction(FileManagerAction::Copy, at(u"b.txt"_s), LstatIdentity(at(u"b.txt"_s)), options());
    EXPECT_EQ(r.target, at(u"target/b-001.txt"_s));
    EXPECT_EQ(ReadFile(at(u"target/b-001.txt"_s)), "b");
}

// BackupDaten takes the file, whether to move it, whether to keep its folder structure, and the
// target folder. Unlike RunFileAction it numbers the arriving file when the name is taken and
// leaves the one already there under its name.
TEST_F(FileActions, BackupDatenFoldersAndNames)
{
    // The number is padded to three digits but not cut at three, so 1000 gives a-1000. A leading
    // dot starts no extension, so the number of .hidden goes to the end.
    EXPECT_EQ(NumberedName(u"a.txt"_s, 2), u"a-002.txt"_s);
    EXPECT_EQ(NumberedName(u"README"_s, 1), u"README-001"_s);
    EXPECT_EQ(NumberedName(u"a.txt"_s, 1000), u"a-1000.txt"_s);
    EXPECT_EQ(NumberedName(u".hidden"_s, 1), u".hidden-001"_s);

    // With structure the file's folders are kept below the target, also onto a taken name.
    const QString base = at(u"target"_s);
    // The target is given with a final slash here and without one further down. Both must lead to
    // the same path with no doubled slash, since the file's absolute path is simply set below the
    // target.
    BackupResult b = BackupDaten(file(), false, true, base + u'/');
    ASSERT_TRUE(b.ok) << qPrintable(b.error);
    EXPECT_EQ(b.target, base + file());
    EXPECT_EQ(b.targetFolder, base + m_Dir.path() + u'/');
    // Where the file there would be replaced, the arriving file is numbered and both stay.
    ASSERT_TRUE(WriteFile(base + file(), "theirs"));
    b = BackupDaten(file(), false, true, base);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.target, base + m_Dir.path() + u"/a-001.txt"_s);
    EXPECT_EQ(ReadFile(base + file()), "theirs");
    EXPECT_EQ(ReadFile(b.target), "duplicate");

    // Onto "/" with structure the target is the file itself: refused, nothing changes.
    b = BackupDaten(file(), true, true, u"/"_s);
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(ReadFile(file()), "duplicate");
    // Into its own folder without structure: refused as well.
    b = BackupDaten(file(), false, false, m_Dir.path());
    EXPECT_FALSE(b.ok);
    // Just a.txt and the target folder: the refusal left no a-001.txt behind.
    EXPECT_EQ(Names(m_Dir.path()).size(), 2);
}

// A move or copy that fails takes away the folders it made in the target, and only those.
TEST_F(FileActions, AFailedMoveLeavesNoFolderChainBehind)
{
    // The kept folder holds a file from the start, which shows that the clean-up stops at folders
    // it did not make.
    const QString base = at(u"target"_s);
    ASSERT_TRUE(QDir(base).mkpath(u"kept"_s));
    ASSERT_TRUE(WriteFile(base + u"/kept/other"_s, "x"));
    // The file is gone when the move comes: its folders below the target were made for nothing.
    const QString gone = m_Dir.path() + u"/sub/deeper/gone.txt"_s;
    for (const bool move : { true, false }) {
        SCOPED_TRACE(move ? "move" : "copy");
        const BackupResult b = BackupDaten(gone, move, true, base);
        EXPECT_FALSE(b.ok);
        // Takes the first folder of the path, /tmp for /tmp/abc, by searching for a slash from
        // index 1 past the leading one. If the chain had been left behind, its topmost folder
        // would be found here.
        EXPECT_FALSE(QFileInfo::exists(base + m_Dir.path().left(m_Dir.path().indexOf(u'/', 1))));
        EXPECT_EQ(Names(base), QStringList { u"kept"_s });
        EXPECT_TRUE(Exists(base + u"/kept/other"_s));
    }
    // Into a folder that was there already: it stays.
    const BackupResult b = BackupDaten(gone, true, false, base + u"/kept"_s);
    EXPECT_FALSE(b.ok);
    EXPECT_TRUE(Exists(base + u"/kept/other"_s));

    // A full disk: a FAT image of 16 MiB through FUSE, a file larger than that.
    const test::FatMount fat(m_Dir.path() + u"/fat.img"_s, m_Dir.path() + u"/fat"_s);
    // Skipping ends the test here; the checks above have already run and still count.
    if (!fat.mounted)
        GTEST_SKIP() << fat.error.toStdString();
    const QString big = m_Dir.path() + u"/big.bin"_s;
    // 20 MiB against an image of 16 MiB, so writing must run out of space partway, after the
    // target folders have been made.
    ASSERT_TRUE(WriteFile(big, QByteArray(20 * 1024 * 1024, 'b')));
    // None of the three folders exists on the image yet, so all of them must be gone again after
    // the failure.
    const BackupResult full = BackupDaten(big, true, false, m_Dir.path() + u"/fat/a/b/c"_s);
    EXPECT_FALSE(full.ok);
    EXPECT_TRUE(Exists(big));
    // An empty listing covers both the folders and a partly written file.
    EXPECT_TRUE(Names(m_Dir.path() + u"/fat"_s).isEmpty())
        << Names(m_Dir.path() + u"/fat"_s).join(u' ').toStdString();
}

// On Linux /dev/shm is normally a file system of its own. rename() cannot cross to another one and
// fails with EXDEV, so the move has to copy the bytes and then remove the source.
TEST_F(FileActions, MoveAcrossFileSystems)
{
    QTemporaryDir shm(u"/dev/shm/velmor-actions-XXXXXX"_s);
    if (!shm.isValid())
        GTEST_SKIP() << "no /dev/shm";
    FileActionOptions o = options();
    o.targetFolder = shm.path();
    const FileActionResult r = RunFileAction(FileManagerAction::Move, file(), LstatIdentity(file()), o);
    EXPECT_EQ(r.outcome, Outcome::Done) << qPrintable(r.error);
    EXPECT_EQ(ReadFile(shm.path() + u"/a.txt"_s), "duplicate");
    EXPECT_FALSE(Exists(file()));
}

// Each case sets up a name that is already taken and varies who owns it. In the failing cases both
// files must keep their content.
TEST_F(FileActions, RenameClashesAndOverwrite)
{
    const QString taken = at(u"DUPLIKAT a.txt"_s);
    struct Case
    {
        const char *what;
        bool overwrite;
        // The answer the isProtected callback gives for the taken name, which stands for a file
        // listed in the results.
        bool isProtected;
        // Both names are one inode. POSIX rename() does nothing in that case and still reports
        // success, so the action has to notice it itself.
        bool takenIsLinkOfFile;
        Outcome expected;
    };
    const Case cases[] = {
        { "existing name without overwrite", false, false, false, Outcome::Failed },
        { "overwrite of an unlisted file", true, false, false, Outcome::Done },
        { "overwrite of a listed file", true, true, false, Outcome::Failed },
        { "overwrite of another name of the same file", true, false, true, Outcome::Failed },
    };
    for (const Case &c : cases) {
        ::unlink(FileNameToBytes(taken).constData());
        // Comes after the taken name is removed: a leftover file there would make link() fail, and
        // after the successful overwrite the source no longer exists.
        ASSERT_TRUE(WriteFile(file(), "duplicate"));
        if (c.takenIsLinkOfFile)
            ASSERT_EQ(::link(FileNameToBytes(file()).constData(), FileNameToBytes(taken).constData()), 0);
        else
            ASSERT_TRUE(WriteFile(taken, "theirs"));
        FileActionOptions o = options();
        o.overwrite = c.overwrite;
        // Captures by reference, which holds because the options do not outlive this round of the
        // loop.
        o.isProtected = [&](const QString &p) { return c.isProtected && p == taken; };
        const FileActionResult r = RunFileAction(FileManagerAction::Rename, file(), LstatIdentity(file()), o);
        EXPECT_EQ(r.outcome, c.expected) << c.what;
        if (c.expected == Outcome::Done) {
            EXPECT_EQ(ReadFile(taken), "duplicate") << c.what;
            EXPECT_FALSE(Exists(file())) << c.what;
        } else {
            EXPECT_EQ(ReadFile(file()), "duplicate") << c.what;
            // With the hard link both names show the same bytes, so the taken one reads
            // "duplicate" although nothing was overwritten.
            EXPECT_EQ(ReadFile(taken), c.takenIsLinkOfFile ? "duplicate" : "theirs") << c.what;
        }
    }
}

// A template is checked after it has been expanded: x/%1 becomes x/a and ../%1%2 becomes ../a.txt,
// and either would leave the file's folder. The outcome is BadName, kept apart from Failed, and
// the file stays.
TEST_F(FileActions, RenameToUnusableNameFails)
{
    for (const QString &templ : { u""_s, u"."_s, u".."_s, u"x/%1"_s, u"../%1%2"_s }) {
        FileActionOptions o = options();
        o.renameTemplate = templ;
        EXPECT_EQ(RunFileAction(FileManagerAction::Rename, file(), LstatIdentity(file()), o).outcome,
            Outcome::BadName)
            << qPrintable(templ);
        EXPECT_EQ(ReadFile(file()), "duplicate");
    }
}

// A name whose bytes are no valid UTF-8 has to survive the way into a QString, through the
// template and back to the file system; otherwise the file would not be found under the expected
// name.
TEST_F(FileActions, RenameNameThatIsNotUtf8)
{
    const QString odd = at(NotUtf8("o"));
    // Both names are listed, since which of them exists at the end depends on how far the test
    // gets.
    const RemoveAtEnd cleanup { { odd, at(u"DUPLIKAT "_s + NotUtf8("o")) } };
    ASSERT_TRUE(WriteFile(odd, "odd"));
    const FileActionResult r = RunFileAction(FileManagerAction::Rename, odd, LstatIdentity(odd), options());
    EXPECT_EQ(r.outcome, Outcome::Done);
    EXPECT_EQ(ReadFile(at(u"DUPLIKAT "_s + NotUtf8("o"))), "odd");
}

// Whether the temporary folder has a trash depends on the machine, so the test checks whichever of
// the two cases it finds.
TEST_F(FileActions, RecycleUsesTrashOrTheDeleteFallback)
{
    FileActionOptions o = options();
    if (xRecycleBinExists(m_Dir.path())) {
        // Turned off so that Done can only come from the trash and not from the delete fallback.
        o.deleteWithoutTrash = false;
        EXPECT_EQ(RunFileAction(FileManagerAction::Recycle, file(), LstatIdentity(file()), o).outcome,
            Outcome::Done);
        EXPECT_FALSE(Exists(file()));
        return;
    }
    // Without a trash and without leave to delete, the action reports NoTrash and keeps the file;
    // the second call allows the deletion and removes it.
    o.deleteWithoutTrash = false;
    EXPECT_EQ(RunFileAction(FileManagerAction::Recycle, file(), LstatIdentity(file()), o).outcome,
        Outcome::NoTrash);
    EXPECT_EQ(ReadFile(file()), "duplicate");
    o.deleteWithoutTrash = true;
    EXPECT_EQ(
        RunFileAction(FileManagerAction::Recycle, file(), LstatIdentity(file()), o).outcome, Outcome::Done);
    EXPECT_FALSE(Exists(file()));
}

// The child reports through its exit code, because a failed expectation inside it would not reach
// the parent: 0 for success, 1 for a wrong result, 2 for a failed setup. It leaves with _exit so
// that it does not run the test program's own exit handlers.
TEST(FileActionsUnprivileged, ReadOnlyFolderFailuresAreReportedAndChangeNothing)
{
    // Permissions do not hold root back: a child process drops to an unprivileged user first.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is dropped before the user, since after setuid the process may no longer
        // change its group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        // The child makes its own folder after dropping its rights, so that it owns it and can
        // change its mode. mkdtemp writes the final name into this array, which is why it is not a
        // constant.
        char base[] = "/tmp/velmor-readonly-XXXXXX";
        if (::mkdtemp(base) == nullptr)
            ::_exit(2);
        const QString folder = QString::fromLatin1(base);
        const QString keep = folder + u"/keep.txt"_s;
        const QString ro = folder + u"/ro"_s;
        const QString dup = ro + u"/a.txt"_s;
        if (!WriteFile(keep, "same") || ::mkdir(FileNameToBytes(ro).constData(), 0700) != 0
            || !WriteFile(dup, "same"))
            ::_exit(2);
        ::chmod(FileNameToBytes(ro).constData(), 0500);
        // The folder is read-only by now. Removing or renaming an entry needs write permission on
        // the folder, not on the file. No target folder is set, as neither copy nor move is tried.
        FileActionOptions o;
        o.renameTemplate = u"x %1%2"_s;
        o.deleteWithoutTrash = true;
        // Counts the expected failures: three actions and one hard link make the 4 that the exit
        // code asks for.
        int failures = 0;
        for (const auto action :
            { FileManagerAction::Delete, FileManagerAction::Rename, FileManagerAction::Recycle })
            failures += RunFileAction(action, dup, LstatIdentity(dup), o).outcome == Outcome::Failed ? 1 : 0;
        // No temporary name can be made beside the duplicate: it stays as it is.
        const LinkResult link = ReplaceByHardlink(keep, LstatIdentity(keep), dup, LstatIdentity(dup));
        failures += link.outcome == LinkOutcome::Failed && link.error == EACCES ? 1 : 0;
        // Evaluated before the clean-up below removes the very file it looks at.
        const bool kept = ReadFile(dup) == "same" && Names(ro) == QStringList { u"a.txt"_s };
        ::chmod(FileNameToBytes(ro).constData(), 0700);
        ::unlink(FileNameToBytes(dup).constData());
        ::rmdir(FileNameToBytes(ro).constData());
        ::unlink(FileNameToBytes(keep).constData());
        ::rmdir(base);
        ::_exit(failures == 4 && kept ? 0 : 1);
    }
    // Should waitpid fail, the -1 remains, which does not read as a normal exit, so the check
    // below fails.
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

} // namespace
} // namespace velmor
