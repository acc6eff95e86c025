// The row queue: rows written on the queue's thread equal the rows written
// at once, whatever the caller does between them (a pump that reads the
// grid, a stop, a sort), and the views hear of them only on the caller's
// thread. Run as a stress loop: every case repeats with other interleavings.
#include "search/compare/resultrows.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/oledate.h"
#include "search/compare/comparecounters.h"
#include "search/compare/comparesettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <map>
#include <random>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

// Every row in list order: its level, parent's place, colours, picture and
// cells with their types.
QStringList dump(const TreeListModel &grid)
{
    QStringList lines;
    for (int i = 0; i < grid.rowCount(); ++i) {
        const TreeListRowId row = grid.rowAt(i);
        QString line = QString::number(grid.level(row)) + u' ' + QString::number(grid.rowNumber(row)) + u' '
            + QString::number(grid.backColour(row)) + u' ' + QString::number(grid.textColour(row)) + u' '
            + QString::number(grid.picture(row));
        for (const auto &[key, value] : grid.cells(row))
            line += u" | "_s + grid.keyName(key) + u'=' + QString::number(value.typeId()) + u':'
                + value.toString();
        lines << line;
    }
    return lines;
}

class RowQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        m_Settings.SourceFolders = { m_Dir.path() };
        m_Settings.ShowHardlinks = true;
        m_Settings.m_bShowFileSize = m_Settings.m_bShowFileDateModified = m_Settings.m_bShowFileDateCreated
            = m_Settings.m_bShowFileAttributes = true;
        m_Settings.m_bShowGroupSize = m_Settings.m_bShowGroupDateModified = true;
        m_Settings.m_DateFormat = u"dd.mm.yyyy hh:nn:ss"_s;
        // Files on the disk: some with a second link, some read by their
        // path (no walk identity), one archive for members.
        for (int i = 0; i < kFiles; ++i) {
            QFile f(m_Dir.path() + u"/f"_s + QString::number(i) + u".txt"_s);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(i % 7, 'x'));
        }
        for (int i = 0; i < kFiles; i += 5)
            ASSERT_EQ(
                ::link(QFile::encodeName(m_Dir.path() + u"/f"_s + QString::number(i) + u".txt"_s).constData(),
                    QFile::encodeName(m_Dir.path() + u"/l"_s + QString::number(i) + u".txt"_s).constData()),
                0);
        QFile zip(m_Dir.path() + u"/a.zip"_s);
        ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
        for (int i = 0; i < kFiles; ++i) {
            FileInfoRecord r;
            r.Name = u"f"_s + QString::number(i);
            r.Extension = u"txt"_s;
            r.ExtensionLength = 3;
            r.SIZE = i % 7;
            r.DateLastModified = OleDateFromParts(2024, 3, 1 + i % 20, 14, i % 60, 42);
            r.DateCreated = i % 3 ? r.DateLastModified : OleDateFromParts(2023, 1, 2, 3, 4, 5);
            r.Attributes = i % 4 == 0 ? 1 : 0;
            r.PicWidth = -1;
            r.GroupID = -1;
            r.SourceNr = 0;
            if (i % 11 == 3) {
                r.ArchiveType = 4;
                r.Path = u"/a.zip"_s;
                r.PathInsideZip = u"in/"_s + QString::number(i);
            } else if (i % 2) {
                r.WalkDevice = 1;
                r.WalkInode = quint64(1000 + i);
                r.WalkMtimeNs = 5;
                r.WalkCtimeNs = 6;
            }
            if (i % 13 == 1)
                r.IsReferenceFile = true;
            m_Records.push_back(r);
        }
    }

    // Groups of one to five files, in the order a search meets them; at
    // each step the caller may do something between two rows.
    QStringList fill(TreeListModel &grid, CompareCounters &counters, bool queued,
        const std::function<void(ResultRows &, TreeListModel &, int)> &between = {}, int afterRows = 0)
    {
        ResultRows rows(grid, m_Settings, counters);
        rows.Report_Create_Root_Node();
        if (queued)
            rows.startQueue(afterRows);
        EXPECT_EQ(rows.queueing(), queued && afterRows == 0);
        std::vector<TreeListRowId> groups;
        for (int i = 0; i < kFiles; ++i) {
            FileInfoRecord r = m_Records[size_t(i)];
            TreeListRowId group = 0;
            // Some files join an earlier group, looked up by its number.
            if (i % 9 == 4 && !groups.empty()) {
                group = rows.groupRow(qint32(groups.size() / 2));
            } else if (i % 3 == 0 || groups.empty()) {
                r.GroupID = rows.Search_AddNewGroup(group, r);
                EXPECT_EQ(r.GroupID, qint32(groups.size()));
                groups.push_back(group);
            } else {
                group = rows.groupRow(qint32(groups.size() - 1));
            }
            rows.Search_AddNodeFromCollection(r, group);
            // The caller's record learns its links whichever thread writes the row.
            if (r.ArchiveType == 0 && i % 5 == 0) {
                EXPECT_EQ(r.NumberOfLinks, 2) << i;
            }
            if (between)
                between(rows, grid, i);
        }
        rows.stopQueue();
        EXPECT_FALSE(rows.queueing());
        return dump(grid);
    }

    static constexpr int kFiles = 400;
    static constexpr int kRounds = 20;
    QTemporaryDir m_Dir;
    CompareSettings m_Settings;
    std::vector<FileInfoRecord> m_Records;
};

