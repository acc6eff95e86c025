#include "ui/runtime/controls/framew.h"

#include <QMouseEvent>

namespace velmor {

FrameW::FrameW(QWidget *parent)
    : QGroupBox(parent)
{
}

FrameW::FrameW(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent)
{
}

void FrameW::mouseReleaseEvent(QMouseEvent *event)
{
    QGroupBox::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit Click();
}

} // namespace velmor
