/*
 * Starts other programs and waits for them under a time limit and a stop request, and switches
 * this process's I/O priority. Two functions wait on a QProcess through one shared loop; a third
 * spawns the child itself with posix_spawn and reads two pipes, and a fourth starts a program
 * detached. The waiting loops let events through, so other code of the program can run before such
 * a call returns. Lowering and restoring the I/O priority share one saved value under a mutex.
 */
#include "platform/desktop/processes.h"

#include "platform/apierror.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/eventpump.h"
#include "platform/desktop/desktopapps.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>

#include "platform/files/filename.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

// Handed to posix_spawn so that the child gets this process's environment.
extern char **environ;

namespace velmor {

namespace {

// Also bounds how long a quiet child can delay the next look at the stop request and the deadline.
constexpr int kPollMs = 250;

QString startErrorText(const QString &program, const QProcess &process)
{
    // QProcess does not keep errno; find the usual reasons ourselves.
    const QString resolved
        = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    // Checks existence before permission, so a missing program gives ENOENT and a folder or a file
    // without execute permission gives EACCES. If neither fits, code stays 0 and QProcess's own
    // text is used.
    int code = 0;
    const QFileInfo info(resolved);
    if (resolved.isEmpty() || !info.exists())
        code = ENOENT;
    else if (info.isDir() || !info.isExecutable())
        code = EACCES;
    const QString reason = code ? ErrnoText(code) : process.errorString();
    return reason + u" (QProcess)"_s;
}

// Takes up to about 4 s: 2 s for the child to react to the polite request and 2 s after the kill.
// A child that is not running returns at once, so this can also follow a failed start.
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
    // A negative timeout never expires. The deadline is looked at once per slice, so the wait can
    // overrun it by about 250 ms plus the time the events take.
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const bool finished = process.waitForFinished(kPollMs);
        if (collect)
            collect->append(process.readAll());
        // waitForFinished also returns false when the process is no longer running; without the
        // state check such a child would be waited for until the deadline.
        if (finished || process.state() == QProcess::NotRunning)
            return 0;
        EventPump::doEventsNow();
        // Asked before the deadline, so a stop request wins when both apply.
        if (stop && stop())
            return 1;
        if (deadline.hasExpired())
            return 2;
    }
}

int ioprioGet()
{
    constexpr int IOPRIO_WHO_PROCESS = 1;
    // The 0 stands for the calling thread. A failure gives -1 with the reason in errno.
    return int(::syscall(SYS_ioprio_get, IOPRIO_WHO_PROCESS, 0));
}

// Sets the I/O priority of every thread of the process: the kernel keeps it per thread.
int ioprioSetAll(int value)
{
    constexpr int IOPRIO_WHO_PROCESS = 1;
    int result = 0;
    QDir tasks(u"/proc/self/task"_s);
    const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Without a thread list, only the calling thread can be set.
    if (ids.isEmpty())
        return ::syscall(SYS_ioprio_set, IOPRIO_WHO_PROCESS, 0, value) == 0 ? 0 : errno;
    for (const QString &id : ids) {
        // ESRCH means that the thread ended after the list was read, which is no failure. Another
        // error is remembered once, and the loop goes on so that the remaining threads are still
        // set.
        if (::syscall(SYS_ioprio_set, IOPRIO_WHO_PROCESS, id.toInt(), value) != 0 && errno != ESRCH
            && !result)
            result = errno;
    }
    return result;
}

// Held over the whole read, change and save sequence, so that two callers cannot mix up the saved
// value.
QMutex g_priorityLock;
int g_savedIoPriority = -1; // what to restore; -1 while not lowered

} // namespace

