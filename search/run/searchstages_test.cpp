// Each stage of the search alone, over a recording host and a small tree.
#include "platform/compat/msgboxhook.h"
#include "platform/files/filename.h"
#include "platform/globals.h"
#include "records/searchstate.h"
#include "search/compare/checkhandoff.h"
#include "search/compare/comparecounters.h"
#include "search/compare/folderreadahead.h"
#include "search/run/comparestage.h"
#include "search/run/countstage.h"
#include "search/run/searchfilters.h"
#include "search/run/finishstage.h"
#include "search/run/planstage.h"
#include "search/run/searchoptions.h"
#include "search/run/walkstage.h"
#include "tests/support/search/run/searchtestfakes.h"
#include "tests/support/temptree.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

// Records what a stage says and shows; pumps and refreshes do nothing.
class RecordingHost final : public SearchStageHost
{
public:
    SearchWindow &window() override { return win; }
    void LogProtokoll(const QString &text, bool error, bool, bool) override
    {
        // The error flag becomes a text prefix, so one string comparison checks both the wording
        // and whether the line was logged as an error. The other two flags are dropped.
        lines << (error ? u"ERROR: "_s : QString()) + text;
    }
    // A later text for the same label replaces the earlier one, so the map holds what each label
    // showed last.
    void setLabel(RunLabel label, const QString &text) override { labels[label] = text; }
    void DrawProgressBar(qint32) override { }
    void resetProgressBar() override { }
    void doEvents() override { }
    void pumpAt(Clock::time_point) override { }
    // Without a run nothing counts as stopped. With one the state is read afresh at each call, so
    // a stop set while a stage runs is seen at its next question.
    bool pausedOrStopped() override { return run && run->runState() == SearchStop; }
    bool progressRefreshDueAt(Clock::time_point, bool) const override { return false; }
    void markProgressRefreshed() override { }
    void Search_ShowProgress() override { }
    QString elapsedText() override { return u"0:00:00"_s; }
    std::chrono::milliseconds refreshIntervalLong() const override { return std::chrono::hours(1); }

    test::FakeSearchWindow win;
    const SearchRunState *run = nullptr; // whose stop the stages see
    QStringList lines;
    std::map<RunLabel, QString> labels;
};

// Keeps the files the walk hands on, as paths below the tree.
class RecordingSink final : public WalkSink
{
public:
    explicit RecordingSink(QString root)
        : m_root(std::move(root))
    { }
    CompareCounters &counters() override { return m_counters; }
    void setSource(qint32 sourceNr) override { sources << sourceNr; }
    void take(WalkFile &&file) override
    {
        // Needs a root without a trailing slash: the extra one skips the separator. With root
        // "/t/x", the file "/t/x/sub/b" of source 0 becomes "0 sub/b".
        files << QString::number(file.sourceNr) + u' ' + file.fullPath.mid(m_root.size() + 1);
    }
    void flush() override { ++flushes; }

    QStringList files;
    QList<qint32> sources;
    int flushes = 0;

private:
    QString m_root;
    CompareCounters m_counters;
};

