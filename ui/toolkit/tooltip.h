#pragma once

#include <QBasicTimer>
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

namespace velmor {

// The program's own tooltip of one control: one popup per object, shown after
// DelayTime while the mouse rests on the control and hidden after VisibleTime.
// Texts are plain text (a file name "<b>x" shows as written). The control's
// own Qt tooltip stays silent while a text is set.
class CTooltip : public QObject
{
public:
    CTooltip();
    ~CTooltip() override;

    quint32 BackColor = 0; // OLE colour; 0 means the system colour
    QString Title;
    quint32 ForeColor = 0;
    qint32 Icon = 0; // 0 none, 1 information, 2 warning, 3 error
    bool Centered = false;
    qint32 Style = 0; // 0 standard, 1 balloon
    QString TipText;
    qint32 VisibleTime = 7000;
    qint32 DelayTime = 500;
    bool Multiline = false;
    qint32 TipTextWidth() const { return 400; }

    // Builds the popup for the control; returns at once when it is up to date
    // (same control, text unchanged since the last build). Lines break only
    // where the text has line breaks.
    qint32 Create(QWidget *control, bool controlIsParent = false);
    // Builds it anew; lines also wrap at TipTextWidth with Multiline.
    qint32 CreateForControls(QWidget *control, bool isComboBox = false);
    void ChangeToolTipText(const QString &text);
    void Destroy();
    QWidget *ControlHwnd() const { return m_control; }
    QWidget *control() const { return m_control; }

    // The popup while it exists (tests grab it); shown or not.
    QLabel *popup() const;
    // Shows the popup below the control now.
    void showTip();
    void hideTip();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    qint32 build(QWidget *control, bool wrap);
    void refreshText();

    QPointer<QWidget> m_control;
    QPointer<QLabel> m_popup;
    QString m_builtText;
    bool m_wrap = false;
    QBasicTimer m_delay;
    QBasicTimer m_visible;
};

// Sets the usual properties (500 ms, no icon, standard style, the title and
// text) and attaches the tooltip to the control. The caller keeps the object.
void SetControlToolTip(
    QWidget *control, CTooltip &tooltip, const QString &tipText, const QString &title, bool isComboBox);

} // namespace velmor
