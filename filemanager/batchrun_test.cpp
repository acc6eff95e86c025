/*
 * Runs the batch over real files in a temporary folder and checks what became of the disk, the
 * grid rows, the counters and the log. A test writes files, lists them with group(), which ties
 * the rows to the files as they are at that moment, may then change files behind those rows, and
 * calls run(). The fixture keeps options, questions and log from one run to the next, while each
 * run() builds a new batch with its own counters and copies its state out for the checks. Cases
 * that need mounts, another user or a killed process do that part in a child process and skip
 * where the system refuses. The archive tests build their zips with 7z and add member rows by
 * hand.
 */
#include "filemanager/archivemembers.h"
#include "tests/support/result/files/fileopsfakes.h"
#include "filemanager/batchrun.h"
#include "platform/encoding/rtfescape.h"
#include "tests/support/filemanager/testresult.h"
#include "tests/support/filemanager/testtree.h"
#include "tests/support/fileclock.h"

#include "platform/files/fileidentity.h"
#include "platform/files/filequeries.h"
#include "records/fileinforecord.h"
#include "result/marking/rowpaths.h"
#include "records/searchstate.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;
using namespace velmor::test;

// One fixed moment for rename and sub-folder templates, so their results can be written out as
// text. The single-digit minute and second also show the zero padding: HH-NN-SS gives 14-05-09.
const QDateTime kClock(QDate(2026, 12, 19), QTime(14, 5, 9));

// Answers from a list; records what was asked.
struct ScriptedQuestions : FileManagerQuestions
{
    // The answer to the safety notice. SetUp switches that notice off, so it matters only in a
    // test that turns the notice on again.
    bool goOn = true;
    QList<bool> stops; // askStop answers in order; false after the list
    // Handed back with each askStop answer, as if the user had ticked the box in that same
    // message.
    bool tickDontAsk = false;
    // The notice and the stop questions share one list, so its size counts both kinds together;
    // refusals and the closing message go to the other.
    QStringList asked, warnings;
    bool confirm(const QString &text, const QString &) override
    {
        asked << text;
        return goOn;
    }
    // Takes one answer per question. An empty list answers false, which lets the run go on, so a
    // test that scripts nothing never stops at a failure. Answers left over are still there for
    // the next run() of the same test.
    bool askStop(const QString &text, const QString &, bool &dontAsk) override
    {
        asked << text;
        dontAsk = tickDontAsk;
        return stops.isEmpty() ? false : stops.takeFirst();
    }
    void warn(const QString &text) override { warnings << text; }
};

// The base of the batch tests. The source lists filled in SetUp run in parallel, one entry per
// source number, and a row's qnr cell picks the entry, so a test that adds a source has to extend
// all of them and set qnr on its rows.
class Batch : public ::testing::Test, protected test::ResultFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works on paths below a
        // folder that could not be made.
        ASSERT_TRUE(dir.isValid());
        host.run.State.store(0);
        context.searchLogFile = logFile;
        QDir().mkpath(tree());
        // One unprotected source with number 0, the number group() gives its rows by default.
        sources.paths = { tree() };
        sources.protectedFlags = { 0 };
        sources.serials = { 1 };
        sources.QuellSerialsAllSame = true;
        root = files.Report_Create_Root_Node();
        context.clock = [] { return kClock; };
        options.actionCaption = u"Dateien löschen"_s;
        // These three differ from the option defaults. With the notice on, deleting would ask
        // first; with noActionLog on, the per-file lines the tests look for would not be written;
        // with ignoreAllChecked on, fully ticked groups would be left out before their files are
        // reached.
        options.safetyNotice = false;
        options.noActionLog = false;
        options.ignoreAllChecked = false;
    }
    QString tree() const { return dir.path() + u"/t"_s; }
    // The name may hold folders, which are made first. Calling it again for a file already listed
    // writes that file anew, and the row then no longer matches it, so a group must be built after
    // the last such call.
    QString file(const QString &name, const QByteArray &content = "same")
    {
        const QString path = tree() + u'/' + name;
        QDir().mkpath(path.left(path.lastIndexOf(u'/')));
        EXPECT_TRUE(WriteFile(path, content));
        return path;
    }
    // A group of file rows as the search writes them; checks[k] ticks file k.
    TreeListRowId group(const QStringList &paths, const QList<int> &checks, int qnr = 0)
    {
        const TreeListRowId g = grid.addChild(root, u"g"_s);
        // The new group is already counted here, so the first one below a root is "group 1". The
        // expected log texts quote these names, and the numbers start again after the grid is
        // cleared and a new root is made.
        grid.setCell(g, u"dupname"_s, u"group %1"_s.arg(grid.childCount(root)));
        for (int k = 0; k < paths.size(); ++k) {
            const QString &p = paths[k];
            const TreeListRowId row = AddSearchFileRow(grid, g, p, qnr);
            grid.setCell(row, u"hardlinks"_s, 0);
            grid.setCell(row, u"hardlinkID"_s, u"-"_s);
            ++counters.DupCount;
        }
        grid.setCell(g, u"anz"_s, int(paths.size()));
        // Ticks go through the marking and not straight into the grid, so that the count of
        // selected files, which a test expects back at 0, goes up with them. The list may be
        // shorter than paths; the rest stays unticked.
        for (int k = 0; k < checks.size(); ++k) {
            if (checks[k])
                marking.File_Select(grid.child(g, k), true);
        }
        marking.Report_Set_Group_Checkbox_Image(g);
        return g;
    }
    // Returns false when the run was refused before anything changed. The state has to be copied
    // here because the batch ends with this function. A stopped run still returns true, so tests
    // read state.stopped for that.
    bool run()
    {
        FileManagerBatch batch(context, questions, panel);
        const bool ok = batch.Process_Selected_Files(options);
        state = batch.state();
        return ok;
    }
    // The log's lines without their time stamps.
    QStringList logLines() const
    {
        QFile f(logFile);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // The log is UTF-16, so the raw bytes are taken two at a time as code units in the
        // machine's byte order, hence the halved size.
        const QByteArray raw = f.readAll();
        const QString text
            = QString::fromUtf16(reinterpret_cast<const char16_t *>(raw.constData()), raw.size() / 2);
        QStringList out;
        // Cuts at the first " - ", the one after the time stamp. A message with a dash of its own,
        // such as "2 - Fatal error", therefore stays whole.
        for (const QString &line : text.split(u"\r\n"_s, Qt::SkipEmptyParts))
            out << line.mid(line.indexOf(u" - "_s) + 3);
        return out;
    }
    // Compares whole lines, so an expected text needs its prefix too, such as "ERROR: " or "INFO:
    // ".
    bool logHas(const QString &line) const { return logLines().contains(line); }

    // Must stay above logFile, whose initial value calls dir.path(): members are initialized in
    // the order they are declared.
    QTemporaryDir dir;
    QString logFile = dir.path() + u"/search.txt"_s;
    ScriptedQuestions questions;
    FileManagerPanel panel;
    FileManagerOptions options;
    // What the last run() left behind; a batch that a test builds itself does not fill it.
    FileManagerRunState state;
    TreeListRowId root = 0;
};

// Follows a plain deletion through disk, grid, counters and log. The walk goes up from the last
// row, so the files go in the order e, c, b, and b has the last per-file line before the
// statistics.
TEST_F(Batch, DeleteRemovesRowsRefreshesGroupsAndWritesStatistics)
{
    const QString a = file(u"a"_s), b = file(u"b"_s), c = file(u"c"_s);
    const QString d = file(u"d"_s), e = file(u"e"_s);
    const QString f = file(u"f"_s), h = file(u"h"_s);
    const TreeListRowId g1 = group({ a, b, c }, { 0, 1, 1 });
    const TreeListRowId g2 = group({ d, e }, { 0, 1 });
    const TreeListRowId g3 = group({ f, h }, { 0, 0 });
    // The first group keeps only a and the second only d, so both leave the result, while the
    // third still has its two unticked files and stays.
    options.removeSingleGroups = true;
    ASSERT_TRUE(run());
    EXPECT_TRUE(Exists(a));
    EXPECT_FALSE(Exists(b));
    EXPECT_FALSE(Exists(c));
    EXPECT_FALSE(Exists(e));
    EXPECT_TRUE(Exists(f) && Exists(h));
    EXPECT_EQ(state.counters.succeeded, 3);
    // Counts the rows of processed files only. The rows of a and d go with their groups and are
    // not added, otherwise this would be 5.
    EXPECT_EQ(state.counters.removedFiles, 3);
    EXPECT_EQ(state.counters.removedGroups, 2); // both left with one file
    EXPECT_FALSE(grid.isValid(g1));
    EXPECT_FALSE(grid.isValid(g2));
    EXPECT_TRUE(grid.isValid(g3));
    // Taking a ticked row out has to lower the selection count as well; a value above 0 would mean
    // rows left the grid without the marking knowing.
    EXPECT_EQ(counters.DupCountSelected, 0);
    EXPECT_EQ(host.run.State.load(), 0);
    const QStringList lines = logLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QString(50, u'-'));
    EXPECT_TRUE(lines.contains(u"Aktion 'Dateien löschen' gestartet."_s));
    EXPECT_TRUE(lines.contains(u"GELÖSCHT: "_s + b));
    // The last five lines pin the order at the end: the last file, the closing line, then the
    // statistics.
    const QStringList tail = lines.mid(lines.size() - 5);
    EXPECT_EQ(tail,
        (QStringList { u"GELÖSCHT: "_s + b, u"Aktion 'Dateien löschen' beendet."_s,
            u"Dateien gelöscht: 3 von 3"_s, u"Gruppen aus dem Suchergebnis entfernt: 2"_s,
            u"Dateien aus dem Suchergebnis entfernt: 3"_s }));
}

