/*
 * Drives the settings pages through named commands, numbered menu commands, key signals and mouse
 * events, and checks the outcome in three places: the lists, the files on disk, and what was asked
 * or shown. Fixture supplies a folder tree, the pages, the settings file and a RecordingHost that
 * answers questions from a queue and records the calls made to it. It points the path globals into
 * the tree before the controls are initialised, so a test builds a Fixture before it touches
 * files. ScriptedMsgBox, where a test makes one, takes button answers pushed beforehand and keeps
 * the prompts.
 */
#include "main/settings/settingspages.h"

#include "app/base/logs.h"
#include "main/settings/logfiles.h"
#include "main/settings/settingsfile.h"
#include "main/setup/setuppages.h"
#include "platform/compat/msgboxhook.h"
#include "platform/globals.h"
#include "platform/inifile.h"
#include "tests/support/temptree.h"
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

using namespace velmor;

namespace {

QString U(const char *text)
{
    return QString::fromUtf8(text);
}

// Plays the window around the pages. A test queues names in answers before a command and
// afterwards reads what the command asked for, opened, captioned or offered as a menu.
struct RecordingHost : SettingsPagesHost
{
    QString AskName(QWidget *, const QString &prompt, const QString &defaultText) override
    {
        asked.append(prompt + u'|' + defaultText);
        // Answers are used up in order. An empty queue gives a null string, which the commands
        // take as no name, so one that asks again ends instead of looping.
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    void OpenSavedResult(const QString &reportFileName) override { opened.append(reportFileName); }
    void ShowContextMenu(qint32 barId, const QPoint &) override { menus.append(barId); }
    void SetProfileCaption(const QString &name) override { caption = name; }
    bool ContextMenuVisible() const override { return menuOpen; }

    QStringList answers, asked, opened;
    QList<qint32> menus;
    QString caption;
    bool menuOpen = false;
};

struct Fixture
{
    Fixture()
    {
        // These globals are process-wide, so they are set before the folders are made and the
        // controls initialised. g_ProfileFile starts at the main settings file, so a test begins
        // with no named profile current.
        g_DataPath = tree.path();
        g_LogPath = tree.path() + U("/log");
        g_IniFile = tree.path() + U("/config4.ini");
        g_ProfileFile = g_IniFile;
        QDir().mkpath(g_LogPath);
        QDir().mkpath(SettingsPages::ResultFolder());
        pages.Init_Controls();
        sp.SetHost(&host);
        // A result's Unicode flag ends up in this check box, which is looked up by name. It is
        // made here only if Init_Controls has not done so, as findChild could not tell two of one
        // name apart. The parent page owns it.
        if (!pages.findChild<CheckBoxW *>(U("chkUnicodeSupport")))
            (new CheckBoxW(pages.picOptionen[1]))->setObjectName(U("chkUnicodeSupport"));
    }
    QString Result(const char *name, const char *ext) const
    {
        return SettingsPages::ResultFolder() + u'/' + U(name) + U(ext);
    }
    // Makes a result as the list expects it: a body file, and beside it an ini file with version,
    // Unicode flag and a count of 12. Version 405 opens in these tests while 404 is refused. A
    // failed ASSERT leaves only this helper; the test itself goes on.
    void SaveResult(const char *name, const char *v = "405", const char *unicode = "0")
    {
        QFile b(Result(name, ".vsr4a"));
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        b.write("body");
        ProfileWriteItemWide(U("General"), U("v"), U(v), Result(name, ".ini4a"));
        ProfileWriteItemWide(U("General"), U("Unicode"), U(unicode), Result(name, ".ini4a"));
        ProfileWriteItemWide(U("General"), U("DupCount"), U("12"), Result(name, ".ini4a"));
    }
    // Rows count from 1. A name that is not found leaves the selection alone, and of two equal
    // names the later row ends up selected.
    void Select(ListView *list, const QString &name)
    {
        for (qint32 i = 1; i <= list->ListCount(); ++i)
            if (list->ListItemAt(i)->Text() == name)
                list->setSelectedItem(list->ListItemAt(i));
    }

