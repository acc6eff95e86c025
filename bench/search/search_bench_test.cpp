// search_bench over a tree with copies, hard links, empty files, links and
// names that are not UTF-8 finds the groups jdupes -rHz finds.
#include "tests/support/temptree.h"

#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using Groups = QSet<QSet<QByteArray>>;

// Repeatable content: byte i is i * 31 + seed modulo 256, so bytes(3, 1) holds 1, 32 and 63. The
// same length and seed give equal files; another seed changes every byte.
QByteArray bytes(int n, char seed)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 31 + seed) & 0xff);
    return b;
}

// Turns "number, tab, path" lines into a set of path sets. The number only gathers the lines and
// is then dropped, so neither the order of groups nor that of files matters in the comparison.
Groups benchGroups(const QByteArray &text)
{
    QHash<QByteArray, QSet<QByteArray>> byNumber;
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        // Skips the empty piece that split leaves after the last newline.
        if (tab > 0)
            byNumber[line.left(tab)].insert(line.mid(tab + 1));
    }
    Groups out;
    for (const auto &g : byNumber)
        out.insert(g);
    return out;
}

// Reads one path per line, with an empty line closing a group; several empty lines in a row add
// nothing.
Groups jdupesGroups(const QByteArray &text)
{
    Groups out;
    QSet<QByteArray> current;
    for (const QByteArray &line : text.split('\n')) {
        if (!line.isEmpty()) {
            current.insert(line);
        } else if (!current.isEmpty()) {
            out.insert(current);
            current.clear();
        }
    }
    // Keeps a last group that no empty line follows.
    if (!current.isEmpty())
        out.insert(current);
    return out;
}

} // namespace

TEST(SearchBench, GroupsEqualJdupes)
{
    const QString jdupes = QStandardPaths::findExecutable(u"jdupes"_s);
    if (jdupes.isEmpty())
        GTEST_SKIP() << "jdupes is not installed";
    velmor::test::TempTree tree;
    // The "copy" files have 7 different pairs of size and seed, so they form 7 groups of 5 or 6
    // files. Each "same-size" file shares its size with some of them but has a seed of its own
    // (100 to 139), so it must land in no group.
    for (int i = 0; i < 40; ++i) {
        const QByteArray folder = "d" + QByteArray::number(i % 5) + "/e" + QByteArray::number(i % 3) + "/";
        tree.createFile(folder + "copy" + QByteArray::number(i), bytes(500 + i % 7, char(i % 7)));
        tree.createFile(folder + "same-size" + QByteArray::number(i), bytes(500 + i % 7, char(100 + i)));
    }
    tree.createFile("empty1");
    tree.createFile("d1/empty2");
    tree.createFile("name with blanks", bytes(900, 1));
    // Pairs a name that is not valid UTF-8 with "name with blanks", which has the same content.
    tree.createFile("d2/\xff\xfe-not-utf8", bytes(900, 1));
    tree.createFile("big1", bytes(300000, 4));
    QByteArray big = bytes(300000, 4);
    big[299999] = 'x'; // differs in the last byte only
    tree.createFile("big2", big);
    tree.createFile("big3", bytes(300000, 4));
    // The hard link belongs in the group of big1 and big3, as -H makes jdupes count hard links as
    // duplicates. The symbolic links belong in no group, and "loop" would lead a walk that follows
    // it back into the tree.
    ASSERT_EQ(::link(tree.absolute("big1").constData(), tree.absolute("d3/hard-big").constData()), 0);
    ASSERT_EQ(::symlink("../big1", tree.absolute("d4/link-big").constData()), 0);
    ASSERT_EQ(::symlink("..", tree.absolute("d4/loop").constData()), 0);

    QTemporaryDir out;
    const QString groupsFile = out.filePath(u"groups.txt"_s);
    QProcess bench;
    bench.start(QStringLiteral(SEARCH_BENCH), { u"--groups"_s, groupsFile, tree.path() });
    ASSERT_TRUE(bench.waitForFinished(60000));
    ASSERT_EQ(bench.exitCode(), 0) << bench.readAllStandardError().constData();
    const QByteArray figures = bench.readAllStandardOutput();
    // A name has to stand at the start of a line; otherwise "count_seconds:" would also satisfy
    // the check for "seconds:".
    for (const char *name : { "files:", "files_total:", "folders:", "groups:", "duplicates:", "archives:",
             "members:", "count_seconds:", "seconds:", "pump_calls:", "rss_mb:", "main_cpu_s:" })
        EXPECT_TRUE(
            figures.contains(QByteArray(QByteArray("\n") + QByteArray(name))) || figures.startsWith(name))
            << name;

    QProcess peer;
    peer.start(jdupes, { u"-rHz"_s, tree.path() });
    ASSERT_TRUE(peer.waitForFinished(60000));
    QFile groups(groupsFile);
    ASSERT_TRUE(groups.open(QIODevice::ReadOnly));
    const Groups ours = benchGroups(groups.readAll());
    const Groups theirs = jdupesGroups(peer.readAllStandardOutput());
    // Two empty results would be equal too, so this makes sure groups were found; the tree above
    // is built to give 10.
    EXPECT_GT(ours.size(), 5);
    EXPECT_EQ(ours, theirs);
}

TEST(SearchBench, AWrongOptionShowsTheUsage)
{
    QProcess bench;
    bench.start(QStringLiteral(SEARCH_BENCH), { u"--no-such-option"_s });
    ASSERT_TRUE(bench.waitForFinished(60000));
    EXPECT_EQ(bench.exitCode(), 2);
}
