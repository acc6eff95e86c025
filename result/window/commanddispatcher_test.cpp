#include "result/window/commanddispatcher.h"

#include "result/view/resultcommands.h"
#include "result/window/commandbarsetup.h"
#include "tests/support/result/window/reportrecorder.h"
#include "result/window/resultwindowbusy.h"
#include "tests/support/temptree.h"
#include "ui/runtime/commandbars/commandbars.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmor;

namespace {

// Every call as "Name(arg, …)", in order.
QString describe(const CommandCall &c)
{
    QStringList args;
    for (const QVariant &a : c.args)
        args << (a.typeId() == QMetaType::Bool ? (a.toBool() ? u"T"_s : u"F"_s) : a.toString());
    return c.name + u'(' + args.join(u',') + u')';
}

// The expected text with %1, %2, %3 filled in; absent ones stay.
std::string fill(const char *format, qint32 id, const QString &folder, qint32 entry = 0)
{
    return QString::fromLatin1(format)
        .replace(u"%1"_s, QString::number(id))
        .replace(u"%2"_s, folder)
        .replace(u"%3"_s, QString::number(entry))
        .toStdString();
}

std::string text(const QStringList &calls)
{
    return calls.join(u'|').toStdString();
}

class RecordingCommands final : public ResultCommands
{
public:
    QStringList calls;
    void RemoveMarkedFile() override { calls << u"RemoveMarkedFile()"_s; }
    void RemoveMarkedGroupAndFiles() override { calls << u"RemoveMarkedGroupAndFiles()"_s; }
    void Select_MarkedFiles(bool s) override
    {
        calls << (s ? u"Select_MarkedFiles(T)"_s : u"Select_MarkedFiles(F)"_s);
    }
    void Report_ChangeCheckboxStatus(TreeListRowId, bool) override
    {
        calls << u"Report_ChangeCheckboxStatus"_s;
    }
    void File_Delete(bool r) override { calls << (r ? u"File_Delete(T)"_s : u"File_Delete(F)"_s); }
    void File_Rename() override { calls << u"File_Rename()"_s; }
    void File_ShowExplorerContextMenu() override { calls << u"File_ShowExplorerContextMenu()"_s; }
    void OpenFolder(const QString &, bool) override { calls << u"OpenFolder"_s; }
    void xShellOpen(const QString &) override { calls << u"xShellOpen"_s; }
    void File_ShowOwner(TreeListRowId, int) override { }
    void File_ShowHardlinks(TreeListRowId, int) override { }
    void File_ShowPicWidthHeight(TreeListRowId, bool) override { }
    void File_ShowMusic_Bitrate_Duration_SamplingRate(TreeListRowId) override { }
};

class RecordingActions final : public ResultWindowActions
{
public:
    QStringList calls;
    bool saveResult = true;
    std::optional<QString> answer;
    bool previewVisible = false;
    int scrollBars = 2;

