#include "platform/fileidentity.h"

#include "platform/filename.h"

#include <QList>

#include <cerrno>
#include <sys/stat.h>

namespace velmor {

std::optional<FileId> LstatIdentity(const QString &path, int *error)
{
    struct stat st;
    if (::lstat(FileNameToBytes(path).constData(), &st) != 0) {
        if (error)
            *error = errno;
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        if (error)
            *error = EINVAL;
        return std::nullopt;
    }
    FileId id;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.size = qint64(st.st_size);
    id.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    id.links = quint64(st.st_nlink);
    return id;
}

QString FileIdentityText(const FileId &id)
{
    return QString::number(id.device) + u':' + QString::number(id.inode) + u':' + QString::number(id.size)
        + u':' + QString::number(id.mtimeNs) + (id.hasCtime ? u':' + QString::number(id.ctimeNs) : QString());
}

std::optional<FileId> ParseFileIdentity(QStringView text)
{
    const auto parts = text.split(u':');
    if (parts.size() != 4 && parts.size() != 5)
        return std::nullopt;
    bool ok[5] = { false, false, false, false, true };
    FileId id;
    id.device = parts[0].toULongLong(&ok[0]);
    id.inode = parts[1].toULongLong(&ok[1]);
    id.size = parts[2].toLongLong(&ok[2]);
    id.mtimeNs = parts[3].toLongLong(&ok[3]);
    id.hasCtime = parts.size() == 5;
    if (id.hasCtime)
        id.ctimeNs = parts[4].toLongLong(&ok[4]);
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || !ok[4] || id.size < 0)
        return std::nullopt;
    return id;
}

} // namespace velmor
