/*
 * Checks that a command id executed on a bar control ends in the expected call with the expected
 * arguments, and that the real parts then do the work. RouterTest has bars, hosts, router and
 * dispatcher but no marking, view or file operations; a recorder in front of the parts turns an
 * execution into text that the tests compare. WindowPartsTest leaves the recorder out, builds the
 * real parts over a temporary tree and looks at rows, files and box texts. Both answer dialogs
 * through the same scripted frame. Building order matters in both: hosts before router, and router
 * before the dispatcher, which takes the router's commands and table.
 */
#include "result/window/commandrouter.h"
#include "tests/support/loggedwarnings.h"

#include "tests/support/result/files/fileopsfakes.h"
#include "dialogs/export/frmsave.h"
#include "platform/files/fileidentity.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/optionbuttonw.h"
#include "result/files/resultfileops.h"
#include "result/files/savedresult.h"
#include "result/marking/marking.h"
#include "result/view/resultview.h"
#include "result/window/barsdump.h"
#include "result/window/commandbarsetup.h"
#include "result/window/commandids.h"
#include "tests/support/result/window/realfactories.h"
#include "tests/support/result/window/partcallrecorder.h"
#include "tests/support/result/window/reportrecorder.h"
#include "result/window/resultwindowbusy.h"
#include "search/compare/resultcounters.h"
#include "tests/support/temptree.h"
#include "ui/runtime/commandbars/commandbars.h"

#include <QDialog>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmor;

namespace {

// The window as a test sees it: dialogs answered from scripts, the log kept.
class FakeFrame final : public ResultWindowFrame
{
public:
    // Filled in order of arrival, so a test can compare a whole list and thereby also prove that
    // nothing else was logged, opened or shown.
    QStringList log, modal, help;
    QString logFile;
    // Answers for message boxes, used up from the front. Once the list is empty MsgBoxW returns 6,
    // which the delete test relies on as its confirmation.
    QList<int> boxAnswers;
    // Without a value unless a test sets one, so an input box normally comes back as nullopt
    // rather than as an empty text.
    std::optional<QString> inputAnswer;
    QString folderAnswer;
    // Plays the user: it gets the dialog while runModal is still on the stack, so what it does
    // happens before the command that opened the dialog goes on.
    std::function<void(QDialog &)> onModal;

    void LogProtokoll(const QString &text, bool error, bool) override
    {
        // The prefix keeps the error flag in the plain text, so one string comparison checks both
        // the flag and the message.
        log << (error ? u"ERROR: "_s : QString()) + text;
    }
    void setWaitCursor(bool) override { }
    void DoEvents() override { }
    std::optional<QString> InputBoxWide(
        const QString &, const QString &, const QString &, bool, bool) override
    {
        return inputAnswer;
    }
    QString SelectSingleFolder(const FolderPickerArgs &) override { return folderAnswer; }
    int MsgBoxW(const QString &, int, const QString &) override
    {
        return boxAnswers.isEmpty() ? 6 : boxAnswers.takeFirst();
    }
    bool SetClipboardTextW(const QString &, bool) override { return true; }
    void ShowHelpTopic(const QString &topic) override { help << topic; }
    int runModal(QDialog &dialog) override
    {
        // The class name is noted before onModal runs and comes with its namespace, as in
        // "velmor::frmSave". The dialog's own event loop is never started, so a test cannot hang
        // on it; without onModal the dialog just counts as closed with 0.
        modal << QString::fromLatin1(dialog.metaObject()->className());
        if (onModal)
            onModal(dialog);
        return 0;
    }
};

// A window's parts as frmDupSearch wires them, over the real command bars.
class RouterTest : public ::testing::Test
{
protected:
    // The router and the dispatcher are members and so were built while the bars were still empty.
    // The bars are filled here, before a test looks up a control.
    void SetUp() override
    {
        CommandBarSetup setup {};
        setup.iniFile = m_tree.path() + u"/config4.ini"_s;
        Init_Commandbar(bars, setup);
        // The spare bar lives in a CommandBars of its own, so controls made up by a test never
        // turn up in lookups, counts or loops over the window's bars.
        m_spare = spareBars.Add(u"spare"_s);
        // From here on a routed call is noted instead of carried out. That is what lets this
        // fixture run marking and file commands without having those parts.
        router.setPartCalls(&partCalls);
        router.setUnroutedHook([this](const QString &procedure) { unrouted << procedure; });
    }
    // Finds or makes a control to execute. Without a caption the window's own control is
    // preferred, so its real caption and parent take part; with a caption a new spare button is
    // made even when the bars have that id, which lets a test choose the folder text itself.
    CommandBarControl *control(qint32 id, const QString &caption = {})
    {
        if (caption.isEmpty()) {
            if (CommandBarControl *c = bars.FindControlAnywhere(id))
                return c;
        }
        return m_spare->Add(controltype::Button, id, caption.isEmpty() ? u"x"_s : caption);
    }
    // Executes one command through the dispatcher and returns the part calls it caused, joined by
    // "|" in call order. Id 21, for instance, gives
    // "SavedResults.Report_Save(F,F)|Window.closeWindow()". An empty text means that no call
    // reached the recorder.
    std::string run(qint32 id, const QString &caption = {})
    {
        // Without this the text would also hold the calls of earlier runs, and a loop over many
        // ids would fail from its second id on.
        partCalls.calls.clear();
        dispatcher.cbrMain_Execute(control(id, caption));
        return partCalls.calls.join(u'|').toStdString();
    }

