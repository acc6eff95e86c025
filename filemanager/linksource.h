#pragma once

#include "platform/files/fileidentity.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmor {

// The most names one file is given by the batch run; reaching it starts a new source.
inline constexpr qint64 kMaxHardlinks = 1024;

// One file row of a group as the choice of a link source sees it, in grid order.
struct LinkCandidate
{
    QString path; // full path
    int check = 0; // 0 unmarked, 1 marked
    int archiv = 0; // 0 an ordinary file, else an archive member
    qint64 hardlinks = 0; // names of the file; 0 when it has one
    std::optional<FileIdentity> id; // the row's identity cell
};

// True when the candidate's file is there and, when its row knows its identity, unchanged.
bool LinkCandidatePresent(const LinkCandidate &c);

// The first unmarked ordinary file that is present: the file shortcuts point to. -1 for none.
int GetShortcutMainNode(const std::vector<LinkCandidate> &group);

// The first marked ordinary file below the link limit, other than the current row, that is
// present: the file hardlinks are made to. -1 for none. reason becomes "1" when the group has
// fewer than two marked files (sel); each marked candidate not present appends "4".
int GetHardlinkMainNode(const std::vector<LinkCandidate> &group, qint64 sel, int current, QString &reason,
    qint64 cap = kMaxHardlinks);

// The source's link count after one more hardlink to it (0 stands for one name).
qint64 LinkCountAfterLink(qint64 count);

// The hardlink cells of one file row of a group, in grid order.
struct HardlinkRowCells
{
    qint64 hardlinks = 0; // "hardlinks"
    QString hardlinkID; // "hardlinkID": a key, "-" for none, or the mark of a new link
    qint32 getFileInfo = 0; // "GetFileInfo" bits; 2 = the hardlink cells are filled
    bool hardlinkLook = false; // set: the row gets the hardlink picture and text colour
    // Who the row's file is ("fid", or read afresh); nothing for a member or a file gone.
    // The "hardlinkID" text leaves the device out when the sources lie on one volume, so
    // it cannot tell two mounts below them apart: rows follow the source by this.
    std::optional<FileIdentity> id = {};
};

// The mark a row's "hardlinkID" holds right after a hardlink was made for it.
inline constexpr QLatin1StringView kNewHardlinkMark { "1" };
// The "GetFileInfo" bit of filled hardlink cells.
inline constexpr qint32 kHardlinkCellsFilled = 2;

// After hardlinks were made to the source row's file: the source and the rows marked as new
// links get the count and the identity key read afresh from the source file; rows naming the
// source's file already (same device and inode) get the count. With rowsRemoved the marked
// rows have left the result and only the source is brought up to date. Nothing happens when
// no link was made.
void FinishHardlinkChanges(std::vector<HardlinkRowCells> &group, int source, qint64 linksNow,
    qint64 linksAtStart, const QString &sourcePath, bool allSourcesOnOneVolume, bool rowsRemoved);

} // namespace velmor