// Gives each test its own tree, options and run state. The stages take the state and the host by
// reference, so a test runs a stage and then reads the outcome from these members.
class SearchStageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_SearchLogFile = m_logDir.filePath(u"search.txt"_s);
        m_setup = SearchOptions {};
        m_setup.compareMethod = 0;
        m_setup.criteria[2] = true; // size
        m_setup.criteria[3] = true; // content
        m_setup.contentCompare = 1; // MD5
        // Lies beside the log, not in the tree, so neither can turn up among the files a test
        // counts or walks.
        m_setup.tempFolder = m_logDir.filePath(u"tmp"_s);
        // Expected paths are built from this one spelling of the root, because the tests compare
        // whole strings.
        m_root = CanonicalFolder(m_tree.path());
        // The filter settings live outside the run state, so a fresh state does not reset them.
        // Clearing here and in TearDown keeps one test's filters out of the next.
        ClearFilterSettings();
        // The host holds a pointer, not a copy. Tests that assign a fresh SearchRunState to
        // m_state refill the same object, so the pointer stays good.
        m_host.run = &m_state;
    }
    void TearDown() override { ClearFilterSettings(); }
    QString at(const char *relative) const { return m_root + u'/' + QString::fromUtf8(relative); }
    void make(const char *relative, const QByteArray &content) { m_tree.createFile(relative, content); }
    // Stands in for the plan's collecting of sources: the entry list, the settings' path list and
    // the count must agree. The default serial puts sources on one volume unless a test passes
    // another.
    void addSource(const QString &path, quint8 subfolders = 1, qint32 serial = 1)
    {
        SourceFolderEntry e;
        e.SourcePath = path;
        e.SourcePathLength = qint32(path.size());
        e.IncludeSubfolders = subfolders;
        e.SourceVolumeSerial = serial;
        m_state.Sources << e;
        m_state.m_Settings.SourceFolders << path;
        m_state.SourceCount = qint32(m_state.Sources.size());
    }
    // The plan's settings for the set-up values, as a search starts with.
    void plan()
    {
        PlanStage stage(m_state, m_setup, m_host);
        stage.Init_Variablen();
        // Drops what the plan logged, so a test that compares the lines sees those of the stage
        // under test alone.
        m_host.lines.clear();
    }

    QTemporaryDir m_logDir;
    test::TempTree m_tree;
    QString m_root;
    SearchOptions m_setup;
    SearchRunState m_state;
    RecordingHost m_host;
};

// Three entries: an existing folder, a missing one, and the first folder again with its leading
// flag off. One source must remain, and the missing folder is the sole one reported.
TEST_F(SearchStageTest, ThePlanTakesTheSourcesThatExistAndSaysWhichAreMissing)
{
    m_tree.createDir("a");
    m_setup.sources = { { true, at("a"), true, true }, { true, at("gone"), false, false },
        { false, at("a"), true, false } };
    PlanStage stage(m_state, m_setup, m_host);
    stage.Init_Variablen();
    m_host.lines.clear();
    ASSERT_TRUE(stage.collectSourceFolders());
    ASSERT_EQ(m_state.SourceCount, 1);
    EXPECT_EQ(m_state.Sources[0].SourcePath, at("a"));
    EXPECT_EQ(m_state.Sources[0].IncludeSubfolders, 1);
    EXPECT_EQ(m_state.m_Settings.SourceFolders, QStringList { at("a") });
    EXPECT_EQ(ProtectedSourceFlags(), QList<quint8> { 1 });
    const QString missing = u"Der Quellordner '"_s + at("gone") + u"' konnte nicht gefunden werden!"_s;
    EXPECT_EQ(m_host.lines, QStringList { u"ERROR: "_s + missing });
    EXPECT_EQ(m_host.win.status[1], missing);
    EXPECT_EQ(stage.checkedSourceFolders(), QStringList { at("a") });

    // Comes after the exact comparison of the lines, since it adds its own. The log numbers the
    // sources from 1, while the list starts at 0.
    stage.writeParameterLog();
    EXPECT_TRUE(m_host.lines.contains(u"1.Quellordner: "_s + at("a")))
        << m_host.lines.join(u'\n').toStdString();

    // None left: the search does not start, and says why in a box.
    m_setup.sources = { { true, at("gone"), true, false } };
    // Must exist before the call, so that the box is recorded here. The stage was built on m_setup
    // and has to pick up the source list changed since.
    ScriptedMsgBox box;
    EXPECT_FALSE(stage.collectSourceFolders());
    ASSERT_EQ(box.count(), 1);
    EXPECT_EQ(box.requests()[0].Prompt, missing);
    // Down from 1 after the first call: collecting again replaces the earlier sources and does not
    // add to them.
    EXPECT_EQ(m_state.SourceCount, 0);
}