    // The members below are built in the order of their declaration and refer to one another, so
    // an object has to stay below those it is given.
    test::TempTree m_tree;
    test::ReportRecorder recorder;
    CommandBars bars;
    CommandBars spareBars;
    CommandBar *m_spare = nullptr;
    ResultWindowBusyHost busyHost;
    ResultWindowBusy busy { bars, busyHost };
    ResultWindowState state;
    FakeFrame frame;
    // Only these four parts are set; the grid, view, marking and file operations keep their
    // defaults. The test for parts that are not built depends on marking being absent here.
    ResultWindowParts parts { .frame = &frame, .bars = &bars, .busy = &busy, .state = &state };
    ResultWindowHosts hosts { parts };
    ResultWindowRouter router { parts, hosts };
    // Stays below the router because its initializer calls router.commands() and
    // router.commandTable().
    CommandDispatcher dispatcher { bars, busy, state, router.commands(), router, router.commandTable() };
    test::PartCallRecorder partCalls;
    QStringList unrouted;
};

// One expected execution. The text has the form Owner.Procedure(arguments), with flags as T and F
// and an empty string argument leaving nothing behind its comma: "(T,F,303,)" ends in an empty
// folder.
struct Row
{
    qint32 id;
    const char *expected;
};

// Each command with its owner: the result view, marking, file operations,
// saved results, the preview window or the window itself.
const Row kRows[] = {
    { 66, "ResultView.Report_Change_Column_Visible(66)" },
    { 67, "ResultView.Report_Change_Column_Visible(67)" },
    { 68, "ResultView.Report_Change_Column_Visible(68)" },
    { 62, "ResultView.Report_Change_Column_Visible(62)" },
    { 63, "ResultView.Report_Change_Column_Visible(63)" },
    { 64, "ResultView.Report_Change_Column_Visible(64)" },
    { 65, "ResultView.Report_Change_Column_Visible(65)" },
    { 69, "ResultView.Report_Change_Column_Visible(69)" },
    { 413, "ResultView.Report_Change_Column_Visible(413)" },
    { 10, "ResultView.Report_Change_Column_Visible(10)" },
    { 17, "ResultView.Report_Change_Column_Visible(17)" },
    { 19, "ResultView.Report_Change_Column_Visible(19)" },
    { 416, "ResultView.Report_Change_Column_Visible(416)" },
    { 415, "ResultView.Report_Change_Column_Visible(415)" },
    { 417, "ResultView.Report_Change_Column_Visible(417)" },
    { 34, "ResultView.Report_ChangeFileSize(0,F,F)" },
    { 35, "ResultView.Report_ChangeFileSize(1,F,F)" },
    { 36, "ResultView.Report_ChangeFileSize(2,F,F)" },
    { 37, "ResultView.Report_ChangeFileSize(3,F,F)" },
    { 9, "ResultView.Report_Resize_Columns(F,-1)" },
    { 229, "Marking.Select_DupByName(T)" },
    { 231, "Marking.Select_DupByName(F)" },
    { 234, "Marking.Select_DupByPath(T)" },
    { 235, "Marking.Select_DupByPath(F)" },
    { 244, "Marking.Select_DupBySize(0)" },
    { 245, "Marking.Select_DupBySize(1)" },
    { 246, "Marking.Select_DupBySize(2)" },
    { 11, "Marking.Select_Velmors(T)" },
    { 205, "Marking.Select_Velmors(T)" },
    { 12, "Marking.Select_Velmors(F)" },
    { 206, "Marking.Select_Velmors(F)" },
    { 258, "Marking.Select_MarkAllFiles()" },
    { 239, "Marking.UNDO()" },
    { 27, "Marking.Select_AllButNotTheNewestOldest(T,T)" },
    { 41, "Marking.Select_AllButNotTheNewestOldest(T,F)" },
    { 42, "Marking.Select_AllButNotTheNewestOldest(F,T)" },
    { 43, "Marking.Select_AllButNotTheNewestOldest(F,F)" },
    { 32, "Marking.Select_OnlyTheFirst()" },
    { 218, "Marking.Select_OnlyTheFirst()" },
    { 33, "Marking.Select_OnlyTheLast()" },
    { 219, "Marking.Select_OnlyTheLast()" },
    { 53, "Marking.Select_AllButNotTheSmallestBiggest(T)" },
    { 221, "Marking.Select_AllButNotTheSmallestBiggest(T)" },
    { 54, "Marking.Select_AllButNotTheSmallestBiggest(F)" },
    { 222, "Marking.Select_AllButNotTheSmallestBiggest(F)" },
    { 26, "Marking.Select_Invert_Selection_All_Groups()" },
    { 210, "Marking.Select_Invert_Selection_All_Groups()" },
    { 13, "Marking.Select_AllButNotTheFirst()" },
    { 203, "Marking.Select_AllButNotTheFirst()" },
    { 14, "Marking.Select_AllButNotTheLast()" },
    { 204, "Marking.Select_AllButNotTheLast()" },
    { 225, "Marking.Select_AllButNotTheShortestLongestFileName(T)" },
    { 226, "Marking.Select_AllButNotTheShortestLongestFileName(F)" },
    { 227, "Marking.Select_AllButNotTheShortestLongestFilePath(T)" },
    { 228, "Marking.Select_AllButNotTheShortestLongestFilePath(F)" },
    { 238, "Marking.Select_AllButNotTheMostMP()" },
    { 249, "Marking.Select_DupByHardlinks()" },
    { 2, "ResultView.Group_ExpandAll(F,F)" },
    { 202, "ResultView.Group_ExpandAll(F,F)" },
    { 3, "ResultView.Group_ExpandAll(T,F)" },
    { 201, "ResultView.Group_ExpandAll(T,F)" },
    { 4, "ResultView.Group_ExpandThem(T,F,0,F,F)" },
    { 213, "ResultView.Group_ExpandThem(T,F,0,F,F)" },
    { 5, "ResultView.Group_ExpandThem(F,F,0,F,F)" },
    { 214, "ResultView.Group_ExpandThem(F,F,0,F,F)" },
    { 6, "ResultView.Group_ExpandThem(T,T,0,F,F)" },
    { 211, "ResultView.Group_ExpandThem(T,T,0,F,F)" },
    { 7, "ResultView.Group_ExpandThem(F,T,0,F,F)" },
    { 212, "ResultView.Group_ExpandThem(F,T,0,F,F)" },
    { 332, "ResultView.Group_ExpandThem(F,T,0,T,F)" },
    { 338, "ResultView.Group_ExpandThem(F,T,0,F,T)" },
    { 70, "ResultView.Group_JumpNextOpen(T)" },
    { 73, "ResultView.Group_JumpNextOpen(F)" },
    { 74, "ResultView.Group_JumpNext(T)" },
    { 75, "ResultView.Group_JumpNext(F)" },
    { 78, "ResultView.Report_ShowFile(F,0)" },
    { 79, "ResultView.Report_ShowFile(T,0)" },
    { 97, "ResultView.Report_ShowFile(F,1)" },
    { 98, "ResultView.Report_ShowFile(T,1)" },
    { 8, "Marking.RemoveGroup_WithXfiles()" },
    { 215, "Marking.RemoveGroup_WithXfiles()" },
    { 217, "Marking.Remove_FilesNotExist()" },
    { 220, "Marking.Report_RemoveSelectedFiles()" },
    { 247, "Marking.Remove_Hardlinks()" },
    { 224, "Marking.RemoveGroup_IfHardlinkOnly()" },
    { 414, "Marking.RemoveGroup_ContainOnlyHardlinkWithSameID()" },
    { 232, "Marking.RemoveGroup_DupsNotExistAtAllSourcefolders(F)" },
    { 233, "Marking.RemoveGroup_WithAllFilesSelected()" },
    { 248, "Marking.RemoveGroup_WithSomeFilesSelected()" },
    { 252, "Marking.RemoveGroup_WithAllFilesFromArchives()" },
    { 23, "FileOps.FileManager_Show()" },
    { 207, "FileOps.FileManager_Show()" },
    { 18, "ResultView.ShowLogFile()" },
    { 100, "ResultView.ShowLogFile()" },
    { 25, "Window.frmSave()" },
    { 31, "SavedResults.Report_print()" },
    { 120, "Window.ShowHelpTopic(searchresult.htm)" },
    { 28, "SavedResults.Report_Save(F,F)" },
    { 44, "SavedResults.Report_Save(T,F)" },
    { 50, "ResultView.Report_Search(T,F)" },
    { 51, "ResultView.Report_Search(F,F)" },
    { 77, "ResultView.Report_Search(F,T)" },
    { 118, "ResultView.Show_Shortcuts()" },
    { 38, "ResultView.Report_ChangeFontSize(F)" },
    { 39, "ResultView.Report_ChangeFontSize(T)" },
    { 253, "ResultView.Report_Select_Font_Type()" },
    { 216, "Marking.RemoveGroup_Selected()" },
    { 230, "Marking.Group_ChangeCheckoxStatus()" },
    { 337, "Marking.Select_Invert_Selection_Group()" },
    { 322, "Marking.Report_SelectDeselectFile()" },
    { 385, "FileOps.File_Move_First_Child()" },
    { 314, "FileOps.File_OpenWithAssosiatedProgram(F)" },
    { 331, "FileOps.File_OpenWithAssosiatedProgram(T)" },
    { 380, "FileOps.File_OpenFileWithExternalApp()" },
    { 301, "FileOps.File_Show_Properties()" },
    { 302, "Marking.File_SelectAllOtherFilesFromThisFolder(302)" },
    { 303, "Marking.Select_DupInSameFolderByPath(T,F,303,)" },
    { 304, "Marking.Select_DupInSameFolderByPath(F,F,304,)" },
    { 305, "Marking.Select_DupInSameFolderByPath(T,T,305,)" },
    { 306, "Marking.Select_DupInSameFolderByPath(F,T,306,)" },
    { 307, "FileOps.File_Delete(F)" },
    { 323, "FileOps.File_Delete(F)" },
    { 316, "FileOps.File_Delete(T)" },
    { 308, "FileOps.File_DeleteOtherFiles(F)" },
    { 317, "FileOps.File_DeleteOtherFiles(T)" },
    { 309, "FileOps.File_AddFilerFilter()" },
    { 310, "FileOps.File_AddFolderFilter()" },
    { 311, "Preview.File_AddPreviewText()" },
    { 312, "Preview.File_AddPreviewIE()" },
    { 318, "Preview.File_AddPreviewMP()" },
    { 241, "Preview.File_AddPreviewVLC()" },
    { 422, "Preview.File_AddPreviewPics()" },
    { 240, "Preview.File_RemoveFromPluginList()" },
    { 313, "FileOps.File_OpenFolderWithExplorer()" },
    { 315, "FileOps.File_ShowExplorerContextMenu()" },
    { 325, "ResultView.SetTextToClipboard(325)" },
    { 326, "ResultView.SetTextToClipboard(326)" },
    { 327, "ResultView.SetTextToClipboard(327)" },
    { 328, "Marking.RemoveMarkedFile()" },
    { 329, "FileOps.File_Rename()" },
    { 333, "FileOps.File_Copying()" },
    { 383, "FileOps.File_Copying()" },
    { 334, "FileOps.File_Moving()" },
    { 384, "FileOps.File_Moving()" },
    { 320, "Marking.RemoveMarkedFiles()" },
    { 319, "FileOps.File_Compare_Files()" },
    { 336, "FileOps.File_Swap_FileNames()" },
    { 321, "Marking.Select_MarkedFiles(T)" },
    { 324, "Marking.Select_MarkedFiles(F)" },
    { 421, "Preview.WebBrowser_Select_All()" },
    { 381, "Preview.WebBrowser_Switch_WordWrap()" },
    { 382, "Preview.WebBrowser_Copy_Text_to_Clipboard()" },
    { 1, "ResultView.Dateivorschau()" },
    { 410, "ResultView.Dateivorschau_Show()" },
    { 411, "ResultView.Report_FilePreview_Show_TopMost(T)" },
    { 412, "ResultView.Report_FilePreview_ShowAtTaskBar(T)" },
    { 401, "ResultView.Report_FilePreview_Show(T,F,401,1)" },
    { 122, "Window.Toolbar_HideAll(T)" },
    { 424, "Window.RestoreFromTray()" },
    { 22, "Window.closeWindow()" },
    { 102, "Window.closeWindow()" },
    { 21, "SavedResults.Report_Save(F,F)|Window.closeWindow()" },
};

} // namespace

