/*
 * Drives the setup pages by code and checks what follows. A test builds its own SetupPages,
 * prepares it with Init_Controls or IndexControls, changes controls as a user would, and reads
 * back texts, enabled states, list rows or the SearchOptions gathered from the pages. Message
 * boxes are answered by a ScriptedMsgBox and path or text prompts by a local SetupFolderPicker, so
 * these prompts wait for nobody. Enabled states are asked with isEnabledTo(&p), which counts
 * disabled parents below the window but not the window itself. Tests that change process-wide
 * state, such as the database path, XDG_DATA_HOME or the g_ globals, set it back before they end.
 */
#include "main/setup/setuppages.h"
#include "main/setup/setupstate.h"

#include "platform/compat/msgboxhook.h"
#include "app/ui/translate.h"
#include "platform/files/folderentry.h"
#include "app/base/addonmenu.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "search/checksumdb/cconnection.h"
#include "search/checksumdb/checksumdatabase.h"
#include "search/run/searchoptions.h"
#include "tests/support/captionfit.h"
#include "tests/support/temptree.h"
#include "tests/support/testenv.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/dtpicker.h"
#include "ui/runtime/controls/framew.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/listboxw.h"
#include "ui/runtime/controls/listview.h"
#include "ui/runtime/controls/optionbuttonw.h"
#include "ui/runtime/controls/textboxw.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QScrollArea>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// A command as the main window runs it: through the table the pages filled.
bool RunCommand(SetupPages &pages, qint32 id)
{
    // The plain number is cast to the enum, so a test can name a menu command by its id, such as
    // 1202.
    return pages.commands().run(MainCommand(id), nullptr);
}

// Plays the main window for a search start and records what it is asked to do. laden begins at -1,
// so a test can tell "never called" from a call with false, which stores 0.
struct Host final : SearchStartHost
{
    // The parameter hides the member of the same name; without this-> the assignment would change
    // the argument and record nothing.
    void SetLaden(bool laden) override { this->laden = laden ? 1 : 0; }
    void HideMainWindow() override { ++hidden; }
    void ShowNewResultWindow() override { ++shown; }
    int laden = -1, hidden = 0, shown = 0;
};

} // namespace

// Pins down what the pages hold right after Init_Controls, then checks that choices made by code
// trigger the same enabling rules, and last that searchOptions reads those choices back.
TEST(SetupPages, InitControlsSnapshot)
{
    SetupPages p;
    p.Init_Controls();
    EXPECT_EQ(p.method().cboCompareMethod->Text(), u"Finde Dateiduplikate anhand von Dateieigenschaften"_s);
    EXPECT_EQ(p.method().cboCompareMethod->ListCount(), 6);
    EXPECT_EQ(p.method().cboContentCompare->Text(), u"SHA-1 (160-Bit)"_s);
    EXPECT_EQ(p.method().cboFileNameCompareMethod->Text(), u"Vergleiche alle Zeichen eines Dateinamen"_s);
    EXPECT_EQ(p.method().cboPartialFilenameCompareMethod->Text(), u"SmartMatch"_s);
    EXPECT_EQ(p.method().cboSimilarAudioAlgo->Text(), u"4"_s);
    EXPECT_EQ(p.method().lbAudioFileProps->ListCount(), 2);
    // An element of a control array carries its index in the object name. The reader of the search
    // options asks for names of the same form, so another spelling here would cut the control off
    // from its stored value.
    EXPECT_EQ(p.findChild<QWidget *>(u"chkSuchKriterien(3)"_s), p.method().chkSuchKriterien[3]);
    // Method 0 with nothing ticked: criteria shown, content and names off.
    EXPECT_FALSE(p.method().fraProp[0]->isHidden());
    EXPECT_TRUE(p.method().fraProp[4]->isHidden());
    EXPECT_FALSE(p.method().krFrame11->isEnabledTo(&p));
    EXPECT_FALSE(p.method().fraFileName->isEnabledTo(&p));
    // The rules follow choices made by code.
    p.method().cboCompareMethod->setListIndex(5);
    // Entry 5 is the last of the six methods. Choosing it on the method page switches off a frame
    // on the archives page, so the rules reach across pages.
    EXPECT_FALSE(p.archives().krFrame12->isEnabledTo(&p));
    // Method 0, criterion 3 and content entry 0 are set together before the first buffer box is
    // expected to be enabled; with no criterion ticked, the content frame was off above.
    p.method().cboCompareMethod->setListIndex(0);
    p.method().chkSuchKriterien[3]->setValue(1);
    p.method().cboContentCompare->setListIndex(0);
    EXPECT_TRUE(p.method().txtCompareBuffer[0]->isEnabledTo(&p));

    const SearchOptions v = p.searchOptions();
    EXPECT_EQ(v.compareMethod, 0);
    EXPECT_TRUE(v.criteria[3]);
    EXPECT_EQ(v.contentCompare, 0);
    // Box 1 was not touched, so this is the buffer size that Init_Controls put there, read back as
    // a number.
    EXPECT_EQ(v.compareBuffer[1], 32768);
    // The option holds a list position, not the shown text, so it is turned back into text before
    // the comparison with "4".
    EXPECT_EQ(OptionText(SimilarAudioAlgoList(), v.audioAlgorithm), u"4"_s);
}

