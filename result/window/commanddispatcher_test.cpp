#include "result/window/commanddispatcher.h"
#include "tests/support/loggedwarnings.h"

#include "result/view/resultcommands.h"
#include "result/window/commandbarsetup.h"
#include "result/window/logcategory.h"
#include "tests/support/result/window/reportrecorder.h"
#include "result/window/resultwindowbusy.h"
#include "tests/support/temptree.h"
#include "ui/runtime/commandbars/commandbars.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmor;

namespace {

// describe() picks one of these overloads per argument, so a bool prints as T or F and an int as
// digits. Text must arrive as a QString: a plain char pointer would convert to bool first and
// print as T.
QString argText(bool flag)
{
    return flag ? u"T"_s : u"F"_s;
}
QString argText(int number)
{
    return QString::number(number);
}
QString argText(const QString &text)
{
    return text;
}

// A call as "Name(arg,…)", flags as T and F.
template<typename... A> QString describe(const char *name, const A &...args)
{
    return QString::fromLatin1(name) + u'(' + QStringList { argText(args)... }.join(u',') + u')';
}

// The expected text with %1, %2, %3 filled in; absent ones stay.
std::string fill(const char *format, qint32 id, const QString &folder, qint32 entry = 0)
{
    // The replacements run in sequence, so the placeholders may stand in any order in the format.
    // With id 701 and folder /src/701, "(T,%2,F,%1)" becomes "(T,/src/701,F,701)".
    return QString::fromLatin1(format)
        .replace(u"%1"_s, QString::number(id))
        .replace(u"%2"_s, folder)
        .replace(u"%3"_s, QString::number(entry))
        .toStdString();
}

// Joins the calls with '|', the form the expected strings use for a sequence; no calls give an
// empty string.
std::string text(const QStringList &calls)
{
    return calls.join(u'|').toStdString();
}

// Logs the shared grid commands. The four File_Show overrides at the end have empty bodies, so a
// call to them leaves no trace in the log.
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
    // Logs the name without the row or the flag, so an expectation can tell that the call came but
    // not with which arguments.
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

// Logs the window calls and answers questions from the public fields. The const queries are not
// logged, so expected lists hold actions only. setSourceProtected keeps the base's empty body; the
// protection test therefore looks at the icon and the state flags instead.
class RecordingActions final : public ResultWindowActions
{
public:
    QStringList calls;
    // True lets a save-and-close command run on to closeWindow(); a test sets false to stop it
    // after the save.
    bool saveResult = true;
    // Empty stands for Cancel in the number prompt.
    std::optional<QString> answer;
    bool previewVisible = false;
    // Setting the scroll bars is logged but not stored here, so a test that runs the wrap command
    // twice must change this value itself in between.
    int scrollBars = 2;

