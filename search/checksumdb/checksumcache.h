#pragma once

#include "platform/compat/errortrap.h"
#include "records/fileinforecord.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace velmor {

class cConnection;
class SqliteStatement;

// What the cache reads of the search; fixed for one search.
struct ChecksumCacheSettings
{
    // A stored value is used only when the stored date (size) equals the
    // file's exactly; with a check off any stored value is used.
    bool checkdate = true;
    bool checksize = true;
    qint32 SimilarAudioSeconds = 30;
    qint32 SimilarAudioAlgo = 4;
    // g_ChecksumType: the checksum type of the search (content: 1..5 for MD5 ..
    // SHA-512; pictures: the fingerprint type of slot 0).
    qint32 ChecksumType = 0;
    // The length in bytes of every content checksum and picture fingerprint
    // of the search (HashingState::HashLength). A stored value of any other
    // length is not used; 0 accepts any length but an empty one.
    qint32 HashLength = 0;
    // The source folders by SourceNr, without a trailing "/": the archive of
    // a member is its source folder followed by the record's Path.
    QStringList SourceFolders;
    // A value is stored with the identity of its file only when the file's
    // change time lies this long before the cache was made: a write in the
    // same tick of the file system's clock (a few ms) as the one the
    // identity saw would leave the identity as it was.
    qint64 SettledNs = qint64(100) * 1000000;
    bool operator==(const ChecksumCacheSettings &) const = default;
};

// Rows of the search written to the hash tables: new rows and rows updated, and saves that
// wrote no row (the row found went before its update reached it).
struct ChecksumCacheCounters
{
    qint64 Saved = 0;
    qint64 Updated = 0;
    qint64 Failed = 0;
};

// The cached content checksums, picture fingerprints and audio fingerprints
// of found files. Before making a value the caller asks Get; on true the
// record holds the stored value, otherwise it makes the value and calls Save.
//
// A plain file is known by its full path, a member of an archive by its path
// inside the archive together with the archive's path. Paths match exactly
// (letter case and every byte count), so two files whose names differ only
// in case never share a value.
//
// A value is kept with the identity of its file (device, inode, size,
// modification and change time in ns: the record's own from the walk, else
// what stat says, for a member of its archive) and used only while the file
// is still that one: bytes rewritten under a date set back, or a new file
// renamed into the old one's place, make it again. A row stored without an
// identity (an older database, or a file changed just before the search) is
// made again once.
//
// None opens a transaction of its own: during a search they run inside the
// search's transaction. The first failure of the database is reported and
// turns the cache off for the rest of the search (Get gives false, Save does
// nothing), so a damaged or full database costs one report, not one per file.
// The connection must outlive the cache.
class ChecksumCache
{
public:
    ChecksumCache(cConnection &db, ChecksumCacheSettings settings);

    // True when hash slot 0 was filled from the database.
    bool DB_Get_Hash(const QString &path, FileInfoRecord &rec);
    // The same for a thread that shows no dialog: a failure is kept for
    // takeDeferredReport, as a deferred save's is.
    bool DB_Get_Hash_Deferred(const QString &path, FileInfoRecord &rec);
    // Stores hash slot 0 under the checksum type; size: SizeKey.
    void DB_Save_Hash(const QString &path, const FileInfoRecord &rec);

