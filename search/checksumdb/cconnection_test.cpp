#include "search/checksumdb/cconnection.h"

#include "platform/compat/errortrap.h"
#include "tests/support/temptree.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>

using namespace Qt::StringLiterals;

namespace velmor {
namespace {

TEST(cConnection, BindsEveryTypeAndReadsItBack)
{
    test::TempTree tree;
    cConnection db;
    ASSERT_TRUE(db.createFile(tree.path() + u"/t.db"_s));
    ASSERT_TRUE(db.execute(u"CREATE TABLE t (a, b, c, d, e, f);"_s));

    const QString oddName = QString::fromUtf16(u"/a/b\xDCFF"
                                               u"c"); // a byte that is not UTF-8
    cCommand &insert = db.command("INSERT INTO t (a,b,c,d,e,f) VALUES (?,?,?,?,?,?)");
    insert.setText(1, oddName);
    insert.setInt32(2, -7);
    insert.setInt64(3, Q_INT64_C(0x123456789A));
    insert.setDouble(4, 45000.123456789);
    insert.setBlob(5, QByteArray("\0\1\2", 3));
    insert.setBlob(6, QByteArray());
    insert.execute();
    EXPECT_EQ(db.lastInsertRowId(), 1);
    EXPECT_EQ(db.rowsChanged(), 1);

    cRecordset rows = db.query(u"SELECT a, b, c, d, e, f FROM t"_s);
    ASSERT_FALSE(rows.atEnd());
    EXPECT_EQ(rows.value(u"A"_s).toString(), oddName);
    EXPECT_EQ(rows.value(u"b"_s).toLongLong(), -7);
    EXPECT_EQ(rows.value(u"c"_s).toLongLong(), Q_INT64_C(0x123456789A));
    EXPECT_EQ(rows.value(u"d"_s).toDouble(), 45000.123456789);
    EXPECT_EQ(rows.value(u"e"_s).toByteArray(), QByteArray("\0\1\2", 3));
    EXPECT_FALSE(rows.isNull(5)); // an empty blob is a blob, not NULL
    EXPECT_EQ(rows.blobValue(5), QByteArray());
    rows.moveNext();
    EXPECT_TRUE(rows.atEnd());
}

TEST(cConnection, KeepsPreparedStatementsAndClearsBindingsBetweenUses)
{
    test::TempTree tree;
    cConnection db;
    ASSERT_TRUE(db.createFile(tree.path() + u"/t.db"_s));
    ASSERT_TRUE(db.execute(u"CREATE TABLE t (a, b);"_s));
    cCommand &first = db.command("INSERT INTO t (a,b) VALUES (?,?)");
    first.setInt32(1, 1);
    first.setInt32(2, 2);
    first.execute();
    cCommand &again = db.command("INSERT INTO t (a,b) VALUES (?,?)");
    EXPECT_EQ(&first, &again);
    again.setInt32(1, 3); // b not bound this time: NULL, not the 2 of before
    again.execute();

    cSelectCommand &q = db.selectCommand("SELECT b FROM t WHERE a = ?");
    q.setInt32(1, 3);
    {
        cRecordset rows = q.execute();
        ASSERT_FALSE(rows.atEnd());
        EXPECT_TRUE(rows.isNull(0));
        // The statement is busy while its rows are read.
        EXPECT_THROW(q.execute(), RuntimeError);
    }
    q.setInt32(1, 1);
    cRecordset rows = q.execute();
    ASSERT_FALSE(rows.atEnd());
    EXPECT_EQ(rows.int64Value(0), 2);
}

// The file's size as it is on disk, also while a transaction has pages not
// yet written; nothing for a connection without a file.
TEST(cConnection, FileSizeIsTheDatabaseFilesSizeOnDisk)
{
    test::TempTree tree;
    const QString path = tree.path() + u"/t.db"_s;
    cConnection none;
    EXPECT_EQ(none.fileSize(), 0);
    cConnection memory;
    ASSERT_TRUE(memory.createFile(u":memory:"_s));
    EXPECT_EQ(memory.fileSize(), 0);

    cConnection db;
    ASSERT_TRUE(db.createFile(path));
    ASSERT_TRUE(db.execute(u"CREATE TABLE t (a);"_s));
    const qint64 small = db.fileSize();
    EXPECT_GT(small, 0);
    EXPECT_EQ(small, QFileInfo(path).size());
    db.beginTransaction();
    cCommand &insert = db.command("INSERT INTO t (a) VALUES (?)");
    for (int n = 0; n < 2000; ++n) {
        insert.setBlob(1, QByteArray(100, char(n)));
        insert.execute();
    }
    EXPECT_EQ(db.fileSize(), QFileInfo(path).size());
    db.commitTransaction();
    EXPECT_GT(db.fileSize(), small + 2000 * 100);
    EXPECT_EQ(db.fileSize(), QFileInfo(path).size());
}

TEST(cConnection, FailuresAreResultsOrRaisedErrorsWithSqliteText)
{
    test::TempTree tree;
    cConnection db;
    EXPECT_FALSE(db.openFile(tree.path() + u"/missing.db"_s));
    EXPECT_FALSE(db.lastErrorText().isEmpty());
    EXPECT_FALSE(db.isOpen());

    ASSERT_TRUE(db.createFile(tree.path() + u"/t.db"_s));
    EXPECT_FALSE(db.execute(u"CREATE TABLE t (a);CREATE TABLE t (a);"_s));
    EXPECT_EQ(db.lastErrorText(), u"table t already exists"_s);

    // A script that opens a transaction and fails inside it leaves none open.
    EXPECT_FALSE(db.execute(u"BEGIN;INSERT INTO t VALUES (1);INSERT INTO nope VALUES (1);COMMIT;"_s));
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.query(u"SELECT count(*) FROM t"_s).int64Value(0), 0);

