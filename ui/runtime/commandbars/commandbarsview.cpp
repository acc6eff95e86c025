/*
 * Shows a CommandBars model as the menu bar, toolbars, menus and status bar of a QMainWindow, and
 * carries clicks, keys and toolbar drags back to it. A control whose bar has a widget gets a
 * separator and an action, kept together in m_items; model signals lead through applyItem to
 * applyNow, which copies the control's state onto them. Popup menus are built by menuOf when
 * needed, and updates to a closed one may wait until it is about to show. While m_relayouting is
 * set, toolbar signals are taken as the view's own doing and are not written back to the model.
 */
#include "ui/runtime/commandbars/commandbarsview.h"

#include "ui/runtime/commandbars/imagemanager.h"
#include "ui/runtime/commandbars/keyevent.h"
#include "ui/runtime/commandbars/toolbarbevel.h"

#include <QApplication>
#include <QColor>
#include <QDataStream>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <utility>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Written before the window's state, so a file of another kind restores nothing.
constexpr quint32 kStateMagic = 0x564C4242; // "VLBB"
// Used both for the header and for QMainWindow's own state, so raising it makes restoreState
// refuse files saved under the former number.
constexpr int kStateVersion = 1;
// An icon id meaning "no icon"; negative ids are treated the same way.
constexpr qint32 kNoIcon = 9999;

// Captions are kept as given (folder paths among them); only the view escapes "&".
QString shownCaption(const QString &caption)
{
    QString text = caption;
    // "A & B" becomes "A && B", which Qt draws with one "&"; a single one would vanish and
    // underline the character after it.
    return text.replace(u'&', u"&&"_s);
}

// Floating and unknown positions give the top area, so a bar that is to float can still be docked
// first, as addToolBar and relayout do.
Qt::ToolBarArea areaOf(qint32 position)
{
    switch (position) {
    case barposition::Bottom:
        return Qt::BottomToolBarArea;
    case barposition::Left:
        return Qt::LeftToolBarArea;
    case barposition::Right:
        return Qt::RightToolBarArea;
    default:
        return Qt::TopToolBarArea;
    }
}

// What Qt itself does when the user drags a bar out: the bar becomes a frameless
// tool window that the main window's layout still holds, so a drag docks it back
// and the layout file records it as floating.
void setToolBarFloating(QToolBar *toolBar, const QPoint &topLeft)
{
    // Noted before the flags change, because setWindowFlags hides the widget and isHidden() would
    // no longer tell what was wanted.
    const bool shown = !toolBar->isHidden();
    const bool wasFloating = toolBar->isFloating();
    toolBar->hide();
    toolBar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    toolBar->setGeometry(QRect(topLeft, toolBar->sizeHint()));
    if (shown)
        toolBar->show();
    // Signalled only on the step from docked to floating; moving a bar that floats already stays
    // silent.
    if (!wasFloating)
        emit toolBar->topLevelChanged(true);
}

// The lowest byte is red and the third is blue: 0x102030 gives red 0x30, green 0x20, blue 0x10.
QColor fromOle(quint32 ole)
{
    return QColor(int(ole & 0xFF), int((ole >> 8) & 0xFF), int((ole >> 16) & 0xFF));
}

// The reverse of areaOf for docked bars. Floating has no area, so callers test isFloating() before
// they come here.
qint32 positionOfArea(Qt::ToolBarArea area)
{
    switch (area) {
    case Qt::BottomToolBarArea:
        return barposition::Bottom;
    case Qt::LeftToolBarArea:
        return barposition::Left;
    case Qt::RightToolBarArea:
        return barposition::Right;
    default:
        return barposition::Top;
    }
}

// A line edit inside a toolbar or menu that writes typed text to its control. The control is the
// context object of the connections, so they end when it is destroyed. The action owns its default
// widget, and the edit goes with it.
class EditAction final : public QWidgetAction
{
public:
    EditAction(CommandBarControl *control, QObject *parent)
        : QWidgetAction(parent)
    {
        auto *edit = new QLineEdit;
        edit->setObjectName(u"edit"_s + QString::number(control->Id()));
        // textEdited comes only from the user's typing, not from setText, so a text set by
        // applyNow raises no EditChanged. The control gets the text first, so that a handler of
        // the notification reads the new one.
        QObject::connect(edit, &QLineEdit::textEdited, control, [control](const QString &text) {
            control->setText(text);
            control->bars()->fireControlNotify(control, notify::EditChanged);
        });
        // Qt also sends editingFinished on Return, while the box still has the focus; the focus
        // test lets only a real loss through.
        QObject::connect(edit, &QLineEdit::editingFinished, control, [control, edit] {
            if (!edit->hasFocus())
                control->bars()->fireControlNotify(control, notify::EditLostFocus);
        });
        QObject::connect(edit, &QLineEdit::returnPressed, control, [control] { control->Execute(); });
        m_edit = edit;
        // The parent is the container that addControl passes in. In a toolbar the edit stands
        // alone, and m_caption stays null.
        if (!qobject_cast<QMenu *>(parent)) {
            setDefaultWidget(edit);
            return;
        }
        // A menu shows an action's widget alone: the box's caption stands beside it.
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(6, 2, 6, 2);
        m_caption = new QLabel(row);
        m_caption->setTextFormat(Qt::PlainText);
        layout->addWidget(m_caption);
        layout->addWidget(edit);
        layout->addStretch();
        // Focus given to the row as a whole has to land in the box.
        row->setFocusProxy(edit);
        setDefaultWidget(row);
    }
    QLineEdit *edit() const { return m_edit; }
    // Does nothing in a toolbar, where there is no caption label. An empty caption hides the
    // label, so it takes no room before the box.
    void setCaption(const QString &caption)
    {
        if (m_caption) {
            m_caption->setText(caption);
            m_caption->setVisible(!caption.isEmpty());
        }
    }

private:
    QLineEdit *m_edit;
    QLabel *m_caption = nullptr;
};

