#include "search/run/searchprogresstext.h"

#include "platform/compat/tl.h"
#include "platform/compat/vbformat.h"
#include "platform/compat/vbround.h"

namespace velmor {

QString ElapsedTimeText(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    const qint64 h = seconds / 3600;
    const qint64 m = (seconds / 60) % 60;
    const qint64 s = seconds % 60;
    const QString tail
        = QStringLiteral(":%1:%2").arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    if (seconds < 32768)
        return QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')) + tail;
    return QString::number(h) + tail;
}

qint32 ProgressPercent(qint64 found, qint64 total)
{
    const double p = double(found) * 100.0 / (double(total) + 1.0);
    return qint32(RoundHalfEvenToInt64(p));
}

qint64 ResultPercent(qint64 dupCount, qint64 filesTotal, qint64 filesFound)
{
    const qint64 base = filesTotal > 0 ? filesTotal : filesFound;
    if (base <= 0)
        return 0;
    const double p = RoundHalfEven(double(dupCount) / (double(base) / 100.0), 2);
    return qint64(p);
}

bool MemoryLimitReached(qint64 rows, bool unicode, const std::function<qint64()> &residentBytes)
{
    if (rows <= (unicode ? 700000 : 930000) || !residentBytes)
        return false;
    return residentBytes() > 1650000000LL;
}

QString LogPathText(const QString &path)
{
    QString out;
    out.reserve(path.size());
    for (QChar c : path) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7f)
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QList<std::pair<RunLabel, QString>> StatisticsPairs()
{
    return {
        { RunLabel::lblDups, TL(5157, QStringLiteral("Duplikate gefunden")) },
        { RunLabel::lblGruppen, TL(5158, QStringLiteral("Gruppen erstellt")) },
        { RunLabel::lblVergleiche, TL(5160, QStringLiteral("Dateivergleiche durchgeführt")) },
        { RunLabel::lblChecksumCreated, TL(5169, QStringLiteral("Prüfsummen erstellt")) },
        { RunLabel::lblArchive, TL(5159, QStringLiteral("Archive durchsucht")) },
        { RunLabel::lblFilesExtracted, TL(5341, QStringLiteral("Dateien entpackt")) },
        { RunLabel::lblFilterFiles, TL(5161, QStringLiteral("Dateien gefiltert")) },
        { RunLabel::lblFilterFolder, TL(5162, QStringLiteral("Ordner gefiltert")) },
    };
}

QString StatisticsLine(const StatisticsLineValues &v)
{
    auto label = [&](RunLabel l) {
        const QString &t = v.labels[size_t(l)];
        return t.isEmpty() ? QStringLiteral("-") : t;
    };
    QString line = TL(3674, QStringLiteral("Dauer :")) + u' ' + v.elapsed + QStringLiteral(", ")
        + TL(3673, QStringLiteral("Fortschritt :")) + u' ' + v.percentTag + QStringLiteral("%, ")
        + TL(3669, QStringLiteral("Datei :")) + u' ' + v.files + QStringLiteral(", ");
    for (const auto &[l, caption] : StatisticsPairs())
        line += label(l) + u' ' + caption + QStringLiteral(", ");
    line += QStringLiteral("RAM: ") + VbFormatNumber(double(v.ramBytes), QStringLiteral("###,###,##0"));
    return line;
}

} // namespace velmor
