/*
 * Runs the marking commands on a real grid and result view, with fakes in place of the window, the
 * dialogs and the detail commands. The fixture builds groups of file rows and keeps the counters
 * in step with them; tests then compare the check states as a text such as "10|011". Most of them
 * finish by recomputing totals and group boxes from the rows, which shows any drift a command left
 * behind. Cancelling is played by a pump hook that sets the run state to stop after a given number
 * of calls. The last test mixes rules, removals, sorts and undo at random.
 */
#include "result/marking/marking.h"

#include "platform/compat/errortrap.h"
#include "records/searchstate.h"
#include "result/marking/markingcommands.h"
#include "tests/support/result/marking/markingfakes.h"
#include "result/marking/rowpaths.h"
#include "result/view/resultview.h"
#include "tests/support/result/view/resultviewfakes.h"
#include "search/compare/resultcounters.h"
#include "search/compare/resultrows.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

// Describes one file row for group(). Tests fill it by position, so the order of the fields
// matters.
struct F
{
    QString name;
    QString folder = u"/a"_s;
    qint64 size = 10;
    int checked = 0;
    double date = 0; // dateVal
    double created = 0; // dateEval
    // A negative width leaves the picture cells out, so the row counts as not yet read; 0 by 0 is
    // a known size.
    int picW = -1, picH = -1;
};

// The window host; input waiting lets the pump run at every row.
struct TestHost : test::FakeResultHost
{
    bool waiting = false;
    bool inputWaiting() const override { return waiting; }
};

// A result window's grid with marking over it and the fakes of its hosts.
class MarkingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reporter is set for the whole process and this lambda refers to the fixture, so
        // TearDown has to put the old one back.
        previousReporter = SetErrorReporter([this](const ErrorReportRequest &r) { errors << r.procedure; });
        view = std::make_unique<ResultView>(grid, host, counters);
        marking = std::make_unique<Marking>(grid, *view, host, markingHost, counters);
        marking->setCommands(&commands);
        root = grid.addRow(u"root"_s);
    }
    void TearDown() override { SetErrorReporter(previousReporter); }

    // Appends a group below the root and returns its id. Tests address groups by the order of
    // these calls.
    TreeListRowId group(const QList<F> &files)
    {
        const TreeListRowId g = grid.addChild(root, u"g"_s);
        grid.setExpanded(g, true);
        double total = 0;
        for (const F &f : files) {
            const TreeListRowId r = grid.addChild(g, f.name);
            grid.setCell(r, u"dupname"_s, f.name);
            grid.setCell(r, u"path"_s, f.folder);
            grid.setCell(r, u"size"_s, double(f.size));
            // A date of 0 leaves the cell unset, which is how a missing date is tested.
            if (f.date)
                grid.setCell(r, u"dateVal"_s, f.date);
            if (f.created)
                grid.setCell(r, u"dateEval"_s, f.created);
            if (f.picW >= 0) {
                grid.setCell(r, u"picW"_s, f.picW);
                grid.setCell(r, u"picH"_s, f.picH);
                // Written together with the sizes so that the megapixel rule takes them as known
                // and does not ask for them.
                grid.setCell(r, u"GetFileInfo"_s, 4);
            }
            // The rows go straight into the grid, so the totals have to be raised by hand to match
            // them.
            ++counters.DupCount;
            counters.FilesizeAll += f.size;
            total += double(f.size);
            if (f.checked)
                marking->File_Select(r, true);
        }
        grid.setCell(g, u"anz"_s, double(files.size()));
        grid.setCell(g, u"size"_s, total);
        // Checking a file does not redraw its group's box; one refresh after the last file is
        // enough.
        marking->Report_Set_Group_Checkbox_Image(g);
        return g;
    }
    // Works by position: after a removal or a sort the same numbers name another row.
    TreeListRowId file(int g, int k) const { return grid.child(grid.child(root, g), k); }
    // The check states of the groups' files as "10|011".
    QString states() const
    {
        QStringList out;
        for (int g = 0; g < grid.childCount(root); ++g) {
            QString s;
            const TreeListRowId gr = grid.child(root, g);
            for (int k = 0; k < grid.childCount(gr); ++k)
                s += QString::number(grid.checkState(grid.child(gr, k)));
            out << s;
        }
        return out.join(u'|');
    }
    // Totals, Sel, group state and picture recomputed from the rows.
    void checkInvariants() const
    {
        qint64 count = 0, sel = 0, bytes = 0, selBytes = 0;
        for (int g = 0; g < grid.childCount(root); ++g) {
            const TreeListRowId gr = grid.child(root, g);
            const int n = grid.childCount(gr);
            int c = 0;
            for (int k = 0; k < n; ++k) {
                const TreeListRowId r = grid.child(gr, k);
                const qint64 size = ResultRows::File_GetSize(grid, r);
                ++count;
                bytes += size;
                if (grid.checkState(r) == 1) {
                    ++c;
                    ++sel;
                    selBytes += size;
                }
            }
            ASSERT_EQ(grid.cell(gr, u"Sel").toInt(), c) << "group " << g;
            // 0 for none checked, 1 for all, 2 for some. Asking for none first gives a group
            // without files state 0.
            const int state = c == 0 ? 0 : (c == n ? 1 : 2);
            ASSERT_EQ(grid.checkState(gr), state) << "group " << g;
            ASSERT_EQ(grid.picture(gr), 90 + state) << "group " << g;
        }
        ASSERT_EQ(counters.DupCount, count);
        ASSERT_EQ(counters.DupCountSelected, sel);
        ASSERT_EQ(counters.FilesizeAll, bytes);
        ASSERT_EQ(counters.FilesizeSelected, selBytes);
        // No command may leave the window busy, whether it finished, failed or was cancelled.
        ASSERT_FALSE(host.busy);
    }

    // Declared before view and marking, which are built on these objects, and so destroyed after
    // them.
    TreeListModel grid;
    TestHost host;
    test::FakeMarkingHost markingHost;
    test::FakeCommands commands;
    ResultCounters counters;
    std::unique_ptr<ResultView> view;
    std::unique_ptr<Marking> marking;
    TreeListRowId root = 0;
    QStringList errors;
    ErrorReporter previousReporter;
};

TEST_F(MarkingTest, FileSelectKeepsSelGroupBoxAndTotals)
{
    const TreeListRowId g
        = group({ { u"a"_s, u"/a"_s, 100, 1 }, { u"b"_s, u"/b"_s, 200 }, { u"c"_s, u"/c"_s, 300 } });
    // Checks b beside the already checked a, giving 2 files with 100 + 200 = 300 bytes. The group
    // shows the partly checked picture, 92, only after its own refresh.
    marking->File_Select(file(0, 1), true);
    marking->Report_Set_Group_Checkbox_Image(g);
    EXPECT_EQ(grid.cell(g, u"Sel").toInt(), 2);
    EXPECT_EQ(grid.picture(g), 92);
    EXPECT_EQ(counters.DupCountSelected, 2);
    EXPECT_EQ(counters.FilesizeSelected, 300);
    // Files checked by a rule and files checked by hand carry different background colours; the
    // toggle below gives the second one.
    EXPECT_EQ(grid.backColour(file(0, 1)), marking->m_SelectedBackColor);

    // Toggling a part-checked group checks the rest; toggling again clears it.
    marking->Report_ChangeCheckboxStatus(g, true);
    EXPECT_EQ(states(), u"111"_s);
    EXPECT_EQ(grid.picture(g), 91);
    EXPECT_EQ(counters.FilesizeSelected, 600);
    EXPECT_EQ(grid.backColour(file(0, 2)), marking->m_UserSelectedBackColor);
    EXPECT_TRUE(grid.isHighlighted(grid.listIndex(g)));
    marking->Report_ChangeCheckboxStatus(g, false);
    EXPECT_EQ(states(), u"000"_s);
    EXPECT_EQ(grid.picture(g), 90);
    checkInvariants();
    // The pane shows the checked files beside all files, here 0 of 3.
    EXPECT_EQ(host.panes.value(4), u" Dateien: 0 \\ 3 "_s);

    // The check-box event on a group hands back the state computed here.
    int value = 2;
    // The group is clear at this point, so the event checks all three files and the incoming 2 is
    // overwritten with 1.
    marking->tvwPL_AfterEditing(grid.listIndex(g), 0, value);
    EXPECT_EQ(value, 1);
    checkInvariants();

    // A group without file rows shows state 0.
    const TreeListRowId empty = grid.addChild(root, u"e"_s);
    marking->Report_Set_Group_Checkbox_Image(empty);
    EXPECT_EQ(grid.picture(empty), 90);
}

