/*
 * Runs the picker on a small temporary folder tree with real files and a link that leads back up.
 * Most checks skip the event loop: open() applies the request, the test moves the selection or
 * ticks boxes in the tree, calls cmdOK_Click and reads m_Items. The tests of the request hooks
 * need the dialog running, so they queue a timer that presses OK from inside its event loop.
 * Settings go to an INI file in the temporary tree, and message box prompts are collected in a
 * list.
 */
#include "dialogs/picker/frmfilefolderdialog.h"

#include "tests/support/dialogs/dialogtestenv.h"
#include "platform/compat/msgboxhook.h"
#include "platform/gui/olecolor.h"
#include "platform/formats/inifile.h"
#include "platform/desktop/shellops.h"
#include "tests/support/temptree.h"
#include "tests/support/captionfit.h"
#include "tests/support/testenv.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/textboxw.h"
#include "ui/runtime/folderview/folderview.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

// Finds children the tree has already listed, so the parent must be expanded first. A missing
// parent gives null, which lets a failed search be passed on.
FolderNode *ChildNamed(FolderNode *parent, const QString &name)
{
    for (FolderNode *c = parent ? parent->Child(0) : nullptr; c; c = c->NextSibling())
        if (c->Name() == name)
            return c;
    return nullptr;
}

// A tick as the user gives it, through the tree's check box.
void tick(frmFileFolderDialog &p, FolderNode *node, bool on)
{
    FolderTreeModel *m = p.fvwOrdner->treeModel();
    // Setting the check state through the model makes the picker's NodeChecked handler run, and
    // the Ctrl tests depend on that.
    m->setData(m->indexOf(node), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

class PickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDefaultIniFile(tree.path() + u"/config4.ini"_s);
        // The text files are chosen for the filter test: one matching name, one in capitals, and
        // one extension each that is too long and too short. The link "zurueck" in Bilder points
        // to Daten, its own grandparent folder in the path, so a walk that followed links would
        // never end.
        tree.createFile("Daten/Bilder/a.jpg");
        tree.createFile("Daten/Texte/a.txt");
        tree.createFile("Daten/Texte/B.TXT");
        tree.createFile("Daten/Texte/c.text");
        tree.createFile("Daten/Texte/d.tx");
        ::symlink(tree.absolute("Daten").constData(), tree.absolute("Daten/Bilder/zurueck").constData());
        previous = SetMsgBoxHandler([this](const MsgBoxRequest &r) {
            messages << r.Prompt;
            return 1;
        });
    }
    void TearDown() override
    {
        // The handler holds the fixture's address and must be replaced before the fixture goes.
        SetMsgBoxHandler(previous);
        SetDefaultIniFile(QString());
    }
    // A picker rooted at the tree, its top node opened.
    void open(frmFileFolderDialog &p)
    {
        // Form_Activate applies the request once, so a test has to set its members before calling
        // open(); a later show() does not apply them again.
        p.m_RootOrdner = tree.path();
        p.Form_Activate();
        p.fvwOrdner->setExpanded(p.fvwOrdner->FirstNode(), true);
    }
    QString at(const char *relative) const { return tree.path() + u'/' + QString::fromUtf8(relative); }

    test::TempTree tree;
    QStringList messages;
    MsgBoxHandler previous;
};

