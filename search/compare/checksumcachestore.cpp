#include "search/compare/checksumcachestore.h"

#include "platform/compat/errortrap.h"
#include "search/checksumdb/checksumcache.h"

namespace velmor {

ChecksumCacheStore::ChecksumCacheStore(ChecksumCache &cache)
    : m_cache(cache)
{ }

ChecksumCacheStore::~ChecksumCacheStore()
{
    finish();
}

void ChecksumCacheStore::startSaveThread()
{
    if (m_thread.joinable())
        return;
    m_stop = false;
    m_lookedUp = false;
    m_cache.setSaveReportsDeferred(true);
    m_missFromMemory = m_cache.holdsNoFiles();
    // Value-initialised: every bit clear. Only misses from memory ask them.
    if (m_missFromMemory)
        m_savedBits.reset(new std::atomic<quint64>[size_t(1) << kSavedWordsLog]());
    const bool load = !m_missFromMemory;
    m_thread = std::thread([this, load] {
        // The stored rows are read while the walk lists its first folders,
        // not at the first look-up (the check would wait for them there),
        // in steps: once the look-ups begin, each reads the steps up to its
        // own file itself (they come in about the order the steps read), so
        // that no look-up waits for the whole load, nor for a step of this
        // thread between two of its own.
        if (load) {
            std::lock_guard db(m_connection);
            bool more = m_cache.beginLoadInSteps();
            while (more && m_lookups.load(std::memory_order_acquire) == 0
                && !m_lookedUp.load(std::memory_order_acquire))
                more = m_cache.loadNextStep();
            if (m_cache.isDisabled())
                m_saveFailed.store(true, std::memory_order_release);
        }
        saveLoop();
    });
}

void ChecksumCacheStore::finish()
{
    // The saved paths' bits stay until the next start: unused from here on.
    m_missFromMemory = false;
    if (!m_thread.joinable())
        return;
    handOver();
    {
        std::lock_guard lock(m_queueLock);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
    m_cache.setSaveReportsDeferred(false);
    reportSaveFailure();
}

void ChecksumCacheStore::handOver()
{
    if (m_batch.empty())
        return;
    {
        std::lock_guard lock(m_queueLock);
        if (m_queue.empty())
            m_queue.swap(m_batch);
        else
            std::move(m_batch.begin(), m_batch.end(), std::back_inserter(m_queue));
    }
    m_batch.clear();
    m_batch.reserve(BatchSize);
    m_wake.notify_one();
}

void ChecksumCacheStore::saveLoop()
{
    std::vector<PendingSave> work;
    size_t unwritten = 0;
    for (;;) {
        {
            std::unique_lock lock(m_queueLock);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty() && m_stop)
                return;
            work.swap(m_queue);
        }
        // Known as saved from here on. A look-up before this point is a miss
        // from memory, as it would be a miss of the database: the row is not
        // written yet either way.
        if (m_missFromMemory.load(std::memory_order_relaxed)) {
            for (const PendingSave &p : work) {
                // A member's row never answers a plain file's lookup.
                if (!p.member)
                    noteSaved(p.plain.path);
            }
        }
        // Plain files go in runs (one statement per table while the
        // database holds only this search's rows); each run, and each
        // member, takes the connection on its own, so a lookup of the walk
        // waits for one run at most.
        const size_t runLength
            = m_missFromMemory.load(std::memory_order_relaxed) ? ChecksumCache::SaveRunRows : 1;
        std::vector<const ChecksumCache::ContentSave *> run;
        const auto connection = [this] {
            // A lookup of the walk goes first: the mutex alone would let this
            // thread take it again and again.
            while (m_lookups.load(std::memory_order_acquire) > 0)
                std::this_thread::yield();
            return std::unique_lock(m_connection);
        };
        const auto noteFailure = [this] {
            if (m_cache.isDisabled())
                m_saveFailed.store(true, std::memory_order_release);
        };
        const auto idle = [this] {
            std::lock_guard lock(m_queueLock);
            return m_queue.empty() && !m_stop;
        };
        const auto saveRun = [&] {
            if (run.empty())
                return;
            const auto db = connection();
            m_cache.DB_Save_Hashes(run.data(), run.size());
            noteFailure();
            run.clear();
        };
        for (const PendingSave &p : work) {
            if (!p.member) {
                run.push_back(&p.plain);
                if (run.size() >= runLength)
                    saveRun();
                continue;
            }
            saveRun();
            const auto db = connection();
            m_cache.DB_Save_Hash(p.plain.path, *p.member);
            noteFailure();
        }
        saveRun();
        unwritten += work.size();
        work.clear();
        if (unwritten >= WriteOutSaves && idle()) {
            // The pages go to the file here, while the thread has nothing
            // to save, rather than all at the commit the search's end waits
            // for.
            unwritten = 0;
            const auto db = connection();
            m_cache.writeChangedPages();
        }
    }
}

void ChecksumCacheStore::reportSaveFailure()
{
    if (m_reported || !m_saveFailed.load(std::memory_order_acquire))
        return;
    std::optional<ErrorReportRequest> report;
    {
        std::lock_guard db(m_connection);
        report = m_cache.takeDeferredReport();
    }
    if (report) {
        m_reported = true;
        ReportError(*report);
    }
}

void ChecksumCacheStore::noteSaved(const QString &path)
{
    const auto [word, mask] = ChecksumCache::filterBitsOf(qHash(path), kSavedWordsLog);
    m_savedBits[word].fetch_or(mask, std::memory_order_release);
}

bool ChecksumCacheStore::savedHere(const QString &path) const
{
    const auto [word, mask] = ChecksumCache::filterBitsOf(qHash(path), kSavedWordsLog);
    return (m_savedBits[word].load(std::memory_order_acquire) & mask) == mask;
}

bool ChecksumCacheStore::lookUp(const QString &path, FileInfoRecord &rec, bool ahead, QByteArray *first)
{
    if (first)
        first->clear();
    if (m_missFromMemory.load(std::memory_order_relaxed) && rec.ArchiveType == 0 && !savedHere(path))
        return false;
    m_lookups.fetch_add(1, std::memory_order_acq_rel);
    std::lock_guard db(m_connection);
    m_lookups.fetch_sub(1, std::memory_order_acq_rel);
    m_lookedUp.store(true, std::memory_order_release);
    for (;;) {
        bool found = false;
        if (first)
            found = m_cache.DB_Get_Hash_With_First(path, rec, *first, ahead);
        else if (!ahead)
            found = m_cache.DB_Get_Hash(path, rec);
        else
            found = m_cache.DB_Get_Hash_Deferred(path, rec);
        // Reported by the next call on the check's thread.
        if (ahead && m_cache.isDisabled())
            m_saveFailed.store(true, std::memory_order_release);
        if (!m_cache.answeredLater())
            return found;
        // The file lies in a step of the load still to come: read it now. A
        // failure there is kept, as the load's on the save thread is.
        m_cache.loadNextStep();
        if (m_cache.isDisabled())
            m_saveFailed.store(true, std::memory_order_release);
    }
}

bool ChecksumCacheStore::DB_Get_Hash(const QString &path, FileInfoRecord &rec)
{
    reportSaveFailure();
    return lookUp(path, rec, false);
}

bool ChecksumCacheStore::DB_Get_Hash_Ahead(const QString &path, FileInfoRecord &rec)
{
    return lookUp(path, rec, true);
}

void ChecksumCacheStore::DB_Save_Hash(const QString &path, const FileInfoRecord &rec)
{
    if (!m_thread.joinable()) {
        std::lock_guard db(m_connection);
        m_cache.DB_Save_Hash(path, rec);
        return;
    }
    reportSaveFailure();
    PendingSave &p = m_batch.emplace_back();
    p.plain.path = path;
    if (rec.ArchiveType != 0) {
        p.member = std::make_unique<FileInfoRecord>(rec);
    } else {
        p.plain.sizeKey = rec.SizeKey;
        p.plain.dateModified = rec.DateLastModified;
        p.plain.checksum = rec.hashSlot(0);
        p.plain.identity = m_cache.storedIdentity(path, rec);
    }
    if (m_batch.size() >= BatchSize)
        handOver();
}

bool ChecksumCacheStore::DB_Get_Hash_With_First(
    const QString &path, FileInfoRecord &rec, QByteArray &first, bool ahead)
{
    if (!ahead)
        reportSaveFailure();
    const bool found = lookUp(path, rec, ahead, &first);
    if (ahead && m_cache.isDisabled())
        m_saveFailed.store(true, std::memory_order_release);
    return found;
}

void ChecksumCacheStore::DB_Save_First_Block(
    const QString &path, const FileInfoRecord &rec, const QByteArray &digest)
{
    if (rec.ArchiveType != 0)
        return;
    if (!m_thread.joinable()) {
        std::lock_guard db(m_connection);
        m_cache.DB_Save_First_Block(path, rec, digest);
        return;
    }
    reportSaveFailure();
    PendingSave &p = m_batch.emplace_back();
    p.plain.path = path;
    p.plain.sizeKey = rec.SizeKey;
    p.plain.dateModified = rec.DateLastModified;
    p.plain.checksum = digest;
    p.plain.firstBlock = true;
    p.plain.identity = m_cache.storedIdentity(path, rec);
    if (m_batch.size() >= BatchSize)
        handOver();
}

bool ChecksumCacheStore::DB_Get_Pic_Hash(const QString &path, FileInfoRecord &rec, HashNumber slot)
{
    std::lock_guard db(m_connection);
    return m_cache.DB_Get_Pic_Hash(path, rec, slot);
}

void ChecksumCacheStore::DB_Save_Pic_Hash(const QString &path, const FileInfoRecord &rec, HashNumber slot)
{
    m_missFromMemory = false;
    std::lock_guard db(m_connection);
    m_cache.DB_Save_Pic_Hash(path, rec, slot);
}

bool ChecksumCacheStore::DB_Get_Audio_Hash(const QString &path, FileInfoRecord &rec)
{
    std::lock_guard db(m_connection);
    return m_cache.DB_Get_Audio_Hash(path, rec);
}

void ChecksumCacheStore::DB_Save_Audio_Hash(const QString &path, const FileInfoRecord &rec)
{
    m_missFromMemory = false;
    std::lock_guard db(m_connection);
    m_cache.DB_Save_Audio_Hash(path, rec);
}

} // namespace velmor