// Sends the same pair of files through each action and compares the per-file line and the total.
// The options for folder and template are set for all of them, as an action ignores those it does
// not use.
TEST_F(Batch, EachActionWritesItsLinesAndStatistics)
{
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    // The user's trash lies below XDG_DATA_HOME, so this sends recycled files into the temporary
    // folder instead of the trash of whoever runs the tests. The old value is put back at the end;
    // an empty one counts as unset.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + u"/share"_s));
    QDir().mkpath(dir.path() + u"/share"_s);
    const struct
    {
        FileManagerAction action;
        const char16_t *perFile; // %1 the duplicate, %2 the target folder
        const char16_t *total;
    } cases[] = {
        { FileManagerAction::Delete, u"GELÖSCHT: %1", u"Dateien gelöscht: 1 von 1" },
        { FileManagerAction::Copy, u"KOPIERT: '%1' nach '%2'", u"Dateien kopiert: 1 von 1" },
        { FileManagerAction::Move, u"VERSCHOBEN: '%1' nach '%2'", u"Dateien verschoben: 1 von 1" },
        { FileManagerAction::Recycle, u"PAPIERKORB: %1",
            u"Dateien in den Windows Papierkorb verschoben: 1 von 1" },
        { FileManagerAction::Rename, u"UMBENANNT: '%1' in 'DUPLIKAT dup.txt'",
            u"Dateien umbenannt: 1 von 1" },
    };
    // Each round starts from an empty grid, log and target folder. A line from an earlier action
    // could otherwise satisfy the check, and the copy's file would still be in the folder when the
    // move arrives.
    for (const auto &c : cases) {
        grid.clear();
        root = files.Report_Create_Root_Node();
        QFile::remove(logFile);
        QDir(dir.path() + u"/out"_s).removeRecursively();
        const QString keep = file(u"keep.txt"_s), dup = file(u"dup.txt"_s);
        QFile::remove(tree() + u"/DUPLIKAT dup.txt"_s);
        group({ keep, dup }, { 0, 1 });
        options.action = c.action;
        options.folder = dir.path() + u"/out"_s;
        // Without the structure the file lands directly in the target folder, so the folder named
        // in the log is exactly "out/".
        options.structure = false;
        // %1 is the name without its extension and %2 the extension with its dot, so dup.txt
        // becomes "DUPLIKAT dup.txt".
        options.renameTemplate = u"DUPLIKAT %1%2"_s;
        ASSERT_TRUE(run()) << int(c.action);
        EXPECT_TRUE(logHas(QString::fromUtf16(c.perFile).arg(dup, dir.path() + u"/out/"_s))) << int(c.action);
        EXPECT_TRUE(logHas(QString::fromUtf16(c.total))) << int(c.action);
        EXPECT_EQ(state.counters.errors, 0) << int(c.action);
        // Copying is the one action here after which the duplicate is still at its old path.
        EXPECT_EQ(Exists(dup), c.action == FileManagerAction::Copy) << int(c.action);
        EXPECT_TRUE(Exists(keep));
    }
    qputenv("XDG_DATA_HOME", oldData);
}

// The panel as the run last wrote it.
struct RecordingPanel : FileManagerPanel
{
    QString progress, processed;
    void setLabel(Label which, const QString &text) override
    {
        // Keeps only the last text of the two labels the tests compare; writes to the others are
        // dropped.
        if (which == Progress)
            progress = text;
        else if (which == Processed)
            processed = text;
    }
};

// A run that stops at a failure to ask shows how far it got, and the failure's line names the
// file with the reason.
TEST_F(Batch, AQuestionShowsTheRunsProgressAndFailuresNameTheirFile)
{
    // The failure has to happen in the middle of the run, so the trash works for six files and
    // breaks just before the seventh.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const QString share = dir.path() + u"/share"_s;
    qputenv("XDG_DATA_HOME", QFile::encodeName(share));
    QDir().mkpath(share);
    QStringList dups;
    for (int k = 0; k < 10; ++k) {
        dups << file(u"dup%1.txt"_s.arg(k));
        group({ file(u"keep%1.txt"_s.arg(k)), dups.last() }, { 0, 1 });
    }
    options.action = FileManagerAction::Recycle;
    options.actionCaption = u"Lokale Dateien in den Windows Papierkorb verschieben"_s;
    // The walk goes from the last row up: the seventh file is the one of the fourth group. Just
    // before it the trash becomes unusable.
    const QString failing = dups[3];
    // The run calls releasePreview when it reaches the previewed file, after counting it and
    // before acting on it. That makes the hook a way to change the disk at an exact point. With
    // ten groups walked upwards, dups[9] is the first file and dups[3] the seventh.
    context.previewFile = failing;
    context.releasePreview = [&] {
        // Each trashed file needs an entry in the folder Trash/info. A plain file of that name
        // stands where the folder should be, so the entry cannot be written.
        QDir(share + u"/Trash/info"_s).removeRecursively();
        WriteFile(share + u"/Trash/info"_s, "in the way");
    };
    RecordingPanel recording;
    QString progressAsked, processedAsked;
    struct : ScriptedQuestions
    {
        std::function<void()> onAsk;
        // Takes the labels before answering, at the moment the user would see the message box over
        // the panel. After the answer the run goes on writing to the panel.
        bool askStop(const QString &text, const QString &title, bool &dontAsk) override
        {
            onAsk();
            return ScriptedQuestions::askStop(text, title, dontAsk);
        }
    } asking;
    asking.onAsk = [&] {
        progressAsked = recording.progress;
        processedAsked = recording.processed;
    };
    asking.stops = { true };
    // Built by hand because run() always uses the fixture's own questions and panel.
    FileManagerBatch batch(context, asking, recording);
    ASSERT_TRUE(batch.Process_Selected_Files(options));
    qputenv("XDG_DATA_HOME", oldData);

    // The failing file is already counted, because the count goes up at the start of a file's step
    // and not after its success.
    EXPECT_EQ(processedAsked, u"7 / 10"_s);
    // 19 of the 31 rows (root, ten groups of three) are walked.
    EXPECT_EQ(progressAsked, u"61%"_s);
    EXPECT_TRUE(Exists(failing));
    // The expected start ends at the "#", so the system's own reason after it may differ between
    // machines.
    const QString prefix
        = u"ERROR: Die Datei '"_s + failing + u"' konnte nicht in den Papierkorb verschoben werden: #"_s;
    const QStringList lines = logLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &l) {
        return l.startsWith(prefix);
    })) << lines.join(u'\n').toStdString();
}

// The percent beside the count of files done says the same moment, however fast the run: a run
// shorter than the timed refresh read "0 %" beside a count that moved.
TEST_F(Batch, ThePercentFollowsTheFilesDone)
{
    for (int k = 0; k < 10; ++k)
        group({ file(u"keep%1.txt"_s.arg(k)), file(u"dup%1.txt"_s.arg(k)) }, { 0, 1 });
    options.action = FileManagerAction::Delete;
    struct : RecordingPanel
    {
        // Files each percent under the count shown at that moment, later values replacing earlier
        // ones. This relies on the count being written before its percent; the other way round
        // each percent would be filed under the previous count.
        QMap<QString, QString> percentAt; // the percent last shown beside each count
        void setLabel(Label which, const QString &text) override
        {
            RecordingPanel::setLabel(which, text);
            if (which == Progress)
                percentAt[processed] = text;
        }
    } recording;
    FileManagerBatch batch(context, questions, recording);
    ASSERT_TRUE(batch.Process_Selected_Files(options));
    // 31 rows (root, ten groups of three) walked from the last: the k-th duplicate is row 3k - 2.
    EXPECT_EQ(recording.percentAt.value(u"1 / 10"_s), u"3%"_s);
    // The fifth duplicate is row 3 * 5 - 2 = 13 of the walk, and 13 / 31 is 41.9 percent. The
    // expected 41 shows that the percent is cut off, not rounded; likewise 25 / 31 is 80.6 and
    // shows as 80.
    EXPECT_EQ(recording.percentAt.value(u"5 / 10"_s), u"41%"_s);
    EXPECT_EQ(recording.percentAt.value(u"9 / 10"_s), u"80%"_s);
    EXPECT_EQ(recording.progress, u"100%"_s);
}

// One of three files goes and two remain, so the group stays and its own cells must be brought up
// to date: the count, the check state and the picture that depends on it.
TEST_F(Batch, GroupsKeptRefreshTheirCountAndCheckPicture)
{
    const QString a = file(u"a"_s), b = file(u"b"_s), c = file(u"c"_s);
    const TreeListRowId g = group({ a, b, c }, { 0, 1, 0 });
    options.removeFiles = true;
    ASSERT_TRUE(run());
    EXPECT_EQ(grid.childCount(g), 2);
    EXPECT_EQ(grid.cell(g, u"anz"_s).toInt(), 2);
    EXPECT_EQ(grid.checkState(g), 0);
    EXPECT_EQ(grid.picture(g), 90);
}