TEST_F(PickerTest, OkRulesPerMode)
{
    { // The path box comes back as typed, without a test; an empty box gives nothing.
        frmFileFolderDialog p;
        open(p);
        p.txtPath->setText(u"/nicht/da "_s);
        p.cmdOK_Click();
        // The space at the end must survive, since the picker does not trim.
        EXPECT_EQ(p.m_Items, QStringList { u"/nicht/da "_s });
        p.txtPath->setText(QString());
        p.cmdOK_Click();
        EXPECT_TRUE(p.m_Items.isEmpty());
    }
    { // Single mode: the selected folder; the root "/" stays "/"; a virtual folder gives nothing.
        frmFileFolderDialog p;
        // With the path box off, OK takes its answer from the tree.
        p.m_TextBox = false;
        p.m_Ordnervorgabe = at("Daten/Bilder");
        open(p);
        EXPECT_EQ(p.GetSelectedPath(p.fvwOrdner->SelectedNode()), at("Daten/Bilder"));
        p.cmdOK_Click();
        EXPECT_EQ(p.m_Items, QStringList { at("Daten/Bilder") });
    }
    {
        frmFileFolderDialog p;
        p.m_TextBox = false;
        p.Form_Activate(); // the computer and the network
        FolderNode *computer = p.fvwOrdner->FirstNode();
        ASSERT_TRUE(computer && computer->IsSpecialFolder(17));
        p.fvwOrdner->setSelected(computer, true);
        p.cmdOK_Click();
        // The computer node has no real path, so neither the search nor the fallback to the
        // selected node finds anything to return.
        EXPECT_TRUE(p.m_Items.isEmpty());
        ASSERT_TRUE(p.fvwOrdner->LocatePath(u"/"_s));
        EXPECT_EQ(p.GetSelectedPath(p.fvwOrdner->SelectedNode()), u"/"_s);
    }
    { // A start folder that is gone: its parent is located instead.
        frmFileFolderDialog p;
        p.m_Ordnervorgabe = at("Daten/weg");
        open(p);
        EXPECT_EQ(p.txtPath->Text(), at("Daten"));
    }
    { // File mode: a folder click disables OK, a file enables it; the file is returned.
        frmFileFolderDialog p;
        p.m_TextBox = false;
        p.m_ShowFiles = true;
        p.m_Ordnervorgabe = at("Daten/Texte/a.txt");
        open(p);
        FolderNode *folder = p.fvwOrdner->SelectedNode()->Parent();
        // Emitting the signal stands for the user's click and runs SetTextBoxPath, which switches
        // OK on or off.
        emit p.fvwOrdner->NodeClick(folder);
        EXPECT_FALSE(p.cmdOK->isEnabled());
        ASSERT_TRUE(p.fvwOrdner->LocatePath(at("Daten/Texte/a.txt")));
        emit p.fvwOrdner->NodeClick(p.fvwOrdner->SelectedNode());
        EXPECT_TRUE(p.cmdOK->isEnabled());
        p.cmdOK_Click();
        EXPECT_EQ(p.m_Items, QStringList { at("Daten/Texte/a.txt") });
    }
}

TEST_F(PickerTest, CtrlTickCoversTheListedBranchAndNeverEntersALink)
{
    frmFileFolderDialog p;
    p.m_Checkboxes = true;
    bool ctrl = true;
    // Reads the local variable by reference, so the test can press and release Ctrl between the
    // ticks.
    p.ctrlDown = [&] { return ctrl; };
    open(p);
    FolderNode *daten = ChildNamed(p.fvwOrdner->FirstNode(), u"Daten"_s);
    p.fvwOrdner->setExpanded(daten, true);
    FolderNode *bilder = ChildNamed(daten, u"Bilder"_s);
    p.fvwOrdner->setExpanded(bilder, true);
    FolderNode *back = ChildNamed(bilder, u"zurueck"_s);
    ASSERT_NE(back, nullptr);
    p.fvwOrdner->setExpanded(back, true); // the loop opened once by the user
    // The link needs a listed child here, or the later check that the child stays unticked would
    // have nothing to look at.
    ASSERT_GT(back->ChildCount(), 0);

    tick(p, daten, true);
    EXPECT_TRUE(ChildNamed(daten, u"Texte"_s)->Ticked());
    EXPECT_TRUE(back->Ticked());
    EXPECT_FALSE(back->Child(0)->Ticked()); // not entered
    p.cmdOK_Click();
    // The result follows the tree, each folder before its subfolders. The link comes back under
    // its own path because chkSymbolicLinks is still off.
    EXPECT_EQ(p.m_Items,
        (QStringList { at("Daten"), at("Daten/Bilder"), at("Daten/Bilder/zurueck"), at("Daten/Texte") }));

    // The linked folder instead of the link.
    p.chkSymbolicLinks->setValue(1);
    EXPECT_EQ(p.GetSelectedPath(back), at("Daten"));

    // Ctrl + clearing clears the branch; without Ctrl one node changes.
    tick(p, daten, false);
    EXPECT_FALSE(bilder->Ticked());
    ctrl = false;
    // Ctrl is up now, so Daten alone is ticked and Bilder stays clear.
    tick(p, daten, true);
    EXPECT_FALSE(bilder->Ticked());
    // Ticked nodes that fail the rules give nothing, even with a usable selection.
    ctrl = true;
    // Clearing with Ctrl down empties the whole branch, so that the next tick is the only one.
    tick(p, daten, false);
    ctrl = false;
    tick(p, back, true);
    // Back to the path of the link itself, as the target would give Daten instead.
    p.chkSymbolicLinks->setValue(0);
    ::unlink(tree.absolute("Daten/Bilder/zurueck").constData());
    p.fvwOrdner->setSelected(bilder, true);
    p.cmdOK_Click();
    // The link is gone from the disk, but its node still gives the path. Bilder is selected and
    // yet not returned, because a tick rules out the fallback to the selection.
    EXPECT_EQ(p.m_Items, QStringList { at("Daten/Bilder/zurueck") });
}

