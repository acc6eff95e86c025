#pragma once

#include "search/checksumdb/checksumcache.h"
#include "search/compare/checksumstore.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace velmor {

// The checksum database's cache behind the store interface.
//
// With startSaveThread() the content checksums are written on a thread of
// their own, so the walk never waits for SQLite's inserts: saves are queued
// in batches, lookups and the other saves take their turn on the connection.
// A failure of a save is reported once, on the thread that calls this store
// (the one that owns the error dialog). finish() must run before anyone else
// uses the connection again (the search's commit or rollback).
//
// When the database held no file as the thread started, a lookup of a plain
// file this store never saved is a miss without the connection: the walk
// does not wait for an insert of the save thread to learn it.
class ChecksumCacheStore final : public ChecksumStore
{
public:
    explicit ChecksumCacheStore(ChecksumCache &cache);
    ~ChecksumCacheStore() override;
    Q_DISABLE_COPY_MOVE(ChecksumCacheStore)

    void startSaveThread();
    // Writes what is queued, ends the thread, reports a failure met there.
    void finish();

    bool DB_Get_Hash(const QString &path, FileInfoRecord &rec) override;
    bool DB_Get_Hash_Ahead(const QString &path, FileInfoRecord &rec) override;
    void DB_Save_Hash(const QString &path, const FileInfoRecord &rec) override;
    bool DB_Get_Hash_With_First(
        const QString &path, FileInfoRecord &rec, QByteArray &first, bool ahead) override;
    void DB_Save_First_Block(
        const QString &path, const FileInfoRecord &rec, const QByteArray &digest) override;
    bool DB_Get_Pic_Hash(const QString &path, FileInfoRecord &rec, HashNumber slot) override;
    void DB_Save_Pic_Hash(const QString &path, const FileInfoRecord &rec, HashNumber slot) override;
    bool DB_Get_Audio_Hash(const QString &path, FileInfoRecord &rec) override;
    void DB_Save_Audio_Hash(const QString &path, const FileInfoRecord &rec) override;

private:
    // A plain file's row needs its sizes, date and checksum; a member's is
    // found by its names and archive, so it keeps the whole record.
    struct PendingSave
    {
        ChecksumCache::ContentSave plain; // its path is a member's too
        std::unique_ptr<FileInfoRecord> member;
    };
    static constexpr size_t BatchSize = 128;
    // Saves after which the save thread writes the changed pages to the
    // file, so that the commit at the end of the search writes little.
    static constexpr size_t WriteOutSaves = 4096;

    void handOver();
    void saveLoop();
    void reportSaveFailure();
    // ahead: on the announcing thread (a failure is kept for the caller's).
    // first: also the first-block digest.
    bool lookUp(const QString &path, FileInfoRecord &rec, bool ahead, QByteArray *first = nullptr);

    ChecksumCache &m_cache;
    std::mutex m_connection; // one user of the database at a time
    std::mutex m_queueLock;
    std::condition_variable m_wake;
    std::vector<PendingSave> m_queue; // under m_queueLock
    std::vector<PendingSave> m_batch; // the caller's, not yet handed over
    bool m_stop = false; // under m_queueLock
    std::atomic<bool> m_saveFailed { false };
    std::atomic<int> m_lookups { 0 }; // lookups waiting for the connection
    bool m_reported = false;
    // Misses answered from memory (see above); the paths saved since, noted
    // by the save thread as it takes them.
    std::atomic<bool> m_missFromMemory { false };
    // As the bits of a filter, by a hash of the path: a path whose two bits
    // are set may have been saved (the database is asked), any other was
    // not. A million paths would otherwise stay in memory, and the lookups
    // of the announcing thread would wait for the save thread's lock.
    // Two bits wrong only cost a look-up in the database, or a checksum made
    // again of a file the walk met twice; never a different answer.
    static constexpr int kSavedWordsLog = 18; // 2 MB
    std::unique_ptr<std::atomic<quint64>[]> m_savedBits;
    void noteSaved(const QString &path);
    bool savedHere(const QString &path) const;
    // Set by the first look-up: the load's steps are the look-ups' from then on.
    std::atomic<bool> m_lookedUp { false };
    std::thread m_thread;
};

} // namespace velmor
