/*
 * Paints long scroll bars in stretches along their length while keeping every pixel as the base
 * style would draw it. drawComplexControl takes the banded way only for a bar longer than one band
 * whose look has passed checked; anything else goes to the base style. checked paints a short
 * sample both ways and remembers the verdict for that look. drawBanded fills the groove itself and
 * has the base style draw the remaining parts once per band under a clip.
 */
#include "ui/toolkit/bandedscrollbars.h"

#include "ui/runtime/fusionproxystyle.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// The style's colours for a bar's groove.
QColor buttonColor(const QPalette &palette)
{
    // These steps must give exactly the style's groove colour, or the comparison in checked fails
    // and the look is never banded. A gray of 64 lightens by (180 - 64) / 6 = 19, so to 119
    // percent; anything brighter than 174 gets the minimum of 101.
    QColor color = palette.button().color();
    const int gray = qGray(color.rgb());
    color = color.lighter(100 + qMax(1, (180 - gray) / 6));
    color.setHsv(color.hue(), int(color.saturation() * 0.75), color.value());
    return color;
}

QColor outlineColor(const QPalette &palette)
{
    // A textured brush has no single colour to darken, so a translucent black stands in.
    if (palette.window().style() == Qt::TexturePattern)
        return QColor(0, 0, 0, 160);
    return palette.window().color().darker(140);
}

int lengthOf(const QStyleOptionSlider &option)
{
    return option.orientation == Qt::Horizontal ? option.rect.width() : option.rect.height();
}

// The check's bar, cut in three bands of its own: short enough that the
// style's own drawing of it hands nothing to the pool either.
constexpr int kCheckLength = 90;
// Three bands are the fewest that include a first, an inner and a last one.
constexpr int kCheckBand = 30;

} // namespace

BandedScrollBarStyle::BandedScrollBarStyle(const QString &baseStyleName)
    : QProxyStyle(QStyleFactory::create(baseStyleName))
{ }

void BandedScrollBarStyle::drawBanded(
    const QStyleOptionSlider &option, QPainter *painter, const QWidget *widget, int bandLength) const
{
    const bool horizontal = option.orientation == Qt::Horizontal;
    const QRect rect = option.rect;
    const int length = lengthOf(option);
    // Cut only along the bar, and the first and last bands open to their side:
    // the style may draw a pixel past the bar's rectangle.
    constexpr int kFar = 1 << 20;
    QList<QRect> bands;
    // A length of 150 in bands of 64 is cut at 64 and 128, the last band being open-ended. Bands
    // must meet without overlapping, since the outline colours are translucent and would darken
    // where painted twice.
    for (int from = 0; from < length; from += bandLength) {
        const int start = from == 0 ? -kFar : from;
        const int end = from + bandLength >= length ? kFar : from + bandLength;
        bands << (horizontal ? QRect(rect.left() + start, -kFar, end - start, 2 * kFar)
                             : QRect(-kFar, rect.top() + start, 2 * kFar, end - start));
    }
    if (option.subControls & SC_ScrollBarGroove) {
        const QColor button = buttonColor(option.palette);
        QColor outline = outlineColor(option.palette);
        outline.setAlpha(180);
        QColor subtle = outline;
        subtle.setAlpha(40);
        // The gradient runs across the bar's thickness and is set out on the whole rectangle, so
        // cutting along the length leaves no seams.
        QLinearGradient gradient(rect.center().x(), rect.top(), rect.center().x(), rect.bottom());
        if (!horizontal)
            gradient = QLinearGradient(rect.left(), rect.center().y(), rect.right(), rect.center().y());
        gradient.setColorAt(0.0, button.darker(107));
        gradient.setColorAt(0.1, button.darker(105));
        gradient.setColorAt(0.9, button.darker(105));
        gradient.setColorAt(1.0, button.darker(107));
        const QRect groove = subControlRect(CC_ScrollBar, &option, SC_ScrollBarGroove, widget);
        // The outer edge, then the groove's inner edge: its top row and left column.
        const QRect edge = horizontal ? QRect(rect.left(), rect.top(), rect.width(), 1)
                                      : QRect(rect.left(), rect.top(), 1, rect.height());
        const QRect innerRow(groove.left() + 1, groove.top(), groove.width() - 2, 1);
        // Starts one row below the inner row, so that their shared corner is not blended twice.
        const QRect innerColumn(groove.left() + 1, groove.top() + 1, 1, groove.height() - 4);
        for (const QRect &band : bands) {
            painter->fillRect(band & rect, gradient);
            painter->fillRect(band & edge, outline);
            for (const QRect &inner : { innerRow, innerColumn })
                if (const QRect part = band & inner; !part.isEmpty())
                    painter->fillRect(part, subtle);
        }
    }
    QStyleOptionSlider rest(option);
    // Without this the style would paint its own groove over the one just drawn.
    rest.subControls &= ~SC_ScrollBarGroove;
    for (const QRect &band : bands) {
        // Save and restore drop each band's clip; otherwise the next band would be intersected
        // with it and nothing would show.
        painter->save();
        painter->setClipRect(band, Qt::IntersectClip);
        QProxyStyle::drawComplexControl(CC_ScrollBar, &rest, painter, widget);
        painter->restore();
    }
}

