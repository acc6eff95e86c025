/*
 * Runs the file commands on real files in a TempTree and compares the results, the error texts and
 * what is left on disk. exists, contentOf and statOf look at the disk through plain system calls,
 * so these checks do not lean on the functions under test. The expected texts use Linux errno
 * numbers and the English system messages. Some cases need a second file system, root rights or an
 * unprivileged user and are skipped or left out without them. Tests that change the root or give
 * up rights do so in a forked child, which answers by its exit code.
 */
#include "platform/files/fileprimitives.h"
#include "platform/files/filename.h"
#include "platform/files/filequeries.h"

#include "tests/support/temptree.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;
using velmor::test::TempTree;

namespace {

QString q(const QByteArray &bytes)
{
    return FileNameFromBytes(bytes);
}

bool exists(const QByteArray &path)
{
    // lstat, so that a link counts as existing even when its target is gone.
    struct stat st = {};
    return ::lstat(path.constData(), &st) == 0;
}

QByteArray contentOf(const QByteArray &path)
{
    // Qt cannot open every name; read through the descriptor.
    const int fd = ::open(path.constData(), O_RDONLY);
    // A text that no test writes, so a missing file is not taken for an empty one.
    if (fd < 0)
        return "<missing>";
    QByteArray data;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        data.append(buffer, n);
    ::close(fd);
    return data;
}

struct stat statOf(const QByteArray &path)
{
    struct stat st = {};
    // A failed lstat marks the test as failed but does not stop it; the caller goes on with a
    // zeroed struct.
    EXPECT_EQ(::lstat(path.constData(), &st), 0) << path.constData();
    return st;
}

// Quotes, a backslash, a newline, blanks at both ends and bytes that are not valid UTF-8. The
// first test finds a file's content through the index of its name, so no name may occur twice.
const QList<QByteArray> kAwkwardNames = {
    "plain.txt",
    "with space.txt",
    "quote\"double",
    "quote'single",
    "back\\slash",
    "new\nline",
    "latin1-\xe4\xf6\xfc",
    "cut-\xe2\x82",
    "\xff\xfe",
    "Gr\xc3\xbc\xc3\x9f"
    "e",
    " lead and trail ",
};

} // namespace

TEST(FileOps, AwkwardNamesReachTheRightFileThroughListMoveCopyAndDelete)
{
    TempTree tree;
    const QDateTime modified(QDate(2020, 2, 29), QTime(13, 14, 15));
    for (qsizetype i = 0; i < kAwkwardNames.size(); ++i)
        tree.createFile("src/" + kAwkwardNames.at(i), "content " + QByteArray::number(i), modified);
    tree.createDir("moved");
    tree.createDir("copied");

    int listed = 0;
    int error = 0;
    ASSERT_TRUE(ListDirectory(
        q(tree.absolute("src")),
        [&](const FindData &entry) {
            // -1 would mean that a name came back from the listing with other bytes.
            const qsizetype i = kAwkwardNames.indexOf(FileNameToBytes(entry.name));
            EXPECT_GE(i, 0) << entry.name.toStdString();
            ++listed;
            const QString path = JoinPath(q(tree.absolute("src")), entry.name);
            // "content " has 8 bytes and the index adds its digits: 9 bytes for index 0, 10 for
            // index 10.
            EXPECT_EQ(xGetFileSizeByWFD_W(entry), 8 + QByteArray::number(i).size());
            EXPECT_EQ(xGetFileSizeByPath_W(path), entry.size);
            // The date is a count of days with the time as a fraction: 43890 days lead from 30
            // December 1899 to 29 February 2020, and 13:14:15 is 47655 / 86400 of a day.
            EXPECT_NEAR(
                xGetFileModifiedDateWFD(entry, path), 43890.0 + (13 * 3600 + 14 * 60 + 15) / 86400.0, 1e-9);
            EXPECT_TRUE(xExistFile_W(path));
            return true;
        },
        error));
    // The checks above sit in the callback, so a listing without entries would pass them all; the
    // count rules that out.
    EXPECT_EQ(listed, kAwkwardNames.size());

    for (qsizetype i = 0; i < kAwkwardNames.size(); ++i) {
        const QByteArray &name = kAwkwardNames.at(i);
        const QByteArray expected = "content " + QByteArray::number(i);
        const QByteArray src = tree.absolute("src/" + name);
        const QByteArray moved = tree.absolute("moved/" + name);
        const QByteArray copied = tree.absolute("copied/" + name);
        SCOPED_TRACE(name.toHex().constData());

        EXPECT_EQ(xMoveFile_W(q(src), q(moved)), QString());
        EXPECT_FALSE(exists(src));
        EXPECT_EQ(contentOf(moved), expected);

        EXPECT_EQ(xCopyFile_W(q(moved), q(copied), true), QString());
        EXPECT_EQ(contentOf(copied), expected);
        // The copy must carry the write time of its source, not the time of copying.
        EXPECT_EQ(statOf(copied).st_mtime, modified.toSecsSinceEpoch());

        // Preset to show that a successful delete clears the text.
        QString text = u"untouched"_s;
        EXPECT_NE(xDeleteFile_W(q(moved), false, text), 0);
        EXPECT_EQ(text, QString());
        EXPECT_FALSE(exists(moved));
        // The copy has to be a file of its own that outlives the moved one.
        EXPECT_EQ(contentOf(copied), expected);
    }
    EXPECT_TRUE(xDirEmpty_W(q(tree.absolute("src"))));
    EXPECT_TRUE(xDirEmpty_W(q(tree.absolute("moved"))));
}

