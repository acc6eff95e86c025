// The staged content comparison against the plain one, with a counting
// reader passed in so that what is read can be told from what is compared.
#include "platform/files/filename.h"
#include "platform/files/finddata.h"
#include "platform/files/pathhelpers.h"
#include "records/contentchecksum.h"
#include "records/hashingstate.h"
#include "records/searchstate.h"
#include "search/compare/checkhandoff.h"
#include "search/compare/checksumprefetch.h"
#include "search/compare/comparesettings.h"
#include "tests/support/search/compare/comparetestfakes.h"
#include "search/compare/contentreader.h"
#include "search/compare/duplicatesearch.h"
#include "search/compare/folderreadahead.h"
#include "tests/support/temptree.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

// Counts every first block and whole checksum asked for, per path. Reads the
// files themselves, or, given contentOf, content made up from the path.
class CountingReader final : public ContentReader
{
public:
    CountingReader()
        : m_Files(CALG_MD5, 16, 1 << 20)
    { }
    std::function<QByteArray(const QString &)> contentOf;
    // Called between the blocks of a whole checksum (a long read).
    std::function<bool(const std::function<bool()> &)> slowWhole;

    HashResult firstBlock(
        const QString &path, qint64 block, FirstBlockDigest &out, QString &errorText) override
    {
        {
            std::lock_guard lock(m_Lock);
            ++m_Firsts[path];
            m_LongestFirst = std::max(m_LongestFirst, block);
        }
        if (!contentOf)
            return m_Files.firstBlock(path, block, out, errorText);
        const QByteArray data = contentOf(path);
        out.size = data.size();
        out.digest = DigestOf(CALG_MD5, QByteArrayView(data).first(std::min<qsizetype>(block, data.size())));
        if (data.size() <= block)
            out.checksum = checksumOf(data);
        return HashResult::Done;
    }
    HashResult whole(const QString &path, const std::function<bool()> &stopped, QByteArray &checksum,
        QString &errorText) override
    {
        {
            std::lock_guard lock(m_Lock);
            ++m_Wholes[path];
        }
        if (slowWhole && !slowWhole(stopped))
            return HashResult::Interrupted;
        if (!contentOf)
            return m_Files.whole(path, stopped, checksum, errorText);
        checksum = checksumOf(contentOf(path));
        return HashResult::Done;
    }
    static QByteArray checksumOf(const QByteArray &data)
    {
        if (data.size() <= 16) {
            QByteArray padded = data;
            padded.resize(16, '\0');
            return padded;
        }
        return DigestOf(CALG_MD5, data);
    }
    int firsts(const QString &path) const
    {
        std::lock_guard lock(m_Lock);
        return m_Firsts.value(path);
    }
    int wholes(const QString &path) const
    {
        std::lock_guard lock(m_Lock);
        return m_Wholes.value(path);
    }
    int mostReadsOfOneFile() const
    {
        std::lock_guard lock(m_Lock);
        int most = 0;
        for (int n : m_Firsts)
            most = std::max(most, n);
        for (int n : m_Wholes)
            most = std::max(most, n);
        return most;
    }
    QString readTwice() const
    {
        std::lock_guard lock(m_Lock);
        QString out;
        for (auto it = m_Firsts.cbegin(); it != m_Firsts.cend(); ++it)
            if (it.value() > 1)
                out += u"first "_s + it.key() + u' ';
        for (auto it = m_Wholes.cbegin(); it != m_Wholes.cend(); ++it)
            if (it.value() > 1)
                out += u"whole "_s + it.key() + u' ';
        return out;
    }
    // The longest first block asked for.
    qint64 longestFirst() const
    {
        std::lock_guard lock(m_Lock);
        return m_LongestFirst;
    }
    qsizetype filesRead() const
    {
        std::lock_guard lock(m_Lock);
        return m_Firsts.size() + m_Wholes.size();
    }

private:
    FileContentReader m_Files;
    mutable std::mutex m_Lock;
    QHash<QString, int> m_Firsts;
    qint64 m_LongestFirst = 0;
    QHash<QString, int> m_Wholes;
};

QByteArray noise(qsizetype n, quint32 seed)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator rng(seed);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char(rng.generate() & 0xff);
    return b;
}

// What a search ended with: rows in order, totals and the stored checksums.
struct Outcome
{
    QStringList rows; // "group/path" in grid order
    qint64 groups = 0, dupCount = 0, filesizeAll = 0;
    QHash<QString, QByteArray> stored;
};

class StagedComparisonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CurrentHashingState() = HashingState::ForChecksumAlgorithm(1);
        m_settings.SearchMethod = 0;
        m_settings.m_Suche_Size = m_settings.m_Suche_Content = true;
        m_settings.m_GruppenID = 3;
        m_settings.SourceFolders = { m_tree.path() };
    }

    QString make(const QString &relative, const QByteArray &content)
    {
        return FileNameFromBytes(m_tree.createFile(FileNameToBytes(relative), content));
    }

    std::unique_ptr<DuplicateSearch> start(ContentReader *reader, bool staged, int threads)
    {
        m_grid.clear();
        auto search = std::make_unique<DuplicateSearch>(m_grid, m_settings);
        search->setLog(&m_log);
        search->setChecksumStore(&m_store);
        search->setContentReader(reader);
        search->setStagedComparison(staged);
        search->rows().Report_Create_Root_Node();
        search->enableChecksumPrefetch(threads);
        return search;
    }

    // Hands the files over as the walk does: through the batched hand-off
    // when checksums are made ahead, else one by one.
    void feed(DuplicateSearch &search, const QStringList &paths, int threads,
        const std::function<void(const QString &)> &beforeCheck = {},
        const std::function<void(const QString &)> &afterListing = {}, bool announceApart = true)
    {
        CheckHandOff handOff(
            search,
            [&](WalkFile &f) {
                if (beforeCheck)
                    beforeCheck(f.fullPath);
                search.m_CurrentSourceNr = f.sourceNr;
                search.Search_CheckFile(f);
            },
            threads > 0 ? 64 : 0, announceApart);
        for (const QString &p : paths) {
            FindData fd;
            int error = 0;
            ASSERT_TRUE(FindDataOfPath(p, fd, error)) << p.toStdString();
            WalkFile file;
            file.folder = xGetPath(p);
            file.fileName = xGetFileName(p);
            file.size = fd.size;
            file.dateModified = fd.lastWriteDate();
            file.dateCreated = fd.creationDate();
            file.attributes = qint32(fd.attributes);
            if (afterListing)
                afterListing(p);
            handOff.add(std::move(file));
        }
        handOff.flush();
    }

    Outcome outcome(DuplicateSearch &search) const
    {
        Outcome out;
        const TreeListRowId root = search.rows().rootRow();
        for (int g = 0; g < m_grid.childCount(root); ++g) {
            const TreeListRowId group = m_grid.child(root, g);
            for (int f = 0; f < m_grid.childCount(group); ++f) {
                const TreeListRowId row = m_grid.child(group, f);
                out.rows << QString::number(g) + u'/' + m_grid.cell(row, u"path").toString() + u'/'
                        + m_grid.cell(row, u"dupname").toString();
            }
        }
        out.groups = search.counters().Groups;
        out.dupCount = search.counters().DupCount;
        out.filesizeAll = search.counters().FilesizeAll;
        out.stored = m_store.stored;
        return out;
    }

    test::TempTree m_tree;
    CompareSettings m_settings;
    TreeListModel m_grid;
    test::RecordingLog m_log;
    test::MemoryChecksumStore m_store;
};

TEST_F(StagedComparisonTest, FirstBlockThatDiffersIsNeverReadPastItAndNothingIsReadTwice)
{
    const QByteArray a = noise(40000, 1);
    QByteArray head = a, middle = a, last = a;
    head[100] = char(~head[100]);
    middle[20000] = char(~middle[20000]);
    last[39999] = char(~last[39999]);
    const QString a1 = make(u"a1"_s, a), h = make(u"h"_s, head), m = make(u"m"_s, middle),
                  l = make(u"l"_s, last), a2 = make(u"sub/a2"_s, a), other = make(u"o"_s, noise(40000, 2)),
                  a3 = make(u"sub/a3"_s, a);
    // a2 meets a1 before h turns up: h still meets only first blocks.
    const QStringList paths = { a1, a2, h, m, l, other, a3 };
    for (int threads : { 0, 4 }) {
        SCOPED_TRACE(threads);
        CountingReader reader;
        auto search = start(&reader, true, threads);
        feed(*search, paths, threads);
        const Outcome out = outcome(*search);
        EXPECT_EQ(out.rows,
            (QStringList { u"0/"_s + m_tree.path() + u"/a1"_s, u"0/"_s + m_tree.path() + u"/sub/a2"_s,
                u"0/"_s + m_tree.path() + u"/sub/a3"_s }));
        for (const QString &unique : { h, other }) {
            EXPECT_EQ(reader.firsts(unique), 1) << unique.toStdString();
            EXPECT_EQ(reader.wholes(unique), 0) << unique.toStdString();
        }
        // Same first block as a1: their whole checksums tell them apart.
        for (const QString &p : { a1, m, l, a2, a3 })
            EXPECT_EQ(reader.wholes(p), 1) << p.toStdString();
        EXPECT_EQ(reader.mostReadsOfOneFile(), 1);
        EXPECT_EQ(search->counters().ChecksumsCreated, 5);
        EXPECT_TRUE(m_log.lines.isEmpty()) << m_log.lines.join(u'\n').toStdString();
    }
}

// The first stage reads 4 KiB, with the database or without: files that
// differ there are read no further, and a difference just past it is found by
// the whole checksums.
TEST_F(StagedComparisonTest, FirstStageReadsFourKib)
{
    const QByteArray a = noise(40000, 5);
    QByteArray early = a, late = a;
    early[4095] = char(~early[4095]);
    late[4096] = char(~late[4096]);
    const QString a1 = make(u"a1"_s, a), e = make(u"e"_s, early), l = make(u"l"_s, late),
                  a2 = make(u"a2"_s, a);
    for (bool database : { false, true }) {
        SCOPED_TRACE(database);
        m_settings.UseDatabase = database;
        for (int threads : { 0, 3 }) {
            SCOPED_TRACE(threads);
            m_store.stored.clear();
            m_store.firsts.clear();
            CountingReader reader;
            auto search = start(&reader, true, threads);
            feed(*search, { a1, e, l, a2 }, threads);
            const Outcome out = outcome(*search);
            EXPECT_EQ(out.rows, (QStringList { u"0/"_s + a1, u"0/"_s + a2 }));
            EXPECT_EQ(reader.longestFirst(), ChecksumPrefetch::kQuickBlock);
            EXPECT_EQ(reader.wholes(e), 0);
            EXPECT_EQ(reader.wholes(l), 1);
            EXPECT_EQ(reader.mostReadsOfOneFile(), 1) << reader.readTwice().toStdString();
        }
    }
}

