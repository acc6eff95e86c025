#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace velmor {

// Makes whole-file content checksums ahead of the per-file check on worker
// threads, so that reading and hashing use every core while the check
// itself stays in walk order. The check takes a finished checksum instead of
// making it; whatever fails here is simply made again the usual way, which
// reports the failure. The digest equals the checksum routine's for a file
// without cut regions: the file's bytes, zero-filled, when it is no longer
// than the digest, else the digest of all its bytes.
class ChecksumPrefetch
{
public:
    ChecksumPrefetch(quint32 algorithmId, qint32 hashLength, int threads);
    ~ChecksumPrefetch();
    ChecksumPrefetch(const ChecksumPrefetch &) = delete;
    ChecksumPrefetch &operator=(const ChecksumPrefetch &) = delete;

    // Queues the file; a file asked for before is not queued again.
    void request(const QString &path);
    // True with the checksum when a worker made it; waits while one is at it.
    // The entry is forgotten either way.
    bool take(const QString &path, QByteArray &digest);

private:
    struct Job
    {
        QByteArray nativePath;
        bool done = false;
        bool ok = false;
        QByteArray digest;
    };
    void work();
    bool digestOf(const QByteArray &nativePath, QByteArray &digest) const;

    quint32 m_AlgorithmId;
    qint32 m_HashLength;
    std::mutex m_Lock;
    std::condition_variable m_Queued;
    std::condition_variable m_Finished;
    std::deque<std::shared_ptr<Job>> m_Queue;
    QHash<QString, std::shared_ptr<Job>> m_Jobs; // touched only under m_Lock
    bool m_Stop = false;
    std::vector<std::thread> m_Workers;
};

} // namespace velmor
