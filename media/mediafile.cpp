/*
 * Turns a path into an open descriptor, and that into the file's bytes, with failures reported as
 * errno values.
 */
#include "media/mediafile.h"

#include "platform/files/openforreading.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {

int OpenMediaFile(const QString &path, int &errorCode)
{
    errorCode = 0;
    if (path.isEmpty()) {
        errorCode = ENOENT;
        return -1;
    }
    QString errorText;
    const int fd = OpenRegularFileForReading(path, LinkRule::Follow, errorText);
    if (fd < 0)
        errorCode = errno;
    return fd;
}

bool ReadMediaFile(const QString &path, QByteArray &bytes, int &errorCode)
{
    bytes.clear();
    UniqueFd fd(OpenMediaFile(path, errorCode));
    if (fd.get() < 0)
        return false;
    struct stat st
    {
    };
    if (::fstat(fd.get(), &st) != 0) {
        errorCode = errno;
        return false;
    }
    QByteArray data;
    // The size is only a reservation: the loop reads to the end of the file, so one that grows
    // meanwhile is still read whole.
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
    // Handed over only once the end was reached, so a failed read leaves the caller's array empty,
    // not half full.
    bytes = std::move(data);
    return true;
}

} // namespace velmor
