// Mouse and keyboard on the grid, the preview hand-off, the clipboard and
// the tooltips.
#include "result/view/resultview.h"

#include "controls/splitter/splitter2.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbround.h"
#include "platform/formats/formatting.h"
#include "platform/files/pathhelpers.h"
#include "result/view/resultcommands.h"
#include "result/view/resultpreview.h"
#include "result/view/resultwindowhost.h"
#include "ui/runtime/treelist/treelistview.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

const QString kModule = u"frmDupSearch"_s;

// tvwPL_KeyUp uses this to tell releases that may have moved the current row, and so need a new
// preview, from releases that act on the row.
bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

// Packs the Qt buttons into a bit mask of left 1, right 2 and middle 4, so left and right held
// together give 3. headerMouseMove compares the result with 1, so a drag starts only with the left
// button alone.
int vbButtons(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

// Same scheme for modifiers: Shift 1, Ctrl 2, Alt 4. Ctrl+Shift gives 3, so a test with `shift &
// 2` still matches it, while a test with `shift == 2` does not.
int vbShift(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0)
        | (m & Qt::AltModifier ? 4 : 0);
}

// Presses and moves on the column titles, which the grid reports as line 0;
// Space reaches the handlers only on release (the grid would tick the row
// itself on the press, and the handler ticks it again).
class GridInputFilter : public QObject
{
public:
    // The grid is the QObject parent, so the filter dies with it at the latest. The view is held
    // by reference and must outlive the filter.
    GridInputFilter(ResultView &view, TreeListView *grid)
        : QObject(grid)
        , m_View(view)
        , m_Grid(grid)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only a bare Space is swallowed. With a modifier held, the press still goes to the grid.
        if (watched == m_Grid && event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier)
                return true;
        }
        // The resize is only observed; the viewport still gets it, because control runs on to the
        // return false below.
        if (watched == m_Grid->viewport() && event->type() == QEvent::Resize)
            m_View.shareFittedWidths();
        // From here on only events of the title row's viewport are handled.
        if (watched != m_Grid->header()->viewport())
            return false;
        QHeaderView *header = m_Grid->header();
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint pos = mouse->position().toPoint();
            // The press is passed on as well as recorded, so the header's own click and resize
            // handling still starts. Whether it becomes a column drag is decided later, in
            // headerMouseMove.
            if (mouse->button() == Qt::LeftButton)
                m_View.headerMouseDown(header->logicalIndexAt(pos), pos);
            break;
        }
        case QEvent::MouseMove: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint pos = mouse->position().toPoint();
            m_View.headerMouseMove(
                vbButtons(mouse->buttons()), vbShift(mouse->modifiers()), header->logicalIndexAt(pos), pos);
            // A column drag owns the pointer: the header must not resize or move.
            if (m_View.isColumnDragging())
                return true;
            break;
        }
        case QEvent::MouseButtonRelease:
            // A release without an active drag is an ordinary title click and is left to the
            // header.
            if (m_View.isColumnDragging()) {
                const auto *mouse = static_cast<QMouseEvent *>(event);
                m_View.headerDrop(header->logicalIndexAt(mouse->position().toPoint()));
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    ResultView &m_View;
    TreeListView *m_Grid;
};

} // namespace

void ResultView::setView(TreeListView *view)
{
    m_View = view;
    // Deleting a filter object also removes it from every object it was installed on, so a second
    // call does not leave two filters reporting the same events.
    delete m_InputFilter;
    if (!view)
        return;
    auto *filter = new GridInputFilter(*this, view);
    m_InputFilter = filter;
    view->installEventFilter(filter);
    view->header()->viewport()->installEventFilter(filter);
    view->viewport()->installEventFilter(filter);
    // Without tracking, Qt sends move events only while a button is down, and the cell tooltips
    // need them for a pointer that merely hovers.
    view->setMouseTracking(true);
    // The grid is the context object of these connections, so they end when the grid is destroyed.
    // The lambdas capture this, so the grid must not emit once this object is gone.
    QObject::connect(view, &TreeListView::MouseDown, view,
        [this](int b, int s, const QPoint &p) { tvwPL_MouseDown(b, s, p); });
    QObject::connect(view, &TreeListView::MouseMove, view,
        [this](int b, int s, const QPoint &p) { tvwPL_MouseMove(b, s, p); });
    QObject::connect(view, &TreeListView::MouseUp, view,
        [this](int b, int s, const QPoint &p) { tvwPL_MouseUp(b, s, p); });
    QObject::connect(view, &TreeListView::KeyUp, view, [this](int k, int s) { tvwPL_KeyUp(k, s); });
    QObject::connect(view, &TreeListView::GridCellDblClick, view,
        [this](int column, int line) { tvwPL_GridCellDblClick(column, line); });
    QObject::connect(view, &TreeListView::GridColumnTitleClick, view,
        [this](int column, int button) { tvwPL_GridColumnTitleClick(column, button); });
    QObject::connect(view, &TreeListView::TitlesResize, view, [this] { tvwPL_TitlesResize(); });
    QObject::connect(view, &TreeListView::Expand, view, [this](int) { tvwPL_Expand(); });
    QObject::connect(view, &TreeListView::Collapse, view, [this](int) { tvwPL_Collapse(); });
    // Tells tvwPL_MouseUp that the click only edited a check box. The flag is cleared on each grid
    // press and again when the release uses it up, so an edit made without the mouse cannot
    // swallow a later click.
    QObject::connect(view, &TreeListView::CheckBoxEdited, view, [this](int) { m_CheckClicked = true; });
    QObject::connect(view, &TreeListView::ShowTooltip, view,
        [](int, int, QString &text) { Init_Grid_ToolTipTextFormat(text); });
}

