/*
 * Runs the delete, move, copy, rename, swap, open and compare commands of FileOps on real files in
 * a temporary folder, while scripted hosts stand in for pickers, questions and message boxes. A
 * test writes files, has group() turn them into rows, picks rows by highlight or current index,
 * runs a command and then checks the disk, the grid, the outcome counts and the boxes. The rows
 * take their identity from the disk when group() runs, so a change made after that call plays the
 * part of a change since the search. Boxes, answers and log lines pile up within a test, so they
 * are cleared between steps where a count matters.
 */
#include "result/files/resultfileops.h"

#include "platform/files/fileidentity.h"
#include "platform/files/filename.h"
#include "platform/files/filesystemtrust.h"
#include "tests/support/result/files/fileopsfakes.h"
#include "result/marking/marking.h"
#include "tests/support/result/marking/markingfakes.h"
#include "result/view/resultview.h"
#include "search/compare/resultcounters.h"
#include "search/compare/searchlog.h"
#include "tests/support/fatmount.h"
#include "tests/support/fileclock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

// Keeps the log lines in the order they arrive and turns the error flag into a prefix, so that one
// string comparison covers both text and kind. The last two flags are dropped.
struct RecordingLog : SearchLog
{
    QStringList lines;
    void LogProtokoll(const QString &text, bool error, bool, bool) override
    {
        lines << (error ? u"ERROR: "_s : QString()) + text;
    }
};

// A file that cannot be opened gives a marker text instead of an empty array, so a lost file is
// not mistaken for an emptied one when contents are compared.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Builds one FileOps with its grid, view, marking and fakes anew for each test. Files live in "t"
// and trashed ones in "share", both below one temporary folder.
class FileOpsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        m_OldDataHome = qgetenv("XDG_DATA_HOME");
        // The home trash lies below XDG_DATA_HOME, so pointing it into the temporary folder keeps
        // the user's own trash untouched and lets trashed() look at the result.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + u"/share"_s));
        QDir().mkpath(dir.path() + u"/share"_s);
        QDir().mkpath(dir.path() + u"/t"_s);
        ops.setLog(&log);
        grid.clear();
        // group() hangs its group rows below this root, so it has to exist before a test adds any.
        // Tests that clear the grid must create it again.
        root = files.Report_Create_Root_Node();
    }
    // The environment belongs to the whole process and would otherwise point later tests at a
    // folder that is gone.
    void TearDown() override { qputenv("XDG_DATA_HOME", m_OldDataHome); }

    // Creates the file or overwrites it in place: opening for writing empties an existing file but
    // keeps its inode. Called again after group(), it therefore makes a changed file, while
    // removing the file first makes another one. The default content is the same four bytes for
    // all, so files written without content are true duplicates.
    QString file(const QString &name, const QByteArray &content = "same")
    {
        const QString path = dir.path() + u"/t/"_s + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // A group of file rows as the search writes them (fid from the disk now).
    TreeListRowId group(const QStringList &paths)
    {
        const TreeListRowId g = grid.addChild(root, u"g"_s);
        for (const QString &p : paths) {
            test::AddSearchFileRow(grid, g, p);
            // Counted by hand because no search runs here. A delete can then be seen to lower it:
            // three rows added and two deleted leave 1.
            ++counters.DupCount;
        }
        // The group row carries its number of files; tests that add a row by other means have to
        // set this cell themselves.
        grid.setCell(g, u"anz"_s, int(paths.size()));
        return g;
    }
    void highlight(const std::vector<TreeListRowId> &rows)
    {
        // The old highlight is dropped first, so the rows passed in are the whole selection for
        // the next command.
        grid.setHighlighted(-1, false);
        for (const TreeListRowId r : rows)
            grid.setHighlighted(grid.listIndex(r), true);
    }
    bool exists(const QString &path) const { return LstatIdentity(path).has_value(); }
    QStringList trashed() const
    {
        // QDir sorts by name unless told otherwise, so expected lists are written in alphabetical
        // order. If nothing has been trashed yet the folder may not exist, and the list is empty.
        return QDir(dir.path() + u"/share/Trash/files"_s)
            .entryList(QDir::Files | QDir::System | QDir::Hidden);
    }

    // The order of these members matters: they are built from top to bottom, and view, marking and
    // ops are handed members declared above them. They are destroyed in reverse, so the temporary
    // folder goes last.
    QTemporaryDir dir;
    QByteArray m_OldDataHome;
    TreeListModel grid;
    test::ScriptedResultHost host;
    ResultCounters counters;
    ResultView view { grid, host, counters };
    test::FakeMarkingHost markingHost;
    Marking marking { grid, view, host, markingHost, counters };
    test::FakeFileOpsHost files { grid };
    RecordingLog log;
    FileOps ops { grid, view, host, files, marking, counters };
    TreeListRowId root = 0;
};

TEST_F(FileOpsTest, TrashesHighlightedFilesAndKeepsOneCopy)
{
    const QString a = file(u"a"_s), b = file(u"b"_s), c = file(u"c"_s);
    const TreeListRowId g = group({ a, b, c });
    // The first row stays out of the highlight, so "a" is the copy that remains and no guard has
    // to step in.
    highlight({ grid.child(g, 1), grid.child(g, 2) });
    ops.File_Delete(true);
    EXPECT_EQ(ops.lastOutcome().done, 2);
    EXPECT_TRUE(exists(a));
    EXPECT_FALSE(exists(b));
    EXPECT_FALSE(exists(c));
    // Asking the trash as well as the old paths tells a file moved there from one that was simply
    // removed.
    EXPECT_EQ(trashed(), (QStringList { u"b"_s, u"c"_s }));
    EXPECT_EQ(grid.childCount(g), 1);
    EXPECT_EQ(counters.DupCount, 1);
    EXPECT_FALSE(host.busy);
    EXPECT_TRUE(host.boxes.isEmpty());
    EXPECT_TRUE(log.lines.isEmpty()); // the window's own deletes log nothing

    // A fully highlighted group is the user's choice.
    const QString d = file(u"d"_s), e = file(u"e"_s);
    const TreeListRowId g2 = group({ d, e });
    // With no row left out there is no staying copy to check, and both files go. The group row,
    // now without children, must leave the grid too.
    highlight({ grid.child(g2, 0), grid.child(g2, 1) });
    ops.File_Delete(false);
    EXPECT_EQ(ops.lastOutcome().done, 2);
    EXPECT_FALSE(exists(d));
    EXPECT_FALSE(grid.isValid(g2));
}