// A caption shown as a plain text label. addControl uses it in toolbars only; a label control in a
// menu becomes an ordinary action.
class LabelAction final : public QWidgetAction
{
public:
    explicit LabelAction(QObject *parent)
        : QWidgetAction(parent)
    {
        m_label = new QLabel;
        m_label->setTextFormat(Qt::PlainText);
        m_label->setContentsMargins(4, 0, 4, 0);
        setDefaultWidget(m_label);
    }
    QLabel *label() const { return m_label; }

private:
    QLabel *m_label;
};

} // namespace

// The view is a child of the window. The model's signals are connected first, then whatever the
// model already holds gets its widgets, toolbars before controls.
CommandBarsView::CommandBarsView(CommandBars *model, QMainWindow *window)
    : QObject(window)
    , m_model(model)
    , m_window(window)
{
    QMenuBar *menuBar = window->menuBar();
    menuBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(menuBar, &QWidget::customContextMenuRequested, this, [this, menuBar](const QPoint &pos) {
        showToolBarMenu(m_model->ActiveMenuBar(), menuBar->mapToGlobal(pos));
    });
    connect(m_model, &CommandBars::barAdded, this, &CommandBarsView::addToolBar);
    connect(m_model, &CommandBars::barChanged, this, &CommandBarsView::applyBar);
    connect(m_model, &CommandBars::controlAdded, this, &CommandBarsView::addControl);
    connect(m_model, &CommandBars::controlRemoving, this, &CommandBarsView::removeControl);
    connect(m_model, &CommandBars::controlChanged, this, &CommandBarsView::apply);
    connect(m_model, &CommandBars::controlsChanged, this, &CommandBarsView::applyControls);
    connect(m_model, &CommandBars::optionsChanged, this, &CommandBarsView::applyOptions);
    connect(m_model, &CommandBars::layoutRequested, this, &CommandBarsView::relayout);
    connect(m_model, &CommandBars::popupRequested, this, &CommandBarsView::showPopup);
    // Bars that go before their window leave it without controls, never with
    // dangling ones. Nothing is deleted here: the bars may be going inside
    // their window's own teardown, which deletes these widgets itself. The
    // actions go dead at once and are deleted when the events run.
    connect(m_model, &QObject::destroyed, this, [this] { forgetModel(); });
    // Answers with the bar's place in screen coordinates. A hidden bar, or one without a toolbar
    // such as a popup, yields an empty rectangle.
    m_model->setGeometryProvider([this](const CommandBar *bar) -> QRect {
        QWidget *w = bar->kind() == CommandBar::MenuBar ? static_cast<QWidget *>(m_window->menuBar())
                                                        : static_cast<QWidget *>(m_toolBars.value(bar));
        if (!w || w->isHidden())
            return {};
        return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    });

    // Bars and controls made before the view.
    for (qint32 n = 2; n <= m_model->Count(); ++n)
        addToolBar(m_model->Item(n));
    // The toolbars had to exist before this, since addControl gives up on a control without a
    // container. Adding a popup control builds its menu and the actions in it; the later call for
    // those controls finds them in m_items and returns.
    const std::function<void(CommandBar *)> addAll = [&](CommandBar *bar) {
        for (CommandBarControl *c : bar->controls()) {
            addControl(c);
            if (c->PopupBar())
                addAll(c->PopupBar());
        }
    };
    for (qint32 n = 1; n <= m_model->Count(); ++n)
        addAll(m_model->Item(n));
    setupStatusBar();
    // Comes after the bars and menus are built, so that they all receive the font, icon size and
    // colours.
    applyOptions();
    window->installEventFilter(this);
    // Key presses go to whichever widget has the focus, so the filter sits on the application to
    // see them before that widget does.
    qApp->installEventFilter(this);
}

// Runs from the model's destroyed signal. The keys of these maps may point to objects already
// gone, so they are dropped without being followed, and only the Qt objects are touched.
void CommandBarsView::forgetModel()
{
    const auto retire = [this](QObject *object) {
        if (!object)
            return;
        // Its clicks reach nothing any more; no event goes to the widgets now.
        object->disconnect(this);
        object->deleteLater();
    };
    for (const Item &item : std::as_const(m_items)) {
        retire(item.separator);
        retire(item.action);
    }
    m_items.clear();
    m_controlOf.clear();
    // A menu that is gone already leaves a null QPointer, which retire passes over.
    for (const QPointer<QMenu> &menu : std::as_const(m_menus))
        retire(menu.data());
    m_menus.clear();
    m_pendingBars.clear();
    m_filledBars.clear();
}

CommandBarsView::~CommandBarsView()
{
    // The application outlives the view, so the filter is taken off here; the geometry provider
    // below is cleared because it captures this view.
    qApp->removeEventFilter(this);
    if (m_model)
        m_model->setGeometryProvider({});
}

// Null when the control has no action yet, as in a popup whose menu was never built. The casts are
// needed because a lookup that is const to the caller may first have to catch up on a postponed
// update.
QAction *CommandBarsView::actionOf(const CommandBarControl *control) const
{
    auto *self = const_cast<CommandBarsView *>(this);
    auto it = self->m_items.find(control);
    if (it == self->m_items.end())
        return nullptr;
    // Whoever asks for the action sees the control's present state.
    if (it->pending)
        self->applyNow(const_cast<CommandBarControl *>(control), *it);
    return it->action;
}

