/*
 * Drives ListView through its public calls and through synthetic mouse, key and drag events, then
 * checks row and column state and the signals that come out. Each test builds its own list and
 * fills it with the same three columns and rows, so the positions, keys and texts expected below
 * all depend on that one table. Signal spies are attached after filling, so they count only what
 * the test itself causes. Tests that click on rows or open an editor first show the list and wait
 * until it is exposed, since item rectangles and focus need a laid-out window.
 */
#include "controls/common/memberaccess.h"
#include "tests/support/testenv.h"
#include "ui/runtime/commandbars/imagemanager.h"
#include "ui/runtime/controls/listview.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

void fillSources(ListView &list)
{
    list.ColumnHeaderAdd(u"path"_s, u"Ordner"_s, 220);
    list.ColumnHeaderAdd(u"size"_s, u"Größe"_s, 80, 1);
    // Position 2 pushes the size column from position 2 to 3, so the final order is path, type,
    // size.
    list.ColumnHeaderAdd(u"type"_s, u"Typ"_s, 90, 2, 2); // inserted before "Größe"
    const struct
    {
        const char16_t *key, *text, *size, *type;
        qint32 icon;
    } rows[] = {
        { u"k1", u"/home/anna/Bilder", u"12,4 GB", u"Ordner", 97 },
        { u"k2", u"/media/usb", u"3,1 GB", u"Laufwerk", 212 },
        { u"k3", u"/srv/Archiv & Alt", u"880 MB", u"Ordner", 97 },
    };
    for (const auto &r : rows) {
        ListItem *item = list.ListItemAdd(0, QString::fromUtf16(r.key), QString::fromUtf16(r.text), r.icon);
        // Sub-item i is column i + 1: the type goes to sub-item 1 and the size to 2, although the
        // table above names size first.
        item->setSubItem(1, QString::fromUtf16(r.type));
        item->setSubItem(2, QString::fromUtf16(r.size));
        item->setTag(u"tag-"_s + QString::fromUtf16(r.key));
    }
}

// The middle of a row's tick box, where a person clicks.
QPoint tickBoxCenter(ListView &list, qint32 position)
{
    // The style works out the box from this option alone. Without HasCheckIndicator it would
    // reserve no room for a tick box, and the rectangle would be of no use for a click.
    QStyleOptionViewItem option;
    option.initFrom(list.viewport());
    // Positions count from 1 and model rows from 0, so position 2 asks for model row 1. The result
    // is in viewport coordinates, which is why clicks go to the viewport and not to the list.
    option.rect = list.visualRect(list.model()->index(position - 1, 0));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.widget = &list;
    return list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list).center();
}

} // namespace

TEST(ListView, ColumnsRowsKeysAndTags)
{
    ListView list;
    list.setCheckboxes(true);
    fillSources(list);
    EXPECT_EQ(layout::typeName(&list), u"ListView"_s);
    ASSERT_EQ(list.ColumnHeaderCount(), 3);
    EXPECT_EQ(list.ColumnHeaderText(2), u"Typ"_s);
    EXPECT_EQ(list.ColumnHeaderKey(3), u"size"_s);
    EXPECT_EQ(list.ColumnOfKey(u"SIZE"_s), 3);
    EXPECT_EQ(list.ColumnHeaderAlignment(3), 1);
    EXPECT_EQ(list.ColumnHeaderWidth(1), 220);
    list.setColumnHeaderIcon(1, 95);
    EXPECT_EQ(list.ColumnHeaderIcon(1), 95);
    // headerItem counts columns from 0, so the icon set at position 1 is found in column 0.
    EXPECT_FALSE(list.headerItem()->icon(0).isNull());

    ASSERT_EQ(list.ListCount(), 3);
    EXPECT_EQ(list.ListItemAdd(0, u"K1"_s, u"twice"_s), nullptr); // keys are unique without regard to case
    ListItem *usb = list.ListItemOfKey(u"k2"_s);
    ASSERT_NE(usb, nullptr);
    EXPECT_EQ(usb->Index(), 2);
    EXPECT_EQ(usb->SubItem(1), u"Laufwerk"_s);
    EXPECT_EQ(usb->Tag(), u"tag-k2"_s);
    EXPECT_EQ(usb->SmallIcon(), 212);
    // A sub-item's tag and icon are kept apart from its text, and setting them must not disturb
    // the size shown in the same cell.
    usb->setSubItemTag(2, u"1"_s);
    usb->setSubItemIcon(2, 251);
    EXPECT_EQ(usb->SubItemTag(2), u"1"_s);
    EXPECT_EQ(usb->SubItemIcon(2), 251);
    EXPECT_EQ(usb->SubItem(2), u"3,1 GB"_s); // text untouched
    EXPECT_FALSE(usb->icon(2).isNull());
    // Inserting at position 1 moves the other rows down. The same usb pointer then reports 3
    // instead of 2, so Index follows the row's current place.
    ListItem *first = list.ListItemAdd(1, u"k0"_s, u"/"_s);
    EXPECT_EQ(first->Index(), 1);
    EXPECT_EQ(usb->Index(), 3);
    list.ListItemRemove(1);
    EXPECT_EQ(list.ListItemOfKey(u"k0"_s), nullptr);
    EXPECT_NE(list.ListItemAdd(0, u"k0"_s, u"again"_s), nullptr); // a removed key is free again
}

