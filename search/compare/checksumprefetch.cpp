#include "search/compare/checksumprefetch.h"

#include "platform/files/filename.h"
#include "records/searchstate.h"
#include "search/compare/contentreader.h"

#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>

namespace velmor {

namespace {
// First blocks are many small reads: a few workers keep ahead of the check,
// and more only crowd the walk's thread and the queue's lock. Whole checksums
// go to every worker.
constexpr int kFirstBlockWorkers = 6;
// ...unless they fall this far behind (first blocks that wait for the disk,
// a run of small checksums): then every worker helps.
constexpr size_t kBacklog = 512;
constexpr size_t kSmallWholeBacklog = 32;
// Whole checksums of files this large go to every worker.
constexpr qint64 kLargeFile = 1 << 20;

// Requests reach the workers this many at a time: one wake for a batch, not
// one per file. A check that needs a request still in the batch reads it itself.
constexpr size_t kBatch = 64;
} // namespace

ChecksumPrefetch::ChecksumPrefetch(
    ContentReader &reader, int threads, qint64 firstBlock, PathKeyOf keyOf, const SearchRunControl *run)
    : m_Reader(reader)
    , m_Run(run)
    , m_FirstBlock(firstBlock)
    , m_KeyOf(keyOf)
    , m_Threads(std::max(threads, 1))
{ }

void ChecksumPrefetch::startWorkersLocked()
{
    // Started with the first requests: a search that never reads ahead (an
    // empty folder, files of sizes of their own) makes no threads.
    if (!m_Workers.empty() || m_Stop)
        return;
    for (int i = 0; i < m_Threads; ++i)
        m_Workers.emplace_back([this, i] { work(i < kFirstBlockWorkers); });
}

ChecksumPrefetch::~ChecksumPrefetch()
{
    stop();
}

void ChecksumPrefetch::stop()
{
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_Lock);
        m_Stop = true;
        workers.swap(m_Workers);
        m_Queue.clear();
        m_WholeQueue.clear();
        m_SmallWholeQueue.clear();
        m_Batch.clear();
        m_FirstBatch.clear();
    }
    m_Wake.notify_all();
    m_WakeLarge.notify_all();
    for (std::thread &t : workers)
        if (t.joinable())
            t.join();
}

bool ChecksumPrefetch::stopped() const
{
    return m_Stop.load(std::memory_order_relaxed)
        || (m_Run && m_Run->State.load(std::memory_order_relaxed) == SearchStop);
}

std::shared_ptr<ChecksumPrefetch::Job> ChecksumPrefetch::requestFirst(
    const QString &path, const QString &group, bool findable)
{
    if (m_Stop)
        return {};
    // Not make_shared: the groups keep weak links, and the job's memory
    // should go once the check has taken it.
    auto *made = new FirstJob;
    made->path = path;
    made->group = group;
    std::shared_ptr<Job> job(made);
    if (findable) {
        FirstsShard &shard = firstsOf(path);
        std::lock_guard firsts(shard.lock);
        if (shard.jobs.contains(path))
            return {};
        shard.jobs.insert(path, job);
    }
    // A check that takes the job before the workers do reads it itself;
    // they then pass it over.
    m_FirstBatch.push_back(job);
    if (m_FirstBatch.size() >= kBatch) {
        std::lock_guard lock(m_Lock);
        flushBatchLocked(true);
    }
    return job;
}

void ChecksumPrefetch::requestFirstOnly(const QString &path)
{
    requestFirst(path, QString());
}

void ChecksumPrefetch::requestWhole(const QString &path)
{
    std::lock_guard lock(m_Lock);
    queueWholeLocked(path, false, true);
}

ChecksumPrefetch::Job *ChecksumPrefetch::queueWholeLocked(const QString &path, bool fromWorker, bool large)
{
    const size_t key = pathKey(path);
    // A slot taken by another path leaves this one to the check.
    if (m_Stop || m_Wholes.contains(key))
        return nullptr;
    auto job = std::make_shared<Job>();
    job->path = path;
    job->whole = true;
    job->large = large;
    Job *const made = job.get();
    m_Wholes.insert(key, job);
    m_UnfinishedWholes.fetch_add(1, std::memory_order_relaxed);
    if (fromWorker) {
        // Ahead of the first blocks: the check in walk order needs it soon.
        const bool everyone = job->large || m_SmallWholeQueue.size() >= kSmallWholeBacklog;
        queueOf(*job).push_back(std::move(job));
        // The check reads first blocks itself too, so it may queue the first job.
        startWorkersLocked();
        // Workers that take first blocks take wholes too: waking only the
        // large-file side left this job queued while they slept.
        m_Wake.notify_one();
        if (everyone)
            m_WakeLarge.notify_one();
    } else {
        m_Batch.push_back(std::move(job));
    }
    return made;
}

