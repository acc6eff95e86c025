/*
 * Joins a grid model to a Qt tree view: an item model supplies the cells, a delegate paints them,
 * and the code here handles layout, mouse, keyboard, tooltips, drags and printing. A mouse press
 * or a key goes out as a signal first and then acts on the grid model. Rows are named in three
 * ways that must not be mixed: row ids, list indexes from listIndex, and screen lines from
 * visibleIndex. Column widths live in the model as twips and in the header as pixels, and
 * m_syncingWidths marks the changes the view makes itself.
 */
#include "ui/runtime/treelist/treelistview.h"

#include "platform/gui/olecolor.h"
#include "platform/compat/twips.h"
#include "ui/runtime/treelist/treelistdelegate.h"
#include "ui/runtime/treelist/treelistitemmodel.h"
#include "ui/runtime/treelist/treelistprintdialog.h"
#include "ui/runtime/treelist/treelistprinter.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Packs Qt buttons into the VB mask of left 1, right 2 and middle 4; left and right together give
// 3.
int vbButton(Qt::MouseButtons b)
{
    int out = 0;
    if (b & Qt::LeftButton)
        out |= 1;
    if (b & Qt::RightButton)
        out |= 2;
    if (b & Qt::MiddleButton)
        out |= 4;
    return out;
}

// The VB shift mask: Shift 1, Ctrl 2, Alt 4, so Ctrl with Alt gives 6.
int vbShift(Qt::KeyboardModifiers m)
{
    int out = 0;
    if (m & Qt::ShiftModifier)
        out |= 1;
    if (m & Qt::ControlModifier)
        out |= 2;
    if (m & Qt::AltModifier)
        out |= 4;
    return out;
}

// The standard print dialog with the page range of the layout.
class StandardPrintDialog : public TreeListPrintDialog
{
public:
    // The upper bound is kept at 1 or more, so an empty layout still gives the dialog a valid
    // range. PrintGrid takes false as a cancel and prints nothing.
    bool ask(QPrinter &printer, int pageCount, QWidget *parent) override
    {
        printer.setFromTo(1, std::max(1, pageCount));
        QPrintDialog dialog(&printer, parent);
        dialog.setMinMax(1, std::max(1, pageCount));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        return dialog.exec() == QDialog::Accepted;
    }
};

} // namespace

// Qt's own selection, editing, indentation and expanding are switched off, because the handlers
// below do this work on the grid model. Switching one back on would give two owners of the same
// state.
TreeListView::TreeListView(TreeListModel *grid, QWidget *parent)
    : QTreeView(parent)
    , m_grid(grid)
    , m_items(new TreeListItemModel(grid, this))
    , m_delegate(new TreeListDelegate(grid, this))
{
    setModel(m_items);
    setItemDelegate(m_delegate);
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, Qt sends move events only while a button is down, and MouseMove would stay
    // silent when the pointer just hovers.
    setMouseTracking(true);
    // Without it no drag reaches DragOver and DragDrop (the column drag needs them).
    setAcceptDrops(true);
    setAllColumnsShowFocus(true);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    // Title clicks go to the header's viewport and not to this view, so eventFilter has to catch
    // them there.
    header()->viewport()->installEventFilter(this);
    connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // Widths applied from the model are rounded to whole pixels; writing them back would
        // change the stored twips. A change outside such a sync is stored and flagged, so that
        // eventFilter can tell a border drag from a plain title click.
        if (m_syncingWidths || !m_grid || column >= m_grid->columnCount())
            return;
        m_grid->columnRef(column).widthTwips = int(PixelsToTwips(size));
        m_headerResized = true;
    });
    connect(m_grid, &TreeListModel::columnsChanged, this, &TreeListView::refreshLayout);
    connect(m_grid, &TreeListModel::layoutReset, this, &TreeListView::refreshLayout);
    refreshLayout();
}

TreeListView::~TreeListView() = default;

// The delegate and the item model each receive the picture under the same number, so a change must
// reach both before the repaint.
void TreeListView::setPicture(int number, const QPixmap &pixmap)
{
    m_delegate->setPicture(number, pixmap);
    m_items->setPicture(number, pixmap);
    viewport()->update();
}

