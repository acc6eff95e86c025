/*
 * Checks the block-size functions by themselves and ByteComparer on real files in a temporary
 * tree. Tables of contents, cuts and expected results cover the exact and the percent comparison.
 * The remaining tests provoke failures: a missing file, a file cut short from inside the progress
 * callback, and a run state that asks for a skip or a stop.
 */
#include "search/compare/bytecomparer.h"

#include "records/searchstate.h"
#include "search/compare/comparesettings.h"
#include "tests/support/search/compare/comparetestfakes.h"
#include "tests/support/temptree.h"

#include <QFile>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

// Neighbouring bytes differ by 31 modulo 256, and the sequence repeats only after 256 bytes, so
// data read one byte off does not match. Seed 0 starts 0, 31, 62.
QByteArray pattern(qsizetype n, char seed = 0)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char((i * 31 + seed) & 0xff);
    return b;
}

// Flips bits with a mask that is not 0, so the byte is sure to change. b is a copy; the caller's
// array stays as it was.
QByteArray changedAt(QByteArray b, qsizetype i)
{
    b[i] = char(b[i] ^ 0x55);
    return b;
}

// GoogleTest builds a new fixture for each test, so a run state or setting changed in one test
// does not reach the next.
class ByteComparerTest : public ::testing::Test
{
protected:
    QString file(const char *name, const QByteArray &content)
    {
        return QString::fromUtf8(m_tree.createFile(name, content));
    }
    test::TempTree m_tree;
    CompareSettings m_settings;
    SearchRunControl m_run;
    test::RecordingLog m_log;
};

// The third case has a maximum below the start: 65536 is followed by 32768, and 1696 bytes remain
// of 100000. In the fourth the length is shorter than the start block.
TEST(CompareBlocks, GrowFromStartByStepToMaximum)
{
    struct Case
    {
        qint32 start, maximum, step;
        qint64 length;
        QList<qint32> blocks;
    };
    const Case cases[] = {
        { 16384, 32768, 16384, 100000, { 16384, 32768, 32768, 18080 } },
        { 65536, 1048576, 65536, 3000000,
            { 65536, 131072, 196608, 262144, 327680, 393216, 458752, 524288, 589824 } },
        { 65536, 32768, 16384, 100000, { 65536, 32768, 1696 } },
        { 16384, 32768, 16384, 1000, { 1000 } },
    };
    for (const Case &c : cases) {
        CompareSettings s;
        s.CompareBuffer = { c.start, c.maximum, c.step, 0 };
        QList<qint32> blocks;
        qint64 done = 0;
        // The step runs once more when done has reached the length; it then yields 0 and the
        // condition ends the loop.
        for (qint32 b = FirstCompareBlock(s, c.length); done < c.length;
             b = NextCompareBlock(s, b, done, c.length)) {
            blocks << b;
            done += b;
        }
        EXPECT_EQ(done, c.length);
        // Only the listed blocks are compared. The second case lists nine that add up to 2949120;
        // the tenth, 50880 bytes, is covered by the check of done.
        EXPECT_EQ(blocks.mid(0, c.blocks.size()), c.blocks) << c.length;
    }
}

TEST_F(ByteComparerTest, ExactComparisonTable)
{
    const QByteArray base = pattern(100000);
    // Longer than two chunks of 4 MiB, so the comparison has to refill its buffers on the way.
    const QByteArray large = pattern((9 << 20) + 777, 5);
    struct Case
    {
        const char *what;
        QByteArray first, second;
        qint32 cut1Start, cut1End, cut2Start, cut2End, endBlock;
        qint32 result;
    };
    // The two cut cases mark the limit: 2 + 2 equals the size of 4 and leaves nothing to compare,
    // while 3 + 3 passes it, so the cuts are dropped and the last byte differs.
    const Case cases[] = {
        { "equal", base, base, 0, 0, 0, 0, 0, BytesEqual },
        { "differ at the start", base, changedAt(base, 0), 0, 0, 0, 0, 0, BytesDiffer },
        { "differ in the middle", base, changedAt(base, 50000), 0, 0, 0, 0, 0, BytesDiffer },
        { "differ at the end", base, changedAt(base, 99999), 0, 0, 0, 0, 0, BytesDiffer },
        { "end block first", base, changedAt(base, 99999), 0, 0, 0, 0, 32768, BytesDiffer },
        { "end block, equal", base, base, 0, 0, 0, 0, 32768, BytesEqual },
        { "unequal lengths", base, base.left(99999), 0, 0, 0, 0, 0, BytesDiffer },
        { "both empty", {}, {}, 0, 0, 0, 0, 0, BytesEqual },
        { "cuts leave equal middles", "HEAD" + base + "t", "H" + base + "tail", 4, 1, 1, 4, 0, BytesEqual },
        { "cuts cover the whole file", "abcd", "wxyz", 2, 2, 1, 3, 0, BytesEqual },
        // Cuts that pass the file's end are dropped: the whole files differ.
        { "cuts past the end", "abcd", "abce", 3, 3, 3, 3, 0, BytesDiffer },
        // Blocks are served from reads of several megabytes: across their seams.
        { "equal across large reads", large, large, 0, 0, 0, 0, 0, BytesEqual },
        { "differ past the first large read", large, changedAt(large, (4 << 20) + 16383), 0, 0, 0, 0, 0,
            BytesDiffer },
        { "differ in the last byte, cut heads", "x" + large, "yz" + changedAt(large, large.size() - 1), 1, 0,
            2, 0, 0, BytesDiffer },
    };
    for (const Case &c : cases) {
        // The comparer keeps a reference to these settings; 0 turns the look at the file's end
        // off.
        m_settings.CompareFileEndBlock = c.endBlock;
        ByteComparer cmp(m_settings, m_run);
        QString error;
        // The table names the first file's cuts first, but the call takes the second file's cuts
        // first.
        const qint32 r = cmp.Search_CompareFileContent(
            file("a", c.first), file("b", c.second), c.cut2Start, c.cut2End, c.cut1Start, c.cut1End, error);
        EXPECT_EQ(r, c.result) << c.what;
        // A difference is a normal result and carries no text.
        EXPECT_TRUE(error.isEmpty()) << c.what << ": " << error.toStdString();
    }
}

