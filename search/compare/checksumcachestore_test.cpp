#include "search/compare/checksumcachestore.h"

#include "platform/compat/errortrap.h"
#include "search/checksumdb/cconnection.h"
#include "search/checksumdb/checksumcache.h"
#include "search/checksumdb/checksumdatabase.h"
#include "tests/support/temptree.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

class ChecksumCacheStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousPath = DBDataPath();
        ASSERT_TRUE(QDir().mkpath(m_data.path() + u"/db"_s));
        SetDBDataPath(m_data.path());
        QString error;
        ASSERT_TRUE(Create_Checksum_Database(error, false, true)) << error.toStdString();
        ASSERT_TRUE(Init_Database_Checksum(error)) << error.toStdString();
        ASSERT_TRUE(BeginSearchTransaction(error)) << error.toStdString();
        m_settings.ChecksumType = 1;
        m_settings.HashLength = 16;
    }
    void TearDown() override
    {
        ReleaseDBChecksum();
        SetDBDataPath(m_previousPath);
    }
    static FileInfoRecord file(qint64 size, char fill)
    {
        FileInfoRecord rec;
        rec.SIZE = rec.SizeKey = size;
        rec.DateLastModified = 45000.5;
        rec.setHashSlot(0, QByteArray(16, fill));
        return rec;
    }
    test::TempTree m_data;
    QString m_previousPath;
    ChecksumCacheSettings m_settings;
};

// Saves on the thread land whole after finish; lookups meanwhile see what was
// written so far and never a torn row.
TEST_F(ChecksumCacheStoreTest, SavesOnTheirThreadLandBeforeTheCommit)
{
    ChecksumCache cache(*DBChecksum(), m_settings);
    ChecksumCacheStore store(cache);
    store.startSaveThread();
    constexpr int Files = 1000;
    for (int i = 0; i < Files; ++i) {
        store.DB_Save_Hash(u"/t/f%1"_s.arg(i), file(i + 1, char('a' + i % 20)));
        if (i % 100 == 99) {
            FileInfoRecord probe = file(i - 98, 0);
            if (store.DB_Get_Hash(u"/t/f%1"_s.arg(i - 99), probe)) {
                EXPECT_EQ(probe.hashSlot(0), QByteArray(16, char('a' + (i - 99) % 20)));
            }
        }
    }
    store.finish();
    QString error;
    ASSERT_TRUE(CommitSearchTransaction(error)) << error.toStdString();
    EXPECT_EQ(cache.counters().Saved, Files);
    for (int i : { 0, 1, 499, 999 }) {
        FileInfoRecord probe = file(i + 1, 0);
        ASSERT_TRUE(store.DB_Get_Hash(u"/t/f%1"_s.arg(i), probe)) << i;
        EXPECT_EQ(probe.hashSlot(0), QByteArray(16, char('a' + i % 20))) << i;
    }
}

// The thread writes the saved rows' pages to the file while it waits for more
// work, so the commit at the end has little left to write; what the commit
// keeps is the same.
TEST_F(ChecksumCacheStoreTest, AnIdleSaveThreadWritesThePagesOutBeforeTheCommit)
{
    const QString path = m_data.path() + u"/db/checksum.adb"_s;
    const qint64 empty = QFileInfo(path).size();
    ChecksumCache cache(*DBChecksum(), m_settings);
    ChecksumCacheStore store(cache);
    store.startSaveThread();
    constexpr int Files = 10000; // more than the thread saves before it writes out
    for (int i = 0; i < Files; ++i)
        store.DB_Save_Hash(u"/t/sub/f%1"_s.arg(i), file(i + 1, char('a' + i % 20)));
    // Waits for the thread, not for a time: a generous limit only ends a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (QFileInfo(path).size() <= empty && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(QFileInfo(path).size(), empty);
    store.finish();
    QString error;
    ASSERT_TRUE(CommitSearchTransaction(error)) << error.toStdString();
    EXPECT_EQ(cache.counters().Saved, Files);
    cRecordset rows = DBChecksum()->query(u"SELECT count(*), count(DISTINCT fileid) FROM hashc"_s);
    EXPECT_EQ(rows.int64Value(0), Files);
    EXPECT_EQ(rows.int64Value(1), Files);
    for (int i : { 0, 1, 4999, 9999 }) {
        FileInfoRecord found = file(i + 1, 0);
        ASSERT_TRUE(store.DB_Get_Hash(u"/t/sub/f%1"_s.arg(i), found)) << i;
        EXPECT_EQ(found.hashSlot(0), QByteArray(16, char('a' + i % 20))) << i;
    }
}

