/*
 * Shows the preview lists of file extensions as tickable list boxes and runs the menu commands on
 * them. The store in m_lists is the master copy: the commands change it first and then call
 * refresh, which rebuilds the boxes from it, while a tick or a new current row in a box is written
 * back to it. m_refreshing blocks that way back during a rebuild. Opening a menu records its list
 * in m_PluginListContext, and commands 701 to 705 act on that list later. load and store copy the
 * rows between the store and the setup state.
 */
#include "main/setup/pages/previewpage.h"

#include "main/setup/setupstate.h"
#include "platform/compat/tl.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Twips per pixel at 96 dpi. The divisions are whole-number ones: 165 / 15 puts the first column
// at x = 11, and 1755 / 15 makes a box 117 wide.
constexpr int kTwips = 15;

// Left edges are in twips and lie 2055 apart, which is 137 pixels and leaves 20 between two boxes
// of 117. Each PreviewList value needs its row in kColumns, since refresh and fitLists use all of
// m_boxes without a null check.
struct Column
{
    PreviewList list;
    int left;
    int labelId;
    const char16_t *label;
};
// In the page's order from the left.
constexpr Column kColumns[] = {
    { PreviewList::Text, 165, 3569, u"WordPad" },
    { PreviewList::Browser, 2220, 3568, u"Internet Explorer" },
    { PreviewList::Pictures, 4275, 3962, u"Bildbetrachter" },
    { PreviewList::VLC, 6330, 5400, u"VLC Media Player" },
    { PreviewList::WMP, 8385, 3924, u"Windows Media Player" },
};

} // namespace