// Chooses every entry of the algorithm list in turn and checks in both directions: the percent box
// is off for codes 4 to 8 and on for the others.
TEST(SetupPages, PictureAlgorithmRulesFollowTheChosenEntrysCode)
{
    SetupPages p;
    p.Init_Controls();
    auto *algo = p.findChild<ComboBoxW *>(u"cboSimiliarImagesAlgo"_s);
    auto *percent = p.findChild<TextBoxW *>(u"txtSimilarPicsMatchPercent"_s);
    ASSERT_TRUE(algo && percent);
    // The exact pixel checksums (codes 4 to 8) fix the match at 100 percent.
    for (qint32 i = 0; i < algo->ListCount(); ++i) {
        algo->setListIndex(i);
        // The rule hangs on the entry's code, not on its row. The two differ: the entry in row 3
        // has code 9, so a check on the row number would expect the box to be off too late or too
        // early.
        const qint64 code = algo->ItemData(i);
        EXPECT_EQ(!percent->isEnabledTo(&p), code >= 4 && code <= 8) << i;
    }
}

// Three starts in a row. The first, with no criterion ticked, is refused with text 3626 and leaves
// page 7 showing; the second, with a criterion but no source folder, is refused with 3627 and
// leaves page 0; the third has both and runs.
TEST(SetupPages, StartChecksAndNumericBoxes)
{
    ScriptedMsgBox script; // answers every box, records the prompts
    SetupPages p;
    Host host;
    p.SetHost(&host);
    p.Init_Controls();
    // Neither number is kept. By the time the refused start returns, 0 has become 16384 and 3 has
    // become 15, so the correction does not depend on the search really starting.
    p.method().txtCompareBuffer[0]->setText(u"0"_s);
    p.method().txtSimilarAudioSeconds->setText(u"3"_s);
    StartVerdict v = p.StartSearchForDups();
    EXPECT_EQ(v.textId, 3626);
    EXPECT_EQ(p.OptionsNr(), 7);
    EXPECT_EQ(p.method().txtCompareBuffer[0]->Text(), u"16384"_s);
    EXPECT_EQ(p.method().txtSimilarAudioSeconds->Text(), u"15"_s);

    test::TempTree t;
    t.createDir("a");
    t.createDir("b");
    p.method().chkSuchKriterien[2]->setValue(1);
    v = p.StartSearchForDups();
    EXPECT_EQ(v.textId, 3627);
    EXPECT_EQ(p.OptionsNr(), 0);
    QString d;
    p.sources().Folder_Add_to_List(t.path() + u"/a"_s, d, true, true, false, false, false);
    p.sources().Folder_Add_to_List(t.path() + u"/b"_s, d, true, true, false, false, false);
    // The view is counted here, so both folders must have arrived in the list the user sees.
    EXPECT_EQ(p.sources().lvwSource->ListCount(), 2);
    v = p.StartSearchForDups();
    EXPECT_TRUE(v.ok());
    // 0 instead of -1 proves that SetLaden was called, the last time with false.
    EXPECT_EQ(host.laden, 0);
    EXPECT_EQ(host.shown, 1);
    // Two boxes over three starts, matching the two refusals; a box at the successful start would
    // raise the count to 3.
    EXPECT_EQ(script.count(), 2);
}

// Covers the rules between filter options, the treatment of brackets in patterns, and the standard
// folder filters, which may be added repeatedly without doubling.
TEST(SetupPages, FilterRules)
{
    ScriptedMsgBox script;
    SetupPages p;
    p.Init_Controls();
    // Button 0 of the pair is the include choice. The option for subfolders is available with it
    // and not with button 1.
    p.filters().optOrdnerInkEx[0]->setValue(true);
    EXPECT_TRUE(p.filters().chkOptFilterOrdnerUnterordnerNichtFiltern->isEnabledTo(&p));
    p.filters().chkOptFilterOrdnerUnterordnerNichtFiltern->setValue(1);
    // Switching to exclude must clear the tick as well as disable the box. The search options are
    // read from the value without asking whether the box is enabled, so a tick left behind would
    // still take effect.
    p.filters().optOrdnerInkEx[1]->setValue(true);
    EXPECT_FALSE(p.filters().chkOptFilterOrdnerUnterordnerNichtFiltern->isEnabledTo(&p));
    EXPECT_EQ(p.filters().chkOptFilterOrdnerUnterordnerNichtFiltern->Value(), 0);

    // A real path goes in as a pattern, so its opening bracket is wrapped to stand for itself:
    // /m/a[1] becomes /m/a[[]1]. Unwrapped, [1] would be a character class and match /m/a1
    // instead.
    p.filters().Filter_Add_Path(u"/m/a[1]"_s, true);
    EXPECT_EQ(p.filters().FolderFilterRows().Row(1).text, u"/m/a[[]1]"_s);
    // Index 1 belongs to the file filters. While wildcards count as text, the unclosed bracket in
    // [abc is harmless and the row goes in ticked.
    p.filters().chkOptFilterPlatzhalterVerwenden[1]->setValue(1);
    QString bad = u"[abc"_s;
    p.filters().Filter_Add_File_to_List(bad, true);
    // Now the same text has to be a pattern again, and [abc is not a valid one. The row stays in
    // the list but loses its tick, and one box names the text.
    p.filters().chkOptFilterPlatzhalterVerwenden[1]->setValue(0);
    EXPECT_FALSE(p.filters().FileFilterRows().Row(1).ticked);
    // Rows in the list and in the control are both counted from 1. The tick is kept in both
    // places, so both are checked.
    EXPECT_FALSE(p.filters().lvwFiF->ListItemAt(1)->Checked());
    ASSERT_EQ(script.count(), 1);
    EXPECT_TRUE(script.requests()[0].Prompt.contains(u"[abc"_s));
    // The second call must add nothing. The 1 in the count below is the path row added above,
    // which stays beside the standard filters.
    p.filters().Add_Standard_Filter_To_Folder_List();
    p.filters().Add_Standard_Filter_To_Folder_List();
    EXPECT_EQ(p.filters().lvwFoF->ListCount(), 1 + StandardFolderFilters().size());
}

