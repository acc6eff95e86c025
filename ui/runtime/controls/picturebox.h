#pragma once

#include "ui/runtime/controls/vbcontrol.h"

#include <QFrame>
#include <QPixmap>

namespace velmor {

// A picture box: a container that may show a picture (stretched or at its
// size) and may carry other controls.
class PictureBox : public QFrame
{
    Q_OBJECT
    VELMOR_VB_CONTROL
    Q_PROPERTY(QPixmap Picture READ Picture WRITE setPicture)
    Q_PROPERTY(qint32 BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(bool Stretch READ Stretch WRITE setStretch)
public:
    explicit PictureBox(QWidget *parent = nullptr);
    QPixmap Picture() const { return m_picture; }
    void setPicture(const QPixmap &picture);
    // 0 none, 1 fixed single.
    qint32 BorderStyle() const { return frameShape() == QFrame::NoFrame ? 0 : 1; }
    void setBorderStyle(qint32 style);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    bool Stretch() const { return m_stretch; }
    void setStretch(bool on);
    // Clears the picture.
    void Cls() { setPicture({}); }

signals:
    void Click();
    void DblClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
    bool m_autoSize = false;
    bool m_stretch = false;
};

} // namespace velmor