QToolBar *CommandBarsView::toolBarOf(const CommandBar *bar) const
{
    return m_toolBars.value(bar);
}

// Null for a popup or context menu that has no menu yet; addControl takes that as the sign to
// leave the control for later.
QWidget *CommandBarsView::containerOf(const CommandBar *bar) const
{
    switch (bar->kind()) {
    case CommandBar::MenuBar:
        return m_window->menuBar();
    case CommandBar::ToolBar:
        return m_toolBars.value(bar);
    default:
        return m_menus.value(bar).data(); // built when first shown
    }
}

// Gives the bar's menu, building it on the first call and applying postponed changes on later
// ones. Popups nested in it are built too, because addControl calls back here for each popup
// control.
QMenu *CommandBarsView::menuOf(CommandBar *bar)
{
    if (QMenu *menu = m_menus.value(bar)) {
        applyPending(bar);
        return menu;
    }
    auto *menu = new QMenu(m_window);
    menu->setTitle(shownCaption(bar->Title()));
    menu->setToolTipsVisible(true);
    menu->installEventFilter(this);
    applyLook(menu);
    // Must precede the loop below: addControl finds its container through m_menus and would
    // otherwise return without making an action.
    m_menus.insert(bar, menu);
    // Covers submenus as well, which Qt opens by itself without passing through menuOf.
    connect(menu, &QMenu::aboutToShow, this, [this, bar] { applyPending(bar); });
    for (CommandBarControl *c : bar->controls())
        addControl(c);
    return menu;
}

// Shows the bar's own actions in a menu of the caller's. They are shared, not copied, so one model
// change reaches both menus and a click takes the usual path.
void CommandBarsView::fillMenu(QMenu &menu, CommandBar *bar)
{
    // Qt deletes only actions that the cleared menu itself owns. The shared ones belong to the
    // bar's own menu and survive.
    menu.clear();
    menu.setToolTipsVisible(true);
    menu.installEventFilter(this);
    // The bar's actions now show in a menu of the caller's: they follow at once.
    m_filledBars.insert(bar);
    for (CommandBarControl *c : bar->controls()) {
        if (!m_items.contains(c)) {
            // A bar without a menu of its own yet: its actions are made here.
            QMenu *own = menuOf(bar);
            Q_UNUSED(own)
        }
        // Looked up after menuOf, which may only just have made the entry.
        auto it = m_items.find(c);
        if (it == m_items.end())
            continue;
        Item &item = *it;
        if (item.pending)
            applyNow(c, item);
        if (item.separator)
            menu.addAction(item.separator);
        if (item.action)
            menu.addAction(item.action);
    }
}

// Finds what a new control must stand in front of: the nearest later sibling that already has an
// action. With control 3 not yet shown, control 2 goes before control 4. Null means there is none,
// and insertAction then appends.
QAction *CommandBarsView::beforeAction(const CommandBarControl *control) const
{
    const CommandBar *bar = control->Parent();
    const qint32 index = control->Index();
    for (qint32 i = index + 1; i <= bar->ControlCount(); ++i) {
        const Item item = m_items.value(bar->Control(i));
        // The separator stands directly before its action, so it is the insertion point; going
        // between the two would split the pair.
        if (item.separator)
            return item.separator;
        if (item.action)
            return item.action;
    }
    return nullptr;
}

// Makes the action for one control and places it among its siblings. A second call for the same
// control returns at once, which the constructor's walk relies on. The entry has to be in m_items
// before apply at the end looks it up.
void CommandBarsView::addControl(CommandBarControl *control)
{
    QWidget *container = containerOf(control->Parent());
    if (!container || m_items.contains(control))
        return; // a popup's menu takes its controls when it is built
    const bool inToolBar = control->Parent()->kind() == CommandBar::ToolBar;
    Item item;
    if (control->Type() == controltype::Edit) {
        item.action = new EditAction(control, container);
    } else if (control->Type() == controltype::Label && inToolBar) {
        item.action = new LabelAction(container);
    } else {
        item.action = new QAction(container);
        if (control->isPopup()) {
            QMenu *menu = menuOf(control->PopupBar());
            item.action->setMenu(menu);
        }
        // Only ordinary actions are connected here: an edit executes through returnPressed, and a
        // toolbar label has no click.
        connect(item.action, &QAction::triggered, this, [this, control] { click(control); });
    }
    // Every control gets a separator, shown or not, so that starting or ending a group is a mere
    // change of visibility and inserts nothing.
    item.separator = new QAction(container);
    item.separator->setSeparator(true);
    m_controlOf.insert(item.action, control);
    m_items.insert(control, item);
    QAction *before = beforeAction(control);
    container->insertAction(before, item.separator);
    container->insertAction(before, item.action);
    if (auto *toolBar = qobject_cast<QToolBar *>(container)) {
        // The toolbar makes its button during insertAction, so this cannot be asked earlier. For
        // an edit or label the widget is no tool button and the cast gives null.
        if (auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(item.action))) {
            // With InstantPopup the whole button opens the menu and is never a click of its own;
            // with MenuButtonPopup only the arrow does, and the rest triggers the action.
            if (control->Type() == controltype::ButtonPopup || control->Type() == controltype::Popup)
                button->setPopupMode(QToolButton::InstantPopup);
            else if (control->Type() == controltype::SplitButtonPopup)
                button->setPopupMode(QToolButton::MenuButtonPopup);
            button->setObjectName(u"button"_s + QString::number(control->Id()));
        }
    }
    apply(control);
}