    // The digest of a file's first block (of a file longer than that block)
    // is kept for the next search as a row of hashc of its own, under the
    // checksum type plus this number: the tables keep their columns and
    // indexes, the checksum rows stay as they are, and a look-up of the
    // checksum type never meets such a row. These rows count neither as
    // checksums saved nor as updated.
    static constexpr qint32 FirstBlockType = 100;
    // DB_Get_Hash in one look-up with the file's first-block digest, which
    // goes to first (empty when none is usable; checked as the checksum is).
    bool DB_Get_Hash_With_First(
        const QString &path, FileInfoRecord &rec, QByteArray &first, bool deferReport = false);
    // Stores a first-block digest of the record's file; size: SizeKey.
    void DB_Save_First_Block(const QString &path, const FileInfoRecord &rec, const QByteArray &digest);
    // What DB_Save_Hash stores of a plain file.
    struct ContentSave
    {
        QString path;
        qint64 sizeKey = 0;
        double dateModified = 0;
        QByteArray checksum;
        bool firstBlock = false; // checksum holds a first-block digest
        QByteArray identity; // storedIdentity(); empty: stored as unverified
    };
    // The identity a value made of this record's file is stored with; empty
    // when unknown or not settled (see ChecksumCacheSettings::SettledNs).
    QByteArray storedIdentity(const QString &path, const FileInfoRecord &rec) const;
    // Saves these in their order, with the rows and ids DB_Save_Hash would
    // give them one by one; runs of files the table cannot hold yet (see
    // m_ownRowsOnly) go in with one statement per table.
    void DB_Save_Hashes(const ContentSave *const *saves, size_t count);
    // Rows one such statement inserts at most.
    static constexpr size_t SaveRunRows = 64;
    // A filter of two bits a key in 2^wordsLog words: the word of a key's
    // hash and its two bits there (one cache line to touch, not two).
    static std::pair<size_t, quint64> filterBitsOf(size_t hash, int wordsLog);
    // True when hash slot `slot` was filled (a slot above 7 changes nothing
    // but counts as found).
    bool DB_Get_Pic_Hash(const QString &path, FileInfoRecord &rec, HashNumber slot);
    void DB_Save_Pic_Hash(const QString &path, const FileInfoRecord &rec, HashNumber slot);
    // True when HashAudioArray was filled.
    bool DB_Get_Audio_Hash(const QString &path, FileInfoRecord &rec);
    void DB_Save_Audio_Hash(const QString &path, const FileInfoRecord &rec);

    const ChecksumCacheCounters &counters() const { return m_counters; }
    const ChecksumCacheSettings &settings() const { return m_settings; }
    // True after a failure of the database turned the cache off.
    bool isDisabled() const { return m_disabled; }
    // For saves made on a thread other than the one that shows the error
    // dialog: the failure of a save is kept, not reported, until the owner
    // takes it (once) and reports it on its own thread.
    void setSaveReportsDeferred(bool on) { m_deferSaveReports = on; }
    std::optional<ErrorReportRequest> takeDeferredReport();

    // Writes the pages this search changed so far to the database file (see
    // cConnection::writeChangedPages): the commit then writes only the rest.
    void writeChangedPages();

    // True when the files table holds no row (false when that cannot be
    // told): every row found later is then one saved since.
    bool holdsNoFiles();

    // Reads the stored rows of every source folder now rather than at the
    // first look-up of one of its files (for a thread that is idle as the
    // walk begins). A failure is kept as a deferred save's is.
    void loadSources();
    // The same read in steps of ids, in the order the files' rows were
    // stored: a search saves them in its walk's order, which the next walk
    // of an unchanged tree follows, so the first files it asks for are read
    // first. Between two steps the connection serves the look-ups; one of a
    // file no step read yet is answered later (answeredLater()). Taken when
    // most of the files table lies below the source folders; otherwise this
    // reads everything now, as loadSources, and returns false.
    bool beginLoadInSteps();
    // Reads the next step; false once the load is complete (or ended by a
    // failure or by a write beside the cache).
    bool loadNextStep();
    // True when the last look-up stopped at a file the steps have not
    // reached: ask again after the next step. The record then holds nothing
    // found.
    bool answeredLater() const { return m_answeredLater; }
    // Ids a step of the load reads.
    static constexpr qint64 LoadStepIds = 4096;

    // The SQL of every lookup the cache runs, for checks of their query plans.
    static QList<const char *> lookupStatements();

private:
    // In the order of the statement table of each kind.
    enum class Kind { Content, Picture, Audio };
    struct Found
    {
        bool known = false;
        qint64 id = 0;
    };
    // A file's key in the files table: its path (a member: its path inside
    // the archive) and, for a member, the archive's path; as bound.
    struct FileKey
    {
        bool member = false;
        QByteArray file;
        QByteArray archive;
        bool operator==(const FileKey &) const = default;
    };
    // The last files-table lookup that found nothing. Get and the Save
    // after it ask for the same file; the miss holds while the connection
    // has changed no row since (a rollback only takes rows away), and is
    // used once. path: the plain file's path the key was made of.
    struct LastMiss
    {
        bool valid = false;
        QString path;
        FileKey key;
        qint64 changes = 0;
    };