// --- mouse -------------------------------------------------------------------------------

void ResultView::tvwPL_MouseDown(int, int, QPoint pos)
{
    // The highlight state is noted at the press because tvwPL_MouseUp must know whether a
    // Ctrl+click hit a row that was already selected; by the release the state may have changed.
    m_PressWasHighlighted = false;
    m_CheckClicked = false;
    const int hit = m_View ? m_View->hitTest(pos) : -1;
    // A press inside the rows drops any column noted by an earlier title press, so it cannot turn
    // into a column drag.
    m_DragColumn = -1;
    m_DragActive = false;
    if (hit >= 0)
        m_PressWasHighlighted = m_Grid.isHighlighted(hit);
}

void ResultView::headerMouseDown(int column, QPoint pos)
{
    m_PressWasHighlighted = false;
    m_MouseLine = 0;
    m_MouseColumn = column;
    m_DragActive = false;
    m_DragDropped = false;
    // Columns 0 and 1 cannot be dragged, nor can the empty space behind the last title, where the
    // index is -1. The value -1 in m_DragColumn blocks the drag start in headerMouseMove.
    m_DragColumn = column >= 2 ? column : -1;
    m_PressPoint = pos;
    m_DragHover = -1;
    m_DragPictureState = -1;
}

void ResultView::headerMouseMove(int button, int shift, int column, QPoint pos)
{
    m_MouseLine = 0;
    m_MouseColumn = column;
    if (button == 1 && m_DragColumn != -1 && !m_DragActive) {
        // More than 105 twips (7 pixels) either way starts the drag.
        const QPoint d = pos - m_PressPoint;
        // Each axis is tested by itself and exactly 7 pixels is not enough: a move of (8, 0)
        // starts the drag, (7, 7) does not.
        if (std::abs(d.x()) > 7 || std::abs(d.y()) > 7) {
            m_DragActive = true;
            if (m_View)
                m_View->cancelMouseAction();
        }
    }
    // Also runs for the move that has just started the drag, so the first hover state is computed
    // at once and not one event later.
    if (m_DragActive)
        tvwPL_DragOver();
    List_Folder_Show_ToolTip(pos);
    Q_UNUSED(shift)
}

// tvwPL_DragDrop takes no arguments, so the target line and column have to be stored in the
// members before it is called.
void ResultView::headerDrop(int column)
{
    m_MouseLine = 0;
    m_MouseColumn = column;
    m_DragDropped = true;
    tvwPL_DragDrop();
}

void ResultView::tvwPL_MouseMove(int, int, QPoint pos)
{
    if (m_View) {
        // Lines count from 1 for the first row, as 0 stands for the titles; a list index is
        // therefore the line minus 1.
        m_MouseLine = m_View->mouseLine();
        m_MouseColumn = m_View->mouseColumn();
    }
    List_Folder_Show_ToolTip(pos);
}

// Fills in the file details that a row does not have yet. The GetFileInfo cell is a bit mask: 1
// owner, 2 hard links, 4 picture size, 8 audio data. With a value of 5, only the hard link and
// audio steps run.
void ResultView::fillDetails(TreeListRowId row, bool archiveMembersToo)
{
    if (!m_Commands)
        return;
    const int info = m_Grid.cell(row, u"GetFileInfo").toInt();
    // All four bits are set, so nothing is left to fetch. Leaving here also comes before redraw is
    // switched off, which keeps the two setRedraw calls paired.
    if (info == 15)
        return;
    const bool plain = m_Grid.cell(row, u"archiv").toInt() == 0;
    m_Grid.setRedraw(false);
    // Owner and hard links are skipped for archive members unless the caller asks for them.
    // tvwPL_MouseUp passes false and tvwPL_KeyUp passes true; the picture and audio steps below do
    // not depend on it.
    if (!(info & 1) && (plain || archiveMembersToo))
        m_Commands->File_ShowOwner(row, -1);
    if (!(info & 2) && (plain || archiveMembersToo))
        m_Commands->File_ShowHardlinks(row, -1);
    if (!(info & 4))
        m_Commands->File_ShowPicWidthHeight(row, true);
    if (!(info & 8))
        m_Commands->File_ShowMusic_Bitrate_Duration_SamplingRate(row);
    m_Grid.setRedraw(true);
}