void ChecksumPrefetch::queueMemberLocked(Member &m, bool fromWorker)
{
    if (m.wholeAsked)
        return;
    m.wholeAsked = true;
    Job *whole = queueWholeLocked(m.path, fromWorker, m.large);
    m.path = QString(); // never asked again
    m.whole = whole;
    if (!whole)
        return;
    if (const std::shared_ptr<Job> first = m.first.lock())
        firstOf(*first).wholeJob.store(whole, std::memory_order_release);
}

std::deque<std::shared_ptr<ChecksumPrefetch::Job>> &ChecksumPrefetch::queueOf(const Job &job)
{
    if (!job.whole)
        return m_Queue;
    return job.large ? m_WholeQueue : m_SmallWholeQueue;
}

void ChecksumPrefetch::flushBatchLocked(bool firsts)
{
    startWorkersLocked();
    if (firsts) {
        for (std::shared_ptr<Job> &job : m_FirstBatch)
            m_Queue.push_back(std::move(job));
        m_FirstBatch.clear();
    }
    bool large = false;
    for (std::shared_ptr<Job> &job : m_Batch) {
        large = large || (job->whole && job->large);
        queueOf(*job).push_back(std::move(job));
    }
    m_Batch.clear();
    // Only the workers that can take something are woken.
    m_Wake.notify_all();
    if (large || m_Queue.size() > kBacklog || m_SmallWholeQueue.size() > kSmallWholeBacklog)
        m_WakeLarge.notify_all();
}

void ChecksumPrefetch::submit()
{
    {
        std::lock_guard lock(m_Lock);
        if (!m_Batch.empty() || !m_FirstBatch.empty())
            flushBatchLocked(true);
    }
}

ChecksumPrefetch::GroupStripe &ChecksumPrefetch::stripeOf(const QString &group, const QByteArray &digest)
{
    // Blocks that can meet share group and digest, hence their stripe.
    return m_Stripes[(qHash(group) ^ qHash(digest)) % kStripes];
}

void ChecksumPrefetch::fileFirst(const std::shared_ptr<Job> &job)
{
    // A block that was the whole file already gave the checksum.
    FirstJob &f = firstOf(*job);
    if (job->result != HashResult::Done || !f.first.checksum.isEmpty() || f.group.isEmpty())
        return;
    GroupStripe &stripe = stripeOf(f.group, f.first.digest);
    std::lock_guard filed(stripe.lock);
    Group &g = stripe.groups[f.group];
    std::vector<Member> &members = g.byDigest[f.first.digest];
    members.push_back({ job->path, job, nullptr, false, f.first.size >= kLargeFile });
    if (members.size() < 2)
        return;
    {
        std::lock_guard lock(m_Lock);
        for (Member &m : members)
            queueMemberLocked(m, true);
    }
    // The check of this file promotes the files its block equalled: it is
    // ready once their checksums are made too, not only its own.
    constexpr size_t kPartners = 16;
    for (const Member &m : members) {
        if (f.partnerWholes.size() >= kPartners)
            break;
        if (m.whole && m.whole != f.wholeJob.load(std::memory_order_relaxed)
            && m.whole->state.load(std::memory_order_relaxed) != Job::Finished)
            f.partnerWholes.push_back(m.whole);
    }
}

void ChecksumPrefetch::run(Job &job)
{
    const auto isStopped = [this] { return stopped(); };
    if (isStopped()) {
        job.result = HashResult::Interrupted;
    } else if (job.whole) {
        if (!runShared(job, isStopped))
            job.result = m_Reader.whole(job.path, isStopped, job.checksum, job.error);
    } else {
        job.result = m_Reader.firstBlock(job.path, m_FirstBlock, firstOf(job).first, job.error);
    }
}