// The value 1 turns the symbols off and every other value turns them on. Only on or off is kept,
// so setting 5 reads back as 2.
void TreeListView::setInfoIconDisplay(int value)
{
    m_delegate->setFileSymbols(value != 1);
    viewport()->update();
}

int TreeListView::infoIconDisplay() const
{
    return m_delegate->fileSymbols() ? 2 : 1;
}

int TreeListView::columnWidthTwips(int column) const
{
    if (!m_grid || column < 0 || column >= m_grid->columnCount())
        return 0;
    return m_grid->column(column).widthTwips;
}

// The exact twips are stored before the view is resized. The flag then stops the sectionResized
// handler from replacing them with the rounded pixel width. Negative widths become 0 and unknown
// columns are ignored.
void TreeListView::setColumnWidthTwips(int column, int twips)
{
    if (!m_grid || column < 0 || column >= m_grid->columnCount())
        return;
    m_grid->columnRef(column).widthTwips = std::max(0, twips);
    m_syncingWidths = true;
    setColumnWidth(column, TwipsToPixels(std::max(0, twips)));
    m_syncingWidths = false;
}

// Carries the model's font, colours, column visibility and widths over to the view. It runs once
// at construction and again on columnsChanged and layoutReset, so it has to be repeatable without
// changing the model.
void TreeListView::refreshLayout()
{
    if (!m_grid)
        return;
    m_syncingWidths = true;
    const TreeListFont f = m_grid->font();
    QFont font = QWidget::font();
    if (!f.name.isEmpty())
        font.setFamily(f.name);
    if (f.size > 0)
        font.setPointSizeF(f.size);
    font.setBold(f.bold);
    // Set only on a real difference, which spares the view the font change events of a repeated
    // refresh; the palette below is treated the same way.
    if (font != QWidget::font())
        setFont(font);
    QPalette pal = palette();
    const auto vb = [](TreeListColour c) { return OleColorToQColor(quint32(c)); };
    if (m_grid->gridBackColour != NoColour)
        pal.setColor(QPalette::Base, vb(m_grid->gridBackColour));
    if (m_grid->gridTextColour != NoColour)
        pal.setColor(QPalette::Text, vb(m_grid->gridTextColour));
    if (m_grid->beyondRowsColour != NoColour)
        pal.setColor(QPalette::Window, vb(m_grid->beyondRowsColour));
    if (pal != palette())
        setPalette(pal);
    if (m_grid->headerBackColour != NoColour) {
        QPalette hp = header()->palette();
        hp.setColor(QPalette::Button, vb(m_grid->headerBackColour));
        header()->setPalette(hp);
    }
    // Both counts limit the loop, so a column the header has no section for is not touched. Hiding
    // a section makes Qt report a resize to 0, which the flag still set here keeps out of the
    // model.
    for (int c = 0; c < m_grid->columnCount() && c < header()->count(); ++c) {
        const TreeListColumn &col = m_grid->column(c);
        setColumnHidden(c, !col.visible);
        if (col.visible)
            setColumnWidth(c, TwipsToPixels(col.widthTwips));
    }
    m_syncingWidths = false;
    // Rows of several text lines need their own heights; a million uniform rows do not.
    setUniformRowHeights(!hasMultiLineCells());
    m_items->refreshHeader();
    viewport()->update();
}