// Drops everything kept under the control and its popup bar, so that no map holds a key to an
// object about to go.
void CommandBarsView::removeControl(CommandBarControl *control)
{
    const Item item = m_items.take(control);
    m_controlOf.remove(item.action);
    if (CommandBar *popup = control->PopupBar()) {
        if (QMenu *menu = m_menus.take(popup))
            menu->deleteLater();
        m_pendingBars.remove(popup);
        m_filledBars.remove(popup);
    }
    delete item.separator;
    delete item.action;
}

// Updates a whole bar, popups included. On a menu bar drawn by Qt, eventFilter swallows the
// ActionChanged events meanwhile, so the bar reacts once instead of once per changed action. The
// test of m_holdMenuBar keeps a nested call from ending the hold early.
void CommandBarsView::applyControls(CommandBar *bar)
{
    QMenuBar *menuBar = m_window->menuBar();
    const bool hold = bar->kind() == CommandBar::MenuBar && !m_holdMenuBar && !menuBar->isNativeMenuBar();
    if (!hold) {
        applyEach(bar);
        return;
    }
    m_holdMenuBar = true;
    applyEach(bar);
    m_holdMenuBar = false;
    // Only the last held action is kept, and null means nothing changed. The hold is already off
    // here, so eventFilter lets this event through to the menu bar.
    if (QAction *held = std::exchange(m_menuBarHeld, nullptr)) {
        QActionEvent changed(QEvent::ActionChanged, held);
        QCoreApplication::sendEvent(menuBar, &changed);
    }
}

void CommandBarsView::applyEach(CommandBar *bar)
{
    // Worked out once per bar, as it depends on the bar and not on the control. A popup decides
    // anew for itself in the recursive call.
    const bool defer = defersApply(bar);
    for (CommandBarControl *c : bar->controls()) {
        if (auto it = m_items.find(c); it != m_items.end())
            applyItem(c, *it, defer);
        if (CommandBar *popup = c->PopupBar())
            applyEach(popup);
    }
}

// Only a closed popup with a menu of its own may wait. Menu bar and toolbars are in view, and a
// bar handed to fillMenu may be showing in a menu that this test of visibility does not know.
bool CommandBarsView::defersApply(const CommandBar *bar) const
{
    if (bar->kind() != CommandBar::PopupBar || m_filledBars.contains(bar))
        return false;
    const QMenu *menu = m_menus.value(bar).data();
    return menu && !menu->isVisible();
}

void CommandBarsView::applyPending(const CommandBar *bar)
{
    // remove() tests and clears the mark in one step, so opening a menu with nothing postponed
    // costs a single lookup.
    if (!m_pendingBars.remove(bar))
        return;
    // The item's own flag is checked too, because actionOf may have caught up on single controls
    // in the meantime.
    for (CommandBarControl *c : bar->controls()) {
        if (auto it = m_items.find(c); it != m_items.end() && it->pending)
            applyNow(c, *it);
    }
}

void CommandBarsView::apply(CommandBarControl *control)
{
    auto it = m_items.find(control);
    if (it == m_items.end())
        return;
    applyItem(control, *it, defersApply(control->Parent()));
}

void CommandBarsView::applyItem(CommandBarControl *control, Item &item, bool defer)
{
    // A check mark follows at once: a click reads the action's mark back.
    const bool mark = control->Checked();
    // An unmarked control is right when the action is not checkable; a marked one needs it both
    // checkable and checked. If the mark was just cleared, the action is still checkable, and the
    // update runs now even in a closed menu.
    const bool markShown = item.action->isCheckable() == mark && (!mark || item.action->isChecked());
    if (defer && markShown) {
        if (!item.pending) {
            item.pending = true;
            m_pendingBars.insert(control->Parent());
        }
        return;
    }
    applyNow(control, item);
}

// Copies the control onto its action in two stages: visibility, enabled state and mark every time,
// the rest only when lookVersion() has moved on since the last copy.
void CommandBarsView::applyNow(CommandBarControl *control, Item &item)
{
    item.pending = false;
    QAction *a = item.action;
    a->setVisible(control->Visible());
    a->setEnabled(control->Enabled());
    // Hidden along with its control, so that a hidden first entry of a group leaves no line
    // behind.
    item.separator->setVisible(control->BeginGroup() && control->Visible());
    const bool mark = control->Checked();
    // Only a marked control is checkable: an unmarked one shows no box.
    if (a->isCheckable() != mark)
        a->setCheckable(mark);
    if (mark && !a->isChecked())
        a->setChecked(true);
    if (auto *edit = dynamic_cast<EditAction *>(a))
        edit->edit()->setEnabled(control->Enabled());
    // The rest only when it changed: the busy state flips every control's enabled flag.
    if (item.appliedLook == control->lookVersion())
        return;
    item.appliedLook = control->lookVersion();
    const QString caption = shownCaption(control->Caption());
    if (a->text() != caption)
        a->setText(caption);
    // The fallback is the caption as given, not the escaped one, since a tooltip would show "&&"
    // literally.
    const QString tip = control->TooltipText().isEmpty() ? control->Caption() : control->TooltipText();
    if (a->toolTip() != tip)
        a->setToolTip(tip);
    if (item.appliedIcon != control->IconId()) {
        item.appliedIcon = control->IconId();
        // A menu bar draws a title with an icon as the icon alone: its titles keep their captions.
        const bool iconless = control->IconId() == kNoIcon || control->IconId() < 0
            || control->Parent()->kind() == CommandBar::MenuBar;
        a->setIcon(iconless ? QIcon() : ImageManager::instance().deferredIcon(control->IconId()));
    }
    if (auto *edit = dynamic_cast<EditAction *>(a)) {
        edit->setCaption(control->Caption());
        // Typed text comes back here through the model. Setting the same text again would send the
        // cursor to the end and clear the undo history in the middle of typing.
        if (edit->edit()->text() != control->Text())
            edit->edit()->setText(control->Text());
        if (control->Width() > 0)
            edit->edit()->setFixedWidth(control->Width());
        if (control->EditIconId() >= 0 && control->EditIconId() != kNoIcon
            && edit->edit()->actions().isEmpty())
            edit->edit()->addAction(
                ImageManager::instance().deferredIcon(control->EditIconId()), QLineEdit::LeadingPosition);
    } else if (auto *label = dynamic_cast<LabelAction *>(a)) {
        label->label()->setText(control->Caption());
    }
    if (control->Parent()->kind() == CommandBar::ToolBar) {
        if (auto *button
            = qobject_cast<QToolButton *>(m_toolBars.value(control->Parent())->widgetForAction(a))) {
            // Read from the action after the icon was set above. Style 1 shows text only and style
            // 3 text beside the icon; any other style shows the icon alone. Without an icon, each
            // of them falls back to text.
            const bool hasIcon = !a->icon().isNull();
            Qt::ToolButtonStyle style = hasIcon ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly;
            if (control->Style() == 1)
                style = Qt::ToolButtonTextOnly;
            else if (control->Style() == 3 && hasIcon)
                style = Qt::ToolButtonTextBesideIcon;
            if (button->toolButtonStyle() != style)
                button->setToolButtonStyle(style);
        }
    }
}

