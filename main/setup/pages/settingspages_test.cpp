/*
 * Exercises the saved-result, profile and log pages on real files in a temporary folder. Fixture
 * points the global paths there and puts a RecordingHost in place of the default one, so that name
 * prompts, menus and openings are scripted or recorded; a ScriptedMsgBox does the same for message
 * boxes. The tests write files, load a list, select a row, run a command by its number or its
 * method, and then compare the row, the file and the prompts. Answers must be queued before the
 * call that asks for them.
 */
#include "main/setup/pages/settingspages.h"

#include "app/base/logs.h"
#include "main/setup/logcategory.h"
#include "main/setup/logfiles.h"
#include "main/settings/settingsfile.h"
#include "main/setup/setuppages.h"
#include "platform/compat/msgboxhook.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "tests/support/temptree.h"
#include "ui/runtime/commandbars/commandbars.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/listview.h"
#include "ui/runtime/controls/richtextbox.h"
#include "ui/runtime/controls/textboxw.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// Takes the window's part without showing a dialog or menu: calls are noted in lists and name
// prompts are answered from a queue.
struct RecordingHost : SettingsPagesHost
{
    QString AskName(QWidget *, const QString &prompt, const QString &defaultText) override
    {
        // Prompt and suggested name are kept as one text, such as "Profilname:|Work", so a test
        // can check both at once.
        asked.append(prompt + u'|' + defaultText);
        // An empty queue answers with an empty name, which the pages treat as a cancelled prompt.
        // A test that queues too little therefore ends the command instead of hanging.
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    void OpenSavedResult(const QString &reportFileName) override { opened.append(reportFileName); }
    void ShowContextMenu(qint32 barId, const QPoint &) override { menus.append(barId); }
    void SetProfileCaption(const QString &name) override { caption = name; }
    void TickUnicodeSupport() override { ++unicodeTicks; }
    void ShowPage(qint32 page) override
    {
        shown.append(page);
        // Also runs the default behaviour, so the set-up pages really change and OptionsNr() can
        // be checked.
        SettingsPagesHost::ShowPage(page);
    }
    bool ContextMenuVisible() const override { return menuOpen; }

    QStringList answers, asked, opened;
    QList<qint32> menus;
    QString caption;
    bool menuOpen = false;
    qint32 unicodeTicks = 0;
    QList<qint32> shown;
};

// Holds the set-up pages and the three pages under test. Members are built in the order of their
// declaration, so tree exists before the paths are taken from it and pages before the objects that
// refer to it; sp is destroyed before pages, from which its destructor takes the three pages out.
struct Fixture
{
    Fixture()
    {
        // These are globals, so each fixture sets them again and a path from an earlier test does
        // not leak in.
        g_DataPath = tree.path();
        g_LogPath = tree.path() + u"/log"_s;
        g_IniFile = tree.path() + u"/config4.ini"_s;
        g_ProfileFile = g_IniFile;
        QDir().mkpath(g_LogPath);
        QDir().mkpath(SettingsPages::ResultFolder());
        pages.Init_Controls();
        // Done in the body because host is the last member and is not built yet when sp is.
        sp.SetHost(&host);
    }
    QString Result(const char *name, const char *ext) const
    {
        return SettingsPages::ResultFolder() + u'/' + QString::fromUtf8(name) + QString::fromUtf8(ext);
    }
    // Writes the smallest result these tests need: a four-byte body and a header with v, Unicode
    // and DupCount. A header with v 405 loads and one with 404 is refused. The comment entry is
    // left out on purpose for the tests that look for it.
    void SaveResult(const char *name, const char *v = "405", const char *unicode = "0")
    {
        QFile b(Result(name, ".vsr4a"));
        // In a helper this assertion ends just the helper; the test itself goes on with a recorded
        // failure.
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        b.write("body");
        ProfileWriteItemWide(u"General"_s, u"v"_s, QString::fromUtf8(v), Result(name, ".ini4a"));
        ProfileWriteItemWide(u"General"_s, u"Unicode"_s, QString::fromUtf8(unicode), Result(name, ".ini4a"));
        ProfileWriteItemWide(u"General"_s, u"DupCount"_s, u"12"_s, Result(name, ".ini4a"));
    }
    // Rows count from 1. A name that is not in the list leaves the selection as it was, so the
    // tests check the row or its effect afterwards.
    void Select(ListView *list, const QString &name)
    {
        for (qint32 i = 1; i <= list->ListCount(); ++i)
            if (list->ListItemAt(i)->Text() == name)
                list->setSelectedItem(list->ListItemAt(i));
    }

