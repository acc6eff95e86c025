#pragma once

#include "records/chunkedarray.h"
#include "records/cstringcollection2.h"
#include "records/searchstate.h"
#include "search/compare/bytecomparer.h"
#include "search/compare/bytegroups.h"
#include "search/compare/checksumprefetch.h"
#include "search/compare/comparisonkey.h"
#include "search/compare/comparecounters.h"
#include "search/compare/contentcomparer.h"
#include "search/compare/comparercontext.h"
#include "search/compare/resultrows.h"
#include "search/compare/smallindex.h"
#include "search/compare/similaraudio.h"
#include "search/compare/similarpictures.h"

#include <QHash>
#include <QVarLengthArray>
#include <QString>

#include <algorithm>
#include <array>
#include <vector>

namespace velmor {

struct CompareSettings;
class ErrorTrap;
class ContentReader;
class TreeListModel;
struct WalkFile;

// The comparing core of one search. The walk and the archive scanners hand
// every file that passed the filters to Search_CheckFile, which builds the
// file's comparison key, stores it in the found-file collection, meets its
// key partner (or, for similar names and track lengths, the first similar
// file) and puts matches into groups of the result grid at once, so the
// result grows during the walk.
//
// Only files with equal keys are ever compared, and the key holds the size
// whenever content counts, so a file of unique size is never read; a
// checksum is made only when a second file of that size turns up, at most
// once per file and search.
//
// With checksums (outside the between-sources and without-duplicates modes)
// the comparison is staged: a file is first known by the digest of its first
// block, and its whole checksum is made only when that block equals a
// partner's. A new file meets its candidates through an index on
// (key, checksum) and (key, first block), never by walking every running
// number, so many files of one size cost a few look-ups each; the group it
// joins, the running numbers and the order of rows stay those of walking.
class DuplicateSearch
{
public:
    // counters: the store the search writes its figures into (the result
    // window's, whose totals marking and the view go on keeping); without
    // one the search keeps its own. run: the state of the search run that
    // pauses, skips and stops it; without one the search keeps its own.
    DuplicateSearch(TreeListModel &grid, const CompareSettings &settings, CompareCounters *counters = nullptr,
        SearchRunControl *run = nullptr);

    void setLog(SearchLog *log);
    void setProgress(SearchProgress *progress);
    void setArchive(ArchiveTempFiles *archive);
    void setMediaFacts(MediaFacts *media);
    void setChecksumStore(ChecksumStore *store);

    // The number of the ticked source folder the walk is in (from 0).
    qint32 m_CurrentSourceNr = 0;

    // folder: the file's folder (a member: its archive's full path);
    // fileName: name with extension; fullPath: folder/name (a member: its
    // folder inside the archive); archiveKind 0 for a plain file. An
    // attribute value 0 of a member becomes 128 in the caller's variable.
    void Search_CheckFile(const QString &folder, const QString &fileName, const QString &fullPath,
        qint64 size, double dateModified, double dateCreated, qint32 &attributes, quint8 archiveKind = 0);
    // The same for a file of the hand-off: the key its announcement built
    // is taken over instead of being built again.
    void Search_CheckFile(WalkFile &file);

    // Makes content checksums on that many worker threads ahead of the check
    // (content criterion with a checksum mode only). The walk then announces
    // the files of a folder before it hands them to Search_CheckFile.
    void enableChecksumPrefetch(int threads);
    // In a similar-picture search: the first fingerprints of the files the
    // walk announces are made on up to threads threads (also started by
    // enableChecksumPrefetch).
    void enableFingerprintsAhead(int threads);
    // Frees the found-file records and the indexes of the walk once no
    // further file will be checked and nothing reads the records again;
    // the counters and the result rows stay.
    void releaseAfterWalk();
    // Tells the prefetch of a file the walk will hand over soon: once a
    // second file of its key turns up, both are hashed ahead. Returns the
    // file's comparison key, or nothing when the file was not announced.
    QString announce(const QString &folder, const QString &fileName, const QString &fullPath, qint64 size,
        double dateModified, double dateCreated, qint32 attributes, quint8 archiveKind = 0);
    // The same for a file of the hand-off, in its own source folder: sets its
    // key and its prefetch ticket. Safe on a thread of its own while the check
    // runs (one such thread; the hand-off keeps the order). ticketTravels:
    // the file reaches Search_CheckFile(WalkFile &) with its ticket, which
    // then alone takes its first block.
    void announce(WalkFile &file, bool ticketTravels = true);
    bool announcesAhead() const { return m_Prefetch != nullptr; }
    // Asks the memory of the tables the check of this announced file will
    // read first, while the file before it is checked.
    void prefetchFor(const WalkFile &file) const;

