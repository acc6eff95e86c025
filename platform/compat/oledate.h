#pragma once

#include <QDateTime>

namespace velmor {

// OLE dates: days since 1899-12-30 00:00 local time as a double, the time of
// day as the fraction. Before that day the whole part counts backwards but
// the fraction still counts forwards: -1.25 is 1899-12-29 06:00, not 1899-12-28
// 18:00, so -1.25 and -0.75 lie a day and a half apart. Times round to the
// millisecond. An invalid QDateTime gives 0 and a value out of range an
// invalid QDateTime.
QDateTime OleDateToDateTime(double oleDate);
// The calendar day (as days since 1899-12-30) and milliseconds of the day
// that OleDateToDateTime reads an OLE date as, without asking the time zone;
// false where it gives an invalid date.
bool OleDateDayAndMs(double oleDate, qint64 &day, qint64 &ms);
double DateTimeToOleDate(const QDateTime &dateTime);

// DateSerial + TimeSerial of the runtime for valid parts.
double OleDateFromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// The current local date and time.
double OleNow();

} // namespace velmor