TEST_F(Batch, SafetyNoticeNoChangesNothing)
{
    const QString a = file(u"a"_s), b = file(u"b"_s);
    group({ a, b }, { 0, 1 });
    options.safetyNotice = true;
    questions.goOn = false;
    // A No ends the run before the log is opened, which is why no log file may exist afterwards.
    EXPECT_FALSE(run());
    EXPECT_TRUE(Exists(b));
    EXPECT_EQ(questions.asked.size(), 1);
    EXPECT_FALSE(QFile::exists(logFile));
    // Copy asks nothing.
    options.action = FileManagerAction::Copy;
    options.folder = dir.path() + u"/out"_s;
    EXPECT_TRUE(run());
    // The notice is still switched on and would still be answered No, so the copy's success and
    // the unchanged count both show that it was never asked.
    EXPECT_EQ(questions.asked.size(), 1);
}

TEST_F(Batch, AllCheckedGroupsAreLeftOutUnlessHardlinking)
{
    const QString a = file(u"a"_s), b = file(u"b"_s);
    // The unchecked file is a second route to the checked one: the group counts as all checked.
    const QString c = file(u"c"_s), d = file(u"d"_s);
    // "via" leads to the same folder, so via/c and c are one file under two paths. The unticked
    // row looks like a kept copy but is none, and only device and inode can tell.
    ASSERT_EQ(::symlink(FileNameToBytes(tree()).constData(),
                  FileNameToBytes(QString(dir.path() + u"/via"_s)).constData()),
        0);
    group({ a, b }, { 1, 1 });
    group({ dir.path() + u"/via/c"_s, c }, { 0, 1 });
    group({ d, file(u"e"_s) }, { 0, 1 });
    options.ignoreAllChecked = true;
    ASSERT_TRUE(run());
    EXPECT_TRUE(Exists(a) && Exists(b) && Exists(c));
    EXPECT_FALSE(Exists(tree() + u"/e"_s));
    EXPECT_EQ(state.counters.allCheckedGroups, 2);
    // Counts all rows of the groups left out, ticked or not: two of the first group and two of the
    // second, although only c is ticked there.
    EXPECT_EQ(state.counters.leftOutFiles, 4);
    EXPECT_TRUE(logHas(u"Gruppen geschützt: 2 (Dateien: 4)"_s));
    EXPECT_TRUE(logHas(u"Dateien geschützt: 4"_s));

    // The same with nothing left out still writes both lines.
    grid.clear();
    root = files.Report_Create_Root_Node();
    QFile::remove(logFile);
    group({ d, file(u"e"_s) }, { 0, 1 });
    ASSERT_TRUE(run());
    // With the option on, the line is written even when its numbers are 0.
    EXPECT_TRUE(logHas(u"Gruppen geschützt: 0 (Dateien: 0)"_s));
}

TEST_F(Batch, ProtectedSourcesAndHiddenGroupsAreSkipped)
{
    QDir().mkpath(dir.path() + u"/p"_s);
    sources.paths = { tree(), dir.path() + u"/p"_s };
    sources.protectedFlags = { 0, 1 };
    sources.serials = { 1, 1 };
    const QString a = file(u"a"_s), b = file(u"b"_s);
    const QString p = dir.path() + u"/p/x"_s;
    ASSERT_TRUE(WriteFile(p, "same"));
    // group() gives both rows source 1, the protected one. The next line sets the first row back
    // to source 0, so only p is protected.
    const TreeListRowId g1 = group({ a, p }, { 0, 1 }, 1);
    grid.setCell(grid.child(g1, 0), u"qnr"_s, 0);
    const TreeListRowId g2 = group({ b, file(u"c"_s) }, { 0, 1 });
    // Together with groupChoice 1 this takes the whole second group out of the run, although its
    // file c is ticked.
    grid.setHidden(g2, true);
    options.groupChoice = 1;
    ASSERT_TRUE(run());
    EXPECT_TRUE(Exists(p));
    EXPECT_TRUE(Exists(tree() + u"/c"_s));
    // One skipped file is the protected one, the other belongs to the hidden group; only the first
    // counts as protected.
    EXPECT_EQ(state.counters.skipped, 2);
    EXPECT_EQ(state.counters.protectedFiles, 1);
    EXPECT_TRUE(logHas(u"Dateien geschützt: 1"_s));
    EXPECT_TRUE(logHas(
        u"INFO: Sie können den Dateischutz im Suchergebnis in der Menüleiste über den Menüpunkt 'Dateischutz' deaktivieren."_s));
}

TEST_F(Batch, StopAtAFailureLeavesTheGroupAsItWas)
{
    const QString a = file(u"a"_s), b = file(u"b"_s), c = file(u"c"_s);
    const TreeListRowId g = group({ a, b, c }, { 0, 1, 1 });
    options.action = FileManagerAction::Rename;
    options.actionCaption = u"Dateien umbenennen"_s;
    // A file name cannot hold a slash, so each rename fails without touching the disk.
    options.renameTemplate = u"x/%1"_s; // no usable name
    questions.stops = { true };
    ASSERT_TRUE(run());
    EXPECT_TRUE(state.stopped);
    // The walk starts with c. Its failure is answered with a stop, so b is never tried and only
    // one error is counted.
    EXPECT_EQ(state.counters.errors, 1);
    EXPECT_EQ(questions.asked.size(), 1);
    EXPECT_TRUE(Exists(b) && Exists(c));
    // A stopped run leaves the rows and the count of the group it was in as they were.
    EXPECT_EQ(grid.childCount(g), 3);
    EXPECT_EQ(grid.cell(g, u"anz"_s).toInt(), 3);
    EXPECT_TRUE(logHas(u"Aktion 'Dateien umbenennen' wurde abgebrochen."_s));
    EXPECT_FALSE(logHas(u"100%"_s));
    EXPECT_EQ(host.run.State.load(), 0);

    // "Don't show again": the second failure is only logged.
    questions.asked.clear();
    // The list of answers is used up by now, so the question is answered with "go on". With the
    // box ticked, the failure of b is logged and counted but not asked about: one question, two
    // errors.
    questions.tickDontAsk = true;
    ASSERT_TRUE(run());
    EXPECT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(state.counters.errors, 2);
}

TEST_F(Batch, RenameAndZeroLengthKeepTheKeepersBytes)
{
    const QString keep = file(u"keep.txt"_s, "precious");
    const QString dup = tree() + u"/dup.txt"_s;
    // Both names lead to the same bytes. Emptying the renamed file in place would empty the kept
    // file too, so the run has to part the two before it cuts the length to zero.
    ASSERT_EQ(::link(FileNameToBytes(keep).constData(), FileNameToBytes(dup).constData()), 0);
    group({ keep, dup }, { 0, 1 });
    options.action = FileManagerAction::Rename;
    options.actionCaption = u"Dateien umbenennen"_s;
    options.renameTemplate = u"DUPLIKAT %1%2"_s;
    options.zeroLength = true;
    ASSERT_TRUE(run());
    EXPECT_EQ(ReadFile(keep), "precious");
    EXPECT_EQ(ReadFile(tree() + u"/DUPLIKAT dup.txt"_s), "");
    EXPECT_TRUE(logHas(u"UMBENANNT: '"_s + dup + u"' in 'DUPLIKAT dup.txt'"_s));
    EXPECT_TRUE(logHas(u"NULL: DUPLIKAT dup.txt"_s));
}

TEST_F(Batch, OverwriteNeverReplacesAListedFileOrOneThisRunMade)
{
    const QString keep = file(u"k.txt"_s, "keep"), a = file(u"a.txt"_s, "a"), b = file(u"b.txt"_s, "b");
    const QString other = file(u"x.txt"_s, "not in the result");
    // The walk takes b first. x.txt exists but is not listed, so b replaces it and the new path is
    // noted as produced. Then a wants the same name and is refused, which makes one success and
    // one error.
    group({ keep, a, b }, { 0, 1, 1 });
    options.action = FileManagerAction::Rename;
    options.actionCaption = u"Dateien umbenennen"_s;
    options.overwrite = true;
    options.noPrompt = true;
    options.renameTemplate = u"x%2"_s; // b.txt may replace x.txt; a.txt may not replace b's new name
    ASSERT_TRUE(run());
    EXPECT_EQ(ReadFile(other), "b");
    EXPECT_EQ(ReadFile(a), "a");
    EXPECT_EQ(state.counters.succeeded, 1);
    EXPECT_EQ(state.counters.errors, 1);

    // A new run starts with an empty list of produced paths, so here only the search through the
    // listed rows keeps k.txt from being replaced.
    options.renameTemplate = u"k%2"_s; // the kept file the result lists
    ASSERT_TRUE(run());
    EXPECT_EQ(ReadFile(keep), "keep");
    EXPECT_EQ(ReadFile(a), "a");
}

TEST_F(Batch, SecureDeleteOfAHardlinkedDuplicateKeepsTheKeepersBytes)
{
    const QString keep = file(u"keep"_s, "precious");
    const QString dup = tree() + u"/dup"_s;
    // Secure deletion overwrites the content before the name goes. As both names share one
    // content, overwriting it here would destroy the kept file, so this duplicate may only lose
    // its name.
    ASSERT_EQ(::link(FileNameToBytes(keep).constData(), FileNameToBytes(dup).constData()), 0);
    group({ keep, dup }, { 0, 1 });
    options.secureDelete = true;
    options.secureDeleteCaption = u"Sicheres Löschen"_s;
    ASSERT_TRUE(run());
    EXPECT_FALSE(Exists(dup));
    EXPECT_EQ(ReadFile(keep), "precious");
    EXPECT_TRUE(logHas(u"Option: Sicheres Löschen"_s));
}

