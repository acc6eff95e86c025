/*
 * Checks the mount table parser and what is built on it: the mount of a path, drive types, drive
 * and share lists, labels, link targets, serials and sizes. One fixed mountinfo text feeds the
 * parser, type and list tests, so the machine's own mounts do not matter there; sysfs and the
 * label folder are imitated in temporary trees. The scope, serial and size tests ask the running
 * system instead.
 */
#include "platform/files/volumes.h"

#include "platform/files/filename.h"
#include "tests/support/temptree.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <thread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// Nine valid lines and one that is not. The optional fields before the lone dash vary (shared:1,
// master:2 or none), so type and source have to be found from the dash, not at a fixed column. The
// doubled backslash puts the four characters \040 into the text, the kernel's escape for a blank.
const QByteArray kMountInfo = "22 1 0:21 / /proc rw,nosuid - proc proc rw\n"
                              "25 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                              "30 25 8:17 / /media/usb\\040stick rw master:2 - vfat /dev/sdb1 rw\n"
                              "31 25 0:44 / /mnt/share rw - cifs //server/films rw\n"
                              "32 25 0:45 /export /mnt/nfs rw - nfs4 host:/export rw\n"
                              "33 25 11:0 / /media/cd ro - iso9660 /dev/sr0 ro\n"
                              "34 25 0:30 / /tmp rw - tmpfs tmpfs rw\n"
                              "35 25 0:31 / /run/user/1000 rw - tmpfs tmpfs rw\n"
                              "36 25 0:46 / /home/u/remote rw - fuse.sshfs u@host: rw\n"
                              "garbage line\n";

} // namespace

TEST(Volumes, ParsesMountInfoAndFindsMountOfPath)
{
    const QList<MountEntry> mounts = ParseMountInfo(kMountInfo);
    // The garbage line is dropped without spoiling the rest. The checks below index the list, so a
    // wrong size has to stop the test here.
    ASSERT_EQ(mounts.size(), 9);
    EXPECT_EQ(mounts[2].mountPoint, u"/media/usb stick"_s);
    EXPECT_EQ(mounts[2].device, makedev(8, 17));
    EXPECT_EQ(mounts[2].fsType, u"vfat"_s);
    EXPECT_EQ(mounts[4].root, u"/export"_s);
    EXPECT_EQ(mounts[4].source, u"host:/export"_s);

    // A mount point matches at a folder border, so "/media/usb sticky" belongs to "/" and not to
    // "/media/usb stick". A trailing slash does not matter, and ".." is resolved first:
    // "/tmp/../mnt/nfs/x" counts as "/mnt/nfs/x".
    const struct
    {
        const char *path;
        const char *mountPoint;
    } cases[] = {
        { "/", "/" },
        { "/media/usb stick/a/b", "/media/usb stick" },
        { "/media/usb sticky", "/" },
        { "/mnt/share/", "/mnt/share" },
        { "/tmp/../mnt/nfs/x", "/mnt/nfs" },
    };
    for (const auto &c : cases) {
        const MountEntry *m = MountOfPath(mounts, QString::fromUtf8(c.path));
        ASSERT_TRUE(m) << c.path;
        EXPECT_EQ(m->mountPoint, QString::fromUtf8(c.mountPoint)) << c.path;
    }
}

