/*
 * Checks the records that the listing and lookup calls give back against facts the tests set up
 * themselves or ask the system for. The file tests build a TempTree, put files, links and special
 * entries in it with direct system calls, then compare names, sizes, attributes, dates and inodes.
 * Names go through FileNameFromBytes and FileNameToBytes, so that odd bytes are compared as they
 * are on disk. The date and volume serial tests work on values alone for the most part. Failing
 * lookups are expected to return false and leave ENOENT in the error argument.
 */
#include "platform/files/finddata.h"
#include "platform/files/filename.h"
#include "platform/files/volumeserial.h"

#include "tests/support/temptree.h"

#include <QDateTime>
#include <QMap>
#include <QSet>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;
using velmor::test::TempTree;

namespace {

FindData findOf(const QByteArray &path)
{
    // A failed lookup is recorded with the path and error number but does not end the test,
    // because the ASSERT macros cannot be used in a function that returns a value. The caller then
    // goes on to compare whatever the record holds.
    FindData data;
    int error = 0;
    EXPECT_TRUE(FindDataOfPath(FileNameFromBytes(path), data, error)) << path.constData() << " " << error;
    return data;
}

} // namespace

TEST(FindData, AttributesFollowTheWindowsBits)
{
    TempTree tree;
    const QByteArray plain = tree.createFile("plain.txt", "abc");
    const QByteArray readOnly = tree.createFile("ro.txt", "abc");
    ::chmod(readOnly.constData(), 0444);
    const QByteArray hidden = tree.createFile(".hidden", "abc");
    const QByteArray dir = tree.createDir("dir");
    const QByteArray hiddenDir = tree.createDir(".cache");
    const QByteArray sparse = tree.createFile("sparse.bin");
    // Truncating upwards gives the file a length of 8 MiB without writing data, and that is what
    // makes it sparse.
    ASSERT_EQ(::truncate(sparse.constData(), 8 << 20), 0);
    const QByteArray fileLink = tree.absolute("link-to-file");
    ASSERT_EQ(::symlink(plain.constData(), fileLink.constData()), 0);
    const QByteArray dirLink = tree.absolute("link-to-dir");
    ASSERT_EQ(::symlink(dir.constData(), dirLink.constData()), 0);
    const QByteArray dangling = tree.absolute("dangling");
    // symlink does not check its target, so this succeeds although "nowhere" does not exist.
    ASSERT_EQ(::symlink("nowhere", dangling.constData()), 0);

    // The values are compared for equality, so a bit too many fails as well: a hidden file must
    // carry Hidden alone, without Normal. A link to a folder has the directory bit beside the
    // reparse bit, while a dangling link has the reparse bit only.
    const struct
    {
        QByteArray path;
        quint32 attributes;
    } cases[] = {
        { plain, FileAttributeNormal },
        { readOnly, FileAttributeReadOnly },
        { hidden, FileAttributeHidden },
        { dir, FileAttributeDirectory },
        { hiddenDir, FileAttributeDirectory | FileAttributeHidden },
        { sparse, FileAttributeSparseFile },
        { fileLink, FileAttributeReparsePoint },
        { dirLink, FileAttributeReparsePoint | FileAttributeDirectory },
        { dangling, FileAttributeReparsePoint },
    };
    for (const auto &c : cases)
        EXPECT_EQ(findOf(c.path).attributes, c.attributes) << c.path.constData();
    // The size is the length of the file, 8388608 bytes, not the space it takes on disk.
    EXPECT_EQ(findOf(sparse).size, 8 << 20);
    // The record describes the link itself, so it carries the link's name and not "plain.txt".
    EXPECT_EQ(findOf(fileLink).name, u"link-to-file"_s);
}