bool ExecuteCommandAndReadConsoleOutput(const QString &program, const QStringList &arguments, QString &output,
    QString &errorText, qint32 &exitCode, int timeoutMs, const StopRequested &stop)
{
    ErrorTrap trap(u"ExecuteCommandAndReadConsoleOutput"_s, u"modProcess"_s,
        { debugRef(program), debugRef(arguments), debugRef(output), debugRef(errorText) });
    bool result = false;
    trap.run([&] {
        output.clear();
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        // A child that reads its input gets end of file at once instead of waiting for input that
        // will not come.
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(program, arguments, QIODevice::ReadOnly);
        if (!process.waitForStarted(30'000)) {
            errorText = startErrorText(program, process);
            endChild(process);
            return;
        }
        QByteArray bytes;
        const int how = waitForChild(process, stop, timeoutMs, &bytes);
        // A stopped or timed-out run still hands over the output gathered so far, but returns
        // false and leaves exitCode as it was.
        if (how != 0) {
            endChild(process);
            bytes.append(process.readAll());
            output = QString::fromLocal8Bit(bytes);
            errorText = how == 1 ? u"Stopped"_s : u"Time-out after %1 ms"_s.arg(timeoutMs);
            return;
        }
        bytes.append(process.readAll());
        // Decoding waits until all bytes are there, since a multi-byte character may be split
        // between two reads.
        output = QString::fromLocal8Bit(bytes);
        // A crashed child gives -1, yet the result is true: true means the program ended by
        // itself, not that it succeeded.
        exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result = true;
    });
    return result;
}

namespace {

// Owns both ends of a pipe and closes what is still open on every return path. The value -1 marks
// a closed end; it keeps a second close from hitting a descriptor number that has been reused
// since. Pass it by reference, because a copy would close the same descriptors.
struct Pipe
{
    int fd[2] = { -1, -1 };
    ~Pipe() { closeBoth(); }
    void closeEnd(int i)
    {
        if (fd[i] >= 0)
            ::close(fd[i]);
        fd[i] = -1;
    }
    void closeBoth()
    {
        closeEnd(0);
        closeEnd(1);
    }
};

// Ends the child: a polite request first, then for good.
void endSpawned(pid_t pid)
{
    ::kill(pid, SIGTERM);
    // 40 rounds of 50 ms give the child about 2 s. A successful waitpid also collects it, so no
    // zombie stays behind.
    for (int i = 0; i < 40; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        ::usleep(50'000);
    }
    ::kill(pid, SIGKILL);
    // SIGKILL cannot be ignored, so this waits without a limit and repeats only when a signal
    // interrupts it.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
}

} // namespace

bool ExecuteCommandAndReadConsoleOutputApart(const QString &program, const QStringList &arguments,
    QByteArray &standardOutput, QByteArray &standardError, QString &errorText, qint32 &exitCode,
    int timeoutMs, const StopRequested &stop)
{
    standardOutput.clear();
    standardError.clear();
    // QProcess would re-encode the arguments; here they go as the bytes of
    // the names they came from.
    std::vector<QByteArray> bytes;
    // The extra place is for the program name, which becomes argv[0]. The pointers in argv lead
    // into these byte arrays, so they must stay unchanged until the spawn is done.
    bytes.reserve(size_t(arguments.size()) + 1);
    bytes.push_back(FileNameToBytes(program));
    for (const QString &argument : arguments)
        bytes.push_back(FileNameToBytes(argument));
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);

    Pipe out, err;
    // O_CLOEXEC keeps the pipe ends out of other children started meanwhile; an inherited write
    // end would hold back the end of file.
    if (::pipe2(out.fd, O_CLOEXEC) != 0 || ::pipe2(err.fd, O_CLOEXEC) != 0) {
        errorText = ErrnoText(errno) + u" (pipe)"_s;
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The duplicates at 1 and 2 do not carry the close-on-exec flag, so they stay open in the new
    // program while the original ends close.
    posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err.fd[1], 2);
    pid_t pid = 0;
    const int spawned = program.contains(QLatin1Char('/'))
        ? ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ)
        : ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (spawned != 0) {
        errorText = ErrnoText(spawned) + u" (posix_spawn)"_s;
        return false;
    }
    // The parent must drop its write ends: while they are open, reading never reports end of file
    // and the loop below never gets to waitpid.
    out.closeEnd(1);
    err.closeEnd(1);

    QDeadlineTimer deadline(timeoutMs);
    // Reads until the pipe is empty for now (EAGAIN) or finished. This relies on the O_NONBLOCK
    // set below; a blocking read would hang here and shut out the stop request and the deadline.
    const auto drain = [](Pipe &p, QByteArray &into) {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(p.fd[0], buffer, sizeof buffer);
            if (n > 0) {
                into.append(buffer, n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN)
                return;
            p.closeEnd(0); // end of file or a read error
            return;
        }
    };
    ::fcntl(out.fd[0], F_SETFL, O_NONBLOCK);
    ::fcntl(err.fd[0], F_SETFL, O_NONBLOCK);
    int status = 0;
    bool reaped = false;
    useconds_t nap = 500; // after both pipes closed: the child is about to end
    // Runs in two phases. While a pipe is open it polls and drains; reading both in turn keeps the
    // child from blocking on one full pipe. After both have closed it asks waitpid between short
    // naps.
    for (;;) {
        pollfd fds[2];
        int n = 0;
        if (out.fd[0] >= 0)
            fds[n++] = { out.fd[0], POLLIN, 0 };
        if (err.fd[0] >= 0)
            fds[n++] = { err.fd[0], POLLIN, 0 };
        if (n > 0) {
            ::poll(fds, nfds_t(n), kPollMs);
            if (out.fd[0] >= 0)
                drain(out, standardOutput);
            if (err.fd[0] >= 0)
                drain(err, standardError);
        } else {
            const pid_t w = ::waitpid(pid, &status, WNOHANG);
            if (w == pid) {
                reaped = true;
                break;
            }
            ::usleep(nap);
            // The naps grow from 0.5 ms to 1, 2, 4, 8 and 16 ms; the next would be 32 ms and is
            // cut to 20 ms.
            nap = std::min<useconds_t>(nap * 2, 20'000);
        }
        if (n > 0)
            EventPump::doEventsNow();
        const bool stopped = stop && stop();
        // What was read up to here stays in the two byte arrays; exitCode is not set.
        if (stopped || deadline.hasExpired()) {
            endSpawned(pid);
            errorText = stopped ? u"Stopped"_s : u"Time-out after %1 ms"_s.arg(timeoutMs);
            return false;
        }
    }
    Q_UNUSED(reaped);
    // A child ended by a signal has no exit code and gives -1, still with a true result.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

qint64 ShellAndGetProcessIDwide(
    const QString &file, qint32 showCommand, const QStringList &arguments, const QString &workingFolder)
{
    Q_UNUSED(showCommand);
    ErrorTrap trap(u"ShellAndGetProcessIDwide"_s, u"modProcess"_s,
        { debugRef(file), debugRef(showCommand), debugRef(arguments), debugRef(workingFolder) });
    return trap.run(
        [&]() -> qint64 {
            qint64 pid = 0;
            QProcess process;
            process.setProgram(file);
            process.setArguments(PassableArguments(arguments));
            if (!workingFolder.isEmpty())
                process.setWorkingDirectory(workingFolder);
            // The child is not waited for and keeps running when this program ends.
            return process.startDetached(&pid) ? pid : 0;
        },
        0);
}

QString ShellAndWait(const QString &file, qint32 showCommand, const QStringList &arguments,
    const StopRequested &stop, int timeoutMs)
{
    Q_UNUSED(showCommand);
    QProcess process;
    // The child writes straight to this program's own output, so there is nothing to collect and
    // waitForChild gets a null pointer.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(file, arguments, QIODevice::NotOpen);
    if (!process.waitForStarted(30'000))
        return u"0"_s;
    switch (waitForChild(process, stop, timeoutMs, nullptr)) {
    case 1:
        endChild(process);
        return u"-99"_s;
    case 2:
        endChild(process);
        return u"Time-out after %1 ms"_s.arg(timeoutMs);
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
    // The class sits above 13 data bits: 3 << 13 = 24576.
    constexpr int kIdle = IOPRIO_CLASS_IDLE << 13;
    ErrorTrap trap(u"SetAppThreadPriority"_s, u"modProcess"_s, { debugRef(mode) });
    return trap.run(
        [&]() -> QString {
            QMutexLocker lock(&g_priorityLock);
            const int current = ioprioGet();
            if (current < 0)
                return ErrnoText(errno);
            if (mode == 0) {
                // No saved value means that nothing was lowered, so a restore without a lowering
                // changes nothing.
                if (g_savedIoPriority < 0)
                    return {};
                if (const int e = ioprioSetAll(g_savedIoPriority))
                    return ErrnoText(e);
                // Cleared only after success; a failed restore keeps the value for another try.
                g_savedIoPriority = -1;
                return {};
            }
            if (g_savedIoPriority >= 0 && current == kIdle)
                return {};
            if (const int e = ioprioSetAll(kIdle))
                return ErrnoText(e);
            // Only the first lowering saves. With 16388 (class 2, data 4) saved, a repeated call
            // must not replace it with the idle value, or the restore would leave the process
            // idle.
            if (g_savedIoPriority < 0)
                g_savedIoPriority = current;
            return {};
        },
        QString());
}

} // namespace velmor
