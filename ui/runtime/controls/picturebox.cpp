/*
 * Shows a picture in a QFrame and reports mouse clicks as signals. The setters store their state
 * and request a repaint; paintEvent then reads the picture and the stretch flag.
 */
#include "ui/runtime/controls/picturebox.h"

#include <QMouseEvent>
#include <QPainter>

namespace velmor {

PictureBox::PictureBox(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

void PictureBox::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    // The frame counts on both sides: a 100 x 50 picture in a frame 1 wide gives a box of 102 x
    // 52.
    if (m_autoSize && !picture.isNull())
        resize(picture.deviceIndependentSize().toSize() + QSize(2 * frameWidth(), 2 * frameWidth()));
    update();
}

void PictureBox::setBorderStyle(qint32 style)
{
    setFrameShape(style == 0 ? QFrame::NoFrame : QFrame::Box);
}

void PictureBox::setAutoSize(bool on)
{
    m_autoSize = on;
    // Setting the same picture again applies the new mode at once; switching it off keeps the
    // current size.
    setPicture(m_picture);
}

void PictureBox::setStretch(bool on)
{
    m_stretch = on;
    update();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter p(this);
    const QRect area = contentsRect();
    if (m_stretch)
        p.drawPixmap(area, m_picture);
    else
        p.drawPixmap(area.topLeft(), m_picture);
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // Dragging off the box before the release cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QFrame::mouseDoubleClickEvent(event);
    emit DblClick();
}

} // namespace velmor