    // Declaration order matters: settings is built from pages, and sp from both, before the
    // constructor body runs.
    test::TempTree tree;
    SetupPages pages;
    SettingsFile settings { pages };
    SettingsPages sp { pages, settings };
    RecordingHost host;
};

void MoveTo(QWidget *viewport, const QPoint &at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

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
    EXPECT_EQ(
        f.pages.findChild<CheckBoxW *>(U("chkProfileKeineQuellordner")), f.sp.chkProfileKeineQuellordner);
    // The indexes into picOptionen are the page numbers ShowProperty takes: 6 for saved results, 8
    // for profiles, 9 for the log.
    EXPECT_TRUE(f.pages.picOptionen[8]->isAncestorOf(f.sp.lvwProfilList));
    EXPECT_TRUE(f.pages.picOptionen[6]->isAncestorOf(f.sp.lvwSresults));
    EXPECT_TRUE(f.pages.picOptionen[9]->isAncestorOf(f.sp.rtfLog));
    EXPECT_EQ(f.sp.chkProfileKeineQuellordner->Value(), 1);
    EXPECT_TRUE(f.sp.rtfLog->isReadOnly());
    EXPECT_EQ(f.sp.lvwSresults->ColumnHeaderCount(), 5);
    EXPECT_EQ(f.sp.lvwSresults->ColumnHeaderAlignment(2), 1);
    EXPECT_EQ(f.sp.lvwSresults->ColumnHeaderAlignment(3), 1);
    EXPECT_EQ(f.sp.lvwProfilList->ColumnHeaderText(2), U("Kommentar"));
    // The box is the settings file's control now: an unticked box saves "0".
    f.sp.chkProfileKeineQuellordner->setValue(0);
    ASSERT_EQ(f.settings.EinstellungenSpeichern(f.tree.path() + U("/p.pro4")), QString());
    // The fallback '?' would come back for a key that was not written, so '0' shows that the save
    // stored it.
    EXPECT_EQ(
        ProfileGetItemWide(U("DupVerz"), U("ProfileKeineQuellordner"), U("?"), f.tree.path() + U("/p.pro4")),
        U("0"));
    EXPECT_FALSE(f.settings.KeepSourcesOnProfileLoad());
}

TEST(SettingsPages, ProfileCommands)
{
    Fixture f;
    ScriptedMsgBox box;
    // New: an existing name warns and asks again with the typed name.
    f.host.answers = { U(" Work "), U("Work"), QString() };
    // Uses up ' Work ' alone, whose blanks are cut before the file is named. The other two answers
    // wait for the second Profil_New: 'Work' meets the existing file, then the null string gives
    // up.
    f.sp.Profil_New();
    ASSERT_EQ(f.sp.lvwProfilList->ListCount(), 1);
    EXPECT_EQ(f.sp.lvwProfilList->SelectedItem()->Text(), U("Work"));
    const QString work = SettingsPages::ProfileFolder() + U("/Work.pro4");
    EXPECT_TRUE(QFileInfo::exists(work));
    EXPECT_EQ(g_ProfileFile, work);
    f.sp.Profil_New();
    EXPECT_EQ(f.host.asked.last(), U("Profilname:|Work"));
    EXPECT_EQ(Prompts(box), QStringList { U("Ein Profil mit dem Namen 'Work' ist schon vorhanden!") });
    EXPECT_EQ(f.sp.lvwProfilList->ListCount(), 1);

    // Save keeps the comment and confirms.
    ProfileWriteItemWide(U("Profile"), U("Comment"), U("mine"), work);
    // Moved off the profile on purpose, so that the check below shows Profil_Save setting it
    // again.
    g_ProfileFile = g_IniFile;
    f.sp.Profil_Save();
    EXPECT_EQ(Prompts(box).last(), U("Profil wurde gespeichert."));
    EXPECT_EQ(g_ProfileFile, work);
    EXPECT_EQ(ProfileGetItemWide(U("Profile"), U("Comment"), QString(), work), U("mine"));

    // Rename never replaces; F2 runs it.
    QFile(work).copy(SettingsPages::ProfileFolder() + U("/Other.pro4"));
    // The copy was made behind the list's back, so the list has to be read again. Both files carry
    // the comment, so row 2 shows 'mine' whichever profile stands there.
    f.sp.Init_ProfileList();
    ASSERT_EQ(f.sp.lvwProfilList->ListCount(), 2);
    EXPECT_EQ(f.sp.lvwProfilList->ListItemAt(2)->SubItem(1), U("mine"));
    f.Select(f.sp.lvwProfilList, U("Work"));
    f.host.answers = { U("Other") };
    emit f.sp.lvwProfilList->KeyUp(113, 0);
    EXPECT_EQ(f.sp.lvwProfilList->SelectedItem()->Text(), U("Work"));
    f.host.answers = { U("Renamed") };
    emit f.sp.lvwProfilList->KeyUp(113, 1); // Shift+F2 does nothing
    // The unused answer proves that no name was asked for.
    EXPECT_EQ(f.host.answers.size(), 1);
    emit f.sp.lvwProfilList->KeyUp(113, 0);
    EXPECT_EQ(f.sp.lvwProfilList->SelectedItem()->Text(), U("Renamed"));
    EXPECT_TRUE(QFileInfo::exists(SettingsPages::ProfileFolder() + U("/Renamed.pro4")));

    // Delete asks; Cancel keeps it.
    box.push(IDCANCEL);
    // The renamed row is still selected, so both deletes aim at it. A button answer has to be
    // pushed before the command opens its box.
    f.sp.Profil_Delete();
    EXPECT_EQ(f.sp.lvwProfilList->ListCount(), 2);
    box.push(IDOK);
    f.sp.Profil_Delete();
    EXPECT_EQ(f.sp.lvwProfilList->ListCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(SettingsPages::ProfileFolder() + U("/Renamed.pro4")));
}

TEST(SettingsPages, FailedProfileWritesAreShown)
{
    Fixture f;
    ScriptedMsgBox box;
    // A file where the profile folder should be: nothing can be written.
    QFile(f.tree.path() + U("/profile")).open(QIODevice::WriteOnly);
    // A folder cannot be made where a plain file has its name, so the write fails even for root,
    // which a read-only folder would not ensure.
    f.host.answers = { U("x") };
    f.sp.Profil_New();
    EXPECT_EQ(f.sp.lvwProfilList->ListCount(), 0);
    ASSERT_EQ(box.count(), 1);
    EXPECT_EQ(box.requests()[0].Style & MB_ICONMASK, MB_ICONEXCLAMATION);
    // Profil_New left no row and saving needs a selected one, so a row is added by hand to reach
    // the failing write.
    ListItem *row = f.sp.lvwProfilList->ListItemAdd(0, QString(), U("x"));
    f.sp.lvwProfilList->setSelectedItem(row);
    f.sp.Profil_Save();
    ASSERT_EQ(box.count(), 2);
    EXPECT_NE(box.requests()[1].Prompt, U("Profil wurde gespeichert."));
}

TEST(SettingsPages, ProfileLoadKeepsDriveRowsAndSetsTheCaption)
{
    Fixture f;
    ScriptedMsgBox box;
    const QString folder = f.tree.path() + U("/src");
    QDir().mkpath(folder);
    QString d;
    // One ordinary folder and the root, which counts as a drive row: loading a profile treats the
    // two differently.
    f.pages.Folder_Add_to_List(folder, d, true, true, false, false, false);
    f.pages.Folder_Add_to_List(U("/"), d, true, true, false, false, false);
    f.host.answers = { U("P") };
    f.sp.Profil_New();
    // Unticked, KeepSourcesOnProfileLoad is false, so the load brings back the profile's folder
    // rows. The profile gets the same value, as it was saved while the box still had its default
    // of 1.
    f.sp.chkProfileKeineQuellordner->setValue(0);
    ProfileWriteItemWide(
        U("DupVerz"), U("ProfileKeineQuellordner"), U("0"), SettingsPages::ProfileFolder() + U("/P.pro4"));
    f.sp.Profil_Load();
    EXPECT_EQ(f.host.caption, U("P"));
    QStringList paths;
    for (const SourceListRow &r : f.pages.Sources().Rows())
        paths.append(r.path);
    EXPECT_EQ(paths.count(U("/")), 1); // the drive row stayed and was not added twice
    EXPECT_EQ(paths.count(folder), 1); // the folder row came back from the profile
    // With the file gone, the load must not announce a profile. The caption is cleared first, or
    // the 'P' of the first load would still be there.
    QFile::remove(SettingsPages::ProfileFolder() + U("/P.pro4"));
    f.host.caption.clear();
    f.sp.Profil_Load();
    EXPECT_EQ(f.host.caption, QString());
}

TEST(SettingsPages, SavedResultsListOpenRenameDelete)
{
    Fixture f;
    ScriptedMsgBox box;
    f.SaveResult("old", "404");
    f.SaveResult("uni", "405", "1");
    f.SaveResult("b");
    f.sp.Init_SearchResults();
    ASSERT_EQ(f.sp.lvwSresults->ListCount(), 3);
    // Saved as old, uni, b but listed as b, old, uni: the rows are sorted by name, not by the time
    // of saving.
    EXPECT_EQ(f.sp.lvwSresults->ListItemAt(1)->Text(), U("b"));
    EXPECT_EQ(f.sp.lvwSresults->ListItemAt(1)->SubItem(1), U("12"));
    EXPECT_TRUE(f.sp.lvwSresults->ListItemAt(1)->SubItem(2).endsWith(U(" MB")));
    EXPECT_FALSE(f.sp.lvwSresults->ListItemAt(1)->SubItem(3).isEmpty());
    EXPECT_EQ(f.sp.lvwSresults->SelectedItem()->Text(), U("uni")); // the last row added

    f.Select(f.sp.lvwSresults, U("old"));
    f.sp.Execute(501);
    EXPECT_EQ(Prompts(box),
        QStringList { U("Das Suchergebnis kann nicht geladen werden:\r\n\r\nFile is not compatible") });
    EXPECT_TRUE(f.host.opened.isEmpty());

    auto *unicode = f.pages.findChild<CheckBoxW *>(U("chkUnicodeSupport"));
    // Set to 0 so that the 1 checked below must come from opening the result with its own flag.
    unicode->setValue(0);
    f.Select(f.sp.lvwSresults, U("uni"));
    emit f.sp.lvwSresults->itemDoubleClicked(f.sp.lvwSresults->SelectedItem(), 0);
    EXPECT_EQ(f.host.opened, QStringList { U("uni.vsr4a") });
    EXPECT_EQ(unicode->Value(), 1);

    // Rename onto an existing name changes nothing; a free one moves all three files.
    f.host.answers = { U("b"), U("c") };
    // Command 503 renames. A refused name is not asked for again: 'b' is used up here and 'c'
    // stays queued for the next call.
    f.sp.Execute(503);
    EXPECT_EQ(f.sp.lvwSresults->SelectedItem()->Text(), U("uni"));
    EXPECT_TRUE(QFileInfo::exists(f.Result("b", ".vsr4a")));
    f.sp.Execute(503);
    EXPECT_EQ(f.sp.lvwSresults->SelectedItem()->Text(), U("c"));
    EXPECT_TRUE(QFileInfo::exists(f.Result("c", ".ini4a")));

    // A delete that fails keeps the row and says why; one that works takes the log too.
    QFile(f.Result("c", ".txt")).open(QIODevice::WriteOnly);
    QFile::remove(f.Result("b", ".vsr4a"));
    // A folder with something inside takes the body file's place. Removing it as a file fails,
    // which brings about the error without touching permissions.
    QDir().mkpath(f.Result("b", ".vsr4a") + U("/inner"));
    f.Select(f.sp.lvwSresults, U("b"));
    box.push(IDOK);
    f.sp.Execute(502);
    EXPECT_EQ(f.sp.lvwSresults->ListCount(), 3);
    EXPECT_TRUE(Prompts(box).last().startsWith(
        U("Die Datei '%1' konnte nicht gelöscht werden: ").arg(f.Result("b", ".vsr4a"))));
    f.Select(f.sp.lvwSresults, U("c"));
    box.push(IDOK);
    f.sp.Execute(502);
    EXPECT_EQ(Prompts(box).at(box.count() - 1), U("Suchergebnis 'c' löschen?"));
    EXPECT_EQ(f.sp.lvwSresults->ListCount(), 2);
    EXPECT_FALSE(QFileInfo::exists(f.Result("c", ".txt")));
}

TEST(SettingsPages, CommentGoesToTheRowBeingEdited)
{
    Fixture f;
    f.SaveResult("a");
    f.SaveResult("b");
    f.sp.Init_SearchResults();
    // The clicks below need real cell positions, so the window gets a size, is shown on the right
    // page and has its events processed before a rectangle is read.
    f.pages.resize(800, 600);
    f.pages.show();
    f.pages.ShowProperty(6);
    QApplication::processEvents();
    ListView *list = f.sp.lvwSresults;
    f.Select(list, U("a"));
    const QRect row = list->visualItemRect(list->SelectedItem());
    // A click on the name cell starts nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, row.center().y()));
    EXPECT_FALSE(f.sp.IsEditingComment());
    const qint32 x = list->header()->sectionViewportPosition(4);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(x + 5, row.center().y()));
    ASSERT_TRUE(f.sp.IsEditingComment());
    EXPECT_TRUE(f.sp.txtCommentEdit->isVisible());
    // Both positions start from different widgets, so they are mapped to the page before
    // comparing. The edit box sits 2 pixels right of the cell's edge.
    const QPoint at = f.sp.txtCommentEdit->mapTo(f.pages.picOptionen[6], QPoint(0, 0));
    EXPECT_EQ(at.x(), list->viewport()->mapTo(f.pages.picOptionen[6], QPoint(x, 0)).x() + 2);
    f.sp.txtCommentEdit->setText(U("  holiday  "));
    f.Select(list, U("b")); // the selection moves before the editing ends
    // Ends the editing and saves. The row must have been remembered when the editing began: going
    // by the selection now would put the comment into b.
    f.sp.StoredSearchListEnd();
    EXPECT_FALSE(f.sp.txtCommentEdit->isVisible());
    EXPECT_EQ(ProfileGetItemWide(U("General"), U("SearchCriteriaDesc"), QString(), f.Result("a", ".ini4a")),
        U("holiday"));
    EXPECT_EQ(ProfileGetItemWide(U("General"), U("SearchCriteriaDesc"), U("none"), f.Result("b", ".ini4a")),
        U("none"));

