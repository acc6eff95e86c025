/*
 * Turns key presses into key texts on the grid's rows and moves those texts between the rows and
 * the settings section. A press is checked against the current row, then against the keys of the
 * other rows, and the result is written through SetKey; loading takes the same way. Nothing
 * reaches the settings file until the save function runs.
 */
#include "dialogs/shortcuts/shortcutgrid.h"

#include "dialogs/shortcuts/shortcutkeys.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/tl.h"

namespace velmor {

using namespace Qt::StringLiterals;
using namespace shortcutgrid;

namespace {

// Caption, sort copy and filter mark must agree, so key changes go through here.
void SetKey(TreeListModel &grid, TreeListRowId row, const QString &key)
{
    grid.setCaption(row, key);
    grid.setCell(row, KeyTextKey, key);
    grid.setCell(row, FilterKey, key.isEmpty() ? 0 : 1);
}

// Returns the first match or -1, ignoring case.
int FindRow(const TreeListModel &grid, const QString &text, bool byId)
{
    for (int i = 0; i < grid.rowCount(); ++i) {
        const TreeListRowId row = grid.rowAt(i);
        const QString value = byId ? grid.cell(row, IdKey).toString() : grid.captionText(row);
        if (value.compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

void ShortcutGridKeyDown(TreeListModel &grid, qint32 keyCode, qint32 shift)
{
    int index = grid.currentIndex();
    if (index < 0 && grid.highlightedCount() > 0)
        index = grid.highlightedAt(0);
    if (index < 0)
        return;
    const TreeListRowId row = grid.rowAt(index);
    if (grid.cell(row, IdKey).toString() == u"-1"_s)
        return;
    // Tested before the plain Del below, which would otherwise clear just one row. The mask
    // requires Ctrl alone: Ctrl+Shift+Del (3) does not get in.
    if (keyCode == 46 && (shift & 7) == 2) {
        grid.setRedraw(false);
        for (int i = 0; i < grid.rowCount(); ++i)
            SetKey(grid, grid.rowAt(i), QString());
        grid.setRedraw(true);
        return;
    }
    const QString own = grid.captionText(row);
    // On a row without a key Del falls through and is captured as the key "Del".
    if (keyCode == 46 && !own.isEmpty()) {
        SetKey(grid, row, QString());
        return;
    }
    const QString text = ShortcutKeyText(keyCode, shift);
    if (text.isEmpty())
        return;
    // The search also finds the row itself, so pressing its own key again neither changes nor
    // reports anything.
    if (FindRow(grid, text, false) < 0)
        SetKey(grid, row, text);
    else if (own != text)
        MsgBoxW(TL(4108, u"Tastaturkürzel '%1' wird schon verwendet!"_s, text), MB_ICONEXCLAMATION);
}

void ShortcutGridLoadKeys(TreeListModel &grid, const QString &iniFile)
{
    for (const StoredShortcut &s : LoadShortcutSection(iniFile)) {
        const int index = FindRow(grid, s.ids, true);
        // Pairs whose id list no row has are passed over.
        if (index >= 0)
            SetKey(grid, grid.rowAt(index), s.key);
    }
}

void ShortcutGridSaveChanges(const TreeListModel &grid, const QString &iniFile)
{
    QList<StoredShortcut> list;
    for (int i = 0; i < grid.rowCount(); ++i) {
        const TreeListRowId row = grid.rowAt(i);
        const QString key = grid.captionText(row);
        if (!key.isEmpty())
            list.append({ grid.cell(row, IdKey).toString(), key });
    }
    SaveShortcutSection(list, iniFile);
}

} // namespace velmor
