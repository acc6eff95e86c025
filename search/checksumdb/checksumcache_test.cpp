#include "search/checksumdb/checksumcache.h"

#include "search/checksumdb/cconnection.h"
#include "search/checksumdb/checksumdatabase.h"

#include "platform/compat/errortrap.h"
#include "platform/files/filename.h"
#include "platform/files/filesystemtrust.h"
#include "records/sharedmemberpaths.h"
#include "tests/support/search/checksumdb/dbdatafolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmor {
namespace {

// A fresh, open checksum database in a data folder of its own.
class ChecksumCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.made());
        QString error;
        ASSERT_TRUE(Create_Checksum_Database(error, false, true)) << error.toStdString();
        ASSERT_TRUE(Init_Database_Checksum(error)) << error.toStdString();
        m_settings.ChecksumType = 1;
        m_settings.HashLength = 16;
        m_settings.SourceFolders = { u"/src0"_s, u"/src1"_s };
    }
    cConnection &db() { return *DBChecksum(); }

    qint64 count(const char *table)
    {
        cRecordset rows = db().query(u"SELECT count(*) FROM "_s + QLatin1String(table));
        return rows.int64Value(0);
    }

    // Every row of the files and content tables, in id order.
    QStringList rows(bool withArchive = false)
    {
        QStringList out;
        const QString files = withArchive ? u"SELECT id, file, archive FROM files ORDER BY id"_s
                                          : u"SELECT id, file FROM files ORDER BY id"_s;
        for (cRecordset r = db().query(files); !r.atEnd(); r.moveNext()) {
            QString line = r.value(0).toString() + u' ' + r.value(1).toString();
            if (withArchive)
                line += u' ' + r.value(2).toString();
            out << line;
        }
        for (cRecordset r = db().query(
                 u"SELECT id, fileid, fsize, fdate, ctype, hex(checksum), hex(fid) FROM hashc ORDER BY id"_s);
             !r.atEnd(); r.moveNext()) {
            QStringList cells;
            for (int c = 0; c < 7; ++c)
                cells << r.value(c).toString();
            out << cells.join(u' ');
        }
        return out;
    }

    // Every file of these tests is one that the walk saw long ago, as
    // device 1, inode 7 and times of 1000 ns.
    static FileInfoRecord file(qint64 size, double date)
    {
        FileInfoRecord rec;
        rec.SIZE = size;
        rec.SizeKey = size;
        rec.DateLastModified = date;
        rec.WalkDevice = 1;
        rec.WalkInode = 7;
        rec.WalkMtimeNs = rec.WalkCtimeNs = 1000;
        return rec;
    }
    // The identity stored with a value of such a file: device, inode, size,
    // modification and change time, 8 bytes each, little-endian.
    static QByteArray fid(qint64 size)
    {
        QByteArray bytes(40, Qt::Uninitialized);
        const quint64 parts[] = { 1, 7, quint64(size), 1000, 1000 };
        for (int i = 0; i < 5; ++i)
            qToLittleEndian(parts[i], bytes.data() + 8 * i);
        return bytes;
    }

    static FileInfoRecord member(
        qint32 sourceNr, const QString &archive, const QString &inside, const QString &name)
    {
        FileInfoRecord rec = file(100, 45000.5);
        rec.SourceNr = sourceNr;
        rec.ArchiveType = 1;
        rec.Path = archive;
        rec.PathInsideZip = inside;
        rec.Name = name;
        rec.Extension = u"txt"_s;
        rec.ExtensionLength = 3;
        return rec;
    }

    test::DbDataFolder m_data;
    ChecksumCacheSettings m_settings;
};

const QByteArray kMd5(16, '\x11');
const QByteArray kMd5New(16, '\x22');

TEST_F(ChecksumCacheTest, ContentChecksumIsSavedFoundAndUpdatedInPlace)
{
    ChecksumCache cache(db(), m_settings);
    const QString path = u"/photos/a.jpg"_s;
    FileInfoRecord rec = file(1000, 45000.25);

    EXPECT_FALSE(cache.DB_Get_Hash(path, rec));
    rec.setHashSlot(0, kMd5);
    cache.DB_Save_Hash(path, rec);
    EXPECT_EQ(cache.counters().Saved, 1);
    EXPECT_EQ(count("files"), 1);
    EXPECT_EQ(count("hashc"), 1);

    FileInfoRecord later = file(1000, 45000.25);
    ASSERT_TRUE(cache.DB_Get_Hash(path, later));
    EXPECT_EQ(later.hashSlot(0), kMd5);

    // Changed on disk: not used; the new checksum replaces the row.
    FileInfoRecord changed = file(1000, 45001.0);
    EXPECT_FALSE(cache.DB_Get_Hash(path, changed));
    changed.setHashSlot(0, kMd5New);
    cache.DB_Save_Hash(path, changed);
    EXPECT_EQ(cache.counters().Updated, 1);
    EXPECT_EQ(count("hashc"), 1);
    ASSERT_TRUE(cache.DB_Get_Hash(path, changed));
    EXPECT_EQ(changed.hashSlot(0), kMd5New);

    // Another checksum type of the same file is a row of its own.
    ChecksumCacheSettings sha1 = m_settings;
    sha1.ChecksumType = 2;
    sha1.HashLength = 20;
    ChecksumCache cacheSha1(db(), sha1);
    FileInfoRecord again = file(1000, 45001.0);
    EXPECT_FALSE(cacheSha1.DB_Get_Hash(path, again));
    again.setHashSlot(0, QByteArray(20, '\x33'));
    cacheSha1.DB_Save_Hash(path, again);
    EXPECT_EQ(count("files"), 1);
    EXPECT_EQ(count("hashc"), 2);
}

