#pragma once

#include <QString>
#include <QtGlobal>

class QObject;
class QWheelEvent;
class QWidget;

namespace velmor::vb {

// What every control class shares, late-bound by name as the windows use it:
// Enabled (set on every child as well, each time), Visible, BackColor and
// ForeColor as OLE colours (system colours 0x80000000 | n allowed), ToolTipText
// and the font. A class takes these with VELMOR_VB_CONTROL in its body.
bool enabled(const QWidget *w);
void setEnabledAll(QWidget *w, bool on);
bool visible(const QWidget *w);
void setVisible(QWidget *w, bool on);
qint64 backColor(const QWidget *w);
void setBackColor(QWidget *w, qint64 oleColor);
qint64 foreColor(const QWidget *w);
void setForeColor(QWidget *w, qint64 oleColor);
QString fontName(const QWidget *w);
void setFontName(QWidget *w, const QString &name);
double fontSize(const QWidget *w);
void setFontSize(QWidget *w, double points);
bool fontBold(const QWidget *w);
void setFontBold(QWidget *w, bool bold);

// The mouse button (1 left, 2 right, 4 middle) and shift state (1 Shift, 2 Ctrl, 4 Alt)
// that mouse and key events pass.
qint32 buttonOf(Qt::MouseButtons buttons);
qint32 shiftOf(Qt::KeyboardModifiers modifiers);

// Value controls (combo, number, date boxes, sliders) sit on scrolling pages:
// they take the wheel only while they have the focus, and without it pass it
// on to the page. takeWheelWithFocusOnly in the constructor; the wheel event
// goes to the base class only when wheelStaysHere says so.
void takeWheelWithFocusOnly(QWidget *w);
bool wheelStaysHere(const QWidget *w, QWheelEvent *e);

// The translation Tag of a control: caption id, "T", tooltip id ("-" for none).
void setTag(QObject *control, const QString &tag);

// Members of a control array answer to Index; the others have none.
void setIndex(QObject *control, qint32 index);
// The control's Index, or -1 outside an array.
qint32 indexOf(const QObject *control);

} // namespace velmor::vb

// moc expands this: the properties a window may set on any control by name.
// clang-format off
#define VELMOR_VB_CONTROL                                                                                   \
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledAll)                                               \
    Q_PROPERTY(bool Visible READ Visible WRITE setVisibleFlag)                                              \
    Q_PROPERTY(qint64 BackColor READ BackColor WRITE setBackColor)                                          \
    Q_PROPERTY(qint64 ForeColor READ ForeColor WRITE setForeColor)                                          \
    Q_PROPERTY(QString ToolTipText READ toolTip WRITE setToolTip)                                           \
    Q_PROPERTY(QString FontName READ FontName WRITE setFontName)                                            \
    Q_PROPERTY(double FontSize READ FontSize WRITE setFontSize)                                             \
    Q_PROPERTY(bool FontBold READ FontBold WRITE setFontBold)                                               \
public:                                                                                                     \
    bool Enabled() const { return velmor::vb::enabled(this); }                                              \
    void setEnabledAll(bool on) { velmor::vb::setEnabledAll(this, on); }                                    \
    bool Visible() const { return velmor::vb::visible(this); }                                              \
    void setVisibleFlag(bool on) { velmor::vb::setVisible(this, on); }                                      \
    qint64 BackColor() const { return velmor::vb::backColor(this); }                                        \
    void setBackColor(qint64 c) { velmor::vb::setBackColor(this, c); }                                      \
    qint64 ForeColor() const { return velmor::vb::foreColor(this); }                                        \
    void setForeColor(qint64 c) { velmor::vb::setForeColor(this, c); }                                      \
    QString FontName() const { return velmor::vb::fontName(this); }                                         \
    void setFontName(const QString &n) { velmor::vb::setFontName(this, n); }                                \
    double FontSize() const { return velmor::vb::fontSize(this); }                                          \
    void setFontSize(double p) { velmor::vb::setFontSize(this, p); }                                        \
    bool FontBold() const { return velmor::vb::fontBold(this); }                                            \
    void setFontBold(bool b) { velmor::vb::setFontBold(this, b); }                                          \
                                                                                                            \
private:
// clang-format on