    void Toolbar_HideAll(bool hide) override { calls << describe("Toolbar_HideAll", hide); }
    void Dateivorschau_Show() override { calls << describe("Dateivorschau_Show"); }
    void Report_FilePreview_Show_TopMost(bool on) override
    {
        calls << describe("Report_FilePreview_Show_TopMost", on);
    }
    void Report_FilePreview_ShowAtTaskBar(bool on) override
    {
        calls << describe("Report_FilePreview_ShowAtTaskBar", on);
    }
    void Report_FilePreview_Show(bool again, bool noEvents, int force, int button) override
    {
        calls << describe("Report_FilePreview_Show", again, noEvents, force, button);
    }
    void Report_Resize_Columns(bool automatic, int column) override
    {
        calls << describe("Report_Resize_Columns", automatic, column);
    }
    void Report_ChangeFileSize(int unit, bool force, bool details) override
    {
        calls << describe("Report_ChangeFileSize", unit, force, details);
    }
    void Group_ExpandThem(bool a, bool b, int minimum, bool names, bool stems) override
    {
        calls << describe("Group_ExpandThem", a, b, minimum, names, stems);
    }
    void Select_MatchHigherLower(bool higher, const QString &prompt) override
    {
        calls << describe("Select_MatchHigherLower", higher, prompt);
    }
    void Select_DupInSameFolderByPath(bool select, bool tree, int id, const QString &folder) override
    {
        calls << describe("Select_DupInSameFolderByPath", select, tree, id, folder);
    }
    void Select_DupInSameFolderByPathSelection(bool select, int id) override
    {
        calls << describe("Select_DupInSameFolderByPathSelection", select, id);
    }
    void Select_DupFromFilesOfThisFolder(bool select, const QString &folder, bool pick, int id) override
    {
        calls << describe("Select_DupFromFilesOfThisFolder", select, folder, pick, id);
    }
    void File_RemoveFromSameFolder(const QString &folder, bool pick) override
    {
        calls << describe("File_RemoveFromSameFolder", folder, pick);
    }
    void RestoreFromTray() override { calls << u"RestoreFromTray()"_s; }
    bool Report_Save(bool askName, bool autoSave) override
    {
        calls << describe("Report_Save", askName, autoSave);
        return saveResult;
    }
    void closeWindow() override { calls << u"closeWindow()"_s; }
    std::optional<QString> InputBoxWide(const QString &prompt, const QString &def) override
    {
        // Logged before the answer is returned, so a cancelled prompt still counts as one call.
        calls << u"InputBoxWide("_s + prompt + u',' + def + u')';
        return answer;
    }
    bool filePreviewVisible() const override { return previewVisible; }
    void setGridLines(int s) override { calls << u"setGridLines(%1)"_s.arg(s); }
    void setPictureHidden(int p, bool h) override { calls << describe("setPictureHidden", p, h); }
    void setInfoIconDisplay(int v) override { calls << u"setInfoIconDisplay(%1)"_s.arg(v); }
    int textViewScrollBars() const override { return scrollBars; }
    void setTextViewScrollBars(int v) override { calls << u"setTextViewScrollBars(%1)"_s.arg(v); }
    QString textViewSelection() const override { return u"sel"_s; }
    void SetClipboardTextW(const QString &t, bool c) override
    {
        calls << describe("SetClipboardTextW", t, c);
    }
    void showExportWindow() override { calls << u"showExportWindow()"_s; }
};

// GoogleTest builds a new fixture for each test, so marks, bars and state changed by one test do
// not reach the next.
class DispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CommandBarSetup setup {};
        // The settings path lies in this test's own temporary tree, which keeps stored layouts of
        // other runs out of the bars.
        setup.iniFile = m_tree.path() + u"/config4.ini"_s;
        Init_Commandbar(bars, setup);
        m_spare = spareBars.Add(u"spare"_s);
    }
    // The built control with the id, or a spare one outside the window's bars.
    CommandBarControl *control(qint32 id, const QString &caption = {})
    {
        // A caption forces a new control even where the bars already carry the id. The folder
        // families need this, because their caption is the folder path.
        if (caption.isEmpty()) {
            if (CommandBarControl *c = bars.FindControlAnywhere(id))
                return c;
        }
        return m_spare->Add(controltype::Button, id, caption.isEmpty() ? u"x"_s : caption);
    }
    // Returns the window calls first and the grid commands after them, whatever order they were
    // made in. Order is therefore proven only between calls of the same recorder, as with
    // Report_Save followed by closeWindow.
    QStringList run(qint32 id, const QString &caption = {})
    {
        actions.calls.clear();
        commands.calls.clear();
        dispatcher.cbrMain_Execute(control(id, caption));
        return actions.calls + commands.calls;
    }
    // Looks through all the bars, while menuChecked() searches from the menu bar; comparing the
    // two shows whether twin controls agree. Both dereference the result at once, so the id must
    // be one the bars carry.
    bool checked(qint32 id) const { return bars.FindControl(controltype::Any, id)->Checked(); }
    bool menuChecked(qint32 id) const
    {
        return bars.ActiveMenuBar()->FindControl(controltype::Any, id, false, true)->Checked();
    }

    test::TempTree m_tree;
    test::ReportRecorder recorder;
    CommandBars bars;
    // A separate set of bars, so spare controls are not met when the dispatcher or a test searches
    // the window's own bars.
    CommandBars spareBars;
    CommandBar *m_spare = nullptr;
    ResultWindowBusyHost busyHost;
    ResultWindowBusy busy { bars, busyHost };
    ResultWindowState state;
    RecordingCommands commands;
    RecordingActions actions;
    ResultCommandTable table { lcResultWindow };
    // Declared last because it takes references to the members above: they are constructed before
    // it and destroyed after it.
    CommandDispatcher dispatcher { bars, busy, state, commands, actions, table };
};

