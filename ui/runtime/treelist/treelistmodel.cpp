#include "ui/runtime/treelist/treelistmodel.h"

#include "ui/runtime/treelist/treelisttext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace velmor {

namespace {

constexpr TreeListModel::KeyId NoKey = 0xffff;

QString foldKey(QStringView key)
{
    return key.toString().toCaseFolded();
}

} // namespace

TreeListModel::TreeListModel(QObject *parent)
    : QObject(parent)
{
    clear();
    m_keyNames.push_back(QString());
    m_keyIndex.insert(QString(), CaptionKey);
}

TreeListModel::~TreeListModel()
{
    freeOwnCellBlocks();
}

void TreeListModel::freeOwnCellBlocks()
{
    for (Row &r : m_rows) {
        if (r.cellCap > BlockPool<Cell>::BigItems)
            m_cellPool.release(r.cells, r.cellCap);
        r.cells = nullptr;
        r.cellCap = r.cellCount = 0;
    }
}

void TreeListModel::compactCells()
{
    m_cellPool.start();
    for (Row &r : m_rows) {
        if (r.cells)
            r.cells = m_cellPool.move(r.cells, r.cellCap);
    }
    m_cellPool.finish();
}

// --- handles ------------------------------------------------------------------

uint32_t TreeListModel::slotOf(TreeListRowId id) const
{
    if (id == 0)
        return VirtualRoot;
    const auto s = uint32_t(id & 0xffffffffu);
    if (s == 0 || s >= m_rows.size())
        return Dead;
    const Row &r = m_rows[s];
    if (r.gen != uint32_t(id >> 32) || !(r.flags & Alive))
        return Dead;
    return s;
}

uint32_t TreeListModel::rowSlot(TreeListRowId id) const
{
    return id == 0 ? Dead : slotOf(id);
}

uint32_t TreeListModel::slotAt(int index) const
{
    if (index == LastAdded)
        return rowSlot(m_lastAdded);
    if (index < 0 || index >= rowCount())
        return Dead;
    uint32_t s = VirtualRoot;
    auto rem = uint32_t(index);
    for (;;) {
        const Kids &k = *m_kids[s];
        const size_t i = k.size().lowerBound(rem);
        rem -= k.size().prefix(i);
        const uint32_t c = k.ids()[i];
        if (rem == 0)
            return c;
        rem -= 1;
        s = c;
    }
}

TreeListRowId TreeListModel::rowAt(int index) const
{
    const uint32_t s = slotAt(index);
    return s == Dead ? 0 : idOf(s);
}

int TreeListModel::listIndex(TreeListRowId row) const
{
    uint32_t s = rowSlot(row);
    if (s == Dead)
        return -1;
    uint32_t idx = 0;
    while (s != VirtualRoot) {
        const uint32_t p = m_rows[s].parent;
        idx += m_kids[p]->size().prefix(m_rows[s].slot) + (p == VirtualRoot ? 0 : 1);
        s = p;
    }
    return int(idx);
}

uint32_t TreeListModel::flags(TreeListRowId row) const
{
    const uint32_t s = rowSlot(row);
    return s == Dead ? 0 : m_rows[s].flags;
}

// --- visibility bookkeeping ---------------------------------------------------------

bool TreeListModel::filtered(uint32_t s) const
{
    const Row &r = m_rows[s];
    return (r.flags & Hidden) || (r.picture != 0 && m_hiddenPictures.contains(r.picture));
}

uint32_t TreeListModel::visContribution(uint32_t s) const
{
    if (filtered(s))
        return 0;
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
        m_pendingReset = false;
        emit layoutAboutToBeReset();
        emit layoutReset();
    }
}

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
    if (k.dead > 16 && size_t(k.dead) * 2 > k.ids().size())
        rebuildKids(s);
}

void TreeListModel::rebuildAllVisible()
{
    // Children before parents: a pre-order list walked backwards.
    std::vector<uint32_t> order;
    order.reserve(size_t(rowCount()) + 1);
    order.push_back(VirtualRoot);
    for (size_t i = 0; i < order.size(); ++i) {
        if (const Kids *k = m_kids[order[i]].get()) {
            for (uint32_t c : k->ids()) {
                if (c != Dead)
                    order.push_back(c);
            }
        }
    }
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
    if (append) {
        c.slot = uint32_t(k.ids().size());
        k.sums.push_back(child, subtree(child), 1, vis);
    } else {
        std::vector<uint32_t> ids;
        ids.reserve(k.ids().size() + 1);
        for (uint32_t id : k.ids())
            ids.push_back(id);
        ids.insert(ids.begin() + std::ptrdiff_t(position), child);
        // The new child counts nothing yet: the rebuild reads it from scratch.
        std::erase(ids, Dead);
        rebuildKids(parent, ids);
    }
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
    for (uint16_t i = 0; i < r.cellCount; ++i) {
        releaseText(r.cells[i]);
    }
    m_cellPool.release(r.cells, r.cellCap);
    r.cells = nullptr;
    r.cellCount = r.cellCap = 0;
}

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
        if (!m_cellColours.isEmpty() || !m_displayTexts.isEmpty()) {
            for (int c = 0; c <= m_maxStyledColumn; ++c) {
                m_cellColours.remove((quint64(x) << 16) | c);
                m_displayTexts.remove((quint64(x) << 16) | c);
            }
        }
        r.flags = 0;
        if (r.colours == OwnColours)
            m_ownColours.remove(x);
        r.colours = 0;
        ++r.gen;
        m_free.push_back(x);
    }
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
    m_recentTexts.reset();
    m_cellColours.clear();
    m_palette.clear();
    m_paletteIndex.clear();
    m_ownColours.clear();
    m_displayTexts.clear();
    m_displayRules.clear();
    m_maxStyledColumn = 0;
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
    const uint32_t s = allocRow();
    if (caption.isValid()) {
        Row &r = m_rows[s];
        const int level = parent == VirtualRoot ? 0 : m_rows[parent].level + 1;
        const uint16_t cap = std::max<uint16_t>(1, m_cellHint[std::min(level, 3)]);
        r.cells = m_cellPool.allocate(cap);
        r.cellCap = cap;
        r.cellCount = 1;
        r.cells[0] = Cell::make(CaptionKey);
        storeCell(r.cells[0], caption);
    }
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
    for (uint32_t p = a; p != VirtualRoot; p = m_rows[p].parent) {
        if (p == s)
            return false; // into its own subtree
    }
    detach(s);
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
        std::sort(rows.begin(), rows.end());
        m_highlightCache.clear();
        for (const auto &r : rows)
            m_highlightCache.push_back(uint32_t(r.first));
        m_highlightCacheValid = true;
    }
    return int(m_highlightCache[size_t(k)]);
}

