#include "search/compare/checksumprefetch.h"

#include "platform/filename.h"
#include "platform/openforreading.h"
#include "platform/pathhelpers.h"
#include "records/contentchecksum.h"
#include "ui/toolkit/encoding/uniquefd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {

ChecksumPrefetch::ChecksumPrefetch(quint32 algorithmId, qint32 hashLength, int threads)
    : m_AlgorithmId(algorithmId)
    , m_HashLength(hashLength)
{
    for (int i = 0; i < std::max(threads, 1); ++i)
        m_Workers.emplace_back([this] { work(); });
}

ChecksumPrefetch::~ChecksumPrefetch()
{
    {
        std::lock_guard lock(m_Lock);
        m_Stop = true;
    }
    m_Queued.notify_all();
    for (std::thread &t : m_Workers)
        t.join();
}

void ChecksumPrefetch::request(const QString &path)
{
    auto job = std::make_shared<Job>();
    job->nativePath = FileNameToBytes(MakeLongPathW(path));
    {
        std::lock_guard lock(m_Lock);
        if (m_Jobs.contains(path))
            return;
        m_Jobs.insert(path, job);
        m_Queue.push_back(job);
    }
    m_Queued.notify_one();
}

bool ChecksumPrefetch::take(const QString &path, QByteArray &digest)
{
    std::unique_lock lock(m_Lock);
    const auto it = m_Jobs.constFind(path);
    if (it == m_Jobs.constEnd())
        return false;
    const std::shared_ptr<Job> job = it.value();
    m_Jobs.erase(it);
    m_Finished.wait(lock, [&] { return job->done; });
    if (!job->ok)
        return false;
    digest = std::move(job->digest);
    return true;
}

void ChecksumPrefetch::work()
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(m_Lock);
            m_Queued.wait(lock, [&] { return m_Stop || !m_Queue.empty(); });
            if (m_Stop)
                return;
            job = std::move(m_Queue.front());
            m_Queue.pop_front();
        }
        QByteArray digest;
        const bool ok = digestOf(job->nativePath, digest);
        {
            std::lock_guard lock(m_Lock);
            job->ok = ok;
            job->digest = std::move(digest);
            job->done = true;
        }
        m_Finished.notify_all();
    }
}

bool ChecksumPrefetch::digestOf(const QByteArray &nativePath, QByteArray &digest) const
{
    QString why;
    UniqueFd fd(OpenRegularFileForReading(nativePath, LinkRule::Refuse, why));
    struct stat st = {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || st.st_size <= 0)
        return false;
    // Small files are read whole; large ones are left to the checksum routine,
    // which shows progress and can be stopped.
    constexpr qint64 kLargest = 8 << 20;
    if (st.st_size > kLargest)
        return false;
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qint64 done = 0;
    while (done < st.st_size) {
        const ssize_t n = ::pread(fd.get(), bytes.data() + done, size_t(st.st_size - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    if (st.st_size <= m_HashLength) {
        bytes.resize(m_HashLength, '\0');
        digest = std::move(bytes);
        return true;
    }
    digest = DigestOf(m_AlgorithmId, bytes);
    return !digest.isEmpty();
}

} // namespace velmor
