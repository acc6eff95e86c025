#pragma once

#include "ui/runtime/treelist/treelistmodel.h"

namespace velmor {

class CommandBars;

// Row colours of the command list (OLE colours). In the dark colour scheme
// command rows take the scheme's colours and header rows the result grid's
// group colours; otherwise headers are pale cyan and commands keep the grid's.
struct CommandListColours
{
    bool dark = false;
    qint32 back = 0xFFFFFF, text = 0;
    qint32 groupBack = 0xF0F0F0, groupText = 0; // m_GroupBackColor, m_GroupTextColor
};

// The shortcut editor's command list: every command text of the result
// window's bars and context menus once, grouped under header rows, with the
// ids of all its controls. Rows go to the grid as shortcutgrid.h describes;
// besides, "IsHeader" (1 or 0) and "command" (the plain text).
void BuildCommandList(const CommandBars &bars, TreeListModel &grid, const CommandListColours &colours = {});

// The search box: under 3 characters nothing changes (empty shows all rows);
// from 3 on, command rows whose text does not contain it are hidden.
void SearchCommands(TreeListModel &grid, const QString &text);
// The shortcut filter: only rows with filter mark 1 (headers and rows with a
// key) stay visible while on; rows hidden by the search stay hidden when off.
void SetShortcutFilter(TreeListModel &grid, bool on);

// Sorting by a title click, each click in the other direction; a title resize
// makes the next click do nothing.
class CommandListSorter
{
public:
    void TitlesResize() { m_skipNext = true; }
    void GridColumnTitleClick(TreeListModel &grid, int column);

private:
    bool m_skipNext = false;
    int m_lastOrder = 1;
};

} // namespace velmor
