/*
 * Checks the options and the run of the file manager on two levels. The first three tests work on
 * a plain settings struct: which defaults an empty file gives, how choosing an action or ticking a
 * link changes other options, and how values pass through the ini file and back. The window tests
 * then drive the real widget through its controls and compare control states, message texts, the
 * log and the saved profile. They share a fixture that points the global profile path into a
 * temporary folder before a window is built, because the window reads its options from there and
 * writes them back on closing.
 */
#include "filemanager/frmfilemanager.h"
#include "tests/support/filemanager/testresult.h"
#include "tests/support/filemanager/testtree.h"

#include "platform/compat/msgboxhook.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "records/searchstate.h"
#include "tests/support/captionfit.h"
#include "tests/support/testenv.h"
#include "ui/runtime/commandbars/imagemanager.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/commandbuttonw.h"
#include "ui/runtime/controls/framew.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/optionbuttonw.h"
#include "ui/runtime/controls/richtextbox.h"
#include "ui/runtime/controls/textboxw.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;
using namespace velmor::test;

// The grabs of the second program, at scale 2, get names of their own.
QString GrabName(const QString &name)
{
    // Only the exact text 2 adds the suffix; an unset variable or a value such as 2.0 keeps the
    // plain name.
    return qEnvironmentVariable("QT_SCALE_FACTOR") == u"2"_s ? name + u"-scale2"_s : name;
}

// Answers a run's questions without a message box and counts them, so a test can tell how many
// were put. The comma expressions raise the counter first and then return the fixed answer: yes to
// confirm, no to askStop, whose dontAskAgain argument stays untouched.
struct Answers : FileManagerQuestions
{
    int asked = 0;
    bool confirm(const QString &, const QString &) override { return ++asked, true; }
    bool askStop(const QString &, const QString &, bool &) override { return ++asked, false; }
    void warn(const QString &) override { ++asked; }
};

TEST(FileManagerOptions, EmptySettingsGiveTheDefaults)
{
    QTemporaryDir dir;
    // The file is not created beforehand, so each value checked below is a default and not
    // something read.
    const FileManagerSettings s = LoadFileManagerSettings(dir.filePath(u"none.ini"_s));
    EXPECT_EQ(s.Aktion, 0);
    EXPECT_EQ(s.GroupAction, 0);
    EXPECT_EQ(s.IgnoreGroupsAllFilesSelected, 1);
    EXPECT_EQ(s.DateienEntfernen, 1);
    EXPECT_EQ(s.LogNoActions, 1);
    EXPECT_EQ(s.SecureHint, 1);
    EXPECT_EQ(s.Ordnerstruktur, 1);
    EXPECT_EQ(s.CreateSubfolder, 1);
    EXPECT_EQ(s.DeleteIfRecycleBinNotExist, 0);
    EXPECT_EQ(s.Rename, u"DUPLIKAT %1%2"_s);
    EXPECT_EQ(s.CreateSubfolderText.size(), 32);
    const FileManagerEnabled e = EnabledControls(s);
    EXPECT_FALSE(e.folderFrame);
    EXPECT_FALSE(e.rename);
    EXPECT_TRUE(e.links);
}

TEST(FileManagerOptions, ActionsLinksAndSubfolderTable)
{
    // Each row gives the action, the two links and the subfolder option, then the five states
    // expected from them. Compare the two rows for action 2: with the hard link ticked delEmpty is
    // false, without it delEmpty is true.
    const struct
    {
        int action, shortcut, hardlink, subfolder;
        bool links, folder, sub, rename, delEmpty;
    } cases[] = {
        { 0, 0, 0, 1, true, false, false, false, true },
        { 0, 1, 0, 1, true, false, false, false, false },
        { 1, 0, 0, 1, false, true, true, false, false },
        { 1, 0, 0, 0, false, true, false, false, false },
        { 2, 0, 1, 1, true, true, true, false, false },
        { 2, 0, 0, 0, true, true, false, false, true },
        { 3, 0, 0, 1, true, false, false, false, true },
        { 4, 0, 0, 1, false, false, false, true, false },
    };
    for (const auto &c : cases) {
        FileManagerSettings s;
        s.CreateSubfolder = c.subfolder;
        // The action has to come before the links, since choosing one can clear them, as action 1
        // does further down.
        ChooseAction(s, c.action);
        if (c.shortcut)
            TickLink(s, 0, true);
        if (c.hardlink)
            TickLink(s, 1, true);
        const FileManagerEnabled e = EnabledControls(s);
        // Names the failing row by its inputs: action 2 with hard link and subfolder reads 2011.
        const std::string row = std::to_string(c.action) + std::to_string(c.shortcut)
            + std::to_string(c.hardlink) + std::to_string(c.subfolder);
        EXPECT_EQ(e.links, c.links) << row;
        EXPECT_EQ(e.folderFrame, c.folder) << row;
        EXPECT_EQ(e.subfolder, c.sub) << row;
        EXPECT_EQ(e.rename, c.rename) << row;
        EXPECT_EQ(e.delEmptyFolders, c.delEmpty) << row;
    }
    // Links exclude each other and untick the empty-folder option; copy unticks both links.
    FileManagerSettings s;
    s.DelEmptyFolders = 1;
    TickLink(s, 0, true);
    TickLink(s, 1, true);
    EXPECT_EQ(s.OptionShortcut, 0);
    EXPECT_EQ(s.OptionHardlink, 1);
    EXPECT_EQ(s.DelEmptyFolders, 0);
    s.SetFileSizeToZero = 1;
    // Set to 0 by hand to show the difference: action 1 leaves it at 0, action 0 puts it back to
    // 1.
    s.IgnoreGroupsAllFilesSelected = 0;
    ChooseAction(s, 1);
    EXPECT_EQ(s.OptionHardlink, 0);
    EXPECT_EQ(s.SetFileSizeToZero, 0);
    EXPECT_EQ(s.IgnoreGroupsAllFilesSelected, 0);
    ChooseAction(s, 0);
    EXPECT_EQ(s.IgnoreGroupsAllFilesSelected, 1);
}

