/*
 * Runs ResultWindowBusy against real command bars and a host that only writes down its calls. The
 * order of host calls is compared as one comma-separated text, while the state of the bars is read
 * by walking their controls and counting enabled and disabled ones. Further tests cover missing
 * viewers, repeated locking, the number of refresh signals, nested popups and the unlock during an
 * exception.
 */
#include "result/window/resultwindowbusy.h"

#include "result/window/commandbarsetup.h"
#include "tests/support/result/window/reportrecorder.h"
#include "tests/support/temptree.h"
#include "ui/runtime/commandbars/commandbars.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace velmor;

namespace {

// Turns each call that changes something into a short word, with a bool written as 1 or 0, so
// setGridEnabled(false) becomes "grid 0". The query methods leave no entry; they answer from the
// public flags that a test sets beforehand.
class RecordingBusyHost final : public ResultWindowBusyHost
{
public:
    QStringList calls;
    bool vlc = true, mediaInfo = true, mPlayer = true, undoStep = false;

    void setProgressPanelVisible(bool v) override { calls << u"panel %1"_s.arg(v); }
    void raiseProgressPanel() override { calls << u"raise"_s; }
    void setSplitterDraggable(bool on) override { calls << u"drag %1"_s.arg(on); }
    void setGridEnabled(bool on) override { calls << u"grid %1"_s.arg(on); }
    void setLogReadOnly() override { calls << u"logro"_s; }
    void setProgressPaneVisible(bool v) override { calls << u"pane %1"_s.arg(v); }
    void setProgressPaneValue(int v) override { calls << u"value %1"_s.arg(v); }
    void clearLog() override { calls << u"clearlog"_s; }
    void resetSearchRunState() override { calls << u"runstate 0"_s; }
    bool vlcPlayerOk() const override { return vlc; }
    bool mediaInfoOk() const override { return mediaInfo; }
    bool mPlayerOk() const override { return mPlayer; }
    bool hasUndoStep() const override { return undoStep; }
    void UNDO_reset() override { calls << u"undo reset"_s; }
};

class BusyTest : public ::testing::Test
{
protected:
    // Fills the bars with the program's own setup, with the ini path inside the test's temporary
    // folder.
    void SetUp() override
    {
        CommandBarSetup setup {};
        setup.iniFile = m_tree.path() + u"/config4.ini"_s;
        Init_Commandbar(bars, setup);
    }
    // Counts the enabled and disabled controls of the bars, or of the context menus.
    std::pair<int, int> count(bool contextMenus) const
    {
        std::pair<int, int> n;
        // A std::function, because the lambda calls itself for popups and needs a name it can
        // capture.
        std::function<void(const CommandBar *)> walk = [&](const CommandBar *bar) {
            for (CommandBarControl *c : bar->controls()) {
                (c->Enabled() ? n.first : n.second)++;
                // The popup control itself is already counted; this adds what lies inside it.
                if (CommandBar *p = c->PopupBar())
                    walk(p);
            }
        };
        if (contextMenus) {
            for (qint32 i = 1; i <= bars.ContextMenuCount(); ++i)
                walk(bars.ContextMenu(i));
        } else {
            for (qint32 b = 1; b <= bars.Count(); ++b)
                walk(bars.Item(b));
        }
        return n;
    }

    test::TempTree m_tree;
    test::ReportRecorder recorder;
    CommandBars bars;
    RecordingBusyHost host;
    // Declared last because it holds references to bars and host: it is built after them and
    // destroyed before them.
    ResultWindowBusy busy { bars, host };
};

} // namespace

TEST_F(BusyTest, DisableLocksEveryBarControlButNotTheContextMenus)
{
    // Taken before the lock, since some context menu controls may be disabled from the start.
    const auto contextBefore = count(true);
    busy.DisableControls(false, false);
    EXPECT_TRUE(busy.busy());
    EXPECT_EQ(host.calls.join(u','), u"panel 0,drag 0,grid 0,logro,pane 0,runstate 0"_s);
    const auto [enabled, disabled] = count(false);
    EXPECT_EQ(enabled, 0);
    // Guards against an empty setup, where zero enabled controls would prove nothing.
    EXPECT_GT(disabled, 100);
    EXPECT_EQ(count(true), contextBefore);
    EXPECT_TRUE(recorder.reports.isEmpty());
}

TEST_F(BusyTest, TheSearchShowsAndRaisesThePanel)
{
    busy.DisableControls(true, true);
    // Compared with the call without a panel, "raise" appears between the pane and the run state.
    EXPECT_EQ(host.calls.join(u','), u"panel 1,drag 0,grid 0,logro,pane 1,raise,runstate 0"_s);
}

