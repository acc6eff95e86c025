/*
 * Builds the menus into a fresh CommandBars, once with an external program and once without, and
 * compares the result with fixed ids, captions and totals. Two helpers count controls through
 * nested popups, so an entry lost or added at any depth changes the total.
 */
#include "result/window/contextmenus.h"

#include "tests/support/result/window/reportrecorder.h"
#include "ui/runtime/commandbars/commandbars.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmor;

namespace {

// Counts each control as one and adds the contents of its popup by recursion, so a popup holding
// ten entries contributes eleven.
int countControls(const CommandBar &bar)
{
    int n = 0;
    for (const CommandBarControl *c : bar.controls())
        n += 1 + (c->PopupBar() ? countControls(*c->PopupBar()) : 0);
    return n;
}

int countAll(const CommandBars &bars)
{
    int n = 0;
    // ContextMenu takes positions from 1 up to and including the count, hence the bounds here and
    // the i + 1 in the tests.
    for (qint32 i = 1; i <= bars.ContextMenuCount(); ++i)
        n += countControls(*bars.ContextMenu(i));
    return n;
}

} // namespace

TEST(ContextMenus, BuildsEightMenusInTheirOrder)
{
    test::ReportRecorder recorder;
    CommandBars bars;
    Init_Context_Menus(bars, u"xdg-open \"%1\""_s);
    ASSERT_TRUE(recorder.reports.isEmpty()) << recorder.reports.value(0).error.Description.toStdString();

    const qint32 order[] = { 200, 250, 300, 335, 330, 360, 380, 423 };
    ASSERT_EQ(bars.ContextMenuCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(bars.ContextMenu(i + 1)->BarId(), order[i]);
    EXPECT_EQ(bars.FindContextMenu(250)->Title(), u"Gruppe"_s);
    // By menu, in build order: 8 + 4 + 36 + 10 + 13 + 2 + 3 + 1 = 77, popups included. Adding or
    // removing an entry means updating this total and the 73 in the other test.
    EXPECT_EQ(countAll(bars), 77);

    // "Dateiaktionen" repeats the file actions of "Datei" at its top level.
    const CommandBar *actions = bars.FindContextMenu(335);
    const qint32 ids[] = { 314, 331, 313, 380, 333, 334, 329, 307, 316, 301 };
    ASSERT_EQ(actions->ControlCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(actions->Control(i + 1)->Id(), ids[i]);

    EXPECT_TRUE(bars.FindContextMenu(360)->FindControl(controltype::Any, 362)->Checked());
    EXPECT_EQ(bars.FindContextMenu(300)->FindControl(controltype::Any, 322, false, true)->Caption(),
        u"Datei auswählen/abwählen"_s);
    // Context menus are not searched by a command lookup, only by a key binding's.
    EXPECT_EQ(bars.FindControl(controltype::Any, 424), nullptr);
    EXPECT_NE(bars.FindControlAnywhere(424), nullptr);
}

TEST(ContextMenus, WithoutAnExternalProgramTheFourEntriesAreLeftOut)
{
    CommandBars bars;
    Init_Context_Menus(bars, QString());
    // The entry with id 380 occurs once in each of the menus 250, 300, 335 and 330, so 77 - 4 =
    // 73.
    EXPECT_EQ(countAll(bars), 73);
    EXPECT_TRUE(bars.controlsWithId(380).isEmpty());
    EXPECT_EQ(bars.FindContextMenu(335)->ControlCount(), 9);
}
