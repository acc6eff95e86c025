#include "search/compare/checkhandoff.h"

#include "platform/filename.h"
#include "records/searchstate.h"
#include "search/compare/duplicatesearch.h"

namespace velmor {

CheckHandOff::CheckHandOff(DuplicateSearch &search, Check check, int maxWaiting)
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
}

void CheckHandOff::checkFront()
{
    WalkFile file = std::move(m_Waiting.front());
    m_Waiting.pop_front();
    m_Check(file);
}

void CheckHandOff::add(WalkFile file)
{
    if (SearchState.load() == SearchStop) {
        m_Waiting.clear();
        return;
    }
    if (file.archiveKind == 0 && file.fullPath.isEmpty())
        file.fullPath = JoinPath(file.folder, file.fileName);
    if (file.archiveKind == 0) {
        // The announcement reads the key in the file's own source folder.
        const qint32 current = m_Search.m_CurrentSourceNr;
        m_Search.m_CurrentSourceNr = file.sourceNr;
        file.key = m_Search.announce(file.folder, file.fileName, file.fullPath, file.size, file.dateModified,
            file.dateCreated, file.attributes, 0);
        m_Search.m_CurrentSourceNr = current;
    }
    m_Waiting.push_back(std::move(file));
    while (!m_Waiting.empty() && SearchState.load() != SearchStop) {
        const WalkFile &front = m_Waiting.front();
        const bool ready = front.archiveKind != 0 || m_Search.announcedReady(front.fullPath);
        if (!ready && m_Waiting.size() <= m_MaxWaiting)
            break;
        checkFront();
    }
}

void CheckHandOff::flush()
{
    m_Search.submitAnnounced();
    while (!m_Waiting.empty() && SearchState.load() != SearchStop)
        checkFront();
    m_Waiting.clear();
}

} // namespace velmor
