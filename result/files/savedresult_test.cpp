/*
 * Saves small results built in a fake window, then loads them back, whole or damaged, and compares
 * bytes, rows, totals and messages. Tests mostly fill grid, counters and source folders through
 * build or buildDefault, name the result in view.ReportFileName and call the saver; the files land
 * in a temporary data folder. Failures are provoked by a save fault, a cancel, changed bytes or
 * odd file types, and loads that could hang or eat memory run in a child process. Many expected
 * numbers come from buildDefault, so a change there reaches into several tests.
 */
#include "result/files/savedresult.h"

#include "platform/files/filename.h"
#include "platform/globals.h"
#include "records/searchstate.h"
#include "tests/support/result/files/fileopsfakes.h"
#include "result/view/resultview.h"
#include "tests/support/result/view/resultviewfakes.h"
#include "search/compare/resultcounters.h"
#include "tests/support/inchild.h"
#include "ui/runtime/treelist/treelistprintdialog.h"
#include "ui/runtime/treelist/treelistview.h"

#include <QPrinter>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

using TestHost = test::ScriptedResultHost;

// A file that cannot be opened reads as "<missing>", so it never passes for an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Fixture with its own data folder and a window made of fakes. The members depend on declaration
// order: view and saver hold references to those above them, and dir is destroyed last when the
// test ends.
class SavedResultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        g_DataPath = dir.path() + u"/"_s;
        QDir().mkpath(dir.path() + u"/data"_s);
        files.log = dir.path() + u"/search.log"_s;
        QFile log(files.log);
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        // The byte \xe4 alone is not UTF-8 and the line ends are CRLF, so a log copy that passes
        // through text decoding or line-end conversion would differ.
        log.write("line 1\r\nl\xe4ne 2\r\n");
    }
    // The fault hook is static and outlives the saver; left set, it would make saves in later
    // tests fail.
    void TearDown() override { SavedResults::setSaveFault({}); }
    // Groups of (name, folder, size, checked, qnr).
    struct F
    {
        QString name;
        QString folder;
        qint64 size;
        int checked;
        int qnr;
    };
    // Puts a finished search into the window: one root row, a row per group and a row per file
    // under it, with the counters summed from the same values. Rows and counts from before are
    // dropped, but view.ReportFileName stays as it was.
    void build(const std::vector<std::vector<F>> &groups)
    {
        grid.clear();
        counters = {};
        const TreeListRowId root = files.Report_Create_Root_Node();
        for (const auto &g : groups) {
            const TreeListRowId group = grid.addChild(root, u"group"_s);
            qint64 sel = 0;
            for (const F &f : g) {
                const TreeListRowId row = grid.addChild(group, f.name);
                grid.setCell(row, u"dupname"_s, f.name);
                grid.setCell(row, u"path"_s, f.folder);
                grid.setCell(row, u"size"_s, QVariant::fromValue<qint64>(f.size));
                grid.setCell(row, u"qnr"_s, f.qnr);
                grid.setCheckState(row, f.checked);
                ++counters.DupCount;
                counters.FilesizeAll += f.size;
                if (f.checked) {
                    ++sel;
                    ++counters.DupCountSelected;
                    counters.FilesizeSelected += f.size;
                }
            }
            if (sel)
                grid.setCell(group, u"Sel"_s, sel);
        }
        // Three parallel lists: entry 1 of each says that /src/b is protected and has serial -7.
        // Folders 0 and 2 share serial 11.
        files.sources.paths = { u"/src/a"_s, u"/src/b"_s, u"/src/c"_s };
        files.sources.protectedFlags = { 0, 1, 0 };
        files.sources.serials = { 11, -7, 11 };
        view.m_GruppenID = 2;
        view.SearchMethod = 0;
        view.SearchCriteria = { 1, 0, 1, 0, 0, 0, 0 };
        grid.setTag(u"3 groups"_s);
        saver.m_SearchDescription = u"Name & size"_s;
    }
    // Three groups of 2, 1 and 3 files, which gives 1 + 3 + 6 = 10 rows. The sizes add up to 5 + 5
    // + 9 + 3 + 3 + 3 = 28, and the three checked files to 5 + 3 + 3 = 11; tests below expect
    // these numbers.
    void buildDefault()
    {
        const QString odd = FileNameFromBytes("caf\xe9.txt"); // not UTF-8
        build({ { { u"a.txt"_s, u"/src/a"_s, 5, 0, 0 }, { odd, u"/src/b"_s, 5, 1, 1 } },
            { { u"one.bin"_s, u"/src/c"_s, 9, 0, 2 } },
            { { u"x"_s, u"/src/a"_s, 3, 1, 0 }, { u"y"_s, u"/src/a"_s, 3, 1, 0 },
                { u"z"_s, u"/src/c"_s, 3, 0, 2 } } });
    }
    QString data(const QString &file) const { return dir.path() + u"/data/"_s + file; }
    // Finds the saver's temporary files by their ALS prefix. If that prefix changes, the list is
    // empty and the checks on it prove nothing.
    QStringList tempsLeft() const
    {
        return QDir(dir.path() + u"/data"_s).entryList({ u"ALS*"_s }, QDir::Files);
    }

    QTemporaryDir dir;
    TreeListModel grid;
    TestHost host;
    ResultCounters counters;
    ResultView view { grid, host, counters };
    test::FakeFileOpsHost files { grid };
    SavedResults saver { grid, view, host, files, counters };
};