TEST(ListView, TicksSelectionAndSorting)
{
    ListView list;
    list.setCheckboxes(true);
    list.setMultiSelect(true);
    fillSources(list);
    QSignalSpy checks(&list, &ListView::ItemCheck);
    ListItem *bilder = list.ListItemAt(1);
    bilder->setChecked(true); // by code: the handler runs as for a click
    EXPECT_TRUE(bilder->Checked());
    EXPECT_EQ(checks.count(), 1);
    EXPECT_EQ(checks.at(0).at(0).value<ListItem *>(), bilder);

    // With MultiSelect on, selecting row 3 by code adds to the selection and leaves row 2 in it.
    list.ListItemAt(2)->setSelected(true);
    list.ListItemAt(3)->setSelected(true);
    EXPECT_EQ(list.SelectedItems().size(), 2);

    // Key and order are set while sorting is still off; switching it on then applies both at once.
    list.setSortKey(0);
    list.setSortOrder(1);
    list.setSorted(true);
    EXPECT_EQ(list.ListItemAt(1)->Key(), u"k3"_s); // /srv before /media before /home
    // SortKey counts columns from 0, so 2 is the column at position 3. Sizes compare as text:
    // "12,4 GB" comes before "3,1 GB" and "880 MB" because 1 sorts before 3 and 8, although 880 MB
    // is the smallest amount.
    list.setSortKey(2); // by size text
    list.setSortOrder(0);
    EXPECT_EQ(list.ListItemAt(1)->Key(), u"k1"_s);
    QSignalSpy columns(&list, &ListView::ColumnClick);
    // The header's own signal is raised directly, in place of a real click. Section 2 must arrive
    // as position 3.
    emit list.header()->sectionClicked(2);
    ASSERT_EQ(columns.count(), 1);
    EXPECT_EQ(columns.at(0).at(0).toInt(), 3); // positions count from 1
}

TEST(ListView, TickBoxesToggleByMouseAndSpace)
{
    ListView list;
    list.setCheckboxes(true);
    list.setMultiSelect(true);
    fillSources(list);
    list.resize(480, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QSignalSpy checks(&list, &ListView::ItemCheck);

    // The first click selects the row and ticks it; the second, on a selected row, unticks it
    // and starts no label edit.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, tickBoxCenter(list, 2));
    EXPECT_TRUE(list.ListItemAt(2)->Checked());
    EXPECT_TRUE(list.ListItemAt(2)->Selected());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, tickBoxCenter(list, 2));
    EXPECT_FALSE(list.ListItemAt(2)->Checked());
    EXPECT_EQ(list.findChild<QLineEdit *>(), nullptr);
    EXPECT_EQ(checks.count(), 2);

    // A click on the text selects and leaves the tick.
    QTest::mouseClick(
        list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(0, 1)).center());
    // The click lands in the second column, not on the label, and still selects the row because
    // FullRowSelect is on by default.
    EXPECT_TRUE(list.ListItemAt(1)->Selected());
    EXPECT_FALSE(list.ListItemAt(1)->Checked());

    // Space flips the current row's tick.
    list.setCurrentItem(list.ListItemAt(3));
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_TRUE(list.ListItemAt(3)->Checked());
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_FALSE(list.ListItemAt(3)->Checked());
    // Two ticks by mouse and two by Space make four; the click on the text added none.
    EXPECT_EQ(checks.count(), 4);

    // Without tick boxes a click does nothing of the kind.
    list.setCheckboxes(false);
    // tickBoxCenter asks for the indicator itself, whatever the list's setting, so this click
    // still falls where the box used to be.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, tickBoxCenter(list, 1));
    EXPECT_EQ(checks.count(), 4);
}

