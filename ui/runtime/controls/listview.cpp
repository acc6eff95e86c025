#include "ui/runtime/controls/listview.h"

#include "platform/gui/olecolor.h"
#include "ui/runtime/commandbars/imagemanager.h"
#include "ui/runtime/commandbars/keyevent.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Grid lines under and beside every cell; a style sheet would lose the palette's selection colours.
class GridLineDelegate final : public QStyledItemDelegate
{
public:
    GridLineDelegate(const bool *on, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_on(on)
    { }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!*m_on)
            return;
        painter->save();
        painter->setPen(QColor(0xD0, 0xD0, 0xD0));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }

private:
    const bool *m_on;
};

} // namespace

void ListItem::setChecked(bool on)
{
    setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

namespace {
constexpr int kSubItemTagRole = Qt::UserRole + 1;
constexpr int kSubItemIconRole = Qt::UserRole + 2;
} // namespace

QString ListItem::SubItemTag(qint32 i) const
{
    return data(i, kSubItemTagRole).toString();
}

void ListItem::setSubItemTag(qint32 i, const QString &tag)
{
    setData(i, kSubItemTagRole, tag);
}

qint32 ListItem::SubItemIcon(qint32 i) const
{
    return data(i, kSubItemIconRole).toInt();
}

void ListItem::setSubItemIcon(qint32 i, qint32 iconId)
{
    setData(i, kSubItemIconRole, iconId);
    setIcon(i, ImageManager::instance().deferredIcon(iconId));
}

void ListItem::setSmallIcon(qint32 iconId)
{
    m_icon = iconId;
    setIcon(0, ImageManager::instance().deferredIcon(iconId));
}

void ListItem::setForeColor(qint64 oleColor)
{
    m_foreColor = oleColor;
    const QColor c = OleColorToQColor(quint32(oleColor));
    for (int i = 0; i < qMax(1, columnCount()); ++i)
        setForeground(i, c);
}

void ListItem::setBold(bool on)
{
    for (int i = 0; i < qMax(1, columnCount()); ++i) {
        QFont f = font(i);
        f.setBold(on);
        setFont(i, f);
    }
}

qint32 ListItem::Index() const
{
    const QTreeWidget *tree = treeWidget();
    return tree ? tree->indexOfTopLevelItem(const_cast<ListItem *>(this)) + 1 : 0;
}

bool ListItem::operator<(const QTreeWidgetItem &other) const
{
    // The control sorts texts without regard to case.
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
}

ListView::ListView(QWidget *parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setColumnCount(0);
    setItemDelegate(new GridLineDelegate(&m_gridLines, this));
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    connect(
        header(), &QHeaderView::sectionClicked, this, [this](int section) { emit ColumnClick(section + 1); });
    connect(this, &QTreeWidget::itemChanged, this, &ListView::onItemChanged);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { emit DblClick(); });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (current)
            emit ItemClick(static_cast<ListItem *>(current));
    });
}

qint32 ListView::ColumnHeaderAdd(
    const QString &key, const QString &text, qint32 width, qint32 alignment, qint32 position)
{
    const int n = columnCount();
    const int at = position <= 0 || position > n ? n : position - 1;
    QTreeWidgetItem *h = headerItem();
    // Shift the later headers right by one: QTreeWidget has no column insert.
    setColumnCount(n + 1);
    for (int c = n; c > at; --c) {
        h->setText(c, h->text(c - 1));
        h->setTextAlignment(c, Qt::Alignment(h->textAlignment(c - 1)));
        h->setIcon(c, h->icon(c - 1));
        setColumnWidth(c, columnWidth(c - 1));
        for (int r = 0; r < topLevelItemCount(); ++r)
            topLevelItem(r)->setText(c, topLevelItem(r)->text(c - 1));
    }
    for (int r = 0; r < topLevelItemCount(); ++r)
        topLevelItem(r)->setText(at, QString());
    h->setText(at, text);
    h->setIcon(at, QIcon());
    const Qt::Alignment a = alignment == 1 ? Qt::AlignRight
        : alignment == 2                   ? Qt::AlignHCenter
                                           : Qt::AlignLeft;
    h->setTextAlignment(at, a | Qt::AlignVCenter);
    setColumnWidth(at, width);
    m_columnKeys.insert(at, key);
    m_columnIcons.insert(at, 0);
    return at + 1;
}