TEST_F(SavedResultTest, HeaderBytesAreExact)
{
    buildDefault();
    view.ReportFileName = u"r1.vsr4a"_s;
    ASSERT_TRUE(saver.Report_Save(false, false)) << saver.lastError().toStdString();
    // The exact text, keys in file order with CRLF line ends. The numbers come from buildDefault;
    // Context1, ContextA1 and ContextS1 carry a folder's path, protected flag and serial, counted
    // from 1 while qnr counts from 0.
    const QString text
        = u"[General]\r\n"
          "DupCount=\"6\"\r\nDupCountSelected=\"3\"\r\nGroupID=\"2\"\r\nContextCount=\"3\"\r\n"
          "Context1=\"/src/a\"\r\nContextA1=\"0\"\r\nContextS1=\"11\"\r\n"
          "Context2=\"/src/b\"\r\nContextA2=\"1\"\r\nContextS2=\"-7\"\r\n"
          "Context3=\"/src/c\"\r\nContextA3=\"0\"\r\nContextS3=\"11\"\r\n"
          "ContextQserials=\"0\"\r\nTag=\"3 groups\"\r\nSearchMethod=\"0\"\r\n"
          "SearchCriteria=\"1010000\"\r\nFilesizeAll=\"28\"\r\nFilesizeSelected=\"11\"\r\n"
          "ListCount=\"3\"\r\nSearchCriteriaDesc=\"Name & size\"\r\nUnicode=\"0\"\r\nv=\"405\"\r\n"_s;
    // The mark FF FE, then two bytes per UTF-16 unit straight from memory, which matches the file
    // on a little-endian machine.
    QByteArray expected("\xFF\xFE", 2);
    expected.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    EXPECT_EQ(readAll(data(u"r1.ini4a"_s)), expected);
    EXPECT_EQ(readAll(data(u"r1.txt"_s)), readAll(files.log));
    EXPECT_TRUE(tempsLeft().isEmpty());

    // A method other than 0 writes no criteria; a second save starts the header afresh.
    view.SearchMethod = 1;
    // Just the paths shrink, the flags and serials keep three entries: the number of folders
    // written follows the paths.
    files.sources.paths.resize(1);
    ASSERT_TRUE(saver.Report_Save(false, false));
    const QByteArray again = readAll(data(u"r1.ini4a"_s));
    const QString back = QString::fromUtf16(
        reinterpret_cast<const char16_t *>(again.constData() + 2), (again.size() - 2) / 2);
    EXPECT_TRUE(back.contains(u"SearchCriteria=\"0000000\""_s));
    EXPECT_TRUE(back.contains(u"ContextCount=\"1\""_s));
    EXPECT_FALSE(back.contains(u"Context2"_s));
}

