#include "platform/encoding/filebytes.h"

#include "platform/apierror.h"
#include "platform/files/filename.h"
#include "platform/files/openforreading.h"
#include "platform/files/uniquefd.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {

namespace {

mode_t processUmask()
{
    // umask can only be read by setting it; do it once, before threads need it.
    static const mode_t mask = [] {
        const mode_t m = ::umask(022);
        ::umask(m);
        return m;
    }();
    return mask;
}

// The file a write to path really changes: the target of a symbolic link.
QByteArray resolvedTarget(const QByteArray &path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char buffer[PATH_MAX];
    if (::realpath(path.constData(), buffer) == nullptr)
        return path; // a dangling link: the rename replaces the link itself
    return QByteArray(buffer);
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArray(".");
    if (slash == 0)
        return QByteArray("/");
    return path.left(slash);
}

void syncFolder(const QByteArray &folder)
{
    UniqueFd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        ::fsync(dir.get()); // only durability of the rename; the content is safe already
}

} // namespace

int WriteAllBytes(int fd, QByteArrayView bytes)
{
    const char *p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, p, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return ENOSPC; // no progress and no error: treat as a full disk
        p += written;
        left -= written;
    }
    return 0;
}

int ReadAllBytes(int fd, QByteArray &out, qint64 limit)
{
    out.clear();
    struct stat st;
    qint64 expected = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        expected = st.st_size;
    if (limit >= 0 && expected > limit)
        expected = limit;
    out.reserve(qsizetype(expected) + 1);
    char chunk[65536];
    for (;;) {
        qint64 want = sizeof chunk;
        if (limit >= 0)
            want = qMin<qint64>(want, limit - out.size());
        if (want <= 0)
            break;
        const ssize_t got = ::read(fd, chunk, size_t(want));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            break;
        out.append(chunk, got);
    }
    return 0;
}

int ReadFileBytes(const QString &path, QByteArray &out, qint64 limit, bool *openFailed, QString *errorText)
{
    out.clear();
    QString why;
    UniqueFd fd(OpenRegularFileForReading(FileNameToBytes(path), LinkRule::Follow, why));
    if (openFailed)
        *openFailed = !fd.valid();
    const int error = fd.valid() ? ReadOpenFile(fd.get(), limit, out, why) : errno;
    if (errorText)
        *errorText = why;
    return error;
}

QString ReplaceFileContent(const QString &path, QByteArrayView bytes)
{
    const QByteArray target = resolvedTarget(FileNameToBytes(path));
    mode_t mode = 0666 & ~processUmask();
    struct stat st;
    if (::stat(target.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return ErrnoText(EISDIR);
        // Renaming would get round a file that may not be written.
        if (::access(target.constData(), W_OK) != 0)
            return ErrnoText(errno);
        mode = st.st_mode & 07777;
        // A file that holds these bytes already stays as it is: rewriting it
        // would only flush the same content to disk once more.
        if (S_ISREG(st.st_mode) && st.st_size == bytes.size()) {
            QByteArray held;
            if (ReadFileBytes(FileNameFromBytes(target), held, bytes.size() + 1) == 0
                && QByteArrayView(held) == bytes)
                return QString();
        }
    }

    const QByteArray folder = folderOf(target);
    const qsizetype slash = target.lastIndexOf('/');
    // Cut long names so that the temporary name still fits the name limit.
    QByteArray temp = folder + '/' + '.' + target.mid(slash + 1).left(200) + ".XXXXXX";
    UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.valid())
        return ErrnoText(errno);

    int error = WriteAllBytes(fd.get(), bytes);
    if (error == 0 && ::fchmod(fd.get(), mode) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd.get()) != 0)
        error = errno;
    if (error == 0)
        error = fd.close();
    if (error == 0 && ::rename(temp.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        fd.reset();
        ::unlink(temp.constData());
        return ErrnoText(error);
    }
    syncFolder(folder);
    return QString();
}

} // namespace velmor
