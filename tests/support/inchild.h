#pragma once

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <functional>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmor::test {

// The child's outcome: its exit code, or 128 + the signal that ended it (SIGALRM: it hung).
struct ChildOutcome
{
    int code = -1;
    bool ok() const { return code == 0; }
};

// The bytes of address space the process has mapped now (VmSize); the sanitizers reserve
// terabytes of it at start, so a limit must be given on top of what is there.
inline qint64 MappedBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Runs body in a forked child, so that a reader that blocks or eats memory fails the test
// instead of hanging or killing the test program: the child is ended after seconds, and
// with extraBytes > 0 it may map at most that much more than it has at the start. body
// returns 0 when all its checks held, else a code of its own saying which failed.
inline ChildOutcome RunInChild(const std::function<int()> &body, unsigned seconds, qint64 extraBytes = 0)
{
    const pid_t child = ::fork();
    if (child < 0)
        return {};
    if (child == 0) {
        ::signal(SIGALRM, SIG_DFL);
        ::alarm(seconds);
        if (extraBytes > 0) {
            const qint64 now = MappedBytes();
            const rlimit limit = { rlim_t(now + extraBytes), rlim_t(now + extraBytes) };
            if (now < 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
                ::_exit(125);
        }
        ::_exit(body());
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    if (WIFEXITED(status))
        return { WEXITSTATUS(status) };
    return { WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1 };
}

} // namespace velmor::test
