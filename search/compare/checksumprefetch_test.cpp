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

} // namespace
} // namespace velmor
