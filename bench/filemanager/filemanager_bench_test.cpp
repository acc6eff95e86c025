// filemanager_bench keeps its command line and figure lines, writes the marks as NUL-ended
// records, and deleting all but the first of each group leaves as many files as jdupes -rdNq.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Makes six pairs, one file of each in a and b. Sizes run from 100 to 350 bytes in steps of 50 and
// each pair has its own letter, so no two pairs match. With "single", which has no twin, that is
// 13 files, 12 of them in the result.
void makeTree(const QString &root)
{
    QDir().mkpath(root + u"/a"_s);
    QDir().mkpath(root + u"/b"_s);
    for (int i = 0; i < 6; ++i) {
        const QByteArray content = QByteArray(100 + i * 50, char('a' + i));
        for (const char *folder : { "/a/", "/b/" }) {
            QFile f(root + QLatin1String(folder) + QString::number(i));
            f.open(QIODevice::WriteOnly);
            f.write(content);
        }
    }
    QFile single(root + u"/a/single"_s);
    single.open(QIODevice::WriteOnly);
    single.write("only one");
}

// Each pass counts one entry and then steps over it, so an empty folder gives 0. Hidden files are
// not counted, as the filter doesn't ask for them.
int countFiles(const QString &root)
{
    int n = 0;
    for (QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++n;
    return n;
}

} // namespace

// Both tools delete, so each gets its own copy of the same tree.
TEST(FileManagerBench, FiguresMarksAndTheSameFilesLeftAsJdupes)
{
    QTemporaryDir dir;
    const QString ours = dir.filePath(u"ours"_s), theirs = dir.filePath(u"theirs"_s);
    makeTree(ours);
    makeTree(theirs);
    QProcess p;
    p.start(QStringLiteral(FILEMANAGER_BENCH),
        { ours, u"--action"_s, u"delete"_s, u"--mark"_s, u"all-but-first"_s, u"--marks"_s,
            dir.filePath(u"marks"_s), u"--log"_s, dir.filePath(u"log"_s) });
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *line :
        { "files: 12\n", "groups: 6\n", "checked: 6\n", "processed: 6\n", "succeeded: 6\n", "errors: 0\n" })
        EXPECT_TRUE(out.contains(QLatin1String(line))) << line << "\n" << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("batch_seconds: ")));

    QFile marks(dir.filePath(u"marks"_s));
    ASSERT_TRUE(marks.open(QIODevice::ReadOnly));
    const QList<QByteArray> records = marks.readAll().split('\0');
    ASSERT_EQ(records.size(), 13); // twelve records, each NUL-ended
    EXPECT_TRUE(records[0].startsWith("0\t0\t"));
    EXPECT_TRUE(records[1].startsWith("0\t1\t"));

    // The skip leaves the test here: the checks above have been made, but the files left over are
    // then not counted.
    if (QStandardPaths::findExecutable(u"jdupes"_s).isEmpty())
        GTEST_SKIP() << "no jdupes";
    QProcess j;
    j.start(u"jdupes"_s, { u"-rdNq"_s, theirs });
    ASSERT_TRUE(j.waitForFinished(60000));
    EXPECT_EQ(countFiles(ours), countFiles(theirs));
    // Of 13 files six are deleted, one from each pair, which leaves 7.
    EXPECT_EQ(countFiles(ours), 7);
}