    FileKey fileKey(const QString &path, const FileInfoRecord &rec) const;
    static size_t hashOf(const FileKey &key);
    // Counts the cache's own writes, so that a write of anyone else on the
    // connection ends the own-rows answer.
    void noteOwnWrites();
    void bindFileKey(SqliteStatement &statement, const FileKey &key) const;
    void bindHashKey(SqliteStatement &statement, Kind kind, int slot) const;
    qint32 hashType(Kind kind, int slot) const;
    Found findFile(const QString &path, const FileKey &key);
    // True when the files table cannot hold the key (no lookup needed).
    bool knownMissing(size_t keyHash);
    struct Pending
    {
        const ContentSave *save;
        FileKey key;
        size_t hash;
    };
    void insertNew(const std::vector<Pending> &run);
    qint64 insertFile(const FileKey &key);
    bool get(Kind kind, const QString &procedure, const QString &path, FileInfoRecord &rec, int slot,
        bool deferReport = false);
    // identity: what to store (storedIdentity() of the record when none).
    void save(Kind kind, const QString &procedure, const QString &path, const FileInfoRecord &rec, int slot,
        const QByteArray *identity = nullptr);
    // Device, inode, size, modification and change time (ns) as stored.
    struct Identity
    {
        std::array<char, 40> bytes {};
        bool known = false;
        qint64 ctimeNs = 0;
        QByteArrayView view() const { return known ? QByteArrayView(bytes.data(), 40) : QByteArrayView(); }
    };
    // The identity stored values of the record's file must carry to be used
    // (none known: none can be); a plain file's record without one gets it.
    Identity lookupIdentity(const QString &path, FileInfoRecord &rec, const FileKey &key);
    // Members' archives as their look-ups saw them, by archive and inner
    // path, until their values are saved; a bound, not a count to reach.
    QHash<QByteArray, Identity> m_memberIdentity;
    static constexpr qsizetype kMemberIdentities = 4096;
    Identity identityOf(const QString &path, const FileInfoRecord &rec, FileInfoRecord *fill = nullptr) const;
    // Whether the file system of device moves change times, asked once per
    // device for the cache's life (one search); saves may come from another thread.
    bool keepsChangeTime(const QString &holder, quint64 device) const;
    mutable std::mutex m_trustLock;
    mutable QHash<quint64, bool> m_trustByDevice;
    bool usable(Kind kind, const QByteArray &stored) const;

    cConnection &m_db;
    ChecksumCacheSettings m_settings;
    // Changed before this (ns since the epoch): settled.
    const qint64 m_settledBefore;
    ChecksumCacheCounters m_counters;
    bool m_disabled = false;
    bool m_deferSaveReports = false;
    std::optional<ErrorReportRequest> m_deferred;
    LastMiss m_lastMiss;
    // A files table that was empty when the cache first looked holds only
    // rows the cache inserted itself as long as the connection's change
    // count is the one after the cache's last write: then a key that was
    // never inserted is missing without a lookup (the first search into a
    // new database). The inserted keys are two bits each of a filter: a key
    // whose bits are set (inserted, or sharing them) still asks the table.
    bool m_askedEmpty = false;
    bool m_ownRowsOnly = false;
    qint64 m_ownChanges = 0;
    std::vector<quint64> m_inserted;
    void noteInserted(size_t hash);
    bool mayBeInserted(size_t hash) const;
    // While the files table holds only the cache's own rows: the plain files
    // it inserted, by their key's hash, with their id and the content types
    // it gave them rows of, so that the second row of a file (its checksum
    // after its first-block digest) needs neither the path index nor a look
    // for a row of its type. The path is checked against the row by its id.
    // A slot: the hash's high half, and the id (below 2^30) shifted over two
    // type bits; an index of 0 is free.
    struct OwnSlot
    {
        quint32 hash = 0;
        quint32 index = 0;
    };
    std::vector<OwnSlot> m_ownFiles;
    size_t m_ownCount = 0;
    bool m_ownAnswers = false; // see save()
    static constexpr quint64 OwnChecksum = 1, OwnFirst = 2;
    void noteOwnFile(size_t hash, qint64 id, quint64 typeBit);
    // The id of an own plain file of that key and its type bits; 0 when not known.
    qint64 ownFile(const FileKey &key, size_t hash, quint64 &types);

