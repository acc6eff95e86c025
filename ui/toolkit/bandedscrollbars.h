#pragma once

#include <QHash>
#include <QProxyStyle>

class QStyleOptionSlider;

namespace velmor {

// Scroll bars drawn as the application's style (Fusion) draws them, along
// their length in bands of a few dozen pixels. The style draws a long edge
// pixel by pixel and fills its groove row by row, and Qt's painter hands every
// run of more than about a hundred of those to its thread pool and waits for
// it. The groove (whose edge the style draws under a clip of its own) is drawn
// here band by band as the style draws it, the rest by the style under each
// band's clip. Each look is drawn both ways once, short; only one that comes
// out identical is drawn in bands, every other goes to the style as before.
class BandedScrollBarStyle : public QProxyStyle
{
public:
    // Pixels along the bar per band: below the painter's threshold for its pool.
    static constexpr int kBand = 64;

    // baseStyleName: a style QStyleFactory makes (the application's own).
    explicit BandedScrollBarStyle(const QString &baseStyleName);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;

    // Whether bars of this look are drawn in bands, after their check.
    bool drawsBanded(const QStyleOptionSlider &option, const QWidget *widget) const;

private:
    void drawBanded(
        const QStyleOptionSlider &option, QPainter *painter, const QWidget *widget, int bandLength) const;
    bool checked(const QStyleOptionSlider &option, const QWidget *widget) const;

    mutable QHash<QString, bool> m_identical;
};

// Gives the scroll bars inside root the banded style when the application's
// style is Fusion; any other style, or a bar with a style of its own, stays.
void UseBandedScrollBars(QWidget *root);

} // namespace velmor
