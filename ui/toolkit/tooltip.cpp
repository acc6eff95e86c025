#include "ui/toolkit/tooltip.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTimerEvent>
#include <QToolTip>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

QString plainHtml(const QString &text)
{
    QString html = text.toHtmlEscaped();
    html.replace(u"\r\n"_s, u"<br>"_s);
    html.replace(QLatin1Char('\n'), u"<br>"_s);
    html.replace(QLatin1Char('\r'), u"<br>"_s);
    return html;
}

QColor oleColor(quint32 ole)
{
    return QColor(int(ole & 0xFF), int((ole >> 8) & 0xFF), int((ole >> 16) & 0xFF));
}

} // namespace

CTooltip::CTooltip() = default;

CTooltip::~CTooltip()
{
    Destroy();
}

QLabel *CTooltip::popup() const
{
    return m_popup;
}

void CTooltip::Destroy()
{
    m_delay.stop();
    m_visible.stop();
    if (m_control)
        m_control->removeEventFilter(this);
    delete m_popup;
    m_popup = nullptr;
}

qint32 CTooltip::Create(QWidget *control, bool controlIsParent)
{
    Q_UNUSED(controlIsParent) // the popup has no owner window here
    if (m_popup && control == m_control && TipText == m_builtText)
        return 0;
    return build(control, false);
}

qint32 CTooltip::CreateForControls(QWidget *control, bool isComboBox)
{
    if (isComboBox) {
        if (auto *combo = qobject_cast<QComboBox *>(control); combo && combo->lineEdit())
            control = combo->lineEdit();
    }
    return build(control, Multiline);
}

qint32 CTooltip::build(QWidget *control, bool wrap)
{
    Destroy();
    m_control = control;
    m_wrap = wrap;
    if (!m_control)
        return 0;
    m_control->installEventFilter(this);
    auto *popup = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    popup->setAttribute(Qt::WA_ShowWithoutActivating);
    popup->setObjectName(u"CTooltip"_s);
    popup->setForegroundRole(QPalette::ToolTipText);
    popup->setBackgroundRole(QPalette::ToolTipBase);
    popup->setAutoFillBackground(true);
    popup->setPalette(QToolTip::palette());
    popup->setMargin(1 + popup->style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, popup));
    popup->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    QPalette pal = popup->palette();
    if (ForeColor != 0)
        pal.setColor(QPalette::ToolTipText, oleColor(ForeColor));
    if (BackColor != 0)
        pal.setColor(QPalette::ToolTipBase, oleColor(BackColor));
    popup->setPalette(pal);
    m_popup = popup;
    refreshText();
    m_builtText = TipText;
    return 0;
}

void CTooltip::refreshText()
{
    if (!m_popup)
        return;
    static const char *const icons[] = { "", "\u2139 ", "\u26A0 ", "\u26D4 " };
    QString html;
    if (!Title.isEmpty() || Icon != 0) {
        const QString icon = Icon > 0 && Icon < 4 ? QString::fromUtf8(icons[Icon]) : QString();
        html += u"<b>"_s + icon.toHtmlEscaped() + plainHtml(Title) + u"</b><br>"_s;
    }
    html += plainHtml(TipText);
    m_popup->setTextFormat(Qt::RichText);
    // Without wrapping a line breaks only where the text has a line break.
    const QString style = m_wrap ? u"white-space:pre-wrap"_s : u"white-space:pre"_s;
    m_popup->setText(u"<span style=\""_s + style + u"\">"_s + html + u"</span>"_s);
    m_popup->setWordWrap(m_wrap);
    if (m_wrap)
        m_popup->setMaximumWidth(TipTextWidth());
    m_popup->adjustSize();
}

void CTooltip::ChangeToolTipText(const QString &text)
{
    TipText = text;
    if (m_popup) {
        refreshText();
        m_builtText = TipText;
    }
}

void CTooltip::showTip()
{
    if (!m_popup || !m_control || TipText.isEmpty())
        return;
    refreshText();
    QPoint at;
    if (Centered) {
        at = m_control->mapToGlobal(
            QPoint(m_control->width() / 2 - m_popup->width() / 2, m_control->height()));
    } else {
        at = QCursor::pos() + QPoint(2, 16);
    }
    if (const QScreen *screen = m_control->screen()) {
        const QRect area = screen->availableGeometry();
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - m_popup->width())));
        at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - m_popup->height())));
    }
    m_popup->move(at);
    m_popup->show();
    m_popup->raise();
    if (VisibleTime > 0)
        m_visible.start(VisibleTime, this);
}

void CTooltip::hideTip()
{
    m_delay.stop();
    m_visible.stop();
    if (m_popup)
        m_popup->hide();
}

bool CTooltip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_control)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        if (!TipText.isEmpty())
            m_delay.start(qMax(0, DelayTime), this);
        break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
    case QEvent::FocusOut:
        hideTip();
        break;
    case QEvent::ToolTip:
        return !TipText.isEmpty(); // the control's own tooltip stays silent
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CTooltip::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_delay.timerId()) {
        m_delay.stop();
        if (m_control && m_control->isVisible())
            showTip();
        return;
    }
    if (event->timerId() == m_visible.timerId()) {
        hideTip();
        return;
    }
    QObject::timerEvent(event);
}

void SetControlToolTip(
    QWidget *control, CTooltip &tooltip, const QString &tipText, const QString &title, bool isComboBox)
{
    tooltip.DelayTime = 500;
    tooltip.Icon = 0;
    tooltip.Style = 0;
    tooltip.Title = title;
    tooltip.TipText = tipText;
    tooltip.CreateForControls(control, isComboBox);
}

} // namespace velmor