PreviewPage::PreviewPage(PreviewExtensionLists &lists, PreviewPageHost &host, QWidget *page)
    : SetupPage(page, page)
    , m_lists(lists)
    , m_host(host)
    , m_view(new QWidget)
{
    m_view->setObjectName(u"picOptionen5"_s);
    QLayout *layout = page->layout();
    // A widget takes only one layout, so an existing one is reused and the view is added to it.
    if (!layout) {
        layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(m_view);
    m_view->installEventFilter(this);
    auto *heading = new QLabel(
        TL(3961, u"Mit welchem Plug-In soll eine Datei in der Vorschau angezeigt werden?"_s), m_view);
    QFont f = heading->font();
    f.setPointSizeF(11.25);
    heading->setFont(f);
    heading->setGeometry(165 / kTwips, 195 / kTwips, 7065 / kTwips, 300 / kTwips);
    heading->adjustSize();
    for (const Column &c : kColumns) {
        auto *label = new QLabel(TL(c.labelId, QString::fromUtf16(c.label)), m_view);
        label->move(c.left / kTwips, 675 / kTwips);
        label->adjustSize();
        auto *box = new QListWidget(m_view);
        box->setObjectName(QString::fromLatin1(previewListSpec(c.list).listBoxName));
        box->setGeometry(c.left / kTwips, 1005 / kTwips, 1755 / kTwips, 6405 / kTwips);
        box->setFrameShape(QFrame::Box);
        box->installEventFilter(this);
        // Keys arrive at the list itself but mouse events at its viewport, so the filter sits on
        // both.
        box->viewport()->installEventFilter(this);
        const PreviewList list = c.list;
        connect(box, &QListWidget::itemChanged, this,
            [this, list](QListWidgetItem *item) { itemChanged(list, item); });
        // The store keeps the selection the commands and the fillers read and set.
        connect(box, &QListWidget::currentRowChanged, this, [this, list](int row) {
            // Clearing a box reports row -1. Without this guard a refresh would overwrite
            // listIndex before reading it to restore the current row.
            if (!m_refreshing)
                m_lists.box(list).listIndex = row;
        });
        m_boxes[int(c.list)] = box;
    }
    refresh();
}

// Rebuilds each box in the store's order, so that a row number is also the store's index. It has
// to follow every change made directly to the store. The old items are deleted, so no
// QListWidgetItem pointer may be kept across this call.
void PreviewPage::refresh()
{
    m_refreshing = true;
    for (int l = 0; l < PreviewListCount; ++l) {
        QListWidget *box = m_boxes[l];
        const ExtensionListBox &model = m_lists.box(PreviewList(l));
        // Read before clear, which loses the position, and set again only after setCurrentRow,
        // which can itself scroll.
        const int scrolled = box->verticalScrollBar()->value();
        box->clear();
        for (const ExtensionItem &item : model.items()) {
            auto *row = new QListWidgetItem(item.text, box);
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            row->setCheckState(item.ticked ? Qt::Checked : Qt::Unchecked);
        }
        if (model.listIndex >= 0 && model.listIndex < box->count())
            box->setCurrentRow(model.listIndex);
        // A list scrolls to the item the rules last made its first visible one;
        // otherwise it stays where the user left it.
        if (model.topIndex != m_shownTop[l] && model.topIndex >= 0 && model.topIndex < box->count())
            box->scrollToItem(box->item(model.topIndex), QAbstractItemView::PositionAtTop);
        else
            box->verticalScrollBar()->setValue(scrolled);
        // Remembered so that only a changed topIndex moves the list: if it was 12 and is still 12,
        // the next refresh leaves the scrolling alone; if it became 20, row 20 goes to the top.
        m_shownTop[l] = model.topIndex;
        box->setLayoutDirection(model.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    }
    m_refreshing = false;
}

// Replaces the store's rows list by list; a section the state lacks leaves its list empty. Only
// the exact text "-1" ticks a row, and the first row, if there is one, becomes the current one.
void PreviewPage::load(const SetupState &state, const Load &how)
{
    Q_UNUSED(how)
    // The rows with their stored ticks, set as code sets them: nothing is handed over.
    for (int l = 0; l < PreviewListCount; ++l) {
        ExtensionListBox &box = m_lists.box(PreviewList(l));
        box.clear();
        const QString section = QString::fromUtf8(previewListSpec(PreviewList(l)).settingsSection);
        for (const auto &row : state.previewLists.value(section))
            box.setTicked(box.addItem(row.first), row.second == u"-1"_s);
        if (box.count() > 0)
            box.listIndex = 0;
    }
    refresh();
}

// Reads the store, not the boxes. A list without rows is still inserted, as an empty entry under
// its section, and ticks take the form that load reads back.
void PreviewPage::store(SetupState &state) const
{
    for (int l = 0; l < PreviewListCount; ++l) {
        const ExtensionListBox &box = m_lists.box(PreviewList(l));
        SetupState::Rows rows;
        for (qint32 n = 0; n < box.count(); ++n)
            rows.append({ box.itemText(n), box.ticked(n) ? u"-1"_s : u"0"_s });
        state.previewLists.insert(QString::fromUtf8(previewListSpec(PreviewList(l)).settingsSection), rows);
    }
}

// The enum value becomes the number in runCommand's switch, so the two have to agree; an id
// unknown there does nothing. The handlers capture this and must not run after the page is gone.
void PreviewPage::addCommands(MainCommandTable &table)
{
    for (const MainCommand id : { MainCommand::PreviewAddExtension, MainCommand::PreviewRemoveExtension,
             MainCommand::PreviewResetExtensions, MainCommand::PreviewSelectAll,
             MainCommand::PreviewDeselectAll })
        table.add(id, u"PreviewPage"_s, [this, id](CommandBarControl *) { runCommand(qint32(id)); });
}

// Stretches the boxes to 10 pixels above the view's lower edge, but never below 60. They start at
// y = 1005 / 15 = 67, so a view 520 high gives 443, while one 100 high would give 23 and gets 60.
void PreviewPage::fitLists()
{
    for (QListWidget *box : m_boxes)
        box->resize(box->width(), qMax(60, m_view->height() - box->y() - 10));
}

int PreviewPage::selectedIndex(PreviewList list) const
{
    return m_boxes[int(list)]->currentRow();
}

// The refresh at the end deletes item, so nothing may use it after that call.
void PreviewPage::itemChanged(PreviewList list, QListWidgetItem *item)
{
    if (m_refreshing)
        return;
    const int index = m_boxes[int(list)]->row(item);
    const bool ticked = item->checkState() == Qt::Checked;
    m_lists.box(list).setTicked(index, ticked);
    // Only a tick by the user hands the extension over from the other lists.
    if (m_bPluginListUserInput && ticked) {
        m_lists.DateiEndungenPruefen(item->text(), list);
        refresh();
    }
}

bool PreviewPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::Resize)
            fitLists();
        return false;
    }
    for (int l = 0; l < PreviewListCount; ++l) {
        QListWidget *box = m_boxes[l];
        if (watched != box && watched != box->viewport())
            continue;
        const PreviewList list = PreviewList(l);
        const bool pictures = list == PreviewList::Pictures;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            // A filter sees an event before the list does, so the flag is already up when the
            // space key toggles the current row.
            m_bPluginListUserInput = true;
            break;
        case QEvent::KeyRelease: {
            m_bPluginListUserInput = false;
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Delete && !pictures)
                Plugin_Remove_Ext(list);
            else if (key->key() == Qt::Key_Menu)
                openMenuFromKeyboard(list);
            break;
        }
        case QEvent::MouseButtonRelease: {
            m_bPluginListUserInput = false;
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::RightButton)
                openMenuAtMouse(list, mouse->position().toPoint());
            break;
        }
        case QEvent::ContextMenu:
            return true; // the menu comes with the key-up or mouse-up
        default:
            break;
        }
        // The watched object belongs to one list, so the search ends here; the event still goes on
        // to the base class.
        break;
    }
    return SetupPage::eventFilter(watched, event);
}

