#pragma once

#include <QHash>
#include <QProxyStyle>

class QStyleOptionToolBar;
class QToolBar;

namespace velmor {

// The bevel of a tool bar docked at the top or bottom of a main window, drawn
// as the application's style draws it but with its lines as rectangles one
// pixel high. The style draws a line pixel by pixel, and Qt's painter hands
// every long run of such pixels to its thread pool and waits for it: most of a
// window's first paint went there. Each look (area, place in its row,
// colours) is drawn both ways once, small; only one that comes out identical
// is drawn the short way, every other goes to the style as before.
class ToolBarBevelStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // baseStyleName: a style QStyleFactory makes (the application's own).
    explicit ToolBarBevelStyle(const QString &baseStyleName);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;

    // Whether the look of this option was found identical, after its check.
    bool drawsShort(const QStyleOption *option, const QWidget *widget) const;

private:
    // Draws the bevel the short way.
    static void drawBevel(const QStyleOptionToolBar &option, QPainter *painter);
    bool checked(const QStyleOptionToolBar &option, const QWidget *widget) const;

    mutable QHash<QString, bool> m_identical;
};

// Gives a tool bar of a main window the bevel style when the application's
// style draws its bevel that way (Fusion); any other style stays.
void UseToolBarBevelStyle(QToolBar *toolBar);

} // namespace velmor