// Runs the whole table on one window, so what a command changes is still there for the rows after
// it. A new row that toggles something can therefore alter the arguments expected further down.
TEST_F(RouterTest, EveryCommandReachesItsOwner)
{
    for (const Row &row : kRows)
        EXPECT_EQ(run(row.id), std::string(row.expected)) << "id " << row.id;
    // This window has no marking, yet nothing may be reported: the recorder takes the call before
    // the absent part is touched. An entry here would mean that a command went past the part
    // calls.
    EXPECT_TRUE(unrouted.isEmpty()) << unrouted.join(u' ').toStdString();
    EXPECT_TRUE(recorder.reports.isEmpty());
}

// A folder entry's id is its family's base plus the folder's number, and the folder path is its
// caption. The test follows both into the arguments of the resulting call.
TEST_F(RouterTest, FolderFamiliesReachMarking)
{
    // The entries as a search with three folders leaves them.
    for (int n : { 0, 1, 98 })
        hosts.Init_CreateSourceFolderMenu(n, u"/src/f"_s + QString::number(n));
    // The first folder, its neighbour and the last one that fits. Protection entries start at
    // 1601, so folder 98 gets 1699, directly below 1700 where the next family begins.
    for (int n : { 0, 1, 98 }) {
        const std::string folder = "/src/f" + std::to_string(n);
        // Adds the folder number to the family's base: SelectWithin for folder 98 is 1700 + 98 =
        // 1798.
        auto id = [n](FolderFamily f) { return SourceFolderCommandId(f, n); };
        auto cap = [&](FolderFamily f) { return bars.FindControl(controltype::Any, id(f))->Caption(); };
        // The caption has to be the bare path, because the calls below expect exactly this text as
        // their folder argument.
        EXPECT_EQ(cap(FolderFamily::SelectWithin), QString::fromStdString(folder));
        EXPECT_EQ(run(id(FolderFamily::SelectWithin)),
            "Marking.Select_DupInSameFolderByPath(T,T," + std::to_string(1700 + n) + "," + folder + ")");
        EXPECT_EQ(run(id(FolderFamily::DeselectWithin)),
            "Marking.Select_DupInSameFolderByPath(F,T," + std::to_string(1800 + n) + "," + folder + ")");
        // Remove and PickRemove reach the same procedure with the same folder; the last flag alone
        // tells whether the user is to choose a folder first.
        EXPECT_EQ(run(id(FolderFamily::Remove)), "Marking.File_RemoveFromSameFolder(" + folder + ",F)");
        EXPECT_EQ(run(id(FolderFamily::PickRemove)), "Marking.File_RemoveFromSameFolder(" + folder + ",T)");
        EXPECT_EQ(run(id(FolderFamily::SelectDupsOf)),
            "Marking.Select_DupFromFilesOfThisFolder(T," + folder + ",F," + std::to_string(700 + n) + ")");
        EXPECT_EQ(run(id(FolderFamily::PickDeselectDupsOf)),
            "Marking.Select_DupFromFilesOfThisFolder(F," + folder + ",T," + std::to_string(1400 + n) + ")");
        // A pick entry hands on the id of the entry it belongs to, not its own. For folder 1 the
        // call carries 1701, so marking sees the same command number as for the plain entry.
        EXPECT_EQ(run(id(FolderFamily::PickSelectWithinToolbar)),
            "Marking.Select_DupInSameFolderByPathSelection(T," + std::to_string(1700 + n) + ")");
        EXPECT_EQ(run(id(FolderFamily::PickDeselectWithinMenu)),
            "Marking.Select_DupInSameFolderByPathSelection(F," + std::to_string(1800 + n) + ")");
        // The protection switch goes to the file operations' folder list.
        EXPECT_EQ(run(1601 + n), "");
        // The protection entry of folder n is 1601 + n, as 1600 is the menu that holds them. The
        // first execution switched protection on and the icon to 251; the second one below
        // switches it off, so the loop leaves the folder as it found it.
        EXPECT_TRUE(hosts.sourceFolders().isProtected(n));
        EXPECT_EQ(bars.FindControl(controltype::Any, 1601 + n)->IconId(), 251);
        run(1601 + n);
        EXPECT_FALSE(hosts.sourceFolders().isProtected(n));
    }
    // Numbers that run no folder command: the protection menu itself, 1900 and 4999, two undo
    // history ids and one far above the rest. The explicit caption forces a spare button even for
    // 1600, which the bars do have.
    for (qint32 id : { 1600, 1900, 4999, 6000, 6001, 70000 })
        EXPECT_EQ(run(id, u"/spare"_s), "") << id;
    EXPECT_TRUE(unrouted.isEmpty());
    EXPECT_TRUE(recorder.reports.isEmpty());
}