// --- rows by handle ------------------------------------------------------------------

int TreeListModel::level(TreeListRowId row) const
{
    const uint32_t s = rowSlot(row);
    return s == Dead ? -1 : m_rows[s].level;
}

TreeListRowId TreeListModel::parentRow(TreeListRowId row) const
{
    const uint32_t s = rowSlot(row);
    return s == Dead ? 0 : idOf(m_rows[s].parent);
}

int TreeListModel::childCount(TreeListRowId row) const
{
    const uint32_t s = slotOf(row);
    if (s == Dead || !m_kids[s])
        return 0;
    return int(m_kids[s]->alive().total());
}

TreeListRowId TreeListModel::child(TreeListRowId row, int k) const
{
    const uint32_t s = slotOf(row);
    if (s == Dead || !m_kids[s] || k < 0)
        return 0;
    const Kids &kids = *m_kids[s];
    // Without removed children the k-th live child is the k-th child: no
    // search of the tree (a search adds a file to its group by number).
    if (kids.dead == 0)
        return size_t(k) < kids.ids().size() ? idOf(kids.ids()[size_t(k)]) : 0;
    if (uint32_t(k) >= kids.alive().total())
        return 0;
    return idOf(kids.ids()[kids.alive().lowerBound(uint32_t(k))]);
}

int TreeListModel::rowNumber(TreeListRowId row) const
{
    const uint32_t s = rowSlot(row);
    if (s == Dead)
        return -1;
    const Kids &kids = *m_kids[m_rows[s].parent];
    if (kids.dead == 0)
        return int(m_rows[s].slot);
    return int(kids.alive().prefix(m_rows[s].slot));
}

TreeListRowId TreeListModel::nextSibling(TreeListRowId row) const
{
    const uint32_t s = rowSlot(row);
    if (s == Dead)
        return 0;
    return child(idOf(m_rows[s].parent), rowNumber(row) + 1);
}

TreeListRowId TreeListModel::previousSibling(TreeListRowId row) const
{
    const int n = rowNumber(row);
    if (n <= 0)
        return 0;
    return child(idOf(m_rows[rowSlot(row)].parent), n - 1);
}

int TreeListModel::checkState(TreeListRowId row) const
{
    const uint32_t s = rowSlot(row);
    return s == Dead ? 0 : m_rows[s].check();
}

void TreeListModel::setCheckState(TreeListRowId row, int state)
{
    const uint32_t s = rowSlot(row);
    if (s == Dead)
        return;
    m_rows[s].setCheck(uint8_t(std::clamp(state, 0, 2)));
    notifyRow(s);
}

int TreeListModel::picture(TreeListRowId row) const
{
    const uint32_t s = rowSlot(row);
    return s == Dead ? 0 : m_rows[s].picture;
}

void TreeListModel::setPicture(TreeListRowId row, int picture)
{
    const uint32_t s = rowSlot(row);
    if (s == Dead || m_rows[s].picture == picture)
        return;
    const uint32_t before = visContribution(s);
    m_rows[s].picture = picture;
    changeVisibility(s, before);
}

void TreeListModel::setVisibilityFlag(TreeListRowId row, uint8_t flag, bool on)
{
    const uint32_t s = rowSlot(row);
    if (s == Dead || bool(m_rows[s].flags & flag) == on)
        return;
    const uint32_t before = visContribution(s);
    m_rows[s].flags ^= flag;
    changeVisibility(s, before);
}

void TreeListModel::setExpanded(TreeListRowId row, bool on)
{
    setVisibilityFlag(row, Expanded, on);
}

void TreeListModel::setHidden(TreeListRowId row, bool on)
{
    setVisibilityFlag(row, Hidden, on);
}

void TreeListModel::setBold(TreeListRowId row, bool on)
{
    const uint32_t s = rowSlot(row);
    if (s == Dead)
        return;
    m_rows[s].flags = on ? (m_rows[s].flags | Bold) : (m_rows[s].flags & ~Bold);
    notifyRow(s);
}

TreeListModel::CellColours TreeListModel::rowColours(uint32_t s) const
{
    const uint16_t k = m_rows[s].colours;
    if (k == OwnColours)
        return m_ownColours.value(s);
    return k < m_palette.size() ? m_palette[k] : CellColours();
}

void TreeListModel::setRowColours(uint32_t s, TreeListColour back, TreeListColour text)
{
    Row &r = m_rows[s];
    if (r.colours == OwnColours)
        m_ownColours.remove(s);
    if (m_palette.empty())
        m_palette.push_back(CellColours()); // number 0: no colours
    const quint64 pair = (quint64(quint32(back)) << 32) | quint32(text);
    auto it = m_paletteIndex.constFind(pair);
    if (it == m_paletteIndex.constEnd()) {
        if (back == NoColour && text == NoColour) {
            r.colours = 0;
            return;
        }
        if (m_palette.size() >= OwnColours) {
            r.colours = OwnColours;
            m_ownColours.insert(s, CellColours { back, text });
            return;
        }
        it = m_paletteIndex.insert(pair, uint16_t(m_palette.size()));
        m_palette.push_back(CellColours { back, text });
    }
    r.colours = *it;
}

TreeListColour TreeListModel::backColour(TreeListRowId row) const
{
    const uint32_t s = rowSlot(row);
    return s == Dead ? NoColour : rowColours(s).back;
}

TreeListColour TreeListModel::textColour(TreeListRowId row) const
{
    const uint32_t s = rowSlot(row);
    return s == Dead ? NoColour : rowColours(s).text;
}

void TreeListModel::setBackColour(TreeListRowId row, TreeListColour colour)
{
    const uint32_t s = rowSlot(row);
    if (s == Dead)
        return;
    setRowColours(s, colour, rowColours(s).text);
    notifyRow(s);
}

