// The overlap of source folders: overlay layers and spellings of one folder.
#include "search/run/searchstage.h"

#include "platform/files/filename.h"
#include "platform/files/volumes.h"
#include "tests/support/fatimage.h"
#include "tests/support/inchild.h"
#include "tests/support/temptree.h"

#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iterator>
#include <string>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

bool Overlap(const QList<MountEntry> &mounts, const QString &a, bool aSub, const QString &b, bool bSub)
{
    return SourcePlacesOverlap(SourcePlaceOf(a, mounts), aSub, SourcePlaceOf(b, mounts), bSub);
}

// A mount namespace of the child's own, so that nothing it mounts outlives it.
bool PrivateMounts()
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

constexpr int kCannotMount = 77;

} // namespace

TEST(SourceOverlap, FileSystemsThatIgnoreCase)
{
    for (const char *type : { "vfat", "msdos", "exfat", "fuse.fusefat", "fuseblk.exfat", "fuse.exfat" })
        EXPECT_TRUE(FileSystemTypeIgnoresCase(QString::fromLatin1(type))) << type;
    for (const char *type : { "ext4", "tmpfs", "overlay", "fuse", "fuseblk", "fuse.sshfs", "fusefat", "" })
        EXPECT_FALSE(FileSystemTypeIgnoresCase(QString::fromLatin1(type))) << type;
}

// The mount table as the check reads it, made up over plain folders: m is an
// overlay of the lower layers l1 and "l,2" (its comma escaped as the kernel
// writes it) and the upper layer u; fat is a FAT file system.
TEST(SourceOverlap, OverlayLayersAndSpellingsFromTheMountTable)
{
    test::TempTree t;
    for (const char *dir : { "m/x", "m/onlyup", "l1/x", "l,2/y", "u/onlyup", "w", "other", "fat/Dir/sub",
             "fat/dir/sub", "Plain", "plain", "outer/mm", "fatsub/sub" })
        t.createDir(dir);
    const QString r = t.path();
    const QByteArray table = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                             "50 1 0:50 / "
        + t.absolute("m") + " rw - overlay overlay rw,lowerdir=" + t.absolute("l1") + ":" + t.absolute("l")
        + "\\0542,upperdir=" + t.absolute("u") + ",workdir=" + t.absolute("w")
        + ",uuid=on\n"
          "51 1 0:51 / "
        + t.absolute("fat") + " rw - vfat /dev/sdb1 rw\n" + "52 1 0:52 / " + t.absolute("outer/mm")
        + " rw - overlay overlay rw,lowerdir=" + t.absolute("l1") + "\n" + "53 1 0:51 /Dir "
        + t.absolute("fatsub") + " rw - vfat /dev/sdb1 rw\n";
    const QList<MountEntry> mounts = ParseMountInfo(table);
    ASSERT_EQ(mounts.size(), 5);
    const auto p = [&](const char *rel) -> QString { return r + u'/' + QString::fromUtf8(rel); };
    struct Case
    {
        const char *a;
        bool aSub;
        const char *b;
        bool bSub;
        bool overlap;
    } const cases[] = {
        { "m", true, "l1", true, true },
        { "l1", false, "m", false, true },
        { "m", true, "u", true, true },
        { "m", true, "l,2", true, true },
        // Inside a layer, or inside the merged view.
        { "m", true, "l1/x", true, true },
        { "m/x", true, "l1", true, true },
        { "l,2/y", true, "m", true, true },
        { "l1/x", true, "m/x", false, true },
        // Without its subfolders the merged view holds no layer's subfolder.
        { "m", false, "l1/x", true, false },
        // A folder only the upper layer has is no folder of a lower one.
        { "m/onlyup", true, "l1", true, false },
        { "m/onlyup", true, "u", true, true },
        // The layers show different files.
        { "l1", true, "u", true, false },
        { "other", true, "m", true, false },
        // Two spellings of one folder where names ignore case.
        { "fat/Dir", true, "fat/dir", true, true },
        { "fat/Dir", false, "fat/dir", false, true },
        { "fat/Dir/sub", true, "fat/dir", true, true },
        { "fat/dir", true, "fat/Dir/sub", false, true },
        { "fat/dir/sub", true, "fat/Dir", false, false },
        // The same folder mounted again elsewhere (the mount's root is Dir).
        { "fatsub", false, "fat/dir", false, true },
        { "fat", true, "fatsub/sub", false, true },
        // Where case counts they are two folders.
        { "Plain", true, "plain", true, false },
        // A folder that holds an overlay holds its layers.
        { "outer", true, "l1", true, true },
        { "outer", true, "l1/x", false, true },
        { "outer", false, "l1", true, false },
        { "outer", true, "u", true, false },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Overlap(mounts, p(c.a), c.aSub, p(c.b), c.bSub), c.overlap) << c.a << " / " << c.b;
        EXPECT_EQ(Overlap(mounts, p(c.b), c.bSub, p(c.a), c.aSub), c.overlap) << c.b << " / " << c.a;
    }
    // A path that is not there overlaps nothing, not even the folder above it.
    EXPECT_FALSE(Overlap(mounts, p("m/gone"), true, p("m"), true));
}

