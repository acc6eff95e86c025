#include "search/compare/checksumcachestore.h"

#include "platform/compat/errortrap.h"
#include "search/checksumdb/cconnection.h"
#include "search/checksumdb/checksumcache.h"
#include "search/checksumdb/checksumdatabase.h"
#include "platform/files/filename.h"
#include "platform/files/finddata.h"
#include "platform/files/pathhelpers.h"
#include "records/contentchecksum.h"
#include "records/hashingstate.h"
#include "records/searchstate.h"
#include "search/compare/checkhandoff.h"
#include "search/compare/comparesettings.h"
#include "search/compare/duplicatesearch.h"
#include "search/compare/mediafactsimpl.h"
#include "search/compare/similarpictures.h"
#include "tests/support/search/compare/comparetestfakes.h"
#include "tests/support/temptree.h"
#include "tests/support/ui/runtime/treelist/gridgroups.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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
        // Seen by the walk long ago.
        rec.WalkDevice = 1;
        rec.WalkInode = 7;
        rec.WalkMtimeNs = rec.WalkCtimeNs = 1000;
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

namespace velmor {
namespace {

// Whole searches with the database over files made here: a file whose bytes
// change while its size and dates are put back gets its values made anew.
class KeptValueTest : public ::testing::Test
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
        ASSERT_TRUE(InitCryptoProvider(error)) << error.toStdString();
    }
    void TearDown() override
    {
        ReleaseDBChecksum();
        SetDBDataPath(m_previousPath);
    }

    enum class Kind { Checksum, FirstBlock, Picture };
    static constexpr qint64 kSettledNs = 50 * 1000000;

    struct Outcome
    {
        QList<QStringList> groups; // names, sorted within and between groups
        qint64 created = 0;
        qint64 used = 0;
    };

    // One search of the files in the given order, in a transaction of its own.
    Outcome search(Kind kind, const QStringList &paths)
    {
        CompareSettings s;
        HashingState hashing = HashingState::ForChecksumAlgorithm(1);
        s.SourceFolders = { m_tree.path() };
        s.UseDatabase = true;
        if (kind == Kind::Picture) {
            s.SearchMethod = 2;
            s.m_Suche_SimPic = true;
            s.m_GruppenID = 8;
            s.m_PictureMatchPercent = 100;
            ApplyPictureHashSetup(DerivePictureHashSetup(4, 0, 0, 16), s, hashing); // exact pixels, MD5
        } else {
            s.SearchMethod = 0;
            s.m_Suche_Size = s.m_Suche_Content = true;
            s.m_GruppenID = 3;
            s.ContentCompareMode = 1;
            s.ChecksumType = 1;
        }
        CurrentHashingState() = hashing;
        QString error;
        EXPECT_TRUE(BeginSearchTransaction(error)) << error.toStdString();
        ChecksumCacheSettings cs;
        cs.ChecksumType = s.ChecksumType;
        cs.HashLength = hashing.HashLength;
        cs.SourceFolders = s.SourceFolders;
        cs.SettledNs = kSettledNs;
        ChecksumCache cache(*DBChecksum(), cs);
        ChecksumCacheStore store(cache);
        store.startSaveThread();
        TreeListModel grid;
        test::RecordingLog log;
        MediaFactsImpl media;
        DuplicateSearch search(grid, s);
        search.setLog(&log);
        search.setMediaFacts(&media);
        search.setChecksumStore(&store);
        search.rows().Report_Create_Root_Node();
        if (kind == Kind::Picture) {
            for (const QString &p : paths) {
                WalkFile f = walkFile(p);
                search.Search_CheckFile(f);
            }
        } else {
            search.enableChecksumPrefetch(2);
            CheckHandOff handOff(search);
            for (const QString &p : paths)
                handOff.add(walkFile(p));
            handOff.flush();
        }
        store.finish();
        EXPECT_TRUE(CommitSearchTransaction(error)) << error.toStdString();
        EXPECT_FALSE(cache.isDisabled());

        Outcome out;
        out.groups = test::GroupNames(grid, search.rows().rootRow());
        std::sort(out.groups.begin(), out.groups.end());
        out.created = search.counters().ChecksumsCreated;
        out.used = search.counters().DBChecksumsUsed;
        return out;
    }

