/*
 * Runs whole duplicate searches over small folder trees on the real file system and checks the
 * result grid, search log, counters, message boxes and checksum database. A test fills the
 * fixture's options, calls its search helper, which builds a SearchRun on a fake window and drives
 * its initialisation and start in the required order, then reads back the groups, log lines and
 * counters. Hooks on the fake window let a test act in the middle of a search, at a pump, a wait
 * or a menu call. The log path, filter settings, power backend and database connection are
 * process-wide, so tests set them up or put them back themselves. Searches that need mounts,
 * another root or lesser rights hand their results back as a file or as text.
 */
#include "search/run/searchrun.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/vbformat.h"
#include "search/checksumdb/cconnection.h"
#include "search/checksumdb/checksumcache.h"
#include "search/checksumdb/checksumdatabase.h"
#include "platform/files/fileidentity.h"
#include "platform/files/filename.h"
#include "platform/globals.h"
#include "platform/desktop/power.h"
#include "records/cryptolibrary.h"
#include "records/hashingstate.h"
#include "records/searchstate.h"
#include "search/compare/checksumprefetch.h"
#include "search/compare/comparecounters.h"
#include "search/compare/duplicatesearch.h"
#include "search/compare/folderreadahead.h"
#include "search/run/searchfilters.h"
#include "search/run/searchoptions.h"
#include "tests/support/search/checksumdb/dbdatafolder.h"
#include "tests/support/inchild.h"
#include "tests/support/search/run/searchtestfakes.h"
#include "search/run/searchwindow.h"
#include "tests/support/fatimage.h"
#include "tests/support/inchild.h"
#include "tests/support/temptree.h"
#include "tests/support/ui/runtime/treelist/gridgroups.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QFileInfo>
#include <QProcess>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <string>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

// Refuses every action but suspend, which is counted, so a test can tell whether the after-search
// action was really carried out. Nothing reaches the machine's own power control while this is
// installed.
class FakePower final : public PowerBackend
{
public:
    bool powerOff(bool) override { return false; }
    bool reboot(bool) override { return false; }
    bool logOut(bool) override { return false; }
    bool suspend() override
    {
        ++suspends;
        return suspendWorks;
    }
    bool hibernate() override { return false; }
    bool canHibernate() override { return false; }
    bool lockSession() override { return false; }
    // One instance serves several searches in a row, so the test sets this back to 0 before each
    // case.
    int suspends = 0;
    // Set to false, suspend still counts the call but reports failure, which is how a refused
    // standby is played.
    bool suspendWorks = true;
};

// Repeatable content: byte i is (i * 13 + seed) & 0xff, so bytes(3, 1) holds 1, 14, 27. Equal
// seeds and lengths give equal files, and seeds such as 1 and 2 differ at every byte. A shorter
// array is the beginning of a longer one with the same seed.
QByteArray bytes(int n, char seed)
{
    // The bytes may start undefined because the loop below writes every one of them.
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 13 + seed) & 0xff);
    return b;
}

// A checksum is kept with its file's identity only once the file's last
// change lies a while back: waits until that holds for every file below folder.
void waitSettled(const QString &folder)
{
    qint64 newest = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        struct stat st
        {
        };
        ASSERT_EQ(::stat(FileNameToBytes(it.next()).constData(), &st), 0);
        // The change time counts, not the modification time. A test here sets modification times
        // hours ahead, and waiting for those to pass would take hours, while the change time moves
        // to the present with each such call.
        newest = std::max(newest, qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec);
    }
    // Reads the wall clock in nanoseconds, the same scale as the stamps collected above, so the
    // two can be compared directly.
    const auto now = [] {
        timespec ts {};
        ::clock_gettime(CLOCK_REALTIME, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    };
    // Leaves only when strictly more than SettledNs has passed since the newest change. A search
    // that ran earlier might not store the checksums, and a later check that nothing had to be
    // computed again would fail.
    while (now() <= newest + ChecksumCacheSettings().SettledNs)
        QThread::msleep(5);
}

// Holds the options, tree, window and run of one test. The usual course is to make files, add
// sources, change m_setup and call search(). Members are destroyed in reverse order, so m_run goes
// before the window and the options it was built on.
class SearchRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The log and the temporary folder lie in a folder of their own, outside m_tree, so that a
        // search of the tree does not come upon them and change its file counts.
        g_SearchLogFile = m_logDir.filePath(u"search.txt"_s);
        QFile::remove(g_SearchLogFile);
        m_setup = SearchOptions {};
        m_setup.compareMethod = 0;
        m_setup.criteria[2] = true; // size
        m_setup.criteria[3] = true; // content
        m_setup.contentCompare = 1; // MD5
        m_setup.tempFolder = m_logDir.filePath(u"tmp"_s);
    }
    // The filter settings live outside the fixture, so filters set by one test would otherwise
    // still hold in the next.
    void TearDown() override { ClearFilterSettings(); }

    // Sources are numbered in the order of these calls. A test that searches again with other
    // folders has to clear m_setup.sources first, since this only appends.
    void addSource(const QString &path, bool subfolders = true)
    {
        m_setup.sources.append({ true, path, subfolders, false });
    }
    // Returns the absolute path, ready for stat, for utimensat or to compare with a log line.
    // Folders named in relative need not be there yet.
    QString make(const char *relative, const QByteArray &content)
    {
        return FileNameFromBytes(m_tree.createFile(relative, content));
    }
    // Builds the path only, so it also serves for folders that are meant to be missing.
    QString at(const char *relative) const { return FileNameFromBytes(m_tree.absolute(relative)); }

    // Runs a whole search; the run stays for inspection.
    bool search()
    {
        // The new run is built before the assignment destroys the old one, so for a moment both
        // exist. Counters wanted from the earlier search must be copied before calling this again.
        m_run = std::make_unique<SearchRun>(m_window, m_setup);
        // With no waiting time between pumps even a search over in milliseconds reaches the
        // window's onPump hook often enough for a test to act at a chosen moment.
        m_run->setPumpInterval(std::chrono::milliseconds(0));
        m_run->setRefreshIntervals(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
        // A fixed figure replaces the real memory use, which would differ from one run to the
        // next.
        m_run->setMemoryMeasure([] { return qint64(0); });
        // Applied after the defaults above so that a test can override them, as the label test
        // does with refresh intervals of an hour.
        if (m_configure)
            m_configure(*m_run);
        // Init_Variablen comes first: it settles m_ZipTempPath and creates that folder, and the
        // start of the database ahead of the search also relies on it. The filters are read next,
        // and only then may the search start.
        m_run->Init_Variablen();
        m_run->Init_FilterOptionen();
        // The result says whether the window should close: true when there is nothing to show, as
        // with no duplicates, no existing source or a stop during the count, and false when
        // results stay on show.
        return m_run->Search_Start();
    }
    // The log file's lines without their time stamps.
    QStringList log() const
    {
        QFile f(g_SearchLogFile);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray raw = f.readAll();
        // The log is UTF-16, so the number of characters is half the number of bytes.
        QString text
            = QString::fromUtf16(reinterpret_cast<const char16_t *>(raw.constData()), raw.size() / 2);
        QStringList lines;
        // Cuts through the first " - ", three characters, so a stamp followed by " - Gruppen: 1"
        // leaves "Gruppen: 1". Later dashes stay, as in "#13 - Permission denied". Each line must
        // carry a stamp, because without the separator its first two characters would go.
        for (const QString &l : text.split(u"\r\n"_s, Qt::SkipEmptyParts))
            lines << l.mid(l.indexOf(u" - "_s) + 3);
        return lines;
    }
    // Groups as sorted names relative to the tree, in group order.
    QList<QStringList> groups() const
    {
        QList<QStringList> out = test::TopGroupNames(m_window.tvwPL(), m_tree.path());
        // Sorted by name, so a test's expected list has to be in name order and does not depend on
        // which group the search completed first.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Valid only while m_run holds a search object. Hooks that run during a search check the step
    // number or m_run->search() before they come here.
    const CompareCounters &counters() const { return m_run->search()->counters(); }

    QTemporaryDir m_logDir;
    test::TempTree m_tree;
    SearchOptions m_setup;
    // Mutable because groups() is const but needs the window's grid, which is handed out for
    // writing.
    mutable test::FakeSearchWindow m_window;
    std::unique_ptr<SearchRun> m_run;
    // Called for each run that search() builds until the test assigns another function, so one
    // assignment covers several searches.
    std::function<void(SearchRun &)> m_configure;
};

// Four files in two folders: a1 and sub/a2 are the pair, b shares their size but not their
// content, and u shares neither. The checks then follow that one pair through grid, counters, log
// and step labels.
TEST_F(SearchRunTest, FindsDuplicatesAndLogsParametersStatisticsAndSteps)
{
    const QByteArray a = bytes(3000, 1);
    make("a1", a);
    make("sub/a2", a);
    make("b", bytes(3000, 2)); // same size, other content
    make("u", bytes(77, 3));
    addSource(m_tree.path());
    m_setup.logStatistics = true;
    // With 0 minutes even this search, which is over in moments, writes the statistics line looked
    // for below.
    m_setup.logStatisticsMinutes = 0;
    // The main window's title set-up leaves the caption with the version.
    const QString title = std::exchange(g_AppTitle, u"Velmor"_s);
    const QString caption = std::exchange(g_AppCaption, u"Velmor 4.0 PE"_s);
    // Puts both globals back even when a failed ASSERT leaves the test early, so later tests do
    // not see this title.
    const auto restore = qScopeGuard([&] {
        g_AppTitle = title;
        g_AppCaption = caption;
    });
    ScriptedMsgBox box;
    EXPECT_FALSE(search());
    EXPECT_EQ(groups(), (QList<QStringList> { { u"a1"_s, u"sub/a2"_s } }));
    // Each row keeps who its file was as the walk saw it, as a stat gives it.
    {
        TreeListModel &grid = m_window.tvwPL();
        // The grid is a tree: the first row is the top node, its children are the groups, and
        // their children are the files, which are therefore rows of level 2.
        const TreeListRowId group = grid.child(grid.rowAt(0), 0);
        for (int k = 0; k < grid.childCount(group); ++k) {
            const TreeListRowId row = grid.child(group, k);
            const QString path
                = JoinPath(grid.cell(row, u"path").toString(), grid.cell(row, u"dupname").toString());
            EXPECT_EQ(grid.cell(row, u"fid").toString(), FileIdentityText(*LstatIdentity(path)));
        }
    }
    // This total comes from the count made before the walk, while FilesFound below comes from the
    // walk. Both passes have to arrive at the same four files.
    EXPECT_EQ(m_run->m_Counters.FilesTotal, 4);
    EXPECT_EQ(counters().FilesFound, 4);
    // The source itself counts as a folder, together with sub.
    EXPECT_EQ(m_run->m_Counters.FoldersSearched, 2);
    EXPECT_EQ(box.count(), 0);
    EXPECT_FALSE(m_run->window().isBusy());
    EXPECT_EQ(m_window.busy, 0);

    const QStringList lines = log();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QString(50, u'-'));
    EXPECT_EQ(lines[1], u"Velmor 4.0 PE"_s);
    EXPECT_TRUE(lines.contains(u"1.Quellordner: "_s + m_tree.path()));
    EXPECT_TRUE(lines.contains(u"Die Anzahl der Dateien wird ermittelt..."_s));
    EXPECT_TRUE(lines.contains(u"Dateianzahl: 4"_s));
    EXPECT_TRUE(lines.contains(u"Durchsuche: "_s + m_tree.path()));
    EXPECT_TRUE(lines.contains(u"Überprüfte Dateien: 4"_s));
    EXPECT_TRUE(lines.contains(u"Gruppen: 1"_s));
    // Both files of the pair are duplicates: 2 of 4 is 50%, and 2 * 3000 = 6000 bytes is 5.86 KB.
    // The two spellings allow for a decimal point or comma, depending on the locale.
    EXPECT_TRUE(lines.contains(u"Duplikate: 2 (50%) (5.86 KB)"_s)
        || lines.contains(u"Duplikate: 2 (50%) (5,86 KB)"_s))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.last().startsWith(u"Zeitaufwand: 00:00:0"_s)) << lines.last().toStdString();
    // These lines contain figures that vary with time or locale, so only their fixed parts are
    // compared. The per-source prefix stops at the 5 of 5.86, just before the decimal sign.
    bool perSource = false, statistics = false;
    for (const QString &l : lines) {
        perSource = perSource
            || (l.startsWith(u"2 Duplikate mit insgesamt 5"_s)
                && l.endsWith(u"KB in '"_s + m_tree.path() + u"' gefunden"_s));
        statistics = statistics
            || (l.startsWith(u"Dauer : "_s) && l.contains(u"Duplikate gefunden"_s)
                && l.contains(u", RAM: "_s));
    }
    EXPECT_TRUE(perSource);
    EXPECT_TRUE(statistics);
    // The separator and the title go to the file only.
    EXPECT_FALSE(m_window.pane.join(QString()).contains(QString(50, u'-')));

    // Six steps, all shown in turn.
    ASSERT_EQ(m_run->StepTexts.size(), 6);
    EXPECT_EQ(m_run->StepTexts[1], u"2 von 6 - Vergleiche Dateien und erstelle Suchergebnis"_s);
    EXPECT_EQ(m_window.labels[RunLabel::lblStep], m_run->StepTexts.last());
}

