// The comparison stage: the comparing core, the hand-off of the walk's
// files to it, the checksum database's part of a search, and what the
// comparison narrowed the files down to.
#include "search/run/comparestage.h"

#include "records/hashingstate.h"
#include "records/searchstate.h"
#include "search/checksumdb/cconnection.h"
#include "search/checksumdb/checksumcache.h"
#include "search/checksumdb/checksumdatabase.h"
#include "search/compare/checkhandoff.h"
#include "search/compare/checksumcachestore.h"
#include "search/compare/comparecounters.h"
#include "search/compare/duplicatesearch.h"
#include "search/compare/mediafactsimpl.h"
#include "search/run/logcategory.h"
#include "search/run/searchwindow.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QHash>

#include <utility>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// The run whose database part started ahead of its search: another run's
// search ends it first, for the connection has one user at a time.
CompareStage *g_DatabaseAheadRun = nullptr;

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

CompareStage::CompareStage(SearchRunState &state, SearchStageHost &host)
    : SearchStage(state, host)
{ }

CompareStage::~CompareStage()
{
    dropDatabaseAhead();
    reset();
}

void CompareStage::begin(
    TreeListModel &grid, SearchLog *log, SearchProgress *progress, ArchiveTempFiles *archive)
{
    // Each search counts from nothing.
    *m_Store = CompareCounters {};
    m_Search = std::make_unique<DuplicateSearch>(grid, m_Settings, m_Store, m_State.Control.get());
    m_Search->setLog(log);
    m_Search->setProgress(progress);
    m_Search->setArchive(archive);
    static MediaFactsImpl media; // holds no state
    m_Search->setMediaFacts(&media);
}

void CompareStage::setArchive(ArchiveTempFiles *archive)
{
    if (m_Search)
        m_Search->setArchive(archive);
}

void CompareStage::reset()
{
    m_HandOff.reset();
    m_Search.reset();
}

CompareCounters &CompareStage::counters()
{
    return *m_Store;
}

// --- the checksum database -----------------------------------------------------------------

ChecksumCacheSettings CompareStage::cacheSettings(const QStringList &sourceFolders) const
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

void CompareStage::startDatabase(const QStringList &sourceFolders)
{
    m_TransactionError.clear();
    m_TransactionFailed = !BeginSearchTransaction(m_TransactionError);
    openCache(sourceFolders);
}

void CompareStage::openCache(const QStringList &sourceFolders)
{
    if (!DBChecksum())
        return;
    m_Cache = std::make_unique<ChecksumCache>(*DBChecksum(), cacheSettings(sourceFolders));
    m_CacheStore = std::make_unique<ChecksumCacheStore>(*m_Cache);
    m_CacheStore->startSaveThread();
}

void CompareStage::startDatabaseAhead(const std::function<QStringList()> &sourceFolders)
{
    dropOtherDatabaseAhead();
    cConnection *db = DBChecksum();
    // A transaction already open is another search's: it has the connection.
    // A run that searched before keeps its store for the search it made.
    if (m_DatabaseAhead || m_Host.window().isBusy() || m_Search || !m_Settings.UseDatabase
        || !DBChecksumOpen() || !db || db->inTransaction())
        return;
    const QStringList folders = sourceFolders();
    if (folders.isEmpty())
        return;
    startDatabase(folders);
    m_DatabaseAhead = true;
    g_DatabaseAheadRun = this;
}

void CompareStage::dropOtherDatabaseAhead()
{
    if (g_DatabaseAheadRun && g_DatabaseAheadRun != this)
        g_DatabaseAheadRun->dropDatabaseAhead();
}

void CompareStage::dropDatabaseAhead()
{
    if (g_DatabaseAheadRun == this)
        g_DatabaseAheadRun = nullptr;
    if (!std::exchange(m_DatabaseAhead, false))
        return;
    m_CacheStore.reset();
    m_Cache.reset();
    closeTransaction(DBChecksum());
}

bool CompareStage::takeDatabaseAhead()
{
    const bool ahead = std::exchange(m_DatabaseAhead, false);
    if (g_DatabaseAheadRun == this)
        g_DatabaseAheadRun = nullptr;
    return ahead;
}

void CompareStage::openDatabase(bool ahead)
{
    // The search's transaction and the store's thread start before the
    // count, so the stored rows are read while the count runs rather than
    // while the walk waits for its first look-up. The transaction's failure
    // is logged where the search uses the store.
    if (!m_Settings.UseDatabase)
        return;
    if (!ahead) {
        startDatabase(m_Settings.SourceFolders);
    } else if (!m_Cache || m_Cache->settings() != cacheSettings(m_Settings.SourceFolders)) {
        // What the rows were read for changed since: read them again.
        m_CacheStore.reset();
        m_Cache.reset();
        openCache(m_Settings.SourceFolders);
    }
}

void CompareStage::finishStore()
{
    if (m_CacheStore)
        m_CacheStore->finish();
    closeTransaction(DBChecksum());
}

