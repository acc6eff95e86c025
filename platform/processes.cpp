#include "platform/processes.h"

#include "platform/apierror.h"
#include "platform/compat/errortrap.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <sys/syscall.h>
#include <unistd.h>

namespace velmor {

namespace {

constexpr int kPollMs = 250;

QString startErrorText(const QString &program, const QProcess &process)
{
    // QProcess does not keep errno; find the usual reasons ourselves.
    const QString resolved
        = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    int code = 0;
    const QFileInfo info(resolved);
    if (resolved.isEmpty() || !info.exists())
        code = ENOENT;
    else if (info.isDir() || !info.isExecutable())
        code = EACCES;
    const QString reason = code ? ErrnoText(code) : process.errorString();
    return reason + QStringLiteral(" (QProcess)");
}

void endChild(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(2000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

// Waits in short slices, letting events through, until the child ends, the stop
// request comes or the time is up. 0 ended, 1 stopped, 2 timed out.
int waitForChild(QProcess &process, const StopRequested &stop, int timeoutMs, QByteArray *collect)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const bool finished = process.waitForFinished(kPollMs);
        if (collect)
            collect->append(process.readAll());
        if (finished || process.state() == QProcess::NotRunning)
            return 0;
        QCoreApplication::processEvents();
        if (stop && stop())
            return 1;
        if (deadline.hasExpired())
            return 2;
    }
}

int ioprioGet()
{
    constexpr int IOPRIO_WHO_PROCESS = 1;
    return int(::syscall(SYS_ioprio_get, IOPRIO_WHO_PROCESS, 0));
}

// Sets the I/O priority of every thread of the process: the kernel keeps it per thread.
int ioprioSetAll(int value)
{
    constexpr int IOPRIO_WHO_PROCESS = 1;
    int result = 0;
    QDir tasks(QStringLiteral("/proc/self/task"));
    const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (ids.isEmpty())
        return ::syscall(SYS_ioprio_set, IOPRIO_WHO_PROCESS, 0, value) == 0 ? 0 : errno;
    for (const QString &id : ids) {
        if (::syscall(SYS_ioprio_set, IOPRIO_WHO_PROCESS, id.toInt(), value) != 0 && errno != ESRCH
            && !result)
            result = errno;
    }
    return result;
}

QMutex g_priorityLock;
int g_savedIoPriority = -1; // what to restore; -1 while not lowered

} // namespace

bool ExecuteCommandAndReadConsoleOutput(const QString &program, const QStringList &arguments, QString &output,
    QString &errorText, qint32 &exitCode, int timeoutMs, const StopRequested &stop)
{
    ErrorTrap trap(QStringLiteral("ExecuteCommandAndReadConsoleOutput"), QStringLiteral("modProcess"),
        { debugRef(program), debugRef(arguments), debugRef(output), debugRef(errorText) });
    bool result = false;
    trap.run([&] {
        output.clear();
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(program, arguments, QIODevice::ReadOnly);
        if (!process.waitForStarted(30'000)) {
            errorText = startErrorText(program, process);
            endChild(process);
            return;
        }
        QByteArray bytes;
        const int how = waitForChild(process, stop, timeoutMs, &bytes);
        if (how != 0) {
            endChild(process);
            bytes.append(process.readAll());
            output = QString::fromLocal8Bit(bytes);
            errorText = how == 1 ? QStringLiteral("Stopped")
                                 : QStringLiteral("Time-out after %1 ms").arg(timeoutMs);
            return;
        }
        bytes.append(process.readAll());
        output = QString::fromLocal8Bit(bytes);
        exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result = true;
    });
    return result;
}

qint64 ShellAndGetProcessIDwide(
    const QString &file, qint32 showCommand, const QStringList &arguments, const QString &workingFolder)
{
    Q_UNUSED(showCommand);
    ErrorTrap trap(QStringLiteral("ShellAndGetProcessIDwide"), QStringLiteral("modProcess"),
        { debugRef(file), debugRef(showCommand), debugRef(arguments), debugRef(workingFolder) });
    return trap.run(
        [&]() -> qint64 {
            qint64 pid = 0;
            QProcess process;
            process.setProgram(file);
            process.setArguments(arguments);
            if (!workingFolder.isEmpty())
                process.setWorkingDirectory(workingFolder);
            return process.startDetached(&pid) ? pid : 0;
        },
        0);
}

QString ShellAndWait(const QString &file, qint32 showCommand, const QStringList &arguments,
    const StopRequested &stop, int timeoutMs)
{
    Q_UNUSED(showCommand);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(file, arguments, QIODevice::NotOpen);
    if (!process.waitForStarted(30'000))
        return QStringLiteral("0");
    switch (waitForChild(process, stop, timeoutMs, nullptr)) {
    case 1:
        endChild(process);
        return QStringLiteral("-99");
    case 2:
        endChild(process);
        return QStringLiteral("Time-out after %1 ms").arg(timeoutMs);
    default:
        return QString::number(process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1);
    }
}

int CurrentIoPriority()
{
    return ioprioGet();
}

QString SetAppThreadPriority(qint32 mode)
{
    constexpr int IOPRIO_CLASS_IDLE = 3;
    constexpr int kIdle = IOPRIO_CLASS_IDLE << 13;
    ErrorTrap trap(QStringLiteral("SetAppThreadPriority"), QStringLiteral("modProcess"), { debugRef(mode) });
    return trap.run(
        [&]() -> QString {
            QMutexLocker lock(&g_priorityLock);
            const int current = ioprioGet();
            if (current < 0)
                return ErrnoText(errno);
            if (mode == 0) {
                if (g_savedIoPriority < 0)
                    return {};
                if (const int e = ioprioSetAll(g_savedIoPriority))
                    return ErrnoText(e);
                g_savedIoPriority = -1;
                return {};
            }
            if (g_savedIoPriority >= 0 && current == kIdle)
                return {};
            if (const int e = ioprioSetAll(kIdle))
                return ErrnoText(e);
            if (g_savedIoPriority < 0)
                g_savedIoPriority = current;
            return {};
        },
        QString());
}

} // namespace velmor