bool ChecksumPrefetch::runShared(Job &job, const std::function<bool()> &isStopped)
{
    struct stat st = {};
    if (::stat(FileNameToBytes(job.path).constData(), &st) != 0 || st.st_nlink < 2 || !S_ISREG(st.st_mode))
        return false;
    const QPair<quint64, quint64> identity(quint64(st.st_dev), quint64(st.st_ino));
    const qint64 mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    std::shared_ptr<SharedWhole> shared;
    {
        std::unique_lock lock(m_SharedLock);
        const auto it = m_SharedWholes.constFind(identity);
        if (it == m_SharedWholes.constEnd()) {
            shared = std::make_shared<SharedWhole>();
            shared->size = qint64(st.st_size);
            shared->mtimeNs = mtimeNs;
            m_SharedWholes.insert(identity, shared);
        } else {
            // Another name of it is being read, or was: its checksum is this one's.
            const std::shared_ptr<SharedWhole> other = it.value();
            while (!other->done && !isStopped())
                m_SharedDone.wait_for(lock, std::chrono::milliseconds(50));
            if (!other->done || other->result != HashResult::Done || other->size != qint64(st.st_size)
                || other->mtimeNs != mtimeNs)
                return false; // changed since, failed or stopped: read as any file
            job.checksum = other->checksum;
            job.result = HashResult::Done;
            return true;
        }
    }
    job.result = m_Reader.whole(job.path, isStopped, job.checksum, job.error);
    {
        std::lock_guard lock(m_SharedLock);
        shared->result = job.result;
        shared->checksum = job.checksum;
        shared->done = true;
        if (job.result != HashResult::Done)
            m_SharedWholes.remove(identity); // a later name reads for itself
    }
    m_SharedDone.notify_all();
    return true;
}

bool ChecksumPrefetch::claim(Job &job)
{
    Job::State queued = Job::Queued;
    return job.state.compare_exchange_strong(queued, Job::Running);
}

void ChecksumPrefetch::finish(const std::shared_ptr<Job> &job)
{
    // Filed before it is Finished: from then on the check may take it
    // without the lock.
    if (!job->whole)
        fileFirst(job);
    else
        m_UnfinishedWholes.fetch_sub(1, std::memory_order_release);
    job->state.store(Job::Finished);
    // Only a waiting check is woken: one wake per result was the cost that
    // this hand-off replaced. The check sets m_Awaited before it looks at
    // the state, and this reads it after the state is stored, so one of the
    // two sees the other; the lock makes sure the check is waiting, or has
    // seen the state, before the wake.
    if (m_Awaited.load() == job.get()) {
        {
            std::lock_guard lock(m_Lock);
        }
        m_Finished.notify_all();
    }
}

void ChecksumPrefetch::work(bool takesFirsts)
{
    // The check on the walk's thread is what the search waits for; a busy
    // machine should take the workers' time first. (Lowering a thread's own
    // priority needs no privilege and ends with the thread.)
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, 0);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, pid_t(::gettid()), std::min(nice + 3, 19));
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(m_Lock);
            const auto smallOnes
                = [&] { return takesFirsts || m_SmallWholeQueue.size() > kSmallWholeBacklog; };
            const auto firsts = [&] { return takesFirsts || m_Queue.size() > kBacklog; };
            (takesFirsts ? m_Wake : m_WakeLarge).wait(lock, [&] {
                return m_Stop || !m_WholeQueue.empty() || (smallOnes() && !m_SmallWholeQueue.empty())
                    || (firsts() && !m_Queue.empty());
            });
            if (m_Stop)
                return;
            std::deque<std::shared_ptr<Job>> &from = smallOnes() && !m_SmallWholeQueue.empty()
                ? m_SmallWholeQueue
                : !m_WholeQueue.empty() ? m_WholeQueue
                                        : m_Queue;
            job = std::move(from.front());
            from.pop_front();
        }
        // Claimed outside the lock: the check may have read it meanwhile.
        if (!claim(*job))
            continue;
        ++m_Busy;
        run(*job);
        finish(job);
        --m_Busy;
    }
}

ChecksumPrefetch::Outcome ChecksumPrefetch::take(
    const QString &path, std::shared_ptr<Job> &job, const std::function<bool()> &poll)
{
    {
        FirstsShard &shard = firstsOf(path);
        std::lock_guard firsts(shard.lock);
        QHash<QString, std::shared_ptr<Job>> &jobs = shard.jobs;
        const auto it = jobs.find(path);
        if (it == jobs.end())
            return Outcome::NotAsked;
        job = std::move(it.value());
        jobs.erase(it);
    }
    return takeFirstJob(job, poll);
}