    test::TempTree tree;
    SetupPages pages;
    SettingsFile settings { pages };
    SettingsPages sp { pages, settings };
    RecordingHost host;
};

// Sends a mouse move with no button held straight to the viewport. It is handled before the call
// returns, so the tip state can be read on the next line without the real pointer being involved.
void MoveTo(QWidget *viewport, const QPoint &at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

// Gives the texts of the message boxes in the order they were shown, so last() is the newest.
QStringList Prompts(const ScriptedMsgBox &box)
{
    QStringList p;
    for (const MsgBoxRequest &r : box.requests())
        p.append(r.Prompt);
    return p;
}

} // namespace

TEST(SettingsPages, PagesHoldTheirControls)
{
    Fixture f;
    // The lookup by object name must find the very control the page holds, because the settings
    // file reaches it by that name.
    EXPECT_EQ(f.pages.findChild<CheckBoxW *>(u"chkProfileKeineQuellordner"_s),
        f.sp.profiles().chkProfileKeineQuellordner);
    EXPECT_TRUE(f.pages.picOptionen[8]->isAncestorOf(f.sp.profiles().lvwProfilList));
    EXPECT_TRUE(f.pages.picOptionen[6]->isAncestorOf(f.sp.results().lvwSresults));
    EXPECT_TRUE(f.pages.picOptionen[9]->isAncestorOf(f.sp.log().rtfLog));
    // The box starts ticked; the tests below that need it off untick it themselves.
    EXPECT_EQ(f.sp.profiles().chkProfileKeineQuellordner->Value(), 1);
    EXPECT_TRUE(f.sp.log().rtfLog->isReadOnly());
    EXPECT_EQ(f.sp.results().lvwSresults->ColumnHeaderCount(), 5);
    // Headers count from 1 here, so 2 and 3 are the duplicates and size columns, which sit at
    // sub-items 1 and 2 of a row.
    EXPECT_EQ(f.sp.results().lvwSresults->ColumnHeaderAlignment(2), 1);
    EXPECT_EQ(f.sp.results().lvwSresults->ColumnHeaderAlignment(3), 1);
    EXPECT_EQ(f.sp.profiles().lvwProfilList->ColumnHeaderText(2), u"Kommentar"_s);
    // The box is the settings file's control now: an unticked box saves "0".
    f.sp.profiles().chkProfileKeineQuellordner->setValue(0);
    ASSERT_EQ(f.settings.EinstellungenSpeichern(f.tree.path() + u"/p.pro4"_s), QString());
    EXPECT_EQ(
        ProfileGetItemWide(u"DupVerz"_s, u"ProfileKeineQuellordner"_s, u"?"_s, f.tree.path() + u"/p.pro4"_s),
        u"0"_s);
    // The getter must follow the unticked box, not just the saved file.
    EXPECT_FALSE(f.settings.KeepSourcesOnProfileLoad());
}

// Follows one profile through its life: new, save, rename and delete, with the refusals on the
// way. The steps build on each other, so the row count and the selection left by one step are the
// start of the next.
TEST(SettingsPages, ProfileCommands)
{
    Fixture f;
    ScriptedMsgBox box;
    // New: an existing name warns and asks again with the typed name.
    f.host.answers = { u" Work "_s, u"Work"_s, QString() };
    // Takes just the first answer, whose blanks are trimmed to Work. The other two stay queued for
    // the second call.
    f.sp.profiles().Profil_New();
    ASSERT_EQ(f.sp.profiles().lvwProfilList->ListCount(), 1);
    EXPECT_EQ(f.sp.profiles().lvwProfilList->SelectedItem()->Text(), u"Work"_s);
    const QString work = SettingsPages::ProfileFolder() + u"/Work.pro4"_s;
    EXPECT_TRUE(QFileInfo::exists(work));
    EXPECT_EQ(g_ProfileFile, work);
    // Work is taken, so the page warns and asks again; the empty third answer then ends the loop
    // without a new row.
    f.sp.profiles().Profil_New();
    // The last prompt has to suggest the name that was just refused.
    EXPECT_EQ(f.host.asked.last(), u"Profilname:|Work"_s);
    EXPECT_EQ(Prompts(box), QStringList { u"Ein Profil mit dem Namen 'Work' ist schon vorhanden!"_s });
    EXPECT_EQ(f.sp.profiles().lvwProfilList->ListCount(), 1);

    // Save keeps the comment and confirms.
    ProfileWriteItemWide(u"Profile"_s, u"Comment"_s, u"mine"_s, work);
    // Points the global elsewhere, so that the check after the save proves that saving sets it to
    // the profile.
    g_ProfileFile = g_IniFile;
    f.sp.profiles().Profil_Save();
    EXPECT_EQ(Prompts(box).last(), u"Profil wurde gespeichert."_s);
    EXPECT_EQ(g_ProfileFile, work);
    // The comment was written straight into the file, so it survives just when saving leaves that
    // entry alone.
    EXPECT_EQ(ProfileGetItemWide(u"Profile"_s, u"Comment"_s, QString(), work), u"mine"_s);

    // Rename never replaces; F2 runs it.
    QFile(work).copy(SettingsPages::ProfileFolder() + u"/Other.pro4"_s);
    // The copy was made behind the list's back, so the list is read again to show it.
    f.sp.profiles().Init_ProfileList();
    ASSERT_EQ(f.sp.profiles().lvwProfilList->ListCount(), 2);
    // Other is a copy of Work, so both rows carry this comment and their order does not matter
    // here.
    EXPECT_EQ(f.sp.profiles().lvwProfilList->ListItemAt(2)->SubItem(1), u"mine"_s);
    f.Select(f.sp.profiles().lvwProfilList, u"Work"_s);
    f.host.answers = { u"Other"_s };
    // 113 is the key code of F2 and 0 means no modifier. The signal is emitted directly, so the
    // list needs no focus.
    emit f.sp.profiles().lvwProfilList->KeyUp(113, 0);
    EXPECT_EQ(f.sp.profiles().lvwProfilList->SelectedItem()->Text(), u"Work"_s);
    f.host.answers = { u"Renamed"_s };
    emit f.sp.profiles().lvwProfilList->KeyUp(113, 1); // Shift+F2 does nothing
    // The answer is still queued, which proves that no prompt was made.
    EXPECT_EQ(f.host.answers.size(), 1);
    emit f.sp.profiles().lvwProfilList->KeyUp(113, 0);
    EXPECT_EQ(f.sp.profiles().lvwProfilList->SelectedItem()->Text(), u"Renamed"_s);
    EXPECT_TRUE(QFileInfo::exists(SettingsPages::ProfileFolder() + u"/Renamed.pro4"_s));

    // Delete asks; Cancel keeps it.
    box.push(IDCANCEL);
    // The selected row is Renamed, left so by the rename above.
    f.sp.profiles().Profil_Delete();
    EXPECT_EQ(f.sp.profiles().lvwProfilList->ListCount(), 2);
    box.push(IDOK);
    f.sp.profiles().Profil_Delete();
    EXPECT_EQ(f.sp.profiles().lvwProfilList->ListCount(), 1);
    // The row count alone would not show whether the file went too.
    EXPECT_FALSE(QFileInfo::exists(SettingsPages::ProfileFolder() + u"/Renamed.pro4"_s));
}

// A profile that cannot be written must lead to a warning, not to a row or to the message that it
// was saved.
TEST(SettingsPages, FailedProfileWritesAreShown)
{
    Fixture f;
    ScriptedMsgBox box;
    // A file where the profile folder should be: nothing can be written.
    QFile(f.tree.path() + u"/profile"_s).open(QIODevice::WriteOnly);
    f.host.answers = { u"x"_s };
    f.sp.profiles().Profil_New();
    EXPECT_EQ(f.sp.profiles().lvwProfilList->ListCount(), 0);
    ASSERT_EQ(box.count(), 1);
    EXPECT_EQ(box.requests()[0].Style & MB_ICONMASK, MB_ICONEXCLAMATION);
    // Profil_New added nothing, so a row is put in by hand to give Profil_Save something to save
    // to.
    ListItem *row = f.sp.profiles().lvwProfilList->ListItemAdd(0, QString(), u"x"_s);
    f.sp.profiles().lvwProfilList->setSelectedItem(row);
    f.sp.profiles().Profil_Save();
    ASSERT_EQ(box.count(), 2);
    // The text of the error is left open; what counts is that success is not reported.
    EXPECT_NE(box.requests()[1].Prompt, u"Profil wurde gespeichert."_s);
}

// Loading a profile with the box unticked replaces the folder rows but keeps drive rows. One
// source of each kind is saved in the profile and must be in the list exactly once afterwards.
TEST(SettingsPages, ProfileLoadKeepsDriveRowsAndSetsTheCaption)
{
    Fixture f;
    ScriptedMsgBox box;
    const QString folder = f.tree.path() + u"/src"_s;
    QDir().mkpath(folder);
    QString d;
    f.pages.sources().Folder_Add_to_List(folder, d, true, true, false, false, false);
    // The root path counts as the drive row.
    f.pages.sources().Folder_Add_to_List(u"/"_s, d, true, true, false, false, false);
    f.host.answers = { u"P"_s };
    f.sp.profiles().Profil_New();
    f.sp.profiles().chkProfileKeineQuellordner->setValue(0);
    // The profile was saved before the box was unticked, so the value in its file is changed by
    // hand as well.
    ProfileWriteItemWide(
        u"DupVerz"_s, u"ProfileKeineQuellordner"_s, u"0"_s, SettingsPages::ProfileFolder() + u"/P.pro4"_s);
    f.sp.profiles().Profil_Load();
    // The caption is the plain profile name, without folder or ending.
    EXPECT_EQ(f.host.caption, u"P"_s);
    QStringList paths;
    for (const SourceListRow &r : f.pages.sources().Sources().Rows())
        paths.append(r.path);
    EXPECT_EQ(paths.count(u"/"_s), 1); // the drive row stayed and was not added twice
    EXPECT_EQ(paths.count(folder), 1); // the folder row came back from the profile
    // With the file gone but the row still there, the load has to stop before it sets the caption,
    // which was emptied so that a new value would show.
    QFile::remove(SettingsPages::ProfileFolder() + u"/P.pro4"_s);
    f.host.caption.clear();
    f.sp.profiles().Profil_Load();
    EXPECT_EQ(f.host.caption, QString());
}

// Covers the commands on saved results with three samples: old is refused for its version, uni
// asks for the Unicode option and b is an ordinary one. From the rename on, uni is called c.
TEST(SettingsPages, SavedResultsListOpenRenameDelete)
{
    Fixture f;
    ScriptedMsgBox box;
    f.SaveResult("old", "404");
    f.SaveResult("uni", "405", "1");
    f.SaveResult("b");
    f.sp.results().Init_SearchResults();
    ASSERT_EQ(f.sp.results().lvwSresults->ListCount(), 3);
    // b was saved last but stands first, so the rows do not follow the order of saving.
    EXPECT_EQ(f.sp.results().lvwSresults->ListItemAt(1)->Text(), u"b"_s);
    EXPECT_EQ(f.sp.results().lvwSresults->ListItemAt(1)->SubItem(1), u"12"_s);
    // Even a body of four bytes is shown in MB.
    EXPECT_TRUE(f.sp.results().lvwSresults->ListItemAt(1)->SubItem(2).endsWith(u" MB"_s));
    EXPECT_FALSE(f.sp.results().lvwSresults->ListItemAt(1)->SubItem(3).isEmpty());
    EXPECT_EQ(f.sp.results().lvwSresults->SelectedItem()->Text(), u"uni"_s); // the last row added

    f.Select(f.sp.results().lvwSresults, u"old"_s);
    // Goes by number through the command table, so the registration in addCommands is tested along
    // with the method.
    f.sp.Execute(501);
    // The two %! marks of the message arrive as two pairs of carriage return and line feed.
    EXPECT_EQ(Prompts(box),
        QStringList { u"Das Suchergebnis kann nicht geladen werden:\r\n\r\nFile is not compatible"_s });
    EXPECT_TRUE(f.host.opened.isEmpty());

    // The refused load must not have touched the option.
    EXPECT_EQ(f.host.unicodeTicks, 0);
    f.Select(f.sp.results().lvwSresults, u"uni"_s);
    // Emitting the signal takes the path of a double click through openSelected, past the command
    // table.
    emit f.sp.results().lvwSresults->itemDoubleClicked(f.sp.results().lvwSresults->SelectedItem(), 0);
    // The host gets the file name without its folder.
    EXPECT_EQ(f.host.opened, QStringList { u"uni.vsr4a"_s });
    EXPECT_EQ(f.host.unicodeTicks, 1);

    // Rename onto an existing name changes nothing; a free one moves all three files.
    f.host.answers = { u"b"_s, u"c"_s };
    // Uses the answer b, which is taken, so the row must keep the name that still fits its files.
    f.sp.Execute(503);
    EXPECT_EQ(f.sp.results().lvwSresults->SelectedItem()->Text(), u"uni"_s);
    EXPECT_TRUE(QFileInfo::exists(f.Result("b", ".vsr4a")));
    f.sp.Execute(503);
    EXPECT_EQ(f.sp.results().lvwSresults->SelectedItem()->Text(), u"c"_s);
    EXPECT_TRUE(QFileInfo::exists(f.Result("c", ".ini4a")));

    // A delete that fails keeps the row and says why; one that works takes the log too.
    QFile(f.Result("c", ".txt")).open(QIODevice::WriteOnly);
    // The body of b is replaced by a folder of the same name with another one inside. Deleting it
    // as a file fails, while the path still exists and so does the header.
    QFile::remove(f.Result("b", ".vsr4a"));
    QDir().mkpath(f.Result("b", ".vsr4a") + u"/inner"_s);
    f.Select(f.sp.results().lvwSresults, u"b"_s);
    box.push(IDOK);
    f.sp.Execute(502);
    // All three rows stay: b, old and c.
    EXPECT_EQ(f.sp.results().lvwSresults->ListCount(), 3);
    EXPECT_TRUE(Prompts(box).last().startsWith(
        u"Die Datei '%1' konnte nicht gelöscht werden: "_s.arg(f.Result("b", ".vsr4a"))));
    f.Select(f.sp.results().lvwSresults, u"c"_s);
    box.push(IDOK);
    f.sp.Execute(502);
    // The newest box is the question itself, so no error message followed it.
    EXPECT_EQ(Prompts(box).at(box.count() - 1), u"Suchergebnis 'c' löschen?"_s);
    EXPECT_EQ(f.sp.results().lvwSresults->ListCount(), 2);
    // The log has an ending of its own and must not be left behind without its result.
    EXPECT_FALSE(QFileInfo::exists(f.Result("c", ".txt")));
}

// The comment belongs to the row on which editing began, even when the selection has moved by the
// time it ends. Real clicks are used, so the window is shown and given a fixed size first; the row
// and column positions depend on that.
TEST(SettingsPages, CommentGoesToTheRowBeingEdited)
{
    Fixture f;
    f.SaveResult("a");
    f.SaveResult("b");
    f.sp.results().Init_SearchResults();
    f.pages.resize(800, 600);
    f.pages.show();
    f.pages.ShowProperty(6);
    // Lets the layout settle, otherwise the rectangles read below could still be the old ones.
    QApplication::processEvents();
    ListView *list = f.sp.results().lvwSresults;
    f.Select(list, u"a"_s);
    const QRect row = list->visualItemRect(list->SelectedItem());
    // A click on the name cell starts nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, row.center().y()));
    EXPECT_FALSE(f.sp.IsEditingComment());
    // Column 4 holds the comment; the click lands 5 pixels inside it.
    const qint32 x = list->header()->sectionViewportPosition(4);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(x + 5, row.center().y()));
    ASSERT_TRUE(f.sp.IsEditingComment());
    EXPECT_TRUE(f.sp.txtCommentEdit->isVisible());
    // mapTo needs an ancestor, so this also relies on the editor having moved from page 8, where
    // the constructor put it, to page 6.
    const QPoint at = f.sp.txtCommentEdit->mapTo(f.pages.picOptionen[6], QPoint(0, 0));
    // The editor sits 2 pixels to the right of the column's start.
    EXPECT_EQ(at.x(), list->viewport()->mapTo(f.pages.picOptionen[6], QPoint(x, 0)).x() + 2);
    f.sp.txtCommentEdit->setText(u"  holiday  "_s);
    f.Select(list, u"b"_s); // the selection moves before the editing ends
    f.sp.StoredSearchListEnd();
    EXPECT_FALSE(f.sp.txtCommentEdit->isVisible());
    EXPECT_EQ(ProfileGetItemWide(u"General"_s, u"SearchCriteriaDesc"_s, QString(), f.Result("a", ".ini4a")),
        u"holiday"_s);
    // The default comes back, so nothing was written to b although it was the selected row.
    EXPECT_EQ(ProfileGetItemWide(u"General"_s, u"SearchCriteriaDesc"_s, u"none"_s, f.Result("b", ".ini4a")),
        u"none"_s);

