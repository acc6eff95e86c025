// The end-of-search look at the grouped files, over a grid large enough to be
// read by several threads.
#include "search/run/groupedfilecheck.h"

#include "platform/files/fileidentity.h"
#include "platform/files/filename.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

TEST(GroupedFileCheck, FindsEachFileGoneOrChangedInRowOrderWhicheverThreadReadsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int Groups = 1500; // 3,000 files: shared out among threads
    constexpr int Folders = 40;
    for (int f = 0; f < Folders; ++f)
        ASSERT_TRUE(QDir(dir.path()).mkdir(u"f%1"_s.arg(f)));
    const QString archive = dir.path() + u"/arc.zip"_s, otherArchive = dir.path() + u"/kept.zip"_s;
    ASSERT_TRUE(writeFile(archive, "zip"));
    ASSERT_TRUE(writeFile(otherArchive, "zip"));

    TreeListModel grid;
    const TreeListRowId root = grid.addRow(u"result"_s);
    std::vector<std::array<TreeListRowId, 2>> rows(Groups);
    const auto folderOf = [&](int g) -> QString { return dir.path() + u"/f%1"_s.arg(g % Folders); };
    const auto pathOf = [&](int g, int k) -> QString { return folderOf(g) + u"/%1-%2"_s.arg(g).arg(k); };
    for (int g = 0; g < Groups; ++g) {
        const TreeListRowId group = grid.addChild(root, u"%1"_s.arg(g));
        for (int k = 0; k < 2; ++k) {
            const TreeListRowId row = grid.addChild(group);
            rows[size_t(g)][size_t(k)] = row;
            // Two groups hold a member each: its archive is its folder.
            const bool member = k == 1 && (g == 700 || g == 701);
            if (member) {
                grid.setCell(row, u"path", g == 700 ? archive : otherArchive);
                grid.setCell(row, u"dupname", u"inner/x"_s);
                grid.setCell(row, u"archiv", 1);
                continue;
            }
            ASSERT_TRUE(writeFile(pathOf(g, k), QByteArray::number(g)));
            grid.setCell(row, u"path", folderOf(g));
            grid.setCell(row, u"dupname", u"%1-%2"_s.arg(g).arg(k));
            grid.setCell(row, u"fid", FileIdentityText(*LstatIdentity(pathOf(g, k))));
        }
    }
    ASSERT_TRUE(FindChangedGroupedFiles(grid).empty());

    struct Change
    {
        int group, file;
        bool gone;
    };
    // In row order, spread over the first, middle and last runs of groups.
    const Change expected[] = {
        { 0, 0, true }, // removed
        { 3, 1, false }, // written to
        { 700, 1, true }, // its archive removed
        { 749, 0, false }, // another file renamed over it
        { 749, 1, false },
        { 1499, 0, true },
        { 1499, 1, true },
    };
    ASSERT_TRUE(QFile::remove(pathOf(0, 0)));
    {
        QFile f(pathOf(3, 1));
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_EQ(f.write("more"), 4);
    }
    ASSERT_TRUE(QFile::remove(archive));
    for (int k = 0; k < 2; ++k) {
        const QString fresh = pathOf(749, k) + u".new"_s;
        ASSERT_TRUE(writeFile(fresh, QByteArray::number(749)));
        ASSERT_EQ(
            std::rename(FileNameToBytes(fresh).constData(), FileNameToBytes(pathOf(749, k)).constData()), 0);
    }
    ASSERT_TRUE(QFile::remove(pathOf(1499, 0)));
    ASSERT_TRUE(QFile::remove(pathOf(1499, 1)));

    // Taken at once, or begun and taken once the caller's other work is done;
    // a check begun and never taken is waited for as it goes.
    {
        GroupedFileCheck leftOff(grid);
    }
    GroupedFileCheck begun(grid);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (const bool early : { false, true }) {
        SCOPED_TRACE(early);
        const std::vector<GroupedFileChange> changes = early ? begun.take() : FindChangedGroupedFiles(grid);
        ASSERT_EQ(changes.size(), std::size(expected));
        for (size_t i = 0; i < changes.size(); ++i) {
            const Change &e = expected[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(changes[i].row, rows[size_t(e.group)][size_t(e.file)]);
            EXPECT_EQ(changes[i].group, grid.child(root, e.group));
            EXPECT_EQ(changes[i].gone, e.gone);
            EXPECT_EQ(
                changes[i].path, e.group == 700 ? QString(archive + u"/inner/x"_s) : pathOf(e.group, e.file));
        }
    }

    // A file the caller writes while the look-ups run is looked up after, in
    // its place among the others.
    GroupedFileCheck meanwhile(grid, { *LstatIdentity(pathOf(5, 0)) });
    meanwhile.finish();
    {
        QFile f(pathOf(5, 0));
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_EQ(f.write("more"), 4);
    }
    const std::vector<GroupedFileChange> later = meanwhile.take();
    ASSERT_EQ(later.size(), std::size(expected) + 1);
    EXPECT_EQ(later[1].row, rows[3][1]);
    EXPECT_EQ(later[2].row, rows[5][0]);
    EXPECT_FALSE(later[2].gone);
    EXPECT_EQ(later[3].row, rows[700][1]);
}

// A file whose whole path is longer than the kernel takes at once is still
// looked up (from its folder): kept while it stays, gone once removed.
TEST(GroupedFileCheck, AFileWhosePathIsTooLongForOneLookUpIsCheckedFromItsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString folder = dir.path();
    // A folder of 4,000 bytes, a name of 250.
    while (folder.size() + 201 < 4000)
        folder += u'/' + QString(200, u'd');
    folder += u'/' + QString(4000 - folder.size() - 1, u'e');
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString name = QString(250, u'f');
    ASSERT_GE(FileNameToBytes(JoinPath(folder, name)).size(), PATH_MAX);
    const int dirFd = ::open(FileNameToBytes(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dirFd, 0);
    const QByteArray nameBytes = FileNameToBytes(name);
    const QByteArray leaves[] = { nameBytes, nameBytes + '2' };
    // The temporary folder cannot remove files of such paths itself.
    const auto removeLeaves = qScopeGuard([&] {
        for (const QByteArray &leaf : leaves)
            ::unlinkat(dirFd, leaf.constData(), 0);
        ::close(dirFd);
    });
    for (const QByteArray &leaf : leaves) {
        const int fd = ::openat(dirFd, leaf.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "same", 4), 4);
        ::close(fd);
    }
    TreeListModel grid;
    const TreeListRowId root = grid.addRow(u"result"_s);
    const TreeListRowId group = grid.addChild(root, u"0"_s);
    std::vector<TreeListRowId> rows;
    for (const QByteArray &leaf : leaves) {
        struct stat st = {};
        ASSERT_EQ(::fstatat(dirFd, leaf.constData(), &st, AT_SYMLINK_NOFOLLOW), 0);
        const TreeListRowId row = grid.addChild(group);
        grid.setCell(row, u"path", folder);
        grid.setCell(row, u"dupname", FileNameFromBytes(leaf));
        grid.setCell(row, u"fid", FileIdentityText(*StatIdentity(st)));
        rows.push_back(row);
    }
    EXPECT_TRUE(FindChangedGroupedFiles(grid).empty());
    ASSERT_EQ(::unlinkat(dirFd, nameBytes.constData(), 0), 0);
    const std::vector<GroupedFileChange> changes = FindChangedGroupedFiles(grid);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].row, rows[0]);
    EXPECT_TRUE(changes[0].gone);
    EXPECT_EQ(changes[0].path, JoinPath(folder, name));
}

} // namespace
} // namespace velmor
