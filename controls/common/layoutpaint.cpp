/*
 * Draws horizontal and vertical lines without their last pixel by pulling the end back one pixel
 * first, because QPainter paints both ends.
 */
#include "controls/common/layoutpaint.h"

#include <QPainter>

namespace velmor::layout {

void drawLineNoEnd(QPainter &painter, QPoint a, QPoint b, const QColor &color)
{
    if (a == b)
        return;
    if (a.x() == b.x())
        b.ry() += b.y() > a.y() ? -1 : 1;
    else if (a.y() == b.y())
        b.rx() += b.x() > a.x() ? -1 : 1;
    painter.setPen(QPen(color, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(a, b);
}

} // namespace velmor::layout
