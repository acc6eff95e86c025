/*
 * Turns the key, click and pointer signals of a list into actions for the pages built on
 * StoredListPage. wireList sets up the list and connects its signals; the handlers work out what
 * was meant and call the page's virtual methods or the host's context menu. Tips go through the
 * StoredLists object, whose tip index tells the handlers what was shown last.
 */
#include "main/setup/pages/storedlistpage.h"

#include "main/setup/pages/storedlists.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/eventpump.h"
#include "platform/compat/tl.h"
#include "ui/runtime/controls/listview.h"

#include <QHeaderView>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

// Windows virtual-key numbers, not Qt::Key values.
constexpr qint32 kVkF2 = 113;
constexpr qint32 kVkApps = 93;

} // namespace

StoredListPage::StoredListPage(
    QWidget *page, SettingsPageContext &context, StoredLists &shared, qint32 menuId)
    : SetupPage(page)
    , m_context(context)
    , m_shared(shared)
    , m_menuId(menuId)
{
    // From here on, hiding the page also drops the list tip.
    shared.watchPage(page);
}

// Compares the whole text, case included. The first match wins if a name occurs twice; null means
// there is no such row.
ListItem *StoredListPage::RowNamed(const QString &name) const
{
    const ListView *l = list();
    for (qint32 i = 1; i <= l->ListCount(); ++i)
        if (ListItem *item = l->ListItemAt(i); item->Text() == name)
            return item;
    return nullptr;
}

void StoredListPage::OnSelectedRow(const QString &procedure, const std::function<void(ListItem *)> &body)
{
    ListItem *item = list()->SelectedItem();
    if (!item)
        return;
    ErrorTrap trap(procedure, u"frmMain"_s);
    trap.run([&] { body(item); });
}

// For the derived class to call once its list exists: list() is pure virtual in this class, so the
// constructor can't do this work.
void StoredListPage::wireList()
{
    ListView *l = list();
    l->setFullRowSelect(true);
    l->setMultiSelect(false);
    l->setLabelEdit(1);
    l->setHideSelection(false);
    l->setCheckboxes(false);
    l->setSorted(false);
    l->header()->setSectionsClickable(false);
    // Without tracking, Qt reports moves only while a button is held, and the tips would not
    // follow the pointer.
    l->setMouseTracking(true);
    connect(l, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item)
            openSelected();
    });
    connect(l, &ListView::KeyUp, this, &StoredListPage::List_KeyUp);
    connect(l, &ListView::MouseUp, this,
        [this](qint32 button, qint32, const QPoint &p) { List_MouseUp(button, p); });
    connect(l, &ListView::MouseMove, this, [this](qint32, qint32, const QPoint &p) { List_MouseMove(p); });
}

void StoredListPage::List_KeyUp(qint32 keyCode, qint32 shift)
{
    ErrorTrap trap(listName() + u"_KeyUp"_s, u"frmMain"_s);
    trap.run([&] {
        ListView *l = list();
        if (keyCode == kVkF2 && shift == 0) {
            renameSelected();
        } else if (keyCode == kVkApps && l->SelectedItem()) {
            // Opens a third of the way into the list: one of 300 by 90 at (100, 200) gets its menu
            // at (200, 230).
            const QRect r(l->mapToGlobal(QPoint(0, 0)), l->size());
            m_context.host->ShowContextMenu(
                m_menuId, QPoint(r.left() + r.width() / 3, r.top() + r.height() / 3));
        }
    });
}

void StoredListPage::List_MouseUp(qint32 button, const QPoint &point)
{
    ErrorTrap trap(listName() + u"_MouseUp"_s, u"frmMain"_s);
    trap.run([&] {
        // Comes before HitTest, so that the row is looked up in the list as the pumped events left
        // it. User input is held back, so no further click is handled inside this one.
        if (m_pumpOnMouseUp)
            EventPump::doEventsNow(QEventLoop::ExcludeUserInputEvents);
        ListView *l = list();
        ListItem *item = l->HitTest(point);
        if (!item)
            return;
        if (button == 2)
            m_context.host->ShowContextMenu(m_menuId, l->viewport()->mapToGlobal(point));
        else if (button == 1 && point.x() >= commentColumnStart())
            editComment();
    });
}

void StoredListPage::List_MouseMove(const QPoint &point)
{
    ErrorTrap trap(listName() + u"_MouseMove"_s, u"frmMain"_s);
    trap.run([&] {
        // The index is kept here, so the row it names shows no new tip until the pointer has been
        // elsewhere.
        if (m_context.host->ContextMenuVisible()) {
            m_shared.DestroyTip();
            return;
        }
        ListView *l = list();
        const ListItem *item = l->HitTest(point);
        if (!item) {
            // The index is -1 over the empty area. Going from row 3 to row 4 shows a tip, moving
            // within row 4 doesn't, and leaving the rows shows the other text once.
            if (m_shared.TipItemIndex() != -1 && l->ListCount() > 0)
                m_shared.ShowTip(l, emptyAreaTip());
            m_shared.setTipItemIndex(-1);
            return;
        }
        if (m_shared.TipItemIndex() != item->Index())
            m_shared.ShowTip(l,
                TL(5051,
                    u"Klicken Sie die rechte Maustaste um ein Menü mit weiteren Aktionen zu erhalten."_s));
        m_shared.setTipItemIndex(item->Index());
    });
}

} // namespace velmor
