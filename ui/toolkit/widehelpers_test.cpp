/*
 * Checks the helpers for drops, captions, the clipboard and columns, the reading back of escaped
 * names, and the opening of help topics. The help tests build a small manual in a temporary
 * folder, point the global g_HelpFile at it and install a recording shell, so that they can see
 * what would have been opened. Both the global and the shell handler are shared by the process, so
 * the tests save the old values and put them back at the end.
 */
#include "ui/toolkit/widehelpers.h"

#include "platform/compat/msgboxhook.h"
#include "platform/files/filename.h"
#include "platform/globals.h"
#include "ui/runtime/treelist/treelisttext.h"
#include "platform/encoding/rtfescape.h"
#include "ui/toolkit/help.h"
#include "ui/toolkit/helpviewer.h"
#include "tests/support/ui/toolkit/recordingshell.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTreeView>
#include <QWidget>

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

TEST(WideHelpers, DroppedNamesKeepEveryByte)
{
    QMimeData data;
    // Of the four lines two survive: the comment and the http address are skipped, while
    // "localhost" counts as this machine. The lone byte FF is not valid UTF-8, so it shows whether
    // decoding loses anything.
    data.setData(u"text/uri-list"_s,
        QByteArray("file:///tmp/caf%FF.txt\r\n# comment\r\nfile://localhost/tmp/a%20b\r\nhttp://x/y\r\n"));
    QStringList names;
    ASSERT_TRUE(GetDroppedFileNames(&data, names));
    ASSERT_EQ(names.size(), 2);
    // Compared as bytes, since the name has no plain text form.
    EXPECT_EQ(FileNameToBytes(names.at(0)), QByteArray("/tmp/caf\xff.txt"));
    EXPECT_EQ(names.at(1), u"/tmp/a b"_s);

    // Plain text brings no text/uri-list format, so there is nothing to read.
    QMimeData text;
    text.setText(u"plain"_s);
    EXPECT_FALSE(GetDroppedFileNames(&text, names));
    EXPECT_FALSE(GetDroppedFileNames(nullptr, names));
}

TEST(WideHelpers, EscapedNameReadsBackFromTheGrid)
{
    // A name that is not UTF-8, with braces, a backslash and CJK.
    const QString name = FileNameFromBytes(QByteArrayView("/tmp/{a}\\b\xff 日本 \xe4.txt"));
    const QString rtf = GetRtfUnicodeEscapedString2(name, true);
    EXPECT_EQ(RichTextToPlain(rtf), name);
}

TEST(WideHelpers, CaptionClipboardAndColumns)
{
    QWidget w;
    SetFormCaptionW(&w, u"Ergebnis – 日本"_s, true);
    EXPECT_EQ(w.windowTitle(), u"Ergebnis – 日本"_s);
    EXPECT_EQ(w.property("m_sCaption").toString(), u"Ergebnis – 日本"_s);
    EXPECT_TRUE(SetClipboardTextW(u"line\nÄ"_s));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"line\nÄ"_s);
    // Only the order of the two widths is checked, as the pixel values depend on the font.
    EXPECT_GT(GetTextWidthW(u"WWW"_s, w.font()), GetTextWidthW(u"i"_s, w.font()));

    // Seven columns, one more than the fixed plan knows, so that the last one tests the hiding of
    // extra columns.
    QStandardItemModel model(1, 7);
    for (int c = 0; c < 7; ++c)
        model.setItem(0, c, new QStandardItem(u"a fairly long text"_s));
    QTreeView list;
    list.setModel(&model);
    list.setObjectName(u"lvwSource"_s);
    ListView_AutosizeColumns(&list, true);
    EXPECT_FALSE(list.isColumnHidden(0));
    // The model counts from 0 and the plan from 1: index 1 is column 2, and index 4 below is
    // column 5.
    EXPECT_EQ(list.header()->sectionSize(1), 27);
    EXPECT_TRUE(list.isColumnHidden(2));
    EXPECT_TRUE(list.isColumnHidden(3));
    EXPECT_EQ(list.header()->sectionSize(4), 27);
    EXPECT_FALSE(list.isColumnHidden(5));
    EXPECT_TRUE(list.isColumnHidden(6));
    // Under another name the plan no longer applies, and the columns hidden by the first call must
    // come back.
    list.setObjectName(u"lvwOther"_s);
    ListView_AutosizeColumns(&list, false);
    for (int c = 0; c < 7; ++c)
        EXPECT_FALSE(list.isColumnHidden(c)) << c;
}

