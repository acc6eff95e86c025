#pragma once

#include <QLocale>
#include <QString>

namespace velmor {

// Date patterns of the language runtime's Format, applied to an OLE date:
// d dd ddd dddd, ddddd (short date), dddddd (long date), w ww, m mm mmm mmmm
// (minutes right after h or hh), q, y (day of the year) yy yyyy, h hh, n nn,
// s ss, ttttt (long time), AM/PM am/pm A/P a/p AMPM (12-hour clock), "/" and
// ":" the locale's date and time separators, "\x" and "..." literal text, any
// other character as it is. Letters are read without regard to case.
// The named format "General Date" (and "c" inside a pattern) is the short date
// and the long time, the date left out on day 0 and the time at midnight.
QString VbFormatDate(double oleDate, const QString &pattern, const QLocale &locale = QLocale());

} // namespace velmor
