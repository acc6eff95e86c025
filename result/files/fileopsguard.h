#pragma once

#include "platform/files/fileidentity.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmor {

// How the file of a result row stands now, by a fresh lstat against the
// row's identity cell.
enum class RowFileState {
    Unchanged, // the full identity (with the change time) matches
    Unverified, // no full identity (an older cell, none, or one that does not
                // parse) but size and date agree: its bytes must be compared
    Changed,
    Vanished,
};

struct RowFileCheck
{
    RowFileState state = RowFileState::Vanished;
    std::optional<FileIdentity> now;
};

// The identity cell of a row; nothing when it is missing or does not parse.
std::optional<FileIdentity> RowIdentity(const TreeListModel &grid, TreeListRowId row);
// The identity of a member row's archive as the search read the member
// ("fidA"); nothing when it is missing or does not parse.
std::optional<FileIdentity> RowArchiveIdentity(const TreeListModel &grid, TreeListRowId row);
// A plain file row against its cell; an archive member by its archive file
// against the archive's cell (no cell: Changed). On a file system that keeps
// no change time an unchanged identity is only Unverified. now: the file (or
// the archive) as just lstat'ed.
RowFileCheck CheckRowFile(const TreeListModel &grid, TreeListRowId row, const QString &path);
// After this program rewrote an archive itself (a member taken out): the
// member rows that knew it as was know it as it is now.
void RefreshArchiveIdentity(TreeListModel &grid, const QString &archive, const FileIdentity &was);
// After this program changed a file's inode itself (a name added or taken
// away, a rename): the row's cell follows, as long as device, inode, size and
// modification time still agree with it.
void RefreshRowIdentity(TreeListModel &grid, TreeListRowId row, const QString &path);

// Two paths name one directory entry: their folders are one folder (device
// and inode, so a bind mount or a link to a folder cannot hide it) and the
// names are equal.
bool SameDirectoryEntry(const QString &a, const QString &b);
// The two files hold the same bytes (regular files only, links not followed).
bool SameFileBytes(const QString &a, const QString &b);

// Why a file's bytes may not go.
enum class GuardVerdict {
    Go,
    Vanished, // gone since the search
    Changed, // not the file the search found
    LastCopy, // no kept file of its group would still hold its bytes
};

// The one check before a duplicate's bytes go (delete, trash, secure delete,
// replacing it by a link, removing an archive member): the duplicate is the
// file its row found, and at least one kept file of its group is too, is no
// other name of the same directory entry, and holds the same bytes (compared
// byte for byte where a row has no full identity).
class LastCopyGuard
{
public:
    explicit LastCopyGuard(TreeListModel &grid)
        : m_Grid(grid)
    { }

    // keepers: the rows whose files count as kept copies, in the order they
    // are tried. needKeeper false: the user gave up the whole group himself,
    // only the duplicate's own identity is checked.
    // now and keeperNow: the duplicate and the kept file that vouched, as just
    // lstat'ed.
    GuardVerdict beforeBytesGo(TreeListRowId row, const QString &path,
        const std::vector<TreeListRowId> &keepers, bool needKeeper = true,
        std::optional<FileIdentity> *now = nullptr, std::optional<FileIdentity> *keeperNow = nullptr) const;

    // Whether one of keepers is unchanged now and is no name of the files in
    // going (compared by device and inode of their directory entries).
    bool hasKeeper(const std::vector<TreeListRowId> &keepers, const std::vector<TreeListRowId> &going) const;

    // After this program gave a file a name or took one away: the rows of
    // group that name the same file (but except) show its new change time.
    // fresh: the file as just lstat'ed, when the caller has it.
    void afterNameRemoved(TreeListRowId group, const FileIdentity &file, TreeListRowId except = 0,
        const std::optional<FileIdentity> &fresh = std::nullopt) const;

private:
    bool keeps(TreeListRowId keeper, const RowFileCheck &dup, const QString &dupPath, bool dupIsMember,
        std::optional<FileIdentity> *keeperNow) const;

    TreeListModel &m_Grid;
};

// The reason a skipped file is named with at the end of a command.
QString GuardReasonText(GuardVerdict verdict);
// The skipped files with their reasons as lines for the one message at the
// end of a command (a blank line first; a long list is cut with a count).
QString SkippedFilesList(const std::vector<std::pair<QString, QString>> &skipped);

} // namespace velmor