TEST_F(PickerTest, NewFolderRenameAndFilter)
{
    // The plain name and number 1 are taken, so the search for a free name must arrive at "(2)".
    tree.createDir("Daten/Neuer Ordner");
    tree.createDir("Daten/Neuer Ordner (1)");
    frmFileFolderDialog p;
    p.m_CreateFoldersAllowed = true;
    p.m_Ordnervorgabe = at("Daten");
    open(p);
    p.cmdNeu_Click();
    EXPECT_TRUE(QFileInfo(at("Daten/Neuer Ordner (2)")).isDir());

    // Renaming in place never replaces; a taken name is refused with a message.
    FolderNode *daten = p.fvwOrdner->SelectedNode();
    p.fvwOrdner->setExpanded(daten, true);
    FolderNode *bilder = ChildNamed(daten, u"Bilder"_s);
    QString error;
    // Setting the edit role is what the in-place editor does. "Texte" exists beside Bilder, so the
    // call must fail and leave the folder with its file where it was.
    EXPECT_FALSE(p.fvwOrdner->treeModel()->setData(
        p.fvwOrdner->treeModel()->indexOf(bilder), u"Texte"_s, Qt::EditRole));
    // The message comes through the RenameFailed signal, so this also checks that the picker is
    // connected to it.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(at("Daten/Bilder/a.jpg")));
    ASSERT_TRUE(p.fvwOrdner->treeModel()->RenameNode(bilder, u"Neu"_s, error));
    // The path box follows the rename: the handler joins the parent's path and the new name.
    EXPECT_EQ(p.txtPath->Text(), at("Daten/Neu"));

    // The three-letter filter.
    frmFileFolderDialog files;
    files.m_ShowFiles = true;
    files.m_DateifilterAktiv = true;
    // Given in capitals and without a dot, to show that Form_Activate brings it into the form
    // ".txt".
    files.m_DateifilterText = u"TXT"_s;
    files.m_Ordnervorgabe = at("Daten/Texte");
    open(files);
    FolderNode *texte = files.fvwOrdner->SelectedNode();
    files.fvwOrdner->setExpanded(texte, true);
    QStringList names;
    for (FolderNode *c = texte->Child(0); c; c = c->NextSibling())
        names << c->Name();
    // "c.text" and "d.tx" are missing because their last four characters are "text" and "d.tx".
    EXPECT_EQ(names, (QStringList { u"a.txt"_s, u"B.TXT"_s }));
}

TEST_F(PickerTest, RequestHookShowsThePicker)
{
    InstallFolderPicker();
    // Queued before the request, because the request does not return until the dialog ends. The
    // timer fires inside the dialog's own event loop and presses OK there.
    QTimer::singleShot(0, [] {
        // The picker is created inside the request, so the test has no pointer to it and must look
        // for it among the open windows.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *p = qobject_cast<frmFileFolderDialog *>(w); p && p->isVisible()) {
                QApplication::processEvents();
                test::saveGrab(p, u"frmFileFolderDialog"_s);
                EXPECT_CAPTIONS_FIT(p);
                p->cmdOK_Click();
            }
        }
    });
    FolderPickerArgs args;
    args.title = u"Zielordner"_s;
    args.startFolder = at("Daten/Texte");
    args.rootFolder = tree.path();
    // The start folder is selected at the first showing, so pressing OK at once returns it.
    EXPECT_EQ(FolderPickerRequest(args), at("Daten/Texte"));
    // The error dialog's browse reaches the picker too.
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<frmFileFolderDialog *>(w); p && p->isVisible()) {
                EXPECT_TRUE(p->cmdNeu->isVisibleTo(p));
                p->cmdOK_Click();
            }
    });
    EXPECT_EQ(xBrowseForFolder(at("Daten"), QString(), true, false, false), at("Daten"));
    // The hook applies to the whole program and would otherwise still show the picker in later
    // tests.
    SetFolderPickerRequest({});
}

