#pragma once

#include "ui/runtime/controls/vbcontrol.h"

#include <QGroupBox>

namespace velmor {

// What Frame and FrameW share: a captioned container; Enabled reaches every
// control inside it, each time.
class VbFrame : public QGroupBox
{
    Q_OBJECT
    VELMOR_VB_CONTROL
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(qint32 BorderStyle READ BorderStyle WRITE setBorderStyle)
public:
    // 0 none, 1 single line.
    qint32 BorderStyle() const { return isFlat() ? 0 : 1; }
    void setBorderStyle(qint32 style) { setFlat(style == 0); }

signals:
    void Click();

protected:
    explicit VbFrame(const QString &caption, QWidget *parent);
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace velmor
