#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velmor {

// Small shared helpers for paths, texts and 32-bit words. Paths use "/" as
// their only separator; the root "/" stays "/". None of them keeps state or
// touches the file system, except xGetDrive, which reads the mount table.

// The hook every file helper passes its path through before a system call.
// Linux has no long-path prefix, so the path comes back as it is.
QString MakeLongPathW(const QString &path);

// The text in double quotes, unless it holds a double quote anywhere.
QString QuoteIfNeeded(const QString &text);
// The text up to (not including) its first NUL character.
QString TrimAtNullW(const QString &text);
// The UTF-16 characters of a buffer up to its first NUL; null gives "".
QString GetPointerToByteStringW(const char16_t *buffer);

qint32 HIWORD(qint32 value); // high 16 bits, sign-extended
qint32 LOWORD(qint32 value); // low 16 bits, 0 to 65535
qint16 HIWORDsigned(qint32 value);
qint16 LOWORDsigned(qint32 value);
qint32 MAKELONG(qint32 low, qint32 high);
qint32 MAKELPARAM(qint32 low, qint32 high);

// Hexadecimal text with "0X" or "&H" prefix (any case) or none; 0 when it
// cannot be read. Eight digits FFFFFFFF give -1.
qint32 HexToLong(const QString &text);
// True when the first character is A to Z or a to z; false for "".
bool IsLetter(const QString &text);

// Splits a command line into arguments; quotes stay in the arguments and two
// spaces in a row give an empty one. An empty or all-blank text leaves
// arguments untouched, so the caller can tell that none came.
void SplitCommandLineText(const QString &text, QStringList &arguments);

// One folder and the paths of the files in it.
struct FolderGroup
{
    QString folder;
    QStringList paths;
};

// Index of the first group whose folder equals folder exactly; -1 for none.
qsizetype FindFolderGroup(const QString &folder, const QList<FolderGroup> &groups);

// Path parts. "Last separator" and "last dot" are the last in the whole text.
// Blanks around a path are kept: on Linux they belong to the name.
QString xGetFileName(const QString &path);
QString xGetFileNameWithoutExtension(const QString &path);
// The text after the last dot of the whole text, separators not looked at.
QString xGetExtension(const QString &path);
// The folder part without a trailing "/"; "/" for a file in the root, "" without a "/".
QString xGetPath(const QString &path);
// One trailing "/" dropped, then the folder part; "/a" gives "/", "/" gives "".
QString xGetParentFolder(const QString &path);
// The stand-in for a drive: the mount point that holds an absolute path ("/"
// or "/media/usb", no trailing "/"), judged by the text alone (no link is
// followed); "" for a relative or empty path.
QString xGetDrive(const QString &path);
// The same against a given list of mount points.
QString xGetDrive(const QString &path, const QStringList &mountPoints);
// False when a name the user typed holds a character that is not allowed in a
// file name here or on the systems files are shared with: \ / : * ? " < > |
// or NUL. Reserved device names are not checked.
bool xFileNameOK(const QString &name);
bool IsAbsolutePath(const QString &path);
// Appends "/" unless the path already ends with one (in place; "" becomes "/").
QString AddBackslash(QString &path);
// The same without changing the argument, and "" stays "".
QString AddBackslashF(const QString &path);
// Drops one trailing "/"; the root "/" stays "/".
QString RemoveBackslash(const QString &path);

} // namespace velmor
