#pragma once

#include "ui/runtime/treelist/treelistmodel.h"

namespace velmor {

// The shortcut grid tvwPV's rows as the key capture and the storage see them:
// the key text is the row's caption, the id list the cell "id" ("-1" on
// header rows), the filter mark the cell "FilterMark".
namespace shortcutgrid {
inline constexpr char16_t IdKey[] = u"id";
inline constexpr char16_t FilterKey[] = u"FilterMark";
inline constexpr char16_t KeyTextKey[] = u"keytext"; // a copy of the key text, to sort by
} // namespace shortcutgrid

// A key pressed on the current row (shift: Shift 1, Ctrl 2, Alt 4): Ctrl+Del
// clears every row, Del clears the row's key, another capturable key becomes
// the row's key unless another row has it (message 4108).
void ShortcutGridKeyDown(TreeListModel &grid, qint32 keyCode, qint32 shift);
// Puts the stored keys of the section Shortcuts on the rows with the same id list.
void ShortcutGridLoadKeys(TreeListModel &grid, const QString &iniFile);
// Rewrites the section from the rows with a key, in row order.
void ShortcutGridSaveChanges(const TreeListModel &grid, const QString &iniFile);

} // namespace velmor