TEST_F(BusyTest, EnableUnlocksAndClearsInOrder)
{
    busy.DisableControls(true, true);
    // Drops the entries of the lock, so the text below holds the unlock alone.
    host.calls.clear();
    // With an undo step present, no "undo reset" may follow "panel 0".
    host.undoStep = true;
    busy.EnableControls();
    EXPECT_FALSE(busy.busy());
    EXPECT_EQ(host.calls.join(u','), u"drag 1,value 0,pane 0,clearlog,grid 1,panel 0"_s);
    EXPECT_EQ(count(false).second, 0);
}

TEST_F(BusyTest, MissingViewersAndNoUndoStayOff)
{
    struct Case
    {
        bool vlc, mediaInfo, mPlayer;
    };
    // The rounds share one set of bars. Command 405, off after the first round, has to be on again
    // after the second, so the unlock must not carry over an earlier result.
    for (const Case &c : { Case { false, true, true }, Case { true, false, true }, Case { true, true, false },
             Case { false, false, false } }) {
        host.vlc = c.vlc;
        host.mediaInfo = c.mediaInfo;
        host.mPlayer = c.mPlayer;
        host.calls.clear();
        busy.DisableControls(false, true);
        busy.EnableControls();
        EXPECT_EQ(bars.FindControl(controltype::Any, 405)->Enabled(), c.vlc);
        EXPECT_EQ(bars.FindControl(controltype::Any, 407)->Enabled(), c.mediaInfo);
        EXPECT_EQ(bars.FindControl(controltype::Any, 403)->Enabled(), c.mPlayer);
        EXPECT_TRUE(host.calls.contains(u"undo reset"_s));
    }
    // What was off before the bracket is on after it.
    bars.FindControl(controltype::Any, 28)->setEnabled(false);
    // With all viewers present, no command is turned off after the unlock. Command 28, disabled by
    // hand just before, therefore comes back enabled.
    host.vlc = host.mediaInfo = host.mPlayer = true;
    busy.DisableControls(false, false);
    busy.EnableControls();
    EXPECT_TRUE(bars.FindControl(controltype::Any, 28)->Enabled());
}

// Two locks and one unlock: the single unlock must free both the flag and the controls.
TEST_F(BusyTest, NoCounter)
{
    busy.DisableControls(false, true);
    busy.DisableControls(false, true);
    busy.EnableControls();
    EXPECT_FALSE(busy.busy());
    EXPECT_EQ(count(false).second, 0);
}

TEST_F(BusyTest, EachBarRefreshedOnce)
{
    QHash<CommandBar *, int> refreshes;
    int single = 0;
    // Counts whole-bar signals per bar and, below, signals for single controls.
    QObject::connect(&bars, &CommandBars::controlsChanged, [&](CommandBar *b) { ++refreshes[b]; });
    QObject::connect(&bars, &CommandBars::controlChanged, [&](CommandBarControl *) { ++single; });
    busy.DisableControls(false, false);
    // Together with the loop, this shows one signal per top-level bar and none for a popup's own
    // bar.
    EXPECT_EQ(refreshes.size(), bars.Count());
    for (qint32 b = 1; b <= bars.Count(); ++b)
        EXPECT_EQ(refreshes.value(bars.Item(b)), 1) << b;
    EXPECT_EQ(single, 0);
}

// Hangs a button three popups deep below the second bar, to show that the lock goes further down
// than the first popup level.
TEST_F(BusyTest, DeepPopupFollowsItsParent)
{
    CommandBar *bar = bars.Item(2);
    CommandBarControl *p1 = bar->Add(controltype::Popup, 0, u"a"_s);
    CommandBarControl *p2 = p1->PopupBar()->Add(controltype::Popup, 0, u"b"_s);
    CommandBarControl *p3 = p2->PopupBar()->Add(controltype::Popup, 0, u"c"_s);
    CommandBarControl *leaf = p3->PopupBar()->Add(controltype::Button, 9999, u"d"_s);
    busy.DisableControls(false, false);
    EXPECT_FALSE(leaf->Enabled());
    busy.EnableControls();
    EXPECT_TRUE(leaf->Enabled());
}

TEST_F(BusyTest, GuardUnlocksOnEveryWayOut)
{
    try {
        BusyGuard guard(busy, false, true);
        EXPECT_TRUE(busy.busy());
        // Unwinding destroys the guard before the handler is entered, so the checks after the try
        // block already see the unlocked window.
        throw std::runtime_error("failed operation");
    } catch (const std::runtime_error &) { }
    EXPECT_FALSE(busy.busy());
    EXPECT_EQ(count(false).second, 0);
}
