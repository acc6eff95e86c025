/*
 * Keeps, for the children of each row, running sums of how many lines they take up in the view,
 * and converts between rows and lines with them. Adding sums up the parent chain turns a row into
 * a line; searching them downwards turns a line into a row. A row's flags or picture change first,
 * then changeVisibility gets the contribution the sums still hold, carries the difference upwards
 * and signals the lines that came or went. During a reset or with redraw off the sums are still
 * updated, but no line signals go out.
 */
#include "ui/runtime/treelist/treelistmodel.h"

#include <algorithm>

namespace velmor {

// --- visibility bookkeeping ---------------------------------------------------------

bool TreeListModel::filtered(uint32_t s) const
{
    // Looks at the row alone: picture 0 is never filtered by picture, and hidden ancestors are
    // chainOpen's concern.
    const Row &r = m_rows[s];
    return (r.flags & Hidden) || (r.picture != 0 && m_hiddenPictures.contains(r.picture));
}

uint32_t TreeListModel::visContribution(uint32_t s) const
{
    if (filtered(s))
        return 0;
    // An expanded row counts itself and the open lines below it, so one with three visible
    // children gives 4, collapsed 1, filtered 0.
    return 1 + ((m_rows[s].flags & Expanded) ? visBelow(s) : 0);
}

bool TreeListModel::passesVisibility(uint32_t s) const
{
    return s == VirtualRoot || ((m_rows[s].flags & Expanded) && !filtered(s));
}

bool TreeListModel::chainOpen(uint32_t s) const
{
    for (uint32_t p = m_rows[s].parent; p != VirtualRoot; p = m_rows[p].parent) {
        if (!passesVisibility(p))
            return false;
    }
    return true;
}

int TreeListModel::visibleStart(uint32_t s) const
{
    // Each level adds the lines of earlier siblings plus one for the parent's own line; the
    // virtual root has none. It needs no visible row, so it also tells where a hidden one would
    // appear.
    uint32_t idx = 0;
    while (s != VirtualRoot) {
        const uint32_t p = m_rows[s].parent;
        idx += m_kids[p]->vis().prefix(m_rows[s].slot) + (p == VirtualRoot ? 0 : 1);
        s = p;
    }
    return int(idx);
}

bool TreeListModel::isVisible(TreeListRowId row) const
{
    const uint32_t s = rowSlot(row);
    return s != Dead && !filtered(s) && chainOpen(s);
}

int TreeListModel::visibleIndexOfSlot(uint32_t s) const
{
    if (filtered(s) || !chainOpen(s))
        return -1;
    return visibleStart(s);
}

int TreeListModel::visibleIndex(TreeListRowId row) const
{
    const uint32_t s = rowSlot(row);
    return s == Dead ? -1 : visibleIndexOfSlot(s);
}

TreeListRowId TreeListModel::visibleRowAt(int line) const
{
    // The range check also guarantees that the descent below finds a row.
    if (line < 0 || line >= visibleCount())
        return 0;
    uint32_t s = VirtualRoot;
    auto rem = uint32_t(line);
    for (;;) {
        const Kids &k = *m_kids[s];
        const size_t i = k.vis().lowerBound(rem);
        rem -= k.vis().prefix(i);
        const uint32_t c = k.ids()[i];
        if (rem == 0)
            return idOf(c);
        rem -= 1;
        s = c;
    }
}

void TreeListModel::bubble(uint32_t s, int64_t dSize, int64_t dVis)
{
    while (s != VirtualRoot) {
        const uint32_t p = m_rows[s].parent;
        Kids &k = *m_kids[p];
        if (dSize)
            k.size().add(m_rows[s].slot, dSize);
        if (dVis)
            k.vis().add(m_rows[s].slot, dVis);
        // A closed or filtered parent still records the change among its children, so its sums are
        // right when it opens, but its own contribution, and so its ancestors', stays as it was.
        if (!passesVisibility(p))
            dVis = 0;
        if (!dSize && !dVis)
            return;
        s = p;
    }
}

// Applies a change of s's own visible contribution (its flags or picture have
// changed already; `before` is the contribution the tree still records) and
// tells the view which lines appeared or went.
void TreeListModel::changeVisibility(uint32_t s, uint32_t before)
{
    const uint32_t after = visContribution(s);
    const bool shown = m_redraw && !m_inReset && chainOpen(s);
    if (before == after) {
        if (shown && after > 0)
            emit rowChanged(visibleStart(s));
        return;
    }
    if (!shown) {
        if (!m_redraw)
            m_pendingReset = true;
        // Widened before subtracting, because a shrinking count would wrap in unsigned arithmetic.
        bubble(s, 0, int64_t(after) - int64_t(before));
        return;
    }
    const int first = visibleStart(s);
    if (before > 0 && after > 0) {
        // The row stays; only the lines below it change.
        if (after > before) {
            emit visibleRowsAboutToBeInserted(first + int(before), first + int(after) - 1);
            bubble(s, 0, int64_t(after) - int64_t(before));
            emit visibleRowsInserted();
        } else {
            emit visibleRowsAboutToBeRemoved(first + int(after), first + int(before) - 1);
            bubble(s, 0, int64_t(after) - int64_t(before));
            emit visibleRowsRemoved();
        }
        emit rowChanged(first);
        return;
    }
    if (before > 0) {
        emit visibleRowsAboutToBeRemoved(first, first + int(before) - 1);
        bubble(s, 0, -int64_t(before));
        emit visibleRowsRemoved();
    } else {
        emit visibleRowsAboutToBeInserted(first, first + int(after) - 1);
        bubble(s, 0, after);
        emit visibleRowsInserted();
    }
}

void TreeListModel::notifyRow(uint32_t s)
{
    if (s == m_heldSlot) {
        m_heldChanged = true;
        return;
    }
    if (!m_redraw) {
        return;
    }
    if (m_inReset || s == VirtualRoot)
        return;
    const int line = visibleIndexOfSlot(s);
    if (line >= 0)
        emit rowChanged(line);
}

TreeListModel::RowNotesHeld::RowNotesHeld(TreeListModel &model, TreeListRowId row)
    : m_model(model)
    , m_slot(model.rowSlot(row))
    , m_outer(model.m_heldSlot)
    , m_outerChanged(model.m_heldChanged)
{
    model.m_heldSlot = m_slot;
    model.m_heldChanged = false;
}

TreeListModel::RowNotesHeld::~RowNotesHeld()
{
    // The outer hold is restored before notifying: if it holds the same row, the note is passed on
    // to it instead of being emitted. Holds must therefore end in reverse order.
    const bool changed = m_model.m_heldChanged;
    m_model.m_heldSlot = m_outer;
    m_model.m_heldChanged = m_outerChanged;
    // The row may have gone while held; then there is nothing to tell.
    if (changed && m_slot != Dead && (m_model.m_rows[m_slot].flags & Alive))
        m_model.notifyRow(m_slot);
}

void TreeListModel::beginReset()
{
    if (m_redraw && !m_inReset) {
        m_inReset = true;
        emit layoutAboutToBeReset();
    } else if (!m_redraw) {
        m_pendingReset = true;
    }
}

void TreeListModel::endReset()
{
    if (m_inReset) {
        m_inReset = false;
        emit layoutReset();
    }
}

void TreeListModel::setRedraw(bool on)
{
    if (on == m_redraw)
        return;
    m_redraw = on;
    if (on && m_pendingReset) {
        // Cleared before the signals, so that a reset requested by a receiver is not lost.
        m_pendingReset = false;
        emit layoutAboutToBeReset();
        emit layoutReset();
    }
}

// --- expand and collapse ----------------------------------------------------------

void TreeListModel::expandAll()
{
    beginReset();
    // The flags are written without bubbling, so the rebuild has to come before endReset lets the
    // view ask for lines again.
    for (size_t s = 1; s < m_rows.size(); ++s) {
        if (m_rows[s].flags & Alive)
            m_rows[s].flags |= Expanded;
    }
    rebuildAllVisible();
    endReset();
}

void TreeListModel::collapseAll()
{
    beginReset();
    for (size_t s = 1; s < m_rows.size(); ++s)
        m_rows[s].flags &= ~Expanded;
    rebuildAllVisible();
    endReset();
}

} // namespace velmor