    // Inside the caller's transaction a failing script leaves it open.
    db.beginTransaction();
    EXPECT_FALSE(db.execute(u"INSERT INTO nope VALUES (1);"_s));
    EXPECT_TRUE(db.inTransaction());
    db.commitTransaction();
    EXPECT_THROW(db.commitTransaction(), RuntimeError);

    try {
        db.command("INSERT INTO nowhere VALUES (?)");
        FAIL() << "prepared a statement on a missing table";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.err().Description, u"no such table: nowhere"_s);
        EXPECT_EQ(db.lastErrorText(), u"no such table: nowhere"_s);
    }
}

// The connection's own NOCASE must order exactly as SQLite's: an index it
// writes is read, checked and searched by connections that use the built-in.
TEST(cConnection, OrdersNoCaseAsSqliteDoes)
{
    test::TempTree tree;
    const QString path = tree.path() + u"/n.db"_s;
    std::vector<QByteArray> texts = { "", "a", "A", "ab", "aB", "Ab", "a[", "a_", "Z", "z", "`", "{", "@",
        "/usr/share/doc/libfoo/README", "/usr/share/doc/libFoo/README", "/usr/share/doc/libfoo/readme.txt",
        "/usr/share/doc/libfoo", "/usr/share/doc/libfoo/", QByteArray("abcdefgh\0ij", 11),
        QByteArray("abcdefgh\0ik", 11), QByteArray("abcdefgh\0", 9), QByteArray("abcdefgh", 8),
        "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", "\xFF\xFE", "abcdefghijklmnopQ", "ABCDEFGHIJKLMNOPq" };
    std::mt19937 random(7);
    const char alphabet[] = "aAbBzZ_[`{/.\x7F\x80\xC3";
    for (int i = 0; i < 2000; ++i) {
        QByteArray t = "/usr/Share/";
        const int n = int(random() % 24);
        for (int j = 0; j < n; ++j)
            t += alphabet[random() % (sizeof alphabet - 1)];
        texts.push_back(t);
    }
    {
        cConnection db;
        ASSERT_TRUE(db.createFile(path));
        ASSERT_TRUE(db.execute(
            u"CREATE TABLE t (id INTEGER PRIMARY KEY, x STRING COLLATE NOCASE); CREATE INDEX tx ON t (x);"_s));
        // One transaction: a commit per row costs a sync each.
        db.beginTransaction();
        for (const QByteArray &t : texts) {
            cCommand &insert = db.command("INSERT INTO t (x) VALUES (?)");
            insert.setTextBytes(1, t);
            insert.execute();
        }
        db.commitTransaction();
    }
    const auto order = [&](sqlite3 *db) {
        std::vector<qint64> ids;
        sqlite3_stmt *st = nullptr;
        // The unary plus keeps the index out: SQLite sorts with the collation.
        sqlite3_prepare_v2(db, "SELECT id FROM t ORDER BY +x COLLATE NOCASE, id", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return ids;
    };
    sqlite3 *plain = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &plain, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt *check = nullptr;
    sqlite3_prepare_v2(plain, "PRAGMA integrity_check", -1, &check, nullptr);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    const std::vector<qint64> builtIn = order(plain);
    sqlite3_close(plain);

    cConnection db;
    ASSERT_TRUE(db.openFile(path));
    EXPECT_EQ(order(db.handle()), builtIn);
    ASSERT_EQ(builtIn.size(), texts.size());
}

// Pages written out during a transaction are in the file, yet the
// transaction still decides: a rollback leaves the file as it was before it,
// a commit as an unflushed commit would.
TEST(cConnection, PagesWrittenOutBeforeTheCommitStayPartOfTheTransaction)
{
    test::TempTree tree;
    const auto fill = [](cConnection &db) {
        for (int i = 0; i < 4000; ++i) {
            cCommand &insert = db.command("INSERT INTO t (x) VALUES (?)");
            insert.setTextBytes(1, QByteArray("/some/folder/file ") + QByteArray::number(i));
            insert.execute();
        }
    };
    const auto fileBytes = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString written = tree.path() + u"/written.db"_s;
    const QString plain = tree.path() + u"/plain.db"_s;
    for (const QString &path : { written, plain }) {
        cConnection db;
        ASSERT_TRUE(db.createFile(path));
        ASSERT_TRUE(db.execute(u"PRAGMA LOCKING_MODE=EXCLUSIVE;"_s));
        ASSERT_TRUE(db.execute(
            u"CREATE TABLE t (id INTEGER PRIMARY KEY, x STRING COLLATE NOCASE); CREATE INDEX tx ON t (x);"_s));
        const qint64 before = QFileInfo(path).size();
        const bool writeOut = path == written;

        db.beginTransaction();
        fill(db);
        if (writeOut) {
            EXPECT_TRUE(db.writeChangedPages());
            EXPECT_GT(QFileInfo(path).size(), before); // the pages went to the file
        }
        db.rollbackTransaction();
        EXPECT_EQ(db.query(u"SELECT count(*) FROM t"_s).int64Value(0), 0);

        db.beginTransaction();
        fill(db);
        if (writeOut) {
            EXPECT_TRUE(db.writeChangedPages());
        }
        fill(db); // changes pages written out already
        db.commitTransaction();
    }
    EXPECT_FALSE(cConnection().writeChangedPages()); // no file
    // Byte for byte what the same work without the write-out leaves.
    EXPECT_EQ(fileBytes(written), fileBytes(plain));
    cConnection db;
    ASSERT_TRUE(db.openFile(written));
    EXPECT_EQ(db.query(u"PRAGMA integrity_check"_s).value(0).toString(), u"ok"_s);
    EXPECT_EQ(db.query(u"SELECT count(*) FROM t"_s).int64Value(0), 8000);
}

} // namespace
} // namespace velmor