TEST_F(MarkingTest, TheViewsCommandsReachMarking)
{
    const TreeListRowId g = group({ { u"a"_s }, { u"b"_s } });
    // The wrapper answers check box and removal calls with marking and passes the picture size
    // call on to the commands it was given.
    MarkingCommands wired(*marking, &commands);
    wired.Report_ChangeCheckboxStatus(file(0, 0), false);
    EXPECT_EQ(grid.picture(g), 92);
    wired.File_ShowPicWidthHeight(file(0, 0), true);
    EXPECT_EQ(commands.calls, QStringList { u"File_ShowPicWidthHeight"_s });
    grid.setCurrentIndex(grid.listIndex(file(0, 0)));
    // Takes the current row, as nothing is highlighted. The group keeps one file and therefore
    // stays.
    wired.RemoveMarkedFile();
    EXPECT_EQ(grid.childCount(g), 1);
    checkInvariants();
}

TEST_F(MarkingTest, MarkedFilesPassOverGroupsAndDropAnEmptyStep)
{
    const TreeListRowId g = group({ { u"a"_s }, { u"b"_s } });
    grid.setHighlighted(grid.listIndex(g), true);
    marking->Select_MarkedFiles(true);
    // Only the group row is highlighted, so no file changes and the opened step is dropped.
    EXPECT_EQ(marking->undoCount(), 0);
    grid.setHighlighted(grid.listIndex(file(0, 1)), true);
    marking->Select_MarkedFiles(true);
    // The group row is still highlighted beside b, and still only b gets checked.
    EXPECT_EQ(states(), u"01"_s);
    EXPECT_EQ(marking->undoCount(), 1);
    checkInvariants();
}

TEST_F(MarkingTest, RowPaths)
{
    group({ { u"a.jpg"_s, u"/Fotos"_s } });
    // Added without raising the counters, which is why this test does not compare totals.
    const TreeListRowId member = grid.addChild(grid.child(root, 0), u"c.txt"_s);
    grid.setCell(member, u"dupname"_s, u"c.txt"_s);
    grid.setCell(member, u"path"_s, u"/x/b.zip"_s);
    grid.setCell(member, u"archiv"_s, 1);
    EXPECT_EQ(File_GetPathFromNode(grid, file(0, 0)), u"/Fotos/a.jpg"_s);
    EXPECT_EQ(File_GetPathOnlyFromNode(grid, file(0, 0)), u"/Fotos"_s);
    // For an archive member the path cell is the archive file, and the member's name follows it
    // like a file in a folder.
    EXPECT_EQ(File_GetPathFromNode(grid, member), u"/x/b.zip/c.txt"_s);
    // A group row has neither folder nor name, which leaves the bare separator.
    EXPECT_EQ(File_GetPathFromNode(grid, grid.child(root, 0)), u"/"_s);
    EXPECT_EQ(File_GetPathOnlyFromNode(grid, grid.child(root, 0)), QString());
    // A removed row is an error: reported, and the result is empty.
    const TreeListRowId gone = file(0, 0);
    // The id outlives its row, so the lookup meets an id that is no longer valid.
    grid.removeRow(gone);
    EXPECT_EQ(File_GetPathFromNode(grid, gone), QString());
    EXPECT_EQ(errors, QStringList { u"File_GetPathFromNode"_s });
}

TEST_F(MarkingTest, UndoStepsHistoryAndTooltip)
{
    group({ { u"a"_s }, { u"b"_s }, { u"c"_s } });
    group({ { u"d"_s }, { u"e"_s } });
    // The caption contains a line break: the history menu shows it as a space, while the tooltip
    // keeps it.
    markingHost.captions[203] = u"Alle außer erste\r\nzwei"_s;
    marking->Select_AllButNotTheFirst();
    marking->Select_Velmors(true);
    // The first rule gave 011|01; the second only adds the first file of each group, and only
    // those two belong to its step.
    EXPECT_EQ(states(), u"111|11"_s);
    EXPECT_EQ(marking->undoCount(), 2);
    EXPECT_EQ(markingHost.history.value(6000), u"1. Alle außer erste zwei"_s);
    EXPECT_TRUE(markingHost.history.value(6001).startsWith(u"2. "_s));
    EXPECT_TRUE(markingHost.lastFirst);
    // A rule that changes nothing leaves no step.
    marking->Select_Velmors(true);
    EXPECT_EQ(marking->undoCount(), 2);

    marking->UNDO();
    // Taking back the second step leaves what the first had checked.
    EXPECT_EQ(states(), u"011|01"_s);
    EXPECT_TRUE(markingHost.undoEnabled);
    EXPECT_EQ(markingHost.undoTooltip, u"Rückgängig:\r\nAlle außer erste\r\nzwei"_s);
    EXPECT_EQ(markingHost.history.size(), 1);
    checkInvariants();

    // A row unchecked by hand before the undo is left as it is.
    marking->Report_ChangeCheckboxStatus(file(0, 1), false);
    // The states are 001|01 here. The hand toggle made no step of its own, so this undo takes back
    // the first rule: c and e are cleared, and b is clear already.
    marking->UNDO();
    EXPECT_EQ(states(), u"000|00"_s);
    EXPECT_FALSE(markingHost.undoEnabled);
    EXPECT_TRUE(markingHost.history.isEmpty());
    EXPECT_EQ(markingHost.undoTooltip, QString());
    checkInvariants();
}

TEST_F(MarkingTest, UndoFollowsRowsAcrossSortsAndMoves)
{
    group({ { u"c"_s }, { u"a"_s }, { u"b"_s } });
    marking->Select_AllButNotTheFirst(); // keeps c
    // Held by id, so the test can still find c after the sort and the move.
    const TreeListRowId kept = file(0, 0);
    // Puts c last, so the next rule keeps the same file as the first one and records no step.
    grid.sortAll(u"dupname", 0); // a b c
    ASSERT_EQ(grid.captionText(file(0, 2)), u"c"_s);
    marking->Select_AllButNotTheLast(); // keeps c again: nothing changes
    grid.moveRow(grid.listIndex(kept), grid.listIndex(file(0, 0)), TreeListModel::Previous);
    // With c moved to the front, a step that remembered positions would hit the wrong rows; a and
    // b are cleared only if it remembers ids.
    marking->UNDO();
    EXPECT_EQ(states(), u"000"_s);
    EXPECT_EQ(grid.checkState(kept), 0);
    checkInvariants();

    // A row recorded twice in one step ends in its first state.
    marking->UNDO_record_Init(u"x"_s);
    marking->File_Select(kept, true);
    marking->File_Select(kept, false);
    marking->File_Select(kept, true);
    // File_Select leaves the group box to its caller.
    marking->Report_Set_Group_Checkbox_Image(grid.child(root, 0));
    marking->UNDO_record_end();
    EXPECT_TRUE(errors.isEmpty());
    // The records run backwards, 1 to 0, 0 to 1, 1 to 0, and so end in the state before the first
    // of them.
    marking->UNDO();
    EXPECT_EQ(grid.checkState(kept), 0);
    checkInvariants();
}