QString ListView::ColumnHeaderText(qint32 position) const
{
    return headerItem()->text(position - 1);
}

void ListView::setColumnHeaderText(qint32 position, const QString &text)
{
    headerItem()->setText(position - 1, text);
}

QString ListView::ColumnHeaderKey(qint32 position) const
{
    return m_columnKeys.value(position - 1);
}

qint32 ListView::ColumnOfKey(const QString &key) const
{
    for (qsizetype i = 0; i < m_columnKeys.size(); ++i) {
        if (m_columnKeys.at(i).compare(key, Qt::CaseInsensitive) == 0)
            return qint32(i + 1);
    }
    return 0;
}

qint32 ListView::ColumnHeaderAlignment(qint32 position) const
{
    const int a = headerItem()->textAlignment(position - 1);
    return (a & Qt::AlignRight) ? 1 : (a & Qt::AlignHCenter) ? 2 : 0;
}

void ListView::setColumnHeaderIcon(qint32 position, qint32 iconId)
{
    if (position < 1 || position > columnCount())
        return;
    m_columnIcons[position - 1] = iconId;
    headerItem()->setIcon(position - 1, ImageManager::instance().deferredIcon(iconId));
}

qint32 ListView::ColumnHeaderIcon(qint32 position) const
{
    return m_columnIcons.value(position - 1);
}

void ListView::ColumnHeadersClear()
{
    setColumnCount(0);
    m_columnKeys.clear();
    m_columnIcons.clear();
}

ListItem *ListView::ListItemAdd(qint32 position, const QString &key, const QString &text, qint32 smallIcon)
{
    if (!key.isEmpty() && m_byKey.contains(key.toLower()))
        return nullptr;
    auto *item = new ListItem;
    item->m_key = key;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (m_checkboxes)
        flags |= Qt::ItemIsUserCheckable;
    flags |= Qt::ItemIsEditable; // edit() decides when editing may start
    item->setFlags(flags);
    {
        const QSignalBlocker block(this);
        item->QTreeWidgetItem::setText(0, text);
        if (m_checkboxes)
            item->setCheckState(0, Qt::Unchecked);
        if (smallIcon)
            item->setSmallIcon(smallIcon);
        const int n = topLevelItemCount();
        const int at = position <= 0 || position > n ? n : position - 1;
        insertTopLevelItem(at, item);
    }
    if (!key.isEmpty())
        m_byKey.insert(key.toLower(), item);
    return item;
}

ListItem *ListView::ListItemAt(qint32 position) const
{
    return static_cast<ListItem *>(topLevelItem(position - 1));
}

ListItem *ListView::ListItemOfKey(const QString &key) const
{
    return m_byKey.value(key.toLower());
}

void ListView::ListItemRemove(qint32 position)
{
    ListItem *item = ListItemAt(position);
    if (!item)
        return;
    m_byKey.remove(item->m_key.toLower());
    delete item;
}

void ListView::ListItemsClear()
{
    m_byKey.clear();
    clear();
}

ListItem *ListView::SelectedItem() const
{
    return static_cast<ListItem *>(currentItem());
}

void ListView::setSelectedItem(ListItem *item)
{
    setCurrentItem(item);
}

QList<ListItem *> ListView::SelectedItems() const
{
    QList<ListItem *> out;
    for (int r = 0; r < topLevelItemCount(); ++r) {
        if (topLevelItem(r)->isSelected())
            out.append(static_cast<ListItem *>(topLevelItem(r)));
    }
    return out;
}

ListItem *ListView::HitTest(const QPoint &viewportPoint) const
{
    return static_cast<ListItem *>(itemAt(viewportPoint));
}

void ListView::StartLabelEdit()
{
    QTreeWidgetItem *item = currentItem();
    if (!item)
        return;
    m_codeEdit = true;
    editItem(item, 0);
    m_codeEdit = false;
}