TEST_F(RowQueueTest, QueuedRowsEqualRowsWrittenAtOnce)
{
    TreeListModel direct;
    CompareCounters directCounters;
    const QStringList expected = fill(direct, directCounters, false);
    ASSERT_GT(expected.size(), kFiles);
    for (int round = 0; round < kRounds; ++round) {
        TreeListModel grid;
        CompareCounters counters;
        EXPECT_EQ(fill(grid, counters, true), expected);
        EXPECT_EQ(counters.DupCount, directCounters.DupCount);
        EXPECT_EQ(counters.Groups, directCounters.Groups);
        EXPECT_EQ(counters.FilesizeAll, directCounters.FilesizeAll);
        EXPECT_EQ(counters.SourceDupCount, directCounters.SourceDupCount);
        EXPECT_TRUE(grid.checkInvariants().isEmpty());
    }
}

TEST_F(RowQueueTest, APumpInTheMiddleOfAFillReadsEveryRowQueuedBeforeIt)
{
    std::mt19937 random(7);
    for (int round = 0; round < kRounds; ++round) {
        std::vector<bool> pumps(kFiles);
        for (int i = 0; i < kFiles; ++i)
            pumps[size_t(i)] = random() % 40 == 0;
        // The grid as rows written at once leave it at each pump.
        std::map<int, QStringList> seen;
        TreeListModel direct;
        CompareCounters directCounters;
        const QStringList expected
            = fill(direct, directCounters, false, [&](ResultRows &, TreeListModel &g, int i) {
                  if (pumps[size_t(i)])
                      seen[i] = dump(g);
              });
        TreeListModel grid;
        CompareCounters counters;
        const QStringList rows = fill(grid, counters, true, [&](ResultRows &r, TreeListModel &g, int i) {
            if (!pumps[size_t(i)])
                return;
            // A pump: the grid is whole up to the last row queued, and the
            // views may read it.
            r.drain();
            EXPECT_EQ(g.childCount(r.rootRow()), counters.Groups);
            EXPECT_EQ(dump(g), seen[i]) << i;
            EXPECT_TRUE(g.redraw());
        });
        EXPECT_EQ(rows, expected);
    }
}

// A message box or an error report during the walk runs an event loop that
// may paint the grid: the queued rows are in before it opens.
TEST_F(RowQueueTest, ABoxInTheMiddleOfAFillSeesEveryRowQueuedBeforeIt)
{
    std::map<int, QStringList> seen;
    TreeListModel direct;
    CompareCounters directCounters;
    fill(direct, directCounters, false, [&](ResultRows &, TreeListModel &g, int i) {
        if (i % 50 == 7)
            seen[i] = dump(g);
    });
    TreeListModel grid;
    CompareCounters counters;
    int boxes = 0;
    const MsgBoxHandler before = SetMsgBoxHandler([&](const MsgBoxRequest &) {
        ++boxes;
        return qint32(IDOK);
    });
    const ErrorReporter beforeReporter = SetErrorReporter([&](const ErrorReportRequest &) { ++boxes; });
    fill(grid, counters, true, [&](ResultRows &, TreeListModel &g, int i) {
        if (i % 50 != 7)
            return;
        if (i % 100 == 7)
            MsgBoxW(u"box"_s);
        else
            ReportError(ErrorReportRequest { u"report"_s, u"m"_s, 0, {}, {} });
        EXPECT_EQ(dump(g), seen[i]) << i;
    });
    SetMsgBoxHandler(before);
    SetErrorReporter(beforeReporter);
    EXPECT_EQ(boxes, int(seen.size()));
}

