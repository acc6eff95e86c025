/*
 * Keeps the state of a window's command bars and tells the view about changes through signals. A
 * control's setters store the value and go through touch, which signals on the control and then on
 * its CommandBars; bars report their own changes in the same two steps. CommandBars owns the bars
 * and an index from id to controls, which Add, Remove and setId keep in step with the bars' lists.
 * Clicks and keys both end in the Execute signal. While an UpdateBatch lives, option and layout
 * signals are held back.
 */
#include "ui/runtime/commandbars/commandbars.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace velmor {

// ---- CommandBarControl

CommandBarControl::CommandBarControl(
    CommandBar *parent, qint32 type, qint32 id, const QString &caption, bool temporary)
    : m_parent(parent)
    , m_type(type)
    , m_id(id)
    , m_caption(caption)
    , m_temporary(temporary)
{
    // The popup's bar gets this control as its owner; rootOf and FindControl climb along that link
    // from a nested control to the bar at the top.
    if (isPopup())
        m_popupBar.reset(new CommandBar(parent->bars(), CommandBar::PopupBar, caption, this));
}

bool CommandBarControl::isPopup() const
{
    return m_type == controltype::Popup || m_type == controltype::ButtonPopup
        || m_type == controltype::SplitButtonPopup;
}

CommandBars *CommandBarControl::bars() const
{
    return m_parent->bars();
}

// Callers pass false for enabled, visible and checked, so those changes are signalled but leave
// lookVersion as it was.
void CommandBarControl::touch(bool look)
{
    if (look)
        ++m_lookVersion;
    emit changed();
    emit bars()->controlChanged(this);
}

void CommandBarControl::setId(qint32 id)
{
    if (id == m_id)
        return;
    // The index entry is found by the control's current id, so it must go before m_id changes and
    // come back after; otherwise the old id would keep pointing to this control.
    bars()->unindexControl(this);
    m_id = id;
    bars()->indexControl(this);
    touch();
}

void CommandBarControl::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    // Written directly rather than through setTitle, so a new caption gives the control's signals
    // but no barChanged for the popup's bar.
    if (m_popupBar)
        m_popupBar->m_title = caption;
    touch();
}

// Stored without a signal and without counting a change of look.
void CommandBarControl::setDescriptionText(const QString &text)
{
    m_description = text;
}

void CommandBarControl::setTooltipText(const QString &text)
{
    if (text == m_tooltip)
        return;
    m_tooltip = text;
    touch();
}

void CommandBarControl::setIconId(qint32 id)
{
    if (id == m_iconId)
        return;
    m_iconId = id;
    touch();
}

void CommandBarControl::setBeginGroup(bool on)
{
    if (on == m_beginGroup)
        return;
    m_beginGroup = on;
    touch();
}

void CommandBarControl::setStyle(qint32 style)
{
    if (style == m_style)
        return;
    m_style = style;
    touch();
}

void CommandBarControl::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    touch(false);
}

void CommandBarControl::setVisible(bool on)
{
    if (on == m_visible)
        return;
    m_visible = on;
    touch(false);
}

void CommandBarControl::setChecked(bool on)
{
    if (on == m_checked)
        return;
    m_checked = on;
    touch(false);
}

void CommandBarControl::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    touch();
}

void CommandBarControl::setWidth(qint32 pixels)
{
    m_width = pixels;
    touch();
}

void CommandBarControl::setEditIconId(qint32 id)
{
    m_editIconId = id;
    touch();
}

// Searched in the parent's list on each call, as adding and removing shift the positions; 0 when
// the control isn't in the list.
qint32 CommandBarControl::Index() const
{
    const auto &list = m_parent->m_controls;
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : qint32(it - list.begin()) + 1;
}

void CommandBarControl::Execute()
{
    if (m_type == controltype::Popup || m_type == controltype::ButtonPopup)
        return;
    bars()->fireExecute(this);
}

// ---- CommandBar

CommandBar::CommandBar(CommandBars *bars, Kind kind, const QString &title, CommandBarControl *owner)
    : m_bars(bars)
    , m_kind(kind)
    , m_owner(owner)
    , m_title(title)
{ }

// The place in the window's list of bars is the number, so the first toolbar has 2.
qint32 CommandBar::Index() const
{
    if (m_kind != MenuBar && m_kind != ToolBar)
        return 0;
    for (qint32 n = 1; n <= m_bars->Count(); ++n) {
        if (m_bars->Item(n) == this)
            return n;
    }
    return 0;
}

void CommandBar::setTitle(const QString &title)
{
    m_title = title;
    emit changed();
    emit m_bars->barChanged(this);
}

