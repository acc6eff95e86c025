/*
 * Builds the log entries and appends them as UTF-16 LE through one helper, which opens and closes
 * the file for each entry. Lines of the program and search log pass through LogLine and an
 * ErrorTrap, while the error and debug log catch exceptions themselves, because error reporting
 * ends in them. LogFehler falls back to WriteDebugLog, which drops its own faults, so the chain
 * cannot loop. The paths and the date format are read from globals at each call, so a change
 * counts from the next line on.
 */
#include "app/core/logs.h"

#include "platform/apierror.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/oledate.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbdateformat.h"
#include "platform/filename.h"
#include "platform/filequeries.h"
#include "platform/globals.h"
#include "platform/inifile.h"
#include "platform/pathhelpers.h"
#include "search/checksumdb/checksumdatabase.h"
#include "ui/toolkit/encoding/filebytes.h"
#include "ui/toolkit/encoding/textencoding.h"
#include "ui/toolkit/encoding/uniquefd.h"

#include <cerrno>
#include <fcntl.h>

namespace velmor {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A static inside the function is made on first use, so the window can be set at any time, even
// during static initialisation. The reference lets SetSearchLogWindow swap it in place.
SearchLogWindow &searchLogWindow()
{
    static SearchLogWindow window;
    return window;
}

// O_APPEND puts each write at the current end of the file, also when another process has added
// lines since the open. The umask still narrows the 0666.
int openForAppend(const QString &path)
{
    return ::open(
        FileNameToBytes(MakeLongPathW(path)).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
}

// Throws nothing: a file that cannot be opened or written loses the text.
int appendBytes(const QString &path, const QString &text)
{
    UniqueFd fd(openForAppend(path));
    // Returns 0 on success and otherwise the error number; LogProtokoll relies on this to tell a
    // written line from a lost one.
    if (!fd.valid())
        return errno;
    return WriteAllBytes(fd.get(), StringToUtf16LEBytes(text));
}

QString timeStamp()
{
    return VbFormatDate(OleNow(), g_LogDateFormat);
}

QString valueText(const QVariant &value)
{
    // QVariant would write a bool as "true" or "false" in small letters, so bools take their text
    // from tlArg.
    if (value.typeId() == QMetaType::Bool)
        return tlArg(value.toBool());
    return value.toString();
}

} // namespace

QString ProgramLogFile()
{
    return JoinPath(g_LogPath, QStringLiteral("Velmor4.txt"));
}

QString ErrorLogFile()
{
    return JoinPath(g_LogPath, QStringLiteral("error.txt"));
}

QString DebugLogFile()
{
    return JoinPath(g_LogPath, QStringLiteral("debug.txt"));
}

QString LogLine(const QString &text, bool isError)
{
    // The text "failed" as an error gives the time, then " - ERROR: failed" and CR LF.
    return timeStamp() + QStringLiteral(" - ") + (isError ? QStringLiteral("ERROR: ") : QString()) + text
        + kCrLf;
}

void LogProtokollMain(const QString &text)
{
    ErrorTrap trap(QStringLiteral("LogProtokollMain"), QStringLiteral("basMain"),
        { [] { return QVariant(QStringLiteral("Velmor4.txt")); }, debugRef(text) });
    trap.run([&] { appendBytes(ProgramLogFile(), LogLine(text, false)); });
}

SearchLogWindow SetSearchLogWindow(SearchLogWindow window)
{
    // After the swap the parameter holds the former window, which is what the caller gets to put
    // back later.
    std::swap(searchLogWindow(), window);
    return window;
}

void LogProtokoll(const QString &text, bool isError, bool showAtProgress, bool showInLogWindow)
{
    Q_UNUSED(showAtProgress);
    ErrorTrap trap(QStringLiteral("LogProtokoll"), QStringLiteral("basMain"),
        { debugRef(g_SearchLogFile), debugRef(text) });
    trap.run([&] {
        const QString line = LogLine(text, isError);
        // A line that did not reach the file is not shown either, so the window never has more
        // than the log.
        if (appendBytes(g_SearchLogFile, line) != 0)
            return;
        // Calling an empty std::function would throw, hence the check for a window.
        if (showInLogWindow && searchLogWindow())
            searchLogWindow()(line);
    });
}

void Write_To_Log(int fd, const QString &text, bool isError, QString &errorText)
{
    // The descriptor stays open, as it belongs to the caller.
    const int error = WriteAllBytes(fd, StringToUtf16LEBytes(LogLine(text, isError)));
    if (error != 0)
        errorText = QStringLiteral("Write_To_Log: ") + ErrnoText(error);
}

void LogFehler(const QString &text, bool blankLine, bool timeStamp)
{
    try {
        QString entry;
        // The parameter hides the function of the same name, hence the qualified call.
        if (timeStamp)
            entry = velmor::timeStamp() + QStringLiteral(" - ");
        entry += text + kCrLf;
        if (blankLine)
            entry += kCrLf;
        // AppendTextToFile keeps its own exceptions, so the handler below sees only faults from
        // building the entry or the path.
        AppendTextToFile(ErrorLogFile(), entry);
    } catch (...) {
        // The error reporter calls this, so a fault here must not go back to it.
        const ErrObject err = errFromException(std::current_exception());
        WriteDebugLog(QStringLiteral("error '") + QString::number(err.Number) + QStringLiteral(" - ")
                + err.Description + QStringLiteral("' at function 'LogFehler' line 0"),
            { text });
    }
}

void WriteDebugLog(const QString &message, const QVariantList &values)
{
    // The last stop for faults: anything thrown here is dropped, as there is no further log to
    // turn to.
    try {
        QString entry = timeStamp() + QStringLiteral(" - ") + message;
        if (!values.isEmpty()) {
            QStringList texts;
            for (const QVariant &v : values)
                texts.append(valueText(v));
            entry += QStringLiteral(" (") + texts.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        AppendTextToFile(DebugLogFile(), entry + kCrLf);
    } catch (...) { }
}

void AppendTextToFile(const QString &fileName, const QString &text)
{
    try {
        appendBytes(fileName, text);
    } catch (...) { }
}

void InstallLogWriters()
{
    // The lambdas fix the arguments the hooks do not carry: a stamp but no blank line here, and an
    // empty value list for the debug log.
    SetFileErrorLog([](const QString &line) { LogFehler(line, false, true); });
    SetIniFailureLog([](const QString &line) { WriteDebugLog(line); });
    SetDBProgramLog([](const QString &line) { LogProtokollMain(line); });
}

} // namespace velmor
