#pragma once

#include "ui/runtime/controls/vbcontrol.h"

#include <QRadioButton>

namespace velmor {

// An option button. The buttons of one container form a group: setting Value
// true, by a click or by code, clears the other option buttons with the same
// parent widget and fires Click.
class OptionButtonW : public QRadioButton
{
    Q_OBJECT
    VELMOR_VB_CONTROL
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool Value READ Value WRITE setValue)
    Q_PROPERTY(bool VisualStyles READ VisualStyles WRITE setVisualStyles)
public:
    explicit OptionButtonW(QWidget *parent = nullptr);
    explicit OptionButtonW(const QString &caption, QWidget *parent = nullptr);
    bool Value() const { return isChecked(); }
    void setValue(bool on);
    bool VisualStyles() const { return m_visualStyles; }
    void setVisualStyles(bool on) { m_visualStyles = on; }

signals:
    void Click();

protected:
    void nextCheckState() override;

private:
    bool m_visualStyles = true;
};

} // namespace velmor