// Switches the same five commands in both file menus. Callers hide them for an archive member,
// then make them visible again after showing the menu, so the hidden state does not carry over to
// the next file.
void ResultView::Kontextmenu_Datei_ChangeVisible(bool visible)
{
    for (const int menu : { 300, 335 }) {
        for (const int id : { 307, 316, 333, 334, 329 })
            m_Host.setVisibleInMenu(menu, id, visible);
    }
}

// Most of the work of a click happens on release. The order matters: empty grid, single row, empty
// area and check box clicks leave early, then the selection is put right, and only then do the
// status bar, preview and menus read it.
void ResultView::tvwPL_MouseUp(int button, int shift, QPoint pos)
{
    ErrorTrap trap(u"tvwPL_MouseUp"_s, kModule, { debugRef(button), debugRef(shift) });
    trap.run([&] {
        if (m_Grid.rowCount() == 0)
            return;
        // With a single row there is nothing to select between, so any button just refreshes the
        // preview and no menu opens.
        if (m_Grid.rowCount() == 1) {
            Report_FilePreview_Show(false, false, -1, 1);
            return;
        }
        trap.at(10);
        const int hit = m_View ? m_View->hitTest(pos) : -1;
        // A click below or beside the rows drops the selection, so the preview and the path in the
        // status bar, which described it, are emptied too.
        if (hit < 0) {
            m_Grid.setRedraw(false);
            clearHighlights();
            m_Grid.setRedraw(true);
            if (m_Preview) {
                m_Preview->Report_FilePreview_Reset();
                m_Preview->setCaptionAndIcon(TL(3648, u"Dateivorschau"_s), u"ICON_PREVIEW"_s);
            }
            m_Host.setPaneText(1, QString());
            return;
        }
        // The grid's own check editing handles a click on the check box.
        if (m_CheckClicked) {
            m_CheckClicked = false;
            return;
        }
        const TreeListRowId row = m_Grid.rowAt(hit);
        const int level = m_Grid.level(row);
        trap.at(20);
        // Right and middle clicks with a modifier are ignored, except Ctrl+right click, which has
        // its own menu further down. Shift+right click (2, 1) leaves here, Ctrl+right click (2, 2)
        // goes on.
        if ((button == 2 || button == 4) && shift != 0 && !(button == 2 && shift == 2))
            return;
        if (button == 4 && level != 2)
            return;
        // A right click inside a selection of several rows keeps it, so the menu acts on all of
        // them. On a row outside it, or with fewer than two rows selected, the clicked row becomes
        // the selection.
        if (button == 4 || (button == 2 && (m_Grid.highlightedCount() < 2 || !m_Grid.isHighlighted(hit)))) {
            m_Grid.setRedraw(false);
            highlightOnly(hit);
            m_Grid.setRedraw(true);
        }
        trap.at(30);
        // Ctrl+click on a row that was already highlighted takes it out of the selection. With
        // rows 3 and 5 highlighted and 5 current, a Ctrl+click on 5 leaves only 3, which becomes
        // the current row and gets the preview.
        if ((shift & 2) && button == 1 && m_PressWasHighlighted) {
            // The last highlighted row is never removed here, so this path does not empty the
            // selection.
            if (m_Grid.highlightedCount() > 1 && m_Grid.isHighlighted(hit))
                m_Grid.setHighlighted(hit, false);
            // The removed row was not the current one, so status bar and preview still fit and are
            // left alone.
            if (m_Grid.currentIndex() != hit)
                return;
            if (m_Grid.highlightedCount() > 0) {
                const int first = m_Grid.highlightedAt(0);
                m_Grid.setCurrentIndex(first);
                Report_ShowFilePathAtStatusbar(first);
                Report_FilePreview_Show(false, false, -1, 1);
                return;
            }
        }
        trap.at(40);
        Report_ShowFilePathAtStatusbar(hit);
        // Runs before the preview is shown, and only for file rows; levels 0 and 1 carry no file
        // details.
        if (level == 2)
            fillDetails(row, false);
        Report_FilePreview_Show(false, false, -1, button);
        if (button == 4 && level == 2) {
            if (m_Commands)
                m_Commands->File_ShowExplorerContextMenu();
            return;
        }
        trap.at(50);
        const bool member = m_Grid.cell(row, u"archiv").toInt() != 0;
        // Shows a file menu with the five file commands hidden for an archive member, and restores
        // them afterwards.
        const auto fileMenu = [&](int menu, std::optional<QPoint> at) {
            Kontextmenu_Datei_ChangeVisible(!member);
            m_Host.showContextMenu(menu, at);
            if (member)
                Kontextmenu_Datei_ChangeVisible(true);
        };
        if (button == 2 && shift == 2) {
            const int index = m_Grid.listIndex(row);
            m_Grid.setCurrentIndex(index);
            m_Grid.setHighlighted(index, true);
            // If the Ctrl+right click joined a larger selection, no menu opens; the row is only
            // highlighted and made current.
            if (m_Grid.highlightedCount() == 1)
                fileMenu(335, {});
            return;
        }
        if (button == 2) {
            if (level == 0) {
                m_Host.showContextMenu(200);
            } else if (level == 1) {
                m_Host.showContextMenu(250);
            } else if (m_Grid.highlightedCount() < 2) {
                fileMenu(300, {});
            } else {
                const int count = m_Grid.highlightedCount();
                // Command 319 needs exactly two rows; command 336 needs two rows that both lie
                // outside archives. Three rows disable both, and a pair with one archive member
                // enables only 319.
                m_Host.setEnabled(319, count == 2);
                bool plain = count == 2;
                for (int k = 0; k < count && plain; ++k)
                    plain = m_Grid.cellAt(m_Grid.highlightedAt(k), u"archiv").toInt() == 0;
                m_Host.setEnabled(336, plain);
                m_Host.showContextMenu(330);
            }
        }
    });
}

