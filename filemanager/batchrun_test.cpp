#include "filemanager/archivemembers.h"
#include "result/files/fileopsfakes.h"
#include "filemanager/batchrun.h"
#include "filemanager/testresult.h"
#include "filemanager/testtree.h"

#include "platform/fileidentity.h"
#include "records/searchstate.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;
using namespace velmor::test;

const QDateTime kClock(QDate(2026, 12, 19), QTime(14, 5, 9));

// Answers from a list; records what was asked.
struct ScriptedQuestions : FileManagerQuestions
{
    bool goOn = true;
    QList<bool> stops; // askStop answers in order; false after the list
    bool tickDontAsk = false;
    QStringList asked, warnings;
    bool confirm(const QString &text, const QString &) override
    {
        asked << text;
        return goOn;
    }
    bool askStop(const QString &text, const QString &, bool &dontAsk) override
    {
        asked << text;
        dontAsk = tickDontAsk;
        return stops.isEmpty() ? false : stops.takeFirst();
    }
    void warn(const QString &text) override { warnings << text; }
};

class Batch : public ::testing::Test, protected test::ResultFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SearchState.store(0);
        context.searchLogFile = logFile;
        QDir().mkpath(tree());
        sources.paths = { tree() };
        sources.protectedFlags = { 0 };
        sources.serials = { 1 };
        sources.QuellSerialsAllSame = true;
        root = files.Report_Create_Root_Node();
        context.clock = [] { return kClock; };
        options.actionCaption = u"Dateien löschen"_s;
        options.safetyNotice = false;
        options.noActionLog = false;
        options.ignoreAllChecked = false;
    }
    QString tree() const { return dir.path() + u"/t"_s; }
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
        grid.setCell(g, u"dupname"_s, u"group %1"_s.arg(grid.childCount(root)));
        for (int k = 0; k < paths.size(); ++k) {
            const QString &p = paths[k];
            const TreeListRowId row = AddSearchFileRow(grid, g, p, qnr);
            grid.setCell(row, u"hardlinks"_s, 0);
            grid.setCell(row, u"hardlinkID"_s, u"-"_s);
            ++counters.DupCount;
        }
        grid.setCell(g, u"anz"_s, int(paths.size()));
        for (int k = 0; k < checks.size(); ++k) {
            if (checks[k])
                marking.File_Select(grid.child(g, k), true);
        }
        marking.Report_Set_Group_Checkbox_Image(g);
        return g;
    }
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
        const QByteArray raw = f.readAll();
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(raw.constData()), raw.size() / 2);
        QStringList out;
        for (const QString &line : text.split(u"\r\n"_s, Qt::SkipEmptyParts))
            out << line.mid(line.indexOf(u" - "_s) + 3);
        return out;
    }
    bool logHas(const QString &line) const { return logLines().contains(line); }

    QTemporaryDir dir;
    QString logFile = dir.path() + u"/search.txt"_s;
    ScriptedQuestions questions;
    FileManagerPanel panel;
    FileManagerOptions options;
    FileManagerRunState state;
    TreeListRowId root = 0;
};

TEST_F(Batch, DeleteRemovesRowsRefreshesGroupsAndWritesStatistics)
{
    const QString a = file(u"a"_s), b = file(u"b"_s), c = file(u"c"_s);
    const QString d = file(u"d"_s), e = file(u"e"_s);
    const QString f = file(u"f"_s), h = file(u"h"_s);
    const TreeListRowId g1 = group({ a, b, c }, { 0, 1, 1 });
    const TreeListRowId g2 = group({ d, e }, { 0, 1 });
    const TreeListRowId g3 = group({ f, h }, { 0, 0 });
    options.removeSingleGroups = true;
    ASSERT_TRUE(run());
    EXPECT_TRUE(Exists(a));
    EXPECT_FALSE(Exists(b));
    EXPECT_FALSE(Exists(c));
    EXPECT_FALSE(Exists(e));
    EXPECT_TRUE(Exists(f) && Exists(h));
    EXPECT_EQ(state.counters.succeeded, 3);
    EXPECT_EQ(state.counters.removedFiles, 3);
    EXPECT_EQ(state.counters.removedGroups, 2); // both left with one file
    EXPECT_FALSE(grid.isValid(g1));
    EXPECT_FALSE(grid.isValid(g2));
    EXPECT_TRUE(grid.isValid(g3));
    EXPECT_EQ(counters.DupCountSelected, 0);
    EXPECT_EQ(SearchState.load(), 0);
    const QStringList lines = logLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QString(50, u'-'));
    EXPECT_TRUE(lines.contains(u"Aktion 'Dateien löschen' gestartet."_s));
    EXPECT_TRUE(lines.contains(u"GELÖSCHT: "_s + b));
    const QStringList tail = lines.mid(lines.size() - 5);
    EXPECT_EQ(tail, (QStringList { u"GELÖSCHT: "_s + b, u"Aktion 'Dateien löschen' beendet."_s,
                        u"Dateien gelöscht: 3 von 3"_s, u"Gruppen aus dem Suchergebnis entfernt: 2"_s,
                        u"Dateien aus dem Suchergebnis entfernt: 3"_s }));
}