void CommandBar::setVisible(bool on)
{
    if (on == m_visible)
        return;
    m_visible = on;
    emit changed();
    emit m_bars->barChanged(this);
}

void CommandBar::setPosition(qint32 position)
{
    // Values outside the range go to its nearest end: -1 becomes Top and 7 becomes Floating.
    m_position = qBound(barposition::Top, position, barposition::Floating);
    emit changed();
    emit m_bars->barChanged(this);
}

void CommandBar::setEnableDocking(qint32 flags)
{
    m_docking = flags;
    emit changed();
    emit m_bars->barChanged(this);
}

QRect CommandBar::WindowRect() const
{
    return m_bars->m_geometry ? m_bars->m_geometry(this) : QRect();
}

CommandBarControl *CommandBar::Control(qint32 position) const
{
    if (position < 1 || position > ControlCount())
        return nullptr;
    return m_controls[size_t(position - 1)];
}

CommandBarControl *CommandBar::Add(
    qint32 type, qint32 id, const QString &caption, qint32 before, bool temporary)
{
    auto *control = new CommandBarControl(this, type, id, caption, temporary);
    control->setParent(this);
    // With three controls, before 2 inserts at index 1 and the old second control becomes the
    // third; 0, a negative number or 4 appends.
    const size_t at = before <= 0 || before > ControlCount() ? m_controls.size() : size_t(before - 1);
    m_controls.insert(m_controls.begin() + qsizetype(at), control);
    // Indexed before the signal, so a slot of controlAdded can already find the control by its id.
    m_bars->indexControl(control);
    emit m_bars->controlAdded(control);
    return control;
}

// Takes out and deletes a control of this bar; null or a control of another bar is ignored. A
// popup's contents go first, each with its own controlRemoving. The signal for the control itself
// comes while it is still in the list and the index, so slots can still ask for its place. The
// pointer is dead afterwards.
void CommandBar::Remove(CommandBarControl *control)
{
    const auto it = std::find(m_controls.begin(), m_controls.end(), control);
    if (it == m_controls.end())
        return;
    if (CommandBar *popup = control->PopupBar())
        popup->DeleteAll();
    emit m_bars->controlRemoving(control);
    m_bars->unindexControl(control);
    m_controls.erase(it);
    delete control;
}

void CommandBar::DeleteAll()
{
    // Remove shortens the list itself, so the loop asks for the last control anew each time
    // instead of holding an iterator.
    while (!m_controls.empty())
        Remove(m_controls.back());
}

void CommandBar::SetAllEnabled(bool on)
{
    // Sets the member directly, since setEnabled would signal for each control. A listener that
    // follows only the controls' own changed signal doesn't learn of this.
    forEachControl([on](CommandBarControl *c) { c->m_enabled = on; });
    emit m_bars->controlsChanged(this);
}

// Visits a control before the contents of its popup. The visitor must not add or remove controls,
// as the loop runs over the live list.
void CommandBar::forEachControl(const std::function<void(CommandBarControl *)> &visit) const
{
    for (CommandBarControl *c : m_controls) {
        visit(c);
        if (CommandBar *popup = c->PopupBar())
            popup->forEachControl(visit);
    }
}

// Depth first: a popup's contents are searched before the next control of the bar. visibleOnly
// tests the control itself, not the popups above it, so a visible control inside a hidden popup is
// still found.
CommandBarControl *CommandBar::FindControl(qint32 type, qint32 id, bool visibleOnly, bool recursive) const
{
    for (CommandBarControl *c : m_controls) {
        if (c->Id() == id && (type == controltype::Any || c->Type() == type)
            && (!visibleOnly || c->Visible()))
            return c;
        if (recursive) {
            if (CommandBar *popup = c->PopupBar()) {
                if (CommandBarControl *found = popup->FindControl(type, id, visibleOnly, true))
                    return found;
            }
        }
    }
    return nullptr;
}

void CommandBar::ShowPopup(const QPoint &screenPoint)
{
    emit m_bars->popupRequested(this, screenPoint, false);
}

void CommandBar::ShowPopup()
{
    emit m_bars->popupRequested(this, QPoint(), true);
}

// ---- CommandBars

CommandBars::CommandBars(QObject *parent)
    : QObject(parent)
{
    // The menu bar exists from the start, which is what lets ActiveMenuBar take the front of the
    // list unchecked and makes toolbar numbers begin at 2.
    m_bars.emplace_back(new CommandBar(this, CommandBar::MenuBar, QString()));
}

CommandBars::~CommandBars()
{
    // Controls unindex themselves while the bars go.
    m_scratch.reset();
    m_contextMenus.clear();
    m_bars.clear();
}