// Names of one file (hard links) are one content: the workers read it whole
// once for all of them, and the search ends as it does reading each.
TEST_F(StagedComparisonTest, HardLinksOfOneFileAreReadWholeOnce)
{
    const QByteArray a = noise(40000, 21);
    const QString first = make(u"a"_s, a), copy = make(u"sub/c"_s, a);
    QStringList links;
    for (const QString &name : { u"l1"_s, u"sub/l2"_s, u"sub/l3"_s }) {
        const QString link = m_tree.path() + u'/' + name;
        ASSERT_EQ(::link(FileNameToBytes(first).constData(), FileNameToBytes(link).constData()), 0);
        links << link;
    }
    const QStringList paths = { first, links[0], copy, links[1], links[2] };
    Outcome plain;
    for (int threads : { 0, 4 }) {
        SCOPED_TRACE(threads);
        m_store.stored.clear();
        CountingReader reader;
        auto search = start(&reader, true, threads);
        feed(*search, paths, threads);
        const Outcome out = outcome(*search);
        EXPECT_EQ(out.rows.size(), 5);
        EXPECT_EQ(out.groups, 1);
        if (threads == 0) {
            plain = out;
            continue;
        }
        EXPECT_EQ(out.rows, plain.rows);
        EXPECT_EQ(out.dupCount, plain.dupCount);
        EXPECT_EQ(out.stored, plain.stored);
        int wholes = reader.wholes(first);
        for (const QString &link : links)
            wholes += reader.wholes(link);
        EXPECT_EQ(wholes, 1);
        EXPECT_EQ(reader.wholes(copy), 1);
    }
}

// A store that has nothing, whose answers to the announcing thread can be held.
class HeldStore final : public ChecksumStore
{
public:
    bool DB_Get_Hash(const QString &, FileInfoRecord &) override { return false; }
    void DB_Save_Hash(const QString &, const FileInfoRecord &) override { }
    bool DB_Get_Hash_Ahead(const QString &path, FileInfoRecord &) override
    {
        if (beforeAnswer)
            beforeAnswer(path);
        return false;
    }
    std::function<void(const QString &)> beforeAnswer;
};

// After a long wait of the announcing thread (the store's load) the files
// that waited behind it are checked as their batches are announced: the
// first ones are checked while the last ones are still being announced.
TEST_F(StagedComparisonTest, FilesAnnouncedAfterAWaitAreCheckedBatchByBatch)
{
    m_settings.UseDatabase = true;
    QStringList paths;
    for (int i = 0; i < 64 * 6; ++i)
        paths << make(
            u"s/f"_s + QString::number(i), noise(100, quint32(i))); // one size: every file asks the store
    std::mutex lock;
    std::condition_variable changed;
    bool allAdded = false;
    QStringList order; // "ask" and "check" lines in the order they happened
    const auto seen
        = [&](const QString &line) { return std::find(order.cbegin(), order.cend(), line) != order.cend(); };
    HeldStore store;
    store.beforeAnswer = [&](const QString &path) {
        std::unique_lock held(lock);
        if (path == paths[1]) // an early answer: held until every file has been added
            changed.wait(held, [&] { return allAdded; });
        // The last batch's answers wait (a while at most) for the check of the second batch.
        if (path == paths[64 * 5])
            changed.wait_for(held, std::chrono::seconds(3), [&] { return seen(u"check f64"_s); });
        order << u"ask "_s + xGetFileName(path);
    };
    CountingReader reader;
    m_grid.clear();
    DuplicateSearch search(m_grid, m_settings);
    search.setLog(&m_log);
    search.setChecksumStore(&store);
    search.setContentReader(&reader);
    search.rows().Report_Create_Root_Node();
    search.enableChecksumPrefetch(2);
    CheckHandOff handOff(search, [&](WalkFile &f) {
        {
            std::lock_guard held(lock);
            order << u"check "_s + f.fileName;
        }
        changed.notify_all();
        search.m_CurrentSourceNr = f.sourceNr;
        search.Search_CheckFile(f);
    });
    for (const QString &p : paths) {
        WalkFile file;
        file.folder = xGetPath(p);
        file.fileName = xGetFileName(p);
        file.size = 100;
        handOff.add(std::move(file));
    }
    {
        std::lock_guard held(lock);
        allAdded = true;
    }
    changed.notify_all();
    handOff.flush();
    std::lock_guard held(lock);
    const auto at = [&](const QString &line) { return order.indexOf(line); };
    ASSERT_GE(at(u"check f64"_s), 0);
    ASSERT_GE(at(u"ask f320"_s), 0);
    EXPECT_LT(at(u"check f64"_s), at(u"ask f320"_s));
    EXPECT_EQ(order.count(),
        2 * paths.size()); // every file asked once (the first when the second came) and checked
}