void TreeListModel::setTextColour(TreeListRowId row, TreeListColour colour)
{
    const uint32_t s = rowSlot(row);
    if (s == Dead)
        return;
    setRowColours(s, rowColours(s).back, colour);
    notifyRow(s);
}

TreeListColour TreeListModel::cellBackColour(TreeListRowId row, int column) const
{
    const uint32_t s = rowSlot(row);
    if (s == Dead)
        return NoColour;
    return m_cellColours.value((quint64(s) << 16) | uint32_t(column)).back;
}

TreeListColour TreeListModel::cellTextColour(TreeListRowId row, int column) const
{
    const uint32_t s = rowSlot(row);
    if (s == Dead)
        return NoColour;
    return m_cellColours.value((quint64(s) << 16) | uint32_t(column)).text;
}

void TreeListModel::setCellColours(TreeListRowId row, int column, TreeListColour back, TreeListColour text)
{
    const uint32_t s = rowSlot(row);
    if (s == Dead || column < 0)
        return;
    if (column > 0xffff)
        return;
    m_maxStyledColumn = std::max(m_maxStyledColumn, column);
    const quint64 key = (quint64(s) << 16) | uint32_t(column);
    if (back == NoColour && text == NoColour)
        m_cellColours.remove(key);
    else
        m_cellColours.insert(key, CellColours { back, text });
    notifyRow(s);
}

// --- cells ------------------------------------------------------------------------------

TreeListModel::KeyId TreeListModel::exactKey(QStringView key) const
{
    const auto range = m_exactKeys.equal_range(qHash(key));
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.first == key)
            return it->second.second;
    }
    return NoKey;
}

TreeListModel::KeyId TreeListModel::findKey(QStringView key) const
{
    const KeyId exact = exactKey(key);
    return exact != NoKey ? exact : m_keyIndex.value(foldKey(key), NoKey);
}

TreeListModel::KeyId TreeListModel::keyId(QStringView key)
{
    // Callers repeat the same spellings: those are found without folding.
    KeyId id = exactKey(key);
    if (id != NoKey)
        return id;
    const QString folded = foldKey(key);
    const auto it = m_keyIndex.constFind(folded);
    if (it != m_keyIndex.constEnd()) {
        id = it.value();
    } else {
        if (m_keyNames.size() >= NoKey)
            return NoKey; // 65,535 distinct keys: a caller bug, not worth a crash
        id = KeyId(m_keyNames.size());
        m_keyNames.push_back(key.toString());
        m_keyIndex.insert(folded, id);
    }
    if (m_exactKeys.size() < 4 * NoKey)
        m_exactKeys.emplace(qHash(key), std::make_pair(key.toString(), id));
    return id;
}

TreeListModel::Cell *TreeListModel::findCell(const Row &r, KeyId key) const
{
    for (uint16_t i = 0; i < r.cellCount; ++i) {
        if (r.cells[i].key == key)
            return &r.cells[i];
    }
    // Read only: a write spreads them into the row first (cellForWrite).
    if (r.flags & Leading) {
        for (const Cell &c : m_leading) {
            if (c.key == key)
                return const_cast<Cell *>(&c);
        }
    }
    return nullptr;
}

bool TreeListModel::setLeadingCells(const std::vector<std::pair<KeyId, QVariant>> &cells)
{
    std::vector<Cell> made;
    for (const auto &[key, value] : cells) {
        if (key == CaptionKey || key >= m_keyNames.size())
            return false;
        Cell c = Cell::make(key);
        storeCell(c, value);
        // Nothing in the arena: the rows share these cells.
        if (c.payload() != 0 || (c.bits & Cell::InArena) || c.type() == CellEmpty)
            return false;
        for (const Cell &other : made) {
            if (other.key == key)
                return false;
        }
        made.push_back(c);
    }
    m_leading = std::move(made);
    return true;
}

bool TreeListModel::addLeadingCells(TreeListRowId row)
{
    const uint32_t s = rowSlot(row);
    if (s == Dead || m_leading.empty() || m_rows[s].cellCount != 0 || (m_rows[s].flags & Leading))
        return false;
    m_rows[s].flags |= Leading;
    notifyRow(s);
    return true;
}

void TreeListModel::spreadLeading(uint32_t s)
{
    Row &r = m_rows[s];
    const size_t lead = m_leading.size();
    const uint16_t count = uint16_t(r.cellCount + lead);
    Cell *cells = m_cellPool.allocate(count);
    std::copy(m_leading.begin(), m_leading.end(), cells);
    if (r.cellCount)
        std::copy(r.cells, r.cells + r.cellCount, cells + lead);
    if (r.cells)
        m_cellPool.release(r.cells, r.cellCap);
    r.cells = cells;
    r.cellCount = r.cellCap = count;
    r.flags &= uint8_t(~Leading);
    if (s == m_fillSlot) {
        for (const Cell &c : m_leading) {
            if (c.key < 64)
                m_fillKeys |= uint64_t(1) << c.key;
        }
    }
}

QVariant TreeListModel::cellValue(const Cell &c) const
{
    switch (c.type()) {
    case CellBool:
        return QVariant(c.payload() != 0);
    case CellInt:
        return QVariant(qlonglong(int64_t(numberBits(c))));
    case CellDouble: {
        const uint64_t bits = numberBits(c);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return QVariant(d);
    }
    case CellString:
        return QVariant(m_arena.get(c.payload()));
    default:
        return QVariant();
    }
}

void TreeListModel::storeCell(Cell &c, const QVariant &value)
{
    releaseText(c);
    c.set(CellEmpty, 0);
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        break;
    case QMetaType::Bool:
        c.set(CellBool, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        storeNumber(c, CellInt, uint64_t(value.toLongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof d);
        storeNumber(c, CellDouble, bits);
        break;
    }
    default: {
        // A text is read in place: no copy of the QString on the way.
        bool shared = false;
        const uint64_t offset = value.typeId() == QMetaType::QString
            ? textRef(*static_cast<const QString *>(value.constData()), shared)
            : textRef(value.toString(), shared);
        c.set(CellString, offset, shared ? Cell::Shared : 0);
        break;
    }
    }
}

