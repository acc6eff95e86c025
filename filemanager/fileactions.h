#pragma once

#include "platform/files/fileidentity.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace velmor {

// The batch run's action; the numbers are stored in the settings.
enum class FileManagerAction : int { Delete = 0, Copy = 1, Move = 2, Recycle = 3, Rename = 4 };

struct FileActionOptions
{
    bool secureDelete = false; // delete: overwrite with zeros first
    bool deleteWithoutTrash = false; // recycle: delete for good where the volume has no trash
    QString targetFolder; // copy, move: the file arrives there under its own name
    bool structure = false; // copy, move: below the target folder with the source's folders
    QString renameTemplate; // rename: "%1" name, "%2" extension with its dot, date parts
    QDateTime now; // rename: the clock the template reads
    bool overwrite = false; // rename: an existing name may be replaced ...
    std::function<bool(const QString &)> isProtected; // ... unless this says it must stay
    bool zeroLength = false; // rename: the renamed file is emptied
    std::optional<FileIdentity>
        checkedNow; // the file as the caller has just lstat'ed it and found it unchanged
};

struct FileActionResult
{
    enum class Outcome {
        Done,
        Vanished, // the file is no longer there: nothing was done
        Changed, // the file is not the one the result found: nothing was done
        NoTrash, // recycle on a volume without trash and without the delete fallback
        BadName, // rename: the template gives no usable name
        Failed, // error holds the system's text
    };
    Outcome outcome = Outcome::Failed;
    QString error;
    QString target; // copy, move: the new path; rename: the new name
    QString targetFolder; // copy, move: the folder the file arrived in
    bool trashed = false; // recycle: the file went to the trash (not deleted for good)
    QString note; // a failure that did not stop the action (secure overwrite, emptying)
};

// Applies the action to one file, after comparing it with the identity its row keeps (when
// known): a file that vanished or changed since the search is left alone. Nothing existing is
// ever replaced by copy or move, and rename replaces only with the overwrite option.
FileActionResult RunFileAction(FileManagerAction action, const QString &path,
    const std::optional<FileIdentity> &id, const FileActionOptions &options);

// Copies or moves a file into the target folder, with structure below it in the source's own
// folders. A taken name is never replaced and nothing existing is moved aside: the arriving
// file takes the first free numbered name (a-001.txt, README-001). A target that is the
// file's own folder is refused. The folder is handed back also on failure.
struct BackupResult
{
    bool ok = false;
    QString error;
    QString target;
    QString targetFolder;
};
BackupResult BackupDaten(const QString &source, bool move, bool structure, const QString &targetFolder);
// The numbered name of a clash: name, "-", n with at least three digits, the extension.
QString NumberedName(const QString &name, qint64 n);

// The new name of a rename in one pass over the template: text the name or a date brings in
// is never read as a placeholder. "%YYYY" is matched before "%YY".
QString RenameTemplateName(const QString &templ, const QString &name, const QDateTime &now);

// A name a file can take in its folder: not empty, ".", "..", and without "/" or NUL.
bool IsUsableFileName(const QString &name);

} // namespace velmor