TEST_F(StagedComparisonTest, ChecksumInTheStoreSparesEveryRead)
{
    const QByteArray a = noise(30000, 3);
    const QStringList paths = { make(u"a"_s, a), make(u"b"_s, noise(30000, 4)), make(u"c"_s, a),
        make(u"d"_s, noise(30000, 5)), make(u"e"_s, noise(100, 6)), make(u"f"_s, noise(100, 6)) };
    m_settings.UseDatabase = true;
    for (int threads : { 0, 4 }) {
        SCOPED_TRACE(threads);
        m_store.stored.clear();
        CountingReader firstRun;
        auto search = start(&firstRun, true, threads);
        feed(*search, paths, threads);
        const Outcome expected = outcome(*search);
        // b and d differ from everything in their first block: never read whole, never stored.
        EXPECT_EQ(m_store.stored.size(), 4);
        // Every file the second run compares has its checksum stored, b and d included.
        for (const QString &p : paths) {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            m_store.stored.insert(p, CountingReader::checksumOf(f.readAll()));
        }
        CountingReader secondRun;
        search = start(&secondRun, true, threads);
        feed(*search, paths, threads);
        EXPECT_EQ(secondRun.filesRead(), 0);
        EXPECT_EQ(search->counters().ChecksumsCreated, 0);
        EXPECT_EQ(search->counters().DBChecksumsUsed, 6);
        EXPECT_EQ(outcome(*search).rows, expected.rows);

        // Mixed: only a's checksum stored. a is read only for its first
        // 4 KiB, which the others of its size meet; only c, its copy, is read whole.
        const QByteArray kept = m_store.stored.value(paths[0]);
        m_store.stored.clear();
        m_store.firsts.clear();
        m_store.stored.insert(paths[0], kept);
        CountingReader mixed;
        search = start(&mixed, true, threads);
        feed(*search, paths, threads);
        EXPECT_EQ(mixed.wholes(paths[0]), 0);
        EXPECT_EQ(mixed.firsts(paths[0]), 1);
        EXPECT_EQ(mixed.wholes(paths[2]), 1);
        EXPECT_EQ(mixed.wholes(paths[1]) + mixed.wholes(paths[3]), 0);
        EXPECT_EQ(mixed.mostReadsOfOneFile(), 1);
        EXPECT_EQ(outcome(*search).rows, expected.rows);
    }
}

// A second search of an unchanged tree with the checksums the first one kept
// reads no file whole and makes no checksum: it reads only the first 4 KiB of
// the files that met none by theirs (nothing stores those), each once. Digests
// of the first 16 KiB a past search kept (with or without the checksum) are
// read as well: their files meet the ones read now through their first 4 KiB.
// Rows and totals are always those of a search without the store.
TEST_F(StagedComparisonTest, KeptChecksumsSpareWholeReadsAndKeepTheRows)
{
    const QList<qint64> sizes
        = { 0, 7, 5000, ChecksumPrefetch::kFirstBlock, ChecksumPrefetch::kFirstBlock + 1, 70000 };
    for (quint32 seed : { 31u, 32u }) {
        SCOPED_TRACE(seed);
        QRandomGenerator rng(seed);
        const QString base = u"k"_s + QString::number(seed) + u'/';
        QStringList paths;
        QList<QByteArray> originals;
        for (int i = 0; i < 90; ++i) {
            const QString path
                = base + u"d"_s + QString::number(rng.bounded(4)) + u"/f"_s + QString::number(i);
            QByteArray data;
            const int roll = int(rng.bounded(10));
            if (!originals.isEmpty() && roll < 5) {
                data = originals[rng.bounded(originals.size())];
                if (roll >= 3 && !data.isEmpty()) {
                    const qsizetype at = roll == 3 ? data.size() / 2 : data.size() - 1;
                    data[at] = char(~data[at]);
                }
            } else {
                data = noise(sizes[rng.bounded(sizes.size())], rng.generate());
                originals << data;
            }
            paths << make(path, data);
        }
        for (qint32 folderMode : { 0, 3 }) {
            SCOPED_TRACE(folderMode);
            m_settings.SourceFolderCompareMode = folderMode;
            m_settings.UseDatabase = false;
            CountingReader plainReader;
            auto plain = start(&plainReader, true, 0);
            feed(*plain, paths, 0);
            const Outcome expected = outcome(*plain);
            ASSERT_GT(expected.groups, 0);
            m_settings.UseDatabase = true;
            for (int threads : { 0, 3 }) {
                SCOPED_TRACE(threads);
                m_store.stored.clear();
                m_store.firsts.clear();
                for (int round = 0; round < 3; ++round) {
                    SCOPED_TRACE(round);
                    if (round == 2) {
                        // As a past search kept them: a digest of the first
                        // 16 KiB of every longer file, and every third
                        // file's checksum dropped.
                        for (qsizetype i = 0; i < paths.size(); ++i) {
                            QFile f(paths[i]);
                            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                            const QByteArray data = f.readAll();
                            if (data.size() > ChecksumPrefetch::kFirstBlock)
                                m_store.firsts.insert(
                                    paths[i], DigestOf(CALG_MD5, data.first(ChecksumPrefetch::kFirstBlock)));
                            if (i % 3 == 0)
                                m_store.stored.remove(paths[i]);
                        }
                    }
                    CountingReader reader;
                    auto search = start(&reader, true, threads);
                    feed(*search, paths, threads);
                    const Outcome got = outcome(*search);
                    EXPECT_EQ(got.rows, expected.rows);
                    EXPECT_EQ(got.groups, expected.groups);
                    EXPECT_EQ(got.dupCount, expected.dupCount);
                    EXPECT_LE(reader.mostReadsOfOneFile(), 1) << reader.readTwice().toStdString();
                    if (round == 0) {
                        // A digest read now is never stored.
                        EXPECT_TRUE(m_store.firsts.isEmpty());
                    } else if (round == 1) {
                        for (const QString &p : paths)
                            EXPECT_EQ(reader.wholes(p), 0) << p.toStdString();
                        EXPECT_EQ(search->counters().ChecksumsCreated, 0);
                    }
                }
            }
        }
    }
}