    // Blanks alone change nothing; clearing writes an empty value.
    f.Select(list, U("a"));
    f.sp.Searchresult_Save_Comment();
    f.sp.txtCommentEdit->setText(U(" holiday "));
    // A write would create the file again, so its absence afterwards proves that nothing was
    // written: without its blanks, ' holiday ' equals the text saved before.
    QFile::remove(f.Result("a", ".ini4a"));
    f.sp.StoredSearchListEnd();
    EXPECT_FALSE(QFileInfo::exists(f.Result("a", ".ini4a")));
    f.SaveResult("a");
    f.sp.Searchresult_Save_Comment();
    f.sp.txtCommentEdit->setText(QString());
    f.sp.StoredSearchListEnd();
    EXPECT_EQ(ProfileGetItemWide(U("General"), U("SearchCriteriaDesc"), U("none"), f.Result("a", ".ini4a")),
        U("none"));
    EXPECT_TRUE(IniFile::sectionNames(f.Result("a", ".ini4a")).contains(U("General")));
    EXPECT_EQ(list->SelectedItem()->SubItem(4), QString());

    // Enter moves the focus on, which ends the editing of a profile comment.
    f.host.answers = { U("P") };
    ScriptedMsgBox box;
    f.sp.Profil_New();
    f.pages.ShowProperty(8);
    QApplication::processEvents();
    f.sp.Profil_Save_Comment();
    ASSERT_TRUE(f.sp.IsEditingComment());
    f.pages.activateWindow();
    // Losing the focus is what ends the editing, so the box must really have it first, in an
    // active window. The events are processed after Return so that the change of focus takes
    // effect before the check.
    f.sp.txtCommentEdit->editor()->setFocus();
    QTest::keyClicks(f.sp.txtCommentEdit->editor(), U("note"));
    QTest::keyClick(f.sp.txtCommentEdit->editor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(f.sp.IsEditingComment());
    EXPECT_EQ(ProfileGetItemWide(
                  U("Profile"), U("Comment"), QString(), SettingsPages::ProfileFolder() + U("/P.pro4")),
        U("note"));
    EXPECT_EQ(f.sp.lvwProfilList->SelectedItem()->SubItem(1), U("note"));
}

TEST(SettingsPages, MenusAndTips)
{
    Fixture f;
    f.SaveResult("a");
    f.sp.Init_SearchResults();
    f.pages.resize(800, 600);
    f.pages.show();
    f.pages.ShowProperty(6);
    QApplication::processEvents();
    ListView *list = f.sp.lvwSresults;
    const QRect row = list->visualItemRect(list->ListItemAt(1));
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, row.center());
    // Five pixels above the bottom lies below the single row. Of the three steps, the click on the
    // row and the key each open menu 500; this one opens none.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(5, list->viewport()->height() - 5));
    emit list->KeyUp(93, 0);
    EXPECT_EQ(f.host.menus, (QList<qint32> { 500, 500 }));
    MoveTo(list->viewport(), row.center());
    // The tip index is the row number counted from 1, then -1 over no row, and -2 once the page
    // has been left.
    EXPECT_EQ(f.sp.TipItemIndex(), 1);
    MoveTo(list->viewport(), QPoint(5, list->viewport()->height() - 5));
    EXPECT_EQ(f.sp.TipItemIndex(), -1);
    f.host.menuOpen = true; // an open menu takes the tip away
    MoveTo(list->viewport(), row.center());
    EXPECT_EQ(f.sp.TipItemIndex(), -1);
    f.host.menuOpen = false;
    MoveTo(list->viewport(), row.center());
    f.pages.ShowProperty(8);
    EXPECT_EQ(f.sp.TipItemIndex(), -2);
    list->setSelectedItem(nullptr);
    list->clearSelection();
    emit list->KeyUp(93, 0); // no selected row: no menu
    EXPECT_EQ(f.host.menus.size(), 2);