    // Blanks alone change nothing; clearing writes an empty value.
    f.Select(list, u"a"_s);
    f.sp.results().Searchresult_Save_Comment();
    // Trimmed, this equals the stored comment and so counts as unchanged.
    f.sp.txtCommentEdit->setText(u" holiday "_s);
    // Any write would create the header again, so its absence afterwards proves that none took
    // place.
    QFile::remove(f.Result("a", ".ini4a"));
    f.sp.StoredSearchListEnd();
    EXPECT_FALSE(QFileInfo::exists(f.Result("a", ".ini4a")));
    f.SaveResult("a");
    // The row still shows holiday from the first edit, so an empty text is a real change this
    // time.
    f.sp.results().Searchresult_Save_Comment();
    f.sp.txtCommentEdit->setText(QString());
    f.sp.StoredSearchListEnd();
    EXPECT_EQ(ProfileGetItemWide(u"General"_s, u"SearchCriteriaDesc"_s, u"none"_s, f.Result("a", ".ini4a")),
        u"none"_s);
    // Clearing the comment must leave the rest of the header in place.
    EXPECT_TRUE(IniFile::sectionNames(f.Result("a", ".ini4a")).contains(u"General"_s));
    EXPECT_EQ(list->SelectedItem()->SubItem(4), QString());

