#pragma once

#include "ui/runtime/controls/vbcontrol.h"

#include <QSlider>

namespace velmor {

// A slider; Change fires for every new Value, by code too; Scroll while dragged.
class Slider : public QSlider
{
    Q_OBJECT
    VELMOR_VB_CONTROL
    Q_PROPERTY(qint32 Value READ value WRITE setValue)
    Q_PROPERTY(qint32 Min READ minimum WRITE setMinimum)
    Q_PROPERTY(qint32 Max READ maximum WRITE setMaximum)
    Q_PROPERTY(qint32 SmallChange READ singleStep WRITE setSingleStep)
    Q_PROPERTY(qint32 LargeChange READ pageStep WRITE setPageStep)
    Q_PROPERTY(qint32 TickFrequency READ tickInterval WRITE setTickInterval)
public:
    explicit Slider(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *e) override;

signals:
    void Change();
    void Scroll();
};

} // namespace velmor