TEST_F(SavedResultTest, RoundTripRestoresRowsFoldersAndTotals)
{
    buildDefault();
    view.ReportFileName = u"round.vsr4a"_s;
    ASSERT_TRUE(saver.Report_Save(false, false));

    grid.clear();
    files.sources.clear();
    counters = {};
    // No file exists at this path yet, so the log compared below can only come from the load.
    files.log = dir.path() + u"/run2.log"_s;
    ASSERT_TRUE(saver.Report_Laden()) << saver.lastError().toStdString();
    ASSERT_EQ(grid.topLevelCount(), 1);
    const TreeListRowId root = grid.topLevelRow(0);
    ASSERT_EQ(grid.childCount(root), 3);
    EXPECT_EQ(grid.childCount(grid.child(root, 1)), 1); // the one-file group
    const TreeListRowId odd = grid.child(grid.child(root, 0), 1);
    // Back in bytes, the name must still hold the lone 0xE9; a trip through UTF-8 would have
    // replaced it.
    EXPECT_EQ(FileNameToBytes(grid.cell(odd, u"dupname").toString()), QByteArray("caf\xe9.txt"));
    EXPECT_EQ(grid.checkState(odd), 1);
    EXPECT_EQ(counters.DupCount, 6);
    EXPECT_EQ(counters.DupCountSelected, 3);
    EXPECT_EQ(counters.FilesizeAll, 28);
    EXPECT_EQ(counters.FilesizeSelected, 11);
    EXPECT_EQ(files.sources.paths, (std::vector<QString> { u"/src/a"_s, u"/src/b"_s, u"/src/c"_s }));
    EXPECT_EQ(files.sources.protectedFlags, (std::vector<quint8> { 0, 1, 0 }));
    EXPECT_EQ(files.sources.serials[1], -7);
    EXPECT_EQ(files.menus.size(), 3);
    EXPECT_EQ(grid.cell(root, u"desc").toString(), u"Name & size"_s);
    EXPECT_EQ(grid.tag().toString(), u"3 groups"_s);
    EXPECT_EQ(view.SearchCriteria[2], 1);
    EXPECT_EQ(readAll(files.log), readAll(data(u"round.txt"_s))); // the run's log continues the saved one
    EXPECT_EQ(files.loadedLog, data(u"round.txt"_s));

    // Saving the loaded result again keeps its rows.
    ASSERT_TRUE(saver.Report_Save(false, false));
    grid.clear();
    // The counters are not reset before this load, so a DupCount of 6 and not 12 shows that
    // loading replaces the totals instead of adding to them.
    ASSERT_TRUE(saver.Report_Laden());
    EXPECT_EQ(grid.rowCount(), 10);
    EXPECT_EQ(counters.DupCount, 6);
}