TEST(FindData, SizeDatesAndIdentityOfOneEntry)
{
    TempTree tree;
    // The 890 milliseconds are there to show that they are dropped: the checks below expect
    // 05:06:07 exactly.
    const QDateTime modified(QDate(2021, 3, 4), QTime(5, 6, 7, 890));
    const QByteArray path = tree.createFile("a.bin", QByteArray(5000, 'x'), modified);
    const QByteArray link = tree.absolute("b.bin");
    // A hard link gives the same inode a second name, which is why the link count below is 2 and
    // both names must report one inode.
    ASSERT_EQ(::link(path.constData(), link.constData()), 0);

    const FindData data = findOf(path);
    struct stat st = {};
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    EXPECT_EQ(data.size, 5000);
    EXPECT_EQ(data.sizeLow(), 5000u);
    EXPECT_EQ(data.sizeHigh(), 0u);
    EXPECT_EQ(data.lastWriteTime.seconds, modified.toSecsSinceEpoch());
    // 4 March 2021 05:06:07 local, milliseconds dropped
    EXPECT_NEAR(data.lastWriteDate(), 44259.0 + (5 * 3600 + 6 * 60 + 7) / 86400.0, 1e-9);
    // Only a lower bound can be given, since the file is created while the test runs; day 44000 is
    // 18 June 2020.
    EXPECT_GT(data.creationDate(), 44000.0);
    EXPECT_EQ(data.linkCount, 2u);
    EXPECT_EQ(data.inode, quint64(st.st_ino));
    // The high half is widened to 64 bits before the shift, because shifting a 32-bit value by 32
    // is undefined.
    EXPECT_EQ((quint64(data.fileIndexHigh) << 32) | data.fileIndexLow, quint64(st.st_ino));
    EXPECT_EQ(data.device, st.st_dev);
    EXPECT_EQ(data.volumeSerial, VolumeSerialOfDevice(st.st_dev));
    EXPECT_NE(data.volumeSerial, 0u);
    EXPECT_EQ(findOf(link).inode, data.inode);

    FindData missing;
    int error = 0;
    EXPECT_FALSE(FindDataOfPath(tree.path() + u"/none"_s, missing, error));
    EXPECT_EQ(error, ENOENT);
}

TEST(FindData, OleDatesConvertBothWays)
{
    // An OLE date counts days from 30 December 1899, with the time of day as the fraction:
    // 20:59:59 is 75599 / 86400 = 0.874988426. Before day zero the fraction still counts forward
    // from midnight, so 29 December at 06:00 is -1.25, day -1 plus a quarter of a day, and not the
    // moment 1.25 days before zero.
    const struct
    {
        QDateTime local;
        double ole;
    } cases[] = {
        { QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0 },
        { QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 2.0 },
        { QDateTime(QDate(2000, 1, 1), QTime(12, 0)), 36526.5 },
        { QDateTime(QDate(2070, 2, 9), QTime(20, 59, 59)), 62133.874988426 },
        { QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25 },
    };
    for (const auto &c : cases) {
        const FileTime time { c.local.toSecsSinceEpoch(), 0 };
        bool ok = false;
        // The tolerance of 1e-8 days is just under a millisecond, far finer than the whole seconds
        // compared on the way back.
        EXPECT_NEAR(OleDateFromFileTime(time, &ok), c.ole, 1e-8) << c.local.toString().toStdString();
        EXPECT_TRUE(ok);
        EXPECT_EQ(FileTimeFromOleDate(c.ole).seconds, time.seconds) << c.ole;
    }
    // Starts as true, so that the check below also notices a conversion that never sets it. The
    // loop above starts from false for the same reason.
    bool ok = true;
    const FileTime farFuture { QDateTime(QDate(10001, 1, 1), QTime(0, 0)).toSecsSinceEpoch(), 0 };
    OleDateFromFileTime(farFuture, &ok);
    EXPECT_FALSE(ok);
}

TEST(FindData, ListingReachesEveryNameExactly)
{
    TempTree tree;
    // Two names are not valid UTF-8: the bytes e4 f6 fc, and a three-byte sequence cut after its
    // second byte. Both must come through the conversion to QString and back unchanged. The
    // literal of the Grüße name is split because "e" is a hex digit and would otherwise be taken
    // into the escape before it.
    const QList<QByteArray> names = {
        "plain.txt",
        "with space",
        "quote\"s and 'single'",
        "back\\slash",
        "new\nline",
        "latin1-\xe4\xf6\xfc",
        "cut-\xe2\x82",
        "Gr\xc3\xbc\xc3\x9f"
        "e",
        ".dot",
    };
    QSet<QString> expected;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Each file is one byte longer than its index, so the size tells whether a record belongs
        // to its name: "new\nline" has index 4 and must report 5 bytes.
        tree.createFile(names.at(i), QByteArray(int(i) + 1, 'x'));
        expected.insert(FileNameFromBytes(names.at(i)));
    }
    tree.createDir("sub");
    expected.insert(u"sub"_s);

    QSet<QString> seen;
    int error = 0;
    ASSERT_TRUE(ListDirectory(
        tree.path(),
        [&](const FindData &entry) {
            seen.insert(entry.name);
            // Only "sub" is missing from the list, so an index of -1 must belong to a directory.
            const qsizetype i = names.indexOf(FileNameToBytes(entry.name));
            if (i >= 0)
                EXPECT_EQ(entry.size, i + 1) << entry.name.toStdString();
            else
                EXPECT_TRUE(entry.isDirectory());
            return true;
        },
        error));
    // Comparing whole sets also catches unexpected entries, such as "." and "..".
    EXPECT_EQ(seen, expected);

    // The visitor returns false on its third call. The listing must stop there and still return
    // true, as ending early is not an error.
    int visits = 0;
    ASSERT_TRUE(ListDirectory(
        tree.path(), [&](const FindData &) { return ++visits < 3; }, error));
    EXPECT_EQ(visits, 3);

    EXPECT_FALSE(ListDirectory(
        tree.path() + u"/none"_s, [](const FindData &) { return true; }, error));
    EXPECT_EQ(error, ENOENT);
}

