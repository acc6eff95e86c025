/*
 * Reports left-button releases as Click and keeps an optional "?" button in the caption band of a
 * group box. The button exists only while ShowHelpButton is on, so the pointer itself is the
 * property's state. Resizing the frame places it again.
 */
#include "ui/runtime/controls/vbframe.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace velmor {

VbFrame::VbFrame(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent)
{ }

void VbFrame::mouseReleaseEvent(QMouseEvent *event)
{
    QGroupBox::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit Click();
}

void VbFrame::setShowHelpButton(bool show)
{
    if (show == ShowHelpButton())
        return;
    if (!show) {
        // Deleting the child also ends its connection; the pointer must be cleared because
        // ShowHelpButton and placeHelpButton test it.
        delete m_helpButton;
        m_helpButton = nullptr;
        return;
    }
    m_helpButton = new QToolButton(this);
    m_helpButton->setObjectName(u"helpButton"_s);
    m_helpButton->setText(u"?"_s);
    m_helpButton->setAutoRaise(true);
    m_helpButton->setFocusPolicy(Qt::NoFocus);
    connect(m_helpButton, &QToolButton::clicked, this, &VbFrame::HelpButtonClick);
    placeHelpButton();
    m_helpButton->show();
}

void VbFrame::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    placeHelpButton();
}

void VbFrame::placeHelpButton()
{
    if (!m_helpButton)
        return;
    // In the caption band, mirrored for a right-to-left frame.
    const QSize size = m_helpButton->sizeHint();
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect label = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    const int top = qMax(0, label.center().y() - size.height() / 2);
    // Keeps 2 pixels to the edge: a frame 200 wide with a button 18 wide gives x = 180, or 2 when
    // right-to-left.
    const int x = layoutDirection() == Qt::RightToLeft ? 2 : width() - size.width() - 2;
    m_helpButton->setGeometry(x, top, size.width(), size.height());
    m_helpButton->raise();
}

} // namespace velmor
