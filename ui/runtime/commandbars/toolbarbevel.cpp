/*
 * Paints a tool bar's gradient and edge lines as filled rectangles where that gives the same
 * pixels as the base style. drawControl() asks for three things: a plain painter, a bar that
 * barOption() accepts, and a look that checked() has compared; a miss at any of them leaves the
 * drawing to QProxyStyle. checked() renders a look both ways when it first meets it and remembers
 * the verdict, so a drawBevel() that drifts from the base style simply stops being used.
 */
#include "ui/runtime/commandbars/toolbarbevel.h"

#include "ui/runtime/fusionproxystyle.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QMainWindow>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// The shades the style lays over a bar's edges.
const QColor kLight(255, 255, 255, 90);
const QColor kShadow(0, 0, 0, 60);

// Wide enough for every line, short enough that no run goes to the pool.
constexpr int kCheckWidth = 40;

// Gives null for what drawBevel() does not cover: a vertical bar, one docked left or right, or one
// whose direct parent is no QMainWindow. A result also proves that the widget is not null, which
// checked() needs for its pixel ratio.
const QStyleOptionToolBar *barOption(const QStyleOption *option, const QWidget *widget)
{
    const auto *bar = qstyleoption_cast<const QStyleOptionToolBar *>(option);
    if (!bar || !widget || !qobject_cast<const QMainWindow *>(widget->parentWidget()))
        return nullptr;
    if (!(bar->state & QStyle::State_Horizontal))
        return nullptr;
    if (bar->toolBarArea != Qt::TopToolBarArea && bar->toolBarArea != Qt::BottomToolBarArea)
        return nullptr;
    return bar;
}

} // namespace

ToolBarBevelStyle::ToolBarBevelStyle(const QString &baseStyleName)
    : QProxyStyle(QStyleFactory::create(baseStyleName))
{ }

// The lines are translucent and tint the gradient, so they must come after it. QRect::bottom() is
// the last row inside: for a lone top bar 34 pixels high from y 0, light lines fall on rows 33 and
// 0 and the shadow on row 32.
void ToolBarBevelStyle::drawBevel(const QStyleOptionToolBar &option, QPainter *painter)
{
    const QRect r = option.rect;
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, option.palette.window().color().lighter(104));
    gradient.setColorAt(1, option.palette.window().color());
    painter->fillRect(r, gradient);
    const auto line
        = [&](int y, const QColor &color) { painter->fillRect(QRect(r.left(), y, r.width(), 1), color); };
    const QStyleOptionToolBar::ToolBarPosition at = option.positionOfLine;
    if (option.toolBarArea == Qt::TopToolBarArea) {
        if (at == QStyleOptionToolBar::End || at == QStyleOptionToolBar::OnlyOne) {
            line(r.bottom(), kLight);
            line(r.bottom() - 1, kShadow);
        } else {
            line(r.bottom(), kShadow);
        }
        line(r.top(), kLight);
        return;
    }
    if (at == QStyleOptionToolBar::End || at == QStyleOptionToolBar::Middle)
        line(r.bottom(), kShadow);
    if (at == QStyleOptionToolBar::Beginning || at == QStyleOptionToolBar::OnlyOne) {
        line(r.bottom() - 1, kShadow);
        line(r.bottom(), kLight);
    }
    if (at == QStyleOptionToolBar::End) {
        line(r.top(), kShadow);
        line(r.top() + 1, kLight);
    } else {
        line(r.top(), kLight);
    }
}

bool ToolBarBevelStyle::checked(const QStyleOptionToolBar &option, const QWidget *widget) const
{
    const qreal ratio = widget->devicePixelRatio();
    // The width stays out of the key because the lines run the full width and the gradient is
    // vertical.
    const QString key = u"%1 %2 %3 %4 %5"_s.arg(int(option.toolBarArea))
                            .arg(int(option.positionOfLine))
                            .arg(option.rect.height())
                            .arg(option.palette.window().color().rgba())
                            .arg(ratio);
    if (const auto it = m_identical.constFind(key); it != m_identical.constEnd())
        return *it;
    QStyleOptionToolBar small(option);
    small.rect = QRect(0, 0, kCheckWidth, option.rect.height());
    QImage images[2];
    for (int i = 0; i < 2; ++i) {
        // At ratio 1.5 a bar 34 high gets an image of 60 by 51 device pixels, while the painter
        // keeps working in logical units.
        images[i]
            = QImage(QSize(kCheckWidth, option.rect.height()) * ratio, QImage::Format_ARGB32_Premultiplied);
        images[i].setDevicePixelRatio(ratio);
        // QImage memory starts uninitialised; the same opaque fill gives both pictures one ground
        // for translucent colours to blend with.
        images[i].fill(QColor(0x35, 0x6a, 0x9c));
        QPainter p(&images[i]);
        // The base style is called directly: this style's own drawControl() would come back here,
        // find no verdict yet and recurse without end.
        if (i == 0)
            baseStyle()->drawControl(CE_ToolBar, &small, &p, widget);
        else
            drawBevel(small, &p);
    }
    const bool same = images[0] == images[1];
    // Looks come from palettes, which change seldom: a bound all the same.
    if (m_identical.size() >= 256)
        m_identical.clear();
    m_identical.insert(key, same);
    return same;
}

bool ToolBarBevelStyle::drawsShort(const QStyleOption *option, const QWidget *widget) const
{
    const QStyleOptionToolBar *bar = barOption(option, widget);
    return bar && checked(*bar, widget);
}

void ToolBarBevelStyle::drawControl(
    ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    if (element == CE_ToolBar && PlainPainter(painter)) {
        if (const QStyleOptionToolBar *bar = barOption(option, widget); bar && checked(*bar, widget)) {
            drawBevel(*bar, painter);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void UseToolBarBevelStyle(QToolBar *toolBar)
{
    // Without a shared style the bar keeps the one it has; setStyle() does not take ownership, so
    // bars can share one object.
    if (ToolBarBevelStyle *style = SharedFusionProxyStyle<ToolBarBevelStyle>())
        toolBar->setStyle(style);
}

} // namespace velmor