TEST(FileOps, OneFileUnderTwoNamesIsNeverTruncated)
{
    TempTree tree;
    const QByteArray a = tree.createFile("a.bin", "precious");
    const QByteArray b = tree.absolute("b.bin");
    ASSERT_EQ(::link(a.constData(), b.constData()), 0);

    // copy onto itself or onto its own hard link: refused, content kept
    EXPECT_TRUE(xCopyFile_W(q(a), q(a), false).startsWith(u"#22 - "_s));
    // The two paths differ, so only the comparison by device and inode can tell that they are one
    // file.
    EXPECT_TRUE(xCopyFile_W(q(a), q(b), false).startsWith(u"#22 - "_s));
    EXPECT_EQ(contentOf(a), QByteArray("precious"));

    // move onto itself: nothing happens
    EXPECT_EQ(xMoveFile_W(q(a), q(a)), QString());
    // The path differs as text but names the same entry, since the folders are compared by inode.
    EXPECT_EQ(xMoveFile_W(q(a), q(tree.pathBytes() + "/./a.bin")), QString());
    EXPECT_EQ(contentOf(a), QByteArray("precious"));

    // move onto its own hard link: the source name goes, the file stays under the target name
    EXPECT_EQ(xMoveFile_W(q(a), q(b)), QString());
    EXPECT_FALSE(exists(a));
    EXPECT_EQ(contentOf(b), QByteArray("precious"));
    // The count falls from 2 to 1, so the source's name is really gone.
    EXPECT_EQ(statOf(b).st_nlink, 1u);

    // a symbolic link moved onto the file it points to would replace the only content by the
    // link: refused, for absolute and relative links, through either move
    const QByteArray absLink = tree.absolute("abs-link");
    const QByteArray relLink = tree.absolute("rel-link");
    ASSERT_EQ(::symlink(b.constData(), absLink.constData()), 0);
    // A relative link is resolved from the folder it lies in, so b.bin means the same file as the
    // absolute link.
    ASSERT_EQ(::symlink("b.bin", relLink.constData()), 0);
    for (const QByteArray &link : { absLink, relLink }) {
        EXPECT_TRUE(xMoveFile_W(q(link), q(b)).startsWith(u"#22 - "_s)) << link.constData();
        qint32 code = 0;
        EXPECT_TRUE(xMoveFileWithDate_W(q(link), q(b), code).startsWith(u"#22 - "_s));
        // The dated move must pass on the error of the refused move, not only its text.
        EXPECT_EQ(code, EINVAL);
        // statOf does not follow links, so this fails if the link has taken the file's place.
        EXPECT_TRUE(S_ISREG(statOf(b).st_mode));
        EXPECT_EQ(contentOf(b), QByteArray("precious"));
        EXPECT_TRUE(exists(link));
    }
}

