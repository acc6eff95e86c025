/*
 * Shows a checkerboard strip at a given rectangle and hides it when the same rectangle is given
 * again, so callers draw and erase with one call.
 */
#include "controls/splitter/outlineoverlay.h"

#include <QBitmap>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace velmor {

OutlineOverlay::OutlineOverlay()
    : QWidget(nullptr,
        Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput
            | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(u"SplitterOutline"_s);
}

void OutlineOverlay::invert(const QRect &rect)
{
    if (isVisible() && rect == m_shownAt) {
        hide();
        return;
    }
    m_shownAt = rect;
    setGeometry(rect);
    show();
    raise();
}

void OutlineOverlay::paintEvent(QPaintEvent *)
{
    // 0x55 / 0xAA rows: a one-pixel checkerboard of dark and light.
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    for (int y = 0; y < height(); ++y) {
        // Row 0 starts at x = 1 and row 1 at x = 0, so black points alternate with the white fill.
        for (int x = (y + 1) % 2; x < width(); x += 2)
            p.drawPoint(x, y);
    }
}

} // namespace velmor
