/*
 * Shows a FolderTreeModel as a tree and re-emits its node events as the view's own signals.
 * Callers deal in FolderNode pointers; the methods turn these into model indexes just before they
 * touch the selection, the expansion or the editor. Selecting by path, by node or by flag ends in
 * setSelectedNode, and opening a node has the model list its children first.
 */
#include "ui/runtime/folderview/folderview.h"

#include "platform/gui/olecolor.h"
#include "ui/runtime/commandbars/keyevent.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace velmor {

FolderView::FolderView(QWidget *parent)
    : QTreeView(parent)
    , m_model(new FolderTreeModel(this))
{
    // Must come first: setModel also creates the selection model, which the methods below use
    // without a null check.
    setModel(m_model);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers); // renaming starts with BeginRename (F2 in the picker)
    connect(m_model, &FolderTreeModel::nodeAdded, this, &FolderView::OnAfterNodeAdd);
    connect(m_model, &FolderTreeModel::nodeChecked, this, &FolderView::NodeChecked);
    connect(m_model, &FolderTreeModel::nodeRenamed, this, &FolderView::OnAfterNodeRename);
    connect(m_model, &FolderTreeModel::renameFailed, this, &FolderView::RenameFailed);
    connect(this, &QTreeView::clicked, this, [this](const QModelIndex &i) {
        if (FolderNode *n = m_model->nodeOf(i))
            emit NodeClick(n);
    });
}

FolderNode *FolderView::SelectedNode() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    // With several rows selected, the first one reported counts.
    if (!rows.isEmpty())
        return m_model->nodeOf(rows.first());
    return nullptr;
}

void FolderView::setSelectedNode(FolderNode *node)
{
    if (!node) {
        clearSelection();
        return;
    }
    const QModelIndex i = m_model->indexOf(node);
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
        expand(p);
    setCurrentIndex(i);
    // Leaves this row as the only selected one, whatever was selected before.
    selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(i);
}

void FolderView::Refresh()
{
    m_model->Refresh();
}

bool FolderView::LocatePath(const QString &path)
{
    FolderNode *node = m_model->nodeOfPath(path);
    if (!node)
        return false;
    setSelectedNode(node);
    return true;
}

void FolderView::SuspendUpdating()
{
    // Calls nest: after two suspends and one resume the count is 1 and painting stays off.
    if (m_suspended++ == 0)
        setUpdatesEnabled(false);
}

void FolderView::ResumeUpdating()
{
    // A resume without a matching suspend is ignored, so the count can't fall below 0.
    if (m_suspended > 0 && --m_suspended == 0)
        setUpdatesEnabled(true);
}

void FolderView::setBackColor(qint64 oleColor)
{
    QPalette p = palette();
    // The cast keeps the low 32 bits, so -2147483643 arrives as 0x80000005.
    p.setColor(QPalette::Base, OleColorToQColor(quint32(oleColor), p));
    setPalette(p);
}

void FolderView::setTextColor(qint64 oleColor)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, OleColorToQColor(quint32(oleColor), p));
    setPalette(p);
}

bool FolderView::isSelected(const FolderNode *node) const
{
    return node && selectionModel()->isSelected(m_model->indexOf(node));
}

void FolderView::setSelected(FolderNode *node, bool on)
{
    // Switching on with a null node clears the selection; switching off with null does nothing.
    if (on)
        setSelectedNode(node);
    else if (node)
        selectionModel()->select(
            m_model->indexOf(node), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

void FolderView::setExpanded(FolderNode *node, bool on)
{
    if (!node)
        return;
    // Children are listed before the row opens; collapsing lists nothing.
    if (on)
        m_model->list(node);
    QTreeView::setExpanded(m_model->indexOf(node), on);
}

FolderNode *FolderView::CreateSubFolder(FolderNode *node, const QString &name, QString &errorText)
{
    FolderNode *created = m_model->CreateSubFolder(node, name, errorText);
    if (created)
        setExpanded(node, true);
    return created;
}

void FolderView::BeginRename(FolderNode *node)
{
    if (!node || !m_model->allowRename())
        return;
    const QModelIndex i = m_model->indexOf(node);
    // The model can still refuse a single node; then the current row stays where it was.
    if (m_model->flags(i) & Qt::ItemIsEditable) {
        setCurrentIndex(i);
        // A direct edit call works even though no edit trigger is set.
        edit(i);
    }
}

void FolderView::keyReleaseEvent(QKeyEvent *event)
{
    QTreeView::keyReleaseEvent(event);
    // A held key may send repeated releases; dropping those marked as auto-repeat leaves one KeyUp
    // per press.
    if (event->isAutoRepeat())
        return;
    const Qt::KeyboardModifiers m = event->modifiers();
    // The bits add up: Ctrl+Shift gives 3.
    const qint32 shift
        = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
    emit KeyUp(VirtualKeyOfEvent(event), shift);
}

} // namespace velmor
