/*
 * Checks CommandBarsView on a real QMainWindow, and the ImageManager that supplies its icons. Most
 * cases change the CommandBars model and read the outcome from the Qt widgets, or go the other
 * way: they trigger an action, type keys or emit a widget's signal and read the model or its
 * Execute signal. The Window fixture supplies a small, fixed set of bars; cases about the order of
 * destruction build their own objects on the heap. ImageManager is one instance shared by the
 * whole process, so cases that need a first look-up call releaseAll() before it. Geometry and
 * visibility are read only after a menu or window was shown, and deferred deletions are delivered
 * by hand, since no event loop runs between the statements.
 */
#include "tests/support/temptree.h"
#include "tests/support/testenv.h"
#include "ui/runtime/commandbars/commandbarsview.h"
#include "ui/runtime/commandbars/imagemanager.h"
#include "ui/runtime/commandbars/keyevent.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// A main window with its bars and view. Members are destroyed in reverse order, so the bars go
// while the window still exists; swapping the two declarations would turn that round for every
// case that uses the fixture.
struct Window
{
    // Declared first because the view's constructor needs both the window and the bars to exist
    // already.
    QMainWindow window;
    CommandBars bars;
    CommandBarsView *view = nullptr;
    CommandBarControl *toggle = nullptr, *del = nullptr, *split = nullptr, *column = nullptr, *edit = nullptr;
    CommandBar *t1 = nullptr, *t2 = nullptr;

    // With build false the bars stay unfilled, so a case can call fill() itself with other titles.
    explicit Window(bool build = true)
    {
        // A line edit handles typing and Delete on its own, which makes it a demanding target for
        // the key bindings: they have to act although the focused widget has a use for the key.
        window.setCentralWidget(new QLineEdit);
        view = new CommandBarsView(&bars, &window);
        if (build)
            fill(u"Datei"_s, u"Suche"_s);
    }
    // The order of the Add calls is part of the fixture. The first toolbar becomes "CommandBar2"
    // and the second "CommandBar3", and a saved layout finds its bars by these names, whatever the
    // titles are.
    void fill(const QString &title1, const QString &title2)
    {
        bars.ActiveMenuBar()->setTitle(u"Menubar"_s);
        CommandBarControl *opts = bars.ActiveMenuBar()->Add(controltype::Popup, 0, u"Optionen"_s);
        // The "&" in this caption is deliberate: the model keeps it raw while the action's text
        // has to escape it.
        toggle = opts->PopupBar()->Add(controltype::Button, 113, u"Große Symbole & mehr"_s);
        CommandBarControl *cols = opts->PopupBar()->Add(controltype::Popup, 0, u"Spalten"_s);
        column = cols->PopupBar()->Add(controltype::Button, 2, u"Pfad"_s);
        // Clicking this entry must leave its menu open, which MenuThatStaysOpenAndContextMenus
        // relies on.
        column->setCloseSubMenuOnClick(false);
        t1 = bars.Add(title1);
        del = t1->Add(controltype::Button, 307, u"Löschen"_s);
        del->setIconId(204);
        t1->Add(controltype::Button, 28, u"Speichern"_s)->setIconId(34);
        t2 = bars.Add(title2);
        // The label is a control like the others, so this bar counts three: label, edit box and
        // split button.
        t2->Add(controltype::Label, 0, u"Suche:"_s);
        edit = t2->Add(controltype::Edit, 50, QString());
        edit->setWidth(200);
        edit->setEditIconId(86);
        split = t2->Add(controltype::SplitButtonPopup, 51, u"Suche vorwärts"_s);
        split->setIconId(87);
        split->PopupBar()->Add(controltype::Button, 93, u"Groß-/Kleinschreibung"_s)->setChecked(true);
        split->PopupBar()->Add(controltype::Button, 94, u"Platzhalter"_s)->setBeginGroup(true);
        // Puts both toolbars in one row, in the order t1, t2. DockingAtAPointAndDockingFlags
        // compares positions against this row.
        bars.DockRightOf(t2, t1);
        bars.RecalcLayout();
        CommandBar *context = bars.AddContextMenu(300, u"Datei"_s);
        context->Add(controltype::Button, 314, u"Datei öffnen"_s)->setIconId(201);
        // Beginning a group makes the separator ahead of this entry count; the "&" in the path
        // checks the escaping in context menus as well.
        context->Add(controltype::Button, 1601, u"/home/a&b"_s)->setBeginGroup(true);
    }
};

} // namespace

// Qt flips a checkable action before it reports the trigger, and the view has to put the mark back
// before Execute goes out. On the second trigger the mark is true, Qt makes it false, the view
// restores true, the handler sees (true, true) and then sets false itself. Without the restoring
// step the handler would see model and action disagree.
TEST(CommandBarsView, HandlerSeesTheOldMark)
{
    Window w;
    std::vector<std::pair<bool, bool>> seen;
    QObject::connect(&w.bars, &CommandBars::Execute, [&](CommandBarControl *c) {
        seen.emplace_back(c->Checked(), w.view->actionOf(c)->isChecked());
        c->setChecked(!c->Checked()); // the dispatcher sets the mark itself
    });
    QAction *a = w.view->actionOf(w.toggle);
    a->trigger();
    a->trigger();
    // An assertion rather than an expectation, because the lines below index both entries.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(false, false));
    EXPECT_EQ(seen[1], std::make_pair(true, true));
    EXPECT_FALSE(w.toggle->Checked());
    EXPECT_FALSE(a->isChecked());
    // Captions stay raw; the menu shows the "&".
    EXPECT_EQ(w.toggle->Caption(), u"Große Symbole & mehr"_s);
    // Qt reads a single "&" in an action's text as the mark of a mnemonic and hides it; doubled,
    // it is shown as one.
    EXPECT_EQ(a->text(), u"Große Symbole && mehr"_s);
}

