#include "ui/runtime/controls/spinbox.h"

namespace velmor {

SpinBox::SpinBox(QWidget *parent)
    : QSpinBox(parent)
{
    setRange(0, 100);
    connect(this, &QSpinBox::valueChanged, this, [this] { emit Change(); });
}

} // namespace velmor
