/*
 * Keeps the column and level settings and answers what text a cell shows. That text is looked for
 * in turn as a text set for the one cell, the column's display rule, and the cell's value through
 * a number format. Set texts sit in a hash keyed by row slot and column, so moving a column
 * rewrites these keys too. The column setters store first and emit afterwards, since listeners
 * read the grid back inside the signal.
 */
#include "ui/runtime/treelist/treelistmodel.h"

#include "ui/runtime/treelist/treelisttext.h"

#include <algorithm>

namespace velmor {

// --- columns and display ------------------------------------------------------------------

void TreeListModel::setColumnCount(int count)
{
    if (count < 0) {
        // Without a layout columnCount answers -1, which is not the same as a layout of 0 columns.
        m_columns.clear();
        m_hasLayout = false;
    } else {
        m_columns.resize(size_t(count));
        m_hasLayout = true;
    }
    emit columnsChanged();
}

// Makes a missing column, so columnRef(4) on two columns leaves five. The reference holds only
// until the columns are next resized or moved.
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
    // The erase has already shifted the later columns down by one, so inserting at to gives that
    // final index in both directions.
    m_columns.insert(m_columns.begin() + to, std::move(col));
    // Display texts and cell colours belong to the column, wherever it stands.
    const auto moved = [from, to](quint64 key) {
        // The low 16 bits are the column, the rest is the row slot and stays. A move from 1 to 3
        // turns column 1 into 3, 2 into 1 and 3 into 2; columns outside that span keep their
        // number.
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
        // A second hash is needed because new keys overlap old ones still to be read: in place,
        // column 1 becoming 3 would overwrite the entry of column 3.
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
    // Slot 5, column 2 has the key 5 * 65536 + 2 = 327682. An entry wins even when its text is
    // empty.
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
        // findKey does not intern, so showing a column whose key was never written adds no key.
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
    // The column must fit the 16 key bits but need not exist yet; displayText answers with an
    // empty string until it does.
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
    // With levels = 6 (bits 1 and 2) rows of levels 1 and 2 follow the rule. Level 31 and deeper
    // ones share bit 31, which keeps the shift inside 32 bits.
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
    // Slot 0 holds the top-level rows and is no row itself. A cell with both a set text and a rule
    // counts once: 3 set texts, and a rule reaching 10 rows of which 2 have a set text in that
    // column, give 3 + 8 = 11.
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
    // Rows anywhere in the tree may appear or vanish together, so the change is wrapped in one
    // reset.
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

} // namespace velmor