struct Row
{
    qint32 id;
    // The calls as text() joins them, so one string can also demand an order.
    const char *expected;
};

// The window's own commands that make one call: saving, closing, export,
// the tray and the grid's shared commands. The parts' commands are checked
// where the router fills the table with them.
const Row kCallRows[] = {
    { 25, "showExportWindow()" },
    { 28, "Report_Save(F,F)" },
    { 44, "Report_Save(T,F)" },
    { 307, "File_Delete(F)" },
    { 323, "File_Delete(F)" },
    { 316, "File_Delete(T)" },
    { 315, "File_ShowExplorerContextMenu()" },
    { 328, "RemoveMarkedFile()" },
    { 329, "File_Rename()" },
    { 321, "Select_MarkedFiles(T)" },
    { 324, "Select_MarkedFiles(F)" },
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
    // Covers ids below the range (0, -5), the protection submenu (1600), the gap from 1900 to
    // 4999, ids from 6000 on, and fixed ids that lead to no action (52, 423, 500, 599).
    for (qint32 id : { 0, -5, 52, 599, 1600, 1900, 4999, 6000, 70000, 423, 500 }) {
        EXPECT_TRUE(run(id, u"spare"_s).isEmpty()) << "id " << id;
    }
    // Number 99 of a family reaches into the next family's room.
    for (qint32 id : { 699, 799, 1499, 1599, 1799, 1899 })
        EXPECT_TRUE(run(id, u"/f"_s).isEmpty()) << "id " << id;
    // An ignored id is no error, so nothing may have reached the error reports either.
    EXPECT_TRUE(recorder.reports.isEmpty());
}

TEST_F(DispatcherTest, BusyIgnoresAllButRestore)
{
    busy.setBusy(true);
    // A toggle makes no recorded call, so an empty list alone would not show that it was held
    // back; its mark has to be compared too.
    const bool before = checked(93);
    // The ids mix a toggle, a marking rule, file and window commands, a folder entry, a toolbar
    // menu entry and a bar switch. Only 600 is given a caption, as its folder path.
    for (qint32 id : { 93, 11, 328, 22, 600, 5093, 131 })
        EXPECT_TRUE(run(id, id == 600 ? u"/f"_s : QString()).isEmpty()) << "id " << id;
    EXPECT_EQ(checked(93), before);
    EXPECT_EQ(run(424), QStringList { u"RestoreFromTray()"_s });

    // The same inside a real bracket, and live again after it.
    busy.setBusy(false);
    // Here the busy state comes from the disable and enable pair instead of the plain setter, and
    // the same command must work again once the pair is closed.
    busy.DisableControls(false, true);
    EXPECT_TRUE(run(328).isEmpty());
    busy.EnableControls();
    EXPECT_EQ(run(328), QStringList { u"RemoveMarkedFile()"_s });
}