    static WalkFile walkFile(const QString &path)
    {
        FindData fd;
        int error = 0;
        EXPECT_TRUE(FindDataOfPath(path, fd, error)) << path.toStdString();
        WalkFile f;
        f.folder = xGetPath(path);
        f.fileName = xGetFileName(path);
        f.fullPath = path;
        f.size = fd.size;
        f.dateModified = fd.lastWriteDate();
        f.dateCreated = fd.creationDate();
        f.attributes = qint32(fd.attributes);
        f.device = quint64(fd.device);
        f.inode = fd.inode;
        f.mtimeNs = fd.lastWriteTime.seconds * 1000000000 + fd.lastWriteTime.nanoseconds;
        f.ctimeNs = fd.changeTime.seconds * 1000000000 + fd.changeTime.nanoseconds;
        return f;
    }

    // Waits until every file's last change lies far enough back for its
    // identity to be stored.
    static void waitSettled(const QStringList &paths)
    {
        qint64 newest = 0;
        for (const QString &p : paths) {
            struct stat st = {};
            ASSERT_EQ(::stat(FileNameToBytes(p).constData(), &st), 0);
            newest = std::max(newest, qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec);
        }
        const auto now = [] {
            timespec ts = {};
            ::clock_gettime(CLOCK_REALTIME, &ts);
            return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
        };
        while (now() <= newest + kSettledNs)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // New bytes of the same length under the file's old size and dates:
    // written into the file, or into a new file renamed over it.
    static void replaceKeepingDates(const QString &path, const QByteArray &bytes, bool byRename)
    {
        const QByteArray target = FileNameToBytes(path);
        struct stat before = {};
        ASSERT_EQ(::stat(target.constData(), &before), 0);
        ASSERT_EQ(before.st_size, bytes.size());
        const QByteArray written = byRename ? target + ".new" : target;
        const int fd = ::open(written.constData(), byRename ? O_WRONLY | O_CREAT | O_EXCL : O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0), bytes.size());
        ::close(fd);
        const timespec times[2] = { before.st_atim, before.st_mtim };
        ASSERT_EQ(::utimensat(AT_FDCWD, written.constData(), times, 0), 0);
        if (byRename) {
            ASSERT_EQ(::rename(written.constData(), target.constData()), 0);
        }
        struct stat after = {};
        ASSERT_EQ(::stat(target.constData(), &after), 0);
        ASSERT_EQ(after.st_size, before.st_size);
        ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        if (byRename) {
            ASSERT_NE(after.st_ino, before.st_ino);
        }
    }

    static QByteArray bytes(qsizetype n, quint32 seed)
    {
        QByteArray b(n, Qt::Uninitialized);
        quint32 x = seed * 2654435761u + 1;
        for (qsizetype i = 0; i < n; ++i) {
            x = x * 1103515245u + 12345u;
            b[i] = char(x >> 24);
        }
        return b;
    }

    // An uncompressed picture: its file size follows from its side alone.
    static QByteArray picture(int side, quint32 seed)
    {
        QImage image(side, side, QImage::Format_RGB32);
        const QByteArray noise = bytes(qsizetype(side) * side * 4, seed);
        std::memcpy(image.bits(), noise.constData(), size_t(noise.size()));
        for (int y = 0; y < side; ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < side; ++x)
                line[x] |= 0xff000000u;
        }
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, "BMP"));
        return buffer.data();
    }

    QString make(const QString &name, const QByteArray &content)
    {
        return FileNameFromBytes(m_tree.createFile(FileNameToBytes(name), content));
    }

    test::TempTree m_data;
    test::TempTree m_tree;
    QString m_previousPath;
};

