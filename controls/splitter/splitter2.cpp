/*
 * Lays out two hosted widgets with a movable bar between them. A resize, a drag or a new position
 * changes m_position, which is in pixels; ValidateSplitterPosition then clamps it and
 * ArrangeControls places the panes, calling ShowSplitterbar to draw the bar on the back image
 * m_surface. paintEvent only copies that image to the screen. m_proportion holds the first pane's
 * share, so SetProportion has to follow a deliberate move, or the next proportional resize would
 * bring back the old share.
 */
#include "controls/splitter/splitter2.h"

#include "controls/common/controlerror.h"
#include "controls/common/layoutpaint.h"
#include "controls/common/layoutunits.h"
#include "controls/common/memberaccess.h"
#include "controls/common/olecolors.h"
#include "controls/splitter/mousetrack.h"
#include "controls/splitter/outlineoverlay.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

using namespace Qt::StringLiterals;

namespace velmor {

using layout::roundHalfEven;

namespace {

const QString kTitle = u"Splitter2"_s;

qint32 readInt(const PropertyBag &bag, const char *key, qint32 def)
{
    return bag.ReadProperty(QString::fromLatin1(key), def).toInt();
}

bool readBool(const PropertyBag &bag, const char *key, bool def)
{
    return bag.ReadProperty(QString::fromLatin1(key), def).toBool();
}

quint32 readColor(const PropertyBag &bag, const char *key, quint32 def)
{
    // Colours travel through the bag as signed 32-bit values, so the default is cast the same way
    // as in WriteProperties; 0x8000000F is negative there.
    return layout::oleColorFromVariant(bag.ReadProperty(QString::fromLatin1(key), qint32(def)));
}

// A line from a toward b in twips, the end point not drawn.
void lineTwips(QPainter &p, int tpp, double x1, double y1, double x2, double y2, quint32 color)
{
    // Twips become whole pixels only here. At 15 twips per pixel, 30 twips would land on pixel 2.
    const QPoint a(int(roundHalfEven(x1 / tpp)), int(roundHalfEven(y1 / tpp)));
    const QPoint b(int(roundHalfEven(x2 / tpp)), int(roundHalfEven(y2 / tpp)));
    layout::drawLineNoEnd(p, a, b, layout::toQColor(color));
}

} // namespace

Splitter2::Splitter2(QWidget *parent)
    : QWidget(parent)
    // Qt's coordinates are device-independent pixels, so the screen's own
    // twips per pixel holds at any display scale.
    , m_twipsPerPixel(layout::kTwipsPerPixel)
{
    // Without tracking, move events would arrive only while a button is held, and the hover look
    // and cursor in mouseMoveEvent would not work.
    setMouseTracking(true);
    resize(320, 240);
    // Made by hand because a hidden widget gets its resize event only when it is about to be
    // shown, while drawing may be asked for earlier.
    m_surface = QImage(size(), QImage::Format_RGB32);
    m_surface.fill(layout::toQColor(m_surfaceColor));
    SetCursorIcon();
}

Splitter2::~Splitter2()
{
    // The tracker is shared by the whole thread, so it is stopped only when it is watching this
    // splitter and not another one.
    if (MouseTrack::trackedWindow() == this)
        MouseTrack::StopMouseTrack();
    DestroyBrush();
    // Hosted widgets are referenced, not owned: hand them back to the host
    // instead of letting them die with this widget.
    if (QWidget *host = parentWidget()) {
        // Panes that have since moved to another parent are left alone. Without a host the panes
        // stay children and are deleted along with this widget.
        for (auto &c : m_control) {
            if (c && c->parentWidget() == this) {
                c->hide();
                c->setParent(host);
            }
        }
    }
}

Splitter2::ErrorBox Splitter2::setErrorBox(ErrorBox box)
{
    return layout::setControlErrorBox(std::move(box));
}

qint64 Splitter2::hWnd() const
{
    // internalWinId does not force a native window into being as winId would; the result is 0
    // while there is none.
    return qint64(internalWinId());
}

QWidget *Splitter2::outline() const
{
    return m_outline && m_outline->isVisible() ? m_outline.get() : nullptr;
}

QString Splitter2::displayName() const
{
    return objectName().isEmpty() ? kTitle : objectName();
}

void Splitter2::notify(const char *name)
{
    emit propertyChanged(QString::fromLatin1(name));
}

// ---- persistence ---------------------------------------------------------

void Splitter2::ReadProperties(const PropertyBag &bag)
{
    // Members are set directly, with no clamping, notification or layout. The values take effect
    // at the next layout, and out-of-range ones are corrected where they are used.
    m_name[0] = bag.ReadProperty(u"Control1Name"_s, QString()).toString();
    m_name[1] = bag.ReadProperty(u"Control2Name"_s, QString()).toString();
    m_visible[0] = readBool(bag, "Control1Visible", true);
    m_visible[1] = readBool(bag, "Control2Visible", true);
    m_min[0] = readInt(bag, "Control1MinSize", 21);
    // A maximum of 0 means no limit, as ValidateSplitterPosition applies a maximum only when it is
    // above 0.
    m_max[0] = readInt(bag, "Control1MaxSize", 0);
    m_min[1] = readInt(bag, "Control2MinSize", 21);
    m_max[1] = readInt(bag, "Control2MaxSize", 0);
    // Stored as a fraction, whereas the ControlProportion property speaks in percent: 0.5 here is
    // 50 there.
    m_proportion = bag.ReadProperty(u"ControlProportion"_s, 0.5f).toFloat();
    m_keepProportion = readBool(bag, "ControlKeepProportion", true);
    m_orientation = readInt(bag, "SplitterOrientation", Vertical);
    m_fullDrag = readBool(bag, "ControlFullDrag", false);
    m_enabled = readBool(bag, "Enabled", true);
    m_showBar = readBool(bag, "SplitterShowBar", true);
    m_showGripper = readBool(bag, "SplitterShowGripper", false);
    m_size = readInt(bag, "SplitterSize", 4);
    // 0 stands for a position not yet chosen; showEvent then centres the bar.
    m_position = readInt(bag, "SplitterPosition", 0);
    m_colorAussen = readColor(bag, "SplitterColorAussen", 0x9D999A);
    m_colorInnen = readColor(bag, "SplitterColorInnen", 0xFFFFFF);
    m_gripper1 = readColor(bag, "GripperColor1", 0x9D999A);
    m_gripper2 = readColor(bag, "GripperColor2", 0x9D999A);
    m_backgroundColor = readColor(bag, "BackgroundColor", 0x8000000F);
    m_scaleMode = qint16(bag.ReadProperty(u"ScaleMode"_s, qint16(1)).toInt());
}

void Splitter2::WriteProperties(PropertyBag &bag) const
{
    // The defaults passed in this method equal those ReadProperties falls back on. Change them
    // together, or a value left out on writing could come back as a different one.
    bag.WriteProperty(u"Control1Name"_s, m_name[0], QString());
    bag.WriteProperty(u"Control2Name"_s, m_name[1], QString());
    bag.WriteProperty(u"Control1Visible"_s, m_visible[0]);
    bag.WriteProperty(u"Control2Visible"_s, m_visible[1]);
    bag.WriteProperty(u"Enabled"_s, m_enabled, true);
    bag.WriteProperty(u"ControlFullDrag"_s, m_fullDrag, false);
    bag.WriteProperty(u"SplitterShowBar"_s, m_showBar, true);
    bag.WriteProperty(u"SplitterShowGripper"_s, m_showGripper, false);
    bag.WriteProperty(u"ControlKeepProportion"_s, m_keepProportion, true);
    bag.WriteProperty(u"SplitterOrientation"_s, m_orientation, qint32(Vertical));
    bag.WriteProperty(u"SplitterSize"_s, m_size, qint32(4));
    bag.WriteProperty(u"SplitterPosition"_s, m_position, qint32(0));
    bag.WriteProperty(u"ControlProportion"_s, m_proportion, 0.5f);
    bag.WriteProperty(u"SplitterColorAussen"_s, qint32(m_colorAussen), qint32(0x9D999A));
    bag.WriteProperty(u"SplitterColorInnen"_s, qint32(m_colorInnen), qint32(0xFFFFFF));
    bag.WriteProperty(u"GripperColor1"_s, qint32(m_gripper1), qint32(0x9D999A));
    bag.WriteProperty(u"GripperColor2"_s, qint32(m_gripper2), qint32(0x9D999A));
    bag.WriteProperty(u"Control1MinSize"_s, m_min[0], qint32(21));
    bag.WriteProperty(u"Control1MaxSize"_s, m_max[0], qint32(0));
    bag.WriteProperty(u"Control2MinSize"_s, m_min[1], qint32(21));
    bag.WriteProperty(u"Control2MaxSize"_s, m_max[1], qint32(0));
    bag.WriteProperty(u"BackgroundColor"_s, qint32(m_backgroundColor), qint32(0x8000000F));
    bag.WriteProperty(u"ScaleMode"_s, m_scaleMode, qint16(1));
}

// ---- property assignments -------------------------------------------------

void Splitter2::setControlFullDrag(bool value)
{
    if (value == m_fullDrag)
        return;
    // The overlay serves outline drags only; a full drag moves the panes themselves.
    if (value)
        DestroyBrush();
    else
        CreateBrush();
    m_fullDrag = value;
    notify("ControlFullDrag");
}

void Splitter2::setSplitterOrientation(qint32 value)
{
    if (value == m_orientation)
        return;
    // Must be set before the calls below, which choose the cursor and measure the extent by it.
    // With m_keepProportion on, the same share is then applied to the other axis.
    m_orientation = value;
    DeleteCursorIcon();
    SetCursorIcon();
    UserControl_Resize();
    notify("SplitterOrientation");
}

float Splitter2::ControlProportion()
{
    // A loaded fraction may exceed 1, so reading also corrects the stored value: 1.2 becomes 1.0
    // and is returned as 100.
    if (m_proportion > 1.0f)
        m_proportion = 1.0f;
    return m_proportion * 100.0f;
}

void Splitter2::setControlProportion(float percent)
{
    // An out-of-range percentage falls back to the middle, not to the nearest bound: 120 gives 50,
    // not 100.
    if (percent > 100.0f || percent < 0.0f)
        percent = 50.0f;
    m_proportion = percent / 100.0f;
    UserControl_Resize();
    notify("ControlProportion");
}

void Splitter2::setSplitterPosition(qint32 value)
{
    if (value == m_position)
        return;
    m_position = value;
    const int extent = isVertical() ? width() : height();
    // Assigning 0 asks for the middle: an extent of 320 gives 160.
    if (value == 0)
        m_position = qint32(roundHalfEven(extent / 2.0));
    if (m_position < m_min[0])
        m_position = m_min[0];
    // Past the far edge, the bar is pulled back by the second pane's minimum, and validation then
    // allows for the bar too. With extent 320, value 400, minimum 21 and size 4, this gives 299
    // and validation makes it 295.
    if (extent < m_position)
        m_position = extent - m_min[1];
    ValidateSplitterPosition();
    // Has to precede UserControl_Resize, which recomputes m_position from the fraction when
    // proportions are kept and would otherwise undo the assignment.
    SetProportion();
    UserControl_Resize();
    if (value != 0)
        notify("SplitterPosition");
}

void Splitter2::setSplitterColorAussen(quint32 value)
{
    m_colorAussen = value;
    notify("SplitterColorAussen");
    // Repaints the bar as well: ArrangeControls ends in ShowSplitterbar while both panes are
    // flagged visible.
    ArrangeControls();
}

void Splitter2::setSplitterColorInnen(quint32 value)
{
    m_colorInnen = value;
    notify("SplitterColorInnen");
    ArrangeControls();
}

void Splitter2::setGripperColor1(quint32 value)
{
    m_gripper1 = value;
    notify("GripperColor1");
    ArrangeControls();
}

void Splitter2::setGripperColor2(quint32 value)
{
    m_gripper2 = value;
    notify("GripperColor2");
    ArrangeControls();
}

void Splitter2::setControlKeepProportion(bool value)
{
    // Nothing moves now; the flag is consulted at the next UserControl_Resize.
    m_keepProportion = value;
    notify("ControlKeepProportion");
}

void Splitter2::setSplitterSize(qint32 value)
{
    if (value == m_size)
        return;
    if (value < 0)
        value = 0;
    // A bar of no thickness is only possible next to a fixed pane.
    if (value == 0 && !anyPaneFixed())
        value = 1;
    // Switches the bar off lastingly: a later non-zero size does not turn m_showBar on again.
    if (value == 0)
        setSplitterShowBar(false);
    m_size = value;
    UserControl_Resize();
    notify("SplitterSize");
}

void Splitter2::setMinSize(int pane, qint32 value)
{
    if (value == m_min[pane])
        return;
    // Keeps the minimum from exceeding a set maximum by raising the maximum: with a maximum of
    // 150, a minimum of 200 makes both 200. A maximum of 0 means no limit and stays 0.
    if (m_max[pane] > 0 && m_max[pane] < value) {
        m_max[pane] = value;
        notify(pane == 0 ? "Control1MaxSize" : "Control2MaxSize");
    }
    m_min[pane] = value;
    notify(pane == 0 ? "Control1MinSize" : "Control2MinSize");
    // The fraction is not updated, so a bar pushed aside by a limit can return to its share at a
    // later proportional resize if the limits then allow it.
    ValidateSplitterPosition();
    ArrangeControls();
}

void Splitter2::setMaxSize(int pane, qint32 value)
{
    if (value == m_max[pane])
        return;
    // The mirror of setMinSize: a maximum below the minimum pulls the minimum down. Clearing the
    // maximum with 0 leaves the minimum as it is.
    if (value > 0 && m_min[pane] > 0 && value < m_min[pane]) {
        m_min[pane] = value;
        notify(pane == 0 ? "Control1MinSize" : "Control2MinSize");
    }
    m_max[pane] = value;
    notify(pane == 0 ? "Control1MaxSize" : "Control2MaxSize");
    ValidateSplitterPosition();
    ArrangeControls();
}

void Splitter2::setPaneVisible(int pane, bool value)
{
    if (value == m_visible[pane])
        return;
    m_visible[pane] = value;
    // One pane is always shown.
    if (!value && !m_visible[1 - pane])
        m_visible[pane] = true;
    UserControl_Resize();
    notify(pane == 0 ? "Control1Visible" : "Control2Visible");
}

void Splitter2::setSplitterShowBar(bool value)
{
    // A bar of size 0 has nothing to draw, so a request to show it is stored as false.
    m_showBar = value && m_size != 0;
    notify("SplitterShowBar");
    ArrangeControls();
}

void Splitter2::setSplitterShowGripper(bool value)
{
    m_showGripper = value && m_size != 0;
    notify("SplitterShowGripper");
    ArrangeControls();
}

void Splitter2::setControlEnabled(bool value)
{
    m_enabled = value;
    // Qt also disables the child widgets, so the hosted panes follow. The mouse handlers look at
    // m_enabled itself.
    QWidget::setEnabled(value);
    notify("Enabled");
}

void Splitter2::setSwapControls(bool value)
{
    // Any assignment swaps, False included.
    m_swap = value;
    if (!BothControlsExist())
        return;
    // Only the widgets and their names change places. Limits and visibility flags belong to the
    // pane and stay where they are.
    std::swap(m_control[0], m_control[1]);
    m_name[0] = m_control[0]->objectName();
    m_name[1] = m_control[1]->objectName();
    notify("Control1Name");
    notify("Control2Name");
    UserControl_Resize();
}

void Splitter2::setScaleMode(qint16 value)
{
    m_scaleMode = value;
    notify("ScaleMode");
}

void Splitter2::setBackgroundColor(quint32 value)
{
    m_backgroundColor = value;
    notify("BackgroundColor");
    setSurfaceColor(value);
}

// ---- hosted widgets and layout ---------------------------------------------

bool Splitter2::BothControlsExist() const
{
    return m_control[0] && m_control[1];
}

bool Splitter2::BothControlsVisible() const
{
    // isHidden tells whether a widget was itself hidden, so panes still count as visible while
    // only the splitter or its window is not yet shown.
    return BothControlsExist() && !m_control[0]->isHidden() && !m_control[1]->isHidden();
}

void Splitter2::setControl(int pane, QWidget *control)
{
    const int other = 1 - pane;
    const char *nameKey = pane == 0 ? "Control1Name" : "Control2Name";
    if (QWidget *held = m_control[pane]) {
        // The outgoing widget is hidden but stays a child of its current parent. Assigning a
        // widget of the same name again avoids hiding it, unless it belongs to a control array.
        const bool hide = !control || control->objectName() != held->objectName()
            || layout::isControlArrayMember(control);
        if (hide)
            held->setVisible(false);
    }
    if (!control) {
        m_control[pane] = nullptr;
        m_name[pane].clear();
        notify(nameKey);
        UserControl_Resize();
        return;
    }
    // One widget never sits in both panes; two members of one control array may.
    if (QWidget *o = m_control[other]) {
        // Sameness is judged by object name, so separate panes need different names before they
        // are assigned here.
        if (o->objectName() == control->objectName()
            && !(layout::isControlArrayMember(o) && layout::isControlArrayMember(control)))
            setControl(other, nullptr);
    }
    m_control[pane] = control;
    // Only the window type bits are replaced by Qt::Widget; the other window flags are carried
    // over.
    if (control->isWindow()) {
        // A top-level window is taken in as a child widget.
        control->setParent(this, (control->windowFlags() & ~Qt::WindowType_Mask) | Qt::Widget);
    } else if (control->parentWidget() != this) {
        control->setParent(this);
    }
    // setParent hides a widget, so this has to come after it. If the pane is flagged invisible,
    // ArrangeControls hides it again once both panes exist.
    control->setVisible(true);
    m_name[pane] = control->objectName();
    notify(nameKey);
    UserControl_Resize();
}

void Splitter2::UserControl_Resize()
{
    // With fewer than two panes nothing is laid out and AfterResize is not emitted.
    if (!BothControlsExist())
        return;
    // A share of 0.5 at a width of 320 gives 160. With the flag off, the bar keeps its pixel
    // position and only the limits can move it.
    if (m_keepProportion)
        m_position = qint32(roundHalfEven(double(m_proportion) * (isVertical() ? width() : height())));
    ValidateSplitterPosition();
    ArrangeControls();
    emit AfterResize();
}

void Splitter2::ValidateSplitterPosition()
{
    const qint32 total = isVertical() ? width() : height();
    qint32 p = m_position;
    const qint32 s = m_size;
    // The four limits run from weakest to strongest, as a later one overrides an earlier one. With
    // total 40, size 4, both minimums 21 and p = 18, the second pane's minimum moves p to 15, then
    // the first pane's minimum moves it to 21, leaving the second pane 15.
    if (m_max[1] > 0 && total - p - s > m_max[1])
        p = total - m_max[1] - s;
    if (m_max[0] > 0 && p > m_max[0])
        p = m_max[0];
    if (m_min[1] > 0 && total - p - s < m_min[1])
        p = total - m_min[1] - s;
    if (m_min[0] > 0 && p < m_min[0])
        p = m_min[0];
    m_position = p;
}

void Splitter2::SetProportion()
{
    layout::ControlTrap trap(u"SetProportion"_s, kTitle, true);
    trap.run([&] {
        trap.at(10);
        const int extent = isVertical() ? width() : height();
        // A splitter without extent has no share to compute; the throw skips the assignment, so
        // the previous fraction survives.
        if (extent == 0)
            throw layout::ControlError(11, u"Division by zero"_s);
        m_proportion = float(m_position) / float(extent);
    });
}

void Splitter2::ArrangeControls()
{
    const int w = width();
    const int h = height();
    QWidget *c1 = m_control[0];
    QWidget *c2 = m_control[1];
    auto place = [](QWidget *c, int x, int y, int cw, int ch) {
        // The host refuses a negative size; that move is skipped.
        if (c && cw >= 0 && ch >= 0)
            c->setGeometry(x, y, cw, ch);
    };
    auto show = [](QWidget *c, bool on) {
        if (c)
            c->setVisible(on);
    };
    // Suppresses repainting of half-finished layouts. The former state is put back at the end, so
    // a caller that had updates switched off keeps them off.
    const bool wasEnabled = updatesEnabled();
    setUpdatesEnabled(false);
    // A lone pane fills the whole splitter, and ShowSplitterbar is not called because no bar is
    // exposed.
    if (!m_visible[0]) {
        show(c1, false);
        show(c2, true);
        place(c2, 0, 0, w, h);
    } else if (!m_visible[1]) {
        show(c2, false);
        show(c1, true);
        place(c1, 0, 0, w, h);
    } else {
        show(c1, true);
        show(c2, true);
        // At width 320 with p = 158 and q = 4, the first pane covers 0 to 157, the bar 158 to 161,
        // and the second pane starts at 162 with width 158.
        const int p = m_position;
        const int q = m_size;
        if (!isVertical()) {
            place(c2, 0, p + q, w, h - (p + q));
            place(c1, 0, 0, w, p);
        } else {
            place(c2, p + q, 0, w - (p + q), h);
            place(c1, 0, 0, p, h);
        }
        // Comes after the placing because the bar is drawn from the panes' actual geometry.
        ShowSplitterbar();
    }
    setUpdatesEnabled(wasEnabled);
}

// ---- surface and painting -------------------------------------------------

void Splitter2::setSurfaceColor(quint32 oleColor)
{
    // A new colour erases what was drawn on the surface.
    m_surfaceColor = oleColor;
    // This wipes the bar and gripper too. A caller that wants them kept visible must call
    // ShowSplitterbar next, as the mouse handlers do.
    m_surface.fill(layout::toQColor(oleColor));
    update();
}

void Splitter2::ShowSplitterbar()
{
    const int t = m_twipsPerPixel;
    const bool shown = BothControlsExist() && m_visible[0] && m_visible[1];
    bool drew = false;
    QPainter p(&m_surface);
    auto clear = [&] { p.fillRect(m_surface.rect(), layout::toQColor(m_surfaceColor)); };
    // Pixel measures are turned into twips here and back into pixels by lineTwips, so that the
    // gripper can use fixed twip offsets.
    const double wc = double(width()) * t;
    const double hc = double(height()) * t;
    if (m_showBar && shown) {
        const double w1 = double(m_control[0]->width()) * t;
        const double h1 = double(m_control[0]->height()) * t;
        const double l2 = double(m_control[1]->x()) * t;
        const double t2 = double(m_control[1]->y()) * t;
        if (isVertical()) {
            const double y = double(roundHalfEven(hc));
            lineTwips(p, t, w1, 0, w1, y, m_colorAussen);
            // The inner lines fill what the two outer ones leave. With size 4 and a first pane 158
            // wide, the outer lines are at 158 and 161 and the inner ones at 159 and 160. Size 2
            // has no inner line, and size 1 has just the first outer one.
            for (int i = 1; m_size > 2 && i <= m_size - 2; ++i)
                lineTwips(p, t, w1 + i * t, 0, w1 + i * t, y, m_colorInnen);
            if (m_size > 1)
                lineTwips(p, t, l2 - t, 0, l2 - t, y, m_colorAussen);
        } else {
            const double x = double(roundHalfEven(wc));
            lineTwips(p, t, 0, h1, x, h1, m_colorAussen);
            for (int i = 1; m_size > 2 && i <= m_size - 2; ++i)
                lineTwips(p, t, 0, h1 + i * t, x, h1 + i * t, m_colorInnen);
            if (m_size > 1)
                lineTwips(p, t, 0, t2 - t, x, t2 - t, m_colorAussen);
        }
        drew = true;
    }
    // Removes a bar drawn earlier. It has to happen before the gripper is drawn, or it would erase
    // that as well.
    if (!m_showBar)
        clear();
    if (m_showGripper && shown) {
        const double w1 = double(m_control[0]->width()) * t;
        const double h1 = double(m_control[0]->height()) * t;
        // Offsets are twips and deliberately not scaled: nine groups over 540 twips.
        const double o = double(roundHalfEven((isVertical() ? hc : wc) / 2.0 - 270.0));
        // Groups start every 60 twips along the bar, centred on it. For a length of 4500 twips, o
        // is 2250 - 270 = 1980 and the last group starts at 2460.
        for (int k = 0; k < 9; ++k) {
            const double x0 = isVertical() ? w1 : o + 60.0 * k;
            const double y0 = isVertical() ? o + 60.0 * k : h1;
            // Hovering mirrors the mark: the full-length line moves from offset 15 to offset 30,
            // and the line split between two colours takes its place.
            if (!m_hover) {
                lineTwips(p, t, x0 + 15, y0 + 30, x0 + 15, y0, m_gripper1);
                lineTwips(p, t, x0 + 30, y0 + 15, x0 + 30, y0, m_gripper1);
                lineTwips(p, t, x0 + 30, y0 + 30, x0 + 30, y0 + 15, m_gripper2);
            } else {
                lineTwips(p, t, x0 + 30, y0 + 30, x0 + 30, y0, m_gripper1);
                lineTwips(p, t, x0 + 15, y0 + 30, x0 + 15, y0 + 15, m_gripper1);
                lineTwips(p, t, x0 + 15, y0 + 15, x0 + 15, y0, m_gripper2);
            }
        }
    }
    if (!m_showGripper && !m_showBar && !drew)
        clear();
    p.end();
    update();
}

void Splitter2::paintEvent(QPaintEvent *event)
{
    // Rectangle by rectangle, each its own clip: under the whole region (the
    // bar between two panes) the picture would go through the painter's
    // general path row by row, and Qt hands such rows to its thread pool.
    QPainter p(this);
    for (const QRect &r : event->region()) {
        p.setClipRect(r);
        p.drawImage(r.topLeft(), m_surface, r);
    }
}

void Splitter2::resizeEvent(QResizeEvent *event)
{
    // The back image keeps its drawing; new room shows the surface colour.
    QImage grown(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    grown.fill(layout::toQColor(m_surfaceColor));
    {
        // The new image is at least 1 by 1, since a painter cannot begin on a null image. When the
        // widget shrinks, the part of the drawing outside the new size is lost.
        QPainter p(&grown);
        p.drawImage(0, 0, m_surface);
    }
    m_surface = std::move(grown);
    QWidget::resizeEvent(event);
    // The layout draws the bar on m_surface, so the new image must already be in place.
    UserControl_Resize();
}

void Splitter2::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, for instance when a minimised window is
    // restored; the setup below is only for shows made by the program.
    if (event->spontaneous())
        return;
    {
        // The instance's name, seen only where no pane covers the surface.
        QPainter p(&m_surface);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QPoint(0, fontMetrics().ascent()), displayName());
    }
    if (!m_fullDrag)
        CreateBrush();
    SetCursorIcon();
    QList<QWidget *> contained;
    for (QWidget *c : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!c->isWindow())
            contained.append(c);
    }
    if (contained.size() == 2) {
        // Exactly two direct child widgets are adopted, in child order, and only if neither pane
        // was assigned before.
        if (!m_control[0] && !m_control[1]) {
            m_control[0] = contained[0];
            m_control[1] = contained[1];
        }
        for (int i = 0; i < 2; ++i)
            m_name[i] = m_control[i] ? m_control[i]->objectName() : QString();
        notify("Control1Name");
        notify("Control2Name");
    }
    // Centres a bar that has no position yet, allowing for its thickness: (320 - 4) / 2 = 158.
    if (m_position == 0 && BothControlsExist()) {
        const double extentTwips = double(isVertical() ? width() : height()) * m_twipsPerPixel;
        m_position
            = qint32(roundHalfEven((extentTwips - double(m_size) * m_twipsPerPixel) / 2.0 / m_twipsPerPixel));
    }
    // UserControl_Resize is not used here, so this step neither applies the fraction nor emits
    // AfterResize.
    ValidateSplitterPosition();
    ArrangeControls();
}