// Reached from the triggered signal and, for entries that keep their menu open, straight from
// eventFilter. In both cases the action ends up with the model's mark before the handler runs.
void CommandBarsView::click(CommandBarControl *control)
{
    QAction *a = actionOf(control);
    if (a) {
        // Undo Qt's toggle: the mark stays the model's until the handler sets it.
        const QSignalBlocker block(a);
        if (a->isCheckable() != control->Checked())
            a->setCheckable(control->Checked());
        if (a->isCheckable())
            a->setChecked(control->Checked());
    }
    // showToolBarMenu gives its entries id 0 and the bar's number as parameter. An entry that
    // lacks either goes on to Execute.
    if (control->Parent() == m_model->scratchPopup() && control->Parameter().isValid()
        && control->Id() == 0) {
        // The bar-area menu's own entries switch a toolbar.
        if (CommandBar *bar = m_model->Item(control->Parameter().toInt()))
            bar->setVisible(!bar->Visible());
        return;
    }
    control->Execute();
}

// Called for bars that exist at construction and from barAdded; the menu bar, popups and bars
// already shown are turned away.
void CommandBarsView::addToolBar(CommandBar *bar)
{
    if (bar->kind() != CommandBar::ToolBar || m_toolBars.contains(bar))
        return;
    auto *toolBar = new QToolBar(bar->Title(), m_window);
    UseToolBarBevelStyle(toolBar);
    // QMainWindow finds toolbars in a saved layout by object name. The name comes from the bar's
    // index, so a layout fits only if the bars are created in the same order.
    toolBar->setObjectName(u"CommandBar"_s + QString::number(bar->Index()));
    toolBar->setContextMenuPolicy(Qt::CustomContextMenu);
    toolBar->setIconSize(m_model->IconSize());
    connect(toolBar, &QWidget::customContextMenuRequested, this,
        [this, bar, toolBar](const QPoint &pos) { showToolBarMenu(bar, toolBar->mapToGlobal(pos)); });
    connect(toolBar, &QToolBar::visibilityChanged, this, [this, bar, toolBar](bool) {
        if (m_relayouting)
            return;
        // visibilityChanged also comes when the whole window is hidden or minimised. isHidden()
        // tells whether the bar itself was hidden, so in that case the model already agrees and
        // nothing is sent.
        const bool shown = !toolBar->isHidden();
        if (shown != bar->Visible()) {
            bar->setVisible(shown);
            m_model->fireToolBarVisibleChanged(bar);
        }
    });
    // The user dragged the bar out or docked it back.
    connect(toolBar, &QToolBar::topLevelChanged, this, [this, bar, toolBar](bool floating) {
        if (m_relayouting)
            return;
        // The remembered point was the model's request; after a drag it no longer holds, and a
        // later request for the same point must move the bar again.
        m_floatedAt.remove(bar);
        const qint32 position
            = floating ? barposition::Floating : positionOfArea(m_window->toolBarArea(toolBar));
        if (position != bar->Position()) {
            // Keeps applyBar, which may run during setPosition, from answering the user's drag
            // with a relayout.
            m_relayouting = true;
            bar->setPosition(position);
            m_relayouting = false;
        }
    });
    m_toolBars.insert(bar, toolBar);
    applyLook(toolBar);
    // The break goes in first, so that the bar starts a row of its own.
    m_window->addToolBarBreak(areaOf(bar->Position()));
    m_window->addToolBar(areaOf(bar->Position()), toolBar);
    toolBar->setVisible(bar->Visible());
    // Floated only after it was docked, because the window's layout must hold the bar for a drag
    // to dock it back.
    if (bar->Position() == barposition::Floating)
        floatBar(bar);
}

void CommandBarsView::floatBar(CommandBar *bar)
{
    QToolBar *tb = m_toolBars.value(bar);
    if (!tb)
        return;
    QPoint at = bar->FloatingPoint();
    // A point of (0, 0) counts as "no place given".
    if (at.isNull()) {
        // No place asked for: where it floats already, else near the window's top-left corner.
        at = tb->isFloating() ? tb->pos()
                              : m_window->mapToGlobal(m_window->rect().topLeft()) + QPoint(40, 60);
    }
    m_relayouting = true;
    const auto done = qScopeGuard([this] { m_relayouting = false; });
    // Compares with the point last asked for. A bar that floats already and is asked for the same
    // point again is left alone, even if the user has moved it since.
    if (tb->isFloating() && m_floatedAt.value(bar) == at)
        return;
    setToolBarFloating(tb, at);
    m_floatedAt.insert(bar, at);
}