    // The content rows of the plain files below a source folder, read with
    // one query when the first file of that source is looked up, so that a
    // search of a tree the database knows asks it once, not once per file.
    // A file this cache writes afterwards is asked of the table again.
    struct StoredRow
    {
        qint64 size = 0;
        double date = 0;
        size_t identity = 0; // identityHash of its identity; 0: stored without one
        qsizetype at = 0; // of the value in m_storedBytes
        qint32 length = -1; // -1: no row of this type
    };
    struct StoredFile
    {
        qsizetype pathAt = 0;
        qint32 pathLength = 0;
        bool askTable = false;
        StoredRow checksum, first;
    };
    enum class Stored { AskTable, None, Rows, Later };
    // What the loaded rows say of a plain file; Rows sets out.
    Stored storedRows(int sourceNr, const QByteArray &file, const StoredFile *&out);
    // False when the source's rows are not (to be) in memory.
    bool sourceLoaded(int sourceNr);
    void loadSource(int sourceNr);
    size_t probeStored(QByteArrayView file, size_t hash, quint32 &index) const;
    StoredFile *findStored(QByteArrayView file, size_t hash);
    // The file's entry, made when it has none.
    StoredFile &storedOf(QByteArrayView file, size_t hash);
    void growStoredSlots();
    // A files row of a load: its id, its path's hash, and where the path's
    // bytes went in m_storedBytes.
    struct ListedFile
    {
        qint64 id = 0;
        qsizetype pathAt = 0;
        quint32 hash = 0; // the low half: all a slot's place and tag use
        qint32 pathLength = 0;
    };
    // Gives each listed row its file (one per path, made when new), the rows
    // in the order given (indexes into listed); byId (when given) gets the
    // index + 1 of the file of each id from low on.
    void addListed(
        const std::vector<ListedFile> &listed, const std::vector<quint32> &order, quint32 *byId, qint64 low);
    void noteChanged(const FileKey &key);
    // A stored row as the per-file look-up would use it: into value when
    // usable for the record.
    bool storedValue(
        const StoredRow &row, const FileInfoRecord &rec, size_t identity, QByteArray &value) const;
    // Of a stored identity; 0 for none.
    static size_t identityHash(QByteArrayView stored);
    std::vector<char> m_storedBytes; // paths and values back to back
    std::vector<StoredFile> m_storedFiles;
    // Open addressing; a slot keeps the low half of its path's hash, so that
    // a probe passes other paths without reading them and a growth rehashes none.
    struct StoredSlot
    {
        quint32 hash = 0;
        quint32 index = 0; // + 1; 0: free
    };
    std::vector<StoredSlot> m_storedSlots;
    // By SourceNr: 0 not yet, 1 loaded, 2 not to be loaded, 3 being read in steps.
    std::vector<quint8> m_sourceLoaded;
    std::vector<QByteArray> m_sourcePrefix; // by SourceNr: the folder's bytes and "/"
    // The connection's change count as the loaded rows know it: a write by
    // anyone but this cache drops them (the table is asked from then on).
    qint64 m_storedChanges = 0;
    // Sizes the sources' states and prefixes once.
    void sizeSources();
    bool inSources(QByteArrayView file) const;
    // Keeps a content row of a stored file (the first of each type counts).
    void takeRow(StoredFile &f, qint64 rowType, QByteArrayView value, qint64 size, double date,
        QByteArrayView identity);
    // Keeps the content rows of the ids low..high; byId holds each id's
    // stored file + 1 (0: none), from low on.
    void takeRowsOfIds(qint64 low, qint64 high, const quint32 *byId);
    // The steps are over: the sources in steps become state.
    void endSteps(quint8 state);
    // The connection's page cache as it was before the load in steps.
    void restoreCacheSize();
    // The load in steps: the next id to read, the last one there is, and the
    // page cache's size to restore (0: left alone).
    bool m_inSteps = false;
    bool m_answeredLater = false;
    qint64 m_stepNext = 0;
    qint64 m_stepLast = 0;
    qint64 m_stepCacheSize = 0;
};

} // namespace velmor