// A large folder read on several threads gives the entries, records and order
// of the plain listing.
TEST(FindData, EntriesOfALargeFolderMatchThePlainListing)
{
    TempTree tree;
    // Six of the entries are folders (0, 997, 1994, 2991, 3988 and 4985); the rest are files of 0
    // to 6 bytes, so neighbouring records differ.
    for (int i = 0; i < 5000; ++i) {
        const QByteArray name = "f" + QByteArray::number(i);
        if (i % 997 == 0)
            tree.createDir(name);
        else
            tree.createFile(name, QByteArray(i % 7, 'x'));
    }
    // The target is relative to the folder that holds the link, so it leads to the file f1. With
    // it the folder has 5001 entries.
    ASSERT_EQ(::symlink("f1", FileNameToBytes(QString(tree.path() + u"/link"_s)).constData()), 0);
    int error = 0;
    QList<FindData> plain;
    ASSERT_TRUE(ListDirectory(
        tree.path(),
        [&](const FindData &fd) {
            plain.append(fd);
            return true;
        },
        error));
    // The records are compared index by index, so splitting the work over four threads must not
    // disturb the order. This relies on an unchanged folder being listed in the same order each
    // time.
    for (const int threads : { 1, 4 }) {
        QList<FindData> entries;
        ASSERT_TRUE(ListDirectoryEntries(tree.path(), entries, error, threads));
        ASSERT_EQ(entries.size(), plain.size()) << threads;
        for (qsizetype i = 0; i < plain.size(); ++i) {
            EXPECT_EQ(entries[i].name, plain[i].name);
            EXPECT_EQ(entries[i].size, plain[i].size);
            EXPECT_EQ(entries[i].attributes, plain[i].attributes);
            EXPECT_EQ(entries[i].inode, plain[i].inode);
            EXPECT_EQ(entries[i].lastWriteDate(), plain[i].lastWriteDate());
            EXPECT_EQ(entries[i].creationDate(), plain[i].creationDate());
        }
    }
    // A date worked out by the listing follows a time changed after it.
    QList<FindData> one;
    ASSERT_TRUE(ListDirectoryEntries(tree.path(), one, error, 1));
    // A copy takes along whatever the listing has worked out for the record, so moving the times
    // by a day (86400 seconds) shows whether the dates are still tied to the old times. The
    // untouched record in the list serves for comparison.
    FindData changed = one.first();
    changed.lastWriteTime.seconds -= 86400;
    changed.creationTime.seconds += 86400;
    EXPECT_EQ(changed.lastWriteDate(), OleDateFromFileTime(changed.lastWriteTime));
    EXPECT_NE(changed.lastWriteDate(), one.first().lastWriteDate());
    EXPECT_EQ(changed.creationDate(), OleDateFromFileTime(changed.creationTime));
    EXPECT_NE(changed.creationDate(), one.first().creationDate());
    QList<FindData> none;
    EXPECT_FALSE(ListDirectoryEntries(tree.path() + u"/none"_s, none, error, 4));
    EXPECT_EQ(error, ENOENT);

    // Made from names read before: the same records in the names' order, a
    // name gone since left out, the folder itself not listed.
    QByteArray names;
    // The names are joined in reverse, so that a result in folder order would be noticed. Each one
    // ends with a NUL, the one byte besides "/" that a file name cannot contain.
    for (qsizetype i = plain.size() - 1; i >= 0; --i)
        names += FileNameToBytes(plain[i].name) + '\0';
    // No such entry exists; the expected count stays at plain.size() because this name is skipped
    // without an error.
    names += QByteArray("gone") + '\0';
    for (const int threads : { 1, 4 }) {
        QList<FindData> made;
        ASSERT_TRUE(ListDirectoryEntriesOfNames(tree.path(), names, made, error, threads));
        ASSERT_EQ(made.size(), plain.size()) << threads;
        for (qsizetype i = 0; i < plain.size(); ++i) {
            // Undoes the reversal: with 5001 records, made[0] belongs to plain[5000].
            const FindData &p = plain[plain.size() - 1 - i];
            EXPECT_EQ(made[i].name, p.name);
            EXPECT_EQ(made[i].size, p.size);
            EXPECT_EQ(made[i].attributes, p.attributes);
            EXPECT_EQ(made[i].inode, p.inode);
            EXPECT_EQ(made[i].volumeSerial, p.volumeSerial);
            EXPECT_EQ(made[i].lastWriteDate(), p.lastWriteDate());
        }
    }
    // A name that is gone is skipped, but a folder that is gone makes the whole call fail.
    EXPECT_FALSE(ListDirectoryEntriesOfNames(tree.path() + u"/none"_s, names, none, error, 1));
    EXPECT_EQ(error, ENOENT);
}