TEST(FileOps, MoveReplacesAndReportsFailures)
{
    TempTree tree;
    const QByteArray src = tree.createFile("src", "new");
    const QByteArray dst = tree.createFile("dst", "old");
    EXPECT_EQ(xMoveFile_W(q(src), q(dst)), QString());
    EXPECT_EQ(contentOf(dst), QByteArray("new"));

    // ENOENT can come from either side: from the missing source in the first row and from the
    // missing target folder in the second. The second row uses dst as its source, which must still
    // hold "new" at the end.
    const struct
    {
        QByteArray from, to;
        QString error;
    } failures[] = {
        { tree.absolute("none"), tree.absolute("x"), u"#2 - No such file or directory"_s },
        { dst, tree.absolute("no/folder"), u"#2 - No such file or directory"_s },
    };
    for (const auto &f : failures)
        EXPECT_EQ(xMoveFile_W(q(f.from), q(f.to)), f.error);
    // A value other than 0 and 2, so the check below shows that the code was written.
    qint32 code = 123;
    // This move reads the source's times first, so a missing source fails in that step and the
    // text carries its name.
    EXPECT_EQ(xMoveFileWithDate_W(q(tree.absolute("none")), q(tree.absolute("x")), code),
        u"FindFirstFile1: #2 - No such file or directory"_s);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(contentOf(dst), QByteArray("new"));
}

TEST(FileOps, MoveAcrossFileSystemsKeepsContentModeAndDates)
{
    TempTree tree;
    struct stat tmp = {}, shm = {};
    // Equal device numbers mean one file system, where a plain rename would do and the copying
    // path would not run.
    if (::stat(tree.pathBytes().constData(), &tmp) != 0 || ::stat("/dev/shm", &shm) != 0
        || tmp.st_dev == shm.st_dev)
        GTEST_SKIP() << "/dev/shm is not another file system here";
    QTemporaryDir other(u"/dev/shm/velmor-test-XXXXXX"_s);
    ASSERT_TRUE(other.isValid());
    // Runs on every way out of the test, a failed ASSERT included, and before other is destroyed.
    const auto cleanUp = qScopeGuard([&] {
        QString ignored;
        xDeleteFolder_W(other.path(), ignored, true); // Qt cannot remove names that are not UTF-8
    });

    const QDateTime modified(QDate(2015, 6, 7), QTime(8, 9, 10));
    // A write-protected source with a stray byte in its name. Reading it works with 0444, and
    // removing it afterwards needs write permission on its folder only.
    const QByteArray src = tree.createFile("ro \xe4.bin", QByteArray(100000, 'q'), modified);
    ::chmod(src.constData(), 0444);
    const QByteArray dst = other.path().toUtf8() + "/ro \xe4.bin";
    qint32 code = 77;
    EXPECT_EQ(xMoveFileWithDate_W(q(src), q(dst), code), QString());
    EXPECT_EQ(code, 77); // untouched on success
    EXPECT_FALSE(exists(src));
    EXPECT_EQ(contentOf(dst), QByteArray(100000, 'q'));
    // The mode 0444 arrives at the target and shows as the read-only attribute.
    EXPECT_EQ(xGetFileAttributesWide(q(dst)), quint32(FileAttributeReadOnly));
    EXPECT_EQ(statOf(dst).st_mtime, modified.toSecsSinceEpoch());
    int entries = 0, error = 0;
    ListDirectory(
        other.path(), [&](const FindData &) { return ++entries; }, error);
    EXPECT_EQ(entries, 1); // no temporary file left behind

    // a folder does not move across file systems
    tree.createFile("dir/f", "x");
    // rename answers EXDEV, which is 18, and copyToTarget gives the same for a folder without
    // touching the source.
    EXPECT_TRUE(xMoveFile_W(q(tree.absolute("dir")), other.path() + u"/dir"_s).startsWith(u"#18 - "_s));
    EXPECT_TRUE(exists(tree.absolute("dir/f")));
}