// Many files of one size that all differ: each meets its candidates through
// the index, so the comparisons stay a few per file.
TEST_F(StagedComparisonTest, ManySameSizeFilesThatAllDifferCostAFewComparisonsEach)
{
    constexpr int kFiles = 20000;
    for (qint64 size : { qint64(4096), qint64(40000) }) {
        SCOPED_TRACE(size);
        CountingReader reader;
        reader.contentOf = [size](const QString &path) {
            QByteArray data(size, 'x');
            const QByteArray id = path.toUtf8();
            std::copy(id.begin(), id.end(), data.begin());
            return data;
        };
        auto search = start(&reader, true, 0);
        for (int i = 0; i < kFiles; ++i) {
            const QString name = u"f"_s + QString::number(i);
            qint32 attributes = 128;
            search->Search_CheckFile(
                m_tree.path(), name, m_tree.path() + u'/' + name, size, 45000, 45000, attributes, 0);
        }
        EXPECT_EQ(search->counters().Groups, 0);
        EXPECT_EQ(search->collection().Count(), kFiles);
        EXPECT_LE(search->counters().Comparisons, 3 * kFiles);
        EXPECT_EQ(reader.mostReadsOfOneFile(), 1);
        EXPECT_EQ(reader.wholes(m_tree.path() + u"/f7"_s), 0);
    }
}

// Generated trees with same-size traps: differences in the first block, the
// middle and the last byte, copies, empty files, files around the size of the
// first block. The staged search must give the rows, totals and stored
// checksums of the plain one, with checksums made ahead or not.
TEST_F(StagedComparisonTest, RandomTreesGiveThePlainComparisonsResults)
{
    m_settings.UseDatabase = true;
    const QList<qint64> sizes
        = { 0, 7, 16, 17, 5000, ChecksumPrefetch::kFirstBlock, ChecksumPrefetch::kFirstBlock + 1, 70000 };
    for (quint32 seed : { 11u, 12u, 13u }) {
        SCOPED_TRACE(seed);
        QRandomGenerator rng(seed);
        const QString base = u"t"_s + QString::number(seed) + u'/';
        QStringList paths;
        QList<QByteArray> originals;
        for (int i = 0; i < 90; ++i) {
            const QString path
                = base + u"d"_s + QString::number(rng.bounded(4)) + u"/f"_s + QString::number(i);
            QByteArray data;
            const int roll = int(rng.bounded(10));
            if (!originals.isEmpty() && roll < 4) {
                data = originals[rng.bounded(originals.size())];
                if (roll == 3 && !data.isEmpty()) {
                    // A trap: same size, one byte changed at the start, middle or end.
                    const qsizetype at
                        = std::array<qsizetype, 3> { 0, data.size() / 2, data.size() - 1 }[rng.bounded(3)];
                    data[at] = char(~data[at]);
                }
            } else {
                data = noise(sizes[rng.bounded(sizes.size())], rng.generate());
                originals << data;
            }
            paths << make(path, data);
        }
        for (qint32 folderMode : { 0, 3 }) {
            SCOPED_TRACE(folderMode);
            m_settings.SourceFolderCompareMode = folderMode;
            m_store.stored.clear();
            CountingReader plainReader;
            auto plain = start(&plainReader, false, 0);
            feed(*plain, paths, 0);
            const Outcome expected = outcome(*plain);
            ASSERT_GT(expected.groups, 0);
            // Announced on the walk's thread and on a thread of their own.
            for (const auto &[threads, apart] : { std::pair { 0, false }, { 3, true }, { 3, false } }) {
                SCOPED_TRACE(threads);
                SCOPED_TRACE(apart);
                m_store.stored.clear();
                CountingReader reader;
                auto staged = start(&reader, true, threads);
                feed(*staged, paths, threads, {}, {}, apart);
                const Outcome got = outcome(*staged);
                EXPECT_EQ(got.rows, expected.rows);
                EXPECT_EQ(got.groups, expected.groups);
                EXPECT_EQ(got.dupCount, expected.dupCount);
                EXPECT_EQ(got.filesizeAll, expected.filesizeAll);
                EXPECT_LE(reader.mostReadsOfOneFile(), 1) << reader.readTwice().toStdString();
                // Only whole checksums are stored, and none the plain search would not make.
                for (auto it = got.stored.cbegin(); it != got.stored.cend(); ++it) {
                    QFile f(it.key());
                    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                    EXPECT_EQ(it.value(), CountingReader::checksumOf(f.readAll())) << it.key().toStdString();
                    EXPECT_TRUE(expected.stored.contains(it.key())) << it.key().toStdString();
                }
            }
        }
    }
}