TEST(HelpTopics, OnlyWellFormedTopicsOpen)
{
    // Accepted are page names ending in ".htm", with or without an anchor. The refused ones
    // contain a path, another ending, a space in the anchor or a script address.
    EXPECT_TRUE(IsHelpTopic(u"index.htm"_s));
    EXPECT_TRUE(IsHelpTopic(u"filter_file.htm#list"_s));
    EXPECT_TRUE(IsHelpTopic(u"search-x.htm#a-1"_s));
    EXPECT_FALSE(IsHelpTopic(u"../etc/passwd"_s));
    EXPECT_FALSE(IsHelpTopic(u"index.html"_s));
    EXPECT_FALSE(IsHelpTopic(u"a.htm#x y"_s));
    EXPECT_FALSE(IsHelpTopic(u"javascript:alert(1).htm"_s));

    // Missing pages: the user is told, with the expected folder.
    QTemporaryDir dir;
    const QString saved = g_HelpFile;
    // The pages are expected in a folder beside this file, named like it without ".chm". The file
    // itself is not created; the folder alone decides the checks below.
    g_HelpFile = dir.filePath(u"VelmorManual.chm"_s);
    ScriptedMsgBox boxes;
    EXPECT_TRUE(CHMisMissing());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.requests().first().Prompt.contains(dir.filePath(u"VelmorManual"_s)));
    QDir(dir.path()).mkdir(u"VelmorManual"_s);
    EXPECT_FALSE(CHMisMissing());
    QFile page(dir.filePath(u"VelmorManual/filter_file.htm"_s));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body>Filter</body></html>");
    page.close();

    RecordingShell shell;
    // The shell is a local object, so the previous handler has to be back in place before this
    // scope ends.
    ShellHandler *previous = SetShellHandler(&shell);
    ShowHelpTopic(u"filter_file.htm#list"_s);
    // The malformed topic must not reach the shell, which is why one opened address is expected
    // after two calls.
    ZeigeHelpTopic(u"../../etc/passwd"_s);
    SetShellHandler(previous);
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened.first().toLocalFile(), dir.filePath(u"VelmorManual/filter_file.htm"_s));
    // The anchor is checked separately because toLocalFile() leaves it out.
    EXPECT_EQ(shell.opened.first().fragment(), u"list"_s);
    g_HelpFile = saved;
}

namespace {

// A desktop where no program shows web pages.
struct ShellWithoutBrowser : RecordingShell
{
    // Everything else still records as in the base, so an empty list of opened addresses proves
    // that nothing went to the shell.
    bool hasBrowser() const override { return false; }
};

} // namespace

// Without a browser the page shows in the program's own viewer, at its anchor;
// a page that cannot be read is named in a box with the reason, and nothing opens.
TEST(HelpTopics, WithoutABrowserThePageShowsInTheProgramsViewer)
{
    QTemporaryDir dir;
    const QString saved = g_HelpFile;
    g_HelpFile = dir.filePath(u"VelmorManual.chm"_s);
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"VelmorManual"_s));
    QFile page(dir.filePath(u"VelmorManual/filter_file.htm"_s));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // The margin of 3000 pixels puts the anchor far below the visible part, so the scroll bar
    // leaves 0 only if the viewer really jumps to it.
    page.write("<html><head><title>Dateifilter</title></head><body><p>Oben</p>"
               "<p style=\"margin-top:3000px\"><a name=\"list\"></a>Liste</p></body></html>");
    // Closing writes the buffered text to disk before the viewer reads the page.
    page.close();
    ShellWithoutBrowser shell;
    ShellHandler *previous = SetShellHandler(&shell);
    ScriptedMsgBox boxes;

    ShowHelpTopic(u"filter_file.htm#list"_s);
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_EQ(boxes.count(), 0);
    HelpViewer *viewer = SharedHelpViewer(nullptr);
    ASSERT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->browser()->source().toLocalFile(), page.fileName());
    EXPECT_EQ(viewer->browser()->source().fragment(), u"list"_s);
    EXPECT_TRUE(viewer->browser()->toPlainText().contains(u"Liste"_s));
    EXPECT_TRUE(viewer->windowTitle().contains(u"Dateifilter"_s));
    // Lets pending layout and scroll events run before the scroll position is read.
    QCoreApplication::processEvents();
    EXPECT_GT(viewer->browser()->verticalScrollBar()->value(), 0);

    // A page the manual lacks, and one that cannot be read.
    ShowHelpTopic(u"missing.htm"_s);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.requests().last().Prompt.contains(dir.filePath(u"VelmorManual/missing.htm"_s)));
    EXPECT_TRUE(boxes.requests().last().Prompt.contains(u"No such file"_s, Qt::CaseInsensitive))
        << boxes.requests().last().Prompt.toStdString();
    // Root reads any file: a folder in the page's place cannot be read by anyone.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"VelmorManual/folder.htm"_s));
    ShowHelpTopic(u"folder.htm"_s);
    // The boxes add up over the test: the missing page was the first, the folder is the second.
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.requests().last().Prompt.contains(dir.filePath(u"VelmorManual/folder.htm"_s)));
    EXPECT_TRUE(boxes.requests().last().Prompt.contains(u"directory"_s))
        << boxes.requests().last().Prompt.toStdString();
    EXPECT_TRUE(shell.opened.isEmpty());
    SetShellHandler(previous);
    // The shared viewer would otherwise stay open after this test; its pointer must not be used
    // from here on.
    delete viewer;
    g_HelpFile = saved;
}