// Measures the rows with the delegate's size hint and takes the widest, over the whole list or,
// with FitRowsInView, just the part on screen. FitHeader lets the title and its margins count too.
// With no rows and no FitHeader the width becomes 0. The result is stored through
// setColumnWidthTwips, which keeps model and view in step.
void TreeListView::fitColumn(int column, int flags)
{
    if (!m_grid || column < 0 || column >= m_grid->columnCount())
        return;
    int first = 0;
    int last = m_items->rowCount() - 1;
    if (flags & FitRowsInView) {
        // An invalid index has row -1, which the clamp turns into 0. An invalid bottom index means
        // that the rows end above the lower edge, so the last row remains the limit.
        first = std::max(0, indexAt(QPoint(0, 0)).row());
        const QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
        last = bottom.isValid() ? bottom.row() : last;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int width = 0;
    for (int line = first; line <= last; ++line)
        width = std::max(width, m_delegate->sizeHint(option, m_items->index(line, column)).width());
    if (flags & FitHeader) {
        const TreeListStyle &hs = m_grid->headerStyle();
        width = std::max(width,
            header()->sectionSizeHint(column) + TwipsToPixels(hs.marginLeft) + TwipsToPixels(hs.marginRight));
    }
    setColumnWidthTwips(column, int(PixelsToTwips(width)));
}

// Goes from the pixel to the model index, to the row id and then to the list index, because a
// screen line differs from a list index as soon as a row above is collapsed. Gives -1 where there
// is no row.
int TreeListView::hitTest(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? m_grid->listIndex(m_items->rowId(index)) : -1;
}

// The rectangle is in viewport coordinates, and empty when the item model has no index for the
// row.
QRect TreeListView::itemRect(int listIndex, int column) const
{
    const QModelIndex index = m_items->indexOf(m_grid->rowAt(listIndex), column);
    return index.isValid() ? visualRect(index) : QRect();
}

// When the rows end above the lower edge, the last one is the answer. In a viewport 100 high, a
// row from 90 to 109 is cut, so with option 0 the row before it counts. The first row is kept even
// when cut, and without rows the result is -1.
int TreeListView::lastRowInView() const
{
    QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
    if (!bottom.isValid())
        bottom = m_items->index(m_items->rowCount() - 1, 0);
    // Option 0: a row the bottom edge cuts is not in view.
    if (bottom.isValid() && m_rowRange == 0 && bottom.row() > 0
        && visualRect(bottom).bottom() >= viewport()->height())
        bottom = m_items->index(bottom.row() - 1, 0);
    return bottom.isValid() ? m_grid->listIndex(m_items->rowId(bottom)) : -1;
}

// The model keeps the requested index even if the row has no screen line to scroll to.
void TreeListView::setTopIndex(int listIndex)
{
    const QModelIndex index = m_items->indexOf(m_grid->rowAt(listIndex));
    if (index.isValid())
        scrollTo(index, QAbstractItemView::PositionAtTop);
    m_grid->setTopIndex(listIndex);
}

// Read from what is on screen, so scrolling by the user is included, unlike the value stored by
// setTopIndex.
int TreeListView::topIndex() const
{
    QModelIndex top = indexAt(QPoint(0, 0));
    if (!top.isValid())
        top = m_items->index(0, 0);
    return top.isValid() ? m_grid->listIndex(m_items->rowId(top)) : -1;
}

void TreeListView::trackMouse(const QPoint &pos)
{
    const QModelIndex index = indexAt(pos);
    m_mouseColumn = index.isValid() ? index.column() : columnAt(pos.x());
    const int row = hitTest(pos);
    m_mouseLine = row >= 0 ? row + 1 : -1;
}

// The model changes before the signal, so a listener already finds the new state.
void TreeListView::toggleExpanded(TreeListRowId row)
{
    const bool open = !m_grid->isExpanded(row);
    m_grid->setExpanded(row, open);
    const int index = m_grid->listIndex(row);
    if (open)
        emit Expand(index);
    else
        emit Collapse(index);
}

// The tree column keeps its state with the row, other columns keep it as the cell value.
// AfterEditing goes out before anything is stored, and its handler may replace the value; whatever
// comes back is clamped to 0 to 2.
void TreeListView::editCheck(TreeListRowId row, int column)
{
    const int index = m_grid->listIndex(row);
    const TreeListColumn &col = m_grid->column(column);
    const int kind = m_items->checkKind(row, column);
    const int state = col.tree ? m_grid->checkState(row) : m_grid->cell(row, col.key).toInt();
    // A click cycles unchecked -> checked -> (three states: some) -> unchecked.
    int next = state == 0 ? 1 : 0;
    if (kind == TreeListStyle::ThreeStateCheckBox && state == 1)
        next = 2;
    QVariant value(next);
    emit AfterEditing(index, column, value);
    // The handler may have removed the row, so the id is checked before the write. The list index
    // is looked up again for the last signal because rows above may have changed.
    if (!m_grid->isValid(row))
        return;
    const int kept = std::clamp(value.toInt(), 0, 2);
    if (col.tree)
        m_grid->setCheckState(row, kept);
    else
        m_grid->setCell(row, col.key, kept);
    emit CheckBoxEdited(m_grid->listIndex(row));
}

// A plain pick highlights one row, Ctrl flips a row, and Shift takes the range from the anchor,
// added to the present highlight if Ctrl is held too. A range leaves the anchor where it was, so a
// second Shift pick stretches from the same start. Shift without an anchor acts like a pick
// without Shift. In each case the row becomes current and is scrolled into view.
void TreeListView::selectRow(int listIndex, Qt::KeyboardModifiers modifiers)
{
    if (listIndex < 0)
        return;
    if (modifiers & Qt::ShiftModifier && m_anchor >= 0) {
        if (!(modifiers & Qt::ControlModifier))
            m_grid->setHighlighted(-1, false);
        // Only rows on screen lines can be picked by a range.
        const int a = m_grid->visibleIndex(m_grid->rowAt(m_anchor));
        const int b = m_grid->visibleIndex(m_grid->rowAt(listIndex));
        if (a >= 0 && b >= 0) {
            for (int line = std::min(a, b); line <= std::max(a, b); ++line)
                m_grid->setHighlighted(m_grid->listIndex(m_grid->visibleRowAt(line)), true);
        }
    } else if (modifiers & Qt::ControlModifier) {
        m_grid->setHighlighted(listIndex, !m_grid->isHighlighted(listIndex));
        m_anchor = listIndex;
    } else {
        // Clearing is skipped if this row is already the only highlighted one.
        if (m_grid->highlightedCount() != 1 || !m_grid->isHighlighted(listIndex))
            m_grid->setHighlighted(-1, false);
        m_grid->setHighlighted(listIndex, true);
        m_anchor = listIndex;
    }
    m_grid->setCurrentIndex(listIndex);
    const QModelIndex index = m_items->indexOf(m_grid->rowAt(listIndex));
    if (index.isValid())
        scrollTo(index);
}

void TreeListView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    trackMouse(pos);
    m_pressed = true;
    emit MouseDown(vbButton(event->button()), vbShift(event->modifiers()), pos);
    if (!m_pressed || !m_grid)
        return; // a handler cancelled the mouse action
    setFocus(Qt::MouseFocusReason);
    // Looked up after the signal, because its handler may have changed or scrolled the rows.
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return;
    const TreeListRowId row = m_items->rowId(index);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The delegate places the expander and check box inside this rectangle, so it must be the
    // cell's real place in the viewport for the comparison with the pointer to hold.
    option.rect = visualRect(index);
    const TreeListDelegate::Parts parts = m_delegate->layout(option, index);
    if (event->button() == Qt::LeftButton) {
        if (parts.expander.contains(pos) && m_grid->childCount(row) > 0) {
            toggleExpanded(row);
            return;
        }
        if (parts.check.contains(pos)) {
            editCheck(row, index.column());
            return;
        }
    }
    const int listIndex = m_grid->listIndex(row);
    // selectRow would cut a highlight of several rows down to this one, so a right press inside
    // the highlight only moves the current row.
    if (event->button() == Qt::RightButton && m_grid->isHighlighted(listIndex)) {
        m_grid->setCurrentIndex(listIndex);
        return;
    }
    selectRow(listIndex, event->modifiers());
}

