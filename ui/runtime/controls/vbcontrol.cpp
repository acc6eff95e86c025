/*
 * Supplies colours, fonts, state and wheel handling for controls as free functions on a widget.
 * Nothing is stored here: values live in the widget's palette, font, attributes and dynamic
 * properties. The colour functions find their palette entry through backRole and foreRole, so a
 * control should set its roles before its colours are used. For the wheel, takeWheelWithFocusOnly
 * sets the focus policy once and wheelStaysHere is asked for each event.
 */
#include "ui/runtime/controls/vbcontrol.h"

#include "platform/gui/olecolor.h"

#include <QWheelEvent>
#include <QWidget>

namespace velmor::vb {

namespace {

// The palette roles a control's back and fore colours paint: the base of an
// edit or list, else the window behind a label or button.
QPalette::ColorRole backRole(const QWidget *w)
{
    return w->backgroundRole() == QPalette::Base ? QPalette::Base : QPalette::Window;
}

QPalette::ColorRole foreRole(const QWidget *w)
{
    return w->foregroundRole() == QPalette::Text ? QPalette::Text : QPalette::WindowText;
}

} // namespace

bool enabled(const QWidget *w)
{
    // Reads the widget's own setting: a control in a disabled frame still counts as enabled, where
    // isEnabled() would say no.
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

void setEnabledAll(QWidget *w, bool on)
{
    w->setEnabled(on);
    const auto children = w->findChildren<QWidget *>();
    // Each child gets a setting of its own, so enabling just the parent later does not bring them
    // back.
    for (QWidget *child : children)
        child->setEnabled(on);
}

bool visible(const QWidget *w)
{
    // True also for a control on a hidden page, where isVisible() would be false.
    return !w->isHidden();
}

void setVisible(QWidget *w, bool on)
{
    w->setVisible(on);
}

qint64 backColor(const QWidget *w)
{
    return QColorToOleColor(w->palette().color(backRole(w)));
}

void setBackColor(QWidget *w, qint64 oleColor)
{
    QPalette p = w->palette();
    const QColor c = OleColorToQColor(quint32(oleColor), p);
    p.setColor(backRole(w), c);
    // Buttons paint their face with the Button role.
    if (backRole(w) == QPalette::Window)
        p.setColor(QPalette::Button, c);
    w->setPalette(p);
    // Without this a label, for one, would not fill its background and the new colour would not
    // show.
    w->setAutoFillBackground(true);
}

qint64 foreColor(const QWidget *w)
{
    return QColorToOleColor(w->palette().color(foreRole(w)));
}

void setForeColor(QWidget *w, qint64 oleColor)
{
    QPalette p = w->palette();
    const QColor c = OleColorToQColor(quint32(oleColor), p);
    p.setColor(foreRole(w), c);
    // Labels, buttons and edits draw their text with different roles, so all three are set.
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

QString fontName(const QWidget *w)
{
    return w->font().family();
}

void setFontName(QWidget *w, const QString &name)
{
    QFont f = w->font();
    f.setFamily(name);
    w->setFont(f);
}

double fontSize(const QWidget *w)
{
    // Gives -1 for a font whose size was set in pixels.
    return w->font().pointSizeF();
}

void setFontSize(QWidget *w, double points)
{
    // QFont does not accept a point size of 0 or less.
    if (points <= 0)
        return;
    QFont f = w->font();
    f.setPointSizeF(points);
    w->setFont(f);
}

bool fontBold(const QWidget *w)
{
    return w->font().bold();
}

void setFontBold(QWidget *w, bool bold)
{
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

qint32 buttonOf(Qt::MouseButtons buttons)
{
    // The bits add up: left and middle together give 1 | 4 = 5.
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0)
        | (buttons & Qt::MiddleButton ? 4 : 0);
}

qint32 shiftOf(Qt::KeyboardModifiers modifiers)
{
    // Shift with Ctrl gives 1 | 2 = 3.
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
        | (modifiers & Qt::AltModifier ? 4 : 0);
}

void takeWheelWithFocusOnly(QWidget *w)
{
    // Not WheelFocus: a wheel turned over the control must not give it the focus.
    w->setFocusPolicy(Qt::StrongFocus);
}

bool wheelStaysHere(const QWidget *w, QWheelEvent *e)
{
    if (w->hasFocus())
        return true;
    // Ignored, the event goes on to the parents, up to the page's scroll area.
    e->ignore();
    return false;
}

void setTag(QObject *control, const QString &tag)
{
    control->setProperty("Tag", tag);
}

void setIndex(QObject *control, qint32 index)
{
    control->setProperty("Index", index);
}

qint32 indexOf(const QObject *control)
{
    const QVariant v = control->property("Index");
    // -1 tells a control without an index from one with index 0.
    return v.isValid() ? v.toInt() : -1;
}

} // namespace velmor::vb