// Saves in runs give the rows, ids and counters that saves one by one give:
// with only the cache's own rows (runs of multi-row inserts, a path twice
// in a run, names that differ in case only) and with a row written beside it.
TEST_F(ChecksumCacheTest, SavesInRunsWriteWhatSavesOneByOneWrite)
{
    const QString foreign = u"/d/foreign.bin"_s;
    std::vector<ChecksumCache::ContentSave> saves;
    for (int i = 0; i < 150; ++i) {
        ChecksumCache::ContentSave save;
        save.path = u"/d/f%1.bin"_s.arg(i);
        if (i == 70)
            save.path = u"/d/f10.bin"_s;
        if (i == 100)
            save.path = u"/d/F5.bin"_s;
        if (i == 120)
            save.path = foreign;
        save.sizeKey = 1000 + i;
        save.dateModified = 45000.5 + i;
        save.checksum = QByteArray(16, char(i + 1));
        save.identity = fid(save.sizeKey);
        saves.push_back(save);
    }
    std::vector<const ChecksumCache::ContentSave *> pointers;
    for (const auto &save : saves)
        pointers.push_back(&save);

    const auto dump = [this] { return rows(); };
    for (const bool rowBeside : { false, true }) {
        SCOPED_TRACE(rowBeside ? "a row written beside the cache" : "own rows only");
        QStringList written[2];
        ChecksumCacheCounters counters[2];
        for (int inRuns = 0; inRuns < 2; ++inRuns) {
            ASSERT_TRUE(db().execute(u"DELETE FROM hashc; DELETE FROM files;"_s));
            if (rowBeside) {
                ASSERT_TRUE(db().execute(
                    u"INSERT INTO files (file) VALUES ('/d/foreign.bin');"
                    "INSERT INTO hashc (fileid,fsize,fdate,ctype,checksum) "
                    "VALUES (last_insert_rowid(),1,1,1,x'22222222222222222222222222222222');"_s));
            }
            ChecksumCache cache(db(), m_settings);
            FileInfoRecord first = file(1, 45000.0);
            EXPECT_FALSE(cache.DB_Get_Hash(u"/d/first.bin"_s, first));
            first.setHashSlot(0, kMd5);
            cache.DB_Save_Hash(u"/d/first.bin"_s, first);
            if (inRuns) {
                cache.DB_Save_Hashes(pointers.data(), 60);
                cache.DB_Save_Hashes(pointers.data() + 60, pointers.size() - 60);
            } else {
                for (const auto &save : saves) {
                    FileInfoRecord rec = file(save.sizeKey, save.dateModified);
                    rec.setHashSlot(0, save.checksum);
                    cache.DB_Save_Hash(save.path, rec);
                }
            }
            EXPECT_FALSE(cache.isDisabled());
            written[inRuns] = dump();
            counters[inRuns] = cache.counters();
        }
        EXPECT_EQ(written[1], written[0]);
        EXPECT_EQ(counters[1].Saved, counters[0].Saved);
        EXPECT_EQ(counters[1].Updated, counters[0].Updated);
        // The first and 150 saves of 149 paths: 150 files with a row each.
        EXPECT_EQ(counters[0].Saved + counters[0].Updated, 151);
        EXPECT_EQ(written[0].size(), 2 * 150);
    }
}

// A file's second row (its checksum after its first-block digest, or the
// same type again) lands on that file whether the cache answers from the rows
// it wrote itself or asks the table: the same ids, rows and counters.
TEST_F(ChecksumCacheTest, ASecondRowOfAFileGoesToItsRowWithOrWithoutTheTable)
{
    const auto dump = [this] { return rows(true); };
    const auto save = [](const QString &path, int n, bool first) {
        ChecksumCache::ContentSave s;
        s.path = path;
        s.sizeKey = 1000 + n;
        s.dateModified = 45000.5 + n;
        s.checksum = QByteArray(16, char(n + 1));
        s.firstBlock = first;
        s.identity = fid(s.sizeKey);
        return s;
    };
    QStringList written[2];
    ChecksumCacheCounters counters[2];
    for (int askTable = 0; askTable < 2; ++askTable) {
        SCOPED_TRACE(askTable ? "asking the table" : "from its own rows");
        ASSERT_TRUE(db().execute(u"DELETE FROM hashc; DELETE FROM files;"_s));
        if (askTable) {
            ASSERT_TRUE(db().execute(u"INSERT INTO files (file) VALUES ('/elsewhere');"_s));
        }
        ChecksumCache cache(db(), m_settings);
        FileInfoRecord probe = file(1, 45000.0);
        EXPECT_FALSE(cache.DB_Get_Hash(u"/d/none.bin"_s, probe)); // the cache looks at the table
        if (askTable) {
            ASSERT_TRUE(db().execute(u"DELETE FROM files;"_s));
        }
        // First blocks in a run, checksums of the same files one by one and
        // in a run, then again (updated in place); a path in other letter
        // case is a file of its own; a member of the same inner path too.
        std::vector<ChecksumCache::ContentSave> firsts, again;
        for (int i = 0; i < 20; ++i)
            firsts.push_back(save(u"/d/f%1.bin"_s.arg(i), i, true));
        for (int i = 10; i < 20; ++i)
            again.push_back(save(u"/d/f%1.bin"_s.arg(i), 50 + i, false));
        again.push_back(save(u"/d/F3.bin"_s, 90, false));
        again.push_back(save(u"/d/f3.bin"_s, 91, true)); // its first block again
        std::vector<const ChecksumCache::ContentSave *> pointers;
        for (const auto &s : firsts)
            pointers.push_back(&s);
        cache.DB_Save_Hashes(pointers.data(), pointers.size());
        for (int i = 0; i < 10; ++i) {
            FileInfoRecord rec = file(1000 + i, 45000.5 + i);
            rec.setHashSlot(0, QByteArray(16, char(30 + i)));
            cache.DB_Save_Hash(u"/d/f%1.bin"_s.arg(i), rec);
        }
        pointers.clear();
        for (const auto &s : again)
            pointers.push_back(&s);
        for (int round = 0; round < 2; ++round)
            cache.DB_Save_Hashes(pointers.data(), pointers.size());
        FileInfoRecord inZip = member(0, u"/d/a.zip"_s, u"/d"_s, u"f4"_s);
        inZip.setHashSlot(0, kMd5);
        cache.DB_Save_Hash(u"/d/f4.txt"_s, inZip);
        EXPECT_FALSE(cache.isDisabled());
        written[askTable] = dump();
        counters[askTable] = cache.counters();
        for (int i : { 0, 9, 10, 19 }) {
            FileInfoRecord found = file(1000 + i, 45000.5 + i);
            if (i >= 10) {
                found.SizeKey = found.SIZE = 1050 + i;
                found.DateLastModified = 45050.5 + i;
            }
            ASSERT_TRUE(cache.DB_Get_Hash(u"/d/f%1.bin"_s.arg(i), found)) << i;
            EXPECT_EQ(found.hashSlot(0), QByteArray(16, char(i < 10 ? 30 + i : 51 + i))) << i;
        }
    }
    EXPECT_EQ(written[0], written[1]);
    EXPECT_EQ(counters[0].Saved, counters[1].Saved);
    EXPECT_EQ(counters[0].Updated, counters[1].Updated);
    EXPECT_EQ(counters[0].Saved, 10 + 10 + 1 + 1); // the member's row too
    EXPECT_EQ(counters[0].Updated, 11);
    // 21 plain files and the member; 20 first blocks, 21 checksums, the member's.
    EXPECT_EQ(written[0].size(), 22 + 20 + 21 + 1);
}

