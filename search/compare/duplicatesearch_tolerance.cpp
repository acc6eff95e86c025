// The comparers of similar names and track lengths, which walk the stored
// files for one within the tolerance.

#include "search/compare/duplicatesearch.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/vbround.h"
#include "platform/globals.h"
#include "records/searchstate.h"
#include "records/textcompare.h"
#include "search/compare/comparesettings.h"
#include "search/compare/duplicatesearch_shared.h"
#include "search/compare/searchprogress.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace velmor {

using namespace duplicatesearch_detail;

// Mode 1 accepts q only from the current source number, mode 2 only from other ones, and mode 3
// needs the same folder setting and path as r. Other values set no restriction.
bool DuplicateSearch::sourceConditionHolds(const FileInfoRecord &q, const FileInfoRecord &r) const
{
    switch (m_Settings.SourceFolderCompareMode) {
    case 1:
        return q.SourceNr == m_CurrentSourceNr;
    case 2:
        return q.SourceNr != m_CurrentSourceNr;
    case 3:
        return m_Settings.SourceFolders.value(q.SourceNr) == m_Settings.SourceFolders.value(r.SourceNr)
            && q.Path == r.Path;
    default:
        return true;
    }
}

// Runs for each record passed without a hit, so it does little: the display and count are renewed
// only after the interval, and in between events are handled only when input is waiting.
void DuplicateSearch::comparerProgress(std::chrono::steady_clock::time_point &lastRefresh)
{
    if (!m_Progress)
        return;
    if (intervalPassed(lastRefresh, g_RefreshIntervalLong, 0.000017361)) {
        m_Progress->showProgress2();
        m_Progress->setCount(SearchProgress::lblVergleiche, m_Counters.Comparisons);
        lastRefresh = std::chrono::steady_clock::now();
    } else if (m_Progress->hasPendingInput()) {
        m_Progress->doEvents();
    }
    if (m_Run.State.load() == SearchPaused)
        m_Progress->pause(m_Run);
}

// Returns the position of the first record from start on that reaches the threshold, not of the
// best one, and leaves that record in q. With -1 (no hit, a stop, or an r ruled out at once) q is
// no match, though it may hold the last record read.
qint32 DuplicateSearch::Search_ComparePartialName(
    FileInfoRecord &r, FileInfoRecord &q, const QString &nameKey, qint32 start)
{
    const qint32 last = m_Collection.Count();
    qint32 pos = start;
    ErrorTrap trap(u"Search_ComparePartialName"_s, kModule,
        { debugRef(pos), debugRef(last), debugRef(start), debugRef(nameKey) });
    qint32 found = -1;
    trap.run([&] {
        if (r.GroupID != -1 && !r.IsReferenceFile)
            return;
        auto lastRefresh = std::chrono::steady_clock::now();
        // The bound is inclusive: position Count() is read too, and a start beyond it gives -1
        // without reading.
        for (; pos <= last; ++pos) {
            q = m_Collection.GetRecord(pos);
            // A record that already has a group can be met only as a reference file, and only
            // while r is not one itself.
            const bool candidate = q.GroupID == -1 || (q.IsReferenceFile && !r.IsReferenceFile);
            if (candidate && sourceConditionHolds(q, r)) {
                ++m_Counters.Comparisons;
                const double value
                    = CompareTexts(m_Settings.PartialFilenameCompareMethod, q.NameKey, nameKey);
                if (value >= m_Settings.PartialFilenameComparePercent) {
                    if (q.GroupID == -1) {
                        q.IsReferenceFile = true;
                        q.PercentMatch = 100;
                        // q was assigned from the stored record, so the marks go into both to keep
                        // them alike.
                        m_Collection.SetIsReferenceFile(pos, true);
                        m_Collection.SetPercentMatch(pos, 100);
                    }
                    // Exact halves go to the even number: 0.625 gives 62.5 and is stored as 62.
                    r.PercentMatch = quint8(RoundHalfEvenToInt32(value * 100.0));
                    found = pos;
                    return;
                }
            }
            comparerProgress(lastRefresh);
            if (m_Run.State.load() == SearchStop)
                return;
        }
    });
    return found;
}

qint32 DuplicateSearch::Search_CompareAudioSeconds(
    FileInfoRecord &r, FileInfoRecord &q, qint32 seconds, qint32 start)
{
    const qint32 last = m_Collection.Count();
    qint32 pos = start;
    qint32 found = -1;
    ErrorTrap trap(
        u"Search_CompareAudioSeconds"_s, kModule, { debugRef(pos), debugRef(last), debugRef(start) });
    trap.run([&] {
        if (r.GroupID != -1 && !r.IsReferenceFile)
            return;
        auto lastRefresh = std::chrono::steady_clock::now();
        for (; pos <= last; ++pos) {
            q = m_Collection.GetRecord(pos);
            const bool candidate = q.GroupID == -1 || (q.IsReferenceFile && !r.IsReferenceFile);
            if (candidate && sourceConditionHolds(q, r)
                && (!m_Settings.AudioOnlySameFileType || q.Extension == r.Extension)
                && (!m_Settings.AudioOnlySameFileName || q.Name == r.Name)) {
                ++m_Counters.Comparisons;
                // A length of zero or less is unknown and gets tolerance plus one, so it can't
                // match, not even another unknown one. With a tolerance of 3, lengths 200 and 203
                // match, while 0 and 2 get 4 and fail. The 64-bit arithmetic keeps the subtraction
                // and the plus one from overflowing.
                const qint64 difference = q.AudioDuration > 0 && seconds > 0
                    ? std::abs(qint64(q.AudioDuration) - seconds)
                    : qint64(m_Settings.AudioSeconds) + 1;
                if (difference <= m_Settings.AudioSeconds) {
                    // Unlike the name comparer, this sets no PercentMatch on either record.
                    if (q.GroupID == -1) {
                        q.IsReferenceFile = true;
                        m_Collection.SetIsReferenceFile(pos, true);
                    }
                    found = pos;
                    return;
                }
            }
            comparerProgress(lastRefresh);
            if (m_Run.State.load() == SearchStop)
                return;
        }
    });
    return found;
}

} // namespace velmor
