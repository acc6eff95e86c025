/*
 * Loads a result window and holds its bars against the expected start states twice: the model
 * through the text of DumpCommandBars, then the view's actions and toolbars one by one. The second
 * pass goes from bar number to model object to view object, and its failures name the bar.
 */
#define VELMOR_WITH_GTEST
#include "result/window/barsdump.h"
#include "tests/support/result/window/barstartstates_testing.h"
#include "result/window/frmdupsearch.h"
#include "tests/support/result/window/frmdupsearch_testing.h"
#include "ui/runtime/commandbars/commandbars.h"
#include "ui/runtime/commandbars/commandbarsview.h"

#include <QAction>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;
using velmor::test::ResultWindowTest;

namespace {

class BarStartStatesTest : public ResultWindowTest
{
};

} // namespace

// A window loaded without stored settings starts its bars as a first start
// does, in the model and in what the view shows alike.
TEST_F(BarStartStatesTest, ALoadedWindowShowsTheStartStates)
{
    auto w = makeWindow();
    const QStringList faults = test::BarStartStateFaults(DumpCommandBars(w->cbrMain()));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u"; "_s).toStdString();

    for (const test::StartCheck &c : test::BarStartChecks()) {
        const CommandBar *bar = w->cbrMain().Item(QString::fromLatin1(c.bar).toInt());
        ASSERT_NE(bar, nullptr) << c.bar;
        // Looked up on the named bar, since the same id may sit on several bars with a control of
        // its own on each.
        const CommandBarControl *control = bar->FindControl(controltype::Any, c.id, false, true);
        ASSERT_NE(control, nullptr) << c.bar << "/" << c.id;
        const QAction *action = w->cbrMainView().actionOf(control);
        ASSERT_NE(action, nullptr) << c.bar << "/" << c.id;
        EXPECT_EQ(action->isChecked(), c.checked) << c.bar << "/" << c.id;
    }
    for (const auto &[number, shown] : test::BarStartVisibility()) {
        const QToolBar *toolBar
            = w->cbrMainView().toolBarOf(w->cbrMain().Item(QString::fromLatin1(number).toInt()));
        ASSERT_NE(toolBar, nullptr) << number;
        // isHidden() tells whether the toolbar itself was hidden; isVisible() would also be false
        // while the window is not shown.
        EXPECT_EQ(!toolBar->isHidden(), shown) << number;
    }
    // GatherOptionsFromBars reads 111 as beendenBestaetigen, so the close runs with that option
    // off.
    w->cbrMain().FindControl(controltype::Any, 111)->setChecked(false);
    w->close();
}
