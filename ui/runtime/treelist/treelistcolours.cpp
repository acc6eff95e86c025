/*
 * Each row holds a 16-bit number into a shared palette of back and text pairs; rows coloured after
 * the palette is full keep their pair in a table keyed by row slot instead. Cell colours sit
 * apart, in a table keyed by slot and column together. The public calls first turn a row id into a
 * slot: a dead row reads as NoColour and ignores writes.
 */
#include "ui/runtime/treelist/treelistmodel.h"

#include <algorithm>

namespace velmor {

// --- colours ---------------------------------------------------------------------------

TreeListModel::CellColours TreeListModel::rowColours(uint32_t s) const
{
    const uint16_t k = m_rows[s].colours;
    if (k == OwnColours)
        return m_ownColours.value(s);
    // While the palette is still empty even number 0 is out of range, so the row reads as having
    // no colours.
    return k < m_palette.size() ? m_palette[k] : CellColours();
}

void TreeListModel::setRowColours(uint32_t s, TreeListColour back, TreeListColour text)
{
    Row &r = m_rows[s];
    // Dropped before any of the returns below, so a row that moves back to a palette number leaves
    // no stale entry under its slot.
    if (r.colours == OwnColours)
        m_ownColours.remove(s);
    if (m_palette.empty())
        m_palette.push_back(CellColours()); // number 0: no colours
    // Back 0xFF with text 0xFFFFFF gives 0x000000FF00FFFFFF; the quint32 casts keep sign bits of
    // the text out of the back half.
    const quint64 pair = (quint64(quint32(back)) << 32) | quint32(text);
    // A fill gives row after row the same colours: the last pair's number
    // spares the look-up.
    if (m_lastColours != 0 && pair == m_lastColourPair) {
        r.colours = m_lastColours;
        return;
    }
    auto it = m_paletteIndex.constFind(pair);
    if (it == m_paletteIndex.constEnd()) {
        if (back == NoColour && text == NoColour) {
            r.colours = 0;
            return;
        }
        // OwnColours is a marker, so no palette entry may ever get it as its number.
        if (m_palette.size() >= OwnColours) {
            r.colours = OwnColours;
            m_ownColours.insert(s, CellColours { back, text });
            return;
        }
        it = m_paletteIndex.insert(pair, uint16_t(m_palette.size()));
        m_palette.push_back(CellColours { back, text });
    }
    r.colours = *it;
    m_lastColourPair = pair;
    m_lastColours = *it;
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
    // The other colour is read before the call, which may remove the row's own entry.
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
    // The key has 16 bits for the column: column 65536 of slot 2 would give 0x30000, which is
    // column 0 of slot 3.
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

} // namespace velmor
