#pragma once

#include "ui/runtime/controls/vbcontrol.h"

#include <QTreeWidget>

class QMimeData;

namespace velmor {

class ListView;

// A row of a ListView: its text, sub-items (columns 2 …), key, tag, icon,
// tick and selection. Positions count from 1.
class ListItem : public QTreeWidgetItem
{
public:
    QString Key() const { return m_key; }
    QString Text() const { return text(0); }
    void setText(const QString &t) { QTreeWidgetItem::setText(0, t); }
    // Sub-item i (1 …) is column i + 1.
    QString SubItem(qint32 i) const { return text(i); }
    void setSubItem(qint32 i, const QString &t) { QTreeWidgetItem::setText(i, t); }
    // A sub-item's own tag and picture (an image-manager id, or a picture of the form's own).
    QString SubItemTag(qint32 i) const;
    void setSubItemTag(qint32 i, const QString &tag);
    qint32 SubItemIcon(qint32 i) const;
    void setSubItemIcon(qint32 i, qint32 iconId);
    void setSubItemPicture(qint32 i, const QIcon &picture) { setIcon(i, picture); }
    QString Tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }
    bool Checked() const { return checkState(0) == Qt::Checked; }
    void setChecked(bool on);
    bool Selected() const { return isSelected(); }
    void setSelected(bool on) { QTreeWidgetItem::setSelected(on); }
    qint32 SmallIcon() const { return m_icon; }
    void setSmallIcon(qint32 iconId);
    void setIconPicture(const QIcon &icon) { setIcon(0, icon); }
    qint64 ForeColor() const { return m_foreColor; }
    void setForeColor(qint64 oleColor);
    bool Bold() const { return font(0).bold(); }
    void setBold(bool on);
    qint32 Index() const;
    bool operator<(const QTreeWidgetItem &other) const override;

private:
    friend class ListView;
    ListItem() = default;
    QString m_key;
    QString m_tag;
    qint32 m_icon = 0;
    qint64 m_foreColor = -1;
};

// A report-style list view: columns with key, width, alignment and header
// image; rows with key, text, sub-items, tag and icon; check boxes, multiple
// selection, editing of the first column, sorting by column. Keys are unique
// among rows (compared without regard to case).
class ListView : public QTreeWidget
{
    Q_OBJECT
    VELMOR_VB_CONTROL
    Q_PROPERTY(bool Checkboxes READ Checkboxes WRITE setCheckboxes)
    Q_PROPERTY(bool MultiSelect READ MultiSelect WRITE setMultiSelect)
    Q_PROPERTY(qint32 LabelEdit READ LabelEdit WRITE setLabelEdit)
    Q_PROPERTY(bool Sorted READ Sorted WRITE setSorted)
    Q_PROPERTY(qint32 SortKey READ SortKey WRITE setSortKey)
    Q_PROPERTY(qint32 SortOrder READ SortOrder WRITE setSortOrder)
    Q_PROPERTY(bool FullRowSelect READ FullRowSelect WRITE setFullRowSelect)
    Q_PROPERTY(bool GridLines READ GridLines WRITE setGridLines)
    Q_PROPERTY(bool HideSelection READ HideSelection WRITE setHideSelection)
    Q_PROPERTY(bool HideColumnHeaders READ isHeaderHidden WRITE setHeaderHidden)
    Q_PROPERTY(qint32 ListCount READ ListCount)
    Q_PROPERTY(qint32 OLEDropMode READ OLEDropMode WRITE setOLEDropMode)
public:
    explicit ListView(QWidget *parent = nullptr);

