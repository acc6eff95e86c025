/*
 * Passes on QSlider's value and drag signals as Change and Scroll, and takes the wheel while it
 * has the focus, leaving it to the parents otherwise.
 */
#include "ui/runtime/controls/slider.h"

#include <QWheelEvent>

namespace velmor {

Slider::Slider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::TicksBelow);
    vb::takeWheelWithFocusOnly(this);
    connect(this, &QSlider::valueChanged, this, [this] { emit Change(); });
    connect(this, &QSlider::sliderMoved, this, [this] { emit Scroll(); });
}

void Slider::wheelEvent(QWheelEvent *e)
{
    if (vb::wheelStaysHere(this, e))
        QSlider::wheelEvent(e);
}

} // namespace velmor