    void call(const CommandCall &c) override { calls << describe(c); }
    void RestoreFromTray() override { calls << u"RestoreFromTray()"_s; }
    bool Report_Save(bool askName, bool autoSave) override
    {
        calls << describe({ u"Report_Save"_s, { askName, autoSave } });
        return saveResult;
    }
    void closeWindow() override { calls << u"closeWindow()"_s; }
    std::optional<QString> InputBoxWide(const QString &prompt, const QString &def) override
    {
        calls << u"InputBoxWide("_s + prompt + u',' + def + u')';
        return answer;
    }
    bool filePreviewVisible() const override { return previewVisible; }
    void setGridLines(int s) override { calls << u"setGridLines(%1)"_s.arg(s); }
    void setPictureHidden(int p, bool h) override { calls << describe({ u"setPictureHidden"_s, { p, h } }); }
    void setInfoIconDisplay(int v) override { calls << u"setInfoIconDisplay(%1)"_s.arg(v); }
    int textViewScrollBars() const override { return scrollBars; }
    void setTextViewScrollBars(int v) override { calls << u"setTextViewScrollBars(%1)"_s.arg(v); }
    QString textViewSelection() const override { return u"sel"_s; }
    void SetClipboardTextW(const QString &t, bool c) override
    {
        calls << describe({ u"SetClipboardTextW"_s, { t, c } });
    }
    void showExportWindow() override { calls << u"showExportWindow()"_s; }
};

class DispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CommandBarSetup setup {};
        setup.iniFile = m_tree.path() + u"/config4.ini"_s;
        Init_Commandbar(bars, setup);
        m_spare = spareBars.Add(u"spare"_s);
    }
    // The built control with the id, or a spare one outside the window's bars.
    CommandBarControl *control(qint32 id, const QString &caption = {})
    {
        if (caption.isEmpty()) {
            if (CommandBarControl *c = bars.FindControlAnywhere(id))
                return c;
        }
        return m_spare->Add(controltype::Button, id, caption.isEmpty() ? u"x"_s : caption);
    }
    QStringList run(qint32 id, const QString &caption = {})
    {
        actions.calls.clear();
        commands.calls.clear();
        dispatcher.cbrMain_Execute(control(id, caption));
        return actions.calls + commands.calls;
    }
    bool checked(qint32 id) const { return bars.FindControl(controltype::Any, id)->Checked(); }
    bool menuChecked(qint32 id) const
    {
        return bars.ActiveMenuBar()->FindControl(controltype::Any, id, false, true)->Checked();
    }

    test::TempTree m_tree;
    test::ReportRecorder recorder;
    CommandBars bars;
    CommandBars spareBars;
    CommandBar *m_spare = nullptr;
    ResultWindowBusyHost busyHost;
    ResultWindowBusy busy { bars, busyHost };
    DispatcherState state;
    RecordingCommands commands;
    RecordingActions actions;
    CommandDispatcher dispatcher { bars, busy, state, commands, actions };
};

struct Row
{
    qint32 id;
    const char *expected;
};

