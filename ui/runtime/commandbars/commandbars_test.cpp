/*
 * Drives the command bar model with no window or view attached and checks what searches, clicks,
 * keys and batched setters do to it. Five of the tests build the Bars struct, in which four
 * buttons share id 121 at different depths, and then ask which of them a lookup or key reaches.
 * Clicks are observed by a QSignalSpy on CommandBars::Execute, whose first argument is the
 * control. The order in which the Bars constructor adds its controls decides several expected
 * results, so moving a line there changes what other tests see.
 */
#include "ui/runtime/commandbars/commandbars.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// The menu bar and two toolbars with twins of one id, a context menu and a popup three deep.
struct Bars
{
    CommandBars bars;
    // Plain pointers to controls made by bars, which this struct never deletes. After a test
    // removes one from its bar, the pointer must not be used again.
    CommandBarControl *menuTwin, *toolTwin, *deepTwin, *contextOnly, *deep;
    Bars()
    {
        bars.ActiveMenuBar()->setTitle(u"Menubar"_s);
        CommandBarControl *file = bars.ActiveMenuBar()->Add(controltype::Popup, 0, u"Datei"_s);
        menuTwin = file->PopupBar()->Add(controltype::Button, 121, u"Auto"_s);
        // The menu bar is item 1, so these two become items 2 and 3. The title equals the caption
        // of the popup above, so a title alone does not identify a bar.
        CommandBar *t1 = bars.Add(u"Datei"_s);
        CommandBar *t2 = bars.Add(u"Spalten"_s);
        t1->Add(controltype::Button, 5, u"Fünf"_s);
        CommandBarControl *drop = t2->Add(controltype::ButtonPopup, 91, u"Spalten"_s);
        CommandBarControl *sub = drop->PopupBar()->Add(controltype::Popup, 0, u"Mehr"_s);
        CommandBarControl *subsub = sub->PopupBar()->Add(controltype::Popup, 0, u"Noch mehr"_s);
        deep = subsub->PopupBar()->Add(controltype::Button, 77, u"Tief"_s);
        deepTwin = subsub->PopupBar()->Add(controltype::Button, 121, u"Auto tief"_s);
        toolTwin = t2->Add(controltype::Button, 121, u"Auto"_s); // after the popup holding deepTwin
        // Context menus are kept apart from the numbered bars: Count() stays 3 after this.
        CommandBar *menu = bars.AddContextMenu(300, u"Datei"_s);
        contextOnly = menu->Add(controltype::Button, 307, u"Löschen"_s);
        // The fourth control with id 121. No member points to it, but controlsWithId and the
        // ordered walk both count it.
        menu->Add(controltype::Button, 121, u"Auto"_s);
    }
};

} // namespace

TEST(CommandBars, FindGoesThroughToolbarsDepthFirstThenTheMenuBar)
{
    Bars b;
    EXPECT_EQ(b.bars.Count(), 3);
    EXPECT_EQ(b.bars.Item(1)->Title(), u"Menubar"_s);
    EXPECT_EQ(b.bars.Item(3)->Index(), 3);
    // The popup on toolbar 3 comes before the later twin on the same bar.
    EXPECT_EQ(b.bars.FindControl(controltype::Any, 121), b.deepTwin);
    // The last argument false keeps the search out of popups, so the nested twin is passed over.
    // The third argument, set to true further down, skips hidden controls.
    EXPECT_EQ(b.bars.FindControl(controltype::Any, 121, false, false), b.toolTwin);
    b.deepTwin->setVisible(false);
    EXPECT_EQ(b.bars.FindControl(controltype::Any, 121, true), b.toolTwin);
    // Taking the twins away one by one uncovers the next in search order, until the menu bar's is
    // left.
    b.bars.Item(3)->Remove(b.toolTwin);
    b.deepTwin->Parent()->Remove(b.deepTwin);
    EXPECT_EQ(b.bars.FindControl(controltype::Any, 121), b.menuTwin);
    // The twin sits one level down, inside a popup of the menu bar, so this search is told to
    // enter popups.
    EXPECT_EQ(b.bars.ActiveMenuBar()->FindControl(controltype::Any, 121, false, true), b.menuTwin);
    // Context menus are not searched, except for what a key clicks.
    EXPECT_EQ(b.bars.FindControl(controltype::Any, 307), nullptr);
    EXPECT_EQ(b.bars.FindControlAnywhere(307), b.contextOnly);
    EXPECT_EQ(b.bars.FindContextMenu(300)->ControlCount(), 2);
    EXPECT_EQ(b.bars.ContextMenu(1)->BarId(), 300);
    // An id changed later is found under its new number.
    b.contextOnly->setId(308);
    EXPECT_EQ(b.bars.FindControlAnywhere(308), b.contextOnly);
    EXPECT_EQ(b.bars.FindControlAnywhere(307), nullptr);
}