void ResultView::tvwPL_GridCellDblClick(int column, int line)
{
    ErrorTrap trap(u"tvwPL_GridCellDblClick"_s, kModule, { debugRef(column), debugRef(line) });
    trap.run([&] {
        const TreeListRowId row = line > 0 ? m_Grid.rowAt(line - 1) : 0;
        if (!row)
            return;
        const int level = m_Grid.level(row);
        // Levels 0 and 1 are parent rows, so a double click opens or closes the branch in
        // whichever column it falls.
        if (level < 2) {
            m_Grid.setExpanded(row, !m_Grid.isExpanded(row));
            return;
        }
        if (!m_Commands)
            return;
        const bool member = m_Grid.cell(row, u"archiv").toInt() > 0;
        // Columns are compared by their id, not by a fixed position, since the user can drag them
        // into another order.
        if (column == List_Folder_GetColIndexByID(1)) {
            if (!member) {
                m_Commands->xShellOpen(rowPath(row));
                return;
            }
            // The cells may come from a saved file: the copy must lie inside
            // the archive temporary folder.
            const QString prefix = m_Grid.cell(row, u"tmppath").toString();
            const QString name = m_Grid.cell(row, u"dupname").toString();
            // The three parts are joined without a separator, so m_ZipTempPath has to bring its
            // own trailing slash. If any condition fails, the double click does nothing.
            if (!prefix.isEmpty() && !prefix.contains(u'/') && !name.contains(u'/') && name != u".."_s
                && !m_ZipTempPath.isEmpty())
                m_Commands->xShellOpen(m_ZipTempPath + prefix + name);
        } else if (column == List_Folder_GetColIndexByID(2)) {
            // For a member the path cell is opened itself; for a plain file the path is put
            // together by rowPath and its folder is opened.
            if (member)
                m_Commands->xShellOpen(m_Grid.cell(row, u"path").toString());
            else
                m_Commands->OpenFolder(rowPath(row), true);
        }
    });
}

// --- keys ------------------------------------------------------------------------------------

QPoint ResultView::menuPoint(int listIndex) const
{
    if (!m_View)
        return {};
    // Anchors a keyboard-opened menu at the row, as there is no pointer position to use. The point
    // is the top edge of the row, half the name column's width from its left: left 20 and width
    // 200 give x = 120, then mapped to the screen.
    const QRect r = m_View->itemRect(listIndex, 0);
    const int nameColumn = List_Folder_GetColIndexByID(1);
    const QPoint local(r.left() + m_View->columnWidth(nameColumn) / 2, r.top());
    return m_View->viewport()->mapToGlobal(local);
}

