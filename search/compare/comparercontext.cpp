/*
 * Gives the fingerprint comparers their shared steps: choosing which stored files may meet a new
 * one, finding or extracting a file on disk, reading link data and recording the outcome. A record
 * passed in and its stored entry are separate, so changes to path prefixes, links and percents are
 * written to both when a position above 0 is given. The methods are const yet change the search's
 * state, because the context holds references and pointers to it. Log, progress and archive may be
 * null, and the steps that need them then do nothing or report failure.
 */
#include "search/compare/comparercontext.h"

#include "platform/compat/vbformat.h"
#include "platform/files/filequeries.h"
#include "records/cstringcollection2.h"
#include "search/compare/archivetempfiles.h"
#include "search/compare/comparecounters.h"
#include "search/compare/comparesettings.h"
#include "search/compare/searchlog.h"
#include "search/compare/searchprogress.h"

namespace velmor {

using namespace Qt::StringLiterals;

bool ComparerContext::sourceConditionHolds(const FileInfoRecord &q, const FileInfoRecord &r) const
{
    switch (settings.SourceFolderCompareMode) {
    case 0:
        return true;
    case 1:
        return q.SourceNr == currentSourceNr;
    // Folders are compared by text, not by number: sources 1 and 4 that both name "/data" count as
    // one folder when Path is equal too.
    case 3:
        return settings.SourceFolders.value(q.SourceNr) == settings.SourceFolders.value(r.SourceNr)
            && q.Path == r.Path;
    // Mode 2 lands here, and so does any value not listed above.
    default:
        return q.SourceNr != currentSourceNr;
    }
}

QString ComparerContext::diskPathOf(const FileInfoRecord &record) const
{
    if (record.ArchiveType == 0)
        return settings.SourceFolders.value(record.SourceNr) + GetRecordPathWithFileName(record);
    if (record.ArchiveTempFileNr.isEmpty())
        return {};
    return settings.m_ZipTempPath + record.ArchiveTempFileNr + GetRecordFileNameWithExtension(record);
}

QString ComparerContext::archivePathOf(const FileInfoRecord &record) const
{
    return settings.SourceFolders.value(record.SourceNr) + record.Path;
}

QString ComparerContext::messageName(const FileInfoRecord &record, const QString &diskPath) const
{
    if (record.ArchiveType == 0)
        return diskPath;
    return diskPath + u" ["_s + archivePathOf(record) + u']';
}

void ComparerContext::writeLog(const QString &text, bool error) const
{
    if (log)
        log->LogProtokoll(text, error, false, true);
}

bool ComparerContext::extract(FileInfoRecord &record, qint32 position, QString &path, bool reuse) const
{
    QString prefix;
    if (!archive
        || !archive->Search_CheckandCreateTempFileFromArchive(archivePathOf(record), record.PathInsideZip,
            GetRecordFileNameWithExtension(record), record.SIZE, prefix, reuse, record.ArchiveItem))
        return false;
    // The prefix has to be in the record before diskPathOf runs, which builds the copy's path from
    // it. On failure above, record and path stay as they were.
    record.ArchiveTempFileNr = prefix;
    if (position > 0)
        collection.SetArchiveTempFileNr(position, prefix);
    path = diskPathOf(record);
    return true;
}

void ComparerContext::dropCopy(FileInfoRecord &record, qint32 position, const QString &path) const
{
    // The prefix is cleared only when the deletion is reported, so a copy that was kept can still
    // be found through diskPathOf.
    if (archive && archive->Search_Delete_Archive_Temp_File(path)) {
        record.ArchiveTempFileNr.clear();
        if (position > 0 && position <= collection.Count())
            collection.SetArchiveTempFileNr(position, QString());
    }
}

void ComparerContext::readLinks(FileInfoRecord &record, qint32 position, const QString &path) const
{
    // A link count of 0 means not read yet; any other value ends the call without touching the
    // disk.
    if (record.NumberOfLinks != 0)
        return;
    QString error;
    if (xGetHardlinkCount2(path, record, error) > 0) {
        if (position > 0) {
            collection.SetNumberOfLinks(position, record.NumberOfLinks);
            collection.SetFileIndexHigh(position, record.FileIndexHigh);
            collection.SetFileIndexLow(position, record.FileIndexLow);
            collection.SetVolumeSerialNumber(position, record.VolumeSerialNumber);
        }
    } else if (!error.isEmpty()) {
        writeLog(error, true);
    }
}

// Both link counts must be above 1, so records whose links are still unread (0) never match on
// equal index fields. Call readLinks on both first.
bool ComparerContext::sameFile(const FileInfoRecord &a, const FileInfoRecord &b)
{
    return a.NumberOfLinks > 1 && b.NumberOfLinks > 1 && a.FileIndexHigh == b.FileIndexHigh
        && a.FileIndexLow == b.FileIndexLow && a.VolumeSerialNumber == b.VolumeSerialNumber;
}

void ComparerContext::showChecksumsCreated() const
{
    if (progress)
        progress->setCount(SearchProgress::lblChecksumCreated, counters.ChecksumsCreated);
}

void ComparerContext::exclude(const FileInfoRecord &record) const
{
    ++counters.ExcludedFiles;
    counters.ExcludedBytes += record.SIZE;
}

void ComparerContext::storeMatch(FileInfoRecord &r, FileInfoRecord &q, qint32 position, qint32 percent) const
{
    // With 87 percent and both ungrouped, q becomes the reference at 100 and r gets 87; if only r
    // is grouped, q gets 87.
    if (q.GroupID == -1 && r.GroupID == -1) {
        q.IsReferenceFile = true;
        q.PercentMatch = 100;
        collection.SetIsReferenceFile(position, true);
        collection.SetPercentMatch(position, 100);
        r.PercentMatch = quint8(percent);
    } else if (q.GroupID == -1) {
        q.PercentMatch = quint8(percent);
        collection.SetPercentMatch(position, quint8(percent));
    } else {
        r.PercentMatch = quint8(percent);
    }
}

qint32 ComparerContext::takeOutFailed(
    const std::vector<qint32> &failed, qint32 result, const FileInfoRecord &q) const
{
    // Needs failed in ascending order. With failed 2 and 5 and the partner at 7, 5 goes first and
    // 2 keeps its place; the partner ends at 5, found by its RecordId.
    for (auto it = failed.rbegin(); it != failed.rend(); ++it)
        collection.Remove(*it);
    // The partner moved down by the candidates taken out before it.
    if (result > 0 && !failed.empty())
        return collection.PositionOfRecordId(q.RecordId);
    return result;
}

} // namespace velmor