TEST_F(PickerTest, TranslatedAndDarkMode)
{
    {
        const test::ScopedLanguage english(9, { { 5488, u"Use the linked folder"_s }, { 400, u"Cancel"_s } });
        frmFileFolderDialog p;
        EXPECT_EQ(p.chkSymbolicLinks->text(), u"Use the linked folder"_s);
        EXPECT_EQ(p.cmdAbbrechen->text(), u"Cancel"_s);
        // No text is given for this caption, so it keeps the one from the constructor.
        EXPECT_EQ(p.cmdOK->text(), u"OK"_s);
        FolderTreeModel *m = p.fvwOrdner->treeModel();
        // Puts the default top nodes in place; their names were set in the constructor from the
        // language in force at that time.
        m->setDefaultRoots();
        QStringList roots;
        for (int i = 0; i < m->rowCount(); ++i)
            roots << m->index(i, 0).data().toString();
        EXPECT_EQ(roots, (QStringList { u"Computer"_s, u"Network"_s }));
    }
    {
        const test::ScopedLanguage german(7, {});
        frmFileFolderDialog p;
        FolderTreeModel *m = p.fvwOrdner->treeModel();
        m->setDefaultRoots();
        ASSERT_EQ(m->rowCount(), 2);
        EXPECT_EQ(m->index(1, 0).data().toString(), u"Netzwerk"_s);
    }
    using S = test::ScopedDarkScheme;
    // Must come before the picker, because the constructor is where Set_DarkMode runs.
    const S dark;
    frmFileFolderDialog p;
    p.m_ShowCTRLkeyInfo = true;
    open(p);
    p.show();
    test::saveGrab(&p, u"frmFileFolderDialog-dark"_s);
    const QColor back = OleColorToQColor(S::Back), text = OleColorToQColor(S::Text);
    for (QWidget *w : { static_cast<QWidget *>(&p), p.picButtons, p.picButtonsLeft })
        EXPECT_EQ(w->palette().color(QPalette::Window), back) << w->objectName().toStdString();
    // The tree shows its colours in the Base and Text roles of the palette, unlike the plain
    // widgets above, which use Window.
    EXPECT_EQ(p.fvwOrdner->palette().color(QPalette::Base), back);
    EXPECT_EQ(p.fvwOrdner->palette().color(QPalette::Text), text);
    EXPECT_EQ(p.chkSymbolicLinks->ForeColor(), S::Text);
    EXPECT_FALSE(p.chkSymbolicLinks->VisualStyles());
    EXPECT_EQ(p.lblTasteSTRG->palette().color(QPalette::WindowText), text);
    EXPECT_EQ(p.cmdOK->palette().color(QPalette::ButtonText), text);
    EXPECT_EQ(p.txtPath->ForeColor(), S::Text);
}

TEST_F(PickerTest, PathsRequestReturnsEveryTickedFolder)
{
    InstallFolderPicker();
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *p = qobject_cast<frmFileFolderDialog *>(w); p && p->isVisible()) {
                // Fixes the answer, so that a Ctrl key really held down during the run cannot
                // spread the ticks.
                p->ctrlDown = [] { return false; };
                FolderNode *daten = ChildNamed(p->fvwOrdner->FirstNode(), u"Daten"_s);
                p->fvwOrdner->setExpanded(daten, true);
                // Texte is ticked before Bilder on purpose: the expected list has Bilder first,
                // which shows that tree order counts.
                tick(*p, ChildNamed(daten, u"Texte"_s), true);
                tick(*p, ChildNamed(daten, u"Bilder"_s), true);
                p->cmdOK_Click();
            }
        }
    });
    FolderPickerArgs args;
    args.startFolder = at("Daten");
    args.rootFolder = tree.path();
    // Check boxes switch the path box off, so the start folder Daten, selected but not ticked,
    // does not appear in the result.
    args.checkboxes = true;
    EXPECT_EQ(FolderPathsPickerRequest(args), (QStringList { at("Daten/Bilder"), at("Daten/Texte") }));
    // Both hooks were installed at the start, and both are taken out again for the tests that
    // follow.
    SetFolderPickerRequest({});
    SetFolderPathsPickerRequest({});
}

} // namespace
} // namespace velmor
