#include "main/setup/sourcelist.h"

#include "tests/support/temptree.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace velmor;

namespace {

struct DriveRoots
{
    DriveRoots() { SetDriveRootsForTest({ QStringLiteral("/media/usb"), QStringLiteral("/mnt/data") }); }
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
    const QString daten = t.path() + QStringLiteral("/Daten");
    SourceList l;
    EXPECT_EQ(add(l, QStringLiteral("  ") + daten + QStringLiteral("  ")), 1);
    EXPECT_EQ(l.Row(1).path, daten);
    EXPECT_EQ(l.Row(1).kind, 2);
    EXPECT_EQ(l.Row(1).sortText, QStringLiteral("2") + daten);
    // A trailing "/" is the same folder; another letter case is another folder.
    l.SetTicked(1, false);
    EXPECT_EQ(add(l, daten + QStringLiteral("/"), { true, true, true }), 0);
    EXPECT_TRUE(l.Row(1).ticked);
    EXPECT_TRUE(l.Row(1).selected);
    EXPECT_EQ(l.Current(), 1);
    EXPECT_EQ(add(l, t.path() + QStringLiteral("/daten")), 2);
    // A missing folder is listed; the start reports it.
    EXPECT_EQ(add(l, t.path() + QStringLiteral("/gone")), 3);
    EXPECT_EQ(add(l, QString()), 0);
    // Drive rows: "/" and mount points, kind 0, sorted first.
    EXPECT_EQ(add(l, QStringLiteral("/mnt/data/")), 4);
    EXPECT_EQ(l.Row(4).path, QStringLiteral("/mnt/data"));
    EXPECT_EQ(l.Row(4).kind, 0);
    EXPECT_EQ(add(l, QStringLiteral("/")), 5);
    EXPECT_EQ(l.Row(5).path, QStringLiteral("/"));
    l.Sort();
    EXPECT_EQ(l.Row(1).path, QStringLiteral("/"));
    EXPECT_EQ(l.Row(2).path, QStringLiteral("/mnt/data"));
    EXPECT_EQ(l.Row(3).path, daten);

    // Remove all keeps the drive rows; remove missing drops the missing folder.
    SourceList copy = l;
    copy.RemoveNonExisting();
    EXPECT_EQ(copy.Find(t.path() + QStringLiteral("/gone")), 0);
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
    add(l, QStringLiteral("/a/one"));
    add(l, QStringLiteral("/a/two"));
    add(l, QStringLiteral("/a/three"), { true, true, true, false, true });
    EXPECT_TRUE(l.Row(3).selected);
    EXPECT_EQ(l.Replace(1, QStringLiteral("/a/two/")), SourceList::ReplaceResult::Duplicate);
    EXPECT_EQ(l.Row(1).path, QStringLiteral("/a/one"));
    EXPECT_EQ(l.Replace(1, QStringLiteral("/a/one")), SourceList::ReplaceResult::Unchanged);
    // Replaced by a drive: it sorts first and keeps its tick and flags.
    l.SetTicked(1, false);
    EXPECT_EQ(l.Replace(1, QStringLiteral("/media/usb")), SourceList::ReplaceResult::Replaced);
    EXPECT_EQ(l.Row(1).path, QStringLiteral("/media/usb"));
    EXPECT_EQ(l.Row(1).kind, 0);
    EXPECT_FALSE(l.Row(1).ticked);
    EXPECT_EQ(l.Current(), 1);
    EXPECT_EQ(add(l, QStringLiteral("/a/one")), 4); // the old key is free again
    l.RemoveSelected();
    EXPECT_EQ(l.Find(QStringLiteral("/a/three")), 0);
    EXPECT_EQ(l.Count(), 3);
    l.DeselectAll();
    for (const SourceListRow &r : l.Rows())
        EXPECT_FALSE(r.ticked);
}

TEST(SourceList, ClipboardLines)
{
    const QString text
        = QStringLiteral("/home/u/Bilder\r\nx\r\n  file:///srv/share%20one \r\nword\r\nC:\\Daten\n/tmp/");
    EXPECT_EQ(SourcePathsFromClipboard(text),
        (QStringList {
            QStringLiteral("/home/u/Bilder"), QStringLiteral("/srv/share one"), QStringLiteral("/tmp/") }));
}
