#pragma once

#include <QString>

#include <functional>

namespace velmor {

// The file system's primitives under every file command: move, copy, rename without replacing,
// delete, folders, attributes and temporary names.
// Text results are "" on success and the error text otherwise; qint32 results are nonzero on
// success. Error texts hold "#" code " - " the system's text.

// Renames or moves; an existing target is replaced. Across file systems the file is copied into
// a temporary file beside the target, renamed onto it, and only then is the source removed.
// Source and target that are one file are never truncated: a move onto another hard link of
// the same file only removes the source's name, and a symbolic link is never moved onto the file
// it points to.
QString xMoveFile_W(const QString &source, const QString &target);
// The same, then puts the source's times and read-only state back on the moved file. errorCode
// is written on failure only.
QString xMoveFileWithDate_W(const QString &source, const QString &target, qint32 &errorCode);
// Copies the content, permission bits and times into a temporary file beside the target and
// renames it onto the target. Refuses to copy a file onto itself (or a hard link of itself).
QString xCopyFile_W(const QString &source, const QString &target, bool failIfExists);
// Renames without ever replacing: 0, or the errno (EEXIST when the target name is taken).
// Where the file system lacks RENAME_NOREPLACE a file is linked under the new name and the old
// name removed; a folder (which cannot be linked) is renamed after checking the name is free.
int RenameNoReplace(const QString &source, const QString &target);

// Deletes the file for good; a file that is not there counts as deleted. With force a
// write-protected file is made writable and tried once more. errorText is always written.
qint32 xDeleteFile_W(const QString &path, bool force, QString &errorText);

// Creates every missing level of an absolute folder path; 1 when every level is a folder
// afterwards. A file in the way makes it fail.
qint32 xCreatePath_W(const QString &folder, QString &errorText);
// Creates one folder; with a template its read-only state is copied.
qint32 xCreateDirectory_W(const QString &newFolder, const QString &templateFolder = {});
// A run state that a folder delete holds at 0 while it runs (the search's, when a search
// deletes), and puts back afterwards.
struct RunStateAccess
{
    std::function<qint32()> get;
    std::function<void(qint32)> set;
};

// Deletes a folder tree (the folder itself when deleteFolder is set), holding the given state
// at 0 meanwhile (none by default). A folder that is gone afterwards counts as deleted.
qint32 xDeleteFolder_W(
    const QString &folder, QString &errorText, bool deleteFolder, const RunStateAccess &hold = {});
// The tree walk: depth first, never through a symbolic link (a link is removed, what it points
// to stays). Goes on after a failure; errorText collects the failures.
qint32 xDeleteFolderR_W(const QString &folder, QString &errorText, bool deleteFolder);
// Removes an empty folder (or a link to a folder), making it writable for a second try.
// errno tells why it failed.
qint32 RemoveDirectoryForce_W(const QString &folder);

// Puts the source's attributes (of which only read-only can change here) on the target.
QString xCopyFileAttributeW(const QString &source, const QString &target);
// Puts the source's last-access and last-write times and read-only state on the target.
QString xCopyFileDate_W(const QString &source, const QString &target);

// A new empty file "pre" + 4 hex digits + ".tmp" in the folder (uniqueNumber 0), or that name
// for the given number without creating it; "" on failure, with a line in the error log.
QString xGetTempFileNameWIDE(const QString &folder, qint32 uniqueNumber, const QString &prefix);
// The millisecond tick count, a letter A-Z and a digit 1-9, then "." and the extension.
QString xGetTempFileNameFromTickCount(const QString &extension);
QString xGetTempFileNameFromTickCount(const QString &extension, qint32 tickCount);
// A new folder only this user may enter (mode 0700) below parent; "" with the error text on failure.
QString MakeTempFolder(const QString &parent, const QString &prefix, QString &errorText);

} // namespace velmor