TEST(FileManagerOptions, WriteOrderAndDamagedValuesTakeTheirDefault)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(u"profile.ini"_s);
    FileManagerSettings s;
    s.Aktion = 2;
    s.Ordner = u"/backup"_s;
    s.OptionHardlink = 1;
    SaveFileManagerSettings(s, ini);
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    // The text starts after the two bytes of the byte order mark. The length is halved because
    // fromUtf16 counts 16-bit units, not bytes.
    const QString text
        = QString::fromUtf16(reinterpret_cast<const char16_t *>(raw.constData() + 2), (raw.size() - 2) / 2);
    // indexOf gives -1 for a missing key, which is not greater than this start value, so even a
    // missing first key fails the check.
    qsizetype at = -1;
    for (const QString &key : FileManagerSettingsWriteOrder()) {
        // The line break before and the equals sign after make this match a whole key; a bare
        // search for Aktion would already hit the section name Aktionen.
        const qsizetype next = text.indexOf(u"\r\n"_s + key + u'=');
        EXPECT_GT(next, at) << qPrintable(key);
        at = next;
    }
    FileManagerSettings back = LoadFileManagerSettings(ini);
    EXPECT_EQ(back.Aktion, 2);
    EXPECT_EQ(back.Ordner, u"/backup"_s);
    EXPECT_EQ(back.OptionHardlink, 1);

    // A damaged value takes its default and the keys after it still load.
    ProfileWriteItemWide(u"Aktionen"_s, u"Aktion"_s, u"9"_s, ini);
    ProfileWriteItemWide(u"Aktionen"_s, u"LogNoActions"_s, u"x"_s, ini);
    ProfileWriteItemWide(u"Aktionen"_s, u"SecureDelete"_s, u"1"_s, ini);
    back = LoadFileManagerSettings(ini);
    // Actions run from 0 to 4, so 9 falls back to 0; x is no number, so LogNoActions falls back to
    // 1.
    EXPECT_EQ(back.Aktion, 0);
    EXPECT_EQ(back.LogNoActions, 1);
    EXPECT_EQ(back.SecureDelete, 1);
    EXPECT_EQ(back.Ordner, u"/backup"_s);
}

// Gives each window test its own folder, profile and root row. The previous global profile path is
// kept and put back afterwards, so that later tests don't inherit a path into a deleted folder.
class Window : public ::testing::Test, protected test::ResultFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        host.run.State.store(0);
        context.searchLogFile = dir.filePath(u"search.txt"_s);
        m_OldProfile = g_ProfileFile;
        g_ProfileFile = dir.filePath(u"profile.ini"_s);
        QDir().mkpath(dir.filePath(u"t"_s));
        sources.paths = { dir.filePath(u"t"_s) };
        sources.protectedFlags = { 0 };
        sources.serials = { 1 };
        root = files.Report_Create_Root_Node();
    }
    void TearDown() override { g_ProfileFile = m_OldProfile; }

    QTemporaryDir dir;
    QString m_OldProfile;
    TreeListRowId root = 0;
};

