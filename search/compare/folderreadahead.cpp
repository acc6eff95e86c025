#include "search/compare/folderreadahead.h"

#include "platform/files/filename.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

namespace velmor {

namespace {
// A folder whose own size is this large holds a thousand entries or more
// (ext4, xfs and btrfs grow a folder with its names).
constexpr qint64 kLargeFolderBytes = 48 * 1024;

// The lock is held for a few microseconds at a time by the walk and every
// lister: a short spin first spares the sleeper's wake (two system calls).
std::unique_lock<std::mutex> lockSoon(std::mutex &m)
{
    std::unique_lock<std::mutex> lock(m, std::try_to_lock);
    for (int i = 0; i < 256 && !lock.owns_lock(); ++i) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        lock.try_lock();
    }
    if (!lock.owns_lock())
        lock.lock();
    return lock;
}
} // namespace

quint64 FolderMountId(const QString &folder)
{
    struct statx stx = {};
    if (::statx(AT_FDCWD, FileNameToBytes(folder).constData(), AT_NO_AUTOMOUNT, STATX_MNT_ID, &stx) != 0)
        return 0;
    return (stx.stx_mask & STATX_MNT_ID) ? quint64(stx.stx_mnt_id) : 0;
}

quint64 FolderMountId(int folderFd)
{
    struct statx stx = {};
    if (::statx(folderFd, "", AT_EMPTY_PATH, STATX_MNT_ID, &stx) != 0)
        return 0;
    return (stx.stx_mask & STATX_MNT_ID) ? quint64(stx.stx_mnt_id) : 0;
}

std::atomic<qint64> &FolderReads()
{
    static std::atomic<qint64> reads { 0 };
    return reads;
}

void KeptNames::keep(const QString &folder, QByteArray names, int error)
{
    std::lock_guard lock(m_Lock);
    m_Folders.insert(folder, Kept { std::move(names), error });
}

bool KeptNames::take(const QString &folder, QByteArray &names, int &error)
{
    std::lock_guard lock(m_Lock);
    const auto it = m_Folders.find(folder);
    if (it == m_Folders.end())
        return false;
    names = std::move(it->names);
    error = it->error;
    m_Folders.erase(it);
    return true;
}

void KeptNames::clear()
{
    std::lock_guard lock(m_Lock);
    m_Folders.clear();
}

bool KeptNames::contains(const QString &folder) const
{
    std::lock_guard lock(m_Lock);
    return m_Folders.contains(folder);
}

qsizetype KeptNames::size() const
{
    std::lock_guard lock(m_Lock);
    return m_Folders.size();
}

FolderReadAhead::FolderReadAhead(int maxReady, bool descend, int threads, qsizetype maxReadyEntries)
    : m_MaxReadyEntries(std::max<qsizetype>(maxReadyEntries, 1))
    , m_MaxReady(std::max(maxReady, 1))
    , m_Descend(descend)
{
    for (int i = 0; i < std::max(threads, 1); ++i)
        m_Threads.emplace_back([this] { work(); });
}

FolderReadAhead::~FolderReadAhead()
{
    stop();
}

void FolderReadAhead::stop()
{
    {
        std::lock_guard lock(m_Lock);
        m_Stop = true;
        m_Large.clear();
        for (const std::shared_ptr<Job> &job : m_Queue) {
            if (job)
                m_Jobs.remove(job->folder);
        }
        // A lister still at a folder leaves the queue alone once stopped.
        m_Queue.clear();
    }
    m_Wake.notify_all();
    for (std::thread &thread : m_Threads) {
        if (thread.joinable())
            thread.join();
    }
}

FolderListing FolderReadAhead::list(const QString &folder) const
{
    // A large folder is read on a few threads: the walk waits for it whole.
    constexpr int kThreadsForLargeFolder = 8;
    if (m_Reader)
        return m_Reader(folder);
    FolderListing out;
    QByteArray names;
    int error = 0;
    if (m_Kept && m_Kept->take(folder, names, error)) {
        if (error != 0) {
            out.error = error;
            return out;
        }
        out.listed
            = ListDirectoryEntriesOfNames(folder, names, out.entries, out.error, kThreadsForLargeFolder);
    } else {
        FolderReads().fetch_add(1, std::memory_order_relaxed);
        out.listed = ListDirectoryEntries(folder, out.entries, out.error, kThreadsForLargeFolder);
    }
    if (out.listed)
        out.mountId = FolderMountId(folder);
    if (m_EntryPaths && out.listed) {
        // As the walk names them: the root's entries are "/name".
        const bool root = folder == u"/";
        out.paths.reserve(out.entries.size());
        for (const FindData &fd : std::as_const(out.entries))
            out.paths.append(root ? u'/' + fd.name : JoinPath(folder, fd.name));
    }
    if (m_Filter && out.listed) {
        out.filtered.assign(size_t(out.entries.size()), 0);
        for (qsizetype i = 0; i < out.entries.size(); ++i) {
            const FindData &fd = out.entries[i];
            if (fd.isDirectory())
                out.filtered[size_t(i)] = m_Filter(folder, fd.name) ? 1 : 0;
        }
    }
    return out;
}

