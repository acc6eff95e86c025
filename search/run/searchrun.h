#pragma once

#include "search/compare/comparesettings.h"
#include "search/compare/searchlog.h"
#include "search/compare/searchprogress.h"
#include "search/run/archivescanner.h"
#include "search/run/searchcounters.h"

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
class CheckHandOff;
class FolderReadAhead;
class KeptNames;
struct FolderListing;
struct WalkFile;
class ChecksumCache;
class ChecksumCacheStore;
struct ChecksumCacheSettings;
class SearchWindow;
struct SearchSetupValues;
struct FindData;

// What the count's read of a folder follows: the source's options.
struct CountRules
{
    bool includeSubfolders = false;
    bool skipJunctions = false;
    bool scanArchives = false; // archives are counted
    std::array<bool, 17> archiveKinds {};
    bool keepNames = false; // the names travel on, for the walk
};
// The count's read of one folder ("/" for the root): its identity, names,
// files and archives, and the subfolders the count enters, in listing order.
// Thread-safe.
FolderListing CountFolder(const QString &listed, const CountRules &rules);
// Whether the folder filter excludes the folder name in the listed folder
// ("/" for the root), as the walk asks it. Thread-safe.
bool WalkFolderFiltered(const QString &listed, const QString &name);

// One ticked source folder that existed when the search started.
struct SourceFolderEntry
{
    QString SourcePath; // no trailing "/"; the root is "/"
    qint32 SourcePathLength = 0;
    quint8 IncludeSubfolders = 0;
    qint64 SourceDupFiles = 0;
    qint64 SourceDupBytes = 0;
    qint32 SourceVolumeSerial = 0;
};

// Program-wide protection flags by source number (the last search owns them).
QList<quint8> &ProtectedSourceFlags();

// The search of one result window: settings from the set-up pages, filters,
// count and walk of the source folders, the per-file check of every admitted
// file, progress, run controls, the search log, the end of the search and
// the after-search actions. Runs on the GUI thread and reports up through
// the SearchWindow; without a display it runs over a HeadlessSearchWindow.
//
//   SearchRun run(window, setup);
//   run.Init_Variablen();          // at the window's load
//   run.Init_FilterOptionen();     // at its first activation
//   bool close = run.Search_Start();
class SearchRun final : public SearchProgress, public SearchLog, public ArchiveScanHost
{
public:
    SearchRun(SearchWindow &window, SearchSetupValues &setup);
    ~SearchRun() override;
    SearchRun(const SearchRun &) = delete;
    SearchRun &operator=(const SearchRun &) = delete;

    void setArchiveScanner(ArchiveScanner *scanner);
    // The resident-size measure of the memory guard (tests pass a fake).
    void setMemoryMeasure(std::function<qint64()> measure) { m_MemoryMeasure = std::move(measure); }
    // Worker threads that hash content ahead of the check (0: none).
    void setPrefetchThreads(int threads) { m_PrefetchThreads = threads; }
    // The walk makes its folders' records from the names the count read
    // (on by default; off, it reads every folder again).
    void setShareCountListings(bool on) { m_ShareCountListings = on; }
    // Threads that read the count's folders ahead of it (0: it reads them itself).
    void setCountListers(int threads) { m_CountListers = threads; }
    // The pump's least spacing and the refresh intervals (tests shorten them).
    void setPumpInterval(std::chrono::milliseconds interval) { m_PumpInterval = interval; }
    void setRefreshIntervals(std::chrono::milliseconds refresh, std::chrono::milliseconds refreshLong)
    {
        m_RefreshInterval = refresh;
        m_RefreshIntervalLong = refreshLong;
    }

    // --- settings and filters ---------------------------------------------------------------
    void Init_Variablen();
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

    // --- walk, count, filter ----------------------------------------------------------------------------
    void Search_GetFiles(const QString &folder);
    void Search_GetSourceFolderFileCount(const QString &folder);
    CountRules countRules() const;
    bool Search_CheckFileFilter(qint64 size, const QString &name, const QString &path, qint32 date1,
        qint32 date2, bool datesGiven, bool dosDateTime) override;
    // The plain-file form: dates from the find record.
    bool Search_CheckFileFilter(qint64 size, const QString &name, const QString &path, const FindData &fd);

    // --- progress ----------------------------------------------------------------------------------------
    void Search_ShowProgress() override;
    void Search_ShowProgress2();
    void DrawProgressBar(qint32 percent);

    // --- end of the search -----------------------------------------------------------------------------
    void Search_ShowOnlyFilesWithoutDups();
    void Search_LogFilesWithoutDups(QString &ErrorText);
    void Search_DeleteTempFiles();
    void Search_DeleteFileCollection();
    // Deletes the archive temporary folder this run made, and only that one
    // (not a folder that took its place); the window's close calls it.
    void RemoveArchiveTempFolder() { removeArchiveTempFolder(); }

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
    void pause() override { Pause(); }

    // --- ArchiveScanHost --------------------------------------------------------------------------------
    const CompareSettings &settings() const override { return m_Settings; }
    SearchCounters &searchCounters() override { return m_Counters; }
    CompareCounters &compareCounters() override;
    void setLabel(RunLabel label, const QString &text) override;
    void setStopEnabled(int index, bool enabled) override;
    void resetProgressRefresh() override { m_LastProgressRefresh = {}; }
    bool progressRefreshDue(bool longInterval = false) const override;
    void markProgressRefreshed() override { m_LastProgressRefresh = Clock::now(); }
    void DoEventsIfInput() override;
    void Search_CheckFile(const QString &folder, const QString &fileName, const QString &fullPath,
        qint64 size, double dateModified, double dateCreated, qint32 &attributes,
        quint8 archiveKind) override;

