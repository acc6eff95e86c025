/*
 * Lays out a picture box with two scroll bars and moves it as they scroll. A change of size, bar
 * mode or box ends in ArrangeScrollBars, which decides which bars show, places them, sets their
 * ranges in twips and calls MovePictureBox. The valueChanged signal of the bars leads to
 * MovePictureBox too, so a drag, a wheel step or a shrinking range shifts the box the same way.
 * Wheel events reach ProcessMessage through the registration that the constructor makes with
 * Subclasser and the destructor withdraws. The hidden flags of the bars are the shared state: the
 * next layout and the box position both read them.
 */
#include "controls/scrollcontainer/scrollcontainer.h"

#include "controls/common/frmabout.h"
#include "controls/common/layoutunits.h"
#include "controls/common/memberaccess.h"
#include "controls/common/olecolors.h"
#include "controls/scrollcontainer/subclasser.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace velmor {

using layout::kTwipsPerPixel;
using layout::roundHalfEven;

namespace {

// Layout sums stay in whole twips and become pixels only here. With 15 twips to a pixel, 150 gives
// 10, 22 gives 1 and 23 gives 2. A negative length stays negative, so callers clamp sizes
// themselves.
int px(qint64 twips)
{
    return int(roundHalfEven(double(twips) / kTwipsPerPixel));
}

} // namespace

ScrollContainer::ScrollContainer(QWidget *parent)
    : QWidget(parent)
    , m_vscroll(new QScrollBar(Qt::Vertical, this))
    , m_hscroll(new QScrollBar(Qt::Horizontal, this))
    , m_corner(new QWidget(this))
{
    m_vscroll->setObjectName(u"VScroll"_s);
    m_hscroll->setObjectName(u"HScroll"_s);
    m_corner->setObjectName(u"Corner"_s);
    m_corner->setAutoFillBackground(true);
    // The range is empty until a layout finds a box that does not fit. The signal also fires when
    // setMaximum cuts the current value, which keeps the box in step with a range that shrinks.
    for (QScrollBar *bar : { m_vscroll, m_hscroll }) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setMinimum(0);
        bar->setMaximum(0);
        connect(bar, &QScrollBar::valueChanged, this, &ScrollContainer::MovePictureBox);
    }
    resize(320, 240);
    applyBackColor();
    // The control is both the watched object and the client, so its own events pass through
    // ProcessMessage first.
    Subclasser::Subclass(this, this, QString());
}

ScrollContainer::~ScrollContainer()
{
    // Withdrawn while the ISubclassEvent part of this object still exists; afterwards Subclasser
    // would hold a pointer to a dead client.
    Subclasser::Unsubclass(this, this);
}

void ScrollContainer::About()
{
    frmAbout::showFor({ u"KR ScrollContainer"_s, 1, 0, 0 }, this);
}

void ScrollContainer::notify(const char *name)
{
    emit propertyChanged(QString::fromLatin1(name));
}

// ---- persistence -------------------------------------------------------------

void ScrollContainer::ReadProperties(const PropertyBag &bag)
{
    // The fields are set directly, so loading emits no propertyChanged. The test pins the order of
    // the reads, in which Appearance comes before BackColor; WriteProperties has those two the
    // other way round.
    QWidget::setEnabled(bag.ReadProperty(u"Enabled"_s, true).toBool());
    m_backStyle = bag.ReadProperty(u"BackStyle"_s, 1).toInt();
    m_borderStyle = bag.ReadProperty(u"BorderStyle"_s, 1).toInt();
    m_appearance = bag.ReadProperty(u"Appearance"_s, 1).toInt();
    m_backColor = layout::oleColorFromVariant(bag.ReadProperty(u"BackColor"_s, 16777215));
    m_rightToLeft = bag.ReadProperty(u"RightToLeft"_s, false).toBool();
    m_modeV = bag.ReadProperty(u"ScrollBarVerticle"_s, 3).toInt();
    m_modeH = bag.ReadProperty(u"ScrollBarHorizontal"_s, 3).toInt();
    m_hwnd = bag.ReadProperty(u"hWnd"_s, 0).toInt();
    applyBackColor();
}

