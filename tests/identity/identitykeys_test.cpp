// Whole searches over trees on which a key that drops a file's device or
// bytes would join files that are not one: two file systems below one
// source folder numbering their files alike, and names that are not UTF-8.
#include "platform/compat/msgboxhook.h"
#include "platform/files/filename.h"
#include "platform/globals.h"
#include "records/searchstate.h"
#include "search/run/searchfilters.h"
#include "search/run/searchrun.h"
#include "search/run/searchoptions.h"
#include "tests/support/inchild.h"
#include "tests/support/search/run/searchtestfakes.h"
#include "tests/support/temptree.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;
using Groups = QList<QStringList>;

// Exit codes of the child that mounts: it could not, or the file systems
// numbered their files apart (then there is nothing to tell apart).
constexpr int kCannotMount = 77;
// Both codes lie apart from the 0, 1 and 2 the child also returns, so the parent can turn just
// these two into a skip and treat 1 and 2 as failures.
constexpr int kInodesDiffer = 78;

// Tests fill m_setup first and then call search(), which replaces only the sources in it. Log,
// temporary folder and result file all lie in m_logDir, outside the tree being searched, so they
// never turn up in the groups.
class IdentityKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_SearchLogFile = m_logDir.filePath(u"search.txt"_s);
        m_setup = SearchOptions {};
        m_setup.compareMethod = 0;
        m_setup.tempFolder = m_logDir.filePath(u"tmp"_s);
    }
    void TearDown() override { ClearFilterSettings(); }
    // A whole search of the tree as one source folder; its groups as sorted
    // names below the tree, the groups sorted.
    Groups search(const test::TempTree &tree)
    {
        // Starts from an empty list, so a repeated call with the same options searches just the
        // tree it was given.
        m_setup.sources.clear();
        m_setup.sources.append({ true, tree.path(), true, false });
        // Declared before the run, which is given a reference to it, so the window is destroyed
        // after the run.
        test::FakeSearchWindow window;
        ScriptedMsgBox box;
        SearchRun run(window, m_setup);
        run.setPumpInterval(std::chrono::milliseconds(0));
        run.setRefreshIntervals(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
        run.setMemoryMeasure([] { return qint64(0); });
        run.Init_Variablen();
        run.Init_FilterOptionen();
        run.Search_Start();
        TreeListModel &grid = window.tvwPL();
        Groups out;
        // A search without groups may leave no row at all. The empty list returned here equals the
        // {} a case expects, and rowAt(0) is asked only when there is a row.
        if (grid.rowCount() == 0)
            return out;
        // The grid is read as three levels: the first row, its children as the groups, and their
        // children as the files.
        const TreeListRowId root = grid.rowAt(0);
        for (int g = 0; g < grid.childCount(root); ++g) {
            const TreeListRowId group = grid.child(root, g);
            QStringList names;
            for (int k = 0; k < grid.childCount(group); ++k) {
                const TreeListRowId row = grid.child(group, k);
                const QString path
                    = JoinPath(grid.cell(row, u"path").toString(), grid.cell(row, u"dupname").toString());
                // Cuts the tree's path and the slash after it: with a tree at /tmp/x (6
                // characters), /tmp/x/a/f becomes a/f.
                names << path.mid(tree.path().size() + 1);
            }
            // Sorting the names here and the groups below makes the result independent of the
            // order in which the search found them. Expected groups must therefore be written in
            // sorted order too.
            names.sort();
            out << names;
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    QTemporaryDir m_logDir;
    SearchOptions m_setup;
};

// Names as the tree holds them: bytes, made text as the walk makes it.
QString N(const QByteArray &bytes)
{
    return FileNameFromBytes(bytes);
}

// Text for a failure message. Names go back to bytes and are percent-encoded except for the slash,
// so bytes that cannot be printed stay distinguishable: a group of a/q\xff and b/Q\xff reads
// {a/q%FF, b/Q%FF}.
QString Describe(const Groups &groups)
{
    QStringList out;
    for (const QStringList &g : groups) {
        QStringList hex;
        for (const QString &name : g)
            hex << QString::fromLatin1(FileNameToBytes(name).toPercentEncoding("/"));
        out << u'{' + hex.join(u", "_s) + u'}';
    }
    return out.join(u' ');
}

// Runs each case as a search of its own tree with its own options. Except in the size case, no two
// files of a case have the same content, so a group there can only come from the names.
TEST_F(IdentityKeysTest, NamesAreComparedAsTheirBytes)
{
    struct File
    {
        QByteArray name;
        QByteArray content;
    };
    struct Case
    {
        const char *what;
        std::function<void(SearchOptions &)> setup;
        QList<File> files;
        Groups groups;
    };
    // Clears the default criteria before setting one, so nothing but the name decides. The other
    // setups below do the same with their own indexes.
    const auto names = [](SearchOptions &s) {
        s.criteria = {};
        s.criteria[0] = true;
    };
    // Holds a reference to the lambda above, which therefore has to live as long as the cases that
    // call this one.
    const auto namesAndExtensions = [&](SearchOptions &s) {
        names(s);
        s.criteria[1] = true;
    };
    const auto extensions = [](SearchOptions &s) {
        s.criteria = {};
        s.criteria[1] = true;
    };
    const auto sizeInOneFolder = [](SearchOptions &s) {
        s.criteria = {};
        s.criteria[2] = true;
        s.sourceFolderMode = 3;
    };
    const auto similarNames = [](SearchOptions &s) {
        s.compareMethod = 1;
        s.partialNameMatch = u"100"_s;
    };
    // In the second case C3 84 and C3 A4 are the upper and lower case of one letter in UTF-8, so d
    // and e join, while the last byte FE keeps f out although its letter matches. In the size case
    // all four files are equal in size and only the folder separates them: a and e share d\xff,
    // while d\xfe and d? hold one file each and give no group.
    const Case cases[] = {
        { "name search: a byte that is not UTF-8 at the end, at the start, an encoded surrogate", names,
            { { "a/q\xff", "1" }, { "b/q\xfe", "22" }, { "c/\xffz", "333" }, { "d/\xfez", "4444" },
                { "e/\xed\xb3\xbf", "5" }, { "f/\xed\xb3\xbe", "66" } },
            {} },
        { "name search: case-blind around bytes that are not UTF-8", names,
            { { "a/q\xff", "1" }, { "b/Q\xff", "22" }, { "c/q\xfe", "333" }, { "d/\xc3\x84\xff", "4444" },
                { "e/\xc3\xa4\xff", "5" }, { "f/\xc3\xa4\xfe", "66" } },
            { { N("a/q\xff"), N("b/Q\xff") }, { N("d/\xc3\x84\xff"), N("e/\xc3\xa4\xff") } } },
        { "names and extensions", namesAndExtensions,
            { { "a/n.\xff", "1" }, { "b/n.\xfe", "22" }, { "c/N.\xff", "333" }, { "d/\xffN.x", "4444" },
                { "e/\xfen.x", "5" } },
            { { N("a/n.\xff"), N("c/N.\xff") } } },
        { "extensions alone", extensions,
            { { "a/a.\xffz", "1" }, { "b/b.\xfez", "22" }, { "c/c.\xffZ", "333" },
                { "d/d.\xed\xb3\xbf", "4444" }, { "e/e.\xed\xb3\xbe", "5" } },
            { { N("a/a.\xffz"), N("c/c.\xffZ") } } },
        { "size within one folder: folders whose names differ in a byte that is not UTF-8", sizeInOneFolder,
            { { "d\xff/a", "same" }, { "d\xfe/b", "same" }, { "d?/c", "same" }, { "d\xff/e", "same" } },
            { { N("d\xff/a"), N("d\xff/e") } } },
        { "similar names", similarNames,
            { { "a/report\xff", "1" }, { "b/report\xfe", "22" }, { "c/report\xff", "333" } },
            { { N("a/report\xff"), N("c/report\xff") } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh options for each case, so that a sourceFolderMode or compareMethod set by an
        // earlier one does not carry over. This also drops what SetUp() chose, hence the temporary
        // folder is set again. The case's setup comes last and may override compareMethod.
        m_setup = SearchOptions {};
        m_setup.tempFolder = m_logDir.filePath(u"tmp"_s);
        m_setup.compareMethod = 0;
        c.setup(m_setup);
        test::TempTree tree;
        for (const File &f : c.files)
            tree.createFile(f.name, f.content);
        const Groups found = search(tree);
        EXPECT_EQ(found, c.groups) << Describe(found).toStdString();
    }
}

// The child mounts two file systems below one tree, makes a hard-linked pair in each and searches
// them; the parent compares the groups the child leaves in a file. The pairs share inode numbers,
// so only the device tells them apart.
TEST_F(IdentityKeysTest, FilesOfTwoFileSystemsAreNeverOneFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting needs root";
    struct Case
    {
        const char *what;
        std::function<void(SearchOptions &)> setup;
        QByteArray second; // the content of the second file system's file
        Groups groups;
    };
    const Groups apart = { { u"m1/f"_s, u"m1/g"_s }, { u"m2/f"_s, u"m2/g"_s } };
    const auto links = [](SearchOptions &s) { s.compareMethod = 5; };
    // Returns a setup for the given contentCompare mode, 1 for checksum and 0 for bytes. The mode
    // is captured by value because the returned lambda outlives this call.
    const auto content = [](int mode) {
        return [mode](SearchOptions &s) {
            s.criteria = {};
            s.criteria[2] = s.criteria[3] = true;
            s.contentCompare = mode;
            s.dontCompareHardlinks = true;
        };
    };
    // "same" and "diff" are both four bytes long, so size never separates the pairs. If links were
    // recognised by inode number alone, m2/f would pass for m1/f unread and all four names would
    // land in one group. Only the last case expects that group, because there the contents really
    // are equal.
    const Case cases[] = {
        { "hard-link search", links, "same", apart },
        { "hard-link search, other content", links, "diff", apart },
        { "content by checksum, hard links known without reading", content(1), "diff", apart },
        { "content by bytes, hard links known without reading", content(0), "diff", apart },
        { "content by checksum, equal content", content(1), "same",
            { { u"m1/f"_s, u"m1/g"_s, u"m2/f"_s, u"m2/g"_s } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_setup = SearchOptions {};
        m_setup.tempFolder = m_logDir.filePath(u"tmp"_s);
        m_setup.compareMethod = 0;
        c.setup(m_setup);
        test::TempTree tree;
        const QByteArray m1 = tree.createDir("m1"), m2 = tree.createDir("m2");
        const QString out = m_logDir.filePath(u"groups.txt"_s);
        // Removes the previous case's result, so it cannot be read as this one's. The file lies
        // outside the mount points, since what is written to the child's mounts is not visible to
        // the parent.
        QFile::remove(out);
        const test::ChildOutcome child = test::RunInChild(
            [&] {
                // The child first gets its own mount namespace, then makes every mount in it
                // private. Without the second step the mounts below could propagate back to the
                // namespace it came from.
                if (::unshare(CLONE_NEWNS) != 0
                    || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                    return kCannotMount;
                for (const QByteArray &point : { m1, m2 }) {
                    if (::mount("tmpfs", point.constData(), "tmpfs", 0, "size=1m") != 0)
                        return kCannotMount;
                }
                // Each file is the first one made on its file system, which gives both the chance
                // of the same inode number; the hard links add no inode.
                tree.createFile("m1/f", "same");
                tree.createFile("m2/f", c.second);
                struct stat first = {}, second = {};
                if (::link(tree.absolute("m1/f").constData(), tree.absolute("m1/g").constData()) != 0
                    || ::link(tree.absolute("m2/f").constData(), tree.absolute("m2/g").constData()) != 0
                    || ::stat(tree.absolute("m1/f").constData(), &first) != 0
                    || ::stat(tree.absolute("m2/f").constData(), &second) != 0)
                    return 1;
                // With different numbers the groups would come out right even if the device were
                // ignored, so the case would prove nothing.
                if (first.st_ino != second.st_ino)
                    return kInodesDiffer;
                // One line per group with a space between names, which the parent splits again.
                // This works because the names here hold neither spaces nor line breaks.
                QStringList lines;
                for (const QStringList &g : search(tree))
                    lines << g.join(u' ');
                QFile file(out);
                if (!file.open(QIODevice::WriteOnly))
                    return 2;
                file.write(lines.join(u'\n').toUtf8());
                return 0;
            },
            120);
        // A skip returns from the test body, so the remaining cases are not run either.
        if (child.code == kCannotMount)
            GTEST_SKIP() << "mounting a tmpfs is refused here";
        if (child.code == kInodesDiffer)
            GTEST_SKIP() << "the two file systems numbered their first files apart";
        ASSERT_EQ(child.code, 0);
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        Groups found;
        // Without SkipEmptyParts an empty file, meaning no groups, would be read as one group
        // holding an empty name.
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
            found << line.split(u' ');
        EXPECT_EQ(found, c.groups);
    }
}

} // namespace
} // namespace velmor
