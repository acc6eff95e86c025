#include "platform/openforreading.h"

#include "platform/apierror.h"
#include "platform/filename.h"
#include "platform/pathhelpers.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {

namespace {

QString notRegular(mode_t mode)
{
    const char *what = "a special file";
    if (S_ISDIR(mode))
        what = "a folder";
    else if (S_ISFIFO(mode))
        what = "a named pipe";
    else if (S_ISCHR(mode))
        what = "a character device";
    else if (S_ISBLK(mode))
        what = "a block device";
    else if (S_ISSOCK(mode))
        what = "a socket";
    else if (S_ISLNK(mode))
        what = "a symbolic link";
    return QStringLiteral("Not a regular file: ") + QLatin1String(what);
}

} // namespace

int OpenRegularFileForReading(const QByteArray &nativePath, LinkRule links, QString &errorText)
{
    int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (links == LinkRule::Refuse)
        flags |= O_NOFOLLOW;
    int fd;
    do {
        fd = ::open(nativePath.constData(), flags);
    } while (fd < 0 && errno == EINTR);
    struct stat st = {};
    if (fd < 0) {
        const int e = errno;
        // A link refused by O_NOFOLLOW, or a socket that open cannot take: say what it is.
        const bool known = (e == ELOOP || e == ENXIO)
            && (links == LinkRule::Refuse ? ::lstat(nativePath.constData(), &st)
                                          : ::stat(nativePath.constData(), &st))
                == 0
            && !S_ISREG(st.st_mode);
        errorText = known ? notRegular(st.st_mode) : ErrnoText(e);
        errno = e;
        return -1;
    }
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        errorText = ErrnoText(e);
        ::close(fd);
        errno = e;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        errorText = notRegular(st.st_mode);
        ::close(fd);
        errno = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    errorText.clear();
    return fd;
}

int OpenRegularFileForReading(const QString &path, LinkRule links, QString &errorText)
{
    return OpenRegularFileForReading(FileNameToBytes(MakeLongPathW(path)), links, errorText);
}

} // namespace velmor
