/*
 * Checks the grid's item adapter and its Qt view against the model both read from. One test drives
 * the adapter alone through random model changes. The others share a fixture that shows a view
 * over a small filled grid, send synthetic mouse, key, drag and help events to it, and then read
 * the outcome from the model, from signal spies or from pixels of a grab. Rows are addressed by
 * list index in the model and by visible line in the adapter, so a test has to expand groups
 * before it relies on the two being equal.
 */
#include "ui/runtime/treelist/treelistview.h"

#include "tests/support/testenv.h"
#include "tests/support/ui/runtime/treelist/treelisttestgrid.h"
#include "ui/runtime/treelist/treelistdelegate.h"
#include "ui/runtime/treelist/treelistitemmodel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTest>
#include <QToolTip>

#include <random>

using namespace velmor;
using namespace Qt::StringLiterals;
using velmor::test::fillGrid;

namespace {

// Gives a point in viewport coordinates, ready for QTest clicks and hitTest. A non-zero dx counts
// pixels from the cell's left edge, which reaches expanders and check boxes; 0 stands for the
// cell's centre, so the left edge itself cannot be asked for. The row must be visible for its
// rectangle to be of use.
QPoint cellPoint(TreeListView &view, int listIndex, int column, int dx = 0)
{
    const QRect r = view.itemRect(listIndex, column);
    return dx ? QPoint(r.left() + dx, r.center().y()) : r.center();
}

} // namespace

// The Qt adapter stays a valid item model through every kind of grid change.
TEST(TreeListItemModel, StaysConsistentThroughGridChanges)
{
    // The order of these three matters: destruction runs backwards, so the tester goes before the
    // adapter and the adapter before the grid it points to. The tester is attached before
    // fillGrid, so the filling is checked as well.
    TreeListModel grid;
    TreeListItemModel items(&grid);
    QAbstractItemModelTester tester(&items, QAbstractItemModelTester::FailureReportingMode::Fatal);
    fillGrid(grid, 5, 4);
    // The fixed seed makes each run draw the same sequence, so a failing step number can be
    // reproduced. Adding or removing a draw changes all the steps after it.
    std::mt19937 rng(3);
    for (int step = 0; step < 400; ++step) {
        const int n = grid.rowCount();
        // Picks from 1 to n - 1, so row 0 is drawn only when there is no other row. With n = 5 the
        // remainder is 0 to 3 and pick 1 to 4.
        const int pick = n > 1 ? 1 + int(rng() % quint32(n - 1)) : 0;
        switch (rng() % 9) {
        case 0:
            grid.addChild(grid.rowAt(pick), step);
            break;
        case 1:
            if (n > 2)
                grid.removeRow(pick);
            break;
        case 2:
        // Two of the nine draws land here, so groups open and close twice as often as any other
        // single change happens.
        case 3:
            grid.setExpanded(grid.rowAt(pick), rng() % 2);
            break;
        case 4:
            grid.setPicture(grid.rowAt(pick), 90 + int(rng() % 2));
            grid.setHiddenPicture(91, rng() % 2);
            break;
        case 5:
            // The target is drawn independently of pick, so it can be the same row; such a move
            // must leave the adapter valid too.
            grid.moveRow(pick, n > 1 ? 1 + int(rng() % quint32(n - 1)) : 0, TreeListModel::Previous);
            break;
        case 6:
            // Several changes are made while redraw is off, and the comparison below the switch
            // runs only after it is on again. The adapter must then have caught up with five added
            // rows and one removed row at once.
            grid.setRedraw(false);
            for (int i = 0; i < 5; ++i)
                grid.addChild(grid.rowAt(0), i);
            grid.removeRow(grid.rowCount() - 1);
            grid.setRedraw(true);
            break;
        case 7:
            grid.levelRef(2).sortKeys = { TreeListLevel::SortKey { u"similar"_s, int(rng() % 2), 2 } };
            grid.setSortMode(2, TreeListLevel::SortNow);
            break;
        // Reached only by a draw of 8, since 0 to 7 have their own cases.
        default:
            grid.setCell(grid.rowAt(pick), u"path"_s, u"/x/%1"_s.arg(step));
            grid.setHighlighted(pick, true);
            break;
        }
        // Compared after every step, not just at the end, so the message names the first change
        // that put the adapter out of step with the model.
        ASSERT_EQ(items.rowCount(), grid.visibleCount()) << "step " << step;
        ASSERT_EQ(grid.checkInvariants(), QString());
    }
    // The random steps can leave groups closed; opening them brings more rows into the text
    // comparison that follows.
    grid.expandAll();
    ASSERT_EQ(items.rowCount(), grid.visibleCount());
    for (int line = 0; line < items.rowCount(); ++line)
        ASSERT_EQ(items.data(items.index(line, 0)).toString(), grid.displayText(grid.visibleRowAt(line), 0));
}