// An overlay at outer/m over the layers l and u, and a bind mount of data at
// outer2/b: a folder that holds a mount holds what the mount shows.
TEST(SourceOverlap, AnOverlayMountOverlapsItsLayers)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounts need root";
    test::TempTree t;
    t.createFile("l/a", "lower");
    t.createFile("l/x/b", "lower");
    t.createFile("u/c", "upper");
    t.createFile("data/d", "data");
    for (const char *dir : { "w", "outer/m", "outer2/b", "apart" })
        t.createDir(dir);
    const QString r = t.path();
    struct Case
    {
        const char *a;
        bool aSub;
        const char *b;
        bool bSub;
        bool overlap;
    } const cases[] = {
        { "outer/m", true, "l", true, true },
        { "l/x", true, "outer/m", true, true },
        { "outer/m/x", true, "l", true, true },
        { "u", true, "outer/m", false, true },
        { "l", true, "u", true, false },
        { "outer", true, "l", false, true },
        { "outer", true, "l/x", true, true },
        { "outer", false, "l", true, false },
        { "outer2", true, "data", true, true },
        { "outer2", false, "data", true, false },
        { "apart", true, "outer", true, false },
    };
    const test::ChildOutcome child = test::RunInChild(
        [&] {
            const QByteArray options = "lowerdir=" + t.absolute("l") + ",upperdir=" + t.absolute("u")
                + ",workdir=" + t.absolute("w");
            if (!PrivateMounts()
                || ::mount("overlay", t.absolute("outer/m").constData(), "overlay", 0, options.constData())
                    != 0
                || ::mount(t.absolute("data").constData(), t.absolute("outer2/b").constData(), nullptr,
                       MS_BIND, nullptr)
                    != 0)
                return kCannotMount;
            struct stat merged;
            if (::stat(t.absolute("outer/m/a").constData(), &merged) != 0)
                return 1;
            const QList<MountEntry> mounts = ReadMountInfo();
            // The number of the first case that fails, both ways round.
            for (int i = 0; i < int(std::size(cases)); ++i) {
                const Case &c = cases[i];
                const QString a = r + u'/' + QString::fromUtf8(c.a), b = r + u'/' + QString::fromUtf8(c.b);
                if (Overlap(mounts, a, c.aSub, b, c.bSub) != c.overlap
                    || Overlap(mounts, b, c.bSub, a, c.aSub) != c.overlap)
                    return 10 + i;
            }
            return 0;
        },
        60);
    if (child.code == kCannotMount)
        GTEST_SKIP() << "an overlay mount in a mount namespace of its own is refused here";
    EXPECT_EQ(child.code, 0) << (child.code >= 10 && child.code < 10 + int(std::size(cases))
            ? std::string(cases[child.code - 10].a) + " / " + cases[child.code - 10].b
            : std::string());
}

// fusefat gives each spelling of a folder inode numbers of its own: only the
// folded path tells that Dir and dir are one folder.
TEST(SourceOverlap, TwoSpellingsOfAFolderOnAFatImage)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounts need root";
    if (QStandardPaths::findExecutable(u"fusefat"_s).isEmpty() || ::access("/dev/fuse", R_OK | W_OK) != 0)
        GTEST_SKIP() << "no fusefat or no /dev/fuse here";
    test::TempTree t;
    t.createDir("mnt");
    const QString image = t.path() + u"/fat.img", mnt = t.path() + u"/mnt";
    ASSERT_TRUE(test::WriteFatImage(image));
    const test::ChildOutcome child = test::RunInChild(
        [&] {
            if (!PrivateMounts() || !test::MountFatImage(image, mnt))
                return kCannotMount;
            int failed = 0;
            const QByteArray m = FileNameToBytes(mnt);
            const QByteArray upper = m + "/Dir", sub = m + "/Dir/sub", lower = m + "/dir";
            struct stat st;
            if (::mkdir(upper.constData(), 0755) != 0 || ::mkdir(sub.constData(), 0755) != 0
                || ::stat(lower.constData(), &st) != 0)
                failed |= 2;
            const QList<MountEntry> mounts = ReadMountInfo();
            if (!Overlap(mounts, mnt + u"/Dir", false, mnt + u"/dir", false))
                failed |= 4;
            if (!Overlap(mounts, mnt + u"/dir", true, mnt + u"/DIR/sub", true))
                failed |= 8;
            if (Overlap(mounts, mnt + u"/dir/sub", true, mnt + u"/Dir", false))
                failed |= 16;
            ::umount2(m.constData(), MNT_DETACH);
            return failed;
        },
        60);
    if (child.code == kCannotMount)
        GTEST_SKIP() << "fusefat could not mount the image here";
    EXPECT_EQ(child.code, 0);
}
