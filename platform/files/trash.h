#pragma once

#include <QString>

namespace velmor {

// The recycle bin is the freedesktop.org Trash, shared with the desktop's file
// manager and `gio trash`: files/NAME plus info/NAME.trashinfo in the home trash
// ($XDG_DATA_HOME/Trash) for files on the home volume, else in $topdir/.Trash/$uid
// or $topdir/.Trash-$uid of the file's own volume. A file that cannot be trashed
// stays where it is; nothing is ever deleted for good in its place.

// Codes of the shell's delete result that the recycle bin and the delete for good give.
enum ShellDeleteResult : qint32 {
    SH_OK = 0,
    SH_DE_ACCESSDENIEDSRC = 0x78,
    SH_DE_INVALIDFILES = 0x7C,
    SH_DE_FILENAMETOOLONG = 0x81,
    SH_DE_ROOTDIR = 0x74,
    SH_DE_ERROR_UNKNOWN = 0x402,
};

// True when a trash can be used for files below the given folder (the home trash
// or a usable per-volume trash); creates nothing.
bool xRecycleBinExists(const QString &driveRoot);

// Moves the file or folder to the trash (toRecycleBin) or deletes it for good
// (folders with their contents; symbolic links are removed, never followed).
// Returns 0 on success, else a code for xGetErrorTextFromSH; errorText, when given,
// receives "#" errno " - " text and what failed.
qint32 xDeleteFileSHwide(const QString &path, bool toRecycleBin, QString *errorText = nullptr);

// The English text of a delete result code; "Unknown error." for codes not listed.
QString xGetErrorTextFromSH(qint32 code, bool withCode);

// Moves one file or folder into the trash. Empty result on success, else the reason.
QString MoveToTrash(const QString &path);

// The trash folder of a volume top folder ($topdir/.Trash/$uid when .Trash is a
// sticky folder that is no link, else $topdir/.Trash-$uid, created as needed with
// mode 0700); empty with errorText set when neither can be used.
QString TopDirTrashFolder(const QString &topDir, QString &errorText, bool create = true);

// The home trash folder: $XDG_DATA_HOME/Trash (XDG_DATA_HOME defaults to ~/.local/share).
QString HomeTrashFolder();

// Moves path into trashFolder/files with its info file; infoPath is the text for the
// info file's Path key (absolute for the home trash, relative to the top folder on
// other volumes). Empty result on success, else the reason; the file then stays.
QString TrashInto(const QString &path, const QString &trashFolder, const QString &infoPath);

} // namespace velmor