void TreeListView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    trackMouse(pos);
    // A move has no button of its own in Qt, so the mask is built from the buttons held down and
    // can have several bits set.
    emit MouseMove(vbButton(event->buttons()), vbShift(event->modifiers()), pos);
}

void TreeListView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    trackMouse(pos);
    m_pressed = false;
    emit MouseUp(vbButton(event->button()), vbShift(event->modifiers()), pos);
}

// Qt sends this event in place of the second press. Only a double click away from the expander and
// check box is reported, with the line counted from 1.
void TreeListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    trackMouse(pos);
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    const TreeListDelegate::Parts parts = m_delegate->layout(option, index);
    if (parts.expander.contains(pos) || parts.check.contains(pos)) {
        mousePressEvent(event); // a fast second click on a control acts again
        return;
    }
    emit GridCellDblClick(index.column(), m_mouseLine);
}

// Movement keys work out a target screen line and meet at the selectRow call at the end; keys that
// expand, collapse or check return early. The signal comes first and is sent even when there is no
// row to act on.
void TreeListView::keyPressEvent(QKeyEvent *event)
{
    emit KeyDown(event->key(), vbShift(event->modifiers()));
    if (!m_grid)
        return;
    const int visible = m_grid->visibleCount();
    if (visible == 0)
        return;
    const TreeListRowId current = m_grid->rowAt(m_grid->currentIndex());
    int line = current ? m_grid->visibleIndex(current) : -1;
    // One row less than fits, so a page step keeps a row of context: 320 pixels with rows of 20
    // give 16 - 1 = 15. The inner limit prevents a division by zero, the outer one keeps the step
    // at 1 or more.
    const int page = std::max(1, viewport()->height() / std::max(1, rowHeight(m_items->index(0, 0))) - 1);
    switch (event->key()) {
    case Qt::Key_Up:
        line = std::max(0, line - 1);
        break;
    case Qt::Key_Down:
        line = std::min(visible - 1, line + 1);
        break;
    case Qt::Key_PageUp:
        line = std::max(0, line - page);
        break;
    case Qt::Key_PageDown:
        line = std::min(visible - 1, line + page);
        break;
    case Qt::Key_Home:
        line = 0;
        break;
    case Qt::Key_End:
        line = visible - 1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Plus:
        if (current && !m_grid->isExpanded(current) && m_grid->childCount(current) > 0)
            toggleExpanded(current);
        return;
    case Qt::Key_Left:
    case Qt::Key_Minus:
        // An open row with children is closed first; from any other row the key goes to the
        // parent. The level test stops the move at the top rows, whose parent is no row to select.
        if (current && m_grid->isExpanded(current) && m_grid->childCount(current) > 0)
            toggleExpanded(current);
        else if (current && m_grid->level(m_grid->parentRow(current)) >= 0)
            selectRow(m_grid->listIndex(m_grid->parentRow(current)), Qt::NoModifier);
        return;
    case Qt::Key_Space:
        if (current) {
            // Only the first column with a check box is changed, even if the row has several.
            for (int c = 0; c < m_grid->columnCount(); ++c) {
                if (m_items->checkKind(current, c) != TreeListStyle::NoCheckBox) {
                    editCheck(current, c);
                    break;
                }
            }
        }
        return;
    default:
        return;
    }
    if (line < 0)
        line = 0;
    // Only Shift is passed on; with Ctrl, selectRow would flip the target row's highlight instead
    // of moving to it.
    selectRow(m_grid->listIndex(m_grid->visibleRowAt(line)), event->modifiers() & Qt::ShiftModifier);
}