TEST_F(FileOpsTest, ChangedOrVanishedFilesAreSkippedWithOneMessage)
{
    // Four equal files, of which "a" stays as it was. The other three get one kind of change each
    // after the rows are written: other content, removed, and removed then written again.
    const QString a = file(u"a"_s), b = file(u"b"_s), c = file(u"c"_s), d = file(u"d"_s);
    const TreeListRowId g = group({ a, b, c, d });
    file(u"b"_s, "changed since the search");
    QFile::remove(c);
    // Replaced by another file of the same size: a new inode.
    QFile::remove(d);
    file(u"d"_s);
    highlight({ grid.child(g, 1), grid.child(g, 2), grid.child(g, 3) });
    ops.File_Delete(true);
    const auto &o = ops.lastOutcome();
    EXPECT_EQ(o.done, 0);
    // "b" and "d" both exist but are not the files their rows describe, so they count as changed;
    // "c" is the vanished one. The three counts add up to the three highlighted rows.
    EXPECT_EQ(o.skippedChanged, 2);
    EXPECT_EQ(o.skippedVanished, 1);
    EXPECT_TRUE(exists(b));
    EXPECT_TRUE(exists(d));
    EXPECT_EQ(host.boxes.size(), 1); // one message at the end
    // The log gets a line for each skipped file, while the user gets a single box for all of them.
    EXPECT_EQ(log.lines.size(), 3);
    for (const QString &line : log.lines) {
        EXPECT_TRUE(line.startsWith(u"ERROR: "_s));
        EXPECT_FALSE(line.contains(u"GELÖSCHT"_s));
    }
    // Skipping leaves the rows alone, even the row of "c", whose file no longer exists.
    EXPECT_EQ(grid.childCount(g), 4);
}

TEST_F(FileOpsTest, NoDeleteLeavesAGroupWithoutAnUnchangedCopy)
{
    // The staying file changed: the group is left alone.
    const QString a = file(u"a"_s), b = file(u"b"_s);
    const TreeListRowId g = group({ a, b });
    // Written after group(), so the row that stays no longer describes its file. "b" itself is
    // unchanged, yet deleting it would take the last copy of the content the search found.
    file(u"a"_s, "edited");
    highlight({ grid.child(g, 1) });
    ops.File_Delete(true);
    EXPECT_EQ(ops.lastOutcome().skippedLastCopy, 1);
    EXPECT_TRUE(exists(b));
    EXPECT_EQ(host.boxes.size(), 1);

    // The staying row is the same entry reached through a linked folder.
    QDir().mkpath(dir.path() + u"/real"_s);
    QFile f(dir.path() + u"/real/x"_s);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // The link target is relative and is resolved from the folder that holds the link, so "alias"
    // leads to "real" beside it.
    ASSERT_EQ(::symlink("real", QFile::encodeName(dir.path() + u"/alias"_s).constData()), 0);
    // Two rows with different paths but a single directory entry: deleting through one path also
    // removes what the other shows. Comparing path texts would not reveal this.
    const TreeListRowId g2 = group({ dir.path() + u"/real/x"_s, dir.path() + u"/alias/x"_s });
    highlight({ grid.child(g2, 0) });
    host.boxes.clear();
    ops.File_Delete(false);
    EXPECT_EQ(ops.lastOutcome().skippedLastCopy, 1);
    EXPECT_TRUE(exists(dir.path() + u"/real/x"_s));

    // Two hard links: deleting one leaves the other.
    const QString h1 = file(u"h1"_s);
    const QString h2 = dir.path() + u"/t/h2"_s;
    // Hard links share an inode just as the two paths above do, but they are two directory
    // entries. The guard has to tell these cases apart: here removing "h2" leaves the content
    // reachable as "h1".
    ASSERT_EQ(::link(QFile::encodeName(h1).constData(), QFile::encodeName(h2).constData()), 0);
    const TreeListRowId g3 = group({ h1, h2 });
    highlight({ grid.child(g3, 1) });
    ops.File_Delete(false);
    EXPECT_EQ(ops.lastOutcome().done, 1);
    EXPECT_TRUE(exists(h1));
    EXPECT_FALSE(exists(h2));
}

TEST_F(FileOpsTest, DeleteOthersChecksTheKeptFileAndNeverDeletesIt)
{
    QDir().mkpath(dir.path() + u"/real"_s);
    QFile f(dir.path() + u"/real/keep"_s);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("same");
    f.close();
    ASSERT_EQ(::symlink("real", QFile::encodeName(dir.path() + u"/alias"_s).constData()), 0);
    const QString keep = dir.path() + u"/real/keep"_s, alias = dir.path() + u"/alias/keep"_s;
    const QString o1 = file(u"o1"_s), o2 = file(u"o2"_s);
    // The group holds the file to keep, a second path to that same entry, and two real duplicates.
    const TreeListRowId g = group({ keep, alias, o1, o2 });

    // The kept file changed: nothing goes.
    QFile k(keep);
    // Appending makes the kept file five bytes long while its row still says four, so it cannot
    // vouch for the others and the whole command stops with one box.
    ASSERT_TRUE(k.open(QIODevice::Append));
    k.write("!");
    k.close();
    ops.Delete_AllOtherFilesFromGroup(g, keep, true);
    EXPECT_TRUE(exists(o1));
    EXPECT_TRUE(exists(o2));
    EXPECT_EQ(host.boxes.size(), 1);
    EXPECT_FALSE(host.busy);

    // Unchanged: the others go, the second path to it stays.
    grid.setCell(grid.child(g, 0), u"fid"_s, FileIdentityText(*LstatIdentity(keep)));
    grid.setCell(grid.child(g, 1), u"fid"_s, FileIdentityText(*LstatIdentity(alias)));
    grid.setCell(grid.child(g, 0), u"size"_s, QVariant::fromValue<qint64>(5));
    grid.setCell(grid.child(g, 1), u"size"_s, QVariant::fromValue<qint64>(5));
    host.boxes.clear();
    ops.Delete_AllOtherFilesFromGroup(g, keep, true);
    EXPECT_EQ(ops.lastOutcome().done, 2);
    // The skipped one is the alias. Deleting through it would remove the very file that is to be
    // kept.
    EXPECT_EQ(ops.lastOutcome().skippedLastCopy, 1);
    EXPECT_TRUE(exists(keep));
    EXPECT_FALSE(exists(o1));
    EXPECT_FALSE(exists(o2));
    // Of the four rows, those of "o1" and "o2" are gone; the kept file and its second path remain.
    EXPECT_EQ(grid.childCount(g), 2);
}

