#pragma once

#include "search/run/runlabel.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>

namespace velmor {

// "hh:nn:ss" below 32,768 seconds, else unbounded hours, ":mm:ss".
QString ElapsedTimeText(qint64 seconds);

// The walk's percent: found * 100 / (total + 1), rounded half to even, in
// 64 bits (a 32-bit product overflows past 21 million files).
qint32 ProgressPercent(qint64 found, qint64 total);

// The share of duplicates in the summary: rounded to two decimals, then cut
// to a whole number. A total of 0 (files that came after the count) takes
// the files met instead.
qint64 ResultPercent(qint64 dupCount, qint64 filesTotal, qint64 filesFound);

// The memory guard: with more result rows than the threshold (700,000 with
// Unicode cells, else 930,000) the resident size is measured, and above
// 1,650,000,000 bytes the search must stop. Below the threshold nothing is
// measured.
bool MemoryLimitReached(qint64 rows, bool unicode, const std::function<qint64()> &residentBytes);

// A path for a log line: control characters as \xHH, so that a name holding
// a line break cannot forge a second line.
QString LogPathText(const QString &path);

// The pairs of the statistics frame in their order: value label and its
// description.
QList<std::pair<RunLabel, QString>> StatisticsPairs();

struct StatisticsLineValues
{
    QString elapsed;
    QString percentTag;
    QString files;
    std::array<QString, RunLabelCount> labels; // current captions, "-" when unset
    qint64 ramBytes = 0;
};
// The periodic statistics line of the search log.
QString StatisticsLine(const StatisticsLineValues &v);

} // namespace velmor