// The program's own reader keys first blocks quickly when nothing stores
// them: the same files meet as with the search's digest, traps at the edges
// of the first block and in the last block of a long file included.
TEST_F(StagedComparisonTest, QuickFirstBlockKeysGiveTheDigestsResults)
{
    const qint64 block = ChecksumPrefetch::kFirstBlock;
    const QByteArray base = noise(4 * block, 21);
    const QByteArray large = noise(kFirstBlockTailFrom + 3 * block, 22);
    QStringList paths;
    int n = 0;
    const auto add = [&](const QByteArray &data, std::initializer_list<qsizetype> changes) {
        QByteArray d = data;
        for (qsizetype at : changes)
            d[at] = char(~d[at]);
        paths << make(u"d"_s + QString::number(n % 3) + u"/f"_s + QString::number(n), d);
        ++n;
    };
    for (const QByteArray &data : { base, large }) {
        add(data, {});
        add(data, {});
        for (qsizetype at : { qsizetype(0), qsizetype(4095), qsizetype(4096), block - 1, block,
                 data.size() / 2, data.size() - 1 }) {
            add(data, { at });
            add(data, { at });
        }
    }
    CountingReader plainReader;
    auto plain = start(&plainReader, false, 0);
    feed(*plain, paths, 0);
    const Outcome expected = outcome(*plain);
    ASSERT_EQ(expected.groups, 16);
    for (bool database : { false, true }) {
        SCOPED_TRACE(database);
        m_settings.UseDatabase = database;
        for (int threads : { 0, 3 }) {
            SCOPED_TRACE(threads);
            m_store.stored.clear();
            auto staged = start(nullptr, true, threads);
            feed(*staged, paths, threads);
            const Outcome got = outcome(*staged);
            EXPECT_EQ(got.rows, expected.rows);
            EXPECT_EQ(got.groups, expected.groups);
            EXPECT_EQ(got.dupCount, expected.dupCount);
        }
    }
}

// Byte for byte, the files of one size split together must give what
// walking the running numbers gives: rows, totals and the comparison count.
TEST_F(StagedComparisonTest, ByteForByteAllOfOneSizeGiveTheWalksResults)
{
    m_settings.ContentCompareMode = 0;
    const QList<qint64> sizes = { 0, 7, 5000, 16384, 16385, 70000, 300000 };
    for (quint32 seed : { 21u, 22u, 23u }) {
        SCOPED_TRACE(seed);
        QRandomGenerator rng(seed);
        const QString base = u"b"_s + QString::number(seed) + u'/';
        QStringList paths;
        QList<QByteArray> originals;
        for (int i = 0; i < 120; ++i) {
            const QString path
                = base + u"d"_s + QString::number(rng.bounded(3)) + u"/f"_s + QString::number(i);
            const int roll = int(rng.bounded(10));
            if (!paths.isEmpty() && roll == 0) {
                // Another name of a file met before.
                const QString to = m_tree.path() + u'/' + path;
                QDir().mkpath(xGetPath(to));
                ASSERT_EQ(::link(FileNameToBytes(paths[rng.bounded(paths.size())]).constData(),
                              FileNameToBytes(to).constData()),
                    0);
                paths << to;
                continue;
            }
            QByteArray data;
            if (!originals.isEmpty() && roll < 6) {
                data = originals[rng.bounded(originals.size())];
                if (roll >= 3 && !data.isEmpty()) {
                    // Same size, one byte changed at the start, in the middle, at the end.
                    const qsizetype at
                        = std::array<qsizetype, 3> { 0, data.size() / 2, data.size() - 1 }[roll - 3];
                    data[at] = char(~data[at]);
                }
            } else {
                data = noise(sizes[rng.bounded(sizes.size())], rng.generate());
            }
            originals << data;
            paths << make(path, data);
        }
        struct Variant
        {
            qint32 folderMode;
            bool hardlinks;
            qint32 endBlock;
        };
        for (const Variant &v :
            { Variant { 0, false, 0 }, Variant { 0, true, 0 }, Variant { 1, false, 4096 } }) {
            SCOPED_TRACE(v.folderMode);
            SCOPED_TRACE(v.hardlinks);
            m_settings.SourceFolderCompareMode = v.folderMode;
            m_settings.DontCompareHardlinks = v.hardlinks;
            m_settings.CompareFileEndBlock = v.endBlock;
            auto plain = start(nullptr, false, 0);
            feed(*plain, paths, 0);
            const Outcome expected = outcome(*plain);
            ASSERT_GT(expected.groups, 3);
            auto together = start(nullptr, true, 0);
            feed(*together, paths, 0);
            const Outcome got = outcome(*together);
            EXPECT_EQ(got.rows, expected.rows);
            EXPECT_EQ(got.groups, expected.groups);
            EXPECT_EQ(got.dupCount, expected.dupCount);
            EXPECT_EQ(got.filesizeAll, expected.filesizeAll);
            EXPECT_EQ(together->counters().Comparisons, plain->counters().Comparisons);
            EXPECT_EQ(together->collection().Count(), plain->collection().Count());
        }
    }
}

