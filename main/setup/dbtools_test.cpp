#include "main/setup/dbtools.h"

#include "search/checksumdb/cconnection.h"
#include "search/checksumdb/checksumdatabase.h"
#include "search/checksumdb/crecordset.h"
#include "tests/support/temptree.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace velmor;

namespace {

qint64 Count(cConnection &db, const char *table)
{
    cRecordset rs = db.query(QStringLiteral("SELECT count(id) FROM %1").arg(QLatin1String(table)));
    return rs.int64Value(0);
}

void AddFile(cConnection &db, qint64 id, const QString &file, const QString &archive = {})
{
    db.execute(
        QStringLiteral("INSERT INTO files (id, file, archive) VALUES (%1, '%2', %3)")
            .arg(id)
            .arg(file, archive.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(archive)));
    db.execute(QStringLiteral(
        "INSERT INTO hashc (fileid, fsize, fdate, ctype, checksum) VALUES (%1, 1, 1, 2, x'00')")
                   .arg(id));
    db.execute(QStringLiteral(
        "INSERT INTO hasha (fileid, fsize, fdate, seconds, algo, checksum) VALUES (%1, 1, 1, 30, 4, x'00')")
                   .arg(id));
}

} // namespace

TEST(DBTools, GoneRules)
{
    test::TempTree t;
    t.createFile("here/a", "x");
    t.createDir("empty");
    const QString r = t.path();
    EXPECT_FALSE(DBPathIsGone(r + QStringLiteral("/here/a")));
    EXPECT_TRUE(DBPathIsGone(r + QStringLiteral("/here/gone")));
    // Folders missing below a folder that holds something: moved or deleted.
    EXPECT_TRUE(DBPathIsGone(r + QStringLiteral("/here/sub/gone")));
    // Below an empty folder (an unmounted mount point) the rows stay.
    EXPECT_FALSE(DBPathIsGone(r + QStringLiteral("/empty/disk/gone")));
    if (QDir(QStringLiteral("/mnt")).exists()) {
        EXPECT_FALSE(DBPathIsGone(QStringLiteral("/mnt/velmor-absent-volume/f")));
    }
    if (QDir(QStringLiteral("/media")).exists()) {
        EXPECT_FALSE(DBPathIsGone(QStringLiteral("/media/velmor-absent-volume/f")));
    }
}

TEST(DBTools, CleanStopAndReset)
{
    test::TempTree t;
    t.createFile("files/kept", "x");
    t.createFile("files/archive.zip", "x");
    const QString r = t.path() + QStringLiteral("/files/");
    cConnection db;
    ASSERT_TRUE(db.createFile(t.path() + QStringLiteral("/checksum.adb")));
    ASSERT_TRUE(db.execute(ChecksumDatabaseCreationScript()));
    AddFile(db, 1, r + QStringLiteral("gone1"));
    AddFile(db, 2, r + QStringLiteral("kept"));
    AddFile(db, 3, r + QStringLiteral("archive.zip/member"), r + QStringLiteral("archive.zip"));
    AddFile(db, 4, r + QStringLiteral("gone2"));
    AddFile(db, 5, r + QStringLiteral("x/member"), r + QStringLiteral("gonearchive.zip"));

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