TEST_F(FileOpsTest, DeleteFileLogsOnlyWhatHappened)
{
    const QString a = file(u"a"_s);
    QString logText;
    // An empty return value means success, and the text for the caller's log comes back through
    // the last argument, ending in the path.
    EXPECT_EQ(ops.Delete_File(a, 1, 0, true, logText), QString());
    EXPECT_TRUE(logText.endsWith(a));
    EXPECT_TRUE(log.lines.isEmpty()); // the file manager logs it itself
    EXPECT_EQ(trashed(), QStringList { u"a"_s });

    // The trash cannot be made: the file stays and the line is the failure's.
    qputenv("XDG_DATA_HOME", QFile::encodeName(a + u"-not-a-folder"_s));
    file(u"a-not-a-folder"_s);
    const QString b = file(u"b"_s);
    // Emptied because the text of the successful delete is still in it and would hide whether the
    // failure wrote anything.
    logText.clear();
    const QString result = ops.Delete_File(b, 1, 0, false, logText);
    EXPECT_TRUE(result.contains(u"Papierkorb"_s)) << result.toStdString(); // never deleted instead
    EXPECT_TRUE(exists(b));
    EXPECT_TRUE(logText.isEmpty());
    EXPECT_TRUE(log.lines.isEmpty());

    // For good, a file already gone counts as deleted.
    EXPECT_EQ(ops.Delete_File(dir.path() + u"/t/none"_s, -1, 0, false, logText), QString());
    // The file that was already gone adds the first line to the log. Neither the trashing nor its
    // failure above has written there.
    EXPECT_EQ(log.lines.size(), 1);
}

TEST_F(FileOpsTest, MovesAndCopiesIntoTheChosenFolder)
{
    // The last chosen folder is remembered in this file. It does not exist yet, so its absence
    // after the cancelled picker proves that nothing was stored.
    view.IniFile = dir.path() + u"/config4.ini"_s;
    const QString a = file(u"a"_s), b = file(u"b"_s), c = file(u"c"_s);
    const TreeListRowId g = group({ a, b, c });
    QDir().mkpath(dir.path() + u"/to"_s);

    // Cancelling the picker changes nothing.
    highlight({ grid.child(g, 1) });
    // No folder has been chosen in the fake yet, which stands for a cancelled picker. The host
    // must not even have been disabled for the work.
    ops.File_Moving();
    EXPECT_EQ(host.disableCalls, 0);
    EXPECT_FALSE(QFile::exists(view.IniFile));

    // Moving: a taken name is asked about; No keeps both and the row.
    files.chosenFolder = dir.path() + u"/to"_s;
    // The name "c" is taken in the target folder and "b" is free, so one command covers both
    // outcomes.
    QFile taken(dir.path() + u"/to/c"_s);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("other");
    taken.close();
    highlight({ grid.child(g, 1), grid.child(g, 2) });
    host.answers = { 7 };
    ops.File_Moving();
    EXPECT_EQ(ops.lastOutcome().done, 1);
    EXPECT_FALSE(exists(b));
    EXPECT_TRUE(exists(dir.path() + u"/to/b"_s));
    EXPECT_TRUE(exists(c));
    // Three rows less the moved "b". The row of "c" stays because its file did not move.
    EXPECT_EQ(grid.childCount(g), 2);
    EXPECT_EQ(host.paneText(1), u"Dateien verschoben: 1 von 2"_s);

    // The next time the picker opens where the user chose last.
    files.pickerStarts.clear();
    highlight({ grid.child(g, 0) });
    host.boxes.clear();
    ops.File_Copying();
    // The move has just stored a folder, yet the copy picker starts without one: the two commands
    // remember their folders separately. Further down, the second move does start in its own last
    // folder.
    EXPECT_EQ(files.pickerStarts, QStringList { QString() });
    EXPECT_TRUE(exists(dir.path() + u"/to/a"_s));
    EXPECT_TRUE(exists(a));
    EXPECT_EQ(grid.childCount(g), 2); // copying leaves the result as it was

    // Copying or moving onto the file itself (a hard link of it) is refused.
    const QString h = dir.path() + u"/to/c2"_s;
    // Sets up a target that is the source itself: "to/c2" is linked to "c", then "c" is renamed to
    // "c2", so copying it into "to" meets its own inode under the same name. The link has to come
    // first, while the old path is still valid. With "b" gone, child 1 is the row of "c".
    ASSERT_EQ(::link(QFile::encodeName(c).constData(), QFile::encodeName(h).constData()), 0);
    grid.setCell(grid.child(g, 1), u"dupname"_s, u"c2"_s);
    grid.setCell(grid.child(g, 1), u"path"_s, QString(dir.path() + u"/t"_s));
    ASSERT_TRUE(QFile::rename(c, dir.path() + u"/t/c2"_s));
    // Making a link and renaming can both move the inode's change time. Without a new identity in
    // the cell the row would count as changed, and the check for the same file would not be
    // reached.
    grid.setCell(grid.child(g, 1), u"fid"_s, FileIdentityText(*LstatIdentity(dir.path() + u"/t/c2"_s)));
    highlight({ grid.child(g, 1) });
    host.boxes.clear();
    // An answer is ready for each of the two commands, so the refusal has to hold even when a
    // question would be answered.
    host.answers = { 6, 6 };
    files.pickerStarts.clear();
    ops.File_Copying();
    ops.File_Moving();
    EXPECT_EQ(files.pickerStarts.last(), dir.path() + u"/to"_s); // the move's last folder
    EXPECT_EQ(host.boxes.size(), 2);
    // Opening the target for writing would empty the shared inode and with it the source. The four
    // bytes of "same" must still be there.
    EXPECT_EQ(LstatIdentity(h)->size, 4); // never truncated
    EXPECT_TRUE(exists(dir.path() + u"/t/c2"_s));
}