TEST(Volumes, DriveTypesFromFileSystemAndRemovableFlag)
{
    // A fake sysfs: the usb partition's disk says removable, the fixed disk does not.
    test::TempTree sys;
    sys.createFile("devices/sdb/removable", "1\n");
    // The partition folder has no removable file, so the answer for 8:17 has to come from its
    // parent, devices/sdb, reached through the link in dev/block.
    sys.createDir("devices/sdb/sdb1");
    sys.createFile("devices/sda/removable", "0\n");
    sys.createDir("devices/sda/sda1");
    sys.createDir("dev/block");
    ASSERT_EQ(
        ::symlink(sys.absolute("devices/sdb/sdb1").constData(), sys.absolute("dev/block/8:17").constData()),
        0);
    ASSERT_EQ(
        ::symlink(sys.absolute("devices/sda/sda1").constData(), sys.absolute("dev/block/8:1").constData()),
        0);

    const QList<MountEntry> mounts = ParseMountInfo(kMountInfo);
    // In the order of the lines in kMountInfo. The fake sysfs knows just 8:1 and 8:17, so the
    // other types must come from the file-system type alone.
    const qint32 expected[] = { DRIVE_FIXED, DRIVE_FIXED, DRIVE_REMOVABLE, DRIVE_REMOTE, DRIVE_REMOTE,
        DRIVE_CDROM, DRIVE_RAMDISK, DRIVE_RAMDISK, DRIVE_REMOTE };
    for (qsizetype i = 0; i < mounts.size(); ++i)
        EXPECT_EQ(DriveTypeOfMount(mounts[i], sys.path()), expected[i]) << mounts[i].mountPoint.toStdString();

    qint32 type = -1;
    EXPECT_EQ(xGetDriveTypeString(u"/no/such/folder"_s, type), u"?"_s);
    EXPECT_EQ(type, DRIVE_NO_ROOT_DIR);
}

TEST(Volumes, DriveListSharesAndLabels)
{
    const QList<MountEntry> mounts = ParseMountInfo(kMountInfo);
    // /proc and /run/user/1000 are left out while /tmp stays, although /tmp and /run/user/1000 are
    // both tmpfs: the file-system type alone does not decide.
    EXPECT_EQ(AllDriveStringOf(mounts, false),
        u"/ /media/usb stick /mnt/share /mnt/nfs /media/cd /tmp /home/u/remote"_s);

    // One row exists and count is 1, so the cifs, nfs4 and sshfs mounts must land in rows 1 to 3
    // and raise count to 4.
    FolderChoiceTable table(1);
    qint32 count = 1;
    AppendShares(mounts, table, count);
    ASSERT_EQ(count, 4);
    ASSERT_EQ(table.size(), 4);
    EXPECT_EQ(table[1][2], u"Freigabe '//server/films'"_s);
    EXPECT_EQ(table[1][3], u"/mnt/share"_s);
    EXPECT_EQ(table[3][3], u"/home/u/remote"_s);
    EXPECT_TRUE(table[1][1].isEmpty());

    test::TempTree dev;
    const QByteArray node = dev.createFile("sdb1");
    dev.createDir("by-label");
    // The link name holds the four characters \x20, udev's escape for a blank; the label has to
    // come back decoded.
    ASSERT_EQ(::symlink(node.constData(), dev.absolute("by-label/My\\x20Disk").constData()), 0);
    ASSERT_EQ(::symlink(dev.absolute("nothing").constData(), dev.absolute("by-label/Other").constData()), 0);
    MountEntry usb = mounts[2];
    usb.source = FileNameFromBytes(node);
    EXPECT_EQ(DriveLabelOfMount(usb, FileNameFromBytes(dev.absolute("by-label"))), u"My Disk"_s);
    usb.source = u"/dev/none"_s;
    EXPECT_EQ(DriveLabelOfMount(usb, FileNameFromBytes(dev.absolute("by-label"))), QString());
}

