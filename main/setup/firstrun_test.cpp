/*
 * Tests the filling of the special-folder menu and the source list with invented folders, mounts
 * and shares. The share rows come from a mount table in text form, run through the same parser and
 * share lookup the program offers, so their captions are checked too. The other tests cover the
 * limit on menu entries and the adding of unlisted drives.
 */
#include "main/setup/firstrun.h"

#include "main/setup/sourcelist.h"
#include "platform/files/volumes.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// Collect reads the name from column 2 and the path from column 3, so the first two stay empty.
FolderChoiceRow Row(const char *name, const char *path)
{
    return { QString(), QString(), QString::fromUtf8(name), QString::fromUtf8(path) };
}

// Replaces the drive roots while it lives; the destructor passes an empty list, so the invented
// roots do not reach the next test, even when an ASSERT leaves early.
struct FakeMounts
{
    FakeMounts() { SetDriveRootsForTest({ u"/"_s, u"/media/usb"_s, u"/srv/nfs"_s, u"/mnt/films"_s }); }
    ~FakeMounts() { SetDriveRootsForTest({}); }
};

// The machine's mounts as the share lookup reads them: two network shares, a
// local disk and a stick; every one of them is the root of a volume.
FolderChoiceTable SharesOfMountTable()
{
    // The file-system type follows the lone hyphen: cifs and nfs4 give shares, ext4 and vfat do
    // not.
    const QList<MountEntry> mounts
        = ParseMountInfo("25 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                         "30 25 8:17 / /media/usb rw - vfat /dev/sdb1 rw\n"
                         "31 25 0:44 / /mnt/films rw - cifs //server/films rw\n"
                         "32 25 0:45 /export /srv/nfs rw - nfs4 host:/export rw\n");
    FolderChoiceTable shares;
    qint32 count = 0;
    AppendShares(mounts, shares, count);
    return shares;
}

} // namespace

TEST(FirstRun, SpecialFoldersAndShares)
{
    FakeMounts mounts;
    // "Eigene Dateien" repeats the path of "Dokumente" but for the slash, so it is dropped and
    // three folders remain. The lower-case "bilder" must still sort first.
    const FolderChoiceTable special { Row("Musik", "/home/u/Musik"), Row("Dokumente", "/home/u/Dokumente"),
        Row("Eigene Dateien", "/home/u/Dokumente/"), Row("bilder", "/home/u/Bilder") };
    FolderChoiceTable shares = SharesOfMountTable();
    ASSERT_EQ(shares.size(), 2);
    shares.append(Row("Freigabe 'root'", "/")); // the whole machine: the drive command's
    SourceList first;
    QStringList leftOut;
    const QList<SpecialFolderEntry> e = Folder_Add_SpecialDir(first, special, shares, true, leftOut);
    // One entry for adding them all, three folders and two shares; the share on "/" gets none.
    ASSERT_EQ(e.size(), 6);
    EXPECT_EQ(e[0].commandId, 100);
    EXPECT_EQ(e[1].caption, u"bilder = /home/u/Bilder"_s);
    EXPECT_TRUE(e[1].separator);
    EXPECT_EQ(e[2].caption, u"Dokumente = /home/u/Dokumente"_s);
    // The network shares, sorted by their names, the first with the separator.
    EXPECT_EQ(e[4].caption, u"Freigabe '//server/films' = /mnt/films"_s);
    EXPECT_EQ(e[4].path, u"/mnt/films"_s);
    EXPECT_EQ(e[4].commandId, 104);
    EXPECT_TRUE(e[4].separator);
    EXPECT_EQ(e[5].caption, u"Freigabe 'host:/export' = /srv/nfs"_s);
    EXPECT_EQ(e[5].commandId, 105);
    EXPECT_FALSE(e[5].separator);
    EXPECT_EQ(first.Count(), 5); // three folders and the two shares
    EXPECT_FALSE(first.Row(1).ticked);
    EXPECT_EQ(first.Row(2).description, u"Dokumente"_s);
    EXPECT_TRUE(first.Find(u"/srv/nfs"_s));

    // Later starts add no rows but offer the same entries.
    SourceList later;
    EXPECT_EQ(Folder_Add_SpecialDir(later, special, shares, false, leftOut).size(), 6);
    EXPECT_EQ(later.Count(), 0);
    // Shares alone give no menu.
    EXPECT_TRUE(Folder_Add_SpecialDir(later, {}, shares, false, leftOut).isEmpty());
    EXPECT_TRUE(leftOut.isEmpty());
}

TEST(FirstRun, AtMostAHundredEntries)
{
    FolderChoiceTable many;
    // Names are padded to three digits so that sorting by text keeps the number order; unpadded,
    // F10 would come before F2.
    for (int i = 0; i < 130; ++i)
        many.append(
            { QString(), QString(), u"F%1"_s.arg(i, 3, 10, QLatin1Char('0')), u"/data/f%1"_s.arg(i) });
    SourceList l;
    QStringList leftOut;
    const QList<SpecialFolderEntry> e = Folder_Add_SpecialDir(l, many, {}, false, leftOut);
    // The entry for adding them all plus one hundred folders, with ids 101 to 200. F100 to F129
    // are left over, which makes 30.
    ASSERT_EQ(e.size(), 101);
    EXPECT_EQ(e.last().commandId, 200);
    EXPECT_EQ(leftOut.size(), 30);
    EXPECT_EQ(leftOut.first(), u"F100 = /data/f100"_s);
}

TEST(FirstRun, DrivesNotListed)
{
    FakeMounts mounts;
    SourceList l;
    QString d;
    l.Add(u"/media/usb"_s, d, { true });
    // The stick is already listed, so "/" and "/srv/nfs" are added behind it as rows 2 and 3, and
    // its tick survives.
    EXPECT_EQ(Folder_Get_Drives(l, u"/ /media/usb /srv/nfs"_s), 2);
    ASSERT_EQ(l.Count(), 3);
    EXPECT_TRUE(l.Row(1).ticked);
    EXPECT_FALSE(l.Row(2).ticked);
    EXPECT_EQ(l.Row(2).kind, 0);
    // The same drives again add nothing, as they are all listed now.
    EXPECT_EQ(Folder_Get_Drives(l, u"/ /media/usb /srv/nfs"_s), 0);
}
