#include "ui/toolkit/sysimagelist.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

TEST(SysImageList, IndexesByTypeAndContent)
{
    cVBALSysImageList list;
    QString type;
    EXPECT_EQ(list.ItemIndex(42, false, type), 42);
    EXPECT_EQ(list.ItemIndex(u" 7"_s, false, type), 7);
    EXPECT_EQ(list.ItemIndex(u"a.txt"_s, false, type), -1); // before Create
    ASSERT_TRUE(list.Create());

    const qint32 txt = list.ItemIndex(u"notes.txt"_s, false, type);
    EXPECT_GE(txt, 0);
    EXPECT_FALSE(type.isEmpty());
    EXPECT_EQ(list.ItemIndex(u"txt"_s, false, type), txt); // a bare extension
    EXPECT_EQ(list.ItemIndex(u"/nowhere/other.TXT"_s, false, type), txt);
    EXPECT_NE(list.ItemIndex(u"x.png"_s, false, type), txt);

    QTemporaryDir dir;
    const QString disguised = dir.filePath(u"picture.txt"_s);
    QFile f(disguised);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(32, '\0'));
    f.close();
    EXPECT_EQ(list.ItemIndex(disguised, false, type), txt);
    EXPECT_EQ(list.ItemIndex(disguised, true, type), list.ItemIndex(u"x.png"_s, false, type));
    const qint32 folder = list.ItemIndex(dir.path(), true, type);
    EXPECT_EQ(list.ItemIndex(u"anything"_s, false, type, 16), folder);
    EXPECT_FALSE(list.ItemCopyOfIcon(u"a.txt"_s).isNull());

    EXPECT_TRUE(list.ImagePictureStrip({}, Qt::white, false).isNull());
    const QPixmap strip = list.ImagePictureStrip({ u"a.txt"_s, u"b.png"_s, u"c.pdf"_s }, Qt::white, false);
    EXPECT_EQ(strip.size(), QSize(48, 16));
}

TEST(SysImageList, AppIconReachesTheTopOwner)
{
    QWidget owner;
    QDialog child(&owner);
    SetAppIcon(&child, u"AAA"_s, true);
    EXPECT_FALSE(child.windowIcon().isNull());
    EXPECT_EQ(owner.windowIcon().cacheKey(), child.windowIcon().cacheKey());
}
