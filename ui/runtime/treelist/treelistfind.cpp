/*
 * Searches a range of list indexes for the first row whose cell text equals the given one. slotAt
 * places only the first row; from there the walk steps from row to row in pre-order, with index
 * counting along, which avoids a descent from the root for each row.
 */
#include "ui/runtime/treelist/treelistmodel.h"

#include "ui/runtime/treelist/treelisttext.h"

#include <algorithm>

namespace velmor {

// --- find ---------------------------------------------------------------------------------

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
        Cell made {};
        const Cell *c = findCell(m_rows[s], id, made);
        if (c) {
            const bool equal = c->type() == CellString ? m_arena.equals(c->payload(), text, cs)
                                                       : VariantText(cellValue(*c)).compare(text, cs) == 0;
            if (equal)
                return index;
        } else if (text.isEmpty()) {
            // A row that lacks the cell matches an empty search text.
            return index;
        }
        // Next in pre-order: first child, else the next sibling of the nearest ancestor.
        const Kids *k = m_kids[s].get();
        uint32_t next = Dead;
        if (k && k->ids().size() > k->dead) {
            next = k->ids()[k->alive().lowerBound(0)];
        } else {
            // Removed children stay listed as Dead, so live ones are picked by rank. With children
            // [a, Dead, b], a has 0 live ones before it, rank 1 is below the total of 2, and
            // lowerBound(1) gives place 2, which is b. A rank equal to the total sends the climb
            // on to the parent.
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

} // namespace velmor
