/*
 * Loads real temporary files into a box and checks text, formats, background, caret and scroll
 * position. Dark colours come from a shared source that a guard object sets and clears again, so
 * they do not leak into the next test. The size handed to the loader is chosen freely in places,
 * because the loader decides by that number and not by the file.
 */
#include "ui/toolkit/richtextload.h"

#include "tests/support/testenv.h"
#include "ui/runtime/controls/richtextbox.h"
#include "ui/toolkit/windowcolors.h"

#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    // The file is flushed and closed as f goes out of scope, so the loader finds all bytes on
    // disk.
    return path;
}

QByteArray utf16(const QString &text)
{
    // FF FE marks little-endian text. The units follow in the machine's own byte order, two bytes
    // each, so the mark fits only on a little-endian host.
    QByteArray b("\xFF\xFE", 2);
    b.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return b;
}

// Has to exist before RTB_LoadText is called, which reads the window colours first thing.
struct DarkScheme
{
    DarkScheme()
    {
        SetWindowColorsSource([] { return WindowColors { true, 0x202020, 0xE0E0E0 }; });
    }
    ~DarkScheme() { SetWindowColorsSource({}); }
};

} // namespace

TEST(RichTextLoad, RtfShowsItsLookOnWhite)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, u"doc.rtf"_s,
        R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}{\colortbl;\red200\green0\blue0;}\f0\fs28 Report\par )"
        R"({\b Bold line}\par {\i\cf1 red italic} and caf\'e9 \u8364?\par {\ul\strike both}})");
    DarkScheme dark;
    RichTextBox box;
    box.resize(360, 140);
    box.show();
    // 300 only has to lie below the limit, so that the document goes into the selection.
    RTB_LoadText(box, path, 300, RichTextBox::FormatRtf, false, u"..."_s, true);
    EXPECT_EQ(box.Text(), u"Report\nBold line\nred italic and café €\nboth"_s);
    EXPECT_EQ(box.palette().color(QPalette::Base), QColor(Qt::white));
    QTextCursor c(box.document()->findBlockByNumber(1));
    // charFormat describes the character before the cursor, so one step into the block reads the
    // "B" of "Bold line".
    c.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    QTextCursor red(box.document()->findBlockByNumber(2));
    red.movePosition(QTextCursor::NextCharacter);
    EXPECT_TRUE(red.charFormat().fontItalic());
    EXPECT_EQ(red.charFormat().foreground().color(), QColor(200, 0, 0));
    EXPECT_TRUE(box.updatesEnabled());
    test::saveGrab(&box, u"toolkit_richtext"_s);
}

TEST(RichTextLoad, LogsStartTextsAndErrors)
{
    QTemporaryDir dir;
    RichTextBox box;
    // Only the start text.
    RTB_LoadText(box, QString(), 0, RichTextBox::FormatUnicodeText, true, u"Kein Protokoll"_s, false);
    // With an empty file name the load is skipped, while scrolling to the end still takes place.
    EXPECT_EQ(box.Text(), u"Kein Protokoll"_s);
    EXPECT_EQ(box.SelStart(), box.TextLength());

    // A log that begins like the start text still counts as loaded.
    const QString log = writeFile(dir, u"log.txt"_s, utf16(u"...started\r\nline 2\r\n"_s));
    RTB_LoadText(box, log, 0, RichTextBox::FormatUnicodeText, false, u"..."_s, false);
    // The byte order mark is gone and each \r\n has become a single line break.
    EXPECT_EQ(box.Text(), u"...started\nline 2\n"_s);

    RTB_LoadText(
        box, dir.filePath(u"missing.txt"_s), 0, RichTextBox::FormatUnicodeText, false, u"..."_s, false);
    EXPECT_TRUE(box.Text().contains(u"missing.txt"_s));
    // 2 is ENOENT, the errno of the failed read.
    EXPECT_TRUE(box.Text().contains(u"ERROR: 2 - "_s)) << box.Text().toStdString();
    EXPECT_TRUE(box.updatesEnabled());
}

TEST(RichTextLoad, LargeFilesInDarkModeGetWhiteAndScrollToTheEnd)
{
    QTemporaryDir dir;
    QString text;
    // Gives 468890 UTF-16 units, thus 937782 bytes with the mark, well above the limit of 524288.
    for (int i = 0; i < 40000; ++i)
        text += u"line "_s + QString::number(i) + u"\r\n"_s;
    const QByteArray bytes = utf16(text);
    const QString path = writeFile(dir, u"big.txt"_s, bytes);
    DarkScheme dark;
    RichTextBox box;
    box.resize(300, 200);
    box.show();
    RTB_LoadText(box, path, bytes.size(), RichTextBox::FormatUnicodeText, true, u"..."_s, false);
    EXPECT_EQ(box.palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(box.SelStart(), box.TextLength());
    EXPECT_EQ(box.verticalScrollBar()->value(), box.verticalScrollBar()->maximum());

    // The same file with a size one below the limit: the argument decides, so the dark background
    // stays.
    RTB_LoadText(box, path, 524287, RichTextBox::FormatUnicodeText, false, u"..."_s, false);
    EXPECT_EQ(box.palette().color(QPalette::Base), QColor(0x20, 0x20, 0x20));
}
