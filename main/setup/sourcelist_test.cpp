#include "main/setup/sourcelist.h"
#include "platform/files/filename.h"

#include "tests/support/temptree.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

struct DriveRoots
{
    DriveRoots() { SetDriveRootsForTest({ u"/media/usb"_s, u"/mnt/data"_s }); }
    ~DriveRoots() { SetDriveRootsForTest({}); }
};

qint32 add(SourceList &l, const QString &path, SourceList::AddOptions o = {})
{
    QString description;
    return l.Add(path, description, o);
}

} // namespace

TEST(SourceList, AddMatchesByKeyCaseSensitively)
{
    DriveRoots roots;
    test::TempTree t;
    t.createDir("Daten/Bilder");
    t.createDir("daten");
    const QString daten = t.path() + u"/Daten"_s;
    SourceList l;
    EXPECT_EQ(add(l, u"  "_s + daten + u"  "_s), 1);
    EXPECT_EQ(l.Row(1).path, daten);
    EXPECT_EQ(l.Row(1).kind, 2);
    EXPECT_EQ(l.Row(1).sortText, u"2"_s + daten);
    // A trailing "/" is the same folder; another letter case is another folder.
    l.SetTicked(1, false);
    EXPECT_EQ(add(l, daten + u"/"_s, { true, true, true }), 0);
    EXPECT_TRUE(l.Row(1).ticked);
    EXPECT_TRUE(l.Row(1).selected);
    EXPECT_EQ(l.Current(), 1);
    EXPECT_EQ(add(l, t.path() + u"/daten"_s), 2);
    // A missing folder is listed; the start reports it.
    EXPECT_EQ(add(l, t.path() + u"/gone"_s), 3);
    EXPECT_EQ(add(l, QString()), 0);
    // Drive rows: "/" and mount points, kind 0, sorted first.
    EXPECT_EQ(add(l, u"/mnt/data/"_s), 4);
    EXPECT_EQ(l.Row(4).path, u"/mnt/data"_s);
    EXPECT_EQ(l.Row(4).kind, 0);
    EXPECT_EQ(add(l, u"/"_s), 5);
    EXPECT_EQ(l.Row(5).path, u"/"_s);
    l.Sort();
    EXPECT_EQ(l.Row(1).path, u"/"_s);
    EXPECT_EQ(l.Row(2).path, u"/mnt/data"_s);
    EXPECT_EQ(l.Row(3).path, daten);

    // Remove all keeps the drive rows; remove missing drops the missing folder.
    SourceList copy = l;
    copy.RemoveNonExisting();
    EXPECT_EQ(copy.Find(t.path() + u"/gone"_s), 0);
    EXPECT_NE(copy.Find(daten), 0);
    l.RemoveAllFolders();
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l.Row(1).kind, 0);
    EXPECT_EQ(l.Find(daten), 0);
    EXPECT_EQ(add(l, daten), 3); // its key went with it
}

TEST(SourceList, ReplaceRemoveAndSelection)
{
    DriveRoots roots;
    SourceList l;
    add(l, u"/a/one"_s);
    add(l, u"/a/two"_s);
    add(l, u"/a/three"_s, { true, true, true, false, true });
    EXPECT_TRUE(l.Row(3).selected);
    EXPECT_EQ(l.Replace(1, u"/a/two/"_s), SourceList::ReplaceResult::Duplicate);
    EXPECT_EQ(l.Row(1).path, u"/a/one"_s);
    EXPECT_EQ(l.Replace(1, u"/a/one"_s), SourceList::ReplaceResult::Unchanged);
    // Replaced by a drive: it sorts first and keeps its tick and flags.
    l.SetTicked(1, false);
    EXPECT_EQ(l.Replace(1, u"/media/usb"_s), SourceList::ReplaceResult::Replaced);
    EXPECT_EQ(l.Row(1).path, u"/media/usb"_s);
    EXPECT_EQ(l.Row(1).kind, 0);
    EXPECT_FALSE(l.Row(1).ticked);
    EXPECT_EQ(l.Current(), 1);
    EXPECT_EQ(add(l, u"/a/one"_s), 4); // the old key is free again
    l.RemoveSelected();
    EXPECT_EQ(l.Find(u"/a/three"_s), 0);
    EXPECT_EQ(l.Count(), 3);
    l.DeselectAll();
    for (const SourceListRow &r : l.Rows())
        EXPECT_FALSE(r.ticked);
}

TEST(SourceList, ClipboardLines)
{
    const QString text = u"/home/u/Bilder\r\nx\r\n  file:///srv/share%20one \r\nword\r\nC:\\Daten\n/tmp/"_s;
    EXPECT_EQ(SourcePathsFromClipboard(text),
        (QStringList { u"/home/u/Bilder"_s, u"/srv/share one"_s, u"/tmp/"_s }));

    // A file manager escapes a name's bytes; those that are not UTF-8 stay the same bytes.
    const QStringList escaped
        = SourcePathsFromClipboard(u"file:///tmp/caf%C3%A9/%FFx\nfile://localhost/srv/a%2Fb"_s);
    ASSERT_EQ(escaped.size(), 2);
    EXPECT_EQ(FileNameToBytes(escaped[0]), QByteArray("/tmp/caf\xc3\xa9/\xffx"));
    EXPECT_EQ(escaped[1], u"/srv/a/b"_s);
}
