#include "ui/runtime/controls/labelw.h"

#include <QMouseEvent>

namespace velmor {

LabelW::LabelW(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void LabelW::setCaption(const QString &caption)
{
    setText(caption);
    if (m_autoSize)
        adjustSize();
}

void LabelW::setVbAlignment(qint32 alignment)
{
    m_alignment = alignment;
    const Qt::Alignment h = alignment == 1 ? Qt::AlignRight
        : alignment == 2                   ? Qt::AlignHCenter
                                           : Qt::AlignLeft;
    setAlignment(h | (this->alignment() & Qt::AlignVertical_Mask));
}

void LabelW::setAutoSize(bool on)
{
    m_autoSize = on;
    if (on)
        adjustSize();
}

void LabelW::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

void LabelW::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    emit DblClick();
}

} // namespace velmor