    // True when everything asked ahead for the file is done (the batched
    // hand-off checks such files first); also true when nothing was asked.
    bool announcedReady(const QString &fullPath);
    bool announcedReady(const WalkFile &file);
    // Hands what was announced so far to the workers without waiting for a
    // full batch.
    void submitAnnounced();
    // The reader of first blocks and checksums (tests count with it); set
    // before enableChecksumPrefetch.
    void setContentReader(ContentReader *reader);
    // Off: every new file meets every running number of its key with whole
    // checksums, or byte for byte (the plain comparison the staged one must equal).
    void setStagedComparison(bool on) { m_StagedOff = !on; }
    // Whether this search compares content in stages (first block, then whole).
    bool comparesInStages() const { return stagedApplies(); }
    // Worker threads at work now (0 once a stop has taken effect).
    int busyWorkers() const;

    // The comparers of the similar-names and track-length methods: the
    // partner's position from start on, or -1.
    qint32 Search_ComparePartialName(
        FileInfoRecord &r, FileInfoRecord &q, const QString &nameKey, qint32 start);
    qint32 Search_CompareAudioSeconds(FileInfoRecord &r, FileInfoRecord &q, qint32 seconds, qint32 start);
    // The fingerprint comparers: the partner's position (after failed
    // candidates were taken out), -1 for none, -2 to drop the new file.
    qint32 Search_CompareSimilarPics(FileInfoRecord &r, FileInfoRecord &q, QString &newPath, qint32 start)
    {
        return m_Pictures.Search_CompareSimilarPics(r, q, newPath, start);
    }
    qint32 Search_CompareSimilarAudio(FileInfoRecord &r, FileInfoRecord &q, QString &newPath, qint32 start)
    {
        return m_Audio.Search_CompareSimilarAudio(r, q, newPath, start);
    }
    SimilarAudio &audio() { return m_Audio; }

    CStringCollection2 &collection() { return m_Collection; }
    CompareCounters &counters() { return m_Counters; }
    SearchRunControl &runControl() { return m_Run; }
    ResultRows &rows() { return m_Rows; }
    ContentComparer &content() { return m_Content; }
    ByteComparer &bytes() { return m_Bytes; }

private:
    ComparisonKeyParts keyParts(const QString &baseName, const QString &extension, qint64 sizeKey,
        double dateModified, double dateCreated, qint32 attributes) const;
    ComparisonKeyParts keyParts(const QString &baseName, const QString &extension, qint64 sizeKey,
        double dateModified, double dateCreated, qint32 attributes, qint32 sourceNr) const;
    bool sourceConditionHolds(const FileInfoRecord &candidate, const FileInfoRecord &r) const;
    bool compareNeighbour(FileInfoRecord &candidate, FileInfoRecord &partner);
    void markFollowing(const QString &key, qint32 from, FileInfoRecord &partner);
    void joinFollowing(const QString &key, qint32 from, FileInfoRecord &partner, TreeListRowId group);
    void writeBack(const FileInfoRecord &record);
    // Where a stored record is now (records move once comparers remove some).
    qint32 positionOf(const FileInfoRecord &record) const;
    void innerLoopProgress();
    // Refresh and pause between two candidates of a comparer.
    void comparerProgress(std::chrono::steady_clock::time_point &lastRefresh);
    bool stagedApplies() const;
    // Rule E through the index: true with the partner, false when the file
    // was stored (or the search stopped).
    // storeKey: the collection key of running number 1 as the announcement
    // made it, when it did.
    // announced: the file's hand-off entry, whose key's hashes are taken.
    bool stagedMatch(const QString &key, FileInfoRecord &rec, QString &diskPath, FileInfoRecord &partner,
        const QString *storeKey = nullptr, const WalkFile *announced = nullptr);
    struct StagedKey;
    // The record of a match at that position, as far as recording the match reads it.
    void stagedPartner(qint32 at, FileInfoRecord &partner) const;
    void resolveStored(StagedKey &k, qint32 nr);
    void indexRecord(StagedKey &k, qint32 nr, const FileInfoRecord &r, int stage, const QByteArray &first);
    // What indexRecord reads of a record besides its folder's tag: the
    // identity key of a file with other names (hard links counted), and the
    // checksum of a whole one.
    struct IndexedParts
    {
        QByteArray identity;
        QByteArray whole;
        QByteArray quick; // the quick key of its first 4 KiB, when known
        bool quickable = false; // a plain file longer than 4 KiB
    };
    IndexedParts indexedParts(const FileInfoRecord &r, int stage, const QByteArray &tag) const;
    void indexParts(StagedKey &k, qint32 nr, const QByteArray &tag, const IndexedParts &parts, int stage,
        const QByteArray &first);
    void promote(StagedKey &k, qint32 nr);
    // Reads the first 4 KiB of the key's files known otherwise, once a file
    // known by its own turns up.
    void giveQuickKeys(StagedKey &k);
    // Counts a stored file once as met past its first block.
    void notePastFirst(qint32 node);
    QByteArray tagOf(const FileInfoRecord &r) const;
    void checkFile(const QString &folder, const QString &fileName, const QString &fullPath, qint64 size,
        double dateModified, double dateCreated, qint32 &attributes, quint8 archiveKind, WalkFile *walk);