TEST(FindData, KindsListingTellsFoldersFilesAndLinks)
{
    test::TempTree tree;
    // The file inside "dir" also shows that the listing does not descend, since "x" is not among
    // the expected names.
    tree.createFile("dir/x");
    // The byte ff never occurs in UTF-8, so this name also tests the conversion of names.
    tree.createFile("file\xff");
    ASSERT_EQ(::symlink(tree.absolute("dir").constData(), tree.absolute("to-dir").constData()), 0);
    ASSERT_EQ(::symlink(tree.absolute("file\xff").constData(), tree.absolute("to-file").constData()), 0);
    ASSERT_EQ(::symlink("/nonexistent/velmor", tree.absolute("dangling").constData()), 0);
    ASSERT_EQ(::mkfifo(tree.absolute("fifo").constData(), 0600), 0);
    QMap<QByteArray, EntryKind> seen;
    int error = 0;
    ASSERT_TRUE(ListDirectoryKinds(
        tree.path(),
        [&](const QString &name, EntryKind kind) {
            seen.insert(FileNameToBytes(name), kind);
            return true;
        },
        error));
    // Links are told apart by what they lead to. A dangling link counts as a file link, as there
    // is no folder behind it, and the named pipe is neither file nor folder.
    const QMap<QByteArray, EntryKind> expected { { "dir", EntryKind::Folder },
        { "file\xff", EntryKind::File }, { "to-dir", EntryKind::FolderLink },
        { "to-file", EntryKind::FileLink }, { "dangling", EntryKind::FileLink },
        { "fifo", EntryKind::Other } };
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(ListDirectoryKinds(
        tree.path() + u"/missing"_s, [](const QString &, EntryKind) { return true; }, error));
    EXPECT_EQ(error, ENOENT);
}

TEST(VolumeSerial, OneSerialPerDeviceAndCollisionsMadeUnique)
{
    const dev_t first = makedev(4000, 1);
    const dev_t second = makedev(4000, 2);
    // Both devices ask for the same serial. The first keeps it and the second is given another,
    // and later lookups by device must return these same two values.
    const quint32 a = VolumeSerial::registerForTest(first, 0x12345678u);
    const quint32 b = VolumeSerial::registerForTest(second, 0x12345678u);
    EXPECT_EQ(a, 0x12345678u);
    EXPECT_NE(b, a);
    EXPECT_EQ(VolumeSerialOfDevice(first), a);
    EXPECT_EQ(VolumeSerialOfDevice(second), b);

    // without a file-system id the device number stands in
    EXPECT_EQ(VolumeSerial::fromFsid(0, 0, makedev(8, 1)), VolumeSerial::fromFsid(0, 0, makedev(8, 1)));
    EXPECT_NE(VolumeSerial::fromFsid(0, 0, makedev(8, 1)), VolumeSerial::fromFsid(0, 0, makedev(8, 2)));

    struct stat tmp = {}, shm = {};
    // The comparison needs two different file systems, so it is left out where either folder is
    // missing or both lie on one device.
    if (::stat("/tmp", &tmp) == 0 && ::stat("/dev/shm", &shm) == 0 && tmp.st_dev != shm.st_dev) {
        EXPECT_NE(VolumeSerial::ofPath("/tmp"), VolumeSerial::ofPath("/dev/shm"));
        EXPECT_EQ(VolumeSerial::ofPath("/tmp"), VolumeSerialOfDevice(tmp.st_dev));
    }
}