TEST(CommandBars, TwinsKeepTheirOwnStates)
{
    Bars b;
    // Checked and enabled belong to the single control, not to its id: marking one twin leaves the
    // other unmarked.
    b.toolTwin->setChecked(true);
    b.menuTwin->setEnabled(false);
    EXPECT_FALSE(b.menuTwin->Checked());
    EXPECT_TRUE(b.toolTwin->Enabled());
    EXPECT_EQ(b.bars.controlsWithId(121).size(), 4);
}

TEST(CommandBars, PopupsNeverExecuteSplitButtonsDo)
{
    CommandBars bars;
    CommandBar *tb = bars.Add(u"T"_s);
    CommandBarControl *popup = tb->Add(controltype::Popup, 1600, u"Dateischutz"_s);
    CommandBarControl *drop = tb->Add(controltype::ButtonPopup, 80, u"Modus"_s);
    CommandBarControl *split = tb->Add(controltype::SplitButtonPopup, 51, u"Suche"_s, 1);
    QSignalSpy executed(&bars, &CommandBars::Execute);
    popup->Execute();
    drop->Execute();
    split->Execute();
    // This has to end the test on failure, because at(0) below needs a recorded signal.
    ASSERT_EQ(executed.count(), 1);
    EXPECT_EQ(executed.at(0).at(0).value<CommandBarControl *>(), split);
    EXPECT_EQ(tb->Control(1), split); // inserted before position 1
    EXPECT_EQ(split->Index(), 1);
}

TEST(CommandBars, BusyWalkReachesAThreeDeepPopup)
{
    Bars b;
    // A std::function rather than auto, so that the lambda can call itself through the captured
    // name.
    const std::function<void(CommandBar *, bool)> walk = [&](CommandBar *bar, bool on) {
        for (CommandBarControl *c : bar->controls()) {
            c->setEnabled(on);
            if (c->PopupBar())
                walk(c->PopupBar(), on);
        }
    };
    for (qint32 n = 1; n <= b.bars.Count(); ++n)
        walk(b.bars.Item(n), false);
    EXPECT_FALSE(b.deep->Enabled());
    EXPECT_TRUE(b.contextOnly->Enabled()); // context menus stay enabled
    for (qint32 n = 1; n <= b.bars.Count(); ++n)
        walk(b.bars.Item(n), true);
    EXPECT_TRUE(b.deep->Enabled());
}

TEST(CommandBars, KeysClickTheFirstControlAnywhere)
{
    Bars b;
    QSignalSpy executed(&b.bars, &CommandBars::Execute);
    KeyBindings &keys = b.bars.keyBindings();
    EXPECT_TRUE(keys.AddShortcut(307, u"Del"_s));
    EXPECT_TRUE(keys.AddShortcut(121, u"ctrl+shift+f5"_s));
    // An unknown modifier name is refused and binds nothing.
    EXPECT_FALSE(keys.AddShortcut(5, u"Hyper+X"_s));
    keys.Add(KeyFlagAlt, 103, 5); // Alt+NUM 7 by codes
    ASSERT_NE(keys.FindBinding(121), nullptr);
    // The text is read back in its normal spelling, whatever case it was given in.
    EXPECT_EQ(KeyTextOf(keys.FindBinding(121)->chord), u"Ctrl+Shift+F5"_s);
    EXPECT_EQ(keys.FindBinding(99), nullptr);

    // A chord is modifier flags plus a key code: the shortcut given as "Del" answers to code 46
    // with no flags.
    EXPECT_TRUE(b.bars.executeKey({ 0, 46 }));
    EXPECT_TRUE(b.bars.executeKey({ KeyFlagCtrl | KeyFlagShift, 116 }));
    EXPECT_TRUE(b.bars.executeKey({ KeyFlagAlt, 103 }));
    // Modifiers must match exactly, so the binding for plain Del does not answer to Ctrl with the
    // same key.
    EXPECT_FALSE(b.bars.executeKey({ KeyFlagCtrl, 46 }));
    ASSERT_EQ(executed.count(), 3);
    EXPECT_EQ(executed.at(0).at(0).value<CommandBarControl *>(), b.contextOnly); // only in a context menu
    EXPECT_EQ(executed.at(1).at(0).value<CommandBarControl *>(), b.deepTwin);
    b.contextOnly->setEnabled(false); // a click on a disabled control does nothing
    // The result says that a binding took the key, not that a click happened: it is true here
    // although the count stays at 3.
    EXPECT_TRUE(b.bars.executeKey({ 0, 46 }));
    EXPECT_EQ(executed.count(), 3);
    keys.DeleteAll();
    EXPECT_EQ(keys.Count(), 0);
    EXPECT_FALSE(b.bars.executeKey({ 0, 46 }));
}

