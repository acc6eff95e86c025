#include "platform/files/pathhelpers.h"

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

TEST(PathHelpers, PathParts)
{
    struct Case
    {
        QString path, fileName, withoutExt, ext, folder, parent;
    };
    const Case cases[] = {
        { u"/a/b.txt"_s, u"b.txt"_s, u"b"_s, u"txt"_s, u"/a"_s, u"/a"_s },
        { u"/a/b.tar.gz"_s, u"b.tar.gz"_s, u"b.tar"_s, u"gz"_s, u"/a"_s, u"/a"_s },
        { u"/a/"_s, u""_s, u""_s, u""_s, u"/a"_s, u"/"_s },
        { u"/a/.cfg"_s, u".cfg"_s, u""_s, u"cfg"_s, u"/a"_s, u"/a"_s },
        // The extension is taken from the whole text, folders included.
        { u"/a.b/c"_s, u"c"_s, u"c"_s, u"b/c"_s, u"/a.b"_s, u"/a.b"_s },
        { u"/b.txt"_s, u"b.txt"_s, u"b"_s, u"txt"_s, u"/"_s, u"/"_s },
        { u"/"_s, u""_s, u""_s, u""_s, u"/"_s, u""_s },
        { u"b.TXT"_s, u"b.TXT"_s, u"b"_s, u"TXT"_s, u""_s, u""_s },
        { u"name."_s, u"name."_s, u"name"_s, u""_s, u""_s, u""_s },
        { u"/a/b/"_s, u""_s, u""_s, u""_s, u"/a/b"_s, u"/a"_s },
        // Blanks belong to Linux names and stay.
        { u"/a /b "_s, u"b "_s, u"b "_s, u""_s, u"/a "_s, u"/a "_s },
        { u""_s, u""_s, u""_s, u""_s, u""_s, u""_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(xGetFileName(c.path), c.fileName);
        EXPECT_EQ(xGetFileNameWithoutExtension(c.path), c.withoutExt);
        EXPECT_EQ(xGetExtension(c.path), c.ext);
        EXPECT_EQ(xGetPath(c.path), c.folder);
        EXPECT_EQ(xGetParentFolder(c.path), c.parent);
    }
}

TEST(PathHelpers, TrailingSeparator)
{
    QString empty;
    EXPECT_EQ(AddBackslash(empty), u"/"_s);
    EXPECT_EQ(empty, u"/"_s);
    QString spaced = u"/a "_s;
    EXPECT_EQ(AddBackslash(spaced), u"/a /"_s);
    EXPECT_EQ(spaced, u"/a /"_s);
    QString done = u"/a/"_s;
    EXPECT_EQ(AddBackslash(done), u"/a/"_s);

    EXPECT_EQ(AddBackslashF(QString()), QString());
    EXPECT_EQ(AddBackslashF(u"/a"_s), u"/a/"_s);
    EXPECT_EQ(AddBackslashF(u"/a/"_s), u"/a/"_s);

    EXPECT_EQ(RemoveBackslash(u"/a/"_s), u"/a"_s);
    EXPECT_EQ(RemoveBackslash(u"/a//"_s), u"/a/"_s);
    EXPECT_EQ(RemoveBackslash(u"/a"_s), u"/a"_s);
    EXPECT_EQ(RemoveBackslash(u"/"_s), u"/"_s);
    EXPECT_EQ(RemoveBackslash(u"/a /"_s), u"/a "_s);
}

TEST(PathHelpers, DriveIsTheMountPoint)
{
    const QStringList mounts { u"/"_s, u"/media/usb"_s, u"/media/usb stick/"_s, u"/home"_s };
    EXPECT_EQ(xGetDrive(u"/media/usb/a/b"_s, mounts), u"/media/usb"_s);
    EXPECT_EQ(xGetDrive(u"/media/usb"_s, mounts), u"/media/usb"_s);
    EXPECT_EQ(xGetDrive(u"/media/usb stick/x"_s, mounts), u"/media/usb stick"_s);
    EXPECT_EQ(xGetDrive(u"/media/usbx/a"_s, mounts), u"/"_s);
    EXPECT_EQ(xGetDrive(u"/homework"_s, mounts), u"/"_s);
    EXPECT_EQ(xGetDrive(u"a/b"_s, mounts), QString());
    EXPECT_EQ(xGetDrive(QString(), mounts), QString());
    // The live mount table always has the root.
    EXPECT_EQ(xGetDrive(u"/"_s), u"/"_s);
    EXPECT_FALSE(xGetDrive(u"/proc/self"_s).isEmpty());
    EXPECT_EQ(xGetDrive(u"rel"_s), QString());
}

TEST(PathHelpers, NameChecks)
{
    EXPECT_TRUE(xFileNameOK(QString()));
    EXPECT_TRUE(xFileNameOK(u"a b.txt"_s));
    for (const QString &bad : { u"a\\b"_s, u"a/b"_s, u"a:b"_s, u"a*b"_s, u"a?b"_s, u"a\"b"_s, u"a<b"_s,
             u"a>b"_s, u"a|b"_s, QString(u"a\0b"_s) }) {
        EXPECT_FALSE(xFileNameOK(bad)) << bad.toStdString();
    }
    EXPECT_TRUE(IsAbsolutePath(u"/x"_s));
    EXPECT_FALSE(IsAbsolutePath(u"a/b"_s));
    EXPECT_FALSE(IsAbsolutePath(u"c:"_s));
    EXPECT_FALSE(IsAbsolutePath(QString()));
    EXPECT_TRUE(IsLetter(u"c:"_s));
    EXPECT_TRUE(IsLetter(u"Z"_s));
    EXPECT_FALSE(IsLetter(u"1:"_s));
    EXPECT_FALSE(IsLetter(u"\u00e4"_s));
    EXPECT_FALSE(IsLetter(QString()));
    EXPECT_EQ(MakeLongPathW(u"/a"_s), u"/a"_s);
}

TEST(PathHelpers, TextHelpers)
{
    EXPECT_EQ(QuoteIfNeeded(u"a b"_s), u"\"a b\""_s);
    EXPECT_EQ(QuoteIfNeeded(u"a\"b"_s), u"a\"b"_s);
    EXPECT_EQ(QuoteIfNeeded(QString()), u"\"\""_s);
    EXPECT_EQ(TrimAtNullW(QString(u"ab\0cd"_s)), u"ab"_s);
    EXPECT_EQ(TrimAtNullW(u"abc"_s), u"abc"_s);
    const char16_t buffer[] = u"xy\0z";
    EXPECT_EQ(GetPointerToByteStringW(buffer), u"xy"_s);
    EXPECT_EQ(GetPointerToByteStringW(nullptr), QString());

    QList<FolderGroup> groups { { u"/a"_s, {} }, { u"/A"_s, {} }, { u"/a"_s, {} } };
    EXPECT_EQ(FindFolderGroup(u"/a"_s, groups), 0);
    EXPECT_EQ(FindFolderGroup(u"/A"_s, groups), 1);
    EXPECT_EQ(FindFolderGroup(u"/b"_s, groups), -1);
}

TEST(PathHelpers, Words)
{
    EXPECT_EQ(MAKELONG(0x8000, 1), 0x18000);
    EXPECT_EQ(MAKELONG(-1, -1), -1);
    EXPECT_EQ(MAKELPARAM(0x12345, 0x10002), 0x22345);
    EXPECT_EQ(HIWORD(qint32(0xFFFF0001u)), -1);
    EXPECT_EQ(HIWORD(0x7FFF0000), 32767);
    EXPECT_EQ(LOWORD(qint32(0x0001FFFFu)), 65535);
    EXPECT_EQ(HIWORDsigned(qint32(0x80000000u)), -32768);
    EXPECT_EQ(LOWORDsigned(0xFFFF), -1);
}

TEST(PathHelpers, HexToLong)
{
    const std::pair<QString, qint32> cases[] = {
        { u"0x1F"_s, 31 },
        { u"0X1fzz"_s, 31 },
        { u"&hff"_s, 255 },
        { u"&H"_s, 0 },
        { u"0xz"_s, 0 },
        { u"ff"_s, 255 },
        { u"f g"_s, 0 },
        { u""_s, 0 },
        { u"FFFFFFFF"_s, -1 },
        { u"7"_s, 7 },
        { u"&H7FFFFFFF"_s, 0x7FFFFFFF },
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(HexToLong(text), value) << text.toStdString();
}

TEST(PathHelpers, SplitCommandLine)
{
    const std::pair<QString, QStringList> cases[] = {
        { u"  a  b "_s, { u"a"_s, u""_s, u"b"_s } },
        { u"-s \"/home/u/my files\" x"_s, { u"-s"_s, u"\"/home/u/my files\""_s, u"x"_s } },
        { u"x \""_s, { u"x"_s, u"\""_s } },
        { u"\"a b"_s, { u"\"a b"_s } },
        { u"a\"b c\"d e"_s, { u"a\"b c\"d"_s, u"e"_s } },
        { u"\"\""_s, { u"\"\""_s } },
        { u"one"_s, { u"one"_s } },
    };
    for (const auto &[text, expected] : cases) {
        QStringList args;
        SplitCommandLineText(text, args);
        EXPECT_EQ(args, expected) << text.toStdString();
    }
    QStringList untouched { u"keep"_s };
    SplitCommandLineText(u"   "_s, untouched);
    SplitCommandLineText(QString(), untouched);
    EXPECT_EQ(untouched, QStringList { u"keep"_s });
}