TEST_F(MarkingTest, EscDuringUndoStillRemovesTheStep)
{
    group({ { u"a"_s }, { u"b"_s }, { u"c"_s } });
    marking->Select_Velmors(true);
    host.run.State.store(SearchStop); // pressed before the first poll
    marking->UNDO();
    // The step counts as used although a and b are still checked.
    EXPECT_EQ(marking->undoCount(), 0);
    EXPECT_EQ(states(), u"110"_s); // newest record first, stopped after one row
    checkInvariants();
}

// SelectionMode 0..7 and an unknown value, each with the first group hidden
// by the picture filter.
TEST_F(MarkingTest, SelectionModeDecidesTheGroups)
{
    struct Case
    {
        int mode;
        QString expected;
    };
    // The four parts stand for the hidden group, a plain one, a checked and highlighted one, and a
    // partly checked and collapsed one. Mode 2 reaches only the collapsed group, 3 the unchecked,
    // 4 the fully checked, 5 the partly checked and 6 the highlighted one; 9 reaches none. For the
    // last two groups "00" means left as they were.
    const QList<Case> cases = { { 0, u"00|11|11|11"_s }, { 1, u"00|11|11|00"_s }, { 2, u"00|00|00|11"_s },
        { 3, u"00|11|00|00"_s }, { 4, u"00|00|11|00"_s }, { 5, u"00|00|00|11"_s }, { 6, u"00|00|11|00"_s },
        { 7, u"00|11|00|11"_s }, { 9, u"00|00|00|00"_s } };
    for (const Case &c : cases) {
        // The grid and the counters know nothing of each other's reset, so both are cleared before
        // each case.
        grid.clear();
        counters = {};
        root = grid.addRow(u"root"_s);
        group({ { u"a"_s }, { u"b"_s } }); // hidden: picture 90
        group({ { u"a"_s }, { u"b"_s } });
        const TreeListRowId all = group({ { u"a"_s, u"/a"_s, 10, 1 }, { u"b"_s, u"/a"_s, 10, 1 } });
        const TreeListRowId some = group({ { u"a"_s, u"/a"_s, 10, 1 }, { u"b"_s } });
        grid.setExpanded(some, false);
        grid.setHighlighted(grid.listIndex(all), true);
        // Picture 90 belongs to groups 0 and 1 alike, and hiding it would hide both.
        grid.setHiddenPicture(90, false);
        marking->SelectionMode = c.mode;
        // Hide group 0 alone: give it a picture of its own for the filter.
        grid.setPicture(grid.child(root, 0), 95);
        grid.setHiddenPicture(95, true);
        marking->Select_Velmors(true);
        const QString got = states();
        // Expected: groups 2 and 3 start checked as "11" and "10".
        QString expect = c.expected;
        // Turns "00" of the last two groups into their starting states: mode 3 expects
        // 00|11|00|00, which is compared as 00|11|11|10.
        QStringList e = expect.split(u'|');
        if (e[2] == u"00")
            e[2] = u"11"_s;
        if (e[3] == u"00")
            e[3] = u"10"_s;
        EXPECT_EQ(got, e.join(u'|')) << "mode " << c.mode;
        grid.setHiddenPicture(95, false);
        // Gives the first group its ordinary picture back, as the check requires 90 plus the
        // state.
        marking->Report_Set_Group_Checkbox_Image(grid.child(root, 0));
        checkInvariants();
    }
}

TEST_F(MarkingTest, KeepOneRulesKeepOnePerGroupWithTies)
{
    struct Case
    {
        const char *rule;
        std::function<void(Marking &)> run;
        QString expected;
    };
    // Ties go to the first file: b and cc share the newest date and b is kept; a and cc share the
    // biggest size and a is kept. The picture areas are 10000, 10000 and 20000, so cc wins there.
    // In each case the lone file of the second group is the one to keep, so it ends unchecked.
    const QList<Case> cases = {
        { "first", [](Marking &m) { m.Select_AllButNotTheFirst(); }, u"011|0"_s },
        { "last", [](Marking &m) { m.Select_AllButNotTheLast(); }, u"110|0"_s },
        { "newest", [](Marking &m) { m.Select_AllButNotTheNewestOldest(true, true); }, u"101|0"_s },
        { "oldest", [](Marking &m) { m.Select_AllButNotTheNewestOldest(false, true); }, u"011|0"_s },
        { "newest created (no cells: first)",
            [](Marking &m) { m.Select_AllButNotTheNewestOldest(true, false); }, u"011|0"_s },
        { "smallest", [](Marking &m) { m.Select_AllButNotTheSmallestBiggest(true); }, u"101|0"_s },
        { "biggest", [](Marking &m) { m.Select_AllButNotTheSmallestBiggest(false); }, u"011|0"_s },
        { "shortest name", [](Marking &m) { m.Select_AllButNotTheShortestLongestFileName(true); },
            u"101|0"_s },
        { "longest name", [](Marking &m) { m.Select_AllButNotTheShortestLongestFileName(false); },
            u"110|0"_s },
        { "shortest path", [](Marking &m) { m.Select_AllButNotTheShortestLongestFilePath(true); },
            u"011|0"_s },
        { "longest path", [](Marking &m) { m.Select_AllButNotTheShortestLongestFilePath(false); },
            u"101|0"_s },
        { "most MP, tie by size", [](Marking &m) { m.Select_AllButNotTheMostMP(); }, u"110|0"_s },
    };
    for (const Case &c : cases) {
        grid.clear();
        // The marking object lives on through all cases. Its undo list is empty again each time,
        // because every case takes its single step back.
        counters = {};
        root = grid.addRow(u"root"_s);
        // The first file is checked: a kept one must end unchecked.
        group({ { u"a.jpeg"_s, u"/x"_s, 50, 1, 2.0, 0, 100, 100 },
            { u"b.jpg"_s, u"/long"_s, 40, 0, 3.0, 0, 200, 50 },
            { u"cc.jpeg"_s, u"/x"_s, 50, 0, 3.0, 0, 100, 200 } });
        group({ { u"z"_s, u"/z"_s, 5, 1, 1, 0, 0, 0 } });
        c.run(*marking);
        EXPECT_EQ(states(), c.expected) << c.rule;
        checkInvariants();
        // One step covers both groups, including the checks the rule removed from a and z.
        EXPECT_EQ(marking->undoCount(), 1) << c.rule;
        marking->UNDO();
        EXPECT_EQ(states(), u"100|1"_s) << c.rule;
        checkInvariants();
    }
}

