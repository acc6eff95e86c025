// A file that another program writes to while the search reads it is no
// one's duplicate: whatever route its bytes took (whole checksum, a first
// block that is the whole file, the checksum routine, the byte comparison),
// it leaves its group and the log names it.
#include "platform/files/filename.h"
#include "platform/files/finddata.h"
#include "platform/files/pathhelpers.h"
#include "records/blockreader.h"
#include "records/hashingstate.h"
#include "records/searchstate.h"
#include "search/compare/checkhandoff.h"
#include "search/compare/comparesettings.h"
#include "search/compare/duplicatesearch.h"
#include "tests/support/search/compare/comparetestfakes.h"
#include "tests/support/temptree.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QRandomGenerator>

#include <atomic>
#include <cctype>
#include <ostream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

// Append changes the file's size; RewriteSameSize keeps the size and alters a byte, so the size
// alone cannot show the change.
enum class Change { Append, RewriteSameSize };

// What the hook does to the file of inode g_target at its g_fireAt-th read.
std::atomic<ino_t> g_target { 0 };
// Counts the reads of the target file alone. The values the hook checks are atomic because reads
// can happen on worker threads.
std::atomic<int> g_reads { 0 };
std::atomic<int> g_fireAt { 1 };
std::atomic<Change> g_change { Change::Append };
QByteArray g_targetPath;

// Runs after a read with the reader's descriptor. The file is recognised by its inode, so reads of
// the two other copies pass through without being counted.
void changeTarget(int fd)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || st.st_ino != g_target.load())
        return;
    // The count must equal g_fireAt exactly, so the file is changed once and later reads leave it
    // as it is.
    if (g_reads.fetch_add(1) + 1 != g_fireAt.load())
        return;
    const int w = ::open(g_targetPath.constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(w, 0);
    if (g_change.load() == Change::Append) {
        ASSERT_EQ(::pwrite(w, "+", 1, st.st_size), 1);
    } else {
        // Same size, a byte that was read already now another, and a date
        // set back: the bytes read are no longer the file's.
        ASSERT_EQ(::pwrite(w, "\xff", 1, 0), 1);
        // The access time is left alone and the modification time goes back an hour, so a check
        // for a newer date would miss the change.
        const struct timespec times[2] = { { 0, UTIME_OMIT }, { st.st_mtim.tv_sec - 3600, 0 } };
        ASSERT_EQ(::futimens(w, times), 0);
    }
    ::close(w);
}

QByteArray noise(qsizetype n, quint32 seed)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator rng(seed);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char(rng.generate() & 0xff);
    // The rewrite puts 0xff at offset 0; with a zero there, it is certain to alter the content.
    b[0] = 0;
    return b;
}

struct Case
{
    const char *what;
    qint32 contentMode; // 0 bytes, 1 MD5
    bool staged;
    int threads;
    qint64 size;
    int fireAt; // the read of the changed file after which it changes
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.what;
}

// The hook is global. TearDown removes it even when a failed ASSERT leaves the test early, so it
// cannot fire in the next test.
class ReadChangeTest : public ::testing::TestWithParam<std::tuple<Case, Change>>
{
protected:
    void TearDown() override { SetAfterReadHook(nullptr); }
};