size_t ChecksumPrefetch::pathKey(QStringView path) const
{
    return m_KeyOf ? m_KeyOf(path) : qHash(path, size_t(0x9e3779b97f4a7c15ULL));
}

const std::shared_ptr<ChecksumPrefetch::Job> *ChecksumPrefetch::wholeSlotLocked(const QString &path) const
{
    const auto it = m_Wholes.constFind(pathKey(path));
    return it == m_Wholes.constEnd() ? nullptr : &it.value();
}

void ChecksumPrefetch::forgetPathsLocked()
{
    for (Job *job : m_TakenUnlocked)
        job->path = QString();
    m_TakenUnlocked.clear();
}

ChecksumPrefetch::Outcome ChecksumPrefetch::takeWholeJob(
    const QString &path, std::shared_ptr<Job> &job, const std::function<bool()> &poll)
{
    std::unique_lock lock(m_Lock);
    forgetPathsLocked();
    const std::shared_ptr<Job> *slot = wholeSlotLocked(path);
    if (!slot || (*slot)->taken || (*slot)->path != path)
        return Outcome::NotAsked;
    job = *slot;
    job->taken = true;
    return finishLocked(lock, job, poll);
}

ChecksumPrefetch::Outcome ChecksumPrefetch::takeFirstJob(
    const std::shared_ptr<Job> &job, const std::function<bool()> &poll)
{
    if (job->taken)
        return Outcome::NotAsked;
    job->taken = true;
    // Once finished the job is the check's alone: no lock.
    if (job->state.load(std::memory_order_acquire) == Job::Finished)
        return outcomeOf(*job);
    std::unique_lock lock(m_Lock);
    return finishLocked(lock, job, poll);
}

ChecksumPrefetch::Outcome ChecksumPrefetch::finishLocked(
    std::unique_lock<std::mutex> &lock, const std::shared_ptr<Job> &job, const std::function<bool()> &poll)
{
    if (job->state == Job::Queued && job->whole) {
        // A whole checksum is left to the workers (the walk's thread has the
        // check to do); it only moves to the head of their queue.
        std::deque<std::shared_ptr<Job>> &queue = queueOf(*job);
        const auto queued = std::find(queue.begin(), queue.end(), job);
        if (queued != queue.end()) {
            queue.erase(queued);
        } else {
            std::erase(m_Batch, job);
            flushBatchLocked();
        }
        queue.push_front(job);
        startWorkersLocked();
        m_Wake.notify_all();
        m_WakeLarge.notify_all();
    } else if (!job->whole && claim(*job)) {
        lock.unlock();
        run(*job);
        finish(job);
        lock.lock();
    }
    while (job->state != Job::Finished) {
        m_Awaited.store(job.get());
        m_Finished.wait_for(lock, std::chrono::milliseconds(50), [&] { return job->state == Job::Finished; });
        m_Awaited.store(nullptr);
        if (job->state == Job::Finished || !poll)
            continue;
        lock.unlock();
        const bool goOn = poll();
        lock.lock();
        if (!goOn)
            return Outcome::Interrupted;
    }
    return outcomeOf(*job);
}

ChecksumPrefetch::Outcome ChecksumPrefetch::outcomeOf(const Job &job)
{
    switch (job.result) {
    case HashResult::Done:
        return Outcome::Done;
    case HashResult::Failed:
        return Outcome::Failed;
    case HashResult::Interrupted:
        break;
    }
    return Outcome::Interrupted;
}

ChecksumPrefetch::Outcome ChecksumPrefetch::takeFirst(
    const QString &path, FirstBlockDigest &out, QString &errorText, const std::function<bool()> &poll)
{
    std::shared_ptr<Job> job;
    const Outcome outcome = take(path, job, poll);
    return firstTaken(job, outcome, out, errorText, path);
}

ChecksumPrefetch::Outcome ChecksumPrefetch::takeFirst(const std::shared_ptr<Job> &ticket,
    FirstBlockDigest &out, QString &errorText, const std::function<bool()> &poll)
{
    if (!ticket)
        return Outcome::NotAsked;
    const Outcome outcome = takeFirstJob(ticket, poll);
    return firstTaken(ticket, outcome, out, errorText, ticket->path);
}

