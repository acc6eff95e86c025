#include "search/compare/folderreadahead.h"

#include "platform/filename.h"

namespace velmor {

FolderReadAhead::FolderReadAhead(int maxReady, bool descend)
    : m_MaxReady(std::max(maxReady, 1))
    , m_Descend(descend)
    , m_Thread([this] { work(); })
{ }

FolderReadAhead::~FolderReadAhead()
{
    stop();
}

void FolderReadAhead::stop()
{
    {
        std::lock_guard lock(m_Lock);
        m_Stop = true;
        for (const std::shared_ptr<Job> &job : m_Queue)
            m_Jobs.remove(job->folder);
        m_Queue.clear();
    }
    m_Wake.notify_all();
    if (m_Thread.joinable())
        m_Thread.join();
}

FolderListing FolderReadAhead::list(const QString &folder)
{
    FolderListing out;
    out.listed = ListDirectory(
        folder,
        [&](const FindData &fd) {
            out.entries.append(fd);
            return true;
        },
        out.error);
    return out;
}

void FolderReadAhead::prefetch(const QStringList &folders)
{
    {
        std::lock_guard lock(m_Lock);
        if (m_Stop)
            return;
        for (qsizetype i = folders.size() - 1; i >= 0; --i) {
            if (m_Jobs.contains(folders[i]))
                continue;
            auto job = std::make_shared<Job>();
            job->folder = folders[i];
            m_Jobs.insert(job->folder, job);
            m_Queue.push_front(std::move(job));
        }
    }
    m_Wake.notify_one();
}

FolderListing FolderReadAhead::take(const QString &folder)
{
    std::unique_lock lock(m_Lock);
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
        std::erase(m_Queue, job);
        lock.unlock();
        return list(folder);
    }
    m_Finished.wait(lock, [&] { return job->done; });
    if (job->counted)
        --m_Ready;
    lock.unlock();
    m_Wake.notify_one();
    return std::move(job->listing);
}

void FolderReadAhead::work()
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(m_Lock);
            m_Wake.wait(lock, [&] { return m_Stop || (!m_Queue.empty() && m_Ready < m_MaxReady); });
            if (m_Stop)
                return;
            job = std::move(m_Queue.front());
            m_Queue.pop_front();
            job->started = true;
        }
        FolderListing listing = list(job->folder);
        {
            std::lock_guard lock(m_Lock);
            if (m_Descend && !m_Stop) {
                for (qsizetype i = listing.entries.size() - 1; i >= 0; --i) {
                    const FindData &fd = listing.entries[i];
                    if (!fd.isDirectory() || fd.isSymbolicLink())
                        continue;
                    auto sub = std::make_shared<Job>();
                    sub->folder = JoinPath(job->folder, fd.name);
                    if (m_Jobs.contains(sub->folder))
                        continue;
                    m_Jobs.insert(sub->folder, sub);
                    m_Queue.push_front(std::move(sub));
                }
            }
            job->listing = std::move(listing);
            job->done = true;
            // Counted only while it waits to be taken.
            job->counted = m_Jobs.value(job->folder) == job;
            if (job->counted)
                ++m_Ready;
        }
        m_Finished.notify_all();
    }
}

} // namespace velmor
