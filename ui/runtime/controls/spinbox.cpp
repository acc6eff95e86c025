/*
 * Starts with the range 0 to 100, reports new values as Change and takes the wheel while it has
 * the focus.
 */
#include "ui/runtime/controls/spinbox.h"

#include <QWheelEvent>

namespace velmor {

SpinBox::SpinBox(QWidget *parent)
    : QSpinBox(parent)
{
    setRange(0, 100);
    vb::takeWheelWithFocusOnly(this);
    connect(this, &QSpinBox::valueChanged, this, [this] { emit Change(); });
}

void SpinBox::wheelEvent(QWheelEvent *e)
{
    if (vb::wheelStaysHere(this, e))
        QSpinBox::wheelEvent(e);
}

} // namespace velmor
