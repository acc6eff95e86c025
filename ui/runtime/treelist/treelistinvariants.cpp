/*
 * Numbers the rows by a plain walk of the child lists and compares the result with what the stored
 * sums and the lookups answer. The walk keeps its own stack; open runs parallel to it and tells
 * whether the children of that frame may be shown. The first mismatch ends the check.
 */
#include "ui/runtime/treelist/treelistmodel.h"

using namespace Qt::StringLiterals;

namespace velmor {

// --- invariants ----------------------------------------------------------------------------

QString TreeListModel::checkInvariants() const
{
    auto fail
        = [](const char *what, uint32_t s) { return u"%1 at slot %2"_s.arg(QLatin1String(what)).arg(s); };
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
        // next must move on before the push below, which may reallocate the stack and leave f
        // dangling.
        const uint32_t c = k->ids()[f.next++];
        // A Dead entry takes a place but no list index, so r.slot counts it and index does not.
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
        // The two bits could hold 3, but only the states 0 to 2 exist.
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
        // Pushed for collapsed rows as well: their children still need list indexes and must be
        // found to have no visible line.
        open.push_back(shown && (r.flags & Expanded));
    }
    if (index + 1 != rowCount())
        return u"row count %1, walked %2"_s.arg(rowCount()).arg(index + 1);
    if (visible != visibleCount())
        return u"visible count %1, walked %2"_s.arg(visibleCount()).arg(visible);
    if (highlighted != m_highlightCount)
        return u"highlight count"_s;
    return QString();
}

} // namespace velmor