void ResultView::tvwPL_KeyUp(int key, int shift)
{
    ErrorTrap trap(u"tvwPL_KeyUp"_s, kModule, { debugRef(key), debugRef(shift) });
    trap.run([&] {
        const int current = m_Grid.currentIndex();
        if (current < 0)
            return;
        // With several rows highlighted, the first of them speaks for the selection, even if the
        // current row is another one.
        const int acting = m_Grid.highlightedCount() < 2 ? current : m_Grid.highlightedAt(0);
        const TreeListRowId row = m_Grid.rowAt(acting);
        if (!row)
            return;
        Report_ShowFilePathAtStatusbar(acting);
        const int level = m_Grid.level(row);
        trap.at(10);
        // Del is handled here only if no user shortcut claims it, otherwise one key press would
        // run two commands. F2 and Space below follow the same rule.
        if (key == Qt::Key_Delete && !m_Host.shortcutUsesDel() && !m_Host.isShortcutBound(307)) {
            if (!m_Commands)
                return;
            // A single file row can be deleted with Ctrl+Del or just taken off the list with Del.
            // Any other selection, several files included, goes to RemoveMarkedGroupAndFiles.
            if (m_Grid.highlightedCount() == 1 && level == 2) {
                if (shift & 2)
                    m_Commands->File_Delete(false);
                else
                    m_Commands->RemoveMarkedFile();
            } else {
                m_Commands->RemoveMarkedGroupAndFiles();
            }
            return;
        }
        const bool menuKey = key == Qt::Key_Menu;
        trap.at(20);
        if (level == 1) {
            if (key == Qt::Key_Space && !m_Host.isShortcutBound(230)) {
                if (m_Commands)
                    m_Commands->Report_ChangeCheckboxStatus(row, true);
            } else if (isNavigationKey(key)) {
                // While the context menu is open the arrow keys move within the menu, so their
                // release must not reload the preview.
                if (!m_Host.isContextMenuOpen(250))
                    Report_FilePreview_Show(false, true, -1, 1);
            } else if (menuKey) {
                m_Host.showContextMenu(250, menuPoint(acting));
            }
            return;
        }
        if (level == 0) {
            m_Grid.setHighlighted(acting, true);
            if (isNavigationKey(key)) {
                if (!m_Host.isContextMenuOpen(200))
                    Report_FilePreview_Show(false, false, -1, 1);
            } else if (menuKey) {
                m_Host.showContextMenu(200, menuPoint(acting));
            }
            return;
        }
        trap.at(30);
        if (key == Qt::Key_F2) {
            if (!m_Host.shortcutUsesF2() && !m_Host.isShortcutBound(329) && m_Grid.highlightedCount() == 1
                && m_Commands)
                m_Commands->File_Rename();
        } else if (isNavigationKey(key) && key != Qt::Key_Left) {
            // Both file menus are checked, since either the single-file or the multi-selection
            // menu may be the open one. Left is excluded above, so at this level it neither
            // fetches details nor reloads the preview.
            if (!m_Host.isContextMenuOpen(300) && !m_Host.isContextMenuOpen(330)) {
                fillDetails(row, true);
                Report_FilePreview_Show(false, true, -1, 1);
            }
        } else if (key == Qt::Key_Space) {
            if (!m_Host.shortcutUsesSpace() && !m_Host.isShortcutBound(322) && m_Commands) {
                // The current row joins the selection first, and the count is read afterwards.
                // With one row highlighted and a different one current, this makes two, and the
                // branch for several files is taken.
                m_Grid.setHighlighted(current, true);
                // Several files get one common state, the opposite of the acting row's: if that
                // row is ticked, all are unticked, whatever each one had before.
                if (m_Grid.highlightedCount() > 1)
                    m_Commands->Select_MarkedFiles(m_Grid.checkState(row) != 1);
                else
                    m_Commands->Report_ChangeCheckboxStatus(row, true);
            }
        } else if (menuKey) {
            if (m_Grid.highlightedCount() > 1) {
                m_Host.showContextMenu(330, menuPoint(acting));
            } else {
                const bool member = m_Grid.cell(row, u"archiv").toInt() != 0;
                Kontextmenu_Datei_ChangeVisible(!member);
                m_Host.showContextMenu(300, menuPoint(acting));
                if (member)
                    Kontextmenu_Datei_ChangeVisible(true);
            }
        }
    });
}

// --- preview --------------------------------------------------------------------------------

void ResultView::Report_FilePreview_Show(bool ShowAgain, bool NoDoEvents, int ForceDisplay, int MouseButton)
{
    // Callers need not check whether the preview is on; while it is hidden or not set, the call
    // ends here and the focus stays where it is.
    if (!m_FilePreview_Visible || !m_Preview)
        return;
    ErrorTrap trap(u"Report_FilePreview_Show"_s, kModule);
    trap.run([&] {
        m_Preview->Report_FilePreview_Show(ShowAgain, NoDoEvents, ForceDisplay, MouseButton);
        // Entry 410 means a floating preview, 411 on top, 412 with a taskbar button. The window
        // flags make sense only for a floating window.
        if (m_Host.isChecked(410)) {
            Report_FilePreview_Show_TopMost(m_Host.isChecked(411));
            Report_FilePreview_ShowAtTaskBar(m_Host.isChecked(412));
        }
    });
    // Showing the preview can take the focus; it is handed back so that the next arrow key still
    // moves through the grid.
    if (m_View)
        m_View->setFocus();
}

namespace {

// Changes one window flag of a top-level window; a docked (child) preview
// keeps its flags until it floats.
void setWindowFlag(QWidget *w, Qt::WindowType flag, bool on)
{
    if (!w || !w->isWindow())
        return;
    // Changing window flags makes Qt hide the window, so an unchanged flag must not be set again.
    // This runs after each selected row and would otherwise flicker.
    if (w->windowFlags().testFlag(flag) == on)
        return;
    // Visibility is read before the change, because afterwards the window is hidden in any case. A
    // window that was hidden before stays hidden.
    const bool shown = w->isVisible();
    w->setWindowFlag(flag, on);
    if (shown)
        w->show();
}

} // namespace

void ResultView::Report_FilePreview_Show_TopMost(bool on)
{
    if (m_FilePreview_Visible && m_Preview && m_Preview->isLoaded())
        setWindowFlag(m_Preview->window(), Qt::WindowStaysOnTopHint, on);
}

