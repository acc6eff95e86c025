#pragma once

#include "ui/runtime/controls/vbcontrol.h"

#include <QGroupBox>

class QToolButton;

namespace velmor {

// What Frame and FrameW share: a captioned container; Enabled reaches every
// control inside it, each time.
class VbFrame : public QGroupBox
{
    Q_OBJECT
    VELMOR_VB_CONTROL
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(qint32 BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(bool ShowHelpButton READ ShowHelpButton WRITE setShowHelpButton)
public:
    // 0 none, 1 single line.
    qint32 BorderStyle() const { return isFlat() ? 0 : 1; }
    void setBorderStyle(qint32 style) { setFlat(style == 0); }
    // A "?" button at the right end of the caption band.
    bool ShowHelpButton() const { return m_helpButton != nullptr; }
    void setShowHelpButton(bool show);
    QToolButton *helpButton() const { return m_helpButton; }

signals:
    void Click();
    void HelpButtonClick();

protected:
    explicit VbFrame(const QString &caption, QWidget *parent);
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeHelpButton();
    QToolButton *m_helpButton = nullptr;
};

} // namespace velmor
