/*
 * Keeps the value in step with Qt's check state: code and clicks both end in setValue(), which
 * applies a changed value first and fires Click afterwards.
 */
#include "ui/runtime/controls/checkboxw.h"

namespace velmor {

CheckBoxW::CheckBoxW(QWidget *parent)
    : QCheckBox(parent)
{
    setTristate(false);
}

CheckBoxW::CheckBoxW(const QString &caption, QWidget *parent)
    : CheckBoxW(parent)
{
    setText(caption);
}

void CheckBoxW::apply(qint32 value)
{
    m_value = value;
    // Qt's own state signals stay silent here; Click alone reports the change.
    const QSignalBlocker block(this);
    setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void CheckBoxW::setValue(qint32 value)
{
    // Out-of-range values count as ticked: -1 and 5 both become 1.
    if (value < 0 || value > 2)
        value = value ? 1 : 0;
    if (value == m_value)
        return;
    apply(value);
    emit Click();
}

void CheckBoxW::nextCheckState()
{
    // Qt's own cycle would pass through the greyed state.
    setValue(m_value == 1 ? 0 : 1);
}

} // namespace velmor
