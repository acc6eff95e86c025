#pragma once

#include "ui/runtime/controls/vbcontrol.h"

#include <QCheckBox>

namespace velmor {

// A check box with Value 0 unticked, 1 ticked, 2 greyed. A click toggles
// between 0 and 1 (greyed goes to 1); setting Value by code fires Click just
// as a click does, when the value changes.
class CheckBoxW : public QCheckBox
{
    Q_OBJECT
    VELMOR_VB_CONTROL
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(qint32 Value READ Value WRITE setValue)
    Q_PROPERTY(bool VisualStyles READ VisualStyles WRITE setVisualStyles)
public:
    explicit CheckBoxW(QWidget *parent = nullptr);
    explicit CheckBoxW(const QString &caption, QWidget *parent = nullptr);
    qint32 Value() const { return m_value; }
    void setValue(qint32 value);
    bool VisualStyles() const { return m_visualStyles; }
    void setVisualStyles(bool on) { m_visualStyles = on; }

signals:
    void Click();

protected:
    void nextCheckState() override;

private:
    void apply(qint32 value);
    qint32 m_value = 0;
    bool m_visualStyles = true;
};

} // namespace velmor