// The commands with one call of fixed arguments.
const Row kCallRows[] = {
    { 66, "Report_Change_Column_Visible(66)" },
    { 67, "Report_Change_Column_Visible(67)" },
    { 68, "Report_Change_Column_Visible(68)" },
    { 62, "Report_Change_Column_Visible(62)" },
    { 63, "Report_Change_Column_Visible(63)" },
    { 64, "Report_Change_Column_Visible(64)" },
    { 65, "Report_Change_Column_Visible(65)" },
    { 69, "Report_Change_Column_Visible(69)" },
    { 413, "Report_Change_Column_Visible(413)" },
    { 10, "Report_Change_Column_Visible(10)" },
    { 17, "Report_Change_Column_Visible(17)" },
    { 19, "Report_Change_Column_Visible(19)" },
    { 416, "Report_Change_Column_Visible(416)" },
    { 415, "Report_Change_Column_Visible(415)" },
    { 417, "Report_Change_Column_Visible(417)" },
    { 34, "Report_ChangeFileSize(0,F,F)" },
    { 35, "Report_ChangeFileSize(1,F,F)" },
    { 36, "Report_ChangeFileSize(2,F,F)" },
    { 37, "Report_ChangeFileSize(3,F,F)" },
    { 9, "Report_Resize_Columns(F,-1)" },
    { 229, "Select_DupByName(T)" },
    { 231, "Select_DupByName(F)" },
    { 234, "Select_DupByPath(T)" },
    { 235, "Select_DupByPath(F)" },
    { 244, "Select_DupBySize(0)" },
    { 245, "Select_DupBySize(1)" },
    { 246, "Select_DupBySize(2)" },
    { 11, "Select_Velmors(T)" },
    { 205, "Select_Velmors(T)" },
    { 12, "Select_Velmors(F)" },
    { 206, "Select_Velmors(F)" },
    { 258, "Select_MarkAllFiles()" },
    { 239, "UNDO()" },
    { 27, "Select_AllButNotTheNewestOldest(T,T)" },
    { 41, "Select_AllButNotTheNewestOldest(T,F)" },
    { 42, "Select_AllButNotTheNewestOldest(F,T)" },
    { 43, "Select_AllButNotTheNewestOldest(F,F)" },
    { 32, "Select_OnlyTheFirst()" },
    { 218, "Select_OnlyTheFirst()" },
    { 33, "Select_OnlyTheLast()" },
    { 219, "Select_OnlyTheLast()" },
    { 53, "Select_AllButNotTheSmallestBiggest(T)" },
    { 221, "Select_AllButNotTheSmallestBiggest(T)" },
    { 54, "Select_AllButNotTheSmallestBiggest(F)" },
    { 222, "Select_AllButNotTheSmallestBiggest(F)" },
    { 26, "Select_Invert_Selection_All_Groups()" },
    { 210, "Select_Invert_Selection_All_Groups()" },
    { 13, "Select_AllButNotTheFirst()" },
    { 203, "Select_AllButNotTheFirst()" },
    { 14, "Select_AllButNotTheLast()" },
    { 204, "Select_AllButNotTheLast()" },
    { 225, "Select_AllButNotTheShortestLongestFileName(T)" },
    { 226, "Select_AllButNotTheShortestLongestFileName(F)" },
    { 227, "Select_AllButNotTheShortestLongestFilePath(T)" },
    { 228, "Select_AllButNotTheShortestLongestFilePath(F)" },
    { 238, "Select_AllButNotTheMostMP()" },
    { 249, "Select_DupByHardlinks()" },
    { 2, "Group_ExpandAll(F,F)" },
    { 202, "Group_ExpandAll(F,F)" },
    { 3, "Group_ExpandAll(T,F)" },
    { 201, "Group_ExpandAll(T,F)" },
    { 4, "Group_ExpandThem(T,F,0,F,F)" },
    { 213, "Group_ExpandThem(T,F,0,F,F)" },
    { 5, "Group_ExpandThem(F,F,0,F,F)" },
    { 214, "Group_ExpandThem(F,F,0,F,F)" },
    { 6, "Group_ExpandThem(T,T,0,F,F)" },
    { 211, "Group_ExpandThem(T,T,0,F,F)" },
    { 7, "Group_ExpandThem(F,T,0,F,F)" },
    { 212, "Group_ExpandThem(F,T,0,F,F)" },
    { 332, "Group_ExpandThem(F,T,0,T,F)" },
    { 338, "Group_ExpandThem(F,T,0,F,T)" },
    { 70, "Group_JumpNextOpen(T)" },
    { 73, "Group_JumpNextOpen(F)" },
    { 74, "Group_JumpNext(T)" },
    { 75, "Group_JumpNext(F)" },
    { 78, "Report_ShowFile(F,0)" },
    { 79, "Report_ShowFile(T,0)" },
    { 97, "Report_ShowFile(F,1)" },
    { 98, "Report_ShowFile(T,1)" },
    { 8, "RemoveGroup_WithXfiles()" },
    { 215, "RemoveGroup_WithXfiles()" },
    { 217, "Remove_FilesNotExist()" },
    { 220, "Report_RemoveSelectedFiles()" },
    { 247, "Remove_Hardlinks()" },
    { 224, "RemoveGroup_IfHardlinkOnly()" },
    { 414, "RemoveGroup_ContainOnlyHardlinkWithSameID()" },
    { 232, "RemoveGroup_DupsNotExistAtAllSourcefolders(F)" },
    { 233, "RemoveGroup_WithAllFilesSelected()" },
    { 248, "RemoveGroup_WithSomeFilesSelected()" },
    { 252, "RemoveGroup_WithAllFilesFromArchives()" },
    { 23, "FileManager_Show()" },
    { 207, "FileManager_Show()" },
    { 18, "ShowLogFile()" },
    { 100, "ShowLogFile()" },
    { 25, "showExportWindow()" },
    { 31, "Report_print()" },
    { 120, "ShowHelpTopic(searchresult.htm)" },
    { 28, "Report_Save(F,F)" },
    { 44, "Report_Save(T,F)" },
    { 50, "Report_Search(T,F)" },
    { 51, "Report_Search(F,F)" },
    { 77, "Report_Search(F,T)" },
    { 118, "Show_Shortcuts()" },
    { 38, "Report_ChangeFontSize(F)" },
    { 39, "Report_ChangeFontSize(T)" },
    { 253, "Report_Select_Font_Type()" },
    { 216, "RemoveGroup_Selected()" },
    { 230, "Group_ChangeCheckoxStatus()" },
    { 337, "Select_Invert_Selection_Group()" },
    { 322, "Report_SelectDeselectFile()" },
    { 385, "File_Move_First_Child()" },
    { 314, "File_OpenWithAssosiatedProgram(F)" },
    { 331, "File_OpenWithAssosiatedProgram(T)" },
    { 380, "File_OpenFileWithExternalApp()" },
    { 301, "File_Show_Properties()" },
    { 302, "File_SelectAllOtherFilesFromThisFolder(302)" },
    { 303, "Select_DupInSameFolderByPath(T,F,303,)" },
    { 304, "Select_DupInSameFolderByPath(F,F,304,)" },
    { 305, "Select_DupInSameFolderByPath(T,T,305,)" },
    { 306, "Select_DupInSameFolderByPath(F,T,306,)" },
    { 307, "File_Delete(F)" },
    { 323, "File_Delete(F)" },
    { 316, "File_Delete(T)" },
    { 308, "File_DeleteOtherFiles(F)" },
    { 317, "File_DeleteOtherFiles(T)" },
    { 309, "File_AddFilerFilter()" },
    { 310, "File_AddFolderFilter()" },
    { 311, "File_AddPreviewText()" },
    { 312, "File_AddPreviewIE()" },
    { 318, "File_AddPreviewMP()" },
    { 241, "File_AddPreviewVLC()" },
    { 422, "File_AddPreviewPics()" },
    { 240, "File_RemoveFromPluginList()" },
    { 313, "File_OpenFolderWithExplorer()" },
    { 315, "File_ShowExplorerContextMenu()" },
    { 325, "SetTextToClipboard(325)" },
    { 326, "SetTextToClipboard(326)" },
    { 327, "SetTextToClipboard(327)" },
    { 328, "RemoveMarkedFile()" },
    { 329, "File_Rename()" },
    { 333, "File_Copying()" },
    { 383, "File_Copying()" },
    { 334, "File_Moving()" },
    { 384, "File_Moving()" },
    { 320, "RemoveMarkedFiles()" },
    { 319, "File_Compare_Files()" },
    { 336, "File_Swap_FileNames()" },
    { 321, "Select_MarkedFiles(T)" },
    { 324, "Select_MarkedFiles(F)" },
    { 421, "WebBrowser_Select_All()" },
    { 381, "WebBrowser_Switch_WordWrap()" },
    { 382, "WebBrowser_Copy_Text_to_Clipboard()" },
    { 1, "Dateivorschau()" },
    { 410, "Dateivorschau_Show()" },
    { 424, "RestoreFromTray()" },
    { 22, "closeWindow()" },
    { 102, "closeWindow()" },
    { 21, "Report_Save(F,F)|closeWindow()" },
};

} // namespace