TEST_F(ByteComparerTest, PercentComparisonCountsDifferingBytes)
{
    const QByteArray base = pattern(1000);
    QByteArray fivePercent = base;
    // Changes bytes 0, 20, 40 up to 980: 50 of 1000, which is exactly 5 percent.
    for (int i = 0; i < 50; ++i)
        fivePercent[i * 20] = char(fivePercent[i * 20] ^ 1);
    struct Case
    {
        QByteArray second;
        quint8 percent;
    };
    const Case cases[] = { { base, 100 }, { changedAt(base, 500), 99 }, { fivePercent, 95 } };
    for (const Case &c : cases) {
        ByteComparer cmp(m_settings, m_run);
        QString error;
        quint8 percent = 0;
        // BytesEqual is expected for the differing files too, because in this mode it only says
        // that the count was completed.
        EXPECT_EQ(cmp.Search_CompareFileContentPercent(
                      file("a", base), file("b", c.second), 0, 0, 0, 0, error, percent),
            BytesEqual);
        EXPECT_EQ(percent, c.percent);
    }
    ByteComparer cmp(m_settings, m_run);
    QString error;
    quint8 percent = 0;
    EXPECT_EQ(
        cmp.Search_CompareFileContentPercent(file("e1", {}), file("e2", {}), 0, 0, 0, 0, error, percent),
        BytesEqual);
    EXPECT_EQ(percent, 100);
}

TEST_F(ByteComparerTest, FailuresAreResultsWithTexts)
{
    ByteComparer cmp(m_settings, m_run);
    QString error;
    const QString a = file("a", "x");
    const QString missing = m_tree.path() + u"/missing"_s;
    EXPECT_EQ(cmp.Search_CompareFileContent(a, missing, 0, 0, 0, 0, error), BytesOpenSecondFailed);
    EXPECT_TRUE(error.startsWith(u"CreateFileWide2: #2 - "_s)) << error.toStdString();
    EXPECT_EQ(cmp.Search_CompareFileContent(missing, a, 0, 0, 0, 0, error), BytesOpenFirstFailed);
    EXPECT_TRUE(error.startsWith(u"CreateFileWide1: "_s));
    // Starts at a value other than 0 to show that a failed call resets it.
    quint8 percent = 7;
    EXPECT_EQ(
        cmp.Search_CompareFileContentPercent(a, missing, 0, 0, 0, 0, error, percent), BytesOpenSecondFailed);
    EXPECT_TRUE(error.startsWith(u"CreateFileWide4: "_s));
    EXPECT_EQ(percent, 0);
}

// The first block already brings all 100000 bytes into the buffer, so the contents still compare
// equal after the cut. The error comes from the check of the open files after the loop.
TEST_F(ByteComparerTest, FileThatShrinksDuringTheComparisonIsAnErrorNotEqual)
{
    const QByteArray base = pattern(100000);
    const QString a = file("a", base);
    const QString b = file("b", base);
    test::RecordingProgress progress;
    // Pending input makes the comparer call doEvents after the first block without waiting for the
    // refresh interval.
    progress.pendingInput = true;
    progress.onEvents = [&] { QFile::resize(b, 20000); };
    ByteComparer cmp(m_settings, m_run);
    cmp.setProgress(&progress);
    QString error;
    EXPECT_EQ(cmp.Search_CompareFileContent(a, b, 0, 0, 0, 0, error), BytesReadSecondFailed);
    EXPECT_TRUE(error.startsWith(u"ReadFile2: "_s)) << error.toStdString();
}

// The files are equal and longer than the first block; an exact run that ended within one block
// would not look at the state.
TEST_F(ByteComparerTest, SkipEndsOnlyTheCurrentComparison)
{
    const QByteArray base = pattern(100000);
    const QString a = file("a", base);
    const QString b = file("b", base);
    for (qint32 state : { SearchSkipComparison, SearchStop }) {
        m_run.State.store(state);
        ByteComparer cmp(m_settings, m_run);
        QString error;
        EXPECT_EQ(cmp.Search_CompareFileContent(a, b, 0, 0, 0, 0, error), BytesInterrupted);
        // A skip is reset to running by the comparison itself, while a stop must survive it.
        EXPECT_EQ(m_run.State.load(), state == SearchSkipComparison ? SearchRunning : SearchStop);
    }
}

} // namespace
} // namespace velmor