TEST(FileOps, DeleteFileResults)
{
    TempTree tree;
    const QByteArray ro = tree.createFile("ro", "x");
    ::chmod(ro.constData(), 0444);
    const QByteArray dir = tree.createDir("dir");

    QString text = u"old"_s;
    // A missing file counts as deleted, and the old text is cleared as well.
    EXPECT_NE(xDeleteFile_W(q(tree.absolute("none")), false, text), 0);
    EXPECT_EQ(text, QString());
    // On Linux the rights on the folder decide about a delete, so mode 0444 alone does not stop
    // the first try.
    EXPECT_NE(xDeleteFile_W(q(ro), true, text), 0);
    EXPECT_FALSE(exists(ro));
    // With force the folder is made writable and tried again, with the same error. No SetFA part
    // is expected, since changing the mode works.
    for (bool force : { false, true }) {
        EXPECT_EQ(xDeleteFile_W(q(dir), force, text), 0);
        EXPECT_EQ(text, u"#21 - Is a directory ("_s + q(dir) + QLatin1Char(')'));
        EXPECT_TRUE(exists(dir));
    }
}

TEST(FileOps, CreatePathMakesEveryLevelAndFailsOnAFile)
{
    TempTree tree;
    const QString root = tree.path();
    tree.createFile("file", "x");

    // xCreatePath_W writes the text on failure only, unlike xDeleteFile_W, which clears it first.
    QString text = u"kept"_s;
    EXPECT_EQ(xCreatePath_W(root + u"/a/b\xe4/c"_s, text), 1);
    EXPECT_EQ(text, u"kept"_s);
    EXPECT_TRUE(QFileInfo(root + u"/a/b\xe4/c"_s).isDir());
    EXPECT_EQ(xCreatePath_W(root + u"/a/b\xe4/c/"_s, text), 1); // exists already

    // The root gives 0 but no text, which is why the old one is still there.
    EXPECT_EQ(xCreatePath_W(u"/"_s, text), 0);
    EXPECT_EQ(text, u"kept"_s);
    EXPECT_EQ(xCreatePath_W(u"rel/path"_s, text), 0);
    EXPECT_EQ(text, u"Der Ordnerpfad 'rel/path' ist ungültig und kann nicht erstellt werden!"_s);

    // The file is once the last level and once a level on the way; both stop at the same check
    // with ENOTDIR.
    for (const QString &blocked : QStringList { root + u"/file"_s, root + u"/file/sub"_s }) {
        text.clear();
        EXPECT_EQ(xCreatePath_W(blocked, text), 0) << blocked.toStdString();
        EXPECT_EQ(text, u"#20 - Not a directory"_s);
    }

    EXPECT_NE(xCreateDirectory_W(root + u"/plain"_s), 0);
    // The second call fails because the folder exists by now, while xCreatePath_W accepts existing
    // folders.
    EXPECT_EQ(xCreateDirectory_W(root + u"/plain"_s), 0);
    const QByteArray templ = tree.createDir("templ");
    ::chmod(templ.constData(), 0555);
    // Mode 0555 has no write bit, so the template counts as read-only and the new folder loses its
    // write bits too.
    EXPECT_NE(xCreateDirectory_W(root + u"/fromTemplate"_s, q(templ)), 0);
    EXPECT_EQ(xGetFileAttributesWide(root + u"/fromTemplate"_s),
        quint32(FileAttributeDirectory | FileAttributeReadOnly));
}