TEST_F(Batch, EachActionWritesItsLinesAndStatistics)
{
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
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
        { FileManagerAction::Recycle, u"PAPIERKORB: %1", u"Dateien in den Windows Papierkorb verschoben: 1 von 1" },
        { FileManagerAction::Rename, u"UMBENANNT: '%1' in 'DUPLIKAT dup.txt'", u"Dateien umbenannt: 1 von 1" },
    };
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
        options.structure = false;
        options.renameTemplate = u"DUPLIKAT %1%2"_s;
        ASSERT_TRUE(run()) << int(c.action);
        EXPECT_TRUE(logHas(QString::fromUtf16(c.perFile).arg(dup, dir.path() + u"/out/"_s))) << int(c.action);
        EXPECT_TRUE(logHas(QString::fromUtf16(c.total))) << int(c.action);
        EXPECT_EQ(state.counters.errors, 0) << int(c.action);
        EXPECT_EQ(Exists(dup), c.action == FileManagerAction::Copy) << int(c.action);
        EXPECT_TRUE(Exists(keep));
    }
    qputenv("XDG_DATA_HOME", oldData);
}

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
    EXPECT_FALSE(run());
    EXPECT_TRUE(Exists(b));
    EXPECT_EQ(questions.asked.size(), 1);
    EXPECT_FALSE(QFile::exists(logFile));
    // Copy asks nothing.
    options.action = FileManagerAction::Copy;
    options.folder = dir.path() + u"/out"_s;
    EXPECT_TRUE(run());
    EXPECT_EQ(questions.asked.size(), 1);
}

TEST_F(Batch, AllCheckedGroupsAreLeftOutUnlessHardlinking)
{
    const QString a = file(u"a"_s), b = file(u"b"_s);
    // The unchecked file is a second route to the checked one: the group counts as all checked.
    const QString c = file(u"c"_s), d = file(u"d"_s);
    ASSERT_EQ(::symlink(FileNameToBytes(tree()).constData(), FileNameToBytes(QString(dir.path() + u"/via"_s)).constData()), 0);
    group({ a, b }, { 1, 1 });
    group({ dir.path() + u"/via/c"_s, c }, { 0, 1 });
    group({ d, file(u"e"_s) }, { 0, 1 });
    options.ignoreAllChecked = true;
    ASSERT_TRUE(run());
    EXPECT_TRUE(Exists(a) && Exists(b) && Exists(c));
    EXPECT_FALSE(Exists(tree() + u"/e"_s));
    EXPECT_EQ(state.counters.allCheckedGroups, 2);
    EXPECT_EQ(state.counters.leftOutFiles, 4);
    EXPECT_TRUE(logHas(u"Gruppen geschützt: 2 (Dateien: 4)"_s));
    EXPECT_TRUE(logHas(u"Dateien geschützt: 4"_s));

    // The same with nothing left out still writes both lines.
    grid.clear();
    root = files.Report_Create_Root_Node();
    QFile::remove(logFile);
    group({ d, file(u"e"_s) }, { 0, 1 });
    ASSERT_TRUE(run());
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
    const TreeListRowId g1 = group({ a, p }, { 0, 1 }, 1);
    grid.setCell(grid.child(g1, 0), u"qnr"_s, 0);
    const TreeListRowId g2 = group({ b, file(u"c"_s) }, { 0, 1 });
    grid.setHidden(g2, true);
    options.groupChoice = 1;
    ASSERT_TRUE(run());
    EXPECT_TRUE(Exists(p));
    EXPECT_TRUE(Exists(tree() + u"/c"_s));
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
    options.renameTemplate = u"x/%1"_s; // no usable name
    questions.stops = { true };
    ASSERT_TRUE(run());
    EXPECT_TRUE(state.stopped);
    EXPECT_EQ(state.counters.errors, 1);
    EXPECT_EQ(questions.asked.size(), 1);
    EXPECT_TRUE(Exists(b) && Exists(c));
    EXPECT_EQ(grid.childCount(g), 3);
    EXPECT_EQ(grid.cell(g, u"anz"_s).toInt(), 3);
    EXPECT_TRUE(logHas(u"Aktion 'Dateien umbenennen' wurde abgebrochen."_s));
    EXPECT_FALSE(logHas(u"100%"_s));
    EXPECT_EQ(SearchState.load(), 0);

    // "Don't show again": the second failure is only logged.
    questions.asked.clear();
    questions.tickDontAsk = true;
    ASSERT_TRUE(run());
    EXPECT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(state.counters.errors, 2);
}

