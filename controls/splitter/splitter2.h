/*
 * Declares a widget that hosts up to two other widgets and divides its rectangle between them at a
 * movable bar. State that exists once per pane sits in two-element arrays, and the numbered
 * property functions forward to shared private ones with index 0 or 1, so both panes follow the
 * same rules. The minimum and maximum of each pane bound the bar's position, whether that comes
 * from a property, a resize or a drag. A drag runs from press through moves to release and keeps
 * its starting point in fields between those events. Painting goes through a stored image, which
 * callers can also read.
 */
#pragma once

#include "controls/common/propertybag.h"
#include "controls/splitter/imousetrack.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace velmor {

class OutlineOverlay;

// A bar that divides its rectangle between two hosted widgets: Control1 left
// of a vertical bar or above a horizontal one, Control2 right of it or below.
// Positions and limits are pixels; colours are OLE colours. The splitter
// references the widgets it hosts and never owns them.
class Splitter2 : public QWidget, public IMouseTrack
{
    Q_OBJECT
    Q_PROPERTY(qint64 hWnd READ hWnd)
    Q_PROPERTY(bool ControlFullDrag READ ControlFullDrag WRITE setControlFullDrag)
    Q_PROPERTY(qint32 SplitterOrientation READ SplitterOrientation WRITE setSplitterOrientation)
    Q_PROPERTY(float ControlProportion READ ControlProportion WRITE setControlProportion)
    Q_PROPERTY(qint32 SplitterPosition READ SplitterPosition WRITE setSplitterPosition)
    Q_PROPERTY(quint32 SplitterColorAussen READ SplitterColorAussen WRITE setSplitterColorAussen)
    Q_PROPERTY(quint32 SplitterColorInnen READ SplitterColorInnen WRITE setSplitterColorInnen)
    Q_PROPERTY(quint32 GripperColor1 READ GripperColor1 WRITE setGripperColor1)
    Q_PROPERTY(quint32 GripperColor2 READ GripperColor2 WRITE setGripperColor2)
    Q_PROPERTY(bool ControlKeepProportion READ ControlKeepProportion WRITE setControlKeepProportion)
    Q_PROPERTY(qint32 SplitterSize READ SplitterSize WRITE setSplitterSize)
    Q_PROPERTY(qint32 Control1MaxSize READ Control1MaxSize WRITE setControl1MaxSize)
    Q_PROPERTY(qint32 Control2MaxSize READ Control2MaxSize WRITE setControl2MaxSize)
    Q_PROPERTY(qint32 Control1MinSize READ Control1MinSize WRITE setControl1MinSize)
    Q_PROPERTY(qint32 Control2MinSize READ Control2MinSize WRITE setControl2MinSize)
    Q_PROPERTY(bool Control1Visible READ Control1Visible WRITE setControl1Visible)
    Q_PROPERTY(bool Control2Visible READ Control2Visible WRITE setControl2Visible)
    Q_PROPERTY(bool SplitterShowBar READ SplitterShowBar WRITE setSplitterShowBar)
    Q_PROPERTY(bool SplitterShowGripper READ SplitterShowGripper WRITE setSplitterShowGripper)
    Q_PROPERTY(QString Control1Name READ Control1Name)
    Q_PROPERTY(QString Control2Name READ Control2Name)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setControlEnabled)
    Q_PROPERTY(bool SwapControls READ SwapControls WRITE setSwapControls)
    Q_PROPERTY(QWidget *Control1 READ Control1 WRITE SetControl1)
    Q_PROPERTY(QWidget *Control2 READ Control2 WRITE SetControl2)
    Q_PROPERTY(qint16 ScaleMode READ ScaleMode WRITE setScaleMode)
    Q_PROPERTY(quint32 BackgroundColor READ BackgroundColor WRITE setBackgroundColor)

