#include "ui/runtime/controls/listboxw.h"

#include "ui/runtime/commandbars/keyevent.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace velmor {

namespace {
constexpr int kItemDataRole = Qt::UserRole + 1;
}

ListBoxW::ListBoxW(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::currentRowChanged, this, [this] { emit Click(); });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { emit DblClick(); });
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (m_style == 1)
            emit ItemCheck(row(item));
    });
}

void ListBoxW::setListIndex(qint32 index)
{
    if (index < -1 || index >= count())
        return;
    if (index == -1) {
        setCurrentRow(-1);
        clearSelection();
        return;
    }
    setCurrentRow(index);
}

qint32 ListBoxW::TopIndex() const
{
    const QListWidgetItem *top = itemAt(QPoint(1, 1));
    return top ? row(top) : (count() ? 0 : -1);
}

void ListBoxW::setTopIndex(qint32 index)
{
    if (QListWidgetItem *it = item(index))
        scrollToItem(it, QAbstractItemView::PositionAtTop);
}

qint32 ListBoxW::SelCount() const
{
    if (m_style == 1) {
        qint32 n = 0;
        for (int i = 0; i < count(); ++i)
            n += item(i)->checkState() == Qt::Checked ? 1 : 0;
        return n;
    }
    return qint32(selectedItems().size());
}

QString ListBoxW::Text() const
{
    const QListWidgetItem *it = currentItem();
    return it ? it->text() : QString();
}

QString ListBoxW::List(qint32 index) const
{
    const QListWidgetItem *it = item(index);
    return it ? it->text() : QString();
}

void ListBoxW::setList(qint32 index, const QString &text)
{
    if (QListWidgetItem *it = item(index))
        it->setText(text);
}

qint64 ListBoxW::ItemData(qint32 index) const
{
    const QListWidgetItem *it = item(index);
    return it ? it->data(kItemDataRole).toLongLong() : 0;
}

void ListBoxW::setItemData(qint32 index, qint64 data)
{
    if (QListWidgetItem *it = item(index))
        it->setData(kItemDataRole, data);
}

bool ListBoxW::Selected(qint32 index) const
{
    const QListWidgetItem *it = item(index);
    if (!it)
        return false;
    return m_style == 1 ? it->checkState() == Qt::Checked : it->isSelected();
}

void ListBoxW::setSelected(qint32 index, bool on)
{
    QListWidgetItem *it = item(index);
    if (!it)
        return;
    if (m_style == 1)
        it->setCheckState(on ? Qt::Checked : Qt::Unchecked); // fires ItemCheck
    else
        it->setSelected(on);
}

void ListBoxW::AddItem(const QString &text, qint32 index)
{
    int at = index < 0 || index > count() ? count() : index;
    if (m_sorted) {
        at = 0;
        while (at < count() && item(at)->text().compare(text, Qt::CaseInsensitive) <= 0)
            ++at;
    }
    auto *it = new QListWidgetItem(text);
    if (m_style == 1) {
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
    const QSignalBlocker block(this); // a new entry changes no tick and no choice
    const int current = currentRow();
    insertItem(at, it);
    m_newIndex = at;
    if (current < 0)
        setCurrentRow(-1);
}

void ListBoxW::RemoveItem(qint32 index)
{
    delete takeItem(index);
}

void ListBoxW::Clear()
{
    clear();
}

void ListBoxW::setStyle(qint32 style)
{
    m_style = style;
    const QSignalBlocker block(this);
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem *it = item(i);
        if (style == 1) {
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        } else {
            it->setFlags(it->flags() & ~Qt::ItemIsUserCheckable);
            it->setData(Qt::CheckStateRole, QVariant());
        }
    }
}

void ListBoxW::setMultiSelect(qint32 mode)
{
    m_multiSelect = mode;
    setSelectionMode(mode == 1 ? QAbstractItemView::MultiSelection
            : mode == 2        ? QAbstractItemView::ExtendedSelection
                               : QAbstractItemView::SingleSelection);
}

qint32 ListBoxW::ItemAtPoint(const QPoint &point) const
{
    if (count() == 0)
        return -1;
    if (const QListWidgetItem *it = itemAt(point))
        return row(it);
    // Below the last entry or beside the list: the nearest entry by height.
    qint32 best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < count(); ++i) {
        const QRect r = visualItemRect(item(i));
        if (r.isEmpty())
            continue;
        const int d = point.y() < r.top() ? r.top() - point.y()
            : point.y() > r.bottom()      ? point.y() - r.bottom()
                                          : 0;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void ListBoxW::keyPressEvent(QKeyEvent *event)
{
    // Before the list acts on it, as the handlers that note user input expect.
    emit KeyDown(VirtualKeyOfEvent(event), vb::shiftOf(event->modifiers()));
    QListWidget::keyPressEvent(event);
}

void ListBoxW::keyReleaseEvent(QKeyEvent *event)
{
    QListWidget::keyReleaseEvent(event);
    if (!event->isAutoRepeat())
        emit KeyUp(VirtualKeyOfEvent(event), vb::shiftOf(event->modifiers()));
}

void ListBoxW::mousePressEvent(QMouseEvent *event)
{
    emit MouseDown(
        vb::buttonOf(event->button()), vb::shiftOf(event->modifiers()), event->position().toPoint());
    QListWidget::mousePressEvent(event);
}

void ListBoxW::mouseReleaseEvent(QMouseEvent *event)
{
    QListWidget::mouseReleaseEvent(event);
    emit MouseUp(vb::buttonOf(event->button()), vb::shiftOf(event->modifiers()), event->position().toPoint());
}

} // namespace velmor
