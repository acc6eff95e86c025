/*
 * Draws a percent bar in two passes: setPercent stores the value and asks for a repaint, then
 * paintEvent draws the text over the whole box and once more, clipped, over the done part.
 */
#include "search/run/panel/progressbarbox.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace velmor {

ProgressBarBox::ProgressBarBox(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"picProgressBar"_s);
    // Qt no longer clears the background, so paintEvent has to cover the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont f = font();
    f.setPointSizeF(9);
    setFont(f);
}

void ProgressBarBox::setPercent(int percent)
{
    const int p = qBound(0, percent, 100);
    // The empty tag lets the first call through even for 0, which m_Percent already holds.
    if (!m_Tag.isEmpty() && m_Percent == p)
        return;
    m_Percent = p;
    m_Tag = QString::number(p);
    update();
}

QSize ProgressBarBox::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(u"100%"_s) * 6, fm.height() + 6);
}

void ProgressBarBox::paintEvent(QPaintEvent *)
{
    ++m_Paints;
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, Qt::white);
    const QString text = QString::number(m_Percent) + u'%';
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter, text);
    if (m_Percent <= 0)
        return;
    // Whole pixels, rounded down: 37 percent of a width of 250 gives 92.
    const QRect done(r.left(), r.top(), r.width() * m_Percent / 100, r.height());
    p.setClipRect(done);
    p.fillRect(done, fillColour());
    p.setPen(invertedTextColour());
    p.drawText(r, Qt::AlignCenter, text);
}

} // namespace velmor