// What each stage left goes to the developers' category, never to the
// user's search log or its pane.
TEST_F(SearchRunTest, EachStageSaysWhatItLeftInTheDevelopersCategory)
{
    const QByteArray a = bytes(3000, 1);
    make("a1", a);
    make("sub/a2", a);
    make("b", bytes(3000, 2)); // same size, other content
    make("u", bytes(77, 3));
    make("empty", {});
    // Past the first block: equal at the start, not at the end.
    const QByteArray start = bytes(40000, 5);
    // Both files are 40001 bytes long and differ in the last byte alone, so size and first block
    // cannot tell them apart and only the full content does.
    make("c1", start + "A");
    make("c2", start + "B");
    // The same 40001 bytes in size, but other content from the first byte on, so this one drops
    // out at the first block.
    make("c3", bytes(40001, 6));
    addSource(m_tree.path());
    m_setup.ignoreEmptyFiles = true;
    // Static because Qt's message handler is a plain function pointer: the lambda may not capture
    // anything and can reach only static data. It has to be cleared for the same reason.
    static QStringList messages;
    messages.clear();
    // Filter rules and message handler both apply to the whole process, so both are put back
    // straight after the search, before any check can leave the test.
    QLoggingCategory::setFilterRules(u"velmor.search.info=true"_s);
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
              if (context.category && std::strcmp(context.category, "velmor.search") == 0)
                  messages << text;
          });
    ScriptedMsgBox box;
    search();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    // All eight files are walked and the empty one is left out. By size a1, sub/a2, b and c1, c2,
    // c3 remain, six in all, since u is alone. The first block removes b and c3, which leaves
    // four, and the full content separates c1 from c2, which leaves the one pair.
    const QStringList expected = {
        u"8 files and 0 archives counted in 2 folders (0 unreadable)"_s,
        u"8 files in 2 folders walked, 1 left out by the filters, 0 folders left out"_s,
        u"8 files found, 1 left out by the filters, 7 compared (0 unreadable)"_s,
        u"6 candidates after size"_s,
        u"4 after first block"_s,
        u"2 in 1 groups after content"_s,
    };
    EXPECT_EQ(messages, expected);
    const QStringList lines = log();
    ASSERT_FALSE(lines.isEmpty());
    for (const QString &m : expected) {
        EXPECT_FALSE(lines.contains(m)) << m.toStdString();
        EXPECT_FALSE(m_window.pane.join(u'\n').contains(m)) << m.toStdString();
    }

    // Off (as by default), nothing is said there.
    messages.clear();
    const QtMessageHandler again
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
              if (context.category && std::strcmp(context.category, "velmor.search") == 0)
                  messages << text;
          });
    search();
    qInstallMessageHandler(again);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// One missing source among three is dropped with a log line and the rest is searched. Only when no
// source is left does the search give up with a message box.
TEST_F(SearchRunTest, MissingSourcesAreLoggedAndNumberedAway)
{
    make("x/a", "same");
    make("y/a", "same");
    addSource(at("x"));
    addSource(at("gone"));
    addSource(at("y"));
    EXPECT_FALSE(search());
    // The list is closed up after the missing folder, so the folder that was added third is now at
    // index 1.
    ASSERT_EQ(m_run->SourceCount, 2);
    EXPECT_EQ(m_run->Sources[1].SourcePath, at("y"));
    EXPECT_TRUE(
        log().contains(u"ERROR: Der Quellordner '"_s + at("gone") + u"' konnte nicht gefunden werden!"_s));
    EXPECT_EQ(groups(), (QList<QStringList> { { u"x/a"_s, u"y/a"_s } }));

    // None there: one box listing each, one per line, and the window closes.
    m_setup.sources.clear();
    addSource(at("gone"));
    addSource(at("gone2"));
    ScriptedMsgBox box;
    EXPECT_TRUE(search());
    ASSERT_EQ(box.count(), 1);
    EXPECT_EQ(box.requests()[0].Style, MB_OK | MB_ICONEXCLAMATION);
    // Two folders on two lines need exactly one line break, so the box carries no further line.
    EXPECT_EQ(box.requests()[0].Prompt.count(u"\r\n"_s), 1);
}

// Each source holds four files, of 100 to 103 bytes, and the same four contents occur in all
// three. The stop is timed by the number of files found so that it falls in the second source.
TEST_F(SearchRunTest, StopInTheSecondOfThreeSources)
{
    for (const char *d : { "s1", "s2", "s3" }) {
        for (int i = 0; i < 4; ++i)
            make(QByteArray(d).append("/f").append(QByteArray::number(i)).constData(), bytes(100 + i, 5));
        addSource(at(d));
    }
    m_window.playSound = true;
    m_window.saveReport = true;
    m_window.action = 1;
    // A click on index 0 brings up one box, answered here with Yes. The single count checked at
    // the end also shows that the power action, which has a countdown box of its own, did not run.
    ScriptedMsgBox box({ IDYES });
    m_window.onPump = [this](int) {
        // The first source accounts for files 1 to 4, so a count of 6 is reached inside the
        // second. The step is tested before the counters are touched, and the test for the running
        // state keeps later pumps from pressing stop again.
        if (m_run->StepNr == 2 && counters().FilesFound >= 6 && m_run->runState() == SearchRunning)
            m_run->cmdStop_Click(0);
    };
    EXPECT_FALSE(search());
    EXPECT_EQ(m_run->stopReason(), StopReasonUser);
    // One menu call is recorded for each source entered, with its index and path, so the missing
    // third entry shows that s3 was not begun.
    EXPECT_EQ(m_window.menus, (QStringList { u"0 "_s + at("s1"), u"1 "_s + at("s2") }));
    const QStringList lines = log();
    EXPECT_TRUE(lines.contains(u"Durchsuche: "_s + at("s2")));
    EXPECT_FALSE(lines.contains(u"Durchsuche: "_s + at("s3")));
    EXPECT_TRUE(lines.contains(u"Die Suche wurde von dem Anwender abgebrochen."_s));
    // A user's stop skips sound, saving and the power action.
    EXPECT_TRUE(m_window.played.isEmpty());
    EXPECT_EQ(m_window.saves, 0);
    EXPECT_EQ(box.count(), 1);
    EXPECT_EQ(m_window.busy, 0);
}

// Each run owns its state: a stop pressed in another window's run during this
// search is not seen by it.
TEST_F(SearchRunTest, AStopInAnotherRunLeavesThisSearchGoing)
{
    const QByteArray a = bytes(3000, 1);
    make("a1", a);
    make("sub/a2", a);
    addSource(m_tree.path());
    test::FakeSearchWindow otherWindow;
    // This run is never started. It exists only to take the clicks, which come at every pump of
    // the search under test.
    SearchRun other(otherWindow, m_setup);
    m_window.onPump = [&other](int) { other.cmdStop_Click(5); };
    ScriptedMsgBox box;
    EXPECT_FALSE(search());
    EXPECT_EQ(groups(), (QList<QStringList> { { u"a1"_s, u"sub/a2"_s } }));
    // A search that has ended normally leaves its state at SearchRunning, so this shows that no
    // stop reached it, not that it is still at work.
    EXPECT_EQ(m_run->runState(), SearchRunning);
    EXPECT_EQ(m_run->stopReason(), StopReasonNone);
    EXPECT_EQ(other.runState(), SearchStop);
}

// Six files of equal size with two contents give the comparison work to do. The hooks pause in the
// walk, resume from the waiting loop, and later click skip, none of which may lose a file or count
// as a stop.
TEST_F(SearchRunTest, PauseHoldsUntilResumedAndSkipLeavesTheWalkGoing)
{
    for (int i = 0; i < 6; ++i)
        make(QByteArray("f").append(QByteArray::number(i)).constData(), bytes(200, char(i % 2)));
    addSource(m_tree.path());
    int walkPumps = 0;
    m_window.onPump = [&](int) {
        // Pumps of the count and of later steps are ignored, so walkPumps numbers the pumps of the
        // walk alone.
        if (m_run->StepNr != 2)
            return;
        ++walkPumps;
        if (walkPumps == 2) {
            // A second activation while the search runs starts nothing.
            EXPECT_FALSE(m_run->Search_Start());
            m_run->cmdStop_Click(1);
        }
        if (walkPumps == 8)
            m_run->cmdStop_Click(2); // skip: 4 belongs to the comparers, the walk goes on
    };
    // While paused, the run keeps calling this hook with the number of the wait. The third wait
    // clicks the same button again, which resumes the search. Without that click the test would
    // not end.
    m_window.onWait = [this](int n) {
        if (n == 3)
            m_run->cmdStop_Click(1);
    };
    search();
    EXPECT_GE(m_window.waits, 3);
    // The button's caption turns to Fortsetzen when the search pauses and back to Anhalten when it
    // resumes.
    EXPECT_EQ(m_window.stopCaptions.first(), u"1:Fortsetzen*"_s);
    EXPECT_TRUE(m_window.stopCaptions.contains(u"1:Anhalten"_s));
    EXPECT_EQ(counters().FilesFound, 6);
    EXPECT_EQ(m_run->stopReason(), StopReasonNone);
}

// Step 1 is the count that precedes the walk. A stop there must end the run with both walk
// counters still at 0 and the window released.
TEST_F(SearchRunTest, StopDuringTheCountEndsWithoutWalking)
{
    for (int i = 0; i < 5; ++i)
        make(QByteArray("d").append(QByteArray::number(i)).append("/f").constData(), "x");
    addSource(m_tree.path());
    m_window.playSound = true;
    m_window.onPump = [this](int) {
        // Unlike index 0, index 5 stops without a question, which is why the test expects no box
        // at all.
        if (m_run->StepNr == 1 && m_run->runState() == SearchRunning)
            m_run->cmdStop_Click(5);
    };
    ScriptedMsgBox box;
    // True, because a stop this early leaves no result to keep the window open for.
    EXPECT_TRUE(search());
    EXPECT_EQ(m_run->m_Counters.FoldersSearched, 0);
    EXPECT_EQ(counters().FilesFound, 0);
    EXPECT_EQ(box.count(), 0); // no summary to show
    EXPECT_FALSE(m_run->window().isBusy());
    EXPECT_EQ(m_window.busy, 0);
}