void TreeListModel::storeText(Cell &c, uint64_t offset, bool shared)
{
    releaseText(c);
    c.set(CellString, offset, shared ? Cell::Shared : 0);
}

namespace {

constexpr int64_t InlineLimit = int64_t(1) << 39; // payload numbers lie in [-limit, limit)

} // namespace

void TreeListModel::storeNumber(Cell &c, uint8_t type, uint64_t bits)
{
    int64_t inlined = 0;
    bool fits = false;
    if (type == CellInt) {
        inlined = int64_t(bits);
        fits = inlined >= -InlineLimit && inlined < InlineLimit;
    } else if (type == CellDouble) {
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // Whole numbers (sizes, counts) as integers; -0 keeps its sign bit in the arena.
        fits = d >= -double(InlineLimit) && d < double(InlineLimit) && d == std::trunc(d)
            && !(d == 0 && std::signbit(d));
        if (fits)
            inlined = int64_t(d);
    } else {
        c.set(type, bits);
        return;
    }
    if (fits) {
        c.set(type, uint64_t(inlined) & ((uint64_t(1) << StringArena::OffsetBits) - 1));
        return;
    }
    const StringArena::Ref ref = m_arena.addBytes(&bits, sizeof bits);
    c.set(type, ref.offset, Cell::InArena);
}

uint64_t TreeListModel::numberBits(const Cell &c) const
{
    const uint64_t payload = c.payload();
    if (c.bits & Cell::InArena) {
        uint64_t bits;
        std::memcpy(&bits, m_arena.data(payload), sizeof bits);
        return bits;
    }
    if (c.type() == CellInt || c.type() == CellDouble) {
        const int64_t v
            = int64_t(payload << (64 - StringArena::OffsetBits)) >> (64 - StringArena::OffsetBits);
        if (c.type() == CellInt)
            return uint64_t(v);
        const double d = double(v);
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof d);
        return bits;
    }
    return payload;
}

uint64_t TreeListModel::recentHash(QStringView text)
{
    // Only picks a slot of the cache (a match is still compared): four
    // characters a step and a final mix, instead of the seeded hash that
    // costs more than the rest of a cell write.
    const char16_t *p = text.utf16();
    size_t n = size_t(text.size());
    uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
    for (; n >= 4; n -= 4, p += 4) {
        uint64_t chunk;
        std::memcpy(&chunk, p, sizeof chunk);
        h = (h ^ chunk) * 0xff51afd7ed558ccdull;
        h ^= h >> 29;
    }
    for (; n > 0; --n, ++p)
        h = (h ^ *p) * 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

uint64_t TreeListModel::textRef(QStringView text, bool &shared)
{
    shared = false;
    if (text.isEmpty())
        return m_arena.add(text).offset;
    if (!m_recentTexts)
        m_recentTexts = std::make_unique<RecentText[]>(RecentTexts);
    const uint64_t hash = recentHash(text);
    RecentText &recent = m_recentTexts[hash & (RecentTexts - 1)];
    if (recent.matches(hash) && m_arena.equals(recent.offset(), text, Qt::CaseSensitive)) {
        shared = true;
        return recent.offset();
    }
    const uint64_t offset = m_arena.add(text).offset;
    recent.set(offset, hash);
    return offset;
}

QVariant TreeListModel::cell(TreeListRowId row, KeyId key) const
{
    const uint32_t s = rowSlot(row);
    if (s == Dead)
        return QVariant();
    const Cell *c = findCell(m_rows[s], key);
    return c ? cellValue(*c) : QVariant();
}

QVariant TreeListModel::cell(TreeListRowId row, QStringView key) const
{
    const KeyId id = findKey(key);
    return id == NoKey ? QVariant() : cell(row, id);
}

QString TreeListModel::cellText(TreeListRowId row, KeyId key) const
{
    const uint32_t s = rowSlot(row);
    if (s == Dead)
        return QString();
    const Cell *c = findCell(m_rows[s], key);
    if (!c)
        return QString();
    if (c->type() == CellString)
        return m_arena.get(c->payload());
    return VariantText(cellValue(*c));
}

int TreeListModel::cellNumbers(TreeListRowId row, KeyId key, uint64_t *out, int capacity) const
{
    const uint32_t s = rowSlot(row);
    if (s == Dead)
        return -1;
    const Cell *c = findCell(m_rows[s], key);
    if (!c || c->type() != CellString)
        return -1;
    return m_arena.numbers(c->payload(), out, capacity);
}

double TreeListModel::cellNumber(TreeListRowId row, KeyId key) const
{
    const uint32_t s = rowSlot(row);
    if (s == Dead)
        return 0;
    const Cell *c = findCell(m_rows[s], key);
    return c ? numberOf(*c) : 0;
}

double TreeListModel::numberOf(const Cell &c) const
{
    switch (c.type()) {
    case CellBool:
        return c.payload() ? -1 : 0;
    case CellInt:
        return double(int64_t(numberBits(c)));
    case CellDouble: {
        const uint64_t bits = numberBits(c);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    case CellString:
        return TextNumber(m_arena.get(c.payload()));
    default:
        return 0;
    }
}

TreeListModel::Cell *TreeListModel::cellForWrite(uint32_t s, KeyId key)
{
    if (m_rows[s].flags & Leading) {
        for (const Cell &c : m_leading) {
            if (c.key == key) {
                spreadLeading(s);
                break;
            }
        }
    }
    Row &r = m_rows[s];
    const bool tracked = s == m_fillSlot && key < 64;
    if (!tracked || (m_fillKeys >> key & 1)) {
        if (Cell *c = findCell(r, key))
            return c;
    }
    uint16_t &hint = m_cellHint[std::min<int>(r.level, 3)];
    if (r.cellCount == r.cellCap) {
        if (r.cellCap == 0xffff)
            return nullptr;
        // The row written last grows where it stands, one cell at a time;
        // another row moves into twice the room.
        const uint16_t want = hint > r.cellCount ? hint : uint16_t(r.cellCount + 1);
        if (m_cellPool.extend(r.cells, r.cellCap, want)) {
            r.cellCap = want;
        } else {
            const uint16_t cap
                = std::max<uint16_t>(want, uint16_t(std::min(0xffff, std::max(8, r.cellCap * 2))));
            r.cells = m_cellPool.grow(r.cells, r.cellCount, r.cellCap, cap);
            r.cellCap = cap;
        }
    }
    Cell *c = &r.cells[r.cellCount++];
    *c = Cell::make(key);
    hint = std::max(hint, r.cellCount);
    if (tracked)
        m_fillKeys |= uint64_t(1) << key;
    return c;
}

// What every setter of one cell shares: the row and key checked, the cell
// found or made, and after the write the string store and the views told.
template<class Write> void TreeListModel::writeCell(TreeListRowId row, KeyId key, Write &&write)
{
    const uint32_t s = rowSlot(row);
    if (s == Dead || key == NoKey)
        return;
    Cell *c = cellForWrite(s, key);
    if (!c)
        return;
    write(*c);
    maybeCompactStrings();
    notifyRow(s);
}

void TreeListModel::setCell(TreeListRowId row, KeyId key, const QVariant &value)
{
    writeCell(row, key, [&](Cell &c) { storeCell(c, value); });
}

void TreeListModel::setCellText(TreeListRowId row, KeyId key, QStringView text)
{
    writeCell(row, key, [&](Cell &c) {
        bool shared = false;
        storeText(c, textRef(text, shared), shared);
    });
}

void TreeListModel::setScalarCell(TreeListRowId row, KeyId key, uint8_t type, uint64_t payload)
{
    writeCell(row, key, [&](Cell &c) {
        releaseText(c);
        storeNumber(c, type, payload);
    });
}

void TreeListModel::setCellNumber(TreeListRowId row, KeyId key, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof value);
    setScalarCell(row, key, CellDouble, bits);
}

void TreeListModel::setCellInt(TreeListRowId row, KeyId key, qint64 value)
{
    setScalarCell(row, key, CellInt, uint64_t(value));
}

void TreeListModel::addToCellNumber(TreeListRowId row, KeyId key, double amount)
{
    writeCell(row, key, [&](Cell &c) {
        const double value = numberOf(c) + amount;
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof value);
        releaseText(c);
        storeNumber(c, CellDouble, bits);
    });
}

