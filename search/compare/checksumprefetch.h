#pragma once

#include "records/contentchecksum.h"
#include "search/compare/smallindex.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace velmor {

class ContentReader;

// Reads first blocks and makes whole-file checksums on worker threads ahead
// of the per-file check, which stays in walk order and takes the results.
// Requests collect into a batch that reaches the workers in one hand-off
// (submit, or any take); a worker that finishes a first block files it under
// its group, and two first blocks that meet in a group get their whole
// checksums queued at once, so files whose first block is unique are never
// read past it. Whatever fails here is reported by the check that takes it.
class ChecksumPrefetch
{
public:
    // How much of a file a stored first-block digest covers (past searches
    // kept one for every file longer than this).
    static constexpr qint64 kFirstBlock = 16384;
    // How much of a file the first stage reads: it only tells files apart,
    // and most that differ do so in their first page already.
    static constexpr qint64 kQuickBlock = 4096;

    // One request; the one for a file's first block is also its ticket (see
    // requestFirst) and is a FirstJob. Whole jobs are kept to the end of the
    // walk, one for every file checksummed: they hold only what a whole
    // checksum needs, and once taken not even their path.
    struct Job
    {
        QString path; // whole jobs: empty once taken (under m_Lock)
        bool whole = false;
        bool large = true; // a whole checksum any worker may make
        enum State { Queued, Running, Finished };
        // Queued to Running by whoever claims the job (a worker or the
        // check), without a lock; once Finished the result is the check's
        // alone, so a finished job is taken without the lock.
        std::atomic<State> state { Queued };
        bool taken = false;
        HashResult result = HashResult::Failed;
        QByteArray checksum;
        QString error;
    };
    struct FirstJob : Job
    {
        QString group; // none: not filed (requestFirstOnly)
        // The whole checksum a worker queued for the same file (kept in
        // m_Wholes, which never drops one).
        std::atomic<Job *> wholeJob { nullptr };
        // The whole checksums of the files its block equalled when it was
        // filed (a few at most), which the check of this file makes sure of.
        // Written before the job is Finished.
        std::vector<const Job *> partnerWholes;
        FirstBlockDigest first;
    };
    static FirstJob &firstOf(Job &job) { return static_cast<FirstJob &>(job); }
    static const FirstJob &firstOf(const Job &job) { return static_cast<const FirstJob &>(job); }

    // firstBlock: how much a first-block request reads; keyOf: the hash
    // whole jobs are filed by (a test's may make paths meet).
    using PathKeyOf = size_t (*)(QStringView path);
    // run: the search whose stop ends the reads (besides stop()).
    ChecksumPrefetch(ContentReader &reader, int threads, qint64 firstBlock = kFirstBlock,
        PathKeyOf keyOf = nullptr, const SearchRunControl *run = nullptr);
    ~ChecksumPrefetch();
    ChecksumPrefetch(const ChecksumPrefetch &) = delete;
    ChecksumPrefetch &operator=(const ChecksumPrefetch &) = delete;

    // group: the files this one may equal (its comparison key, and its folder
    // where only one folder's files are compared).
    // Returns the request (nothing when the file was asked before): a
    // ticket that settled takes without looking the path up.
    // findable false: only the ticket takes it (takeFirst by ticket); the
    // path is not kept, so that nothing has to find and drop it again.
    std::shared_ptr<Job> requestFirst(const QString &path, const QString &group, bool findable = true);
    // A first block read ahead for the check alone, found by its path: never
    // filed, so it queues no whole checksum (the file's is known otherwise).
    void requestFirstOnly(const QString &path);
    void requestWhole(const QString &path);
    // On the thread that requests first blocks (or once it is idle).
    void submit();

    enum class Outcome { NotAsked, Done, Failed, Interrupted };
    // Take a result, waiting while a worker is at it; a request not yet begun
    // is read on the calling thread. poll runs about every 50 ms while
    // waiting; false gives up with Interrupted.
    Outcome takeFirst(const QString &path, FirstBlockDigest &out, QString &errorText,
        const std::function<bool()> &poll = {});
    // The same for the job requestFirst gave.
    Outcome takeFirst(const std::shared_ptr<Job> &ticket, FirstBlockDigest &out, QString &errorText,
        const std::function<bool()> &poll = {});
    Outcome takeWhole(const QString &path, QByteArray &checksum, QString &errorText,
        const std::function<bool()> &poll = {});
    // The check made the file's whole checksum itself: never queue it again.
    void markWhole(const QString &path);
    // Nothing asked for the path is still to be done.
    bool settled(const QString &path);
    bool settled(const Job &ticket);

