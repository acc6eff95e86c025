#pragma once

#include "platform/files/fileidentity.h"
#include "platform/files/filename.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor::test {

// Writes, reads and inspects files by their byte names, so names that are not UTF-8 work too.
inline bool WriteFile(const QString &path, const QByteArray &data)
{
    const int fd = ::open(FileNameToBytes(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, data.constData(), size_t(data.size())) == data.size();
    ::close(fd);
    return ok;
}

inline QByteArray ReadFile(const QString &path)
{
    const int fd = ::open(FileNameToBytes(path).constData(), O_RDONLY);
    if (fd < 0)
        return QByteArray("<missing>");
    QByteArray out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        out.append(buf, n);
    ::close(fd);
    return out;
}

inline bool Exists(const QString &path)
{
    struct stat st;
    return ::lstat(FileNameToBytes(path).constData(), &st) == 0;
}

inline QString ReadLink(const QString &path)
{
    char buf[4096];
    const ssize_t n = ::readlink(FileNameToBytes(path).constData(), buf, sizeof buf);
    return n < 0 ? QString() : FileNameFromBytes(QByteArrayView(buf, n));
}

// The names in a folder, to see that no temporary name is left behind.
inline QStringList Names(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A name holding the byte 0xFF, which is no UTF-8.
inline QString NotUtf8(const char *prefix)
{
    QByteArray b(prefix);
    b.append(char(0xFF));
    b.append(".jpg");
    return FileNameFromBytes(b);
}

// Removes files by their byte names at the end of a test: QTemporaryDir cannot remove a
// name that is not UTF-8.
struct RemoveAtEnd
{
    QStringList paths;
    ~RemoveAtEnd()
    {
        for (const QString &p : paths)
            ::unlink(FileNameToBytes(p).constData());
    }
};

} // namespace velmor::test