TEST_F(SavedResultTest, AutoSaveFillsGapsAndNamesAreChecked)
{
    EXPECT_EQ(SavedResults::AutoSaveName(data(QString())), u"AutoSave000"_s);
    for (const char *n : { "AutoSave000.vsr4a", "AutoSave002.vsr4a" }) {
        QFile f(data(QString::fromLatin1(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(SavedResults::AutoSaveName(data(QString())), u"AutoSave001"_s);
    for (const QString &bad :
        QStringList { u"a/b"_s, u"."_s, u".."_s, QString(QChar(0)) + u"x"_s, QString() })
        EXPECT_FALSE(SavedResults::isValidResultName(bad)) << bad.toStdString();

    // A refused name and a refused overwrite ask again; a cancel changes nothing.
    buildDefault();
    files.answers = { u"../evil"_s, u"AutoSave000"_s };
    host.answers = { 1, 7 }; // OK to the refusal, No to the overwrite
    EXPECT_FALSE(saver.Report_Save(true, false));
    // Each prompt offers the name refused before it, so the user can correct it: first nothing,
    // then "../evil", then "AutoSave000".
    EXPECT_EQ(files.defaults, (QStringList { QString(), u"../evil"_s, u"AutoSave000"_s }));
    EXPECT_FALSE(QFile::exists(dir.path() + u"/evil.vsr4a"_s));
    EXPECT_EQ(readAll(data(u"AutoSave000.vsr4a"_s)), QByteArray());

    // Nothing to save: no prompt.
    build({ { { u"a"_s, u"/src/a"_s, 1, 0, 0 } } });
    // The grid still holds a file row; the count of 0 is what makes the save return before any
    // prompt.
    counters.DupCount = 0;
    files.defaults.clear();
    EXPECT_FALSE(saver.Report_Save(true, true));
    EXPECT_TRUE(files.defaults.isEmpty());
}

TEST_F(SavedResultTest, FailureOrEscapeKeepsTheOldResult)
{
    buildDefault();
    view.ReportFileName = u"keep.vsr4a"_s;
    ASSERT_TRUE(saver.Report_Save(false, false));
    const QByteArray body = readAll(data(u"keep.vsr4a"_s)), header = readAll(data(u"keep.ini4a"_s)),
                     log = readAll(data(u"keep.txt"_s));
    // The window now differs from the saved result in its rows and, with the log emptied, in the
    // log too, so any file a failed save replaced would show.
    build({ { { u"other"_s, u"/src/a"_s, 1, 0, 0 }, { u"b"_s, u"/src/a"_s, 1, 0, 0 } } });
    QFile::resize(files.log, 0);

    for (const auto step : { SavedResults::StepBody, SavedResults::StepHeader, SavedResults::StepLog,
             SavedResults::StepRename }) {
        // The step is captured by value because the saver keeps the function after the loop
        // variable is gone.
        SavedResults::setSaveFault([step](SavedResults::SaveStep s) { return s == step; });
        host.boxes.clear();
        EXPECT_FALSE(saver.Report_Save(false, false)) << step;
        EXPECT_EQ(host.boxes.size(), 1) << step; // one message
        EXPECT_FALSE(host.busy);
    }
    SavedResults::setSaveFault({});
    // ESC during the row walk: no message.
    host.boxes.clear();
    host.run.State.store(3);
    EXPECT_FALSE(saver.Report_Save(false, false));
    // A cancel is used up by the save it stops: the state is back to running afterwards.
    EXPECT_EQ(host.run.State.load(), SearchRunning);
    EXPECT_TRUE(host.boxes.isEmpty());

    EXPECT_EQ(readAll(data(u"keep.vsr4a"_s)), body);
    EXPECT_EQ(readAll(data(u"keep.ini4a"_s)), header);
    EXPECT_EQ(readAll(data(u"keep.txt"_s)), log);
    EXPECT_TRUE(tempsLeft().isEmpty());
}

TEST_F(SavedResultTest, DamagedOrForgedResultsFailCleanly)
{
    buildDefault();
    view.ReportFileName = u"fz.vsr4a"_s;
    ASSERT_TRUE(saver.Report_Save(false, false));
    const QByteArray body = readAll(data(u"fz.vsr4a"_s));
    const QByteArray header = readAll(data(u"fz.ini4a"_s));
    const QByteArray runLog = readAll(files.log);
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const auto writeFile = [&](const QString &name, const QByteArray &bytes) {
        QFile f(data(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    // One load with the rules that hold whatever the files contain: the window is idle again, the
    // selected count lies between 0 and the total, and a refusal shows one message, adds no row
    // and leaves the log alone.
    const auto loadOnce = [&]() {
        host.boxes.clear();
        grid.clear(); // a fresh window
        const bool ok = saver.Report_Laden();
        EXPECT_FALSE(host.busy);
        EXPECT_GE(counters.DupCountSelected, 0);
        EXPECT_LE(counters.DupCountSelected, counters.DupCount);
        if (!ok) {
            EXPECT_EQ(host.boxes.size(), 1);
            EXPECT_LE(grid.rowCount(), 0);
            // Still true after an earlier load that worked, since the saved log is a copy of the
            // run's and brings back the same bytes.
            EXPECT_EQ(readAll(files.log), runLog); // the run's log stays
        }
        return ok;
    };

    // Truncation at every byte of the first record and at each later boundary.
    for (qsizetype cut = 0; cut < body.size(); cut += (cut < 200 ? 1 : 97)) {
        // The cuts go 0, 1, 2 up to 200 and then on by 97: 297, 394. The full length is never
        // reached, so every body is short while the untouched header still names three groups.
        writeFile(u"fz.vsr4a"_s, body.left(cut));
        EXPECT_FALSE(loadOnce()) << cut;
    }
    // Random damage: never a crash; whatever loads has sound totals.
    QRandomGenerator rng(7);
    for (int round = 0; round < 300; ++round) {
        QByteArray damaged = body;
        // The bound is drawn anew before each pass, so at least one and at most four bytes are
        // overwritten, some perhaps with the value they had.
        for (int k = 0; k < 1 + int(rng.bounded(4)); ++k)
            damaged[qsizetype(rng.bounded(quint32(damaged.size())))] = char(rng.bounded(256));
        writeFile(u"fz.vsr4a"_s, damaged);
        loadOnce();
    }
    writeFile(u"fz.vsr4a"_s, body);

    // Forged headers: lying totals are recomputed, bad numbers refused.
    const auto forge = [&](const QString &key, const QString &value) {
        QString text = QString::fromUtf16(
            reinterpret_cast<const char16_t *>(header.constData() + 2), (header.size() - 2) / 2);
        // The line break before and the = after make the match exact: DupCount does not find
        // DupCountSelected. The key must exist in the header.
        const qsizetype at = text.indexOf(u"\r\n"_s + key + u'=');
        const qsizetype end = text.indexOf(u"\r\n"_s, at + 2);
        text = text.left(at) + u"\r\n"_s + key + u"=\""_s + value + u'"' + text.mid(end);
        QByteArray bytes("\xFF\xFE", 2);
        bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        writeFile(u"fz.ini4a"_s, bytes);
    };
    struct Case
    {
        QString key, value;
        bool loads;
    };
    // 300 does not fit the 8-bit protected flag, and ListCount 4 disagrees with the three records.
    // 999 selected of 6 loads because the totals are counted from the rows.
    const Case cases[] = {
        { u"DupCountSelected"_s, u"999"_s, true },
        { u"DupCount"_s, u"abc"_s, false },
        { u"ContextA1"_s, u"300"_s, false },
        { u"ContextCount"_s, u"99999999999"_s, false },
        { u"ListCount"_s, u"4"_s, false },
        { u"ListCount"_s, u"0"_s, false },
        { u"SearchMethod"_s, u"-1"_s, false },
    };
    for (const Case &c : cases) {
        forge(c.key, c.value);
        EXPECT_EQ(loadOnce(), c.loads) << c.key.toStdString() << "=" << c.value.toStdString();
    }
    forge(u"DupCountSelected"_s, u"999"_s);
    ASSERT_TRUE(saver.Report_Laden());
    EXPECT_EQ(counters.DupCountSelected, 3);

    // A name that leaves the data folder is refused.
    view.ReportFileName = u"../fz.vsr4a"_s;
    EXPECT_FALSE(saver.Report_Laden());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// Records are read in steps: groups larger than a step and groups across its edges load
// as they were saved.
TEST_F(SavedResultTest, GroupsLargerThanAReadStepLoadWhole)
{
    std::vector<std::vector<F>> groups;
    for (int g = 0; g < 40; ++g) {
        std::vector<F> files;
        const int count = g == 5 ? 3000 : 2 + g % 3;
        for (int k = 0; k < count; ++k)
            files.push_back({ QString(g == 20 ? 200000 : 150, QChar(u'a' + k % 26)) + QString::number(k),
                u"/src/a"_s, k, k % 2, 0 });
        groups.push_back(files);
    }
    build(groups);
    view.ReportFileName = u"big.vsr4a"_s;
    ASSERT_TRUE(saver.Report_Save(false, false)) << saver.lastError().toStdString();
    // Guards the test itself: the body must exceed 2 MiB, or the records might all fit into one
    // read and cross no edge.
    ASSERT_GT(QFileInfo(data(u"big.vsr4a"_s)).size(), 2 << 20);
    const int rows = grid.rowCount();
    const ResultCounters saved = counters;
    grid.clear();
    counters = {};
    ASSERT_TRUE(saver.Report_Laden()) << saver.lastError().toStdString();
    EXPECT_EQ(grid.rowCount(), rows);
    EXPECT_EQ(counters.DupCount, saved.DupCount);
    EXPECT_EQ(counters.DupCountSelected, saved.DupCountSelected);
    // Group 38 has 2 + 38 % 3 = 4 files, and its last one, index 3, uses the letter d. It lies
    // near the end of the body, so a slip in a record before it would show here.
    const TreeListRowId last = grid.child(grid.topLevelRow(0), 38);
    EXPECT_EQ(grid.cell(grid.child(last, 3), u"dupname").toString(), QString(150, u'd') + u"3"_s);
    EXPECT_EQ(
        grid.cell(grid.child(grid.child(grid.topLevelRow(0), 20), 1), u"dupname").toString().size(), 200001);
}

// The header as text and back (UTF-16 LE with its mark).
QString headerText(const QByteArray &bytes)
{
    return QString::fromUtf16(
        reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

QByteArray headerBytes(const QString &text)
{
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return bytes;
}

QByteArray withValue(const QByteArray &header, const QString &key, const QString &value)
{
    QString text = headerText(header);
    const qsizetype at = text.indexOf(u"\r\n"_s + key + u'=');
    // The position found above is the break before the key, so the search for the line's end
    // starts behind it.
    const qsizetype end = text.indexOf(u"\r\n"_s, at + 2);
    return headerBytes(text.left(at) + u"\r\n"_s + key + u"=\""_s + value + u'"' + text.mid(end));
}

// A forged or damaged result loads nothing: one message names the file and the reason,
// and the window is as it was. Each load runs in a child that is ended after a few
// seconds, so a reader that blocks or reads on fails instead of hanging.
TEST_F(SavedResultTest, ForgedResultsLoadNothingAndSayWhy)
{
    buildDefault();
    view.ReportFileName = u"fg.vsr4a"_s;
    ASSERT_TRUE(saver.Report_Save(false, false));
    const QByteArray body = readAll(data(u"fg.vsr4a"_s));
    const QByteArray header = readAll(data(u"fg.ini4a"_s));
    const QByteArray runLog = readAll(files.log);
    const QString headerPath = data(u"fg.ini4a"_s), bodyPath = data(u"fg.vsr4a"_s);
    // The first record, to give the body one more than the header names.
    const qsizetype firstLength = 10 + qsizetype(quint8(body[6])) + (qsizetype(quint8(body[7])) << 8);

    // What takes the file's place: the case's bytes, nothing, a pipe that no one writes to, or a
    // link to a device that never ends. The last two would hang a reader that opens or reads
    // before it checks the file type.
    enum Kind { Bytes, Missing, Fifo, DevZero };
    struct Case
    {
        const char *what;
        bool inHeader; // which file the case changes
        Kind kind;
        QByteArray bytes;
        QString reason;
        bool namesBody = false; // the message names the body, not the changed file
    };
    QString noSection = headerText(header);
    noSection.remove(u"[General]\r\n"_s);
    // A ListCount that is no positive whole number is refused with the header named. One that
    // parses but disagrees with the three records is blamed on the body: 1e12 is the first kind,
    // 1000000000000 the second. The cut header ends right before the v line, at 2 bytes of mark
    // plus 2 per character.
    const std::vector<Case> cases = {
        { "ListCount 0", true, Bytes, withValue(header, u"ListCount"_s, u"0"_s), u"ListCount = '0'"_s },
        { "ListCount text", true, Bytes, withValue(header, u"ListCount"_s, u"abc"_s),
            u"ListCount = 'abc'"_s },
        { "ListCount 1e12", true, Bytes, withValue(header, u"ListCount"_s, u"1e12"_s),
            u"ListCount = '1e12'"_s },
        { "ListCount 2.5", true, Bytes, withValue(header, u"ListCount"_s, u"2.5"_s), u"ListCount = '2.5'"_s },
        { "ListCount 2", true, Bytes, withValue(header, u"ListCount"_s, u"2"_s), u"nennt 2 Gruppen"_s, true },
        { "ListCount 4", true, Bytes, withValue(header, u"ListCount"_s, u"4"_s), u"nennt 4 Gruppen"_s, true },
        { "ListCount 10^12", true, Bytes, withValue(header, u"ListCount"_s, u"1000000000000"_s),
            u"nennt 1000000000000 Gruppen"_s, true },
        { "no section", true, Bytes, headerBytes(noSection), u"keinen Abschnitt 'General'"_s },
        { "cut header", true, Bytes, header.left(2 + 2 * headerText(header).indexOf(u"\r\nv="_s)),
            u"'v' fehlt"_s },
        { "header cut in half", true, Bytes, header.left(header.size() / 2 + 1), u"'ListCount' fehlt"_s },
        { "other version", true, Bytes, withValue(header, u"v"_s, u"404"_s), u"File is not compatible"_s },
        { "no header", true, Missing, {}, u"#2 - No such file or directory"_s },
        { "header FIFO", true, Fifo, {}, u"Not a regular file: a named pipe"_s },
        { "header /dev/zero", true, DevZero, {}, u"Not a regular file: a character device"_s },
        { "no body", false, Missing, {}, u"#2 - No such file or directory"_s },
        { "body FIFO", false, Fifo, {}, u"Not a regular file: a named pipe"_s },
        { "body /dev/zero", false, DevZero, {}, u"Not a regular file: a character device"_s },
        { "one record more", false, Bytes, body + body.left(firstLength), u"nennt 3 Gruppen"_s },
        { "bytes after the records", false, Bytes, body + "xyz", u"beschädigt"_s },
        { "empty body", false, Bytes, QByteArray(), u"nennt 3 Gruppen"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = c.inHeader ? headerPath : bodyPath;
        const QString named = c.namesBody ? bodyPath : path;
        const QByteArray native = FileNameToBytes(path);
        // The path must be free before a pipe or link can be made there. The file has to exist,
        // because each round puts it back.
        ASSERT_EQ(::unlink(native.constData()), 0);
        if (c.kind == Bytes) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        } else if (c.kind == Fifo) {
            ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
        } else if (c.kind == DevZero) {
            ASSERT_EQ(::symlink("/dev/zero", native.constData()), 0);
        }

        // The window before the load: empty, with a group kind of its own.
        grid.clear();
        host.boxes.clear();
        files.sources.clear();
        files.menus.clear();
        // Differs from the 2 in the saved header, so a load that sets it before it fails is
        // caught.
        view.m_GruppenID = 7;
        // The child's state does not come back, so it answers with a code: 1 for a load that
        // worked, 2 to 6 for the check that failed.
        const test::ChildOutcome outcome = test::RunInChild(
            [&] {
                if (saver.Report_Laden())
                    return 1;
                if (host.boxes.size() != 1)
                    return 2;
                const QString box = host.boxes[0];
                if (!box.startsWith(u"Das Suchergebnis kann nicht geladen werden:"_s) || !box.contains(named))
                    return 3;
                if (!box.contains(c.reason))
                    return 4;
                if (grid.rowCount() != 0 || view.m_GruppenID != 7 || host.busy)
                    return 5;
                if (!files.menus.isEmpty() || files.sources.count() != 0 || readAll(files.log) != runLog)
                    return 6;
                return 0;
            },
            10);
        EXPECT_EQ(outcome.code, 0);

        ::unlink(native.constData());
        // The sound file returns after the pipe or link is gone; opening a leftover pipe for
        // writing would block, and the link would lead to the device.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.inHeader ? header : body);
    }
    // The sound result still loads.
    ASSERT_TRUE(saver.Report_Laden()) << saver.lastError().toStdString();
    EXPECT_EQ(grid.rowCount(), 10);
}

// A body far larger than the result it claims to be is refused by its size or at its
// first damaged record, without its bytes in memory: each load runs in a child that may
// map only 512 MiB more than it has, so a loader that reads the body whole dies there.
TEST_F(SavedResultTest, SparseBodiesAreRefusedWithoutTheirMemory)
{
    buildDefault();
    view.ReportFileName = u"sp.vsr4a"_s;
    ASSERT_TRUE(saver.Report_Save(false, false));
    const QByteArray bodyPath = FileNameToBytes(data(u"sp.vsr4a"_s));
    struct Case
    {
        qint64 size;
        QString reason;
    };
    // The first size is 2^32 + 1, one byte over the limit. The other two pass the size check and
    // fail at the zeros behind the third record; even 1 GiB is twice what the child may map.
    const Case cases[] = {
        { (qint64(4) << 30) + 1, u"File too large: 4294967297 bytes (at most 4294967296)"_s },
        { qint64(3) << 30, u"beschädigt"_s },
        { qint64(1) << 30, u"beschädigt"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        // The three records, then a hole up to the size.
        ASSERT_EQ(::truncate(bodyPath.constData(), c.size), 0);
        host.boxes.clear();
        grid.clear();
        const test::ChildOutcome outcome = test::RunInChild(
            [&] {
                if (saver.Report_Laden())
                    return 1;
                if (host.boxes.size() != 1 || !host.boxes[0].contains(c.reason))
                    return 2;
                return grid.rowCount() == 0 ? 0 : 3;
            },
            30, qint64(512) << 20);
        EXPECT_EQ(outcome.code, 0);
    }
}

// Printing goes through the grid's print call with the dialog: a PDF here.
TEST_F(SavedResultTest, PrintWritesTheGridThroughTheDialog)
{
    // Answers the print dialog without showing it: it counts the calls, points the printer at a
    // PDF file and returns true to go ahead.
    struct PdfDialog : TreeListPrintDialog
    {
        QString file;
        int asked = 0;
        bool ask(QPrinter &printer, int, QWidget *) override
        {
            ++asked;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return true;
        }
    } dialog;
    dialog.file = dir.path() + u"/result.pdf"_s;
    // The fixture's view outlives this widget, so setView(nullptr) must come before the end of the
    // test. An ASSERT in between would return early and skip it.
    TreeListView gridView(&grid);
    gridView.setPrintDialog(&dialog);
    view.setView(&gridView);
    files.Report_Create_Root_Node();
    saver.Report_print(); // only the root row: nothing
    EXPECT_EQ(dialog.asked, 0);
    buildDefault();
    saver.Report_print();
    EXPECT_EQ(dialog.asked, 1);
    EXPECT_TRUE(readAll(dialog.file).startsWith("%PDF"));
    view.setView(nullptr);
}

} // namespace
} // namespace velmor
