#pragma once

#include "search/compare/comparesettings.h"
#include "search/compare/searchlog.h"
#include "search/compare/searchprogress.h"
#include "search/run/archivescanner.h"
#include "search/run/comparestage.h"
#include "search/run/countstage.h"
#include "search/run/searchcounters.h"
#include "search/run/finishstage.h"
#include "search/run/searchoptions.h"
#include "search/run/planstage.h"
#include "search/run/searchstage.h"
#include "search/run/walkstage.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace velmor {

class DuplicateSearch;
class KeptNames;

// The search of one result window, run as its stages in turn: plan (the
// settings from the search options, the sources), count, walk, compare (the
// per-file check of every admitted file) and finish (the end of the search
// and the after-search actions). The run itself keeps the run controls,
// the progress display, the message pump and the search log, which every
// stage reports through. Runs on the GUI thread and reports up through the
// SearchWindow; without a display it runs over a HeadlessSearchWindow.
//
//   SearchRun run(window, options);
//   run.Init_Variablen();          // at the window's load
//   run.Init_FilterOptionen();     // at its first activation
//   bool close = run.Search_Start();
class SearchRun final : public SearchRunState,
                        public SearchProgress,
                        public SearchLog,
                        public ArchiveScanHost,
                        public SearchStageHost
{
public:
    // The options are read as they are when each step starts; they outlive the run.
    SearchRun(SearchWindow &window, const SearchOptions &options);
    ~SearchRun() override;
    SearchRun(const SearchRun &) = delete;
    SearchRun &operator=(const SearchRun &) = delete;

    void setArchiveScanner(ArchiveScanner *scanner);
    // The store the search writes its figures and the result totals into
    // (the result window's); without one the run keeps its own.
    void setCounters(CompareCounters *store) { m_Compare.setCounters(store); }
    // The resident-size measure of the memory guard (tests pass a fake).
    void setMemoryMeasure(std::function<qint64()> measure) { m_MemoryMeasure = std::move(measure); }
    // Worker threads that hash content ahead of the check (0: none).
    void setPrefetchThreads(int threads) { m_PrefetchThreads = threads; }
    // The walk makes its folders' records from the names the count read
    // (on by default; off, it reads every folder again).
    void setShareCountListings(bool on) { m_ShareCountListings = on; }
    // Threads that read the count's folders ahead of it (0: it reads them itself).
    void setCountListers(int threads) { m_Count.setListers(threads); }
    // The pump's least spacing and the refresh intervals (tests shorten them).
    void setPumpInterval(std::chrono::milliseconds interval) { m_PumpInterval = interval; }
    void setRefreshIntervals(std::chrono::milliseconds refresh, std::chrono::milliseconds refreshLong)
    {
        m_RefreshInterval = refresh;
        m_RefreshIntervalLong = refreshLong;
    }

    // --- settings and filters ---------------------------------------------------------------
    void Init_Variablen() { m_Plan.Init_Variablen(); }
    void Init_FilterOptionen();

    // --- the search ------------------------------------------------------------------------------
    // With the checksum database on: opens the search's transaction and
    // starts reading the stored rows of the ticked sources now, while the
    // window is still being built (after Init_Variablen; only for a search
    // that follows). Search_Start takes them over, or reads again when its
    // sources or settings differ by then.
    void startDatabaseAhead();
    // True when the result window must close.
    bool Search_Start();

    // --- run controls ------------------------------------------------------------------------------
    void cmdStop_Click(int Index);
    void CancelSearch();
    void Pause() override;

    // --- search log ----------------------------------------------------------------------------------
    void LogProtokoll(
        const QString &LogText, bool Fehlermeldung, bool ShowErrorAtProgress, bool ShowAtLogWindow) override;
    void LogProtokoll(const QString &text, bool Fehlermeldung) override
    {
        LogProtokoll(text, Fehlermeldung, false, true);
    }

    // --- filter -------------------------------------------------------------------------------------
    bool Search_CheckFileFilter(qint64 size, const QString &name, const QString &path, qint32 date1,
        qint32 date2, bool datesGiven, bool dosDateTime) override;

    // --- progress ----------------------------------------------------------------------------------------
    void Search_ShowProgress() override;
    void Search_ShowProgress2();
    void DrawProgressBar(qint32 percent) override;
    void resetProgressBar() override;

    // --- end of the search -----------------------------------------------------------------------------
    void Search_DeleteFileCollection() { m_Finish.Search_DeleteFileCollection(); }
    // Deletes the archive temporary folder this run made, and only that one
    // (not a folder that took its place); the window's close calls it.
    void RemoveArchiveTempFolder() { m_Plan.removeArchiveTempFolder(); }

    // --- SearchProgress (the comparison's panel) ------------------------------------------------------
    void setLabel(Label label, const QString &text) override;
    void doEvents() override;
    bool hasPendingInput() override;
    void setCounter(Counter counter, const QString &text) override;
    // Shown before the window next handles events (a label per file was a
    // tenth of the walk's thread).
    void setCount(Counter counter, qint64 value) override;
    void setSkipEnabled(bool on) override;
    void showProgress() override { Search_ShowProgress(); }
    void showProgress2() override { Search_ShowProgress2(); }
    void pause(const SearchRunControl &) override { Pause(); }

    // --- ArchiveScanHost --------------------------------------------------------------------------------
    const CompareSettings &settings() const override { return m_Settings; }
    SearchCounters &searchCounters() override { return m_Counters; }
    CompareCounters &compareCounters() override;
    SearchRunControl &runControl() override { return *Control; }
    void setLabel(RunLabel label, const QString &text) override;
    void setStopEnabled(int index, bool enabled) override;
    void resetProgressRefresh() override { m_LastProgressRefresh = {}; }
    bool progressRefreshDue(bool longInterval = false) const override;
    void markProgressRefreshed() override { m_LastProgressRefresh = Clock::now(); }
    void DoEventsIfInput() override;
    void Search_CheckFile(const QString &folder, const QString &fileName, const QString &fullPath,
        qint64 size, double dateModified, double dateCreated, qint32 &attributes,
        quint8 archiveKind) override;

    // --- SearchStageHost -----------------------------------------------------------------------------
    SearchWindow &window() override { return m_Window; }
    void pumpAt(Clock::time_point now) override;
    // Every queued result row into the grid.
    void drainRows();
    bool pausedOrStopped() override;
    bool progressRefreshDueAt(Clock::time_point now, bool longInterval = false) const override;
    QString elapsedText() override;
    std::chrono::milliseconds refreshIntervalLong() const override { return m_RefreshIntervalLong; }

    // --- state other windows read (besides SearchRunState) ------------------------------------------
    qint32 m_ProgressPercent = 0;
    qint32 m_ProgressPercentShown = 0;
    qint32 m_ElapsedSeconds = 0;
    qint64 pumpCalls() const { return m_PumpCalls; }
    qint64 countMilliseconds() const { return m_Count.milliseconds(); }
    DuplicateSearch *search() const { return m_Compare.search(); }

private:
    void showStart(const QString &description);
    void showCounts();

    SearchWindow &m_Window;
    const SearchOptions &m_Options;
    CompareStage m_Compare { *this, *this };
    PlanStage m_Plan { *this, m_Options, *this };
    CountStage m_Count { *this, *this };
    WalkStage m_Walk { *this, *this, m_Compare };
    FinishStage m_Finish { *this, m_Options, *this, m_Compare };
    std::unique_ptr<KeptNames> m_KeptNames;
    bool m_ShareCountListings = true;
    std::function<qint64()> m_MemoryMeasure;
    int m_PrefetchThreads = 0;

    std::chrono::milliseconds m_PumpInterval { 50 };
    std::chrono::milliseconds m_RefreshInterval { 1000 };
    std::chrono::milliseconds m_RefreshIntervalLong { 1500 };
    Clock::time_point m_LastProgressRefresh {};
    Clock::time_point m_LastCountRefresh {};
    Clock::time_point m_LastStatisticsLog {};
    Clock::time_point m_LastPump {};
    Clock::time_point m_SearchStartClock {};
    double m_StartTime = 0; // OLE date of the call
    qint64 m_PumpCalls = 0;
    QString m_ProgressBarTag;
    std::array<QString, RunLabelCount> m_LastLabels;
    std::array<qint64, 4> m_Counts {};
    std::array<bool, 4> m_CountShown { true, true, true, true };
    bool m_CountsPending = false;
};

} // namespace velmor