// First-block digests are rows of hashc under the checksum type + 100: the
// checksum rows and their look-ups are what they were, the counters count
// checksums only, and runs write what single saves write.
TEST_F(ChecksumCacheTest, FirstBlockDigestsAreRowsOfTheirOwnType)
{
    const QByteArray digest(16, '\x33'), digestNew(16, '\x44');
    for (int inRuns = 0; inRuns < 2; ++inRuns) {
        SCOPED_TRACE(inRuns);
        ASSERT_TRUE(db().execute(u"DELETE FROM hashc; DELETE FROM files;"_s));
        ChecksumCache cache(db(), m_settings);
        FileInfoRecord both = file(40000, 45000.25), firstOnly = file(50000, 45001.0);
        both.setHashSlot(0, kMd5);
        if (inRuns) {
            std::vector<ChecksumCache::ContentSave> saves = {
                { u"/t/both"_s, 40000, 45000.25, digest, true, fid(40000) },
                { u"/t/first"_s, 50000, 45001.0, digest, true, fid(50000) },
                { u"/t/both"_s, 40000, 45000.25, kMd5, false, fid(40000) },
            };
            std::vector<const ChecksumCache::ContentSave *> pointers;
            for (const auto &save : saves)
                pointers.push_back(&save);
            cache.DB_Save_Hashes(pointers.data(), pointers.size());
        } else {
            cache.DB_Save_First_Block(u"/t/both"_s, both, digest);
            cache.DB_Save_First_Block(u"/t/first"_s, firstOnly, digest);
            cache.DB_Save_Hash(u"/t/both"_s, both);
        }
        EXPECT_EQ(cache.counters().Saved, 1);
        EXPECT_EQ(count("files"), 2);
        cRecordset types = db().query(u"SELECT ctype FROM hashc ORDER BY id"_s);
        QList<qint64> written;
        for (; !types.atEnd(); types.moveNext())
            written << types.int64Value(0);
        EXPECT_EQ(written, (QList<qint64> { 101, 101, 1 }));

        // The checksum's own look-up never meets a digest row.
        FileInfoRecord probe = file(50000, 45001.0);
        EXPECT_FALSE(cache.DB_Get_Hash(u"/t/first"_s, probe));
        QByteArray first;
        EXPECT_FALSE(cache.DB_Get_Hash_With_First(u"/t/first"_s, probe, first));
        EXPECT_EQ(first, digest);
        FileInfoRecord again = file(40000, 45000.25);
        EXPECT_TRUE(cache.DB_Get_Hash_With_First(u"/t/both"_s, again, first));
        EXPECT_EQ(again.hashSlot(0), kMd5);
        EXPECT_EQ(first, digest);
        // A changed date is a miss for both.
        FileInfoRecord changed = file(40000, 45002.0);
        EXPECT_FALSE(cache.DB_Get_Hash_With_First(u"/t/both"_s, changed, first));
        EXPECT_TRUE(first.isEmpty());
        // A new digest updates its row in place, counted as nothing.
        cache.DB_Save_First_Block(u"/t/both"_s, changed, digestNew);
        EXPECT_EQ(cache.counters().Updated, 0);
        EXPECT_EQ(count("hashc"), 3);
        EXPECT_FALSE(cache.DB_Get_Hash_With_First(u"/t/both"_s, changed, first));
        EXPECT_EQ(first, digestNew);
        EXPECT_FALSE(cache.isDisabled());
    }
}

// A cache that saw the files table empty answers misses from memory; rows
// written beside it on the connection, by another cache or by plain SQL,
// must still be found.
TEST_F(ChecksumCacheTest, RowsWrittenBesideTheCacheAreFound)
{
    ChecksumCache first(db(), m_settings);
    ChecksumCache second(db(), m_settings);
    const QString a = u"/photos/a.jpg"_s;
    FileInfoRecord rec = file(1000, 45000.25);
    EXPECT_FALSE(first.DB_Get_Hash(a, rec));
    EXPECT_FALSE(second.DB_Get_Hash(a, rec));
    rec.setHashSlot(0, kMd5);
    first.DB_Save_Hash(a, rec);
    FileInfoRecord again = file(1000, 45000.25);
    ASSERT_TRUE(second.DB_Get_Hash(a, again));
    EXPECT_EQ(again.hashSlot(0), kMd5);

    ASSERT_TRUE(db().execute(
        u"INSERT INTO files (file) VALUES ('/photos/b.jpg');"
        "INSERT INTO hashc (fileid,fsize,fdate,ctype,checksum,fid) "
        "VALUES (last_insert_rowid(),1000,45000.25,1,x'22222222222222222222222222222222',"
        "x'01000000000000000700000000000000E803000000000000E803000000000000E803000000000000');"_s));
    FileInfoRecord b = file(1000, 45000.25);
    ASSERT_TRUE(first.DB_Get_Hash(u"/photos/b.jpg"_s, b));
    EXPECT_EQ(b.hashSlot(0), kMd5New);
}

TEST_F(ChecksumCacheTest, DateAndSizeChecksDecideWhetherAStoredValueIsUsed)
{
    struct Case
    {
        bool checkdate, checksize;
        double date;
        qint64 size;
        bool found;
    };
    const Case cases[] = {
        { true, true, 45000.25, 1000, true },
        { true, true, 45000.25 + 1e-9, 1000, false }, // no tolerance
        { true, true, 45000.25, 1001, false },
        { false, true, 45002.0, 1000, true },
        { true, false, 45000.25, 5, true },
        { false, false, 1.0, 5, true },
    };
    {
        ChecksumCache writer(db(), m_settings);
        FileInfoRecord rec = file(1000, 45000.25);
        rec.setHashSlot(0, kMd5);
        writer.DB_Save_Hash(u"/f"_s, rec);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.checkdate << c.checksize << " " << c.date << " " << c.size);
        ChecksumCacheSettings s = m_settings;
        s.checkdate = c.checkdate;
        s.checksize = c.checksize;
        ChecksumCache cache(db(), s);
        // The compared size (cut ranges left out) apart from the file's own,
        // which its identity holds.
        FileInfoRecord rec = file(1000, c.date);
        rec.SizeKey = c.size;
        EXPECT_EQ(cache.DB_Get_Hash(u"/f"_s, rec), c.found);
        EXPECT_EQ(rec.hashSlot(0), c.found ? kMd5 : QByteArray());
    }
    // Whatever the checks, a file that is no longer the one the value was
    // made of (here: changed since, under its old date) gets none.
    for (const bool checks : { true, false }) {
        ChecksumCacheSettings s = m_settings;
        s.checkdate = s.checksize = checks;
        ChecksumCache cache(db(), s);
        FileInfoRecord rec = file(1000, 45000.25);
        rec.WalkCtimeNs = 2000;
        EXPECT_FALSE(cache.DB_Get_Hash(u"/f"_s, rec)) << checks;
    }
}

