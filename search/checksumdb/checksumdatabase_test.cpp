/*
 * Checks the checksum database from its creation to the search transaction, using real SQLite
 * files in a data folder made for the test. The tests build a file with Create_Checksum_Database
 * or by hand with writeFile, call Init_Database_Checksum, and then compare the result, the error
 * text, the recorded log lines and the process-wide connection. That connection is shared state,
 * so the fixture releases it in TearDown. While the database is open its contents are read through
 * DBChecksum(); otherwise a test opens a connection of its own, which the exclusive lock would
 * shut out. The locked answer needs a second process, for which the test program starts itself
 * again.
 */
#include "search/checksumdb/checksumdatabase.h"

#include "search/checksumdb/cconnection.h"

#include "platform/compat/errortrap.h"
#include "platform/files/filename.h"
#include "tests/support/search/checksumdb/dbdatafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmor {
namespace {

// The variable does two jobs: its presence lets the child test run at all, and its value is the
// data folder the child opens.
const char *const kChildEnv = "VELMOR_CHECKSUMDB_CHILD_DATA";

// A data folder of its own with its "db" folder, the program log recorded.
class ChecksumDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.made());
        // The writer captures the fixture, so TearDown has to take it out again before the fixture
        // is destroyed.
        m_previousLog = SetDBProgramLog([this](const QString &line) { m_log << line; });
    }
    void TearDown() override
    {
        // Released while its log lines still come here.
        ReleaseDBChecksum();
        SetDBProgramLog(m_previousLog);
    }

    // Put together without DBChecksumFile(), so that comparing the two really checks the path that
    // function gives.
    QString file() const { return m_data.path() + u"/db/checksum.adb"_s; }

    // A database file made by hand: the tables, and the given script on top.
    void writeFile(const QString &script)
    {
        // The connection is local and gone when the helper returns, so it does not stand in the
        // way when Init_Database_Checksum asks for the exclusive lock.
        cConnection db;
        ASSERT_TRUE(db.createFile(file()));
        ASSERT_TRUE(db.execute(script)) << db.lastErrorText().toStdString();
    }

    static qint64 scalar(cConnection &db, const QString &sql)
    {
        // -1 stands for a result without rows. A count always yields a row, but selecting ver
        // yields none when config lacks row 1, and the comparison with 3 then fails.
        cRecordset rows = db.query(sql);
        return rows.atEnd() ? -1 : rows.int64Value(0);
    }

    test::DbDataFolder m_data;
    // Tests compare the whole list with a single expected line, so a message logged twice fails
    // just as a missing one does.
    QStringList m_log;
    DBProgramLog m_previousLog;
};

// The five tables without indexes, without the identity column and with config still empty. The
// caller's script on top decides the version, or drops config altogether.
const char *const kTablesOnly
    = "CREATE TABLE files (id INTEGER PRIMARY KEY UNIQUE NOT NULL, file STRING NOT NULL COLLATE NOCASE, "
      "archive STRING "
      "COLLATE NOCASE);"
      "CREATE TABLE hasha (id INTEGER PRIMARY KEY UNIQUE NOT NULL, fileid INTEGER NOT NULL REFERENCES files "
      "(id), fsize "
      "INTEGER NOT NULL, fdate DOUBLE NOT NULL, seconds INTEGER NOT NULL, algo INTEGER NOT NULL, checksum "
      "BLOB);"
      "CREATE TABLE hashc (id INTEGER PRIMARY KEY UNIQUE NOT NULL, fileid INTEGER NOT NULL REFERENCES files "
      "(id), fsize "
      "INTEGER NOT NULL, fdate DOUBLE NOT NULL, ctype INTEGER NOT NULL, checksum BLOB);"
      "CREATE TABLE hashp (id INTEGER PRIMARY KEY UNIQUE NOT NULL, fileid INTEGER NOT NULL REFERENCES files "
      "(id), fsize "
      "INTEGER NOT NULL, fdate DOUBLE NOT NULL, ctype INTEGER NOT NULL, checksum BLOB);"
      "CREATE TABLE config (id INTEGER PRIMARY KEY UNIQUE NOT NULL, ver INTEGER);";

// Counts by name: the result is 5 only when all of these indexes exist, and an index of another
// name does not change it.
const QString kIndexQuery = u"SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                            "('file','file_archive','fileid_ctype','fileid_ctypes','fileid_seconds_algo')"_s;