TEST_F(Batch, RenameAndZeroLengthKeepTheKeepersBytes)
{
    const QString keep = file(u"keep.txt"_s, "precious");
    const QString dup = tree() + u"/dup.txt"_s;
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

    options.renameTemplate = u"k%2"_s; // the kept file the result lists
    ASSERT_TRUE(run());
    EXPECT_EQ(ReadFile(keep), "keep");
    EXPECT_EQ(ReadFile(a), "a");
}

TEST_F(Batch, SecureDeleteOfAHardlinkedDuplicateKeepsTheKeepersBytes)
{
    const QString keep = file(u"keep"_s, "precious");
    const QString dup = tree() + u"/dup"_s;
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
    group({ a, b }, { 1, 1 });
    options.action = FileManagerAction::Copy;
    options.actionCaption = u"Dateien in einen Ordner kopieren"_s;
    options.folder = dir.path() + u"/out"_s;
    options.folderBoxEnabled = true;
    options.structure = false;
    ASSERT_TRUE(WriteFile(dir.path() + u"/out/a.txt"_s, "theirs") || (QDir().mkpath(dir.path() + u"/out"_s)
                    && WriteFile(dir.path() + u"/out/a.txt"_s, "theirs")));
    ASSERT_TRUE(run());
    EXPECT_EQ(ReadFile(dir.path() + u"/out/a.txt"_s), "theirs");
    EXPECT_EQ(ReadFile(dir.path() + u"/out/a-001.txt"_s), "two"); // the walk goes from the last row up
    EXPECT_EQ(ReadFile(dir.path() + u"/out/a-002.txt"_s), "one");
    EXPECT_TRUE(logHas(u"Ordner : "_s + dir.path() + u"/out"_s));
    EXPECT_TRUE(logHas(u"Dateien kopiert: 2 von 2"_s));

    // Move with structure, then the folders left empty go.
    grid.clear();
    root = files.Report_Create_Root_Node();
    const QString c = file(u"m/x/c.txt"_s), d = file(u"m/y/d.txt"_s), k = file(u"m/k.txt"_s);
    group({ k, c, d }, { 0, 1, 1 });
    options.action = FileManagerAction::Move;
    options.actionCaption = u"Dateien in einen Ordner verschieben"_s;
    options.structure = true;
    options.delEmptyFolders = true;
    ASSERT_TRUE(run());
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
    options.removeFiles = false;
    ASSERT_TRUE(run());
    EXPECT_EQ(ReadLink(dup + u".lnk"_s), keep);
    EXPECT_FALSE(Exists(dup));
    EXPECT_EQ(grid.cellText(dupRow, grid.keyId(u"dupname")), u"dup.jpg.lnk"_s);
    EXPECT_EQ(grid.captionText(dupRow), u"dup.jpg.lnk"_s);
    EXPECT_EQ(state.counters.shortcuts, 1);
    EXPECT_TRUE(logHas(u"Quelldatei für Verknüpfungen in der Gruppe 'group 1': "_s + keep));
    EXPECT_TRUE(logHas(u"Verknüpfungen erstellt: 1"_s));

    // No unchecked file: no source, the question, and No goes on without links.
    const QString x = file(u"x"_s), y = file(u"y"_s);
    group({ x, y }, { 1, 1 });
    questions.stops = { false };
    ASSERT_TRUE(run());
    EXPECT_EQ(questions.asked.size(), 1);
    EXPECT_FALSE(Exists(x) || Exists(y));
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
    EXPECT_EQ(state.counters.hardlinks, 4);
    EXPECT_TRUE(logHas(u"Die maximale Anzahl von 1024 Hardlinks bei der Datei '%1' wurde erreicht."_s.arg(paths[0])));
    EXPECT_TRUE(logHas(u"Neue Quelldatei für Hardlinks in der Gruppe 'group 1': "_s + paths[1]));
    // The group end gave the rows of the second source its count and key.
    EXPECT_EQ(grid.cell(grid.child(g, 1), u"hardlinks"_s).toInt(), 3);
    EXPECT_EQ(grid.cellText(grid.child(g, 3), grid.keyId(u"hardlinkID")),
        grid.cellText(grid.child(g, 1), grid.keyId(u"hardlinkID")));
    EXPECT_EQ(grid.picture(grid.child(g, 3)), 3);

    // Two checked files of two sources each holding the cap: no further source.
    grid.clear();
    root = files.Report_Create_Root_Node();
    const QString a = file(u"a"_s), b = file(u"b"_s), c = file(u"c"_s);
    group({ a, b, c }, { 1, 1, 1 });
    context.hardlinkCap = 2;
    QFile::remove(logFile);
    ASSERT_TRUE(run());
    EXPECT_TRUE(logHas(u"Es konnte keine weitere Quelldatei zum Erstellen von Hardlinks in der Gruppe 'group 1' ermittelt werden."_s));
}