// Holds a filled grid and a shown view over it. The grid is declared first so that it outlives the
// view, which is destroyed before it.
class TreeListViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The default locale is process-wide and is set before anything is formatted, so expected
        // texts do not depend on the machine's settings. TearDown puts the system locale back for
        // later tests, even when an assertion in SetUp fails.
        QLocale::setDefault(QLocale::c());
        fillGrid(grid, 3, 3);
        view = std::make_unique<TreeListView>(&grid);
        view->setPicture(90, QPixmap(16, 16));
        view->resize(700, 320);
        view->show();
        // Cell rectangles and clicks need a laid-out window. If it is never exposed, the fatal
        // assertion keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    TreeListModel grid;
    std::unique_ptr<TreeListView> view;
};

TEST_F(TreeListViewTest, ClicksExpandCheckAndSelect)
{
    QSignalSpy expand(view.get(), &TreeListView::Expand);
    QSignalSpy down(view.get(), &TreeListView::MouseDown);
    QSignalSpy up(view.get(), &TreeListView::MouseUp);
    ASSERT_EQ(grid.visibleCount(), 4); // root and three collapsed groups

    // The expander of group 1 (list index 1) sits one indent in.
    const int indent = view->cellDelegate()->indentPixels();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellPoint(*view, 1, 0, indent + 8));
    ASSERT_EQ(expand.count(), 1);
    EXPECT_EQ(expand.at(0).at(0).toInt(), 1);
    // The three files of group 1 join the four visible rows: 4 + 3 = 7. The adapter must report
    // the same number.
    EXPECT_EQ(grid.visibleCount(), 7);
    EXPECT_EQ(view->itemModel()->rowCount(), 7);
    // A click on the expander still raises the ordinary mouse events, once each, besides Expand.
    EXPECT_EQ(down.count(), 1);
    EXPECT_EQ(down.at(0).at(0).toInt(), 1);
    EXPECT_EQ(up.count(), 1);

    // A check box click asks the handler, which may replace the new value.
    int seenIndex = -1;
    // The handler gets the value by reference and runs directly inside the click, so what it
    // writes is there when the view goes on to store the state.
    QObject::connect(
        view.get(), &TreeListView::AfterEditing, view.get(), [&](int index, int, QVariant &value) {
            seenIndex = index;
            if (index == 3)
                value = 0; // refused
        });
    // Row ids are taken while group 1 is open: the group is at 1 and its files at 2, 3 and 4. The
    // first file is left out, as the filled grid already has it checked.
    const TreeListRowId file2 = grid.rowAt(3);
    const TreeListRowId file3 = grid.rowAt(4);
    // Files lie one level below the groups, so the offset starts at two indents instead of one;
    // the remainder carries the point on into the check box.
    const int checkX = 2 * indent + 16 + 2 + 4;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellPoint(*view, 4, 0, checkX));
    EXPECT_EQ(seenIndex, 4);
    EXPECT_EQ(grid.checkState(file3), 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellPoint(*view, 3, 0, checkX));
    EXPECT_EQ(seenIndex, 3);
    // The handler ran for index 3 and put 0 in place of the new value, so the row stays unchecked,
    // while index 4 above kept its 1.
    EXPECT_EQ(grid.checkState(file2), 0);

    // Clicking text selects; Ctrl adds; Shift takes a range.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellPoint(*view, 2, 1));
    EXPECT_EQ(grid.currentIndex(), 2);
    EXPECT_EQ(grid.highlightedCount(), 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, cellPoint(*view, 5, 1));
    EXPECT_EQ(grid.highlightedCount(), 2);
    // The range starts at the row of the Ctrl click, 5, and runs back to 3. It replaces the
    // earlier selection, so row 2 drops out and three rows remain, counted from the lowest index.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellPoint(*view, 3, 1));
    EXPECT_EQ(grid.highlightedCount(), 3); // 3, 4, 5
    EXPECT_EQ(grid.highlightedAt(0), 3);
    EXPECT_EQ(view->hitTest(cellPoint(*view, 4, 2)), 4);
    // The seven rows end above the bottom of the viewport, so a point 2 pixels from its lower edge
    // hits no row.
    EXPECT_EQ(view->hitTest(QPoint(5, view->viewport()->height() - 2)), -1);
}

