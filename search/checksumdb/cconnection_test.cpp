#include "search/checksumdb/cconnection.h"

#include "platform/compat/errortrap.h"
#include "tests/support/temptree.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(cConnection, BindsEveryTypeAndReadsItBack)
{
    test::TempTree tree;
    cConnection db;
    ASSERT_TRUE(db.createFile(tree.path() + QStringLiteral("/t.db")));
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE t (a, b, c, d, e, f);")));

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

    cRecordset rows = db.query(QStringLiteral("SELECT a, b, c, d, e, f FROM t"));
    ASSERT_FALSE(rows.atEnd());
    EXPECT_EQ(rows.value(QStringLiteral("A")).toString(), oddName);
    EXPECT_EQ(rows.value(QStringLiteral("b")).toLongLong(), -7);
    EXPECT_EQ(rows.value(QStringLiteral("c")).toLongLong(), Q_INT64_C(0x123456789A));
    EXPECT_EQ(rows.value(QStringLiteral("d")).toDouble(), 45000.123456789);
    EXPECT_EQ(rows.value(QStringLiteral("e")).toByteArray(), QByteArray("\0\1\2", 3));
    EXPECT_FALSE(rows.isNull(5)); // an empty blob is a blob, not NULL
    EXPECT_EQ(rows.blobValue(5), QByteArray());
    rows.moveNext();
    EXPECT_TRUE(rows.atEnd());
}

TEST(cConnection, KeepsPreparedStatementsAndClearsBindingsBetweenUses)
{
    test::TempTree tree;
    cConnection db;
    ASSERT_TRUE(db.createFile(tree.path() + QStringLiteral("/t.db")));
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE t (a, b);")));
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

TEST(cConnection, FailuresAreResultsOrRaisedErrorsWithSqliteText)
{
    test::TempTree tree;
    cConnection db;
    EXPECT_FALSE(db.openFile(tree.path() + QStringLiteral("/missing.db")));
    EXPECT_FALSE(db.lastErrorText().isEmpty());
    EXPECT_FALSE(db.isOpen());

    ASSERT_TRUE(db.createFile(tree.path() + QStringLiteral("/t.db")));
    EXPECT_FALSE(db.execute(QStringLiteral("CREATE TABLE t (a);CREATE TABLE t (a);")));
    EXPECT_EQ(db.lastErrorText(), QStringLiteral("table t already exists"));

    // A script that opens a transaction and fails inside it leaves none open.
    EXPECT_FALSE(
        db.execute(QStringLiteral("BEGIN;INSERT INTO t VALUES (1);INSERT INTO nope VALUES (1);COMMIT;")));
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.query(QStringLiteral("SELECT count(*) FROM t")).int64Value(0), 0);

    // Inside the caller's transaction a failing script leaves it open.
    db.beginTransaction();
    EXPECT_FALSE(db.execute(QStringLiteral("INSERT INTO nope VALUES (1);")));
    EXPECT_TRUE(db.inTransaction());
    db.commitTransaction();
    EXPECT_THROW(db.commitTransaction(), RuntimeError);

    try {
        db.command("INSERT INTO nowhere VALUES (?)");
        FAIL() << "prepared a statement on a missing table";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.err().Description, QStringLiteral("no such table: nowhere"));
        EXPECT_EQ(db.lastErrorText(), QStringLiteral("no such table: nowhere"));
    }
}

} // namespace
} // namespace velmor
