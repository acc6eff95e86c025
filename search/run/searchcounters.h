#pragma once

#include <QString>
#include <QtGlobal>

namespace velmor {

// The counters of one search that the comparison core does not keep. The
// others live in CompareCounters (DuplicateSearch::counters()), raised by the
// walk, the scanners and the per-file check alike:
//   FilesFound -> FilesFound, FilesExcluded -> ExcludedFiles,
//   FilesExcludedSize -> ExcludedBytes, GroupsCreated -> Groups,
//   Comparisons, ChecksumsCreated, DbChecksumsUsed -> DBChecksumsUsed.
// 64 bits throughout: a walk meets more than 2^31 files on large volumes.
struct SearchCounters
{
    double SearchStart = 0; // OLE date
    qint64 FilesTotal = 0; // counted files plus the members every scanner lists
    qint64 ArchivesTotal = 0;
    qint64 FoldersSearched = 0;
    qint64 FoldersExcluded = 0;
    qint64 FoldersUnreadable = 0; // folders whose listing was refused or failed
    // Files listed in a folder that may not be entered (their names only);
    // the files a comparison could not read are counted from the collection.
    qint64 FilesUnreadable = 0;
    qint64 DbChecksumsSaved = 0;
    qint64 DbChecksumsUpdated = 0;
    qint64 ArchivesScanned = 0;
    qint64 FilesExtracted = 0;
    qint64 ArchiveMembersTotal = 0;
    qint64 ArchiveMembersFound = 0;
};

// The one archive-member extraction that is running (the search's or the
// preview's).
struct ArchiveExtractionProgress
{
    QString ArchivePath;
    QString MemberPath;
    qint64 MemberSize = 0;
    double BytesProcessed = 0;
    bool LabelsShown = false;
    QString VolumeName;
    double LastRefresh = 0; // OLE date
};

inline ArchiveExtractionProgress g_ArchiveExtraction;

} // namespace velmor