public:
    // The numbers are what a property bag stores: a saved orientation of 1 reads back as
    // Horizontal. Renumbering them would change the meaning of saved settings.
    enum OrientationConstants : qint32 { Horizontal = 1, Vertical = 2 };
    Q_ENUM(OrientationConstants)

    // A new instance: the values a newly placed splitter has, 320 x 240 pixels.
    explicit Splitter2(QWidget *parent = nullptr);
    // Must be defined where OutlineOverlay is a complete type, because destroying m_outline
    // deletes one. Defaulting it in this header would not compile with the forward declaration
    // alone.
    ~Splitter2() override;

    // Stored properties; reading applies nothing until the splitter is shown.
    void ReadProperties(const PropertyBag &bag);
    // The order in which keys are written, and which keys are written, is part of the contract
    // that the persistence test checks.
    void WriteProperties(PropertyBag &bag) const;

    qint64 hWnd() const;
    bool ControlFullDrag() const { return m_fullDrag; }
    void setControlFullDrag(bool value);
    qint32 SplitterOrientation() const { return m_orientation; }
    void setSplitterOrientation(qint32 value);
    // A percentage from 0 to 100, whereas m_proportion starts out as the fraction 0.5. Assigning
    // 150 or -1 reads back as 50.
    float ControlProportion();
    void setControlProportion(float percent);
    qint32 SplitterPosition() const { return m_position; }
    // Zero asks for the centre; another value is clamped to the pane limits. In 100 pixels with a
    // 4 pixel bar and minimums of 21, 90 becomes 75 and 5 becomes 21.
    void setSplitterPosition(qint32 value);
    quint32 SplitterColorAussen() const { return m_colorAussen; }
    void setSplitterColorAussen(quint32 value);
    quint32 SplitterColorInnen() const { return m_colorInnen; }
    void setSplitterColorInnen(quint32 value);
    quint32 GripperColor1() const { return m_gripper1; }
    void setGripperColor1(quint32 value);
    quint32 GripperColor2() const { return m_gripper2; }
    void setGripperColor2(quint32 value);
    bool ControlKeepProportion() const { return m_keepProportion; }
    void setControlKeepProportion(bool value);
    qint32 SplitterSize() const { return m_size; }
    // Values below 1 become 1 unless a pane is fixed. With a fixed pane 0 is accepted, and the bar
    // display then goes off and stays off.
    void setSplitterSize(qint32 value);
    qint32 Control1MaxSize() const { return m_max[0]; }
    // The public names count panes from 1, the arrays and private functions from 0.
    void setControl1MaxSize(qint32 value) { setMaxSize(0, value); }
    qint32 Control2MaxSize() const { return m_max[1]; }
    void setControl2MaxSize(qint32 value) { setMaxSize(1, value); }
    qint32 Control1MinSize() const { return m_min[0]; }
    void setControl1MinSize(qint32 value) { setMinSize(0, value); }
    qint32 Control2MinSize() const { return m_min[1]; }
    void setControl2MinSize(qint32 value) { setMinSize(1, value); }
    bool Control1Visible() const { return m_visible[0]; }
    void setControl1Visible(bool value) { setPaneVisible(0, value); }
    bool Control2Visible() const { return m_visible[1]; }
    void setControl2Visible(bool value) { setPaneVisible(1, value); }
    bool SplitterShowBar() const { return m_showBar; }
    void setSplitterShowBar(bool value);
    bool SplitterShowGripper() const { return m_showGripper; }
    void setSplitterShowGripper(bool value);
    QString Control1Name() const { return m_name[0]; }
    QString Control2Name() const { return m_name[1]; }
    bool Enabled() const { return m_enabled; }
    // Named apart from QWidget::setEnabled, which does not store or notify.
    void setControlEnabled(bool value);
    bool SwapControls() const { return m_swap; }
    // Works as a command: assigning either value exchanges the two widgets, while the bar stays
    // where it is.
    void setSwapControls(bool value);
    QWidget *Control1() const { return m_control[0]; }
    QWidget *Control2() const { return m_control[1]; }
    void SetControl1(QWidget *control) { setControl(0, control); }
    void SetControl2(QWidget *control) { setControl(1, control); }
    qint16 ScaleMode() const { return m_scaleMode; }
    void setScaleMode(qint16 value);
    quint32 BackgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(quint32 value);

    // Re-lays out the panes; raises AfterResize when both panes hold a widget.
    Q_INVOKABLE void UserControl_Resize();

    // What the splitter's surface shows (the bar strip, where no pane covers it).
    const QImage &surface() const { return m_surface; }
    bool isHovering() const { return m_hover; }
    bool isDragging() const { return m_drag; }
    // The drag outline, while one is on the screen; null otherwise.
    QWidget *outline() const;

    // Replaces the modal error box of this library (tests).
    using ErrorBox = std::function<void(const QString &title, const QString &text)>;
    // Static, so one box serves all splitters in the process. The returned previous box lets a
    // caller put it back afterwards.
    static ErrorBox setErrorBox(ErrorBox box);

