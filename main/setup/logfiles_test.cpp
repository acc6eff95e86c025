/*
 * Runs SaveTmpLog on real files in a temporary tree and compares whole file contents byte by byte.
 * The tests cover the normal append and move, logs with nothing to append or nowhere to append to,
 * and a target that can take neither a move nor a copy.
 */
#include "main/setup/logfiles.h"

#include "tests/support/temptree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failed ASSERT leaves just this function; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

struct Logs
{
    test::TempTree tree; // first: the paths below are made from it
    QString search = tree.path() + u"/search.txt"_s;
    QString program = tree.path() + u"/Velmor4.txt"_s;
    QString last = tree.path() + u"/lastsearch.txt"_s;
};

const QByteArray kMark("\xFF\xFE", 2);

} // namespace

TEST(SaveTmpLog, AppendsWithoutTheMarkAndMovesTheLog)
{
    Logs l;
    // The length is given because the text holds zero bytes, at which a plain C string would end:
    // six characters of two bytes make 12.
    const QByteArray body("l\0i\0n\0e\0\r\0\n\0", 12);
    Write(l.program, kMark + QByteArray("o\0l\0d\0", 6));
    Write(l.search, kMark + body);
    Write(l.last, "previous");
    EXPECT_EQ(SaveTmpLog(l.search, l.program, l.last), QString());
    // One mark, the old text, then the new: 2 + 6 + 12 bytes.
    EXPECT_EQ(Read(l.program), kMark + QByteArray("o\0l\0d\0", 6) + body);
    EXPECT_EQ(Read(l.last), kMark + body);
    EXPECT_FALSE(QFileInfo::exists(l.search));
}

TEST(SaveTmpLog, MarkOnlyOrNoProgramLogAppendsNothing)
{
    Logs l;
    Write(l.program, kMark);
    // Exactly two bytes, so the test for more than 2 fails and the append is skipped, yet the log
    // still moves.
    Write(l.search, kMark);
    EXPECT_EQ(SaveTmpLog(l.search, l.program, l.last), QString());
    EXPECT_EQ(Read(l.program), kMark);
    EXPECT_EQ(Read(l.last), kMark);

    QFile::remove(l.program);
    Write(l.search, kMark + QByteArray("x\0", 2));
    EXPECT_EQ(SaveTmpLog(l.search, l.program, l.last), QString());
    EXPECT_FALSE(QFileInfo::exists(l.program)); // a deleted program log is not made again here
    EXPECT_EQ(Read(l.last), kMark + QByteArray("x\0", 2));
}

TEST(SaveTmpLog, AFailedMoveKeepsTheSearchLog)
{
    Logs l;
    Write(l.search, kMark + QByteArray("x\0", 2));
    QDir().mkpath(l.last + u"/inner"_s); // neither a move nor a copy can land here
    EXPECT_FALSE(SaveTmpLog(l.search, l.program, l.last).isEmpty());
    // The search log is removed after a successful copy and not before, so here it must be
    // unchanged.
    EXPECT_EQ(Read(l.search), kMark + QByteArray("x\0", 2));
    // No search log at all is no error.
    EXPECT_EQ(SaveTmpLog(l.tree.path() + u"/none.txt"_s, l.program, l.tree.path() + u"/l2.txt"_s), QString());
}