TEST_F(TreeListViewTest, KeysHeaderAndDoubleClickRaiseEvents)
{
    QSignalSpy keyDown(view.get(), &TreeListView::KeyDown);
    QSignalSpy keyUp(view.get(), &TreeListView::KeyUp);
    QSignalSpy title(view.get(), &TreeListView::GridColumnTitleClick);
    QSignalSpy dbl(view.get(), &TreeListView::GridCellDblClick);
    QSignalSpy collapse(view.get(), &TreeListView::Collapse);

    grid.setCurrentIndex(0);
    view->setFocus();
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_EQ(grid.currentIndex(), 1);
    ASSERT_EQ(keyDown.count(), 1);
    EXPECT_EQ(keyDown.at(0).at(0).toInt(), int(Qt::Key_Down));
    EXPECT_EQ(keyUp.count(), 1);
    QTest::keyClick(view.get(), Qt::Key_Right); // expands group 1
    EXPECT_TRUE(grid.isExpanded(grid.rowAt(1)));
    QTest::keyClick(view.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid.currentIndex(), 2);
    EXPECT_EQ(keyDown.at(2).at(1).toInt(), 1) << "shift state bit 1";
    QTest::keyClick(view.get(), Qt::Key_Left); // to the group
    QTest::keyClick(view.get(), Qt::Key_Left); // collapses it
    // A count of 1 after two Left keys shows that the first only moved to the parent and raised no
    // Collapse.
    EXPECT_EQ(collapse.count(), 1);
    QTest::keyClick(view.get(), Qt::Key_End);
    // End goes to the last visible line, which has to be turned into a list index before it can be
    // compared with the current index.
    EXPECT_EQ(grid.currentIndex(), grid.listIndex(grid.visibleRowAt(grid.visibleCount() - 1)));

    QHeaderView *header = view->header();
    // Ten pixels into the section keeps the click off its edge, where a header takes a press as
    // the start of a resize.
    const QPoint titlePoint(header->sectionViewportPosition(2) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::RightButton, {}, titlePoint);
    ASSERT_EQ(title.count(), 1);
    // The two equal numbers mean different things: the first is the column, the second the right
    // button.
    EXPECT_EQ(title.at(0).at(0).toInt(), 2);
    EXPECT_EQ(title.at(0).at(1).toInt(), 2);

    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cellPoint(*view, 0, 1));
    ASSERT_EQ(dbl.count(), 1);
    EXPECT_EQ(dbl.at(0).at(0).toInt(), 1);
    EXPECT_EQ(dbl.at(0).at(1).toInt(), 1) << "line of row 0";
}