    // Enter moves the focus on, which ends the editing of a profile comment.
    f.host.answers = { u"P"_s };
    ScriptedMsgBox box;
    // Adds the profile P and selects its row, on which the comment editing then works.
    f.sp.profiles().Profil_New();
    f.pages.ShowProperty(8);
    QApplication::processEvents();
    f.sp.profiles().Profil_Save_Comment();
    ASSERT_TRUE(f.sp.IsEditingComment());
    f.pages.activateWindow();
    // Focus goes to the inner line edit, since the key presses are sent there and it is the loss
    // of focus that ends the editing.
    f.sp.txtCommentEdit->editor()->setFocus();
    QTest::keyClicks(f.sp.txtCommentEdit->editor(), u"note"_s);
    QTest::keyClick(f.sp.txtCommentEdit->editor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(f.sp.IsEditingComment());
    EXPECT_EQ(ProfileGetItemWide(
                  u"Profile"_s, u"Comment"_s, QString(), SettingsPages::ProfileFolder() + u"/P.pro4"_s),
        u"note"_s);
    // In the profile list the comment is sub-item 1, not 4 as in the results.
    EXPECT_EQ(f.sp.profiles().lvwProfilList->SelectedItem()->SubItem(1), u"note"_s);
}

// Checks when a context menu opens, which row the tip belongs to, and the state of the menu
// entries. The steps share one window and one growing list of recorded menus, so their order
// matters.
TEST(SettingsPages, MenusAndTips)
{
    Fixture f;
    f.SaveResult("a");
    f.sp.results().Init_SearchResults();
    f.pages.resize(800, 600);
    f.pages.show();
    f.pages.ShowProperty(6);
    QApplication::processEvents();
    ListView *list = f.sp.results().lvwSresults;
    const QRect row = list->visualItemRect(list->ListItemAt(1));
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, row.center());
    // The point lies 5 pixels above the lower edge, below the single row, and stands for the empty
    // area.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(5, list->viewport()->height() - 5));
    // 93 is the key code of the menu key.
    emit list->KeyUp(93, 0);
    // Three gestures, but just two of them may open the menu.
    EXPECT_EQ(f.host.menus, (QList<qint32> { 500, 500 }));
    MoveTo(list->viewport(), row.center());
    // Rows count from 1 here too, so 1 is the first row and not the second.
    EXPECT_EQ(f.sp.TipItemIndex(), 1);
    MoveTo(list->viewport(), QPoint(5, list->viewport()->height() - 5));
    EXPECT_EQ(f.sp.TipItemIndex(), -1);
    f.host.menuOpen = true; // an open menu takes the tip away
    MoveTo(list->viewport(), row.center());
    // The pointer is over the row, yet the index does not go to 1 while the host reports an open
    // menu.
    EXPECT_EQ(f.sp.TipItemIndex(), -1);
    f.host.menuOpen = false;
    // Puts the tip back on the row first, so that the -2 after the page change is a real change.
    MoveTo(list->viewport(), row.center());
    f.pages.ShowProperty(8);
    // Leaving the page ends the tip altogether, which is -2 and not the -1 of the empty area.
    EXPECT_EQ(f.sp.TipItemIndex(), -2);
    // Clears both the current row and the highlighted selection, so no selected row is left for
    // the key below.
    list->setSelectedItem(nullptr);
    list->clearSelection();
    emit list->KeyUp(93, 0); // no selected row: no menu
    EXPECT_EQ(f.host.menus.size(), 2);