// Rebuilds the rows from the model: the bars concerned are taken out of the window, then added
// again in model order with rightOf deciding who shares a row.
void CommandBarsView::relayout()
{
    m_relayouting = true;
    const auto done = qScopeGuard([this] { m_relayouting = false; });
    QList<CommandBar *> order;
    // A toolbar the window has moved into a window of its own stays there; so does
    // one floating already that is to float on: it is only moved.
    QList<CommandBar *> floating;
    for (qint32 n = 2; n <= m_model->Count(); ++n) {
        CommandBar *bar = m_model->Item(n);
        QToolBar *tb = m_toolBars.value(bar);
        if (!tb || tb->parentWidget() != m_window)
            continue;
        if (bar->Position() == barposition::Floating) {
            floating.append(bar);
            // Taking such a bar out and adding it again would dock it. One that is yet to float
            // goes into both lists: it is docked with the others and floated at the end.
            if (tb->isFloating())
                continue;
        }
        order.append(bar);
    }
    for (CommandBar *bar : order)
        m_window->removeToolBar(m_toolBars.value(bar));
    // Rows: a bar starts one unless it docks right of another; its right neighbours follow it.
    QList<CommandBar *> placed;
    // Places a bar and then, recursively, those to its right. With bars A, B, C and B right of A,
    // the window gets A and B, a break, then C.
    const std::function<void(CommandBar *)> place = [&](CommandBar *bar) {
        placed.append(bar);
        QToolBar *tb = m_toolBars.value(bar);
        m_window->addToolBar(areaOf(bar->Position()), tb);
        // removeToolBar has hidden the bar, so its visibility must be set again.
        tb->setVisible(bar->Visible());
        for (CommandBar *other : order) {
            if (!placed.contains(other) && m_model->rightOf(other) == bar)
                place(other);
        }
    };
    for (CommandBar *bar : order) {
        if (placed.contains(bar))
            continue;
        CommandBar *left = m_model->rightOf(bar);
        if (left && !placed.contains(left))
            continue; // placed with its left neighbour
        if (!placed.isEmpty())
            m_window->addToolBarBreak(areaOf(bar->Position()));
        place(bar);
    }
    // Picks up what the loop above passed over, such as two bars that each name the other as left
    // neighbour, or one whose left neighbour is not being placed. Without this they would stay out
    // of the window.
    for (CommandBar *bar : order) {
        if (!placed.contains(bar))
            place(bar);
    }
    for (CommandBar *bar : floating) {
        m_relayouting = false;
        floatBar(bar);
        // floatBar cleared the flag on its way out; it must be set again, or the change of
        // visibility below would be taken for the user's.
        m_relayouting = true;
        m_toolBars.value(bar)->setVisible(bar->Visible());
    }
}

void CommandBarsView::applyBar(CommandBar *bar)
{
    if (QToolBar *tb = m_toolBars.value(bar)) {
        tb->setWindowTitle(bar->Title());
        // Bits 1, 2, 4 and 8 allow top, bottom, left and right, and 16 allows floating. So 5 means
        // top or left and no floating, 16 alone means any side and floating, and 0 allows
        // everything.
        const qint32 flags = bar->EnableDocking();
        Qt::ToolBarAreas areas = Qt::AllToolBarAreas;
        if (flags & 15) {
            areas = {};
            if (flags & 1)
                areas |= Qt::TopToolBarArea;
            if (flags & 2)
                areas |= Qt::BottomToolBarArea;
            if (flags & 4)
                areas |= Qt::LeftToolBarArea;
            if (flags & 8)
                areas |= Qt::RightToolBarArea;
        }
        tb->setAllowedAreas(areas);
        tb->setFloatable(flags == 0 || (flags & 16));
        // Equal values mean disagreement, since one says hidden and the other visible. The
        // notification goes out only on a real change, after the widget has followed.
        if (tb->isHidden() == bar->Visible()) {
            m_relayouting = true;
            tb->setVisible(bar->Visible());
            m_relayouting = false;
            m_model->fireToolBarVisibleChanged(bar);
        }
        const bool floats = bar->Position() == barposition::Floating;
        // A relayout is worth it only when the bar is not where the model wants it: floating
        // instead of docked or the reverse, or docked on another side. A new title alone moves
        // nothing.
        if (!m_relayouting && tb->parentWidget() == m_window
            && (floats != tb->isFloating()
                || (!floats && m_window->toolBarArea(tb) != areaOf(bar->Position()))))
            relayout();
    } else if (bar->kind() == CommandBar::MenuBar) {
        m_window->menuBar()->setVisible(bar->Visible());
    }
}

void CommandBarsView::applyOptions()
{
    const QSize size = m_model->IconSize();
    m_window->setIconSize(size);
    // Starts from the window's font, so an empty name or a size of 0 keeps the window's own.
    QFont font = m_window->font();
    if (!m_model->FontName().isEmpty())
        font.setFamily(m_model->FontName());
    if (m_model->FontSize() > 0)
        font.setPointSizeF(m_model->FontSize());
    const Qt::LayoutDirection direction = m_model->RightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    m_window->menuBar()->setFont(font);
    m_window->menuBar()->setLayoutDirection(direction);
    applyLook(m_window->menuBar());
    for (QToolBar *tb : std::as_const(m_toolBars)) {
        tb->setIconSize(size);
        tb->setFont(font);
        tb->setLayoutDirection(direction);
        applyLook(tb);
    }
    for (const QPointer<QMenu> &menu : std::as_const(m_menus)) {
        if (menu) {
            menu->setFont(font);
            menu->setLayoutDirection(direction);
            applyLook(menu);
        }
    }
}