TEST(Volumes, AScopeGivesItsTableToItsThreadOnly)
{
    // The real "/" is not on the network; the scope's table says it is.
    const QString root = u"/"_s;
    // On a machine whose real root is a network mount the later comparisons would prove nothing,
    // so the test stops here.
    ASSERT_NE(GetDriveTypeOfPath(root), qint32(DRIVE_REMOTE));
    const QByteArray remoteRoot = "25 1 0:44 / / rw - nfs4 host:/export rw\n";
    {
        const MountTableScope scope(ParseMountInfo(remoteRoot));
        EXPECT_EQ(GetDriveTypeOfPath(root), qint32(DRIVE_REMOTE));
        qint32 type = 0;
        xGetDriveTypeString(root, type);
        EXPECT_EQ(type, qint32(DRIVE_REMOTE));
        EXPECT_EQ(GetAllDriveString(false), root);
        {
            // An inner scope reads nothing of its own.
            const MountTableScope inner;
            EXPECT_EQ(GetDriveTypeOfPath(root), qint32(DRIVE_REMOTE));
        }
        // The inner scope has ended. Its end must leave the outer table in force, not clear it.
        EXPECT_EQ(GetDriveTypeOfPath(root), qint32(DRIVE_REMOTE));
        // Starts as DRIVE_REMOTE so that the check below fails if the thread never writes it;
        // join() comes before the read, so there is no race.
        qint32 otherThread = DRIVE_REMOTE;
        std::thread([&] { otherThread = GetDriveTypeOfPath(root); }).join();
        EXPECT_NE(otherThread, qint32(DRIVE_REMOTE));
    }
    EXPECT_NE(GetDriveTypeOfPath(root), qint32(DRIVE_REMOTE));
    {
        // A scope of the process's own table lists what a fresh read lists.
        const QString fresh = GetAllDriveString(false);
        const MountTableScope scope;
        EXPECT_EQ(GetAllDriveString(false), fresh);
    }
}

TEST(Volumes, LinkTargetsAsStored)
{
    test::TempTree tree;
    tree.createDir("real");
    ASSERT_EQ(::symlink("real", tree.absolute("rel").constData()), 0);
    ASSERT_EQ(::symlink(tree.absolute("missing").constData(), tree.absolute("dangling").constData()), 0);
    const QString rel = FileNameFromBytes(tree.absolute("rel"));
    QString error;
    // With the trailing slash left on, readlink would follow the link and fail on the folder
    // behind it, so the slash has to go before the call.
    EXPECT_EQ(xGetJunctionPath(rel + QLatin1Char('/'), IO_REPARSE_TAG_SYMLINK, error), u"real"_s);
    // Another tag is no failure: the result is empty and so is the error text.
    EXPECT_EQ(xGetJunctionPath(rel, 0x80000017u, error), QString());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(
        xGetJunctionPath(FileNameFromBytes(tree.absolute("real")), IO_REPARSE_TAG_SYMLINK, error), QString());
    // 22 is EINVAL, which readlink reports for a path that exists but is no link.
    EXPECT_TRUE(error.startsWith(QLatin1String("#22 - ")) && error.endsWith(QLatin1String(" (readlink)")))
        << error.toStdString();

    const QString real = FileNameFromBytes(tree.absolute("real"));
    EXPECT_EQ(xGetPathFromJunction(real), real);
    EXPECT_EQ(xGetPathFromJunction(u"/"_s), u"/"_s);
    EXPECT_EQ(xGetPathFromJunction(real + u"/missing"_s), real + u"/missing"_s);
    EXPECT_EQ(xGetPathFromJunction(rel), u"real"_s);
    // A link whose folder can be listed gives ""; a dangling one its target.
    EXPECT_EQ(xGetPathFromJunctionIfNotAccessible(rel), QString());
    EXPECT_EQ(xGetPathFromJunctionIfNotAccessible(FileNameFromBytes(tree.absolute("dangling"))),
        FileNameFromBytes(tree.absolute("missing")));
}

TEST(Volumes, SerialAndSizesOfThisVolume)
{
    test::TempTree tree;
    const QByteArray file = tree.createFile("f", "x");
    const qint32 serial = xGetVolumeSerialNumber(tree.path());
    EXPECT_NE(serial, 0);
    // A file and its folder lie on one device here, so both get the one serial registered for it.
    EXPECT_EQ(xGetVolumeSerialNumber(FileNameFromBytes(file)), serial);
    EXPECT_EQ(xGetVolumeSerialNumber(tree.path() + u"/missing"_s), 0);
    qint64 total = 0, free = 0, available = 0;
    QString error;
    ASSERT_TRUE(GetVolumeSizes(tree.path(), total, free, available, error));
    EXPECT_GE(total, free);
    // Free space may include blocks reserved for root, which the available size leaves out.
    EXPECT_GE(free, available);
    EXPECT_FALSE(GetVolumeSizes(tree.path() + u"/missing"_s, total, free, available, error));
    EXPECT_TRUE(error.startsWith(QLatin1String("#2 - ")));
}
