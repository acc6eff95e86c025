/*
 * Opens and reads regular files in a way that neither hangs on pipes or devices nor takes in more
 * than a given limit. ReadRegularFile opens through OpenRegularFileForReading, hands the
 * descriptor to ReadOpenFile and closes it; readUpTo does the single steps. Failures travel as an
 * errno together with a text, so errno is saved and set again around calls that may change it.
 */
#include "platform/files/openforreading.h"

#include "platform/apierror.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

constexpr qint64 kStep = qint64(1) << 20;

QString notRegular(mode_t mode)
{
    // The symbolic link case is reached only with a mode from lstat, since stat and fstat describe
    // the file behind a link.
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
    return u"Not a regular file: "_s + QLatin1String(what);
}

// Reads up to want bytes, appended to out; fewer only at the end of the file.
int readUpTo(int fd, qint64 want, QByteArray &out, qint64 &got)
{
    got = 0;
    const qsizetype start = out.size();
    // The buffer is enlarged first and cut back to what arrived, on errors too, so no unfilled
    // bytes remain.
    out.resize(start + qsizetype(want));
    while (got < want) {
        const ssize_t n = ::read(fd, out.data() + start + got, size_t(want - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            out.resize(start + qsizetype(got));
            return e;
        }
        if (n == 0)
            break;
        got += n;
    }
    out.resize(start + qsizetype(got));
    return 0;
}

} // namespace

QString FileTooLargeText(qint64 size, qint64 limit)
{
    return u"File too large: %1 bytes (at most %2)"_s.arg(size).arg(limit);
}

int OpenRegularFileForReading(
    const QByteArray &nativePath, LinkRule links, QString &errorText, struct ::stat *opened)
{
    // O_NONBLOCK lets the open of a pipe without a writer return at once, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (links == LinkRule::Refuse)
        flags |= O_NOFOLLOW;
    int fd;
    do {
        fd = ::open(nativePath.constData(), flags);
    } while (fd < 0 && errno == EINTR);
    struct stat st = {};
    if (fd < 0) {
        // Saved because the lstat or stat below may overwrite it. With links followed, ELOOP means
        // a circle of links; stat fails on it too, and the plain errno text is used.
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
    // The type is taken from the descriptor, so it is that of the file really opened, even if the
    // path has been replaced since.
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
    // The status flags are the ones it was opened with: no F_GETFL needed.
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (opened)
        *opened = st;
    errorText.clear();
    return fd;
}

int ReadOpenFile(int fd, qint64 limit, QByteArray &out, QString &errorText)
{
    out.clear();
    struct stat st = {};
    int error = ::fstat(fd, &st) != 0 ? errno : 0;
    if (error == 0 && st.st_size > limit) {
        errorText = FileTooLargeText(st.st_size, limit);
        error = EFBIG;
    }
    if (error == 0) {
        // With a limit of 9, a file that has grown to 12 bytes is read up to 10 bytes and then
        // refused. The loop ends on a step that brings nothing, not on st_size, so a file that
        // reports too small a size is still read to its end.
        out.reserve(qsizetype(qMin<qint64>(st.st_size, limit)));
        // One byte beyond the limit tells a file that grew past it.
        for (qint64 got = 1; error == 0 && got > 0 && out.size() <= limit;)
            error = readUpTo(fd, qMin(kStep, limit + 1 - out.size()), out, got);
        if (error != 0) {
            errorText = ErrnoText(error);
        } else if (out.size() > limit) {
            errorText = FileTooLargeText(out.size(), limit);
            error = EFBIG;
        }
    } else if (error != EFBIG) {
        errorText = ErrnoText(error);
    }
    // The caller never receives part of a file together with an error.
    if (error != 0)
        out.clear();
    errno = error;
    return error;
}

int ReadRegularFile(
    const QByteArray &nativePath, LinkRule links, qint64 limit, QByteArray &out, QString &errorText)
{
    out.clear();
    const int fd = OpenRegularFileForReading(nativePath, links, errorText);
    if (fd < 0)
        return errno;
    const int error = ReadOpenFile(fd, limit, out, errorText);
    ::close(fd);
    // close may have changed errno since ReadOpenFile set it.
    errno = error;
    return error;
}

} // namespace velmor
