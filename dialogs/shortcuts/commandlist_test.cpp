/*
 * Checks the command list against a small set of bars built in memory. FillBars supplies controls
 * for the joining, skipping and naming rules, and Rows turns the resulting grid into strings that
 * can be compared at once. The first test fixes the whole list and its order; the second relies on
 * that order for its row numbers while it searches, filters and sorts.
 */
#include "dialogs/shortcuts/commandlist.h"

#include "dialogs/shortcuts/shortcutgrid.h"
#include "ui/runtime/commandbars/commandbars.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;
namespace ct = controltype;

// A small stand-in of the result window's bars: a menu with a sub-menu and
// folder entries, a second menu of the same caption, the protection popup,
// a toolbar with the undo button, an icon-only button and a drop-down, and
// context menus, one of which lists nothing of its own.
void FillBars(CommandBars &bars)
{
    CommandBar *menu = bars.ActiveMenuBar();
    CommandBarControl *file = menu->Add(ct::Popup, 0, u"Datei"_s);
    file->PopupBar()->Add(ct::Button, 112, u"Öffnen"_s);
    CommandBarControl *sub = file->PopupBar()->Add(ct::Popup, 0, u"Ordner"_s);
    // Starts with a slash, so the path test drops it, while its neighbour becomes "Ordner: Alle
    // Ordner".
    sub->PopupBar()->Add(ct::Button, 1601, u"/home/anna"_s);
    sub->PopupBar()->Add(ct::Button, 40, u"Alle Ordner"_s);
    // Id 1600 keeps the popup's entries from being read, so "Schutz" is missing from the expected
    // list.
    CommandBarControl *shield = menu->Add(ct::Popup, 1600, u"Dateischutz"_s);
    shield->PopupBar()->Add(ct::Button, 1602, u"Schutz"_s);
    // The same caption finds the first menu's header, so "Schließen" comes under it without a
    // second one, and id 12 joins the "Öffnen" row.
    CommandBarControl *again = menu->Add(ct::Popup, 0, u"Datei"_s);
    again->PopupBar()->Add(ct::Button, 12, u"Öffnen"_s);
    again->PopupBar()->Add(ct::Button, 13, u"Schließen"_s);
    CommandBar *tools = bars.Add(u"Werkzeuge"_s);
    tools->Add(ct::Button, 239, QString());
    tools->Add(ct::Button, 12, u"Öffnen"_s); // joins
    tools->Add(ct::Button, 50, QString())->setDescriptionText(u"Suchen"_s);
    // A description that ends in a colon gets no row.
    tools->Add(ct::Button, 51, QString())->setDescriptionText(u"Filter:"_s);
    tools->Add(ct::Button, 52, u"Toolbar Options"_s);
    // Neither the drop-down's own caption nor its label gets a row; only "Details" does.
    CommandBarControl *drop = tools->Add(ct::ButtonPopup, 60, u"Ansicht"_s);
    drop->PopupBar()->Add(ct::Label, 61, u"Überschrift"_s);
    drop->PopupBar()->Add(ct::Button, 62, u"Details"_s);
    CommandBar *group = bars.AddContextMenu(250, u"Gruppe"_s);
    // Id 337 gets a second "Öffnen" row. The 112 after it goes to the first one, which already has
    // that id and stays "112,12,".
    group->Add(ct::Button, 337, u"Öffnen"_s);
    group->Add(ct::Button, 112, u"Öffnen"_s);
    CommandBar *info = bars.AddContextMenu(423, u"Windows Info Area"_s);
    info->Add(ct::Button, 70, u"Info"_s);
    info->Add(ct::Button, 113, u"Details"_s); // joins
    CommandBar *fileMenu = bars.AddContextMenu(300, u"Datei"_s);
    CommandBarControl *send = fileMenu->Add(ct::Popup, 0, u"Senden an:"_s);
    send->PopupBar()->Add(ct::Button, 80, u"Desktop"_s);
}