void TreeListModel::setCellTextOf(TreeListRowId row, KeyId key, KeyId from)
{
    const uint32_t s = rowSlot(row);
    if (s == Dead || key == NoKey || key == from)
        return;
    const Cell *source = findCell(m_rows[s], from);
    if (!source || source->type() != CellString) {
        setCellText(row, key, cellText(row, from));
        return;
    }
    const uint64_t offset = source->payload(); // read before the row's cells may move
    Cell *c = cellForWrite(s, key);
    if (!c)
        return;
    storeText(*c, offset, offset != 0);
    notifyRow(s);
}

std::vector<std::pair<TreeListModel::KeyId, QVariant>> TreeListModel::cells(TreeListRowId row) const
{
    std::vector<std::pair<KeyId, QVariant>> out;
    const uint32_t s = rowSlot(row);
    if (s == Dead)
        return out;
    const Row &r = m_rows[s];
    const uint16_t count = cellCountOf(r);
    out.reserve(count);
    for (uint16_t i = 0; i < count; ++i)
        out.emplace_back(cellOf(r, i).key, cellValue(cellOf(r, i)));
    return out;
}

void TreeListModel::maybeCompactStrings()
{
    constexpr size_t MinGarbage = size_t(32) << 20;
    if (m_arena.garbageBytes() < MinGarbage || m_arena.garbageBytes() < m_arena.usedBytes() / 2)
        return;
    StringArena fresh;
    // Texts met again are shared in the fresh arena too (as far as a cache
    // of recent texts finds them).
    auto recent = std::make_unique<RecentText[]>(RecentTexts);
    for (Row &r : m_rows) {
        if (!(r.flags & Alive))
            continue;
        for (uint16_t i = 0; i < r.cellCount; ++i) {
            Cell &c = r.cells[i];
            if (c.bits & Cell::InArena) {
                const uint64_t bits = numberBits(c);
                const StringArena::Ref ref = fresh.addBytes(&bits, sizeof bits);
                c.set(c.type(), ref.offset, Cell::InArena);
                continue;
            }
            if (c.type() != CellString)
                continue;
            const QString text = m_arena.get(c.payload());
            if (!text.isEmpty()) {
                const uint64_t hash = recentHash(text);
                RecentText &seen = recent[hash & (RecentTexts - 1)];
                if (seen.matches(hash) && fresh.equals(seen.offset(), text, Qt::CaseSensitive)) {
                    c.set(CellString, seen.offset(), Cell::Shared);
                    continue;
                }
                seen.set(fresh.add(text).offset, hash);
                c.set(CellString, seen.offset());
                continue;
            }
            c.set(CellString, 0);
        }
    }
    m_arena = std::move(fresh);
    m_recentTexts.reset();
}

// --- columns and display ------------------------------------------------------------------

void TreeListModel::setColumnCount(int count)
{
    if (count < 0) {
        m_columns.clear();
        m_hasLayout = false;
    } else {
        m_columns.resize(size_t(count));
        m_hasLayout = true;
    }
    emit columnsChanged();
}

TreeListColumn &TreeListModel::columnRef(int c)
{
    if (c >= int(m_columns.size())) {
        m_columns.resize(size_t(c) + 1);
        m_hasLayout = true;
    }
    return m_columns[size_t(c)];
}