void ScrollContainer::WriteProperties(PropertyBag &bag) const
{
    bag.WriteProperty(u"Enabled"_s, isEnabled(), true);
    bag.WriteProperty(u"BackStyle"_s, m_backStyle, 1);
    bag.WriteProperty(u"BorderStyle"_s, m_borderStyle, 1);
    // The cast keeps the bits but may change the sign: 0x8000000F is written as -2147483633. The
    // last argument repeats the default used in ReadProperties, and the two must stay equal.
    bag.WriteProperty(u"BackColor"_s, qint32(m_backColor), 16777215);
    bag.WriteProperty(u"Appearance"_s, m_appearance, 1);
    bag.WriteProperty(u"RightToLeft"_s, m_rightToLeft, false);
    bag.WriteProperty(u"ScrollBarVerticle"_s, m_modeV, 3);
    bag.WriteProperty(u"ScrollBarHorizontal"_s, m_modeH, 3);
    bag.WriteProperty(u"hWnd"_s, m_hwnd, 0);
}

// ---- properties ----------------------------------------------------------------

void ScrollContainer::setControlEnabled(bool value)
{
    QWidget::setEnabled(value);
    notify("Enabled");
}

void ScrollContainer::setAppearance(qint32 value)
{
    m_appearance = value;
    applyBackColor();
    update();
    notify("Appearance");
}

void ScrollContainer::setBackColor(quint32 value)
{
    m_backColor = value;
    applyBackColor();
    notify("BackColor");
}

void ScrollContainer::setBackStyle(qint32 value)
{
    m_backStyle = value;
    applyBackColor();
    notify("BackStyle");
}

void ScrollContainer::setBorderStyle(qint32 value)
{
    m_borderStyle = value;
    update();
    notify("BorderStyle");
}

void ScrollContainer::setScrollBarHorizontal(qint32 value)
{
    m_modeH = value;
    ArrangeScrollBars();
    notify("ScrollBarHorizontal");
}

void ScrollContainer::setScrollBarVerticle(qint32 value)
{
    m_modeV = value;
    ArrangeScrollBars();
    notify("ScrollBarVerticle");
}

bool ScrollContainer::ScrollBarHorizontalVisible() const
{
    // isHidden reports what the last layout decided, even while the window itself is not on
    // screen; isVisible would be false until then.
    return !m_hscroll->isHidden();
}

bool ScrollContainer::ScrollBarVerticalVisible() const
{
    return !m_vscroll->isHidden();
}

void ScrollContainer::sethwnd(qint32 value)
{
    m_hwnd = value;
    notify("hwnd");
}

void ScrollContainer::setRightToLeft(bool value)
{
    m_rightToLeft = value;
    notify("RightToLeft");
}

void ScrollContainer::applyBackColor()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, layout::toQColor(m_backColor));
    setPalette(pal);
    // Without the fill the palette colour is set but not painted, and the parent shows through.
    setAutoFillBackground(m_backStyle != Transparent);
}

// ---- hosted box and layout ----------------------------------------------------

void ScrollContainer::setControledPictureBox(QWidget *box)
{
    if (m_box) {
        // Boxes are compared by object name. A box that isControlArrayMember accepts counts as a
        // different one, so the current box is hidden first; if it is the very same widget,
        // setVisible(true) below brings it back.
        const bool same
            = box && box->objectName() == m_box->objectName() && !layout::isControlArrayMember(box);
        if (!same)
            m_box->setVisible(false);
    }
    m_box = box;
    if (box) {
        if (box->parentWidget() != this)
            box->setParent(this);
        // Must follow setParent, which hides a widget that it moves to a new parent.
        box->setVisible(true);
    }
    // A new box starts at its top left corner. ArrangeScrollBars is still needed afterwards,
    // because setValue signals nothing when the value was already 0.
    m_vscroll->setValue(0);
    m_hscroll->setValue(0);
    ArrangeScrollBars();
}

int ScrollContainer::borderOffset() const
{
    // Width of the border at the left and top, in pixels, matching the lines that paintEvent draws
    // there: two for 3-D, one for flat.
    return m_borderStyle == FixedSingle ? (m_appearance == a3D ? 2 : 1) : 0;
}

bool ScrollContainer::barAtLeft() const
{
    return m_modeV == AlwaysTopOrLeft || m_modeV == AutomaticTopOrLeft;
}