// ---- outline, cursor and mouse -------------------------------------------

void Splitter2::CreateBrush()
{
    DestroyBrush();
    // The overlay has no parent widget, so m_outline alone owns it. It stays hidden until the
    // first invert.
    m_outline = std::make_unique<OutlineOverlay>();
}

void Splitter2::DestroyBrush()
{
    m_outline.reset();
}

void Splitter2::SetCursorIcon()
{
    // Only picks the shape, across the direction of the bar; mouseMoveEvent puts it on the widget.
    m_sizeCursor = isVertical() ? Qt::SplitHCursor : Qt::SplitVCursor;
    m_cursorHeld = true;
}

void Splitter2::DeleteCursorIcon()
{
    m_cursorHeld = false;
    unsetCursor();
}

void Splitter2::DrawSplitterMover()
{
    // Each call toggles, so the same m_outlineRect must be passed once to show and once to erase.
    // Changing the rectangle in between would move the outline instead of removing it.
    if (m_outline)
        m_outline->invert(m_outlineRect);
}

void Splitter2::setOutlineRect()
{
    // The overlay is a top-level window and needs global coordinates.
    const QRect window(mapToGlobal(QPoint(0, 0)), size());
    if (isVertical())
        m_outlineRect = QRect(window.left() + m_position, window.top(), m_size, window.height());
    else
        m_outlineRect = QRect(window.left(), window.top() + m_position, window.width(), m_size);
}