    // The stages of the check, in their order. The admitting ones return
    // false for a file that goes no further.
    struct CheckedFile;
    void splitName(CheckedFile &c);
    bool ensureDiskCopy(CheckedFile &c);
    bool measureCuts(CheckedFile &c);
    bool admitByTrackLength(CheckedFile &c);
    bool admitByLinks(CheckedFile &c);
    ComparisonKeyParts keyPartsOf(const CheckedFile &c) const;
    void buildKey(CheckedFile &c);
    void fillRecord(CheckedFile &c);
    // What meeting the key's files came to: Done once the file is stored or
    // dropped, None for no partner under this running number, Again to try
    // the same running number another way.
    enum class Meeting { Done, None, Again, Found };
    Meeting meetPartner(ErrorTrap &trap, CheckedFile &c, FileInfoRecord &partner);
    Meeting meetSimilar(CheckedFile &c, FileInfoRecord &partner);
    Meeting meetWithinTolerance(CheckedFile &c, FileInfoRecord &partner);
    Meeting meetByBlocks(CheckedFile &c, FileInfoRecord &partner);
    Meeting meetByContent(CheckedFile &c, FileInfoRecord &partner);
    Meeting meetByKey(CheckedFile &c, FileInfoRecord &partner);
    // Puts the file and its partner into their group; true to go on with
    // the next running number.
    bool recordMatch(ErrorTrap &trap, CheckedFile &c, FileInfoRecord &partner);

    const CompareSettings &m_Settings;
    CStringCollection2 m_Collection;
    CompareCounters m_OwnCounters;
    CompareCounters &m_Counters;
    SearchRunControl m_OwnRun;
    SearchRunControl &m_Run;
    std::vector<bool> m_PastFirst; // by node: counted in PastFirstBlock
    ResultRows m_Rows;
    ByteComparer m_Bytes;
    ContentComparer m_Content;
    SearchLog *m_Log = nullptr;
    SearchProgress *m_Progress = nullptr;
    ArchiveTempFiles *m_Archive = nullptr;
    MediaFacts *m_Media = nullptr;
    ComparerContext m_Context;
    SimilarPictures m_Pictures;
    SimilarAudio m_Audio;
    std::chrono::steady_clock::time_point m_LastRefresh;
    std::unique_ptr<ChecksumPrefetch> m_Prefetch;
    std::unique_ptr<FingerprintsAhead> m_Fingerprints;
    bool m_StagedOff = false;
    // Byte for byte: the files of one key split together (off with the staged comparison).
    std::unique_ptr<ByteGroups> m_ByteGroups;

    // A comparison key that two or more files reached, by running number - 1.
    // Running numbers; most lists hold one or two.
    using Numbers = QVarLengthArray<qint32, 2>;
    struct StagedKey
    {
        std::vector<qint32> nodes;
        QString storeKey; // the key as the collection folds it, running number 1
        SmallIndex<Numbers> unresolved; // tag -> stored without being looked at
        SmallIndex<qint32> byWhole; // checksum + tag -> smallest running number
        SmallIndex<Numbers> byFirst; // first-block digest + tag -> running numbers
        SmallIndex<qint32> byIdentity; // device and inode + tag -> smallest running number
        SmallIndex<qint32> firstOfTag; // mode 3: the smallest running number of a folder
        std::vector<qint32> firstOnly; // known by their first block alone
        bool wholeOnly = false; // one is known by a checksum that came without a first block
        SmallIndex<Numbers> byQuick; // quick key of the first 4 KiB + tag -> running numbers
        std::vector<qint32> quickOnly; // known by their first 4 KiB alone
        std::vector<qint32> needQuick; // plain files known otherwise, not yet by their first 4 KiB
        bool quickLevel = false; // one is known by its first 4 KiB alone
        bool wholeUnquickable = false; // one is known by a checksum alone and has no first 4 KiB to read
    };
    // A comparison key as m_Staged holds it: up to 12 UTF-16 units inline
    // (most keys are "K/" and a size), so finding one reads no string; a
    // longer key keeps its text as well.
    struct StagedName
    {
        std::array<char16_t, 12> head {};
        qsizetype size = 0;
        QString longText;