bool ScrollContainer::barAtTop() const
{
    return m_modeH == AlwaysTopOrLeft || m_modeH == AutomaticTopOrLeft;
}

void ScrollContainer::ArrangeScrollBars()
{
    const int t = kTwipsPerPixel;
    const qint64 boxW = m_box ? qint64(m_box->width()) * t : 0;
    const qint64 boxH = m_box ? qint64(m_box->height()) * t : 0;
    // A flat bordered control loses 2 pixels, a 3-D bordered one 3.
    const qint64 clientW = qint64(width()) * t - qint64(m_appearance + 2) * m_borderStyle * t;
    const qint64 clientH = qint64(height()) * t - qint64(m_appearance + 2) * m_borderStyle * t;
    const int thumb = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const qint64 bar = thumb > 0 ? qint64(thumb) * t : qint64(m_vscroll->width()) * t;

    // The vertical decision sees the horizontal bar of the previous layout.
    const bool hWasShown = !m_hscroll->isHidden();
    bool vShown = false;
    switch (m_modeV) {
    case AlwaysTopOrLeft:
    case AlwaysBottomOrRight:
        vShown = true;
        break;
    case AutomaticTopOrLeft:
    case AutomaticBottomOrRight:
        vShown = clientH - (hWasShown ? bar : 0) < boxH;
        break;
    default:
        break;
    }
    bool hShown = false;
    switch (m_modeH) {
    case AlwaysTopOrLeft:
    case AlwaysBottomOrRight:
        hShown = true;
        break;
    case AutomaticTopOrLeft:
    case AutomaticBottomOrRight:
        // Uses the vertical decision just made, so the order of the two switches matters: a 292
        // pixel box fits 300 but not the 284 left beside a 16 pixel bar. An exact fit shows no
        // bar.
        hShown = clientW - (vShown ? bar : 0) < boxW;
        break;
    default:
        break;
    }
    const qint64 vLeft = barAtLeft() ? 0 : clientW - bar;
    const qint64 hTop = barAtTop() ? 0 : clientH - bar;
    // A bar at the left pushes the start of the horizontal bar to the right, and a bar at the top
    // pushes the vertical one down; the corner box fills the gap where they would cross.
    const qint64 hLeft = vShown && barAtLeft() ? bar : 0;
    const qint64 hWidth = clientW - (vShown ? bar : 0);
    const qint64 vTop = hShown && barAtTop() ? bar : 0;
    const qint64 vHeight = clientH - (hShown ? bar : 0);

    const int o = borderOffset();
    // The clamp matters when the control is smaller than its border and a bar together, where the
    // remaining length is negative.
    m_vscroll->setGeometry(o + px(vLeft), o + px(vTop), px(bar), qMax(0, px(vHeight)));
    m_hscroll->setGeometry(o + px(hLeft), o + px(hTop), qMax(0, px(hWidth)), px(bar));
    m_vscroll->setVisible(vShown);
    m_hscroll->setVisible(hShown);
    m_corner->setGeometry(o + px(vLeft), o + px(hTop), px(bar), px(bar));
    m_corner->setVisible(vShown && hShown);
    // A box that has just become a child lies on top of its siblings, so the corner and the bars
    // are lifted over it after each layout.
    m_corner->raise();
    m_hscroll->raise();
    m_vscroll->raise();

    // Ranges in twips; the values are not cut to 16 bits, so a box of any
    // size keeps working bars.
    const qint64 availW = clientW - (vShown ? bar : 0);
    const qint64 availH = clientH - (hShown ? bar : 0);
    // The range is the part of the box that does not fit, plus one pixel. A 500 pixel box with 284
    // pixels of room gives 216 * 15 + 15 = 3255 twips.
    m_hscroll->setMaximum(int(availW >= boxW ? 0 : boxW - availW + t));
    m_vscroll->setMaximum(int(availH >= boxH ? 0 : boxH - availH + t));
    // Steps follow the size of the box, not the visible part: 75 and 5 percent. A 400 pixel box is
    // 6000 twips, giving 4501 and 301. The added 1 keeps a step above zero when there is no box.
    m_hscroll->setPageStep(int(roundHalfEven(boxW * 0.75 + 1)));
    m_hscroll->setSingleStep(int(roundHalfEven(boxW * 0.05 + 1)));
    m_vscroll->setPageStep(int(roundHalfEven(boxH * 0.75 + 1)));
    m_vscroll->setSingleStep(int(roundHalfEven(boxH * 0.05 + 1)));
    // Called even if no value changed, since a bar that appears or changes sides also moves the
    // box.
    MovePictureBox();
    // Keep the keyboard off the bars, without taking it from the page's own fields.
    if (QWidget *f = focusWidget(); f == m_vscroll || f == m_hscroll || f == this)
        m_corner->setFocus();
}