void CommandBarsView::applyLook(QWidget *w) const
{
    // The theme number rides along for style sheets and tests; the colours are the theme's.
    w->setProperty("commandBarTheme", m_model->Theme());
    // Without theme colours the palette stays untouched and the widget keeps the look of its
    // style.
    if (!m_model->HasThemeColors())
        return;
    const QColor back = fromOle(m_model->ThemeBackColor());
    const QColor text = fromOle(m_model->ThemeTextColor());
    QPalette pal = w->palette();
    for (QPalette::ColorRole role : { QPalette::Window, QPalette::Button, QPalette::Base })
        pal.setColor(role, back);
    // Disabled entries keep a text between the theme's text and its back, so that they read as
    // greyed.
    const QColor greyed = QColor::fromRgbF((text.redF() + back.redF()) / 2,
        (text.greenF() + back.greenF()) / 2, (text.blueF() + back.blueF()) / 2);
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::ButtonText, QPalette::Text }) {
        pal.setColor(QPalette::Active, role, text);
        pal.setColor(QPalette::Inactive, role, text);
        pal.setColor(QPalette::Disabled, role, greyed);
    }
    w->setPalette(pal);
    // Needed for the back colour to show, since a widget does not otherwise have to paint its own
    // background.
    w->setAutoFillBackground(true);
}

void CommandBarsView::showPopup(CommandBar *bar, const QPoint &point, bool atCursor)
{
    QMenu *menu = menuOf(bar);
    ++m_openPopups;
    // exec() returns only when the menu closes, so the count stays raised while it is open, and
    // popups opened from within add to it.
    const auto done = qScopeGuard([this] { --m_openPopups; });
    menu->exec(atCursor ? QCursor::pos() : point);
}

// Builds the bar-area menu anew on each request from the model's scratch popup, so that its
// entries and check marks match the present toolbars.
void CommandBarsView::showToolBarMenu(CommandBar *bar, const QPoint &globalPos)
{
    CommandBar *popup = m_model->scratchPopup();
    popup->DeleteAll();
    // With the old menu out of m_menus, the entries added below get no actions yet; showPopup then
    // builds a fresh menu holding them.
    if (QMenu *old = m_menus.take(popup))
        old->deleteLater();
    for (qint32 n = 2; n <= m_model->Count(); ++n) {
        CommandBar *tb = m_model->Item(n);
        CommandBarControl *entry = popup->Add(controltype::Button, 0, tb->Title());
        // click reads this number back to find the toolbar to switch.
        entry->setParameter(n);
        entry->setChecked(tb->Visible());
    }
    // Receivers may add or remove entries before the menu shows; if they leave none, no menu
    // opens.
    emit ToolBarContextMenu(bar, popup);
    if (popup->ControlCount() == 0)
        return;
    showPopup(popup, globalPos, false);
}

void CommandBarsView::setupStatusBar()
{
    QStatusBar *status = m_window->statusBar();
    StatusBarModel &model = m_model->statusBar();
    for (const StatusPane &p : model.panes())
        applyPane(p.id);
    m_progress = new QProgressBar(status);
    m_progress->setObjectName(u"ProgBar"_s);
    m_progress->setMaximumWidth(200);
    m_progress->setTextVisible(false);
    status->addPermanentWidget(m_progress);
    connect(&model, &StatusBarModel::paneAdded, this, &CommandBarsView::applyPane);
    connect(&model, &StatusBarModel::paneChanged, this, &CommandBarsView::applyPane);
    connect(&model, &StatusBarModel::progressChanged, this, &CommandBarsView::applyProgress);
    applyProgress();
}

void CommandBarsView::applyPane(qint32 id)
{
    const StatusBarModel &model = m_model->statusBar();
    QLabel *label = m_paneLabels.value(id);
    // Serves both paneAdded and paneChanged: the label is made the first time an id turns up and
    // reused afterwards.
    if (!label) {
        label = new QLabel(m_window->statusBar());
        label->setObjectName(u"pane"_s + QString::number(id));
        label->setTextFormat(Qt::PlainText);
        m_paneLabels.insert(id, label);
        m_window->statusBar()->addWidget(label, 0);
    }
    for (const StatusPane &p : model.panes()) {
        if (p.id != id)
            continue;
        label->setText(p.text);
        label->setToolTip(p.tooltip);
        label->setVisible(p.visible);
        // The width is a lower bound, so a longer text can still widen the pane.
        if (p.width > 0)
            label->setMinimumWidth(p.width);
    }
}

void CommandBarsView::applyProgress()
{
    const StatusBarModel &model = m_model->statusBar();
    m_window->statusBar()->setVisible(model.Visible());
    // The maximum goes first because QProgressBar ignores a value outside its range: with the old
    // maximum at 50, a new value of 80 would be dropped.
    m_progress->setMaximum(model.ProgressMax());
    m_progress->setValue(model.ProgressValue());
    m_progress->setVisible(model.ProgressVisible());
}

QStatusBar *CommandBarsView::statusBar() const
{
    return m_window->statusBar();
}

QByteArray CommandBarsView::saveState() const
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    // Fixed on both sides, so that the bytes read the same whichever Qt version the program runs
    // with.
    s.setVersion(QDataStream::Qt_6_4);
    s << kStateMagic << qint32(kStateVersion) << m_window->saveState(kStateVersion);
    return out;
}

