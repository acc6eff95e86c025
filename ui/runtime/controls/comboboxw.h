#pragma once

#include "ui/runtime/controls/vbcontrol.h"

#include <QComboBox>

namespace velmor {

// A combo box with list semantics: ListIndex -1 for no entry, ItemData per
// entry, Click whenever ListIndex changes (by code too), Change when the
// edit text changes. Style 0 editable, 2 list only.
class ComboBoxW : public QComboBox
{
    Q_OBJECT
    VELMOR_VB_CONTROL
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(qint32 ListIndex READ ListIndex WRITE setListIndex)
    Q_PROPERTY(qint32 ListCount READ ListCount)
    Q_PROPERTY(qint32 NewIndex READ NewIndex)
    Q_PROPERTY(qint32 Style READ Style WRITE setStyle)
    Q_PROPERTY(bool Sorted READ Sorted WRITE setSorted)
    Q_PROPERTY(bool Locked READ Locked WRITE setLocked)
    Q_PROPERTY(qint64 ListBackColor READ ListBackColor WRITE setListBackColor)
    Q_PROPERTY(qint64 ListForeColor READ ListForeColor WRITE setListForeColor)
public:
    explicit ComboBoxW(QWidget *parent = nullptr);
    // A list-only box (Style 2) from the start: the same as setStyle(2) after
    // construction without making a line edit only to throw it away.
    static ComboBoxW *NewList(QWidget *parent = nullptr);

    QString Text() const { return currentText(); }
    void setText(const QString &text);
    qint32 ListIndex() const { return currentIndex(); }
    void setListIndex(qint32 index);
    qint32 ListCount() const { return count(); }
    qint32 NewIndex() const { return m_newIndex; }
    QString List(qint32 index) const { return itemText(index); }
    void setList(qint32 index, const QString &text) { setItemText(index, text); }
    qint64 ItemData(qint32 index) const;
    void setItemData(qint32 index, qint64 data);
    // Appends, or inserts at index; with Sorted the text's place in the order wins.
    void AddItem(const QString &text, qint32 index = -1);
    void RemoveItem(qint32 index);
    void Clear();
    qint32 Style() const { return m_style; }
    void setStyle(qint32 style);
    bool Sorted() const { return m_sorted; }
    void setSorted(bool on) { m_sorted = on; }
    bool Locked() const { return m_locked; }
    void setLocked(bool on);
    qint64 ListBackColor() const { return m_listBack; }
    void setListBackColor(qint64 c);
    qint64 ListForeColor() const { return m_listFore; }
    void setListForeColor(qint64 c);

protected:
    void wheelEvent(QWheelEvent *e) override;

signals:
    void Click();
    void Change();

private:
    ComboBoxW(qint32 style, QWidget *parent);

    qint32 m_style = 0;
    qint32 m_newIndex = -1;
    bool m_sorted = false;
    bool m_locked = false;
    qint64 m_listBack = 0xFFFFFF;
    qint64 m_listFore = 0;
};

} // namespace velmor
