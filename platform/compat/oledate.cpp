/*
 * Converts between OLE dates and QDateTime in local time. OleDateDayAndMs does the range check and
 * the rounding, and OleDateToDateTime builds its result from the day and milliseconds found there.
 * The way back adds the fraction to the day count from day 0 on and subtracts it before, to match
 * the sign rule of the reading side.
 */
#include "platform/compat/oledate.h"

#include "platform/compat/vbround.h"

#include <cmath>

namespace velmor {

namespace {

constexpr qint64 kMsPerDay = 86'400'000;

QDate epoch()
{
    return QDate(1899, 12, 30);
}

// Years 100 to 9999, the runtime's range.
constexpr double kMinOle = -657434.0;
constexpr double kMaxOle = 2958466.0;

} // namespace

bool OleDateDayAndMs(double oleDate, qint64 &day, qint64 &ms)
{
    if (!std::isfinite(oleDate) || oleDate < kMinOle || oleDate >= kMaxOle)
        return false;
    double whole = std::trunc(oleDate);
    // The absolute difference lets the time count forwards on both sides of day 0: -1.25 gives
    // whole -1 and 0.25 * 86400000 = 21600000 ms, which is 06:00.
    ms = RoundHalfEvenToInt64(std::fabs(oleDate - whole) * kMsPerDay);
    if (ms >= kMsPerDay) {
        // Rounded onto midnight: the nearest day, in the direction of the value.
        whole += oleDate < 0 ? -1 : 1;
        ms = 0;
    }
    day = qint64(whole);
    return true;
}

QDateTime OleDateToDateTime(double oleDate)
{
    qint64 day = 0, ms = 0;
    if (!OleDateDayAndMs(oleDate, day, ms))
        return {};
    const QDate date = epoch().addDays(day);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::LocalTime);
}

double DateTimeToOleDate(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return 0;
    const QDateTime local = dateTime.toLocalTime();
    const qint64 days = epoch().daysTo(local.date());
    const double fraction = double(local.time().msecsSinceStartOfDay()) / kMsPerDay;
    // 06:00 on day -1 becomes -1 - 0.25 = -1.25; adding would give -0.75, which reads as 18:00 on
    // day 0.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

double OleDateFromParts(int year, int month, int day, int hour, int minute, int second)
{
    const qint64 days = epoch().daysTo(QDate(year, month, day));
    const double fraction = double((hour * 60 + minute) * 60 + second) / 86400.0;
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

double OleNow()
{
    return DateTimeToOleDate(QDateTime::currentDateTime());
}

} // namespace velmor
