/*
 * Paints a small tree with two coloured squares as row pictures, saves a grab of the view and
 * searches it for exactly those colours, once with the info-symbol display at 2 and once at 1. The
 * fixture fills the grid and shows the view first; the test then gives pictures to two rows and
 * compares both the pixels and the delegate's layout with the expected result.
 */
#include "ui/runtime/treelist/treelistview.h"

#include "tests/support/testenv.h"
#include "ui/runtime/treelist/treelistdelegate.h"
#include "ui/runtime/treelist/treelistitemmodel.h"
#include "tests/support/ui/runtime/treelist/treelisttestgrid.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

class TreeListSymbolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::fillGrid(grid, 2, 3);
        view = std::make_unique<TreeListView>(&grid);
        view->resize(700, 320);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // Declared before the view, so it is destroyed after the view that was built on a pointer to
    // it.
    TreeListModel grid;
    std::unique_ptr<TreeListView> view;
};

} // namespace

// The file rows' symbols (a hardlink, an archive member) beside their captions,
// and gone with the info-symbol display 1; at every scale.
TEST_F(TreeListSymbolsTest, FileInfoSymbolsFollowTheDisplayValue)
{
    grid.expandAll();
    QPixmap hardlink(16, 16), zip(16, 16);
    hardlink.fill(Qt::blue);
    zip.fill(Qt::magenta);
    view->setPicture(3, hardlink);
    view->setPicture(1, zip);
    const TreeListRowId group = grid.child(grid.rowAt(0), 0);
    grid.setPicture(grid.child(group, 0), 3);
    grid.setPicture(grid.child(group, 1), 1);
    view->refreshLayout();
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", u"1"_s);

    // Searches a rectangle given in logical view coordinates for one pixel of exactly the wanted
    // colour. The ratio turns them into image pixels: a view 700 wide in an image 1400 wide gives
    // 2, so a cell at x 10 is searched from x 20.
    auto colourNear = [this](const QImage &image, const QRect &logical, const QColor &want) {
        // a grab read back from its file has lost its pixel ratio
        const qreal ratio = qreal(image.width()) / view->width();
        const QRect r(
            (QPointF(logical.topLeft()) * ratio).toPoint(), (QSizeF(logical.size()) * ratio).toSize());
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                if (image.pixelColor(x, y) == want)
                    return true;
            }
        }
        return false;
    };
    struct Case
    {
        int display;
        bool shown;
    };
    for (const Case c : { Case { 2, true }, Case { 1, false } }) {
        view->setInfoIconDisplay(c.display);
        EXPECT_EQ(view->infoIconDisplay(), c.display);
        const QString path
            = test::saveGrab(view.get(), u"treelist_info_symbols_%1_scale%2"_s.arg(c.display).arg(scale));
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        // itemRect answers in viewport coordinates, but the grab also holds the header, so the
        // rectangles are shifted by the viewport's place in the view.
        const QPoint offset = view->viewport()->mapTo(view.get(), QPoint());
        // lines 2 and 3: the group's first two files
        const QRect first = view->itemRect(2, 0).translated(offset);
        const QRect second = view->itemRect(3, 0).translated(offset);
        EXPECT_EQ(colourNear(image, first, Qt::blue), c.shown) << c.display;
        EXPECT_EQ(colourNear(image, second, Qt::magenta), c.shown) << c.display;
        // the caption moves left into the symbol's place without it
        const TreeListDelegate::Parts parts = view->cellDelegate()->layout(
            [&] {
                QStyleOptionViewItem o;
                o.rect = view->itemRect(2, 0);
                return o;
            }(),
            view->itemModel()->index(2, 0));
        EXPECT_EQ(parts.picture.isNull(), !c.shown);
    }
}
