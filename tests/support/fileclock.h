#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor::test {

// Returns once the clock that stamps file times has moved on, so a change
// made now gets a later change time than anything stamped before the call.
// The kernel takes file times from a coarse clock: a change right after a
// look can otherwise share the look's time.
inline void WaitForFileClockTick()
{
    const QByteArray probe
        = QFile::encodeName(QDir::tempPath() + u"/velmor-clock-"_s + QString::number(::getpid()));
    const auto stamp = [&probe](struct timespec &t) {
        ::unlink(probe.constData());
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        struct stat st = {};
        const bool ok = fd >= 0 && ::fstat(fd, &st) == 0;
        if (fd >= 0)
            ::close(fd);
        t = st.st_ctim;
        return ok;
    };
    timespec first = {};
    timespec now = {};
    if (!stamp(first))
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline && stamp(now) && now.tv_sec == first.tv_sec
        && now.tv_nsec == first.tv_nsec)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    ::unlink(probe.constData());
}

} // namespace velmor::test