TEST(ListView, LabelEditCanBeRefused)
{
    ListView list;
    fillSources(list);
    list.setLabelEdit(1);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QString asked;
    // Captured by reference, so the same handler refuses the first edit and accepts the second
    // once this is cleared.
    bool refuse = true;
    QObject::connect(&list, &ListView::AfterLabelEdit, [&](bool &cancel, QString &text) {
        asked = text;
        cancel = refuse;
    });
    ListItem *row = list.ListItemAt(1);
    list.setSelectedItem(row);
    QTest::keyClick(&list, Qt::Key_F2); // manual mode: F2 does nothing
    EXPECT_EQ(list.findChild<QLineEdit *>(), nullptr);
    list.StartLabelEdit();
    // The editor is a child widget that exists only while a label is being edited, so finding a
    // QLineEdit below the list tells whether editing has begun.
    auto *editor = list.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText(u"/neu"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits through a queued call
    // If the finished editor were still alive, the findChild after the second StartLabelEdit could
    // return it instead of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // and drops its editor later
    EXPECT_EQ(asked, u"/neu"_s);
    EXPECT_EQ(row->Text(), u"/home/anna/Bilder"_s); // refused
    refuse = false;
    list.StartLabelEdit();
    editor = list.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText(u"/neu"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits through a queued call
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // and drops its editor later
    EXPECT_EQ(row->Text(), u"/neu"_s);
}

TEST(ListView, DropsOfFileListsAndMouseEvents)
{
    ListView list;
    fillSources(list);
    QMimeData data;
    // The lone %E9 is not valid UTF-8 once decoded, so any conversion to text on the way would
    // show up in the comparison below.
    data.setData(u"text/uri-list"_s, QByteArray("file:///tmp/caf%E9\r\n"));
    QList<QByteArray> drops;
    QObject::connect(&list, &ListView::OLEDragDrop,
        [&](const QMimeData *dropped, const QPoint &) { drops.append(dropped->data(u"text/uri-list"_s)); });
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Drag events go to the viewport, from where the scroll area passes them to the list's own
    // handlers.
    QCoreApplication::sendEvent(list.viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted()); // drop mode 0
    list.setOLEDropMode(1);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent accepted(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &accepted);
    ASSERT_EQ(drops.size(), 1);
    EXPECT_EQ(drops.at(0), QByteArray("file:///tmp/caf%E9\r\n")); // the bytes as dropped

    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QSignalSpy ups(&list, &ListView::MouseUp), keys(&list, &ListView::KeyUp);
    const QPoint row = list.visualItemRect(list.ListItemAt(2)).center();
    QTest::mouseClick(list.viewport(), Qt::RightButton, Qt::ShiftModifier, row);
    ASSERT_EQ(ups.count(), 1);
    // Button 2 is the right one and shift state 1 is Shift alone. Passing the reported point back
    // to HitTest finds the clicked row, which shows that both use viewport coordinates.
    EXPECT_EQ(ups.at(0).at(0).toInt(), 2);
    EXPECT_EQ(ups.at(0).at(1).toInt(), 1);
    EXPECT_EQ(list.HitTest(ups.at(0).at(2).toPoint()), list.ListItemAt(2));
    QTest::keyClick(&list, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_GE(keys.count(), 1); // then Ctrl's own release
    // The key arrives as virtual-key code 46 for Delete, not as Qt's own key value, and shift
    // state 2 stands for Ctrl.
    EXPECT_EQ(keys.at(0).at(0).toInt(), 46);
    EXPECT_EQ(keys.at(0).at(1).toInt(), 2);
}

// Saves a picture with ticks, grid lines, a bold row, a coloured row and a header icon together;
// no pixels are compared here.
TEST(ListView, Grab)
{
    ListView list;
    list.setCheckboxes(true);
    list.setGridLines(true);
    list.setHideSelection(false);
    fillSources(list);
    list.ListItemAt(1)->setChecked(true);
    list.ListItemAt(2)->setBold(true);
    list.ListItemAt(3)->setForeColor(0x0000C0);
    list.setColumnHeaderIcon(1, 95);
    list.setSelectedItem(list.ListItemAt(2));
    list.resize(420, 140);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    test::saveGrab(&list, u"runtime_listview"_s);
}

// A list's icons are found in the theme when first drawn (a window built but
// never shown costs no look-up), and then draw as the store's own.
TEST(ListView, IconsAreLookedUpWhenDrawnAndDrawAsTheStoresOwn)
{
    ImageManager &images = ImageManager::instance();
    // The image manager is one instance shared between tests, so this comes before the list is
    // filled, to keep icons used earlier out of this test.
    images.releaseAll();
    ListView list;
    fillSources(list);
    list.setColumnHeaderIcon(1, 95);
    ListItem *usb = list.ListItemOfKey(u"k2"_s);
    ASSERT_NE(usb, nullptr);
    usb->setSubItemIcon(2, 251);
    const struct
    {
        QIcon shown;
        qint32 id;
    } cases[] = {
        { list.headerItem()->icon(0), 95 },
        { usb->icon(0), 212 },
        { usb->icon(2), 251 },
    };
    for (const auto &c : cases) {
        ASSERT_FALSE(c.shown.isNull()) << c.id;
        // Different cache keys show that the list holds an icon object of its own, while equal 16
        // by 16 images show that it draws the same picture. Asking for the pixmap is what makes
        // the icon draw.
        EXPECT_NE(c.shown.cacheKey(), images.icon(c.id).cacheKey()) << c.id;
        EXPECT_EQ(c.shown.pixmap(16, 16).toImage(), images.icon(c.id).pixmap(16, 16).toImage()) << c.id;
    }
}