// Into an empty database, misses of files never saved are answered without
// the connection; a file saved in this run and a row of an earlier search
// are still found.
TEST_F(ChecksumCacheStoreTest, LookupsFindWhatWasSavedWhetherOrNotTheDatabaseBeganEmpty)
{
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ChecksumCache cache(*DBChecksum(), m_settings);
        ChecksumCacheStore store(cache);
        store.startSaveThread();
        const QString prefix = run == 0 ? u"/t/f"_s : u"/t/g"_s;
        for (int i = 0; i < 200; ++i)
            store.DB_Save_Hash(prefix + QString::number(i), file(i + 1, 'a'));
        // The first batch is with the thread: wait until it is written.
        bool found = false;
        for (int tries = 0; tries < 2000 && !found; ++tries) {
            FileInfoRecord probe = file(1, 0);
            found = store.DB_Get_Hash(prefix + u"0"_s, probe);
            if (!found)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(found);
        FileInfoRecord other = file(1, 0);
        EXPECT_FALSE(store.DB_Get_Hash(run == 0 ? u"/t/F0"_s : u"/t/h0"_s, other));
        if (run == 1) {
            FileInfoRecord earlier = file(6, 0);
            ASSERT_TRUE(store.DB_Get_Hash(u"/t/f5"_s, earlier));
            EXPECT_EQ(earlier.hashSlot(0), QByteArray(16, 'a'));
        }
        store.finish();
        QString error;
        ASSERT_TRUE(CommitSearchTransaction(error)) << error.toStdString();
        ASSERT_TRUE(BeginSearchTransaction(error)) << error.toStdString();
    }
}

TEST_F(ChecksumCacheStoreTest, AFailedSaveIsReportedOnceOnTheCallersThread)
{
    QList<std::thread::id> reportedOn;
    QList<ErrorReportRequest> reports;
    const ErrorReporter previous = SetErrorReporter([&](const ErrorReportRequest &r) {
        reports << r;
        reportedOn << std::this_thread::get_id();
    });
    ASSERT_TRUE(DBChecksum()->execute(u"DROP TABLE hashc;"_s));
    ChecksumCache cache(*DBChecksum(), m_settings);
    {
        ChecksumCacheStore store(cache);
        store.startSaveThread();
        for (int i = 0; i < 300; ++i)
            store.DB_Save_Hash(u"/t/f%1"_s.arg(i), file(i + 1, 'x'));
        store.finish();
        FileInfoRecord probe = file(1, 0);
        EXPECT_FALSE(store.DB_Get_Hash(u"/t/f0"_s, probe));
    }
    SetErrorReporter(previous);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].procedure, u"DB_Save_Hash"_s);
    EXPECT_EQ(reports[0].values.value(0).toString(), u"/t/f0"_s);
    EXPECT_EQ(reportedOn[0], std::this_thread::get_id());
    EXPECT_TRUE(cache.isDisabled());
}

// A lookup made ahead on the announcing thread shows no dialog there: its
// failure is reported once, by the next call on the caller's thread.
TEST_F(ChecksumCacheStoreTest, AFailedLookupAheadIsReportedOnTheCallersThread)
{
    QList<std::thread::id> reportedOn;
    QList<ErrorReportRequest> reports;
    const ErrorReporter previous = SetErrorReporter([&](const ErrorReportRequest &r) {
        reports << r;
        reportedOn << std::this_thread::get_id();
    });
    ChecksumCache cache(*DBChecksum(), m_settings);
    {
        ChecksumCacheStore store(cache);
        store.DB_Save_Hash(u"/t/f0"_s, file(1, 'x'));
        store.startSaveThread();
        ASSERT_TRUE(DBChecksum()->execute(u"DROP TABLE hashc;"_s));
        bool found = true;
        std::thread ahead([&] {
            FileInfoRecord probe = file(1, 0);
            found = store.DB_Get_Hash_Ahead(u"/t/f0"_s, probe);
        });
        ahead.join();
        EXPECT_FALSE(found);
        EXPECT_TRUE(reports.isEmpty());
        FileInfoRecord probe = file(1, 0);
        EXPECT_FALSE(store.DB_Get_Hash(u"/t/f0"_s, probe));
        store.finish();
    }
    SetErrorReporter(previous);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].procedure, u"DB_Get_Hash"_s);
    EXPECT_EQ(reportedOn[0], std::this_thread::get_id());
    EXPECT_TRUE(cache.isDisabled());
}

} // namespace
} // namespace velmor