TEST(FileOps, FolderDeleteNeverFollowsLinks)
{
    TempTree tree;
    const QByteArray outside = tree.createFile("outside/keep.txt", "keep");
    tree.createFile("victim/ro.txt", "x");
    ::chmod(tree.absolute("victim/ro.txt").constData(), 0444);
    // A name with a leading dot must go as well; the walk may skip nothing but "." and "..".
    tree.createFile("victim/.hidden", "x");
    tree.createFile("victim/sub/deeper/\xff name", "x");
    ::symlink("..", tree.absolute("victim/sub/loop").constData()); // a loop
    ::symlink(tree.absolute("outside").constData(), tree.absolute("victim/out").constData());
    ::symlink(outside.constData(), tree.absolute("victim/sub/file-link").constData());

    qint32 seen = -1;
    qint32 state = 3;
    QList<qint32> writes;
    // Plays the run state of a caller and records each write, so that the order can be checked as
    // well as the final value.
    const RunStateAccess hold { [&] { return state; },
        [&](qint32 v) {
            writes.append(v);
            state = v;
        } };

    QString text;
    // The slash at the end must not disturb the delete or the check for the folder afterwards.
    EXPECT_EQ(xDeleteFolder_W(q(tree.absolute("victim/")), text, true, hold), 1);
    EXPECT_EQ(text, QString());
    seen = state;
    // First 0 while the delete runs, then the saved 3. A missing or doubled restore would change
    // this list.
    EXPECT_EQ(writes, (QList<qint32> { 0, 3 }));
    EXPECT_EQ(seen, 3);
    EXPECT_FALSE(exists(tree.absolute("victim")));
    EXPECT_EQ(contentOf(outside), QByteArray("keep"));

    // a folder that is not there counts as deleted
    EXPECT_EQ(xDeleteFolder_W(q(tree.absolute("victim")), text, true), 1);
    EXPECT_EQ(text, QString());

    // without the flag the folder itself stays
    tree.createFile("keepme/a", "x");
    tree.createFile("keepme/b/c", "x");
    EXPECT_EQ(xDeleteFolderR_W(q(tree.absolute("keepme")), text, false), 1);
    EXPECT_TRUE(xDirEmpty_W(q(tree.absolute("keepme"))));
    EXPECT_TRUE(exists(tree.absolute("keepme")));

    // a link given as the folder is removed as a link; its target is not emptied
    const QByteArray topLink = tree.absolute("top-link");
    ::symlink(tree.absolute("outside").constData(), topLink.constData());
    // With the slash left on, the path would lead through the link into the folder "outside".
    EXPECT_EQ(xDeleteFolderR_W(q(topLink) + QLatin1Char('/'), text, true), 1);
    EXPECT_FALSE(exists(topLink));
    EXPECT_EQ(contentOf(outside), QByteArray("keep"));

    // refused outright
    for (const QString &bad : { QString(), u"/"_s }) {
        // xDeleteFolderR_W appends to the text, so each round has to start with an empty one.
        text.clear();
        EXPECT_EQ(xDeleteFolderR_W(bad, text, true), 0);
        EXPECT_TRUE(text.startsWith(u"#22 - "_s)) << text.toStdString();
    }
    // other names of the root are refused too; checked inside a chroot, so a failure
    // could only empty the test's own tree
    if (::geteuid() == 0) {
        // jail/tmp has to exist, or /tmp/.. would not resolve inside the chroot. The file in it
        // shows whether anything was emptied.
        tree.createFile("jail/tmp/keep", "x");
        const QByteArray jail = tree.absolute("jail");
        const pid_t child = ::fork();
        if (child == 0) {
            // chdir brings the current folder inside the new root. The child leaves through _exit,
            // so it does not run the parent's destructors, which would clean up the tree a second
            // time.
            if (::chroot(jail.constData()) != 0 || ::chdir("/") != 0)
                ::_exit(2);
            int refused = 0;
            for (const char *name : { "/.", "/tmp/..", "//" }) {
                QString why;
                refused += xDeleteFolderR_W(QString::fromLatin1(name), why, false) == 0 ? 1 : 0;
            }
            ::_exit(refused == 3 ? 0 : 1);
        }
        // -1 does not count as a normal exit, so a failed fork or wait makes the check below fail.
        int status = -1;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_TRUE(exists(tree.absolute("jail/tmp/keep")));
    }
    // a folder that cannot be removed: the failure is told with the folder's path
    tree.createFile("full/x", "x");
    // Reset, so that the value checked below comes from this call.
    errno = 0;
    EXPECT_EQ(RemoveDirectoryForce_W(q(tree.absolute("full"))), 0);
    EXPECT_EQ(errno, ENOTEMPTY);
}