CommandBar *CommandBars::Item(qint32 number) const
{
    if (number < 1 || number > Count())
        return nullptr;
    return m_bars[size_t(number - 1)].get();
}

CommandBar *CommandBars::Add(const QString &title, qint32 position)
{
    auto *bar = new CommandBar(this, CommandBar::ToolBar, title);
    // Set before barAdded, so that a slot reads the final position. The value is stored as given,
    // without the bounds setPosition applies.
    bar->m_position = position;
    m_bars.emplace_back(bar);
    emit barAdded(bar);
    return bar;
}

void CommandBars::DockRightOf(CommandBar *bar, CommandBar *leftNeighbour)
{
    if (!bar || !leftNeighbour || bar == leftNeighbour)
        return;
    // The link is stored under the bar being docked, so a bar has at most one left neighbour and a
    // later call replaces it.
    m_dockedRightOf.insert(bar, leftNeighbour);
    bar->m_position = leftNeighbour->m_position;
    emit barChanged(bar);
}

void CommandBars::DockToolBar(CommandBar *bar, const QPoint &screenPoint, qint32 position)
{
    if (!bar || bar->kind() != CommandBar::ToolBar)
        return;
    bar->m_position = qBound(barposition::Top, position, barposition::Floating);
    // The old neighbour is dropped first; unless a new one is found below, the bar stands at the
    // start of its row.
    m_dockedRightOf.remove(bar);
    if (bar->m_position == barposition::Floating) {
        bar->m_floatingPoint = screenPoint;
        emit barChanged(bar);
        emit layoutRequested();
        return;
    }
    // Among the bars whose row holds the point, the one with the rightmost left edge not beyond it
    // wins. With edges at 0 and 200, a point at x 250 picks the second bar and one at x 120 the
    // first. Counting from 2 leaves out the menu bar.
    CommandBar *left = nullptr;
    int leftEdge = INT_MIN;
    for (qint32 n = 2; n <= Count(); ++n) {
        CommandBar *other = Item(n);
        if (other == bar || !other->Visible() || other->Position() != bar->m_position)
            continue;
        const QRect r = other->WindowRect();
        // The point lies in the other bar's row and at or right of its left edge.
        if (r.isEmpty() || screenPoint.y() < r.top() || screenPoint.y() > r.bottom()
            || screenPoint.x() < r.left())
            continue;
        if (r.left() > leftEdge) {
            leftEdge = r.left();
            left = other;
        }
    }
    // When the found bar is itself docked right of this one, no link is made, since the two would
    // then each name the other as left neighbour.
    if (left && rightOf(left) != bar)
        m_dockedRightOf.insert(bar, left);
    emit barChanged(bar);
    emit layoutRequested();
}

CommandBar *CommandBars::rightOf(const CommandBar *bar) const
{
    return m_dockedRightOf.value(bar);
}

CommandBar *CommandBars::ContextMenu(qint32 position) const
{
    if (position < 1 || position > ContextMenuCount())
        return nullptr;
    return m_contextMenus[size_t(position - 1)].get();
}

CommandBar *CommandBars::AddContextMenu(qint32 barId, const QString &caption)
{
    auto *bar = new CommandBar(this, CommandBar::ContextMenu, caption);
    bar->m_barId = barId;
    m_contextMenus.emplace_back(bar);
    return bar;
}

CommandBar *CommandBars::FindContextMenu(qint32 barId) const
{
    // The first in creation order wins if several menus share an id.
    for (const auto &bar : m_contextMenus) {
        if (bar->m_barId == barId)
            return bar.get();
    }
    return nullptr;
}

CommandBar *CommandBars::scratchPopup()
{
    // Made on first use and then reused, so controls from an earlier use stay until the caller
    // deletes them.
    if (!m_scratch)
        m_scratch.reset(new CommandBar(this, CommandBar::PopupBar, QString()));
    return m_scratch.get();
}

CommandBar *CommandBars::rootOf(const CommandBarControl *control) const
{
    // Goes from a popup's bar to the bar holding its control until a bar has no owner, which may
    // also be a context menu or the scratch popup.
    CommandBar *bar = control->Parent();
    while (bar->ownerControl())
        bar = bar->ownerControl()->Parent();
    return bar;
}