    // Drops the queued work; running reads end at their next block. Called
    // by the destructor; a stopped search stops reads too.
    void stop();
    int busyWorkers() const { return m_Busy.load(); }

private:
    struct Member
    {
        QString path;
        // Its first block's job, while the check has not taken it (the link
        // to the whole job matters only until then).
        std::weak_ptr<Job> first;
        const Job *whole = nullptr; // once asked (kept in m_Wholes)
        bool wholeAsked = false;
        bool large = false;
    };
    struct Group
    {
        SmallIndex<std::vector<Member>> byDigest;
    };
    // First blocks are filed under a lock of their own per stripe of
    // (group, digest), so workers that finish blocks at once rarely meet
    // (files of one size all share a group); only blocks that meet take m_Lock.
    struct GroupStripe
    {
        std::mutex lock;
        QHash<QString, Group> groups;
    };
    static constexpr size_t kStripes = 32;
    GroupStripe &stripeOf(const QString &group, const QByteArray &digest);
    void work(bool takesFirsts);
    void run(Job &job);
    // Queued to Running; false when another thread has the job.
    static bool claim(Job &job);
    // After run, by the thread that claimed it: filed, Finished, the check woken when it waits for it.
    void finish(const std::shared_ptr<Job> &job);
    // Under m_Lock.
    // firsts: also the first blocks requested (on the requesting thread only).
    void startWorkersLocked();
    void flushBatchLocked(bool firsts = false);
    // The whole job queued for the path (nothing when one was made already).
    Job *queueWholeLocked(const QString &path, bool fromWorker, bool large);
    void queueMemberLocked(Member &m, bool fromWorker);
    std::deque<std::shared_ptr<Job>> &queueOf(const Job &job);
    // Without m_Lock held (it takes it when two blocks meet).
    void fileFirst(const std::shared_ptr<Job> &job);
    Outcome take(const QString &path, std::shared_ptr<Job> &out, const std::function<bool()> &poll);
    Outcome takeWholeJob(const QString &path, std::shared_ptr<Job> &out, const std::function<bool()> &poll);
    // The whole job a path is known by (see m_Wholes); null when none.
    const std::shared_ptr<Job> *wholeSlotLocked(const QString &path) const;
    size_t pathKey(QStringView path) const;
    // Whole jobs the check took without the lock: their paths go at the next batch.
    void forgetPathsLocked();
    // A first block's job out of the map (or a ticket): taken, or run here, or waited for.
    Outcome takeFirstJob(const std::shared_ptr<Job> &job, const std::function<bool()> &poll);
    // With m_Lock held: runs a queued job here or waits for its worker.
    Outcome finishLocked(std::unique_lock<std::mutex> &lock, const std::shared_ptr<Job> &job,
        const std::function<bool()> &poll);
    Outcome firstTaken(const std::shared_ptr<Job> &job, Outcome outcome, FirstBlockDigest &out,
        QString &errorText, const QString &path);
    static Outcome outcomeOf(const Job &job);
    bool stopped() const;

    ContentReader &m_Reader;
    const SearchRunControl *m_Run;
    const qint64 m_FirstBlock;
    PathKeyOf m_KeyOf;
    mutable std::mutex m_Lock;
    std::condition_variable m_Wake; // the workers that take first blocks
    std::condition_variable m_WakeLarge; // the others
    std::condition_variable m_Finished;
    std::deque<std::shared_ptr<Job>> m_Queue;
    std::deque<std::shared_ptr<Job>> m_WholeQueue; // large files: every worker
    std::deque<std::shared_ptr<Job>> m_SmallWholeQueue; // before the first blocks
    std::vector<std::shared_ptr<Job>> m_Batch; // requested, not yet handed to the workers (under m_Lock)
    // First blocks requested, not yet handed over: the requesting thread's
    // own, so that a request does not wait for a worker holding m_Lock.
    std::vector<std::shared_ptr<Job>> m_FirstBatch;
    // Asked by the thread that announces, taken by the check: in shards by
    // the path, so that the two rarely wait for each other.
    struct FirstsShard
    {
        std::mutex lock; // before m_Lock when both are taken
        QHash<QString, std::shared_ptr<Job>> jobs;
    };
    static constexpr size_t kFirstsShards = 16;
    std::array<FirstsShard, kFirstsShards> m_Firsts;
    FirstsShard &firstsOf(const QString &path) { return m_Firsts[qHash(path) % kFirstsShards]; }
    // Whole jobs by a hash of their path, kept once taken so that none is
    // made twice. A job not yet taken is its path's only when the paths are
    // equal; a taken one (its path gone) answers for every path of its hash
    // as taken. Two paths that meet in a hash thus cost only a checksum the
    // check makes itself, never another file's result.
    QHash<size_t, std::shared_ptr<Job>> m_Wholes;
    std::shared_ptr<Job> m_MadeByCheck; // the one marker markWhole files
    // The check's thread only: whole jobs it learned of from a first block's
    // job, to be taken without the lock (by path hash, the path compared).
    QHash<size_t, Job *> m_KnownWholes;
    std::vector<Job *> m_TakenUnlocked;
    std::array<GroupStripe, kStripes> m_Stripes;
    // The one job the check waits for (set under m_Lock; a worker that
    // finishes it takes m_Lock before it wakes the check).
    std::atomic<const Job *> m_Awaited { nullptr };
    // Whole checksums of files with more than one name, by device and inode:
    // the other names of one being made wait for it instead of reading the
    // same content again (13 names of one 25 MB library are common).
    struct SharedWhole
    {
        bool done = false;
        HashResult result = HashResult::Failed;
        QByteArray checksum;
        qint64 size = 0;
        qint64 mtimeNs = 0;
    };
    bool runShared(Job &job, const std::function<bool()> &isStopped);
    std::mutex m_SharedLock;
    std::condition_variable m_SharedDone;
    QHash<QPair<quint64, quint64>, std::shared_ptr<SharedWhole>> m_SharedWholes;
    std::atomic<bool> m_Stop { false };
    std::atomic<int> m_Busy { 0 };
    std::atomic<int> m_UnfinishedWholes { 0 }; // queued or running
    const int m_Threads;
    std::vector<std::thread> m_Workers; // under m_Lock
};

} // namespace velmor