    const QList<SettingsMenuEntry> results = f.sp.ContextMenuEntries(500);
    ASSERT_EQ(results.size(), 4);
    EXPECT_EQ(results[2].id, 504);
    EXPECT_TRUE(results[2].beginGroup);
    f.sp.rtfLog->setText(U("log text"));
    // The first entry of the log menu, copying, needs selected text. The second shows by its tick
    // whether the lines wrap.
    EXPECT_FALSE(f.sp.ContextMenuEntries(1100)[0].enabled);
    f.sp.rtfLog->setSelStart(0);
    f.sp.rtfLog->setSelLength(3);
    EXPECT_TRUE(f.sp.ContextMenuEntries(1100)[0].enabled);
    EXPECT_TRUE(f.sp.ContextMenuEntries(1100)[1].checked);
    f.sp.Execute(1101);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), U("log"));
    f.sp.rtfLog->setSelLength(0);
    f.sp.Execute(1101); // nothing selected: the clipboard stays
    EXPECT_EQ(QGuiApplication::clipboard()->text(), U("log"));
    emit f.sp.rtfLog->customContextMenuRequested(QPoint(3, 3));
    EXPECT_EQ(f.host.menus.last(), 1100);
    f.sp.Execute(1102);
    EXPECT_FALSE(f.sp.LogWraps());
    EXPECT_FALSE(f.sp.ContextMenuEntries(1100)[1].checked);
}