TEST_F(FileOpsTest, MovesAcrossFileSystems)
{
    QTemporaryDir other(u"/dev/shm/velmor-fileops-XXXXXX"_s);
    if (!other.isValid())
        GTEST_SKIP();
    // A rename cannot cross file systems, so the move has to carry the bytes over and then remove
    // the source. With equal device numbers the test would pass by a plain rename and prove
    // nothing, hence the skip.
    struct stat a, b;
    if (::stat("/dev/shm", &a) != 0 || ::stat(QFile::encodeName(dir.path()).constData(), &b) != 0
        || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system";
    view.IniFile = dir.path() + u"/config4.ini"_s;
    const QString x = file(u"x"_s, "payload"), y = file(u"y"_s, "payload");
    const TreeListRowId g = group({ x, y });
    files.chosenFolder = other.path();
    highlight({ grid.child(g, 0) });
    ops.File_Moving();
    EXPECT_EQ(ops.lastOutcome().done, 1);
    EXPECT_FALSE(exists(x));
    // The seven bytes of "payload" show that the content arrived and not just an empty file of
    // that name.
    EXPECT_EQ(LstatIdentity(other.path() + u"/x"_s)->size, 7);
}

TEST(CommandTemplates, FileNamesNeverAddArgumentsOrPlaceholders)
{
    struct Case
    {
        QString tmpl;
        QHash<QString, QString> values;
        QStringList expected;
    };
    // One name with blanks, quotes, shell signs and a placeholder of its own. It has to arrive as
    // a single argument, unaltered.
    const QString evil = u"/t/a b; rm -rf ~ $(reboot) \"q\" %2.txt"_s;
    // The template is split into arguments before values go in, and values are not looked through
    // again. In the third case %1 stands for the text "%2", so "prog %1 %1" gives "%2" twice and
    // not "NO". In the last, %9 has no value and stays as written, while quotes in the template
    // merely hold "my prog" together.
    const Case cases[] = {
        { u"xdg-open \"%2\""_s, { { u"%2"_s, u"/t/dir with blanks"_s } },
            { u"xdg-open"_s, u"/t/dir with blanks"_s } },
        { u"prog --file=%1 %2"_s, { { u"%1"_s, evil }, { u"%2"_s, u"/x"_s } },
            { u"prog"_s, u"--file="_s + evil, u"/x"_s } },
        { u"prog %1 %1"_s, { { u"%1"_s, u"%2"_s }, { u"%2"_s, u"NO"_s } }, { u"prog"_s, u"%2"_s, u"%2"_s } },
        { u"\"my prog\" \"%1\" %9"_s, { { u"%1"_s, u"a\"b"_s } }, { u"my prog"_s, u"a\"b"_s, u"%9"_s } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExpandCommandTemplate(c.tmpl, c.values), c.expected) << c.tmpl.toStdString();
    // The file list: an argument that is exactly "%1" is one argument per file.
    EXPECT_EQ(ExpandCommandTemplate(
                  u"viewer -a %1 end"_s, { { u"%1"_s, u"x y"_s } }, u"%1"_s, { u"x"_s, u"y z"_s }),
        (QStringList { u"viewer"_s, u"-a"_s, u"x"_s, u"y z"_s, u"end"_s }));
}

TEST_F(FileOpsTest, RenameChecksTheNameAndTheFile)
{
    const QString a = file(u"a.txt"_s), b = file(u"b.txt"_s);
    const TreeListRowId g = group({ a, b });
    const TreeListRowId row = grid.child(g, 0);
    grid.setCurrentIndex(grid.listIndex(row));
    // A taken name is refused and asked again with the old name; "../x" is no name.
    files.answers = { u"b.txt"_s, u"../x"_s, u"A.txt"_s };
    ops.File_Rename();
    // Three questions but two boxes: each refusal brings one box and another question, which
    // offers the file's old name and not the rejected one.
    EXPECT_EQ(files.defaults, (QStringList { u"a.txt"_s, u"a.txt"_s, u"a.txt"_s }));
    EXPECT_EQ(host.boxes.size(), 2);
    // The taken name's box bears the command's title.
    EXPECT_EQ(host.boxes.value(0), u"Es ist schon eine Datei mit dem Namen 'b.txt' vorhanden!"_s);
    EXPECT_EQ(host.titles.value(0), u"Datei umbenennen"_s);
    EXPECT_TRUE(exists(dir.path() + u"/t/A.txt"_s));
    EXPECT_TRUE(exists(b));
    // The cell and the visible caption are separate and both have to follow the file; later
    // commands build the path from the cell.
    EXPECT_EQ(grid.cell(row, u"dupname").toString(), u"A.txt"_s);
    EXPECT_EQ(grid.captionText(row), u"A.txt"_s);

    // A name the file system refuses: the error, under the same title; the row keeps its name.
    host.boxes.clear();
    host.titles.clear();
    // Usual Linux file systems allow 255 bytes for a name, so 300 letters pass as a name but fail
    // in the rename itself. The box then starts with the system's error number, 36 for a name that
    // is too long.
    files.answers = { QString(300, u'n') };
    ops.File_Rename();
    ASSERT_EQ(host.boxes.size(), 1);
    EXPECT_TRUE(host.boxes[0].startsWith(u"#36 - "_s)) << host.boxes[0].toStdString();
    EXPECT_EQ(host.titles[0], u"Datei umbenennen"_s);
    EXPECT_EQ(grid.cell(row, u"dupname").toString(), u"A.txt"_s);

    // A file changed since the search keeps its name.
    file(u"b.txt"_s, "edited");
    grid.setCurrentIndex(grid.listIndex(grid.child(g, 1)));
    files.answers = { u"c.txt"_s };
    host.boxes.clear();
    ops.File_Rename();
    EXPECT_TRUE(exists(b));
    EXPECT_EQ(host.boxes.size(), 1);

    // A protected folder: refused before the box.
    files.sources.paths = { dir.path() };
    files.sources.protectedFlags = { 1 };
    files.sources.serials = { 5 };
    files.defaults.clear();
    ops.File_Rename();
    // The fake notes the default text of every question, so an empty list means the name was not
    // asked for at all.
    EXPECT_TRUE(files.defaults.isEmpty());
}

TEST_F(FileOpsTest, SwapExchangesNamesAndPutsBothBackOnFailure)
{
    QDir().mkpath(dir.path() + u"/t2"_s);
    // Different contents make it visible which file got which name. The base names are exchanged
    // while the extension stays with its content: "a.jpg" becomes "b.jpg" and "b.png" becomes
    // "a.png".
    const QString a = file(u"a.jpg"_s, "AAAA"), b = file(u"b.png"_s, "BBBB");
    const TreeListRowId g = group({ a, b });
    // The root row is highlighted on purpose. It has no file, and the command has to drop it and
    // still find its two files.
    highlight({ root, grid.child(g, 0), grid.child(g, 1) });
    ops.File_Swap_FileNames();
    EXPECT_EQ(readBytes(dir.path() + u"/t/b.jpg"_s), QByteArray("AAAA"));
    EXPECT_EQ(readBytes(dir.path() + u"/t/a.png"_s), QByteArray("BBBB"));
    EXPECT_EQ(grid.cell(grid.child(g, 0), u"dupname").toString(), u"b.jpg"_s);
    EXPECT_EQ(grid.highlightedCount(), 2); // the root row lost its highlight

    // A name in the way at each of the four steps: both files keep their names.
    const QString p1 = dir.path() + u"/t/b.jpg"_s, p2 = dir.path() + u"/t/a.png"_s;
    const QString blockers[] = { dir.path() + u"/t/a.jpg.temp"_s, dir.path() + u"/t/b.png.temp"_s,
        dir.path() + u"/t/a.jpg"_s, dir.path() + u"/t/b.png"_s };
    for (const QString &blocker : blockers) {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("X");
        f.close();
        host.boxes.clear();
        // The highlight from the first swap is still in place, so the command meets the same two
        // files on every pass.
        ops.File_Swap_FileNames();
        EXPECT_EQ(host.boxes.size(), 1) << blocker.toStdString();
        EXPECT_EQ(readBytes(p1), QByteArray("AAAA")) << blocker.toStdString();
        EXPECT_EQ(readBytes(p2), QByteArray("BBBB")) << blocker.toStdString();
        // The file in the way belongs to somebody else and must not be overwritten.
        EXPECT_EQ(readBytes(blocker), QByteArray("X"));
        EXPECT_EQ(grid.cell(grid.child(g, 0), u"dupname").toString(), u"b.jpg"_s);
        // Removed so that the next pass has a single obstacle and fails at its own step.
        QFile::remove(blocker);
    }
    // Names without extension and with one.
    const QString r = file(u"readme"_s), n = file(u"notes.txt"_s);
    const TreeListRowId g2 = group({ r, n });
    // "readme" has no extension to keep and "notes.txt" has one, so the result is "notes" and
    // "readme.txt".
    highlight({ grid.child(g2, 0), grid.child(g2, 1) });
    ops.File_Swap_FileNames();
    EXPECT_TRUE(exists(dir.path() + u"/t/notes"_s));
    EXPECT_TRUE(exists(dir.path() + u"/t/readme.txt"_s));
}

TEST_F(FileOpsTest, OpeningAndComparingStartProgramsWithArgumentLists)
{
    std::vector<QStringList> started;
    // Takes the place of starting a program and notes the program and its arguments as one list.
    // The hooks in this test refer to its local variables, so they must not be called once the
    // test has ended.
    ops.desktop().start = [&](const QString &program, const QStringList &args) {
        started.push_back(QStringList { program } + args);
        return qint64(1);
    };
    QStringList selected;
    ops.desktop().openFolderAndSelect = [&](const QString &p) { selected << p; };
    // A file name with shell signs, quotes and a placeholder in it, carried through all the
    // commands below.
    const QString odd = file(u"x $(id); \"%2\".doc"_s), other = file(u"y.doc"_s);
    const TreeListRowId g = group({ odd, other });
    grid.setCurrentIndex(grid.listIndex(grid.child(g, 0)));

    ops.File_OpenFolderWithExplorer();
    EXPECT_EQ(selected, QStringList { odd });
    ops.m_bExternalPrgOpenFolder = true;
    ops.m_sExternalPrgOpenFolder = u"fm --select \"%1\" --in %2"_s;
    ops.File_OpenFolderWithExplorer();
    ASSERT_EQ(started.size(), 1u);
    // %1 is the file and %2 its folder. The "%2" inside the file name stays as it is, although the
    // template uses that placeholder too.
    EXPECT_EQ(started[0], (QStringList { u"fm"_s, u"--select"_s, odd, u"--in"_s, dir.path() + u"/t"_s }));

    // The external program on a group row: every file, one list.
    ops.m_sExternalAppForOpenFiles = u"viewer %1"_s;
    grid.setCurrentIndex(grid.listIndex(g));
    ops.File_OpenFileWithExternalApp();
    EXPECT_EQ(started.back(), (QStringList { u"viewer"_s, odd, other }));
    ops.m_bExternalPrgOpenFiles = true;
    ops.File_OpenFileWithExternalApp();
    // With the flag set the last start gets one file, the last of the group, instead of the whole
    // list.
    EXPECT_EQ(started.back(), (QStringList { u"viewer"_s, other }));

    // Compare: a listed type goes to the office adapter when there is one.
    QTemporaryDir bin;
    const QString script = bin.path() + u"/compare_documents.py"_s;
    // An empty file is enough: it has to exist at that path, but the comparison itself is taken
    // over by the hook further down.
    QFile(script).open(QIODevice::WriteOnly);
    ops.desktop().officeProgram = [&]() -> QString { return bin.path() + u"/fake-soffice"_s; };
    ops.desktop().compareScript = [&] { return script; };
    highlight({ grid.child(g, 0), grid.child(g, 1) });
    started.clear();
    std::vector<QStringList> compared;
    int answer = 0;
    // Fills in a reason even when the answer is 0. The first comparison must stay silent all the
    // same, so the return value decides whether a box appears.
    ops.desktop().runCompare = [&](const QStringList &command, int limit, QString &reason) {
        compared.push_back(command);
        EXPECT_EQ(limit, 60);
        reason = u"Writer cannot open the document"_s;
        return answer;
    };
    ops.File_Compare_Files();
    ASSERT_EQ(compared.size(), 1u);
    EXPECT_TRUE(started.empty());
    // The start and the end of the command are checked, and what stands between them is left open.
    // The "--" before the two files ends the options, so a name that begins with a dash is not
    // read as one.
    EXPECT_EQ(compared[0].mid(0, 4),
        (QStringList { u"python3"_s, script, u"--office"_s, bin.path() + u"/fake-soffice"_s }));
    EXPECT_EQ(compared[0].mid(compared[0].size() - 5),
        (QStringList { u"--timeout"_s, u"60"_s, u"--"_s, odd, other }));
    EXPECT_TRUE(host.boxes.isEmpty()); // the comparison shows: nothing to say
    // A document the office cannot open: the reason and the first file.
    answer = 3;
    ops.File_Compare_Files();
    ASSERT_EQ(host.boxes.size(), 1);
    EXPECT_EQ(host.boxes.last(), u"3 - Writer cannot open the document\n\n("_s + odd + u")"_s);
    // Takes the hook out again, since the next comparison must not go to the office at all.
    ops.desktop().runCompare = nullptr;
    host.boxes.clear();

    // No office: the compare template, placeholders from the table.
    ops.desktop().officeProgram = [] { return QString(); };
    // The placeholders come in pairs for the two files: %1 and %2 are the paths, %3 and %4 the
    // folders, %5 and %6 the bare names.
    files.compare.compareTemplate = u"meld %1 %2 --dirs %3 %4 --names %5 %6"_s;
    started.clear();
    ops.File_Compare_Files();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0],
        (QStringList { u"meld"_s, odd, other, u"--dirs"_s, dir.path() + u"/t"_s, dir.path() + u"/t"_s,
            u"--names"_s, u"x $(id); \"%2\".doc"_s, u"y.doc"_s }));
    // A blank after a comma in the type list never matches.
    ops.desktop().officeProgram = [&]() -> QString { return bin.path() + u"/fake-soffice"_s; };
    // Split at the comma this gives "txt" and " doc" with its blank. So "doc" is not found, while
    // "TXT" is, because case does not count.
    files.compare.wordProcessorTypes = u"txt, doc"_s;
    EXPECT_FALSE(ops.GetWordObject(u"doc"_s));
    EXPECT_TRUE(ops.GetWordObject(u"TXT"_s));
}