// A stored file that goes away before a later file of its size needs it:
// the key is left to the walk, which reports it, and the groups stay right.
TEST_F(StagedComparisonTest, ByteForByteFileGoneBeforeItIsNeededIsReportedAsWalkingDoes)
{
    m_settings.ContentCompareMode = 0;
    const QByteArray a = noise(40000, 1), b = noise(40000, 2), c = noise(40000, 3);
    const QString gone = make(u"x/gone"_s, b);
    const QStringList paths
        = { make(u"x/a"_s, a), gone, make(u"x/c"_s, c), make(u"x/a2"_s, a), make(u"x/c2"_s, c) };
    QList<QStringList> logs;
    QList<Outcome> outcomes;
    QList<qint64> comparisons;
    for (bool together : { false, true }) {
        make(u"x/gone"_s, b);
        m_log.lines.clear();
        auto search = start(nullptr, together, 0);
        feed(*search, paths, 0, [&](const QString &path) {
            if (path.endsWith(u"/c"_s))
                QFile::remove(gone);
        });
        logs << m_log.lines;
        outcomes << outcome(*search);
        comparisons << search->counters().Comparisons;
    }
    EXPECT_EQ(outcomes[1].rows, outcomes[0].rows);
    EXPECT_EQ(outcomes[1].rows,
        (QStringList { u"0/"_s + m_tree.path() + u"/x/a"_s, u"0/"_s + m_tree.path() + u"/x/a2"_s,
            u"1/"_s + m_tree.path() + u"/x/c"_s, u"1/"_s + m_tree.path() + u"/x/c2"_s }));
    EXPECT_EQ(logs[1], logs[0]);
    EXPECT_EQ(comparisons[1], comparisons[0]);
}

TEST_F(StagedComparisonTest, ByteForByteManySameSizeFilesThatAllDiffer)
{
    m_settings.ContentCompareMode = 0;
    constexpr int kFiles = 3000;
    auto search = start(nullptr, true, 0);
    for (int i = 0; i < kFiles; ++i) {
        QByteArray data(4096, 'x');
        const QByteArray id = QByteArray::number(i);
        std::copy(id.begin(), id.end(), data.begin() + 2000);
        const QString name = u"m/f"_s + QString::number(i);
        make(name, data);
        qint32 attributes = 128;
        search->Search_CheckFile(m_tree.path() + u"/m"_s, u"f"_s + QString::number(i),
            m_tree.path() + u'/' + name, 4096, 45000, 45000, attributes, 0);
    }
    EXPECT_EQ(search->counters().Groups, 0);
    EXPECT_EQ(search->collection().Count(), kFiles);
    // Counted as walking the running numbers counts them: each with every one before it.
    EXPECT_EQ(search->counters().Comparisons, qint64(kFiles) * (kFiles - 1) / 2);
    EXPECT_TRUE(m_log.lines.isEmpty());
}

TEST_F(StagedComparisonTest, VanishedFileFailsAloneAndIsReportedOnce)
{
    const QByteArray a = noise(20000, 8);
    const QString gone = make(u"gone"_s, a);
    const QStringList paths = { make(u"a"_s, a), gone, make(u"b"_s, a) };
    for (int threads : { 0, 2 }) {
        SCOPED_TRACE(threads);
        m_log.lines.clear();
        auto search = start(nullptr, true, threads);
        // Gone after its listing, before any worker could read it ahead.
        feed(*search, paths, threads, {}, [&](const QString &path) {
            if (path == gone)
                QFile::remove(gone);
        });
        EXPECT_EQ(m_log.lines.size(), 1) << m_log.lines.join(u'\n').toStdString();
        EXPECT_EQ(outcome(*search).rows,
            (QStringList { u"0/"_s + m_tree.path() + u"/a"_s, u"0/"_s + m_tree.path() + u"/b"_s }));
        make(u"gone"_s, a);
    }
}

TEST_F(StagedComparisonTest, StopEndsTheWorkersReads)
{
    CountingReader reader;
    reader.contentOf = [](const QString &) { return QByteArray(2 << 20, 'z'); };
    std::atomic<int> reading { 0 };
    // A long read: ends only when told to stop.
    reader.slowWhole = [&](const std::function<bool()> &stopped) {
        ++reading;
        while (!stopped())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    };
    auto search = start(&reader, true, 4);
    for (int i = 0; i < 8; ++i) {
        const QString name = u"f"_s + QString::number(i);
        search->announce(m_tree.path(), name, m_tree.path() + u'/' + name, 2 << 20, 45000, 45000, 128);
    }
    search->submitAnnounced();
    ASSERT_TRUE(search->announcedReady(m_tree.path() + u"/nothing"_s));
    const auto waitFor = [](const std::function<bool()> &done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return done();
    };
    // The workers that take first blocks end up in whole reads; whether the
    // last of the four joins them depends on when it woke, so at least three read.
    ASSERT_TRUE(waitFor([&] { return reading.load() >= 3 && search->busyWorkers() == reading.load(); }));
    search->runControl().State.store(SearchStop);
    EXPECT_TRUE(waitFor([&] { return search->busyWorkers() == 0; }));
    EXPECT_LE(reading.load(), 4); // the other queued files were dropped, not started
}

