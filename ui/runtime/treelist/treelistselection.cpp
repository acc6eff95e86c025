/*
 * Keeps the current row, the highlighted rows and the top index. Callers pass list indices, but
 * the current row is stored as an id and a highlight as a flag on its row, so both stay with the
 * row when its index changes. Highlights are counted as they change, and highlightedAt answers
 * from a cached list of indices that it rebuilds once the cache has been dropped.
 */
#include "ui/runtime/treelist/treelistmodel.h"

#include <algorithm>

namespace velmor {

// --- current and highlighted rows ----------------------------------------------------

int TreeListModel::currentIndex() const
{
    return listIndex(m_current);
}

void TreeListModel::setCurrentIndex(int index)
{
    const uint32_t s = slotAt(index);
    const TreeListRowId id = s == Dead ? 0 : idOf(s);
    if (id == m_current)
        return;
    // An index without a row gives id 0 and reports -1. The new id is stored before either row is
    // notified, so a listener asking then already sees the new current row.
    const uint32_t old = rowSlot(m_current);
    m_current = id;
    if (old != Dead)
        notifyRow(old);
    if (s != Dead)
        notifyRow(s);
    emit currentChanged(s == Dead ? -1 : listIndex(id));
}

void TreeListModel::setTopIndex(int index)
{
    m_topIndex = std::max(0, index);
}

bool TreeListModel::isHighlighted(int index) const
{
    const uint32_t s = slotAt(index);
    return s != Dead && (m_rows[s].flags & Highlighted);
}

void TreeListModel::setHighlighted(int index, bool on)
{
    m_highlightCacheValid = false;
    if (index == -1) {
        m_highlightCount = 0;
        // Index -1 stands for all live rows. Slot 0 is the holder of the top-level rows, so
        // counting starts at 1.
        for (size_t s = 1; s < m_rows.size(); ++s) {
            Row &r = m_rows[s];
            if (!(r.flags & Alive))
                continue;
            r.flags = on ? (r.flags | Highlighted) : (r.flags & ~Highlighted);
            m_highlightCount += on ? 1 : 0;
        }
        if (m_redraw)
            emit allRowsChanged();
        return;
    }
    const uint32_t s = slotAt(index);
    if (s == Dead)
        return;
    Row &r = m_rows[s];
    if (bool(r.flags & Highlighted) == on)
        return;
    r.flags ^= Highlighted;
    m_highlightCount += on ? 1 : -1;
    notifyRow(s);
}

int TreeListModel::highlightedAt(int k) const
{
    if (k < 0 || k >= m_highlightCount)
        return -1;
    if (!m_highlightCacheValid) {
        std::vector<std::pair<int, uint32_t>> rows;
        rows.reserve(size_t(m_highlightCount));
        for (size_t s = 1; s < m_rows.size(); ++s) {
            if ((m_rows[s].flags & (Alive | Highlighted)) == (Alive | Highlighted))
                rows.emplace_back(listIndex(idOf(uint32_t(s))), uint32_t(s));
        }
        // Freed slots are reused, so slot order is not list order.
        std::sort(rows.begin(), rows.end());
        m_highlightCache.clear();
        for (const auto &r : rows)
            m_highlightCache.push_back(uint32_t(r.first));
        m_highlightCacheValid = true;
    }
    return int(m_highlightCache[size_t(k)]);
}

} // namespace velmor