TEST_F(MarkingTest, MostMegapixelsReadsUnknownPicturesOnDemand)
{
    group({ { u"doc.txt"_s }, { u"p.jpg"_s } });
    // The detail cells fill p.jpg only; doc.txt is no picture.
    struct Commands : test::FakeCommands
    {
        // A local class cannot reach the fixture's members, so it gets the grid through a pointer.
        TreeListModel *grid = nullptr;
        void File_ShowPicWidthHeight(TreeListRowId row, bool visible) override
        {
            calls << u"pic %1"_s.arg(visible);
            if (grid->captionText(row) == u"p.jpg") {
                grid->setCell(row, u"picW"_s, 4000);
                grid->setCell(row, u"picH"_s, 3000);
                grid->setCell(row, u"GetFileInfo"_s, 4);
            }
        }
    } pics;
    // Set before the commands are handed over, because the rule calls them while it runs.
    pics.grid = &grid;
    marking->setCommands(&pics);
    marking->Select_AllButNotTheMostMP();
    EXPECT_EQ(states(), u"10"_s);
    // Both rows lack picture data, so each is asked for once, with the visible flag off. p.jpg
    // then has 12 million pixels and is kept; doc.txt gets checked.
    EXPECT_EQ(pics.calls, (QStringList { u"pic 0"_s, u"pic 0"_s }));
    marking->Select_AllButNotTheMostMP(); // known now: only doc.txt is asked again
    EXPECT_EQ(pics.calls.size(), 3);
    // pics is a local object, so marking must not go on using it.
    marking->setCommands(&commands);
    // The detail cells' reader, when given, is the one asked.
    int asked = 0;
    // Takes precedence over the commands object. Returning false reports that nothing was read.
    marking->File_ShowPicWidthHeight = [&](TreeListRowId, bool visible, qint64 &) {
        EXPECT_FALSE(visible);
        ++asked;
        return false;
    };
    marking->Select_Velmors(false);
    marking->Select_AllButNotTheMostMP();
    // p.jpg still has its cells from before, so only doc.txt needs asking.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(states(), u"10"_s);
}

// ESC between rows: finished groups keep their changes, the group being read
// stays as it was, and no group a keep-one rule changed is fully checked.
TEST_F(MarkingTest, CancelLeavesTheOpenGroupUnchanged)
{
    for (int g = 0; g < 4; ++g)
        group({ { u"a"_s }, { u"b"_s }, { u"c"_s } });
    int pumps = 0;
    struct WaitingHost : test::FakeResultHost
    {
        // Reports waiting input all the time, so that every poll runs the pump hook.
        bool inputWaiting() const override { return true; }
    };
    WaitingHost waiting;
    waiting.onPump = [&] {
        if (++pumps == 7)
            waiting.run.State.store(SearchStop);
    };
    // A second view and marking share the fixture's grid and counters, but take their input and
    // run state from the waiting host.
    ResultView v(grid, waiting, counters);
    Marking m(grid, v, waiting, markingHost, counters);
    m.Select_AllButNotTheLast();
    // The stop falls while the second group is being read. The keep-one rule changes a group only
    // once it has been read through, so that group stays 000.
    EXPECT_EQ(states(), u"110|000|000|000"_s);
    // The rule sets the run state back to running, so the stop does not carry over to the undo
    // that follows.
    EXPECT_EQ(waiting.run.State.load(), SearchRunning);
    m.UNDO();
    EXPECT_EQ(states(), u"000|000|000|000"_s);
    checkInvariants();
}

// A failure inside a group of a keep-one rule puts that group back.
TEST_F(MarkingTest, AFailureInsideAGroupPutsItBack)
{
    group({ { u"a"_s, u"/a"_s, 10, 1 }, { u"b"_s }, { u"c"_s } });
    group({ { u"d"_s }, { u"e"_s } });
    // Reading the pictures of the first group takes its last row away under the rule.
    bool once = true;
    marking->File_ShowPicWidthHeight = [&](TreeListRowId, bool, qint64 &) {
        if (once) {
            once = false;
            // Takes c away while the rule is working on its group; once keeps this from happening
            // again at the next row.
            marking->File_RemoveFromReport(file(0, 2), false, false);
        }
        return false;
    };
    marking->Select_AllButNotTheMostMP();
    // a has its check back and b is clear, as before the rule; only c is missing. The second group
    // is never reached.
    EXPECT_EQ(states(), u"10|00"_s);
    EXPECT_EQ(errors, QStringList { u"Select_AllButNotTheMostMP"_s });
    EXPECT_FALSE(host.busy);
    checkInvariants();
}

TEST_F(MarkingTest, SizeTextsParseAndOverflow)
{
    struct Case
    {
        QString text;
        std::optional<qint64> fixed;
        int err;
    };
    // The result has four decimal places as a whole number: "1.5" becomes 15000 and "100" becomes
    // 1000000. Text that is no number gives error 13; a number too large to be accepted gives 6,
    // and both leave the result empty.
    const QList<Case> cases
        = { { u"100"_s, 1000000, 0 }, { u"1.5"_s, 15000, 0 }, { u"abc"_s, std::nullopt, 13 },
              { u"922337203685477"_s, std::nullopt, 6 }, { u"1e300"_s, std::nullopt, 6 }, { u"0"_s, 0, 0 } };
    for (const Case &c : cases) {
        int err = 0;
        QString text;
        EXPECT_EQ(Marking::parseSize(c.text, QLocale::c(), err, text), c.fixed) << c.text.toStdString();
        EXPECT_EQ(err, c.err) << c.text.toStdString();
    }
}

TEST_F(MarkingTest, SizeNameAndPathRules)
{
    group({ { u"a.JPG"_s, u"/Fotos/2020"_s, 100 }, { u"b.png"_s, u"/x"_s, 200, 1 },
        { u"c.jpg"_s, u"/fotos"_s, 300 } });
    markingHost.answer = u"200"_s;
    // The rule takes c with 300 and leaves a with 100; b was checked from the start.
    marking->Select_DupBySize(2);
    EXPECT_EQ(states(), u"011"_s);
    EXPECT_EQ(marking->m_LastSizeText, u"200"_s);
    EXPECT_TRUE(marking->undoDescription(0).endsWith(u"\r\n200"_s));
    marking->Select_DupBySize(0);
    // The other comparison adds a to the files already checked.
    EXPECT_EQ(states(), u"111"_s);
    // Clears all checks, so that the name rule starts from nothing.
    marking->Select_Velmors(false);
    // Names ignore case; a malformed pattern is refused and asked again with it as default.
    struct Answers : test::FakeMarkingHost
    {
        QStringList queue;
        std::optional<QString> InputBoxWide(const QString &p, const QString &t, const QString &d) override
        {
            // The base call records the prompt and its default; the answer comes from the queue.
            // An empty queue acts as a cancelled dialog.
            FakeMarkingHost::InputBoxWide(p, t, d);
            if (queue.isEmpty())
                return std::nullopt;
            return queue.takeFirst();
        }
    } answers;
    // Has its own undo list, so the count further down covers only the name and path rules.
    Marking m(grid, *view, host, answers, counters);
    // The unclosed bracket is refused with one message. The second answer then matches a.JPG and
    // c.jpg, whatever their case.
    answers.queue = { u"[a"_s, u"*.jpg"_s };
    m.Select_DupByName(true);
    EXPECT_EQ(states(), u"101"_s);
    EXPECT_EQ(host.messages.size(), 1);
    EXPECT_EQ(answers.defaults, (QStringList { QString(), u"[a"_s }));
    answers.queue = { u"/fotos*"_s };
    // Clears the matching files: the pattern takes /Fotos/2020 as well as /fotos, and b was not
    // checked.
    m.Select_DupByPath(false);
    EXPECT_EQ(states(), u"000"_s);
    answers.queue = {};
    m.Select_DupByPath(true); // cancelled: nothing, no step
    EXPECT_EQ(m.undoCount(), 2);
    // A cancelled prompt leaves the remembered pattern as it was.
    EXPECT_EQ(m.m_LastPathPattern, u"/fotos*"_s);
    checkInvariants();
}

