// Search_Start: the search as its stages in turn — plan (the sources, the
// parameters in the log, the step list), count, walk with the comparison,
// finish (the end of the search and the after-search actions).
#include "search/run/searchrun.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/oledate.h"
#include "platform/compat/tl.h"
#include "platform/desktop/processes.h"
#include "platform/desktop/taskbarprogress.h"
#include "records/searchstate.h"
#include "search/compare/comparecounters.h"
#include "search/compare/duplicatesearch.h"
#include "search/compare/folderreadahead.h"
#include "search/run/logcategory.h"
#include "search/run/searchoptions.h"
#include "search/run/searchwindow.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kModule = u"frmDupSearch"_s;

} // namespace

void SearchRun::startDatabaseAhead()
{
    m_Compare.startDatabaseAhead([this] { return m_Plan.checkedSourceFolders(); });
}

bool SearchRun::Search_Start()
{
    m_Compare.dropOtherDatabaseAhead();
    if (m_Window.isBusy())
        return false;
    // A start ahead is this search's from here on: its end closes the transaction.
    const bool databaseAhead = m_Compare.takeDatabaseAhead();
    bool result = false;
    bool busy = false;
    bool closed = false;
    ErrorTrap trap(u"Search_Start"_s, kModule,
        { debugRef(m_StartTime), [this] { return QVariant(m_Count.sourceIndex()); },
            [this] { return QVariant(compareCounters().DupCount); },
            [this] { return QVariant(compareCounters().FilesFound); }, debugRef(m_Counters.FoldersSearched),
            [this] { return QVariant(qint32(runState())); }, debugRef(SourceCount) });
    // Whatever ends the search (its end, a stop, an error), the window leaves
    // its busy state and an open transaction is closed: a search that failed
    // half way must not lock the database or the window.
    const auto guard = qScopeGuard([&] {
        // A walk that failed half way leaves no row thread writing the grid.
        if (DuplicateSearch *search = m_Compare.search())
            search->rows().stopQueue();
        if (busy && !closed)
            m_Finish.closeRun();
        m_Compare.finishStore();
    });
    trap.run([&] {
        trap.at(10);
        m_StartTime = OleNow();
        runState() = SearchRunning;
        stopReason() = StopReasonNone;
        m_Counters.FoldersSearched = 0;
        m_LastProgressRefresh = Clock::now();
        m_UnreadableFolders.clear();
        m_Counters.FoldersUnreadable = 0;
        m_Counters.FilesUnreadable = 0;
        m_KeptNames.reset();
        if (m_ShareCountListings)
            m_KeptNames = std::make_unique<KeptNames>();
        g_ArchiveExtraction = ArchiveExtractionProgress {};
        m_Window.tvwPL().clear();
        m_Compare.begin(m_Window.tvwPL(), this, this, m_Scanner ? m_Scanner->tempFiles() : nullptr);

        trap.at(20);
        if (!m_Plan.collectSourceFolders()) {
            result = true;
            return;
        }

        trap.at(30);
        busy = true;
        m_Window.m_Description = m_Window.m_Description.isEmpty()
            ? TL(5503 + m_Settings.SearchMethod, OptionText(CompareMethodList(), m_Options.compareMethod))
            : m_Window.m_Description;
        const QString description = m_Window.GetSearchDescription(false);
        m_WindowTitle = m_Window.SetAppTitle(description);
        showStart(description);
        m_Counters.SearchStart = OleNow();
        m_SearchStartClock = Clock::now();

        trap.at(40);
        m_Plan.writeParameterLog();
        if (m_Options.lowPriority)
            SetAppThreadPriority(-2);
        m_Plan.buildStepList();
        m_Compare.openDatabase(databaseAhead);

        trap.at(50);
        m_Count.run(m_KeptNames.get());
        if (runState() > 0) {
            result = true;
            closed = true;
            m_Finish.closeRun();
            m_Finish.afterSearchActions();
            m_Window.focusGrid();
            return;
        }
        // The walk's lister starts on the sources now, so that their own
        // listings (a flat tree's largest) are read while the walk is set up.
        m_Walk.startLister(m_KeptNames.get());

        trap.at(60);
        m_Plan.showStep();
        for (RunLabel l : { RunLabel::lblGesamt, RunLabel::lblGesamtArchive, RunLabel::lblSourceNr,
                 RunLabel::lblAktuellerOrdner })
            setLabel(l, u"-"_s);
        LogProtokoll(
            TL(3684, u"Dateianzahl: %1"_s, GroupedNumber(m_Counters.FilesTotal)), false, false, true);
        m_Window.setStatusPane(1, QString());
        m_LastProgressRefresh = Clock::now();
        m_LastStatisticsLog = Clock::now();
        // Counting what the comparison left costs a table of sizes: only when read.
        m_Compare.prepareWalk(description, m_PrefetchThreads, lcSearch().isInfoEnabled());

        trap.at(70);
        m_Walk.run(m_Count.foldersCounted());
        m_Compare.endWalk();
        m_Walk.reset();
        m_KeptNames.reset(); // the folders the walk did not enter

        trap.at(80);
        showCounts();
        m_Finish.run(result, m_SearchStartClock);
        closed = true;
    });
    return result;
}

// The panel as a search starts.
void SearchRun::showStart(const QString &description)
{
    setLabel(RunLabel::lblDauer, u"0:00:00"_s);
    resetProgressBar();
    for (RunLabel l :
        { RunLabel::lblGesamt, RunLabel::lblGesamtArchive, RunLabel::lblDups, RunLabel::lblGruppen })
        setLabel(l, u"0"_s);
    setLabel(RunLabel::lblSuchmethode, description);
    if (m_Settings.m_TaskbarProgress)
        TaskbarProgress::SetProgressTaskbar(m_Window.windowId(), 0, 0, TaskbarProgress::Indeterminate);
    doEvents();
    // Busy from the lock on: a close before it is a stop that the lock must
    // not clear (a window without controls keeps the flag all the same).
    m_Window.DisableControls(true, true);
    m_Window.setBusy(true);
    runState() = SearchRunning;
}

} // namespace velmor
