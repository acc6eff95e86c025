/*
 * Chooses which row of a group serves as link source and brings the rows' hardlink cells up to
 * date after a run. Both choices walk the group in grid order and take the first row that fits,
 * asking the disk only after the cheap tests on the row have passed. FinishHardlinkChanges fills
 * the source row first, because the other rows copy its key and count.
 */
#include "filemanager/linksource.h"

#include "platform/files/filequeries.h"
#include "records/fileinforecord.h"

using namespace Qt::StringLiterals;

namespace velmor {

bool LinkCandidatePresent(const LinkCandidate &c)
{
    const auto now = LstatIdentity(c.path);
    if (!now)
        return false;
    return !c.id || now->unchanged(*c.id);
}

int GetShortcutMainNode(const std::vector<LinkCandidate> &group)
{
    for (int i = 0; i < int(group.size()); ++i) {
        const LinkCandidate &c = group[size_t(i)];
        if (c.check == 0 && c.archiv == 0 && LinkCandidatePresent(c))
            return i;
    }
    return -1;
}

int GetHardlinkMainNode(
    const std::vector<LinkCandidate> &group, qint64 sel, int current, QString &reason, qint64 cap)
{
    if (sel <= 1) {
        reason = u"1"_s;
        return -1;
    }
    for (int i = 0; i < int(group.size()); ++i) {
        const LinkCandidate &c = group[size_t(i)];
        // Rows dropped here leave no trace in reason; only a row that fails the check on disk
        // does.
        if (c.check != 1 || c.archiv != 0 || c.hardlinks >= cap || i == current)
            continue;
        if (LinkCandidatePresent(c))
            return i;
        reason += QLatin1Char('4');
    }
    return -1;
}

qint64 LinkCountAfterLink(qint64 count)
{
    return count == 0 ? 2 : count + 1;
}

void FinishHardlinkChanges(std::vector<HardlinkRowCells> &group, int source, qint64 linksNow,
    qint64 linksAtStart, const QString &sourcePath, bool allSourcesOnOneVolume, bool rowsRemoved)
{
    if (linksNow <= linksAtStart || source < 0 || source >= int(group.size()))
        return;
    HardlinkRowCells &src = group[size_t(source)];
    if (linksAtStart == 0)
        src.getFileInfo |= kHardlinkCellsFilled;
    src.hardlinks = linksNow;
    QString key = src.hardlinkID;
    // "-", an empty text and the new-link mark are all shorter than two characters, so none counts
    // as a key. If the query fails, the old text stays and is copied to the marked rows.
    if (key.size() < 2) {
        src.hardlinkLook = true;
        FileInfoRecord rec;
        QString error;
        if (xGetHardlinkCount2(sourcePath, rec, error) > 0) {
            key = GetRecordHardlinkIDkey(rec, allSourcesOnOneVolume);
            src.hardlinkID = key;
        }
    }
    if (rowsRemoved)
        return;
    // May stay empty when the file is gone; then only marked rows are updated.
    const std::optional<FileIdentity> sourceFile = src.id ? src.id : LstatIdentity(sourcePath);
    for (int i = 0; i < int(group.size()); ++i) {
        HardlinkRowCells &row = group[size_t(i)];
        if (i != source && row.hardlinkID == kNewHardlinkMark) {
            row.hardlinkID = key;
            row.getFileInfo |= kHardlinkCellsFilled;
            row.hardlinks = linksNow;
            row.hardlinkLook = true;
        } else if (row.id && sourceFile && row.id->sameFile(*sourceFile)) {
            row.hardlinks = linksNow;
        }
    }
}

} // namespace velmor