TEST(FileOps, AttributesAndDatesCopied)
{
    TempTree tree;
    const QDateTime modified(QDate(2010, 10, 10), QTime(10, 10, 10));
    const QByteArray src = tree.createFile("src", "x", modified);
    ::chmod(src.constData(), 0444);
    const QByteArray dst = tree.createFile("dst", "y");

    EXPECT_EQ(xCopyFileDate_W(q(src), q(dst)), QString());
    EXPECT_EQ(statOf(dst).st_mtime, modified.toSecsSinceEpoch());
    EXPECT_EQ(xGetFileAttributesWide(q(dst)), quint32(FileAttributeReadOnly));

    ::chmod(src.constData(), 0644);
    // dst was left read-only by the step above, so this checks the way back to writable.
    EXPECT_EQ(xCopyFileAttributeW(q(src), q(dst)), QString());
    EXPECT_EQ(xGetFileAttributesWide(q(dst)), quint32(FileAttributeNormal));

    const QString none = tree.path() + u"/none"_s;
    // The texts differ by the side that failed: the source could not be read here, the target
    // could not be changed below.
    EXPECT_EQ(xCopyFileAttributeW(none, q(dst)),
        u"Die Attribute der Quelle '"_s + none
            + u"' konnten nicht ermittelt werden: #2 - No such file or directory (xCopyFileAttributeW)"_s);
    EXPECT_EQ(xCopyFileAttributeW(q(src), none),
        u"Die Attribute des Ziels '"_s + none
            + u"' konnten nicht geändert werden: #2 - No such file or directory (xCopyFileAttributeW)"_s);
    EXPECT_EQ(xCopyFileDate_W(none, q(dst)), u"FindFirstFile1: #2 - No such file or directory"_s);
    // The read-only step fails for the missing target as well, but only the failure of the times
    // is told.
    EXPECT_EQ(xCopyFileDate_W(q(src), none), u"SetFileTime: #2 - No such file or directory"_s);
}

TEST(FileOps, TemporaryNamesAndFolders)
{
    const QRegularExpression tickName(u"^123456[A-Z][1-9]\\.txt$"_s);
    // The letter and the digit are random, so many rounds check that both stay in their ranges.
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(tickName.match(xGetTempFileNameFromTickCount(u"txt"_s, 123456)).hasMatch());
    // The smallest qint32 must come out without its sign, and an empty extension must add no dot.
    EXPECT_TRUE(QRegularExpression(u"^2147483648[A-Z][1-9]$"_s)
                    .match(xGetTempFileNameFromTickCount(QString(), INT32_MIN))
                    .hasMatch());
    EXPECT_FALSE(xGetTempFileNameFromTickCount(QString()).contains(QLatin1Char('.')));

    TempTree tree;
    const QString a = xGetTempFileNameWIDE(tree.path(), 0, u"velmor"_s);
    const QString b = xGetTempFileNameWIDE(tree.path(), 0, u"velmor"_s);
    // One to four digits, because the number is not padded: 0xAB would give velAB.tmp. Of the
    // prefix "velmor" three letters are left.
    EXPECT_TRUE(QRegularExpression(u"/vel[0-9A-F]{1,4}\\.tmp$"_s).match(a).hasMatch()) << a.toStdString();
    // The first call leaves its file behind, so the second has to choose another name.
    EXPECT_NE(a, b);
    EXPECT_TRUE(QFileInfo::exists(a));
    EXPECT_EQ(xGetTempFileNameWIDE(tree.path(), 0xABC, u"x"_s), tree.path() + u"/xABC.tmp"_s);

    QStringList lines;
    // The log is caught for one call and the former receiver put back, so later tests are not
    // affected.
    const FileErrorLog previous = SetFileErrorLog([&](const QString &line) { lines.append(line); });
    EXPECT_EQ(xGetTempFileNameWIDE(tree.path() + u"/none"_s, 0, u"v"_s), QString());
    SetFileErrorLog(previous);
    // One line only: the search for a free name stops at the first error other than EEXIST and
    // does not try every number.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.at(0), u"xGetTempFileNameWIDE: #2 - No such file or directory"_s);

    QString text;
    const QString folder = MakeTempFolder(tree.path(), u"arc-"_s, text);
    ASSERT_FALSE(folder.isEmpty()) << text.toStdString();
    // mkdtemp creates the folder with mode 0700, so no other user can look inside at any time.
    EXPECT_EQ(statOf(FileNameToBytes(folder)).st_mode & 07777, 0700u);
    EXPECT_TRUE(MakeTempFolder(tree.path() + u"/none"_s, u"x"_s, text).isEmpty());
    EXPECT_TRUE(text.startsWith(u"#2 - "_s));
}