// Needs a current row, which is also why Remove can be enabled without a further test. For a box
// of 117 by 443 the menu opens 39 right of and 147 below its corner.
void PreviewPage::openMenuFromKeyboard(PreviewList list)
{
    QListWidget *box = m_boxes[int(list)];
    if (box->currentRow() < 0)
        return;
    m_PluginListContext = list;
    const QRect r(box->mapToGlobal(QPoint(0, 0)), box->size());
    const QPoint at(r.left() + r.width() / 3, r.top() + r.height() / 3);
    const bool pictures = list == PreviewList::Pictures;
    m_host.showContextMenu700(at, !pictures, !pictures);
}

void PreviewPage::openMenuAtMouse(PreviewList list, const QPoint &pos)
{
    QListWidget *box = m_boxes[int(list)];
    QListWidgetItem *item = box->itemAt(pos);
    const bool pictures = list == PreviewList::Pictures;
    // Remove acts on the current row, so the row under the pointer has to become current first.
    // Over empty space the old row stays current, and Remove is disabled instead.
    if (item)
        box->setCurrentItem(item);
    m_PluginListContext = list;
    m_host.showContextMenu700(box->viewport()->mapToGlobal(pos), !pictures, !pictures && item != nullptr);
}

void PreviewPage::runCommand(int id)
{
    switch (id) {
    case 701:
        Plugin_Add_Ext(m_PluginListContext);
        break;
    case 702:
        Plugin_Remove_Ext(m_PluginListContext);
        break;
    case 703:
        Plugin_Reset_Ext(m_PluginListContext);
        break;
    case 704:
        Dateivorschau_Change_Selection_All(true);
        break;
    case 705:
        Dateivorschau_Change_Selection_All(false);
        break;
    default:
        break;
    }
}

void PreviewPage::Plugin_Add_Ext(PreviewList list)
{
    if (previewListSpec(list).closed)
        return; // the picture list takes no additions
    // A cancel and a blank answer both end up empty after trimming; " htm " becomes "htm".
    QString answer = m_host
                         .inputBox(TL(3632, u"Hinweis: Dateiendung ohne Punkt eingeben."_s),
                             TL(3633, u"Dateiendung hinzufügen"_s))
                         .trimmed();
    if (answer.isEmpty())
        return;
    m_lists.TextendungHinzufuegen(answer, list, true);
    refresh();
}

// Takes the row from the box and checks it against the store's count, as the removal happens
// there. The picture list is kept out by the Delete key handler and by its disabled menu entry,
// not here.
void PreviewPage::Plugin_Remove_Ext(PreviewList list)
{
    const int index = selectedIndex(list);
    if (index < 0 || index >= m_lists.box(list).count())
        return;
    m_lists.box(list).removeItem(index);
    refresh();
}

void PreviewPage::Plugin_Reset_Ext(PreviewList list)
{
    m_lists.fillDefaults(list);
    refresh();
}

// Changes the store directly, so itemChanged does not run and the hand-over from the other lists
// is called here, just for rows that were unticked. With mp3 ticked and ogg not, ticking all hands
// over ogg alone. Unticking gives nothing back to other lists. One refresh at the end shows the
// whole result.
void PreviewPage::Dateivorschau_Change_Selection_All(bool tick)
{
    ExtensionListBox &box = m_lists.box(m_PluginListContext);
    for (int i = 0; i < box.count(); ++i) {
        if (tick && !box.ticked(i)) {
            box.setTicked(i, true);
            m_lists.DateiEndungenPruefen(box.itemText(i), m_PluginListContext);
        } else if (!tick && box.ticked(i))
            box.setTicked(i, false);
    }
    refresh();
}

} // namespace velmor
