/*
 * Checks which file systems count as moving a file's change time on a write: first by type name,
 * then by asking about real paths, and last on FAT and exFAT images mounted through FUSE. The
 * image tests skip themselves when the mount fails. The fake type set in one test is shared by the
 * whole process and must be taken away again before other tests ask.
 */
#include "platform/files/filesystemtrust.h"

#include "tests/support/fatmount.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

TEST(FileSystemTrust, TypesThatKeepNoChangeTime)
{
    // A FUSE type is judged by the part after its dot, so fuse.bindfs passes while fuse.sshfs and
    // a bare fuse do not. A hexadecimal name is what FileSystemTypeOf gives for a kernel file
    // system it has no name for.
    const struct
    {
        const char *type;
        bool keeps;
    } cases[] = {
        { "ext4", true },
        { "tmpfs", true },
        { "0xef53", true },
        { "vfat", false },
        { "msdos", false },
        { "exfat", false },
        { "", false },
        { "fuse", false },
        { "fuseblk", false },
        { "fuse.fusefat", false },
        { "fuse.exfat-fuse", false },
        { "fuseblk.exfat", false },
        { "fuse.sshfs", false },
        { "fuse.bindfs", true },
        { "fuse.mergerfs", true },
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileSystemTypeKeepsChangeTime(QString::fromLatin1(c.type)), c.keeps) << c.type;
}

TEST(FileSystemTrust, AskedOfAPathItsFileSystemAnswers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.path() + u"/x"_s;
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The temporary folder lies on a kernel file system of this machine.
    const QString type = FileSystemTypeOf(file);
    EXPECT_FALSE(type.isEmpty());
    // A file gone since is answered by its folder; a path with nothing of it there by none.
    EXPECT_EQ(FileSystemTypeOf(dir.path() + u"/gone/deeper"_s, 1), FileSystemTypeOf(dir.path(), 1));
    // Device 1 skips the lstat, so the walk up the path is what gets tested: "relative/never" is
    // cut to "relative", and with no slash left the type is empty.
    EXPECT_TRUE(FileSystemTypeOf(u"relative/never"_s, 1).isEmpty());
    EXPECT_FALSE(FileSystemKeepsChangeTime(u"relative/never"_s, 1));

    // An empty optional passes the question on to the system, so only paths in this folder are
    // faked.
    SetFileSystemTypeForTesting([&](const QString &path) -> std::optional<QString> {
        if (path.startsWith(dir.path()))
            return u"vfat"_s;
        return std::nullopt;
    });
    EXPECT_FALSE(FileSystemKeepsChangeTime(file));
    // Must come before dir goes away, since the fake holds it by reference.
    SetFileSystemTypeForTesting({});
    EXPECT_EQ(FileSystemTypeOf(file), type);
}

TEST(FileSystemTrust, AFatImageThroughFuseKeepsNoChangeTime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const test::FatMount fat(dir.path() + u"/fat.img"_s, dir.path() + u"/m"_s);
    if (!fat.mounted)
        GTEST_SKIP() << fat.error.toStdString();
    const QString file = dir.path() + u"/m/x"_s;
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    EXPECT_EQ(FileSystemTypeOf(file), u"fuse.fusefat"_s);
    EXPECT_FALSE(FileSystemKeepsChangeTime(file));
    EXPECT_FALSE(FileSystemKeepsChangeTime(dir.path() + u"/m"_s));
    // The image file itself lies outside the mount, so its answer must match that of the temporary
    // folder, whichever that is.
    EXPECT_TRUE(FileSystemKeepsChangeTime(dir.path() + u"/fat.img"_s)
        == FileSystemTypeKeepsChangeTime(FileSystemTypeOf(dir.path())));
}

// On exFAT a file rewritten with its dates put back keeps its whole
// identity, change time and all: its mount is one that keeps no change time.
TEST(FileSystemTrust, AnExfatImageThroughFuseKeepsNoChangeTime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const test::ExfatMount exfat(dir.path() + u"/exfat.img"_s, dir.path() + u"/m"_s);
    if (!exfat.mounted)
        GTEST_SKIP() << exfat.error.toStdString();
    const QString file = dir.path() + u"/m/x"_s;
    const QByteArray name = QFile::encodeName(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    struct stat before
    {
    };
    ASSERT_EQ(::lstat(name.constData(), &before), 0);
    ::usleep(20000);
    // The new byte has the same length as the old one, so the size cannot give the rewrite away.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("y");
    f.close();
    const struct timespec times[2] = { before.st_atim, before.st_mtim };
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
    struct stat after
    {
    };
    ASSERT_EQ(::lstat(name.constData(), &after), 0);
    // The content went from x to y, yet change time and inode are as before: nothing compared here
    // shows the rewrite.
    EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    EXPECT_EQ(after.st_ino, before.st_ino);

    const QString type = FileSystemTypeOf(file);
    EXPECT_TRUE(type == u"fuseblk"_s || type.startsWith(u"fuse"_s)) << type.toStdString();
    EXPECT_FALSE(FileSystemKeepsChangeTime(file));
    EXPECT_FALSE(FileSystemKeepsChangeTime(dir.path() + u"/m"_s));
    // With no device given, the lstat of a missing name fails, the type is empty, and an empty
    // type counts as keeping no change time.
    EXPECT_FALSE(FileSystemKeepsChangeTime(dir.path() + u"/m/gone"_s));
}

} // namespace
} // namespace velmor
