#include "media/mediafile.h"

#include "platform/filename.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {

MediaFd::~MediaFd()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int MediaFd::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

int OpenMediaFile(const QString &path, int &errorCode)
{
    errorCode = 0;
    const QByteArray name = FileNameToBytes(path);
    if (name.isEmpty()) {
        errorCode = ENOENT;
        return -1;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        errorCode = errno;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        errorCode = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool ReadMediaFile(const QString &path, QByteArray &bytes, int &errorCode)
{
    bytes.clear();
    MediaFd fd(OpenMediaFile(path, errorCode));
    if (fd.get() < 0)
        return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        errorCode = errno;
        return false;
    }
    QByteArray data;
    data.reserve(static_cast<qsizetype>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            errorCode = errno;
            return false;
        }
        if (n == 0)
            break;
        data.append(buf, n);
    }
    bytes = std::move(data);
    return true;
}

} // namespace velmor