void ResultView::Report_FilePreview_ShowAtTaskBar(bool on)
{
    // No taskbar button of its own: a tool window.
    if (m_FilePreview_Visible && m_Preview && m_Preview->isLoaded())
        setWindowFlag(m_Preview->window(), Qt::Tool, !on);
}

// Toggles the preview. The menu check and m_FilePreview_Visible are both set first:
// Dateivorschau_Show reads the check, and Report_FilePreview_Show returns at once unless the flag
// is true.
void ResultView::Dateivorschau()
{
    const bool on = !m_Host.isChecked(1);
    m_Host.setChecked(1, on);
    m_FilePreview_Visible = on;
    Dateivorschau_Show();
    if (on)
        Report_FilePreview_Show(false, false, -1, 1);
    else if (m_Preview)
        m_Preview->Report_FilePreview_Reset();
}

// Brings the window in line with two checks, on (1) and floating (410), which gives four cases:
// dock it, float it, hide the pane, or save the placement and hide the window.
void ResultView::Dateivorschau_Show()
{
    if (!m_Preview)
        return;
    ErrorTrap trap(u"Dateivorschau_Show"_s, kModule);
    trap.run([&] {
        const bool on = m_Host.isChecked(1);
        const bool floating = m_Host.isChecked(410);
        if (on && !floating) {
            // The floating placement must be saved before setShowWindowExtern(false) and before
            // the splitter takes the widget in; after that its geometry is that of a child.
            if (m_Preview->isLoaded() && m_Preview->window()->isVisible() && m_Preview->m_ShowWindowExtern())
                m_Preview->savePlacement();
            QWidget *w = m_Preview->window();
            m_Preview->setShowWindowExtern(false);
            m_Preview->setInitFensterPosDone(false);
            if (m_splMain) {
                m_splMain->SetControl2(w); // takes it in as a child without caption and border
                m_splMain->setControl2Visible(true);
            }
            w->show();
        } else if (on) {
            QWidget *w = m_Preview->window();
            // Pane 2 is hidden and given the placeholder before the preview leaves, so the
            // splitter does not keep pointing at a widget that is now a window.
            if (m_splMain) {
                m_splMain->setControl2Visible(false);
                // The placeholder keeps pane 2; the log view stays in its own splitter.
                if (m_Placeholder)
                    m_splMain->SetControl2(m_Placeholder);
            }
            m_Preview->setShowWindowExtern(true);
            w->hide();
            Qt::WindowFlags flags = Qt::Window;
            if (m_Host.isChecked(411))
                flags |= Qt::WindowStaysOnTopHint;
            if (!m_Host.isChecked(412))
                flags |= Qt::Tool;
            // With no parent the widget becomes a top-level window. This comes before
            // loadPlacement, since a stored window position means nothing to a child widget.
            w->setParent(nullptr, flags);
            m_Preview->loadPlacement();
            w->show();
            // A placement saved while minimized would otherwise bring the preview back as an icon
            // only.
            if (w->isMinimized())
                w->showNormal();
        } else if (!floating) {
            if (m_splMain)
                m_splMain->setControl2Visible(false);
        } else if (m_Preview->isLoaded() && m_Preview->window()->isVisible()) {
            // Checked again here because the window may still be docked although the floating
            // entry is already set; the placement of a docked window is not saved.
            if (m_Preview->m_ShowWindowExtern())
                m_Preview->savePlacement();
            m_Preview->window()->hide();
        }
    });
}

void ResultView::ShowLogFile()
{
    if (m_Grid.rowCount() == 0)
        return;
    m_Grid.setRedraw(false);
    highlightOnly(0);
    m_Grid.setRedraw(true);
    // Dateivorschau toggles, so it may be called only while the preview is hidden; it then shows
    // the first row itself. With the preview open it would close it.
    if (m_FilePreview_Visible)
        Report_FilePreview_Show(false, false, -1, 1);
    else
        Dateivorschau();
}

void ResultView::Show_Shortcuts()
{
    m_Host.Show_Shortcuts();
}

// Puts one line per highlighted file on the clipboard: the full path for 325, the name for 326,
// the folder for 327. Group rows are skipped, and with nothing highlighted the clipboard stays
// untouched.
void ResultView::SetTextToClipboard(int commandId)
{
    const int count = m_Grid.highlightedCount();
    if (count == 0)
        return;
    QStringList lines;
    for (int k = 0; k < count; ++k) {
        const TreeListRowId row = m_Grid.rowAt(m_Grid.highlightedAt(k));
        if (m_Grid.level(row) != 2)
            continue;
        const QString full
            = m_Grid.cell(row, u"archiv").toInt() == 0 ? rowPath(row) : m_Grid.cell(row, u"path").toString();
        if (commandId == 325)
            lines << full;
        else if (commandId == 326)
            lines << xGetFileName(full);
        else if (commandId == 327)
            lines << xGetPath(full);
        else
            lines << QString();
    }
    m_Host.SetClipboardTextW(lines.join(u'\n'));
}