TEST_F(DispatcherTest, AnIdWithoutHandlerIsLoggedTheDeliberateNoOpsAreNot)
{
    // Must exist before the commands run, as it collects the warnings logged from then on. These
    // three ids are below 600, so they decode as fixed commands and get as far as the handler
    // table.
    LoggedWarnings capture("velmor.result");
    for (qint32 id : { 423, 500, 599 })
        EXPECT_TRUE(run(id, u"spare"_s).isEmpty()) << id;
    EXPECT_EQ(capture.lines(),
        (QStringList { u"Command 423 has no handler"_s, u"Command 500 has no handler"_s,
            u"Command 599 has no handler"_s }));

    // 52 and the thumbnail box are no-ops; the ids outside the fixed range
    // are the decoder's to ignore.
    capture.clear();
    // 52 and 115 are fixed ids too, so their silence shows that the table knows them, unlike 423.
    EXPECT_TRUE(run(52, u"spare"_s).isEmpty());
    EXPECT_TRUE(run(115).isEmpty());
    for (qint32 id : { 0, -5, 1600, 1899, 4999, 6000, 70000 })
        EXPECT_TRUE(run(id, u"spare"_s).isEmpty()) << id;
    EXPECT_TRUE(capture.lines().isEmpty()) << capture.lines().join(u'|').toStdString();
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
        // First, second and last source number. 98 is the highest that decodes; 99 is refused, as
        // IgnoredIdsDoNothing checks.
        for (qint32 n : { 0, 1, 98 }) {
            const qint32 id = f.base + n;
            // The path contains the id, so a folder taken from another control would show up in
            // the comparison.
            const QString folder = u"/src/%1"_s.arg(id);
            EXPECT_EQ(text(run(id, folder)), fill(f.expected, id, folder)) << id;
        }
    }
    // "..." entries: the folder from the sibling entry, or the entry id passed on.
    struct Pick
    {
        // The sibling is the entry whose caption names the folder, at the offset the decoder
        // applies: 1500 - 900 = 600, 1100 + 600 = 1700, 900 + 800 = 1700.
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
            // The sibling goes on one of the window's bars, because the dispatcher has to find it
            // there by id. Families 1100 and 900 share the 1700 siblings; the second round adds
            // duplicates with the same caption, so it does not matter which one is found.
            bars.Item(2)->Add(controltype::Button, p.sibling + n, folder);
            const qint32 id = p.base + n;
            // For base 1300 and n = 98 the id is 1398 and the sibling 798, which gives
            // "Select_DupFromFilesOfThisFolder(T,/pick/798,T,1398)". The WithinSelection rows get
            // the sibling's id instead: 1101 passes 1701.
            EXPECT_EQ(text(run(id, u"..."_s)), fill(p.expected, id, folder, p.sibling + n)) << id;
        }
    }
    EXPECT_TRUE(recorder.reports.isEmpty());
}

TEST_F(DispatcherTest, MissingSiblingIsReported)
{
    // 1505 looks for entry 605, which is on none of the bars here. The dispatcher then makes no
    // call and files a report instead of letting the failure out to the caller.
    EXPECT_TRUE(run(1505, u"..."_s).isEmpty());
    // An ASSERT, since the next line indexes the list and must not run when it is empty.
    ASSERT_EQ(recorder.reports.size(), 1);
    EXPECT_EQ(recorder.reports[0].procedure, u"cbrMain_Execute"_s);
}

TEST_F(DispatcherTest, ProtectionSwitchTogglesIconAndFlag)
{
    for (qint32 n : { 0, 1, 98 }) {
        // Executed directly rather than through run(), which would add a new control for each
        // captioned call; the second execution has to meet the icon the first one left.
        CommandBarControl *sw = control(1601 + n, u"protect"_s);
        dispatcher.cbrMain_Execute(sw);
        EXPECT_EQ(sw->IconId(), 251);
        // The flag list must have grown to hold index n before it is read; the jump from 1 to 98
        // checks growth by more than one entry.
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
        // Returns the same built control that run() will execute, so the mark can be compared
        // before and after.
        CommandBarControl *c = control(id);
        const bool before = c->Checked();
        EXPECT_TRUE(run(id).isEmpty()) << id;
        EXPECT_EQ(c->Checked(), !before) << id;
    }
}