TEST_F(ChecksumCacheTest, PathsMatchExactlyByteForByte)
{
    ChecksumCache cache(db(), m_settings);
    const QString upper = u"/a/X.jpg"_s;
    FileInfoRecord rec = file(10, 45000.0);
    rec.setHashSlot(0, kMd5);
    cache.DB_Save_Hash(upper, rec);

    // Names that differ only in case, or in a byte that is not UTF-8, are other files.
    const QString others[] = {
        u"/a/x.jpg"_s,
        u"/A/X.jpg"_s,
        QString::fromUtf16(u"/a/X\xDC80.jpg"),
        QString::fromUtf16(u"/a/X\xDC81.jpg"),
        QString::fromUtf16(u"/a/X\xFFFD.jpg"),
    };
    for (const QString &other : others) {
        SCOPED_TRACE(other.toStdString());
        FileInfoRecord probe = file(10, 45000.0);
        EXPECT_FALSE(cache.DB_Get_Hash(other, probe));
        probe.setHashSlot(0, kMd5New);
        cache.DB_Save_Hash(other, probe);
    }
    EXPECT_EQ(count("files"), 6);
    EXPECT_EQ(cache.counters().Saved, 6);
    FileInfoRecord back = file(10, 45000.0);
    ASSERT_TRUE(cache.DB_Get_Hash(upper, back));
    EXPECT_EQ(back.hashSlot(0), kMd5);
    ASSERT_TRUE(cache.DB_Get_Hash(others[2], back));
    EXPECT_EQ(back.hashSlot(0), kMd5New);
}

TEST_F(ChecksumCacheTest, ArchiveMembersAreKnownByInnerPathAndArchive)
{
    ChecksumCache cache(db(), m_settings);
    FileInfoRecord inFirst = member(0, u"/x/one.zip"_s, u"docs"_s, u"a"_s);
    FileInfoRecord inSecond = member(1, u"/x/one.zip"_s, u"docs"_s, u"a"_s);
    inFirst.setHashSlot(0, kMd5);
    cache.DB_Save_Hash(QString(), inFirst);
    EXPECT_FALSE(cache.DB_Get_Hash(QString(), inSecond)); // another archive: /src1/x/one.zip
    inSecond.setHashSlot(0, kMd5New);
    cache.DB_Save_Hash(QString(), inSecond);

    // A plain file whose path reads like a member's key is not that member.
    FileInfoRecord plain = file(100, 45000.5);
    EXPECT_FALSE(cache.DB_Get_Hash(u"docs/a.txt"_s, plain));

    cRecordset rows = db().query(u"SELECT file, archive FROM files ORDER BY id"_s);
    ASSERT_FALSE(rows.atEnd());
    EXPECT_EQ(rows.value(0).toString(), u"docs/a.txt"_s);
    EXPECT_EQ(rows.value(1).toString(), u"/src0/x/one.zip"_s);
    rows.moveNext();
    EXPECT_EQ(rows.value(1).toString(), u"/src1/x/one.zip"_s);
    rows.moveNext();
    EXPECT_TRUE(rows.atEnd());

    FileInfoRecord back = member(0, u"/x/one.zip"_s, u"docs"_s, u"a"_s);
    ASSERT_TRUE(cache.DB_Get_Hash(QString(), back));
    EXPECT_EQ(back.hashSlot(0), kMd5);
}

// A value goes with its file as it was before it was read: a file changed
// just before (its change time within the settled span) goes without one,
// and a member with its archive as its look-up saw it, so that an archive
// rewritten while the member was read is read again next time.
TEST_F(ChecksumCacheTest, ValuesAreStoredWithTheFileAsItWasBeforeTheRead)
{
    const auto storedFid = [this](const char *path) {
        cRecordset rows = db().query(
            u"SELECT h.fid FROM hashc h JOIN files f ON f.id = h.fileid WHERE f.file = '%1'"_s.arg(
                QLatin1String(path)));
        return rows.atEnd() ? QVariant(u"no row"_s) : rows.value(0);
    };
    timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    {
        ChecksumCache cache(db(), m_settings);
        FileInfoRecord settled = file(1000, 45000.25), fresh = settled;
        fresh.WalkCtimeNs = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
        settled.setHashSlot(0, kMd5);
        fresh.setHashSlot(0, kMd5);
        cache.DB_Save_Hash(u"/settled"_s, settled);
        cache.DB_Save_Hash(u"/fresh"_s, fresh);
        EXPECT_EQ(storedFid("/settled").toByteArray(), fid(1000));
        EXPECT_TRUE(storedFid("/fresh").isNull());
        EXPECT_FALSE(cache.DB_Get_Hash(u"/fresh"_s, fresh));
    }

    // A member is known by its archive's identity; the record has none.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString archive = folder.path() + u"/a.zip"_s;
    const auto writeArchive = [&](char fill) {
        QFile f(archive);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(64, fill));
    };
    writeArchive('1');
    ChecksumCacheSettings s = m_settings;
    s.SourceFolders = { folder.path() };
    s.SettledNs = -qint64(3600) * 1000000000; // every change counts as settled here
    ChecksumCache cache(db(), s);
    const auto inside = [] {
        FileInfoRecord r = member(0, u"/a.zip"_s, u"docs"_s, u"m"_s);
        r.WalkDevice = r.WalkInode = 0;
        r.WalkMtimeNs = r.WalkCtimeNs = 0;
        return r;
    };
    FileInfoRecord m = inside();
    EXPECT_FALSE(cache.DB_Get_Hash(QString(), m));
    // Rewritten under the same size while the member was read.
    struct stat before = {};
    ASSERT_EQ(::stat(FileNameToBytes(archive).constData(), &before), 0);
    struct stat after = before;
    while (after.st_ctim.tv_sec == before.st_ctim.tv_sec && after.st_ctim.tv_nsec == before.st_ctim.tv_nsec) {
        writeArchive('2');
        ASSERT_EQ(::stat(FileNameToBytes(archive).constData(), &after), 0);
    }
    const timespec times[2] = { before.st_atim, before.st_mtim };
    ASSERT_EQ(::utimensat(AT_FDCWD, FileNameToBytes(archive).constData(), times, 0), 0);
    m.setHashSlot(0, kMd5);
    cache.DB_Save_Hash(QString(), m);
    FileInfoRecord later = inside();
    EXPECT_FALSE(cache.DB_Get_Hash(QString(), later));
    later.setHashSlot(0, kMd5New);
    cache.DB_Save_Hash(QString(), later);
    FileInfoRecord again = inside();
    ASSERT_TRUE(cache.DB_Get_Hash(QString(), again));
    EXPECT_EQ(again.hashSlot(0), kMd5New);
}