void TreeListModel::moveColumn(int from, int to)
{
    const int n = int(m_columns.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return;
    TreeListColumn col = std::move(m_columns[size_t(from)]);
    m_columns.erase(m_columns.begin() + from);
    m_columns.insert(m_columns.begin() + to, std::move(col));
    // Display texts and cell colours belong to the column, wherever it stands.
    const auto moved = [from, to](quint64 key) {
        const int c = int(key & 0xffff);
        int n = c;
        if (c == from)
            n = to;
        else if (from < to && c > from && c <= to)
            n = c - 1;
        else if (to < from && c >= to && c < from)
            n = c + 1;
        return (key & ~quint64(0xffff)) | quint64(n);
    };
    const auto remap = [&](auto &hash) {
        if (hash.isEmpty())
            return;
        std::remove_reference_t<decltype(hash)> next;
        next.reserve(hash.size());
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            next.insert(moved(it.key()), it.value());
        hash.swap(next);
    };
    remap(m_displayTexts);
    remap(m_cellColours);
    if (!m_displayRules.isEmpty()) {
        QHash<int, DisplayRule> next;
        for (auto it = m_displayRules.cbegin(); it != m_displayRules.cend(); ++it)
            next.insert(int(moved(quint64(it.key()))), it.value());
        m_displayRules.swap(next);
    }
    m_maxStyledColumn = std::max(m_maxStyledColumn, std::max(from, to));
    emit columnsChanged();
}

TreeListLevel &TreeListModel::levelRef(int level)
{
    level = std::clamp(level, 0, 255);
    if (size_t(level) >= m_levels.size())
        m_levels.resize(size_t(level) + 1);
    return m_levels[size_t(level)];
}

const TreeListLevel &TreeListModel::levelSettings(int level) const
{
    static const TreeListLevel none;
    if (level < 0 || size_t(level) >= m_levels.size())
        return none;
    return m_levels[size_t(level)];
}

QString TreeListModel::displayText(TreeListRowId row, int column) const
{
    const uint32_t s = rowSlot(row);
    if (s == Dead || column < 0 || column >= int(m_columns.size()))
        return QString();
    const auto shown = m_displayTexts.constFind((quint64(s) << 16) | uint32_t(column));
    if (shown != m_displayTexts.constEnd())
        return shown.value();
    if (const DisplayRule *rule = displayRule(s, column))
        return rule->text(cellNumber(row, rule->key));
    const TreeListColumn &col = m_columns[size_t(column)];
    QVariant value;
    QString format;
    if (col.tree) {
        value = cell(row, CaptionKey);
        format = levelSettings(m_rows[s].level).style.numberFormat;
    } else {
        const KeyId key = findKey(col.key);
        if (key != NoKey)
            value = cell(row, key);
        format = col.style.numberFormat;
    }
    QString text = format.isEmpty() ? VariantText(value) : FormatCellNumber(value, format);
    if (text.startsWith(QLatin1String("{\\rtf")))
        text = RichTextToPlain(text);
    return text;
}

QString TreeListModel::displayTextAt(int line, int column) const
{
    if (line == 0) {
        if (column < 0 || column >= int(m_columns.size()))
            return QString();
        return m_columns[size_t(column)].caption;
    }
    return displayText(rowAt(line - 1), column);
}

void TreeListModel::setDisplayTextAt(int line, int column, const QString &text)
{
    setDisplayText(rowAt(line - 1), column, text);
}

void TreeListModel::setDisplayText(TreeListRowId row, int column, const QString &text)
{
    const uint32_t s = rowSlot(row);
    if (s == Dead || column < 0 || column > 0xffff)
        return;
    m_maxStyledColumn = std::max(m_maxStyledColumn, column);
    m_displayTexts.insert((quint64(s) << 16) | uint32_t(column), text);
    notifyRow(s);
}

void TreeListModel::clearDisplayTexts(int column)
{
    const bool ruled = m_displayRules.remove(column);
    if (m_displayTexts.isEmpty()) {
        if (ruled && m_redraw)
            emit allRowsChanged();
        return;
    }
    for (auto it = m_displayTexts.begin(); it != m_displayTexts.end();) {
        if (int(it.key() & 0xffff) == column)
            it = m_displayTexts.erase(it);
        else
            ++it;
    }
    emit allRowsChanged();
}

bool TreeListModel::hasDisplayTextAt(int line, int column) const
{
    const uint32_t s = slotAt(line - 1);
    return s != Dead
        && (m_displayTexts.contains((quint64(s) << 16) | uint32_t(column)) || displayRule(s, column));
}

const TreeListModel::DisplayRule *TreeListModel::displayRule(uint32_t slot, int column) const
{
    if (m_displayRules.isEmpty())
        return nullptr;
    const auto it = m_displayRules.constFind(column);
    if (it == m_displayRules.constEnd())
        return nullptr;
    const uint32_t bit = uint32_t(1) << std::min<uint32_t>(m_rows[slot].level, 31);
    return (it->levels & bit) ? &*it : nullptr;
}

void TreeListModel::setDisplayRule(int column, KeyId key, NumberText text, uint32_t levels)
{
    if (column < 0 || column > 0xffff || key == NoKey || !text)
        return;
    m_displayRules.insert(column, DisplayRule { key, levels, std::move(text) });
    if (m_redraw && !m_inReset)
        emit allRowsChanged();
}

qsizetype TreeListModel::displayTextCount() const
{
    qsizetype n = m_displayTexts.size();
    if (m_displayRules.isEmpty())
        return n;
    for (size_t s = 1; s < m_rows.size(); ++s) {
        if (!(m_rows[s].flags & Alive))
            continue;
        for (auto it = m_displayRules.cbegin(); it != m_displayRules.cend(); ++it) {
            if (displayRule(uint32_t(s), it.key())
                && !m_displayTexts.contains((quint64(s) << 16) | uint32_t(it.key())))
                ++n;
        }
    }
    return n;
}

void TreeListModel::setHiddenPicture(int picture, bool hidden)
{
    if (isPictureHidden(picture) == hidden)
        return;
    beginReset();
    if (hidden)
        m_hiddenPictures.insert(picture);
    else
        m_hiddenPictures.remove(picture);
    rebuildAllVisible();
    endReset();
}

void TreeListModel::setGridLines(int mode)
{
    m_gridLines = std::clamp(mode, 0, 3);
    emit columnsChanged();
}

void TreeListModel::setFont(const TreeListFont &font)
{
    m_font = font;
    emit columnsChanged();
}

// --- expand, sort, find ---------------------------------------------------------------------

void TreeListModel::expandAll()
{
    beginReset();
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

void TreeListModel::setSortMode(int level, int mode)
{
    levelRef(level).sortMode = mode;
    if (mode == TreeListLevel::SortNow)
        sortLevel(level);
}

struct TreeListModel::SortScratch
{
    // A text key is read in place from the arena when it is stored wide,
    // else from the run's copies in texts (at, then fixed into text).
    struct Field
    {
        double number = 0;
        QStringView text;
        size_t at = NotCopied;
        bool numeric = false;
    };
    static constexpr size_t NotCopied = ~size_t(0);
    std::vector<char16_t> texts; // one run's texts that are not kept wide
    QVector<TreeListLevel::SortKey> keys;
    std::vector<KeyId> ids; // by key: the cell key, NoKey when the grid has none
    std::vector<uint32_t> live; // the live children in their order
    std::vector<Field> fields; // keys.size() per child
    std::vector<uint32_t> starts; // where each parent's children begin in live, and the end
    std::vector<uint32_t> order; // one parent's children by index into live, sorted
};

TreeListModel::SortScratch TreeListModel::sortScratch(const QVector<TreeListLevel::SortKey> &keys) const
{
    SortScratch w;
    w.keys = keys;
    for (const auto &key : keys)
        w.ids.push_back(key.key.isEmpty() ? CaptionKey : findKey(key.key));
    return w;
}

void TreeListModel::sortParents(const uint32_t *parents, size_t count, SortScratch &w)
{
    // The rows, cells and texts of a level lie all over memory: they are
    // asked for a few children ahead of their reading, and the children of
    // many small parents are read in one run for that.
    w.live.clear();
    w.starts.clear();
    w.texts.clear();
    for (size_t i = 0; i < count; ++i) {
        if (i + 8 < count)
            __builtin_prefetch(m_kids[parents[i + 8]].get());
        if (i + 4 < count) {
            if (const Kids *ahead = m_kids[parents[i + 4]].get(); ahead && ahead->ids().size() > 0)
                __builtin_prefetch(&ahead->ids()[0]);
        }
        w.starts.push_back(uint32_t(w.live.size()));
        const Kids *k = m_kids[parents[i]].get();
        if (!k || k->ids().size() - k->dead < 2)
            continue;
        for (uint32_t c : k->ids()) {
            if (c != Dead)
                w.live.push_back(c);
        }
    }
    w.starts.push_back(uint32_t(w.live.size()));
    const size_t keys = size_t(w.keys.size());
    const size_t n = w.live.size();
    if (w.fields.size() < n * keys)
        w.fields.resize(n * keys);
    constexpr size_t Ahead = 8;
    for (size_t j = 0; j < n; ++j) {
        if (j + 3 * Ahead < n)
            __builtin_prefetch(&m_rows[w.live[j + 3 * Ahead]]);
        if (j + 2 * Ahead < n)
            __builtin_prefetch(m_rows[w.live[j + 2 * Ahead]].cells);
        if (j + Ahead < n && w.ids[0] != NoKey) {
            const Cell *ahead = findCell(m_rows[w.live[j + Ahead]], w.ids[0]);
            if (ahead && ahead->type() == CellString && ahead->payload() != 0)
                __builtin_prefetch(m_arena.data(ahead->payload()));
        }
        const Row &r = m_rows[w.live[j]];
        for (size_t i = 0; i < keys; ++i) {
            SortScratch::Field &f = w.fields[j * keys + i];
            const Cell *cell = w.ids[i] == NoKey ? nullptr : findCell(r, w.ids[i]);
            const int kind = w.keys[qsizetype(i)].kind;
            const bool numeric
                = cell && (cell->type() == CellInt || cell->type() == CellDouble || cell->type() == CellBool);
            f.numeric = kind == TreeListLevel::SortNumber || (kind == TreeListLevel::SortDefault && numeric);
            f.number = f.numeric && cell ? numberOf(*cell) : 0;
            f.text = QStringView();
            f.at = SortScratch::NotCopied;
            if (f.numeric || !cell)
                continue;
            if (cell->type() == CellString) {
                const size_t at = w.texts.size();
                if (!m_arena.utf16(cell->payload(), f.text, w.texts) && !f.text.isEmpty())
                    f.at = at;
            } else {
                const QString text = VariantText(cellValue(*cell));
                f.at = w.texts.size();
                w.texts.insert(w.texts.end(), text.utf16(), text.utf16() + text.size());
                f.text = QStringView(text.utf16(), text.size());
            }
        }
    }
    // The copies are all made: their views may point into them now.
    for (size_t j = 0; j < n * keys; ++j) {
        SortScratch::Field &f = w.fields[j];
        if (f.at != SortScratch::NotCopied)
            f.text = QStringView(w.texts.data() + f.at, f.text.size());
    }
    for (size_t i = 0; i < count; ++i) {
        if (w.starts[i + 1] - w.starts[i] >= 2)
            orderChildren(parents[i], w, w.starts[i], w.starts[i + 1] - w.starts[i]);
    }
}

void TreeListModel::orderChildren(uint32_t parent, SortScratch &w, size_t from, size_t n)
{
    const size_t keys = size_t(w.keys.size());
    const auto less = [&](uint32_t a, uint32_t b) {
        for (size_t i = 0; i < keys; ++i) {
            const SortScratch::Field &x = w.fields[a * keys + i];
            const SortScratch::Field &y = w.fields[b * keys + i];
            int cmp;
            if (x.numeric && y.numeric)
                cmp = x.number < y.number ? -1 : (x.number > y.number ? 1 : 0);
            else if (x.numeric != y.numeric)
                cmp = x.numeric ? -1 : 1; // numbers before texts
            else
                cmp = x.text.compare(y.text, Qt::CaseInsensitive); // as QString::compare
            if (cmp != 0)
                return w.keys[qsizetype(i)].order == 1 ? cmp > 0 : cmp < 0;
        }
        return false;
    };
    // Children mostly arrive in order or in small groups: an ordered run
    // costs one comparison per child and leaves the tree as it is.
    size_t firstOut = 1;
    while (firstOut < n && !less(uint32_t(from + firstOut), uint32_t(from + firstOut - 1)))
        ++firstOut;
    w.order.resize(n);
    for (size_t j = 0; j < n; ++j)
        w.order[j] = uint32_t(from + j);
    if (firstOut == n) {
        if (m_kids[parent]->dead == 0)
            return;
    } else if (n <= 16) {
        // Stable insertion sort: no buffer for the many small groups.
        for (size_t j = firstOut; j < n; ++j) {
            const uint32_t x = w.order[j];
            size_t at = j;
            while (at > 0 && less(x, w.order[at - 1])) {
                w.order[at] = w.order[at - 1];
                --at;
            }
            w.order[at] = x;
        }
    } else {
        std::stable_sort(w.order.begin(), w.order.end(), less);
    }
    for (uint32_t &j : w.order)
        j = w.live[j];
    rebuildKids(parent, w.order);
}

void TreeListModel::sortLevel(int level)
{
    const TreeListLevel &settings = levelSettings(level);
    if (settings.sortKeys.isEmpty() || level < 0)
        return;
    beginReset();
    SortScratch scratch = sortScratch(settings.sortKeys);
    // Parents of the level: every row one level up (the holder for level 0).
    std::vector<uint32_t> parents { VirtualRoot };
    for (int depth = 0; depth < level; ++depth) {
        std::vector<uint32_t> next;
        for (uint32_t p : parents) {
            if (const Kids *k = m_kids[p].get()) {
                for (uint32_t c : k->ids()) {
                    if (c != Dead)
                        next.push_back(c);
                }
            }
        }
        parents = std::move(next);
    }
    // Runs of parents bound the keys read ahead of their sort.
    constexpr size_t Run = 1024;
    for (size_t i = 0; i < parents.size(); i += Run)
        sortParents(parents.data() + i, std::min(Run, parents.size() - i), scratch);
    endReset();
}

void TreeListModel::sortByColumn(int column, int order)
{
    if (column < 0 || column >= int(m_columns.size()))
        return;
    const TreeListColumn &col = m_columns[size_t(column)];
    sortAll(col.tree ? QString() : col.key, order);
}

void TreeListModel::sortAll(QStringView key, int order)
{
    beginReset();
    SortScratch scratch
        = sortScratch({ TreeListLevel::SortKey { key.toString(), order, TreeListLevel::SortText } });
    std::vector<uint32_t> stack { VirtualRoot };
    while (!stack.empty()) {
        const uint32_t p = stack.back();
        stack.pop_back();
        sortParents(&p, 1, scratch);
        if (const Kids *k = m_kids[p].get()) {
            for (uint32_t c : k->ids()) {
                if (c != Dead && m_kids[c])
                    stack.push_back(c);
            }
        }
    }
    endReset();
}

int TreeListModel::find(int from, int to, QStringView key, QStringView text, Qt::CaseSensitivity cs) const
{
    const int n = rowCount();
    from = std::max(0, from);
    to = std::min(n - 1, to < 0 ? n - 1 : to);
    const KeyId id = key.isEmpty() ? CaptionKey : findKey(key);
    if (id == NoKey || from > to)
        return -1;
    // Walk in pre-order from the first row of the range.
    std::vector<uint32_t> stack;
    int index = from;
    uint32_t s = slotAt(from);
    while (s != Dead && index <= to) {
        const Cell *c = findCell(m_rows[s], id);
        if (c) {
            const bool equal = c->type() == CellString ? m_arena.equals(c->payload(), text, cs)
                                                       : VariantText(cellValue(*c)).compare(text, cs) == 0;
            if (equal)
                return index;
        } else if (text.isEmpty()) {
            return index;
        }
        // Next in pre-order: first child, else the next sibling of the nearest ancestor.
        const Kids *k = m_kids[s].get();
        uint32_t next = Dead;
        if (k && k->ids().size() > k->dead) {
            next = k->ids()[k->alive().lowerBound(0)];
        } else {
            for (uint32_t x = s; x != VirtualRoot && next == Dead; x = m_rows[x].parent) {
                const Kids &pk = *m_kids[m_rows[x].parent];
                const uint32_t rank = pk.alive().prefix(m_rows[x].slot) + 1;
                if (rank < pk.alive().total())
                    next = pk.ids()[pk.alive().lowerBound(rank)];
            }
        }
        s = next;
        ++index;
    }
    return -1;
}

// --- invariants ----------------------------------------------------------------------------

QString TreeListModel::checkInvariants() const
{
    auto fail = [](const char *what, uint32_t s) {
        return QStringLiteral("%1 at slot %2").arg(QLatin1String(what)).arg(s);
    };
    // Walk in pre-order; compare list indexes, parents, levels and sums.
    struct Frame
    {
        uint32_t slot;
        size_t next;
    };
    int index = -1;
    int visible = 0;
    int highlighted = 0;
    std::vector<Frame> stack { { VirtualRoot, 0 } };
    std::vector<bool> open { true };
    while (!stack.empty()) {
        Frame &f = stack.back();
        const Kids *k = m_kids[f.slot].get();
        if (!k || f.next >= k->ids().size()) {
            stack.pop_back();
            open.pop_back();
            continue;
        }
        const uint32_t c = k->ids()[f.next++];
        if (c == Dead)
            continue;
        const Row &r = m_rows[c];
        ++index;
        if (!(r.flags & Alive))
            return fail("dead child", c);
        if (r.parent != f.slot)
            return fail("parent link", c);
        if (r.slot != f.next - 1)
            return fail("slot", c);
        if (r.level != (f.slot == VirtualRoot ? 0 : m_rows[f.slot].level + 1))
            return fail("level", c);
        if (listIndex(idOf(c)) != index)
            return fail("list index", c);
        if (slotAt(index) != c)
            return fail("row at index", c);
        if (k->size().at(r.slot) != subtree(c))
            return fail("subtree size", c);
        if (k->vis().at(r.slot) != visContribution(c))
            return fail("visible count", c);
        if (r.check() > 2)
            return fail("check state", c);
        if (r.flags & Highlighted)
            ++highlighted;
        const bool shown = open.back() && !filtered(c);
        if (shown) {
            if (visibleIndex(idOf(c)) != visible || visibleRowAt(visible) != idOf(c))
                return fail("visible line", c);
            ++visible;
        } else if (visibleIndex(idOf(c)) != -1) {
            return fail("hidden row has a line", c);
        }
        stack.push_back({ c, 0 });
        open.push_back(shown && (r.flags & Expanded));
    }
    if (index + 1 != rowCount())
        return QStringLiteral("row count %1, walked %2").arg(rowCount()).arg(index + 1);
    if (visible != visibleCount())
        return QStringLiteral("visible count %1, walked %2").arg(visibleCount()).arg(visible);
    if (highlighted != m_highlightCount)
        return QStringLiteral("highlight count");
    return QString();
}

} // namespace velmor