TEST_F(MarkingTest, MatchPercentParsing)
{
    struct Case
    {
        QString text;
        std::optional<int> percent;
    };
    // Halves round to the even neighbour, so 50.5 gives 50 and 51.5 gives 52. Zero, negative, too
    // large and unreadable texts all fall back to 100; only a blank text gives no value.
    const QList<Case> cases = { { u"100"_s, 100 }, { u"50.5"_s, 50 }, { u"51.5"_s, 52 }, { u"50,5"_s, 50 },
        { u"0"_s, 100 }, { u"250"_s, 100 }, { u"-5"_s, 100 }, { u"abc"_s, 100 }, { u" 7 "_s, 7 },
        { u""_s, std::nullopt } };
    for (const Case &c : cases)
        EXPECT_EQ(Marking::parsePercent(c.text), c.percent) << c.text.toStdString();
}

TEST_F(MarkingTest, MatchPercentAndHardlinkRules)
{
    group({ { u"a"_s }, { u"b"_s }, { u"c"_s } });
    // c gets no match value at all and is found on the lower side further down.
    grid.setCell(file(0, 0), u"similar"_s, 100.0);
    grid.setCell(file(0, 1), u"similar"_s, 90.0);
    grid.setCell(file(0, 1), u"hardlinks"_s, 2);
    markingHost.answer = u"95"_s;
    marking->Select_MatchHigherLower(true, u"Prompt"_s);
    EXPECT_EQ(states(), u"100"_s);
    EXPECT_EQ(markingHost.defaults, QStringList { u"100"_s });
    EXPECT_TRUE(marking->undoDescription(0).endsWith(u"\r\n95%"_s));
    marking->Select_MatchHigherLower(false, u"Prompt"_s);
    // The rule sets the files both ways: b and c get checked, and a loses the check from the first
    // run.
    EXPECT_EQ(states(), u"011"_s);
    // An answer without a value is a cancelled dialog, so the undo count stays at 2.
    markingHost.answer.reset();
    marking->Select_MatchHigherLower(false, u"Prompt"_s);
    EXPECT_EQ(marking->undoCount(), 2);
    marking->Select_DupByHardlinks();
    // The file with a second hard link is cleared and the other two are checked.
    EXPECT_EQ(states(), u"101"_s);
    marking->Select_Invert_Selection_All_Groups();
    EXPECT_EQ(states(), u"010"_s);
    checkInvariants();
}

TEST_F(MarkingTest, FolderPrefixesCompareExactly)
{
    struct Case
    {
        QString fileFolder, folder;
        bool within;
    };
    // Whole folder names are compared, with case: "/a/Fotos" and "/a/foto" are not inside
    // "/a/Foto". A closing slash or blanks around the folder make no difference, and "/" contains
    // everything.
    const QList<Case> cases = { { u"/a/Foto"_s, u"/a/Foto"_s, true }, { u"/a/Foto/x"_s, u"/a/Foto/"_s, true },
        { u"/a/Fotos"_s, u"/a/Foto"_s, false }, { u"/a/Foto 2"_s, u"/a/Foto"_s, false },
        { u"/a/foto"_s, u"/a/Foto"_s, false }, { u"/a"_s, u"/"_s, true }, { u"/a"_s, u" /a "_s, true } };
    for (const Case &c : cases)
        EXPECT_EQ(Marking::isWithinFolder(c.fileFolder, c.folder), c.within)
            << c.fileFolder.toStdString() << " in " << c.folder.toStdString();
}

TEST_F(MarkingTest, DuplicatesOfAFolderNeverCheckAWholeGroup)
{
    group({ { u"a"_s, u"/keep"_s }, { u"b"_s, u"/other"_s }, { u"c"_s, u"/keep/sub"_s } });
    group({ { u"a"_s, u"/keep"_s, 10, 1 }, { u"b"_s, u"/other"_s } }); // its copy in /keep is checked
    group({ { u"a"_s, u"/x"_s }, { u"b"_s, u"/y"_s } }); // nothing in /keep
    group({ { u"a"_s, u"/keeper"_s }, { u"b"_s, u"/y"_s } });
    marking->Select_DupFromFilesOfThisFolder(true, u"/keep"_s, false, 700);
    // In the first group c in /keep/sub counts as inside /keep, so only b is checked. In the
    // second, checking b would leave no file unchecked, so the group stays as it is and is counted
    // as unchanged. "/keeper" is not inside "/keep".
    EXPECT_EQ(states(), u"010|10|00|00"_s);
    EXPECT_EQ(marking->unchangedGroups(), 1);
    EXPECT_TRUE(host.panes.value(1).contains(u'1'));
    EXPECT_TRUE(marking->undoDescription(0).endsWith(u"\r\n/keep"_s));
    marking->Select_DupFromFilesOfThisFolder(false, u"/keep"_s, false, 800);
    // The clearing form takes the check from b; the one in /keep itself is not touched.
    EXPECT_EQ(states(), u"000|10|00|00"_s);
    marking->Select_DupInSameFolderByPath(true, true, 1700, u"/keep"_s);
    // Here the files in the folder itself are meant, so a and c are checked.
    EXPECT_EQ(states(), u"101|10|00|00"_s);
    // The closing slash is given on purpose; the files lie in "/y".
    marking->Select_DupInSameFolderByPath(true, false, 1701, u"/y/"_s);
    EXPECT_EQ(states(), u"101|10|01|01"_s);
    checkInvariants();
    // From the current row, the tree variant asks first; a cancel does nothing.
    marking->SourceFolders = { u"/oth"_s, u"/other"_s };
    grid.setCurrentIndex(grid.listIndex(file(1, 1)));
    marking->Select_DupInSameFolderByPath(true, true, 305, QString());
    // "/oth" begins the file's folder as text but does not contain it, so the chooser is offered
    // "/other".
    EXPECT_EQ(markingHost.chooser,
        QStringList { u"Alle Dateien innerhalb der folgenden Ordnerstruktur auswählen?|/other|/other"_s });
    // Four rules ran before; the cancelled one adds no step.
    EXPECT_EQ(marking->undoCount(), 4);
    // The chooser inside a source folder, then the tree variant.
    markingHost.captions[1701] = u"/keep"_s;
    markingHost.chosenFolder = u"/keep/sub"_s;
    marking->Select_DupInSameFolderByPathSelection(false, 1701);
    EXPECT_EQ(markingHost.chooser.value(1), u"|/keep|root"_s);
    // Only c lies below the chosen /keep/sub, so it alone loses its check.
    EXPECT_EQ(states(), u"100|10|01|01"_s);
    checkInvariants();
}