TEST_F(SearchRunTest, DuplicateLimitStopsAndAfterSearchActionsStillRun)
{
    // Four pairs, each of a size of its own (50 to 53 bytes), so the groups are completed one
    // after another and the limit can take effect between them.
    for (int i = 0; i < 4; ++i) {
        make(QByteArray("p").append(QByteArray::number(i)).append("a").constData(), bytes(50 + i, 9));
        make(QByteArray("p").append(QByteArray::number(i)).append("b").constData(), bytes(50 + i, 9));
    }
    addSource(m_tree.path());
    m_setup.stopAtMaxDuplicates = true;
    m_setup.maxDuplicates = 2;
    // Placed beside the tree, not in it, so the sound file is not among the files searched.
    const QString sound = make("../sound.mp3", "ID3");
    m_setup.soundFile = sound;
    m_window.playSound = true;
    EXPECT_FALSE(search());
    EXPECT_EQ(m_run->stopReason(), StopReasonMaxDuplicates);
    // Both files of a pair count as duplicates, so the very first pair reaches the limit of 2.
    EXPECT_EQ(counters().DupCount, 2);
    EXPECT_TRUE(log().contains(
        u"Die Suche wurde abgebrochen, da die festgelegte Maximalanzahl von 2 Duplikaten gefunden wurde."_s));
    EXPECT_EQ(m_window.played, QStringList { sound });
}

TEST_F(SearchRunTest, LinksLoopsAndSpecialFilesAreMetOnce)
{
    make("a/f1", "content");
    make("b/f2", "content");
    // The link leads back to its own folder. Followed without a memory of folders already visited,
    // it would go a/loop/loop and so on and report f1 again and again.
    ASSERT_EQ(::symlink("../a", m_tree.absolute("a/loop").constData()), 0);
    // A second way into b, which is also reached directly. The files in b must still be counted
    // once.
    ASSERT_EQ(::symlink("../b", m_tree.absolute("a/tob").constData()), 0);
    ASSERT_EQ(::symlink("f1", m_tree.absolute("a/linkfile").constData()), 0);
    // Nothing writes to this FIFO, so a search that opened it for reading would block.
    ASSERT_EQ(::mkfifo(m_tree.absolute("a/fifo").constData(), 0600), 0);
    ASSERT_EQ(::link(m_tree.absolute("b/f2").constData(), m_tree.absolute("b/hard").constData()), 0);
    addSource(m_tree.path());
    EXPECT_FALSE(search());
    // Links to files and the FIFO are passed over; the hard link is a file of its own.
    EXPECT_EQ(groups(), (QList<QStringList> { { u"a/f1"_s, u"b/f2"_s, u"b/hard"_s } }));
    // The three are a/f1, b/f2 and b/hard. The count checked next has to agree, so both passes
    // treat links and special files alike.
    EXPECT_EQ(counters().FilesFound, 3);
    EXPECT_EQ(m_run->m_Counters.FilesTotal, 3);

    // With junctions skipped the links to folders are not entered either.
    m_setup.skipJunctions = true;
    m_setup.sources.clear();
    addSource(at("a"));
    // From a alone, b can be reached only through the link tob. If it were entered, b/f2 and
    // b/hard would join f1 as duplicates and the result would be false.
    EXPECT_TRUE(search()); // one file: nothing found
    EXPECT_EQ(counters().FilesFound, 1);
}

TEST_F(SearchRunTest, ABindMountOfASourceInsideItFindsTheSameFilesInEitherOrder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "bind mounts need root";
    // T/a/b is a bind mount of T: below it, T/a/b/a/b shows the folder the
    // mount covers in T, with the only route to its file 1.
    make("T/c/2", "same");
    make("T/a/3", "same");
    make("T/a/b/1", "same");
    const QString t = at("T"), tab = at("T/a/b");
    const QString out = m_logDir.filePath(u"groups.txt"_s);
    // An exit code agreed on with the child. The child cannot skip the test itself, so it reports
    // this value and the parent turns it into a skip.
    constexpr int kCannotMount = 77;
    const test::ChildOutcome child = test::RunInChild(
        [&] {
            // The order matters: first a mount namespace of the child's own, then its mounts made
            // private so that nothing spreads to the system, then the bind mount. The mount goes
            // away with the child.
            if (::unshare(CLONE_NEWNS) != 0
                || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || ::mount(FileNameToBytes(t).constData(), FileNameToBytes(tab).constData(), nullptr,
                       MS_BIND | MS_REC, nullptr)
                    != 0)
                return kCannotMount;
            // Each order's groups as the files' identities, which do not
            // depend on the route a file was found by.
            QStringList lines;
            // The same two roots in both orders. Whichever is walked first decides by which route
            // a file is found, but may not decide which files are found.
            for (const QStringList &roots : { QStringList { t, tab }, QStringList { tab, t } }) {
                m_setup.sources.clear();
                for (const QString &root : roots)
                    addSource(root);
                search();
                QStringList groupLines;
                for (const QStringList &g : groups()) {
                    QStringList ids;
                    for (const QString &name : g) {
                        struct stat st = {};
                        if (::stat(m_tree.absolute(name.toUtf8()).constData(), &st) != 0)
                            return 3;
                        // Device and inode together name a file whatever path led to it.
                        ids << u"%1:%2"_s.arg(st.st_dev).arg(st.st_ino);
                    }
                    // Sorted, so the order of files within a group, which follows the route, does
                    // not count as a difference.
                    ids.sort();
                    // The paths are added in brackets for a readable failure message and taken out
                    // again before the two orders are compared.
                    groupLines << ids.join(u' ') + u" (" + g.join(u' ') + u")";
                }
                // Written to a file because changes to the fixture in the child do not come back
                // to the parent.
                lines << u"%1 files found: "_s.arg(counters().FilesFound) + groupLines.join(u" | ");
            }
            QFile file(out);
            if (!file.open(QIODevice::WriteOnly))
                return 2;
            file.write(lines.join(u'\n').toUtf8());
            return 0;
        },
        120);
    if (child.code == kCannotMount)
        GTEST_SKIP() << "a bind mount in a mount namespace of its own is refused here";
    ASSERT_EQ(child.code, 0);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    // The three files are c/2, a/3 and the covered a/b/1, however many routes lead to each of
    // them.
    EXPECT_TRUE(lines[0].startsWith(u"3 files found: "_s)) << lines[0].toStdString();
    // The identities before the paths, which differ with the route.
    const QRegularExpression paths(u" \\([^)]*\\)"_s);
    // Removing each bracketed part turns a group such as "5:1 5:2 (T/a/3 T/c/2)" into "5:1 5:2".
    // What remains must be the same for both orders.
    EXPECT_EQ(QString(lines[0]).remove(paths).toStdString(), QString(lines[1]).remove(paths).toStdString())
        << lines[0].toStdString() << "\n"
        << lines[1].toStdString();
}

// An overlay at T/m over the layers T/l and T/u: the merged view shows each
// layer's file under another device. A file is met once, in its layer, when
// a source holds that layer; a lower file the upper layer shadows is a file
// of its own.
TEST_F(SearchRunTest, AnOverlayShowsEachFileOfASearchedLayerOnce)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounts need root";
    make("T/l/a", "one");
    make("T/l/b", "two");
    make("T/l/d", "four");
    make("T/u/c", "three");
    make("T/u/d", "four");
    make("T/other/a2", "one");
    // The overlay's work folder and its mount point both have to exist before the mount. The work
    // folder lies next to the upper layer because overlayfs requires the two on one file system.
    QDir().mkpath(at("T/w"));
    QDir().mkpath(at("T/m"));
    const QString out = m_logDir.filePath(u"groups.txt"_s);
    constexpr int kCannotMount = 77;
    const test::ChildOutcome child = test::RunInChild(
        [&] {
            // T/l is the lower layer and T/u the upper one, so in the merged view the d of T/u
            // hides the d of T/l, while a and b show through from below and c from above.
            const QByteArray options = "lowerdir=" + m_tree.absolute("T/l")
                + ",upperdir=" + m_tree.absolute("T/u") + ",workdir=" + m_tree.absolute("T/w");
            if (::unshare(CLONE_NEWNS) != 0
                || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || ::mount("overlay", m_tree.absolute("T/m").constData(), "overlay", 0, options.constData())
                    != 0)
                return kCannotMount;
            QStringList lines;
            // The first search covers both layers and the view at once. The second has only the
            // view and the lower layer, so files of the upper layer can be met through the view
            // alone.
            for (const QStringList &roots :
                { QStringList { at("T") }, QStringList { at("T/m"), at("T/l") } }) {
                m_setup.sources.clear();
                for (const QString &root : roots)
                    addSource(root);
                search();
                QStringList groupLines;
                for (const QStringList &g : groups())
                    groupLines << g.join(u' ');
                lines << u"%1: "_s.arg(counters().FilesFound) + groupLines.join(u" | ");
            }
            QFile file(out);
            if (!file.open(QIODevice::WriteOnly))
                return 2;
            file.write(lines.join(u'\n').toUtf8());
            return 0;
        },
        120);
    if (child.code == kCannotMount)
        GTEST_SKIP() << "an overlay mount in a mount namespace of its own is refused here";
    ASSERT_EQ(child.code, 0);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // First line: a, b and d in T/l, c and d in T/u and T/other/a2 make 6. Second line: a, b and d
    // in T/l plus c and d through the view make 5, and a has no partner there because T/other is
    // not searched.
    ASSERT_EQ(lines.size(), 2);
    // All in one source: the layers' six files, none of the view's four.
    EXPECT_EQ(lines[0].toStdString(), "6: T/l/a T/other/a2 | T/l/d T/u/d");
    // The view and its lower layer: c and d only through the view, whose d
    // is the upper one, a file apart from the lower d.
    EXPECT_EQ(lines[1].toStdString(), "5: T/l/d T/m/d");
}

// On FAT a folder's two spellings are one folder; fusefat gives each its own
// inode numbers, so only the folded name tells the walk it was there.
TEST_F(SearchRunTest, TwoSpellingsOfAFolderOnFatAreWalkedOnce)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounts need root";
    if (QStandardPaths::findExecutable(u"fusefat"_s).isEmpty() || ::access("/dev/fuse", R_OK | W_OK) != 0)
        GTEST_SKIP() << "no fusefat or no /dev/fuse here";
    QDir().mkpath(at("fat"));
    const QString image = m_logDir.filePath(u"fat.img"_s), out = m_logDir.filePath(u"groups.txt"_s);
    ASSERT_TRUE(test::WriteFatImage(image));
    constexpr int kCannotMount = 77;
    const test::ChildOutcome child = test::RunInChild(
        [&] {
            // The image is mounted in a mount namespace of the child's own, with propagation
            // turned off first, so the mount does not show up in the rest of the system.
            if (::unshare(CLONE_NEWNS) != 0
                || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || !test::MountFatImage(image, at("fat")))
                return kCannotMount;
            int code = 0;
            QDir().mkpath(at("fat/Dir/sub"));
            // Three files of four bytes each: x and y are equal, z has the same size but other
            // content, so it is counted without joining the group.
            for (const char *name : { "fat/Dir/x", "fat/Dir/y", "fat/Dir/sub/z" }) {
                QFile file(at(name));
                if (!file.open(QIODevice::WriteOnly)
                    || file.write(QByteArray(name).endsWith('z') ? "solo" : "same") != 4)
                    code = 3;
            }
            m_setup.sources.clear();
            addSource(at("fat/Dir"));
            // The same folder with its first letter in lower case. FAT ignores case, so both names
            // open, although the path text differs.
            addSource(at("fat/dir"));
            search();
            QStringList groupLines;
            for (const QStringList &g : groups())
                groupLines << g.join(u' ');
            QFile file(out);
            if (code == 0 && file.open(QIODevice::WriteOnly))
                file.write((u"%1: "_s.arg(counters().FilesFound) + groupLines.join(u" | ")).toUtf8());
            else
                code = 2;
            // The result is closed before the unmount. MNT_DETACH takes the mount out of the tree
            // at once, even if something still holds it open.
            file.close();
            ::umount2(m_tree.absolute("fat").constData(), MNT_DETACH);
            return code;
        },
        120);
    if (child.code == kCannotMount)
        GTEST_SKIP() << "fusefat could not mount the image here";
    ASSERT_EQ(child.code, 0);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Three files, not six, and the paths carry the spelling of the source that was walked first.
    EXPECT_EQ(QString::fromUtf8(file.readAll()).toStdString(), "3: fat/Dir/x fat/Dir/y");
}

