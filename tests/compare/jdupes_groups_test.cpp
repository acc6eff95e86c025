// The groups of checkfile_bench against those of jdupes, an unrelated
// duplicate finder, on a generated tree.
#include "tests/support/temptree.h"
#include "tests/support/testdata.h"

#include <QByteArrayList>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <set>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor {
namespace {

using Groups = std::set<std::set<QByteArray>>;

QByteArray content(int size, int seed)
{
    return test::PatternBytes(size, seed);
}

QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    EXPECT_TRUE(p.waitForFinished(120000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    return p.readAllStandardOutput();
}

// Duplicates, files of one size with different content (differing at the
// start, in the middle, at the end), hard links, empty files, a symbolic link
// and a name that is not UTF-8, spread over nested folders.
void buildTree(test::TempTree &tree)
{
    int n = 0;
    const auto name = [&n](const char *folder) -> QByteArray {
        return QByteArray(folder) + "/f" + QByteArray::number(++n);
    };
    const char *folders[] = { "a", "a/b", "c", "c/d/e", "f" };
    for (int g = 0; g < 40; ++g) {
        const QByteArray data = content(100 + g * 37 % 5000, g);
        for (int k = 0; k <= g % 4; ++k)
            tree.createFile(name(folders[(g + k) % 5]), data);
    }
    for (int size : { 1, 4096, 70000 }) {
        const QByteArray base = content(size, size);
        for (int where : { 0, size / 2, size - 1 }) {
            QByteArray changed = base;
            changed[where] = char(changed[where] ^ 0x20);
            tree.createFile(name("c"), changed);
        }
        tree.createFile(name("f"), base);
    }
    for (int k = 0; k < 6; ++k)
        tree.createFile(name(folders[k % 5]), {});
    for (int k = 0; k < 5; ++k) {
        const QByteArray target = tree.createFile(name("a"), content(500 + k, 1000 + k));
        for (int links = 0; links <= k % 2; ++links)
            EXPECT_EQ(::link(target.constData(), tree.absolute(name("c/d")).constData()), 0);
        if (k < 2) // also a plain copy of the linked file
            tree.createFile(name("f"), content(500 + k, 1000 + k));
    }
    for (int k = 0; k < 150; ++k)
        tree.createFile(name(folders[k % 5]), content(200 + k, 5000 + k));
    tree.createFile("a/b/na\xefme", content(200, 5000));
    EXPECT_EQ(::symlink("../f", tree.absolute("a/link").constData()), 0);
}

TEST(JdupesGroups, ChecksumSearchFindsTheGroupsOfJdupes)
{
    const QString jdupes = QStandardPaths::findExecutable(u"jdupes"_s);
    if (jdupes.isEmpty())
        GTEST_SKIP() << "jdupes is not installed (scripts/install-deps.sh installs it)";
    test::TempTree tree;
    buildTree(tree);
    const QString root = tree.path();

    const QString groupsFile = root + u".groups"_s;
    const QByteArray figures
        = run(QStringLiteral(VELMOR_CHECKFILE_BENCH), { root, u"--groups"_s, groupsFile });
    EXPECT_TRUE(figures.contains("files: ")) << figures.constData();
    QFile file(groupsFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::map<QByteArray, std::set<QByteArray>> byGroup;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab > 0)
            byGroup[line.left(tab)].insert(line.mid(tab + 1));
    }
    file.remove();
    Groups ours;
    for (const auto &[id, paths] : byGroup)
        ours.insert(paths);

    // On its own, jdupes -r lists only one name of a hard-linked file and
    // leaves empty files out, while the search shows every name and groups
    // empty files: -H and -z make jdupes count them the same way. Neither
    // follows symbolic links.
    Groups theirs;
    std::set<QByteArray> current;
    for (const QByteArray &line : run(jdupes, { u"-r"_s, u"-H"_s, u"-z"_s, u"-q"_s, root }).split('\n')) {
        if (line.isEmpty()) {
            if (!current.empty())
                theirs.insert(current);
            current.clear();
        } else {
            current.insert(line);
        }
    }
    ASSERT_GT(theirs.size(), 30u);
    EXPECT_EQ(ours.size(), theirs.size());
    EXPECT_TRUE(ours == theirs);
    for (const auto &g : theirs) {
        if (!ours.count(g))
            ADD_FAILURE() << "jdupes group missing, first " << g.begin()->constData();
    }
}

} // namespace
} // namespace velmor