TEST_F(Batch, CopyTakesNumberedNamesAndMoveEmptiesFolders)
{
    const QString a = file(u"s/a.txt"_s, "one"), b = file(u"s/sub/a.txt"_s, "two");
    // Both files may be ticked because copying takes no bytes away and needs no kept file.
    group({ a, b }, { 1, 1 });
    options.action = FileManagerAction::Copy;
    options.actionCaption = u"Dateien in einen Ordner kopieren"_s;
    options.folder = dir.path() + u"/out"_s;
    options.folderBoxEnabled = true;
    options.structure = false;
    // The first write fails when the folder does not exist yet; then the folder is made and the
    // write repeated. Either way a foreign a.txt waits in the target.
    ASSERT_TRUE(WriteFile(dir.path() + u"/out/a.txt"_s, "theirs")
        || (QDir().mkpath(dir.path() + u"/out"_s) && WriteFile(dir.path() + u"/out/a.txt"_s, "theirs")));
    ASSERT_TRUE(run());
    // The file already under the name moves aside to the next number and the
    // arriving one takes the plain name; the walk goes from the last row up.
    EXPECT_EQ(ReadFile(dir.path() + u"/out/a.txt"_s), "one");
    // s/sub/a.txt comes first: "theirs" moves to a-001.txt and "two" takes the plain name. Then
    // s/a.txt arrives, "two" moves to a-002.txt and "one" becomes a.txt. No file is lost on the
    // way.
    EXPECT_EQ(ReadFile(dir.path() + u"/out/a-001.txt"_s), "theirs");
    EXPECT_EQ(ReadFile(dir.path() + u"/out/a-002.txt"_s), "two");
    EXPECT_TRUE(logHas(u"Ordner : "_s + dir.path() + u"/out"_s));
    EXPECT_TRUE(logHas(u"Dateien kopiert: 2 von 2"_s));

    // Move with structure, then the folders left empty go.
    grid.clear();
    root = files.Report_Create_Root_Node();
    const QString c = file(u"m/x/c.txt"_s), d = file(u"m/y/d.txt"_s), k = file(u"m/k.txt"_s);
    // The folders x and y each hold one file that moves away, while k.txt keeps their parent m
    // from becoming empty, so exactly two folders are deleted.
    group({ k, c, d }, { 0, 1, 1 });
    options.action = FileManagerAction::Move;
    options.actionCaption = u"Dateien in einen Ordner verschieben"_s;
    options.structure = true;
    options.delEmptyFolders = true;
    ASSERT_TRUE(run());
    // With the structure kept, the full source path is repeated below the target, so the new path
    // is the target folder followed by the old absolute path.
    EXPECT_EQ(ReadFile(dir.path() + u"/out"_s + c), "same");
    EXPECT_FALSE(QFileInfo::exists(tree() + u"/m/x"_s));
    EXPECT_FALSE(QFileInfo::exists(tree() + u"/m/y"_s));
    EXPECT_TRUE(Exists(k));
    EXPECT_TRUE(logHas(u"Leere Ordner gelöscht: 2"_s));
    EXPECT_TRUE(logHas(u"GELÖSCHT: "_s + tree() + u"/m/x/"_s));
}

TEST_F(Batch, ShortcutsReplaceDuplicatesAndRenameTheirRows)
{
    const QString keep = file(u"keep.jpg"_s), dup = file(u"dup.jpg"_s);
    const TreeListRowId g = group({ keep, dup }, { 0, 1 });
    const TreeListRowId dupRow = grid.child(g, 1);
    options.linkMode = LinkMode::Shortcut;
    options.linkCaption = u"Verknüpfungen erstellen"_s;
    // The processed rows must stay in the result here, otherwise there would be no row left on
    // which to see the new name.
    options.removeFiles = false;
    ASSERT_TRUE(run());
    // The shortcut is a symbolic link named after the duplicate, with ".lnk" added after the old
    // extension.
    EXPECT_EQ(ReadLink(dup + u".lnk"_s), keep);
    EXPECT_FALSE(Exists(dup));
    EXPECT_EQ(grid.cellText(dupRow, grid.keyId(u"dupname")), u"dup.jpg.lnk"_s);
    EXPECT_EQ(grid.captionText(dupRow), u"dup.jpg.lnk"_s);
    EXPECT_EQ(state.counters.shortcuts, 1);
    EXPECT_TRUE(logHas(u"Quelldatei für Verknüpfungen in der Gruppe 'group 1': "_s + keep));
    EXPECT_TRUE(logHas(u"Verknüpfungen erstellt: 1"_s));

    // A result with rich-text captions gets the shortcut's name in that form.
    {
        const QString keep2 = file(u"keep2.jpg"_s), dup2 = file(u"d\u00fcp.jpg"_s);
        const TreeListRowId g2 = group({ keep2, dup2 }, { 0, 1 });
        const TreeListRowId row2 = grid.child(g2, 1);
        context.unicodeCaptions = true;
        ASSERT_TRUE(run());
        context.unicodeCaptions = false;
        EXPECT_EQ(grid.cellText(row2, grid.keyId(u"dupname")), u"d\u00fcp.jpg.lnk"_s);
        EXPECT_EQ(grid.captionText(row2), GetRtfUnicodeEscapedString2(u"d\u00fcp.jpg.lnk"_s, true));
        // Makes sure that the escaped form really differs for this name. For a name without
        // special letters the check before it could pass even if nothing were escaped.
        EXPECT_NE(grid.captionText(row2), u"d\u00fcp.jpg.lnk"_s);
    }

    // No unchecked file: no copy would stay, so the group is left alone without a question.
    const QString x = file(u"x"_s), y = file(u"y"_s);
    group({ x, y }, { 1, 1 });
    questions.stops = { false };
    ASSERT_TRUE(run());
    // The false answer above is never used: the group is dropped because no file would remain,
    // before the search for a link source could raise a question.
    EXPECT_TRUE(questions.asked.isEmpty());
    EXPECT_TRUE(Exists(x) && Exists(y));
    EXPECT_FALSE(Exists(x + u".lnk"_s));
    // With the no-prompt option the question is not shown.
    questions.asked.clear();
    group({ file(u"v"_s), file(u"w"_s) }, { 1, 1 });
    options.noPrompt = true;
    ASSERT_TRUE(run());
    EXPECT_TRUE(questions.asked.isEmpty());
}

TEST_F(Batch, HardlinksWithAnInjectedCapChangeTheSource)
{
    QStringList paths;
    for (int k = 0; k < 6; ++k)
        paths << file(u"f%1"_s.arg(k));
    const TreeListRowId g = group(paths, { 1, 1, 1, 1, 1, 1 });
    sources.QuellSerialsAllSame = false;
    // A limit of three names makes the change of source testable with six files; the file system's
    // own limit would need far more.
    context.hardlinkCap = 3;
    options.linkMode = LinkMode::Hardlink;
    options.linkCaption = u"Hardlinks erstellen"_s;
    options.removeFiles = false;
    ASSERT_TRUE(run());
    const auto first = LstatIdentity(paths[0]);
    const auto second = LstatIdentity(paths[1]);
    ASSERT_TRUE(first && second);
    // f0 takes f5 and f4 (three names); then f1 takes f3 and f2.
    EXPECT_EQ(first->links, 3u);
    EXPECT_TRUE(LstatIdentity(paths[5])->sameFile(*first));
    EXPECT_TRUE(LstatIdentity(paths[4])->sameFile(*first));
    EXPECT_TRUE(LstatIdentity(paths[3])->sameFile(*second));
    // Two links on f0 and two on f1. The two sources are ticked as well but are not replaced, so
    // they do not count.
    EXPECT_EQ(state.counters.hardlinks, 4);
    EXPECT_TRUE(
        logHas(u"Die maximale Anzahl von 1024 Hardlinks bei der Datei '%1' wurde erreicht."_s.arg(paths[0])));
    EXPECT_TRUE(logHas(u"Neue Quelldatei für Hardlinks in der Gruppe 'group 1': "_s + paths[1]));
    // The group end gave the rows of the second source its count and key.
    EXPECT_EQ(grid.cell(grid.child(g, 1), u"hardlinks"_s).toInt(), 3);
    // While the run makes a link it writes a mark for new hardlinks into this cell. At the end of
    // the group the mark has to give way to the key that the other names of the file carry.
    EXPECT_EQ(grid.cellText(grid.child(g, 3), grid.keyId(u"hardlinkID")),
        grid.cellText(grid.child(g, 1), grid.keyId(u"hardlinkID")));
    EXPECT_EQ(grid.picture(grid.child(g, 3)), 3);

    // Two checked files of two sources each holding the cap: no further source.
    grid.clear();
    root = files.Report_Create_Root_Node();
    const QString a = file(u"a"_s), b = file(u"b"_s), c = file(u"c"_s);
    group({ a, b, c }, { 1, 1, 1 });
    // c becomes a name of a, which then holds two names and is full. For b only b itself is left,
    // and a file cannot be its own source, so the search for a further one ends with the message.
    context.hardlinkCap = 2;
    QFile::remove(logFile);
    ASSERT_TRUE(run());
    EXPECT_TRUE(logHas(
        u"Es konnte keine weitere Quelldatei zum Erstellen von Hardlinks in der Gruppe 'group 1' ermittelt werden."_s));
}

