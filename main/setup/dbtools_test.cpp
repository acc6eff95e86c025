/*
 * Checks the clean-up of the checksum database against real folders in a temporary tree and a
 * database file built from the program's creation script. One test asks DBPathIsGone about single
 * paths. The other fills files, hashc and hasha with rows whose paths do or do not exist, then
 * runs a stopped clean, a full clean and a reset on the same connection, so the expected counts of
 * a later step build on what the earlier ones left.
 */
#include "main/setup/dbtools.h"

#include "search/checksumdb/cconnection.h"
#include "search/checksumdb/checksumdatabase.h"
#include "search/checksumdb/crecordset.h"
#include "tests/support/temptree.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

qint64 Count(cConnection &db, const char *table)
{
    cRecordset rs = db.query(u"SELECT count(id) FROM %1"_s.arg(QLatin1String(table)));
    return rs.int64Value(0);
}

// Gives a file one row in files, one in hashc and one in hasha, so a removed file counts as two
// removed checksums. Without an archive that column is NULL.
void AddFile(cConnection &db, qint64 id, const QString &file, const QString &archive = {})
{
    db.execute(u"INSERT INTO files (id, file, archive) VALUES (%1, '%2', %3)"_s.arg(id).arg(
        file, archive.isEmpty() ? u"NULL"_s : u"'%1'"_s.arg(archive)));
    db.execute(
        u"INSERT INTO hashc (fileid, fsize, fdate, ctype, checksum) VALUES (%1, 1, 1, 2, x'00')"_s.arg(id));
    db.execute(
        u"INSERT INTO hasha (fileid, fsize, fdate, seconds, algo, checksum) VALUES (%1, 1, 1, 30, 4, x'00')"_s
            .arg(id));
}

} // namespace

TEST(DBTools, GoneRules)
{
    test::TempTree t;
    t.createFile("here/a", "x");
    t.createDir("empty");
    const QString r = t.path();
    EXPECT_FALSE(DBPathIsGone(r + u"/here/a"_s));
    EXPECT_TRUE(DBPathIsGone(r + u"/here/gone"_s));
    // Folders missing below a folder that holds something: moved or deleted.
    EXPECT_TRUE(DBPathIsGone(r + u"/here/sub/gone"_s));
    // Below an empty folder (an unmounted mount point) the rows stay.
    EXPECT_FALSE(DBPathIsGone(r + u"/empty/disk/gone"_s));
    // Without /mnt the first missing folder would be /mnt itself, and the rule would look at the
    // root instead.
    if (QDir(u"/mnt"_s).exists()) {
        EXPECT_FALSE(DBPathIsGone(u"/mnt/velmor-absent-volume/f"_s));
    }
    if (QDir(u"/media"_s).exists()) {
        EXPECT_FALSE(DBPathIsGone(u"/media/velmor-absent-volume/f"_s));
    }
}

TEST(DBTools, CleanStopAndReset)
{
    test::TempTree t;
    t.createFile("files/kept", "x");
    t.createFile("files/archive.zip", "x");
    const QString r = t.path() + u"/files/"_s;
    cConnection db;
    ASSERT_TRUE(db.createFile(t.path() + u"/checksum.adb"_s));
    ASSERT_TRUE(db.execute(ChecksumDatabaseCreationScript()));
    // Rows 1 and 4 name missing files and row 5 a missing archive. Row 3's own path is not on disk
    // either, but archive.zip is, so that member stays.
    AddFile(db, 1, r + u"gone1"_s);
    AddFile(db, 2, r + u"kept"_s);
    AddFile(db, 3, r + u"archive.zip/member"_s, r + u"archive.zip"_s);
    AddFile(db, 4, r + u"gone2"_s);
    AddFile(db, 5, r + u"x/member"_s, r + u"gonearchive.zip"_s);

    // F10 after the first slice keeps what that slice removed.
    int calls = 0;
    DBCleanResult first = CleanChecksumDatabase(
        db, [&](qint64, qint64) { return ++calls < 1; }, 1);
    EXPECT_TRUE(first.ok);
    EXPECT_TRUE(first.stopped);
    EXPECT_EQ(first.filesRemoved, 1);
    EXPECT_EQ(first.checksumsRemoved, 2);
    EXPECT_EQ(Count(db, "files"), 4);

    const DBCleanResult rest = CleanChecksumDatabase(db);
    EXPECT_TRUE(rest.ok);
    EXPECT_FALSE(rest.stopped);
    // Rows 4 and 5 go now, with two checksums apiece; rows 2 and 3 stay.
    EXPECT_EQ(rest.filesRemoved, 2);
    EXPECT_EQ(rest.checksumsRemoved, 4);
    EXPECT_EQ(Count(db, "files"), 2);
    EXPECT_EQ(Count(db, "hashc"), 2);

    QString error;
    EXPECT_TRUE(ResetChecksumDatabase(db, error));
    EXPECT_EQ(Count(db, "files"), 0);
    EXPECT_EQ(Count(db, "hasha"), 0);
    EXPECT_EQ(Count(db, "config"), 1);
}