TEST(SettingsPages, LogPage)
{
    Fixture f;
    ScriptedMsgBox box;
    // With no log to show, this gives the plain heading over an empty text, while command 74 in
    // the same state says that there is no log file.
    f.sp.Log_Show_Last_Search(true);
    EXPECT_EQ(f.sp.Label2_0->Caption(), U("Protokoll"));
    EXPECT_EQ(f.sp.rtfLog->Text(), QString());
    f.sp.Execute(74);
    EXPECT_EQ(f.sp.Label2_0->Caption(), U("Es ist keine Protokolldatei vorhanden."));
    EXPECT_EQ(f.pages.OptionsNr(), 9);

    g_SearchLogFile = f.tree.path() + U("/temp.txt");
    QFile s(g_SearchLogFile);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    // The length is given because the zero bytes would end the text early. The literal is split
    // after the mark because a hex escape takes in the hex digits that follow it, and 'a' is one.
    s.write(QByteArray("\xFF\xFE"
                       "a\0b\0",
        6));
    s.close();
    EXPECT_EQ(SaveTmpLog(), QString());
    f.sp.Log_Show_Last_Search(false);
    EXPECT_EQ(f.sp.Label2_0->Caption(), U("Protokoll der letzten Suche"));
    EXPECT_EQ(f.sp.rtfLog->Text(), U("ab"));

    // Deleting the program log asks nothing.
    QFile(ProgramLogFile()).open(QIODevice::WriteOnly);
    f.sp.Execute(16);
    EXPECT_FALSE(QFileInfo::exists(ProgramLogFile()));
    EXPECT_EQ(Prompts(box), QStringList { U("Das Protokoll wurde gelöscht.") });
    f.sp.Execute(16); // no log: nothing happens
    f.sp.Execute(10);
    EXPECT_EQ(Prompts(box).last(), U("Es ist keine Protokolldatei vorhanden."));
}