TEST_F(Batch, HardlinkAcrossFileSystemsLeavesTheDuplicate)
{
    // /dev/shm is normally a memory file system of its own, and a hardlink cannot cross from one
    // file system to another.
    QTemporaryDir shm(u"/dev/shm/velmor-batch-XXXXXX"_s);
    if (!shm.isValid())
        GTEST_SKIP() << "no /dev/shm";
    sources.paths = { tree(), shm.path() };
    sources.protectedFlags = { 0, 0 };
    sources.serials = { 1, 2 };
    sources.QuellSerialsAllSame = false;
    const QString a = file(u"a"_s), b = shm.path() + u"/b"_s;
    ASSERT_TRUE(WriteFile(b, "same"));
    const TreeListRowId g = group({ a, b }, { 1, 1 });
    // group() put both rows into source 0. b lies in the second source, and the comparison of
    // volumes depends on this number.
    grid.setCell(grid.child(g, 1), u"qnr"_s, 1);
    options.linkMode = LinkMode::Hardlink;
    ASSERT_TRUE(run());
    // When the link is impossible the duplicate stays; it is not deleted without one.
    EXPECT_TRUE(Exists(b));
    EXPECT_EQ(state.counters.hardlinks, 0);
    EXPECT_EQ(state.counters.skipped, 2); // the source itself, and the other volume
    EXPECT_TRUE(logHas(
        u"INFO: Hardlink '%1' kann nicht erstellt werden, da sich die Hardlink-Quelldatei auf einem anderem Datenträger befindet."_s
            .arg(b)));
}

TEST_F(Batch, HardlinkModeWithOneCheckedFileExplainsWhy)
{
    const QString a = file(u"a"_s), b = file(u"b"_s);
    // In hardlink mode the source is one of the ticked files. With a single ticked file there is
    // nothing to link it to, so the group has no source although an unticked copy exists.
    group({ a, b }, { 0, 1 });
    options.linkMode = LinkMode::Hardlink;
    questions.stops = { false };
    ASSERT_TRUE(run());
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_TRUE(questions.asked[0].contains(
        u"Es müssen mindestens 2 Dateien in der Gruppe 'group 1' ausgewählt sein."_s));
    EXPECT_TRUE(logHas(u"Grund: Es müssen mindestens 2 Dateien in der Gruppe 'group 1' ausgewählt sein."_s));
    EXPECT_FALSE(Exists(b)); // No: deleted without a link
}

// No file can be the source because the checked ones changed or went: the message names them.
TEST_F(Batch, HardlinkModeNamesTheFilesThatChangedSinceTheSearch)
{
    const QString a = file(u"a"_s), b = file(u"b"_s), c = file(u"c"_s);
    group({ a, b, c }, { 0, 1, 1 });
    // Both changes come after group(), so the rows still describe the files as they were.
    ASSERT_TRUE(WriteFile(b, "changed since the search"));
    ASSERT_TRUE(QFile::remove(c));
    options.linkMode = LinkMode::Hardlink;
    questions.stops = { false };
    ASSERT_TRUE(run());
    ASSERT_EQ(questions.asked.size(), 1);
    // The vanished file has left the result by then; the changed one is named.
    const QString line
        = u"Die Datei '%1' wurde seit der Suche geändert oder ist nicht mehr vorhanden."_s.arg(b);
    EXPECT_TRUE(logHas(line));
    EXPECT_TRUE(questions.asked[0].contains(line)) << questions.asked[0].toStdString();
    EXPECT_TRUE(Exists(a));
    // Going on without a link normally deletes the file, as in the test before. Here the check
    // just before the deletion finds b changed and leaves it.
    EXPECT_TRUE(Exists(b));
}

TEST_F(Batch, ChangedFilesAreSkippedAndCountedOnce)
{
    const QString a = file(u"a"_s), b = file(u"b"_s), c = file(u"c"_s);
    group({ a, b, c }, { 0, 1, 1 });
    ASSERT_TRUE(WriteFile(b, "changed since the search"));
    ASSERT_TRUE(QFile::remove(c));
    ASSERT_TRUE(run());
    EXPECT_TRUE(Exists(b));
    EXPECT_EQ(state.counters.skipped, 1);
    EXPECT_EQ(state.counters.removedFiles, 1); // the vanished file leaves the result silently
    // The count goes up to 1 for c and back to 0 because c has vanished, then up to 1 again for b.
    // A vanished file is therefore neither processed nor skipped, only its row goes.
    EXPECT_EQ(state.counters.processed, 1);
    EXPECT_TRUE(logHas(u"Übersprungen, seit der Suche geändert: "_s + b));
}

TEST_F(Batch, HardlinkRunRefusedOnAFileSystemWithoutLinks)
{
    // /proc accepts no new names, so the link test fails there. The listed files lie elsewhere,
    // which shows that the check goes by the source folders and comes before any file is touched.
    sources.paths = { u"/proc"_s };
    sources.protectedFlags = { 0 };
    options.linkMode = LinkMode::Hardlink;
    group({ file(u"a"_s), file(u"b"_s) }, { 1, 1 });
    EXPECT_FALSE(run());
    ASSERT_EQ(questions.warnings.size(), 1);
    EXPECT_EQ(questions.warnings[0],
        u"Für die Erstellung von Hardlinks muss das Laufwerk '/proc/' mit NTFS formatiert sein!"_s);
    EXPECT_TRUE(NTFS_Check(tree()));
}

TEST(FileManagerTemplates, SubfolderTemplateWithAFixedClock)
{
    // A variable of its own keeps the expected text free of the login name of whoever runs the
    // test.
    qputenv("VELMOR_TEST_USER", "jdoe");
    // In the first case the quotes protect the expanded name, and the backslash inside them stays
    // and becomes the folder separator. Outside quotes a backslash protects the next character, so
    // "\Y\Y-yyyy" gives "YY-2026". Quoted letters are not a pattern either: "mm" in quotes stays,
    // the bare mm becomes 12.
    const struct
    {
        const char *templ;
        const char *expected;
    } cases[] = {
        { "\"%VELMOR_TEST_USER%\\\"YYYY-MM-DD HH-NN-SS", "jdoe/2026-12-19 14-05-09" },
        { "YYYY", "2026" },
        { "yy.mm.dd", "26.12.19" },
        { "\\Y\\Y-yyyy", "YY-2026" },
        { "\"mm\"mm", "mm12" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatSubfolderTemplate(QString::fromUtf8(c.templ), kClock), QString::fromUtf8(c.expected))
            << c.templ;
    // A slash at the end of the folder must not be doubled, and without createSubfolder the
    // template is ignored.
    EXPECT_EQ(BatchTargetFolder(u"/b/"_s, true, u"YYYY"_s, kClock), u"/b/2026"_s);
    EXPECT_EQ(BatchTargetFolder(u"/b"_s, false, u"YYYY"_s, kClock), u"/b"_s);
}

// --- never the last copy --------------------------------------------------------------------

// Files changed behind the search with their dates put back, or gone: no group loses the
// last file that holds its bytes, whatever the all-checked option says.
TEST_F(Batch, ChangesBehindTheSearchNeverCostTheLastCopy)
{
    struct Case
    {
        const char *name;
        LinkMode mode;
        // The change is made by a child without root rights. For that the temporary folder,
        // private by default, is opened to others, and the folders inside are made writable for
        // all.
        bool unprivileged;
        // Changes the files of the group {keep (unchecked), d1, d2 (checked)}.
        std::function<bool(const QString &keep, const QString &d1)> change;
        // What is expected to be on disk after the run. In the hardlink case d1 was rewritten and
        // cannot be the source, which leaves d2 as the only sound ticked file; it is deleted
        // without a link because the kept file is unchanged.
        bool d1Stays, d2Stays;
    };
    // "SAME" is as long as "same" and the dates are put back, so size and modification time tell
    // nothing. What still gives the change away is the change time, which a program cannot set
    // back, and the bytes themselves.
    const auto rewrite = [](const QString &path) { return RewriteKeepingDates(path, "SAME"); };
    const Case cases[] = {
        { "kept file rewritten, date put back", LinkMode::None, false,
            [&](const QString &k, const QString &) { return rewrite(k); }, true, true },
        { "kept file rewritten by a user, date put back", LinkMode::None, true,
            [&](const QString &k, const QString &) { return rewrite(k); }, true, true },
        { "duplicate rewritten, date put back", LinkMode::None, false,
            [&](const QString &, const QString &d1) { return rewrite(d1); }, true, false },
        { "duplicate rewritten by a user, date put back", LinkMode::None, true,
            [&](const QString &, const QString &d1) { return rewrite(d1); }, true, false },
        { "kept file gone", LinkMode::None, false,
            [](const QString &k, const QString &) { return ::unlink(FileNameToBytes(k).constData()) == 0; },
            true, true },
        { "kept file replaced", LinkMode::None, false,
            [](const QString &k, const QString &) {
                // The new file even has the same bytes, yet it is not the file the search found,
                // so it does not count as a kept copy and both duplicates stay.
                return ::unlink(FileNameToBytes(k).constData()) == 0 && WriteFile(k, "same");
            },
            true, true },
        { "shortcuts to a rewritten kept file", LinkMode::Shortcut, false,
            [&](const QString &k, const QString &) { return rewrite(k); }, true, true },
        { "hardlinks to a rewritten source", LinkMode::Hardlink, true,
            [&](const QString &, const QString &d1) { return rewrite(d1); }, true, false },
    };
    ::chmod(FileNameToBytes(dir.path()).constData(), 0755);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        grid.clear();
        root = files.Report_Create_Root_Node();
        questions.stops = { false, false };
        const QString sub = QString::fromLatin1(c.name).replace(u' ', u'_').replace(u',', u'_');
        const QString keep = file(sub + u"/keep"_s), d1 = file(sub + u"/d1"_s), d2 = file(sub + u"/d2"_s);
        ::chmod(FileNameToBytes(tree()).constData(), 0777);
        ::chmod(FileNameToBytes(QString(tree() + u'/' + sub)).constData(), 0777);
        // The user's files are his before the search sees them.
        if (c.unprivileged && InChild([] { return true; }, true, { keep, d1, d2 }) == kChildCannot)
            GTEST_SKIP() << "cannot drop privileges here";
        group({ keep, d1, d2 }, { 0, 1, 1 });
        // File times advance in coarse steps. Without this wait the change could get the same
        // change time as the one stored in the row and go unnoticed at random.
        test::WaitForFileClockTick();
        const int rc = InChild([&] { return c.change(keep, d1); }, c.unprivileged);
        if (rc == kChildCannot)
            GTEST_SKIP() << "cannot drop privileges here";
        ASSERT_EQ(rc, 0);
        options.linkMode = c.mode;
        options.linkCaption
            = c.mode == LinkMode::Hardlink ? u"Hardlinks erstellen"_s : u"Verknüpfungen erstellen"_s;
        options.ignoreAllChecked = false;
        options.noPrompt = true;
        ASSERT_TRUE(run());
        EXPECT_EQ(Exists(d1), c.d1Stays);
        EXPECT_EQ(Exists(d2), c.d2Stays);
        // Whatever happened, the bytes of the group are still on disk, and no duplicate was
        // made a name of a rewritten file.
        EXPECT_TRUE(ReadFile(keep) == "same" || ReadFile(d1) == "same" || ReadFile(d2) == "same");
        // Had d2 been linked to a rewritten file, it would read "SAME" here.
        EXPECT_TRUE(!Exists(d2) || ReadFile(d2) == "same");
        EXPECT_FALSE(state.skippedFiles.empty());
    }
}

