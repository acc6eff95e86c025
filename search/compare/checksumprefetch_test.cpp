#include "search/compare/checksumprefetch.h"
#include "search/compare/contentreader.h"

#include <QHash>

#include <mutex>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

// Every file's checksum is its own path, so a result that belongs to another
// file shows; all first blocks are alike, so every file of a group gets its
// whole checksum queued.
class PathChecksums final : public ContentReader
{
public:
    HashResult firstBlock(const QString &path, qint64, FirstBlockDigest &out, QString &) override
    {
        count(path, u"first:"_s);
        out.digest = "same";
        out.size = 1 << 20;
        return HashResult::Done;
    }
    HashResult whole(
        const QString &path, const std::function<bool()> &, QByteArray &checksum, QString &) override
    {
        count(path, u"whole:"_s);
        checksum = path.toUtf8();
        return HashResult::Done;
    }
    int reads(const QString &what)
    {
        std::lock_guard lock(m_Lock);
        return m_Reads.value(what);
    }

private:
    void count(const QString &path, const QString &what)
    {
        std::lock_guard lock(m_Lock);
        ++m_Reads[what + path];
    }
    std::mutex m_Lock;
    QHash<QString, int> m_Reads;
};

size_t EveryPathMeets(QStringView)
{
    return 7;
}

struct KeyCase
{
    const char *name;
    ChecksumPrefetch::PathKeyOf keyOf;
};

class ChecksumPrefetchKeys : public testing::TestWithParam<KeyCase>
{
};