bool ListView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (trigger != QAbstractItemView::AllEditTriggers && !m_codeEdit) {
        // A click on the tick box or Space toggles the tick in the delegate, which sees the
        // event only through the base edit; NoEditTriggers keeps it from opening an editor.
        // The press still selects the row, as the list always did.
        if (event && m_checkboxes && event->type() != QEvent::MouseButtonPress
            && QTreeWidget::edit(index, QAbstractItemView::NoEditTriggers, event))
            return true;
        if (trigger == QAbstractItemView::EditKeyPressed || trigger == QAbstractItemView::SelectedClicked) {
            if (m_labelEdit != 0)
                return false;
        } else {
            return false;
        }
    }
    if (index.column() != 0)
        return false;
    bool cancel = false;
    emit BeforeLabelEdit(cancel);
    if (cancel)
        return false;
    QTreeWidgetItem *item = itemFromIndex(index);
    m_textBeforeEdit = item ? item->text(0) : QString();
    m_editing = QTreeWidget::edit(index, trigger, event);
    return m_editing;
}

void ListView::onItemChanged(QTreeWidgetItem *item, int column)
{
    auto *row = static_cast<ListItem *>(item);
    if (m_editing && column == 0 && item->text(0) != m_textBeforeEdit) {
        m_editing = false;
        bool cancel = false;
        QString text = item->text(0);
        emit AfterLabelEdit(cancel, text);
        const QSignalBlocker block(this);
        item->setText(0, cancel ? m_textBeforeEdit : text);
        return;
    }
    m_editing = false;
    if (column == 0 && m_checkboxes)
        emit ItemCheck(row);
}

void ListView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2 && m_labelEdit == 0) {
        StartLabelEdit();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void ListView::keyReleaseEvent(QKeyEvent *event)
{
    QTreeWidget::keyReleaseEvent(event);
    if (!event->isAutoRepeat())
        emit KeyUp(VirtualKeyOfEvent(event), vb::shiftOf(event->modifiers()));
}

void ListView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeWidget::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        if (auto *item = static_cast<ListItem *>(itemAt(at)))
            emit ItemClick(item);
        emit Click();
    }
    emit MouseUp(vb::buttonOf(event->button()), vb::shiftOf(event->modifiers()), at);
}

void ListView::mouseMoveEvent(QMouseEvent *event)
{
    QTreeWidget::mouseMoveEvent(event);
    emit MouseMove(
        vb::buttonOf(event->buttons()), vb::shiftOf(event->modifiers()), event->position().toPoint());
}

void ListView::setOLEDropMode(qint32 mode)
{
    m_dropMode = mode;
    setAcceptDrops(mode != 0);
    viewport()->setAcceptDrops(mode != 0);
    setDropIndicatorShown(false);
}

void ListView::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_dropMode != 0 && event->mimeData()->hasFormat(u"text/uri-list"_s))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_dropMode != 0 && event->mimeData()->hasFormat(u"text/uri-list"_s))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ListView::dropEvent(QDropEvent *event)
{
    if (m_dropMode == 0 || !event->mimeData()->hasFormat(u"text/uri-list"_s)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit OLEDragDrop(event->mimeData(), event->position().toPoint());
}

void ListView::setCheckboxes(bool on)
{
    m_checkboxes = on;
    const QSignalBlocker block(this);
    for (int r = 0; r < topLevelItemCount(); ++r) {
        QTreeWidgetItem *item = topLevelItem(r);
        if (on) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        } else {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            item->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
}

void ListView::setMultiSelect(bool on)
{
    m_multiSelect = on;
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void ListView::setLabelEdit(qint32 mode)
{
    m_labelEdit = mode;
    setEditTriggers(mode == 0 ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                              : QAbstractItemView::NoEditTriggers);
}

void ListView::setSorted(bool on)
{
    m_sorted = on;
    applySort();
}

void ListView::setSortKey(qint32 column)
{
    m_sortKey = column;
    applySort();
}

void ListView::setSortOrder(qint32 order)
{
    m_sortOrder = order;
    applySort();
}

void ListView::applySort()
{
    if (!m_sorted) {
        setSortingEnabled(false);
        header()->setSortIndicatorShown(false);
        return;
    }
    sortItems(m_sortKey, m_sortOrder == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    header()->setSortIndicatorShown(true);
}

void ListView::setFullRowSelect(bool on)
{
    m_fullRowSelect = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void ListView::setGridLines(bool on)
{
    m_gridLines = on;
    viewport()->update();
}

void ListView::setHideSelection(bool on)
{
    m_hideSelection = on;
    QPalette p = palette();
    if (!on) {
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText,
            p.color(QPalette::Active, QPalette::HighlightedText));
    }
    setPalette(p);
}

} // namespace velmor