TEST_F(MarkingTest, RemovingRowsKeepsTheTotals)
{
    const TreeListRowId g
        = group({ { u"a"_s, u"/a"_s, 100, 1 }, { u"b"_s, u"/a"_s, 200 }, { u"c"_s, u"/a"_s, 300 } });
    const TreeListRowId g2 = group({ { u"d"_s, u"/a"_s, 1, 1 }, { u"e"_s, u"/a"_s, 2 },
        { u"f"_s, u"/a"_s, 3 }, { u"h"_s, u"/a"_s, 4 } });
    // Provides an undo step, so that the removal has something to clear.
    marking->Select_OnlyTheLast(); // one undo step
    ASSERT_EQ(marking->undoCount(), 1);
    // Removing c takes 300 from the group's 600 bytes. The last argument also drops the undo list,
    // because its steps may name the removed row.
    marking->File_RemoveFromReport(file(0, 2), false, true);
    EXPECT_EQ(grid.cell(g, u"anz").toInt(), 2);
    EXPECT_EQ(grid.cell(g, u"size").toDouble(), 300.0);
    EXPECT_EQ(marking->undoCount(), 0);
    marking->Report_Set_Group_Checkbox_Image(g);
    checkInvariants();
    marking->File_RemoveFromReport(file(0, 0), false, false);
    // After the first call position 0 names b, so these two lines remove both files.
    marking->File_RemoveFromReport(file(0, 0), false, false);
    EXPECT_EQ(grid.childCount(g), 0); // the group stays until its caller removes it
    marking->Report_RemoveGroup(g);
    checkInvariants();
    // Without a row: the current row, which must be a group row.
    grid.setCurrentIndex(grid.listIndex(grid.child(g2, 0)));
    // A file row is current, so nothing may be removed.
    marking->Report_RemoveGroup();
    EXPECT_TRUE(grid.isValid(g2));
    grid.setCurrentIndex(grid.listIndex(g2));
    marking->Report_RemoveGroup();
    EXPECT_FALSE(grid.isValid(g2));
    // Both groups are gone, and the counter must have followed each of their files.
    EXPECT_EQ(counters.DupCount, 0);
    checkInvariants();
}

TEST_F(MarkingTest, OtherFilesOfTheGroupKeepTheChosenOne)
{
    group({ { u"a"_s, u"/a"_s }, { u"b"_s, u"/b"_s, 10, 1 }, { u"c"_s, u"/c"_s } });
    grid.setCurrentIndex(grid.listIndex(file(0, 1)));
    marking->File_SelectAllOtherFilesFromThisFolder(302);
    // b is the chosen file: it loses its check while the others get one.
    EXPECT_EQ(states(), u"101"_s);
    EXPECT_EQ(grid.picture(grid.child(root, 0)), 92);
    // The group is already in that state, so the second call records nothing.
    marking->File_SelectAllOtherFilesFromThisFolder(302);
    EXPECT_EQ(marking->undoCount(), 1);
    grid.setCurrentIndex(grid.listIndex(grid.child(root, 0)));
    // With the group row current there is no chosen file, and no step is opened.
    marking->File_SelectAllOtherFilesFromThisFolder(302);
    EXPECT_EQ(marking->undoCount(), 1);
    marking->UNDO();
    // One undo restores both directions, the checks given to a and c and the one taken from b.
    EXPECT_EQ(states(), u"010"_s);
    checkInvariants();
}

TEST_F(MarkingTest, FileRowSweepsCloseTheirGroups)
{
    group({ { u"a"_s, u"/Foto"_s, 10, 1 }, { u"b"_s, u"/Foto/2020"_s } });
    group({ { u"c"_s, u"/Fotos"_s, 10, 1 }, { u"d"_s, u"/Foto 2"_s }, { u"e"_s, u"/foto"_s } });
    const TreeListRowId hidden = group({ { u"f"_s, u"/Foto"_s, 10, 1 }, { u"g"_s, u"/x"_s, 10, 1 } });
    // 91 is the picture of a fully checked group, so this hides the third group and only that one.
    grid.setHiddenPicture(91, true);
    marking->Select_Velmors(false); // an undo step the sweep must clear
    marking->Select_OnlyTheFirst();
    // The hidden group still has both checks, because neither rule reaches it.
    ASSERT_EQ(states(), u"10|100|11"_s);
    QString folder = u"/Foto"_s;
    marking->File_RemoveFromSameFolder(folder, false);
    EXPECT_EQ(grid.childCount(root), 2); // the first group went with its files
    EXPECT_EQ(states(), u"100|11"_s);
    // f lies in /Foto as well, but this sweep passes over hidden groups.
    EXPECT_TRUE(grid.isValid(hidden));
    checkInvariants();
    marking->Report_RemoveSelectedFiles();
    // Only c went. The two checked files of the hidden group are still there.
    EXPECT_EQ(states(), u"00|11"_s);
    EXPECT_EQ(grid.cell(grid.child(root, 0), u"anz").toInt(), 2);
    EXPECT_EQ(marking->undoCount(), 0);
    checkInvariants();
    // A cancelled chooser changes nothing and never turns the window busy.
    folder = u"/x"_s;
    const int disables = host.disableCalls;
    // The fake has no folder to offer and returns an empty one, which ends the call before the
    // window is disabled.
    marking->File_RemoveFromSameFolder(folder, true);
    EXPECT_EQ(host.disableCalls, disables);
    // Hardlinks go even from a hidden group.
    grid.setCell(file(1, 1), u"hardlinks"_s, 2);
    marking->Remove_Hardlinks();
    // g went although its group was hidden, since the hard link sweep does not ask for the filter.
    EXPECT_EQ(states(), u"00|1"_s);
    grid.setHiddenPicture(91, false);
    checkInvariants();
}

TEST_F(MarkingTest, ACancelledSweepClosesTheGroupItWasIn)
{
    group({ { u"a"_s, u"/a"_s, 10, 1 } });
    group({ { u"b"_s, u"/a"_s, 10, 1 }, { u"c"_s, u"/a"_s, 10, 1 }, { u"d"_s, u"/a"_s, 10, 0 } });
    // With input waiting, every poll runs the hook, so its calls can be counted row by row.
    host.waiting = true;
    int pumps = 0;
    host.onPump = [&] {
        // The first two polls belong to d and c, and the third comes before b is looked at.
        if (++pumps == 3)
            host.run.State.store(SearchStop);
    };
    marking->Report_RemoveSelectedFiles(); // d stays, c goes, then ESC before b
    // The first group was never reached. In the second, b is checked and d is not, so its box must
    // show the partly checked state.
    EXPECT_EQ(states(), u"1|10"_s);
    checkInvariants();
    // The hook is taken off while the second scene is set up.
    host.onPump = nullptr;
    host.waiting = false;
    grid.clear();
    counters = {};
    root = grid.addRow(u"root"_s);
    group({ { u"a"_s, u"/a"_s, 10, 1 }, { u"b"_s, u"/a"_s, 10, 1 } });
    host.waiting = true;
    pumps = 0;
    host.onPump = [&] {
        // The third poll is now the one after both files, when the group has already been closed.
        if (++pumps == 3)
            host.run.State.store(SearchStop);
    };
    marking->Report_RemoveSelectedFiles(); // both files went before the stop: no empty group stays
    EXPECT_EQ(grid.childCount(root), 0);
    checkInvariants();
}