// The compare command runs to its end: the script's last line on stderr is
// the reason; one that outlives its limit is ended and said to be late.
TEST_F(FileOpsTest, ADocumentThatCannotBeComparedSaysWhy)
{
    QTemporaryDir bin;
    const QString script = bin.path() + u"/compare_documents.py"_s;
    // Replaces the script between the steps. The file is closed when the lambda returns, so its
    // bytes are on disk before the command runs it.
    const auto writeScript = [&](const QByteArray &body) {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("import sys, time\n" + body);
    };
    ops.desktop().officeProgram = [&]() -> QString { return bin.path() + u"/soffice"_s; };
    ops.desktop().compareScript = [&] { return script; };
    const QString a = file(u"a.doc"_s), b = file(u"b.doc"_s);
    const TreeListRowId g = group({ a, b });
    highlight({ grid.child(g, 0), grid.child(g, 1) });

    // Two lines on stderr and exit code 3: the box has to lead with the code and give the second
    // line alone, without "noise".
    writeScript("print('noise', file=sys.stderr)\n"
                "print('Writer cannot open the document', file=sys.stderr)\nsys.exit(3)\n");
    ops.File_Compare_Files();
    ASSERT_EQ(host.boxes.size(), 1);
    EXPECT_EQ(host.boxes.last(), u"3 - Writer cannot open the document\n\n("_s + a + u")"_s);

    writeScript("sys.exit(0)\n");
    ops.File_Compare_Files();
    // The box of the failed comparison was not cleared, so an unchanged count of 1 means that exit
    // code 0 brought none.
    EXPECT_EQ(host.boxes.size(), 1);

    // A script that hangs past the limit (and its grace) is ended.
    writeScript("time.sleep(120)\n");
    // The script sleeps for 120 seconds and the limit is 1. An end within 60 seconds proves that
    // it was stopped and leaves ample room for the grace period on a slow machine.
    ops.desktop().officeTimeLimitSeconds = 1;
    QElapsedTimer clock;
    clock.start();
    ops.File_Compare_Files();
    EXPECT_LT(clock.elapsed(), 60000);
    ASSERT_EQ(host.boxes.size(), 2);
    // A late script is reported with code 2 and the limit that applied.
    EXPECT_TRUE(host.boxes.last().startsWith(u"2 - LibreOffice did not answer within 1 seconds"_s))
        << host.boxes.last().toStdString();
}

