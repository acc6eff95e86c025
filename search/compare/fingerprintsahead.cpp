/*
 * Runs a small job queue in which every job is both in a map by path and in a queue for the
 * workers. Whoever sets a job's started flag under the lock, worker or taker, is the one to make
 * it, so no job is made twice. The making itself runs without the lock. Taking or dropping removes
 * only the map entry; the queue entry stays until a worker pops it and sees the flag.
 */
#include "search/compare/fingerprintsahead.h"

#include "media/fingerprints.h"
#include "records/fileinforecord.h"

#include <system_error>

namespace velmor {

FingerprintsAhead::FingerprintsAhead(const Setup &setup, int threads)
    : m_Setup(setup)
{
    try {
        for (int i = 0; i < threads; ++i)
            m_Threads.emplace_back([this] { work(); });
    } catch (const std::system_error &) {
        // Fewer threads; with none, take makes each fingerprint itself.
    }
}

FingerprintsAhead::~FingerprintsAhead()
{
    {
        std::lock_guard lock(m_Lock);
        m_Stop = true;
        m_Queue.clear();
    }
    // Workers wake to the stop flag and leave; one in the middle of a fingerprint finishes it
    // first, so the join can take that long.
    m_Wake.notify_all();
    for (std::thread &t : m_Threads)
        t.join();
}

void FingerprintsAhead::ask(const QString &path)
{
    {
        std::lock_guard lock(m_Lock);
        if (m_Stop || m_Jobs.contains(path))
            return;
        auto job = std::make_shared<Job>();
        job->path = path;
        m_Jobs.insert(path, job);
        m_Queue.push_back(std::move(job));
    }
    m_Wake.notify_one();
}

bool FingerprintsAhead::ready(const QString &path) const
{
    std::lock_guard lock(m_Lock);
    const auto it = m_Jobs.constFind(path);
    // Without threads nothing would ever become done, so waiting for it would not end; take does
    // the work itself.
    return it == m_Jobs.constEnd() || it.value()->done || m_Threads.empty();
}

void FingerprintsAhead::make(Job &job) const
{
    FileInfoRecord record;
    record.setHashSlot(0, QByteArray(m_Setup.hashLength, '\0'));
    CapturedErrorReports reports;
    job.made.result = CreatePictureFingerprint(PictureHashMethod(m_Setup.method), job.path, m_Setup.N,
        job.made.error, record, m_Setup.option, HashNumber(0));
    job.made.slot = record.hashSlot(0);
    job.made.reports = reports.take();
}

bool FingerprintsAhead::take(const QString &path, Made &made)
{
    std::unique_lock lock(m_Lock);
    const auto it = m_Jobs.find(path);
    if (it == m_Jobs.end())
        return false;
    // This copy keeps the job alive once the map entry is gone.
    const std::shared_ptr<Job> job = it.value();
    m_Jobs.erase(it);
    if (!job->started) {
        // Not begun: made here rather than waited for.
        job->started = true;
        lock.unlock();
        make(*job);
        made = std::move(job->made);
        return true;
    }
    m_Done.wait(lock, [&] { return job->done; });
    made = std::move(job->made);
    return true;
}

void FingerprintsAhead::drop(const QString &path)
{
    std::lock_guard lock(m_Lock);
    if (const auto it = m_Jobs.find(path); it != m_Jobs.end()) {
        it.value()->started = true; // a worker that meets it passes it over
        m_Jobs.erase(it);
    }
}

qsizetype FingerprintsAhead::held() const
{
    std::lock_guard lock(m_Lock);
    return m_Jobs.size();
}

void FingerprintsAhead::work()
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(m_Lock);
            m_Wake.wait(lock, [&] { return m_Stop || !m_Queue.empty(); });
            if (m_Stop)
                return;
            job = std::move(m_Queue.front());
            m_Queue.pop_front();
            if (job->started)
                continue; // taken or dropped before a worker came to it
            job->started = true;
        }
        make(*job);
        {
            // Setting done under the lock keeps a taker from missing the change between its check
            // and its sleep.
            std::lock_guard lock(m_Lock);
            job->done = true;
        }
        // Takers of different jobs share this condition, so waking just one could wake the wrong
        // one.
        m_Done.notify_all();
    }
}

} // namespace velmor