        explicit StagedName(const QString &key)
            : size(key.size())
        {
            std::copy_n(
                reinterpret_cast<const char16_t *>(key.utf16()), std::min<qsizetype>(size, 12), head.begin());
            if (size > 12)
                longText = key;
        }
        bool operator==(const StagedName &other) const
        {
            return size == other.size && head == other.head && longText == other.longText;
        }
    };
    // The keys that two or more files reached: an open-addressing table of
    // (hash, index + 1) over the names and keys by index, so that a file of a
    // new key (most files) reads one slot of a small table, not a node.
    struct StagedSlot
    {
        quint32 hash = 0;
        quint32 index = 0; // + 1; 0: free
    };
    std::vector<StagedSlot> m_StagedSlots;
    std::vector<StagedName> m_StagedNames;
    std::vector<StagedKey> m_StagedKeys;
    // A key's hash as a StagedName would hash it (the units of the key, as a
    // QString hashes them), mixed for the table.
    static quint32 stagedHashOf(QStringView key)
    {
        return quint32(qHash(key, 0) * 0x9E3779B97F4A7C15ull >> 32);
    }
    // The key's index in m_StagedKeys, or -1.
    qsizetype findStaged(const StagedName &name, quint32 hash) const;
    StagedKey &addStaged(StagedName &&name, quint32 hash);
    void growStagedSlots(size_t keys);

    // What the walk announced per key (and folder in mode 3), by a hash of it.
    struct AheadKey
    {
        // The first file's path until a second file turns up: its folder and
        // name (firstSplit), or the whole path in firstName.
        QString firstFolder, firstName;
        bool firstSplit = false;
        // A file of the key was asked for its first 4 KiB: the files of the
        // key the store knew are then read there too (see m_StoredAhead).
        bool readsQuick = false;
        qint64 size = 0;
        double dateModified = 0;
        // Who the first file was as the walk saw it (inode 0: unknown), so
        // that its look-up in the store needs no stat.
        quint64 firstDevice = 0, firstInode = 0;
        qint64 firstMtimeNs = 0, firstCtimeNs = 0;
        qint32 count = 0;
    };
    // By that hash: an open-addressing table of (hash, index + 1) over the
    // keys in chunks that never move, so that growing moves 16-byte slots,
    // not keys, and a new key is written where the last one was.
    struct AheadSlot
    {
        size_t hash = 0;
        quint32 index = 0; // + 1; 0: free
    };
    std::vector<AheadSlot> m_AheadSlots;
    ChunkedArray<AheadKey, 10> m_AheadKeys;
    quint32 m_AheadCount = 0;
    AheadKey &aheadFor(size_t hash);
    // By the same hash: files the store knew, of a key none of whose files
    // was asked for its first 4 KiB yet. Once one is, the check reads theirs
    // too (to meet it), so they are read ahead then.
    QHash<size_t, QStringList> m_StoredAhead;
    // After activateAhead: what the file needs ahead besides it, as the key
    // stands. True when the file's own first 4 KiB were asked for (a file the store knew).
    bool noteStoredAhead(AheadKey &a, size_t hash, const QString &path, qint64 size, bool stored);
    // The last folder checked, its source folder and its path below that.
    QString m_LastFolder, m_LastFolderSource, m_LastRelativePath;
    // The announcing thread's (what announce touches besides the prefetch).
    // storeMiss: set when the store was asked and had nothing (the file
    // itself, not the first of its key, whose answer is kept for the check).
    // own: the file's WalkFile, which then carries the store's answer to its check.
    // who: the file as the walk saw it, when known (the store then needs no stat).
    std::shared_ptr<ChecksumPrefetch::Job> activateAhead(const QString &group, const QString &path,
        qint64 size, double dateModified, qint32 sourceNr, bool *storeMiss = nullptr, bool ticketOnly = false,
        WalkFile *own = nullptr, const WalkFile *who = nullptr, bool *stored = nullptr);
    // The first file of a key as announce keeps it.
    static WalkFile firstOf(const AheadKey &a);
};

} // namespace velmor
