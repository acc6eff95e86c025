#pragma once

#include <QString>

namespace velmor {

// "<log folder>/lastsearch.txt": the log of the most recent search.
QString LastSearchLogFile();

// Keeps a finished search's log: appends it, without its byte-order mark, to
// the program log (only when both files exist), then moves it onto
// lastSearch (replacing it). Where the move fails the log is copied and
// removed only once the copy is whole, so it is never lost. Returns "" or
// why the log could not reach lastSearch.
QString SaveTmpLog(const QString &searchLog, const QString &programLog, const QString &lastSearch);
// The same for this run's search log and the program's own log files.
QString SaveTmpLog();

// Cuts entries older than daysText days from the program log, with the
// program-log lines that say so (only when on).
void LogfileDEL(bool on, const QString &daysText);

} // namespace velmor
