/*
 * Formats an OLE date by a pattern, reading the pattern once from left to right. VbFormatDate
 * first rounds the time to whole seconds, then either hands over to generalDate for the named
 * format or walks the pattern, where each step writes one field or literal and moves on by the
 * characters it used. Separators, day and month names and the short and long forms come from the
 * locale. The meaning of "m" depends on what came before it, so the walk carries that state along
 * in afterHour.
 */
#include "platform/compat/vbdateformat.h"

#include "platform/compat/oledate.h"
#include "platform/compat/vbround.h"

#include <QDateTime>

#include <cmath>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

QString pad2(int v)
{
    return QString::number(v).rightJustified(2, u'0');
}

// First separator character of a locale pattern, else the fallback.
QString separatorOf(const QString &pattern, QChar fallback)
{
    // Letters, blanks and quotes are passed over, so "dd.MM.yy" gives "." and "h:mm AP" gives ":".
    for (const QChar c : pattern) {
        if (!c.isLetter() && c != u' ' && c != u'\'')
            return QString(c);
    }
    return QString(fallback);
}

QString shortDate(const QDate &date, const QLocale &locale)
{
    // Windows short dates carry four-digit years; Qt's often carry two.
    QString pattern = locale.dateFormat(QLocale::ShortFormat);
    // The check is needed because replacing "yy" inside "yyyy" would double it to eight letters.
    if (!pattern.contains(QLatin1String("yyyy")))
        pattern.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return locale.toString(date, pattern);
}

QString longTime(const QTime &time, const QLocale &locale)
{
    QString pattern = locale.timeFormat(QLocale::LongFormat);
    // A QTime carries no time zone, so the zone mark "t" is dropped, and trimming takes away the
    // blank left beside it.
    pattern.remove(u't');
    return locale.toString(time, pattern.trimmed());
}

QString generalDate(double oleDate, const QDateTime &dt, const QLocale &locale)
{
    // Taken from the OLE value and not from dt, so 0.5 and -0.5 both count as a time without a
    // date. A value with neither part, such as 0.0, still shows the date, so the result is not
    // empty.
    const bool hasDate = std::trunc(oleDate) != 0;
    const bool hasTime = dt.time().msecsSinceStartOfDay() != 0;
    QString out;
    if (hasDate || !hasTime)
        out = shortDate(dt.date(), locale);
    if (hasTime) {
        if (!out.isEmpty())
            out += u' ';
        out += longTime(dt.time(), locale);
    }
    return out;
}

// Length of the run of letter c (any case) at i.
qsizetype runLength(const QString &p, qsizetype i, QChar c)
{
    // The letter c must be passed in lower case, as the pattern's letters are lowered before the
    // comparison.
    qsizetype n = 0;
    while (i + n < p.size() && p.at(i + n).toLower() == c)
        ++n;
    return n;
}

} // namespace