signals:
    // Before a drag starts; x and y in twips of the splitter. Connect directly.
    void BeforeSplit(float &x, float &y, bool &bCancel);
    // During a drag this comes once, at the release, and not for the moves, even when the panes
    // follow the pointer live.
    void AfterResize();
    // A persisted property changed (its name), so that a designer saves again.
    void propertyChanged(const QString &name);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void MouseLeave() override;

private:
    // Compares with Horizontal only, so a value other than 1 lays out as vertical.
    bool isVertical() const { return m_orientation != Horizontal; }
    // Equal limits leave the pane a single possible size: the default minimum of 21 with a maximum
    // of 21 fixes it. A drag does not start while a pane is fixed.
    bool paneFixed(int pane) const { return m_min[pane] == m_max[pane]; }
    bool anyPaneFixed() const { return paneFixed(0) || paneFixed(1); }
    bool BothControlsExist() const;
    bool BothControlsVisible() const;
    void setControl(int pane, QWidget *control);
    void setMinSize(int pane, qint32 value);
    void setMaxSize(int pane, qint32 value);
    void setPaneVisible(int pane, bool value);
    void notify(const char *name);
    void ValidateSplitterPosition();
    void SetProportion();
    void ArrangeControls();
    void ShowSplitterbar();
    void setSurfaceColor(quint32 oleColor);
    void CreateBrush();
    void DestroyBrush();
    void SetCursorIcon();
    void DeleteCursorIcon();
    void DrawSplitterMover();
    void setOutlineRect();
    // The bar keeps its distance from the pointer. Pressed at 102 with the bar at 100, a pointer
    // at 152 gives 100 + (152 - 102) = 150, before the limits apply.
    qint32 dragPosition(const QPoint &cursor) const;
    QString displayName() const;

    // QPointer turns null when a hosted widget is destroyed elsewhere, so an entry has to be
    // checked before each use.
    QPointer<QWidget> m_control[2];
    QString m_name[2];
    bool m_visible[2] = { true, true };
    qint32 m_min[2] = { 21, 21 };
    // Zero means no maximum, which is why a minimum may exceed it without raising it.
    qint32 m_max[2] = { 0, 0 };
    qint32 m_orientation = Vertical;
    bool m_fullDrag = false;
    // These starting values are for a new instance. Loading from an empty bag gives other ones:
    // the bar shown, the proportion kept and GripperColor2 at 0x9D999A.
    bool m_showBar = false;
    bool m_showGripper = false;
    bool m_keepProportion = false;
    float m_proportion = 0.5f;
    qint32 m_position = 0;
    qint32 m_size = 4;
    quint32 m_backgroundColor = 0x8000000Fu;
    // Blue is in the high byte and red in the low one: 0x9D999A is red 0x9A, green 0x99, blue
    // 0x9D.
    quint32 m_colorAussen = 0x9D999Au;
    quint32 m_colorInnen = 0xFFFFFFu;
    quint32 m_gripper1 = 0x9D999Au;
    quint32 m_gripper2 = 0xFFFFFFu;
    bool m_enabled = true;
    bool m_swap = false;
    qint16 m_scaleMode = 1;
    // Has no initialiser here, so a constructor has to set it before pixels are converted to
    // twips. At 15, 320 pixels are 4800 twips.
    int m_twipsPerPixel;

    // Holds the bar in splitter coordinates, so pixel (100, 10) of the image is the same point of
    // the widget.
    QImage m_surface;
    quint32 m_surfaceColor = 0x8000000Fu;
    Qt::CursorShape m_sizeCursor = Qt::SplitHCursor;
    bool m_cursorHeld = false;
    std::unique_ptr<OutlineOverlay> m_outline;
    QRect m_outlineRect;

    bool m_hover = false;
    bool m_drag = false;
    // Both start values stay unchanged for the whole drag; measuring from them keeps repeated
    // moves from adding up.
    QPoint m_dragStart;
    qint32 m_dragStartPosition = 0;
};

} // namespace velmor