TEST_F(DispatcherTest, EveryCommandRowMakesItsCall)
{
    for (const Row &row : kCallRows) {
        const QStringList got = run(row.id);
        EXPECT_EQ(text(got), std::string(row.expected)) << "id " << row.id;
    }
    EXPECT_TRUE(recorder.reports.isEmpty());
}

TEST_F(DispatcherTest, IgnoredIdsDoNothing)
{
    for (qint32 id : { 0, -5, 52, 599, 1600, 1900, 4999, 6000, 70000, 423, 500 }) {
        EXPECT_TRUE(run(id, u"spare"_s).isEmpty()) << "id " << id;
    }
    // Number 99 of a family reaches into the next family's room.
    for (qint32 id : { 699, 799, 1499, 1599, 1799, 1899 })
        EXPECT_TRUE(run(id, u"/f"_s).isEmpty()) << "id " << id;
    EXPECT_TRUE(recorder.reports.isEmpty());
}

TEST_F(DispatcherTest, BusyIgnoresAllButRestore)
{
    busy.setBusy(true);
    const bool before = checked(93);
    for (qint32 id : { 93, 11, 328, 22, 600, 5093, 131 })
        EXPECT_TRUE(run(id, id == 600 ? u"/f"_s : QString()).isEmpty()) << "id " << id;
    EXPECT_EQ(checked(93), before);
    EXPECT_EQ(run(424), QStringList { u"RestoreFromTray()"_s });

    // The same inside a real bracket, and live again after it.
    busy.setBusy(false);
    busy.DisableControls(false, true);
    EXPECT_TRUE(run(11).isEmpty());
    busy.EnableControls();
    EXPECT_EQ(run(11), QStringList { u"Select_Velmors(T)"_s });
}

