#pragma once

#include "search/compare/comparecounters.h"
#include "search/run/searchstage.h"
#include "search/run/walkstage.h"

#include <functional>
#include <memory>

namespace velmor {

class ArchiveTempFiles;
class CheckHandOff;
class ChecksumCache;
class ChecksumCacheStore;
class DuplicateSearch;
class SearchLog;
class SearchProgress;
class TreeListModel;
struct ChecksumCacheSettings;

// What the comparison left of the files it was handed: the figures of its
// narrowing, for the developers' log.
struct CompareNarrowing
{
    qint64 files = 0; // handed to the comparison
    qint64 unreadable = 0; // could not be read: no group
    qint64 afterSize = 0; // share their size with another file handed on
    qint64 afterFirstBlock = 0; // met another past their first block
    qint64 grouped = 0; // in a group when the walk ended
    qint64 groups = 0;
};

// The comparison: the comparing core over the result grid, the batched
// hand-off of the walk's files to it, the checksum database's transaction
// and store, and at the end what it narrowed the files down to.
class CompareStage final : public SearchStage, public WalkSink
{
public:
    CompareStage(SearchRunState &state, SearchStageHost &host);
    ~CompareStage() override;

    // A new comparing core for a search over the grid.
    void begin(TreeListModel &grid, SearchLog *log, SearchProgress *progress, ArchiveTempFiles *archive);
    void setArchive(ArchiveTempFiles *archive);
    // The store each search writes its figures into (null: the stage's own).
    void setCounters(CompareCounters *store) { m_Store = store ? store : &m_OwnCounters; }
    DuplicateSearch *search() const { return m_Search.get(); }

    // --- the checksum database ------------------------------------------------------------
    // Opens the search's transaction and starts reading the stored rows of
    // the folders now, ahead of a search that follows; ends another run's
    // start ahead first. Nothing when a transaction is open already.
    void startDatabaseAhead(const std::function<QStringList()> &folders);
    // Ends a start ahead that no search took: its thread, its transaction.
    void dropDatabaseAhead();
    // Ends another run's start ahead: the connection has one user at a time.
    void dropOtherDatabaseAhead();
    // A start ahead is the search's from here on; true when there was one.
    bool takeDatabaseAhead();
    // The transaction and the store for the search's sources (or the start
    // ahead, read again when what its rows were read for changed since).
    void openDatabase(bool ahead);
    // Whatever ended the search: the store's saves end, then an open
    // transaction is closed (committed, else rolled back).
    void finishStore();
    // Commits the search's transaction; the store's figures go to the counters.
    void endDatabase();

    // --- the walk's files -------------------------------------------------------------------
    // Before the walk: the root row, the store, the hand-off. With
    // countSizes the files' sizes are counted as they pass, for narrowing().
    void prepareWalk(const QString &description, int prefetchThreads, bool countSizes);
    // After the walk: the hand-off ends; what the comparison left is logged
    // in the developers' category.
    void endWalk();
    CompareCounters &counters() override;
    void setSource(qint32 sourceNr) override;
    void take(WalkFile &&file) override;
    void flush() override;
    // An archive member, checked at once while its archive is open.
    void checkMember(const QString &folder, const QString &fileName, const QString &fullPath, qint64 size,
        double dateModified, double dateCreated, qint32 &attributes, quint8 archiveKind);
    // Ends the hand-off, then the comparing core.
    void reset();

    // Files a comparison could not read (an error flag and no group): not
    // "without duplicates", and not checked.
    qint64 unreadableRecords() const;
    CompareNarrowing narrowing() const;

private:
    ChecksumCacheSettings cacheSettings(const QStringList &sourceFolders) const;
    // The search's transaction, then the cache and its store's thread.
    void startDatabase(const QStringList &sourceFolders);
    void openCache(const QStringList &sourceFolders);
    void checkHandedFile(WalkFile &file);
    void countSize(qint64 size);

    CompareCounters m_OwnCounters;
    CompareCounters *m_Store = &m_OwnCounters;
    std::unique_ptr<DuplicateSearch> m_Search;
    std::unique_ptr<CheckHandOff> m_HandOff;
    std::unique_ptr<ChecksumCache> m_Cache;
    std::unique_ptr<ChecksumCacheStore> m_CacheStore;
    // The search's transaction as it began (logged where the search uses the store).
    bool m_TransactionFailed = false;
    QString m_TransactionError;
    bool m_DatabaseAhead = false; // started by startDatabaseAhead, not yet taken
    // Files by size, counted only while someone reads what the comparison left.
    bool m_CountSizes = false;
    qint64 m_FilesTaken = 0;
    QHash<qint64, qint64> m_FilesBySize;
};

} // namespace velmor