qint32 Splitter2::dragPosition(const QPoint &cursor) const
{
    // Measured from the press, so the bar does not jump to the pointer: a start at 158, pressed at
    // 500 and now at 530, gives 188. The result is not yet clamped.
    return m_dragStartPosition + (isVertical() ? cursor.x() - m_dragStart.x() : cursor.y() - m_dragStart.y());
}

void Splitter2::mousePressEvent(QMouseEvent *event)
{
    // The second test on buttons() refuses a drag that begins while another button is held.
    if (!m_enabled || event->button() != Qt::LeftButton || event->buttons() != Qt::LeftButton)
        return;
    if (!BothControlsVisible() || anyPaneFixed())
        return;
    float x = float(event->position().x() * m_twipsPerPixel);
    float y = float(event->position().y() * m_twipsPerPixel);
    bool cancel = false;
    // The pointer position is passed in twips. cancel is read right after the emit, so only a
    // handler that runs within it can stop the drag.
    emit BeforeSplit(x, y, cancel);
    if (cancel)
        return;
    m_drag = true;
    m_dragStart = event->globalPosition().toPoint();
    m_dragStartPosition = m_position;
    if (!m_fullDrag) {
        setOutlineRect();
        DrawSplitterMover();
    }
}

void Splitter2::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_enabled || !BothControlsVisible())
        return;
    if (!anyPaneFixed()) {
        // Beyond the far side of a vertical bar, the plain colour and normal cursor return. With a
        // first pane of 158 and size 4, that is any x above 162.
        if (!m_drag && isVertical() && event->position().x() > m_control[0]->width() + m_size) {
            setSurfaceColor(m_backgroundColor);
            ShowSplitterbar();
            DeleteCursorIcon();
            return;
        }
        setCursor(m_sizeCursor);
        // Runs once per visit, until MouseLeave clears the flag. m_hover is set before drawing
        // because ShowSplitterbar picks the gripper look by it.
        if (!m_hover) {
            m_hover = true;
            MouseTrack::StartMouseTrack(this, this, this);
            setSurfaceColor(layout::kColor3DLight);
            ShowSplitterbar();
        }
    }
    if (!m_drag)
        return;
    const QPoint cursor = event->globalPosition().toPoint();
    // Erases the old outline while m_outlineRect still holds the rectangle it was drawn at; the
    // new one is drawn at the end.
    if (!m_fullDrag)
        DrawSplitterMover();
    m_position = dragPosition(cursor);
    ValidateSplitterPosition();
    // The panes follow live, but the fraction and AfterResize wait for the release.
    if (m_fullDrag) {
        ArrangeControls();
        return;
    }
    setOutlineRect();
    DrawSplitterMover();
}

void Splitter2::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_enabled || !BothControlsVisible() || !m_drag)
        return;
    const QPoint cursor = event->globalPosition().toPoint();
    // The rectangle is unchanged since the last draw, so this toggle removes the outline.
    if (!m_fullDrag)
        DrawSplitterMover();
    m_position = dragPosition(cursor);
    ValidateSplitterPosition();
    ArrangeControls();
    // Stores the dragged share after clamping, so later resizes keep it: 188 of 320 is 0.5875.
    SetProportion();
    emit AfterResize();
    m_drag = false;
}

void Splitter2::MouseLeave()
{
    // Cleared first, so that the gripper is drawn in its normal look and the next move over the
    // bar starts tracking again; MouseTrack has already ended its own by the time it calls here.
    m_hover = false;
    setSurfaceColor(m_backgroundColor);
    ShowSplitterbar();
}

} // namespace velmor
