#pragma once

#include "ui/runtime/treelist/treelistmodel.h"

#include <QPointer>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QPixmap>
#include <QTreeView>

namespace velmor {

class TreeListDelegate;
class TreeListItemModel;
class TreeListPrintDialog;

// The Qt view of a TreeListModel: header captions, column widths in twips
// (15 per pixel), grid lines, the tree column with expanders, check boxes and
// pictures. Selection and the current row live in the model (highlight and
// current index); the view turns mouse and keys into changes of them and
// raises the grid's events. Mouse buttons are 1 left, 2 right, 4 middle;
// shift states bits 1 Shift, 2 Ctrl, 4 Alt.
class TreeListView : public QTreeView
{
    Q_OBJECT

public:
    enum FitFlag { FitRowsInView = 32, FitAllRows = 8, FitHeader = 64 };

    explicit TreeListView(TreeListModel *grid, QWidget *parent = nullptr);
    ~TreeListView() override;

    // The colours of every grid's own cell tooltips; invalid colours keep the desktop's.
    static void SetTooltipColors(const QColor &back, const QColor &text);

    TreeListModel *grid() const { return m_grid; }
    TreeListItemModel *itemModel() const { return m_items; }
    TreeListDelegate *cellDelegate() const { return m_delegate; }

    void setPicture(int number, const QPixmap &pixmap);
    // 2 draws the file rows' symbols (their row pictures) beside the caption,
    // 1 leaves them out.
    void setInfoIconDisplay(int value);
    int infoIconDisplay() const;
    int columnWidthTwips(int column) const;
    void setColumnWidthTwips(int column, int twips);
    // Widens or narrows a column to its widest text; flags FitRowsInView
    // measures the rows in view only, FitHeader includes the caption.
    void fitColumn(int column, int flags = FitAllRows | FitHeader);
    // Reapplies the model's columns (captions, widths, visibility) and font.
    void refreshLayout();

    // List index of the row at a point of the viewport, -1 for none.
    int hitTest(const QPoint &pos) const;
    QRect itemRect(int listIndex, int column = 0) const;
    int mouseColumn() const { return m_mouseColumn; }
    int mouseLine() const { return m_mouseLine; }
    int lastRowInView() const;
    void setTopIndex(int listIndex);
    int topIndex() const;
    void cancelMouseAction() { m_pressed = false; }
    // With the row-range option 1 the last row in view counts a row that the
    // bottom edge cuts; with 0 only rows shown whole.
    int rowRange() const { return m_rowRange; }
    void setRowRange(int option) { m_rowRange = option; }
    // The picture shown beside the pointer while something is dragged over the grid.
    void setDragPicture(const QPixmap &picture);
    QPixmap dragPicture() const { return m_dragPicture; }

    // Prints the rows in view order with the shown columns. device: -2 asks
    // with the print dialog, -1 uses the default printer, a text is the name
    // of a PDF file to write. Margins in 1/100 inch; firstPage and lastPage
    // from 0 (lastPage -1: to the end) come back as the pages printed;
    // options: TreeListPrinter::RepeatTitles (titles on every page) and
    // GridLines (a frame round every cell); header and footer texts; zoom
    // in percent (the grid shrinks further to fit the page width).
    bool PrintGrid(QVariant &device, int marginLeft, int marginTop, int marginRight, int marginBottom,
        int &firstPage, int &lastPage, int &options, const QString &header, const QString &footer,
        short zoom);
    // The dialog PrintGrid asks; null: the standard print dialog. Not owned.
    void setPrintDialog(TreeListPrintDialog *dialog) { m_printDialog = dialog; }

    // For the printer: the cell option without a widget (no highlight), the
    // height of a visible line, the title line and a title cell.
    QStyleOptionViewItem printItemOption() const;
    int printRowHeight(int line) const;
    int titleLineHeight() const;
    bool hasMultiLineCells() const;
    void paintTitleCell(QPainter &painter, int column, const QRect &rect) const;

signals:
    void MouseDown(int button, int shift, const QPoint &pos);
    void MouseMove(int button, int shift, const QPoint &pos);
    void MouseUp(int button, int shift, const QPoint &pos);
    void KeyDown(int key, int shift);
    void KeyUp(int key, int shift);
    void GridColumnTitleClick(int column, int button);
    void TitlesResize();
    // A check box was clicked; handlers may replace value (0, 1, 2); the grid keeps what is left.
    void AfterEditing(int listIndex, int column, QVariant &value);
    void CheckBoxEdited(int listIndex);
    void GridCellDblClick(int column, int line);
    void ShowTooltip(int listIndex, int column, QString &text);
    void Expand(int listIndex);
    void Collapse(int listIndex);
    void DragOver(QDragMoveEvent *event);
    void DragDrop(QDropEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void showCellTip(const QPoint &globalPos, const QString &text, const QRect &cell);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void toggleExpanded(TreeListRowId row);
    void editCheck(TreeListRowId row, int column);
    void selectRow(int listIndex, Qt::KeyboardModifiers modifiers);
    void trackMouse(const QPoint &pos);
    void placeDragPicture(const QPoint &viewportPos);

    QPointer<TreeListModel> m_grid;
    TreeListItemModel *m_items;
    TreeListDelegate *m_delegate;
    int m_anchor = -1;
    int m_mouseColumn = -1;
    int m_mouseLine = -1;
    bool m_pressed = false;
    bool m_headerResized = false;
    bool m_syncingWidths = false;
    int m_rowRange = 0;
    QPixmap m_dragPicture;
    QLabel *m_dragLabel = nullptr;
    TreeListPrintDialog *m_printDialog = nullptr;
};

} // namespace velmor