    const QList<SettingsMenuEntry> results = f.sp.ContextMenuEntries(500);
    ASSERT_EQ(results.size(), 4);
    // Positions count from 0: the log entry stands third and opens a group.
    EXPECT_EQ(results[2].id, 504);
    EXPECT_TRUE(results[2].beginGroup);
    // The entry (on while the box holds text) copies the selection, the whole
    // log without one; an empty log leaves the clipboard.
    f.sp.log().rtfLog->setText(QString());
    // Entry 0 is the copy command 1101 and entry 1 the line wrap 1102.
    EXPECT_FALSE(f.sp.ContextMenuEntries(1100)[0].enabled);
    f.sp.log().rtfLog->setText(u"log text"_s);
    EXPECT_TRUE(f.sp.ContextMenuEntries(1100)[0].enabled);
    f.sp.Execute(1101);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"log text"_s);
    // Start 0 and length 3 pick "log" out of "log text".
    f.sp.log().rtfLog->setSelStart(0);
    f.sp.log().rtfLog->setSelLength(3);
    EXPECT_TRUE(f.sp.ContextMenuEntries(1100)[0].enabled);
    EXPECT_TRUE(f.sp.ContextMenuEntries(1100)[1].checked);
    f.sp.Execute(1101);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"log"_s);
    f.sp.log().rtfLog->setText(QString());
    f.sp.Execute(1101);
    // The earlier text is still there: copying from an empty log must not empty the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"log"_s);
    emit f.sp.log().rtfLog->customContextMenuRequested(QPoint(3, 3));
    EXPECT_EQ(f.host.menus.last(), 1100);
    // Wrapping was on, as the tick above showed, so one run switches it off.
    f.sp.Execute(1102);
    EXPECT_FALSE(f.sp.log().LogWraps());
    EXPECT_FALSE(f.sp.ContextMenuEntries(1100)[1].checked);
}

