#pragma once

#include "platform/files/fileidentity.h"

#include <QString>

#include <optional>

namespace velmor {

// What became of one link. Only Done changed anything on disk.
enum class LinkOutcome {
    Done,
    SourceChanged, // the kept file is gone or no longer the file the result found
    DuplicateChanged, // the duplicate is gone or no longer the file the result found
    AlreadyLinked, // the duplicate is a name of the kept file already (or the same path)
    OtherDevice, // a hard link cannot cross file systems
    LinkLimit, // the kept file has as many names as its file system allows
    Failed, // a system call failed; error holds errno
};

struct LinkResult
{
    LinkOutcome outcome = LinkOutcome::Failed;
    int error = 0;
    QString linkPath; // the shortcut's path, or the duplicate's
};

// The name of the shortcut that stands for a duplicate: its whole path followed by ".lnk".
QString ShortcutPathFor(const QString &duplicatePath);

// A symbolic link named ShortcutPathFor(duplicatePath) to the kept file's absolute path. The
// kept file must be present and, when sourceId is given, unchanged; an existing name is never
// replaced (EEXIST), and the kept file is never linked to itself.
LinkResult CreateShortcutLink(
    const QString &source, const std::optional<FileIdentity> &sourceId, const QString &duplicatePath);

// A hardlink to the kept file, made as a temporary name beside the duplicate. Prepare checks
// both files against their identities and the device, and links; then either Onto renames it
// over the duplicate (the duplicate's name now holds the kept file), or the caller moves the
// duplicate away and Into renames it into the emptied place without replacing anything.
// Abandon removes the temporary name. The duplicate is never touched before the link exists.
struct HardlinkPlan
{
    LinkResult result;
    QString duplicate;
    QString temporary; // set while a temporary name exists
    FileIdentity source;
    FileIdentity duplicateId;
};
HardlinkPlan PrepareHardlink(const QString &source, const std::optional<FileIdentity> &sourceId,
    const QString &duplicate, const std::optional<FileIdentity> &duplicateId);
// The same for two files the caller has just lstat'ed and checked against their identities.
HardlinkPlan PrepareCheckedHardlink(const QString &source, const FileIdentity &sourceNow,
    const QString &duplicate, const FileIdentity &duplicateNow);
LinkResult CommitHardlinkOnto(HardlinkPlan &plan);
LinkResult CommitHardlinkInto(HardlinkPlan &plan);
void AbandonHardlink(HardlinkPlan &plan);

// Prepare and Onto in one: the duplicate becomes a further name of the kept file.
LinkResult ReplaceByHardlink(const QString &source, const std::optional<FileIdentity> &sourceId,
    const QString &duplicate, const std::optional<FileIdentity> &duplicateId);

} // namespace velmor