TEST_F(DispatcherTest, ToolbarSwitchesShowTheirBar)
{
    // The order follows the bars: switch i belongs to bar i + 2, so 131 shows bar 2, 136 bar 3 and
    // 400 bar 8.
    const qint32 switches[] = { 131, 136, 135, 133, 132, 134, 400 };
    for (qint32 i = 0; i < 7; ++i) {
        CommandBarControl *c = control(switches[i]);
        const bool before = c->Checked();
        run(switches[i]);
        EXPECT_EQ(bars.Item(i + 2)->Visible(), !before) << switches[i];
        // The second run must bring the bar back to where it started, so both directions are
        // covered whether it began shown or hidden.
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
    // The fit flags follow the new mark, 8 when checked and 32 when not; running 116 again covers
    // the other value.
    EXPECT_EQ(state.m_ColumnFitFlags, checked(116) ? 8 : 32);
    run(116);
    EXPECT_EQ(state.m_ColumnFitFlags, checked(116) ? 8 : 32);

    // These twins have different ids, 121 on the menu and 137 on a toolbar. Each is executed once,
    // and either one must set both marks.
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
    // The hidden flag is the reverse of the mark: 391 starts checked, so the first run clears the
    // mark and hides picture 91. The columns are refitted after each change.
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
    // A second run of the same entry would clear an inverted mark; here 261 must stay the only one
    // checked.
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
    // The mode counts from the first entry, 81, so 86 gives 5. The icon of the parent menu, 80,
    // changes along with it.
    EXPECT_EQ(state.SelectionMode, 5);
    EXPECT_EQ(bars.FindControl(controltype::Any, 80)->IconId(), 105);
    for (qint32 i = 81; i <= 88; ++i)
        EXPECT_EQ(checked(i), i == 86) << i;
}

TEST_F(DispatcherTest, ViewerChoice)
{
    // The chosen viewer's id is passed as the display to force. Choosing it again clears the mark
    // and passes -1 in its place.
    EXPECT_EQ(run(404), QStringList { u"Report_FilePreview_Show(T,F,404,1)"_s });
    for (qint32 v = 401; v <= 407; ++v)
        EXPECT_EQ(checked(v), v == 404) << v;
    EXPECT_EQ(run(404), QStringList { u"Report_FilePreview_Show(T,F,-1,1)"_s });
    EXPECT_FALSE(checked(404));
}

TEST_F(DispatcherTest, DecimalsReformatOnlyOutsideBytes)
{
    const bool before = checked(40);
    // With type 0 only the mark and the number format change; with type 2 the sizes are also
    // formatted again.
    state.m_FormatSizeType = 0;
    EXPECT_TRUE(run(40).isEmpty());
    EXPECT_EQ(checked(40), !before);
    EXPECT_EQ(state.m_sFormatSize, FormatSizeNumberFormat(!before));
    state.m_FormatSizeType = 2;
    EXPECT_EQ(run(40), QStringList { u"Report_ChangeFileSize(2,F,F)"_s });
    EXPECT_EQ(state.m_sFormatSize, FormatSizeNumberFormat(before));
    // The recorder does not touch the state, so this 0 comes from the dispatcher, although the
    // call above still received the old unit, 2.
    EXPECT_EQ(state.m_FormatSizeType, 0);
}

TEST_F(DispatcherTest, InfoIconsAndToggleAndAct)
{
    const bool before = checked(144);
    // The expected value depends on the mark the bars start with: switching off sends 1, switching
    // on sends 2.
    EXPECT_EQ(run(144).join(u'|'),
        (before ? u"setInfoIconDisplay(1)"_s : u"setInfoIconDisplay(2)"_s)
            + u"|Report_Resize_Columns(T,1)"_s);
    EXPECT_EQ(state.m_bShowInfoSymbols, !before);

    const bool top = checked(411);
    EXPECT_EQ(run(411),
        QStringList {
            top ? u"Report_FilePreview_Show_TopMost(F)"_s : u"Report_FilePreview_Show_TopMost(T)"_s });

    // 254 redraws the preview only while it is shown; with the preview hidden it makes no call.
    actions.previewVisible = false;
    EXPECT_TRUE(run(254).isEmpty());
    actions.previewVisible = true;
    EXPECT_EQ(run(254), QStringList { u"Report_FilePreview_Show(F,F,-1,1)"_s });
}

TEST_F(DispatcherTest, ExpandByCountTakesOnlyNumbers)
{
    // The control's caption serves as the prompt and 2 as the default text. Cancel leaves just the
    // prompt in the log.
    actions.answer = std::nullopt;
    EXPECT_EQ(run(223, u"How many?"_s), QStringList { u"InputBoxWide(How many?,2)"_s });
    actions.answer = u"abc"_s;
    // Text that is not a number ends after the prompt, so the one entry is InputBoxWide.
    EXPECT_EQ(run(223, u"How many?"_s).size(), 1);
    // Spaces around the number are accepted: " 5 " arrives as the minimum 5.
    actions.answer = u" 5 "_s;
    EXPECT_EQ(
        run(223, u"How many?"_s).join(u'|'), u"InputBoxWide(How many?,2)|Group_ExpandThem(F,F,5,F,F)"_s);
}

TEST_F(DispatcherTest, SaveAndCloseAndQuit)
{
    // When the save fails, 71 neither closes the window nor sets the quit flag.
    actions.saveResult = false;
    EXPECT_EQ(run(71), QStringList { u"Report_Save(F,F)"_s });
    EXPECT_FALSE(state.m_bVelmorBeenden);
    actions.saveResult = true;
    EXPECT_EQ(run(71).join(u'|'), u"Report_Save(F,F)|closeWindow()"_s);
    EXPECT_TRUE(state.m_bVelmorBeenden);
    // Cleared by hand so that the next check shows 72 setting it by itself, without a save.
    state.m_bVelmorBeenden = false;
    EXPECT_EQ(run(72), QStringList { u"closeWindow()"_s });
    EXPECT_TRUE(state.m_bVelmorBeenden);
}

TEST_F(DispatcherTest, ToolbarMenuEntryInvertsVisibility)
{
    // 5028 stands for control 28, since 5028 - 5000 = 28. The entry made by run() is given no bar
    // number, so the first control found is the one switched.
    CommandBarControl *target = bars.FindControl(controltype::Any, 28);
    ASSERT_NE(target, nullptr);
    const bool before = target->Visible();
    run(5028, u"entry"_s);
    EXPECT_EQ(target->Visible(), !before);

    // The bar whose menu opened wins over the search order.
    CommandBarControl *twin = bars.Item(4)->Add(controltype::Button, 28, u"twin"_s);
    // Executed directly, because the bar number has to be set on the control before it runs.
    CommandBarControl *entry = control(5028, u"entry"_s);
    entry->setParameter(4);
    dispatcher.cbrMain_Execute(entry);
    EXPECT_FALSE(twin->Visible());
    // The twin on bar 4 took the switch, so the first control keeps the state the earlier run gave
    // it.
    EXPECT_EQ(target->Visible(), !before);
    // A bar number out of range falls back to the first control found.
    entry->setParameter(99);
    dispatcher.cbrMain_Execute(entry);
    // The fallback inverts the first control a second time, which returns it to its starting
    // state, while the twin stays hidden.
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
    // The mark stands for wrapping: going from 2 to 3 turns wrapping off and clears it, and going
    // back to 2 sets it again.
    EXPECT_FALSE(control(362)->Checked());
    actions.scrollBars = 3;
    EXPECT_EQ(run(362), QStringList { u"setTextViewScrollBars(2)"_s });
    EXPECT_TRUE(control(362)->Checked());
}