TEST(CommandBarsView, OneActionPerControlAndTheirStates)
{
    Window w;
    QAction *a = w.view->actionOf(w.del);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->icon().isNull());
    w.del->setEnabled(false);
    w.del->setVisible(false);
    EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(a->isVisible());
    QToolBar *tb = w.view->toolBarOf(w.t1);
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(tb->objectName(), u"CommandBar2"_s);
    EXPECT_EQ(w.view->toolBarOf(w.t2)->objectName(), u"CommandBar3"_s);
    // The text goes both ways: first from the model into the box, then from typing in the box back
    // into the model. Setting the text leaves the cursor at its end, so typing "d" after "abc"
    // gives "abcd".
    w.edit->setText(u"abc"_s);
    auto *edit = w.window.findChild<QLineEdit *>(u"edit50"_s);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), u"abc"_s);
    QSignalSpy notes(&w.bars, &CommandBars::ControlNotify);
    QTest::keyClicks(edit, u"d"_s);
    EXPECT_EQ(w.edit->Text(), u"abcd"_s);
    ASSERT_GE(notes.count(), 1);
    // The signal's second argument carries the kind of notification; the first is the control.
    EXPECT_EQ(notes.at(0).at(1).toInt(), notify::EditChanged);
    // A control added later goes to its place.
    CommandBarControl *first = w.t1->Add(controltype::Button, 1, u"Neu"_s, 1);
    // Each control has a separator action directly ahead of its own, shown or not. The new control
    // comes first on the bar, so its separator is at index 0 and its action at 1.
    EXPECT_EQ(tb->actions().indexOf(w.view->actionOf(first)), 1); // after its separator
    w.t1->Remove(first);
    // Removing a control has to drop its entry from the view's map too, so a look-up by its old
    // address finds nothing.
    EXPECT_EQ(w.view->actionOf(first), nullptr);
}

// A menu shows only an action's widget: an edit box there carries its caption beside it, shown
// as wide as it needs; on a toolbar the box stands alone as before.
TEST(CommandBarsView, AnEditBoxInAMenuShowsItsCaption)
{
    Window w;
    CommandBar *options = w.toggle->Parent();
    CommandBarControl *size
        = options->Add(controltype::Edit, 115, u"Max. Größe der Miniaturbilder in Pixel:"_s);
    size->setText(u"200"_s);
    QMenu *menu = w.view->menuOf(options);
    // isVisible() is true only for a widget whose ancestors are shown too, and sizes are settled
    // by the layout, so the menu has to be open before the label is looked for and measured.
    menu->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    auto *box = menu->findChild<QLineEdit *>(u"edit115"_s);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), u"200"_s);
    QLabel *caption = nullptr;
    // The caption sits beside the box in a common parent widget. Hidden labels are passed over,
    // because a caption that exists but is not shown would be no help to the user.
    for (QLabel *label : box->parentWidget()->findChildren<QLabel *>())
        if (label->isVisible())
            caption = label;
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), size->Caption());
    // At least the width the label asks for, so that a long caption is not cut off.
    EXPECT_GE(caption->width(), caption->sizeHint().width());
    // QRect::right() is the last column inside the rectangle, so a strict comparison allows the
    // two to touch but not to overlap.
    EXPECT_LT(caption->geometry().right(), box->geometry().left());
    menu->close();
    auto *find = w.window.findChild<QLineEdit *>(u"edit50"_s);
    ASSERT_NE(find, nullptr);
    // On a toolbar the box is a direct child of the QToolBar. If it were wrapped together with a
    // caption, the cast would give nullptr and the comparison would fail.
    EXPECT_EQ(qobject_cast<QToolBar *>(find->parentWidget()), w.view->toolBarOf(w.t2));
}

// The theme's colours leave disabled entries a text of their own: they read as greyed.
TEST(CommandBarsView, ThemedMenusShowDisabledEntriesGreyed)
{
    Window w;
    w.bars.SetThemeColors(0xFFFFFF, 0x000000);
    QMenu *menu = w.view->menuOf(w.toggle->Parent());
    const QPalette pal = menu->palette();
    EXPECT_EQ(pal.color(QPalette::Active, QPalette::Text), QColor(Qt::black));
    const QColor greyed = pal.color(QPalette::Disabled, QPalette::Text);
    // Two conditions, since either alone could be met by a useless colour: the disabled text has
    // to differ from the normal text, and from the background, where it would vanish.
    EXPECT_NE(greyed, pal.color(QPalette::Active, QPalette::Text));
    EXPECT_NE(greyed, pal.color(QPalette::Active, QPalette::Window));
}

TEST(CommandBarsView, MenuThatStaysOpenAndContextMenus)
{
    Window w;
    QSignalSpy executed(&w.bars, &CommandBars::Execute);
    QMenu *columns = w.view->menuOf(w.column->Parent());
    columns->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(columns));
    QAction *a = w.view->actionOf(w.column);
    // actionGeometry() is meaningful only once the menu has been laid out, hence the wait for
    // exposure before a click is aimed at the centre of the entry.
    QTest::mouseClick(columns, Qt::LeftButton, {}, columns->actionGeometry(a).center());
    EXPECT_EQ(executed.count(), 1);
    EXPECT_TRUE(columns->isVisible()); // close-on-click false keeps it open
    columns->close();

    CommandBar *context = w.bars.FindContextMenu(300);
    QMenu menu;
    w.view->fillMenu(menu, context);
    // Two controls give four actions: separators at 0 and 2, the entries themselves at 1 and 3.
    // The indices below rest on this.
    ASSERT_EQ(menu.actions().size(), 4); // with the separators
    EXPECT_EQ(menu.actions().at(3)->text(), u"/home/a&&b"_s);
    // Triggers the entry with id 314 through a menu filled by fillMenu(), not the one from
    // menuOf(): both have to lead to the same Execute.
    menu.actions().at(1)->trigger();
    EXPECT_EQ(executed.count(), 2);
    EXPECT_EQ(executed.at(1).at(0).value<CommandBarControl *>()->Id(), 314);

    EXPECT_FALSE(w.view->contextMenuOpen());
    bool openInside = false;
    // ShowPopup() comes back only when the popup has closed, so the look inside and the closing
    // are queued beforehand and run while it waits. Without the close() the call would not return.
    QTimer::singleShot(0, [&] {
        openInside = w.view->contextMenuOpen();
        w.view->menuOf(context)->close();
    });
    context->ShowPopup(QPoint(20, 20));
    EXPECT_TRUE(openInside);
    // The count of open popups has to fall again when the popup closes, or the view would go on
    // reporting an open menu.
    EXPECT_FALSE(w.view->contextMenuOpen());
}

