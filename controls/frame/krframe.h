#pragma once

#include "controls/common/propertybag.h"

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;

namespace velmor {

// A captioned group frame for other widgets, drawn in one of six styles, with
// an optional check box in the caption band and a help button. Geometry is in
// pixels; colours are OLE colours (system colours set through a property are
// stored translated to RGB).
class krFrame : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool UseParentFillcolor READ UseParentFillcolor WRITE setUseParentFillcolor)
    Q_PROPERTY(bool UseParentBackcolor READ UseParentBackcolor WRITE setUseParentBackcolor)
    Q_PROPERTY(qint16 Value READ Value WRITE setValue)
    Q_PROPERTY(quint32 FrameColor READ FrameColor WRITE setFrameColor)
    Q_PROPERTY(quint32 FillColor READ FillColor WRITE setFillColor)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setControlEnabled)
    Q_PROPERTY(qint64 hwnd READ hwnd)
    Q_PROPERTY(bool DisableAllControls READ DisableAllControls WRITE setDisableAllControls)
    Q_PROPERTY(bool RoundedCorner READ RoundedCorner WRITE setRoundedCorner)
    Q_PROPERTY(bool ShowFrame READ ShowFrame WRITE setShowFrame)
    Q_PROPERTY(bool ShowHelpButton READ ShowHelpButton WRITE setShowHelpButton)
    Q_PROPERTY(bool HelpButtonAlwaysEnabled READ HelpButtonAlwaysEnabled WRITE setHelpButtonAlwaysEnabled)
    Q_PROPERTY(bool ShowCheckbox READ ShowCheckbox WRITE setShowCheckbox)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QString ToolTipTextHelp READ ToolTipTextHelp WRITE setToolTipTextHelp)
    Q_PROPERTY(qint32 Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(qint32 Style READ Style WRITE setStyle)
    Q_PROPERTY(quint32 TextColor READ TextColor WRITE setTextColor)
    Q_PROPERTY(quint32 TextBoxColor READ TextBoxColor WRITE setTextBoxColor)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(qint32 BackStyle READ BackStyle WRITE setBackStyle)
    Q_PROPERTY(QFont Font READ Font WRITE setFont)
    Q_PROPERTY(QPixmap Picture READ Picture WRITE setPicture)
    Q_PROPERTY(qint16 IconSize READ IconSize WRITE setIconSize)
    Q_PROPERTY(qint32 IconAlignment READ IconAlignment WRITE setIconAlignment)
    Q_PROPERTY(qint32 ThemeColor READ ThemeColor WRITE setThemeColor)
    Q_PROPERTY(quint32 ColorFrom READ ColorFrom WRITE setColorFrom)
    Q_PROPERTY(quint32 ColorTo READ ColorTo WRITE setColorTo)
    Q_PROPERTY(bool RightToLeft READ RightToLeft WRITE setRightToLeft)

public:
    enum krStyleConst : qint32 {
        XPDefault = 0,
        OuterWedge = 6,
        header = 7,
        headerline = 9,
        oBox = 10,
        BoxOnly = 11
    };
    Q_ENUM(krStyleConst)
    enum krThemeConst : qint32 {
        Blue = 0,
        Silver = 1,
        Olive = 2,
        Visual2005 = 3,
        Norton2004 = 4,
        Custom = 5
    };
    Q_ENUM(krThemeConst)
    enum krBackStyleConst : qint32 { g_Opaque = 0, g_Transparent = 1 };
    Q_ENUM(krBackStyleConst)
    enum IconAlignConst : qint32 { vbLeftAligment = 0, vbRightAligment = 1 };
    Q_ENUM(IconAlignConst)

    // A new frame (construction and the new-instance values), 318 x 200 pixels.
    explicit krFrame(QWidget *parent = nullptr);

    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    Q_INVOKABLE void About();
    Q_INVOKABLE qint32 dpiX() const { return 0; }

    bool UseParentFillcolor() const { return m_useParentFill; }
    void setUseParentFillcolor(bool value);
    bool UseParentBackcolor() const { return m_useParentBack; }
    void setUseParentBackcolor(bool value);
    qint16 Value() const;
    // 0 unticked, 1 ticked, 2 greyed; other values are refused.
    void setValue(qint16 value);
    quint32 FrameColor() const { return m_frameColor; }
    void setFrameColor(quint32 value);
    quint32 FillColor() const { return m_fillColor; }
    void setFillColor(quint32 value);
    bool Enabled() const { return m_enabled; }
    // The frame's own flag; its window stays enabled, so that an always
    // enabled help button keeps working.
    void setControlEnabled(bool value);
    qint64 hwnd() const;
    bool DisableAllControls() const { return m_disableAll; }
    void setDisableAllControls(bool value);
    bool RoundedCorner() const { return m_rounded; }
    void setRoundedCorner(bool value);
    bool ShowFrame() const { return m_showFrame; }
    void setShowFrame(bool value);
    bool ShowHelpButton() const { return m_showHelp; }
    void setShowHelpButton(bool value);
    bool HelpButtonAlwaysEnabled() const { return m_helpAlwaysEnabled; }
    void setHelpButtonAlwaysEnabled(bool value);
    bool ShowCheckbox() const { return m_showCheckbox; }
    void setShowCheckbox(bool value);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &value);
    QString ToolTipTextHelp() const { return m_toolTipHelp; }
    void setToolTipTextHelp(const QString &value);
    qint32 Alignment() const { return m_alignment; }
    void setAlignment(qint32 value);
    qint32 Style() const { return m_style; }
    void setStyle(qint32 value);
    quint32 TextColor() const { return m_textColor; }
    void setTextColor(quint32 value);
    quint32 TextBoxColor() const { return m_textBoxColor; }
    void setTextBoxColor(quint32 value);
    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 value);
    qint32 BackStyle() const { return m_backStyle; }
    void setBackStyle(qint32 value);
    QFont Font() const { return m_font; }
    void setFont(const QFont &value);
    QPixmap Picture() const { return m_picture; }
    void setPicture(const QPixmap &value);
    qint16 IconSize() const { return m_iconSize; }
    void setIconSize(qint16 value);
    qint32 IconAlignment() const { return m_iconAlignment; }
    void setIconAlignment(qint32 value);
    qint32 ThemeColor() const { return 0; }
    void setThemeColor(qint32) { }
    quint32 ColorFrom() const { return 0; }
    void setColorFrom(quint32) { }
    quint32 ColorTo() const { return 0; }
    void setColorTo(quint32) { }
    bool RightToLeft() const { return m_rightToLeft; }
    void setRightToLeft(bool value);

    // Draws the whole frame again.
    void PaintFrame();

    // What the drawing computed last (caption rectangle, centre line), the
    // drawn surface and the constituents; for the windows' layout and tests.
    QRect captionRect() const { return m_captionRect; }
    double captionCentre() const { return m_centre; }
    int textBoxHeight() const { return m_textBoxHeight; }
    const QImage &surface() const;
    QCheckBox *checkBox() const { return m_check; }
    QLabel *helpButton() const { return m_help; }
    // The widgets placed inside the frame, in container order.
    QList<QWidget *> containedControls() const;

    using ErrorBox = std::function<void(const QString &title, const QString &text)>;
    static ErrorBox setErrorBox(ErrorBox box);