// Three files with the same content are searched by size and content, and the second is changed
// while it is read. The two others must still form a group, which shows that the change costs only
// the changed file its place.
TEST_P(ReadChangeTest, FileChangedWhileReadLeavesItsGroupAndIsLogged)
{
    const auto &[c, change] = GetParam();
    CurrentHashingState() = HashingState::ForChecksumAlgorithm(1);
    test::TempTree tree;
    CompareSettings settings;
    settings.SearchMethod = 0;
    settings.m_Suche_Size = settings.m_Suche_Content = true;
    settings.m_GruppenID = 3;
    settings.ContentCompareMode = c.contentMode;
    settings.SourceFolders = { tree.path() };
    const QByteArray content = noise(c.size, 7);
    const QString a = FileNameFromBytes(tree.createFile("a", content));
    const QString b = FileNameFromBytes(tree.createFile("b", content));
    const QString twin = FileNameFromBytes(tree.createFile("c", content));

    struct stat st = {};
    ASSERT_EQ(::stat(FileNameToBytes(b).constData(), &st), 0);
    // The target, the counter and the moment are set before the hook is installed, so no read sees
    // values of the case before.
    g_target = st.st_ino;
    g_targetPath = FileNameToBytes(b);
    g_reads = 0;
    g_fireAt = c.fireAt;
    g_change = change;
    SetAfterReadHook(changeTarget);

    TreeListModel grid;
    test::RecordingLog log;
    test::MemoryChecksumStore store;
    DuplicateSearch search(grid, settings);
    search.setLog(&log);
    search.setChecksumStore(&store);
    search.setStagedComparison(c.staged);
    search.rows().Report_Create_Root_Node();
    search.enableChecksumPrefetch(c.threads);
    {
        // The inner block ends the hand-off, after its flush, before the hook is taken away and
        // the grid is read.
        CheckHandOff handOff(
            search,
            [&](WalkFile &f) {
                search.m_CurrentSourceNr = f.sourceNr;
                search.Search_CheckFile(f);
            },
            c.threads > 0 ? 64 : 0, true);
        for (const QString &p : { a, b, twin }) {
            FindData fd;
            int error = 0;
            ASSERT_TRUE(FindDataOfPath(p, fd, error));
            WalkFile file;
            file.folder = xGetPath(p);
            file.fileName = xGetFileName(p);
            file.size = fd.size;
            file.dateModified = fd.lastWriteDate();
            file.dateCreated = fd.creationDate();
            file.attributes = qint32(fd.attributes);
            handOff.add(std::move(file));
        }
        handOff.flush();
    }
    SetAfterReadHook(nullptr);
    // Without this check a case whose file was read too seldom would never change it, and the test
    // would say nothing about the route.
    ASSERT_GE(g_reads.load(), c.fireAt) << "the file was not read as often as the case assumes";

    QStringList rows;
    const TreeListRowId root = search.rows().rootRow();
    for (int g = 0; g < grid.childCount(root); ++g) {
        const TreeListRowId group = grid.child(root, g);
        for (int f = 0; f < grid.childCount(group); ++f)
            rows << QString::number(g) + u'/' + grid.cell(grid.child(group, f), u"dupname").toString();
    }
    // Each entry is the group's number and the file's name, so this also shows that both remaining
    // files are in the same first group.
    EXPECT_EQ(rows, (QStringList { u"0/a"_s, u"0/c"_s })) << rows.join(u' ').toStdString();
    const QString logged = log.lines.join(u'\n');
    EXPECT_TRUE(logged.contains(b) && logged.contains(u"during the comparison"_s)) << logged.toStdString();
}

// Five routes with two kinds of change make ten tests. The whole-checksum cases change the file
// after its second read, the others after the first.
const Case kCases[] = {
    { "whole checksum on a worker", 1, true, 4, 40000, 2 },
    { "whole checksum, no workers", 1, true, 0, 40000, 2 },
    { "first block that is the whole file", 1, true, 0, 10000, 1 },
    { "checksum routine, block by block", 1, false, 0, 40000, 1 },
    { "byte comparison", 0, false, 0, 40000, 1 },
};

INSTANTIATE_TEST_SUITE_P(Routes, ReadChangeTest,
    ::testing::Combine(
        ::testing::ValuesIn(kCases), ::testing::Values(Change::Append, Change::RewriteSameSize)),
    [](const auto &info) {
        // Test names may hold letters, digits and underscores only: "byte comparison" becomes
        // "byte_comparison_append" or "byte_comparison_rewrite".
        std::string name = std::get<0>(info.param).what;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name + (std::get<1>(info.param) == Change::Append ? "_append" : "_rewrite");
    });

} // namespace
} // namespace velmor