// A bind mount makes two paths one directory entry; the batch tells them apart by device
// and inode, never by path.
TEST_F(Batch, BindMountsNeverMakeTwoPathsTwoCopies)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting needs root";
    struct Case
    {
        const char *name;
        bool overDuplicates; // the kept files' folder is mounted over the duplicates' folder
        bool forged; // the duplicate rows claim the identities the mounted files have
    };
    const Case cases[] = {
        { "over the duplicates' folder", true, false },
        { "over the duplicates' folder, rows as seen through it", true, true },
        { "over the kept files' folder", false, false },
        { "over the kept files' folder, rows as seen through it", false, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        grid.clear();
        root = files.Report_Create_Root_Node();
        QDir(tree()).removeRecursively();
        QStringList keeps, dups;
        for (int k = 0; k < 3; ++k) {
            // The content differs from group to group, so a file taken for that of another group
            // would show in the final comparison.
            const QByteArray bytes = "copy " + QByteArray::number(k);
            keeps << file(u"keep/f%1"_s.arg(k), bytes);
            dups << file(u"dup/f%1"_s.arg(k), bytes);
            group({ keeps[k], dups[k] }, { 0, 1 });
        }
        // With keep mounted over dup, the path dup/f0 shows the file keep/f0. Deleting the
        // "duplicate" there would delete the kept file itself.
        const QString from = c.overDuplicates ? tree() + u"/keep"_s : tree() + u"/dup"_s;
        const QString onto = c.overDuplicates ? tree() + u"/dup"_s : tree() + u"/keep"_s;
        options.ignoreAllChecked = false;
        options.noPrompt = true;
        // The mount lives in the child's own namespace and ends with it, so the checks afterwards
        // see both real folders. The child's changes to the grid are lost as well, which is why
        // only the disk is compared.
        const int rc = InChild([&] {
            if (!BindMountInOwnNamespace(from, onto))
                ::_exit(kChildCannot);
            // Without this step the stored identities no longer fit what the paths show, and that
            // alone stops the deletion. With it each row fits its path, and only the equal device
            // and inode of both rows show that there is one file.
            if (c.forged) {
                // As a search through the mount would have written them.
                for (TreeListRowId g = grid.firstChild(root); g; g = grid.nextSibling(g)) {
                    for (TreeListRowId r = grid.firstChild(g); r; r = grid.nextSibling(r))
                        grid.setCell(
                            r, u"fid"_s, FileIdentityText(*LstatIdentity(File_GetPathFromNode(grid, r))));
                }
            }
            return run();
        });
        if (rc == kChildCannot)
            GTEST_SKIP() << "mounting is refused here";
        ASSERT_EQ(rc, 0);
        for (int k = 0; k < 3; ++k) {
            const QByteArray bytes = "copy " + QByteArray::number(k);
            EXPECT_EQ(ReadFile(keeps[k]), bytes) << k;
            // The mounted-over files were never the kept ones' copies to delete.
            EXPECT_EQ(ReadFile(dups[k]), bytes) << k;
        }
    }
}

// Two file systems below one source folder number their first files alike: a row of the
// other one whose key text (written without the device) equals the source's is not one of
// the source's names and keeps its count.
TEST_F(Batch, HardlinkCountsFollowTheSourcesFileNotItsNumber)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting needs root";
    const QString m1 = tree() + u"/m1"_s, m2 = tree() + u"/m2"_s;
    QDir().mkpath(m1);
    QDir().mkpath(m2);
    options.linkMode = LinkMode::Hardlink;
    options.removeFiles = false;
    options.noPrompt = true;
    const int rc = InChild([&] {
        // Taking a private copy of the mounts first keeps the two file systems below from
        // appearing in the rest of the system.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(kChildCannot);
        for (const QString &point : { m1, m2 }) {
            if (::mount("tmpfs", QFile::encodeName(point).constData(), "tmpfs", 0, "size=1m") != 0)
                ::_exit(kChildCannot);
        }
        const QString a = file(u"m1/a"_s), b = file(u"m1/b"_s), c = file(u"m2/c"_s, "othr");
        for (const char *name : { "/m2/c2", "/m2/c3" }) {
            if (::link(QFile::encodeName(c).constData(),
                    QFile::encodeName(tree() + QLatin1String(name)).constData())
                != 0)
                return false;
        }
        // The case needs a and c to have the same inode number on different devices. New tmpfs
        // mounts usually number alike; where they do not, there is nothing to test and the child
        // reports that it cannot.
        const auto idA = LstatIdentity(a), idC = LstatIdentity(c);
        if (!idA || !idC || idA->inode != idC->inode)
            ::_exit(kChildCannot);
        const TreeListRowId g = group({ a, b, c }, { 1, 1, 0 });
        // c's cells as the search writes them when all sources lie on one volume.
        FileInfoRecord rec;
        QString error;
        if (xGetHardlinkCount2(c, rec, error) != 3)
            return false;
        const TreeListRowId rowC = grid.child(g, 2);
        grid.setCell(rowC, u"hardlinks"_s, 3);
        // The key is built in the form for sources on one volume, which holds no device, so c's
        // text equals the one a would get.
        grid.setCell(rowC, u"hardlinkID"_s, GetRecordHardlinkIDkey(rec, true));
        if (!run() || !LstatIdentity(b) || !LstatIdentity(b)->sameFile(*idA))
            return false;
        // a and b are now two names of one file and show 2. A group end that matched rows by their
        // key text would have given c a 2 as well, although its file still has three names.
        return grid.cell(grid.child(g, 0), u"hardlinks"_s).toInt() == 2
            && grid.cell(grid.child(g, 1), u"hardlinks"_s).toInt() == 2
            && grid.cell(rowC, u"hardlinks"_s).toInt() == 3;
    });
    if (rc == kChildCannot)
        GTEST_SKIP() << "mounting a tmpfs is refused here, or its first files are numbered apart";
    EXPECT_EQ(rc, 0);
}

