#pragma once

#include "search/compare/checksumprefetch.h"
#include "search/compare/comparisonkey.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace velmor {

class DuplicateSearch;

// One file the walk passed to the comparison, as Search_CheckFile takes it.
struct WalkFile
{
    QString folder; // plain file: its folder; member: the archive's full path
    QString fileName; // name with extension
    // Plain file: folder/name (filled by the hand-off when empty); member: its
    // folder inside the archive.
    QString fullPath;
    qint64 size = 0;
    double dateModified = 0;
    double dateCreated = 0;
    // The moments of the two dates (seconds since 1970 UTC; kNoInstant: unknown).
    qint64 modifiedAt = kNoInstant;
    qint64 createdAt = kNoInstant;
    qint32 attributes = 0;
    qint32 sourceNr = 0; // the ticked source folder it was found in
    quint8 archiveKind = 0;
    quint64 tag = 0; // the walk's own, handed back unchanged
    QString key; // the comparison key its announcement built (set by add)
    QString storeKey; // the key's collection key of running number 1, folded
    // Their hashes as the check's tables take them, made with them.
    quint32 keyHash = 0;
    quint32 storeKeyHash = 0;
    // The name split as its announcement split it (split: done).
    QString baseName;
    QString extension;
    bool split = false;
    // Plain file: who it is as the walk's stat saw it (inode 0: unknown).
    quint64 device = 0;
    quint64 inode = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    // Its first block's request, when the announcement made one; asked: the
    // announcement asked the workers for something of this file.
    std::shared_ptr<ChecksumPrefetch::Job> ticket;
    bool asked = false;
    bool storeMiss = false; // the store was asked for it ahead and had nothing
    // What the store had for it, asked ahead (storeHit): its checksum and its
    // first block's digest, either may be empty.
    bool storeHit = false;
    QByteArray storedChecksum;
    QByteArray storedFirst;
};

// The batched hand-off between the walk and the per-file check. The walk
// adds files in walk order; each is announced, so that its first block or
// checksum is read on the worker threads, and reaches the check (in the same
// order) once what was asked for it is done, or when too many wait.
//
// With checksums made ahead the announcements run on a thread of their own
// (building keys, asking the database, queueing reads), so the walk's thread
// only lists, checks and fills the result; the files come back in the order
// they went in. The walk's thread waits only for a result the next check needs.
//
//     search.enableChecksumPrefetch(threads);
//     CheckHandOff handOff(search, [&](WalkFile &f) {
//         search.m_CurrentSourceNr = f.sourceNr;
//         search.Search_CheckFile(f);
//         // ... the walk's own per-file bookkeeping (counters, limits)
//     });
//     for each file that passed the filters: handOff.add(file);
//     handOff.flush(); // at the end of the walk, or before a step that needs every check done
//
// The check hands the file itself to Search_CheckFile: its ticket takes the
// first block the announcement asked for (a check by the path alone would
// read it a second time). Without a check function the hand-off makes
// exactly that call. Archive
// members go through add as well, so that the order stays the walk's; they
// are not announced. Once the search is stopped no further file is checked;
// flush then drops the waiting files.
class CheckHandOff
{
public:
    using Check = std::function<void(WalkFile &)>;
    // How far the announcements may run ahead of the check by default: the
    // whole checksum of a large file needs a lead (25 MB take 40 ms, some
    // 4,000 small files' checks), and every file waiting holds its names,
    // keys and paths (some 10 MB for 16,384 files).
    static constexpr int kDefaultMaxWaiting = 4096;
    // announceApart false keeps the announcements on the walk's thread.
    // maxWaiting: how far the announcements may run ahead of the check.
    explicit CheckHandOff(DuplicateSearch &search, Check check = {}, int maxWaiting = kDefaultMaxWaiting,
        bool announceApart = true);
    ~CheckHandOff();
    CheckHandOff(const CheckHandOff &) = delete;
    CheckHandOff &operator=(const CheckHandOff &) = delete;

    void add(WalkFile file);
    void flush();
    // Files added and not yet checked.
    qsizetype waiting() const { return m_WaitingCount + qsizetype(m_Pending.size()) + m_Away; }

private:
    // Files travel in batches, moved as a whole between the threads.
    using Batch = std::vector<WalkFile>;
    WalkFile &front() { return m_Waiting.front()[m_Front]; }
    void popFront();
    void pushWaiting(Batch &&batch);
    void clearWaiting();
    void checkFront();
    void checkReady();
    // The announcing thread's side.
    void handIn();
    void collect(bool wait);
    void announceLoop();
    void stopAnnouncing();

    DuplicateSearch &m_Search;
    Check m_Check;
    const size_t m_MaxWaiting;
    // Announced, in walk order: the front batch from m_Front on.
    std::deque<Batch> m_Waiting;
    size_t m_Front = 0;
    qsizetype m_WaitingCount = 0;
    Batch m_Pending; // added, not yet handed to the announcing thread
    // Checked batches kept for reuse: a new batch would fault in fresh pages.
    std::vector<Batch> m_Spare;
    Batch newBatch();
    qsizetype m_Away = 0; // handed in, not yet collected

    std::thread m_Announcer;
    std::mutex m_Lock;
    std::condition_variable m_Wake; // the announcing thread
    std::condition_variable m_Done; // the walk's thread, waiting for announced files
    std::vector<Batch> m_In; // under m_Lock
    std::vector<Batch> m_Out; // under m_Lock
    // Set with m_Out filled: the walk looks at it per file without the lock.
    std::atomic<bool> m_OutReady { false };
    bool m_Stop = false; // under m_Lock
};

} // namespace velmor