// A whole checksum is handed out once, only for its own file, and never made
// twice; paths whose keys meet cost only checksums the check makes itself.
TEST_P(ChecksumPrefetchKeys, WholeChecksumsGoToTheirOwnFilesOnce)
{
    PathChecksums reader;
    const bool meet = GetParam().keyOf != nullptr;
    {
        ChecksumPrefetch prefetch(reader, 3, ChecksumPrefetch::kFirstBlock, GetParam().keyOf);
        QStringList paths;
        for (int i = 0; i < 40; ++i)
            paths << u"/d%1/file %2.bin"_s.arg(i % 5).arg(i);
        for (int i = 0; i < 20; ++i)
            prefetch.requestWhole(paths[i]);
        for (int i = 20; i < 40; ++i)
            prefetch.requestFirst(paths[i], u"group"_s);
        prefetch.submit();
        const QString made = u"/made/by the check"_s;
        prefetch.markWhole(made);
        prefetch.requestWhole(made);

        // Once every first block is filed, each file of the group has its whole checksum asked.
        for (int i = 20; i < 40; ++i) {
            FirstBlockDigest first;
            QString error;
            EXPECT_EQ(prefetch.takeFirst(paths[i], first, error), ChecksumPrefetch::Outcome::Done);
        }
        int handed = 0;
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 40; ++i) {
                QByteArray checksum;
                QString error;
                const auto outcome = prefetch.takeWhole(paths[i], checksum, error);
                if (outcome == ChecksumPrefetch::Outcome::Done) {
                    EXPECT_EQ(checksum, paths[i].toUtf8()) << paths[i].toStdString();
                    EXPECT_EQ(round, 0) << paths[i].toStdString();
                    ++handed;
                } else {
                    EXPECT_EQ(outcome, ChecksumPrefetch::Outcome::NotAsked) << paths[i].toStdString();
                }
                EXPECT_TRUE(prefetch.settled(paths[i])) << paths[i].toStdString();
            }
            // Asked again after the take: nothing is read again.
            for (const QString &path : paths)
                prefetch.requestWhole(path);
            prefetch.submit();
        }
        QByteArray checksum;
        QString error;
        EXPECT_EQ(prefetch.takeWhole(made, checksum, error), ChecksumPrefetch::Outcome::NotAsked);
        if (meet)
            EXPECT_GE(handed, 1);
        else
            EXPECT_EQ(handed, 40);
    }
    for (int i = 0; i < 40; ++i) {
        const QString path = u"/d%1/file %2.bin"_s.arg(i % 5).arg(i);
        EXPECT_LE(reader.reads(u"whole:"_s + path), 1) << path.toStdString();
    }
    EXPECT_EQ(reader.reads(u"whole:/made/by the check"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, ChecksumPrefetchKeys,
    testing::Values(KeyCase { "ByPath", nullptr }, KeyCase { "AllMeet", &EveryPathMeets }),
    [](const testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });

// First blocks that follow the path: every seventh file of a group shares
// its block with the others of its group that do, the rest are unique.
class MixedBlocks final : public ContentReader
{
public:
    HashResult firstBlock(const QString &path, qint64, FirstBlockDigest &out, QString &) override
    {
        count(u"first:"_s + path);
        out.digest = sharesBlock(path) ? QByteArray("shared") : path.toUtf8();
        out.size = 1 << 20;
        return HashResult::Done;
    }
    HashResult whole(
        const QString &path, const std::function<bool()> &, QByteArray &checksum, QString &) override
    {
        count(u"whole:"_s + path);
        checksum = path.toUtf8();
        return HashResult::Done;
    }
    static bool sharesBlock(const QString &path) { return qHash(path) % 7 == 0; }
    int reads(const QString &what)
    {
        std::lock_guard lock(m_Lock);
        return m_Reads.value(what);
    }

private:
    void count(const QString &what)
    {
        std::lock_guard lock(m_Lock);
        ++m_Reads[what];
    }
    std::mutex m_Lock;
    QHash<QString, int> m_Reads;
};

// The check takes first blocks in order while the workers take them in
// batches: each block is read once, by whoever claimed it, goes to its own
// file, and blocks that meet get their whole checksums, which go to their
// own files. A stop halfway leaves no take waiting and no result wrong.
TEST(ChecksumPrefetchRace, ClaimedBlocksAreReadOnceAndMeetInTheirGroup)
{
    for (const int threads : { 1, 3, 8, 16 }) {
        for (const bool stopHalfway : { false, true }) {
            SCOPED_TRACE(testing::Message() << threads << " threads, stop " << stopHalfway);
            MixedBlocks reader;
            QStringList paths;
            for (int i = 0; i < 3000; ++i)
                paths << u"/d%1/f%2"_s.arg(i % 9).arg(i);
            std::vector<std::shared_ptr<ChecksumPrefetch::Job>> tickets;
            {
                ChecksumPrefetch prefetch(reader, threads);
                for (int i = 0; i < paths.size(); ++i) {
                    tickets.push_back(prefetch.requestFirst(paths[i], u"group %1"_s.arg(i % 3), false));
                    // The check reads some before a worker could.
                    if (i % 5 == 0)
                        prefetch.submit();
                }
                prefetch.submit();
                for (int i = 0; i < paths.size(); ++i) {
                    if (stopHalfway && i == paths.size() / 2)
                        prefetch.stop();
                    FirstBlockDigest first;
                    QString error;
                    const auto outcome = prefetch.takeFirst(tickets[size_t(i)], first, error);
                    if (outcome == ChecksumPrefetch::Outcome::Done) {
                        EXPECT_EQ(first.digest,
                            MixedBlocks::sharesBlock(paths[i]) ? QByteArray("shared") : paths[i].toUtf8());
                    } else {
                        ASSERT_TRUE(stopHalfway);
                        EXPECT_EQ(outcome, ChecksumPrefetch::Outcome::Interrupted);
                    }
                }
                for (int i = 0; i < paths.size() && !stopHalfway; ++i) {
                    QByteArray checksum;
                    QString error;
                    const auto outcome = prefetch.takeWhole(paths[i], checksum, error);
                    if (MixedBlocks::sharesBlock(paths[i])) {
                        EXPECT_EQ(outcome, ChecksumPrefetch::Outcome::Done) << paths[i].toStdString();
                        EXPECT_EQ(checksum, paths[i].toUtf8());
                    } else {
                        EXPECT_EQ(outcome, ChecksumPrefetch::Outcome::NotAsked) << paths[i].toStdString();
                    }
                }
            }
            for (const QString &path : std::as_const(paths)) {
                EXPECT_LE(reader.reads(u"first:"_s + path), 1) << path.toStdString();
                EXPECT_LE(reader.reads(u"whole:"_s + path), 1) << path.toStdString();
                if (!stopHalfway) {
                    EXPECT_EQ(reader.reads(u"first:"_s + path), 1) << path.toStdString();
                }
            }
        }
    }
}

} // namespace
} // namespace velmor
