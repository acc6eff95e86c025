/*
 * Turns list indexes into rows and back, and reads or sets the state of single rows. Parents keep
 * sums over their children of subtree sizes, live children and visible rows; going down through
 * the sizes finds the row of an index, going up finds the index of a row. Handles are resolved to
 * slots first, and a removed row gets a neutral answer or no write.
 */
#include "ui/runtime/treelist/treelistmodel.h"

#include <algorithm>

namespace velmor {

TreeListModel::TreeListModel(QObject *parent)
    : QObject(parent)
{
    clear();
    // The caption's name must come first, as keyName reads this list by id and CaptionKey is 0.
    m_keyNames.push_back(QString());
    m_keyIndex.insert(QString(), CaptionKey);
}

TreeListModel::~TreeListModel()
{
    freeOwnCellBlocks();
}

// --- handles ------------------------------------------------------------------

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
        // Picks the child whose subtree holds the row. Take A with two leaf children, then B: the
        // sizes are 3 and 1. Index 2 falls in A with rem 2; A itself takes one, and rem 1 among
        // its children picks the second with rem 0.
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
        // Rows before this one among its siblings' subtrees, plus 1 for the parent itself unless
        // that is the invisible root. A's second child gets 1 + 1, and A adds 0, giving 2 again.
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
    // slotOf lets handle 0 through as the holder of the top-level rows, where rowSlot would refuse
    // it; topLevelCount relies on that.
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
    // Removed places must not count: in [Dead, b, c] the row c has slot 2 but is number 1.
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
    // Covers both a removed row (-1) and a first sibling (0).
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
    // To be read before the write: the new number may be a hidden picture, and changeVisibility
    // needs the old contribution to work from.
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
    // The test above leaves only a bit that differs from on, so flipping it sets the wanted state.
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
    // Bold does not alter which lines are visible, so no counts need updating.
    notifyRow(s);
}

} // namespace velmor