TEST_F(ChecksumDatabaseTest, FirstStartCreatesTheFileAndLaterStartsLeaveItAlone)
{
    QString error;
    ASSERT_TRUE(Create_Checksum_Database(error, false, true)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(DBChecksumFile(), file());
    EXPECT_FALSE(DBChecksumOpen()); // created, not yet opened
    {
        // The block ends this connection before the second creation call below.
        cConnection db;
        ASSERT_TRUE(db.openFile(file()));
        EXPECT_EQ(scalar(db, u"SELECT ver FROM config WHERE id = 1"_s), 3);
        EXPECT_EQ(scalar(db, u"SELECT count(*) FROM config"_s), 1);
        EXPECT_EQ(scalar(db, kIndexQuery), 5);
        EXPECT_EQ(scalar(db, u"SELECT count(*) FROM sqlite_master WHERE type = 'table'"_s), 5);
        // A marker row: if it is still counted at the end, the second call neither replaced nor
        // emptied the file.
        ASSERT_TRUE(db.execute(u"INSERT INTO files (file) VALUES ('/kept');"_s));
    }

    // A value no code would produce, to show that errorText is not even cleared when the file
    // already exists.
    error = u"untouched"_s;
    EXPECT_FALSE(Create_Checksum_Database(error, false, true));
    EXPECT_EQ(error, u"untouched"_s);
    cConnection db;
    ASSERT_TRUE(db.openFile(file()));
    EXPECT_EQ(scalar(db, u"SELECT count(*) FROM files"_s), 1);
}

// A new file holds the identity columns from its creation on; its stored
// schema is the one a file of the plain script gets when it is first opened.
TEST_F(ChecksumDatabaseTest, ANewFileHasTheSchemaAnOlderFileIsOpenedTo)
{
    // Lists the stored schema in the order it was created, with the SQL text SQLite keeps for each
    // entry. SQLite extends that text when a column is added by ALTER TABLE, so two files match
    // only if columns, wording and order agree.
    const auto schema = [](const QString &path) {
        cConnection db;
        EXPECT_TRUE(db.openFile(path));
        QStringList rows;
        for (cRecordset r = db.query(u"SELECT type, name, sql FROM sqlite_master ORDER BY rowid"_s);
             !r.atEnd(); r.moveNext())
            rows << r.value(0).toString() + u'|' + r.value(1).toString() + u'|' + r.value(2).toString();
        return rows;
    };
    QString error;
    writeFile(ChecksumDatabaseCreationScript());
    ASSERT_TRUE(Init_Database_Checksum(error)) << error.toStdString();
    // schema() reads through a second connection, which the exclusive lock would refuse while the
    // database is open.
    ReleaseDBChecksum();
    const QStringList opened = schema(file());
    ASSERT_TRUE(opened.join(u'\n').contains(QLatin1String(kIdentityColumn)));

    // The hand-made file still exists, so it has to be deleted first; the comparison is then
    // between two files built in different ways.
    ASSERT_TRUE(Create_Checksum_Database(error, true, false)) << error.toStdString();
    EXPECT_EQ(schema(file()), opened);
    // Opening the new file must find nothing left to add, so its schema is compared once more
    // afterwards.
    ASSERT_TRUE(Init_Database_Checksum(error)) << error.toStdString();
    ReleaseDBChecksum();
    EXPECT_EQ(schema(file()), opened);
}

TEST_F(ChecksumDatabaseTest, InitOpensOnceAndLaterCallsDoNoWork)
{
    QString error;
    ASSERT_TRUE(Create_Checksum_Database(error, false, true));
    ASSERT_TRUE(Init_Database_Checksum(error)) << error.toStdString();
    EXPECT_TRUE(DBChecksumOpen());
    // The same pointer after the second call shows that the connection was kept and not opened
    // anew.
    cConnection *first = DBChecksum();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Init_Database_Checksum(error));
    EXPECT_EQ(DBChecksum(), first);
    EXPECT_TRUE(m_log.isEmpty());
}