// --- tooltips -----------------------------------------------------------------------------------

QString ResultView::PictureToolTipText(int picture)
{
    // Indexed by picture number minus 1. The empty slot belongs to picture 3, the hard link, which
    // is answered before the table is read. New entries also need the upper limit of 17 raised.
    static const char16_t *const kArchives[] = { u"zip", u"rar", nullptr, u"7z", u"iso", u"cab", u"tar",
        u"gz", u"epub", u"cbr", u"nrg", u"lzh", u"lha", u"arj", u"cbz", u"cb7", u"cbt" };
    if (picture == 3)
        return TL(5198, u"Hardlink"_s);
    if (picture < 1 || picture > 17)
        return QString();
    // Picture 4, for example, reads index 3 and gives "7Z-Archiv".
    return TL(5633, u"%1-Archiv"_s, QString::fromUtf16(kArchives[picture - 1]).toUpper());
}

QString ResultView::PictureSizeToolTipText(qint64 width, qint64 height, const QLocale &locale)
{
    if (width == 0)
        return QString();
    // 64-bit: a 50,000 x 50,000 panorama overflows 32 bits.
    const double mp = RoundHalfEven(double(width * height) / 1000000.0, 2);
    // The megapixels are rounded to two places: 1920 x 1080 is 2.0736 million pixels and shows as
    // 2.07, and 4000 x 3000 shows as 12 without trailing zeros.
    QString text = TL(
        5305, u"%1 x %2 (%3 MP)"_s, width, height, locale.toString(mp, 'f', QLocale::FloatingPointShortest));
    text += u'\n'
        + (width > height ? TL(5306, u"Ausrichtung: Querformat"_s) : TL(5307, u"Ausrichtung: Hochformat"_s));
    if (height != 0) {
        // The ratio is cut after one decimal, not rounded: 1920 / 1080 = 1.777 shows as 1.7. The
        // check on the height above prevents a division by zero.
        const double ratio = std::trunc(double(width) / double(height) * 10.0) / 10.0;
        text += u'\n'
            + TL(
                5308, u"Seitenverhältnis: %1"_s, locale.toString(ratio, 'f', QLocale::FloatingPointShortest));
    }
    return text;
}

QString ResultView::FormatToolTipText_Size(int listIndex) const
{
    // A row without a size gets no tooltip, while a file of 0 bytes still gets its four lines, one
    // per unit.
    const QVariant size = m_Grid.cellAt(listIndex, u"size");
    if (!size.isValid() || size.toString().isEmpty())
        return QString();
    const qint64 bytes = qint64(size.toDouble());
    QStringList lines;
    for (int unit = 0; unit <= 3; ++unit)
        lines << FormatSizeInUnit(unit, bytes, true, m_Locale);
    return lines.join(u'\n');
}

QString ResultView::FormatToolTipText_Attribute(const QString &attributes) const
{
    struct Letter
    {
        char16_t letter;
        int id;
        const char16_t *name;
    };
    static const Letter kLetters[] = { { u'A', 2956, u"Archiv" }, { u'C', 2963, u"Komprimiert" },
        { u'E', 2960, u"Verschlüsselt" }, { u'H', 2958, u"Versteckt" }, { u'I', 2965, u"Nicht indiziert" },
        { u'L', 2961, u"Symbolischer Link" }, { u'O', 2964, u"Offline" }, { u'P', 2966, u"Sparse" },
        { u'R', 2959, u"Schreibgeschützt" }, { u'S', 2957, u"System" }, { u'T', 2962, u"Temporär" } };
    QStringList lines;
    // The lines follow the order of the letters in the cell, so "RA" lists R before A. Letters
    // that are not in the table add no line.
    for (const QChar c : attributes) {
        for (const Letter &l : kLetters) {
            if (c == QChar(l.letter))
                lines << QString(c) + u": "_s + TL(l.id, QString::fromUtf16(l.name));
        }
    }
    return lines.join(u'\n');
}

void ResultView::Init_Grid_ToolTipTextFormat(QString &text)
{
    if (text.isEmpty())
        return;
    // The text is padded with a no-break space on both sides. The check keeps text that already
    // has the padding from getting it twice.
    if (!text.startsWith(QChar(0xa0)))
        text = QChar(0xa0) + text + QChar(0xa0);
}

void ResultView::showTooltip(const QString &text)
{
    // Repeating the same text would make the tooltip restart on every mouse move. An empty text is
    // always passed on, so a request to hide reaches the host even if the stored text is already
    // empty.
    if (text == m_TipText && !text.isEmpty())
        return;
    m_TipText = text;
    m_Host.showGridTooltip(text);
}