void ScrollContainer::MovePictureBox()
{
    // m_box is also null once the box has been deleted elsewhere.
    if (!m_box)
        return;
    const int t = kTwipsPerPixel;
    const int bar = m_vscroll->width();
    const int o = borderOffset();
    const bool hShown = !m_hscroll->isHidden();
    const bool vShown = !m_vscroll->isHidden();
    // Scrolling down moves the box up: a value of 150 twips gives -10 pixels, counted from below a
    // bar at the top.
    const int top = (hShown && barAtTop() ? m_hscroll->height() : 0) - px(m_vscroll->value());
    int left;
    // Right alignment applies only while no horizontal bar is shown; otherwise that bar's value
    // sets the position. The border offset subtracted here is added again in move, so a 100 pixel
    // box in a 300 pixel control without border lands at 200.
    if (m_rightToLeft && !hShown)
        left = width() - m_box->width() - o;
    else
        left = (vShown && barAtLeft() ? bar : 0) - px(m_hscroll->value());
    Q_UNUSED(t);
    m_box->move(o + left, o + top);
}

void ScrollContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int least = int(layout::twipsToPixels(300));
    // Enforces a least size of 300 twips, or 20 pixels. The inner resize brings its own resize
    // event, so this one returns without a layout and Resize is emitted for the corrected size
    // only. If both sides are too small, the height is corrected first and the width in the next
    // event.
    if (height() * kTwipsPerPixel < 300) {
        resize(width(), least);
        return;
    }
    if (width() * kTwipsPerPixel < 300) {
        resize(least, height());
        return;
    }
    ArrangeScrollBars();
    emit Resize();
}

void ScrollContainer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        ArrangeScrollBars(); // places the box beside a left or top bar as well
}

void ScrollContainer::paintEvent(QPaintEvent *)
{
    if (m_borderStyle != FixedSingle)
        return;
    QPainter p(this);
    // drawRect and drawLine with a one pixel pen include the far edge, so the rectangle is cut by
    // one to stay inside the control.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    if (m_appearance == Flat) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawRect(r);
        return;
    }
    // Two lines at the top and left and one at the bottom and right make up the 3 pixels that
    // ArrangeScrollBars takes off for a 3-D border.
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(palette().color(QPalette::Shadow));
    p.drawLine(r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1));
    p.drawLine(r.topLeft() + QPoint(1, 1), r.bottomLeft() + QPoint(1, -1));
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

qint32 ScrollContainer::ProcessMessage(
    const QString &, QObject *hwnd, QEvent *Message, enumSubclassActions &Action, bool &, qint32)
{
    // The event is forwarded even after it has scrolled, so the control's own handler still sees
    // it.
    Action = scevForwardMessage;
    if (hwnd != this || Message->type() != QEvent::Wheel)
        return 0;
    const auto *wheel = static_cast<QWheelEvent *>(Message);
    const QPoint delta = wheel->angleDelta();
    const int d = delta.y() != 0 ? delta.y() : delta.x();
    // The vertical bar has priority; the horizontal one gets the wheel only when the vertical is
    // hidden. Setting the value moves the box through valueChanged.
    QScrollBar *bar = !m_vscroll->isHidden() ? m_vscroll : (!m_hscroll->isHidden() ? m_hscroll : nullptr);
    if (!bar)
        return 0;
    // One small step per wheel message, whatever the distance.
    if (d < 0)
        bar->setValue(qMin(bar->value() + bar->singleStep(), bar->maximum()));
    else
        bar->setValue(qMax(bar->value() - bar->singleStep(), bar->minimum()));
    return 0;
}

} // namespace velmor