QString VbFormatDate(double oleDate, const QString &pattern, const QLocale &locale)
{
    QDateTime dt = OleDateToDateTime(oleDate);
    if (!dt.isValid())
        return {};
    // Shown to the second, the runtime rounds there.
    const qint64 secs = RoundHalfEvenToInt64(double(dt.time().msecsSinceStartOfDay()) / 1000.0);
    // 23:59:59.9 rounds to 86400 seconds, which QTime can't hold, so it becomes 00:00 of the next
    // day.
    if (secs >= 86400)
        dt = QDateTime(dt.date().addDays(1), QTime(0, 0), Qt::LocalTime);
    else
        dt = QDateTime(dt.date(), QTime::fromMSecsSinceStartOfDay(int(secs * 1000)), Qt::LocalTime);
    if (pattern.compare(QLatin1String("General Date"), Qt::CaseInsensitive) == 0)
        return generalDate(oleDate, dt, locale);

    const QDate date = dt.date();
    const QTime time = dt.time();
    const QString dateSep = separatorOf(locale.dateFormat(QLocale::ShortFormat), u'/');
    const QString timeSep = separatorOf(locale.timeFormat(QLocale::ShortFormat), u':');
    // Decided before the walk, because the mark usually stands after the hour it changes, as in
    // "h:n AM/PM".
    const bool twelveHour = pattern.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive)
        || pattern.contains(QLatin1String("A/P"), Qt::CaseInsensitive)
        || pattern.contains(QLatin1String("AMPM"), Qt::CaseInsensitive);
    // Hours 0 and 12 both show as 12, and 14 shows as 2.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const int hour = twelveHour ? hour12 : time.hour();

    QString out;
    bool afterHour = false; // an "m" right after h/hh means minutes
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        const QChar lc = c.toLower();
        // Set afresh for each step; without it the "h" itself, being a letter, would clear
        // afterHour below.
        bool wasHour = false;
        if (c == u'"') {
            const qsizetype close = pattern.indexOf(u'"', i + 1);
            // Without a closing quote the literal runs to the end of the pattern, and i then
            // passes the end and stops the loop.
            const qsizetype end = close < 0 ? pattern.size() : close;
            out += pattern.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (c == u'\\') {
            // A backslash at the very end writes nothing.
            if (i + 1 < pattern.size())
                out += pattern.at(i + 1);
            i += 2;
            continue;
        }
        // The three half-day marks are tried before the single letters, otherwise the "M" in them
        // would be read as a month. Here the case of the first letter sets the case of the output:
        // "am/pm" gives "pm".
        if (pattern.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            const bool upper = pattern.at(i).isUpper();
            const QString t = time.hour() < 12 ? u"AM"_s : u"PM"_s;
            out += upper ? t : t.toLower();
            i += 5;
            continue;
        }
        if (pattern.mid(i, 4).compare(QLatin1String("AMPM"), Qt::CaseInsensitive) == 0) {
            // This form takes the locale's own texts and ignores the case of the pattern.
            out += time.hour() < 12 ? locale.amText() : locale.pmText();
            i += 4;
            continue;
        }
        if (pattern.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            const bool upper = pattern.at(i).isUpper();
            const QChar t = time.hour() < 12 ? u'A' : u'P';
            out += upper ? t : t.toLower();
            i += 3;
            continue;
        }
        // The number of pattern characters this step uses up; one for marks and plain characters.
        qsizetype n = 1;
        if (lc == u'd') {
            // A longer run is split: seven letters give the long date and then, in the next step,
            // the day number.
            n = std::min<qsizetype>(runLength(pattern, i, u'd'), 6);
            switch (n) {
            case 1:
                out += QString::number(date.day());
                break;
            case 2:
                out += pad2(date.day());
                break;
            case 3:
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
                break;
            case 4:
                out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
                break;
            case 5:
                out += shortDate(date, locale);
                break;
            default:
                out += locale.toString(date, QLocale::LongFormat);
                break;
            }
        } else if (lc == u'm') {
            n = std::min<qsizetype>(runLength(pattern, i, u'm'), 4);
            // Only one or two letters can be minutes: "hh:mm" at 14:05 gives "14:05", but "mmm"
            // after an hour is still the month name.
            if (afterHour && n <= 2) {
                out += n == 1 ? QString::number(time.minute()) : pad2(time.minute());
            } else {
                switch (n) {
                case 1:
                    out += QString::number(date.month());
                    break;
                case 2:
                    out += pad2(date.month());
                    break;
                case 3:
                    out += locale.monthName(date.month(), QLocale::ShortFormat);
                    break;
                default:
                    out += locale.monthName(date.month(), QLocale::LongFormat);
                    break;
                }
            }
        } else if (lc == u'y') {
            const qsizetype run = runLength(pattern, i, u'y');
            // Three letters are taken as two and one: "yyy" on 7 March 2026 gives "26" and then
            // the day of the year, "66".
            n = run >= 4 ? 4 : run >= 2 ? 2 : 1;
            if (n == 4)
                out += QString::number(date.year()).rightJustified(4, u'0');
            else if (n == 2)
                out += pad2(date.year() % 100);
            else
                out += QString::number(date.dayOfYear());
        } else if (lc == u'h') {
            n = std::min<qsizetype>(runLength(pattern, i, u'h'), 2);
            out += n == 1 ? QString::number(hour) : pad2(hour);
            wasHour = true;
        } else if (lc == u'n') {
            n = std::min<qsizetype>(runLength(pattern, i, u'n'), 2);
            out += n == 1 ? QString::number(time.minute()) : pad2(time.minute());
        } else if (lc == u's') {
            n = std::min<qsizetype>(runLength(pattern, i, u's'), 2);
            out += n == 1 ? QString::number(time.second()) : pad2(time.second());
        } else if (lc == u'w') {
            n = std::min<qsizetype>(runLength(pattern, i, u'w'), 2);
            // Weeks start on Sunday; week 1 holds 1 January.
            const int weekday = date.dayOfWeek() % 7 + 1;
            if (n == 1) {
                out += QString::number(weekday);
            } else {
                // The weekday of 1 January, with Sunday as 0, is the number of days week 1 lacks
                // at its start. For 7 March 2026 it is 4, so (66 - 1 + 4) / 7 + 1 = 10.
                const int jan1 = QDate(date.year(), 1, 1).dayOfWeek() % 7;
                out += QString::number((date.dayOfYear() - 1 + jan1) / 7 + 1);
            }
        } else if (lc == u'q') {
            // Integer division groups the months by three: March gives 2 / 3 + 1 = 1, April 3 / 3
            // + 1 = 2.
            out += QString::number((date.month() - 1) / 3 + 1);
        } else if (lc == u'c') {
            // Gets the unrounded value for the day 0 test and the rounded dt for the text.
            out += generalDate(oleDate, dt, locale);
        } else if (lc == u't' && runLength(pattern, i, u't') >= 5) {
            n = 5;
            out += longTime(time, locale);
        } else if (c == u'/') {
            out += dateSep;
        } else if (c == u':') {
            out += timeSep;
        } else {
            out += c;
        }
        // Separators and blanks between h and m keep the minute reading.
        if (wasHour)
            afterHour = true;
        else if (lc.isLetter())
            afterHour = false;
        // Every branch above leaves n at 1 or more, so the loop always moves forward. Quoted text,
        // escapes and half-day marks skip this part and leave afterHour as it was.
        i += n;
    }
    return out;
}

} // namespace velmor
