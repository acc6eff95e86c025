#pragma once

#include "records/fileinforecord.h"

#include <QString>

namespace velmor {

struct CompareSettings;
struct CompareCounters;
class ByteComparer;
class ChecksumStore;
class ArchiveTempFiles;
class SearchLog;
class SearchProgress;
class ChecksumPrefetch;

// Decides whether a new file has the content of its key partner: two names
// of one file (same device and inode) without reading when the option says
// so, else by checksum (made at most once per file and search, or taken from
// the checksum store) or byte for byte. Both records come back changed
// (checksums, error flags, extracted copies); the caller writes the
// partner back into the collection.
class ContentComparer
{
public:
    ContentComparer(const CompareSettings &settings, CompareCounters &counters, ByteComparer &bytes);

    void setStore(ChecksumStore *store) { m_Store = store; }
    void setArchive(ArchiveTempFiles *archive) { m_Archive = archive; }
    void setLog(SearchLog *log) { m_Log = log; }
    void setProgress(SearchProgress *progress) { m_Progress = progress; }
    // Checksums made ahead on worker threads, taken before making one here.
    void setPrefetch(ChecksumPrefetch *prefetch) { m_Prefetch = prefetch; }

    // newPath: the new file's disk path; for a member it becomes the path of
    // its extracted copy.
    bool Search_CompareContent(FileInfoRecord &newRecord, FileInfoRecord &partner, QString &newPath);

    // The full path of a plain record, or the extracted copy of a member
    // (empty while it has none).
    QString diskPathOf(const FileInfoRecord &record) const;

private:
    QString archivePathOf(const FileInfoRecord &record) const;
    QString messageName(const FileInfoRecord &record, const QString &diskPath) const;
    bool extract(FileInfoRecord &record, QString &diskPath, bool reuse);
    // Makes sure slot 0 holds the record's checksum; false when it cannot.
    bool ensureChecksum(FileInfoRecord &record, QString &diskPath, bool isPartner, bool &extractedHere);
    void log(const QString &text, bool atProgress);

    const CompareSettings &m_Settings;
    CompareCounters &m_Counters;
    ByteComparer &m_Bytes;
    ChecksumStore *m_Store = nullptr;
    ArchiveTempFiles *m_Archive = nullptr;
    SearchLog *m_Log = nullptr;
    SearchProgress *m_Progress = nullptr;
    ChecksumPrefetch *m_Prefetch = nullptr;
};

} // namespace velmor