TEST_F(Batch, HardlinkAcrossFileSystemsLeavesTheDuplicate)
{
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
    grid.setCell(grid.child(g, 1), u"qnr"_s, 1);
    options.linkMode = LinkMode::Hardlink;
    ASSERT_TRUE(run());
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
    group({ a, b }, { 0, 1 });
    options.linkMode = LinkMode::Hardlink;
    questions.stops = { false };
    ASSERT_TRUE(run());
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_TRUE(questions.asked[0].contains(u"Es müssen mindestens 2 Dateien in der Gruppe 'group 1' ausgewählt sein."_s));
    EXPECT_TRUE(logHas(u"Grund: Es müssen mindestens 2 Dateien in der Gruppe 'group 1' ausgewählt sein."_s));
    EXPECT_FALSE(Exists(b)); // No: deleted without a link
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
    EXPECT_EQ(state.counters.processed, 1);
    EXPECT_TRUE(logHas(u"Übersprungen, seit der Suche geändert: "_s + b));
}

TEST_F(Batch, HardlinkRunRefusedOnAFileSystemWithoutLinks)
{
    sources.paths = { u"/proc"_s };
    sources.protectedFlags = { 0 };
    options.linkMode = LinkMode::Hardlink;
    group({ file(u"a"_s), file(u"b"_s) }, { 1, 1 });
    EXPECT_FALSE(run());
    ASSERT_EQ(questions.warnings.size(), 1);
    EXPECT_EQ(questions.warnings[0], u"Für die Erstellung von Hardlinks muss das Laufwerk '/proc/' mit NTFS formatiert sein!"_s);
    EXPECT_TRUE(NTFS_Check(tree()));
}

