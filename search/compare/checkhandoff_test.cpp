// The hand-off between the walk and the per-file check when the files are
// announced on a thread of their own.
#include "search/compare/checkhandoff.h"

#include "platform/files/filename.h"
#include "platform/files/pathhelpers.h"
#include "records/hashingstate.h"
#include "records/searchstate.h"
#include "search/compare/checksumstore.h"
#include "search/compare/comparesettings.h"
#include "search/compare/contentreader.h"
#include "search/compare/duplicatesearch.h"
#include "tests/support/search/compare/comparetestfakes.h"
#include "tests/support/temptree.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace velmor {
namespace {

using namespace std::chrono_literals;

constexpr int kBatch = 64; // the files the walk hands in at a time
constexpr int kFiles = 20 * kBatch;
constexpr int kMaxWaiting = 10 * kBatch; // files announced ahead of the check at most

int indexOf(const QString &path)
{
    return xGetFileName(path).mid(1).toInt();
}

// A store that holds nothing and keeps the announcing thread at two points:
// at its first question until the walk waits for announced files (it has
// handed in as many as may wait), and at the second batch handed in after
// that until the check has taken a file of the first (or a few seconds have
// passed).
class GatedStore final : public ChecksumStore
{
public:
    bool DB_Get_Hash(const QString &, FileInfoRecord &) override { return false; }
    void DB_Save_Hash(const QString &, const FileInfoRecord &) override { }
    bool DB_Get_Hash_With_First(const QString &path, FileInfoRecord &, QByteArray &first, bool ahead) override
    {
        first.clear();
        if (!ahead)
            return false;
        std::unique_lock lock(m_lock);
        if (!m_firstAsked) {
            m_firstAsked = true;
            m_changed.notify_all();
            // Batches handed in from here on wait behind the one being announced.
            laterBatch = (m_added + kBatch - 1) / kBatch * kBatch;
            m_changed.wait_for(lock, 10s, [this] { return m_added >= kMaxWaiting; });
        } else if (indexOf(path) >= laterBatch + kBatch && !m_secondAsked) {
            m_secondAsked = true;
            checkedWhileAnnouncing = m_changed.wait_for(lock, 10s, [this] { return m_laterChecked; });
        }
        return false;
    }
    // Until the announcing thread asks about the first file: a thread that
    // starts late would otherwise find every batch handed in already.
    void waitFirstAsked()
    {
        std::unique_lock lock(m_lock);
        m_changed.wait_for(lock, 10s, [this] { return m_firstAsked; });
    }
    void noteAdded()
    {
        std::lock_guard lock(m_lock);
        ++m_added;
        m_changed.notify_all();
    }
    void noteChecked(int index)
    {
        std::lock_guard lock(m_lock);
        if (m_firstAsked && index >= laterBatch && index < laterBatch + kBatch) {
            m_laterChecked = true;
            m_changed.notify_all();
        }
    }

    int added()
    {
        std::lock_guard lock(m_lock);
        return m_added;
    }

    int laterBatch = 0;
    bool checkedWhileAnnouncing = false;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_added = 0;
    bool m_firstAsked = false;
    bool m_secondAsked = false;
    bool m_laterChecked = false;
};

// Files the walk handed in while the announcing thread was held (by the
// store's load, say) reach the check batch by batch as each is announced,
// not all at once after the last of them.
TEST(CheckHandOff, EachAnnouncedBatchReachesTheCheckBeforeTheNextIsAnnounced)
{
    CurrentHashingState() = HashingState::ForChecksumAlgorithm(1);
    test::TempTree tree;
    CompareSettings settings;
    settings.SearchMethod = 0;
    settings.m_Suche_Size = settings.m_Suche_Content = true;
    settings.m_GruppenID = 3;
    settings.UseDatabase = true;
    settings.SourceFolders = { tree.path() };
    // Pairs of one size: the store is asked about every file.
    QStringList paths;
    for (int n = 0; n < kFiles; ++n) {
        const QByteArray name = "f" + QByteArray::number(n).rightJustified(4, '0');
        paths << FileNameFromBytes(tree.createFile(name, QByteArray(100 + n / 2, char('a' + n % 2))));
    }
    TreeListModel grid;
    test::RecordingLog log;
    GatedStore store;
    FileContentReader reader(CALG_MD5, 16, 1 << 20);
    DuplicateSearch search(grid, settings);
    search.setLog(&log);
    search.setChecksumStore(&store);
    search.setContentReader(&reader);
    search.setStagedComparison(true);
    search.rows().Report_Create_Root_Node();
    search.enableChecksumPrefetch(2);
    ASSERT_TRUE(search.announcesAhead());
    QList<int> checked;
    {
        CheckHandOff handOff(
            search,
            [&](WalkFile &f) {
                checked << indexOf(f.fullPath);
                store.noteChecked(checked.back());
                search.m_CurrentSourceNr = f.sourceNr;
                search.Search_CheckFile(f);
            },
            kMaxWaiting);
        for (const QString &p : paths) {
            if (store.added() == kBatch)
                store.waitFirstAsked();
            const QFileInfo info(p);
            WalkFile file;
            file.folder = tree.path();
            file.fileName = info.fileName();
            file.size = info.size();
            handOff.add(std::move(file));
            store.noteAdded();
        }
        handOff.flush();
    }
    ASSERT_LE(store.laterBatch + 2 * kBatch, kMaxWaiting);
    EXPECT_TRUE(store.checkedWhileAnnouncing);
    // In walk order, each file once; no pair is a duplicate.
    ASSERT_EQ(checked.size(), kFiles);
    for (int n = 0; n < kFiles; ++n)
        ASSERT_EQ(checked[n], n);
    EXPECT_EQ(search.counters().DupCount, 0);
}

} // namespace
} // namespace velmor
