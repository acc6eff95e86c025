#pragma once

#include <QByteArray>
#include <QString>

namespace velmor {

enum class LinkRule { Refuse, Follow };

// Opens a regular file read-only without ever waiting: a FIFO, device or socket that took a
// file's place is refused instead of blocking the caller in open. With LinkRule::Refuse a
// symbolic link as the last component is refused too. Returns the descriptor (close-on-exec,
// blocking reads), or -1 with errno set and errorText saying why ("#" errno " - " text, or
// "Not a regular file: " and what the path is).
int OpenRegularFileForReading(const QByteArray &nativePath, LinkRule links, QString &errorText);
// The same for a path as the program holds it (converted through MakeLongPathW).
int OpenRegularFileForReading(const QString &path, LinkRule links, QString &errorText);

} // namespace velmor