// Three files of one size: a and b equal, c not. After the first search one
// of them takes other bytes under its old size and dates (in place, or as a
// new file renamed over it); the second search must group the bytes as they
// are now: the changed file leaves its former twin and joins its new one.
TEST_F(KeptValueTest, AFileRewrittenUnderItsOldDatesIsCheckedAgain)
{
    struct Case
    {
        const char *name;
        Kind kind;
        qsizetype size; // bytes; a picture's side
        bool byRename;
    };
    const Case cases[] = {
        { "checksum 4 KiB in place", Kind::Checksum, 4096, false },
        { "checksum 4 KiB renamed", Kind::Checksum, 4096, true },
        { "checksum 1 MiB in place", Kind::Checksum, 1 << 20, false },
        { "checksum 1 MiB renamed", Kind::Checksum, 1 << 20, true },
        { "first block 1 MiB in place", Kind::FirstBlock, 1 << 20, false },
        { "first block 1 MiB renamed", Kind::FirstBlock, 1 << 20, true },
        { "picture 36x36 in place", Kind::Picture, 36, false },
        { "picture 36x36 renamed", Kind::Picture, 36, true },
        { "picture 592x592 in place", Kind::Picture, 592, false },
        { "picture 592x592 renamed", Kind::Picture, 592, true },
    };
    quint32 seed = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = QString::fromLatin1(c.name).replace(u' ', u'_');
        const QString ext = c.kind == Kind::Picture ? u".bmp"_s : u".bin"_s;
        QByteArray x, other;
        if (c.kind == Kind::Picture) {
            x = picture(int(c.size), ++seed);
            other = picture(int(c.size), ++seed);
        } else {
            x = bytes(c.size, ++seed);
            other = x;
            if (c.kind == Kind::Checksum)
                other[other.size() - 1] = char(other.back() ^ 0x5a); // the first blocks stay equal
            else
                other[0] = char(other[0] ^ 0x5a);
        }
        ASSERT_EQ(x.size(), other.size());
        const QString a = make(folder + u"/a" + ext, x);
        const QString b = make(folder + u"/b" + ext, x);
        const QString cPath = make(folder + u"/c" + ext, other);
        const QStringList paths { a, b, cPath };
        waitSettled(paths);
        const QStringList ab { u"a"_s + ext, u"b"_s + ext }, bc { u"b"_s + ext, u"c"_s + ext },
            abc { u"a"_s + ext, u"b"_s + ext, u"c"_s + ext };
        ASSERT_EQ(search(c.kind, paths).groups, QList<QStringList> { ab });

        // The first-block digest is all that was kept of c: c takes a's
        // bytes and must join a and b. Otherwise b takes c's bytes.
        QList<QStringList> expected;
        if (c.kind == Kind::FirstBlock) {
            replaceKeepingDates(cPath, x, c.byRename);
            expected = { abc };
        } else {
            replaceKeepingDates(b, other, c.byRename);
            expected = { bc };
        }
        const Outcome second = search(c.kind, paths);
        EXPECT_EQ(second.groups, expected);
        EXPECT_GT(second.created, 0);
        EXPECT_GT(second.used, 0); // the unchanged files' values still serve
    }
}

// A database of an older program keeps its rows without identities: each
// value is made again once and stored with one, then used.
TEST_F(KeptValueTest, ValuesOfAnOlderDatabaseAreMadeAgainOnce)
{
    const QByteArray x = bytes(1 << 20, 7);
    QByteArray other = x;
    other[other.size() - 1] = char(other.back() ^ 0x5a);
    const QString a = make(u"old/a.bin"_s, x), b = make(u"old/b.bin"_s, x), c = make(u"old/c.bin"_s, other);
    const QStringList paths { a, b, c };
    waitSettled(paths);
    const QList<QStringList> ab { { u"a.bin"_s, u"b.bin"_s } }, bc { { u"b.bin"_s, u"c.bin"_s } };
    const Outcome first = search(Kind::Checksum, paths);
    ASSERT_EQ(first.groups, ab);

    // The rows as a program without identities left them.
    for (const char *table : { "hashc", "hashp", "hasha" }) {
        ASSERT_TRUE(DBChecksum()->execute(u"ALTER TABLE %1 DROP COLUMN fid;"_s.arg(QLatin1String(table))));
    }
    ReleaseDBChecksum();
    QString error;
    ASSERT_TRUE(Init_Database_Checksum(error)) << error.toStdString();
    {
        cRecordset rows = DBChecksum()->query(u"SELECT count(*), count(fid) FROM hashc"_s);
        EXPECT_GT(rows.int64Value(0), 0);
        EXPECT_EQ(rows.int64Value(1), 0);
    }

    replaceKeepingDates(b, other, false);
    waitSettled(paths);
    const Outcome second = search(Kind::Checksum, paths);
    EXPECT_EQ(second.groups, bc);
    EXPECT_EQ(second.used, 0);
    EXPECT_EQ(second.created, first.created);
    const Outcome third = search(Kind::Checksum, paths);
    EXPECT_EQ(third.groups, bc);
    EXPECT_EQ(third.created, 0);
    EXPECT_GT(third.used, 0);
}

} // namespace
} // namespace velmor
