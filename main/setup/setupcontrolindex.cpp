/*
 * Finds the option pages' controls by object name and reads or changes them through a few generic
 * calls. Each accessor goes through Control and then casts to the control types it supports; a
 * missing control or another type gives 0 or false, or leaves everything unchanged. The last three
 * methods hand the call on to the method page.
 */
#include "main/setup/setupcontrolindex.h"

#include "main/setup/pages/methodpage.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/listboxw.h"
#include "ui/runtime/controls/textboxw.h"

namespace velmor {

void SetupControlIndex::Rebuild()
{
    m_index.clear();
    QHash<QString, int> seen;
    const QList<QWidget *> all = m_root.findChildren<QWidget *>();
    // Names are counted over the whole tree first, because a name's first control cannot yet tell
    // whether a second one follows. A name found twice has the count 2 and stays out of the index.
    for (QWidget *w : all)
        ++seen[w->objectName()];
    for (QWidget *w : all)
        if (!w->objectName().isEmpty() && seen.value(w->objectName()) == 1)
            m_index.insert(w->objectName(), w);
}

QWidget *SetupControlIndex::Control(const QString &name) const
{
    // An indexed control that went, was renamed or moved out is looked for again.
    if (const auto it = m_index.constFind(name); it != m_index.constEnd()) {
        QWidget *w = it->data();
        if (w && w->objectName() == name && m_root.isAncestorOf(w))
            return w;
    }
    // The result is not put into m_index, so such a name costs a walk on each call until the next
    // Rebuild.
    return m_root.findChild<QWidget *>(name);
}

bool SetupControlIndex::IsEnabled(const QString &name) const
{
    const QWidget *w = Control(name);
    // WA_ForceDisabled marks a control that was disabled itself. One that is grey just because its
    // parent is disabled still counts as enabled here, which isEnabled() would deny.
    return w && !w->testAttribute(Qt::WA_ForceDisabled);
}

void SetupControlIndex::SetEnabled(const QString &name, bool on)
{
    if (QWidget *w = Control(name))
        w->setEnabled(on);
}

void SetupControlIndex::SetVisible(const QString &name, bool on)
{
    if (QWidget *w = Control(name))
        w->setVisible(on);
}

qint32 SetupControlIndex::Value(const QString &name) const
{
    QWidget *w = Control(name);
    if (auto *c = qobject_cast<CheckBoxW *>(w))
        return c->Value();
    if (auto *c = qobject_cast<ComboBoxW *>(w))
        return c->ListIndex();
    if (auto *c = qobject_cast<ListBoxW *>(w))
        return c->ListIndex();
    return 0;
}

void SetupControlIndex::SetValue(const QString &name, qint32 value)
{
    QWidget *w = Control(name);
    if (auto *c = qobject_cast<CheckBoxW *>(w))
        c->setValue(value);
    else if (auto *c = qobject_cast<ComboBoxW *>(w))
        c->setListIndex(value);
}

qint32 SetupControlIndex::ItemData(const QString &name) const
{
    // No chosen entry gives 0, which a caller cannot tell from an entry whose data is 0.
    if (auto *c = qobject_cast<ComboBoxW *>(Control(name)))
        return c->currentIndex() >= 0 ? qint32(c->ItemData(c->currentIndex())) : 0;
    return 0;
}

void SetupControlIndex::SetText(const QString &name, const QString &text)
{
    QWidget *w = Control(name);
    if (auto *t = qobject_cast<TextBoxW *>(w))
        t->setText(text);
    else if (auto *l = qobject_cast<LabelW *>(w))
        l->setCaption(text);
}

void SetupControlIndex::SetAllTicks(const QString &list, bool on)
{
    if (auto *l = qobject_cast<ListBoxW *>(Control(list)))
        for (qint32 i = 0; i < l->ListCount(); ++i)
            l->setSelected(i, on);
}

void SetupControlIndex::InitCompareSizes()
{
    m_method.Init_CompareSizes();
}

void SetupControlIndex::InitChecksumBits()
{
    m_method.Init_ChecksumBits();
}

void SetupControlIndex::SetPicSourceSize()
{
    m_method.Set_PicSourceSize();
}

} // namespace velmor
