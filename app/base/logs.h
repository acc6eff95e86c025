#pragma once

#include <QString>
#include <QVariantList>

#include <functional>

namespace velmor {

// The program's text logs, UTF-16 LE files to which single lines are appended,
// each append opening and closing the file:
// - the program log "Velmor4.txt" in the log folder,
// - the search log of this run (g_SearchLogFile),
// - the error log "error.txt" and the debug log "debug.txt" in the log folder.
// No append writes a byte-order mark; a file that cannot be opened loses the line.

QString ProgramLogFile(); // g_LogPath/Velmor4.txt
QString ErrorLogFile(); // g_LogPath/error.txt
QString DebugLogFile(); // g_LogPath/debug.txt

// The current local time in g_LogDateFormat, " - ", "ERROR: " for an error
// line, the text and CR LF. A text holding line breaks stays one entry.
QString LogLine(const QString &text, bool isError);

void LogProtokollMain(const QString &text);

// The result window's log box: receives each line (with its CR LF) that asks
// to be shown, appends it and scrolls it into view. Returns the one before.
using SearchLogWindow = std::function<void(const QString &line)>;
SearchLogWindow SetSearchLogWindow(SearchLogWindow window);

// showAtProgress has no effect; it stays for the callers that pass it.
void LogProtokoll(
    const QString &text, bool isError = false, bool showAtProgress = false, bool showInLogWindow = false);

// One log line to a descriptor the caller opened for appending. On a failed
// write errorText receives "Write_To_Log: " and the system's error text; on
// success it is left as it was.
void Write_To_Log(int fd, const QString &text, bool isError, QString &errorText);

// The error log: with timeStamp the time and " - " first, then the text and
// CR LF, and one more CR LF with blankLine.
void LogFehler(const QString &text, bool blankLine, bool timeStamp);

// The debug log: time, " - ", the message and, when there are values,
// " (" the values joined by ", " ")".
void WriteDebugLog(const QString &message, const QVariantList &values = {});

// Appends the UTF-16 LE code units of text, no line end of its own. Failures
// leave no trace.
void AppendTextToFile(const QString &fileName, const QString &text);

// The search logs in the temporary folder are named by xGetTempFileNameFromTickCount
// ("<number><letter><digit>.txt"). A running program holds the lock file
// "<log>.lock" beside its own log for as long as it runs; the lock goes with
// the process, so a log whose lock can be taken belongs to no running program.
bool IsSearchLogName(const QString &name);
// Takes and keeps the lock of this log (before the log is made); the lock file
// is removed when the program ends normally. False when it cannot be taken.
bool HoldSearchLog(const QString &logPath);
// Removes the search logs in folder last changed before startedSecs (seconds
// since 1970) that no running program holds, with their lock files; returns
// how many logs went. Never follows a link and leaves every other file alone.
int RemoveStaleSearchLogs(const QString &folder, qint64 startedSecs);

// Points the lower layers' log hooks at these logs: the file helpers' notes
// to the error log, the settings writers' failures to the debug log. (The
// start-up points the checksum database's notes at the program log.)
void InstallLogWriters();

} // namespace velmor
