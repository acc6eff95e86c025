// The folder-view benchmark counts and lists the entries below its folder,
// as find DIR -mindepth 1 does: not the folder itself, hidden entries and
// names that are not UTF-8 included, a link to a folder not entered.
#include "tests/support/temptree.h"

#include <QFile>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

TEST(FolderViewBench, CountsAndListsTheEntriesBelowTheFolder)
{
    velmor::test::TempTree t;
    const QByteArray root = t.absolute("tree");
    const QSet<QByteArray> made = {
        t.createDir("tree/a"),
        t.createFile("tree/a/one.txt", "1"),
        t.createDir("tree/a/deep"),
        t.createFile("tree/a/deep/two", "2"),
        t.createFile("tree/.hidden", "h"),
        t.createFile("tree/n\xfe"
                     "me",
            "x"),
        t.createDir("tree/empty"),
        QByteArray(root + "/link"),
    };
    ASSERT_EQ(::symlink("a", QByteArray(root + "/link").constData()), 0);
    const QString list = t.path() + u"/list"_s;

    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral(FOLDERVIEW_BENCH), { QString::fromUtf8(root), u"--list"_s, list });
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    const QByteArray out = p.readAllStandardOutput();
    const QByteArray count = "nodes: " + QByteArray::number(made.size()) + '\n';
    EXPECT_TRUE(out.contains(count)) << out.constData();

    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    ASSERT_TRUE(bytes.endsWith('\0'));
    bytes.chop(1);
    const QList<QByteArray> listed = bytes.split('\0');
    EXPECT_EQ(listed.size(), made.size());
    EXPECT_EQ(QSet<QByteArray>(listed.begin(), listed.end()), made);
}
