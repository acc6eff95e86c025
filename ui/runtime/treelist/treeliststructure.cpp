/*
 * Adds, moves and removes rows in a tree kept in slots: m_rows holds the row and m_kids, at the
 * same slot, its children. Each child list carries running sums of subtree size, live children and
 * visible lines, which insertChild and detach update and then pass up to the ancestors through
 * bubble. Removing a row leaves a Dead entry in its parent's list, so the siblings keep their
 * slots until a rebuild closes the gaps. Adding goes through allocRow and insertChild, removing
 * through detach and freeSubtree, and a move is a detach followed by an insertChild of the same
 * slot.
 */
#include "ui/runtime/treelist/treelistmodel.h"

#include <algorithm>

namespace velmor {

// --- structure ---------------------------------------------------------------------

void TreeListModel::rebuildKids(uint32_t s)
{
    const Kids &k = *m_kids[s];
    std::vector<uint32_t> ids;
    ids.reserve(k.ids().size() - k.dead);
    for (uint32_t c : k.ids()) {
        if (c != Dead)
            ids.push_back(c);
    }
    rebuildKids(s, ids);
}

// The ids must be live children in their new order, without Dead entries. Each child's slot is
// renumbered to its place in the list, so slots read before this call may no longer hold.
void TreeListModel::rebuildKids(uint32_t s, const std::vector<uint32_t> &ids)
{
    Kids &k = *m_kids[s];
    std::vector<ChildSums::Values> values(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        m_rows[ids[i]].slot = uint32_t(i);
        values[i] = { { subtree(ids[i]), 1, visContribution(ids[i]) } };
    }
    k.sums.assign(ids, values);
    k.dead = 0;
    m_highlightCacheValid = false;
}

void TreeListModel::compactKids(uint32_t s)
{
    Kids &k = *m_kids[s];
    // Rebuilds once more than 16 entries and more than half the list are dead: with 40 entries, 20
    // dead stay and the 21st triggers it. This spreads the cost of a rebuild over many removals.
    if (k.dead > 16 && size_t(k.dead) * 2 > k.ids().size())
        rebuildKids(s);
}

void TreeListModel::rebuildAllVisible()
{
    // Children before parents: a pre-order list walked backwards.
    std::vector<uint32_t> order;
    order.reserve(size_t(rowCount()) + 1);
    order.push_back(VirtualRoot);
    // The list grows while it is walked, hence the index instead of an iterator.
    for (size_t i = 0; i < order.size(); ++i) {
        if (const Kids *k = m_kids[order[i]].get()) {
            for (uint32_t c : k->ids()) {
                if (c != Dead)
                    order.push_back(c);
            }
        }
    }
    // A parent's sums are made from its children's totals, so those must be rebuilt first.
    for (size_t i = order.size(); i-- > 0;) {
        if (m_kids[order[i]])
            rebuildKids(order[i]);
    }
}

uint32_t TreeListModel::allocRow()
{
    // Rows made elsewhere (a loaded result) get cells past cellForWrite.
    m_fillSlot = Dead;
    uint32_t s;
    if (!m_free.empty()) {
        s = m_free.back();
        m_free.pop_back();
    } else {
        s = uint32_t(m_rows.size());
        m_rows.emplace_back();
        m_kids.emplace_back();
    }
    Row &r = m_rows[s];
    // The generation outlives the row: freeSubtree has counted it up, and resetting it here would
    // give the new row the same number as an earlier one in this slot.
    const uint32_t gen = r.gen;
    r = Row {};
    r.gen = gen;
    r.flags = Alive;
    return s;
}

void TreeListModel::insertChild(uint32_t parent, uint32_t child, size_t position)
{
    if (!m_kids[parent])
        m_kids[parent] = std::make_unique<Kids>();
    Kids &k = *m_kids[parent];
    Row &c = m_rows[child];
    c.parent = parent;
    // The level is kept in 8 bits, so rows deeper than 255 all carry 255.
    c.level = parent == VirtualRoot ? 0 : uint8_t(std::min(255, m_rows[parent].level + 1));
    const uint32_t vis = visContribution(child);
    const bool shown = m_redraw && !m_inReset && passesVisibility(parent)
        && (parent == VirtualRoot || chainOpen(parent)) && vis > 0;
    const bool append = position >= k.ids().size();
    int first = 0;
    if (shown) {
        const size_t at = append ? k.ids().size() : position;
        first = (parent == VirtualRoot ? 0 : visibleStart(parent) + 1) + int(k.vis().prefix(at));
        emit visibleRowsAboutToBeInserted(first, first + int(vis) - 1);
    } else if (!m_redraw) {
        m_pendingReset = true;
    }
    // Appending only extends the sums; any other position rebuilds the whole child list.
    if (append) {
        c.slot = uint32_t(k.ids().size());
        k.sums.push_back(child, subtree(child), 1, vis);
    } else {
        std::vector<uint32_t> ids;
        ids.reserve(k.ids().size() + 1);
        for (uint32_t id : k.ids())
            ids.push_back(id);
        // The position counts dead entries too, so the child goes in before they are erased.
        ids.insert(ids.begin() + std::ptrdiff_t(position), child);
        // The new child counts nothing yet: the rebuild reads it from scratch.
        std::erase(ids, Dead);
        rebuildKids(parent, ids);
    }
    // The ancestors get the full subtree size, but visible lines only if the parent lets its
    // children show.
    bubble(parent, subtree(child), passesVisibility(parent) ? vis : 0);
    m_highlightCacheValid = false;
    if (shown)
        emit visibleRowsInserted();
    if (k.ids().size() - k.dead == 1)
        notifyRow(parent); // gains its expander
}

void TreeListModel::detach(uint32_t s)
{
    const uint32_t p = m_rows[s].parent;
    Kids &k = *m_kids[p];
    // Size and visible lines are read while the row is still linked, as the same amounts are taken
    // off the parent and its ancestors below.
    const uint32_t size = subtree(s);
    const uint32_t vis = visContribution(s);
    const bool shown = m_redraw && !m_inReset && vis > 0 && chainOpen(s);
    int first = 0;
    if (shown) {
        first = visibleStart(s);
        emit visibleRowsAboutToBeRemoved(first, first + int(vis) - 1);
    } else if (!m_redraw) {
        m_pendingReset = true;
    }
    const uint32_t slot = m_rows[s].slot;
    k.ids()[slot] = Dead;
    k.size().add(slot, -int64_t(size));
    k.alive().add(slot, -1);
    k.vis().add(slot, -int64_t(vis));
    ++k.dead;
    bubble(p, -int64_t(size), passesVisibility(p) ? -int64_t(vis) : 0);
    m_highlightCacheValid = false;
    if (shown)
        emit visibleRowsRemoved();
    // With no live child left the list is emptied at once, without waiting for the threshold in
    // compactKids.
    if (k.ids().size() == k.dead) {
        k.sums.clear();
        k.dead = 0;
        notifyRow(p); // loses its expander
    } else {
        compactKids(p);
    }
}

void TreeListModel::releaseCells(Row &r)
{
    // Texts are released first, while the cells naming them still belong to the row.
    for (uint16_t i = 0; i < r.cellCount; ++i) {
        releaseText(r.cells[i]);
    }
    m_cellPool.release(r.cells, r.cellCap);
    r.cells = nullptr;
    r.cellCount = r.cellCap = 0;
}

// Expects a row already detached, since the parent's list and sums are not touched here. An
// explicit stack replaces recursion, so deep trees do not use up the call stack.
void TreeListModel::freeSubtree(uint32_t s)
{
    std::vector<uint32_t> stack { s };
    while (!stack.empty()) {
        const uint32_t x = stack.back();
        stack.pop_back();
        if (m_kids[x]) {
            for (uint32_t c : m_kids[x]->ids()) {
                if (c != Dead)
                    stack.push_back(c);
            }
            m_kids[x].reset();
        }
        Row &r = m_rows[x];
        releaseCells(r);
        if (r.flags & Highlighted)
            --m_highlightCount;
        // Both tables are keyed by slot and column: slot 3, column 2 gives 3 * 65536 + 2 = 196610.
        // Entries left behind would show up on the next row that gets this slot.
        if (!m_cellColours.isEmpty() || !m_displayTexts.isEmpty()) {
            for (int c = 0; c <= m_maxStyledColumn; ++c) {
                m_cellColours.remove((quint64(x) << 16) | c);
                m_displayTexts.remove((quint64(x) << 16) | c);
            }
        }
        r.flags = 0;
        r.derived = 0;
        // Must come before colours is reset, which is what tells that the row has an entry of its
        // own.
        if (r.colours == OwnColours)
            m_ownColours.remove(x);
        r.colours = 0;
        ++r.gen;
        m_free.push_back(x);
    }
    // Compaction waits until the whole subtree has been released, so it runs at most once per
    // removal.
    maybeCompactStrings();
    if (m_cellPool.wantsCompaction())
        compactCells();
}

void TreeListModel::clear()
{
    beginReset();
    freeOwnCellBlocks();
    m_cellPool.clear();
    m_rows.clear();
    m_kids.clear();
    m_free.clear();
    m_fillSlot = Dead;
    m_arena.clear();
    for (DerivedCell &how : m_derived)
        how.texts.clear();
    m_recentTexts.reset();
    m_cellColours.clear();
    m_palette.clear();
    m_paletteIndex.clear();
    // Forgotten together with the palette it refers to.
    m_lastColours = 0;
    m_ownColours.clear();
    m_displayTexts.clear();
    m_displayRules.clear();
    m_maxStyledColumn = 0;
    // Slot 0 is made again as the holder of the top-level rows, alive and expanded, with a child
    // list from the start.
    m_rows.emplace_back();
    m_rows[0].flags = Alive | Expanded;
    m_kids.push_back(std::make_unique<Kids>());
    m_lastAdded = 0;
    m_current = 0;
    m_topIndex = 0;
    m_highlightCount = 0;
    m_highlightCacheValid = false;
    endReset();
}

TreeListRowId TreeListModel::addRowAt(const QVariant &caption, uint32_t relative, int relationship)
{
    uint32_t parent = VirtualRoot;
    // SIZE_MAX is past any list, so insertChild appends. Without a relative row the new one goes
    // to the end of the top level.
    size_t position = SIZE_MAX;
    if (relative != Dead && relative != VirtualRoot) {
        const Row &rel = m_rows[relative];
        switch (relationship) {
        case Child:
            parent = relative;
            break;
        case First:
            parent = rel.parent;
            position = 0;
            break;
        case Next:
            parent = rel.parent;
            // Next to a row in slot 3 means position 4; Previous takes position 3 and pushes that
            // row back.
            position = rel.slot + 1;
            break;
        case Previous:
            parent = rel.parent;
            position = rel.slot;
            break;
        default: // Last
            parent = rel.parent;
            break;
        }
    }
    // May grow m_rows, so rel must not be used from here on.
    const uint32_t s = allocRow();
    if (caption.isValid()) {
        Row &r = m_rows[s];
        const int level = parent == VirtualRoot ? 0 : m_rows[parent].level + 1;
        // Levels from 3 down share one hint, and there is room for at least the caption.
        const uint16_t cap = std::max<uint16_t>(1, m_cellHint[std::min(level, 3)]);
        r.cells = m_cellPool.allocate(cap);
        r.cellCap = cap;
        r.cellCount = 1;
        r.cells[0] = Cell::make(CaptionKey);
        storeCell(r.cells[0], caption);
    }
    // Set after allocRow, which resets it to Dead. The bit in m_fillKeys marks the caption as
    // already present.
    m_fillSlot = s;
    m_fillKeys = caption.isValid() ? uint64_t(1) << CaptionKey : 0;
    insertChild(parent, s, position);
    m_lastAdded = idOf(s);
    return m_lastAdded;
}

TreeListRowId TreeListModel::addRow(const QVariant &caption, int relativeIndex, int relationship)
{
    return addRowAt(caption, relativeIndex == -1 ? Dead : slotAt(relativeIndex), relationship);
}

TreeListRowId TreeListModel::addRow(const QVariant &caption, TreeListRowId relative, int relationship)
{
    return addRowAt(caption, relative == 0 ? Dead : rowSlot(relative), relationship);
}

TreeListRowId TreeListModel::addChild(TreeListRowId parent, const QVariant &caption)
{
    const uint32_t p = slotOf(parent);
    if (p == Dead)
        return 0;
    return addRowAt(caption, p == VirtualRoot ? Dead : p, Child);
}

void TreeListModel::removeRow(TreeListRowId row)
{
    const uint32_t s = rowSlot(row);
    if (s == Dead)
        return;
    detach(s);
    freeSubtree(s);
}

void TreeListModel::removeRow(int index)
{
    const uint32_t s = slotAt(index);
    if (s != Dead)
        removeRow(idOf(s));
}

bool TreeListModel::moveRow(int index, int anchorIndex, int relationship)
{
    const uint32_t s = slotAt(index);
    const uint32_t a = slotAt(anchorIndex);
    if (s == Dead || a == Dead || s == a)
        return false;
    // Walks up from the anchor; meeting the moved row on the way means the anchor lies below it.
    for (uint32_t p = a; p != VirtualRoot; p = m_rows[p].parent) {
        if (p == s)
            return false; // into its own subtree
    }
    detach(s);
    // The anchor's slot is read only after detach, which may compact the list and renumber it. If
    // nothing is compacted, moving slot 2 next to slot 5 leaves a dead entry at 2 and inserts at
    // 6.
    uint32_t parent = m_rows[a].parent;
    size_t position = SIZE_MAX;
    switch (relationship) {
    case Child:
        parent = a;
        break;
    case First:
        position = 0;
        break;
    case Next:
        position = m_rows[a].slot + 1;
        break;
    case Previous:
        position = m_rows[a].slot;
        break;
    default:
        break;
    }
    const uint8_t oldLevel = m_rows[s].level;
    insertChild(parent, s, position);
    // insertChild sets the level of the moved row only, so its descendants are corrected here,
    // parents before children.
    if (m_rows[s].level != oldLevel) {
        // Children follow the new depth.
        std::vector<uint32_t> stack { s };
        while (!stack.empty()) {
            const uint32_t x = stack.back();
            stack.pop_back();
            if (const Kids *k = m_kids[x].get()) {
                for (uint32_t c : k->ids()) {
                    if (c != Dead) {
                        m_rows[c].level = uint8_t(std::min(255, m_rows[x].level + 1));
                        stack.push_back(c);
                    }
                }
            }
        }
    }
    return true;
}

} // namespace velmor
