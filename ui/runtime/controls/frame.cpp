#include "ui/runtime/controls/frame.h"

#include <QMouseEvent>

namespace velmor {

Frame::Frame(QWidget *parent)
    : QGroupBox(parent)
{
}

Frame::Frame(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent)
{
}

void Frame::mouseReleaseEvent(QMouseEvent *event)
{
    QGroupBox::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit Click();
}

} // namespace velmor
