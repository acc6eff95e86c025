#pragma once

#include <QByteArray>
#include <QString>

struct stat;

namespace velmor {

enum class LinkRule { Refuse, Follow };

// Opens a regular file read-only without ever waiting: a FIFO, device or socket that took a
// file's place is refused instead of blocking the caller in open. With LinkRule::Refuse a
// symbolic link as the last component is refused too. Returns the descriptor (close-on-exec,
// blocking reads), or -1 with errno set and errorText saying why ("#" errno " - " text, or
// "Not a regular file: " and what the path is).
// opened: when given, the file's status as it was opened (spares the caller an fstat).
int OpenRegularFileForReading(
    const QByteArray &nativePath, LinkRule links, QString &errorText, struct ::stat *opened = nullptr);
// The same for a path as the program holds it (converted through MakeLongPathW).
int OpenRegularFileForReading(
    const QString &path, LinkRule links, QString &errorText, struct ::stat *opened = nullptr);

// Reads a whole regular file of at most limit bytes, opened as above. The file is read in
// steps of at most 1 MiB and never beyond limit, so a file that is larger than it said
// (or grows while it is read) costs no more memory than the limit. Returns 0, or the errno
// with errorText set: EFBIG and "File too large: N bytes (at most M)" for a larger file.
int ReadRegularFile(
    const QByteArray &nativePath, LinkRule links, qint64 limit, QByteArray &out, QString &errorText);
int ReadRegularFile(const QString &path, LinkRule links, qint64 limit, QByteArray &out, QString &errorText);

// The same read on a descriptor open for reading, from its current position.
int ReadOpenFile(int fd, qint64 limit, QByteArray &out, QString &errorText);

// The text for a file larger than limit.
QString FileTooLargeText(qint64 size, qint64 limit);

} // namespace velmor
