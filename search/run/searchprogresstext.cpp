/*
 * Turns the figures of a running search into the texts and percentages of its display and log, and
 * decides when its memory use must end it. The functions keep no state: callers pass the figures
 * in, and the resident size comes through a callback. StatisticsLine takes its fields and their
 * order from StatisticsPairs, so a change to that list also changes the log line.
 */
#include "search/run/searchprogresstext.h"

#include "platform/compat/tl.h"
#include "platform/compat/vbformat.h"
#include "platform/compat/vbround.h"

using namespace Qt::StringLiterals;

namespace velmor {

QString ElapsedTimeText(qint64 seconds)
{
    // A negative remainder would put minus signs into the minutes and seconds.
    if (seconds < 0)
        seconds = 0;
    const qint64 h = seconds / 3600;
    const qint64 m = (seconds / 60) % 60;
    const qint64 s = seconds % 60;
    const QString tail = u":%1:%2"_s.arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    if (seconds < 32768)
        return u"%1"_s.arg(h, 2, 10, QLatin1Char('0')) + tail;
    return QString::number(h) + tail;
}

qint32 ProgressPercent(qint64 found, qint64 total)
{
    // The 1 added keeps an uncounted total of 0 from dividing by zero. More files found than
    // counted give over 100: 300 of 100 is 30000 / 101, so 297.
    const double p = double(found) * 100.0 / (double(total) + 1.0);
    return qint32(RoundHalfEvenToInt64(p));
}

qint64 ResultPercent(qint64 dupCount, qint64 filesTotal, qint64 filesFound)
{
    const qint64 base = filesTotal > 0 ? filesTotal : filesFound;
    if (base <= 0)
        return 0;
    // Rounding before the cut matters just below a whole number: 4.996 becomes 5.00 and gives 5,
    // while 4.994 becomes 4.99 and gives 4.
    const double p = RoundHalfEven(double(dupCount) / (double(base) / 100.0), 2);
    return qint64(p);
}

bool MemoryLimitReached(qint64 rows, bool unicode, const std::function<qint64()> &residentBytes)
{
    // Both limits are exclusive, and an empty callback turns the guard off.
    if (rows <= (unicode ? 700000 : 930000) || !residentBytes)
        return false;
    return residentBytes() > 1650000000LL;
}

QString LogPathText(const QString &path)
{
    QString out;
    out.reserve(path.size());
    for (QChar c : path) {
        // A backslash already in the path stays single, so the result is for reading and not for
        // turning back into a path.
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7f)
            out += u"\\x%1"_s.arg(u, 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QList<std::pair<RunLabel, QString>> StatisticsPairs()
{
    return {
        { RunLabel::lblDups, TL(5157, u"Duplikate gefunden"_s) },
        { RunLabel::lblGruppen, TL(5158, u"Gruppen erstellt"_s) },
        { RunLabel::lblVergleiche, TL(5160, u"Dateivergleiche durchgeführt"_s) },
        { RunLabel::lblChecksumCreated, TL(5169, u"Prüfsummen erstellt"_s) },
        { RunLabel::lblArchive, TL(5159, u"Archive durchsucht"_s) },
        { RunLabel::lblFilesExtracted, TL(5341, u"Dateien entpackt"_s) },
        { RunLabel::lblFilterFiles, TL(5161, u"Dateien gefiltert"_s) },
        { RunLabel::lblFilterFolder, TL(5162, u"Ordner gefiltert"_s) },
    };
}

QString StatisticsLine(const StatisticsLineValues &v)
{
    // An empty caption becomes "-", so the line keeps the same number of fields.
    auto label = [&](RunLabel l) {
        const QString &t = v.labels[size_t(l)];
        return t.isEmpty() ? u"-"_s : t;
    };
    QString line = TL(3674, u"Dauer :"_s) + u' ' + v.elapsed + u", "_s + TL(3673, u"Fortschritt :"_s) + u' '
        + v.percentTag + u"%, "_s + TL(3669, u"Datei :"_s) + u' ' + v.files + u", "_s;
    for (const auto &[l, caption] : StatisticsPairs())
        line += label(l) + u' ' + caption + u", "_s;
    line += u"RAM: "_s + VbFormatNumber(double(v.ramBytes), u"###,###,##0"_s);
    return line;
}

} // namespace velmor