// Rows whose identity cell cannot vouch for the file: the bytes are compared with the kept
// file before they go.
TEST_F(Batch, RowsWithoutAReadableIdentityAreComparedFirst)
{
    struct Case
    {
        const char *name;
        bool onKept; // the damaged cell is the kept file's, else the duplicate's
        std::function<QString(const QString &path)> cell; // the fid cell put in its place ("-": none)
        bool rewritten; // the row's file was rewritten (same size, date put back)
        bool deleted;
    };
    // A cell as it looks without the change time. It still parses but can no longer prove that the
    // content is unchanged.
    const auto older = [](const QString &path) {
        FileIdentity id = *LstatIdentity(path);
        id.hasCtime = false;
        return FileIdentityText(id);
    };
    const auto none = [](const QString &) { return u"-"_s; };
    const auto unreadable = [](const QString &) { return u"12:x"_s; };
    const QString keep = tree() + u"/keep"_s, dup = tree() + u"/dup"_s;
    const Case cases[] = {
        { "no cell, same bytes", false, none, false, true },
        { "no cell, other bytes", false, none, true, false },
        { "cell that does not parse, same bytes", false, unreadable, false, true },
        { "cell that does not parse, other bytes", false, unreadable, true, false },
        { "older cell, same bytes", false, older, false, true },
        { "older cell, other bytes", false, older, true, false },
        { "kept file's older cell, other bytes", true, older, true, false },
        { "kept file's cell that does not parse, same bytes", true, unreadable, false, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        grid.clear();
        root = files.Report_Create_Root_Node();
        WriteFile(keep, "same");
        WriteFile(dup, "same");
        const TreeListRowId g = group({ keep, dup }, { 0, 1 });
        const TreeListRowId damaged = grid.child(g, c.onKept ? 0 : 1);
        const QString cell = c.cell(c.onKept ? keep : dup);
        // "-" is only this table's sign for no cell, so it is turned into an empty value and not
        // written as text.
        grid.setCell(damaged, u"fid"_s, cell == u"-"_s ? QVariant() : QVariant(cell));
        test::WaitForFileClockTick();
        if (c.rewritten) {
            ASSERT_TRUE(RewriteKeepingDates(c.onKept ? keep : dup, "SAME"));
        }
        options.noPrompt = true;
        ASSERT_TRUE(run());
        EXPECT_EQ(!Exists(dup), c.deleted);
        EXPECT_TRUE(Exists(keep));
        if (!c.deleted) {
            // A duplicate that stays must also be reported, once, with its reason.
            EXPECT_EQ(state.skippedFiles.size(), 1u);
        }
    }
}

// A run killed at each step of replacing a duplicate by a link leaves at most a temporary
// name of the kept file; the next link run there removes it and says so.
TEST_F(Batch, ALinkRunKilledAtEachStepIsTidiedByTheNext)
{
    struct Case
    {
        const char *name;
        int step; // 0 before the link, 1 after the temporary name, 2 after the duplicate moved away, 3 done
        LinkMode secondRun;
        bool leftover;
    };
    const Case cases[] = {
        { "killed before the link", 0, LinkMode::Hardlink, false },
        { "killed after the temporary name", 1, LinkMode::Hardlink, true },
        { "killed after the temporary name, shortcut run next", 1, LinkMode::Shortcut, true },
        { "killed after the duplicate moved away", 2, LinkMode::Hardlink, true },
        { "killed after the rename", 3, LinkMode::Hardlink, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        grid.clear();
        root = files.Report_Create_Root_Node();
        QDir(tree()).removeRecursively();
        QFile::remove(logFile);
        const QString keep = file(u"keep"_s), source = file(u"src/s"_s), dup = file(u"dup/d"_s);
        const QString away = dir.path() + u"/away"_s;
        QDir().mkpath(away);
        const auto sourceId = LstatIdentity(source), dupId = LstatIdentity(dup);
        // The child does the steps of a link up to the wanted point and then kills itself. SIGKILL
        // leaves no chance to tidy up, so the disk is in the state that a killed run leaves.
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (c.step >= 1) {
                HardlinkPlan plan = PrepareHardlink(source, sourceId, dup, dupId);
                if (c.step >= 2)
                    ::rename(FileNameToBytes(dup).constData(),
                        FileNameToBytes(QString(away + u"/d"_s)).constData());
                if (c.step >= 3)
                    CommitHardlinkInto(plan);
            }
            ::raise(SIGKILL);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Checks that the child really died by the signal. A normal exit would mean that the steps
        // did not end where the case says.
        ASSERT_TRUE(WIFSIGNALED(status));
        const QStringList names = Names(tree() + u"/dup"_s);
        const bool temporaryLeft = std::any_of(
            names.begin(), names.end(), [](const QString &n) { return n.startsWith(u".velmor-link-"_s); });
        // Confirms the starting point: the temporary name exists only after steps 1 and 2. In step
        // 3 the rename has turned it into the duplicate's name, so nothing is left to tidy.
        ASSERT_EQ(temporaryLeft, c.leftover);

        // The second run: the same result, with its link mode.
        const TreeListRowId g = c.secondRun == LinkMode::Hardlink ? group({ keep, source, dup }, { 0, 1, 1 })
                                                                  : group({ keep, source, dup }, { 0, 0, 1 });
        Q_UNUSED(g);
        options.linkMode = c.secondRun;
        options.linkCaption = u"Links"_s;
        options.noPrompt = true;
        ASSERT_TRUE(run());
        for (const QString &n : Names(tree() + u"/dup"_s))
            EXPECT_FALSE(n.startsWith(u".velmor-link-"_s)) << n.toStdString();
        const QStringList lines = logLines();
        const bool said = std::any_of(lines.begin(), lines.end(), [](const QString &l) {
            return l.contains(u"Temporären Namen eines abgebrochenen Laufs entfernt"_s);
        });
        EXPECT_EQ(said, c.leftover);
        // The temporary name is a further name of the source, so removing it may take away that
        // name but not the content.
        EXPECT_EQ(ReadFile(keep), "same");
        EXPECT_EQ(ReadFile(source), "same");
    }
}

// The files an action left alone are named with their reason once at the end.
TEST_F(Batch, SkippedFilesAreNamedOnceAtTheEnd)
{
    for (const bool noPrompt : { false, true }) {
        SCOPED_TRACE(noPrompt ? "no dialog on errors" : "dialogs");
        grid.clear();
        root = files.Report_Create_Root_Node();
        questions.warnings.clear();
        QFile::remove(logFile);
        const QString keep = file(u"keep"_s), gone = file(u"gone"_s), edited = file(u"edited"_s),
                      d = file(u"d"_s);
        group({ keep, gone, edited, d }, { 0, 1, 1, 1 });
        ASSERT_TRUE(QFile::remove(gone));
        ASSERT_TRUE(WriteFile(edited, "edited since"));
        // The reasons are logged either way; this option only decides whether a message box shows
        // them too.
        options.noPrompt = noPrompt;
        ASSERT_TRUE(run());
        EXPECT_FALSE(Exists(d));
        EXPECT_TRUE(logHas(u"%1 (nicht mehr vorhanden)"_s.arg(gone)));
        EXPECT_TRUE(logHas(u"%1 (seit der Suche geändert)"_s.arg(edited)));
        if (noPrompt) {
            EXPECT_TRUE(questions.warnings.isEmpty());
        } else {
            // Both files share one message at the end, and d, which was deleted as asked, is not
            // in it.
            ASSERT_EQ(questions.warnings.size(), 1);
            EXPECT_TRUE(questions.warnings[0].contains(gone));
            EXPECT_TRUE(questions.warnings[0].contains(edited));
            EXPECT_FALSE(questions.warnings[0].contains(d));
        }
    }
}

// --- archive members ------------------------------------------------------------------------

class Members : public Batch
{
protected:
    QString zip(const QString &name, const QStringList &members)
    {
        const QString path = tree() + u'/' + name;
        QProcess p;
        p.setWorkingDirectory(tree());
        for (const QString &m : members)
            EXPECT_TRUE(WriteFile(tree() + u'/' + m, "member " + m.toUtf8()));
        // "--" ends the switches, so a member called "-r.jpg" is taken as a file. "-tzip" fixes
        // the format whatever the archive is called, which lets a test use names like x.rar.
        p.start(u"7z"_s, QStringList { u"a"_s, u"-tzip"_s, u"-bd"_s, u"--"_s, path } + members);
        p.waitForFinished(30000);
        // The loose files go again, so the members exist in the archive alone.
        for (const QString &m : members)
            QFile::remove(tree() + u'/' + m);
        return path;
    }
    // A group of one plain file and members of the archive, all members checked.
    TreeListRowId members(const QString &archive, const QStringList &names, int kind = 1)
    {
        // One kept file for all groups: written again it would no longer be the one found.
        const QString keep = Exists(tree() + u"/keep"_s) ? tree() + u"/keep"_s : file(u"keep"_s);
        // Only the kept file goes through group(). The member rows are added by hand because their
        // path cell names the archive and the member's own name stands in dupname.
        const TreeListRowId g = group({ keep }, { 0 });
        for (const QString &n : names) {
            const TreeListRowId row = grid.addChild(g, n);
            grid.setCell(row, u"path"_s, archive);
            grid.setCell(row, u"dupname"_s, n);
            grid.setCell(row, u"pathA"_s, QString());
            grid.setCell(row, u"qnr"_s, 0);
            grid.setCell(row, u"archiv"_s, kind);
            // Ties the row to the archive as it is now. An archive changed after this point no
            // longer counts as the one the search read.
            if (const auto id = LstatIdentity(archive))
                grid.setCell(row, u"fidA"_s, FileIdentityText(*id));
            ++counters.DupCount;
            marking.File_Select(row, true);
        }
        // group() has counted the kept file alone, so the count is written again with the members.
        grid.setCell(g, u"anz"_s, grid.childCount(g));
        marking.Report_Set_Group_Checkbox_Image(g);
        return g;
    }
    void SetUp() override
    {
        // The base comes first because the tests need its folder and sources. A skip raised in
        // SetUp also keeps the test body from running.
        Batch::SetUp();
        if (QStandardPaths::findExecutable(u"7z"_s).isEmpty())
            GTEST_SKIP() << "no 7z";
    }
};

TEST_F(Members, MembersWithOddNamesAreDeletedAloneAndVerified)
{
    const QStringList names = { u"*.jpg"_s, u"-r.jpg"_s, u"@list.jpg"_s, u"plain.jpg"_s };
    const QString archive = zip(u"a.zip"_s, names);
    ASSERT_EQ(ListArchive(archive).items.size(), 4);
    // As plain arguments these names would mean a pattern for all .jpg files, a switch and a list
    // file. Each has to hit exactly one item, so plain.jpg must be the only one left.
    members(archive, { u"*.jpg"_s, u"-r.jpg"_s, u"@list.jpg"_s });
    ASSERT_TRUE(run());
    EXPECT_EQ(ListArchive(archive).items, QStringList { u"plain.jpg"_s });
    // The first deletion rewrites the archive, yet the other two still succeed: the run's own
    // change must not look like one from outside.
    EXPECT_EQ(state.counters.succeeded, 3);
    EXPECT_TRUE(logHas(u"GELÖSCHT (ZIP): /-r.jpg ("_s + archive + u')'));
}

TEST_F(Members, AOneItemArchiveGoesWholeAndVolumeSetsAndRarAreRefused)
{
    const QString one = zip(u"one.zip"_s, { u"m.jpg"_s });
    // The ticked member is the only item, so the archive file itself is deleted, and the log names
    // the member in brackets.
    members(one, { u"m.jpg"_s });
    // Really a zip. The refusal goes by the kind given to the row, just as the next archive is
    // refused for its volume-like name.
    const QString rar = zip(u"x.rar"_s, { u"a.jpg"_s, u"b.jpg"_s });
    members(rar, { u"a.jpg"_s }, 2);
    const QString vol = zip(u"v.zip.001"_s, { u"a.jpg"_s, u"b.jpg"_s });
    members(vol, { u"a.jpg"_s }, 1);
    ASSERT_TRUE(run());
    EXPECT_FALSE(Exists(one));
    EXPECT_TRUE(logHas(u"GELÖSCHT: "_s + one + u" (m.jpg)"_s));
    EXPECT_TRUE(logHas(
        u"HINWEIS: Das Löschen von Dateien in einer Archivdatei des Typs 'RAR' wird nicht unterstützt: '%1' -> 'a.jpg'"_s
            .arg(rar)));
    EXPECT_TRUE(logHas(
        u"HINWEIS: Das Löschen von Dateien in einer Archivdatei des Typs 'zip.001' wird nicht unterstützt: '%1' -> 'a.jpg'"_s
            .arg(vol)));
    EXPECT_TRUE(Exists(rar));
    EXPECT_EQ(state.counters.skipped, 2);

    // Any other action is refused for members.
    const QString z = zip(u"z.zip"_s, { u"a.jpg"_s, u"b.jpg"_s });
    grid.clear();
    root = files.Report_Create_Root_Node();
    members(z, { u"a.jpg"_s });
    options.action = FileManagerAction::Rename;
    options.renameTemplate = u"%1"_s;
    ASSERT_TRUE(run());
    EXPECT_TRUE(logHas(
        u"HINWEIS: Das Umbenennen von Dateien aus einer Archivdatei wird nicht unterstützt: '%1' -> 'a.jpg'"_s
            .arg(z)));
}

TEST_F(Members, AStandInExitCodeIsAnErrorAndZeroWithoutDeletingToo)
{
    const QString archive = zip(u"a.zip"_s, { u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s });
    const QString standIn = dir.path() + u"/7z-stand-in"_s;
    // The script only exits with the given code and never touches the archive. Code 0 claims
    // success, so that error can be found only by looking whether the member is still there.
    for (const int code : { 1, 2, 7, 8, 0 }) {
        ASSERT_TRUE(WriteFile(standIn, "#!/bin/sh\nexit " + QByteArray::number(code) + "\n"));
        ::chmod(FileNameToBytes(standIn).constData(), 0755);
        context.sevenZip = standIn;
        grid.clear();
        root = files.Report_Create_Root_Node();
        members(archive, { u"b.jpg"_s });
        QFile::remove(logFile);
        ASSERT_TRUE(run());
        const QString text
            = code == 0 ? u"0 - unknown error"_s : QString::number(code) + u" - "_s + SevenZipExitText(code);
        EXPECT_TRUE(logHas(
            u"ERROR: Beim Löschen der Datei 'b.jpg' in der Archivdatei '%1' ist ein Fehler aufgetreten: %2"_s
                .arg(archive, text)))
            << code;
        EXPECT_EQ(state.counters.errors, 1);
        // The archive is never changed, so all five rounds can use the same one.
        EXPECT_EQ(ListArchive(archive).items.size(), 3);
    }
    EXPECT_EQ(SevenZipExitText(2), u"Fatal error"_s);
    EXPECT_EQ(SevenZipExitText(7), u"Command line error"_s);
    EXPECT_EQ(SevenZipExitText(8), u"Not enough memory for operation"_s);
}

// A member leaves its archive only while the group's kept file still holds its bytes.
TEST_F(Members, AMemberStaysWhenTheKeptFileChangedBehindTheSearch)
{
    struct Case
    {
        const char *name;
        std::function<bool(const QString &keep)> change;
        bool deleted;
    };
    const Case cases[] = {
        { "kept file unchanged", [](const QString &) { return true; }, true },
        { "kept file rewritten, date put back",
            [](const QString &k) { return RewriteKeepingDates(k, "SAME"); }, false },
        { "kept file gone", [](const QString &k) { return QFile::remove(k); }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        grid.clear();
        root = files.Report_Create_Root_Node();
        // members() takes over a kept file that already exists. Removing it makes each case start
        // with a new one that matches its row.
        QFile::remove(tree() + u"/keep"_s);
        const QString archive = zip(u"m.zip"_s, { u"a.jpg"_s, u"b.jpg"_s });
        members(archive, { u"b.jpg"_s });
        test::WaitForFileClockTick();
        ASSERT_TRUE(c.change(tree() + u"/keep"_s));
        options.ignoreAllChecked = false;
        options.noPrompt = true;
        ASSERT_TRUE(run());
        // Of the two members one goes when the kept file is unchanged, else both stay.
        EXPECT_EQ(ListArchive(archive).items.size(), c.deleted ? 1 : 2);
        QFile::remove(archive);
    }
}

// A member counts, as kept copy or as the file to go, only while its archive
// is the file the search read it from.
TEST_F(Members, AMemberOfAnArchiveChangedSinceTheSearchNeitherGoesNorKeeps)
{
    // Builds a second archive whose members have the same names and lengths but capital letters at
    // the start, and hands its bytes to the change. Names and sizes alone could not tell the two
    // apart.
    const auto change = [&](const QString &archive, AfterSearch how) {
        // The same names and sizes, other bytes.
        const QString work = dir.path() + u"/other"_s;
        QDir().mkpath(work);
        for (const char *m : { "a.jpg", "b.jpg" })
            EXPECT_TRUE(WriteFile(work + u'/' + QString::fromLatin1(m), "MEMBER " + QByteArray(m)));
        const QString other = work + u"/other.zip"_s;
        // The 7z command "a" adds to an archive that exists, so the one from the round before has
        // to go first.
        QFile::remove(other);
        QProcess p;
        p.setWorkingDirectory(work);
        p.start(u"7z"_s, { u"a"_s, u"-tzip"_s, u"-bd"_s, u"--"_s, other, u"a.jpg"_s, u"b.jpg"_s });
        p.waitForFinished(30000);
        QFile f(other);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return ChangeAfterSearch(archive, how, f.readAll());
    };
    for (const bool memberGoes : { true, false }) {
        for (const AfterSearchCase &c : kAfterSearchCases) {
            SCOPED_TRACE(std::string("archive ") + c.name
                + (memberGoes ? ", member checked" : ", plain file checked"));
            grid.clear();
            root = files.Report_Create_Root_Node();
            state = {};
            QFile::remove(logFile);
            QFile::remove(tree() + u"/keep"_s);
            const QString archive = zip(u"m.zip"_s, { u"a.jpg"_s, u"b.jpg"_s });
            const TreeListRowId g = members(archive, { u"b.jpg"_s });
            const TreeListRowId member = grid.child(g, 1);
            // Turns the roles round: the member becomes the kept copy and the plain file the one
            // to delete. A changed archive must then protect the plain file, as its member may no
            // longer hold those bytes.
            if (!memberGoes) {
                marking.File_Select(member, false);
                marking.File_Select(grid.child(g, 0), true);
                marking.Report_Set_Group_Checkbox_Image(g);
            }
            test::WaitForFileClockTick();
            if (c.change != AfterSearch::Unchanged) {
                ASSERT_TRUE(change(archive, c.change));
            }
            options.ignoreAllChecked = false;
            options.noPrompt = true;
            ASSERT_TRUE(run());
            const bool goes = c.change == AfterSearch::Unchanged;
            EXPECT_EQ(state.counters.succeeded, goes ? 1 : 0);
            if (memberGoes) {
                EXPECT_EQ(ListArchive(archive).items.size(), goes ? 1 : 2);
                if (!goes) {
                    ASSERT_EQ(state.skippedFiles.size(), 1u);
                    // A member is reported as the archive path, an arrow and the member's name,
                    // since the archive's path alone would not say which item stayed.
                    EXPECT_EQ(state.skippedFiles[0].first, archive + u" -> b.jpg"_s);
                    EXPECT_EQ(state.skippedFiles[0].second, GuardReasonText(GuardVerdict::Changed));
                }
            } else {
                EXPECT_EQ(Exists(tree() + u"/keep"_s), !goes);
            }
            QFile::remove(archive);
        }
    }
}

// Two items of one name both go by that name: the member stays.
TEST_F(Members, AMemberWhoseNameTwoItemsShareIsRefused)
{
    const QString archive = tree() + u"/two.zip"_s;
    QProcess py;
    // Python's zipfile writes two entries of one name and only warns about it, which "-W ignore"
    // silences; adding files from a folder could not give one name twice.
    py.start(u"python3"_s,
        { u"-W"_s, u"ignore"_s, u"-c"_s,
            u"import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
            u"    z.writestr('x', b'one')\n    z.writestr('x', b'two')\n    z.writestr('y', b'three')\n"_s,
            archive });
    py.waitForFinished(30000);
    if (py.exitCode() != 0)
        GTEST_SKIP() << "python3 wrote no zip";
    members(archive, { u"x"_s });
    ASSERT_TRUE(run());
    // Deleting by name would take both entries called x, though only one was ticked, so all three
    // items must still be there.
    EXPECT_EQ(ListArchive(archive).items.size(), 3);
    EXPECT_EQ(state.counters.succeeded, 0);
}

} // namespace
} // namespace velmor