// The queue's thread starts only after the first rows were written at once;
// groups made before it are joined through it as well.
TEST_F(RowQueueTest, AQueueStartedLateWritesTheSameRows)
{
    TreeListModel direct;
    CompareCounters directCounters;
    const QStringList expected = fill(direct, directCounters, false);
    for (const int after : { 1, 37, 250 }) {
        SCOPED_TRACE(after);
        TreeListModel grid;
        CompareCounters counters;
        bool firstQueued = false, lastQueued = false;
        const QStringList rows = fill(
            grid, counters, true,
            [&](ResultRows &r, TreeListModel &, int i) {
                if (i == 0)
                    firstQueued = r.queueing();
                lastQueued = r.queueing();
            },
            after);
        EXPECT_EQ(firstQueued, after == 1);
        EXPECT_TRUE(lastQueued);
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(counters.DupCount, directCounters.DupCount);
        EXPECT_TRUE(grid.checkInvariants().isEmpty());
    }
}

TEST_F(RowQueueTest, AStopInTheMiddleOfAFillWritesTheRestAtOnce)
{
    TreeListModel direct;
    CompareCounters directCounters;
    const QStringList expected = fill(direct, directCounters, false);
    for (int round = 0; round < kRounds; ++round) {
        TreeListModel grid;
        CompareCounters counters;
        const int stopAt = kFiles * (round + 1) / (kRounds + 1);
        EXPECT_EQ(fill(grid, counters, true,
                      [&](ResultRows &r, TreeListModel &, int i) {
                          if (i == stopAt)
                              r.stopQueue();
                      }),
            expected);
    }
}

TEST_F(RowQueueTest, ASortAfterTheQueueStopsSortsEveryRow)
{
    TreeListModel direct;
    CompareCounters directCounters;
    fill(direct, directCounters, false);
    direct.sortAll(u"size", 0);
    direct.sortAll(u"dupname", 1);
    const QStringList expected = dump(direct);
    for (int round = 0; round < kRounds; ++round) {
        TreeListModel grid;
        CompareCounters counters;
        fill(grid, counters, true, [&](ResultRows &r, TreeListModel &, int i) {
            // The search's end in the middle of a fill: the rows queued so
            // far are in before the grid is sorted.
            if (i == kFiles - 1) {
                r.stopQueue();
                grid.sortAll(u"size", 0);
                grid.sortAll(u"dupname", 1);
            }
        });
        EXPECT_EQ(dump(grid), expected);
    }
}

TEST_F(RowQueueTest, TheViewsHearOfQueuedRowsOnlyOnTheCallersThread)
{
    for (int round = 0; round < kRounds; ++round) {
        TreeListModel grid;
        CompareCounters counters;
        std::atomic<int> elsewhere = 0, resets = 0;
        QThread *const caller = QThread::currentThread();
        const auto heard = [&] {
            if (QThread::currentThread() != caller)
                ++elsewhere;
        };
        QObject::connect(
            &grid, &TreeListModel::visibleRowsAboutToBeInserted, &grid, heard, Qt::DirectConnection);
        QObject::connect(&grid, &TreeListModel::visibleRowsInserted, &grid, heard, Qt::DirectConnection);
        QObject::connect(&grid, &TreeListModel::rowChanged, &grid, heard, Qt::DirectConnection);
        QObject::connect(&grid, &TreeListModel::allRowsChanged, &grid, heard, Qt::DirectConnection);
        QObject::connect(
            &grid, &TreeListModel::layoutReset, &grid,
            [&] {
                heard();
                ++resets;
            },
            Qt::DirectConnection);
        fill(grid, counters, true, [&](ResultRows &r, TreeListModel &, int i) {
            if (i % 50 == 49)
                r.drain();
        });
        EXPECT_EQ(elsewhere.load(), 0);
        EXPECT_GE(resets.load(), kFiles / 50);
        EXPECT_TRUE(grid.redraw());
    }
}

TEST_F(RowQueueTest, RowsThatReadTheOwnerAreWrittenAtOnce)
{
    m_Settings.ShowOwner = true;
    TreeListModel grid;
    CompareCounters counters;
    ResultRows rows(grid, m_Settings, counters);
    rows.Report_Create_Root_Node();
    rows.startQueue(0);
    EXPECT_FALSE(rows.queueing());
}

} // namespace
} // namespace velmor