TEST_F(MarkingTest, MissingFilesGoAndOnlySafeCopiesAreDeleted)
{
    QTemporaryDir dir;
    const QString base = dir.path();
    QDir().mkpath(base + u"/tmp"_s);
    QDir().mkpath(base + u"/data"_s);
    // Writes a one-byte file; only its existence matters here.
    const auto touch = [](const QString &p) {
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write("x");
    };
    touch(base + u"/data/kept.txt"_s);
    touch(base + u"/tmp/1_c.txt"_s); // extracted copy of a member of a vanished archive
    touch(base + u"/tmp/2_e.txt"_s); // copy of a member whose archive is still there
    touch(base + u"/x"_s); // what a forged tmppath "../" would name
    touch(base + u"/data/live.zip"_s);
    view->m_ZipTempPath = base + u"/tmp/"_s;
    group({ { u"kept.txt"_s, base + u"/data"_s }, { u"gone.txt"_s, base + u"/data"_s, 10, 1 } });
    group({ { u"c.txt"_s, base + u"/data/gone.zip"_s }, { u"x"_s, base + u"/data/gone2.zip"_s },
        { u"e.txt"_s, base + u"/data/live.zip"_s } });
    // Marks all three as archive members, so their path cells are checked as archive files.
    for (int k = 0; k < 3; ++k)
        grid.setCell(file(1, k), u"archiv"_s, 1);
    // The copy's name is this cell followed by the member's name, here "1_c.txt".
    grid.setCell(file(1, 0), u"tmppath"_s, u"1_"_s);
    grid.setCell(file(1, 1), u"tmppath"_s, u"../"_s);
    grid.setCell(file(1, 2), u"tmppath"_s, u"2_"_s);
    // A folder where a file was counts as missing.
    group({ { u"data"_s, base }, { u"kept.txt"_s, base + u"/data"_s } });
    marking->Remove_FilesNotExist();
    // gone.txt goes, c and x go with their missing archives, and e stays because live.zip exists.
    // In the last group "data" is a folder and counts as missing.
    EXPECT_EQ(states(), u"0|0|0"_s);
    EXPECT_EQ(grid.captionText(file(1, 0)), u"e.txt"_s);
    EXPECT_FALSE(QFile::exists(base + u"/tmp/1_c.txt"_s));
    EXPECT_TRUE(QFile::exists(base + u"/x"_s));
    // e keeps its row, so its extracted copy must stay too.
    EXPECT_TRUE(QFile::exists(base + u"/tmp/2_e.txt"_s));
    checkInvariants();
    // Forged names never leave the temporary folder.
    grid.setCell(file(1, 0), u"tmppath"_s, u"a/b"_s);
    EXPECT_EQ(marking->extractedCopy(file(1, 0)), QString());
    // Both parts are single dots, which name folders and not a file.
    grid.setCell(file(1, 0), u"tmppath"_s, u"."_s);
    grid.setCell(file(1, 0), u"dupname"_s, u"."_s);
    EXPECT_EQ(marking->extractedCopy(file(1, 0)), QString());
}

// Each group sweep against groups of different make-up.
TEST_F(MarkingTest, GroupSweepsRemoveTheirGroups)
{
    struct Case
    {
        const char *name;
        std::function<void(Marking &)> run;
        QString left; // first file name of each group left
    };
    // Each case lists the groups that stay. "with 1 file" loses only one; "hardlinks only" loses
    // hl, same and apart, since their files all have a key, whether equal or not.
    const QList<Case> cases = {
        { "with 1 file", [](Marking &m) { m.RemoveGroup_WithXfiles(); },
            u"all|some|hl|same|arch|src|apart"_s },
        { "all checked", [](Marking &m) { m.RemoveGroup_WithAllFilesSelected(); },
            u"some|one|hl|same|arch|src|apart"_s },
        { "some checked", [](Marking &m) { m.RemoveGroup_WithSomeFilesSelected(); },
            u"all|one|hl|same|arch|src|apart"_s },
        { "hardlinks only", [](Marking &m) { m.RemoveGroup_IfHardlinkOnly(); }, u"all|some|one|arch|src"_s },
        { "same hardlink", [](Marking &m) { m.RemoveGroup_ContainOnlyHardlinkWithSameID(); },
            u"all|some|one|hl|arch|src|apart"_s },
        { "archives only", [](Marking &m) { m.RemoveGroup_WithAllFilesFromArchives(); },
            u"all|some|one|hl|same|src|apart"_s },
        { "not in every source", [](Marking &m) { m.RemoveGroup_DupsNotExistAtAllSourcefolders(false); },
            u"src|apart"_s },
    };
    for (const Case &c : cases) {
        grid.clear();
        counters = {};
        root = grid.addRow(u"root"_s);
        // The groups are built in the order all, some, one, hl, same, arch, src, apart, so the
        // calls below address them as 0 to 7.
        group({ { u"all"_s, u"/a"_s, 10, 1 }, { u"b"_s, u"/a"_s, 10, 1 } });
        group({ { u"some"_s, u"/a"_s, 10, 1 }, { u"b"_s } });
        group({ { u"one"_s } });
        group({ { u"hl"_s }, { u"b"_s } });
        grid.setCell(file(3, 0), u"hardlinkID"_s, u"1:2"_s);
        grid.setCell(file(3, 1), u"hardlinkID"_s, u"1:3"_s);
        group({ { u"same"_s }, { u"b"_s } });
        grid.setCell(file(4, 0), u"hardlinkID"_s, u"1:4"_s);
        grid.setCell(file(4, 1), u"hardlinkID"_s, u"1:4"_s);
        group({ { u"arch"_s }, { u"b"_s } });
        grid.setCell(file(5, 0), u"archiv"_s, 1);
        // A second non-zero value, to show that any such value counts as an archive member.
        grid.setCell(file(5, 1), u"archiv"_s, 2);
        group({ { u"src"_s }, { u"b"_s } });
        // The first file has no source number and reads as 0. Together they cover both folders, so
        // the group survives the source folder sweep.
        grid.setCell(file(6, 1), u"qnr"_s, 1);
        // One key text, written without the device, for files of two file systems.
        group({ { u"apart"_s }, { u"b"_s } });
        grid.setCell(file(7, 0), u"hardlinkID"_s, u"0-2"_s);
        grid.setCell(file(7, 1), u"hardlinkID"_s, u"0-2"_s);
        // The first part differs, 44 against 45, so these are different files despite the equal
        // key, and the same-link sweep must keep the group.
        grid.setCell(file(7, 0), u"fid"_s, u"44:2:4:0:0"_s);
        grid.setCell(file(7, 1), u"fid"_s, u"45:2:4:0:0"_s);
        grid.setCell(file(7, 1), u"qnr"_s, 1);
        // The source folder sweep does nothing with fewer than two folders.
        marking->SourceFolderCount = 2;
        // Answers the prompt for the file count in the first case; the other sweeps ask nothing.
        markingHost.answer = u"1"_s;
        c.run(*marking);
        QStringList left;
        for (int g = 0; g < grid.childCount(root); ++g)
            left << grid.captionText(grid.child(grid.child(root, g), 0));
        EXPECT_EQ(left.join(u'|'), c.left) << c.name;
        checkInvariants();
    }
}