// Each source has its own lines on what the filters left out. Here the first excludes two files
// and a folder and the second nothing, so counts carried over from the first would show up under
// the second.
TEST_F(SearchRunTest, ExclusionLinesReportEachFolderAlone)
{
    make("one/small1", "x");
    make("one/small2", "y");
    make("one/big1", bytes(20000, 1));
    // Same content as the pair, so it would appear as a third file in the group if the folder
    // filter did not hold.
    make("one/skip/big", bytes(20000, 1));
    make("two/big2", bytes(20000, 1));
    addSource(at("one"));
    addSource(at("two"));
    m_setup.sizeFilterOn = true;
    // Files below 10 KB, that is 10240 bytes, are left out. The files of 20000 bytes stay, and the
    // two of one byte go.
    m_setup.sizeFilters[0].amount = u"10"_s;
    m_setup.sizeFilters[0].unit = 1; // smaller than 10 KB
    m_setup.folderFilterOn = true;
    m_setup.folderFilters = { { true, u"skip"_s } };
    EXPECT_FALSE(search());
    const QStringList lines = log();
    const qsizetype one = lines.indexOf(u"Durchsuche: "_s + at("one"));
    const qsizetype two = lines.indexOf(u"Durchsuche: "_s + at("two"));
    ASSERT_GE(one, 0);
    ASSERT_GT(two, one);
    // The exclusion lines follow directly on the line that names the source, which is why they are
    // looked up by position. Two files of one byte each give the 2 bytes.
    EXPECT_EQ(lines[one + 1], u"Dateien ausgeschlossen: 2 (2 Bytes)"_s) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[one + 2], u"Ordner ausgeschlossen: 1"_s);
    // value() gives an empty string past the end of the list, so this also holds if the second
    // source's line were the last.
    EXPECT_FALSE(lines.value(two + 1).startsWith(u"Dateien ausgeschlossen"_s));
    EXPECT_TRUE(lines.contains(u"Filter für Dateigröße aktiviert: kleiner als 10 KB"_s));
    EXPECT_EQ(groups(), (QList<QStringList> { { u"one/big1"_s, u"two/big2"_s } }));
}

// The same tree is searched twice: first with the files without duplicates added to the log of a
// normal search, then with those files as the result itself.
TEST_F(SearchRunTest, FilesWithoutDuplicatesAsResultAndInTheLog)
{
    make("d1", "dup");
    make("d2", "dup");
    make("u1", "unique1");
    make("sub/u2", "unique22");
    addSource(m_tree.path());
    m_setup.logFilesWithoutDups = true;
    EXPECT_FALSE(search());
    QStringList lines = log();
    const qsizetype header = lines.indexOf(u"Dateien ohne Duplikate:"_s);
    ASSERT_GE(header, 0);
    // Exactly two lines after the header are taken, one for each unique file. They are sorted
    // because the test does not rely on the order in which they are logged.
    QStringList listed = lines.mid(header + 1, 2);
    listed.sort();
    EXPECT_EQ(listed, (QStringList { at("sub/u2"), at("u1") }));

    m_setup.showOnlyFilesWithoutDups = true;
    QFile::remove(g_SearchLogFile);
    EXPECT_FALSE(search());
    // This mode has two more steps than the six of a normal search, and the second step is named
    // differently.
    ASSERT_EQ(m_run->StepTexts.size(), 8);
    EXPECT_EQ(m_run->StepTexts[1], u"2 von 8 - Vergleiche Dateien"_s);
    // All files without duplicates share one group, although their contents have nothing in
    // common.
    EXPECT_EQ(groups(), (QList<QStringList> { { u"sub/u2"_s, u"u1"_s } }));
    TreeListModel &grid = m_window.tvwPL();
    EXPECT_EQ(grid.cell(grid.child(grid.rowAt(0), 0), u"dupname").toString(), u"Dateien ohne Duplikate"_s);
    EXPECT_TRUE(log().contains(u"Es wurden 2 Dateien ohne Duplikate gefunden."_s));
}

// The log's folder below the searched folder ("" for the folder itself).
class SearchRunLogBelowTest : public SearchRunTest, public ::testing::WithParamInterface<QString>
{
};

TEST_P(SearchRunLogBelowTest, TheSearchLogInASourceShowsTheSizeItHadWhenTheWalkReachedIt)
{
    // The log lives in the searched folder, or two folders below it, and
    // grows while the search runs: its row shows the size it had once the
    // walk's line for that source was written, whoever lists the folder and when.
    const QString below = GetParam();
    const QString folder = m_logDir.path();
    if (!below.isEmpty()) {
        ASSERT_TRUE(QDir(folder).mkpath(below));
        // Replaces the path that SetUp chose, which lies directly in the folder that is searched.
        // The next test's SetUp sets it again.
        g_SearchLogFile = m_logDir.filePath(below + u"/search.txt"_s);
    }
    // These two are duplicates of each other, which leaves the log as the one file without
    // duplicates and so the only file row in the result.
    for (const char *name : { "d1", "d2" }) {
        QFile f(m_logDir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("dup") == 3);
    }
    addSource(folder);
    m_setup.showOnlyFilesWithoutDups = true;
    EXPECT_FALSE(search());

    QFile f(g_SearchLogFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    // The bytes of a string as they stand in the log, so that a text can be searched for in the
    // raw file and its position is a byte offset.
    const auto utf16 = [](const QString &s) {
        return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
    };
    const qsizetype line = raw.indexOf(utf16(u"Durchsuche: "_s + folder + u"\r\n"_s));
    // Greater than 0, not just found, because the line's own stamp and the earlier lines come
    // before it.
    ASSERT_GT(line, 0);
    // The offset just past the line break is the length the file had at the moment this line was
    // complete. If the text starts at byte 600 and takes 80 bytes, the size is 680.
    const qint64 sizeThen = line + utf16(u"Durchsuche: "_s + folder + u"\r\n"_s).size();

    TreeListModel &grid = m_window.tvwPL();
    QStringList names;
    qint64 logSize = -1;
    for (int i = 0; i < grid.rowCount(); ++i) {
        const TreeListRowId row = grid.rowAt(i);
        // Level 2 holds the files. The top node and the group row are passed over.
        if (grid.level(row) != 2)
            continue;
        names << grid.cell(row, u"dupname").toString();
        if (names.back() == u"search.txt"_s)
            logSize = grid.cell(row, u"size").toLongLong();
    }
    EXPECT_EQ(names, QStringList { u"search.txt"_s });
    EXPECT_EQ(logSize, sizeThen);
    // The log went on growing after the walk, so a row showing its final size would fail the check
    // above.
    EXPECT_LT(sizeThen, raw.size());
}

INSTANTIATE_TEST_SUITE_P(LogFolders, SearchRunLogBelowTest, ::testing::Values(QString(), u"deep/er"_s),
    [](const ::testing::TestParamInfo<QString> &info) {
        // Names are given by hand because GoogleTest accepts only letters, digits and underscores
        // there, and a value such as deep/er holds a slash.
        return info.param.isEmpty() ? std::string("InTheSource") : std::string("TwoFoldersBelow");
    });

// The files differ in size, so nothing has to be compared by content. One box sums up the search,
// and the result asks the window to close.
TEST_F(SearchRunTest, NothingFoundShowsTheSummaryAndCloses)
{
    make("a", "1");
    make("b", "22");
    addSource(m_tree.path());
    ScriptedMsgBox box;
    EXPECT_TRUE(search());
    ASSERT_EQ(box.count(), 1);
    EXPECT_EQ(box.requests()[0].Prompt,
        u"Es wurden 1 Ordner und 2 Dateien durchsucht und keine Duplikate gefunden."_s);
    EXPECT_EQ(box.requests()[0].Style, MB_OK | MB_ICONINFORMATION);
}

TEST_F(SearchRunTest, EmptyFoldersSearchedAreCounted)
{
    // The number of folders in the summary includes the source itself: an empty source gives 1,
    // and with leer and leer/tiefer below it the count is 3.
    struct Case
    {
        std::vector<const char *> folders;
        const char16_t *summary;
    } cases[] = {
        { {}, u"Es wurden 1 Ordner und 0 Dateien durchsucht und keine Duplikate gefunden." },
        { { "leer", "leer/tiefer" },
            u"Es wurden 3 Ordner und 0 Dateien durchsucht und keine Duplikate gefunden." },
    };
    for (const Case &c : cases) {
        test::TempTree tree;
        // mkdir makes a single level, so a case has to list a parent before its child.
        for (const char *f : c.folders)
            ASSERT_EQ(::mkdir(tree.absolute(f).constData(), 0700), 0);
        m_setup.sources.clear();
        addSource(tree.path());
        ScriptedMsgBox box;
        EXPECT_TRUE(search());
        ASSERT_EQ(box.count(), 1);
        EXPECT_EQ(box.requests()[0].Prompt, QString::fromUtf16(c.summary));
    }
}

TEST_F(SearchRunTest, PowerActionAfterTheCountDown)
{
    make("a", "same");
    make("b", "same");
    addSource(m_tree.path());
    FakePower power;
    // The backend is held by pointer and power is a local variable, so the one returned here has
    // to be back in place before the test ends.
    PowerBackend *previous = SetPowerBackend(&power);
    // With this choice the run calls suspend() after a finished search, once the countdown box has
    // been answered.
    m_window.action = 1;
    struct Case
    {
        qint32 answer;
        int suspends;
    };
    // Of the three answers only Cancel keeps the machine awake. OK and Abort both let the standby
    // go ahead.
    for (const Case &c : { Case { IDCANCEL, 0 }, Case { IDOK, 1 }, Case { IDABORT, 1 } }) {
        power.suspends = 0;
        ScriptedMsgBox box({ c.answer });
        EXPECT_FALSE(search());
        ASSERT_EQ(box.count(), 1) << c.answer;
        EXPECT_EQ(box.requests()[0].TimeOutSeconds, 20);
        EXPECT_EQ(box.requests()[0].Style, MB_OKCANCEL | MB_ICONINFORMATION | MB_TOPMOST);
        EXPECT_EQ(power.suspends, c.suspends) << c.answer;
    }
    // A refused standby is logged, not shown.
    power.suspendWorks = false;
    ScriptedMsgBox box({ IDOK });
    QFile::remove(g_SearchLogFile);
    EXPECT_FALSE(search());
    bool logged = false;
    // Only the beginning is compared because the text after the colon gives the reason, which the
    // test does not fix.
    for (const QString &l : log())
        logged
            = logged || l.startsWith(u"ERROR: Beim Starten des StandBy-Modus ist ein Fehler aufgetreten: "_s);
    EXPECT_TRUE(logged);
    SetPowerBackend(previous);
}

// The temporary folder for archives is made inside the searched folder on purpose, which is the
// case where the search could come upon its own copies.
TEST_F(SearchRunTest, ArchiveTempFolderIsPrivateSkippedAndRemoved)
{
    make("a", "same");
    make("b", "same");
    m_setup.tempFolder = at("");
    m_setup.scanArchives = true;
    m_setup.archiveKinds = {};
    m_setup.archiveKinds[size_t(ArchiveKindOf(u"zip"_s))] = true;
    addSource(m_tree.path());
    // The steps of search() are done by hand here, because a file has to be planted after
    // Init_Variablen has made the folder and before the search starts.
    m_run = std::make_unique<SearchRun>(m_window, m_setup);
    m_run->setPumpInterval(std::chrono::milliseconds(0));
    m_run->Init_Variablen();
    const QString temp = m_run->m_Settings.m_ZipTempPath;
    ASSERT_TRUE(temp.startsWith(m_tree.path() + u'/')) << temp.toStdString();
    ASSERT_TRUE(temp.endsWith(u'/'));
    struct stat st = {};
    ASSERT_EQ(::stat(FileNameToBytes(temp).constData(), &st), 0);
    // Read, write and enter for the owner and nothing for anyone else, since unpacked copies of
    // the user's files land here.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A copy in the temporary folder is never searched.
    QFile copy(temp + u"1_a"_s);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write("same");
    copy.close();
    m_run->Init_FilterOptionen();
    m_run->Search_Start();
    // The planted copy has the same content as a and b, so a search that entered the temporary
    // folder would show three files in the group.
    EXPECT_EQ(groups(), (QList<QStringList> { { u"a"_s, u"b"_s } }));
    // The folder goes with the run that made it, including the file the test planted there.
    m_run.reset();
    EXPECT_FALSE(QFileInfo::exists(temp));
}

// An exception is thrown from the menu hook, after the search has marked the window busy and while
// it uses the database. Afterwards the error must be reported once, the window free and no
// transaction left open.
TEST_F(SearchRunTest, AnErrorMidwayLeavesNeitherBusyStateNorTransaction)
{
    QTemporaryDir data;
    QDir().mkpath(data.filePath(u"db"_s));
    SetDBDataPath(data.path());
    QString error;
    ASSERT_TRUE(Create_Checksum_Database(error, false, true)) << error.toStdString();
    m_setup.useDatabase = true;
    m_setup.databaseForContent = true;
    make("a", "same");
    make("b", "same");
    addSource(m_tree.path());
    QList<ErrorReportRequest> reports;
    const ErrorReporter previous = SetErrorReporter([&](const ErrorReportRequest &r) { reports << r; });
    // The run calls the menu as it enters a source, so the error comes when the search is already
    // under way.
    m_window.onMenu = [] { throw RuntimeError(5, u"menu failed"_s); };
    EXPECT_FALSE(search());
    SetErrorReporter(previous);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].procedure, u"Search_Start"_s);
    EXPECT_FALSE(m_run->window().isBusy());
    EXPECT_EQ(m_window.busy, 0);
    ASSERT_NE(DBChecksum(), nullptr);
    EXPECT_FALSE(DBChecksum()->inTransaction());
    // Closes the connection before the temporary folder with the database file is removed at the
    // end of the test.
    ReleaseDBChecksum();
}

