#include "ui/runtime/treelist/treelistmodel.h"

#include "ui/runtime/treelist/treelisttext.h"

#include <algorithm>

namespace velmor {

// --- sort ---------------------------------------------------------------------------------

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
    // 16 bytes (a level of a million rows is sorted at a search's end): a
    // number, or a text by its characters and length.
    struct Field
    {
        union {
            double number;
            const char16_t *text;
            size_t at; // into texts, while copied
        };
        uint32_t size; // Numeric: a number
        uint32_t copied;
        bool numeric() const { return size == Numeric; }
        QStringView view() const { return QStringView(text, qsizetype(size)); }
    };
    static_assert(sizeof(Field) == 16);
    static constexpr uint32_t Numeric = ~uint32_t(0);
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
            Cell madeAhead {};
            const Cell *ahead = findCell(m_rows[w.live[j + Ahead]], w.ids[0], madeAhead);
            if (ahead && ahead->type() == CellString && ahead->payload() != 0)
                __builtin_prefetch(m_arena.data(ahead->payload()));
        }
        const Row &r = m_rows[w.live[j]];
        for (size_t i = 0; i < keys; ++i) {
            SortScratch::Field &f = w.fields[j * keys + i];
            Cell made {};
            const Cell *cell = w.ids[i] == NoKey ? nullptr : findCell(r, w.ids[i], made);
            const int kind = w.keys[qsizetype(i)].kind;
            const bool numeric
                = cell && (cell->type() == CellInt || cell->type() == CellDouble || cell->type() == CellBool);
            f.copied = 0;
            if (kind == TreeListLevel::SortNumber || (kind == TreeListLevel::SortDefault && numeric)) {
                f.number = cell ? numberOf(*cell) : 0;
                f.size = SortScratch::Numeric;
                continue;
            }
            f.text = nullptr;
            f.size = 0;
            if (!cell)
                continue;
            if (cell->type() == CellString) {
                const size_t at = w.texts.size();
                QStringView view;
                if (!m_arena.utf16(cell->payload(), view, w.texts) && !view.isEmpty()) {
                    f.at = at;
                    f.copied = 1;
                } else {
                    f.text = view.utf16();
                }
                f.size = uint32_t(view.size()); // arena texts are below 2^30 characters
            } else {
                const QString text = VariantText(cellValue(*cell));
                f.at = w.texts.size();
                f.copied = 1;
                w.texts.insert(w.texts.end(), text.utf16(), text.utf16() + text.size());
                f.size = uint32_t(text.size());
            }
        }
    }
    // The copies are all made: their views may point into them now.
    for (size_t j = 0; j < n * keys; ++j) {
        SortScratch::Field &f = w.fields[j];
        if (f.copied) {
            f.text = w.texts.data() + f.at;
            f.copied = 0;
        }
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
            if (x.numeric() && y.numeric())
                cmp = x.number < y.number ? -1 : (x.number > y.number ? 1 : 0);
            else if (x.numeric() != y.numeric())
                cmp = x.numeric() ? -1 : 1; // numbers before texts
            else
                cmp = x.view().compare(y.view(), Qt::CaseInsensitive); // as QString::compare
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

} // namespace velmor