TEST_F(Window, OpensWithTheDefaultsAndKeepsDependentStates)
{
    // No delete follows: the window deletes itself on closing, so the pointer must not be used
    // after close.
    auto *w = new frmFileManager(context, u"1"_s);
    w->show();
    // The program's icon, as the main and result windows have it.
    ASSERT_FALSE(w->windowIcon().isNull());
    // QIcon has no comparison operator, so both icons are rendered at 32 pixels and compared as
    // images.
    EXPECT_EQ(w->windowIcon().pixmap(32).toImage(),
        ImageManager::instance().namedIcon(u"AAA"_s).pixmap(32).toImage());
    EXPECT_TRUE(w->optAktion[0]->Value());
    EXPECT_TRUE(w->optGroupAction[0]->Value());
    EXPECT_EQ(w->chkIgnoreGroupsAllFilesSelected->Value(), 1);
    EXPECT_EQ(w->chkDeleteIfRecycleBinNotExist->Value(), 0);
    EXPECT_FALSE(w->krFrame[3]->isEnabled());
    EXPECT_FALSE(w->txtRename->isEnabled());
    EXPECT_EQ(w->txtRename->Text(), u"DUPLIKAT %1%2"_s);
    EXPECT_EQ(w->cboExit->Text(), u"Dateimanager schließen"_s);
    EXPECT_CAPTIONS_FIT(w);
    EXPECT_TEXTS_FIT(w);
    saveGrab(w, GrabName(u"filemanager-options"_s));

    // Setting a value from code also updates the dependent controls: ticking the second link
    // unticks the first.
    w->chkLinks[0]->setValue(1);
    w->chkLinks[1]->setValue(1);
    EXPECT_EQ(w->chkLinks[0]->Value(), 0);
    EXPECT_FALSE(w->chkDelEmptyFolders->isEnabled());
    w->chkLinks[1]->setValue(0);
    EXPECT_TRUE(w->chkDelEmptyFolders->isEnabled());

    w->optAktion[1]->setValue(true);
    EXPECT_TRUE(w->krFrame[3]->isEnabled());
    EXPECT_FALSE(w->chkLinks[0]->isEnabled());
    EXPECT_TRUE(w->txtSubfolder->isEnabled());
    w->chkCreateSubfolder->setValue(0);
    EXPECT_FALSE(w->txtSubfolder->isEnabled());
    EXPECT_EQ(w->lblInfo2->text(), u"-"_s);

    // Copy with a folder box of blanks is refused; the options stay.
    ScriptedMsgBox boxes;
    w->txtOrdner->setText(u"   "_s);
    w->OKButton_Click();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.requests()[0].Prompt, u"Es wurde kein Ordner festgelegt!"_s);
    EXPECT_FALSE(w->picDelete->isVisible());
    bool closed = false;
    // Must be set before close, which is expected to call it before returning.
    w->onClosed = [&](bool, bool) { closed = true; };
    w->close();
    EXPECT_TRUE(closed);
    // The chosen action is saved on closing although no run took place; the question mark would
    // appear if the key were missing.
    EXPECT_EQ(ProfileGetItemWide(u"Aktionen"_s, u"Aktion"_s, u"?"_s, g_ProfileFile), u"1"_s);
}

TEST_F(Window, OkRunsTheBatchAndThePanelShowsItsLog)
{
    const QString a = dir.filePath(u"t/a"_s), b = dir.filePath(u"t/b"_s);
    ASSERT_TRUE(WriteFile(a, "same") && WriteFile(b, "same"));
    const TreeListRowId g = grid.addChild(root, u"g"_s);
    for (const QString &p : { a, b }) {
        const TreeListRowId row = grid.addChild(g, p);
        grid.setCell(row, u"path"_s, dir.filePath(u"t"_s));
        grid.setCell(row, u"dupname"_s, p.mid(p.lastIndexOf(u'/') + 1));
        grid.setCell(row, u"qnr"_s, 0);
        grid.setCell(row, u"archiv"_s, 0);
        ++counters.DupCount;
    }
    // Only the second file, b, is checked, hence the log's 1 of 1 for a group of two.
    marking.File_Select(grid.child(g, 1), true);
    marking.Report_Set_Group_Checkbox_Image(g);
    // Has to be written before the window is built, which is when the options are loaded.
    ProfileWriteItemWide(u"Aktionen"_s, u"LogNoActions"_s, u"0"_s, g_ProfileFile);

    Answers answers;
    auto *w = new frmFileManager(context, u"1"_s);
    w->questions = &answers;
    w->resize(900, 600);
    w->show();
    // The batch is finished when this call returns, so the results can be checked without waiting.
    w->OKButton_Click();
    EXPECT_EQ(answers.asked, 1); // the safety notice
    EXPECT_FALSE(Exists(b));
    EXPECT_TRUE(w->picDelete->isVisible());
    EXPECT_EQ(w->cmdDeleteCancel->text(), u"Schließen"_s);
    EXPECT_EQ(w->Label2->text(), u"100%"_s);
    EXPECT_TRUE(w->rtfLog->toPlainText().contains(u"Dateien gelöscht: 1 von 1"_s));
    saveGrab(w, GrabName(u"filemanager-panel"_s));
    EXPECT_CAPTIONS_FIT(w);
    EXPECT_TEXTS_FIT(w);
    // After the run the same button, now labelled Schließen, closes the window instead of
    // cancelling.
    w->cmdDeleteCancel_Click(); // closes
    QApplication::processEvents();
}

} // namespace
} // namespace velmor