TEST_F(MarkingTest, RemovingHighlightedRows)
{
    group({ { u"a"_s }, { u"b"_s }, { u"c"_s } });
    group({ { u"d"_s } });
    group({ { u"e"_s }, { u"f"_s } });
    // The last file of a group: the previous one becomes current.
    grid.setCurrentIndex(grid.listIndex(file(0, 2)));
    marking->RemoveMarkedFile();
    // c had no next sibling, so the selection moves back to b.
    EXPECT_EQ(grid.currentIndex(), grid.listIndex(file(0, 1)));
    EXPECT_TRUE(grid.isHighlighted(grid.listIndex(file(0, 1))));
    // The only file: the group goes.
    grid.setHighlighted(-1, false);
    grid.setCurrentIndex(grid.listIndex(file(1, 0)));
    marking->RemoveMarkedFile();
    EXPECT_EQ(grid.childCount(root), 2);
    checkInvariants();
    // Highlighted files only; a highlighted group row is passed over.
    grid.setHighlighted(-1, false);
    grid.setHighlighted(grid.listIndex(grid.child(root, 1)), true);
    grid.setHighlighted(grid.listIndex(file(0, 0)), true);
    // Only a goes. The highlighted group row is ignored, and its files were not highlighted
    // themselves.
    marking->RemoveMarkedFiles();
    EXPECT_EQ(grid.childCount(root), 2);
    EXPECT_EQ(grid.captionText(file(0, 0)), u"b"_s);
    checkInvariants();
    // The Delete key's form takes the group whole.
    grid.setHighlighted(-1, false);
    grid.setHighlighted(grid.listIndex(grid.child(root, 1)), true);
    grid.setHighlighted(grid.listIndex(file(1, 0)), true);
    // The file e is handled before its group row, which then goes together with f.
    marking->RemoveMarkedGroupAndFiles();
    EXPECT_EQ(grid.childCount(root), 1);
    checkInvariants();
    // Index -1 clears all highlights, so only the group set next counts.
    grid.setHighlighted(-1, false);
    grid.setHighlighted(grid.listIndex(grid.child(root, 0)), true);
    marking->RemoveGroup_Selected();
    EXPECT_EQ(grid.childCount(root), 0);
    checkInvariants();
}

// Random sessions of rules, hand toggles, undo, sorts, moves, cancels and
// removals; the totals and boxes are checked after every step.
TEST_F(MarkingTest, RandomSessionsKeepEveryInvariant)
{
    // A fixed seed: every run goes through the same sessions, so a failure can be repeated from
    // the session and step it prints.
    QRandomGenerator rng(21);
    for (int session = 0; session < 20; ++session) {
        grid.clear();
        counters = {};
        // Steps of the previous session refer to rows of the cleared grid.
        marking->UNDO_reset();
        root = grid.addRow(u"root"_s);
        for (int g = 0; g < 12; ++g) {
            QList<F> files;
            // One to five files each. Names, folders, sizes and dates are drawn from small ranges
            // so that ties occur; a date of 0 means no date.
            const int n = 1 + int(rng.bounded(5));
            for (int k = 0; k < n; ++k)
                files.append({ QString(QChar(u'a' + int(rng.bounded(26)))).repeated(1 + int(rng.bounded(4))),
                    u"/d"_s + QString::number(rng.bounded(3)), 1 + rng.bounded(100), int(rng.bounded(2)),
                    double(rng.bounded(5)), double(rng.bounded(5)) });
            group(files);
        }
        for (int step = 0; step < 40; ++step) {
            marking->SelectionMode = int(rng.bounded(8));
            const int op = int(rng.bounded(16));
            // About one step in four is cancelled, after 1 to 20 pumps; -1 means no cancel.
            int pumpsLeft = rng.bounded(4) == 0 ? 1 + int(rng.bounded(20)) : -1;
            host.waiting = pumpsLeft > 0;
            host.onPump = [&] {
                if (pumpsLeft > 0 && --pumpsLeft == 0)
                    host.run.State.store(SearchStop);
            };
            // Keyed by row id, since a step may remove groups and shift the positions of the
            // others.
            QHash<TreeListRowId, QString> before;
            for (int g = 0; g < grid.childCount(root); ++g) {
                const TreeListRowId gr = grid.child(root, g);
                QString st;
                for (int k = 0; k < grid.childCount(gr); ++k)
                    st += QString::number(grid.checkState(grid.child(gr, k)));
                before.insert(gr, st);
            }
            // Set for the rules that must leave at least one file of a group they change
            // unchecked.
            bool keepOne = false;
            switch (op) {
            case 0:
                marking->Select_AllButNotTheFirst();
                keepOne = true;
                break;
            case 1:
                marking->Select_AllButNotTheLast();
                keepOne = true;
                break;
            case 2:
                marking->Select_AllButNotTheNewestOldest(rng.bounded(2), rng.bounded(2));
                keepOne = true;
                break;
            case 3:
                marking->Select_AllButNotTheSmallestBiggest(rng.bounded(2));
                keepOne = true;
                break;
            case 4:
                marking->Select_AllButNotTheShortestLongestFileName(rng.bounded(2));
                keepOne = true;
                break;
            case 5:
                marking->Select_AllButNotTheShortestLongestFilePath(rng.bounded(2));
                keepOne = true;
                break;
            case 6:
                marking->Select_Invert_Selection_All_Groups();
                break;
            case 7:
                marking->Select_Velmors(rng.bounded(2));
                break;
            case 8:
                marking->UNDO();
                break;
            case 9: {
                // The number of groups is above 0 here, because the session ends as soon as the
                // last one is gone.
                const TreeListRowId g = grid.child(root, int(rng.bounded(grid.childCount(root))));
                if (g && grid.childCount(g))
                    marking->Report_ChangeCheckboxStatus(
                        grid.child(g, int(rng.bounded(grid.childCount(g)))), false);
                break;
            }
            case 10:
                grid.sortAll(u"dupname", int(rng.bounded(2)));
                break;
            case 11: {
                const TreeListRowId g = grid.child(root, int(rng.bounded(grid.childCount(root))));
                // Moves the last file in front of the first, so later undo steps meet rows in a
                // changed order.
                if (g && grid.childCount(g) > 1)
                    grid.moveRow(grid.listIndex(grid.child(g, grid.childCount(g) - 1)),
                        grid.listIndex(grid.child(g, 0)), TreeListModel::Previous);
                break;
            }
            case 12: {
                const TreeListRowId g = grid.child(root, int(rng.bounded(grid.childCount(root))));
                if (g && grid.childCount(g)) {
                    // Does what each caller of this removal owes: refresh the group's box, and
                    // remove the group once it is empty.
                    marking->File_RemoveFromReport(grid.child(g, 0), false, true);
                    marking->Report_Set_Group_Checkbox_Image(g);
                    if (grid.childCount(g) == 0)
                        marking->Report_RemoveGroup(g);
                }
                break;
            }
            case 13:
                marking->Select_DupFromFilesOfThisFolder(true, u"/d1"_s, false, 700);
                keepOne = true;
                break;
            case 14:
                marking->Select_OnlyTheFirst();
                break;
            default:
                marking->Group_ChangeCheckoxStatus();
                break;
            }
            // The hook refers to a variable of this step and must go before it. Waiting flag and
            // run state are reset too, so that a cancel ends with its own step.
            host.onPump = nullptr;
            host.waiting = false;
            host.run.State.store(SearchRunning);
            for (int g = 0; keepOne && g < grid.childCount(root); ++g) {
                const TreeListRowId gr = grid.child(root, g);
                QString st;
                for (int k = 0; k < grid.childCount(gr); ++k)
                    st += QString::number(grid.checkState(grid.child(gr, k)));
                // Groups the rule left alone may be fully checked, as they can have started that
                // way; only changed ones are judged.
                if (st != before.value(gr)) {
                    ASSERT_NE(grid.checkState(gr), 1) << "a keep-one rule checked a whole group, op " << op;
                }
            }
            // A failed ASSERT leaves only the helper it stands in; this wrapper carries the
            // failure over and ends the test.
            ASSERT_NO_FATAL_FAILURE(checkInvariants())
                << "session " << session << " step " << step << " op " << op;
            // The operations above pick a random group and need at least one.
            if (grid.childCount(root) == 0)
                break;
        }
    }
    // The traps would turn a failure inside a command into a mere report, so the collected reports
    // are checked as well.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u", "_s).toStdString();
}

} // namespace
} // namespace velmor
