#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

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
    QFile status(u"/proc/self/status"_s);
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

// Whether every folder above path lets other users pass (an unprivileged child must reach it).
inline bool OthersCanReach(const QString &path)
{
    for (QString p = QDir::cleanPath(path); p.size() > 1;
         p = p.left(qMax<qsizetype>(1, p.lastIndexOf(u'/')))) {
        struct stat st;
        if (::stat(QFile::encodeName(p).constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return false;
    }
    return true;
}

// What a forked child's body handed back: its text, and whether the child
// ended normally (exit 0) or how it did not.
struct ChildText
{
    bool ok = false;
    int status = 0;
    QByteArray text;
};

// Runs body in a forked child and gives back the text it returns.
inline ChildText RunForText(const std::function<QByteArray()> &body)
{
    ChildText result;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return result;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return result;
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        const QByteArray out = body();
        if (::write(pipeFds[1], out.constData(), size_t(out.size())) < 0)
            ::_exit(3);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        result.text.append(buffer, n);
    ::close(pipeFds[0]);
    while (::waitpid(child, &result.status, 0) < 0 && errno == EINTR) { }
    result.ok = WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0;
    return result;
}

// Runs body in a forked child that has dropped to the unprivileged user 65534 (root reads
// and writes anything). The child's temporary folder is one it owns, made where it can reach
// it, so the test does not depend on who may write the test program's own one. Returns what
// body returned (empty when all held), or what went wrong around it.
inline std::string RunUnprivileged(const std::function<QString()> &body)
{
    constexpr uid_t kNobody = 65534;
    QByteArray home;
    for (const QString &base : { QDir::tempPath(), u"/tmp"_s, u"/var/tmp"_s }) {
        if (::geteuid() == 0 && !OthersCanReach(base))
            continue;
        QByteArray pattern = QFile::encodeName(base) + "/velmor-unprivileged-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            continue;
        if (::geteuid() == 0 && ::chown(pattern.constData(), kNobody, kNobody) != 0) {
            ::rmdir(pattern.constData());
            continue;
        }
        home = pattern;
        break;
    }
    if (home.isEmpty())
        return "no folder an unprivileged child can reach";
    const ChildText got = RunForText([&] {
        QString complaint;
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            complaint = u"could not drop privileges"_s;
        else if (::setenv("TMPDIR", home.constData(), 1) != 0)
            complaint = u"no TMPDIR"_s;
        else
            complaint = body();
        return complaint.toUtf8();
    });
    QDir(QFile::decodeName(home)).removeRecursively();
    if (!got.ok)
        return "child failed: " + std::to_string(got.status) + " " + got.text.toStdString();
    return got.text.toStdString();
}

} // namespace velmor::test
