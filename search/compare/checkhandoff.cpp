#include "search/compare/checkhandoff.h"

#include "platform/files/filename.h"
#include "records/searchstate.h"
#include "search/compare/duplicatesearch.h"

#include <new>

namespace velmor {

namespace {
// Files go to the announcing thread this many at a time: one wake per batch.
constexpr size_t kHandBatch = 64;

} // namespace

CheckHandOff::CheckHandOff(DuplicateSearch &search, Check check, int maxWaiting, bool announceApart)
    : m_Search(search)
    , m_Check(std::move(check))
    , m_MaxWaiting(size_t(std::max(maxWaiting, 0)))
{
    if (!m_Check) {
        m_Check = [this](WalkFile &f) {
            m_Search.m_CurrentSourceNr = f.sourceNr;
            m_Search.Search_CheckFile(f);
        };
    }
    if (announceApart && m_Search.announcesAhead() && m_MaxWaiting > 0)
        m_Announcer = std::thread([this] { announceLoop(); });
}

CheckHandOff::~CheckHandOff()
{
    stopAnnouncing();
}

void CheckHandOff::stopAnnouncing()
{
    if (!m_Announcer.joinable())
        return;
    {
        std::lock_guard lock(m_Lock);
        m_Stop = true;
    }
    m_Wake.notify_one();
    m_Announcer.join();
}

void CheckHandOff::announceLoop()
{
    std::vector<Batch> work;
    for (;;) {
        {
            std::unique_lock lock(m_Lock);
            m_Wake.wait(lock, [this] { return m_Stop || !m_In.empty(); });
            if (m_Stop)
                return;
            work.swap(m_In);
        }
        // Each batch goes back as soon as it is announced: after a long wait
        // (the store's load) the check starts on the first batch, not once
        // the whole backlog is announced.
        for (Batch &batch : work) {
            try {
                for (WalkFile &file : batch) {
                    if (file.archiveKind != 0)
                        continue;
                    if (file.fullPath.isEmpty())
                        file.fullPath = JoinPath(file.folder, file.fileName);
                    if (m_Search.runControl().State.load(std::memory_order_relaxed) != SearchStop)
                        m_Search.announce(file);
                }
            } catch (const std::bad_alloc &) {
                // As on the check's thread: out of memory ends the walk.
                m_Search.runControl().State.store(SearchStop);
                m_Search.runControl().StopReason.store(StopReasonMemory);
            }
            // What this batch asked for reaches the workers now, not a batch later.
            m_Search.submitAnnounced();
            {
                std::lock_guard lock(m_Lock);
                m_Out.push_back(std::move(batch));
                m_OutReady.store(true, std::memory_order_release);
            }
            m_Done.notify_one();
        }
        work.clear();
    }
}

void CheckHandOff::handIn()
{
    if (m_Pending.empty())
        return;
    m_Away += qsizetype(m_Pending.size());
    {
        std::lock_guard lock(m_Lock);
        m_In.push_back(std::move(m_Pending));
    }
    m_Pending = newBatch();
    m_Wake.notify_one();
}

CheckHandOff::Batch CheckHandOff::newBatch()
{
    if (!m_Spare.empty()) {
        Batch batch = std::move(m_Spare.back());
        m_Spare.pop_back();
        return batch;
    }
    Batch batch;
    batch.reserve(kHandBatch);
    return batch;
}

void CheckHandOff::collect(bool wait)
{
    if (!wait && !m_OutReady.load(std::memory_order_acquire))
        return;
    std::vector<Batch> done;
    {
        std::unique_lock lock(m_Lock);
        if (wait)
            m_Done.wait(lock, [this] { return !m_Out.empty(); });
        done.swap(m_Out);
        m_OutReady.store(false, std::memory_order_relaxed);
    }
    for (Batch &batch : done) {
        m_Away -= qsizetype(batch.size());
        pushWaiting(std::move(batch));
    }
}

void CheckHandOff::pushWaiting(Batch &&batch)
{
    if (batch.empty())
        return;
    m_WaitingCount += qsizetype(batch.size());
    m_Waiting.push_back(std::move(batch));
}

void CheckHandOff::popFront()
{
    --m_WaitingCount;
    if (++m_Front == m_Waiting.front().size()) {
        Batch spent = std::move(m_Waiting.front());
        m_Waiting.pop_front();
        m_Front = 0;
        constexpr size_t kSpareBatches = 8;
        if (m_Spare.size() < kSpareBatches && spent.capacity() >= kHandBatch) {
            spent.clear();
            m_Spare.push_back(std::move(spent));
        }
    }
}

void CheckHandOff::clearWaiting()
{
    m_Waiting.clear();
    m_Front = 0;
    m_WaitingCount = 0;
}

void CheckHandOff::checkFront()
{
    WalkFile file = std::move(front());
    popFront();
    if (m_WaitingCount > 0)
        m_Search.prefetchFor(front());
    m_Check(file);
}

void CheckHandOff::checkReady()
{
    while (m_Search.runControl().State.load() != SearchStop) {
        if (m_WaitingCount == 0) {
            // Too many away: wait for the announcing thread rather than add more.
            if (m_Away == 0 || size_t(m_Away) + m_Pending.size() <= m_MaxWaiting)
                return;
            handIn();
            collect(true);
            continue;
        }
        if (!m_Search.announcedReady(front()) && size_t(waiting()) <= m_MaxWaiting)
            return;
        checkFront();
    }
}

void CheckHandOff::add(WalkFile file)
{
    if (m_Search.runControl().State.load() == SearchStop) {
        clearWaiting();
        m_Pending.clear();
        return;
    }
    if (!m_Announcer.joinable()) {
        if (file.archiveKind == 0 && file.fullPath.isEmpty())
            file.fullPath = JoinPath(file.folder, file.fileName);
        if (file.archiveKind == 0) {
            // The announcement reads the key in the file's own source folder.
            m_Search.announce(file);
        }
        // Into the last batch while it has room (no reallocation under a
        // front that is being taken from).
        if (m_Waiting.empty() || m_Waiting.back().size() >= kHandBatch
            || m_Waiting.back().size() == m_Waiting.back().capacity()) {
            m_Waiting.push_back(newBatch());
        }
        m_Waiting.back().push_back(std::move(file));
        ++m_WaitingCount;
        checkReady();
        return;
    }
    m_Pending.push_back(std::move(file));
    if (m_Pending.size() >= kHandBatch)
        handIn();
    if (m_Away > 0)
        collect(false);
    checkReady();
}

void CheckHandOff::flush()
{
    if (m_Announcer.joinable()) {
        handIn();
        // The files back already are checked while the rest are announced.
        while (m_Away > 0) {
            collect(true);
            while (m_WaitingCount > 0 && m_Search.runControl().State.load() != SearchStop)
                checkFront();
        }
    }
    m_Search.submitAnnounced();
    while (m_WaitingCount > 0 && m_Search.runControl().State.load() != SearchStop)
        checkFront();
    clearWaiting();
    m_Pending.clear();
}

} // namespace velmor
