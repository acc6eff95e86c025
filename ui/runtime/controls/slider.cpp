#include "ui/runtime/controls/slider.h"

namespace velmor {

Slider::Slider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::TicksBelow);
    connect(this, &QSlider::valueChanged, this, [this] { emit Change(); });
    connect(this, &QSlider::sliderMoved, this, [this] { emit Scroll(); });
}

} // namespace velmor
