#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace velmor {

// Opens an existing file for reading (path through FileNameToBytes).
// Returns the descriptor or -1 with errno set.
int OpenFileForReading(const QString &path);

// Writes all bytes, retrying after partial writes and interrupts. Returns 0
// or the errno of the failed write (ENOSPC for a disk that stays full).
int WriteAllBytes(int fd, QByteArrayView bytes);

// Reads up to limit bytes (all when limit < 0) from the current position.
// Returns 0 or the errno of the failed read.
int ReadAllBytes(int fd, QByteArray &out, qint64 limit = -1);

// Reads a whole file. Returns 0 or errno; openFailed tells which step failed.
int ReadFileBytes(const QString &path, QByteArray &out, qint64 limit = -1, bool *openFailed = nullptr);

// Replaces the content of path by bytes: the bytes go to a new file in the
// same folder, which is flushed to disk and then renamed over the path, so a
// crash or a full disk leaves the old content or the new, never a part of it.
// A symbolic link is followed and the file it points to is replaced; the
// permissions of an existing file are kept, and a file that may not be
// written is not replaced. Returns an empty text or the error text
// ("#" code " - " text).
QString ReplaceFileContent(const QString &path, QByteArrayView bytes);

} // namespace velmor