TEST(FolderReadAhead, GivesEachFolderAsListingDoesInAnyOrder)
{
    test::TempTree tree;
    for (const char *f : { "a/1", "a/2", "a/b/3", "c/4", "c/d/e/5" })
        tree.createFile(f, "x");
    const QString root = tree.path();
    const auto names = [](const FolderListing &l) {
        QStringList out;
        for (const FindData &fd : l.entries)
            out << fd.name;
        out.sort();
        return out;
    };
    for (const auto &[threads, descend] :
        { std::pair { 1, false }, std::pair { 3, false }, std::pair { 3, true } }) {
        SCOPED_TRACE(threads);
        SCOPED_TRACE(descend);
        FolderReadAhead lister(2, descend, threads);
        EXPECT_EQ(names(lister.take(root)), (QStringList { u"a"_s, u"c"_s }));
        lister.prefetch({ root + u"/a"_s, root + u"/c"_s, root + u"/c/d"_s, root + u"/missing"_s });
        lister.prefetch({ root + u"/a/b"_s });
        EXPECT_EQ(names(lister.take(root + u"/a/b"_s)), (QStringList { u"3"_s }));
        EXPECT_EQ(names(lister.take(root + u"/c"_s)), (QStringList { u"4"_s, u"d"_s }));
        EXPECT_EQ(names(lister.take(root + u"/a"_s)), (QStringList { u"1"_s, u"2"_s, u"b"_s }));
        const FolderListing missing = lister.take(root + u"/missing"_s);
        EXPECT_FALSE(missing.listed);
        EXPECT_NE(missing.error, 0);
        // Never prefetched (or queued by the listers themselves): its listing all the same.
        EXPECT_EQ(names(lister.take(root + u"/c/d/e"_s)), (QStringList { u"5"_s }));
        lister.stop();
        EXPECT_EQ(names(lister.take(root + u"/c/d"_s)), (QStringList { u"e"_s }));
    }
}

// The paths made on the listers' threads are the walk's own: the folder and
// the name joined, "/name" in the root, one for every entry in its order.
TEST(FolderReadAhead, EntryPathsJoinEveryEntryAsTheWalkDoes)
{
    test::TempTree tree;
    for (const char *f : { "a/1", "a/b/2", "c" })
        tree.createFile(f, "x");
    const QString root = tree.path();
    for (const QString &folder : QStringList { root, root + u"/a"_s, u"/"_s }) {
        for (const bool ahead : { false, true }) {
            SCOPED_TRACE(folder.toStdString());
            SCOPED_TRACE(ahead);
            FolderReadAhead lister(4, true, 2);
            lister.setEntryPaths(true);
            if (ahead)
                lister.prefetch({ folder });
            const FolderListing listing = lister.take(folder);
            ASSERT_TRUE(listing.listed);
            ASSERT_FALSE(listing.entries.isEmpty());
            ASSERT_EQ(listing.paths.size(), listing.entries.size());
            for (qsizetype i = 0; i < listing.entries.size(); ++i) {
                const QString &name = listing.entries[i].name;
                const QString expected
                    = folder == u"/" ? QString(u'/' + name) : QString(folder + u'/' + name);
                EXPECT_EQ(listing.paths[i], expected);
            }
        }
    }
    // Without the switch no paths are made.
    FolderReadAhead plain(4, true, 2);
    EXPECT_TRUE(plain.take(root).paths.isEmpty());
}

// Several listers ahead of a depth-first walk over many small folders and a
// few large ones (listed out of turn, on several threads): every folder's
// listing is its own, whether a lister or the walk read it.
TEST(FolderReadAhead, SeveralListersKeepEveryFolderItsOwnListing)
{
    test::TempTree tree;
    const auto large = [](int a, int b) { return (a == 3 && b == 5) || (a == 7 && b == 2); };
    constexpr int kLargeExtra = 5000;
    for (int a = 0; a < 12; ++a) {
        for (int b = 0; b < 12; ++b) {
            tree.createFile(u"d%1/e%2/f%3"_s.arg(a).arg(b).arg(a * 100 + b).toUtf8().constData(), "x");
            for (int g = 0; large(a, b) && g < kLargeExtra; ++g)
                tree.createFile(u"d%1/e%2/g%3"_s.arg(a).arg(b).arg(g).toUtf8().constData());
        }
    }
    struct stat st = {};
    ASSERT_EQ(::stat(FileNameToBytes(QString(tree.path() + u"/d3/e5"_s)).constData(), &st), 0);
    EXPECT_GE(st.st_size, 48 * 1024) << "a folder of 5,000 names should count as large";
    FolderReadAhead lister(8, true, 3);
    int folders = 0, files = 0;
    const std::function<void(const QString &)> walk = [&](const QString &folder) {
        const FolderListing listing = lister.take(folder);
        ASSERT_TRUE(listing.listed) << folder.toStdString();
        ++folders;
        QStringList subfolders;
        for (const FindData &fd : listing.entries) {
            if (fd.isDirectory())
                subfolders << folder + u'/' + fd.name;
            else
                ++files;
        }
        if (subfolders.isEmpty()) {
            // A leaf dA/eB holds the file fN, N = A * 100 + B (a large one gN too).
            const int a = folder.section(u'/', -2, -2).mid(1).toInt();
            const int b = folder.section(u'/', -1).mid(1).toInt();
            ASSERT_EQ(listing.entries.size(), large(a, b) ? 1 + kLargeExtra : 1) << folder.toStdString();
            QSet<QString> names;
            for (const FindData &fd : listing.entries)
                names.insert(fd.name);
            EXPECT_TRUE(names.contains(u"f"_s + QString::number(a * 100 + b))) << folder.toStdString();
            EXPECT_EQ(names.size(), listing.entries.size());
        }
        lister.prefetch(subfolders);
        for (const QString &sub : subfolders)
            walk(sub);
    };
    walk(tree.path());
    EXPECT_EQ(folders, 1 + 12 + 144);
    EXPECT_EQ(files, 144 + 2 * kLargeExtra);
}

} // namespace
} // namespace velmor