// Searches of one tree with the checksum database kept, against searches
// without it: the first (which fills it), the next (which reads every
// checksum from it) and one after files changed, kept the same size.
TEST_F(SearchRunTest, SearchesWithTheDatabaseFindWhatSearchesWithoutItFind)
{
    QTemporaryDir data;
    QDir().mkpath(data.filePath(u"db"_s));
    SetDBDataPath(data.path());
    QString error;
    ASSERT_TRUE(Create_Checksum_Database(error, false, true)) << error.toStdString();
    // A little longer than the first block, so these files cannot be settled by their first block
    // alone and need a checksum of the whole content.
    constexpr int kLong = int(ChecksumPrefetch::kFirstBlock) + 5000;
    QByteArray late = bytes(kLong, 1);
    late[kLong - 1] = char(~late[kLong - 1]); // differs after the first block only
    // Differs in the very first byte, so the first block is enough to tell it from the long files.
    // Its counterpart above needs the full read.
    QByteArray early = bytes(kLong, 1);
    early[0] = char(~early[0]);
    // As made, there are four groups: the three long files, late with late2, the two short ones
    // and the two empty ones. The early file, shorttrap and alone have no partner, the first two
    // in spite of a size shared with others.
    const std::pair<const char *, QByteArray> files[] = {
        { "a/long1", bytes(kLong, 1) },
        { "b/long2", bytes(kLong, 1) },
        { "c/long3", bytes(kLong, 1) },
        { "a/late", late },
        { "b/early", early },
        { "a/short1", bytes(3000, 2) },
        { "c/short2", bytes(3000, 2) },
        { "b/shorttrap", bytes(3000, 3) },
        { "c/alone", bytes(777, 4) },
        { "a/empty1", {} },
        { "b/empty2", {} },
        { "c/late2", late },
    };
    for (const auto &[path, content] : files)
        make(path, content);
    addSource(m_tree.path());
    // Stored checksums count only for files of the stored date and size.
    m_setup.databaseCheckDate = m_setup.databaseCheckFileSize = true;
    // A file rewritten with other content of its size, each time an hour later.
    time_t later = ::time(nullptr);
    const auto rewrite = [&](const char *relative, const QByteArray &content) {
        // Every rewrite moves the date on by another hour, so no file gets back a date it was
        // stored with, even when its first content returns in the second round.
        later += 3600;
        QFile f(at(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(content), content.size());
        // Closed before the date is set, since a write that was still pending would move the
        // modification time to the present again.
        f.close();
        struct stat st
        {
        };
        ASSERT_EQ(::stat(FileNameToBytes(at(relative)).constData(), &st), 0);
        // The access time is kept as it was and only the modification time moves.
        const struct timespec times[2] = { st.st_atim, { later, 0 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, FileNameToBytes(at(relative)).constData(), times, 0), 0);
    };
    // Once with no threads reading ahead and once with three. The groups and checksum counts have
    // to hold either way.
    for (int threads : { 0, 3 }) {
        SCOPED_TRACE(threads);
        m_configure = [threads](SearchRun &run) { run.setPrefetchThreads(threads); };
        ASSERT_TRUE(
            DBChecksum() == nullptr || DBChecksum()->execute(u"DELETE FROM hashc; DELETE FROM files;"_s));
        // Step 0 is the tree as made; from step 3 on, a copy and a trap have changed.
        for (int step = 0; step < 5; ++step) {
            SCOPED_TRACE(step);
            // From here on b/long2 pairs with b/early, a/late joins long1 and long3, and c/late2
            // is left alone. A checksum still taken from the store for either rewritten file would
            // bring back the old groups.
            if (step == 3) {
                rewrite("b/long2", early); // now the copy of b/early
                rewrite("a/late", bytes(kLong, 1)); // now a copy of the long ones
            }
            // Files were written just before these two steps. Checksums of files changed too
            // recently are not kept, and the steps after them expect every checksum from the
            // database.
            if (step == 0 || step == 3)
                waitSettled(m_tree.path());
            m_setup.useDatabase = m_setup.databaseForContent = false;
            EXPECT_FALSE(search()); // duplicates found
            const QList<QStringList> expected = groups();
            // Copied, because the next search replaces m_run and its counters with it.
            const CompareCounters plain = counters();
            ASSERT_FALSE(expected.isEmpty());
            m_setup.useDatabase = m_setup.databaseForContent = true;
            EXPECT_FALSE(search()); // duplicates found
            EXPECT_EQ(groups(), expected);
            EXPECT_EQ(counters().Groups, plain.Groups);
            EXPECT_EQ(counters().DupCount, plain.DupCount);
            // Kept checksums can spare meetings by the first block, never add one.
            EXPECT_LE(counters().Comparisons, plain.Comparisons);
            // At step 0 the tables are empty, and at step 3 two files no longer match what is
            // stored. Both searches have to compute checksums. Steps 1, 2 and 4 may compute none.
            if (step == 0 || step == 3) {
                EXPECT_GT(counters().ChecksumsCreated, 0);
            } else {
                // Unchanged since the last search: every checksum is kept.
                EXPECT_EQ(counters().ChecksumsCreated, 0);
                EXPECT_GT(counters().DBChecksumsUsed, 0);
            }
        }
        // Brings the tree back to its first state, so the round with the other number of threads
        // starts from the same groups.
        rewrite("b/long2", bytes(kLong, 1));
        rewrite("a/late", late);
    }
    ReleaseDBChecksum();
}

// Equal files modified at 2023-10-29 00:30 and 01:30 UTC: in Berlin both
// read 02:30, the hour the clock is set back over. With the date criterion
// they are two dates in every time zone; a file of the first moment joins it.
TEST_F(SearchRunTest, DatesAnHourApartInTheHourShownTwiceAreTwoDates)
{
    const qint64 first = 1698539400; // 2023-10-29 00:30:00 UTC
    const std::pair<const char *, qint64> files[] = { { "a", first }, { "b", first + 3600 }, { "c", first } };
    for (const auto &[name, at] : files) {
        const QString path = make(name, bytes(500, 3));
        // Access and modification time get the same value, with no fraction of a second, so a and
        // c agree exactly.
        const struct timespec times[2] = { { at, 0 }, { at, 0 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, FileNameToBytes(path).constData(), times, 0), 0);
    }
    m_setup.criteria[4] = true; // date modified
    addSource(m_tree.path());
    const char *old = std::getenv("TZ");
    // Copied into a string because setenv may overwrite what getenv returned. From here on old
    // serves only to tell whether the variable was set.
    const std::string kept = old ? old : "";
    for (const char *zone : { "Europe/Berlin", "UTC" }) {
        SCOPED_TRACE(zone);
        ::setenv("TZ", zone, 1);
        ::tzset();
        EXPECT_FALSE(search());
        // In Berlin the text of all three dates is the same, so comparing dates as shown would put
        // b in the group. In UTC the texts differ, and the result has to be the same in both.
        EXPECT_EQ(groups(), (QList<QStringList> { { u"a"_s, u"c"_s } }));
    }
    // A variable that was not set is removed, not set to an empty text, which the C library would
    // read as UTC.
    if (old)
        ::setenv("TZ", kept.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// Another program renames, replaces, rewrites and deletes grouped files
// after the search read them: at the end those files leave their groups with
// a line in the log, and a group left with one file goes. With many groups
// besides them the files are looked at by several threads.
TEST_F(SearchRunTest, FilesChangedAfterTheyWereReadLeaveTheirGroupsAtTheEnd)
{
    // The first round has five groups alone. The second adds 1100 more, and each round works in a
    // folder of its own name so that the changed files of the first do not matter.
    for (const int fillers : { 0, 1100 }) {
        SCOPED_TRACE(fillers);
        const std::string run = "run" + std::to_string(fillers) + "/";
        const auto name = [&](const char *leaf) { return QString::fromStdString(run + leaf); };
        const auto file = [&](const char *leaf) { return at((run + leaf).c_str()); };
        const auto put = [&](const char *leaf, const QByteArray &content) {
            return make((run + leaf).c_str(), content);
        };
        // All files from a1 to e2 are 900 bytes long, and each letter has a content of its own, so
        // they form five groups with 11 files in all.
        for (const char *leaf : { "a1", "a2" })
            put(leaf, bytes(900, 1));
        for (const char *leaf : { "b1", "b2", "b3" })
            put(leaf, bytes(900, 2));
        for (const char *leaf : { "c1", "c2" })
            put(leaf, bytes(900, 3));
        for (const char *leaf : { "d1", "d2" })
            put(leaf, bytes(900, 4));
        for (const char *leaf : { "e1", "e2" })
            put(leaf, bytes(900, 5));
        // What must remain: b loses one of three files and stays as a pair, and e is untouched.
        // The groups a, c and d are each left with one file and go.
        QList<QStringList> kept = { { name("b1"), name("b2") }, { name("e1"), name("e2") } };
        // Each pair has a size of its own, 1000 + i, so the fillers form separate groups. They are
        // spread over 97 folders.
        for (int i = 0; i < fillers; ++i) {
            const std::string folder = "f" + std::to_string(i % 97) + "/";
            QStringList pair;
            for (const char *leaf : { "x", "y" }) {
                const std::string path = folder + std::to_string(i) + leaf;
                put(path.c_str(), bytes(1000 + i, 9));
                pair << QString::fromStdString(run + path);
            }
            pair.sort();
            kept << pair;
        }
        std::sort(kept.begin(), kept.end());
        m_setup.sources.clear();
        addSource(file(""));
        // Pane and log are emptied so that the lines checked at the end come from this round.
        m_window.pane.clear();
        QFile::remove(g_SearchLogFile);
        bool changed = false;
        m_window.onPump = [&](int) {
            // Once every group is in the grid, all its files have been read.
            TreeListModel &grid = m_window.tvwPL();
            // The changes must be made once and not too early. Until all five groups and the
            // fillers are in the grid, a file might still be unread, and changing it would test
            // something else.
            if (changed || grid.rowCount() == 0 || grid.childCount(grid.rowAt(0)) != fillers + 5)
                return;
            qint64 files = 0;
            for (int g = 0; g < fillers + 5; ++g)
                files += grid.childCount(grid.child(grid.rowAt(0), g));
            // Groups can be in the grid before all their files are, so the files are counted too:
            // 2 for each filler pair and 11 for the groups a to e.
            if (files != 2 * fillers + 11)
                return;
            changed = true;
            // a2: a new file of the same bytes renamed over it.
            put("a2.new", bytes(900, 1));
            // The path, size and bytes of a2 stay the same. Only its identity shows that another
            // file now stands there.
            ASSERT_EQ(::rename(FileNameToBytes(file("a2.new")).constData(),
                          FileNameToBytes(file("a2")).constData()),
                0);
            ASSERT_TRUE(QFile::remove(file("b3")));
            ASSERT_TRUE(QFile::rename(file("c1"), file("c1.moved")));
            // d2: other bytes of the same size, its date put back.
            struct stat st = {};
            ASSERT_EQ(::stat(FileNameToBytes(file("d2")).constData(), &st), 0);
            QFile d(file("d2"));
            // ReadWrite keeps the file's length, so writing 900 bytes over 900 changes neither
            // size nor inode.
            ASSERT_TRUE(d.open(QIODevice::ReadWrite));
            ASSERT_EQ(d.write(bytes(900, 6)), 900);
            d.close();
            // With the modification time put back, size and dates look untouched. The file's
            // change time cannot be set this way and still moves.
            const struct timespec times[2] = { st.st_atim, st.st_mtim };
            ASSERT_EQ(::utimensat(AT_FDCWD, FileNameToBytes(file("d2")).constData(), times, 0), 0);
        };
        EXPECT_FALSE(search());
        // The hook refers to variables of this round, which are gone once the round ends.
        m_window.onPump = nullptr;
        EXPECT_TRUE(changed);
        EXPECT_EQ(groups(), kept);
        // The groups b and e stay, besides the fillers. They hold 4 files, and each filler pair
        // adds 2.
        EXPECT_EQ(counters().Groups, 2 + fillers);
        EXPECT_EQ(counters().DupCount, 4 + 2 * fillers);
        TreeListModel &grid = m_window.tvwPL();
        const TreeListRowId root = grid.rowAt(0);
        qint64 bytesShown = 0;
        for (int g = 0; g < grid.childCount(root); ++g) {
            const TreeListRowId group = grid.child(root, g);
            EXPECT_EQ(grid.cell(group, u"anz").toInt(), 2);
            bytesShown += grid.cell(group, u"size").toLongLong();
        }
        // The total has to shrink with the files that were taken out, so it is compared with the
        // sum over the group rows still shown.
        EXPECT_EQ(counters().FilesizeAll, bytesShown);
        const QStringList lines = log();
        // Two messages are told apart: b3 and c1 are no longer at their paths, while a2 and d2 are
        // there but not the files that were read.
        const QString gone = u"' ist nicht mehr vorhanden und wurde aus ihrer Gruppe entfernt."_s;
        const QString other = u"' wurde nach dem Lesen geändert und aus ihrer Gruppe entfernt."_s;
        EXPECT_TRUE(lines.contains(u"ERROR: Die Datei '"_s + file("b3") + gone))
            << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines.contains(u"ERROR: Die Datei '"_s + file("c1") + gone));
        EXPECT_TRUE(lines.contains(u"ERROR: Die Datei '"_s + file("a2") + other));
        EXPECT_TRUE(lines.contains(u"ERROR: Die Datei '"_s + file("d2") + other));
        EXPECT_TRUE(lines.contains(u"Gruppen: "_s + GroupedNumber(2 + fillers)));
    }
}

// The database part of a search started while its window is built: the
// search takes it over (or reads the stored rows again when its sources
// changed since) and finds and logs what a search started plainly does; a
// start no search takes ends with its run, or when another run searches.
TEST_F(SearchRunTest, ADatabaseStartAheadIsTakenOverOrEnded)
{
    test::DbDataFolder data;
    ASSERT_TRUE(data.made());
    QString error;
    ASSERT_TRUE(Create_Checksum_Database(error, false, true)) << error.toStdString();
    m_setup.useDatabase = m_setup.databaseForContent = true;
    constexpr int kLong = int(ChecksumPrefetch::kFirstBlock) + 5000;
    make("x/a1", bytes(kLong, 1));
    make("x/sub/a2", bytes(kLong, 1));
    make("x/b", bytes(kLong, 2));
    make("y/c1", bytes(3000, 3));
    make("y/c2", bytes(3000, 3));
    make("y/d", bytes(3000, 4));
    // Without this wait the first searches might not keep every checksum, and the reference search
    // after them would have to compute some again.
    waitSettled(m_tree.path());
    const QString x = at("x"), y = at("y");
    const auto setSource = [&](const QString &folder) {
        m_setup.sources.clear();
        addSource(folder);
    };
    // Builds a run like search() does but leaves out every later step, so a test can put the start
    // of the database part between initialisation and search.
    const auto newRun = [&] {
        auto run = std::make_unique<SearchRun>(m_window, m_setup);
        run->setPumpInterval(std::chrono::milliseconds(0));
        run->setRefreshIntervals(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
        run->setMemoryMeasure([] { return qint64(0); });
        run->setPrefetchThreads(3);
        return run;
    };
    m_configure = [](SearchRun &run) { run.setPrefetchThreads(3); };
    // Plain searches fill the database; the next ones, all from it, are the reference.
    std::map<QString, QStringList> plainLog;
    std::map<QString, QList<QStringList>> plainGroups;
    // The first search of each folder fills the database. Its log is thrown away, and the second,
    // which computes nothing, gives the groups and the log that the later cases are held against.
    for (const QString &folder : { x, y }) {
        setSource(folder);
        EXPECT_FALSE(search());
        QFile::remove(g_SearchLogFile);
        EXPECT_FALSE(search());
        EXPECT_EQ(counters().ChecksumsCreated, 0);
        plainLog[folder] = log();
        plainGroups[folder] = groups();
        ASSERT_FALSE(plainGroups[folder].isEmpty());
    }
    ASSERT_NE(DBChecksum(), nullptr);
    ASSERT_FALSE(DBChecksum()->inTransaction());

    // In the second case the rows read ahead belong to y while the search covers x, so it may not
    // use them as they are.
    const struct
    {
        const char *name;
        QString ahead, searched; // the source as the start ahead saw it, and as the search did
    } cases[] = {
        { "the same sources", x, x },
        { "sources changed since", y, x },
        { "the other tree", y, y },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(g_SearchLogFile);
        setSource(c.ahead);
        m_run = newRun();
        m_run->Init_Variablen();
        m_run->startDatabaseAhead();
        // The open transaction is the visible sign that the start ahead took hold. It has to be
        // closed once the search is over.
        EXPECT_TRUE(DBChecksum()->inTransaction());
        // Changed between the start ahead and the search, as a user could do while the window is
        // being built. The run goes by the options as they stand now.
        setSource(c.searched);
        m_run->Init_FilterOptionen();
        EXPECT_FALSE(m_run->Search_Start());
        EXPECT_EQ(groups(), plainGroups[c.searched]);
        EXPECT_EQ(log(), plainLog[c.searched]);
        EXPECT_EQ(counters().ChecksumsCreated, 0);
        EXPECT_GT(counters().DBChecksumsUsed, 0);
        EXPECT_FALSE(DBChecksum()->inTransaction());
        // The run ends before the next case builds its own, so no state of its start ahead is left
        // over.
        m_run.reset();
    }

    // No search takes it: the run's end ends it.
    setSource(x);
    {
        std::unique_ptr<SearchRun> run = newRun();
        run->Init_Variablen();
        run->startDatabaseAhead();
        EXPECT_TRUE(DBChecksum()->inTransaction());
    }
    // Leaving the block destroyed the run, and its destructor closed the transaction it had
    // opened.
    EXPECT_FALSE(DBChecksum()->inTransaction());

    // Another run searches first: it ends the start ahead and has the connection to itself.
    {
        std::unique_ptr<SearchRun> early = newRun();
        early->Init_Variablen();
        early->startDatabaseAhead();
        QFile::remove(g_SearchLogFile);
        // The other run still exists, with its transaction open on the shared connection. This
        // search has to end that before it can use the connection for itself.
        EXPECT_FALSE(search());
        EXPECT_EQ(log(), plainLog[x]);
        EXPECT_EQ(counters().ChecksumsCreated, 0);
        EXPECT_FALSE(DBChecksum()->inTransaction());
    }
    // Destroying the earlier run, whose start had already been ended, leaves the connection
    // without a transaction too.
    EXPECT_FALSE(DBChecksum()->inTransaction());

    // A run that searched already starts nothing ahead: it keeps the store its search used.
    QFile::remove(g_SearchLogFile);
    EXPECT_FALSE(search());
    m_run->startDatabaseAhead();
    EXPECT_FALSE(DBChecksum()->inTransaction());
    m_run.reset();

    // A transaction someone else holds open is left alone, and used by no start ahead.
    DBChecksum()->beginTransaction();
    {
        std::unique_ptr<SearchRun> run = newRun();
        run->Init_Variablen();
        run->startDatabaseAhead();
    }
    // Still open after the run is gone: a run ends only a transaction it began itself.
    EXPECT_TRUE(DBChecksum()->inTransaction());
    DBChecksum()->rollbackTransaction();
}

// Root passes permission checks, so a folder locked with chmod would still be readable in a test
// run as root. The body therefore runs with lesser rights and reports by its return text, which is
// empty when all its conditions held.
std::string asUnprivileged(const std::function<QString()> &body)
{
    return velmor::test::RunUnprivileged(body);
}

// In one case the source itself cannot be listed and nothing is found. In the other a locked
// subfolder lies beside a pair of duplicates. The folder must be named in log and pane, counted
// once and mentioned at the end of the search.
TEST_F(SearchRunTest, FoldersThatCannotBeReadAreLoggedCountedAndSaid)
{
    struct Case
    {
        const char *what;
        bool lockSource; // else a subfolder beside a pair of duplicates
    };
    for (const Case &c : { Case { "source", true }, Case { "subfolder", false } }) {
        SCOPED_TRACE(c.what);
        const std::string complaint = asUnprivileged([&]() -> QString {
            // Made inside the body, so the folder belongs to the user the body runs as and can be
            // filled and locked by it.
            QTemporaryDir base;
            if (!base.isValid())
                return u"no folder"_s;
            const QString root = base.filePath(u"src"_s);
            const QString locked = c.lockSource ? root : root + u"/locked"_s;
            // Also creates root on the way. The inner folder and the file h lie behind the lock,
            // so neither may turn up in the result.
            QDir().mkpath(locked + u"/inner"_s);
            QFile a(root + u"/a"_s), b(root + u"/b"_s), hidden(locked + u"/h"_s);
            if (!c.lockSource) {
                for (QFile *f : { &a, &b }) {
                    if (!f->open(QIODevice::WriteOnly) || f->write("same") != 4)
                        return u"no file"_s;
                    f->close();
                }
            }
            if (!hidden.open(QIODevice::WriteOnly) || hidden.write("same") != 4)
                return u"no hidden file"_s;
            hidden.close();
            ::chmod(FileNameToBytes(locked).constData(), 0300); // entered, not listed
            g_SearchLogFile = base.filePath(u"search.txt"_s);
            m_setup.tempFolder = base.filePath(u"tmp"_s);
            m_setup.sources.clear();
            addSource(root);
            ScriptedMsgBox box;
            // The permissions are given back right after the search, because the temporary folder
            // cannot be cleaned up while a folder in it cannot be listed.
            const bool closes = search();
            ::chmod(FileNameToBytes(locked).constData(), 0700);
            QString out;
            // Collects what failed instead of stopping at the first, so one run of the body shows
            // every condition that did not hold.
            const auto expect = [&](bool ok, const QString &what) {
                if (!ok)
                    out += what + u"\n"_s;
            };
            const QString line = u"ERROR: Der Ordner '"_s + locked
                + u"' konnte nicht gelesen werden: #13 - Permission denied"_s;
            const QStringList lines = log();
            // Exactly one line, although both the count and the walk have to deal with the folder.
            expect(lines.count(line) == 1, u"one log line for the folder: "_s + lines.join(u" | "_s));
            expect(m_window.pane.filter(line).size() == 1, u"the line in the pane"_s);
            expect(m_run->m_Counters.FoldersUnreadable == 1, u"counted once"_s);
            const QString said = u"Ordner, die nicht gelesen werden konnten: 1 (siehe Suchprotokoll)."_s;
            if (c.lockSource) {
                expect(closes, u"nothing found closes"_s);
                // The locked source does not count as searched, so the summary says 0 folders,
                // followed by the number of unreadable ones. value(0) gives an empty request if no
                // box was shown.
                expect(box.count() == 1
                        && box.requests().value(0).Prompt
                            == u"Es wurden 0 Ordner und 0 Dateien durchsucht und keine Duplikate gefunden. "_s
                                + said,
                    u"the end message says it: "_s + (box.count() ? box.requests()[0].Prompt : QString()));
            } else {
                expect(!closes && groups().size() == 1, u"the pair is found"_s);
                // Only the source counts as searched. The locked folder appears in the count of
                // unreadable ones instead.
                expect(m_run->m_Counters.FoldersSearched == 1, u"one folder searched"_s);
                expect(lines.contains(u"ERROR: "_s + said), u"the log says it at the end"_s);
            }
            return out;
        });
        EXPECT_EQ(complaint, "");
    }
}

// Files the search could not read are neither checked nor without
// duplicates: two equal files no one may read, or two in a folder that may
// be listed but not entered.
TEST_F(SearchRunTest, FilesThatCouldNotBeReadAreCountedApartAndNotListedWithoutDuplicates)
{
    struct Case
    {
        const char *what;
        bool lockFolder; // else the two files themselves are locked
    };
    for (const Case &c : { Case { "files", false }, Case { "folder listed, not entered", true } }) {
        SCOPED_TRACE(c.what);
        const std::string complaint = asUnprivileged([&]() -> QString {
            QTemporaryDir base;
            if (!base.isValid())
                return u"no folder"_s;
            const QString root = base.filePath(u"src"_s);
            const QString lockedDir = c.lockFolder ? root + u"/locked"_s : root;
            QDir().mkpath(lockedDir);
            const QString p1 = lockedDir + u"/p1"_s, p2 = lockedDir + u"/p2"_s;
            // The files p1 and p2 have the same size, 8 bytes, which no other file has. That makes
            // them candidates, so the search has to open them and meets the error.
            for (const auto &[path, content] : std::initializer_list<std::pair<QString, const char *>> {
                     { root + u"/d1"_s, "dup" }, { root + u"/d2"_s, "dup" }, { root + u"/u"_s, "unique" },
                     { p1, "secret!!" }, { p2, "secret!!" } }) {
                QFile f(path);
                if (!f.open(QIODevice::WriteOnly) || f.write(content) != qint64(qstrlen(content)))
                    return u"no file "_s + path;
            }
            // Without the right to enter, the names can be read but no file in the folder can be
            // opened. Without a right on the files alone, the folder is walked normally and only
            // opening the files fails.
            if (c.lockFolder)
                ::chmod(FileNameToBytes(lockedDir).constData(), 0600); // listed, not entered
            else
                for (const QString &p : { p1, p2 })
                    ::chmod(FileNameToBytes(p).constData(), 0);
            g_SearchLogFile = base.filePath(u"search.txt"_s);
            m_setup.tempFolder = base.filePath(u"tmp"_s);
            m_setup.sources.clear();
            addSource(root);
            m_setup.logFilesWithoutDups = true;
            ScriptedMsgBox box;
            QString out;
            const auto expect = [&](bool ok, const QString &what) {
                if (!ok)
                    out += what + u"\n"_s;
            };
            // The groups as names below root.
            const auto found = [&] { return test::TopGroupNames(m_window.tvwPL(), root); };
            const bool closes = search();
            QStringList lines = log();
            const QString all = lines.join(u" | "_s);
            expect(!closes && found() == QList<QStringList> { { u"d1"_s, u"d2"_s } }, u"the pair is found"_s);
            for (const QString &p : { p1, p2 })
                expect(all.contains(u"ERROR: "_s) && all.contains(p),
                    u"an error line names "_s + p + u": "_s + all);
            const QString said
                = u"ERROR: Dateien, die nicht gelesen werden konnten: 2 (siehe Suchprotokoll)."_s;
            expect(lines.count(said) == 1, u"counted apart: "_s + all);
            // Of the five files the two unreadable ones are not counted as checked, which leaves
            // d1, d2 and u. The line may give the total of 5 beside the 3.
            expect(
                lines.contains(u"Überprüfte Dateien: 3"_s) || lines.contains(u"Überprüfte Dateien: 3 / 5"_s),
                u"not checked: "_s + all);
            const qsizetype header = lines.indexOf(u"Dateien ohne Duplikate:"_s);
            const QString after = lines.mid(header + 1).join(u" | "_s);
            // The list must start with u, and the rest of the log may not name p1 or p2. Their
            // error lines stand before the header, so they do not disturb this check.
            expect(header >= 0 && lines.value(header + 1) == root + u"/u"_s && !after.contains(p1)
                    && !after.contains(p2),
                u"only the readable file is without duplicates: "_s + after);

            // The other way to ask for files without duplicates, as the result instead of in the
            // log. The unreadable files have to stay out of that as well.
            m_setup.showOnlyFilesWithoutDups = true;
            m_setup.logFilesWithoutDups = false;
            QFile::remove(g_SearchLogFile);
            search();
            lines = log();
            expect(found() == QList<QStringList> { { u"u"_s } },
                u"the result of files without duplicates leaves them out"_s);
            expect(lines.contains(said), u"and says so: "_s + lines.join(u" | "_s));
            m_setup.showOnlyFilesWithoutDups = false;
            // Rights are given back so that the temporary folder can be removed with everything in
            // it.
            if (c.lockFolder)
                ::chmod(FileNameToBytes(lockedDir).constData(), 0700);
            else
                for (const QString &p : { p1, p2 })
                    ::chmod(FileNameToBytes(p).constData(), 0600);
            return out;
        });
        EXPECT_EQ(complaint, "");
    }
}

// Every cell of every row in grid order, as text.
QStringList gridRows(TreeListModel &grid)
{
    QStringList out;
    for (int i = 0; i < grid.rowCount(); ++i) {
        const TreeListRowId row = grid.rowAt(i);
        // The level comes first, so two grids with equal cells but another nesting still differ. A
        // file row might read "2|path=/x|size=3000".
        QString text = QString::number(grid.level(row));
        for (const auto &[key, value] : grid.cells(row))
            text += u'|' + grid.keyName(key) + u'=' + value.toString();
        out << text;
    }
    return out;
}

// Random trees are searched twice over: once with every folder read separately by count and walk,
// once with the walk using what the count read. The results must be identical and the number of
// folder reads at most half.
TEST_F(SearchRunTest, TheWalkReadsEachFolderOnceAndFindsWhatReadingAgainFinds)
{
    // Six contents for 150 files ensure many duplicates, including empty files, two equal sizes
    // with different bytes and one long file.
    const QByteArray contents[] = { "", "x", bytes(3000, 1), bytes(3000, 2), bytes(70000, 3), "same" };
    // Fixed seeds, so a failure can be repeated with the same tree.
    for (quint32 seed : { 21u, 22u, 23u, 24u }) {
        SCOPED_TRACE(seed);
        QRandomGenerator rng(seed);
        const QByteArray base = "r" + QByteArray::number(seed) + "/";
        QByteArrayList folders = { "" };
        for (int i = 0; i < 40; ++i) {
            // The parent is any folder made so far, with the empty name standing for the base
            // itself, so the folders nest to varying depth. Entry k of the list is the folder
            // numbered k - 1.
            const QByteArray folder
                = folders[rng.bounded(folders.size())] + "d" + QByteArray::number(i) + "/";
            folders << folder;
            m_tree.createDir(base + folder);
        }
        for (int i = 0; i < 150; ++i)
            m_tree.createFile(base + folders[rng.bounded(folders.size())] + "f" + QByteArray::number(i)
                    + (rng.bounded(4) == 0 ? ".zip" : ".txt"),
                contents[rng.bounded(int(std::size(contents)))]);
        // A link back up (a loop), a link across, and a folder the filter skips.
        ASSERT_EQ(::symlink("..", m_tree.absolute(base + folders[5] + "up").constData()), 0);
        ASSERT_EQ(::symlink(m_tree.absolute(base + folders[3]).constData(),
                      m_tree.absolute(base + folders[7] + "across").constData()),
            0);
        m_tree.createFile(base + folders[9] + "skipme/f", "same");
        m_setup.folderFilterOn = true;
        m_setup.folderFilters = { { true, u"skipme"_s } };
        // The size filter is on for the seeds 21 and 23 and off for 22 and 24, so both cases are
        // covered.
        m_setup.sizeFilterOn = seed % 2;
        m_setup.sizeFilters[0].amount = u"1"_s;
        m_setup.sizeFilters[0].unit = 1; // smaller than 1 KB
        m_setup.sources.clear();
        // The sources overlap on purpose: a subfolder, then the whole tree that contains it, then
        // another folder without its subfolders. Folders already walked must not be read again.
        addSource(FileNameFromBytes(m_tree.absolute(base + folders[1])));
        addSource(FileNameFromBytes(m_tree.absolute(base)));
        addSource(FileNameFromBytes(m_tree.absolute(base + folders[2])), false);

        struct Outcome
        {
            QStringList rows, log, pane;
            QList<qint64> counts;
            qint64 reads = 0;
        };
        const auto run = [&](bool share, int threads) {
            m_configure = [&](SearchRun &r) {
                r.setShareCountListings(share);
                r.setPrefetchThreads(threads);
            };
            QFile::remove(g_SearchLogFile);
            m_window.pane.clear();
            // The counter runs on for the whole process, so the reads of one search are the
            // difference between after and before.
            const qint64 before = FolderReads().load();
            search();
            Outcome out;
            out.reads = FolderReads().load() - before;
            out.rows = gridRows(m_window.tvwPL());
            for (const QString &l : log()) {
                // The line with the time taken differs from run to run and is left out here, and
                // out of the pane below.
                if (!l.startsWith(u"Zeitaufwand"_s))
                    out.log << l;
            }
            out.pane = m_window.pane.filter(QRegularExpression(u"^(?!.*Zeitaufwand)"_s));
            const SearchCounters &sc = m_run->m_Counters;
            const CompareCounters &cc = counters();
            out.counts = { sc.FilesTotal, sc.ArchivesTotal, sc.FoldersSearched, sc.FoldersExcluded,
                cc.FilesFound, cc.ExcludedFiles, cc.ExcludedBytes, cc.DupCount, cc.Groups, cc.FilesizeAll };
            return out;
        };
        // The reference, with nothing shared and no threads. The searches that follow must match
        // it in everything but the number of reads.
        const Outcome again = run(false, 0);
        // More than two rows means at least a top node, a group and a file, so the comparison is
        // not one of empty grids.
        ASSERT_GT(again.rows.size(), 2);
        for (int threads : { 0, 2 }) {
            SCOPED_TRACE(threads);
            const Outcome once = run(true, threads);
            EXPECT_EQ(once.rows, again.rows);
            EXPECT_EQ(once.log, again.log);
            EXPECT_EQ(once.pane, again.pane);
            EXPECT_EQ(once.counts, again.counts);
            // The count reads every folder the walk searches, and the walk none again.
            const qint64 searched = m_run->m_Counters.FoldersSearched;
            EXPECT_EQ(once.reads, searched);
            // The reference reads each searched folder at least twice, once to count and once to
            // walk.
            EXPECT_GE(again.reads, 2 * searched);
        }
    }
}

TEST_F(SearchRunTest, TheCountReadAheadCountsAndLogsAsAPlainCount)
{
    // Nested folders, folders that cannot be read (not listed, not even
    // entered, one reached by a link), a loop, a link across, a filtered
    // folder and archives to count, read by the count itself and ahead of
    // it on one or several threads: the same counts, log, pane and rows.
    const std::string complaint = asUnprivileged([&]() -> QString {
        const QByteArray contents[] = { "", "x", bytes(3000, 1), bytes(3000, 2), "same" };
        QString out;
        for (quint32 seed : { 31u, 32u, 33u }) {
            QTemporaryDir base;
            if (!base.isValid())
                return u"no folder"_s;
            QRandomGenerator rng(seed);
            const QString root = base.filePath(u"src"_s);
            // The source itself is entry 0 and every later folder is made below an earlier one, so
            // a parent has a lower index than its child.
            QStringList folders = { root };
            for (int i = 0; i < 60; ++i) {
                const QString folder = folders[rng.bounded(folders.size())] + u"/d"_s + QString::number(i);
                folders << folder;
                QDir().mkpath(folder);
            }
            for (int i = 0; i < 200; ++i) {
                QFile f(folders[rng.bounded(folders.size())] + u"/f"_s + QString::number(i)
                    + (rng.bounded(4) == 0 ? u".zip"_s : u".txt"_s));
                const QByteArray &content = contents[rng.bounded(int(std::size(contents)))];
                if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
                    return u"no file"_s;
            }
            QDir().mkpath(folders[9] + u"/skipme"_s);
            // Opening for writing is enough to create the file. It stays empty and is closed when
            // the temporary object ends.
            QFile(folders[9] + u"/skipme/f"_s).open(QIODevice::WriteOnly);
            const QByteArray up = FileNameToBytes(QString(folders[5] + u"/up"_s));
            const QByteArray across = FileNameToBytes(QString(folders[7] + u"/across"_s));
            // The link offers a second route to a locked folder, which must not lead to a second
            // error line or count.
            const QByteArray toLocked = FileNameToBytes(QString(folders[8] + u"/tolocked"_s));
            if (::symlink("..", up.constData()) != 0
                || ::symlink(FileNameToBytes(folders[3]).constData(), across.constData()) != 0
                || ::symlink(FileNameToBytes(folders[11]).constData(), toLocked.constData()) != 0)
                return u"no link"_s;
            // Locked only after all files and links are in place, since nothing could be added to
            // them afterwards.
            const QString locked[] = { folders[11], folders[20], folders[33] };
            ::chmod(FileNameToBytes(locked[0]).constData(), 0300); // entered, not listed
            ::chmod(FileNameToBytes(locked[1]).constData(), 0000);
            ::chmod(FileNameToBytes(locked[2]).constData(), 0300);
            g_SearchLogFile = base.filePath(u"search.txt"_s);
            m_setup.tempFolder = base.filePath(u"tmp"_s);
            m_setup.folderFilterOn = true;
            m_setup.folderFilters = { { true, u"skipme"_s } };
            m_setup.scanArchives = true;
            m_setup.archiveKinds = {};
            m_setup.archiveKinds[size_t(ArchiveKindOf(u"zip"_s))] = true;
            m_setup.sources.clear();
            // A subfolder first, then the whole tree around it, then a single folder without
            // subfolders, so the sources overlap and folders already met come up again.
            addSource(folders[1]);
            addSource(root);
            addSource(folders[2], false);

            struct Outcome
            {
                QStringList rows, log, pane;
                QList<qint64> counts;
            };
            // The argument is the number of threads that list folders ahead of the count. With 0
            // the count reads every folder itself.
            const auto run = [&](int listers) {
                m_configure = [&](SearchRun &r) { r.setCountListers(listers); };
                QFile::remove(g_SearchLogFile);
                m_window.pane.clear();
                ScriptedMsgBox box;
                search();
                Outcome o;
                o.rows = gridRows(m_window.tvwPL());
                for (const QString &l : log()) {
                    if (!l.startsWith(u"Zeitaufwand"_s))
                        o.log << l;
                }
                o.pane = m_window.pane.filter(QRegularExpression(u"^(?!.*Zeitaufwand)"_s));
                const SearchCounters &sc = m_run->m_Counters;
                const CompareCounters &cc = counters();
                o.counts = { sc.FilesTotal, sc.ArchivesTotal, sc.ArchivesScanned, sc.FoldersSearched,
                    sc.FoldersExcluded, sc.FoldersUnreadable, cc.FilesFound, cc.DupCount, cc.Groups };
                return o;
            };
            const Outcome plain = run(0);
            const auto expect = [&](bool ok, const QString &what) {
                if (!ok)
                    out += u"seed "_s + QString::number(seed) + u": "_s + what + u"\n"_s;
            };
            expect(plain.rows.size() > 2, u"duplicates found"_s);
            // Entry 5 is the number of unreadable folders. Three are locked, but one that lies
            // below the folder that cannot be entered is not reached, so at least two are asked
            // for.
            expect(plain.counts[5] >= 2, u"unreadable folders: "_s + QString::number(plain.counts[5]));
            expect(plain.counts[1] > 0, u"archives counted"_s);
            // One thread and several: however the listings arrive, errors must be logged at the
            // same place and in the same order as in the plain count.
            for (int listers : { 1, 4 }) {
                const Outcome ahead = run(listers);
                const QString with = u" with "_s + QString::number(listers) + u" listers"_s;
                expect(ahead.rows == plain.rows, u"rows"_s + with);
                expect(ahead.log == plain.log,
                    u"log"_s + with + u": "_s + ahead.log.join(u" | "_s) + u" against "_s
                        + plain.log.join(u" | "_s));
                expect(ahead.pane == plain.pane, u"pane"_s + with);
                expect(ahead.counts == plain.counts, u"counts"_s + with);
            }
            // Unlocked in rising order of index. A folder's parent has the lower index, so an
            // outer folder is opened before chmod has to pass through it to an inner one.
            for (const QString &l : locked)
                ::chmod(FileNameToBytes(l).constData(), 0700);
        }
        return out;
    });
    EXPECT_EQ(complaint, "");
}

TEST_F(SearchRunTest, TheRootFolderIsSearchedBelowItNotBelowTheCurrentFolder)
{
    // A search of "/" inside a private root (a child that changed its root
    // to a small tree), started in a folder that holds look-alikes.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const auto put = [&](const QString &relative, const QByteArray &content) {
        QDir().mkpath(QFileInfo(root.filePath(relative)).path());
        QFile f(root.filePath(relative));
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    };
    // The pair a/x and b/deep/y has to be found below the root, and c/z differs from it.
    ASSERT_TRUE(put(u"a/x"_s, "same") && put(u"b/deep/y"_s, "same") && put(u"c/z"_s, "other"));
    // The same relative paths once more below elsewhere, with other content of the same length. A
    // path that lost its leading slash would open these instead of the files meant.
    ASSERT_TRUE(put(u"elsewhere/a/x"_s, "else") && put(u"elsewhere/b/deep/y"_s, "else"));
    // Runs apart from the test process, because a changed root cannot simply be undone. The result
    // comes back as text.
    const test::ChildText child = test::RunForText([&] {
        // The program opens libcrypto at its start; below the new root
        // there is none to open.
        for (const quint32 id : { CALG_MD5, CALG_SHA1, CALG_SHA_256, CALG_SHA_384, CALG_SHA_512 })
            CryptoLibrary::Shared().digest(id);
        QString out;
        // The new root first, then the current folder inside it. A relative a/x now leads to
        // /elsewhere/a/x and no longer to /a/x.
        if (::chroot(FileNameToBytes(root.path()).constData()) != 0 || ::chdir("/elsewhere") != 0) {
            out = u"skip"_s;
        } else {
            // From here on paths start at the new root, so log and temporary folder need places
            // that exist or can be made there.
            g_SearchLogFile = u"/search.txt"_s;
            m_setup.tempFolder = u"/tmp"_s;
            m_setup.sources.clear();
            addSource(u"/"_s);
            ScriptedMsgBox box;
            search();
            QStringList names;
            TreeListModel &grid = m_window.tvwPL();
            for (int i = 0; i < grid.rowCount(); ++i) {
                const TreeListRowId row = grid.rowAt(i);
                if (grid.level(row) == 2)
                    names << JoinPath(
                        grid.cell(row, u"path").toString(), grid.cell(row, u"dupname").toString());
            }
            names.sort();
            // The number of files counted, the number walked and the grouped paths, so that one
            // text covers all three.
            out = QString::number(m_run->m_Counters.FilesTotal) + u' '
                + QString::number(counters().FilesFound) + u' ' + names.join(u","_s);
        }
        return out.toUtf8();
    });
    ASSERT_TRUE(child.ok) << child.status;
    const QByteArray &got = child.text;
    if (got == "skip")
        GTEST_SKIP() << "cannot change the root here";
    // The five files and the log, each by its own path: the pair below the
    // root is not taken for the look-alikes below the current folder.
    EXPECT_EQ(got.toStdString(), "6 6 /a/x,/b/deep/y,/elsewhere/a/x,/elsewhere/b/deep/y");
}

TEST_F(SearchRunTest, CounterLabelsAreCurrentWheneverTheWindowHandlesEvents)
{
    // The counters are shown before each pump rather than at each change:
    // whatever the window can draw is the count of that moment, and the
    // last counts stay.
    for (int i = 0; i < 40; ++i) {
        const QByteArray content = bytes(100 + i, char(i));
        // Content i gets 1, 2 or 3 copies for i % 3 of 0, 1 or 2, spread over seven folders. Each
        // i has a size of its own, so no two contents mix.
        for (int copy = 0; copy < 1 + i % 3; ++copy)
            make(QByteArray("d" + QByteArray::number(i % 7) + "/f" + QByteArray::number(i) + "_"
                     + QByteArray::number(copy))
                     .constData(),
                content);
    }
    addSource(m_tree.path());
    // Pumps only, no full refresh of the panel between them.
    m_configure = [](SearchRun &r) { r.setRefreshIntervals(std::chrono::hours(1), std::chrono::hours(1)); };
    const auto grouped = [](qint64 n) { return VbFormatNumber(double(n), u"###,###,##0"_s); };
    // Mismatches are gathered during the search and checked once at the end, so one report shows
    // every label that lagged behind and by how much.
    QStringList stale;
    m_window.onPump = [&](int) {
        // A pump can come before the run has its search object, and until then there are no
        // counters to compare with.
        if (!m_run || !m_run->search())
            return;
        const CompareCounters &cc = counters();
        const auto shown = [&](RunLabel l) {
            const auto it = m_window.labels.find(l);
            return it == m_window.labels.end() ? QString() : it->second;
        };
        // Compared only from the first duplicate on, as a label that has not been written yet
        // gives an empty text instead of a 0.
        if (cc.DupCount > 0 && shown(RunLabel::lblDups) != grouped(cc.DupCount))
            stale << u"dups "_s + shown(RunLabel::lblDups) + u" of "_s + QString::number(cc.DupCount);
        if (cc.Groups > 0 && shown(RunLabel::lblGruppen) != grouped(cc.Groups))
            stale << u"groups "_s + shown(RunLabel::lblGruppen) + u" of "_s + QString::number(cc.Groups);
    };
    EXPECT_FALSE(search());
    m_window.onPump = nullptr;
    EXPECT_TRUE(stale.isEmpty()) << stale.join(u", "_s).toStdString();
    // Makes sure the hook really ran. Without pumps the list of mismatches would be empty too and
    // prove nothing.
    EXPECT_GT(m_window.pumps, 10);
    EXPECT_EQ(m_window.labels[RunLabel::lblDups], grouped(counters().DupCount));
    EXPECT_EQ(m_window.labels[RunLabel::lblGruppen], grouped(counters().Groups));
    EXPECT_EQ(m_window.labels[RunLabel::lblChecksumCreated], grouped(counters().ChecksumsCreated));
    // Of the 40 contents the 14 with i % 3 of 0 have a single copy, so 26 form a group.
    EXPECT_EQ(counters().Groups, 26);
}

} // namespace
} // namespace velmor