    // --- state other windows read -------------------------------------------------------------------
    CompareSettings m_Settings;
    SearchCounters m_Counters;
    QList<SourceFolderEntry> Sources;
    qint32 SourceCount = 0;
    qint32 CurrentSourceNr = 0;
    quint8 CurrentIncludeSubfolders = 0;
    bool m_TempFolderInSource = false;
    bool QuellSerialsAllSame = true;
    qint32 m_ProgressPercent = 0;
    qint32 m_ProgressPercentShown = 0;
    qint32 m_ElapsedSeconds = 0;
    bool ResultWindowBusy = false;
    QString m_WindowTitle;
    QString ReportFileName;
    QString m_sLastVorschauDatei;
    QStringList StepTexts;
    quint8 StepNr = 0;
    qint64 pumpCalls() const { return m_PumpCalls; }
    qint64 countMilliseconds() const { return m_CountMilliseconds; }
    DuplicateSearch *search() const { return m_Search.get(); }

private:
    using Clock = std::chrono::steady_clock;
    struct FolderId
    {
        dev_t device;
        quint64 inode;
        bool operator==(const FolderId &) const = default;
        friend size_t qHash(const FolderId &k, size_t seed = 0)
        {
            return qHashMulti(seed, quint64(k.device), k.inode);
        }
    };

    void initMethodAndCriteria();
    void initSourcesAndArchives();
    void initDisplay();
    bool openDatabase();
    void makeArchiveTempFolder();
    void removeArchiveTempFolder();

    bool collectSourceFolders();
    // The folder a source row names as the search takes it; empty when it
    // does not exist.
    static QString sourceFolderOf(const QString &rowText);
    ChecksumCacheSettings cacheSettings(const QStringList &sourceFolders) const;
    // The search's transaction, then the cache and its store's thread.
    void startDatabase(const QStringList &sourceFolders);
    void openCache(const QStringList &sourceFolders);
    // Ends a start ahead that no search took: its thread, its transaction.
    void dropDatabaseAhead();
    void writeParameterLog();
    void buildStepList();
    void showStep();
    void countSources();
    CountRules countRulesFor(quint8 includeSubfolders) const;
    void startCountLister(qint32 source);
    void startWalkLister();
    void walkSources();
    void endOfSearch(bool &result);
    void closeRun();
    void afterSearchActions();
    void clearLabel(RunLabel label);
    void pump();
    void pumpAt(Clock::time_point now);
    bool progressRefreshDueAt(Clock::time_point now, bool longInterval = false) const;
    void showCounts();
    // The run-state protocol of a loop: holds while paused; true on a stop.
    bool pausedOrStopped();
    bool collectionLoopStep(qint32 position, qint32 count);
    QString elapsedText();
    void archiveDispatch(const QString &fullPath, const QString &name, const QString &extension);
    bool enterFolder(const QString &folder, const FolderId &id, QSet<FolderId> &entered);
    void walkFolder(const QString &folder, const FolderId &id);
    FolderListing listFolder(const QString &folder);
    void prefetchFolders(const QStringList &folders);
    void handOff(const QString &folder, const QString &name, const QString &fullPath, const FindData &fd);
    void checkHandedFile(WalkFile &file);
    void flushHandOff();
    bool progressRefreshDueCount() const;
    bool isTempFolder(dev_t device, quint64 inode) const;
    void noteUnreadableFolder(const QString &folder, int error);
    // A listed folder whose entries gave no records: when it may be listed but
    // not entered, each of its files and folders is said to be unreadable.
    void noteUnenterableFolder(const QString &folder);
    // Files a comparison could not read (an error flag and no group): not
    // "without duplicates", and not checked.
    qint64 unreadableRecords() const;

    SearchWindow &m_Window;
    SearchSetupValues &m_Setup;
    ArchiveScanner *m_Scanner = nullptr;
    std::unique_ptr<DuplicateSearch> m_Search;
    std::unique_ptr<FolderReadAhead> m_Lister;
    std::unique_ptr<FolderReadAhead> m_CountLister;
    std::unique_ptr<KeptNames> m_KeptNames;
    bool m_ShareCountListings = true;
    int m_CountListers = 4;
    QSet<QString> m_UnreadableFolders;
    std::unique_ptr<CheckHandOff> m_HandOff;
    std::unique_ptr<ChecksumCache> m_Cache;
    std::unique_ptr<ChecksumCacheStore> m_CacheStore;
    // The search's transaction as it began (logged where the search uses the store).
    bool m_TransactionFailed = false;
    QString m_TransactionError;
    bool m_DatabaseAhead = false; // started by startDatabaseAhead, not yet taken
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
    qint64 m_CountMilliseconds = 0;
    QString m_ProgressBarTag;
    std::array<QString, RunLabelCount> m_LastLabels;
    std::array<qint64, 4> m_Counts {};
    std::array<bool, 4> m_CountShown { true, true, true, true };
    bool m_CountsPending = false;
    QSet<FolderId> m_EnteredFolders;
    QSet<FolderId> m_CountedFolders;
    FolderId m_TempFolderId { 0, 0 };
    bool m_HaveTempFolderId = false;
    bool m_InitDone = false;
};

} // namespace velmor