struct FamilyCase
{
    qint32 base;
    const char *expected; // %1 the id, %2 the folder
};

TEST_F(DispatcherTest, FolderFamiliesAtFirstSecondAndLastNumber)
{
    const FamilyCase cases[] = {
        { 600, "File_RemoveFromSameFolder(%2,F)" },
        { 700, "Select_DupFromFilesOfThisFolder(T,%2,F,%1)" },
        { 800, "Select_DupFromFilesOfThisFolder(F,%2,F,%1)" },
        { 1700, "Select_DupInSameFolderByPath(T,T,%1,%2)" },
        { 1800, "Select_DupInSameFolderByPath(F,T,%1,%2)" },
    };
    for (const FamilyCase &f : cases) {
        for (qint32 n : { 0, 1, 98 }) {
            const qint32 id = f.base + n;
            const QString folder = u"/src/%1"_s.arg(id);
            EXPECT_EQ(text(run(id, folder)), fill(f.expected, id, folder)) << id;
        }
    }
    // "..." entries: the folder from the sibling entry, or the entry id passed on.
    struct Pick
    {
        qint32 base, sibling;
        const char *expected;
    };
    const Pick picks[] = {
        { 1500, 600, "File_RemoveFromSameFolder(%2,T)" },
        { 1300, 700, "Select_DupFromFilesOfThisFolder(T,%2,T,%1)" },
        { 1400, 800, "Select_DupFromFilesOfThisFolder(F,%2,T,%1)" },
        { 1100, 1700, "Select_DupInSameFolderByPathSelection(T,%3)" },
        { 1200, 1800, "Select_DupInSameFolderByPathSelection(F,%3)" },
        { 900, 1700, "Select_DupInSameFolderByPathSelection(T,%3)" },
        { 1000, 1800, "Select_DupInSameFolderByPathSelection(F,%3)" },
    };
    for (const Pick &p : picks) {
        for (qint32 n : { 0, 1, 98 }) {
            const QString folder = u"/pick/%1"_s.arg(p.sibling + n);
            bars.Item(2)->Add(controltype::Button, p.sibling + n, folder);
            const qint32 id = p.base + n;
            EXPECT_EQ(text(run(id, u"..."_s)), fill(p.expected, id, folder, p.sibling + n)) << id;
        }
    }
    EXPECT_TRUE(recorder.reports.isEmpty());
}

TEST_F(DispatcherTest, MissingSiblingIsReported)
{
    EXPECT_TRUE(run(1505, u"..."_s).isEmpty());
    ASSERT_EQ(recorder.reports.size(), 1);
    EXPECT_EQ(recorder.reports[0].procedure, u"cbrMain_Execute"_s);
}

TEST_F(DispatcherTest, ProtectionSwitchTogglesIconAndFlag)
{
    for (qint32 n : { 0, 1, 98 }) {
        CommandBarControl *sw = control(1601 + n, u"protect"_s);
        dispatcher.cbrMain_Execute(sw);
        EXPECT_EQ(sw->IconId(), 251);
        ASSERT_GT(state.ProtectedSourceFlags.size(), n);
        EXPECT_EQ(state.ProtectedSourceFlags[n], 1);
        dispatcher.cbrMain_Execute(sw);
        EXPECT_EQ(sw->IconId(), 0);
        EXPECT_EQ(state.ProtectedSourceFlags[n], 0);
    }
}

