#include "search/compare/checkhandoff.h"

#include "platform/filename.h"
#include "records/searchstate.h"
#include "search/compare/duplicatesearch.h"

#include <new>

namespace velmor {

namespace {
// Files go to the announcing thread this many at a time: one wake per batch.
constexpr size_t kHandBatch = 64;

// Appends from to to (under the caller's lock) and leaves from empty.
void moveAll(std::vector<WalkFile> &to, std::vector<WalkFile> &from)
{
    if (to.empty())
        to.swap(from);
    else
        std::move(from.begin(), from.end(), std::back_inserter(to));
    from.clear();
}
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
    std::vector<WalkFile> work;
    for (;;) {
        {
            std::unique_lock lock(m_Lock);
            m_Wake.wait(lock, [this] { return m_Stop || !m_In.empty(); });
            if (m_Stop)
                return;
            work.swap(m_In);
        }
        try {
            for (WalkFile &file : work) {
                if (file.archiveKind != 0)
                    continue;
                if (file.fullPath.isEmpty())
                    file.fullPath = JoinPath(file.folder, file.fileName);
                if (SearchState.load(std::memory_order_relaxed) != SearchStop)
                    m_Search.announce(file);
            }
        } catch (const std::bad_alloc &) {
            // As on the check's thread: out of memory ends the walk.
            SearchState.store(SearchStop);
            SearchStopReason.store(StopReasonMemory);
        }
        // What this batch asked for reaches the workers now, not a batch later.
        m_Search.submitAnnounced();
        {
            std::lock_guard lock(m_Lock);
            moveAll(m_Out, work);
        }
        m_Done.notify_one();
    }
}

void CheckHandOff::handIn()
{
    if (m_Pending.empty())
        return;
    m_Away += qsizetype(m_Pending.size());
    {
        std::lock_guard lock(m_Lock);
        moveAll(m_In, m_Pending);
    }
    m_Wake.notify_one();
}

void CheckHandOff::collect(bool wait)
{
    std::vector<WalkFile> done;
    {
        std::unique_lock lock(m_Lock);
        if (wait)
            m_Done.wait(lock, [this] { return !m_Out.empty(); });
        done.swap(m_Out);
    }
    m_Away -= qsizetype(done.size());
    for (WalkFile &file : done)
        m_Waiting.push_back(std::move(file));
}

void CheckHandOff::checkFront()
{
    WalkFile file = std::move(m_Waiting.front());
    m_Waiting.pop_front();
    m_Check(file);
}

void CheckHandOff::checkReady()
{
    while (SearchState.load() != SearchStop) {
        if (m_Waiting.empty()) {
            // Too many away: wait for the announcing thread rather than add more.
            if (m_Away == 0 || size_t(m_Away) + m_Pending.size() <= m_MaxWaiting)
                return;
            handIn();
            collect(true);
            continue;
        }
        const WalkFile &front = m_Waiting.front();
        if (!m_Search.announcedReady(front) && size_t(waiting()) <= m_MaxWaiting)
            return;
        checkFront();
    }
}

void CheckHandOff::add(WalkFile file)
{
    if (SearchState.load() == SearchStop) {
        m_Waiting.clear();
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
        m_Waiting.push_back(std::move(file));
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
        while (m_Away > 0)
            collect(true);
    }
    m_Search.submitAnnounced();
    while (!m_Waiting.empty() && SearchState.load() != SearchStop)
        checkFront();
    m_Waiting.clear();
    m_Pending.clear();
}

} // namespace velmor