ChecksumPrefetch::Outcome ChecksumPrefetch::firstTaken(const std::shared_ptr<Job> &job, Outcome outcome,
    FirstBlockDigest &out, QString &errorText, const QString &path)
{
    if (outcome == Outcome::Done)
        out = std::move(firstOf(*job).first);
    else if (outcome == Outcome::Failed)
        errorText = job->error;
    // The whole checksum a worker asked for this file is then taken without
    // looking for it under the lock.
    if (job) {
        if (Job *whole = firstOf(*job).wholeJob.load(std::memory_order_acquire))
            m_KnownWholes.insert(pathKey(path), whole);
    }
    return outcome;
}

ChecksumPrefetch::Outcome ChecksumPrefetch::takeWhole(
    const QString &path, QByteArray &checksum, QString &errorText, const std::function<bool()> &poll)
{
    // Only this thread clears a whole job's path, so it reads them without the lock.
    if (const auto known = m_KnownWholes.constFind(pathKey(path));
        known != m_KnownWholes.constEnd() && known.value()->path == path) {
        // m_Wholes keeps the job alive; once finished it is the check's alone.
        Job *whole = known.value();
        m_KnownWholes.erase(known);
        if (whole->state.load(std::memory_order_acquire) == Job::Finished) {
            if (whole->taken)
                return Outcome::NotAsked;
            whole->taken = true;
            const Outcome outcome = outcomeOf(*whole);
            if (outcome == Outcome::Done)
                checksum = std::move(whole->checksum);
            else if (outcome == Outcome::Failed)
                errorText = whole->error;
            whole->checksum = QByteArray();
            whole->error = QString();
            // Other threads compare paths under the lock: taken once for many.
            m_TakenUnlocked.push_back(whole);
            if (m_TakenUnlocked.size() >= kBatch) {
                std::lock_guard lock(m_Lock);
                forgetPathsLocked();
            }
            return outcome;
        }
    }
    std::shared_ptr<Job> job;
    const Outcome outcome = takeWholeJob(path, job, poll);
    if (outcome == Outcome::Done)
        checksum = std::move(job->checksum);
    else if (outcome == Outcome::Failed)
        errorText = job->error;
    if (job) {
        std::lock_guard lock(m_Lock);
        job->checksum = QByteArray();
        job->error = QString();
        // A take given up while a worker is at the job leaves it its path.
        if (job->state == Job::Finished)
            job->path = QString();
    }
    return outcome;
}

void ChecksumPrefetch::markWhole(const QString &path)
{
    std::lock_guard lock(m_Lock);
    const size_t key = pathKey(path);
    if (m_Wholes.contains(key))
        return;
    if (!m_MadeByCheck) {
        m_MadeByCheck = std::make_shared<Job>();
        m_MadeByCheck->whole = true;
        m_MadeByCheck->state = Job::Finished;
        m_MadeByCheck->taken = true;
    }
    m_Wholes.insert(key, m_MadeByCheck);
}

bool ChecksumPrefetch::settled(const Job &f)
{
    if (!f.taken && f.state.load(std::memory_order_acquire) != Job::Finished)
        return false;
    // A file asked by its first block gets a whole checksum only through
    // that job's link.
    const auto done = [](const Job *whole) {
        return !whole || whole->taken || whole->state.load(std::memory_order_acquire) == Job::Finished;
    };
    const FirstJob &first = firstOf(f);
    return done(first.wholeJob.load(std::memory_order_acquire))
        && std::all_of(first.partnerWholes.begin(), first.partnerWholes.end(), done);
}

bool ChecksumPrefetch::settled(const QString &path)
{
    // Only a hint of when to check (the check itself waits for what it
    // needs), asked for every file: the lock only when a whole checksum is
    // still being made somewhere.
    {
        FirstsShard &shard = firstsOf(path);
        std::unique_lock firsts(shard.lock);
        if (const auto first = shard.jobs.constFind(path); first != shard.jobs.constEnd()) {
            const std::shared_ptr<Job> ticket = first.value();
            firsts.unlock();
            return settled(*ticket);
        }
    }
    if (m_UnfinishedWholes.load(std::memory_order_acquire) == 0)
        return true;
    std::lock_guard lock(m_Lock);
    const std::shared_ptr<Job> *slot = wholeSlotLocked(path);
    return !slot || (*slot)->taken || (*slot)->state == Job::Finished || (*slot)->path != path;
}

} // namespace velmor