void FolderReadAhead::prefetch(const QStringList &folders)
{
    {
        const auto lock = lockSoon(m_Lock);
        if (m_Stop)
            return;
        bool added = false;
        for (qsizetype i = folders.size() - 1; i >= 0; --i) {
            if (m_Jobs.contains(folders[i]) || (m_Kept && !m_Kept->contains(folders[i])))
                continue;
            added = true;
            auto job = std::make_shared<Job>();
            job->folder = folders[i];
            m_Jobs.insert(job->folder, job);
            m_Queue.push_front(job);
            job->place = m_Queue.begin();
        }
        // A wake costs the walk a system call: only for a lister asleep.
        if (!added || m_Idle == 0)
            return;
    }
    m_Wake.notify_one();
}

FolderListing FolderReadAhead::take(const QString &folder)
{
    auto lock = lockSoon(m_Lock);
    const auto it = m_Jobs.find(folder);
    if (it == m_Jobs.end()) {
        lock.unlock();
        return list(folder);
    }
    const std::shared_ptr<Job> job = it.value();
    m_Jobs.erase(it);
    if (!job->started) {
        // Not begun: cheaper to read it here than to wait for the thread.
        job->started = true;
        m_Queue.erase(job->place);
        lock.unlock();
        return list(folder);
    }
    ++m_Taking;
    m_Finished.wait(lock, [&] { return job->done; });
    --m_Taking;
    bool wake = false;
    if (job->counted) {
        --m_Ready;
        m_ReadyEntries -= job->listing.entries.size();
        // A lister paused at the limit goes on once half are taken, not at
        // every take (a wake each cost the walk a system call).
        const bool halfTaken = m_Ready + 1 > m_MaxReady / 2 && m_Ready <= m_MaxReady / 2;
        const qsizetype half = m_MaxReadyEntries / 2;
        const bool halfEntries
            = m_ReadyEntries + job->listing.entries.size() > half && m_ReadyEntries <= half;
        wake = m_Idle > 0 && (halfTaken || halfEntries);
    }
    lock.unlock();
    if (wake)
        m_Wake.notify_one();
    return std::move(job->listing);
}

void FolderReadAhead::work()
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            auto lock = lockSoon(m_Lock);
            const auto next = [&] {
                return std::find_if(
                    m_Queue.begin(), m_Queue.end(), [](const auto &j) { return j != nullptr; });
            };
            ++m_Idle;
            m_Wake.wait(lock, [&] {
                return m_Stop
                    || (next() != m_Queue.end() && m_Ready < m_MaxReady
                        && m_ReadyEntries < m_MaxReadyEntries);
            });
            --m_Idle;
            if (m_Stop)
                return;
            // A large folder first, out of turn: the walk would wait for it
            // longest. Its place stays in the queue as the others' does.
            while (!job && !m_Large.empty()) {
                const std::shared_ptr<Job> large = m_Large.front().lock();
                m_Large.pop_front();
                if (large && !large->started)
                    job = std::move(*large->place);
            }
            if (!job) {
                const auto it = next();
                job = std::move(*it);
                // Its place stays as the marker of its subfolders.
                job->place = it;
            }
            job->started = true;
        }
        FolderListing listing = list(job->folder);
        // The subfolders' jobs are made before the lock is taken: a folder of
        // many subfolders held the walk and the other listers up.
        std::vector<std::shared_ptr<Job>> subs;
        if (m_Descend && m_Reader) {
            for (const QString &sub : std::as_const(listing.subfolders)) {
                auto job = std::make_shared<Job>();
                job->folder = sub;
                subs.push_back(std::move(job));
            }
        } else if (m_Descend) {
            for (const FindData &fd : listing.entries) {
                if (!fd.isDirectory() || fd.isSymbolicLink())
                    continue;
                auto sub = std::make_shared<Job>();
                sub->folder = JoinPath(job->folder, fd.name);
                sub->large = fd.size >= kLargeFolderBytes;
                subs.push_back(std::move(sub));
            }
        }
        bool waited = false;
        int idle = 0;
        {
            const auto lock = lockSoon(m_Lock);
            // A folder met again through the same mount (a link, a loop) is
            // not descended from twice: a loop would never end. Through
            // another mount it may show folders the first one covered.
            if (m_Reader && m_Descend && listing.listed) {
                const QPair<QPair<quint64, quint64>, quint64> id(
                    { quint64(listing.device), listing.inode }, listing.mountId);
                if (m_Descended.contains(id))
                    subs.clear();
                else
                    m_Descended.insert(id);
            }
            if (!m_Stop) {
                // In listing order, where the folder stood: the order of a
                // depth-first walk that enters them in listing order.
                for (std::shared_ptr<Job> &sub : subs) {
                    const auto known = m_Jobs.constFind(sub->folder);
                    if (known != m_Jobs.constEnd())
                        continue;
                    // Without kept names the walk will not enter it (the
                    // count did not): reading it ahead would be wasted.
                    if (m_Kept && !m_Reader && !m_Kept->contains(sub->folder))
                        continue;
                    sub->place = m_Queue.insert(job->place, sub);
                    if (sub->large)
                        m_Large.push_back(sub);
                    m_Jobs.insert(sub->folder, std::move(sub));
                }
                m_Queue.erase(job->place);
            }
            job->listing = std::move(listing);
            job->listing.subfoldersQueued = m_Descend && !m_Stop;
            job->done = true;
            // Counted only while it waits to be taken.
            job->counted = m_Jobs.value(job->folder) == job;
            if (job->counted) {
                ++m_Ready;
                m_ReadyEntries += job->listing.entries.size();
            }
            waited = m_Taking > 0;
            idle = m_Idle;
        }
        if (waited)
            m_Finished.notify_all();
        // A marker gone or subfolders queued: another lister may go on.
        if (idle > 0)
            m_Wake.notify_all();
    }
}

} // namespace velmor
