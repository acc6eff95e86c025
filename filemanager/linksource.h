#pragma once

#include "platform/fileidentity.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmor {

// The most names one file is given by the batch run; reaching it starts a new source.
inline constexpr qint64 kMaxHardlinks = 1024;

// One file row of a group as the choice of a link source sees it, in grid order.
struct LinkCandidate
{
    QString path;              // full path
    int check = 0;             // 0 unmarked, 1 marked
    int archiv = 0;            // 0 an ordinary file, else an archive member
    qint64 hardlinks = 0;      // names of the file; 0 when it has one
    std::optional<FileId> id;  // the row's identity cell
};

// True when the candidate's file is there and, when its row knows its identity, unchanged.
bool LinkCandidatePresent(const LinkCandidate &c);

// The first unmarked ordinary file that is present: the file shortcuts point to. -1 for none.
int GetShortcutMainNode(const std::vector<LinkCandidate> &group);

// The first marked ordinary file below the link limit, other than the current row, that is
// present: the file hardlinks are made to. -1 for none. reason becomes "1" when the group has
// fewer than two marked files (sel); each marked candidate not present appends "4".
int GetHardlinkMainNode(const std::vector<LinkCandidate> &group, qint64 sel, int current, QString &reason);

// The source's link count after one more hardlink to it (0 stands for one name).
qint64 LinkCountAfterLink(qint64 count);

} // namespace velmor
