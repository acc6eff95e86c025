#pragma once

#include "ui/runtime/controls/vbcontrol.h"

#include <QListWidget>

namespace velmor {

// A list box: ListIndex -1 for none, ItemData per entry, Click whenever
// ListIndex changes (by code too). Style 1 shows a check box on every entry;
// Selected(i) is then the tick, and ItemCheck fires for each change.
class ListBoxW : public QListWidget
{
    Q_OBJECT
    VELMOR_VB_CONTROL
    Q_PROPERTY(qint32 ListIndex READ ListIndex WRITE setListIndex)
    Q_PROPERTY(qint32 ListCount READ ListCount)
    Q_PROPERTY(qint32 NewIndex READ NewIndex)
    Q_PROPERTY(qint32 TopIndex READ TopIndex WRITE setTopIndex)
    Q_PROPERTY(qint32 SelCount READ SelCount)
    Q_PROPERTY(qint32 Style READ Style WRITE setStyle)
    Q_PROPERTY(qint32 MultiSelect READ MultiSelect WRITE setMultiSelect)
    Q_PROPERTY(bool Sorted READ Sorted WRITE setSorted)
    Q_PROPERTY(QString Text READ Text)
public:
    explicit ListBoxW(QWidget *parent = nullptr);

    qint32 ListIndex() const { return currentRow(); }
    void setListIndex(qint32 index);
    qint32 ListCount() const { return count(); }
    qint32 NewIndex() const { return m_newIndex; }
    qint32 TopIndex() const;
    void setTopIndex(qint32 index);
    qint32 SelCount() const;
    QString Text() const;
    QString List(qint32 index) const;
    void setList(qint32 index, const QString &text);
    qint64 ItemData(qint32 index) const;
    void setItemData(qint32 index, qint64 data);
    bool Selected(qint32 index) const;
    void setSelected(qint32 index, bool on);
    void AddItem(const QString &text, qint32 index = -1);
    void RemoveItem(qint32 index);
    void Clear();
    // 0 plain, 1 check boxes.
    qint32 Style() const { return m_style; }
    void setStyle(qint32 style);
    // 0 one entry, 1 simple, 2 extended.
    qint32 MultiSelect() const { return m_multiSelect; }
    void setMultiSelect(qint32 mode);
    bool Sorted() const { return m_sorted; }
    void setSorted(bool on) { m_sorted = on; }
    // The entry nearest to a point of the viewport, -1 for an empty list.
    qint32 ItemAtPoint(const QPoint &point) const;

signals:
    void Click();
    void DblClick();
    void ItemCheck(qint32 index);
    // Key code (virtual key) and shift state; button, shift state and the point in the viewport.
    void KeyDown(qint32 keyCode, qint32 shift);
    void KeyUp(qint32 keyCode, qint32 shift);
    void MouseDown(qint32 button, qint32 shift, const QPoint &point);
    void MouseUp(qint32 button, qint32 shift, const QPoint &point);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qint32 m_style = 0;
    qint32 m_multiSelect = 0;
    qint32 m_newIndex = -1;
    bool m_sorted = false;
};

} // namespace velmor