// Checks the header before anything is touched, lets the window restore its layout, and then
// brings position and visibility in the model into line with the widgets. The direction matters:
// here the model follows the view.
bool CommandBarsView::restoreState(const QByteArray &state)
{
    QDataStream s(state);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    qint32 version = 0;
    QByteArray windowState;
    s >> magic >> version >> windowState;
    if (s.status() != QDataStream::Ok || magic != kStateMagic || version != kStateVersion)
        return false;
    // The window shows, hides and moves toolbars while restoring; the flag keeps their signals
    // from reaching the model halfway through.
    m_relayouting = true;
    const bool ok = m_window->restoreState(windowState, kStateVersion);
    m_relayouting = false;
    if (!ok)
        return false;
    // The bars' own flags follow what the layout restored; controls are never taken from it.
    for (auto it = m_toolBars.constBegin(); it != m_toolBars.constEnd(); ++it) {
        auto *bar = const_cast<CommandBar *>(it.key());
        const qint32 position = it.value()->isFloating() ? barposition::Floating
                                                         : positionOfArea(m_window->toolBarArea(it.value()));
        if (position != bar->Position()) {
            m_relayouting = true;
            bar->setPosition(position);
            m_relayouting = false;
        }
        // A bar floating where the layout put it stays there.
        if (position == barposition::Floating)
            m_floatedAt.insert(bar, bar->FloatingPoint().isNull() ? it.value()->pos() : bar->FloatingPoint());
        const bool shown = !it.value()->isHidden();
        if (bar->Visible() != shown) {
            m_relayouting = true;
            bar->setVisible(shown);
            m_relayouting = false;
        }
    }
    return true;
}

// QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed save
// leaves the former layout in place. commit() also reports an earlier write error, which is why
// the result of write() is not looked at.
bool CommandBarsView::SaveStateToFile(const QString &path, QString &errorText) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        errorText = file.errorString();
        return false;
    }
    file.write(saveState());
    if (!file.commit()) {
        errorText = file.errorString();
        return false;
    }
    return true;
}

bool CommandBarsView::LoadStateFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A layout is a few kilobytes; anything far larger is not ours.
    if (file.size() > (1 << 20))
        return false;
    return restoreState(file.readAll());
}

// The area left between the bars, in the window's own coordinates, or the whole window when it has
// no central widget.
QRect CommandBarsView::GetClientRect() const
{
    if (QWidget *central = m_window->centralWidget())
        return central->geometry();
    return m_window->rect();
}

bool CommandBarsView::openMenuByLetter(const QKeyEvent *key)
{
    // The captions carry no mnemonic marks (an "&" is shown as itself): Alt with a letter
    // opens the first menu whose caption starts with it, the next such menu while the bar's
    // highlight is on one of them.
    const Qt::KeyboardModifiers held
        = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool letter = (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
        || (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9);
    QMenuBar *menuBar = m_window->menuBar();
    // Only Shift, Ctrl, Alt and Meta are compared, so a keypad flag does not matter while
    // Alt+Shift with a letter is refused.
    if (held != Qt::AltModifier || !letter || !menuBar->isVisible() || menuBar->isNativeMenuBar())
        return false;
    // Qt's key values for A to Z and 0 to 9 equal the character codes, so the key converts
    // directly.
    const QChar wanted = QChar(key->key()).toLower();
    QList<QAction *> matching;
    for (QAction *a : menuBar->actions()) {
        // Undoes the doubling by shownCaption, so that a title starting with "&" is compared by
        // that character.
        const QString caption = a->text().replace(u"&&"_s, u"&"_s).trimmed();
        if (a->menu() && a->isVisible() && a->isEnabled() && !caption.isEmpty()
            && caption.front().toLower() == wanted)
            matching.append(a);
    }
    if (matching.isEmpty())
        return false;
    // indexOf gives -1 when the highlight is on none of them, and so (-1 + 1) picks the first.
    // With three matches, index 2 leads back to 0.
    const qsizetype open = matching.indexOf(menuBar->activeAction());
    menuBar->setActiveAction(matching.at((open + 1) % matching.size()));
    return true;
}

bool CommandBarsView::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_model)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Keys typed in dialogs and open menus are left alone, since those are windows of their
        // own.
        if (!widget || widget->window() != m_window)
            break;
        auto *key = static_cast<QKeyEvent *>(event);
        const KeyChord chord = KeyChordOfEvent(key);
        // A bound key comes before the menu letters and the focused widget. It is consumed even
        // when its control is disabled, as executeKey reports the binding and not the click.
        if (chord.isValid() && m_model->executeKey(chord))
            return true;
        if (openMenuByLetter(key))
            return true;
        break;
    }
    case QEvent::MouseButtonRelease: {
        // An entry that keeps its menu open runs without closing it.
        auto *menu = qobject_cast<QMenu *>(watched);
        if (!menu)
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        QAction *a = menu->actionAt(mouse->position().toPoint());
        CommandBarControl *control = m_controlOf.value(a);
        // Disabled entries and those with a submenu take Qt's normal path. For the others,
        // returning true keeps the release from the menu, which would otherwise close.
        if (control && !control->CloseSubMenuOnClick() && a->isEnabled() && !a->menu()) {
            click(control);
            return true;
        }
        break;
    }
    case QEvent::ActionChanged:
        // Only the latest action is remembered; applyControls sends a single event for it once the
        // hold ends.
        if (m_holdMenuBar && watched == m_window->menuBar()) {
            m_menuBarHeld = static_cast<QActionEvent *>(event)->action();
            return true;
        }
        break;
    case QEvent::Resize:
        if (watched == m_window)
            emit ResizeClient(GetClientRect());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velmor
