/*
 * Tests the icon list mostly by comparing indexes with each other, because their values depend on
 * the order of the lookups. The choice of a folder's icon name runs on a made-up mount table and
 * sysfs, so the drives of the machine play no part; the list is then tried on the real home folder
 * and root. Widgets and pixmaps are created here, so a QApplication must exist before the tests
 * run.
 */
#include "ui/toolkit/sysimagelist.h"

#include "platform/files/volumes.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

TEST(SysImageList, IndexesByTypeAndContent)
{
    cVBALSysImageList list;
    QString type;
    // Numbers are answered even before Create, also as text with a blank in front.
    EXPECT_EQ(list.ItemIndex(42, false, type), 42);
    EXPECT_EQ(list.ItemIndex(u" 7"_s, false, type), 7);
    EXPECT_EQ(list.ItemIndex(u"a.txt"_s, false, type), -1); // before Create
    ASSERT_TRUE(list.Create());

    const qint32 txt = list.ItemIndex(u"notes.txt"_s, false, type);
    EXPECT_GE(txt, 0);
    EXPECT_FALSE(type.isEmpty());
    EXPECT_EQ(list.ItemIndex(u"txt"_s, false, type), txt); // a bare extension
    // Neither the upper case nor the missing file matters, as only the extension is matched here.
    EXPECT_EQ(list.ItemIndex(u"/nowhere/other.TXT"_s, false, type), txt);
    EXPECT_NE(list.ItemIndex(u"x.png"_s, false, type), txt);

    QTemporaryDir dir;
    const QString disguised = dir.filePath(u"picture.txt"_s);
    QFile f(disguised);
    f.open(QIODevice::WriteOnly);
    // The PNG signature is enough for matching by content; the zeros after it are no valid image.
    f.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(32, '\0'));
    f.close();
    // The same path gives two answers: by name it is text, and once reading from disk is allowed
    // its content makes it an image.
    EXPECT_EQ(list.ItemIndex(disguised, false, type), txt);
    EXPECT_EQ(list.ItemIndex(disguised, true, type), list.ItemIndex(u"x.png"_s, false, type));
    const qint32 folder = list.ItemIndex(dir.path(), true, type);
    // 16 is the directory attribute, which makes any name a folder without a look at the disk.
    EXPECT_EQ(list.ItemIndex(u"anything"_s, false, type, 16), folder);
    EXPECT_FALSE(list.ItemCopyOfIcon(u"a.txt"_s).isNull());

    EXPECT_TRUE(list.ImagePictureStrip({}, Qt::white, false).isNull());
    const QPixmap strip = list.ImagePictureStrip({ u"a.txt"_s, u"b.png"_s, u"c.pdf"_s }, Qt::white, false);
    // Three keys at the default 16 by 16 pixels.
    EXPECT_EQ(strip.size(), QSize(48, 16));
}

TEST(SysImageList, AppIconReachesTheTopOwner)
{
    QWidget owner;
    QDialog child(&owner);
    // The dialog is a window of its own, so the owner is reached in one step.
    SetAppIcon(&child, u"AAA"_s, true);
    EXPECT_FALSE(child.windowIcon().isNull());
    // Equal cache keys mean that both windows hold the very same icon, not just a similar one.
    EXPECT_EQ(owner.windowIcon().cacheKey(), child.windowIcon().cacheKey());
}

TEST(SysImageList, FoldersAndDrivesGetTheIconsOfTheirPlace)
{
    // A fake sysfs in which the disk 8:16 is removable.
    QTemporaryDir sys;
    // Laid out as dev/block/<major:minor>/removable, the path under which the drive's flag is
    // looked up.
    QDir(sys.path()).mkpath(u"dev/block/8:16"_s);
    QFile flag(sys.filePath(u"dev/block/8:16/removable"_s));
    ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    flag.write("1\n");
    flag.close();
    // The third field is the device number that ties a mount to the fake sysfs: 8:16 finds the
    // flag and is removable, 8:1 finds none and stays a hard disk.
    const QList<MountEntry> mounts = ParseMountInfo("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                                    "2 1 8:16 / /media/stick rw - vfat /dev/sdb rw\n"
                                                    "3 1 0:40 / /mnt/share rw - cifs //server/share rw\n"
                                                    "4 1 11:0 / /media/cd ro - iso9660 /dev/sr0 ro\n");
    // Whether a folder exists is part of each case, so none of these paths has to be present on
    // the machine. Paths with a slash at the end must give the same name as those without.
    const struct
    {
        const char *path;
        bool exists;
        const char *icon;
    } cases[] = {
        { "/home/u", true, "user-home" },
        { "/home/u/", true, "user-home" },
        { "/home/u/music", true, "folder" },
        { "/", true, "drive-harddisk" },
        { "/media/stick", true, "drive-removable-media" },
        { "/mnt/share/", true, "folder-remote" },
        { "/mnt/share/films", true, "folder" }, // a folder on the share, not the share
        { "/media/cd", true, "drive-optical" },
        { "/home/u/gone", false, "folder-missing" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(FolderIconName(QString::fromUtf8(c.path), mounts, u"/home/u"_s, c.exists, sys.path()),
            QString::fromUtf8(c.icon))
            << c.path;

    // Read from disk: the home folder, a missing folder and the root each get
    // their own icon; a plain folder keeps the type's folder icon.
    cVBALSysImageList list;
    ASSERT_TRUE(list.Create());
    QString type;
    QTemporaryDir plain;
    const qint32 folder = list.ItemIndex(plain.path(), true, type, 16);
    EXPECT_EQ(folder, list.ItemIndex(u"anything"_s, false, type, 16));
    const qint32 home = list.ItemIndex(QDir::homePath(), true, type, 16);
    // This folder is never created; the attribute 16 is what still makes it count as a folder.
    const qint32 gone = list.ItemIndex(QString(plain.path() + u"/gone"_s), true, type, 16);
    const qint32 root = list.ItemIndex(u"/"_s, true, type, 16);
    // A set drops equal values, so a size of 4 proves that all four indexes differ.
    EXPECT_EQ(QSet<qint32>({ folder, home, gone, root }).size(), 4);
    EXPECT_FALSE(type.isEmpty());
    const QImage greyed = list.himl().at(gone).pixmap(16).toImage();
    const QImage normal = list.himl().at(folder).pixmap(16).toImage();
    // The missing folder must match the plain folder's disabled look pixel by pixel, and the check
    // below makes sure that this look differs from the normal one.
    EXPECT_EQ(greyed, FolderIcon(u"folder"_s).pixmap(16, QIcon::Disabled).toImage());
    EXPECT_NE(greyed, normal);
}