TEST_F(ChecksumDatabaseTest, VersionsAreUpgradedOrRefused)
{
    struct Case
    {
        const char *name;
        const char *extra; // on top of the five tables
        bool opens;
        // The end of the expected message: the version found, in brackets. It is empty where the
        // file opens.
        const char *textEnd;
    };
    // Only the row with id 1 counts. In "no row 1" the version 3 stands in row 2, yet the answer
    // is -1, the same as without any config table.
    const Case cases[] = {
        { "version 2", "INSERT INTO config (id, ver) VALUES (1, 2);", true, "" },
        { "version 4", "INSERT INTO config (id, ver) VALUES (1, 4);", false, "(4)" },
        { "no row 1", "INSERT INTO config (id, ver) VALUES (2, 3);", false, "(-1)" },
        { "no config table", "DROP TABLE config;", false, "(-1)" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The version 2 case leaves the database open, so the connection must go before its file
        // is removed and the next one is written.
        ReleaseDBChecksum();
        QFile::remove(file());
        m_log.clear();
        writeFile(QString::fromLatin1(kTablesOnly) + QString::fromLatin1(c.extra));

        QString error;
        EXPECT_EQ(Init_Database_Checksum(error), c.opens);
        EXPECT_EQ(DBChecksumOpen(), c.opens);
        if (c.opens) {
            EXPECT_TRUE(error.isEmpty());
            EXPECT_EQ(scalar(*DBChecksum(), u"SELECT ver FROM config WHERE id = 1"_s), 3);
            // The hand-made file had none of these indexes, so 5 shows that the upgrade made them.
            EXPECT_EQ(scalar(*DBChecksum(), kIndexQuery), 5);
        } else {
            EXPECT_EQ(error,
                u"Die Datenbank '"_s + file() + u"' ist nicht kompatibel mit der Anwendung! "_s
                    + QLatin1String(c.textEnd));
            EXPECT_EQ(DBChecksum(), nullptr);
            EXPECT_EQ(m_log, QStringList { error });
        }
    }
}

TEST_F(ChecksumDatabaseTest, MissingFileIsReportedAndLogged)
{
    QString error;
    EXPECT_FALSE(Init_Database_Checksum(error));
    EXPECT_EQ(error, u"Die Datenbank '"_s + file() + u"' konnte nicht gefunden werden!"_s);
    EXPECT_EQ(m_log, QStringList { error });
    EXPECT_FALSE(DBChecksumOpen());
    EXPECT_EQ(DBChecksum(), nullptr);
}

TEST_F(ChecksumDatabaseTest, DamagedFilesGiveAClearErrorAndTheNextTryStartsAfresh)
{
    // A valid database of several pages, to cut short below.
    writeFile(QString::fromLatin1(kTablesOnly) + u"INSERT INTO config (id, ver) VALUES (1, 3);"_s);
    {
        cConnection db;
        ASSERT_TRUE(db.openFile(file()));
        // One transaction around all inserts, so that SQLite does not commit to disk 2000 times.
        db.beginTransaction();
        cCommand &insert = db.command("INSERT INTO files (file) VALUES (?)");
        // The names are 39 to 42 bytes long, so 2000 of them make at least 78000 bytes of text,
        // well over the 32768 asked for below.
        for (int i = 0; i < 2000; ++i) {
            insert.setText(1, u"/some/folder/with/a/long/name/file%1.jpg"_s.arg(i));
            insert.execute();
        }
        db.commitTransaction();
    }
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();
    // Makes sure the cuts below really remove pages: 4096 bytes is then less than an eighth of the
    // file, and half of it is still more than four pages of 4096.
    ASSERT_GT(good.size(), 8 * 4096);

    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *reason;
    };
    const char *notADatabase = "file is not a database";
    const char *malformed = "database disk image is malformed";
    // The cases differ in what survives. An SQLite header is 100 bytes long, so 60 bytes cut it
    // short. The last case keeps the 16 bytes that mark an SQLite file and overwrites the other
    // 84, so 16 + 84 = 100 and the pages behind it are unchanged.
    const Case cases[] = {
        { "garbage", QByteArray(20000, '\x5a'), notADatabase },
        { "header cut", good.left(60), malformed },
        { "cut after the schema page", good.left(4096), malformed },
        { "cut in the middle", good.left(good.size() / 2), malformed },
        { "header damaged", QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\xff') + good.mid(100),
            notADatabase },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing may hold the file while its bytes are replaced. Each case also starts from the
        // closed state, whatever the one before it left.
        ReleaseDBChecksum();
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        out.close();
        m_log.clear();

        QString error;
        EXPECT_FALSE(Init_Database_Checksum(error));
        EXPECT_FALSE(DBChecksumOpen());
        EXPECT_EQ(error,
            u"Die Datenbank '"_s + file() + u"' konnte nicht geöffnet werden: "_s + QLatin1String(c.reason));
        EXPECT_EQ(m_log, QStringList { error });
    }

    // The new-database command replaces the damaged file.
    QString error;
    // With deleteExisting the damaged content is never read as a database, so the same path can be
    // opened again right away.
    ASSERT_TRUE(Create_Checksum_Database(error, true, false)) << error.toStdString();
    EXPECT_TRUE(Init_Database_Checksum(error)) << error.toStdString();
}