signals:
    // Button bits 1 left, 2 right, 4 middle; Shift bits 1 Shift, 2 Ctrl, 4 Alt; pixels.
    void MouseMove(qint16 Button, qint16 Shift, float X, float Y);
    void Click();
    void HelpButtonClick();
    void propertyChanged(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void notify(const char *name);
    void ApplyEnabledState(bool enabled);
    void ApplyStylePreset();
    void SetCaptionFormat();
    void SetDisabledColors();
    void CopyFont(const QFont &font);
    quint32 GetParentBackColor() const;
    bool MirrorContainedControls(bool value);
    void ToggleCaptionFocusRect();
    void setSurfaceColor(quint32 oleColor);
    void updateHelpPicture();
    void drawStyle(QPainter &p, int w, int h, int textW, int textH, int checkH);

    QCheckBox *m_check = nullptr;
    QLabel *m_help = nullptr;
    QPixmap m_helpPicture[2];

    QString m_caption;
    quint32 m_frameColor = 0;
    quint32 m_fillColor = 0;
    quint32 m_textColor = 0;
    quint32 m_textBoxColor = 0xFFFFFF;
    quint32 m_backColor = 0x8000000F;
    qint32 m_backStyle = 0;
    bool m_enabled = true;
    bool m_disableAll = true;
    bool m_rounded = true;
    bool m_roundedTxtBox = false;
    bool m_showFrame = true;
    bool m_showHelp = false;
    bool m_helpAlwaysEnabled = true;
    bool m_showCheckbox = false;
    QString m_toolTipHelp;
    qint32 m_alignment = 0;
    qint32 m_style = 0;
    QFont m_font;
    QPixmap m_picture;
    qint16 m_iconSize = 16;
    qint32 m_iconAlignment = 0;
    bool m_rightToLeft = false;
    bool m_useParentBack = false;
    bool m_useParentFill = false;
    int m_textBoxHeight = 22;

    quint32 m_parentColor = 0;
    quint32 m_disabledFrameColor = 0;
    quint32 m_disabledTextBoxColor = 0;
    int m_captionFormat = 0;
    double m_centre = 0;
    QRect m_captionRect;
    quint32 m_surfaceColor = 0x8000000F;
    QImage m_surface;
    bool m_focusRectShown = false;
    // A hidden frame's surface is drawn when it is first needed (painted,
    // grabbed, read): a window sets its frames' properties one by one while
    // it is built, and each drawing but the last was thrown away. What the
    // drawing places (caption, check box, help button) is placed at once.
    enum class SurfacePending : quint8 { None, Fill, Paint };
    SurfacePending m_surfacePending = SurfacePending::None;
    // refresh: asks for a paint of the widget (not when it is the paint).
    void paintFrame(bool drawSurface, bool refresh = true);
    void fillSurface(bool refresh = true);
    void finishSurface(bool refresh = true) const;
};

} // namespace velmor