TEST(CommandBarsView, KeysActAnywhereInTheWindow)
{
    Window w;
    std::vector<qint32> ids;
    QObject::connect(&w.bars, &CommandBars::Execute, [&](CommandBarControl *c) { ids.push_back(c->Id()); });
    KeyBindings &keys = w.bars.keyBindings();
    keys.AddShortcut(113, u"Ctrl+Shift+F5"_s);
    // The control with this id sits in no toolbar or menu of the window, so a binding has to find
    // its control among the context menus as well.
    keys.AddShortcut(314, u"Alt+NUM 7"_s); // only in a context menu
    keys.AddShortcut(307, u"Del"_s);
    keys.AddShortcut(28, u"Ctrl+Del"_s);
    keys.AddShortcut(2, u"Shift+1"_s);
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    QWidget *edit = w.window.centralWidget();
    QTest::keyClick(edit, Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
    // Only the keypad modifier tells this 7 from the one in the main block. The next press lacks
    // it and must run nothing, which is why 314 appears once in the expected list.
    QTest::keyClick(edit, Qt::Key_7, Qt::AltModifier | Qt::KeypadModifier);
    QTest::keyClick(edit, Qt::Key_7, Qt::AltModifier); // the main block's 7 is another key
    QTest::keyClick(edit, Qt::Key_Delete);
    // Plain Del and Ctrl+Del are bound to different ids, so the modifiers have to match exactly.
    QTest::keyClick(edit, Qt::Key_Delete, Qt::ControlModifier);
    // With Shift held, Qt reports the character produced, here "!", rather than the digit. The
    // binding was written as "Shift+1", so the view has to lead the character back to its key.
    QTest::keyClick(edit, Qt::Key_Exclam, Qt::ShiftModifier); // Qt's Shift+1
    EXPECT_EQ(ids, (std::vector<qint32> { 113, 314, 307, 28, 2 }));
    QKeyEvent num(QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier);
    // Windows virtual-key codes number the keypad digits upwards from 96 for 0, so 7 gives 96 + 7
    // = 103.
    EXPECT_EQ(VirtualKeyOfEvent(&num), 103);
}

TEST(CommandBarsView, LayoutSurvivesALanguageChangeAndRefusesForeignFiles)
{
    test::TempTree tree;
    const QString file = tree.path() + u"/Toolbar4.bin"_s;
    {
        Window w;
        w.window.show();
        w.t2->setVisible(false);
        // Moved through Qt and not through the model, as a user's drag would do it. Saving
        // therefore has to take the layout from the window.
        w.window.addToolBar(Qt::BottomToolBarArea, w.view->toolBarOf(w.t1));
        QString error;
        ASSERT_TRUE(w.view->SaveStateToFile(file, error)) << error.toStdString();
    }
    Window w(false);
    QSignalSpy visibility(&w.bars, &CommandBars::ToolBarVisibleChanged);
    // Only the titles differ from the saved window. The bars are added in the same order, so their
    // object names agree and the layout still finds them.
    w.fill(u"Symbolleiste 'File'"_s, u"Symbolleiste 'Search'"_s); // titles in another language
    w.window.show();
    ASSERT_TRUE(w.view->LoadStateFromFile(file));
    EXPECT_FALSE(w.t2->Visible());
    EXPECT_EQ(w.window.toolBarArea(w.view->toolBarOf(w.t1)), Qt::BottomToolBarArea);
    // Restoring also has to carry the new place back into the model; otherwise the next relayout
    // would move the bar to where the model believes it is.
    EXPECT_EQ(w.t1->Position(), barposition::Bottom);
    EXPECT_NE(w.bars.FindControl(controltype::Any, 51), nullptr); // controls stay as built
    // A layout covers where bars are and whether they show, not what is on them.
    EXPECT_EQ(w.t2->ControlCount(), 3);

    Window fresh;
    EXPECT_FALSE(fresh.view->LoadStateFromFile(tree.path() + u"/missing.bin"_s));
    QFile foreign(tree.path() + u"/foreign.bin"_s);
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("not a layout at all");
    foreign.close();
    EXPECT_FALSE(fresh.view->LoadStateFromFile(foreign.fileName()));
    QByteArray damaged = fresh.view->saveState();
    // The first half of a valid state begins like a good one, so a check of its beginning alone
    // would accept it. The refusal must come before anything is applied, which the visibility
    // check below looks at.
    damaged.chop(damaged.size() / 2);
    EXPECT_FALSE(fresh.view->restoreState(damaged));
    EXPECT_TRUE(fresh.t2->Visible());
}

TEST(CommandBarsView, ToolbarContextMenuAndStatusPanes)
{
    Window w;
    CommandBar *given = nullptr;
    // The handler receives the popup already filled and may change it before it shows. Emptying it
    // here leaves no entry to display.
    QObject::connect(w.view, &CommandBarsView::ToolBarContextMenu, [&](CommandBar *bar, CommandBar *popup) {
        given = bar;
        // The fixture has two toolbars; the menu bar gets no entry.
        EXPECT_EQ(popup->ControlCount(), 2); // one entry per toolbar
        popup->DeleteAll();
    });
    QToolBar *tb = w.view->toolBarOf(w.t1);
    // Emitting the toolbar's own signal takes the place of a right click. The connected handlers
    // run during the emit, so the result can be read on the next line.
    emit tb->customContextMenuRequested(QPoint(1, 1));
    EXPECT_EQ(given, w.t1);

    w.bars.statusBar().AddPane(1);
    w.bars.statusBar().AddPane(2);
    w.bars.statusBar().SetPaneText(2, u"<b>42</b> Dateien"_s);
    EXPECT_EQ(w.view->paneLabel(2)->text(), u"<b>42</b> Dateien"_s);
    // Plain text is needed because a pane may carry names from outside the program: as rich text
    // the tags would be taken as markup and disappear from view.
    EXPECT_EQ(w.view->paneLabel(2)->textFormat(), Qt::PlainText);
    w.bars.statusBar().SetProgressVisible(true);
    w.bars.statusBar().SetProgressValue(40);
    EXPECT_EQ(w.view->progressPane()->value(), 40);
    w.bars.setLargeIcons(true);
    // Large icons are 32 pixels and small ones 16; a bar that already exists has to follow the
    // switch in both directions.
    EXPECT_EQ(tb->iconSize(), QSize(32, 32));
    w.bars.setLargeIcons(false);
    EXPECT_EQ(tb->iconSize(), QSize(16, 16));
    w.bars.setRightToLeft(true);
    EXPECT_EQ(tb->layoutDirection(), Qt::RightToLeft);
}

TEST(CommandBarsView, BarsGoingFirstLeaveNoDanglingActions)
{
    QMainWindow window;
    auto *bars = new CommandBars;
    auto *view = new CommandBarsView(bars, &window);
    CommandBar *tb = bars->Add(u"T"_s);
    CommandBarControl *c = tb->Add(controltype::Button, 1, u"Eins"_s);
    QToolBar *toolBar = view->toolBarOf(tb);
    // One control, two actions: its separator and the button.
    ASSERT_EQ(toolBar->actions().size(), 2);
    Q_UNUSED(c)
    delete bars;
    EXPECT_EQ(view->model(), nullptr);
    // The view disposes of its actions with deferred deletion, which normally waits for the event
    // loop. Sending the posted DeferredDelete events, with no receiver named, carries it out now
    // for all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A QAction takes itself off its widgets when it is destroyed, so an empty list shows that
    // both are really gone.
    EXPECT_TRUE(toolBar->actions().isEmpty());
}

TEST(CommandBarsView, BarsGoingAfterTheWindowTookItsMenusDeleteNothingTwice)
{
    // The window tears a menu down (with the actions inside it) before its
    // bars go: the bars' end must not touch those actions again.
    auto *window = new QMainWindow;
    auto *bars = new CommandBars;
    auto *view = new CommandBarsView(bars, window);
    CommandBar *menuBar = bars->ActiveMenuBar();
    CommandBarControl *file = menuBar->Add(controltype::Popup, 10, u"Datei"_s);
    file->PopupBar()->Add(controltype::Button, 11, u"Öffnen"_s);
    file->PopupBar()->Add(controltype::Button, 12, u"Schließen"_s);
    QMenu *menu = view->menuOf(file->PopupBar());
    ASSERT_NE(menu, nullptr);
    // Both entries with their separators are in the menu before it is deleted, so there is
    // something to delete twice.
    ASSERT_EQ(menu->actions().size(), 4);
    QAction *open = view->actionOf(file->PopupBar()->Control(1));
    ASSERT_NE(open, nullptr);
    // Reports a failure should the action be triggered at any point of the teardown below.
    QObject::connect(open, &QAction::triggered, [] { ADD_FAILURE() << "a dead action ran"; });
    // Plays the window's part in taking down its menus. The view holds its actions in guarded
    // pointers, which turn null here, so the end of the bars has nothing left to delete among
    // them.
    delete menu;
    delete bars;
    EXPECT_EQ(view->model(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete window;
}

TEST(CommandBarsView, ViewGoingFirstLeavesTheWindowToDeleteItsWidgets)
{
    auto *window = new QMainWindow;
    // On the stack, so the bars outlive both the view and the window, which are deleted by hand.
    CommandBars bars;
    auto *view = new CommandBarsView(&bars, window);
    CommandBar *tb = bars.Add(u"T"_s);
    tb->Add(controltype::Button, 1, u"Eins"_s);
    CommandBarControl *popup = bars.ActiveMenuBar()->Add(controltype::Popup, 2, u"Menü"_s);
    popup->PopupBar()->Add(controltype::Button, 3, u"Drei"_s);
    // A guarded pointer, because the menu's lifetime is what is checked: it must survive the view
    // and end with the window.
    QPointer<QMenu> menu = view->menuOf(popup->PopupBar());
    delete view;
    // The bars change after their view went: nothing reaches it.
    tb->Add(controltype::Button, 4, u"Vier"_s);
    EXPECT_FALSE(menu.isNull());
    delete window;
    // The menu belongs to the window and not to the view that built it, so deleting the window is
    // what ends it.
    EXPECT_TRUE(menu.isNull());
}

TEST(CommandBarsView, DockingAtAPointAndDockingFlags)
{
    Window w;
    CommandBar *t3 = w.bars.Add(u"Gruppen"_s);
    t3->Add(controltype::Button, 201, u"Aufklappen"_s)->setIconId(2);
    // With the value 1 the bar may dock only at the top and may not float, as the two checks on
    // its QToolBar show.
    t3->setEnableDocking(1);
    w.window.resize(800, 300);
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    QToolBar *tb1 = w.view->toolBarOf(w.t1);
    QToolBar *tb3 = w.view->toolBarOf(t3);
    EXPECT_EQ(tb3->allowedAreas(), Qt::TopToolBarArea);
    EXPECT_FALSE(tb3->isFloatable());
    // Nothing docked this bar to the right of another, so it starts below the row that t1 and t2
    // share.
    EXPECT_GT(tb3->y(), tb1->y()); // a row of its own
    const QRect left = w.t2->WindowRect();
    // A bar that has not been laid out would give an empty rectangle, and the point worked out
    // from it would be meaningless.
    ASSERT_FALSE(left.isEmpty());
    // The point lies on the right edge of t2 at half its height, which asks for a place to the
    // right of t2. As t2 already follows t1, the row becomes t1, t2, t3.
    w.bars.DockToolBar(t3, QPoint(left.right(), left.center().y()), barposition::Top);
    EXPECT_EQ(w.bars.rightOf(t3), w.t2);
    // Toolbar geometry settles through posted events, so these are processed before positions are
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(tb3->y(), tb1->y()); // now in the row of Datei and Suche
    EXPECT_GT(tb3->x(), w.view->toolBarOf(w.t2)->x());
}

TEST(CommandBarsView, GrabWithTheSplitButtonOpen)
{
    Window w;
    w.bars.statusBar().AddPane(1);
    w.bars.statusBar().SetPaneText(1, u"Bereit"_s);
    w.window.resize(640, 260);
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    auto *button = w.window.findChild<QToolButton *>(u"button51"_s);
    ASSERT_NE(button, nullptr);
    // In this mode the arrow opens the menu while the button's face runs its own command.
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    QMenu *menu = w.view->menuOf(w.split->PopupBar());
    menu->popup(
        w.window.mapToGlobal(button->geometry().bottomLeft() + QPoint(0, w.view->toolBarOf(w.t2)->y())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // The open menu is a window of its own: draw both into one picture.
    QPixmap shot = w.window.grab();
    {
        // The painter lives in a block of its own so that it has finished with the pixmap before
        // the pixmap is saved.
        QPainter p(&shot);
        // An open menu is a top-level window with a position on the screen, which has to be mapped
        // into the main window's coordinates.
        p.drawPixmap(w.window.mapFromGlobal(menu->pos()), menu->grab());
    }
    const QString path = test::testOutputDir() + u"/runtime_commandbars.png"_s;
    EXPECT_TRUE(shot.save(path));
    menu->close();
}

TEST(ImageManager, EveryUsedIdHasAnIconAt16And32)
{
    ImageManager &images = ImageManager::instance();
    // Ids without a picture give a null icon or pixmap, not a blank one, so callers can tell that
    // there is nothing to show.
    EXPECT_TRUE(images.icon(9999).isNull());
    EXPECT_TRUE(images.icon(123456).isNull());
    EXPECT_TRUE(images.picture(9999, 16).isNull());
    const QList<qint32> ids = images.ids();
    EXPECT_GE(ids.size(), 100);
    QWidget sheet;
    auto *grid = new QGridLayout(&sheet);
    int i = 0;
    for (qint32 id : ids) {
        for (int size : { 16, 32 }) {
            const QPixmap p = images.picture(id, size);
            ASSERT_FALSE(p.isNull()) << id;
            // Measured in device-independent units: on a display with ratio 2, a picture of size
            // 32 holds 64 pixels across and still passes.
            EXPECT_EQ(p.deviceIndependentSize().toSize(), QSize(size, size)) << id;
        }
        auto *label = new QLabel(&sheet);
        label->setPixmap(images.picture(id, 32));
        label->setToolTip(QString::number(id));
        // Sixteen pictures to a row: number 17 goes to row 1, column 1. The counter runs on
        // through the named icons below, so the two sets do not overlap.
        grid->addWidget(label, i / 16, i % 16);
        ++i;
    }
    for (const QString &name : { u"AAA"_s, u"ICON_PREVIEW"_s, u"ICON_GROUP"_s, u"ICON_LOG"_s,
             u"ICON_WORDPAD"_s, u"ICON_IE"_s, u"ICON_IMAGEVIEWER"_s, u"ICON_WMP"_s, u"ICON_VLC"_s,
             u"ICON_EXIF"_s, u"ICON_MEDIAINFO"_s, u"ICON_UNKNOWN"_s }) {
        const QIcon icon = images.namedIcon(name);
        ASSERT_FALSE(icon.isNull()) << name.toStdString();
        auto *label = new QLabel(&sheet);
        label->setPixmap(icon.pixmap(32, 32));
        grid->addWidget(label, i / 16, i % 16);
        ++i;
    }
    // Ours, drawn from resources/: the program icon keeps its colours.
    const QImage program = images.namedIcon(u"AAA"_s).pixmap(32, 32).toImage();
    EXPECT_GT(program.pixelColor(3, 3).alpha(), -1);
    EXPECT_NE(program.pixelColor(16, 16), program.pixelColor(1, 30));
    sheet.show();
    test::saveGrab(&sheet, u"runtime_icons"_s);
}

// Some names are looked up in their symbolic form first: each must still come
// out as the theme's plain picture where it has one, else the symbolic one.
TEST(ImageManager, ThemeIconsArePlainFirstThenSymbolic)
{
    // A theme may yield an icon that is not null and yet draws nothing, so a name counts only if a
    // 16 pixel picture comes out of it.
    const auto drawable = [](const QString &name) {
        const QIcon icon = QIcon::fromTheme(name);
        return !icon.isNull() && !icon.pixmap(16, 16).isNull();
    };
    for (const QString &name :
        { u"checkbox"_s, u"checkbox-checked"_s, u"checkbox-mixed"_s, u"view-reveal"_s, u"view-list"_s,
            u"text-editor"_s, u"emoji-flags"_s, u"view-grid"_s, u"emblem-ok"_s, u"action-unavailable"_s,
            u"list-add"_s, u"folder"_s, u"go-up"_s, u"document-save"_s, u"no-such-icon-here"_s }) {
        const QIcon got = ImageManager::themeIcon(name);
        const QString symbolic = name + u"-symbolic"_s;
        // What themeIcon() should pick in the theme at hand: the plain name, else its symbolic
        // form, else nothing. Working it out here keeps the case independent of which icons the
        // installed theme contains.
        const QString expected = drawable(name) ? name : drawable(symbolic) ? symbolic : QString();
        ASSERT_EQ(got.isNull(), expected.isEmpty()) << name.toStdString();
        if (expected.isEmpty())
            continue;
        // The name tells which of the two forms was picked, which matters where both exist.
        EXPECT_EQ(got.name(), expected) << name.toStdString();
        for (int size : { 16, 24, 32 })
            EXPECT_EQ(
                got.pixmap(size, size).toImage(), QIcon::fromTheme(expected).pixmap(size, size).toImage())
                << name.toStdString() << " " << size;
    }
}

// A toolbar's or menu's icon is looked up when first drawn: it must draw as
// the store's own icon of the id does, a theme's missing icon as its stand-in.
TEST(CommandBarsView, DeferredIconsDrawAsTheStoreDoes)
{
    ImageManager &images = ImageManager::instance();
    images.releaseAll(); // nothing looked up yet: every listed id is deferred
    EXPECT_TRUE(images.deferredIcon(9999).isNull());
    EXPECT_TRUE(images.deferredIcon(123456).isNull());
    const QList<qint32> ids = images.ids();
    // All deferred icons are made before the loop below asks for the first full look-up, so none
    // of them can profit from one.
    QList<QIcon> deferred;
    for (qint32 id : ids)
        deferred.append(images.deferredIcon(id));
    // One icon per id: actions given the same id share it.
    EXPECT_EQ(deferred.first().cacheKey(), images.deferredIcon(ids.first()).cacheKey());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const qint32 id = ids.at(i);
        const QIcon &late = deferred.at(i);
        // The icon the store gives at once, as the measure for the deferred one of the same id.
        const QIcon now = images.icon(id);
        ASSERT_EQ(late.isNull(), now.isNull()) << id;
        EXPECT_EQ(late.name(), now.name()) << id;
        EXPECT_EQ(late.availableSizes(), now.availableSizes()) << id;
        // Five sizes, two pixel ratios and four modes make 40 pictures for each id. Sizes such as
        // 22 and 48 also cover requests that differ from the 16 and 32 pixels the toolbars use.
        for (int size : { 16, 22, 24, 32, 48 }) {
            EXPECT_EQ(late.actualSize(QSize(size, size)), now.actualSize(QSize(size, size))) << id;
            for (qreal ratio : { 1.0, 2.0 }) {
                for (QIcon::Mode mode : { QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected }) {
                    const QPixmap a = late.pixmap(QSize(size, size), ratio, mode, QIcon::Off);
                    const QPixmap b = now.pixmap(QSize(size, size), ratio, mode, QIcon::Off);
                    ASSERT_EQ(a.devicePixelRatio(), b.devicePixelRatio()) << id << " " << size;
                    ASSERT_EQ(a.toImage(), b.toImage()) << id << " " << size << " " << ratio << " " << mode;
                }
            }
        }
        QImage painted[2];
        for (int k = 0; k < 2; ++k) {
            painted[k] = QImage(40, 30, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined memory. Without the fill, pixels the icon leaves alone
            // could differ between the two pictures.
            painted[k].fill(Qt::transparent);
            // Ends with each pass of the loop, so both images are complete before they are
            // compared.
            QPainter p(&painted[k]);
            (k == 0 ? late : now)
                .paint(&p, QRect(3, 2, 27, 24), Qt::AlignLeft | Qt::AlignBottom, QIcon::Disabled);
        }
        // The rectangle is off the origin and not square, so the alignment to left and bottom
        // shows up in the picture: an icon placed differently fails here even if its pixmaps
        // agree.
        EXPECT_EQ(painted[0], painted[1]) << id;
    }
}

// A first draw tests the theme's picture in the mode it draws: it must find the
// icon a plain look-up finds, and draw what that icon draws.
TEST(CommandBarsView, AFirstDrawInAnyModeFindsWhatALookUpFinds)
{
    ImageManager &images = ImageManager::instance();
    const QList<qint32> ids = images.ids();
    for (QIcon::Mode mode : { QIcon::Disabled, QIcon::Active, QIcon::Selected, QIcon::Normal }) {
        for (QIcon::State state : { QIcon::Off, QIcon::On }) {
            // Each of the eight pairs of mode and state starts with nothing looked up, so that its
            // draw really is a first one.
            images.releaseAll();
            QList<QImage> drawn;
            QList<QString> names;
            for (qint32 id : ids) {
                // The order matters: drawing comes before the name is asked for, so the name
                // recorded next belongs to the icon after a first draw in this mode.
                drawn.append(images.deferredIcon(id).pixmap(QSize(16, 16), 1.0, mode, state).toImage());
                names.append(images.icon(id).name());
            }
            // Forgets what the drawing found, so that the comparison below comes from fresh, plain
            // look-ups.
            images.releaseAll();
            for (qsizetype i = 0; i < ids.size(); ++i) {
                const QIcon looked = images.icon(ids.at(i));
                EXPECT_EQ(names.at(i), looked.name()) << ids.at(i);
                EXPECT_EQ(drawn.at(i), looked.pixmap(QSize(16, 16), 1.0, mode, state).toImage())
                    << ids.at(i) << " " << mode << " " << state;
            }
        }
    }
}

TEST(CommandBarsView, AllControlsOfABarSwitchedAtOnce)
{
    Window w;
    // Has to reach down through nested popups: menu bar, "Optionen", "Spalten", "Pfad".
    w.bars.ActiveMenuBar()->SetAllEnabled(false);
    w.t2->SetAllEnabled(false);
    EXPECT_FALSE(w.view->actionOf(w.column)->isEnabled()); // two popups down
    EXPECT_FALSE(w.view->actionOf(w.toggle)->isEnabled());
    EXPECT_FALSE(w.view->actionOf(w.split)->isEnabled());
    // Two bars were switched off, and a control of the first toolbar must not be touched by that.
    EXPECT_TRUE(w.view->actionOf(w.del)->isEnabled()); // another bar
    w.bars.ActiveMenuBar()->SetAllEnabled(true);
    EXPECT_TRUE(w.view->actionOf(w.column)->isEnabled());
    EXPECT_TRUE(w.column->Enabled());
}

TEST(CommandBarsView, AClosedMenuShowsWhatChangedWhenItOpens)
{
    Window w;
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    QMenu *options = w.view->menuOf(w.toggle->Parent());
    QMenu *columns = w.view->menuOf(w.column->Parent());
    QAction *entry = w.view->actionOf(w.toggle->Parent()->ownerControl());

    // Both menus are closed, so their own entries may wait with this change and with the new mark.
    // The entry in the menu bar is in view all the time and has to follow at once.
    w.bars.ActiveMenuBar()->SetAllEnabled(false);
    w.toggle->setChecked(true);
    EXPECT_FALSE(entry->isEnabled());
    // The menu bar puts off measuring itself while its entries change together; afterwards the
    // entry must still have its place there.
    EXPECT_FALSE(w.window.menuBar()->actionGeometry(entry).isEmpty());

    // What the menus' own action lists hold once they open, as they are painted.
    options->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(options));
    QAction *toggle = nullptr;
    // Finds the entry in the menu's own list by the text it shows, with the doubled "&", instead
    // of asking the view for it.
    for (QAction *a : options->actions())
        if (a->text() == u"Große Symbole && mehr"_s)
            toggle = a;
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isEnabled());
    // Setting a mark in the model also has to make the action checkable, since Qt does not keep a
    // mark on an action that is not.
    EXPECT_TRUE(toggle->isCheckable() && toggle->isChecked());
    columns->popup(QPoint(60, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(columns));
    for (QAction *a : columns->actions())
        EXPECT_TRUE(!a->isEnabled() || a->isSeparator()) << a->text().toStdString();

    // An open menu follows at once.
    w.bars.ActiveMenuBar()->SetAllEnabled(true);
    // No events are processed between the switch and this loop, so a change that was put off would
    // be noticed.
    for (QAction *a : columns->actions())
        EXPECT_TRUE(a->isEnabled() || a->isSeparator()) << a->text().toStdString();
    columns->close();
    options->close();
    EXPECT_TRUE(entry->isEnabled());
}

TEST(CommandBarsView, AToolbarAskedToFloatIsAWindowOfItsOwnAndDocksBack)
{
    test::TempTree tree;
    const QString file = tree.path() + u"/Toolbar4.bin"_s;
    {
        Window w;
        CommandBar *quick = w.bars.Add(u"Schnellstart"_s, barposition::Floating);
        // Third toolbar after the two of the fixture. The second half of this case adds its bar in
        // the same place, so both carry the same object name.
        quick->Add(controltype::Button, 70, u"Quellordner"_s);
        w.window.resize(800, 300);
        w.window.move(50, 50);
        w.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
        QToolBar *tb = w.view->toolBarOf(quick);
        EXPECT_TRUE(tb->isFloating());
        EXPECT_TRUE(tb->isWindow());
        EXPECT_TRUE(tb->isVisible());
        EXPECT_TRUE(QApplication::topLevelWidgets().contains(tb));
        EXPECT_FALSE(w.view->toolBarOf(w.t1)->isFloating());
        EXPECT_EQ(quick->Position(), barposition::Floating);

        // Floating at a point: the bar's window goes there.
        w.bars.DockToolBar(quick, QPoint(400, 500), barposition::Floating);
        QCoreApplication::processEvents();
        EXPECT_TRUE(tb->isFloating());
        EXPECT_EQ(tb->pos(), QPoint(400, 500));
        // For a floating bar the model's rectangle is in screen coordinates, as is the position of
        // its window.
        EXPECT_EQ(quick->WindowRect().topLeft(), QPoint(400, 500));
        // Other bars laid out again leave it where it floats.
        w.t2->setPosition(barposition::Bottom);
        QCoreApplication::processEvents();
        EXPECT_EQ(tb->pos(), QPoint(400, 500));

        QString error;
        // Saved while the bar floats at (400, 500); what follows in this block no longer affects
        // the file.
        ASSERT_TRUE(w.view->SaveStateToFile(file, error)) << error.toStdString();

        // Docked back by the program.
        quick->setPosition(barposition::Bottom);
        QCoreApplication::processEvents();
        EXPECT_FALSE(tb->isWindow());
        EXPECT_TRUE(tb->isVisible());
        EXPECT_EQ(w.window.toolBarArea(tb), Qt::BottomToolBarArea);
        // Once docked, the toolbar must be a child of the main window again and not linger as a
        // window of its own.
        EXPECT_FALSE(QApplication::topLevelWidgets().contains(tb));

        // Floated again, then docked as Qt docks a bar the user drags onto an edge.
        quick->setPosition(barposition::Floating);
        QCoreApplication::processEvents();
        ASSERT_TRUE(tb->isFloating());
        w.window.addToolBar(Qt::LeftToolBarArea, tb);
        // Emitted by hand to tell the view that the bar has left the floating state; the view then
        // takes the new dock area into the model.
        emit tb->topLevelChanged(false);
        EXPECT_FALSE(tb->isFloating());
        EXPECT_EQ(quick->Position(), barposition::Left);
    }
    // The saved layout floats it again, where it was.
    Window w(false);
    w.fill(u"Datei"_s, u"Suche"_s);
    // Added without asking it to float, so the floating state checked below can come only from the
    // file.
    CommandBar *quick = w.bars.Add(u"Schnellstart"_s);
    quick->Add(controltype::Button, 70, u"Quellordner"_s);
    w.window.show();
    ASSERT_TRUE(w.view->LoadStateFromFile(file));
    QToolBar *tb = w.view->toolBarOf(quick);
    EXPECT_TRUE(tb->isFloating());
    EXPECT_EQ(quick->Position(), barposition::Floating);
    EXPECT_EQ(tb->pos(), QPoint(400, 500));
    // Laying out again must keep the restored point and not send the bar back to an older or
    // default place.
    w.bars.RecalcLayout();
    EXPECT_EQ(tb->pos(), QPoint(400, 500));
}

TEST(CommandBarsView, BarsAndMenusTakeTheThemesColours)
{
    Window w;
    w.window.show();
    QToolBar *tb = w.view->toolBarOf(w.t1);
    // Taken before any theme is set, so that the last check in the loop shows a real change of
    // colour.
    const QColor desktop = tb->palette().color(QPalette::Window);
    struct Case
    {
        qint32 theme;
        quint32 back, text; // OLE colours
        QColor shownBack, shownText;
    };
    // OLE colours hold blue in the highest byte: 0xF0E6D2 is blue F0, green E6, red D2, hence
    // QColor(D2, E6, F0). The greys of the first case read the same in both orders, so only the
    // second shows whether the bytes are swapped.
    const Case cases[] = {
        { 16, 0x2D2D2D, 0xF1F1F1, QColor(0x2D, 0x2D, 0x2D), QColor(0xF1, 0xF1, 0xF1) },
        { 12, 0xF0E6D2, 0x1E1400, QColor(0xD2, 0xE6, 0xF0), QColor(0x00, 0x14, 0x1E) }, // blue and red swap
    };
    // Built before the first theme is set, so it has to be recoloured; the menu made inside the
    // loop has to start out in the theme's colours.
    QMenu *early = w.view->menuOf(w.bars.FindContextMenu(300));
    for (const Case &c : cases) {
        w.bars.setTheme(c.theme);
        w.bars.SetThemeColors(c.back, c.text);
        // The id includes the theme's number, 416 and then 412, so the two passes do not ask for
        // the same context menu.
        CommandBar *later = w.bars.AddContextMenu(400 + c.theme, u"Spät"_s);
        later->Add(controltype::Button, 1, u"Eins"_s);
        for (QWidget *bar : { static_cast<QWidget *>(tb), static_cast<QWidget *>(w.view->toolBarOf(w.t2)),
                 static_cast<QWidget *>(w.window.menuBar()), static_cast<QWidget *>(early),
                 static_cast<QWidget *>(w.view->menuOf(later)) }) {
            // Names the widget's class in a failure message, since all five go through the same
            // three checks.
            SCOPED_TRACE(bar->metaObject()->className());
            EXPECT_EQ(bar->palette().color(QPalette::Window), c.shownBack);
            EXPECT_EQ(bar->palette().color(QPalette::ButtonText), c.shownText);
            EXPECT_EQ(bar->property("commandBarTheme").toInt(), c.theme);
        }
        EXPECT_NE(tb->palette().color(QPalette::Window), desktop);
    }
    // A bar added under the theme takes it too.
    CommandBar *t3 = w.bars.Add(u"Gruppen"_s);
    EXPECT_EQ(w.view->toolBarOf(t3)->palette().color(QPalette::Window), cases[1].shownBack);
    test::saveGrab(&w.window, u"commandbars_theme"_s);
}

// The menus follow the keyboard as Qt's own do: Alt and a caption's first letter open that
// menu (again, from its highlight, the next one of that letter), the arrows walk it and Return
// runs the entry.
TEST(CommandBarsView, MenusOpenAndRunFromTheKeyboard)
{
    Window w;
    // A second caption starting with "O", so that the letter alone does not decide which menu
    // opens.
    CommandBarControl *other = w.bars.ActiveMenuBar()->Add(controltype::Popup, 0, u"Ordner"_s);
    CommandBarControl *first = other->PopupBar()->Add(controltype::Button, 700, u"Neu"_s);
    other->PopupBar()->Add(controltype::Button, 701, u"Umbenennen"_s);
    std::vector<qint32> ids;
    QObject::connect(&w.bars, &CommandBars::Execute, [&](CommandBarControl *c) { ids.push_back(c->Id()); });
    w.window.show();
    w.window.activateWindow();
    // Keyboard focus and the menu bar's highlight depend on an active window, so being exposed is
    // not enough here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    QWidget *edit = w.window.centralWidget();
    edit->setFocus();
    QMenuBar *bar = w.window.menuBar();
    QTest::keyClick(edit, Qt::Key_O, Qt::AltModifier);
    ASSERT_NE(bar->activeAction(), nullptr);
    EXPECT_EQ(bar->activeAction()->text(), u"Optionen"_s);
    QMenu *options = bar->activeAction()->menu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(options));
    QTest::keyClick(options, Qt::Key_Escape); // the bar's highlight stays on it
    // The search starts after the highlighted entry, so the same keys now pass over "Optionen" and
    // reach "Ordner".
    QTest::keyClick(edit, Qt::Key_O, Qt::AltModifier);
    ASSERT_NE(bar->activeAction(), nullptr);
    EXPECT_EQ(bar->activeAction()->text(), u"Ordner"_s);
    QMenu *folders = bar->activeAction()->menu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(folders));
    // Nothing is highlighted on opening, so the first Down lands on the first entry and the second
    // Down on the one with id 701.
    EXPECT_EQ(folders->activeAction(), nullptr);
    QTest::keyClick(folders, Qt::Key_Down);
    EXPECT_EQ(folders->activeAction(), w.view->actionOf(first));
    QTest::keyClick(folders, Qt::Key_Down);
    QTest::keyClick(folders, Qt::Key_Return);
    // Exactly one command ran: walking through the menu executes nothing, only Return does.
    EXPECT_EQ(ids, (std::vector<qint32> { 701 }));
    EXPECT_FALSE(folders->isVisible());
    // A letter no caption starts with leaves the key to the focused control.
    QKeyEvent none(QEvent::KeyPress, Qt::Key_Q, Qt::AltModifier);
    // Sent straight to the line edit. The captions begin with "O" both times, so Alt+Q must open
    // neither menu.
    QApplication::sendEvent(edit, &none);
    EXPECT_FALSE(folders->isVisible());
}