void TreeListView::keyReleaseEvent(QKeyEvent *event)
{
    emit KeyUp(event->key(), vbShift(event->modifiers()));
}

namespace {
// Shared by all views of the process. An invalid colour leaves that part of the tip as Qt set it.
QColor g_tipBack, g_tipText;
} // namespace

void TreeListView::SetTooltipColors(const QColor &back, const QColor &text)
{
    g_tipBack = back;
    g_tipText = text;
}

void TreeListView::showCellTip(const QPoint &globalPos, const QString &text, const QRect &cell)
{
    // This must come first: it makes or shows the label that the loop below then finds by the
    // object name Qt gives it.
    QToolTip::showText(globalPos, text, viewport(), cell);
    if (!g_tipBack.isValid() && !g_tipText.isValid())
        return;
    // Qt's tip label takes the tooltip palette only when it is made, not when
    // it is reused: colour the shown label itself.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() != QLatin1String("qtooltip_label") || w->isHidden())
            continue;
        QPalette pal = w->palette();
        if (g_tipBack.isValid())
            pal.setColor(QPalette::ToolTipBase, g_tipBack);
        if (g_tipText.isValid())
            pal.setColor(QPalette::ToolTipText, g_tipText);
        w->setPalette(pal);
    }
}

// The ShowTooltip handler fills in the text, and an empty text means no tip. The cell's rectangle
// is passed along so that Qt hides the tip when the pointer leaves the cell. Returning true keeps
// the base class from handling the event as well.
bool TreeListView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && m_grid) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        QString text;
        if (index.isValid())
            emit ShowTooltip(m_grid->listIndex(m_items->rowId(index)), index.column(), text);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            showCellTip(help->globalPos(), text, visualRect(index));
        return true;
    }
    return QTreeView::viewportEvent(event);
}