// Goes through the log page from no log at all, over the log of a search, to deleting the program
// log.
TEST(SettingsPages, LogPage)
{
    Fixture f;
    ScriptedMsgBox box;
    f.sp.log().Log_Show_Last_Search(true);
    EXPECT_EQ(f.sp.log().Label2_0->Caption(), u"Protokoll"_s);
    EXPECT_EQ(f.sp.log().rtfLog->Text(), QString());
    // 74 switches to page 9 and loads the log, so the caption now says that there is none.
    f.sp.Execute(74);
    EXPECT_EQ(f.sp.log().Label2_0->Caption(), u"Es ist keine Protokolldatei vorhanden."_s);
    EXPECT_EQ(f.pages.OptionsNr(), 9);

    g_SearchLogFile = f.tree.path() + u"/temp.txt"_s;
    QFile s(g_SearchLogFile);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    // The bytes are the UTF-16 mark FF FE followed by a and b in two bytes each. The length 6 is
    // given because the text holds zero bytes, and the literal is split so that the a is not read
    // as part of the hex number before it.
    s.write(QByteArray("\xFF\xFE"
                       "a\0b\0",
        6));
    s.close();
    // An empty return means that the temporary log was taken over as the last search's log.
    EXPECT_EQ(SaveTmpLog(), QString());
    f.sp.log().Log_Show_Last_Search(false);
    EXPECT_EQ(f.sp.log().Label2_0->Caption(), u"Protokoll der letzten Suche"_s);
    // The mark at the start must not show up in the text.
    EXPECT_EQ(f.sp.log().rtfLog->Text(), u"ab"_s);

    // Deleting the program log asks nothing.
    QFile(ProgramLogFile()).open(QIODevice::WriteOnly);
    f.sp.Execute(16);
    EXPECT_FALSE(QFileInfo::exists(ProgramLogFile()));
    // A single box in the list means that the deletion was reported but not asked about.
    EXPECT_EQ(Prompts(box), QStringList { u"Das Protokoll wurde gelöscht."_s });
    f.sp.Execute(16); // no log: nothing happens
    f.sp.Execute(10);
    // 10 shows the program log, which was deleted above.
    EXPECT_EQ(Prompts(box).last(), u"Es ist keine Protokolldatei vorhanden."_s);
}