TEST_F(SearchStageTest, TheCountCountsEachFolderOnceAndKeepsItsNames)
{
    make("f1", "1");
    make("f2.zip", "2");
    make("sub/f3", "3");
    make("sub/deeper/f4", "4");
    // Leads from sub back to the root. A count that followed it without recognising the folder
    // would go round in a loop and exceed the three folders expected.
    ASSERT_EQ(::symlink("..", FileNameToBytes(at("sub/loop")).constData()), 0);
    // Neither a regular file nor a folder, so it must not raise the file count; opening it for
    // reading would block until a writer came.
    ASSERT_EQ(::mkfifo(FileNameToBytes(at("fifo")).constData(), 0600), 0);
    struct Case
    {
        quint8 subfolders;
        int listers;
        qint32 secondSerial; // 0: one source
        // An archive counts as a file too: f1, f2.zip, f3 and f4 make 4 files and 1 archive in the
        // root, sub and sub/deeper. Without subfolders, f1 and f2.zip in 1 folder remain.
        qint64 files, archives, folders;
        bool oneVolume;
    };
    const Case cases[] = {
        { 1, 0, 0, 4, 1, 3, true },
        { 1, 4, 0, 4, 1, 3, true },
        { 0, 4, 0, 2, 1, 1, true },
        // The second source lies inside the first: counted there already.
        { 1, 4, 2, 4, 1, 3, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.subfolders) << ' ' << c.listers << ' ' << c.secondSerial);
        m_state = SearchRunState {};
        m_host.lines.clear();
        m_state.m_Settings.m_ScanArchives = true;
        // f2.zip holds a single byte and is no real archive; with scanning on and all kinds
        // enabled, its name has to be enough to count it.
        m_state.m_Settings.m_ArchiveKinds.fill(true);
        addSource(m_root, c.subfolders);
        if (c.secondSerial != 0)
            addSource(at("sub"), c.subfolders, c.secondSerial);
        KeptNames kept;
        CountStage count(m_state, m_host);
        count.setListers(c.listers);
        count.run(&kept);
        EXPECT_EQ(m_state.m_Counters.FilesTotal, c.files);
        EXPECT_EQ(m_state.m_Counters.ArchivesTotal, c.archives);
        EXPECT_EQ(count.foldersCounted(), c.folders);
        EXPECT_EQ(m_state.QuellSerialsAllSame, c.oneVolume);
        EXPECT_EQ(m_state.m_Settings.QuellSerialsAllSame, c.oneVolume);
        EXPECT_EQ(kept.size(), c.folders);
        QByteArray names;
        // Starts at a value that is not success, so the 0 expected below must have been written by
        // take.
        int error = -1;
        ASSERT_TRUE(kept.take(m_root, names, error));
        EXPECT_EQ(error, 0);
        // The length is given because the name's closing NUL belongs to the match: six characters
        // and the NUL make 7. Without it the array would end before the NUL.
        EXPECT_TRUE(names.contains(QByteArray("f2.zip\0", 7)));
        EXPECT_EQ(m_host.lines, QStringList { u"Die Anzahl der Dateien wird ermittelt..."_s });
    }
}

TEST_F(SearchStageTest, TheWalkHandsOnWhatTheFiltersAdmitEachFolderOnce)
{
    make("a", QByteArray(100, 'a'));
    make("sub/b", QByteArray(100, 'b'));
    make("empty", {});
    ASSERT_EQ(::symlink("..", FileNameToBytes(at("sub/loop")).constData()), 0);
    ASSERT_EQ(::mkfifo(FileNameToBytes(at("fifo")).constData(), 0600), 0);
    // Reading ahead may change when a folder is read, but not the result: both rounds must meet
    // the same expectations.
    for (const bool readAhead : { false, true }) {
        SCOPED_TRACE(readAhead);
        m_state = SearchRunState {};
        m_host.lines.clear();
        m_host.win.menus.clear();
        m_state.m_Settings.m_IgnoreEmptyFiles = true;
        addSource(m_root);
        addSource(at("sub")); // walked as part of the first already
        m_state.m_Counters.FilesTotal = 3;
        RecordingSink sink(m_root);
        WalkStage walk(m_state, m_host, sink);
        if (readAhead)
            walk.startLister(nullptr);
        walk.run(0);
        walk.reset();
        QStringList files = sink.files;
        // A directory listing has no fixed order, so the names are sorted before they are
        // compared.
        files.sort();
        // sub/b carries source 0, since the walk of the root reached it first. The second source
        // is still announced and logged, but hands on nothing.
        EXPECT_EQ(files, (QStringList { u"0 a"_s, u"0 sub/b"_s }));
        EXPECT_EQ(sink.sources, (QList<qint32> { 0, 1 }));
        // Counts the files met, not those handed on: a, sub/b and the empty one make 3, of which 1
        // is excluded and 2 reach the sink.
        EXPECT_EQ(sink.counters().FilesFound, 3);
        EXPECT_EQ(sink.counters().ExcludedFiles, 1);
        EXPECT_EQ(m_state.m_Counters.FoldersSearched, 2);
        EXPECT_EQ(m_host.win.menus, (QStringList { u"0 "_s + m_root, u"1 "_s + at("sub") }));
        ASSERT_EQ(m_host.lines.size(), 3) << m_host.lines.join(u'\n').toStdString();
        EXPECT_EQ(m_host.lines[0], u"Durchsuche: "_s + m_root);
        EXPECT_TRUE(m_host.lines[1].startsWith(u"Dateien ausgeschlossen: 1 "_s))
            << m_host.lines[1].toStdString();
        EXPECT_EQ(m_host.lines[2], u"Durchsuche: "_s + at("sub"));
    }
}