bool BandedScrollBarStyle::checked(const QStyleOptionSlider &option, const QWidget *widget) const
{
    const qreal ratio = widget ? widget->devicePixelRatio() : 1.0;
    const bool horizontal = option.orientation == Qt::Horizontal;
    const int thickness = horizontal ? option.rect.height() : option.rect.width();
    // The key holds what affects the look, but not the bar's length or slider position: the sample
    // has a fixed length and is tried at three positions.
    const QString key = u"%1 %2 %3 %4 %5 %6 %7 %8 %9"_s.arg(int(option.orientation))
                            .arg(int(option.state))
                            .arg(int(option.activeSubControls))
                            .arg(int(option.subControls))
                            .arg(thickness)
                            .arg(option.palette.cacheKey())
                            .arg(int(option.direction))
                            .arg(ratio)
                            .arg(option.upsideDown);
    if (const auto it = m_identical.constFind(key); it != m_identical.constEnd())
        return *it;
    QStyleOptionSlider small(option);
    small.rect = horizontal ? QRect(0, 0, kCheckLength, thickness) : QRect(0, 0, thickness, kCheckLength);
    bool same = true;
    // The slider at both ends and in the middle.
    for (const int position : { option.minimum, (option.minimum + option.maximum) / 2, option.maximum }) {
        small.sliderPosition = small.sliderValue = position;
        QImage images[2];
        for (int i = 0; i < 2; ++i) {
            images[i] = QImage(small.rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            images[i].setDevicePixelRatio(ratio);
            images[i].fill(QColor(0x35, 0x6a, 0x9c));
            QPainter p(&images[i]);
            // The qualified call skips this class's own override, which would ask checked about
            // the same look again before a verdict is stored.
            if (i == 0)
                QProxyStyle::drawComplexControl(CC_ScrollBar, &small, &p, widget);
            else
                drawBanded(small, &p, widget, kCheckBand);
        }
        same = same && images[0] == images[1];
    }
    // Looks come from palettes, which change seldom: a bound all the same.
    if (m_identical.size() >= 256)
        m_identical.clear();
    m_identical.insert(key, same);
    return same;
}

bool BandedScrollBarStyle::drawsBanded(const QStyleOptionSlider &option, const QWidget *widget) const
{
    // Answers for the look only: a bar of 40 pixels can get true here, although drawComplexControl
    // leaves one that short to the style.
    return checked(option, widget);
}

void BandedScrollBarStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    if (control == CC_ScrollBar && PlainPainter(painter)) {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        // The cheap length test comes first, as the first check of a look paints six images.
        if (bar && lengthOf(*bar) > kBand && checked(*bar, widget)) {
            drawBanded(*bar, painter, widget, kBand);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void UseBandedScrollBars(QWidget *root)
{
    BandedScrollBarStyle *style = root ? SharedFusionProxyStyle<BandedScrollBarStyle>() : nullptr;
    if (!style)
        return;
    // Reaches only bars that exist now, at any depth; ones created later need another call.
    // Setting a style also sets WA_SetStyle, so a repeated call skips bars already done.
    for (QScrollBar *bar : root->findChildren<QScrollBar *>())
        if (!bar->testAttribute(Qt::WA_SetStyle))
            bar->setStyle(style);
}

} // namespace velmor
