// Search_Start: preparation, the walk over the source folders, the end of
// the search with its statistics, and the after-search actions.
#include "search/run/searchrun.h"

#include "platform/apierror.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/oledate.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbformat.h"
#include "platform/filename.h"
#include "platform/filequeries.h"
#include "platform/formatting.h"
#include "platform/globals.h"
#include "platform/inifile.h"
#include "platform/pathhelpers.h"
#include "platform/power.h"
#include "platform/processes.h"
#include "platform/taskbarprogress.h"
#include "platform/volumes.h"
#include "records/hashingstate.h"
#include "records/searchstate.h"
#include "search/checksumdb/cconnection.h"
#include "search/checksumdb/checksumcache.h"
#include "search/checksumdb/checksumdatabase.h"
#include "search/compare/checkhandoff.h"
#include "search/compare/mediafactsimpl.h"
#include "search/compare/checksumcachestore.h"
#include "search/compare/folderreadahead.h"
#include "search/compare/comparecounters.h"
#include "search/compare/duplicatesearch.h"
#include "search/run/searchparameterlog.h"
#include "search/run/searchprogresstext.h"
#include "search/run/searchsetupvalues.h"
#include "search/run/searchwindow.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QScopeGuard>

#include <cstdlib>

namespace velmor {

namespace {

const QString kModule = QStringLiteral("frmDupSearch");

QString grouped(qint64 n)
{
    return VbFormatNumber(double(n), QStringLiteral("###,###,##0"));
}

QString canonicalFolder(const QString &path)
{
    char *resolved = ::realpath(FileNameToBytes(path).constData(), nullptr);
    if (!resolved)
        return {};
    const QString out = FileNameFromBytes(QByteArray(resolved));
    std::free(resolved);
    return out;
}

} // namespace

QString SearchRun::sourceFolderOf(const QString &rowText)
{
    const QString path = RemoveBackslash(rowText);
    const QString real = path.isEmpty() ? QString() : canonicalFolder(path);
    return !real.isEmpty() && xExistFolder_W(real) ? real : QString();
}

bool SearchRun::collectSourceFolders()
{
    QString missing;
    Sources.clear();
    SourceCount = 0;
    ProtectedSourceFlags().clear();
    m_Settings.SourceFolders.clear();
    for (const SourceRow &row : std::as_const(m_Setup.lvwSource)) {
        if (!row.Checked)
            continue;
        const QString real = sourceFolderOf(row.Text);
        if (!real.isEmpty()) {
            SourceFolderEntry e;
            e.SourcePath = real;
            e.SourcePathLength = qint32(real.size());
            e.IncludeSubfolders = quint8(row.SubfoldersTag.trimmed().toInt());
            e.SourceVolumeSerial = xGetVolumeSerialNumber(real);
            if (e.SourceVolumeSerial == 0)
                e.SourceVolumeSerial = SourceCount;
            Sources.append(e);
            ProtectedSourceFlags().append(row.ProtectIcon == 6 ? 1 : 0);
            m_Settings.SourceFolders.append(real == u"/" ? QString() : real);
            ++SourceCount;
        } else {
            const QString message
                = TL(3681, QStringLiteral("Der Quellordner '%1' konnte nicht gefunden werden!"),
                    LogPathText(RemoveBackslash(row.Text)));
            if (!missing.isEmpty())
                missing += QStringLiteral("\r\n");
            missing += message;
            LogProtokoll(message, true, false, true);
            m_Window.setStatusPane(1, message);
        }
    }
    if (SourceCount == 0) {
        MsgBoxW(missing, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void SearchRun::buildStepList()
{
    const bool noDups = m_Settings.ShowOnlyFilesWithoutDups;
    const bool logNoDups = m_Setup.chkLogFilesWithNoDups.Value == 1;
    const bool remove = m_Setup.chkRemoveGroupsDupsNotInsideAllSources.Value == 1;
    const bool expand = m_Setup.chkAlleGruppenAufklappen.Value == 1;
    QStringList steps;
    steps << TL(5178, QStringLiteral("Dateianzahl von allen Quellordnern wird ermittelt"));
    if (noDups)
        steps << TL(5179, QStringLiteral("Vergleiche Dateien"));
    else
        steps << TL(5180, QStringLiteral("Vergleiche Dateien und erstelle Suchergebnis"));
    if (noDups)
        steps << TL(5181, QStringLiteral("Erstelle Suchergebnis mit Dateien ohne Duplikate"));
    steps << TL(5182, QStringLiteral("Formatiere Dateigröße"))
          << TL(5183, QStringLiteral("Sortiere Gruppen"));
    if (logNoDups)
        steps << TL(5184, QStringLiteral("Protokolliere Dateien ohne Duplikate"));
    if (m_Settings.m_ScanArchives)
        steps << TL(5322, QStringLiteral("Lösche temporäre Dateien aus Archiven von Dateien ohne Duplikate"));
    steps << TL(5347, QStringLiteral("Lösche Liste mit Dateien ohne Duplikate"));
    if (remove)
        steps << TL(5354,
            QStringLiteral("Entferne alle Gruppen bei welchen die Duplikate nicht in allen Quellordnern "
                           "vorhanden sind"));
    if (expand)
        steps << TL(5355, QStringLiteral("Alle Gruppen im Suchergebnis werden aufgeklappt"));
    steps << TL(5356, QStringLiteral("Die Breite von allen Spalten wird optimiert"));
    StepTexts.clear();
    const qsizetype count = steps.size();
    for (qsizetype k = 0; k < count; ++k)
        StepTexts << TL(5177, QStringLiteral("%1 von %2"), k + 1, count) + QStringLiteral(" - ") + steps[k];
    StepNr = 1;
    setLabel(RunLabel::lblStep, StepTexts.value(0));
}

void SearchRun::showStep()
{
    ++StepNr;
    setLabel(RunLabel::lblStep, StepTexts.value(StepNr - 1));
}

void SearchRun::writeParameterLog()
{
    LogProtokoll(QString(50, u'-'), false, false, false);
    LogProtokoll(g_AppTitle, false, false, false);
    const bool open = DBChecksumOpen();
    if (m_Settings.UseDatabase && !open)
        m_Settings.UseDatabase = false;
    for (const QString &line :
        SearchParameterLines(m_Setup, m_Settings, Sources, m_Window.GetSearchDescription(false), open))
        LogProtokoll(line, false, false, true);
}

namespace {
// The run whose database part started ahead of its search: another run's
// search ends it first, for the connection has one user at a time.
SearchRun *g_DatabaseAheadRun = nullptr;

// Commits an open transaction, or rolls it back when the commit fails: the
// connection is left with none either way.
void closeTransaction(cConnection *db)
{
    if (!db || !db->inTransaction())
        return;
    try {
        db->commitTransaction();
    } catch (...) {
        try {
            db->rollbackTransaction();
        } catch (...) { }
    }
}
} // namespace

ChecksumCacheSettings SearchRun::cacheSettings(const QStringList &sourceFolders) const
{
    ChecksumCacheSettings cache;
    cache.checkdate = m_Settings.m_DBCheckDate;
    cache.checksize = m_Settings.m_DBCheckFileSize;
    cache.SimilarAudioSeconds = m_Settings.m_AudioSeconds;
    cache.SimilarAudioAlgo = m_Settings.m_AudioAlgorithm;
    cache.ChecksumType = m_Settings.ChecksumType;
    cache.HashLength = CurrentHashingState().HashLength;
    cache.SourceFolders = sourceFolders;
    return cache;
}

void SearchRun::startDatabase(const QStringList &sourceFolders)
{
    m_TransactionError.clear();
    m_TransactionFailed = !BeginSearchTransaction(m_TransactionError);
    openCache(sourceFolders);
}

void SearchRun::openCache(const QStringList &sourceFolders)
{
    if (!DBChecksum())
        return;
    m_Cache = std::make_unique<ChecksumCache>(*DBChecksum(), cacheSettings(sourceFolders));
    m_CacheStore = std::make_unique<ChecksumCacheStore>(*m_Cache);
    m_CacheStore->startSaveThread();
}

void SearchRun::startDatabaseAhead()
{
    if (g_DatabaseAheadRun && g_DatabaseAheadRun != this)
        g_DatabaseAheadRun->dropDatabaseAhead();
    cConnection *db = DBChecksum();
    // A transaction already open is another search's: it has the connection.
    // A run that searched before keeps its store for the search it made.
    if (m_DatabaseAhead || ResultWindowBusy || m_Search || !m_Settings.UseDatabase || !DBChecksumOpen() || !db
        || db->inTransaction())
        return;
    // The folders collectSourceFolders will take, as they are now.
    QStringList folders;
    for (const SourceRow &row : std::as_const(m_Setup.lvwSource)) {
        if (!row.Checked)
            continue;
        const QString real = sourceFolderOf(row.Text);
        if (!real.isEmpty())
            folders.append(real == u"/" ? QString() : real);
    }
    if (folders.isEmpty())
        return;
    startDatabase(folders);
    m_DatabaseAhead = true;
    g_DatabaseAheadRun = this;
}

void SearchRun::dropDatabaseAhead()
{
    if (g_DatabaseAheadRun == this)
        g_DatabaseAheadRun = nullptr;
    if (!std::exchange(m_DatabaseAhead, false))
        return;
    m_CacheStore.reset();
    m_Cache.reset();
    closeTransaction(DBChecksum());
}

bool SearchRun::Search_Start()
{
    if (g_DatabaseAheadRun && g_DatabaseAheadRun != this)
        g_DatabaseAheadRun->dropDatabaseAhead();
    if (ResultWindowBusy)
        return false;
    // A start ahead is this search's from here on: its end closes the transaction.
    const bool databaseAhead = std::exchange(m_DatabaseAhead, false);
    if (g_DatabaseAheadRun == this)
        g_DatabaseAheadRun = nullptr;
    bool result = false;
    bool busy = false;
    bool closed = false;
    qint32 loopIndex = 0;
    ErrorTrap trap(QStringLiteral("Search_Start"), kModule,
        { debugRef(m_StartTime), debugRef(loopIndex), [this] { return QVariant(compareCounters().DupCount); },
            [this] { return QVariant(compareCounters().FilesFound); }, debugRef(m_Counters.FoldersSearched),
            [] { return QVariant(qint32(SearchState)); }, debugRef(SourceCount) });
    // Whatever ends the search (its end, a stop, an error), the window leaves
    // its busy state and an open transaction is closed: a search that failed
    // half way must not lock the database or the window.
    const auto guard = qScopeGuard([&] {
        if (busy && !closed)
            closeRun();
        if (m_CacheStore)
            m_CacheStore->finish(); // its saves end before the transaction does
        closeTransaction(DBChecksum());
    });
    trap.run([&] {
        trap.at(10);
        m_StartTime = OleNow();
        SearchState = SearchRunning;
        SearchStopReason = StopReasonNone;
        m_Counters.FoldersSearched = 0;
        m_LastProgressRefresh = Clock::now();
        m_EnteredFolders.clear();
        m_CountedFolders.clear();
        m_UnreadableFolders.clear();
        m_Counters.FoldersUnreadable = 0;
        m_Counters.FilesUnreadable = 0;
        m_KeptNames.reset();
        if (m_ShareCountListings)
            m_KeptNames = std::make_unique<KeptNames>();
        g_ArchiveExtraction = ArchiveExtractionProgress {};
        m_Window.tvwPL().clear();
        m_Search = std::make_unique<DuplicateSearch>(m_Window.tvwPL(), m_Settings);
        m_Search->setLog(this);
        m_Search->setProgress(this);
        m_Search->setArchive(m_Scanner ? m_Scanner->tempFiles() : nullptr);
        static MediaFactsImpl media; // holds no state
        m_Search->setMediaFacts(&media);

        trap.at(20);
        if (!collectSourceFolders()) {
            result = true;
            return;
        }

        trap.at(30);
        ResultWindowBusy = true;
        busy = true;
        m_Window.m_Description = m_Window.m_Description.isEmpty()
            ? TL(5503 + m_Settings.SearchMethod, m_Setup.cboCompareMethod.Text())
            : m_Window.m_Description;
        const QString description = m_Window.GetSearchDescription(false);
        m_WindowTitle = m_Window.SetAppTitle(description);
        setLabel(RunLabel::lblDauer, QStringLiteral("0:00:00"));
        m_ProgressBarTag.clear();
        DrawProgressBar(0);
        for (RunLabel l :
            { RunLabel::lblGesamt, RunLabel::lblGesamtArchive, RunLabel::lblDups, RunLabel::lblGruppen })
            setLabel(l, QStringLiteral("0"));
        setLabel(RunLabel::lblSuchmethode, description);
        if (m_Settings.m_TaskbarProgress)
            TaskbarProgress::SetProgressTaskbar(m_Window.windowId(), 0, 0, TaskbarProgress::Indeterminate);
        doEvents();
        m_Window.DisableControls(true, true);
        SearchState = SearchRunning;
        m_Counters.SearchStart = OleNow();
        m_SearchStartClock = Clock::now();

        trap.at(40);
        writeParameterLog();
        if (m_Setup.chkPrio.Value == 1)
            SetAppThreadPriority(-2);
        buildStepList();

        // The search's transaction and the store's thread start before the
        // count, so the stored rows are read while the count runs rather
        // than while the walk waits for its first look-up. The transaction's
        // failure is logged where the search uses the store.
        // (Or earlier, see startDatabaseAhead: then they are taken over.)
        if (m_Settings.UseDatabase) {
            if (!databaseAhead) {
                startDatabase(m_Settings.SourceFolders);
            } else if (!m_Cache || m_Cache->settings() != cacheSettings(m_Settings.SourceFolders)) {
                // What the rows were read for changed since: read them again.
                m_CacheStore.reset();
                m_Cache.reset();
                openCache(m_Settings.SourceFolders);
            }
        }

        // The count phase.
        trap.at(50);
        LogProtokoll(
            TL(3683, QStringLiteral("Die Anzahl der Dateien wird ermittelt...")), false, false, true);
        QuellSerialsAllSame = true;
        m_Settings.QuellSerialsAllSame = true;
        const Clock::time_point countStart = Clock::now();
        for (qint32 i = 0; i < SourceCount; ++i) {
            loopIndex = i;
            if (i > 0 && QuellSerialsAllSame
                && Sources[i].SourceVolumeSerial != Sources[i - 1].SourceVolumeSerial)
                QuellSerialsAllSame = false;
            CurrentIncludeSubfolders = Sources[i].IncludeSubfolders;
            CurrentSourceNr = i + 1;
            setLabel(RunLabel::lblSourceNr,
                TL(5177, QStringLiteral("%1 von %2"), i + 1, SourceCount) + QStringLiteral(" - ")
                    + Sources[i].SourcePath);
            startCountLister(i);
            Search_GetSourceFolderFileCount(
                Sources[i].SourcePath == u"/" ? QString() : Sources[i].SourcePath);
            m_CountLister.reset();
        }
        m_Settings.QuellSerialsAllSame = QuellSerialsAllSame;
        m_CountMilliseconds
            = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - countStart).count();
        if (SearchState > 0) {
            result = true;
            closed = true;
            closeRun();
            afterSearchActions();
            m_Window.focusGrid();
            return;
        }
        // The walk's lister starts on the sources now, so that their own
        // listings (a flat tree's largest) are read while the walk is set up.
        startWalkLister();

        trap.at(60);
        showStep();
        for (RunLabel l : { RunLabel::lblGesamt, RunLabel::lblGesamtArchive, RunLabel::lblSourceNr,
                 RunLabel::lblAktuellerOrdner })
            clearLabel(l);
        LogProtokoll(
            TL(3684, QStringLiteral("Dateianzahl: %1"), grouped(m_Counters.FilesTotal)), false, false, true);
        m_Window.setStatusPane(1, QString());
        m_Search->collection().Clear();
        m_LastProgressRefresh = Clock::now();
        m_LastStatisticsLog = Clock::now();
        m_Search->rows().Report_Create_Root_Node();
        m_Window.tvwPL().setCell(m_Search->rows().rootRow(), u"desc", description);
        if (m_Settings.UseDatabase) {
            if (m_TransactionFailed)
                LogProtokoll(m_TransactionError, true, false, true);
            if (m_CacheStore)
                m_Search->setChecksumStore(m_CacheStore.get());
        }
        if (m_PrefetchThreads > 0)
            m_Search->enableChecksumPrefetch(m_PrefetchThreads);

        trap.at(70);
        m_HandOff = std::make_unique<CheckHandOff>(*m_Search, [this](WalkFile &f) { checkHandedFile(f); });
        walkSources();
        m_HandOff.reset();
        m_Lister.reset();
        m_KeptNames.reset(); // the folders the walk did not enter

        trap.at(80);
        endOfSearch(result);
        closed = true;
    });
    return result;
}

// The count's folders are read ahead on a few threads, in the order the
// count enters them (the source's own folder is read at once, here).
void SearchRun::startCountLister(qint32 source)
{
    m_CountLister.reset();
    if (m_CountListers <= 0 || source < 0 || source >= SourceCount)
        return;
    m_CountLister = std::make_unique<FolderReadAhead>(1024, true, m_CountListers);
    m_CountLister->setReader([rules = countRulesFor(Sources[source].IncludeSubfolders)](
                                 const QString &folder) { return CountFolder(folder, rules); });
}

void SearchRun::startWalkLister()
{
    // Listings held ahead are a few megabytes: the search's memory, not its time.
    m_Lister = std::make_unique<FolderReadAhead>(256, true, 3, 16384);
    m_Lister->setKeptNames(m_KeptNames.get());
    m_Lister->setFolderFilter(WalkFolderFiltered);
    m_Lister->setEntryPaths(true);
    // Only sources the walk will list: with no file counted it lists none.
    if (m_Counters.FilesTotal == 0)
        return;
    // A source that holds the search log, at any depth, is listed as the walk
    // reaches it: the read-ahead descends, and the log must be listed after
    // the lines written before, so that its size there stays what it was.
    const QString logFolder = canonicalFolder(xGetPath(g_SearchLogFile));
    const auto holdsLog = [&logFolder](const QString &source) {
        if (logFolder.isEmpty())
            return false;
        if (source == u"/")
            return true;
        return logFolder == source || (logFolder.startsWith(source) && logFolder.at(source.size()) == u'/');
    };
    QStringList roots;
    for (const SourceFolderEntry &e : std::as_const(Sources)) {
        if (!holdsLog(e.SourcePath))
            roots << e.SourcePath;
    }
    m_Lister->prefetch(roots);
}

void SearchRun::walkSources()
{
    const CompareCounters &cc = m_Search->counters();
    qint64 filesExcludedBefore = 0;
    qint64 foldersExcludedBefore = 0;
    // Without a counted file nothing is walked, but the folders the count opened were searched.
    if (m_Counters.FilesTotal == 0)
        m_Counters.FoldersSearched = m_CountedFolders.size();
    for (qint32 i = 0; i < SourceCount; ++i) {
        const SourceFolderEntry &e = Sources[i];
        CurrentSourceNr = i;
        m_Search->m_CurrentSourceNr = i;
        setLabel(RunLabel::lblSourceNr,
            TL(5177, QStringLiteral("%1 von %2"), i + 1, SourceCount) + QStringLiteral(" - ") + e.SourcePath);
        m_Search->counters().ExcludedBytes = 0;
        LogProtokoll(
            TL(3685, QStringLiteral("Durchsuche: %1"), LogPathText(e.SourcePath)), false, false, true);
        CurrentIncludeSubfolders = e.IncludeSubfolders;
        m_TempFolderInSource = false;
        if (m_Settings.m_ScanArchives) {
            const QString prefix = e.SourcePath == u"/" ? QStringLiteral("/") : e.SourcePath + u'/';
            m_TempFolderInSource = m_Settings.m_ZipTempPath.startsWith(prefix);
        }
        if (m_Counters.FilesTotal > 0) {
            Search_GetFiles(e.SourcePath == u"/" ? QString() : e.SourcePath);
            flushHandOff();
        }
        m_Window.Init_CreateSourceFolderMenu(i, e.SourcePath);
        if (cc.ExcludedFiles - filesExcludedBefore > 0)
            LogProtokoll(TL(5133, QStringLiteral("Dateien ausgeschlossen: %1 (%2)"),
                             FormatSizeInUnit(SizeUnitBytes, cc.ExcludedFiles - filesExcludedBefore, false),
                             FormatSizeInUnit(SizeUnitAuto, cc.ExcludedBytes, true)),
                false, false, true);
        if (m_Counters.FoldersExcluded - foldersExcludedBefore > 0)
            LogProtokoll(TL(5134, QStringLiteral("Ordner ausgeschlossen: %1"),
                             grouped(m_Counters.FoldersExcluded - foldersExcludedBefore)),
                false, false, true);
        foldersExcludedBefore = m_Counters.FoldersExcluded;
        filesExcludedBefore = cc.ExcludedFiles;
        if (SearchState == SearchStop)
            break;
    }
}

void SearchRun::endOfSearch(bool &result)
{
    CompareCounters &cc = m_Search->counters();
    TreeListModel &grid = m_Window.tvwPL();
    showCounts();
    // 1. database
    if (m_Settings.UseDatabase) {
        if (m_CacheStore)
            m_CacheStore->finish();
        if (cConnection *db = DBChecksum()) {
            if (db->inTransaction())
                db->commitTransaction();
            if (!db->execute(QStringLiteral("PRAGMA optimize;")))
                LogProtokoll(QStringLiteral("DB execute2: ") + db->lastErrorText(), false, false, true);
        }
        if (m_Cache) {
            m_Counters.DbChecksumsSaved = m_Cache->counters().Saved;
            m_Counters.DbChecksumsUpdated = m_Cache->counters().Updated;
        }
    }
    // 2. labels
    for (RunLabel l : { RunLabel::lblSourceNr, RunLabel::lblGesamt, RunLabel::lblGesamtArchive,
             RunLabel::lblAktuellerOrdner, RunLabel::lblZipdatei, RunLabel::lblZipProgress })
        clearLabel(l);
    setLabel(RunLabel::lblGruppen, grouped(cc.Groups));
    // 3. duration
    const QString duration = TL(3686, QStringLiteral("Zeitaufwand: %1"),
        ElapsedTimeText(qint64(
            std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - m_SearchStartClock).count())));
    // 4. stop reason
    switch (SearchStopReason.load()) {
    case StopReasonUser:
        LogProtokoll(
            TL(5073, QStringLiteral("Die Suche wurde von dem Anwender abgebrochen.")), false, false, true);
        break;
    case StopReasonMaxDuplicates:
        LogProtokoll(
            TL(5227,
                QStringLiteral("Die Suche wurde abgebrochen, da die festgelegte Maximalanzahl von %1 "
                               "Duplikaten gefunden wurde."),
                m_Settings.m_MaxDuplicates),
            false, false, true);
        break;
    case StopReasonMemory:
        LogProtokoll(
            TL(5411,
                QStringLiteral("Die Suche wurde abgebrochen, da die maximale Speichernutzung für 32-bit "
                               "Anwendungen erreicht wurde.")),
            false, false, true);
        break;
    default:
        break;
    }
    // 5.
    m_Window.setStopEnabled(2, false);
    // 6. result mode
    if (m_Settings.ShowOnlyFilesWithoutDups) {
        showStep();
        Search_ShowOnlyFilesWithoutDups();
        LogProtokoll(TL(3157, QStringLiteral("Es wurden %1 Dateien ohne Duplikate gefunden."), cc.DupCount),
            false, false, true);
        if (const qint64 files = unreadableRecords() + m_Counters.FilesUnreadable; files > 0)
            LogProtokoll(
                TL(9758,
                    QStringLiteral("Dateien, die nicht gelesen werden konnten: %1 (siehe Suchprotokoll)."),
                    grouped(files)),
                true, false, true);
    } else if (grid.rowCount() >= 2) {
        for (qint32 n = 0; n < SourceCount && n < qint32(cc.SourceDupCount.size()); ++n) {
            if (cc.SourceDupCount[size_t(n)] <= 0)
                continue;
            LogProtokoll(TL(4100, QStringLiteral("%1 Duplikate mit insgesamt %3 in '%2' gefunden"),
                             grouped(cc.SourceDupCount[size_t(n)]), LogPathText(Sources[n].SourcePath),
                             FormatSizeAuto(cc.SourceDupBytes[size_t(n)], true)),
                false, false, true);
        }
    }
    for (qint32 n = 0; n < SourceCount; ++n) {
        Sources[n].SourceDupFiles = n < qint32(cc.SourceDupCount.size()) ? cc.SourceDupCount[size_t(n)] : 0;
        Sources[n].SourceDupBytes = n < qint32(cc.SourceDupBytes.size()) ? cc.SourceDupBytes[size_t(n)] : 0;
    }
    // 7. size unit
    showStep();
    clearLabel(RunLabel::lblGesamt);
    clearLabel(RunLabel::lblGesamtArchive);
    const qint32 unit = ProfileGetItemWide(QStringLiteral("Optionen"), QStringLiteral("FormatSize"),
        QString::number(m_Settings.m_FormatSizeType))
                            .toInt();
    m_Window.Report_ChangeFileSize(unit, false, false);
    // 8. sorting
    showStep();
    for (RunLabel l : { RunLabel::lblGesamt, RunLabel::lblGesamtArchive, RunLabel::lblSourceNr,
             RunLabel::lblAktuellerOrdner })
        clearLabel(l);
    doEvents();
    grid.sortLevel(1);
    doEvents();
    grid.sortLevel(2);
    if (grid.rowCount() > 0) {
        grid.setExpanded(grid.rowAt(0), true);
        grid.setCurrentIndex(0);
    }
    // 9. statistics
    if (!m_Settings.ShowOnlyFilesWithoutDups) {
        // A file that could not be read was not checked.
        const qint64 unreadRecords = unreadableRecords();
        const qint64 checkedFiles = cc.FilesFound - unreadRecords;
        QString checked = TL(4037, QStringLiteral("Überprüfte Dateien: %1"), grouped(checkedFiles));
        if (checkedFiles < m_Counters.FilesTotal)
            checked += QStringLiteral(" / ") + grouped(m_Counters.FilesTotal);
        LogProtokoll(checked, false, false, true);
        // Folders and files that could not be read are said in the end
        // message: a refused folder must not pass for an empty one, nor an
        // unreadable file for one without duplicates.
        QString unreadable = m_Counters.FoldersUnreadable > 0
            ? TL(9751, QStringLiteral("Ordner, die nicht gelesen werden konnten: %1 (siehe Suchprotokoll)."),
                grouped(m_Counters.FoldersUnreadable))
            : QString();
        if (const qint64 files = unreadRecords + m_Counters.FilesUnreadable; files > 0) {
            if (!unreadable.isEmpty())
                unreadable += u' ';
            unreadable += TL(9758,
                QStringLiteral("Dateien, die nicht gelesen werden konnten: %1 (siehe Suchprotokoll)."),
                grouped(files));
        }
        QString paneExtra;
        if (grid.rowCount() < 2) {
            QString tag = TL(3687,
                QStringLiteral("Es wurden %1 Ordner und %2 Dateien durchsucht und keine Duplikate gefunden."),
                m_Counters.FoldersSearched, cc.FilesFound);
            if (!unreadable.isEmpty())
                tag += u' ' + unreadable;
            grid.setTag(tag);
        } else {
            if (!unreadable.isEmpty())
                paneExtra = u' ' + unreadable;
            grid.setTag(TL(3688, QStringLiteral("Duplikate: %1 (%2%) (%3)"), cc.DupCount,
                ResultPercent(cc.DupCount, m_Counters.FilesTotal, cc.FilesFound),
                FormatSizeAuto(cc.FilesizeAll, true)));
            LogProtokoll(TL(4038, QStringLiteral("Gruppen: %1"), grouped(cc.Groups)), false, false, true);
        }
        auto line = [this](qint32 id, const char16_t *text, qint64 value, qint64 total) {
            QString l = TL(id, QString::fromUtf16(text), grouped(value));
            if (total >= 0 && value < total)
                l += QStringLiteral(" / ") + grouped(total);
            LogProtokoll(l, false, false, true);
        };
        if (m_Counters.ArchivesScanned > 0)
            line(4051, u"Durchsuchte Archive: %1", m_Counters.ArchivesScanned, m_Counters.ArchivesTotal);
        if (m_Counters.ArchiveMembersFound > 0)
            line(5358, u"Dateien aus Archiven: %1", m_Counters.ArchiveMembersFound,
                m_Counters.ArchiveMembersTotal);
        if (m_Counters.FilesExtracted > 0)
            line(5330, u"Entpackte Dateien: %1", m_Counters.FilesExtracted, -1);
        if (cc.Comparisons > 0)
            line(5043, u"Dateivergleiche: %1", cc.Comparisons, -1);
        if (cc.ChecksumsCreated > 0)
            line(5087, u"Prüfsummen erstellt: %1", cc.ChecksumsCreated, -1);
        if (cc.DBChecksumsUsed > 0)
            line(5566, u"Datenbank-Prüfsummen verwendet: %1", cc.DBChecksumsUsed, -1);
        if (m_Counters.DbChecksumsSaved > 0)
            line(5567, u"Datenbank-Prüfsummen gespeichert: %1", m_Counters.DbChecksumsSaved, -1);
        if (m_Counters.DbChecksumsUpdated > 0)
            line(5568, u"Datenbank-Prüfsummen aktualisiert: %1", m_Counters.DbChecksumsUpdated, -1);
        m_Window.setStatusPane(1, grid.tag().toString() + paneExtra + QStringLiteral("     ") + duration);
        LogProtokoll(grid.tag().toString(), false, false, true);
        if (!paneExtra.isEmpty())
            LogProtokoll(unreadable, true, false, true);
    }
    // 10.
    LogProtokoll(duration, false, false, true);
    // The records are read again only for files without duplicates and the
    // archive copies; otherwise the grid alone goes on. Freed after the
    // search's figures are out: freeing them takes a while.
    if (!m_Settings.ShowOnlyFilesWithoutDups && m_Setup.chkLogFilesWithNoDups.Value != 1
        && !m_Settings.m_ScanArchives)
        m_Search->releaseAfterWalk();
    // 11. files without duplicates in the log
    if (m_Setup.chkLogFilesWithNoDups.Value == 1) {
        if (grid.rowCount() > 2) {
            showStep();
            QString error;
            Search_LogFilesWithoutDups(error);
            if (!error.isEmpty())
                LogProtokoll(
                    TL(5167,
                        QStringLiteral("Es ist ein Fehler beim Protokollieren von Dateien ohne Duplikate "
                                       "aufgetreten: %1"),
                        error),
                    true, false, true);
        } else {
            ++StepNr;
        }
    }
    // 12. temporary files
    if (m_Settings.m_ScanArchives) {
        showStep();
        clearLabel(RunLabel::lblGesamt);
        clearLabel(RunLabel::lblGesamtArchive);
        doEvents();
        Search_DeleteTempFiles();
    }
    // 13. run buttons
    m_Window.setStopEnabled(0, false);
    m_Window.setStopEnabled(1, false);
    m_Window.setStopEnabled(3, false);
    // 14. the collection
    showStep();
    clearLabel(RunLabel::lblGesamt);
    clearLabel(RunLabel::lblGesamtArchive);
    doEvents();
    Search_DeleteFileCollection();
    m_Window.setStatusPane(1, QString());
    // 15. grid post-processing
    if (!result) {
        if (m_Setup.chkRemoveGroupsDupsNotInsideAllSources.Value == 1) {
            showStep();
            clearLabel(RunLabel::lblGesamt);
            doEvents();
            m_Window.RemoveGroup_DupsNotExistAtAllSourcefolders(true);
        }
        if (m_Setup.chkAlleGruppenAufklappen.Value == 1) {
            showStep();
            clearLabel(RunLabel::lblGesamt);
            doEvents();
            m_Window.Group_ExpandAll(true, true);
        }
        showStep();
        clearLabel(RunLabel::lblGesamt);
        doEvents();
        ResultWindowBusy = false;
        m_Window.Report_Resize_Columns(false, -1);
        m_Window.ShowDupCount();
    }
    // 16.
    closeRun();
    // 17.
    afterSearchActions();
    // 18.
    if (grid.rowCount() < 2) {
        const QString tag = grid.tag().toString();
        if (!tag.isEmpty())
            MsgBoxW(tag, MB_OK | MB_ICONINFORMATION);
        result = true;
    }
    // 19.
    m_Window.focusGrid();
}

void SearchRun::closeRun()
{
    ResultWindowBusy = false;
    if (m_Scanner)
        m_Scanner->releaseArchives();
    SetAppThreadPriority(0);
    m_Window.setCaption(m_WindowTitle);
    if (m_Settings.m_TaskbarProgress)
        TaskbarProgress::SetProgressTaskbar(m_Window.windowId(), 0, 0, TaskbarProgress::None);
    m_Window.EnableControls();
}

void SearchRun::afterSearchActions()
{
    if (SearchStopReason == StopReasonUser)
        return;
    // 1. sound
    if (m_Window.playSoundChecked()) {
        const QString chosen = m_Setup.txtSoundFile.Text;
        const QString fallback = JoinPath(g_AppPath, QStringLiteral("1.mp3"));
        if (!chosen.isEmpty() && xExistFileByAttributes(chosen))
            m_Window.PlaySoundFile(chosen);
        else if (xExistFileByAttributes(fallback))
            m_Window.PlaySoundFile(fallback);
    }
    // 2. automatic saving
    if (m_Window.saveReportChecked())
        m_Window.Report_Save(false, true);
    // 3. power action after a count-down
    const qint32 action = m_Window.actionAfterSearch();
    if (action != 1 && action != 2)
        return;
    const QString prompt = action == 1
        ? TL(5412, QStringLiteral("Der StandBy-Modus wird in %1 Sekunden aktiviert..."), 20)
        : TL(5413, QStringLiteral("Der PC wird in %1 Sekunden in den Ruhezustand versetzt..."), 20);
    const qint32 answer = MsgBoxW(prompt, MB_OKCANCEL | MB_ICONINFORMATION, {}, {}, 20, true);
    if (answer != IDOK && answer != IDABORT)
        return;
    const qint32 code = action == 1 ? 4 : 5;
    const qint32 ok = ExecuteSystemAction(
        code, true, [this](const QString &line) { LogProtokoll(line, false, false, true); });
    if (ok == 0) {
        int error = -1;
        const QString text = GetAPIErrorText(true, error);
        if (action == 1)
            LogProtokoll(
                TL(5390, QStringLiteral("Beim Starten des StandBy-Modus ist ein Fehler aufgetreten: %1"),
                    text),
                true, false, true);
        else
            LogProtokoll(TL(5391,
                             QStringLiteral(
                                 "Beim Versetzen des PCs in den Ruhezustand ist ein Fehler aufgetreten: %1"),
                             text),
                true, false, true);
    }
}

} // namespace velmor
