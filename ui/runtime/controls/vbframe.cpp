#include "ui/runtime/controls/vbframe.h"

#include <QMouseEvent>

namespace velmor {

VbFrame::VbFrame(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent)
{ }

void VbFrame::mouseReleaseEvent(QMouseEvent *event)
{
    QGroupBox::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit Click();
}

} // namespace velmor