TEST_F(FileOpsTest, SingleRowCommands)
{
    const QString a = file(u"a"_s), b = file(u"b"_s), c = file(u"c"_s);
    const TreeListRowId g = group({ a, b, c });
    const TreeListRowId last = grid.child(g, 2);
    grid.setCurrentIndex(grid.listIndex(last));
    ops.File_Move_First_Child();
    // The row keeps its id when it moves to the top, so the id taken before the command still
    // names it.
    EXPECT_EQ(grid.firstChild(g), last);
    // The user's edited text is what gets stored, not the folder offered as default. The leading
    // digit tells the filters apart: 0 for a folder, 1 for a file name.
    files.answers = { u"a-edited"_s };
    ops.File_AddFolderFilter();
    EXPECT_EQ(files.defaults.last(), dir.path() + u"/t"_s);
    EXPECT_EQ(files.filters, QStringList { u"0a-edited"_s });
    files.answers = { u"c"_s };
    ops.File_AddFilerFilter();
    EXPECT_EQ(files.filters.last(), u"1c"_s);

    // No file is selected by the counter yet, so this first call ends in a box. Once the counter
    // is 1 the file manager opens.
    ops.FileManager_Show();
    EXPECT_EQ(host.boxes.size(), 1); // nothing checked
    counters.DupCountSelected = 1;
    // The serial with the highest bit set is a negative number as qint32. It has to go out with
    // its sign, as -2147483648.
    files.sources.serials = { 1, qint32(0x80000000u) };
    files.sources.paths = { u"/a"_s, u"/b"_s };
    files.sources.protectedFlags = { 0, 0 };
    ops.FileManager_Show();
    EXPECT_EQ(files.fileManager, QStringList { u"1,-2147483648"_s });
}

