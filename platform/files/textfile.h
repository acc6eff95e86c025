#pragma once

#include <QDate>
#include <QString>

namespace velmor {

// Whole-file text reading and writing. Expected failures come back as a
// translated text that names the file and the system's reason.

// Reads a text file of any common encoding (UTF-16 LE or BE with or without
// mark, UTF-8 with or without mark, else one character per byte). An empty
// file gives true and leaves content as it was; on failure content holds the
// failure text.
bool XGetFileContentW(const QString &path, QString &content);

// Reads a UTF-8 file with the lenient decoder; a mark stays as U+FEFF.
bool XGetFileContentWandConvertFromUTF8(const QString &path, QString &content);

// Creates or replaces the file with the text, as UTF-16 LE code units or, with
// toAnsi, in Windows-1252; no mark. Returns an empty text or the error text
// (a short write or a full disk included). The old content stays until the
// new one is complete.
QString xSaveTextToFile(const QString &path, const QString &text, bool toAnsi);

// Drops the oldest entries of a UTF-16 log whose date lies at least days
// calendar days back, up to the first entry that is newer or not dated.
// Returns an empty text (also when nothing was cut or the file is missing)
// or the failure text. The log is replaced in one rename, after the shortened
// copy is complete and on disk.
QString Cut_Logfile(const QString &path, int days);

// Overwrites every byte of an existing regular file with zeros and flushes it
// to disk; with truncate the file ends with length 0. A symbolic link is not
// followed (the file it points to was not the one chosen).
bool xReplaceFileContentWithZeros(const QString &path, QString &errorText, bool truncate);

// Moves the position of an open file (moveMethod 0 from the start, 1 from the
// current position, 2 from the end). low and high receive the position's
// halves (low as a signed 32-bit value); afterwards high holds the high half
// of the new position. Returns the low half of the new position, or -1 with
// errno set.
qint32 xSetFilePointerPos(
    int fd, qint64 position, int moveMethod, qint32 &low, qint32 &high, const QString &path);

// The calendar date at the start of a log line ("date time - text"), in the
// system locale's short form or the common numeric forms; invalid when the
// text is no date.
QDate LogLineDate(QStringView dateText);

} // namespace velmor