// Follows the chain of the size filter: the first tick opens the first limit and the second tick
// box, the second tick opens the second limit. Comparisons, units and the date filter are checked
// after that.
TEST(SetupPages, SizeAndDateFilters)
{
    SetupPages p;
    p.Init_Controls();
    EXPECT_EQ(p.filters().cboFilterGröße[0]->ListIndex(), 0);
    EXPECT_EQ(p.filters().cboFilterGröße[1]->ListIndex(), 1);
    p.filters().chkOptFilterGröße->setValue(1);
    EXPECT_TRUE(p.filters().txtFilterGröße[0]->isEnabledTo(&p));
    // The second limit needs its own tick, so the first tick alone leaves its text box off.
    EXPECT_FALSE(p.filters().txtFilterGröße[1]->isEnabledTo(&p));
    p.filters().chkOptFilterGröße2->setValue(1);
    EXPECT_TRUE(p.filters().txtFilterGröße[1]->isEnabledTo(&p));
    // Unticking the first box has to take the second with it: its tick goes, and the controls of
    // both limits are disabled.
    p.filters().chkOptFilterGröße->setValue(0);
    EXPECT_EQ(p.filters().chkOptFilterGröße2->Value(), 0);
    // The element type is written out because the pointers are of different control classes, from
    // which no common type would be deduced. The object name in the message tells which control
    // failed.
    for (QWidget *w : std::initializer_list<QWidget *> { p.filters().cboFilterGröße[0],
             p.filters().txtFilterGröße[0], p.filters().cboFilterGrößeTyp[0], p.filters().chkOptFilterGröße2,
             p.filters().cboFilterGröße[1], p.filters().txtFilterGröße[1], p.filters().cboFilterGrößeTyp[1] })
        EXPECT_FALSE(w->isEnabledTo(&p)) << w->objectName().toStdString();
    // Ticking again does not bring the second tick back: its box can be used, but the second limit
    // stays off until it is ticked anew.
    p.filters().chkOptFilterGröße->setValue(1);
    EXPECT_TRUE(p.filters().chkOptFilterGröße2->isEnabledTo(&p));
    EXPECT_FALSE(p.filters().txtFilterGröße[1]->isEnabledTo(&p));
    // The comparisons are held opposite, whichever is chosen.
    p.filters().cboFilterGröße[0]->setListIndex(1);
    // With two limits, equal comparisons would not bound a range, so setting one list to 1 moves
    // the other to 0. The check runs from both sides because each list has to drive the other.
    EXPECT_EQ(p.filters().cboFilterGröße[1]->ListIndex(), 0);
    p.filters().cboFilterGröße[1]->setListIndex(1);
    EXPECT_EQ(p.filters().cboFilterGröße[0]->ListIndex(), 0);
    // Units change nothing else; the archive limit keeps its own state.
    const bool archiveLimit = p.archives().txtZipSize->isEnabledTo(&p);
    // The archive limit is read under index 2 of the same control names as these two limits, so a
    // change of unit here could easily spill over into it.
    p.filters().cboFilterGrößeTyp[0]->setListIndex(3);
    EXPECT_EQ(p.filters().cboFilterGröße[0]->ListIndex(), 0);
    EXPECT_EQ(p.archives().txtZipSize->isEnabledTo(&p), archiveLimit);
    // The kind of date is chosen while the filter is off, and the tick then finds the choice in
    // place.
    p.filters().cboFilterDateType->setListIndex(2);
    p.filters().chkFilterDate->setValue(1);
    EXPECT_TRUE(p.filters().dtpFileDate->isEnabledTo(&p));
    p.filters().chkFilterDate->setValue(0);
    EXPECT_FALSE(p.filters().cboFilterDateType->isEnabledTo(&p));
    EXPECT_FALSE(p.filters().dtpFileDate->isEnabledTo(&p));
    // Switching the filter off disables the list but keeps its entry, so the choice is there when
    // the filter is ticked again.
    EXPECT_EQ(p.filters().cboFilterDateType->ListIndex(), 2);
}

