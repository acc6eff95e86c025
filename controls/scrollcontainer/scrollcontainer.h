/*
 * Declares a widget whose properties can be reached by name through Qt's meta-object system and
 * stored in a PropertyBag. Setters write a field, apply it and then report the property's name
 * with propertyChanged. The private layout methods turn those fields and the size of the box into
 * bar positions, ranges and the place of the box. As an ISubclassEvent the class also receives its
 * own events ahead of its normal handlers.
 */
#pragma once

#include "controls/common/propertybag.h"
#include "controls/scrollcontainer/isubclassevent.h"

#include <QPointer>
#include <QWidget>

class QScrollBar;

namespace velmor {

// Hosts one picture box and scrolls it with a vertical and a horizontal bar,
// a corner box where they meet, and the mouse wheel. Lengths and scroll
// values are twips; the host calls ResizeControl after changing the box's size.
class ScrollContainer : public QWidget, public ISubclassEvent
{
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE setControlEnabled)
    Q_PROPERTY(QWidget *ControledPictureBox READ ControledPictureBox WRITE setControledPictureBox)
    Q_PROPERTY(qint32 Appearance READ Appearance WRITE setAppearance)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(qint32 BackStyle READ BackStyle WRITE setBackStyle)
    Q_PROPERTY(qint32 BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(qint32 ScrollBarHorizontal READ ScrollBarHorizontal WRITE setScrollBarHorizontal)
    Q_PROPERTY(bool ScrollBarHorizontalVisible READ ScrollBarHorizontalVisible)
    Q_PROPERTY(qint32 ScrollBarVerticle READ ScrollBarVerticle WRITE setScrollBarVerticle)
    Q_PROPERTY(bool ScrollBarVerticalVisible READ ScrollBarVerticalVisible)
    Q_PROPERTY(qint32 hwnd READ hwnd WRITE sethwnd)
    Q_PROPERTY(bool RightToLeft READ RightToLeft WRITE setRightToLeft)

public:
    // Values 0 and 2 put the bar at the top or left, 1 and 3 at the bottom or right; 0 and 1 show
    // it in each layout, 2 and 3 only when the box does not fit. The numbers are stored by
    // WriteProperties, so renumbering would change the meaning of saved settings. A number outside
    // the list acts like Never.
    enum enumScrollBar : qint32 {
        AlwaysTopOrLeft = 0,
        AlwaysBottomOrRight = 1,
        AutomaticTopOrLeft = 2,
        AutomaticBottomOrRight = 3,
        Never = 4
    };
    Q_ENUM(enumScrollBar)
    enum enumAppearance : qint32 { Flat = 0, a3D = 1 };
    Q_ENUM(enumAppearance)
    enum enumBackStyle : qint32 { Transparent = 0, Opaque = 1 };
    Q_ENUM(enumBackStyle)
    enum enumBorderStyle : qint32 { None = 0, FixedSingle = 1 };
    Q_ENUM(enumBorderStyle)

    explicit ScrollContainer(QWidget *parent = nullptr);
    ~ScrollContainer() override;

    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    Q_INVOKABLE void About();
    Q_INVOKABLE void Refresh() { update(); }
    // Lays out again after the host changed the picture box's size.
    Q_INVOKABLE void ResizeControl() { ArrangeScrollBars(); }

    bool Enabled() const { return isEnabled(); }
    void setControlEnabled(bool value);
    // Null before a box is assigned and after the box has been deleted.
    QWidget *ControledPictureBox() const { return m_box; }
    // Makes the box a child of this control, which then deletes it along with itself. A replaced
    // box is hidden but stays a child, so it can be assigned again. Null leaves the control empty.
    void setControledPictureBox(QWidget *box);
    qint32 Appearance() const { return m_appearance; }
    void setAppearance(qint32 value);
    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 value);
    qint32 BackStyle() const { return m_backStyle; }
    void setBackStyle(qint32 value);
    qint32 BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(qint32 value);
    qint32 ScrollBarHorizontal() const { return m_modeH; }
    void setScrollBarHorizontal(qint32 value);
    bool ScrollBarHorizontalVisible() const;
    qint32 ScrollBarVerticle() const { return m_modeV; }
    void setScrollBarVerticle(qint32 value);
    bool ScrollBarVerticalVisible() const;
    // A stored number only, not a window handle.
    qint32 hwnd() const { return m_hwnd; }
    void sethwnd(qint32 value);
    bool RightToLeft() const { return m_rightToLeft; }
    void setRightToLeft(bool value);

    // The bars and the corner belong to this control. Setting a value on a bar scrolls the box,
    // but range and steps are overwritten by the next layout.
    QScrollBar *verticalBar() const { return m_vscroll; }
    QScrollBar *horizontalBar() const { return m_hscroll; }
    QWidget *corner() const { return m_corner; }

    qint32 ProcessMessage(const QString &Key, QObject *hwnd, QEvent *Message, enumSubclassActions &Action,
        bool &WantReturnMsg, qint32 ReturnValue) override;

signals:
    // After every layout that a size change of the control caused.
    void Resize();
    // Emitted by a setter even when the value is the same as before, and not emitted by
    // ReadProperties.
    void propertyChanged(const QString &name);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void notify(const char *name);
    void ArrangeScrollBars();
    // Works out the position afresh from the bars and the border, so repeated calls do no harm.
    void MovePictureBox();
    void applyBackColor();
    int borderOffset() const;
    bool barAtLeft() const;
    bool barAtTop() const;

    QScrollBar *m_vscroll;
    QScrollBar *m_hscroll;
    QWidget *m_corner;
    // A guarded pointer, because the host may delete the box while it is shown here.
    QPointer<QWidget> m_box;
    quint32 m_backColor = 0xFFFFFF;
    // These starting values equal the defaults in ReadProperties; 3 is AutomaticBottomOrRight.
    qint32 m_modeV = AutomaticBottomOrRight;
    qint32 m_modeH = AutomaticBottomOrRight;
    bool m_rightToLeft = false;
    qint32 m_hwnd = 0;
    // ArrangeScrollBars calculates with this number and m_borderStyle: (1 + 2) * 1 takes 3 pixels
    // off for a 3-D border, (0 + 2) * 1 takes 2 for a flat one, and a border style of 0 takes
    // none.
    qint32 m_appearance = a3D;
    qint32 m_backStyle = Opaque;
    qint32 m_borderStyle = FixedSingle;
};

} // namespace velmor