TEST(SettingsPages, ProceduresByNameAndTheLogCut)
{
    Fixture f;
    f.SaveResult("a");
    f.sp.results().Init_SearchResults();
    EXPECT_EQ(f.sp.results().lvwSresults->ListCount(), 1);
    f.sp.log().Log_Show_Last_Search(false);
    EXPECT_EQ(f.sp.log().Label2_0->Caption(), u"Es ist keine Protokolldatei vorhanden."_s);

    // LogDel defaults to on with 10 days: the cut says so in the program log.
    QFile log(ProgramLogFile());
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    // The log holds nothing but the UTF-16 mark: it exists, yet has no entries that could be cut.
    log.write("\xFF\xFE", 2);
    log.close();
    f.sp.log().LogfileDEL();
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    // Skips the two bytes of the mark and halves the rest, since each unit takes two bytes: 22
    // bytes give 10 units.
    const QString text = QString::fromUtf16(
        reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.contains(
        u"Protokolleinträge älter als 10 Tag(e) werden aus der Protokolldatei '%1' gelöscht."_s.arg(
            ProgramLogFile())))
        << text.toStdString();
}

// Each page alone, on a widget of its own, through the base the window
// knows: its commands go into a table, and each runs on that page.
TEST(SettingsPages, EachPageAloneThroughItsBase)
{
    // Supplies the set-up pages, settings, host and folders; the pages under test are built
    // separately below and not taken from its sp.
    Fixture f;
    ScriptedMsgBox box;
    SettingsPageContext context { f.pages, f.settings, &f.host };
    StoredLists shared;
    // Declared before the pages that use them, so they are destroyed after them.
    QWidget resultsWidget, profilesWidget, logWidget;
    SavedResultsPage results(&resultsWidget, context, shared);
    ProfilesPage profiles(&profilesWidget, context, shared);
    LogPage log(&logWidget, context);
    // SettingsPages does this and the two grid set-ups in its constructor. Here they are done by
    // hand, and before the rows are loaded.
    shared.createEditor(&profilesWidget);
    results.Init_Grid_Searchresult();
    profiles.Init_Grid_Profile();
    f.SaveResult("a");
    results.Init_SearchResults();
    QDir().mkpath(SettingsPages::ProfileFolder());
    ProfileWriteItemWide(
        u"Profile"_s, u"Comment"_s, u"c"_s, SettingsPages::ProfileFolder() + u"/Work.pro4"_s);
    profiles.Init_ProfileList();

    // Pairs each page with the full list of ids it must register, so a command added to a page has
    // to be added here as well.
    const struct
    {
        SetupPage *page;
        QList<MainCommand> ids;
    } cases[] = {
        { &results,
            { MainCommand::SavedResultLoad, MainCommand::SavedResultDelete, MainCommand::SavedResultRename,
                MainCommand::SavedResultOpenLog } },
        { &profiles,
            { MainCommand::ProfileLoad, MainCommand::ProfileSave, MainCommand::ProfileRename,
                MainCommand::ProfileDelete } },
        { &log,
            { MainCommand::ShowLog, MainCommand::ClearLog, MainCommand::PageLog, MainCommand::LogCopy,
                MainCommand::LogWrap } },
    };
    // Collects the commands of all three pages, as the window's table does, while a fresh table
    // per page shows what that page alone adds.
    MainCommandTable all(lcSetup);
    for (const auto &c : cases) {
        MainCommandTable one(lcSetup);
        c.page->addCommands(one);
        EXPECT_EQ(one.ids(), c.ids) << c.page->metaObject()->className();
        c.page->addCommands(all);
    }

    // A rename on the results page, a delete on the profiles page.
    f.host.answers = { u"b"_s };
    // Acts on a, the last row loaded and therefore the selected one. The null control shows that
    // the command does not depend on a menu.
    all.run(MainCommand::SavedResultRename, nullptr);
    EXPECT_EQ(results.lvwSresults->ListItemAt(1)->Text(), u"b"_s);
    EXPECT_TRUE(QFileInfo::exists(f.Result("b", ".vsr4a")));
    box.push(IDOK);
    all.run(MainCommand::ProfileDelete, nullptr);
    EXPECT_EQ(profiles.lvwProfilList->ListCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(SettingsPages::ProfileFolder() + u"/Work.pro4"_s));

    // 74 asks the host for page 9; 1102 wraps and sets the entry's tick.
    all.run(MainCommand::PageLog, nullptr);
    // The number is recorded by the host given in the context, so the page asked the host and did
    // not switch by itself.
    EXPECT_EQ(f.host.shown, QList<qint32> { 9 });
    EXPECT_EQ(log.Label2_0->Caption(), u"Es ist keine Protokolldatei vorhanden."_s);
    CommandBars bars;
    CommandBarControl *wrap
        = bars.AddContextMenu(1100, u"LogWindow"_s)->Add(controltype::Button, 1102, u"Zeilenumbruch"_s);
    // Starts ticked to match the page, where wrapping is on at first. The two runs then switch
    // both off and on again together.
    wrap->setChecked(true);
    all.run(MainCommand::LogWrap, wrap);
    EXPECT_FALSE(log.LogWraps());
    EXPECT_FALSE(wrap->Checked());
    all.run(MainCommand::LogWrap, wrap);
    EXPECT_TRUE(log.LogWraps());
    EXPECT_TRUE(wrap->Checked());
}