TEST(FileManagerTemplates, SubfolderTemplateWithAFixedClock)
{
    qputenv("VELMOR_TEST_USER", "jdoe");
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
        EXPECT_EQ(FormatSubfolderTemplate(QString::fromUtf8(c.templ), kClock), QString::fromUtf8(c.expected)) << c.templ;
    EXPECT_EQ(BatchTargetFolder(u"/b/"_s, true, u"YYYY"_s, kClock), u"/b/2026"_s);
    EXPECT_EQ(BatchTargetFolder(u"/b"_s, false, u"YYYY"_s, kClock), u"/b"_s);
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
        p.start(u"7z"_s, QStringList { u"a"_s, u"-tzip"_s, u"-bd"_s, u"--"_s, path } + members);
        p.waitForFinished(30000);
        for (const QString &m : members)
            QFile::remove(tree() + u'/' + m);
        return path;
    }
    // A group of one plain file and members of the archive, all members checked.
    TreeListRowId members(const QString &archive, const QStringList &names, int kind = 1)
    {
        const QString keep = file(u"keep"_s);
        const TreeListRowId g = group({ keep }, { 0 });
        for (const QString &n : names) {
            const TreeListRowId row = grid.addChild(g, n);
            grid.setCell(row, u"path"_s, archive);
            grid.setCell(row, u"dupname"_s, n);
            grid.setCell(row, u"pathA"_s, QString());
            grid.setCell(row, u"qnr"_s, 0);
            grid.setCell(row, u"archiv"_s, kind);
            ++counters.DupCount;
            marking.File_Select(row, true);
        }
        grid.setCell(g, u"anz"_s, grid.childCount(g));
        marking.Report_Set_Group_Checkbox_Image(g);
        return g;
    }
    void SetUp() override
    {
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
    members(archive, { u"*.jpg"_s, u"-r.jpg"_s, u"@list.jpg"_s });
    ASSERT_TRUE(run());
    EXPECT_EQ(ListArchive(archive).items, QStringList { u"plain.jpg"_s });
    EXPECT_EQ(state.counters.succeeded, 3);
    EXPECT_TRUE(logHas(u"GELÖSCHT (ZIP): /-r.jpg ("_s + archive + u')'));
}

TEST_F(Members, AOneItemArchiveGoesWholeAndVolumeSetsAndRarAreRefused)
{
    const QString one = zip(u"one.zip"_s, { u"m.jpg"_s });
    members(one, { u"m.jpg"_s });
    const QString rar = zip(u"x.rar"_s, { u"a.jpg"_s, u"b.jpg"_s });
    members(rar, { u"a.jpg"_s }, 2);
    const QString vol = zip(u"v.zip.001"_s, { u"a.jpg"_s, u"b.jpg"_s });
    members(vol, { u"a.jpg"_s }, 1);
    ASSERT_TRUE(run());
    EXPECT_FALSE(Exists(one));
    EXPECT_TRUE(logHas(u"GELÖSCHT: "_s + one + u" (m.jpg)"_s));
    EXPECT_TRUE(logHas(u"HINWEIS: Das Löschen von Dateien in einer Archivdatei des Typs 'RAR' wird nicht unterstützt: '%1' -> 'a.jpg'"_s.arg(rar)));
    EXPECT_TRUE(logHas(u"HINWEIS: Das Löschen von Dateien in einer Archivdatei des Typs 'zip.001' wird nicht unterstützt: '%1' -> 'a.jpg'"_s.arg(vol)));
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
    EXPECT_TRUE(logHas(u"HINWEIS: Das Umbenennen von Dateien aus einer Archivdatei wird nicht unterstützt: '%1' -> 'a.jpg'"_s.arg(z)));
}

TEST_F(Members, AStandInExitCodeIsAnErrorAndZeroWithoutDeletingToo)
{
    const QString archive = zip(u"a.zip"_s, { u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s });
    const QString standIn = dir.path() + u"/7z-stand-in"_s;
    for (const int code : { 1, 2, 7, 8, 0 }) {
        ASSERT_TRUE(WriteFile(standIn, "#!/bin/sh\nexit " + QByteArray::number(code) + "\n"));
        ::chmod(FileNameToBytes(standIn).constData(), 0755);
        context.sevenZip = standIn;
        grid.clear();
        root = files.Report_Create_Root_Node();
        members(archive, { u"b.jpg"_s });
        QFile::remove(logFile);
        ASSERT_TRUE(run());
        const QString text = code == 0 ? u"0 - unknown error"_s : QString::number(code) + u" - "_s + SevenZipExitText(code);
        EXPECT_TRUE(logHas(u"ERROR: Beim Löschen der Datei 'b.jpg' in der Archivdatei '%1' ist ein Fehler aufgetreten: %2"_s
                               .arg(archive, text)))
            << code;
        EXPECT_EQ(state.counters.errors, 1);
        EXPECT_EQ(ListArchive(archive).items.size(), 3);
    }
    EXPECT_EQ(SevenZipExitText(2), u"Fatal error"_s);
    EXPECT_EQ(SevenZipExitText(7), u"Command line error"_s);
    EXPECT_EQ(SevenZipExitText(8), u"Not enough memory for operation"_s);
}

} // namespace
} // namespace velmor