// One guard for both delete commands: files changed with their dates put back, rows that
// cannot vouch for their files and rows that claim another file's identity never cost a
// group its last copy; the files left alone are named in the one message at the end.
TEST_F(FileOpsTest, TheGuardSeesWhatDatesAndCellsHide)
{
    struct Case
    {
        const char *name;
        // Prepares the group {keep, dup} after its rows were written.
        std::function<void(
            const QString &keep, const QString &dup, TreeListRowId keepRow, TreeListRowId dupRow)>
            change;
        bool dupDeleted;
    };
    // Writes an identity without a change time, as rows from an older result have it. Size and
    // dates can then match although the content differs, so the bytes have to be read.
    const auto older = [this](TreeListRowId row, const QString &path) {
        FileIdentity id = *LstatIdentity(path);
        id.hasCtime = false;
        grid.setCell(row, u"fid"_s, FileIdentityText(id));
    };
    const Case cases[] = {
        { "nothing changed", [](auto &&...) {}, true },
        { "kept file rewritten, date put back",
            [](const QString &k, const QString &, auto, auto) {
                // "SAME" is as long as "same" and the date is put back, so size and date still
                // match the row. What gives the rewrite away is the change time, which a program
                // cannot put back.
                ASSERT_TRUE(test::RewriteKeepingDates(k, "SAME"));
            },
            false },
        { "duplicate rewritten, date put back",
            [](const QString &, const QString &d, auto, auto) {
                ASSERT_TRUE(test::RewriteKeepingDates(d, "SAME"));
            },
            false },
        { "duplicate's cell does not parse, same bytes",
            [this](const QString &, const QString &, auto, TreeListRowId d) {
                // A cell that cannot be parsed proves nothing either way, so the contents decide:
                // equal bytes let the duplicate go, other bytes in the next case keep it.
                grid.setCell(d, u"fid"_s, u"7:x"_s);
            },
            true },
        { "duplicate's cell does not parse, other bytes",
            [this](const QString &, const QString &d, auto, TreeListRowId r) {
                grid.setCell(r, u"fid"_s, u"7:x"_s);
                ASSERT_TRUE(test::RewriteKeepingDates(d, "SAME"));
            },
            false },
        { "older cells, other bytes",
            [&](const QString &k, const QString &d, TreeListRowId kr, TreeListRowId dr) {
                older(kr, k);
                older(dr, d);
                ASSERT_TRUE(test::RewriteKeepingDates(d, "SAME"));
            },
            false },
        { "older cells, same bytes",
            [&](const QString &k, const QString &d, TreeListRowId kr, TreeListRowId dr) {
                older(kr, k);
                older(dr, d);
            },
            true },
        { "duplicate's row claims the kept file's identity",
            [this](const QString &k, const QString &, auto, TreeListRowId d) {
                // The cell is well formed and matches a real file, but not the one at this row's
                // path. It has to be checked against the row's own file, which therefore stays.
                grid.setCell(d, u"fid"_s, FileIdentityText(*LstatIdentity(k)));
            },
            false },
    };
    // Both commands run through the same table, so a case handled by one of them alone shows up
    // here.
    for (const bool others : { false, true }) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (others ? ", delete the others" : ", delete highlighted"));
            grid.clear();
            root = files.Report_Create_Root_Node();
            host.boxes.clear();
            const QString keep = file(u"keep"_s), dup = file(u"dup"_s);
            const TreeListRowId g = group({ keep, dup });
            // File times advance in coarse steps. A rewrite in the same step as the first write
            // would get the same change time and look like no change.
            test::WaitForFileClockTick();
            c.change(keep, dup, grid.child(g, 0), grid.child(g, 1));
            if (others) {
                ops.Delete_AllOtherFilesFromGroup(g, keep, false);
            } else {
                highlight({ grid.child(g, 1) });
                ops.File_Delete(false);
            }
            EXPECT_EQ(!exists(dup), c.dupDeleted);
            EXPECT_TRUE(exists(keep));
            EXPECT_EQ(host.boxes.size(), c.dupDeleted ? 0 : 1);
            if (!c.dupDeleted && host.boxes.size() == 1) {
                const bool namesDup = host.boxes[0].contains(dup);
                // When deleting the others, a kept file that changed stops the command before any
                // duplicate is looked at, so the box may name that file instead.
                EXPECT_TRUE(namesDup || (others && host.boxes[0].contains(keep)))
                    << host.boxes[0].toStdString();
                if (namesDup) {
                    ASSERT_EQ(ops.lastOutcome().skipped.size(), 1u);
                    EXPECT_EQ(ops.lastOutcome().skipped[0].first, dup);
                }
            }
        }
    }
}

// The only twin of a plain file is a member: the plain file goes only while the
// archive is the file the search read the member from.
TEST_F(FileOpsTest, APlainFileWhoseTwinIsAMemberStaysWhenTheArchiveChanged)
{
    const QString archive = dir.path() + u"/t/arc.zip"_s;
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    for (const test::AfterSearchCase &c : test::kAfterSearchCases) {
        SCOPED_TRACE(std::string("archive ") + c.name);
        grid.clear();
        root = files.Report_Create_Root_Node();
        host.boxes.clear();
        // Stand-ins of one size: only the archive's identity is looked at.
        ASSERT_TRUE(write(archive, "PK archive bytes"));
        const QString plain = file(u"x"_s, "member bytes");
        const TreeListRowId g = group({ plain });
        // The row of the archive member is put together by hand. Its path is the archive, and
        // "fidA" holds the identity the archive had when the row was written; that is what the
        // guard compares.
        const TreeListRowId member = grid.addChild(g, u"x"_s);
        grid.setCell(member, u"path"_s, archive);
        grid.setCell(member, u"dupname"_s, u"x"_s);
        grid.setCell(member, u"pathA"_s, u"a"_s);
        grid.setCell(member, u"qnr"_s, 0);
        grid.setCell(member, u"archiv"_s, 1);
        grid.setCell(member, u"fidA"_s, FileIdentityText(*LstatIdentity(archive)));
        // The group was made from one path, so its count has to be raised for the member row.
        grid.setCell(g, u"anz"_s, 2);
        test::WaitForFileClockTick();
        // Runs after the identity was noted and after the clock tick, so a change can be told by
        // time where the size stays the same.
        ASSERT_TRUE(test::ChangeAfterSearch(archive, c.change, "PK other  bytes!"));
        highlight({ grid.child(g, 0) });
        ops.File_Delete(false);
        // Of all the cases, just the untouched archive can vouch for the plain file; in the others
        // the file stays and one box says so.
        const bool goes = c.change == test::AfterSearch::Unchanged;
        EXPECT_EQ(exists(plain), !goes);
        EXPECT_EQ(ops.lastOutcome().done, goes ? 1 : 0);
        EXPECT_EQ(host.boxes.size(), goes ? 0 : 1);
        QFile::remove(plain);
    }
}