CommandBarControl *CommandBars::FindControl(qint32 type, qint32 id, bool visibleOnly, bool recursive) const
{
    // The index gives the few controls of the id; their places decide which is first.
    const QList<CommandBarControl *> candidates = m_byId.values(id);
    CommandBarControl *best = nullptr;
    qint32 bestBar = 0;
    std::vector<qint32> bestPath;
    for (CommandBarControl *c : candidates) {
        if ((type != controltype::Any && c->Type() != type) || (visibleOnly && !c->Visible()))
            continue;
        CommandBar *root = rootOf(c);
        // The index also covers context menus and the scratch popup, whose controls don't count
        // here.
        if (root->kind() != CommandBar::MenuBar && root->kind() != CommandBar::ToolBar)
            continue;
        if (!recursive && c->Parent() != root)
            continue;
        // Toolbars 2 … in order, then the menu bar.
        const qint32 barNumber = root->Index();
        // With a menu bar and two toolbars, the toolbars rank 2 and 3 and the menu bar 4, behind
        // both.
        const qint32 rank = barNumber == 1 ? Count() + 1 : barNumber;
        // The positions from the top bar down to the control: the second entry in the popup at
        // position 3 gives {3, 2}. Compared element by element, {3} comes before {3, 2} and that
        // before {4}, which is the depth-first order with a popup ahead of its contents.
        std::vector<qint32> path;
        for (const CommandBarControl *at = c; at; at = at->Parent()->ownerControl())
            path.insert(path.begin(), at->Index());
        // Taking the smallest rank and then the smallest path makes the result independent of the
        // order in which the hash returns its values.
        if (!best || rank < bestBar || (rank == bestBar && path < bestPath)) {
            best = c;
            bestBar = rank;
            bestPath = std::move(path);
        }
    }
    return best;
}

CommandBarControl *CommandBars::FindControlAnywhere(qint32 id) const
{
    if (CommandBarControl *c = FindControl(controltype::Any, id, false, true))
        return c;
    for (const auto &menu : m_contextMenus) {
        if (CommandBarControl *c = menu->FindControl(controltype::Any, id, false, true))
            return c;
    }
    return nullptr;
}

bool CommandBars::executeKey(const KeyChord &chord)
{
    // The first bound id that has a control settles the matter. Even when that control is disabled
    // the chord counts as handled, and later ids aren't tried.
    for (qint32 id : m_keys.commandsOf(chord)) {
        if (CommandBarControl *c = FindControlAnywhere(id)) {
            // As a click on that control: nothing while it is disabled. A key runs the
            // command even where its control opens a popup.
            if (c->Enabled())
                fireExecute(c);
            return true;
        }
    }
    return false;
}

void CommandBars::setLargeIcons(bool on)
{
    m_largeIcons = on;
    optionsTouched();
}

// Replaces the size of one mode only. The signal goes out even if that mode isn't the current one.
void CommandBars::SetIconSize(bool large, qint32 width, qint32 height)
{
    (large ? m_largeSize : m_normalSize) = QSize(width, height);
    optionsTouched();
}

void CommandBars::setFontName(const QString &name)
{
    m_fontName = name;
    optionsTouched();
}

void CommandBars::setFontSize(double points)
{
    m_fontSize = points;
    optionsTouched();
}

void CommandBars::setRightToLeft(bool on)
{
    m_rightToLeft = on;
    optionsTouched();
}

void CommandBars::setTheme(qint32 theme)
{
    m_theme = theme;
    optionsTouched();
}

void CommandBars::SetThemeColors(quint32 back, quint32 text)
{
    // Stays set from the first call on; this flag, not the colour values, tells whether the theme
    // gave colours.
    m_hasThemeColors = true;
    m_themeBack = back;
    m_themeText = text;
    optionsTouched();
}

// Inside a batch, any number of requests leaves one mark; outside, each one is signalled at once.
// optionsTouched works the same way for the options.
void CommandBars::RecalcLayout()
{
    if (m_updateBatches > 0)
        m_layoutPending = true;
    else
        emit layoutRequested();
}

void CommandBars::optionsTouched()
{
    if (m_updateBatches > 0)
        m_optionsPending = true;
    else
        emit optionsChanged();
}

CommandBars::UpdateBatch::UpdateBatch(CommandBars &bars)
    : m_bars(bars)
{
    // A counter rather than a flag, so batches can nest. The batch keeps a reference, so the bars
    // must outlive it.
    ++m_bars.m_updateBatches;
}

CommandBars::UpdateBatch::~UpdateBatch()
{
    // With two nested batches the inner end takes the counter from 2 to 1 and stays silent; the
    // outer one reaches 0 and signals.
    if (--m_bars.m_updateBatches > 0)
        return;
    // Both marks are read and cleared before the first signal, so a slot that opens a batch of its
    // own starts without the old requests and doesn't send them a second time.
    const bool options = std::exchange(m_bars.m_optionsPending, false);
    const bool layout = std::exchange(m_bars.m_layoutPending, false);
    if (options)
        emit m_bars.optionsChanged();
    if (layout)
        emit m_bars.layoutRequested();
}

} // namespace velmor
