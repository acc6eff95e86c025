/*
 * Checks loading, selection and colour of the rich-text box, and the conversion of RTF to plain
 * text. Files come from a temporary tree, with their bytes spelled out so that each decoder branch
 * is chosen on purpose. The test of oversized files reads in a child process with little memory,
 * so a failure there is seen as an exit code.
 */
#include "platform/files/filename.h"
#include "tests/support/inchild.h"
#include "tests/support/temptree.h"
#include "ui/runtime/controls/richtextbox.h"
#include "ui/runtime/controls/rtfplaintext.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <unistd.h>

using namespace velmor;
using namespace Qt::StringLiterals;

TEST(RichTextBox, LoadsTheThreeFormats)
{
    test::TempTree tree;
    QByteArray utf16("\xFF\xFE", 2);
    const QString logText = u"Zeile \u00e4\r\nZeile 2"_s;
    // utf16() gives the host's byte order, which matches the FF FE mark on a little-endian
    // machine; the size is in 16-bit units, hence times 2.
    utf16.append(reinterpret_cast<const char *>(logText.utf16()), logText.size() * 2);
    // A name that is not UTF-8 still opens.
    const QString log = FileNameFromBytes(tree.createFile("log\xff.txt", utf16));
    // FC cannot occur in UTF-8, so this file has to take the Windows-1252 fallback.
    const QString ansi = FileNameFromBytes(tree.createFile("ansi.txt", "Gr\xfc\xdf"));
    const QString utf8 = FileNameFromBytes(tree.createFile("utf8.txt", "Gr\xc3\xbc\xc3\x9f"));
    const QString rtf = FileNameFromBytes(tree.createFile("doc.rtf",
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
        "\\f0 Hallo \\'e4\\par {\\*\\generator x}Welt\\tab \\u8364?\\}}"));
    RichTextBox box;
    qint32 number = 0;
    QString error;
    ASSERT_TRUE(box.LoadFile(log, RichTextBox::FormatUnicodeText, false, number, error))
        << error.toStdString();
    EXPECT_EQ(box.Text(), u"Zeile \u00e4\nZeile 2"_s);
    ASSERT_TRUE(box.LoadFile(ansi, RichTextBox::FormatText, false, number, error));
    EXPECT_EQ(box.Text(), u"Gr\u00fc\u00df"_s);
    ASSERT_TRUE(box.LoadFile(utf8, RichTextBox::FormatText, false, number, error));
    EXPECT_EQ(box.Text(), u"Gr\u00fc\u00df"_s);
    ASSERT_TRUE(box.LoadFile(rtf, RichTextBox::FormatRtf, false, number, error));
    EXPECT_EQ(box.Text(), u"Hallo \u00e4\nWelt\t\u20ac}"_s);

    box.setText(u"..."_s);
    // Start first, then length: setting the start would drop a selection made before it.
    box.setSelStart(0);
    box.setSelLength(box.TextLength());
    ASSERT_TRUE(box.LoadFile(ansi, RichTextBox::FormatText, true, number, error));
    EXPECT_EQ(box.Text(), u"Gr\u00fc\u00df"_s); // the selection was replaced

    EXPECT_FALSE(box.LoadFile(tree.path() + u"/missing.txt"_s, 1, false, number, error));
    EXPECT_EQ(number, ENOENT);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(box.Text(), u"Gr\u00fc\u00df"_s); // unchanged after a failed load
    EXPECT_FALSE(box.LoadFile(tree.path(), 1, false, number, error)); // a folder is no file
}

// A log to show is a regular file a box can hold: a larger one (a sparse file here) is
// refused by its size in a child that may map only 128 MiB more, and a link to /dev/zero
// is refused at once.
TEST(RichTextBox, OnlyLogsOfBoundedSizeAreLoaded)
{
    test::TempTree tree;
    const QByteArray huge = tree.createFile("huge.log", "\xFF\xFEx\0");
    // Two bytes over the limit: 256 * 1024 * 1024 + 2 = 268435458. truncate only extends the
    // length, so the disk need not hold that much.
    ASSERT_EQ(::truncate(huge.constData(), RichTextBox::LoadLimit + 2), 0);
    ASSERT_EQ(::symlink("/dev/zero", tree.absolute("zero.log").constData()), 0);
    struct Case
    {
        QByteArray path;
        QString reason;
    };
    const Case cases[] = {
        { huge, u"File too large: 268435458 bytes (at most 268435456)"_s },
        { tree.absolute("zero.log"), u"Not a regular file: a character device"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.constData());
        // 128 MiB is half the limit, so reading the file first and checking its size later would
        // not fit.
        const test::ChildOutcome outcome = test::RunInChild(
            [&] {
                QString text, error;
                qint32 number = 0;
                if (RichTextBox::ReadFileText(
                        FileNameFromBytes(c.path), RichTextBox::FormatUnicodeText, text, number, error))
                    return 1;
                // Exit code 1 means the file was read, 2 that it was refused with another text or
                // without an error number.
                return error == c.reason && number != 0 ? 0 : 2;
            },
            10, qint64(128) << 20);
        EXPECT_EQ(outcome.code, 0);
    }
}

TEST(RichTextBox, SelectionColourAndAppend)
{
    RichTextBox box;
    box.setText(u"abc"_s);
    box.setSelStart(0);
    box.setSelLength(3);
    box.setSelColor(0x0000FF); // red in OLE order
    EXPECT_EQ(box.SelColor(), 0x0000FF);
    box.AppendText(u"\ndef"_s, 0x00FF00);
    EXPECT_EQ(box.Text(), u"abc\ndef"_s);
    // The line break counts as one: 3 + 1 + 3 = 7.
    EXPECT_EQ(box.TextLength(), 7);
    box.setSelStart(box.TextLength());
    EXPECT_EQ(box.SelStart(), 7);
}

TEST(RtfPlainText, UnicodeSkipCountAndDestinations)
{
    EXPECT_EQ(RtfToPlainText("{\\rtf1\\uc2 a\\u20320xx b}"), u"a\u4f60 b"_s);
    // The title sits in a group nested in \info and must go with it; the space after \line merely
    // ends the control word.
    EXPECT_EQ(RtfToPlainText("{\\rtf1{\\info{\\title T}}x\\line y}"), u"x\ny"_s);
    EXPECT_EQ(RtfToPlainText("{\\rtf1 \\{x\\\\\\}"), u"{x\\}"_s); // unbalanced input ends cleanly
}