TEST_F(ChecksumCacheTest, StoredValuesOfTheWrongLengthAreMisses)
{
    // Rows as another writer may have left them.
    ASSERT_TRUE(db().execute(
        u"INSERT INTO files (id, file) VALUES (1, '/short'), (2, '/null'), (3, '/odd'), (4, '/empty');"
        "INSERT INTO hashc (fileid, fsize, fdate, ctype, checksum, fid) VALUES (1, 10, 45000.0, 1, x'0102', "
        "x'010000000000000007000000000000000A00000000000000E803000000000000E803000000000000');"
        "INSERT INTO hashc (fileid, fsize, fdate, ctype, checksum, fid) VALUES (2, 10, 45000.0, 1, NULL, "
        "x'010000000000000007000000000000000A00000000000000E803000000000000E803000000000000');"
        "INSERT INTO hashp (fileid, fsize, fdate, ctype, checksum, fid) VALUES (1, 10, 45000.0, 1, x'01', "
        "x'010000000000000007000000000000000A00000000000000E803000000000000E803000000000000');"
        "INSERT INTO hasha (fileid, fsize, fdate, seconds, algo, checksum, fid) VALUES (3, 10, 45000.0, 30, "
        "4, x'010203040506', "
        "x'010000000000000007000000000000000A00000000000000E803000000000000E803000000000000');"
        "INSERT INTO hasha (fileid, fsize, fdate, seconds, algo, checksum, fid) VALUES (4, 10, 45000.0, 30, "
        "4, x'', x'010000000000000007000000000000000A00000000000000E803000000000000E803000000000000');"_s));
    ChecksumCache cache(db(), m_settings);
    FileInfoRecord rec = file(10, 45000.0);
    EXPECT_FALSE(cache.DB_Get_Hash(u"/short"_s, rec));
    EXPECT_FALSE(cache.DB_Get_Hash(u"/null"_s, rec));
    EXPECT_FALSE(cache.DB_Get_Pic_Hash(u"/short"_s, rec, 0));
    EXPECT_FALSE(cache.DB_Get_Audio_Hash(u"/odd"_s, rec));
    EXPECT_FALSE(cache.DB_Get_Audio_Hash(u"/empty"_s, rec));
    EXPECT_TRUE(rec.hashSlot(0).isEmpty());
    EXPECT_TRUE(rec.HashAudioArray.isEmpty());

    // The fresh value then replaces the bad row.
    rec.setHashSlot(0, kMd5);
    cache.DB_Save_Hash(u"/short"_s, rec);
    EXPECT_EQ(cache.counters().Updated, 1);
    FileInfoRecord back = file(10, 45000.0);
    EXPECT_TRUE(cache.DB_Get_Hash(u"/short"_s, back));
    EXPECT_EQ(back.hashSlot(0), kMd5);
}

TEST_F(ChecksumCacheTest, PictureFingerprintsAreStoredPerOrientationSlot)
{
    ChecksumCacheSettings s = m_settings;
    s.ChecksumType = 70; // average fingerprint, side 8
    s.HashLength = 64;
    ChecksumCache cache(db(), s);
    FileInfoRecord rec = file(5000, 45000.0);
    rec.SizeKey = 4000; // pictures are checked against the whole size
    const QByteArray slot3(64, '\x01');
    rec.setHashSlot(3, slot3);
    cache.DB_Save_Pic_Hash(u"/p.jpg"_s, rec, 3);

    cRecordset rows = db().query(u"SELECT ctype, fsize FROM hashp"_s);
    ASSERT_FALSE(rows.atEnd());
    EXPECT_EQ(rows.int64Value(0), 73);
    EXPECT_EQ(rows.int64Value(1), 5000);
    rows = cRecordset();

    FileInfoRecord back = file(5000, 45000.0);
    EXPECT_FALSE(cache.DB_Get_Pic_Hash(u"/p.jpg"_s, back, 0));
    ASSERT_TRUE(cache.DB_Get_Pic_Hash(u"/p.jpg"_s, back, 3));
    EXPECT_EQ(back.hashSlot(3), slot3);
    EXPECT_TRUE(back.hashSlot(0).isEmpty());
}

TEST_F(ChecksumCacheTest, AudioFingerprintsRoundTripPerLengthAndAlgorithm)
{
    const QList<qint32> values { 0, 1, -1, 0x7fffffff, qint32(0x80000000), 0x01020304 };
    ChecksumCache cache30(db(), m_settings);
    FileInfoRecord rec = file(9000, 45000.0);
    rec.HashAudioArray = values;
    cache30.DB_Save_Audio_Hash(u"/s.mp3"_s, rec);

    cRecordset rows = db().query(u"SELECT checksum FROM hasha"_s);
    const QByteArray blob = rows.blobValue(0);
    rows = cRecordset();
    ASSERT_EQ(blob.size(), 4 * values.size());
    EXPECT_EQ(blob.right(4), QByteArray("\x04\x03\x02\x01", 4)); // little-endian

    for (auto [seconds, algo] : { std::pair { 60, 4 }, std::pair { 30, 2 } }) {
        ChecksumCacheSettings s = m_settings;
        s.SimilarAudioSeconds = seconds;
        s.SimilarAudioAlgo = algo;
        ChecksumCache other(db(), s);
        FileInfoRecord probe = file(9000, 45000.0);
        EXPECT_FALSE(other.DB_Get_Audio_Hash(u"/s.mp3"_s, probe));
        probe.HashAudioArray = { seconds, algo };
        other.DB_Save_Audio_Hash(u"/s.mp3"_s, probe);
    }
    EXPECT_EQ(count("hasha"), 3);

    FileInfoRecord back = file(9000, 45000.0);
    ASSERT_TRUE(cache30.DB_Get_Audio_Hash(u"/s.mp3"_s, back));
    EXPECT_EQ(back.HashAudioArray, values);
}

