#pragma once

#include <QColor>
#include <QPoint>

class QPainter;

namespace velmor::layout {

// A one-pixel line from a toward b with the end point left out, as the
// system's line drawing does; a diagonal line is drawn whole.
void drawLineNoEnd(QPainter &painter, QPoint a, QPoint b, const QColor &color);

} // namespace velmor::layout