// Runs the database commands against a fresh folder: create, fill by hand, count, clean, reset.
// The data path is process-wide, so it is kept first and put back last.
TEST(SetupPages, DatabasePage)
{
    // Deletes the folder when the test ends. It is declared before everything that uses it, so it
    // is the last to go.
    QTemporaryDir data;
    const QString previous = DBDataPath();
    ASSERT_TRUE(QDir().mkpath(data.path() + u"/db"_s));
    SetDBDataPath(data.path());
    {
        // Four answers for four boxes: one after creating, one after cleaning, then a question and
        // a report for the reset. The block around these lines ends the pages before the database
        // is released.
        ScriptedMsgBox script({ IDOK, IDOK, IDOK, IDOK });
        SetupPages p;
        p.Init_Controls();
        // New when missing: no question, a fresh database.
        p.database().cmdDBnew_Click();
        ASSERT_EQ(script.count(), 1);
        EXPECT_TRUE(QFileInfo::exists(DBChecksumFile()));
        ASSERT_EQ(p.database().lvwDBinfo->ListCount(), 4);
        // Row 3, counted from 1, holds the number of stored checksums, which is 0 in a new
        // database.
        EXPECT_EQ(p.database().lvwDBinfo->ListItemAt(3)->SubItem(1), u"0"_s);
        // The path lies in the temporary folder but no such file is ever made, so cleaning has to
        // treat the entry as one whose file is gone.
        DBChecksum()->execute(u"INSERT INTO files (id, file) VALUES (1, '%1/gone/x')"_s.arg(data.path()));
        DBChecksum()->execute(u"INSERT INTO hashc (fileid, fsize, fdate, ctype) VALUES (1, 1, 1, 2)"_s);
        // a first-block digest kept beside the checksum is no checksum of its own
        DBChecksum()->execute(u"INSERT INTO hashc (fileid, fsize, fdate, ctype) VALUES (1, 1, 1, 102)"_s);
        // Makes sure that both rows went in. Without this, the 1 shown below could come from a
        // lost insert instead of from leaving out the row with ctype 102.
        ASSERT_EQ(DBChecksum()->query(u"SELECT count(id) FROM hashc"_s).int64Value(0), 2);
        p.database().GetDBinfo();
        EXPECT_EQ(p.database().lvwDBinfo->ListItemAt(3)->SubItem(1), u"1"_s);
        p.database().cmdDBclean_Click();
        // Cleaning reports one file with one checksum, so its count leaves out the first-block
        // digest just as the info list does.
        EXPECT_TRUE(script.requests().last().Prompt.contains(u"1 Dateien mit insgesamt 1"_s));
        EXPECT_EQ(p.database().lvwDBinfo->ListItemAt(3)->SubItem(1), u"0"_s);
        p.database().cmdDBclear_Click(); // asks, then resets
        EXPECT_EQ(script.count(), 4);
        EXPECT_EQ(script.requests().last().Prompt, u"Die Datenbank wurde erfolgreich zurückgesetzt."_s);
    }
    // The pages are gone by now, so none of them still works with the database. It is released
    // before the temporary folder with its file is deleted.
    ReleaseDBChecksum();
    SetDBDataPath(previous);
}

// The special folders and the drives are added to the sources on the first start, and a marker in
// the settings file keeps later starts from adding them again. Each half of the test runs its
// step, empties the list and runs it again.
TEST(SetupPages, FirstRunMarkers)
{
    QTemporaryDir dir;
    // No such file exists yet, so the first call meets the state of a first start.
    const QString config = dir.path() + u"/config4.ini"_s;
    SetupPages p;
    p.Init_Controls();
    p.sources().Folder_Add_SpecialDir(config);
    const qint32 rows = p.sources().Sources().Count();
    EXPECT_EQ(ProfileGetItemWide(u"Start"_s, u"FirstBib"_s, u"0"_s, config), u"1"_s);
    // Empties the list but leaves the marker in the file, as if the user had removed the folders
    // and started the program again.
    p.sources().Sources().Clear();
    p.sources().Folder_Add_SpecialDir(config); // later starts: entries only
    EXPECT_EQ(p.sources().Sources().Count(), 0);
    // Which special folders exist depends on the machine, so the entries are looked at only when
    // the first call found some.
    if (rows > 0) {
        EXPECT_EQ(p.sources().SpecialFolderEntries().first().commandId, 100);
    }

    p.sources().Folder_Get_Drives(false, config);
    const qint32 drives = p.sources().Sources().Count();
    EXPECT_GE(drives, 1); // "/" at least
    // The sources were cleared before this step, so the control has to show the drives and nothing
    // left from the special folders.
    EXPECT_EQ(p.sources().lvwSource->ListCount(), drives);
    p.sources().Sources().Clear();
    p.sources().Folder_Get_Drives(false, config);
    EXPECT_EQ(p.sources().Sources().Count(), 0);
    // With true the drives come back in spite of the marker, as many as the first time.
    p.sources().Folder_Get_Drives(true, config);
    EXPECT_EQ(p.sources().Sources().Count(), drives);
}