// Where a write leaves the change time alone (FAT, exFAT, FUSE), an unchanged
// identity says nothing: the kept file's bytes are compared before a twin goes.
TEST_F(FileOpsTest, OnAFileSystemWithoutChangeTimesTheBytesDecide)
{
    struct Case
    {
        const char *name;
        const char *type; // what the file system is taken to be
        bool keptRewritten; // in place, its whole identity as the search saw it
        bool dupDeleted;
    };
    const Case cases[] = {
        { "kernel file system, nothing changed", nullptr, false, true },
        { "kernel file system, identity vouches", nullptr, true, true },
        { "vfat, nothing changed", "vfat", false, true },
        { "vfat, kept file rewritten", "vfat", true, false },
        { "exfat, kept file rewritten", "exfat", true, false },
        { "FUSE of unknown kind, kept file rewritten", "fuse.sshfs", true, false },
    };
    for (const bool others : { false, true }) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (others ? ", delete the others" : ", delete highlighted"));
            grid.clear();
            root = files.Report_Create_Root_Node();
            host.boxes.clear();
            const QString keep = file(u"keep"_s), dup = file(u"dup"_s);
            const TreeListRowId g = group({ keep, dup });
            if (c.keptRewritten) {
                // What FAT shows after such a write: the rows' cells name the file as it is now.
                ASSERT_TRUE(test::RewriteKeepingDates(keep, "SAME"));
                // Noting the identity again after the rewrite hides the change from any comparison
                // of identities. What remains to tell is the content, "SAME" against "same".
                grid.setCell(grid.child(g, 0), u"fid"_s, FileIdentityText(*LstatIdentity(keep)));
            }
            const QString type = QString::fromLatin1(c.type);
            // A null type passes an empty function, which leaves the real file system to be asked;
            // the second case then lets the twin go on the identity alone. With a type given,
            // every path is reported as lying on that file system.
            SetFileSystemTypeForTesting(c.type
                    ? std::function([type](const QString &) -> std::optional<QString> { return type; })
                    : std::function<std::optional<QString>(const QString &)>());
            if (others) {
                ops.Delete_AllOtherFilesFromGroup(g, keep, false);
            } else {
                highlight({ grid.child(g, 1) });
                ops.File_Delete(false);
            }
            // The override is global and would carry over into other tests. It is taken back
            // before the checks, and nothing between setting and resetting it can leave the test
            // early.
            SetFileSystemTypeForTesting({});
            EXPECT_EQ(!exists(dup), c.dupDeleted);
            EXPECT_TRUE(exists(keep));
            EXPECT_EQ(host.boxes.size(), c.dupDeleted ? 0 : 1);
        }
    }
}

// The same on a FAT image through FUSE, where even a plain write keeps the date.
TEST_F(FileOpsTest, OnAFatImageAKeptFileWrittenSinceKeepsItsTwin)
{
    const test::FatMount fat(dir.path() + u"/fat.img"_s, dir.path() + u"/m"_s);
    if (!fat.mounted)
        GTEST_SKIP() << fat.error.toStdString();
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const QString keep = dir.path() + u"/m/keep"_s, dup = dir.path() + u"/m/dup"_s;
    const QString other = dir.path() + u"/m/other"_s, twin = dir.path() + u"/m/twin"_s;
    for (const QString &p : { keep, dup, other, twin })
        ASSERT_TRUE(write(p, "same"));
    // Both groups are noted before the write below. The first then has a changed kept file and the
    // second stays as it was, so one command has to treat them differently.
    const TreeListRowId g = group({ keep, dup });
    const TreeListRowId g2 = group({ other, twin });
    const auto before = LstatIdentity(keep);
    ASSERT_TRUE(write(keep, "SAME"));
    const auto after = LstatIdentity(keep);
    ASSERT_TRUE(before && after);
    // The case exists only if a plain write leaves the whole identity as it was. Where the driver
    // moves the date, the write would be noticed in the ordinary way.
    if (!after->unchanged(*before))
        GTEST_SKIP() << "this FUSE driver moves the modification time on a write";
    highlight({ grid.child(g, 1), grid.child(g2, 1) });
    ops.File_Delete(false);
    EXPECT_TRUE(exists(dup));
    EXPECT_FALSE(exists(twin)); // unchanged twins still go
    EXPECT_EQ(ops.lastOutcome().done, 1);
    // The skipped file is "dup": its kept file has other bytes now, although its identity still
    // matches the row.
    EXPECT_EQ(ops.lastOutcome().skippedLastCopy, 1);
    EXPECT_EQ(host.boxes.size(), 1);
}

// On an exFAT image a kept file rewritten with its dates put back keeps its
// whole identity; its bytes, read again, keep its twin.
TEST_F(FileOpsTest, OnAnExfatImageAKeptFileRewrittenWithItsDatesKeepsItsTwin)
{
    const test::ExfatMount exfat(dir.path() + u"/exfat.img"_s, dir.path() + u"/m"_s);
    if (!exfat.mounted)
        GTEST_SKIP() << exfat.error.toStdString();
    const QString keep = dir.path() + u"/m/keep"_s, dup = dir.path() + u"/m/dup"_s;
    const QString other = dir.path() + u"/m/other"_s, twin = dir.path() + u"/m/twin"_s;
    for (const QString &p : { keep, dup, other, twin }) {
        QFile f(p);
        // The bytes are written out when the file object goes at the end of each pass, so all four
        // files are complete before group() reads their identities.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("same") == 4);
    }
    const TreeListRowId g = group({ keep, dup });
    const TreeListRowId g2 = group({ other, twin });
    const auto before = LstatIdentity(keep);
    ASSERT_TRUE(test::RewriteKeepingDates(keep, "SAME"));
    const auto after = LstatIdentity(keep);
    ASSERT_TRUE(before && after);
    // Expected here rather than a reason to skip: if the identity did differ, the checks below
    // could pass without any bytes being compared.
    EXPECT_TRUE(after->unchanged(*before));
    highlight({ grid.child(g, 1), grid.child(g2, 1) });
    ops.File_Delete(false);
    EXPECT_TRUE(exists(dup));
    // The guard must not keep everything on such a file system. This twin's kept file has equal
    // bytes, so it goes.
    EXPECT_FALSE(exists(twin));
    EXPECT_EQ(ops.lastOutcome().done, 1);
    EXPECT_EQ(ops.lastOutcome().skippedLastCopy, 1);
    EXPECT_EQ(host.boxes.size(), 1);
}

} // namespace
} // namespace velmor
