#pragma once

#include "records/fileinforecord.h"
#include "search/compare/checksumprefetch.h"

#include <QHash>
#include <QString>

#include <mutex>

#include <memory>

namespace velmor {

struct CompareSettings;
struct CompareCounters;
class ByteComparer;
class ChecksumStore;
class ArchiveTempFiles;
class SearchLog;
class SearchProgress;
struct SearchRunControl;
class ContentReader;

// Decides whether a new file has the content of its key partner: two names
// of one file (same device and inode) without reading when the option says
// so, else by checksum (made at most once per file and search, or taken from
// the checksum store) or byte for byte. Both records come back changed
// (checksums, error flags, extracted copies); the caller writes the
// partner back into the collection.
class ContentComparer
{
public:
    // run: the search whose pause, skip and stop the comparisons obey.
    ContentComparer(const CompareSettings &settings, CompareCounters &counters, ByteComparer &bytes,
        SearchRunControl &run);
    ~ContentComparer();

    void setStore(ChecksumStore *store) { m_Store = store; }
    void setArchive(ArchiveTempFiles *archive) { m_Archive = archive; }
    void setLog(SearchLog *log) { m_Log = log; }
    void setProgress(SearchProgress *progress) { m_Progress = progress; }
    // Checksums made ahead on worker threads, taken before making one here.
    void setPrefetch(ChecksumPrefetch *prefetch) { m_Prefetch = prefetch; }
    // Where first blocks and checksums of plain files come from; tests pass
    // a counting reader. Without one the files are read with the search's
    // digest (on this thread through the checksum routine, with its progress).
    void setReader(ContentReader *reader) { m_Reader = reader; }
    ContentReader &reader();
    // The run state the comparisons obey.
    SearchRunControl &runControl() const { return m_Run; }
    // How much of a file its first stage reads.
    qint64 firstBlockSize() const;

    // Asks the checksum store about a file before the check needs it (the
    // walk announcing its files); the check then takes the answer instead of
    // asking again. True when the store has a checksum for it.
    // missKnown: the caller keeps a miss itself (see setAheadMiss), so only
    // a found checksum is kept here.
    // first: set when the store has the digest of the file's first block
    // (then nothing of the file needs reading for its first stage).
    // checksum, storedFirst: given, the answer goes there for the caller to
    // hand back with setAheadAnswer, instead of being kept here.
    // probe: the file's record as the store reads it (used up).
    bool askStoreAhead(const QString &path, FileInfoRecord &&probe, bool missKnown = false,
        bool *first = nullptr, QByteArray *checksum = nullptr, QByteArray *storedFirst = nullptr);
    // The file being checked was asked ahead and the store had nothing for
    // it: its look-up is answered without the store (nullptr: none).
    void setAheadMiss(const QString *path) { m_AheadMiss = path; }
    // The same for an answer the caller kept (see askStoreAhead); taken by the first look-up of path.
    void setAheadAnswer(const QString *path, QByteArray *checksum, QByteArray *first)
    {
        m_AnswerPath = path;
        m_AnswerChecksum = checksum;
        m_AnswerFirst = first;
    }
    // The first-block request the announcement made for the file being
    // checked (null: none); its first stage takes it without a look-up.
    void setTicket(const std::shared_ptr<ChecksumPrefetch::Job> *ticket) { m_Ticket = ticket; }

    // The first stage of the staged comparison: what a record's content is
    // known by. Whole: slot 0 holds its checksum (from the record, the store,
    // an archive member's or a cut file's checksum, or a first block that
    // was the whole file); First: only the stored digest of its first 16 KiB;
    // Quick: only the quick key of its first 4 KiB, read now.
    enum class Stage { Error, Interrupted, First, Whole, Quick };
    Stage firstStage(FileInfoRecord &record, QString &diskPath, bool isPartner, QByteArray &firstDigest);
    // The quick key of the first 4 KiB of a plain file known otherwise (by
    // its stored checksum or digest), read now so that it meets the files
    // known by theirs. Empty when the read fails (the record is then flagged)
    // or is stopped.
    QByteArray quickKeyOf(FileInfoRecord &record, const QString &diskPath);
    // Makes sure slot 0 holds the whole checksum of a record whose first stage
    // gave only a first block. False when it cannot (error flagged or stopped).
    bool makeWhole(FileInfoRecord &record, QString &diskPath);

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
    bool ensureChecksum(
        FileInfoRecord &record, QString &diskPath, bool isPartner, bool &extractedHere, bool askStore = true);
    // Slot 0 from the store (an answer asked ahead, else a question now).
    // first: also the stored digest of the file's first block (empty for none).
    bool storedChecksum(const QString &diskPath, FileInfoRecord &record, QByteArray *first = nullptr);
    void checksumMade(FileInfoRecord &record, const QString &diskPath);
    void checksumFailed(FileInfoRecord &record, const QString &diskPath, const QString &errorText);
    // Between two looks at a worker's result: input, pause, stop and skip.
    bool pollWhileWaiting();
    void log(const QString &text, bool atProgress);

    const CompareSettings &m_Settings;
    CompareCounters &m_Counters;
    ByteComparer &m_Bytes;
    SearchRunControl &m_Run;
    ChecksumStore *m_Store = nullptr;
    ArchiveTempFiles *m_Archive = nullptr;
    SearchLog *m_Log = nullptr;
    SearchProgress *m_Progress = nullptr;
    ChecksumPrefetch *m_Prefetch = nullptr;
    ContentReader *m_Reader = nullptr;
    std::unique_ptr<ContentReader> m_OwnReader;
    struct StoreAnswer
    {
        QByteArray checksum; // empty for none
        QByteArray first; // the first block's digest, empty for none
    };
    QHash<QString, StoreAnswer> m_StoreAnswers; // path -> what the store had, asked ahead
    // m_StoreAnswers: filled on the thread that announces, taken by the check.
    std::mutex m_StoreLock;
    const QString *m_AheadMiss = nullptr;
    const QString *m_AnswerPath = nullptr;
    QByteArray *m_AnswerChecksum = nullptr;
    QByteArray *m_AnswerFirst = nullptr;
    QByteArray m_ZeroChecksum; // the check's thread's
    QByteArray m_AheadZero; // the same, the announcing thread's
    const std::shared_ptr<ChecksumPrefetch::Job> *m_Ticket = nullptr;
};

} // namespace velmor
