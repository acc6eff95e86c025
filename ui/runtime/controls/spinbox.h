#pragma once

#include "ui/runtime/controls/vbcontrol.h"

#include <QSpinBox>

namespace velmor {

// A number box with arrows; Change fires for every new Value, by code too.
class SpinBox : public QSpinBox
{
    Q_OBJECT
    VELMOR_VB_CONTROL
    Q_PROPERTY(qint32 Value READ value WRITE setValue)
    Q_PROPERTY(qint32 Min READ minimum WRITE setMinimum)
    Q_PROPERTY(qint32 Max READ maximum WRITE setMaximum)
    Q_PROPERTY(qint32 Increment READ singleStep WRITE setSingleStep)
    Q_PROPERTY(QString Text READ text)
public:
    explicit SpinBox(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *e) override;

signals:
    void Change();
};

} // namespace velmor
