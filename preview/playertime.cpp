/*
 * Rounds a player's milliseconds to whole seconds and turns seconds into clock text; the short
 * form is cut from the long one, so both share its clamp of negative times to 0.
 */
#include "preview/playertime.h"

#include "platform/compat/vbround.h"

using namespace Qt::StringLiterals;

namespace velmor {

QString PanelTimeText(qint32 seconds)
{
    if (seconds < 0)
        seconds = 0;
    const qint32 h = seconds / 3600, m = (seconds / 60) % 60, s = seconds % 60;
    const auto two = [](qint32 v) { return u"%1"_s.arg(v, 2, 10, QLatin1Char('0')); };
    if (seconds <= 32767)
        return two(h) + u':' + two(m) + u':' + two(s);
    return QString::number(h) + u':' + two(m) + u':' + two(s);
}

QString FormatTimeHMS(qint32 seconds)
{
    QString text = PanelTimeText(seconds);
    // Holds only below one hour: 3,725 s stays "01:02:05".
    if (text.startsWith(u"00:"_s))
        text.remove(0, 3);
    return text;
}

qint32 PlayerSeconds(double ms)
{
    return RoundHalfEvenToInt32(ms / 1000.0);
}

} // namespace velmor