namespace {

// Makes one file impossible to delete, for root too (immutable flag) or through a
// write-protected folder for other users; undone on destruction. ok() is false where neither works.
class UndeletableFile
{
public:
    explicit UndeletableFile(const QByteArray &path)
        : m_path(path)
        , m_folder(path.left(path.lastIndexOf('/')))
    {
        // Removing a name writes to the folder, so for ordinary users a folder without write
        // permission is enough. Root is not bound by permission bits and needs the immutable flag,
        // which not every file system offers.
        if (::geteuid() != 0) {
            m_ok = ::chmod(m_folder.constData(), 0555) == 0;
            return;
        }
        const int fd = ::open(path.constData(), O_RDONLY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            // The flags are read first and only one bit is added, so the others on the file are
            // kept.
            flags |= FS_IMMUTABLE_FL;
            m_ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            ::close(fd);
    }
    // Has to run before the tree around the file is cleaned up, so an object of this type must not
    // outlive it.
    ~UndeletableFile()
    {
        if (::geteuid() != 0) {
            ::chmod(m_folder.constData(), 0755);
            return;
        }
        const int fd = ::open(m_path.constData(), O_RDONLY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
    }
    bool ok() const { return m_ok; }

private:
    QByteArray m_path;
    QByteArray m_folder;
    // Stays false unless the last step worked, so a failed open or ioctl needs no handling of its
    // own.
    bool m_ok = false;
};

} // namespace

TEST(FileOps, FolderDeleteGoesOnAfterAFailureAndCollectsTheTexts)
{
    TempTree tree;
    tree.createFile("tree/a-first", "x");
    const QByteArray stuck = tree.createFile("tree/locked/stuck", "x");
    tree.createFile("tree/z-last", "x");
    // The path leads through locked and back, so the file lands in tree/sub.
    tree.createFile("tree/locked/../sub/other", "x");
    QString text;
    {
        // The inner block ends the lock before the tree is cleaned up, also when the test is
        // skipped.
        UndeletableFile lock(stuck);
        if (!lock.ok())
            GTEST_SKIP() << "no way to make a file undeletable here";
        EXPECT_EQ(xDeleteFolder_W(q(tree.absolute("tree")), text, true), 0);
        EXPECT_TRUE(exists(stuck));
    }
    // Everything that could be deleted is gone, in the top folder and in a folder beside the
    // locked one.
    EXPECT_FALSE(exists(tree.absolute("tree/a-first")));
    EXPECT_FALSE(exists(tree.absolute("tree/z-last")));
    EXPECT_FALSE(exists(tree.absolute("tree/sub")));
    const QString locked = q(tree.absolute("tree/locked"));
    const QString top = q(tree.absolute("tree"));
    // the file's text and a blank, then each folder that could not go, innermost first
    EXPECT_TRUE(text.contains(u" ("_s + locked + u"/stuck) "_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"("_s + locked + u") "_s)) << text.toStdString();
    // tree can only be tried after its content, so its text comes last.
    EXPECT_TRUE(text.endsWith(u"("_s + top + u") "_s)) << text.toStdString();
    EXPECT_TRUE(text.startsWith(u"#"_s)) << text.toStdString();
}

TEST(FileOps, EmptyingAFolderThatCannotBeListedIsAFailure)
{
    // Permissions do not hold root back: a child process drops to an unprivileged user first.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user has changed, the process may no longer change its
        // group. Exit code 2 stands for a setup that did not work.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        char base[] = "/tmp/velmor-unreadable-XXXXXX";
        if (::mkdtemp(base) == nullptr)
            ::_exit(2);
        const QByteArray locked = QByteArray(base) + "/locked";
        const QByteArray file = locked + "/kept";
        const int fd = ::mkdir(locked.constData(), 0700) == 0
            ? ::open(file.constData(), O_CREAT | O_WRONLY, 0600)
            : -1;
        if (fd < 0)
            ::_exit(2);
        ::close(fd);
        ::chmod(locked.constData(), 0300); // may be entered and written, not listed
        QString text;
        // Opening the folder fails with EACCES, which is 13. As deleteFolder is false, no later
        // removal would fail and report it, so the walk has to do so itself. The file inside stays
        // and is removed once the rights are back.
        const qint32 result = xDeleteFolderR_W(q(locked), text, false);
        const bool reported = text.startsWith(u"#13 - "_s) && text.contains(q(locked));
        ::chmod(locked.constData(), 0700);
        ::unlink(file.constData());
        ::rmdir(locked.constData());
        ::rmdir(base);
        ::_exit(result == 0 && reported ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Only a failed setup leads to a skip; exit code 1, a wrong result or text, fails the check
    // below.
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "no unprivileged user to test with";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a folder that cannot be listed was reported as emptied";
}

TEST(FileOps, RenameNoReplaceNeverReplacesAnything)
{
    TempTree tree;
    tree.createFile("taken", "old");
    tree.createDir("folder-taken");
    struct Case
    {
        const char *name;
        // Called once per case, since each case uses up or removes its source.
        std::function<void()> make; // the source "src"
        QByteArray target;
        int expected;
    };
    const std::vector<Case> cases = {
        { "file to a free name", [&] { tree.createFile("src", "new"); }, "free", 0 },
        { "file to a taken name", [&] { tree.createFile("src", "new"); }, "taken", EEXIST },
        { "file onto a folder", [&] { tree.createFile("src", "new"); }, "folder-taken", EEXIST },
        { "folder to a free name", [&] { tree.createFile("src/inner", "new"); }, "free", 0 },
        { "folder to a taken name", [&] { tree.createFile("src/inner", "new"); }, "taken", EEXIST },
        { "link moves as a link", [&] { ASSERT_EQ(::symlink("taken", tree.absolute("src").constData()), 0); },
            "free", 0 },
        { "hard link of the target",
            [&] {
                // Here src and taken are one file. A plain rename would report success and leave
                // both names, so this shows that a taken name is refused even then.
                ASSERT_EQ(::link(tree.absolute("taken").constData(), tree.absolute("src").constData()), 0);
            },
            "taken", EEXIST },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // Taken before the call: an equal inode afterwards shows that the entry itself was renamed
        // and not copied.
        const struct stat before = statOf(tree.absolute("src"));
        const int e = RenameNoReplace(q(tree.absolute("src")), q(tree.absolute(c.target)));
        EXPECT_EQ(e, c.expected) << std::strerror(e);
        // Holds for every case, also for those that aim at another name.
        EXPECT_EQ(contentOf(tree.absolute("taken")), "old");
        if (c.expected == 0) {
            EXPECT_FALSE(exists(tree.absolute("src")));
            const struct stat after = statOf(tree.absolute(c.target));
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
        } else {
            // After a refusal the source must still be the same entry under its old name.
            EXPECT_EQ(statOf(tree.absolute("src")).st_ino, before.st_ino);
        }
        // Clears the names for the next case. src and free may be a folder, a file or a link; the
        // folder delete does not remove a plain file, so an unlink follows, and failures are
        // ignored.
        QString why;
        xDeleteFolderR_W(q(tree.absolute("src")), why, true);
        ::unlink(tree.absolute("src").constData());
        xDeleteFolderR_W(q(tree.absolute("free")), why, true);
        ::unlink(tree.absolute("free").constData());
    }
}