// An update that reaches no row saved nothing: it counts as a failed save, never as updated.
TEST_F(ChecksumCacheTest, AnUpdateThatChangesNoRowIsAFailedSave)
{
    ChecksumCacheSettings picture = m_settings;
    picture.ChecksumType = 70;
    picture.HashLength = 64;
    struct Case
    {
        const char *table;
        ChecksumCacheSettings settings;
        std::function<void(ChecksumCache &, FileInfoRecord &)> save;
    };
    const std::vector<Case> cases = {
        { "hashc", m_settings,
            [](ChecksumCache &c, FileInfoRecord &r) {
                r.setHashSlot(0, QByteArray(16, char(r.SIZE)));
                c.DB_Save_Hash(u"/c.bin"_s, r);
            } },
        { "hashp", picture,
            [](ChecksumCache &c, FileInfoRecord &r) {
                r.setHashSlot(0, QByteArray(64, char(r.SIZE)));
                c.DB_Save_Pic_Hash(u"/p.jpg"_s, r, 0);
            } },
        { "hasha", m_settings,
            [](ChecksumCache &c, FileInfoRecord &r) {
                r.HashAudioArray = { qint32(r.SIZE) };
                c.DB_Save_Audio_Hash(u"/a.mp3"_s, r);
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        ChecksumCache cache(db(), c.settings);
        FileInfoRecord first = file(1, 45000.0);
        c.save(cache, first);
        FileInfoRecord second = file(2, 45001.0);
        c.save(cache, second);
        EXPECT_EQ(cache.counters().Saved, 1);
        EXPECT_EQ(cache.counters().Updated, 1);
        // The row goes unchanged, as when it went between the lookup and the update.
        ASSERT_TRUE(db().execute(u"CREATE TRIGGER keep BEFORE UPDATE ON "_s + QLatin1String(c.table)
            + u" BEGIN SELECT RAISE(IGNORE); END"_s));
        FileInfoRecord third = file(3, 45002.0);
        c.save(cache, third);
        EXPECT_EQ(cache.counters().Updated, 1);
        EXPECT_EQ(cache.counters().Failed, 1);
        EXPECT_FALSE(cache.isDisabled());
        ASSERT_TRUE(db().execute(u"DROP TRIGGER keep"_s));
    }
}

TEST_F(ChecksumCacheTest, EveryLookupIsServedByAnIndex)
{
    for (const char *sql : ChecksumCache::lookupStatements()) {
        SCOPED_TRACE(sql);
        cRecordset plan = db().query(u"EXPLAIN QUERY PLAN "_s + QLatin1String(sql));
        QString detail;
        for (; !plan.atEnd(); plan.moveNext())
            detail += plan.value(u"detail"_s).toString() + u'\n';
        EXPECT_TRUE(detail.contains(u"USING INDEX"_s) || detail.contains(u"USING COVERING INDEX"_s)
            || detail.contains(u"USING INTEGER PRIMARY KEY"_s))
            << detail.toStdString();
        EXPECT_FALSE(detail.contains(u"SCAN"_s)) << detail.toStdString();
    }
}

TEST_F(ChecksumCacheTest, AFailingDatabaseIsReportedOnceAndTheCacheStops)
{
    QList<ErrorReportRequest> reports;
    ErrorReporter previous = SetErrorReporter([&](const ErrorReportRequest &r) { reports << r; });
    ASSERT_TRUE(db().execute(u"DROP TABLE hashc;"_s));

    ChecksumCache cache(db(), m_settings);
    FileInfoRecord rec = file(10, 45000.0);
    rec.setHashSlot(0, kMd5);
    cache.DB_Save_Hash(u"/a"_s, rec);
    EXPECT_FALSE(cache.DB_Get_Hash(u"/a"_s, rec));
    cache.DB_Save_Hash(u"/b"_s, rec);
    SetErrorReporter(previous);

    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].procedure, u"DB_Save_Hash"_s);
    EXPECT_EQ(reports[0].module, u"frmDupSearch"_s);
    EXPECT_EQ(reports[0].error.Description, u"no such table: hashc"_s);
    EXPECT_EQ(reports[0].values.value(0).toString(), u"/a"_s);
    EXPECT_TRUE(cache.isDisabled());
    EXPECT_EQ(cache.counters().Saved, 0);
}

} // namespace
} // namespace velmor

namespace velmor {
namespace {

// Rows of plain files below the source folders are read once per source;
// every answer equals the one a look-up of the single file gives.
TEST_F(ChecksumCacheTest, FilesBelowASourceAreAnsweredAsTheirOwnLookUpAnswers)
{
    const QByteArray kFirst(16, '\x44');
    struct Row
    {
        const char *path;
        qint64 size;
        double date;
        QByteArray checksum, first; // empty: no row
    };
    const Row rows[] = {
        { "/src0/a.bin", 5000, 45000.5, kMd5, kFirst },
        { "/src0/A.bin", 5000, 45000.5, {}, kMd5New }, // a neighbour in letter case only
        { "/src0/sub/deep.bin", 7000, 45000.5, kMd5New, {} },
        { "/src0x/out.bin", 5000, 45000.5, kMd5, kFirst }, // beside the source, not below it
        { "/src0/date.bin", 5000, 45001.5, kMd5, kFirst },
        { "/src0/size.bin", 5001, 45000.5, kMd5, kFirst },
        { "/src0/short.bin", 5000, 45000.5, QByteArray(8, 'x'), kFirst },
        { "/src1/c.bin", 5000, 45000.5, kMd5, {} },
    };
    const char *const looked[]
        = { "/src0/a.bin", "/src0/A.bin", "/src0/sub/deep.bin", "/src0x/out.bin", "/src0/date.bin",
              "/src0/size.bin", "/src0/short.bin", "/src1/c.bin", "/src0/none.bin", "/src0/a.bi" };
    // Many rows of another tree before each: the source's ids spread among them.
    const QString others = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                           "INSERT INTO files (file) SELECT '/other/' || hex(randomblob(8)) FROM n;"_s;
    // Many content rows of another tree after the source's: the table is
    // mostly others', its rows are read through the index.
    const QString crowd = u"INSERT INTO files (file) VALUES ('/crowd/x.bin');"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                          "INSERT INTO hashc (fileid,fsize,fdate,ctype,checksum) "
                          "SELECT (SELECT max(id) FROM files), 5000, 45000.5, 1, randomblob(16) FROM n;"_s;
    // A second row of a type for a file: the first one (by its id) counts.
    const QString twice
        = u"INSERT INTO hashc (fileid,fsize,fdate,ctype,checksum,fid) SELECT id, 5000, 45000.5, 1, "
          "x'33333333333333333333333333333333', "
          "x'010000000000000007000000000000008813000000000000E803000000000000E803000000000000' FROM files "
          "WHERE file = '/src0/a.bin';"
          "INSERT INTO hashc (fileid,fsize,fdate,ctype,checksum,fid) SELECT id, 5000, 45000.5, 101, "
          "x'55555555555555555555555555555555', "
          "x'010000000000000007000000000000008813000000000000E803000000000000E803000000000000' FROM files "
          "WHERE file = "
          "'/src0/sub/deep.bin';"
          // A second files row of one path, with rows of its own: the first file's rows count.
          "INSERT INTO files (file) VALUES ('/src0/sub/deep.bin');"
          "INSERT INTO hashc (fileid,fsize,fdate,ctype,checksum,fid) "
          "VALUES (last_insert_rowid(), 5000, 45000.5, 1, x'66666666666666666666666666666666', "
          "x'010000000000000007000000000000008813000000000000E803000000000000E803000000000000');"_s;
    // Many files of the source without rows before each: its ids span
    // several steps of a load in steps.
    const QString padded = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO files (file) SELECT '/src0/pad/' || hex(randomblob(8)) FROM n;"_s.arg(
                               ChecksumCache::LoadStepIds / 2);
    const auto writeRows = [&](bool spread, bool crowded, bool pad) {
        ASSERT_TRUE(db().execute(u"DELETE FROM hashc; DELETE FROM files;"_s));
        ChecksumCacheSettings beside = m_settings;
        beside.SourceFolders.clear();
        ChecksumCache writer(db(), beside);
        for (const Row &r : rows) {
            if (spread) {
                ASSERT_TRUE(db().execute(others));
            }
            if (pad) {
                ASSERT_TRUE(db().execute(padded));
            }
            FileInfoRecord rec = file(r.size, r.date);
            if (!r.checksum.isEmpty()) {
                rec.setHashSlot(0, r.checksum);
                writer.DB_Save_Hash(QString::fromLatin1(r.path), rec);
            }
            if (!r.first.isEmpty())
                writer.DB_Save_First_Block(QString::fromLatin1(r.path), rec, r.first);
        }
        ASSERT_TRUE(db().execute(twice));
        if (crowded) {
            ASSERT_TRUE(db().execute(crowd));
        }
    };
    struct Layout
    {
        bool spread, crowded, pad;
    };
    for (const auto &[spread, crowded, pad] :
        { Layout { false, false, false }, Layout { true, false, false }, Layout { false, true, false },
            Layout { true, true, false }, Layout { false, false, true }, Layout { false, true, true } }) {
        writeRows(spread, crowded, pad);
        for (const bool checks : { true, false }) {
            ChecksumCacheSettings s = m_settings;
            s.checkdate = s.checksize = checks;
            ChecksumCacheSettings single = s;
            single.SourceFolders.clear(); // no source: each file asks the table
            ChecksumCache loaded(db(), s), one(db(), single), stepped(db(), s);
            if (!checks)
                loaded.loadSources(); // ahead of the first look-up, as the save thread does
            // In steps, as the store reads them: a look-up answered later
            // reads the next step and asks again.
            const bool inSteps = stepped.beginLoadInSteps();
            EXPECT_EQ(inSteps, !spread); // the others' ids: the table is mostly theirs
            int later = 0;
            const auto ask = [&](const std::function<bool()> &lookUp) {
                for (;;) {
                    const bool found = lookUp();
                    if (!stepped.answeredLater())
                        return found;
                    ++later;
                    stepped.loadNextStep();
                }
            };
            for (const char *p : looked) {
                SCOPED_TRACE(testing::Message() << p << " checks " << checks << " spread " << spread
                                                << " crowded " << crowded << " pad " << pad);
                const QString path = QString::fromLatin1(p);
                FileInfoRecord a = file(5000, 45000.5), b = a, c = a, d = a, e = a, f = a;
                a.SourceNr = c.SourceNr = e.SourceNr = f.SourceNr = path.startsWith(u"/src1/") ? 1 : 0;
                QByteArray firstA, firstB, firstE;
                const bool found = one.DB_Get_Hash_With_First(path, b, firstB);
                EXPECT_EQ(loaded.DB_Get_Hash_With_First(path, a, firstA), found);
                EXPECT_EQ(a.hashSlot(0), b.hashSlot(0));
                EXPECT_EQ(firstA, firstB);
                EXPECT_EQ(ask([&] { return stepped.DB_Get_Hash_With_First(path, e, firstE); }), found);
                EXPECT_EQ(e.hashSlot(0), b.hashSlot(0));
                EXPECT_EQ(firstE, firstB);
                const bool foundAlone = one.DB_Get_Hash(path, d);
                EXPECT_EQ(loaded.DB_Get_Hash(path, c), foundAlone);
                EXPECT_EQ(c.hashSlot(0), d.hashSlot(0));
                EXPECT_EQ(ask([&] { return stepped.DB_Get_Hash(path, f); }), foundAlone);
                EXPECT_EQ(f.hashSlot(0), d.hashSlot(0));
            }
            // The first look-up came before any step; a file past the first step's ids waited for its own.
            EXPECT_EQ(later > 0, inSteps);
            if (pad) {
                EXPECT_GT(later, 1);
            }
            EXPECT_FALSE(stepped.answeredLater());
            EXPECT_FALSE(stepped.isDisabled());
        }
    }

