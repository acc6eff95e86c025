#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace velmor {

// Writes all bytes, retrying after partial writes and interrupts. Returns 0
// or the errno of the failed write (ENOSPC for a disk that stays full).
int WriteAllBytes(int fd, QByteArrayView bytes);

// Reads up to limit bytes (all when limit < 0) from the current position.
// Returns 0 or the errno of the failed read.
int ReadAllBytes(int fd, QByteArray &out, qint64 limit = -1);

// The most any whole-file read takes when its caller names no smaller limit.
inline constexpr qint64 kWholeFileReadLimit = qint64(1) << 30;

// Reads a whole regular file through OpenRegularFileForReading (a FIFO, device or socket in
// its place is refused, nothing blocks) and refuses one larger than limit (EFBIG). Returns 0
// or errno; openFailed tells which step failed, errorText (when given) says why.
int ReadFileBytes(const QString &path, QByteArray &out, qint64 limit = kWholeFileReadLimit,
    bool *openFailed = nullptr, QString *errorText = nullptr);

// Replaces the content of path by bytes: the bytes go to a new file in the
// same folder, which is flushed to disk and then renamed over the path, so a
// crash or a full disk leaves the old content or the new, never a part of it.
// A symbolic link is followed and the file it points to is replaced; the
// permissions of an existing file are kept, and a file that may not be
// written is not replaced. A file that already holds exactly these bytes is
// left untouched (its time of change too). Returns an empty text or the error text
// ("#" code " - " text).
QString ReplaceFileContent(const QString &path, QByteArrayView bytes);

} // namespace velmor