TEST_F(TreeListViewTest, ShowsFormatsWidthsAndGrab)
{
    grid.expandAll();
    view->setColumnWidthTwips(1, 3600);
    // 3600 twips at 15 per pixel are 240 pixels. The division leaves no remainder, so reading the
    // width back gives exactly 3600.
    EXPECT_EQ(view->columnWidth(1), 240);
    EXPECT_EQ(view->columnWidthTwips(1), 3600);
    TreeListItemModel *items = view->itemModel();
    // Line 2 is the first file of group 1.
    EXPECT_EQ(items->data(items->index(2, 2)).toString(), u"1,234,567"_s);
    EXPECT_EQ(items->data(items->index(2, 3)).toString(), u"100%"_s);
    EXPECT_EQ(items->data(items->index(2, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(items->headerData(2, Qt::Horizontal).toString(), u"Größe (Bytes)"_s);

    // Without FitHeader the caption is not measured. The width must hold the path text and yet
    // fall below the 240 pixels set before, which shows that fitting also narrows a column.
    view->fitColumn(1, TreeListView::FitAllRows);
    const int fitted = view->columnWidth(1);
    EXPECT_GE(fitted, view->fontMetrics().horizontalAdvance(u"/home/anna/Bilder/0"_s));
    EXPECT_LT(fitted, 240);

    grid.columnRef(3).visible = false;
    // A sort mark on the size title, as a title click sets it.
    QPixmap mark(16, 16);
    mark.fill(Qt::red);
    view->setPicture(95, mark);
    TreeListStyle &title = grid.columnRef(2).titleStyle;
    title.titlePicture = true;
    title.picturePlacement = 11;
    title.picture = 95;
    // The visibility and title picture were changed in the model through references; this call has
    // the view take them over before they are checked.
    view->refreshLayout();
    EXPECT_TRUE(view->isColumnHidden(3));
    EXPECT_EQ(items->headerData(2, Qt::Horizontal, TreeListItemModel::PictureRole).toInt(), 95);
    EXPECT_FALSE(items->headerData(1, Qt::Horizontal, Qt::DecorationRole).isValid());

    const QString path = test::saveGrab(view.get(), u"treelist_view"_s);
    QImage image(path);
    ASSERT_FALSE(image.isNull());
    // The group row carries its back colour (0x00f0e0d0 is RGB d0 e0 f0).
    const QRect groupCell = view->itemRect(1, 1);
    // itemRect is in viewport coordinates while the grab covers the whole view with its header and
    // frame, hence the mapping. The point lies 3 pixels inside the right edge, to meet background
    // and not text or a grid line.
    const QPoint probe
        = view->viewport()->mapTo(view.get(), QPoint(groupCell.right() - 3, groupCell.center().y()));
    EXPECT_EQ(image.pixelColor(probe * image.devicePixelRatio()), QColor(0xd0, 0xe0, 0xf0));
}

TEST_F(TreeListViewTest, RowRangeHeaderStyleDragPictureAndSeveralLines)
{
    grid.expandAll();
    // Row range: a row cut by the bottom edge counts only with option 1.
    const int rowH = view->visualRect(view->itemModel()->index(0, 0)).height();
    // Leaves room for three and a half rows under the header: rows 0 to 2 are whole and row 3 is
    // cut. With a row height of 20 the viewport is 70 pixels high. The assertion below stops the
    // test if something else, such as a scroll bar, takes part of that.
    view->resize(700, view->header()->height() + 2 * view->frameWidth() + 3 * rowH + rowH / 2);
    QCoreApplication::processEvents();
    ASSERT_EQ(view->viewport()->height(), 3 * rowH + rowH / 2);
    EXPECT_EQ(view->topIndex(), 0);
    view->setRowRange(1);
    EXPECT_EQ(view->lastRowInView(), 3);
    view->setRowRange(0);
    EXPECT_EQ(view->lastRowInView(), 2);

    // Header style and the title line's style reach the header cells.
    grid.headerStyle().alignment = TreeListStyle::AlignCentre;
    grid.headerStyle().backColour = 0x00ff0000; // blue
    grid.lineStyle(0)->font = TreeListFont { QString(), 14 };
    // A line without a style of its own yields null, so the result has to be checked before it is
    // used.
    EXPECT_EQ(grid.lineStyle(1), nullptr);
    view->refreshLayout();
    TreeListItemModel *items = view->itemModel();
    EXPECT_EQ(items->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
        int(Qt::AlignHCenter | Qt::AlignVCenter));
    EXPECT_EQ(items->headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(0, 0, 255));
    EXPECT_EQ(items->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().pointSizeF(), 14.0);

    // The drag picture follows the pointer during a drag and goes at the drop.
    QPixmap accept(32, 32);
    accept.fill(Qt::green);
    view->setDragPicture(accept);
    QSignalSpy over(view.get(), &TreeListView::DragOver);
    QMimeData mime;
    mime.setText(u"x"_s);
    const QPoint at = cellPoint(*view, 1, 2);
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view->viewport(), &move);
    // The spy was in place before the enter event, so a count of 1 shows that only the move raised
    // DragOver.
    EXPECT_EQ(over.count(), 1);
    EXPECT_EQ(view->mouseColumn(), 2);
    auto *picture = view->viewport()->findChild<QLabel *>(u"dragPicture"_s);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isVisible());
    // The label is a child of the viewport, so its position and the pointer's share one origin and
    // can be compared directly.
    EXPECT_EQ(picture->pos(), at + QPoint(12, 12));
    QDropEvent drop(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view->viewport(), &drop);
    // The label is hidden at the drop, not deleted, which is why the pointer found earlier can
    // still be asked.
    EXPECT_FALSE(picture->isVisible());

    // A column of several lines: the row grows to hold them.
    view->resize(700, 320);
    grid.columnRef(1).style.multiLine = true;
    grid.setCell(grid.rowAt(2), u"path"_s, u"/home/anna\nBilder\r\nUrlaub"_s);
    view->refreshLayout();
    QCoreApplication::processEvents();
    // The text has two breaks, one of them a carriage return with line feed, and so three lines.
    // The next row keeps the height measured at the start, which shows that heights are set per
    // row.
    EXPECT_GE(view->itemRect(2, 1).height(), 3 * view->fontMetrics().lineSpacing());
    EXPECT_EQ(view->itemRect(3, 1).height(), rowH);
    test::saveGrab(view.get(), u"treelist_view_options"_s);
}

TEST_F(TreeListViewTest, CellTooltipsShowInTheProgramsTooltipColours)
{
    QObject::connect(view.get(), &TreeListView::ShowTooltip, view.get(),
        [](int, int column, QString &text) { text = u"Spalte %1"_s.arg(column); });
    // Sends the help event directly instead of waiting for a hover, then looks among the top-level
    // widgets for the label Qt uses for tooltips, known by its object name. Returns null when none
    // is visible, so callers assert before using it.
    const auto showTip = [&](int column) -> QWidget * {
        const QPoint at = cellPoint(*view, 1, column);
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view->viewport(), &help);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == u"qtooltip_label"_s && w->isVisible())
                return w;
        return nullptr;
    };
    // Shown first in the desktop's colours, so the program's must recolour a label Qt reuses.
    QWidget *tip = showTip(1);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->palette().color(QPalette::ToolTipBase), QToolTip::palette().color(QPalette::ToolTipBase));

    const QColor back(246, 247, 250), text(141, 87, 116);
    TreeListView::SetTooltipColors(back, text);
    // The colours are static and would carry over to other grids and tests. The guard resets them
    // even when a fatal assertion leaves the test early.
    const auto reset = qScopeGuard([] { TreeListView::SetTooltipColors({}, {}); });
    // Column 1 was shown last, so starting with 2 makes each request ask for a different cell and
    // text than the tip on screen.
    for (int column : { 2, 1 }) {
        tip = showTip(column);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->palette().color(QPalette::ToolTipBase), back);
        EXPECT_EQ(tip->palette().color(QPalette::ToolTipText), text);
    }
    const QImage shot = tip->grab().toImage();
    test::saveGrab(tip, u"treelist_cell_tooltip"_s);
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, 2), back); // inside the frame, above the text
    QToolTip::hideText();
}