// Checks the choice of a compare program, the preview of the date format, and the folder menu
// entry, whose files are led into a temporary folder.
TEST(SetupPages, GeneralPage)
{
    // Answers the file dialog with a path that has a space in it and keeps the start folder it was
    // given.
    struct Picker final : SetupFolderPicker
    {
        QString BrowseFile(QWidget *, const QString &start, const QString &) override
        {
            startSeen = start;
            return u"/opt/my tools/meld"_s;
        }
        QString startSeen;
    } picker;
    SetupPages p;
    p.SetFolderPicker(&picker);
    p.Init_Controls();
    // The box holds a whole command line. The dialog must open in the folder of the quoted
    // program, and the choice must replace the program alone, leaving %1 %2 as they are.
    p.general().txtPrgVergleich->setText(u"\"/usr/bin/kdiff3\" %1 %2"_s);
    p.general().cmdPrgVergleich_Click();
    EXPECT_EQ(picker.startSeen, u"/usr/bin"_s);
    // The new path contains a space, so without the quotes the command would break off after
    // /opt/my.
    EXPECT_EQ(p.general().txtPrgVergleich->Text(), u"\"/opt/my tools/meld\" %1 %2"_s);

    // A format typed into the box is tried out on the current date, so yyyy shows the year after
    // an equals sign.
    p.general().cboDate->setText(u"yyyy"_s);
    EXPECT_EQ(p.general().lblDate->Caption(), u"= "_s + QString::number(QDate::currentDate().year()));

    QTemporaryDir home;
    // Kept as a byte array because it can tell an unset variable, which gives a null array, from
    // one set to an empty value.
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    // The menu files belong below this folder. Without the redirection the test would write to,
    // and delete from, the desktop menu of the user who runs it.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    p.general().chkExplorerKontext->setValue(1); // before the first activation: nothing
    EXPECT_FALSE(FolderContextMenuEntryExists());
    // Back to 0 first, so that the next tick is a real change of value.
    p.general().chkExplorerKontext->setValue(0);
    // From here on a changed tick writes or removes files; before the activation it changes
    // nothing but the box.
    p.SetFormActivated(true);
    // The tick writes the whole menu, the menu of searches with it; the untick removes all of it.
    const QString appPath = g_AppPath;
    // The menu of searches is made from a desktop file in the program's folder, so that folder is
    // moved to the temporary one and given a small file of the expected name.
    g_AppPath = home.path();
    QFile shipped(home.path() + u"/velmor-searchENG.desktop"_s);
    ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
    shipped.write("[Desktop Entry]\nType=Service\n");
    // Closing writes the buffered text out, so the file is complete when the tick reads it.
    shipped.close();
    p.general().chkExplorerKontext->setValue(1);
    EXPECT_TRUE(FolderContextMenuEntryExists());
    EXPECT_TRUE(QFileInfo::exists(AddonMenuFile()));
    p.general().chkExplorerKontext->setValue(0);
    EXPECT_FALSE(FolderContextMenuEntryExists());
    EXPECT_FALSE(QFileInfo::exists(AddonMenuFile()));
    g_AppPath = appPath;
    // A variable that was unset must become unset again; writing an empty value instead would
    // leave it defined for the tests that follow.
    if (previous.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", previous);
}

// Takes file filters through their whole life by way of the input prompt: refused, accepted,
// edited, removed. The argument false picks the file filters.
TEST(SetupPages, FilterInputAndEdit)
{
    // Hands out prepared answers in order and records the text each prompt was filled with.
    struct Answers final : SetupFolderPicker
    {
        QString AskText(QWidget *, const QString &, const QString &, const QString &defaultText) override
        {
            defaults.append(defaultText);
            // A null string means cancel. An empty queue cancels too, so a prompt that is repeated
            // after a refusal cannot go round for ever.
            return answers.isEmpty() ? QString() : answers.takeFirst();
        }
        QStringList answers, defaults;
    } input;
    ScriptedMsgBox script;
    SetupPages p;
    p.SetFolderPicker(&input);
    p.Init_Controls();
    // A malformed pattern is refused and offered again; cancelling adds nothing.
    input.answers = { u"[abc"_s, QString() };
    p.filters().Filter_Add_by_Input(false);
    EXPECT_EQ(p.filters().FileFilterRows().Count(), 0);
    EXPECT_EQ(script.count(), 1);
    // The second prompt starts with the refused text, so the user can correct it instead of typing
    // it again.
    EXPECT_EQ(input.defaults.last(), u"[abc"_s);
    // Treated as text, it is added at once.
    p.filters().chkOptFilterPlatzhalterVerwenden[1]->setValue(1);
    // The blanks around the answer are dropped before the text is stored, so the row reads [abc.
    input.answers = { u" [abc "_s };
    p.filters().Filter_Add_by_Input(false);
    ASSERT_EQ(p.filters().FileFilterRows().Count(), 1);
    EXPECT_EQ(p.filters().FileFilterRows().Row(1).text, u"[abc"_s);
    // Editing into other letter case changes the row and keeps the tick.
    input.answers = { u"[ABC"_s };
    // Old and new text differ only in letter case. The edit has to go through, so the row must not
    // be taken for a duplicate of itself.
    p.filters().Filter_Edit(false);
    EXPECT_EQ(p.filters().lvwFiF->ListItemAt(1)->Text(), u"[ABC"_s);
    EXPECT_TRUE(p.filters().FileFilterRows().Row(1).ticked);
    p.filters().Filter_Remove_One(false);
    EXPECT_EQ(p.filters().lvwFiF->ListCount(), 0);
}

// Records the lists and first choices that Init_Controls fills in and then compares the options
// read from the pages with a SearchOptions left at its defaults.
TEST(SetupPages, PictureAndPageListsAfterInitControls)
{
    SetupPages p;
    p.Init_Controls();
    // Similar pictures: dHash, 16x16 and 256 bits, whole picture, fast.
    EXPECT_EQ(p.method().cboSimiliarImagesAlgo->Text(), u"dHash"_s);
    EXPECT_EQ(p.method().cboSimiliarImagesAlgo->ListCount(), 10);
    EXPECT_EQ(p.method().cboSimiliarImagesAlgo->ItemData(3), 9); // mHash sits fourth
    EXPECT_EQ(p.method().cboSimilarImagesCompareSize->Text(), u"16x16"_s);
    EXPECT_EQ(p.method().cboSimilarImagesChecksumBits->Text(), u"256"_s);
    // With dHash the number of bits follows from the compare size, so the list shows it but offers
    // no choice.
    EXPECT_FALSE(p.method().cboSimilarImagesChecksumBits->isEnabledTo(&p));
    EXPECT_EQ(p.method().cboSimilarPicturesSource->Text(), u"komplettes Bild"_s);
    EXPECT_EQ(p.method().cboSimilarImagesChecksumOption->Text(), u"Schnell"_s);
    // An ASSERT, because the loop below goes through exactly 42 rows.
    ASSERT_EQ(p.method().lbSimilarImageExtensions->ListCount(), 42);
    QStringList ticked;
    for (qint32 i = 0; i < 42; ++i)
        if (p.method().lbSimilarImageExtensions->Selected(i))
            ticked << p.method().lbSimilarImageExtensions->List(i);
    // Joining the ticked entries checks their number, names and sorted order in a single
    // comparison.
    EXPECT_EQ(ticked.join(QLatin1Char(',')), u"bmp,gif,jpeg,jpg,png"_s);
    EXPECT_EQ(p.method().lbFlipRotate->List(0), u"90° nach rechts gedreht "_s);
    EXPECT_EQ(p.method().lbSimilarPicProperties->ListCount(), 5);
    // Archive kinds sorted, each with its own code.
    ASSERT_EQ(p.archives().lbArchive->ListCount(), 16);
    EXPECT_EQ(p.archives().lbArchive->List(0), u"7z"_s);
    EXPECT_EQ(p.archives().lbArchive->List(15), u"zip"_s);
    // The list is sorted by name, so the row says nothing about the kind. The code in the item
    // data does, and the search options use it as an index: rar has to be 2 wherever it is sorted.
    for (qint32 i = 0; i < 16; ++i)
        if (p.archives().lbArchive->List(i) == QLatin1String("rar")) {
            EXPECT_EQ(p.archives().lbArchive->ItemData(i), 2);
        }
    for (ComboBoxW *units :
        { p.filters().cboFilterGrößeTyp[0], p.filters().cboFilterGrößeTyp[1], p.archives().cboZipSizeUnit }) {
        EXPECT_EQ(units->ListCount(), 5);
        EXPECT_EQ(units->List(4), u"TB"_s);
    }
    EXPECT_EQ(p.filters().cboFilterDateType->Text(), u"geändert vor dem"_s);
    EXPECT_EQ(p.filters().cboFilterGröße[1]->Text(), u"größer als"_s);
    EXPECT_EQ(p.general().cboTheme->ListCount(), 22);
    // The list is filled but nothing is chosen in it.
    EXPECT_EQ(p.general().cboTheme->ListIndex(), -1);
    EXPECT_EQ(p.general().cboToolbarFontSize->Text(), u"Schriftgröße: 10"_s);
    EXPECT_EQ(p.general().txtColorMode[6]->Text(), u"Velmor_Color-Test+123"_s);
    // Without a colour scheme every page is white and carries its size.
    for (QWidget *page : p.picOptionen) {
        EXPECT_EQ(page->palette().color(QPalette::Window), QColor(Qt::white));
        EXPECT_TRUE(page->property("Tag").toString().contains(QLatin1Char('|')));
    }
    // The pages give what the search's defaults hold.
    const SearchOptions v = p.searchOptions(), d;
    EXPECT_EQ(v.pictureAlgorithm, d.pictureAlgorithm);
    EXPECT_EQ(v.archiveKinds, d.archiveKinds);
    EXPECT_EQ(v.pictureExtensions, d.pictureExtensions);
    EXPECT_EQ(v.pictureCompareSize, d.pictureCompareSize);
    EXPECT_EQ(v.pictureChecksumBits, d.pictureChecksumBits);
    EXPECT_EQ(v.flipRotate, d.flipRotate);
    EXPECT_EQ(v.sizeFilters[0].unit, d.sizeFilters[0].unit);
    EXPECT_EQ(v.pictureSourceSize, d.pictureSourceSize);
}

// Choosing a picture algorithm refills the lists of compare sizes and checksum bits and may change
// the edge length of the source picture. A table walks through several algorithms; the commands of
// the extension list's menu follow.
TEST(SetupPages, PictureListsFollowTheAlgorithm)
{
    SetupPages p;
    p.Init_Controls();
    // Chooses by the shown name, since the rows are not in the order of the codes. A name that is
    // not in the list changes nothing, and the checks after it then see the previous algorithm.
    auto choose = [&](const char *text) {
        for (qint32 i = 0; i < p.method().cboSimiliarImagesAlgo->ListCount(); ++i)
            if (p.method().cboSimiliarImagesAlgo->List(i) == QLatin1String(text))
                p.method().cboSimiliarImagesAlgo->setListIndex(i);
    };
    struct Case
    {
        // sizes and bits are the whole lists, joined with a bar; size and bitsShown are the
        // entries chosen in them, and edge is the text of the source size box after the switch.
        const char *algo, *sizes, *size, *bits, *bitsShown, *edge;
        bool bitsEnabled;
    };
    // A number that no algorithm in the table sets, so a 99 that survives proves the box was left
    // alone.
    p.method().txtSimilarPicSourceSize->setText(u"99"_s);
    // The order of the rows matters, because edge carries over. bHash keeps what it finds: 99 in
    // the first row, but 32 in the fifth, after pHash has put 32 there. aHash then sets 16. bHash
    // is also the one that leaves the choice of bits open.
    const Case cases[] = {
        { "bHash", "128x128|256x256|512x512", "256x256", "64|256", "256", "99", true },
        { "pHash", "32x32", "32x32", "64", "64", "32", false },
        { "MD5 (128-Bit)", "100%", "100%", "128", "128", "32", false },
        { "SHA-2 (512-Bit)", "100%", "100%", "512", "512", "32", false },
        { "bHash", "128x128|256x256|512x512", "256x256", "64|256", "256", "32", true },
        { "aHash", "8x8|16x16", "16x16", "64|256", "256", "16", false },
    };
    for (const Case &c : cases) {
        choose(c.algo);
        QStringList sizes, bits;
        for (qint32 i = 0; i < p.method().cboSimilarImagesCompareSize->ListCount(); ++i)
            sizes << p.method().cboSimilarImagesCompareSize->List(i);
        for (qint32 i = 0; i < p.method().cboSimilarImagesChecksumBits->ListCount(); ++i)
            bits << p.method().cboSimilarImagesChecksumBits->List(i);
        EXPECT_EQ(sizes.join(QLatin1Char('|')), QLatin1String(c.sizes)) << c.algo;
        EXPECT_EQ(p.method().cboSimilarImagesCompareSize->Text(), QLatin1String(c.size)) << c.algo;
        EXPECT_EQ(bits.join(QLatin1Char('|')), QLatin1String(c.bits)) << c.algo;
        EXPECT_EQ(p.method().cboSimilarImagesChecksumBits->Text(), QLatin1String(c.bitsShown)) << c.algo;
        EXPECT_EQ(p.method().cboSimilarImagesChecksumBits->isEnabledTo(&p), c.bitsEnabled) << c.algo;
        EXPECT_EQ(p.method().txtSimilarPicSourceSize->Text(), QLatin1String(c.edge)) << c.algo;
    }
    // dHash: the bits and the area follow the compare size.
    choose("dHash");
    // The bits are the square of the edge: entry 0 gives 8 and 64, entry 1 gives 16 and 256.
    p.method().cboSimilarImagesCompareSize->setListIndex(0);
    EXPECT_EQ(p.method().cboSimilarImagesChecksumBits->Text(), u"64"_s);
    EXPECT_EQ(p.method().txtSimilarPicSourceSize->Text(), u"8"_s);
    p.method().cboSimilarImagesCompareSize->setListIndex(1);
    EXPECT_EQ(p.method().cboSimilarImagesChecksumBits->Text(), u"256"_s);
    EXPECT_EQ(p.method().txtSimilarPicSourceSize->Text(), u"16"_s);

    // The pick-list menu's commands.
    EXPECT_TRUE(RunCommand(p, 1202));
    EXPECT_EQ(p.method().lbSimilarImageExtensions->SelCount(), 0);
    // A tick outside the standard set, which the next command has to take away again.
    p.method().lbSimilarImageExtensions->setSelected(0, true); // 3fr
    EXPECT_TRUE(RunCommand(p, 1203));
    QStringList ticked;
    for (qint32 i = 0; i < p.method().lbSimilarImageExtensions->ListCount(); ++i)
        if (p.method().lbSimilarImageExtensions->Selected(i))
            ticked << p.method().lbSimilarImageExtensions->List(i);
    // Command 1203 replaces the ticks instead of adding to them, so 3fr is gone. Its set also has
    // tif and webp, which the first ticks after Init_Controls do not.
    EXPECT_EQ(ticked.join(QLatin1Char(',')), u"bmp,gif,jpeg,jpg,png,tif,webp"_s);
    EXPECT_TRUE(RunCommand(p, 1201));
    EXPECT_EQ(p.method().lbSimilarImageExtensions->SelCount(), 42);
    // Only the right button opens the menu.
    p.method().lbSimilarImageExtensions_MouseUp(1, QPoint(2, 2));
    EXPECT_EQ(p.menus().LastMenuId(), 0);
    p.method().lbSimilarImageExtensions_MouseUp(2, QPoint(2, 2));
    EXPECT_EQ(p.menus().LastMenuId(), 1200);
}

// Init_Controls reads these globals, so they are set before it runs. A portable edition may not
// offer the folder menu entry, and a colour scheme replaces the white of the pages.
TEST(SetupPages, PortableEditionAndColourSchemeAtInitControls)
{
    g_IsPortable = true;
    g_ColorSchemeActive = true;
    // A grey with equal red, green and blue, so the result is the same in whichever order the
    // colour bytes are read.
    g_ColorSchemeBack = 0x202020;
    SetupPages p;
    // Ticked beforehand, so that the 0 checked below must come from Init_Controls and not from an
    // untouched box.
    p.general().chkExplorerKontext->setValue(1);
    p.Init_Controls();
    // The globals go back as soon as Init_Controls is done: the controls keep the results, and a
    // check that fails later cannot leave them changed.
    g_IsPortable = false;
    g_ColorSchemeActive = false;
    g_ColorSchemeBack = 0xFFFFFF;
    EXPECT_EQ(p.general().chkExplorerKontext->Value(), 0);
    EXPECT_FALSE(p.general().chkExplorerKontext->isEnabledTo(&p));
    for (QWidget *page : p.picOptionen)
        EXPECT_EQ(page->palette().color(QPalette::Window), QColor(0x20, 0x20, 0x20));
}

// With a property tick that a turn by 90° always breaks, the window says why
// such a turn is never found; the tick lists show all their rows.
TEST(SetupPages, QuarterTurnsAndThePropertyTicksThatBlockThem)
{
    SetupPages p;
    p.Init_Controls();
    // Row heights and list heights mean something only in a window that is laid out, so this test
    // shows the pages at a fixed size.
    p.resize(900, 700);
    p.show();
    p.ShowProperty(7);
    // Method 2 brings up the similar pictures frame, which method 0 keeps hidden.
    p.method().cboCompareMethod->setListIndex(2);
    // Layout work waits in the event queue; without this the lists could still have the heights
    // from before the frame appeared.
    QApplication::processEvents();
    for (ListBoxW *list : { p.method().lbSimilarPicProperties, p.method().lbFlipRotate }) {
        ASSERT_GT(list->ListCount(), 0);
        // The visible area is at least as high as all rows together, so no row needs scrolling.
        EXPECT_GE(list->viewport()->height(), list->sizeHintForRow(0) * list->ListCount())
            << list->objectName().toStdString();
    }

    // As a fresh settings file loads them: orientation and aspect ratio ticked.
    p.method().lbSimilarPicProperties->setSelected(3, true);
    p.method().lbSimilarPicProperties->setSelected(4, true);
    // The two ticks alone do not matter while no turned pictures are searched for.
    EXPECT_FALSE(p.method().lblFlipRotateNote->isVisibleTo(&p));
    p.method().chkSearchForRotatedAndFlippedPics->setValue(1); // ticks every variant
    ASSERT_TRUE(p.method().lbFlipRotate->Selected(0));
    EXPECT_TRUE(p.method().lblFlipRotateNote->isVisibleTo(&p));
    // The note names the ticks to blame by the texts of the list, so it stays right when those
    // texts change.
    EXPECT_TRUE(p.method().lblFlipRotateNote->Caption().contains(p.method().lbSimilarPicProperties->List(3)));
    EXPECT_TRUE(p.method().lblFlipRotateNote->Caption().contains(p.method().lbSimilarPicProperties->List(4)));
    // The note has just appeared and moves its neighbours, so the layout must settle before the
    // picture is taken and the captions are measured.
    QApplication::processEvents();
    test::saveGrab(p.method().fraProp[4], u"setup-similar-pictures-note"_s);
    EXPECT_CAPTIONS_FIT(p.method().fraProp[4]);
    p.method().lbSimilarPicProperties->setSelected(3, false);
    EXPECT_TRUE(p.method().lblFlipRotateNote->isVisibleTo(&p)); // the ratio alone still blocks
    p.method().lbSimilarPicProperties->setSelected(4, false);
    EXPECT_FALSE(p.method().lblFlipRotateNote->isVisibleTo(&p));
    p.method().lbSimilarPicProperties->setSelected(4, true);
    // Only turns by 180° and mirrors keep width and height: nothing to say.
    for (const qint32 i : { 0, 2, 4, 6 })
        p.method().lbFlipRotate->setSelected(i, false);
    EXPECT_FALSE(p.method().lblFlipRotateNote->isVisibleTo(&p));
    // A single quarter turn is enough to bring the note back, as the aspect ratio is still ticked.
    p.method().lbFlipRotate->setSelected(2, true);
    EXPECT_TRUE(p.method().lblFlipRotateNote->isVisibleTo(&p));
    // Without the search for turned pictures the note has no subject, whatever the property ticks
    // say.
    p.method().chkSearchForRotatedAndFlippedPics->setValue(0);
    EXPECT_FALSE(p.method().lblFlipRotateNote->isVisibleTo(&p));
}

// Controls are looked up by name through an index built in advance. An entry in it can go stale in
// two ways, by renaming and by deletion, and StoreState must give the value of the box that
// carries the name now.
TEST(SetupPages, ControlsFoundByNameFollowAReplacedOrRenamedControl)
{
    SetupPages p;
    p.IndexControls();
    const QString name = u"chkPlaySoundAfterSearch"_s;
    // Every call starts from an empty SetupState, so the value can only come from the StoreState
    // just made and not from an earlier one.
    const auto stored = [&p, &name] {
        SetupState state;
        p.StoreState(state);
        return state.Value(name);
    };
    p.searchRun().chkPlaySoundAfterSearch->setValue(1);
    EXPECT_EQ(stored(), u"1"_s);

    // The indexed box renamed away no longer answers; the box now named so does.
    QWidget *parent = p.searchRun().chkPlaySoundAfterSearch->parentWidget();
    CheckBoxW *first = p.searchRun().chkPlaySoundAfterSearch;
    // The index still points to this box, now under another name. Taking the entry without
    // comparing names would give its 1 instead of the 0 of the second box.
    first->setObjectName(u"chkRenamed"_s);
    auto *second = new CheckBoxW(parent);
    second->setObjectName(name);
    p.searchRun().chkPlaySoundAfterSearch = second;
    second->setValue(0);
    EXPECT_EQ(stored(), u"0"_s);

    // An indexed box that goes: the one made in its place answers.
    p.IndexControls();
    delete second;
    auto *third = new CheckBoxW(parent);
    third->setObjectName(name);
    p.searchRun().chkPlaySoundAfterSearch = third;
    third->setValue(1);
    EXPECT_EQ(stored(), u"1"_s);
}