TEST_F(ChecksumDatabaseTest, NewDatabaseWhileOpenReplacesTheFile)
{
    QString error;
    ASSERT_TRUE(Create_Checksum_Database(error, false, true));
    ASSERT_TRUE(Init_Database_Checksum(error));
    // This row tells the old file from the new one: the count at the end must be 0.
    ASSERT_TRUE(DBChecksum()->execute(u"INSERT INTO files (file) VALUES ('/old');"_s));
    // A journal left by a crash must not be played into the new file.
    QFile journal(file() + u"-journal"_s);
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write(QByteArray(1024, '\x01'));
    journal.close();

    ASSERT_TRUE(Create_Checksum_Database(error, true, false)) << error.toStdString();
    // Creating releases the open connection and does not open the new file; that takes another
    // Init_Database_Checksum.
    EXPECT_FALSE(DBChecksumOpen());
    EXPECT_FALSE(QFile::exists(file() + u"-journal"_s));
    ASSERT_TRUE(Init_Database_Checksum(error)) << error.toStdString();
    EXPECT_EQ(scalar(*DBChecksum(), u"SELECT count(*) FROM files"_s), 0);
}

TEST_F(ChecksumDatabaseTest, CreationFailuresSayWhatFailed)
{
    QString error;
    // No db folder: the file cannot be created.
    ASSERT_TRUE(QDir(m_data.path() + u"/db"_s).removeRecursively());
    EXPECT_FALSE(Create_Checksum_Database(error, false, true));
    // Only the start is compared, because the reason that follows is not fixed here.
    EXPECT_TRUE(error.startsWith(
        QString(u"Beim Erstellen der Datenbankdatei '"_s + file() + u"' ist ein Fehler aufgetreten: "_s)))
        << error.toStdString();

    // A file that is no database: the tables cannot be made.
    ASSERT_TRUE(QDir().mkpath(m_data.path() + u"/db"_s));
    QFile junk(file());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    error.clear();
    // With both flags false the existing file is neither deleted nor left alone: the tables are to
    // be made in it, and SQLite refuses.
    EXPECT_FALSE(Create_Checksum_Database(error, false, false));
    EXPECT_EQ(error, u"Beim Erstellen der Tabellen ist ein Fehler aufgetreten: file is not a database"_s);

    // What stands there cannot be deleted: a folder of that name.
    ASSERT_TRUE(QFile::remove(file()));
    // mkpath makes a folder named checksum.adb with a subfolder in it, which cannot be deleted as
    // a file.
    ASSERT_TRUE(QDir().mkpath(file() + u"/inside"_s));
    error.clear();
    EXPECT_FALSE(Create_Checksum_Database(error, true, false));
    // 21 is EISDIR on Linux, so the expected text holds the system's number and message together
    // with the path.
    EXPECT_EQ(error,
        u"Beim Löschen der Datenbankdatei '"_s + file()
            + u"' ist ein Fehler aufgetreten: #21 - Is a directory ("_s + file() + u")"_s);
    EXPECT_TRUE(QFile::exists(file() + u"/inside"_s));
}

TEST_F(ChecksumDatabaseTest, ASecondConnectionCannotTakeTheLock)
{
    QString error;
    ASSERT_TRUE(Create_Checksum_Database(error, false, true));
    ASSERT_TRUE(Init_Database_Checksum(error));

    cConnection other;
    // Opening alone succeeds, since SQLite takes its locks only when the file is read or written;
    // the refusal comes with the transaction.
    ASSERT_TRUE(other.openFile(file()));
    try {
        other.beginTransaction(cConnection::TransactionKind::Exclusive);
        FAIL() << "the second connection took the lock";
    } catch (const RuntimeError &e) {
        // SQLite's extended codes keep the primary code in the low byte, so the mask accepts
        // variants too: 517 & 0xff is 5.
        EXPECT_EQ(e.err().Number & 0xff, 5); // SQLITE_BUSY
    }
    // Reading is refused too: the lock is exclusive.
    EXPECT_THROW(other.query(u"SELECT count(*) FROM files"_s), RuntimeError);
}