TEST_F(DispatcherTest, OwnTogglesInvertOnlyTheirMark)
{
    for (qint32 id : { 93, 94, 95, 96, 242, 110, 111, 251 }) {
        CommandBarControl *c = control(id);
        const bool before = c->Checked();
        EXPECT_TRUE(run(id).isEmpty()) << id;
        EXPECT_EQ(c->Checked(), !before) << id;
    }
}

TEST_F(DispatcherTest, ToolbarSwitchesShowTheirBar)
{
    const qint32 switches[] = { 131, 136, 135, 133, 132, 134, 400 };
    for (qint32 i = 0; i < 7; ++i) {
        CommandBarControl *c = control(switches[i]);
        const bool before = c->Checked();
        run(switches[i]);
        EXPECT_EQ(bars.Item(i + 2)->Visible(), !before) << switches[i];
        run(switches[i]);
        EXPECT_EQ(bars.Item(i + 2)->Visible(), before) << switches[i];
    }
}

TEST_F(DispatcherTest, MirroredTogglesSetBothTwins)
{
    for (qint32 id : { 114, 116 }) {
        const bool before = menuChecked(id);
        run(id);
        EXPECT_EQ(menuChecked(id), !before);
        EXPECT_EQ(checked(id), !before);
    }
    EXPECT_EQ(state.m_ColumnFitFlags, checked(116) ? 8 : 32);
    run(116);
    EXPECT_EQ(state.m_ColumnFitFlags, checked(116) ? 8 : 32);

    const bool header = menuChecked(121);
    run(137);
    EXPECT_EQ(menuChecked(121), !header);
    EXPECT_EQ(checked(137), !header);
    run(121);
    EXPECT_EQ(menuChecked(121), header);
    EXPECT_EQ(checked(137), header);
}

TEST_F(DispatcherTest, GroupPictureFilterHidesAndShows)
{
    EXPECT_EQ(run(391).join(u'|'), u"setPictureHidden(91,T)|Report_Resize_Columns(T,-1)"_s);
    EXPECT_FALSE(menuChecked(391));
    EXPECT_FALSE(checked(391));
    EXPECT_EQ(run(391).join(u'|'), u"setPictureHidden(91,F)|Report_Resize_Columns(T,-1)"_s);
    EXPECT_TRUE(menuChecked(391));
}

TEST_F(DispatcherTest, ExclusiveSets)
{
    // Grid lines are set, not inverted.
    EXPECT_EQ(run(261), QStringList { u"setGridLines(2)"_s });
    run(261);
    for (qint32 g = 259; g <= 262; ++g)
        EXPECT_EQ(menuChecked(g), g == 261) << g;

    // Find scope: the checked entry again leaves none checked.
    run(256);
    EXPECT_TRUE(checked(256));
    EXPECT_FALSE(checked(255));
    EXPECT_FALSE(checked(257));
    run(256);
    for (qint32 s = 255; s <= 257; ++s)
        EXPECT_FALSE(checked(s)) << s;

    // Selection scope: one mark, the mode and the edit-mode icon.
    run(86);
    EXPECT_EQ(state.SelectionMode, 5);
    EXPECT_EQ(bars.FindControl(controltype::Any, 80)->IconId(), 105);
    for (qint32 i = 81; i <= 88; ++i)
        EXPECT_EQ(checked(i), i == 86) << i;
}

TEST_F(DispatcherTest, ViewerChoice)
{
    EXPECT_EQ(run(404), QStringList { u"Report_FilePreview_Show(T,F,404,1)"_s });
    for (qint32 v = 401; v <= 407; ++v)
        EXPECT_EQ(checked(v), v == 404) << v;
    EXPECT_EQ(run(404), QStringList { u"Report_FilePreview_Show(T,F,-1,1)"_s });
    EXPECT_FALSE(checked(404));
}

TEST_F(DispatcherTest, DecimalsReformatOnlyOutsideBytes)
{
    const bool before = checked(40);
    state.m_FormatSizeType = 0;
    EXPECT_TRUE(run(40).isEmpty());
    EXPECT_EQ(checked(40), !before);
    EXPECT_EQ(state.m_sFormatSize, FormatSizeNumberFormat(!before));
    state.m_FormatSizeType = 2;
    EXPECT_EQ(run(40), QStringList { u"Report_ChangeFileSize(2,F,F)"_s });
    EXPECT_EQ(state.m_sFormatSize, FormatSizeNumberFormat(before));
    EXPECT_EQ(state.m_FormatSizeType, 0);
}

