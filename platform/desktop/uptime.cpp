/*
 * Turns a count of seconds into a clock text, with a day or year part in front beyond one day, and
 * feeds it from the boot clock or from two dates. The callers reduce their input to whole seconds
 * first and run FormatTimeSpan inside an ErrorTrap. System up times take the English words, date
 * differences the looked-up ones.
 */
#include "platform/desktop/uptime.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"

#include <cmath>
#include <time.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

QString clockPart(qint64 r)
{
    // The hours are neither padded nor cut at 24: 18187 gives 5, then 303 % 60 = 3, then 7, so
    // "5:03:07".
    return QString::number(r / 3600) + QLatin1Char(':') + u"%1"_s.arg(r / 60 % 60, 2, 10, QLatin1Char('0'))
        + QLatin1Char(':') + u"%1"_s.arg(r % 60, 2, 10, QLatin1Char('0'));
}

QString upTimeText(const char *procedure, qint64 seconds)
{
    qint64 days = 0;
    ErrorTrap trap(QString::fromLatin1(procedure), u"z_System"_s, { debugRef(seconds), debugRef(days) });
    return trap.run([&] { return FormatTimeSpan(seconds, true); }, QString());
}

} // namespace

QString FormatTimeSpan(qint64 seconds, bool english)
{
    // Exactly 86400 still counts as clock time, "24:00:00"; the day part starts at 86401.
    if (seconds <= 86400)
        return clockPart(seconds);
    const qint64 days = seconds / 86400;
    QString dayPart;
    if (days == 1) {
        dayPart = english ? u"1 day"_s : TL(3475, u"1 Tag"_s);
    } else if (days > 365) {
        // A year is a flat 365 days without leap days, so 400 days read as 1 year and 35 days,
        // while 365 itself stays in days.
        dayPart = english
            ? QString::number(days / 365) + u" year(s) "_s + QString::number(days % 365) + u" day(s)"_s
            : TL(3477, u"%1 Jahr(e) %2 Tag(e)"_s, days / 365, days % 365);
    } else {
        dayPart = english ? QString::number(days) + u" days"_s : TL(3476, u"%1 Tage"_s, days);
    }
    return dayPart + QLatin1Char(' ') + clockPart(seconds - days * 86400);
}

quint64 TickCount64()
{
    timespec ts {};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return quint64(ts.tv_sec) * 1000u + quint64(ts.tv_nsec) / 1'000'000u;
}

QString GetSystemUpTime()
{
    // The cast keeps the low 32 bits, and as the type is unsigned, counts above 2^31 do not turn
    // negative.
    const quint32 ticks = quint32(TickCount64());
    return upTimeText("GetSystemUpTime", qint64(ticks / 1000u));
}

QString GetSystemUpTime64()
{
    return upTimeText("GetSystemUpTime64", qint64(TickCount64() / 1000u));
}

QString GetDateFromDiff(double date1, double date2)
{
    qint64 seconds = 0;
    ErrorTrap trap(
        u"GetDateFromDiff"_s, u"z_System"_s, { debugRef(date1), debugRef(date2), debugRef(seconds) });
    return trap.run(
        [&] {
            // Each date counts in whole seconds first, as a date difference in seconds does.
            const qint64 a = qint64(std::nearbyint(date1 * 86400.0));
            const qint64 b = qint64(std::nearbyint(date2 * 86400.0));
            seconds = a > b ? a - b : b - a;
            return FormatTimeSpan(seconds, false);
        },
        QString());
}

} // namespace velmor