TEST(SettingsPages, ProceduresByNameAndTheLogCut)
{
    Fixture f;
    // Call returns false for a name it does not handle. Otherwise it runs the procedure, with the
    // argument where one is given, and returns true.
    EXPECT_FALSE(f.sp.Call(U("StartSearchForDups")));
    f.SaveResult("a");
    EXPECT_TRUE(f.sp.Call(U("Init_SearchResults")));
    EXPECT_EQ(f.sp.lvwSresults->ListCount(), 1);
    EXPECT_TRUE(f.sp.Call(U("Log_Show_Last_Search"), false));
    EXPECT_EQ(f.sp.Label2_0->Caption(), U("Es ist keine Protokolldatei vorhanden."));

    // LogDel defaults to on with 10 days: the cut says so in the program log.
    QFile log(ProgramLogFile());
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    // Just the UTF-16 mark: a log that exists but has no entries yet, so the line found later was
    // written by the cut.
    log.write("\xFF\xFE", 2);
    log.close();
    EXPECT_TRUE(f.sp.Call(U("LogfileDEL")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    // The first 2 bytes are the mark and each UTF-16 unit takes 2 of the rest, so 42 bytes would
    // hold 20 units.
    const QString text = QString::fromUtf16(
        reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(
        text.contains(U("Protokolleinträge älter als 10 Tag(e) werden aus der Protokolldatei '%1' gelöscht.")
                          .arg(ProgramLogFile())))
        << text.toStdString();
}