TEST_F(SearchStageTest, TheComparisonSaysWhatEachNarrowingLeft)
{
    const QByteArray same(3000, 's');
    make("a1", same);
    make("a2", same);
    make("b", QByteArray(3000, 'b')); // same size, other content
    make("c", QByteArray(77, 'c'));
    plan();
    addSource(m_root);
    test::FakeSearchWindow window;
    CompareStage compare(m_state, m_host);
    compare.begin(window.tvwPL(), nullptr, nullptr, nullptr);
    compare.prepareWalk(u"Inhalt"_s, 0, true);
    // The equal files come first and last, with the others between, so the grouping cannot rest on
    // their being neighbours.
    for (const char *name : { "a1", "b", "c", "a2" }) {
        WalkFile f;
        f.folder = m_root;
        f.fileName = QString::fromUtf8(name);
        f.fullPath = at(name);
        f.size = QFileInfo(f.fullPath).size();
        compare.take(std::move(f));
    }
    // The order matters: flush what was taken, end the walk, and only then read the narrowing.
    compare.flush();
    compare.endWalk();
    const CompareNarrowing n = compare.narrowing();
    EXPECT_EQ(n.files, 4);
    EXPECT_EQ(n.unreadable, 0);
    // a1, a2 and b share 3000 bytes; c with 77 is alone in its size and drops out. Content then
    // parts b from the rest, leaving 2 files in 1 group.
    EXPECT_EQ(n.afterSize, 3);
    EXPECT_EQ(n.grouped, 2);
    EXPECT_EQ(n.groups, 1);
    EXPECT_EQ(compare.unreadableRecords(), 0);
    EXPECT_TRUE(m_host.lines.isEmpty()) << m_host.lines.join(u'\n').toStdString();
}