    // Columns, positions from 1. Alignment 0 left, 1 right, 2 centre.
    qint32 ColumnHeaderAdd(const QString &key, const QString &text, qint32 widthPixels = 100,
        qint32 alignment = 0, qint32 position = 0);
    qint32 ColumnHeaderCount() const { return columnCount(); }
    QString ColumnHeaderText(qint32 position) const;
    void setColumnHeaderText(qint32 position, const QString &text);
    QString ColumnHeaderKey(qint32 position) const;
    qint32 ColumnOfKey(const QString &key) const;
    qint32 ColumnHeaderWidth(qint32 position) const { return columnWidth(position - 1); }
    void setColumnHeaderWidth(qint32 position, qint32 width) { setColumnWidth(position - 1, width); }
    qint32 ColumnHeaderAlignment(qint32 position) const;
    // An image-manager icon in the column's header (0 or 9999: none).
    void setColumnHeaderIcon(qint32 position, qint32 iconId);
    qint32 ColumnHeaderIcon(qint32 position) const;
    void ColumnHeadersClear();

    // Rows. position 0 appends; a key another row has already is refused (nullptr).
    ListItem *ListItemAdd(qint32 position, const QString &key, const QString &text, qint32 smallIcon = 0);
    qint32 ListCount() const { return topLevelItemCount(); }
    ListItem *ListItemAt(qint32 position) const;
    ListItem *ListItemOfKey(const QString &key) const;
    void ListItemRemove(qint32 position);
    void ListItemsClear();

    ListItem *SelectedItem() const;
    void setSelectedItem(ListItem *item);
    QList<ListItem *> SelectedItems() const;
    ListItem *HitTest(const QPoint &viewportPoint) const;
    void StartLabelEdit();

    bool Checkboxes() const { return m_checkboxes; }
    void setCheckboxes(bool on);
    bool MultiSelect() const { return m_multiSelect; }
    void setMultiSelect(bool on);
    // 0 automatic (a click on the selected row, or F2), 1 manual (StartLabelEdit only).
    qint32 LabelEdit() const { return m_labelEdit; }
    void setLabelEdit(qint32 mode);
    bool Sorted() const { return m_sorted; }
    void setSorted(bool on);
    // The column sorted by, from 0 (the first column), as the control counts it.
    qint32 SortKey() const { return m_sortKey; }
    void setSortKey(qint32 column);
    // 0 ascending, 1 descending.
    qint32 SortOrder() const { return m_sortOrder; }
    void setSortOrder(qint32 order);
    bool FullRowSelect() const { return m_fullRowSelect; }
    void setFullRowSelect(bool on);
    bool GridLines() const { return m_gridLines; }
    void setGridLines(bool on);
    bool HideSelection() const { return m_hideSelection; }
    void setHideSelection(bool on);
    // 0 no drops, 1 manual: file lists dropped on the list reach OLEDragDrop.
    qint32 OLEDropMode() const { return m_dropMode; }
    void setOLEDropMode(qint32 mode);

signals:
    void ItemClick(velmor::ListItem *item);
    void ItemCheck(velmor::ListItem *item);
    void ColumnClick(qint32 position);
    void BeforeLabelEdit(bool &cancel);
    void AfterLabelEdit(bool &cancel, QString &newText);
    void Click();
    void DblClick();
    // Key code (virtual key) and shift state; button, shift state and the point in the viewport.
    void KeyUp(qint32 keyCode, qint32 shift);
    void MouseUp(qint32 button, qint32 shift, const QPoint &point);
    void MouseMove(qint32 button, qint32 shift, const QPoint &point);
    // Dropped data holding a file list (text/uri-list); its bytes are decoded by the handler.
    void OLEDragDrop(const QMimeData *data, const QPoint &point);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    void applySort();
    void onItemChanged(QTreeWidgetItem *item, int column);

    QHash<QString, ListItem *> m_byKey; // lower-case key
    QList<QString> m_columnKeys;
    QList<qint32> m_columnIcons;
    bool m_checkboxes = false;
    bool m_multiSelect = false;
    qint32 m_labelEdit = 1;
    bool m_sorted = false;
    qint32 m_sortKey = 0;
    qint32 m_sortOrder = 0;
    bool m_fullRowSelect = true;
    bool m_gridLines = false;
    bool m_hideSelection = true;
    qint32 m_dropMode = 0;
    bool m_editing = false;
    bool m_codeEdit = false;
    QString m_textBeforeEdit;
};

} // namespace velmor
