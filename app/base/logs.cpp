/*
 * Appends time-stamped lines to the program, search, error and debug logs as UTF-16LE text, and
 * clears away search logs left by earlier runs. The path-based writers open and close the file for
 * every append, while Write_To_Log uses a descriptor its caller brings. The error and debug
 * writers swallow exceptions, because error reporting itself ends up in them. A search log is
 * guarded by a lock file beside it: HoldSearchLog takes the lock for this run, and
 * RemoveStaleSearchLogs leaves a log alone while its lock is taken.
 */
#include "app/base/logs.h"

#include "platform/apierror.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/oledate.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbdateformat.h"
#include "platform/desktop/filecontextmenu.h"
#include "platform/files/filename.h"
#include "platform/files/filequeries.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "platform/files/pathhelpers.h"
#include "platform/encoding/filebytes.h"
#include "platform/encoding/textencoding.h"
#include "platform/files/uniquefd.h"

#include <QDir>
#include <QRegularExpression>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kCrLf = u"\r\n"_s;

// A function-local static is built on first use, so it exists however early a caller sets the
// window.
SearchLogWindow &searchLogWindow()
{
    static SearchLogWindow window;
    return window;
}

int openForAppend(const QString &path)
{
    // O_APPEND puts each write at the current end of the file, so text that another process has
    // added meanwhile is not overwritten. The umask still narrows mode 0666.
    return ::open(
        FileNameToBytes(MakeLongPathW(path)).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
}

// Throws nothing: a file that cannot be opened or written loses the text.
int appendBytes(const QString &path, const QString &text)
{
    UniqueFd fd(openForAppend(path));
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
    // QVariant's own text for a bool would be "true" or "false"; tlArg supplies it instead.
    if (value.typeId() == QMetaType::Bool)
        return tlArg(value.toBool());
    return value.toString();
}

} // namespace

QString ProgramLogFile()
{
    // Before the start-up has set the log folder (benches, tools) the log
    // goes to the temporary folder, never the working folder.
    return JoinPath(g_LogPath.isEmpty() ? QDir::tempPath() : g_LogPath, u"Velmor4.txt"_s);
}

QString ErrorLogFile()
{
    return JoinPath(g_LogPath, u"error.txt"_s);
}

QString DebugLogFile()
{
    return JoinPath(g_LogPath, u"debug.txt"_s);
}

QString LogLine(const QString &text, bool isError)
{
    return timeStamp() + u" - "_s + (isError ? u"ERROR: "_s : QString()) + text + kCrLf;
}

void LogProtokollMain(const QString &text)
{
    ErrorTrap trap(
        u"LogProtokollMain"_s, u"basMain"_s, { [] { return QVariant(u"Velmor4.txt"_s); }, debugRef(text) });
    // The result of appendBytes is dropped, so a log that cannot be opened costs the line but
    // raises no error; the trap is there for exceptions.
    trap.run([&] { appendBytes(ProgramLogFile(), LogLine(text, false)); });
}

SearchLogWindow SetSearchLogWindow(SearchLogWindow window)
{
    // After the swap the parameter holds the former callback, which the caller can keep and set
    // again later.
    std::swap(searchLogWindow(), window);
    return window;
}

void LogProtokoll(const QString &text, bool isError, bool showAtProgress, bool showInLogWindow)
{
    Q_UNUSED(showAtProgress);
    ErrorTrap trap(u"LogProtokoll"_s, u"basMain"_s, { debugRef(g_SearchLogFile), debugRef(text) });
    trap.run([&] {
        const QString line = LogLine(text, isError);
        // The window is shown only what reached the file, and gets the same line, time stamp and
        // CR LF included.
        if (appendBytes(g_SearchLogFile, line) != 0)
            return;
        if (showInLogWindow && searchLogWindow())
            searchLogWindow()(line);
    });
}

// The descriptor stays open and belongs to the caller. errorText is touched only on failure, so it
// has to be empty beforehand if it is to tell success from failure.
void Write_To_Log(int fd, const QString &text, bool isError, QString &errorText)
{
    const int error = WriteAllBytes(fd, StringToUtf16LEBytes(LogLine(text, isError)));
    if (error != 0)
        errorText = u"Write_To_Log: "_s + ErrnoText(error);
}

void LogFehler(const QString &text, bool blankLine, bool timeStamp)
{
    try {
        QString entry;
        // The bool parameter hides the function of the same name, hence the qualified call.
        if (timeStamp)
            entry = velmor::timeStamp() + u" - "_s;
        entry += text + kCrLf;
        if (blankLine)
            entry += kCrLf;
        AppendTextToFile(ErrorLogFile(), entry);
    } catch (...) {
        // The error reporter calls this, so a fault here must not go back to it.
        const ErrObject err = errFromException(std::current_exception());
        // Goes to the debug log through a writer that swallows its own exceptions, so the chain of
        // reports ends there.
        WriteDebugLog(u"error '"_s + QString::number(err.Number) + u" - "_s + err.Description
                + u"' at function 'LogFehler' line 0"_s,
            { text });
    }
}

