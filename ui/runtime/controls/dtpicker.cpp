#include "ui/runtime/controls/dtpicker.h"

#include "platform/gui/olecolor.h"

#include <QCalendarWidget>
#include <QWheelEvent>

#include <cmath>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {
const QDateTime kOleEpoch(QDate(1899, 12, 30), QTime(0, 0));
}

DTPicker::DTPicker(QWidget *parent)
    : QDateTimeEdit(QDate::currentDate(), parent)
{
    setCalendarPopup(true);
    setDisplayFormat(u"dd.MM.yyyy"_s);
    vb::takeWheelWithFocusOnly(this);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] { emit Change(); });
}

double DTPicker::Value() const
{
    const QDateTime dt = dateTime();
    const qint64 days = kOleEpoch.date().daysTo(dt.date());
    return double(days) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

void DTPicker::setValue(double oleDate)
{
    const double whole = std::floor(oleDate);
    const QDate date = kOleEpoch.date().addDays(qint64(whole));
    const QTime time
        = QTime::fromMSecsSinceStartOfDay(int(std::llround((oleDate - whole) * 86400000.0)) % 86400000);
    setDateTime(QDateTime(date, time));
}

void DTPicker::setCalendarBackColor(qint64 c)
{
    m_calendarBack = c;
    if (QCalendarWidget *cal = calendarWidget()) {
        QPalette p = cal->palette();
        p.setColor(QPalette::Base, OleColorToQColor(quint32(c), p));
        p.setColor(QPalette::Window, OleColorToQColor(quint32(c), p));
        cal->setPalette(p);
    }
}

void DTPicker::setCalendarForeColor(qint64 c)
{
    m_calendarFore = c;
    if (QCalendarWidget *cal = calendarWidget()) {
        QPalette p = cal->palette();
        p.setColor(QPalette::Text, OleColorToQColor(quint32(c), p));
        p.setColor(QPalette::WindowText, OleColorToQColor(quint32(c), p));
        cal->setPalette(p);
    }
}

void DTPicker::wheelEvent(QWheelEvent *e)
{
    if (vb::wheelStaysHere(this, e))
        QDateTimeEdit::wheelEvent(e);
}

} // namespace velmor