TEST_F(SearchStageTest, TheFinishSaysWhyTheSearchEndedAndActsAfterIt)
{
    struct Case
    {
        SearchStopReasonValue reason;
        QString line; // empty: none
        // The report is saved after a full run and after both limits; an abort by the user alone
        // leaves it unsaved.
        int saves;
    };
    const Case cases[] = {
        { StopReasonNone, {}, 1 },
        { StopReasonUser, u"Die Suche wurde von dem Anwender abgebrochen."_s, 0 },
        { StopReasonMaxDuplicates,
            u"Die Suche wurde abgebrochen, da die festgelegte Maximalanzahl von 7 Duplikaten gefunden wurde."_s,
            1 },
        { StopReasonMemory,
            u"Die Suche wurde abgebrochen, da die maximale Speichernutzung für 32-bit Anwendungen erreicht wurde."_s,
            1 },
    };
    const QString nothing = u"Es wurden 0 Ordner und 0 Dateien durchsucht und keine Duplikate gefunden."_s;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        m_state = SearchRunState {};
        plan();
        // Set after plan(), which fills the settings from the options. The 7 must reappear in the
        // message about the maximum.
        m_state.m_Settings.m_MaxDuplicates = 7;
        addSource(m_root);
        RecordingHost host;
        host.run = &m_state;
        host.win.saveReport = true;
        PlanStage steps(m_state, m_setup, host);
        steps.buildStepList();
        steps.showStep(); // the walk's
        CompareStage compare(m_state, host);
        compare.begin(host.win.tvwPL(), nullptr, nullptr, nullptr);
        compare.prepareWalk(u"Inhalt"_s, 0, false);
        // The walk ends without a file taken, so the finish has an empty result to report whatever
        // the stop reason.
        compare.endWalk();
        // Set by hand so that the check below proves the finish cleared it.
        host.win.setBusy(true);
        m_state.stopReason() = c.reason;
        FinishStage finish(m_state, m_setup, host, compare);
        ScriptedMsgBox box;
        bool result = false;
        finish.run(result, SearchStageHost::Clock::now());
        EXPECT_TRUE(result); // nothing found: the window closes
        EXPECT_FALSE(host.win.isBusy());
        // Works both ways: a case with a text must log it, and the case without a reason must not
        // log an empty line.
        EXPECT_EQ(host.lines.contains(c.line), !c.line.isEmpty()) << host.lines.join(u'\n').toStdString();
        EXPECT_TRUE(host.lines.contains(nothing));
        EXPECT_TRUE(host.lines.last().startsWith(u"Zeitaufwand: "_s));
        EXPECT_EQ(host.win.saves, c.saves);
        ASSERT_EQ(box.count(), 1);
        EXPECT_EQ(box.requests()[0].Prompt, nothing);
        EXPECT_EQ(m_state.StepNr, m_state.StepTexts.size());
    }
}

// The log's last line gives the time since the start as a time of day while
// it is one, and with its day part beyond a day.
TEST_F(SearchStageTest, TheFinishLogsTheDurationAsATimeOrWithItsDays)
{
    struct Case
    {
        // 32767 and 32768 lie either side of the signed 16-bit limit, and 86399 is the last second
        // shown as a plain time. 90000 is 86400 + 3600, hence one day and 1:00:00, with no leading
        // zero on the hour.
        qint64 seconds;
        QString line;
    };
    const Case cases[] = {
        { 0, u"Zeitaufwand: 00:00:00"_s },
        { 303, u"Zeitaufwand: 00:05:03"_s },
        { 32767, u"Zeitaufwand: 09:06:07"_s },
        { 32768, u"Zeitaufwand: 09:06:08"_s },
        { 40000, u"Zeitaufwand: 11:06:40"_s },
        { 86399, u"Zeitaufwand: 23:59:59"_s },
        { 90000, u"Zeitaufwand: 1 Tag 1:00:00"_s },
        { 3 * 86400 + 61, u"Zeitaufwand: 3 Tage 0:01:01"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        m_state = SearchRunState {};
        plan();
        addSource(m_root);
        RecordingHost host;
        host.run = &m_state;
        PlanStage steps(m_state, m_setup, host);
        steps.buildStepList();
        steps.showStep();
        CompareStage compare(m_state, host);
        compare.begin(host.win.tvwPL(), nullptr, nullptr, nullptr);
        compare.prepareWalk(u"Inhalt"_s, 0, false);
        compare.endWalk();
        m_state.stopReason() = StopReasonNone;
        FinishStage finish(m_state, m_setup, host, compare);
        ScriptedMsgBox box;
        bool result = false;
        // Moves the start into the past instead of waiting, so even three days are tested at once.
        finish.run(result, SearchStageHost::Clock::now() - std::chrono::seconds(c.seconds));
        ASSERT_FALSE(host.lines.isEmpty());
        EXPECT_EQ(host.lines.last(), c.line);
        // "Zeitaufwand: " is 13 characters long, so the rest is the bare duration, which the
        // function must give on its own as well.
        EXPECT_EQ(SearchDurationText(c.seconds), c.line.mid(13));
    }
}

} // namespace
} // namespace velmor
