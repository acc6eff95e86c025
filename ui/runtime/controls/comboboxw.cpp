/*
 * Gives QComboBox index and text rules of its own and turns its index and edit signals into Click
 * and Change. The style decides whether a line edit exists, and text setting, locking and adding
 * entries all depend on that. Setters that change the choice go through setCurrentIndex(), so
 * Click follows from Qt's signal, while AddItem() blocks signals to stay silent.
 */
#include "ui/runtime/controls/comboboxw.h"

#include "platform/gui/olecolor.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QWheelEvent>

namespace velmor {

namespace {
constexpr int kItemDataRole = Qt::UserRole + 1;
}

ComboBoxW::ComboBoxW(QWidget *parent)
    : ComboBoxW(0, parent)
{ }

ComboBoxW::ComboBoxW(qint32 style, QWidget *parent)
    : QComboBox(parent)
    , m_style(style)
{
    setEditable(style != 2);
    setInsertPolicy(QComboBox::NoInsert);
    vb::takeWheelWithFocusOnly(this);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit Click(); });
    connect(this, &QComboBox::editTextChanged, this, [this] { emit Change(); });
}

ComboBoxW *ComboBoxW::NewList(QWidget *parent)
{
    return new ComboBoxW(2, parent);
}

void ComboBoxW::setText(const QString &text)
{
    if (isEditable()) {
        setEditText(text);
        return;
    }
    // A list-only box takes a text only as one of its entries.
    const int i = findText(text, Qt::MatchFixedString);
    // MatchFixedString ignores case, so "ZWEI" picks "zwei"; a text without a match leaves the
    // choice alone.
    if (i >= 0)
        setCurrentIndex(i);
}

void ComboBoxW::setListIndex(qint32 index)
{
    if (index < -1 || index >= count())
        return;
    setCurrentIndex(index);
}

qint64 ComboBoxW::ItemData(qint32 index) const
{
    // An entry without stored data gives an invalid variant, which reads as 0.
    return itemData(index, kItemDataRole).toLongLong();
}

void ComboBoxW::setItemData(qint32 index, qint64 data)
{
    QComboBox::setItemData(index, data, kItemDataRole);
}

void ComboBoxW::AddItem(const QString &text, qint32 index)
{
    // Adding never changes the choice: Qt would pick the first entry of an empty list.
    const QSignalBlocker block(this);
    const int before = currentIndex();
    const QString edit = currentText();
    int at = index < 0 || index > count() ? count() : index;
    // Stepping past equal texts puts a new one behind its equals. Adding "A" to "b" gives place 0.
    // Entries already in the list are not reordered, so the search relies on their being sorted.
    if (m_sorted) {
        at = 0;
        while (at < count() && itemText(at).compare(text, Qt::CaseInsensitive) <= 0)
            ++at;
    }
    insertItem(at, text);
    m_newIndex = at;
    if (before < 0) {
        // Clearing the index also empties the edit field, so the text typed there is put back.
        setCurrentIndex(-1);
        if (isEditable())
            setEditText(edit);
    } else {
        // An entry inserted at or before the choice moves it along: choice 1 with an insert at 0
        // becomes 2.
        setCurrentIndex(before >= at ? before + 1 : before);
    }
}

void ComboBoxW::RemoveItem(qint32 index)
{
    if (index >= 0 && index < count())
        removeItem(index);
}

void ComboBoxW::Clear()
{
    clear();
}

void ComboBoxW::setStyle(qint32 style)
{
    m_style = style;
    // Read first, because setEditable() creates or removes the line edit.
    const QString text = currentText();
    setEditable(style != 2);
    if (isEditable()) {
        setInsertPolicy(QComboBox::NoInsert);
        setEditText(text);
    }
}

void ComboBoxW::setLocked(bool on)
{
    m_locked = on;
    // A list-only box has no line edit, so there just the flag is stored.
    if (lineEdit())
        lineEdit()->setReadOnly(on);
}

void ComboBoxW::setListBackColor(qint64 c)
{
    m_listBack = c;
    // Changes a copy of the list view's palette and sets it back; the edit field keeps its
    // colours.
    QPalette p = view()->palette();
    p.setColor(QPalette::Base, OleColorToQColor(quint32(c), p));
    view()->setPalette(p);
}

void ComboBoxW::setListForeColor(qint64 c)
{
    m_listFore = c;
    QPalette p = view()->palette();
    p.setColor(QPalette::Text, OleColorToQColor(quint32(c), p));
    view()->setPalette(p);
}

void ComboBoxW::wheelEvent(QWheelEvent *e)
{
    if (vb::wheelStaysHere(this, e))
        QComboBox::wheelEvent(e);
}

} // namespace velmor