// The recorder would hide a part that is absent, so this test takes it out and lets the calls go
// straight through. Two kinds of command, a fixed one and a folder one, must both name the
// procedure that could not run.
TEST_F(RouterTest, ACallWhosePartIsNotBuiltIsReportedNotSwallowed)
{
    // This window has no marking: its rules reach nothing, in words.
    router.setPartCalls(nullptr);
    // The recorder is out of the path, so this text is empty whatever happens; the evidence is the
    // list compared two lines below.
    EXPECT_EQ(run(11), "");
    // No source folder was added to this window, so the caption given here takes the place of an
    // entry's folder path.
    EXPECT_EQ(run(1700, u"/f"_s), "");
    EXPECT_EQ(unrouted, (QStringList { u"Select_Velmors"_s, u"Select_DupInSameFolderByPath"_s }));

    // Without a hook the fault goes to the log; the frame's own commands run.
    router.setUnroutedHook({});
    // With an empty hook the report falls back to the frame's log. The topic command after it
    // needs only the frame, which this window has, so exactly one log line may appear.
    run(11);
    run(120);
    ASSERT_EQ(frame.log.size(), 1);
    EXPECT_EQ(frame.log[0], u"ERROR: cbrMain_Execute: Select_Velmors: Marking is not built"_s);
    EXPECT_EQ(frame.help, QStringList { u"searchresult.htm"_s });
}

// What a dump line of the bars says of its control; nothing for a bar's line.
struct DumpedControl
{
    qint32 type = 0;
    qint32 id = 0;
    QString caption;
};

// Reads one tab-separated dump line: field 1 is the type, 2 the id and 5 the caption. A line that
// does not have seven fields yields nullopt, which is how the lines for the bars themselves are
// passed over.
std::optional<DumpedControl> dumpedControl(const QString &line)
{
    // QString::split keeps empty parts by default, so a control with an empty caption still has
    // seven fields and is not mistaken for a bar's line.
    const QStringList f = line.split(u'\t');
    if (f.size() != 7)
        return std::nullopt;
    return DumpedControl { f[1].toInt(), f[2].toInt(), f[5] };
}