TEST_F(DispatcherTest, InfoIconsAndToggleAndAct)
{
    const bool before = checked(144);
    EXPECT_EQ(run(144).join(u'|'),
        (before ? u"setInfoIconDisplay(1)"_s : u"setInfoIconDisplay(2)"_s)
            + u"|Report_Resize_Columns(T,1)"_s);
    EXPECT_EQ(state.m_bShowInfoSymbols, !before);

    const bool top = checked(411);
    EXPECT_EQ(run(411),
        QStringList {
            top ? u"Report_FilePreview_Show_TopMost(F)"_s : u"Report_FilePreview_Show_TopMost(T)"_s });

    actions.previewVisible = false;
    EXPECT_TRUE(run(254).isEmpty());
    actions.previewVisible = true;
    EXPECT_EQ(run(254), QStringList { u"Report_FilePreview_Show(F,F,-1,1)"_s });
}

TEST_F(DispatcherTest, ExpandByCountTakesOnlyNumbers)
{
    actions.answer = std::nullopt;
    EXPECT_EQ(run(223, u"How many?"_s), QStringList { u"InputBoxWide(How many?,2)"_s });
    actions.answer = u"abc"_s;
    EXPECT_EQ(run(223, u"How many?"_s).size(), 1);
    actions.answer = u" 5 "_s;
    EXPECT_EQ(
        run(223, u"How many?"_s).join(u'|'), u"InputBoxWide(How many?,2)|Group_ExpandThem(F,F,5,F,F)"_s);
}

TEST_F(DispatcherTest, SaveAndCloseAndQuit)
{
    actions.saveResult = false;
    EXPECT_EQ(run(71), QStringList { u"Report_Save(F,F)"_s });
    EXPECT_FALSE(state.m_bVelmorBeenden);
    actions.saveResult = true;
    EXPECT_EQ(run(71).join(u'|'), u"Report_Save(F,F)|closeWindow()"_s);
    EXPECT_TRUE(state.m_bVelmorBeenden);
    state.m_bVelmorBeenden = false;
    EXPECT_EQ(run(72), QStringList { u"closeWindow()"_s });
    EXPECT_TRUE(state.m_bVelmorBeenden);
}

TEST_F(DispatcherTest, ToolbarMenuEntryInvertsVisibility)
{
    CommandBarControl *target = bars.FindControl(controltype::Any, 28);
    ASSERT_NE(target, nullptr);
    const bool before = target->Visible();
    run(5028, u"entry"_s);
    EXPECT_EQ(target->Visible(), !before);

    // The bar whose menu opened wins over the search order.
    CommandBarControl *twin = bars.Item(4)->Add(controltype::Button, 28, u"twin"_s);
    CommandBarControl *entry = control(5028, u"entry"_s);
    entry->setParameter(4);
    dispatcher.cbrMain_Execute(entry);
    EXPECT_FALSE(twin->Visible());
    EXPECT_EQ(target->Visible(), !before);
    // A bar number out of range falls back to the first control found.
    entry->setParameter(99);
    dispatcher.cbrMain_Execute(entry);
    EXPECT_EQ(target->Visible(), before);
    EXPECT_FALSE(twin->Visible());
}

TEST_F(DispatcherTest, TextViewCommands)
{
    actions.previewVisible = false;
    EXPECT_TRUE(run(361).isEmpty());
    actions.previewVisible = true;
    EXPECT_EQ(run(361), QStringList { u"SetClipboardTextW(sel,T)"_s });
    actions.scrollBars = 2;
    EXPECT_EQ(run(362), QStringList { u"setTextViewScrollBars(3)"_s });
    EXPECT_FALSE(control(362)->Checked());
    actions.scrollBars = 3;
    EXPECT_EQ(run(362), QStringList { u"setTextViewScrollBars(2)"_s });
    EXPECT_TRUE(control(362)->Checked());
}