// The label is made on first use and reused afterwards. A null picture hides it; any other shows
// only once placeDragPicture moves it to the pointer.
void TreeListView::setDragPicture(const QPixmap &picture)
{
    m_dragPicture = picture;
    if (!m_dragLabel) {
        m_dragLabel = new QLabel(viewport());
        m_dragLabel->setObjectName(u"dragPicture"_s);
        // The label lies close to the pointer and must not take mouse events meant for the cells.
        m_dragLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_dragLabel->hide();
    }
    m_dragLabel->setPixmap(picture);
    // Size in logical pixels: a picture 64 pixels wide with a pixel ratio of 2 takes up 32.
    m_dragLabel->resize(picture.deviceIndependentSize().toSize());
    if (picture.isNull())
        m_dragLabel->hide();
}

void TreeListView::placeDragPicture(const QPoint &viewportPos)
{
    if (!m_dragLabel || m_dragPicture.isNull())
        return;
    // Below right of the pointer, where it hides no drop position.
    m_dragLabel->move(viewportPos + QPoint(12, 12));
    m_dragLabel->show();
    m_dragLabel->raise();
}

void TreeListView::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt sends no move or drop events for a drag whose enter event was not accepted.
    event->acceptProposedAction();
}

void TreeListView::dragMoveEvent(QDragMoveEvent *event)
{
    const QPoint pos = event->position().toPoint();
    trackMouse(pos);
    emit DragOver(event);
    placeDragPicture(pos); // after the handler, which may change the picture
}

void TreeListView::dragLeaveEvent(QDragLeaveEvent *)
{
    if (m_dragLabel)
        m_dragLabel->hide();
}

void TreeListView::dropEvent(QDropEvent *event)
{
    // The picture is hidden and the position recorded before the signal, so the handler runs with
    // the drag display already cleared.
    if (m_dragLabel)
        m_dragLabel->hide();
    trackMouse(event->position().toPoint());
    emit DragDrop(event);
}

QStyleOptionViewItem TreeListView::printItemOption() const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.widget = nullptr; // tells the delegate it paints off screen
    // Selection, focus and hover belong to the screen and must not be printed.
    option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    return option;
}

bool TreeListView::hasMultiLineCells() const
{
    if (!m_grid)
        return false;
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        if (m_grid->column(c).visible && m_grid->column(c).style.multiLine)
            return true;
    }
    return false;
}

// Without multi-line columns the first column speaks for the row and the others need no measuring.
// Otherwise the tallest cell decides. With no columns at all the height is 0.
int TreeListView::printRowHeight(int line) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int h = 0;
    const int columns = hasMultiLineCells() ? m_items->columnCount() : std::min(1, m_items->columnCount());
    for (int c = 0; c < columns; ++c)
        h = std::max(h, m_delegate->sizeHint(option, m_items->index(line, c)).height());
    return h;
}

int TreeListView::titleLineHeight() const
{
    // The font height plus 8 is the lower limit: a font 16 high gives 24 even if the header is
    // only 20.
    return std::max(header()->height(), fontMetrics().height() + 8);
}