// Run as a child process by the test below: opens the database of the data
// folder given in the environment and prints what happened.
TEST(ChecksumDatabaseChild, OpensTheDatabaseOfItsDataFolder)
{
    const QByteArray data = qgetenv(kChildEnv);
    // In an ordinary run of all tests the variable is not set and the test skips itself, so the
    // data path and the log writer stay untouched.
    if (data.isEmpty())
        GTEST_SKIP() << "runs only as the child of ASecondProcessGetsTheLockedAnswer";
    SetDBDataPath(FileNameFromBytes(data));
    QStringList log;
    SetDBProgramLog([&log](const QString &line) { log << line; });
    QString error;
    const bool opened = Init_Database_Checksum(error);
    // The parent searches for these exact lines. Log lines are joined with "|", so a second one
    // would spoil the match on LOG=.
    std::printf("RESULT=%d\nTEXT=%s\nLOG=%s\n", opened ? 1 : 0, error.toUtf8().constData(),
        log.join(u'|').toUtf8().constData());
    std::fflush(stdout);
    ReleaseDBChecksum();
    // The writer refers to the local list, so it must be gone before this function returns.
    SetDBProgramLog({});
}

TEST_F(ChecksumDatabaseTest, ASecondProcessGetsTheLockedAnswer)
{
    QString error;
    ASSERT_TRUE(Create_Checksum_Database(error, false, true));
    ASSERT_TRUE(Init_Database_Checksum(error));

    // Runs this same program with a filter for the child test alone and returns its output. That
    // also contains the lines of the test framework, hence the contains() checks below.
    const auto runChild = [this] {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Inserted into a copy of the environment for the child only; this process never sees the
        // variable set.
        env.insert(QString::fromLatin1(kChildEnv), m_data.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
            { u"--gtest_filter=ChecksumDatabaseChild.OpensTheDatabaseOfItsDataFolder"_s });
        EXPECT_TRUE(child.waitForFinished(60000));
        return QString::fromUtf8(child.readAllStandardOutput());
    };
    const QString out = runChild();
    const QString text
        = u"Die Datenbank ist schon von einer anderen Instanz von Velmor geöffnet! (5 - database is locked)"_s;
    EXPECT_TRUE(out.contains(u"RESULT=0\n"_s)) << out.toStdString();
    EXPECT_TRUE(out.contains(u"TEXT="_s + text + u'\n')) << out.toStdString();
    EXPECT_TRUE(out.contains(u"LOG="_s + text + u'\n')) << out.toStdString();

    // Once this process lets go, the other one opens it.
    ReleaseDBChecksum();
    // The same call now succeeds, which shows that the lock was the only obstacle.
    EXPECT_TRUE(runChild().contains(u"RESULT=1\n"_s));
}

TEST_F(ChecksumDatabaseTest, SearchTransactionCommitsAndOptimises)
{
    QString error;
    // Nothing has been opened yet, so there is no connection to begin a transaction on.
    EXPECT_FALSE(BeginSearchTransaction(error));
    ASSERT_TRUE(Create_Checksum_Database(error, false, true));
    ASSERT_TRUE(Init_Database_Checksum(error));
    ASSERT_TRUE(BeginSearchTransaction(error)) << error.toStdString();
    ASSERT_TRUE(DBChecksum()->execute(u"INSERT INTO files (file) VALUES ('/a');"_s));
    EXPECT_TRUE(CommitSearchTransaction(error)) << error.toStdString();
    // The commit must leave no transaction behind, or the next search could not begin its own.
    EXPECT_FALSE(DBChecksum()->inTransaction());
    EXPECT_EQ(scalar(*DBChecksum(), u"SELECT count(*) FROM files"_s), 1);
    // Nothing begun, nothing to commit.
    EXPECT_FALSE(CommitSearchTransaction(error));
}

} // namespace
} // namespace velmor