void WriteDebugLog(const QString &message, const QVariantList &values)
{
    try {
        QString entry = timeStamp() + u" - "_s + message;
        // Two values give "time - message (a, b)"; an empty list adds no brackets.
        if (!values.isEmpty()) {
            QStringList texts;
            for (const QVariant &v : values)
                texts.append(valueText(v));
            entry += u" ("_s + texts.join(u", "_s) + QLatin1Char(')');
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
    // From here on file errors go to the error log, while settings-file and shell messages go to
    // the debug log.
    SetFileErrorLog([](const QString &line) { LogFehler(line, false, true); });
    SetIniFailureLog([](const QString &line) { WriteDebugLog(line); });
    SetShellDebugLog(
        [](const QString &message, const QVariantList &values) { WriteDebugLog(message, values); });
}

// --- search logs of earlier runs ------------------------------------------------------------

namespace {

const QString kLockSuffix = u".lock"_s;

// The lock of this run's search log, held until the program ends.
struct HeldSearchLog
{
    int fd = -1;
    QByteArray lockPath;
    // The name is removed while the lock is still held. Closed first, the file could be locked by
    // another program, which would then lose its lock file to this unlink.
    ~HeldSearchLog()
    {
        if (fd < 0)
            return;
        ::unlink(lockPath.constData());
        ::close(fd);
    }
};

HeldSearchLog &heldSearchLog()
{
    static HeldSearchLog held;
    return held;
}

// True when no running program holds the lock file (or there is none); the
// lock, when taken, stays on fd until the caller closes it.
bool lockIsFree(int dirFd, const QByteArray &lockName, UniqueFd &fd)
{
    // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from waiting when the name
    // belongs to a pipe.
    const int raw = ::openat(dirFd, lockName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // Saved at once, because the assignment to fd may close an older descriptor and change errno.
    const int error = errno;
    fd = UniqueFd(raw);
    // Only an absent lock file counts as free. After another failure, such as a denied permission,
    // the log is treated as in use and kept.
    if (raw < 0)
        return error == ENOENT;
    return ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
}

} // namespace

bool IsSearchLogName(const QString &name)
{
    // "20A1.txt" matches, "20A0.txt" and "20a1.txt" do not. The pattern decides what may be
    // deleted, so names such as Velmor4.txt and error.txt must stay outside it.
    static const QRegularExpression pattern(u"^[0-9]+[A-Z][1-9]\\.txt$"_s);
    return pattern.match(name).hasMatch();
}

bool HoldSearchLog(const QString &logPath)
{
    HeldSearchLog &held = heldSearchLog();
    // One lock at a time: the former one is given up first and fd goes back to -1, so a failure
    // below leaves none held.
    if (held.fd >= 0) {
        ::unlink(held.lockPath.constData());
        ::close(held.fd);
        held.fd = -1;
    }
    const QByteArray lockPath = FileNameToBytes(QString(logPath + kLockSuffix));
    // O_CLOEXEC keeps the descriptor out of programs started from here; an inherited copy would
    // hold the lock after this program has ended.
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    held.fd = fd;
    held.lockPath = lockPath;
    return true;
}

int RemoveStaleSearchLogs(const QString &folder, qint64 startedSecs)
{
    UniqueFd dirFd(
        ::open(FileNameToBytes(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dirFd.valid())
        return 0;
    // closedir also closes the descriptor given to fdopendir, so a duplicate is handed over and
    // dirFd stays usable for the calls below.
    DIR *dir = ::fdopendir(::dup(dirFd.get()));
    if (!dir)
        return 0;
    // Names are collected before anything is deleted, so the deletions cannot disturb readdir, and
    // as raw bytes, so they go back exactly as the file system gave them.
    QList<QByteArray> logs, locks;
    while (const dirent *e = ::readdir(dir)) {
        const QByteArray raw(e->d_name);
        const QString name = FileNameFromBytes(raw);
        if (IsSearchLogName(name))
            logs << raw;
        else if (name.endsWith(kLockSuffix) && IsSearchLogName(name.chopped(kLockSuffix.size())))
            locks << raw;
    }
    ::closedir(dir);
    const QByteArray own = heldSearchLog().fd >= 0 ? heldSearchLog().lockPath : QByteArray();
    int removed = 0;
    for (const QByteArray &log : logs) {
        struct stat st = {};
        if (::fstatat(dirFd.get(), log.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        // With startedSecs 1000, a log last written at 999 is a candidate and one written at 1000
        // stays.
        if (st.st_mtime >= startedSecs)
            continue;
        const QByteArray lockName = log + kLockSuffix.toLatin1();
        // own is a path and lockName a bare name, so the slash forces a match on the whole name: a
        // held /112A1.txt.lock must not count as the lock of 12A1.txt.
        if (!own.isEmpty() && own.endsWith(QByteArray(QByteArray("/") + lockName)))
            continue;
        UniqueFd lock;
        if (!lockIsFree(dirFd.get(), lockName, lock))
            continue;
        if (::unlinkat(dirFd.get(), log.constData(), 0) == 0)
            ++removed;
        // Without a lock file lockIsFree succeeds but leaves lock invalid, and there is nothing to
        // remove.
        if (lock.valid())
            ::unlinkat(dirFd.get(), lockName.constData(), 0);
    }
    // Lock files whose log went some other way.
    for (const QByteArray &lockName : locks) {
        const QByteArray log = lockName.chopped(kLockSuffix.size());
        struct stat st = {};
        if (::fstatat(dirFd.get(), log.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        if (!own.isEmpty() && own.endsWith(QByteArray(QByteArray("/") + lockName)))
            continue;
        UniqueFd lock;
        // Locks already removed by the loop above count as free too; valid() passes over them.
        if (lockIsFree(dirFd.get(), lockName, lock) && lock.valid())
            ::unlinkat(dirFd.get(), lockName.constData(), 0);
    }
    return removed;
}

} // namespace velmor