QStringList Rows(const TreeListModel &grid)
{
    QStringList rows;
    for (int i = 0; i < grid.rowCount(); ++i) {
        const TreeListRowId r = grid.rowAt(i);
        rows << grid.cell(r, u"command").toString() + u'=' + grid.cell(r, u"id").toString()
                + (grid.isHidden(r) ? u" hidden"_s : QString());
    }
    return rows;
}

TEST(CommandList, GoldenListFromTheBars)
{
    CommandBars bars;
    FillBars(bars);
    TreeListModel grid;
    BuildCommandList(bars, grid);
    // Ids stand in the order they joined, so "Details" has 62 from the toolbar before 113 from the
    // context menu. Bar 423 adds no header, as its only new text is not listed.
    EXPECT_EQ(Rows(grid),
        (QStringList {
            u"Menü 'Datei'=-1"_s,
            u"Öffnen=112,12,"_s,
            u"Ordner: Alle Ordner=40,"_s,
            u"Schließen=13,"_s,
            u"Werkzeuge=-1"_s,
            u"Letzte Aus- oder Abwahlaktion rückgängig machen=239,"_s,
            u"Suchen=50,"_s,
            u"Details=62,113,"_s,
            u"Kontextmenü 'Gruppe'=-1"_s,
            u"Öffnen=337,"_s,
            u"Kontextmenü 'Datei'=-1"_s,
            u"Senden an: Desktop=80,"_s,
        }));
    EXPECT_EQ(grid.cellAt(0, u"IsHeader").toInt(), 1);
    EXPECT_TRUE(grid.isBold(grid.rowAt(0)));
}

TEST(CommandList, SearchFilterAndSort)
{
    CommandBars bars;
    FillBars(bars);
    TreeListModel grid;
    BuildCommandList(bars, grid);
    // One and two characters are below the search's minimum, so no row may be hidden yet.
    SearchCommands(grid, u"ö"_s);
    SearchCommands(grid, u"öf"_s);
    EXPECT_FALSE(Rows(grid).join(u'|').contains(u"hidden"_s));
    SearchCommands(grid, u"öff"_s);
    EXPECT_TRUE(grid.isHidden(grid.rowAt(3))); // Schließen
    EXPECT_FALSE(grid.isHidden(grid.rowAt(1))); // Öffnen
    EXPECT_FALSE(grid.isHidden(grid.rowAt(0))); // a header stays
    SearchCommands(grid, QString());
    EXPECT_FALSE(Rows(grid).join(u'|').contains(u"hidden"_s));

    // Row 2 is "Ordner: Alle Ordner". Key 65 with mask 2, the Ctrl bit in the form's key handling,
    // gives it a shortcut and so the filter mark.
    grid.setCurrentIndex(2);
    ShortcutGridKeyDown(grid, 65, 2);
    SetShortcutFilter(grid, true);
    int visible = 0;
    for (int i = 0; i < grid.rowCount(); ++i)
        visible += grid.isVisible(grid.rowAt(i)) ? 1 : 0;
    EXPECT_EQ(visible, 5); // four headers and the row with a key
    SetShortcutFilter(grid, false);

    CommandListSorter sorter;
    // The sorter starts with order 1, so this click sorts with 0 and the next one with 1.
    sorter.GridColumnTitleClick(grid, 1);
    const QString first = grid.cellAt(0, u"command").toString();
    sorter.GridColumnTitleClick(grid, 1);
    EXPECT_NE(grid.cellAt(0, u"command").toString(), first); // the other direction
    const QString now = grid.cellAt(0, u"command").toString();
    sorter.TitlesResize();
    sorter.GridColumnTitleClick(grid, 1); // only clears the flag
    EXPECT_EQ(grid.cellAt(0, u"command").toString(), now);
    // The skipped click left the order at 1, so this one sorts with 0; only the number of rows is
    // checked.
    sorter.GridColumnTitleClick(grid, 0); // by key text
    EXPECT_EQ(grid.rowCount(), 12);
}

} // namespace
} // namespace velmor