// Takes colours, font, alignment and caption from the item model's header data and uses fixed
// colours where it supplies none. The painter's state is restored at the end, so one cell's font
// does not carry over to the next.
void TreeListView::paintTitleCell(QPainter &painter, int column, const QRect &rect) const
{
    const TreeListStyle &hs = m_grid->headerStyle();
    const QVariant back = m_items->headerData(column, Qt::Horizontal, Qt::BackgroundRole);
    const QVariant fore = m_items->headerData(column, Qt::Horizontal, Qt::ForegroundRole);
    const QVariant font = m_items->headerData(column, Qt::Horizontal, Qt::FontRole);
    const auto align
        = Qt::Alignment(m_items->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
    painter.save();
    painter.fillRect(rect, back.isValid() ? back.value<QColor>() : QColor(0xf0, 0xf0, 0xf0));
    painter.setPen(OleColorToQColor(quint32(m_grid->gridLineColour)));
    // A thin pen draws the right and bottom lines one pixel past the given size, so the frame is
    // shrunk to stay within the cell.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    if (font.isValid())
        painter.setFont(font.value<QFont>());
    painter.setPen(fore.isValid() ? fore.value<QColor>() : QColor(Qt::black));
    const QRect text = rect.adjusted(TwipsToPixels(hs.marginLeft) + 2, TwipsToPixels(hs.marginTop),
        -TwipsToPixels(hs.marginRight) - 2, -TwipsToPixels(hs.marginBottom));
    const QString caption = m_items->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    painter.drawText(text, int(align | Qt::TextSingleLine),
        painter.fontMetrics().elidedText(caption, Qt::ElideRight, text.width()));
    painter.restore();
}

// A text device names a PDF file to write, the number -2 asks with a dialog, and other values
// print without asking. Page numbers count from 0 on the way in and out. On success they hold the
// printed range: first page 1 with three pages printed gives last page 3. Without a grid, after a
// cancel or with nothing printed, the result is false and both stay as they were.
bool TreeListView::PrintGrid(QVariant &device, int marginLeft, int marginTop, int marginRight,
    int marginBottom, int &firstPage, int &lastPage, int &options, const QString &header,
    const QString &footer, short zoom)
{
    if (!m_grid)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    // The type is tested first, because a file named "-2" would also convert to the number.
    const bool ask = device.typeId() != QMetaType::QString && device.toInt() == -2;
    if (device.typeId() == QMetaType::QString) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(device.toString());
    }
    // Margins come in hundredths of an inch, so 50 means half an inch; negative ones count as 0.
    const auto margins = QMarginsF(std::max(0, marginLeft), std::max(0, marginTop), std::max(0, marginRight),
                             std::max(0, marginBottom))
        / 100.0;
    printer.setPageMargins(margins, QPageLayout::Inch);
    // The resolution must be set before the page rectangle is read, since that is measured in
    // device pixels. Paper 8.5 inches wide with half-inch margins gives 7.5 * 96 = 720 pixels.
    auto layoutFor = [&](QPrinter &p) {
        p.setResolution(96); // the layout works in screen pixels
        return TreeListPrinter(*this, QRectF(QPointF(0, 0), p.pageRect(QPrinter::DevicePixel).size()),
            options, zoom, header, footer);
    };
    int first = firstPage;
    int last = lastPage;
    if (ask) {
        StandardPrintDialog standard;
        TreeListPrintDialog &dialog = m_printDialog ? *m_printDialog : standard;
        const int pages = layoutFor(printer).pageCount();
        if (!dialog.ask(printer, pages, this))
            return false;
        // The dialog counts from 1 and the layout from 0, so pages 2 to 4 become 1 to 3.
        if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
            first = printer.fromPage() - 1;
            last = printer.toPage() - 1;
        }
    }
    const TreeListPrinter layout = layoutFor(printer); // the dialog may have changed the paper
    const int printed = layout.print(printer, first, last);
    if (printed <= 0)
        return false;
    firstPage = std::max(0, first);
    lastPage = firstPage + printed - 1;
    return true;
}

// A press in the header records the title line and column; the release sends the signals. Events
// are still passed on to the base class, so Qt goes on handling border drags itself.
bool TreeListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == header()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            // A width change from before this press must not make the coming release look like a
            // border drag.
            m_headerResized = false;
            const auto *mouse = static_cast<QMouseEvent *>(event);
            m_mouseLine = 0;
            m_mouseColumn = header()->logicalIndexAt(mouse->position().toPoint());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const int column = header()->logicalIndexAt(mouse->position().toPoint());
            // Callers expect a border drag to end with TitlesResize followed by
            // a title click, which they then ignore.
            if (m_headerResized) {
                m_headerResized = false;
                emit TitlesResize();
            }
            // Beyond the last title there is no section, the index is -1, and no click is
            // reported.
            if (column >= 0)
                emit GridColumnTitleClick(column, vbButton(mouse->button()));
        }
    }
    return QTreeView::eventFilter(watched, event);
}

} // namespace velmor