// Walks over the controls on the bars instead of a list kept by hand, so a control added to the
// bars without a handler fails here.
TEST_F(RouterTest, EveryCommandOfTheBarsHasAHandlerOrIsADeliberateNoOp)
{
    // The window as the bars' dump shows it with everything it can carry:
    // an external program and source folders, the first number to the last.
    LoggedWarnings capture("velmor.result");
    // A second set of bars is needed because the fixture's were set up without an external
    // program. The log capture above has to exist before the router and dispatcher are built,
    // since that is when handlers are added to the table.
    CommandBars full;
    CommandBarSetup setup {};
    setup.iniFile = m_tree.path() + u"/full.ini"_s;
    setup.externalProgram = u"viewer %1"_s;
    Init_Commandbar(full, setup);
    ResultWindowState fullState;
    ResultWindowParts fullParts { .bars = &full, .state = &fullState };
    ResultWindowHosts fullHosts { fullParts };
    // Folders 0, 1 and the highest number cover both ends of the id ranges, and folder 1 is added
    // as protected so that both kinds of entry are on the bars.
    for (int n : { 0, 1, kMaxSourceNumber })
        fullHosts.addSourceFolder(n, u"/src/%1"_s.arg(n), n == 1);
    ResultWindowRouter fullRouter { fullParts, fullHosts };
    CommandDispatcher fullDispatcher { full, busy, fullState, fullRouter.commands(), fullRouter,
        fullRouter.commandTable() };
    // Each id is added once: a second handler would be refused in the log.
    EXPECT_TRUE(capture.lines().isEmpty()) << capture.lines().join(u'|').toStdString();

    const ResultCommandTable &table = fullRouter.commandTable();
    QStringList faults;
    int fixed = 0, folders = 0;
    for (const QString &line : DumpCommandBars(full)) {
        const std::optional<DumpedControl> c = dumpedControl(line);
        // Menus that open and labels are never executed.
        if (!c || c->type == controltype::Popup || c->type == controltype::ButtonPopup
            || c->type == controltype::Label)
            continue;
        // Sorts the id the way the dispatcher must: a fixed command needs an entry in the table,
        // while a folder command is recognised by its range and has none of its own to look up.
        const DecodedCommand d = DecodeCommandId(c->id);
        if (d.kind == DecodedCommand::Fixed) {
            ++fixed;
            if (!table.contains(ResultCommand(c->id)))
                faults << QString::number(c->id) + u' ' + c->caption;
        } else if (d.kind == DecodedCommand::SourceFolder) {
            ++folders;
        } else {
            // A control the user can click must not decode to nothing, so this counts as a fault
            // just like an absent handler.
            faults << u"decoded as ignored: "_s + QString::number(c->id) + u' ' + c->caption;
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    // Guards against passing on nothing: if the dump's layout changed, dumpedControl would skip
    // the lines and the fault list would stay empty as well.
    EXPECT_GT(fixed, 0);
    EXPECT_GT(folders, 0);
    // Executed on its own, the external-program entry reaches the file operations.
    EXPECT_EQ(run(380), "FileOps.File_OpenFileWithExternalApp()");

    // The no-ops are the ones the window means.
    QList<ResultCommand> noOps;
    // A no-op is in the table on purpose and so passes the check above; listing the no-ops exactly
    // keeps a real command from being silenced that way.
    for (ResultCommand id : table.ids()) {
        if (table.isNoOp(id))
            noOps << id;
    }
    // Compared as an ordered list, so the order of table.ids() counts too. The thumbnail box is a
    // no-op on Execute because its work is done in cbrMain_ControlNotify.
    EXPECT_EQ(noOps, (QList<ResultCommand> { ResultCommand::Unused, ResultCommand::ThumbnailSize }));
}

// An id without a table entry is a different case from a handler whose part is not built: it is
// logged as a warning and never gets to the unrouted hook.
TEST_F(RouterTest, AnIdWithoutHandlerIsLogged)
{
    LoggedWarnings capture("velmor.result");
    EXPECT_EQ(run(423, u"spare"_s), "");
    EXPECT_EQ(capture.lines(), QStringList { u"Command 423 has no handler"_s });
    EXPECT_TRUE(unrouted.isEmpty());
}

// --- the source folders' entries ---------------------------------------------------------------

TEST_F(RouterTest, SourceFolderEntriesGoWhereTheDispatcherFindsThem)
{
    // Without source folders the owning menus are hidden; list() below expects them visible once
    // folders have been added.
    for (qint32 id : { 29, 30, 150, 151, 152, 153, 160 })
        EXPECT_FALSE(bars.FindControl(controltype::Any, id)->Visible()) << id;
    hosts.addSourceFolder(0, u"/a"_s, false);
    hosts.addSourceFolder(1, u"/b c"_s, true);

    // Writes a menu as "id:caption" items, with the items of a submenu in brackets behind their
    // parent, so one string checks ids, captions, nesting and order together.
    auto list = [&](qint32 id) {
        QStringList out;
        CommandBarControl *owner = bars.FindControl(controltype::Any, id);
        EXPECT_TRUE(owner->Visible()) << id;
        for (CommandBarControl *c : owner->PopupBar()->controls()) {
            QString e = QString::number(c->Id()) + u':' + c->Caption();
            if (c->PopupBar())
                for (CommandBarControl *d : c->PopupBar()->controls())
                    e += u'[' + QString::number(d->Id()) + u':' + d->Caption() + u']';
            out << e;
        }
        return out.join(u' ').toStdString();
    };
    // Both places offer the same entry 1701 for folder 1, but their "..." entries differ: 1101
    // here and 901 in the list of 29. A pick entry's id therefore also tells which of the two
    // lists it was chosen from.
    EXPECT_EQ(list(150), "1700:/a[1100:...] 1701:/b c[1101:...]");
    EXPECT_EQ(list(29), "1700:/a[900:...] 1701:/b c[901:...]");
    EXPECT_EQ(list(30), "1800:/a[1000:...] 1801:/b c[1001:...]");
    EXPECT_EQ(list(151), "1800:/a[1200:...] 1801:/b c[1201:...]");
    EXPECT_EQ(list(160), "600:/a[1500:...] 601:/b c[1501:...]");
    EXPECT_EQ(list(152), "700:/a[1300:...] 701:/b c[1301:...]");
    EXPECT_EQ(list(153), "800:/a[1400:...] 801:/b c[1401:...]");
    // "Dateischutz" keeps its label and stays open while switching.
    const CommandBar *protection = bars.FindControl(controltype::Any, 1600)->PopupBar();
    // The label comes first, then the two folders. Control() counts from 1, so folder n sits at n
    // + 2 and folder 1 is Control(3).
    ASSERT_EQ(protection->ControlCount(), 3);
    EXPECT_EQ(protection->Control(2)->IconId(), 9999);
    EXPECT_EQ(protection->Control(3)->IconId(), 251);
    EXPECT_FALSE(protection->Control(3)->CloseSubMenuOnClick());
    // One byte per folder, indexed by folder number. The length has to be given, because the first
    // byte is zero and the data would otherwise end before it began.
    EXPECT_EQ(state.ProtectedSourceFlags, QByteArray("\0\1", 2));
    EXPECT_EQ(hosts.sourceFolders().paths, (std::vector<QString> { u"/a"_s, u"/b c"_s }));

    // The "..." of a toolbar entry starts at its parent's folder.
    EXPECT_EQ(run(901), "Marking.Select_DupInSameFolderByPathSelection(T,1701)");
    // The executed entry's own caption is just "...", so the path "/b c" can only come from its
    // parent, entry 601.
    EXPECT_EQ(run(1501), "Marking.File_RemoveFromSameFolder(/b c,T)");
    EXPECT_TRUE(recorder.reports.isEmpty());
}

// There is room for 99 folders in the menus, numbers 0 to 98. Folder 99 would need 1601 + 99 =
// 1700 for its protection entry, which already selects within folder 0.
TEST_F(RouterTest, FoldersBeyondTheIdRoomGetNoEntriesAndOneLogLine)
{
    for (int n = 0; n <= 101; ++n)
        hosts.addSourceFolder(n, u"/s"_s + QString::number(n), false);
    EXPECT_EQ(bars.FindControl(controltype::Any, 150)->PopupBar()->ControlCount(), 99);
    EXPECT_EQ(bars.FindControl(controltype::Any, 1600)->PopupBar()->ControlCount(), 1 + 99);
    // Folders 99, 100 and 101 all go without entries, but only the first of them is logged, so a
    // search with very many folders does not flood the log.
    ASSERT_EQ(frame.log.size(), 1);
    EXPECT_TRUE(frame.log[0].startsWith(u"ERROR: "_s));
    EXPECT_TRUE(frame.log[0].contains(u"/s99"_s));
    // Id 1700 stays folder 0's, not folder 99's protection.
    EXPECT_EQ(run(1700), "Marking.Select_DupInSameFolderByPath(T,T,1700,/s0)");
    // The folders themselves still count for the file operations.
    EXPECT_EQ(hosts.sourceFolders().count(), 102);
    EXPECT_TRUE(recorder.reports.isEmpty());
}

// --- toolbar views -----------------------------------------------------------------------------------

TEST_F(RouterTest, ToolbarContextMenuListsDescribedControls)
{
    // The popup starts with a foreign entry to tell "left alone" from "emptied": a null toolbar
    // keeps it, the menu bar clears it.
    CommandBar *popup = spareBars.Add(u"popup"_s);
    popup->Add(controltype::Button, 0, u"component's own"_s);
    router.cbrMain_ToolBarContextMenu(nullptr, popup);
    EXPECT_EQ(popup->ControlCount(), 1); // off the bars: unchanged

    router.cbrMain_ToolBarContextMenu(bars.ActiveMenuBar(), popup);
    EXPECT_EQ(popup->ControlCount(), 0); // the menu bar: empty

    // Item() counts from 1 and the first bar is the menu bar, so the toolbars start at 2.
    for (qint32 n = 2; n <= bars.Count(); ++n) {
        CommandBar *toolbar = bars.Item(n);
        CommandBarControl *hidden = nullptr;
        for (CommandBarControl *c : toolbar->controls()) {
            // Picks a described control that is visible and hides it, so that the menu has an
            // unchecked entry to show on each toolbar.
            if (!c->DescriptionText().isEmpty() && c->Visible()) {
                hidden = c;
                break;
            }
        }
        ASSERT_TRUE(hidden) << n;
        hidden->setVisible(false);
        router.cbrMain_ToolBarContextMenu(toolbar, popup);
        qint32 k = 0;
        for (CommandBarControl *c : toolbar->controls()) {
            if (c->DescriptionText().isEmpty())
                continue; // labels and the find box never appear
            // Moves on in the popup only for described controls, so the comparison also proves
            // that the entries keep the toolbar's order without gaps.
            CommandBarControl *e = popup->Control(++k);
            ASSERT_TRUE(e);
            // The offset moves the entry out of the range of real commands: control 66 is listed
            // as 5066, and executing that shows or hides the control instead of running command
            // 66.
            EXPECT_EQ(e->Id(), c->Id() + 5000);
            EXPECT_EQ(e->Caption(), c->DescriptionText());
            EXPECT_EQ(e->Checked(), c->Visible());
            EXPECT_EQ(e->BeginGroup(), c->BeginGroup());
        }
        // The same popup is used for each toolbar in turn, so an exact count also shows that the
        // entries of the previous one were removed.
        EXPECT_EQ(popup->ControlCount(), k);

        // Choosing the entry shows the control of this bar again.
        CommandBarControl *entry = popup->FindControl(controltype::Any, hidden->Id() + 5000);
        dispatcher.cbrMain_Execute(entry);
        EXPECT_TRUE(hidden->Visible()) << n;
    }
}

TEST_F(RouterTest, HideAllToolbarsAndTheSwitchesFollow)
{
    // Command 122 has to change the real bars here, so the recorder is taken out.
    router.setPartCalls(nullptr);
    // Hidden beforehand to settle what showing again means: the second run of 122 shows all
    // toolbars, this one included, and does not restore the earlier mix.
    bars.Item(5)->setVisible(false); // "Suche" hidden before
    run(122);
    for (qint32 n = 2; n <= bars.Count(); ++n)
        EXPECT_FALSE(bars.Item(n)->Visible()) << n;
    EXPECT_TRUE(bars.ActiveMenuBar()->Visible());
    for (qint32 id : { 131, 136, 135, 133, 132, 134, 400 })
        EXPECT_FALSE(bars.FindControl(controltype::Any, id)->Checked()) << id;

    run(122);
    for (qint32 n = 2; n <= bars.Count(); ++n)
        EXPECT_TRUE(bars.Item(n)->Visible()) << n;
    for (qint32 id : { 131, 136, 135, 133, 132, 134, 400 })
        EXPECT_TRUE(bars.FindControl(controltype::Any, id)->Checked()) << id;

    // A bar closed by the component loses only its own switch.
    bars.Item(3)->setVisible(false);
    // This fixture never calls connectBars, so changing a bar's visibility does not reach the
    // router by itself and the handler is called by hand.
    router.cbrMain_ToolBarVisibleChanged();
    EXPECT_FALSE(bars.FindControl(controltype::Any, 136)->Checked());
    EXPECT_TRUE(bars.FindControl(controltype::Any, 131)->Checked());
    EXPECT_TRUE(recorder.reports.isEmpty());
}

TEST_F(RouterTest, IconSizeSwitch)
{
    // The starting size is read rather than assumed; running the command twice has to come back to
    // it.
    const bool before = bars.LargeIcons();
    run(113);
    EXPECT_NE(bars.LargeIcons(), before);
    run(113);
    EXPECT_EQ(bars.LargeIcons(), before);
}

// --- the real parts behind the router ----------------------------------------------------------

namespace {

// Stands in for the preview pane: it reports a thumbnail width chosen by the test and notes the
// requests to redraw.
class PreviewRecorder final : public ResultPreviewCommands
{
public:
    // The width the pane claims to be showing. The router compares the box with it, so 0 makes a
    // 250 in the box look like a change.
    int width = 0;
    QStringList calls;
    int m_tvwThumbnailWidth() const override { return width; }
    void Report_Group_Tumbnails_show(TreeListRowId group, bool again) override
    {
        calls << u"thumbs(%1,%2)"_s.arg(group).arg(again);
    }
};

// Answers the export window's file question with a fixed path; an empty answer counts as a
// cancelled dialog.
class SaveShell final : public ExportShell
{
public:
    QString answer;
    bool getSaveFileName(
        QString &fileName, const QString &, const QString &, const QString &, QWidget *) override
    {
        fileName = answer;
        return !answer.isEmpty();
    }
    void open(const QString &) override { }
};

// A window's parts as frmDupSearch builds them, over a temp tree of files.
class WindowPartsTest : public ::testing::Test
{
protected:
    // Builds the window in the order its parts need each other. Both the data directory and the
    // default ini file are moved into the temporary tree first, so that saving and shortcut
    // changes stay out of the user's own settings.
    void SetUp() override
    {
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_tree.path() + u"/share"_s));
        SetDefaultIniFile(m_tree.path() + u"/config4.ini"_s);
        CommandBarSetup setup {};
        setup.iniFile = m_tree.path() + u"/config4.ini"_s;
        Init_Commandbar(bars, setup);
        QDir().mkpath(m_tree.path() + u"/t"_s);

        // The parts can only be entered now: the view, marking and file operations were built from
        // the hosts, and the hosts from this structure. It has to be complete before the router is
        // made from it.
        parts.frame = &frame;
        parts.bars = &bars;
        parts.busy = &busy;
        parts.state = &state;
        parts.grid = &grid;
        parts.counters = &counters;
        parts.view = &view;
        parts.marking = &marking;
        parts.fileOps = &ops;
        parts.savedResults = &saved;
        parts.exportShell = &shell;
        router = std::make_unique<ResultWindowRouter>(parts, hosts, &preview);
        router->setUnroutedHook([this](const QString &procedure) { unrouted << procedure; });
        // Must follow the router, whose shared commands it hands to the parts, and in those
        // commands marking comes first.
        hosts.connectParts(&router->commands());
        // Needed for the notifications fired by the thumbnail and find box test; without it
        // fireControlNotify would not reach the router.
        router->connectBars();
        dispatcher = std::make_unique<CommandDispatcher>(
            bars, busy, state, router->commands(), *router, router->commandTable());

        // group() hangs its rows below this root, and source folder 0 is the directory that file()
        // writes into, so the rows belong to a known source folder.
        root = hosts.Report_Create_Root_Node();
        hosts.addSourceFolder(0, m_tree.path() + u"/t"_s, false);
    }
    void TearDown() override
    {
        SetDefaultIniFile(QString());
        qputenv("XDG_DATA_HOME", m_oldDataHome);
        // Applies to all tests of this fixture: with the parts built, a command that still reports
        // an absent one is a wiring fault even if the test itself saw nothing.
        EXPECT_TRUE(unrouted.isEmpty()) << unrouted.join(u' ').toStdString();
        EXPECT_TRUE(recorder.reports.isEmpty());
    }

    // Writes a file into source folder 0 and returns its full path. The default content is the
    // same for each call, which makes the files true duplicates.
    QString file(const QString &name, const QByteArray &content = "same")
    {
        const QString path = m_tree.path() + u"/t/"_s + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // A group of file rows as the search writes them.
    TreeListRowId group(const QStringList &paths)
    {
        const TreeListRowId g = grid.addChild(root, u"g"_s);
        for (const QString &p : paths) {
            test::AddSearchFileRow(grid, g, p);
            // Adding rows to the grid directly does not count them, so the total is kept here, as
            // are the group's own count and its number of checked files just below. Deleting and
            // marking are later checked against these.
            ++counters.DupCount;
        }
        grid.setCell(g, u"anz"_s, int(paths.size()));
        grid.setCell(g, u"Sel"_s, 0);
        return g;
    }
    // Takes only controls that the bars really have, unlike RouterTest::run. It returns void
    // because ASSERT_TRUE leaves the function with a plain return.
    void execute(qint32 id)
    {
        CommandBarControl *c = bars.FindControlAnywhere(id);
        ASSERT_TRUE(c) << id;
        dispatcher->cbrMain_Execute(c);
    }

    test::TempTree m_tree;
    QByteArray m_oldDataHome;
    test::RealResultWindowFactories factories; // the export window and the shortcut editor
    test::ReportRecorder recorder;
    CommandBars bars;
    ResultWindowBusyHost busyHost;
    ResultWindowBusy busy { bars, busyHost };
    ResultWindowState state;
    FakeFrame frame;
    ResultWindowParts parts;
    // Built while parts is still empty; SetUp fills that structure afterwards.
    ResultWindowHosts hosts { parts };
    TreeListModel grid;
    ResultCounters counters;
    ResultView view { grid, hosts, counters, &state };
    // The hosts object appears twice because it serves two separate parameters; the file
    // operations and saved results are built the same way.
    Marking marking { grid, view, hosts, hosts, counters };
    FileOps ops { grid, view, hosts, hosts, marking, counters };
    SavedResults saved { grid, view, hosts, hosts, counters, &marking };
    PreviewRecorder preview;
    SaveShell shell;
    // Held by pointer because the router may only be made once SetUp has filled in the parts, and
    // the dispatcher only after the router.
    std::unique_ptr<ResultWindowRouter> router;
    std::unique_ptr<CommandDispatcher> dispatcher;
    TreeListRowId root = 0;
    QStringList unrouted;
};

} // namespace

// Takes one rule through the real marking, including its undo and its scope, and checks rows and
// counters against each other.
TEST_F(WindowPartsTest, MarkingRuleChecksTheRightRows)
{
    const TreeListRowId g1 = group({ file(u"a1"_s), file(u"a2"_s), file(u"a3"_s) });
    const TreeListRowId g2 = group({ file(u"b1"_s), file(u"b2"_s) });
    execute(13); // check all but the first
    for (const TreeListRowId g : { g1, g2 }) {
        EXPECT_EQ(grid.checkState(grid.child(g, 0)), 0);
        for (int k = 1; k < grid.childCount(g); ++k)
            EXPECT_EQ(grid.checkState(grid.child(g, k)), 1);
    }
    // Two of three files in the first group and one of two in the second: 2 + 1 = 3. The undo
    // below takes both groups back at once.
    EXPECT_EQ(counters.DupCountSelected, 3);
    // One undo step, shown on the undo button, and undone through it.
    EXPECT_TRUE(bars.FindControl(controltype::Any, 239)->Enabled());
    execute(239);
    EXPECT_EQ(counters.DupCountSelected, 0);
    EXPECT_EQ(grid.checkState(grid.child(g1, 1)), 0);
    EXPECT_FALSE(busy.busy());

    // The scope of the rules comes from the dispatcher's selection mode.
    grid.setExpanded(g1, true);
    execute(82); // expanded groups only
    // Mode 1 limits the rules to open groups. Only the first group was expanded, so checking all
    // files must leave the second one unchecked.
    EXPECT_EQ(marking.SelectionMode, 1);
    execute(11); // check all files
    EXPECT_EQ(grid.checkState(grid.child(g1, 0)), 1);
    EXPECT_EQ(grid.checkState(grid.child(g2, 0)), 0);
}

TEST_F(WindowPartsTest, DeleteThroughFileOpsRemovesTheFileAndItsRow)
{
    const QString a = file(u"a"_s), b = file(u"b"_s), c = file(u"c"_s);
    const TreeListRowId g = group({ a, b, c });
    // The command acts on the highlighted row, not on check marks. Rows count from 0 here, so
    // child 1 is the file b.
    grid.setHighlighted(grid.listIndex(grid.child(g, 1)), true);
    execute(307); // delete the file (for good), confirmed
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_TRUE(QFile::exists(c));
    // File, row and counter have to change together; a row left behind would go on offering a file
    // that is gone.
    ASSERT_EQ(grid.childCount(g), 2);
    EXPECT_EQ(grid.cellText(grid.child(g, 0), grid.findKey(u"dupname")), u"a"_s);
    EXPECT_EQ(grid.cellText(grid.child(g, 1), grid.findKey(u"dupname")), u"c"_s);
    EXPECT_EQ(counters.DupCount, 2);

    // A protected source folder refuses, through the dispatcher's switch.
    execute(1601);
    EXPECT_TRUE(hosts.sourceFolders().isProtected(0));
    grid.setHighlighted(-1, false);
    // After the first deletion child 1 is the file c. Protection must stop the same command before
    // it touches either the file or its row.
    grid.setHighlighted(grid.listIndex(grid.child(g, 1)), true);
    execute(307);
    EXPECT_TRUE(QFile::exists(c));
    EXPECT_EQ(grid.childCount(g), 2);
}

TEST_F(WindowPartsTest, ExportWritesTheFileList)
{
    const TreeListRowId g = group({ file(u"x"_s), file(u"y"_s) });
    Q_UNUSED(g)
    shell.answer = m_tree.path() + u"/liste.txt"_s;
    // Runs while command 25 is waiting in runModal. The cast is unchecked and relies on that
    // command opening frmSave; the class name is compared only after the command has returned.
    frame.onModal = [](QDialog &dialog) {
        auto &form = static_cast<frmSave &>(dialog);
        form.show();
        form.optWasSpeichern[0]->setValue(true);
        form.cboFormat->setListIndex(0);
        form.chkSaveOnlyFiles->setValue(1);
        form.SAVE();
    };
    execute(25);
    EXPECT_EQ(frame.modal, QStringList { u"velmor::frmSave"_s });
    QFile f(shell.answer);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The list is written as UTF-16, and the text starts behind two leading bytes. The array
    // returned by readAll lives until the end of the full expression, so the pointer is good for
    // as long as fromUtf16 copies from it.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(f.readAll().constData() + 2));
    EXPECT_TRUE(text.contains(m_tree.path() + u"/t/x"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(m_tree.path() + u"/t/y"_s));
}

TEST_F(WindowPartsTest, WithoutInstalledWindowsExportAndShortcutEditorOpenNothing)
{
    // With the factories empty both commands still run, but no dialog reaches the frame and
    // nothing is reported.
    SetResultWindowFactories({});
    execute(25);
    execute(118);
    EXPECT_TRUE(frame.modal.isEmpty()) << frame.modal.join(u' ').toStdString();
    EXPECT_TRUE(recorder.reports.isEmpty());
}

TEST_F(WindowPartsTest, ShortcutEditorThenTheKeysReload)
{
    // Does what the editor's user would do, writing a binding of command 307 to Del into the
    // default ini file while the dialog is open.
    frame.onModal = [](QDialog &) {
        ProfileWriteItemWide(u"Shortcuts"_s, u"ID0"_s, u"307,"_s);
        ProfileWriteItemWide(u"Shortcuts"_s, u"Key0"_s, u"Del"_s);
    };
    // Shows that the binding is not there from the start, so the result further down can only come
    // from reloading the keys after the dialog closed.
    EXPECT_FALSE(hosts.shortcutUsesDel());
    execute(118);
    EXPECT_EQ(frame.modal, QStringList { u"velmor::frmShortcuts"_s });
    EXPECT_TRUE(hosts.shortcutUsesDel());
    EXPECT_TRUE(hosts.isShortcutBound(307));
}

// The box changes differently by notification: 768 only trims the text, while 512 also turns it
// into a number from 8 to 500 and may redraw the thumbnails.
TEST_F(WindowPartsTest, ThumbnailBoxIsTrimmedClampedAndRedraws)
{
    const TreeListRowId g = group({ file(u"p1"_s), file(u"p2"_s) });
    CommandBarControl *box = bars.FindControlAnywhere(115);
    ASSERT_TRUE(box);
    struct Case
    {
        const char *text;
        qint32 code;
        const char *after;
    };
    // The texts lie around the limits. "7.5" is below 8 and becomes 8, "1e3" is read as 1000 and
    // cut to 500, and "abc" or an empty text is no number and gives 200. The last row shows that
    // 768 leaves a non-number as typed.
    const Case cases[] = {
        { " 250 ", 768, "250" },
        { " 250 ", 512, "250" },
        { "abc", 512, "200" },
        { "", 512, "200" },
        { "7", 512, "8" },
        { "7.5", 512, "8" },
        { "500.5", 512, "500" },
        { "1e3", 512, "500" },
        { "8", 512, "8" },
        { "500", 512, "500" },
        { "abc", 768, "abc" },
    };
    for (const Case &c : cases) {
        box->setText(QString::fromLatin1(c.text));
        bars.fireControlNotify(box, c.code);
        EXPECT_EQ(box->Text().toStdString(), c.after) << c.text << " " << c.code;
    }
    // Several of the cases above did change the size, but a hidden pane must not be drawn.
    EXPECT_TRUE(preview.calls.isEmpty()); // the pane is hidden

    view.m_FilePreview_Visible = true;
    grid.setCurrentIndex(grid.listIndex(g));
    box->setText(u"250"_s);
    bars.fireControlNotify(box, 512);
    EXPECT_EQ(preview.calls, QStringList { u"thumbs(%1,1)"_s.arg(g) });
    // Already that wide, a file row, or no row: nothing is drawn.
    preview.calls.clear();
    preview.width = 250;
    bars.fireControlNotify(box, 512);
    // The reported width differs from the box again, so in the next two cases only the row can be
    // the reason that nothing is drawn.
    preview.width = 100;
    grid.setCurrentIndex(grid.listIndex(grid.child(g, 0)));
    bars.fireControlNotify(box, 512);
    grid.setCurrentIndex(-1);
    bars.fireControlNotify(box, 512);
    EXPECT_TRUE(preview.calls.isEmpty());
    // Without a current row the first highlighted one counts.
    grid.setHighlighted(grid.listIndex(g), true);
    // There is still no current row and the width still differs, so the one call comes from the
    // highlighted group.
    bars.fireControlNotify(box, 512);
    EXPECT_EQ(preview.calls.size(), 1);

    // The find box gets its icon back on a change only.
    CommandBarControl *find = bars.FindControl(controltype::Edit, 50);
    ASSERT_TRUE(find);
    // Starts from another icon so that a reset is visible: 512 must leave 85 alone, and 768 puts
    // 86 back.
    find->setEditIconId(85);
    bars.fireControlNotify(find, 512);
    EXPECT_EQ(find->EditIconId(), 85);
    bars.fireControlNotify(find, 768);
    EXPECT_EQ(find->EditIconId(), 86);
}

TEST_F(WindowPartsTest, SizeDecimalsReapplyTheViewsUnit)
{
    group({ file(u"s1"_s, QByteArray(1500, 'x')), file(u"s2"_s, QByteArray(1500, 'x')) });
    execute(35); // KB
    EXPECT_EQ(view.m_FormatSizeType, 1);
    const QString before = view.m_sFormatSize;
    execute(40); // decimals switch: the view's unit is applied again in the new format
    // Compares the format text and not a cell. It has to change with the decimals while the unit
    // stays at 1 in both the view and the window state, which must not drift apart.
    EXPECT_NE(view.m_sFormatSize, before);
    EXPECT_EQ(view.m_FormatSizeType, 1);
    EXPECT_EQ(state.m_FormatSizeType, 1);
}

TEST_F(RouterTest, HostsWorkOnTheWindowsBars)
{
    // Context-menu entries too: the grid enables 319 and 336 before menu 330.
    hosts.setEnabled(319, false);
    // The same id can sit on several bars and menus, so one setEnabled has to reach each copy;
    // hasCommand afterwards still finds a disabled command.
    for (CommandBarControl *c : bars.controlsWithId(319))
        EXPECT_FALSE(c->Enabled());
    EXPECT_TRUE(hosts.hasCommand(319));

    // A check mark on the command and its menu-bar twin.
    hosts.setChecked(114, false);
    EXPECT_FALSE(bars.FindControl(controltype::Any, 114)->Checked());
    EXPECT_FALSE(bars.ActiveMenuBar()->FindControl(controltype::Any, 114, false, true)->Checked());
    EXPECT_FALSE(hosts.isChecked(114));

    // The undo button and its history list (newest first).
    hosts.setUndoCommand(true, u"Rückgängig"_s);
    hosts.addUndoHistory(6000, u"one"_s, false);
    hosts.addUndoHistory(6001, u"two"_s, true);
    CommandBarControl *undo = bars.FindControl(controltype::Any, 239);
    EXPECT_TRUE(undo->Enabled());
    EXPECT_EQ(undo->TooltipText(), u"Rückgängig"_s);
    ASSERT_EQ(undo->PopupBar()->ControlCount(), 2);
    // Added last but found first: Control(1) is the newest entry. Removal goes by id, which leaves
    // 6000 in the list.
    EXPECT_EQ(undo->PopupBar()->Control(1)->Id(), 6001);
    hosts.removeUndoHistory(6001);
    EXPECT_EQ(undo->PopupBar()->ControlCount(), 1);
    EXPECT_EQ(run(6000), ""); // history entries run nothing

    EXPECT_EQ(hosts.commandCaption(239), undo->Caption());
    // An id that is on no bar gives an empty caption instead of failing.
    EXPECT_TRUE(hosts.commandCaption(4242).isEmpty());

    // The find box and the status panes.
    ASSERT_TRUE(hosts.hasFindBox());
    bars.FindControl(controltype::Edit, 50)->setText(u"needle"_s);
    EXPECT_EQ(hosts.findText(), u"needle"_s);
    hosts.setFindIcon(85);
    EXPECT_EQ(bars.FindControl(controltype::Edit, 50)->EditIconId(), 85);
    // The pane is added first, as its number is the key under which the hosts write and read its
    // text.
    bars.statusBar().AddPane(3);
    hosts.setPaneText(3, u"12"_s);
    EXPECT_EQ(hosts.paneText(3), u"12"_s);
    EXPECT_TRUE(recorder.reports.isEmpty());
}

TEST_F(WindowPartsTest, ProtectionSurvivesSavingAndLoading)
{
    // Sends the saved result into the temporary tree. The path is global, so the old value is kept
    // and put back at the end.
    const QString oldDataPath = std::exchange(g_DataPath, m_tree.path() + u"/"_s);
    QDir().mkpath(m_tree.path() + u"/data"_s);
    frame.logFile = m_tree.path() + u"/search.log"_s;
    QFile(frame.logFile).open(QIODevice::WriteOnly);
    hosts.addSourceFolder(1, m_tree.path() + u"/u"_s, false);
    group({ file(u"a"_s), file(u"b"_s) });
    group({ file(u"c"_s), file(u"d"_s) });
    // The protection entry of folder 1 is 1601 + 1 = 1602; folder 0 stays open, so the loaded
    // window has to tell the two apart.
    execute(1602); // protect folder 1
    // Command 28 saves without asking for a name, so one must be set. From "kept.vsr4a" comes the
    // file "kept.ini4a" in the data directory.
    view.ReportFileName = u"kept.vsr4a"_s;
    execute(28); // save under the loaded name
    ASSERT_TRUE(QFile::exists(m_tree.path() + u"/data/kept.ini4a"_s)) << saved.lastError().toStdString();

    // A second window loads it: folders, protection and their entries come back.
    CommandBars bars2;
    // The second window starts from empty state and shares only the frame and the busy host, so
    // what it shows after loading was read from the saved files.
    CommandBarSetup setup {};
    setup.iniFile = m_tree.path() + u"/config4.ini"_s;
    Init_Commandbar(bars2, setup);
    ResultWindowBusy busy2 { bars2, busyHost };
    ResultWindowState state2;
    ResultWindowParts parts2;
    parts2.frame = &frame;
    parts2.bars = &bars2;
    parts2.busy = &busy2;
    parts2.state = &state2;
    ResultWindowHosts hosts2 { parts2 };
    TreeListModel grid2;
    ResultCounters counters2;
    ResultView view2 { grid2, hosts2, counters2, &state2 };
    SavedResults saved2 { grid2, view2, hosts2, hosts2, counters2 };
    // Entered after the grid and view exist, because the view needs hosts2 and hosts2 was made
    // from parts2. This window has no marking, and loading must work without it.
    parts2.grid = &grid2;
    parts2.view = &view2;
    view2.ReportFileName = u"kept.vsr4a"_s;
    ASSERT_TRUE(saved2.Report_Laden()) << saved2.lastError().toStdString();
    // Two groups of two files were saved, so four duplicates come back.
    EXPECT_EQ(counters2.DupCount, 4);
    EXPECT_EQ(hosts2.sourceFolders().count(), 2);
    EXPECT_FALSE(hosts2.sourceFolders().isProtected(0));
    EXPECT_TRUE(hosts2.sourceFolders().isProtected(1));
    // Loading has to restore protection in three places that belong together: the folder list, the
    // byte per folder in the window state, and the icons of entries 1601 and 1602.
    EXPECT_EQ(state2.ProtectedSourceFlags, QByteArray("\0\1", 2));
    EXPECT_EQ(bars2.FindControl(controltype::Any, 1601)->IconId(), 9999);
    EXPECT_EQ(bars2.FindControl(controltype::Any, 1602)->IconId(), 251);
    EXPECT_EQ(bars2.FindControl(controltype::Any, 1701)->Caption(), m_tree.path() + u"/u"_s);
    g_DataPath = oldDataPath;
}