// Runs on every mouse move and works from m_MouseLine and m_MouseColumn, which the caller must set
// first. It remembers the last cell, so the costly lookups run on entering a cell and not on each
// pixel.
void ResultView::List_Folder_Show_ToolTip(QPoint pos)
{
    // Rejects a nested call, in case fetching details below leads to another mouse move being
    // handled before this one is done.
    if (m_TipBusy)
        return;
    m_TipBusy = true;
    // The destructor resets the flag on every way out, early returns and exceptions included. A
    // flag left set would switch off the tooltips for good.
    struct Clear
    {
        bool &flag;
        ~Clear() { flag = false; }
    } clear { m_TipBusy };
    ErrorTrap trap(u"List_Folder_Show_ToolTip"_s, kModule);
    trap.run([&] {
        // Hides the tooltip and clears the remembered cell, so that coming back to the same cell
        // counts as entering it anew.
        const auto forget = [&] {
            showTooltip(QString());
            m_TipRow = m_TipColumn = m_TipX = -1;
        };
        if (m_MouseColumn == -1 || m_MouseLine == -1) {
            forget();
            return;
        }
        // Titles have no list index and keep -1. For a line above 0, a -1 means the pointer is not
        // on a row and ends the call, so the code below can rely on a valid index there.
        const int hit = m_MouseLine == 0 ? -1 : (m_View ? m_View->hitTest(pos) : m_MouseLine - 1);
        if (hit == -1 && m_MouseLine > 0) {
            forget();
            return;
        }
        trap.at(10);
        const int x = pos.x();
        // The first 17 pixels, x from 0 to 16, hold the row's picture and have their own tooltip,
        // whatever the column.
        if (m_MouseLine > 0 && x < 17) {
            // Shown when the row changes or when the pointer comes from the right part of the same
            // row. From x = 20 to x = 10 it is shown again, from 10 to 9 it is not.
            if (hit != m_TipRow || m_TipX > 16)
                showTooltip(PictureToolTipText(m_Grid.picture(m_Grid.rowAt(hit))));
            m_TipRow = hit;
            m_TipColumn = m_MouseColumn;
            m_TipX = x;
            return;
        }
        const int id = colID(m_MouseColumn);
        // Still in the same cell: nothing is looked up again. The columns in kDetail keep the
        // tooltip they have, the others have it hidden.
        if (hit == m_TipRow && m_MouseColumn == m_TipColumn) {
            static const int kDetail[] = { 9, 5, 8, 10, 14, 12, 13, 15, 16, 17 };
            if (std::find(std::begin(kDetail), std::end(kDetail), id) == std::end(kDetail))
                showTooltip(QString());
            return;
        }
        // Remembered before the lookup, so a cell that stays empty after a fetch is not fetched
        // again until the pointer has left it.
        m_TipRow = hit;
        m_TipColumn = m_MouseColumn;
        m_TipX = x;
        trap.at(20);
        QString text;
        const TreeListRowId row = hit >= 0 ? m_Grid.rowAt(hit) : 0;
        const bool empty = row && m_Grid.displayText(row, m_MouseColumn).isEmpty();
        const bool fileRow = row && m_Grid.level(row) == 2;
        if (m_MouseLine == 0) {
            if (m_MouseColumn >= 0 && m_MouseColumn < m_Grid.columnCount()) {
                const TreeListColumn &col = m_Grid.column(m_MouseColumn);
                text = m_bUnicodeSupport && col.titleStyle.tag.isValid() ? col.titleStyle.tag.toString()
                                                                         : col.caption;
            }
        } else if (id == 9) {
            text = FormatToolTipText_Attribute(m_Grid.displayText(row, m_MouseColumn));
        } else if (id == 5) {
            text = FormatToolTipText_Size(hit);
        } else if (id == 8) {
            // Hovering fills the empty cell itself, so no tooltip text is set. The row is passed
            // here by list index with row id 0, whereas fillDetails passes the row id and -1.
            if (empty && m_Commands)
                m_Commands->File_ShowOwner(0, hit);
        } else if (id == 10 || id == 14) {
            if (empty && m_Commands)
                m_Commands->File_ShowHardlinks(0, hit);
        } else if (id >= 15 && id <= 17) {
            // One call fetches all the audio values, so a single cell decides whether it is
            // needed: the bitrate for column 16, the sampling rate for 15 and 17.
            const QString tested = id == 16 ? u"AudioBitrate"_s : u"AudioSamplingrate"_s;
            if (fileRow && m_Commands && m_Grid.cellText(row, m_Grid.keyId(tested)).isEmpty())
                m_Commands->File_ShowMusic_Bitrate_Duration_SamplingRate(row);
        } else if (id == 12 || id == 13) {
            if (fileRow) {
                if (empty && m_Commands)
                    m_Commands->File_ShowPicWidthHeight(row, true);
                // Read after the fetch above, so new values appear at once. A file without picture
                // data gives width 0, which yields an empty text and hides the tooltip.
                text = PictureSizeToolTipText(qint64(m_Grid.cell(row, u"picW").toDouble()),
                    qint64(m_Grid.cell(row, u"picH").toDouble()), m_Locale);
            }
        }
        showTooltip(text);
    });
}

} // namespace velmor