TEST(CommandBars, StatusPanesById)
{
    CommandBars bars;
    StatusBarModel &status = bars.statusBar();
    status.AddPane(1);
    status.AddPane(3, 120);
    status.SetPaneText(3, u"1.234 Dateien"_s);
    status.SetPaneText(9, u"nirgends"_s); // unknown id: nothing
    EXPECT_EQ(status.PaneText(3), u"1.234 Dateien"_s);
    EXPECT_EQ(status.PaneText(9), QString());
    status.SetProgressMax(50);
    // The value is held to the maximum: 80 against 50 reads back as 50.
    status.SetProgressValue(80);
    EXPECT_EQ(status.ProgressValue(), 50);
}

TEST(CommandBars, OrderedWalkOfBarsThenContextMenus)
{
    Bars b;
    QStringList seen;
    const std::function<void(CommandBar *, int)> walk = [&](CommandBar *bar, int depth) {
        for (CommandBarControl *c : bar->controls()) {
            // One ">" per popup level, then type and id: the button three popups deep reads
            // ">>>1:77".
            seen.append(QString(depth, u'>') + QString::number(c->Type()) + u':' + QString::number(c->Id()));
            if (c->PopupBar())
                walk(c->PopupBar(), depth + 1);
        }
    };
    for (qint32 n = 1; n <= b.bars.Count(); ++n)
        walk(b.bars.Item(n), 0);
    for (qint32 n = 1; n <= b.bars.ContextMenuCount(); ++n)
        walk(b.bars.ContextMenu(n), 0);
    EXPECT_EQ(seen,
        (QStringList { u"2:0"_s, u">1:121"_s, u"1:5"_s, u"3:91"_s, u">2:0"_s, u">>2:0"_s, u">>>1:77"_s,
            u">>>1:121"_s, u"1:121"_s, u"1:307"_s, u"1:121"_s }));
    EXPECT_EQ(b.deep->Parent()->ownerControl()->Caption(), u"Noch mehr"_s);
    EXPECT_EQ(b.deep->Parent()->Title(), u"Noch mehr"_s);
}

TEST(CommandBars, UpdateBatchSendsOptionsThenLayoutOnceAtItsEnd)
{
    CommandBars bars;
    QStringList seen;
    // The options are read when the signal arrives, so the text shows the values in force at
    // sending time.
    QObject::connect(&bars, &CommandBars::optionsChanged, [&] {
        seen.append(u"options "_s + bars.FontName() + u' ' + QString::number(bars.FontSize()) + u' '
            + QString::number(bars.Theme()) + u' ' + QString::number(bars.IconSize().width()));
    });
    QObject::connect(&bars, &CommandBars::layoutRequested, [&] { seen.append(u"layout"_s); });
    {
        // A batch lasts as long as its object, so the braces decide when signals go out.
        CommandBars::UpdateBatch outer(bars);
        bars.setLargeIcons(true);
        bars.RecalcLayout();
        {
            CommandBars::UpdateBatch inner(bars);
            bars.setTheme(3);
            bars.SetThemeColors(0x102030, 0x405060);
            bars.RecalcLayout();
        }
        EXPECT_TRUE(seen.isEmpty()); // only the outermost batch sends
        bars.setFontName(u"Segoe UI"_s);
        bars.setFontSize(9);
        EXPECT_TRUE(seen.isEmpty());
    }
    // Five setter calls and two layout requests shrink to one signal of each kind, options first.
    EXPECT_EQ(seen, (QStringList { u"options Segoe UI 9 3 32"_s, u"layout"_s }));

    // Options alone, nothing at all, and the setters outside a batch as before.
    seen.clear();
    {
        CommandBars::UpdateBatch batch(bars);
        bars.setRightToLeft(true);
    }
    // The text is the same as before because it leaves out the reading direction; the single entry
    // itself proves the signal, and no layout was asked for.
    EXPECT_EQ(seen, QStringList { u"options Segoe UI 9 3 32"_s });
    seen.clear();
    {
        CommandBars::UpdateBatch batch(bars);
    }
    EXPECT_TRUE(seen.isEmpty());
    bars.setFontSize(11);
    bars.RecalcLayout();
    EXPECT_EQ(seen, (QStringList { u"options Segoe UI 11 3 32"_s, u"layout"_s }));
}