    // What the cache writes after the load is what it finds; a write beside it is found too.
    ChecksumCache cache(db(), m_settings);
    FileInfoRecord probe = file(5000, 45000.5);
    QByteArray first;
    EXPECT_TRUE(cache.DB_Get_Hash_With_First(u"/src0/a.bin"_s, probe, first));
    FileInfoRecord fresh = file(9000, 45000.5);
    EXPECT_FALSE(cache.DB_Get_Hash(u"/src0/new.bin"_s, fresh));
    fresh.setHashSlot(0, kMd5New);
    cache.DB_Save_Hash(u"/src0/new.bin"_s, fresh);
    FileInfoRecord changed = file(5000, 45002.5);
    changed.setHashSlot(0, kMd5New);
    cache.DB_Save_Hash(u"/src0/a.bin"_s, changed);
    FileInfoRecord again = file(9000, 45000.5), againA = file(5000, 45002.5);
    ASSERT_TRUE(cache.DB_Get_Hash(u"/src0/new.bin"_s, again));
    EXPECT_EQ(again.hashSlot(0), kMd5New);
    ASSERT_TRUE(cache.DB_Get_Hash_With_First(u"/src0/a.bin"_s, againA, first));
    EXPECT_EQ(againA.hashSlot(0), kMd5New);
    ASSERT_TRUE(db().execute(
        u"INSERT INTO files (file) VALUES ('/src0/b.jpg');"
        "INSERT INTO hashc (fileid,fsize,fdate,ctype,checksum,fid) "
        "VALUES (last_insert_rowid(),1000,45000.25,1,x'22222222222222222222222222222222',"
        "x'01000000000000000700000000000000E803000000000000E803000000000000E803000000000000');"_s));
    FileInfoRecord b = file(1000, 45000.25);
    ASSERT_TRUE(cache.DB_Get_Hash_With_First(u"/src0/b.jpg"_s, b, first));
    EXPECT_EQ(b.hashSlot(0), kMd5New);
}

// A load in steps answers as the table would whatever was written since it
// began: the cache's own saves (a file of a step still to come among them)
// and a write beside it, which ends the steps.
TEST_F(ChecksumCacheTest, TheLoadInStepsAnswersWhatWasWrittenMeanwhile)
{
    {
        ChecksumCache writer(db(), m_settings);
        FileInfoRecord rec = file(5000, 45000.5);
        rec.setHashSlot(0, kMd5);
        writer.DB_Save_Hash(u"/src0/a.bin"_s, rec);
        ASSERT_TRUE(db().execute(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                 "FROM n WHERE i < %1) INSERT INTO files (file) "
                                 "SELECT '/src0/pad/' || i FROM n;"_s.arg(3 * ChecksumCache::LoadStepIds)));
        writer.DB_Save_Hash(u"/src0/late.bin"_s, rec);
    }
    const auto cacheSize = [this] {
        cRecordset rows = db().query(u"PRAGMA cache_size"_s);
        return rows.atEnd() ? qint64(0) : rows.int64Value(0);
    };
    ASSERT_TRUE(db().execute(u"PRAGMA cache_size=-65536;"_s));
    ChecksumCache cache(db(), m_settings);
    ASSERT_TRUE(cache.beginLoadInSteps());
    const auto ask = [&](const QString &path, FileInfoRecord &rec) {
        for (;;) {
            const bool found = cache.DB_Get_Hash(path, rec);
            if (!cache.answeredLater())
                return found;
            cache.loadNextStep();
        }
    };
    FileInfoRecord a = file(5000, 45000.5);
    ASSERT_TRUE(ask(u"/src0/a.bin"_s, a));
    EXPECT_EQ(a.hashSlot(0), kMd5);
    // Saved again before its step: its step's row is the old one.
    FileInfoRecord late = file(5000, 45000.5);
    late.setHashSlot(0, kMd5New);
    cache.DB_Save_Hash(u"/src0/late.bin"_s, late);
    // The saves have the connection's page cache, not the load's.
    EXPECT_EQ(cacheSize(), -65536);
    FileInfoRecord fresh = file(6000, 45000.5);
    fresh.setHashSlot(0, kMd5New);
    cache.DB_Save_Hash(u"/src0/fresh.bin"_s, fresh);
    for (const char *path : { "/src0/late.bin", "/src0/fresh.bin" }) {
        SCOPED_TRACE(path);
        FileInfoRecord found = file(QByteArray(path).endsWith("fresh.bin") ? 6000 : 5000, 45000.5);
        ASSERT_TRUE(ask(QString::fromLatin1(path), found));
        EXPECT_EQ(found.hashSlot(0), kMd5New);
    }
    ASSERT_TRUE(db().execute(
        u"INSERT INTO files (file) VALUES ('/src0/beside.bin');"
        "INSERT INTO hashc (fileid,fsize,fdate,ctype,checksum,fid) "
        "VALUES (last_insert_rowid(),1000,45000.25,1,x'22222222222222222222222222222222',"
        "x'01000000000000000700000000000000E803000000000000E803000000000000E803000000000000');"_s));
    FileInfoRecord beside = file(1000, 45000.25);
    EXPECT_TRUE(cache.DB_Get_Hash(u"/src0/beside.bin"_s, beside));
    EXPECT_FALSE(cache.answeredLater());
    EXPECT_EQ(beside.hashSlot(0), QByteArray(16, '\x22'));
    EXPECT_FALSE(cache.loadNextStep());
    FileInfoRecord again = file(5000, 45000.5);
    EXPECT_TRUE(cache.DB_Get_Hash(u"/src0/a.bin"_s, again));
    EXPECT_FALSE(cache.answeredLater());
}

// The load reads the stored rows through a small page cache of its own; the
// connection's cache size is what it was afterwards, and the rows are found.
TEST_F(ChecksumCacheTest, TheLoadLeavesTheConnectionsCacheSizeAsItWas)
{
    ChecksumCache writer(db(), m_settings);
    FileInfoRecord rec = file(5000, 45000.5);
    rec.setHashSlot(0, kMd5);
    writer.DB_Save_Hash(u"/src0/a.bin"_s, rec);
    const auto cacheSize = [this] {
        cRecordset rows = db().query(u"PRAGMA cache_size"_s);
        return rows.atEnd() ? qint64(0) : rows.int64Value(0);
    };
    for (const bool inSteps : { false, true }) {
        for (const qint64 size : { qint64(-65536), qint64(3000), qint64(-100), qint64(100) }) {
            SCOPED_TRACE(testing::Message() << size << " in steps " << inSteps);
            ASSERT_TRUE(db().execute(u"PRAGMA cache_size=%1;"_s.arg(size)));
            ChecksumCache cache(db(), m_settings);
            if (inSteps) {
                ASSERT_TRUE(cache.beginLoadInSteps());
                while (cache.loadNextStep()) { }
            } else {
                cache.loadSources();
            }
            EXPECT_FALSE(cache.isDisabled());
            EXPECT_EQ(cacheSize(), size);
            FileInfoRecord found = file(5000, 45000.5);
            ASSERT_TRUE(cache.DB_Get_Hash(u"/src0/a.bin"_s, found));
            EXPECT_EQ(found.hashSlot(0), kMd5);
        }
    }
}

// Where a write may leave the change time as it was (FAT, exFAT, FUSE), no
// stored value is trusted: the identity cannot tell a rewritten file.
TEST_F(ChecksumCacheTest, NoStoredValueIsUsedWhereTheFileSystemKeepsNoChangeTime)
{
    {
        ChecksumCache writer(db(), m_settings);
        FileInfoRecord rec = file(1000, 45000.25);
        rec.setHashSlot(0, kMd5);
        writer.DB_Save_Hash(u"/f"_s, rec);
    }
    for (const char *type : { "vfat", "exfat", "fuse.fusefat", "fuseblk" }) {
        SCOPED_TRACE(type);
        const QString t = QString::fromLatin1(type);
        SetFileSystemTypeForTesting([t](const QString &) -> std::optional<QString> { return t; });
        ChecksumCache cache(db(), m_settings);
        FileInfoRecord rec = file(1000, 45000.25);
        EXPECT_FALSE(cache.DB_Get_Hash(u"/f"_s, rec));
        EXPECT_TRUE(rec.hashSlot(0).isEmpty());
        // Nor is a value kept there that a later search could trust.
        FileInfoRecord other = file(1000, 45000.25);
        other.setHashSlot(0, kMd5New);
        cache.DB_Save_Hash(u"/g"_s, other);
        SetFileSystemTypeForTesting({});
        ChecksumCache later(db(), m_settings);
        FileInfoRecord again = file(1000, 45000.25);
        EXPECT_FALSE(later.DB_Get_Hash(u"/g"_s, again));
    }
    SetFileSystemTypeForTesting({});
    ChecksumCache cache(db(), m_settings);
    FileInfoRecord rec = file(1000, 45000.25);
    EXPECT_TRUE(cache.DB_Get_Hash(u"/f"_s, rec));
}

// Two members of one path in one archive share a key: neither value may be
// taken for the other, so neither is kept nor looked up.
TEST_F(ChecksumCacheTest, MembersThatShareTheirPathHaveNoStoredValue)
{
    ChecksumCache cache(db(), m_settings);
    const auto save = [&](const QString &inside, const QString &name, const QByteArray &value) {
        FileInfoRecord rec = member(0, u"/x/two.zip"_s, inside, name);
        rec.setHashSlot(0, value);
        cache.DB_Save_Hash(QString(), rec);
    };
    const auto found = [&](const QString &inside, const QString &name) {
        FileInfoRecord rec = member(0, u"/x/two.zip"_s, inside, name);
        return cache.DB_Get_Hash(QString(), rec);
    };
    save(u"dup"_s, u"a"_s, kMd5);
    save(QString(), u"a"_s, kMd5);
    save(u"other"_s, u"a"_s, kMd5);
    NoteSharedMemberPaths(u"/src0/x/two.zip"_s, { u"dup/a.txt"_s, u"a.txt"_s });
    EXPECT_FALSE(found(u"dup"_s, u"a"_s));
    EXPECT_FALSE(found(QString(), u"a"_s));
    EXPECT_TRUE(found(u"other"_s, u"a"_s));
    // The same paths in another archive are not shared there.
    FileInfoRecord elsewhere = member(1, u"/x/two.zip"_s, u"dup"_s, u"a"_s);
    elsewhere.setHashSlot(0, kMd5);
    cache.DB_Save_Hash(QString(), elsewhere);
    elsewhere.setHashSlot(0, QByteArray());
    EXPECT_TRUE(cache.DB_Get_Hash(QString(), elsewhere));
    // The archive listed again without them: its values count once more.
    NoteSharedMemberPaths(u"/src0/x/two.zip"_s, {});
    EXPECT_TRUE(found(u"dup"_s, u"a"_s));
}

} // namespace
} // namespace velmor