void CompareStage::endDatabase()
{
    if (!m_Settings.UseDatabase)
        return;
    if (m_CacheStore)
        m_CacheStore->finish();
    if (cConnection *db = DBChecksum()) {
        if (db->inTransaction())
            db->commitTransaction();
        if (!db->execute(u"PRAGMA optimize;"_s))
            LogProtokoll(u"DB execute2: "_s + db->lastErrorText(), false, false, true);
    }
    if (m_Cache) {
        m_Counters.DbChecksumsSaved = m_Cache->counters().Saved;
        m_Counters.DbChecksumsUpdated = m_Cache->counters().Updated;
    }
}

// --- the walk's files ----------------------------------------------------------------------

void CompareStage::prepareWalk(const QString &description, int prefetchThreads, bool countSizes)
{
    m_CountSizes = countSizes;
    m_FilesTaken = 0;
    m_FilesBySize.clear();
    m_Search->collection().Clear();
    m_Search->rows().Report_Create_Root_Node();
    m_Host.window().tvwPL().setCell(m_Search->rows().rootRow(), u"desc", description);
    if (m_Settings.UseDatabase) {
        if (m_TransactionFailed)
            LogProtokoll(m_TransactionError, true, false, true);
        if (m_CacheStore)
            m_Search->setChecksumStore(m_CacheStore.get());
    }
    if (prefetchThreads > 0)
        m_Search->enableChecksumPrefetch(prefetchThreads);
    m_HandOff = std::make_unique<CheckHandOff>(*m_Search, [this](WalkFile &f) { checkHandedFile(f); });
    m_Search->rows().startQueue();
}

void CompareStage::endWalk()
{
    m_HandOff.reset();
    if (m_Search)
        m_Search->rows().stopQueue();
    if (!m_CountSizes || !m_Search)
        return;
    const CompareNarrowing n = narrowing();
    const CompareCounters &cc = m_Search->counters();
    qCInfo(lcSearch, "%lld files found, %lld left out by the filters, %lld compared (%lld unreadable)",
        static_cast<long long>(cc.FilesFound), static_cast<long long>(cc.ExcludedFiles),
        static_cast<long long>(n.files), static_cast<long long>(n.unreadable));
    if (m_Settings.m_Suche_Size || m_Settings.m_Suche_Content)
        qCInfo(lcSearch, "%lld candidates after size", static_cast<long long>(n.afterSize));
    if (m_Search->comparesInStages())
        qCInfo(lcSearch, "%lld after first block", static_cast<long long>(n.afterFirstBlock));
    qCInfo(lcSearch, "%lld in %lld groups after %s", static_cast<long long>(n.grouped),
        static_cast<long long>(n.groups), m_Settings.m_Suche_Content ? "content" : "the comparison");
}

CompareNarrowing CompareStage::narrowing() const
{
    CompareNarrowing n;
    if (!m_Search)
        return n;
    n.files = m_FilesTaken;
    n.unreadable = unreadableRecords();
    n.afterFirstBlock = m_Search->counters().PastFirstBlock;
    for (const qint64 files : std::as_const(m_FilesBySize)) {
        if (files > 1)
            n.afterSize += files;
    }
    n.grouped = m_Search->counters().DupCount;
    n.groups = m_Search->counters().Groups;
    return n;
}

void CompareStage::countSize(qint64 size)
{
    if (!m_CountSizes)
        return;
    ++m_FilesTaken;
    ++m_FilesBySize[size];
}

void CompareStage::setSource(qint32 sourceNr)
{
    if (m_Search)
        m_Search->m_CurrentSourceNr = sourceNr;
}

// Files reach the check through the batched hand-off, in walk order, once
// their content has been read ahead on the worker threads.
void CompareStage::take(WalkFile &&file)
{
    countSize(file.size);
    if (m_HandOff)
        m_HandOff->add(std::move(file));
    else
        checkHandedFile(file);
}

void CompareStage::flush()
{
    if (m_HandOff)
        m_HandOff->flush();
}

void CompareStage::checkHandedFile(WalkFile &f)
{
    m_Search->m_CurrentSourceNr = f.sourceNr;
    m_Search->Search_CheckFile(f);
    if (m_Search->counters().DupCount >= m_Settings.m_MaxDuplicates) {
        m_State.runState() = SearchStop;
        m_State.stopReason() = StopReasonMaxDuplicates;
    }
}

void CompareStage::checkMember(const QString &folder, const QString &fileName, const QString &fullPath,
    qint64 size, double dateModified, double dateCreated, qint32 &attributes, quint8 archiveKind)
{
    if (!m_Search)
        return;
    // A member is checked at once, while its archive is open; the plain
    // files waiting before it go first, so the order stays the walk's.
    flush();
    countSize(size);
    m_Search->m_CurrentSourceNr = m_State.CurrentSourceNr;
    m_Search->Search_CheckFile(
        folder, fileName, fullPath, size, dateModified, dateCreated, attributes, archiveKind);
}

qint64 CompareStage::unreadableRecords() const
{
    if (!m_Search)
        return 0;
    const CStringCollection2 &files = m_Search->collection();
    qint64 n = 0;
    for (qint32 i = 1, count = files.Count(); i <= count; ++i)
        n += files.GroupID(i) == -1 && files.HaveErrorMessage(i);
    return n;
}

} // namespace velmor
