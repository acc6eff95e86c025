#pragma once

#include <QString>

namespace velmor {

// A span of whole seconds as "H:MM:SS", with a day part in front beyond one day:
// English words (english) or the translated ones.
QString FormatTimeSpan(qint64 seconds, bool english);

// How long the system has been running, from the 32-bit millisecond tick count
// (it wraps after about 49.7 days) and from the 64-bit one; English day words.
QString GetSystemUpTime();
QString GetSystemUpTime64();
// The span between two OLE dates, in either order; day words through the text lookup.
QString GetDateFromDiff(double date1, double date2);

// Milliseconds since boot, suspended time included.
quint64 TickCount64();

} // namespace velmor
