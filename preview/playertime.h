#pragma once

#include <QString>

namespace velmor {

// The players' time texts: whole seconds as "hh:nn:ss" up to 32,767, above
// that unpadded hours, two-digit minutes and seconds.
QString PanelTimeText(qint32 seconds);
// FormatTimeHMS: the same without a leading "00:" (125 s: "02:05").
QString FormatTimeHMS(qint32 seconds);
// A player time in milliseconds as whole seconds, a half to the even
// neighbour (2,500 ms: 2; 3,500 ms: 4).
qint32 PlayerSeconds(double ms);

} // namespace velmor
