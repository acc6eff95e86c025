#pragma once

#include "filemanager/fileactions.h"
#include "filemanager/links.h"
#include "filemanager/linksource.h"

namespace velmor {

// How a processed duplicate is replaced: 0 not at all, 1 by a shortcut, 2 by a hardlink.
enum class LinkMode : int { None = 0, Shortcut = 1, Hardlink = 2 };

// Whether a marked row may be replaced by a hardlink to the group's source, from fresh lstats
// of both files (device and inode, never stored serials).
enum class HardlinkCheck { Admitted, OtherDevice, SourceItself, AlreadyLinked, LimitReached, Vanished };
HardlinkCheck CheckHardlinkRow(const LinkCandidate &row, int rowIndex, const LinkCandidate &source,
    int sourceIndex, qint64 linkCount, qint64 cap = kMaxHardlinks);
// The same from the two files as the caller has just lstat'ed them.
HardlinkCheck CheckHardlinkIds(const std::optional<FileIdentity> &rowNow, int rowIndex,
    const std::optional<FileIdentity> &sourceNow, int sourceIndex, qint64 linkCount,
    qint64 cap = kMaxHardlinks);

struct LinkedActionResult
{
    FileActionResult action;
    bool linkTried = false;
    LinkResult link;
};

// The action on one duplicate with its link. A hardlink is made first under a temporary name
// beside the duplicate; a plain delete then renames it onto the duplicate, any other action
// runs and the link is renamed into the emptied place. When the link cannot be made the
// duplicate is left as it is and the action does not run. A shortcut follows a successful
// action. Delete, move and recycle take links; other actions run without. checked: the
// duplicate and the source as the caller has just lstat'ed and checked them.
struct CheckedPair
{
    FileIdentity duplicate, source;
};
LinkedActionResult RunFileActionWithLink(FileManagerAction action, const QString &path,
    const std::optional<FileIdentity> &id, const FileActionOptions &options, LinkMode mode,
    const QString &source, const std::optional<FileIdentity> &sourceId,
    const std::optional<CheckedPair> &checked = std::nullopt);

} // namespace velmor
