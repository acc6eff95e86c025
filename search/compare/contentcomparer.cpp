/*
 * Decides whether two files, on disk or inside archives, have the same content, either byte by
 * byte or by checksum. Search_CompareContent settles one pair, while firstStage, quickKeyOf and
 * makeWhole give a caller a cheap first answer and then the whole checksum. A checksum is sought
 * in the record, then in the store, then with the read-ahead workers, and is at last made on this
 * thread. The record carries the outcome: HashCreated[0] marks a finished checksum and
 * HaveErrorMessage a file that failed. An interrupted read sets neither, so it must not be taken
 * for an error.
 */
#include "search/compare/contentcomparer.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbformat.h"
#include "platform/files/filequeries.h"
#include "records/blockreader.h"
#include "records/contentchecksum.h"
#include "records/hashingstate.h"
#include "records/searchstate.h"
#include "search/compare/archivetempfiles.h"
#include "search/compare/bytecomparer.h"
#include "search/compare/checksumprefetch.h"
#include "search/compare/checksumstore.h"
#include "search/compare/comparecounters.h"
#include "search/compare/comparesettings.h"
#include "search/compare/contentreader.h"
#include "search/compare/firstblockkey.h"
#include "search/compare/searchlog.h"
#include "search/compare/searchprogress.h"

#include <chrono>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {
const QString kModule = u"frmDupSearch"_s;
}

// The store, prefetch, reader, archive helper, progress panel and log are not among the arguments.
// Any of them may be null, and the code below tests for that before using one.
ContentComparer::ContentComparer(
    const CompareSettings &settings, CompareCounters &counters, ByteComparer &bytes, SearchRunControl &run)
    : m_Settings(settings)
    , m_Counters(counters)
    , m_Bytes(bytes)
    , m_Run(run)
{ }

// m_OwnReader is destroyed here, where the reader's type is complete, as a unique_ptr needs.
ContentComparer::~ContentComparer() = default;

QString ContentComparer::archivePathOf(const FileInfoRecord &record) const
{
    return m_Settings.SourceFolders.value(record.SourceNr) + record.Path;
}

// For an archive member the path is that of its temporary file. It is empty until extract() has
// set ArchiveTempFileNr, and empty again once that field is cleared after the file is deleted.
QString ContentComparer::diskPathOf(const FileInfoRecord &record) const
{
    if (record.ArchiveType == 0)
        return m_Settings.SourceFolders.value(record.SourceNr) + GetRecordPathWithFileName(record);
    if (record.ArchiveTempFileNr.isEmpty())
        return {};
    return m_Settings.m_ZipTempPath + record.ArchiveTempFileNr + GetRecordFileNameWithExtension(record);
}

// A member is read from a temporary file whose path says little to the user, so the archive it
// came from follows in brackets.
QString ContentComparer::messageName(const FileInfoRecord &record, const QString &diskPath) const
{
    if (record.ArchiveType == 0)
        return diskPath;
    return diskPath + u" ["_s + archivePathOf(record) + u']';
}

void ContentComparer::log(const QString &text, bool atProgress)
{
    if (m_Log)
        m_Log->LogProtokoll(text, true, atProgress, true);
}

// Unpacks a member to a temporary file and points diskPath at it. On failure, or without an
// archive helper, the record is marked as failed, so that later checks turn it away without trying
// again.
bool ContentComparer::extract(FileInfoRecord &record, QString &diskPath, bool reuse)
{
    QString prefix;
    const QString inside = record.PathInsideZip;
    if (!m_Archive
        || !m_Archive->Search_CheckandCreateTempFileFromArchive(archivePathOf(record), inside,
            GetRecordFileNameWithExtension(record), record.SIZE, prefix, reuse, record.ArchiveItem)) {
        record.HaveErrorMessage = true;
        return false;
    }
    // Must be set before diskPathOf, which builds the path from it and would otherwise return an
    // empty one.
    record.ArchiveTempFileNr = prefix;
    diskPath = diskPathOf(record);
    return true;
}

// A reader given from outside takes precedence. The own one is made at first need and keeps the
// algorithm and block size of that moment, so the hashing state must be set up before.
ContentReader &ContentComparer::reader()
{
    if (m_Reader)
        return *m_Reader;
    if (!m_OwnReader) {
        const HashingState &h = CurrentHashingState();
        // A first block read now is never stored, so its key need not be a
        // digest of the search's algorithm.
        m_OwnReader = std::make_unique<FileContentReader>(
            h.AlgorithmId, h.HashLength, h.ReadBlockSize, QuickFirstBlockKey);
    }
    return *m_OwnReader;
}

// Keys of first blocks can be compared only if the blocks have the same length, so the size read
// on this thread is the prefetch's constant and not a number of its own.
qint64 ContentComparer::firstBlockSize() const
{
    return ChecksumPrefetch::kQuickBlock;
}

// Looks a file up in the store before its check. The answer goes to the caller if both checksum
// and storedFirst are given, otherwise into m_StoreAnswers, where storedChecksum collects it by
// path. The return value tells of the whole checksum, *first of a stored digest of the first
// block.
bool ContentComparer::askStoreAhead(const QString &path, FileInfoRecord &&probe, bool missKnown, bool *first,
    QByteArray *checksum, QByteArray *storedFirst)
{
    // Each file is announced once (the first of a key when the second turns
    // up), so the answer is asked once and kept for the check.
    if (first)
        *first = false;
    if (!m_Settings.UseDatabase || !m_Store)
        return false;
    const qint32 hashLength = CurrentHashingState().HashLength;
    // m_AheadZero is used outside m_StoreLock, so calls of this method must not overlap.
    if (m_AheadZero.size() != hashLength)
        m_AheadZero = QByteArray(hashLength, '\0');
    probe.setHashSlot(0, m_AheadZero);
    StoreAnswer answer;
    const bool found = m_Store->DB_Get_Hash_With_First(path, probe, answer.first, true);
    if (first)
        *first = !answer.first.isEmpty();
    // With missKnown the caller remembers the miss itself, so nothing is kept and the output
    // arrays stay untouched. Otherwise an empty answer is kept as well, which spares
    // storedChecksum a second look-up.
    if (!found && answer.first.isEmpty() && missKnown)
        return false;
    // Copied only on a hit: after a miss the slot may still hold the zeros, and storedChecksum
    // takes any checksum that is not empty for a hit.
    if (found)
        answer.checksum = probe.hashSlot(0);
    if (checksum && storedFirst) {
        *checksum = std::move(answer.checksum);
        *storedFirst = std::move(answer.first);
        return found;
    }
    // The lock covers only the shared table, not the look-up above, so a slow store holds up no
    // one waiting for an answer.
    std::lock_guard lock(m_StoreLock);
    m_StoreAnswers.insert(path, std::move(answer));
    return found;
}

// Fills slot 0 from the first source that knows the file: the answer kept by the caller, the one
// in m_StoreAnswers, then the store itself. The digest of the first block can come back through
// first even when the result is false.
bool ContentComparer::storedChecksum(const QString &diskPath, FileInfoRecord &record, QByteArray *first)
{
    if (first)
        first->clear();
    if (!m_Settings.UseDatabase || !m_Store)
        return false;
    bool found = false;
    bool asked = false;
    // An answer serves once. Its contents are moved out, so the pointer is cleared and a second
    // call cannot read the emptied arrays.
    if (record.ArchiveType == 0 && m_AnswerPath && *m_AnswerPath == diskPath) {
        // Kept by the caller: no look-up, no lock.
        m_AnswerPath = nullptr;
        found = !m_AnswerChecksum->isEmpty();
        if (found)
            record.setHashSlot(0, std::move(*m_AnswerChecksum));
        if (first)
            *first = std::move(*m_AnswerFirst);
        asked = true;
    } else if (record.ArchiveType == 0) {
        // The store is already known to hold nothing for this path, so neither the lock nor a
        // look-up is needed.
        if (m_AheadMiss && *m_AheadMiss == diskPath)
            return false;
        std::lock_guard lock(m_StoreLock);
        const auto ahead = m_StoreAnswers.find(diskPath);
        if (ahead != m_StoreAnswers.end()) {
            asked = true;
            found = !ahead->checksum.isEmpty();
            if (found)
                record.setHashSlot(0, std::move(ahead->checksum));
            if (first)
                *first = std::move(ahead->first);
            m_StoreAnswers.erase(ahead);
        }
    }
    // Archive members always get here, since answers fetched ahead are used only for files on
    // disk.
    if (!asked) {
        QByteArray stored;
        found = m_Store->DB_Get_Hash_With_First(diskPath, record, stored, false);
        if (first)
            *first = std::move(stored);
    }
    if (found) {
        // From here on ensureChecksum returns at once for this record. Only answers put to use are
        // counted, not those fetched ahead and never collected.
        record.HashCreated[0] = true;
        ++m_Counters.DBChecksumsUsed;
    }
    return found;
}

// Slot 0 must hold the finished checksum before this call, because the record is what gets saved.
// Checksums that came from the store do not pass through here, so they are neither counted as
// created nor written back.
void ContentComparer::checksumMade(FileInfoRecord &record, const QString &diskPath)
{
    ++m_Counters.ChecksumsCreated;
    if (m_Progress)
        m_Progress->setCount(SearchProgress::lblChecksumCreated, m_Counters.ChecksumsCreated);
    record.HashCreated[0] = true;
    if (m_Settings.UseDatabase && m_Store)
        m_Store->DB_Save_Hash(diskPath, record);
}

void ContentComparer::checksumFailed(
    FileInfoRecord &record, const QString &diskPath, const QString &errorText)
{
    log(TL(5029, u"Beim Erstellen der Prüfsumme von Datei '%2' ist ein Fehler aufgetreten: %1"_s, errorText,
            messageName(record, diskPath)),
        true);
    // Takes the file out of later checks, which also keeps the same failure from being logged for
    // every further partner.
    record.HaveErrorMessage = true;
}

// Called again and again while a worker is awaited; false ends the wait. It keeps the window
// responsive and carries out a pause.
bool ContentComparer::pollWhileWaiting()
{
    if (m_Progress) {
        m_Progress->doEvents();
        if (m_Run.State.load() == SearchPaused)
            m_Progress->pause(m_Run);
    }
    // Read afresh, because the state may have changed during the events or the pause. A skip is
    // used up here by going back to running, so it ends this one wait; a stop stays set for
    // everyone else to see.
    const qint32 state = m_Run.State.load();
    if (state == SearchSkipComparison) {
        m_Run.State.store(SearchRunning);
        return false;
    }
    return state != SearchStop;
}

// Sees to it that slot 0 holds the whole checksum. False with HaveErrorMessage set means the file
// failed, false without it means the work was interrupted. With askStore false the caller must
// already have asked the store. extractedHere tells the caller that a temporary file is left for
// it to delete.
bool ContentComparer::ensureChecksum(
    FileInfoRecord &record, QString &diskPath, bool isPartner, bool &extractedHere, bool askStore)
{
    // Tested before the error mark, so a checksum once made stays usable even if the record failed
    // at something later.
    if (record.HashCreated[0])
        return true;
    if (record.HaveErrorMessage)
        return false;
    const qint32 hashLength = CurrentHashingState().HashLength;
    if (askStore) {
        record.setHashSlot(0, QByteArray(hashLength, '\0'));
        if (storedChecksum(diskPath, record))
            return true;
    }
    // Only after the store had no answer, since a hit makes unpacking needless.
    if (record.ArchiveType != 0 && record.ArchiveTempFileNr.isEmpty()) {
        if (!extract(record, diskPath, !isPartner))
            return false;
        extractedHere = true;
    }
    QString errorText;
    QByteArray ahead;
    // Only a file on disk that is read from end to end can be taken from the prefetch or from
    // m_Reader, as both are given just its path. Members and files with cut ranges go to
    // CreateHashFromFile, which gets the record.
    const bool plain = record.ArchiveType == 0 && record.CutFromFileStart == 0 && record.CutFromFileEnd == 0;
    auto outcome = ChecksumPrefetch::Outcome::NotAsked;
    if (plain && m_Prefetch) {
        // A long wait for a worker shows which file is being read, as the
        // checksum routine does when it reads on this thread.
        const auto since = std::chrono::steady_clock::now();
        // The labels are set once, after more than a second of waiting, so that short waits do not
        // make the panel flicker; shown also tells whether they have to be cleared afterwards.
        bool shown = false;
        outcome = m_Prefetch->takeWhole(diskPath, ahead, errorText, [&] {
            if (!shown && m_Progress && std::chrono::steady_clock::now() - since > std::chrono::seconds(1)) {
                shown = true;
                m_Progress->setLabel(ProgressPanel::lblAktion, CurrentHashingState().ChecksumActionText);
                m_Progress->setLabel(ProgressPanel::lblAktionDatei, diskPath);
                m_Progress->setLabel(ProgressPanel::lblAktionDatei2, u"-"_s);
                m_Progress->setLabel(
                    ProgressPanel::lblAktionFilesize, VbFormatNumber(double(record.SIZE), u"###,###,##0"_s));
                m_Progress->setLabel(ProgressPanel::lblAktionArchivFile, u"-"_s);
            }
            return pollWhileWaiting();
        });
        if (shown) {
            for (auto label : { ProgressPanel::lblAktion, ProgressPanel::lblAktionDatei,
                     ProgressPanel::lblAktionFilesize, ProgressPanel::lblAktionProgress })
                m_Progress->setLabel(label, QString());
        }
    }
    HashResult made = HashResult::Failed;
    switch (outcome) {
    case ChecksumPrefetch::Outcome::Done:
        // A result whose length differs from the current hash length cannot be compared with the
        // others and counts as failed.
        made = ahead.size() == hashLength ? HashResult::Done : HashResult::Failed;
        if (made == HashResult::Done)
            record.setHashSlot(0, std::move(ahead));
        break;
    case ChecksumPrefetch::Outcome::Failed:
        made = HashResult::Failed;
        break;
    case ChecksumPrefetch::Outcome::Interrupted:
        made = HashResult::Interrupted;
        break;
    case ChecksumPrefetch::Outcome::NotAsked:
        // The prefetch has nothing for this file, so it is read on this thread; the prefetch is
        // told before the read begins.
        if (plain && m_Prefetch)
            m_Prefetch->markWhole(diskPath);
        if (plain && m_Reader) {
            // This read breaks off only for a stop; a skip has no effect on it.
            made = m_Reader->whole(
                diskPath, [this] { return m_Run.State.load() == SearchStop; }, ahead, errorText);
            if (made == HashResult::Done)
                record.setHashSlot(0, std::move(ahead));
        } else {
            made = CreateHashFromFile(diskPath, record, errorText, m_Run);
        }
        break;
    }
    if (made == HashResult::Interrupted)
        return false; // not this file's checksum: nothing is kept
    if (made != HashResult::Done) {
        checksumFailed(record, diskPath, errorText);
        return false;
    }
    checksumMade(record, diskPath);
    // A partner's temporary file is no longer needed once its checksum exists. The flag is reset
    // with it so that the caller does not delete the file a second time; if the deletion fails,
    // both stay as they are.
    if (isPartner && record.ArchiveType != 0 && m_Archive
        && m_Archive->Search_Delete_Archive_Temp_File(diskPath)) {
        record.ArchiveTempFileNr.clear();
        extractedHere = false;
    }
    return true;
}

// Gives the cheapest answer that can tell files apart. Whole means slot 0 is filled, First that
// firstDigest came from the store, Quick that it was made from a block read just now. Error marks
// a failed file, and Interrupted leaves the file open to be tried again.
ContentComparer::Stage ContentComparer::firstStage(
    FileInfoRecord &record, QString &diskPath, bool isPartner, QByteArray &firstDigest)
{
    firstDigest.clear();
    if (record.HaveErrorMessage)
        return Stage::Error;
    if (record.HashCreated[0])
        return Stage::Whole;
    const qint32 hashLength = CurrentHashingState().HashLength;
    // One shared array of zeros stands for "not made yet" in every record.
    if (m_ZeroChecksum.size() != hashLength)
        m_ZeroChecksum = QByteArray(hashLength, '\0');
    record.setHashSlot(0, m_ZeroChecksum);
    const bool plainFile
        = record.ArchiveType == 0 && record.CutFromFileStart == 0 && record.CutFromFileEnd == 0;
    // The digest a past search kept of a longer file's first block is its first stage.
    QByteArray storedFirst;
    const bool whole = storedChecksum(diskPath, record, &storedFirst);
    // A stored first digest counts only for an uncut file on disk that is longer than kFirstBlock;
    // otherwise it is ignored.
    const bool firstKnown
        = plainFile && record.SizeKey > ChecksumPrefetch::kFirstBlock && !storedFirst.isEmpty();
    if (whole) {
        if (firstKnown)
            firstDigest = std::move(storedFirst);
        return Stage::Whole;
    }
    if (firstKnown) {
        firstDigest = std::move(storedFirst);
        // Asked for ahead, but not needed now.
        if (m_Prefetch && !isPartner && m_Ticket && *m_Ticket && (*m_Ticket)->path == diskPath)
            m_Ticket = nullptr;
        return Stage::First;
    }
    if (!plainFile) {
        // Members and cut files go straight to their whole checksum.
        bool extracted = false;
        // The store was asked a few lines above, hence askStore is false.
        const bool ok = ensureChecksum(record, diskPath, isPartner, extracted, false);
        if (extracted && m_Archive && m_Archive->Search_Delete_Archive_Temp_File(diskPath))
            record.ArchiveTempFileNr.clear();
        if (ok)
            return Stage::Whole;
        // Without an error mark the failure can only have been an interruption.
        return record.HaveErrorMessage ? Stage::Error : Stage::Interrupted;
    }
    FirstBlockDigest block;
    QString errorText;
    auto outcome = ChecksumPrefetch::Outcome::NotAsked;
    if (m_Prefetch) {
        const auto poll = [this] { return pollWhileWaiting(); };
        // The ticket belongs to the new file, never to a partner, and serves once. If its path
        // does not match, the prefetch is asked by path instead.
        if (!isPartner && m_Ticket && *m_Ticket && (*m_Ticket)->path == diskPath) {
            outcome = m_Prefetch->takeFirst(*m_Ticket, block, errorText, poll);
            m_Ticket = nullptr;
        } else {
            outcome = m_Prefetch->takeFirst(diskPath, block, errorText, poll);
        }
    }
    if (outcome == ChecksumPrefetch::Outcome::NotAsked) {
        switch (reader().firstBlock(diskPath, firstBlockSize(), block, errorText)) {
        case HashResult::Done:
            outcome = ChecksumPrefetch::Outcome::Done;
            break;
        case HashResult::Failed:
            outcome = ChecksumPrefetch::Outcome::Failed;
            break;
        case HashResult::Interrupted:
            outcome = ChecksumPrefetch::Outcome::Interrupted;
            break;
        }
    }
    if (outcome == ChecksumPrefetch::Outcome::Interrupted)
        return Stage::Interrupted;
    // A checksum comes with the block only if the block was the whole file; it must then have the
    // current hash length.
    if (outcome != ChecksumPrefetch::Outcome::Done
        || (!block.checksum.isEmpty() && block.checksum.size() != hashLength)) {
        checksumFailed(record, diskPath, errorText);
        return Stage::Error;
    }
    // The block read must be of the file the walk saw (the whole checksum
    // after it looks again at the file it reads).
    if (QString why; !SameAsWalk(WalkIdentityOf(record), block.identity, why)) {
        checksumFailed(record, diskPath, u"ReadFile: "_s + why);
        return Stage::Error;
    }
    firstDigest = std::move(block.digest);
    if (block.checksum.isEmpty())
        return Stage::Quick;
    // The block was the whole file, so its checksum is final and is counted and saved like any
    // other, without a second read.
    record.setHashSlot(0, std::move(block.checksum));
    checksumMade(record, diskPath);
    return Stage::Whole;
}

// An empty result has three causes: the file failed, the wait was interrupted, or the block was
// the whole file. Only the first sets HaveErrorMessage. diskPath must name a readable file, since
// nothing is unpacked here.
QByteArray ContentComparer::quickKeyOf(FileInfoRecord &record, const QString &diskPath)
{
    if (record.HaveErrorMessage)
        return {};
    FirstBlockDigest block;
    QString errorText;
    // Read ahead when the walk's announcement saw that it would be needed.
    auto outcome = ChecksumPrefetch::Outcome::NotAsked;
    if (m_Prefetch)
        outcome = m_Prefetch->takeFirst(diskPath, block, errorText, [this] { return pollWhileWaiting(); });
    HashResult read = HashResult::Failed;
    switch (outcome) {
    case ChecksumPrefetch::Outcome::NotAsked:
        read = reader().firstBlock(diskPath, firstBlockSize(), block, errorText);
        break;
    case ChecksumPrefetch::Outcome::Done:
        read = HashResult::Done;
        break;
    case ChecksumPrefetch::Outcome::Failed:
        read = HashResult::Failed;
        break;
    case ChecksumPrefetch::Outcome::Interrupted:
        read = HashResult::Interrupted;
        break;
    }
    if (read == HashResult::Interrupted)
        return {};
    if (read != HashResult::Done) {
        checksumFailed(record, diskPath, errorText);
        return {};
    }
    if (QString why; !SameAsWalk(WalkIdentityOf(record), block.identity, why)) {
        checksumFailed(record, diskPath, u"ReadFile: "_s + why);
        return {};
    }
    // A block that was the whole file is no first block (its key is a digest).
    return block.checksum.isEmpty() ? std::move(block.digest) : QByteArray();
}

// Acts as for a partner, so a member's temporary file is deleted as soon as the checksum is made.
// The store is not asked, so a caller must have done that before, as firstStage does.
bool ContentComparer::makeWhole(FileInfoRecord &record, QString &diskPath)
{
    bool extracted = false;
    return ensureChecksum(record, diskPath, true, extracted, false);
}

// True means equal, or alike enough under a percentage below 100. False covers different content
// as well as errors and interruptions, which are told apart only by the records' error marks.
// newPath is updated when the new file has to be unpacked.
bool ContentComparer::Search_CompareContent(FileInfoRecord &rec, FileInfoRecord &partner, QString &newPath)
{
    QString partnerPath = diskPathOf(partner);
    qint32 byteResult = -1;
    QString errorText;
    ErrorTrap trap(u"Search_CompareContent"_s, kModule,
        { debugRef(errorText), debugRef(partnerPath), debugRef(byteResult), debugRef(newPath) });
    return trap.run(
        [&] {
            const bool bothPlain = rec.ArchiveType == 0 && partner.ArchiveType == 0;
            trap.at(10);
            if (bothPlain && m_Settings.DontCompareHardlinks) {
                for (auto [r, path] :
                    { std::pair { &partner, &partnerPath }, std::pair { &rec, &newPath } }) {
                    // Zero links means not asked yet. The answer is kept in the record, so later
                    // pairs with the same file need no further query. A failed query is only
                    // logged and the contents are compared as usual.
                    if (r->NumberOfLinks != 0)
                        continue;
                    QString why;
                    xGetHardlinkCount2(*path, *r, why);
                    if (!why.isEmpty())
                        log(why, false);
                }
                // The same file index on the same volume is one file under two names, so its
                // content need not be read and no comparison is counted.
                if (rec.NumberOfLinks > 1 && partner.NumberOfLinks > 1
                    && rec.VolumeSerialNumber == partner.VolumeSerialNumber
                    && rec.FileIndexHigh == partner.FileIndexHigh && rec.FileIndexLow == partner.FileIndexLow)
                    return true;
            }

            if (m_Settings.ContentCompareMode == 0) {
                trap.at(20);
                if (rec.HaveErrorMessage || partner.HaveErrorMessage)
                    return false;
                ++m_Counters.Comparisons;
                // The partner is unpacked without reuse and the new file with it, the same choice
                // ensureChecksum makes.
                if (partner.ArchiveType != 0 && partner.ArchiveTempFileNr.isEmpty()
                    && !extract(partner, partnerPath, false))
                    return false;
                if (rec.ArchiveType != 0 && rec.ArchiveTempFileNr.isEmpty() && !extract(rec, newPath, true))
                    return false;
                // The new member may have been unpacked for an earlier pair, in which case
                // extract() did not run now and newPath has to be built from the record.
                if (rec.ArchiveType != 0)
                    newPath = diskPathOf(rec);
                quint8 percent = 0;
                trap.at(30);
                // What the walk saw of both files goes along, so that the comparer can notice a
                // file that has changed since.
                const FileIdentity partnerWalk = WalkIdentityOf(partner), newWalk = WalkIdentityOf(rec);
                if (m_Settings.ContentComparePercent >= 100) {
                    byteResult = m_Bytes.Search_CompareFileContent(partnerPath, newPath, rec.CutFromFileStart,
                        rec.CutFromFileEnd, partner.CutFromFileStart, partner.CutFromFileEnd, errorText,
                        &partnerWalk, &newWalk);
                } else {
                    byteResult = m_Bytes.Search_CompareFileContentPercent(partnerPath, newPath,
                        rec.CutFromFileStart, rec.CutFromFileEnd, partner.CutFromFileStart,
                        partner.CutFromFileEnd, errorText, percent, &partnerWalk, &newWalk);
                }
                if (errorText.isEmpty()) {
                    if (m_Settings.ContentComparePercent >= 100)
                        return byteResult == BytesEqual;
                    // With a limit of 90, a match of 89 percent is refused and one of 90 is
                    // accepted. The partner then becomes the reference at 100 percent, and the new
                    // file carries the percentage reached.
                    if (byteResult != BytesEqual || percent < m_Settings.ContentComparePercent)
                        return false;
                    partner.IsReferenceFile = true;
                    partner.PercentMatch = 100;
                    rec.IsReferenceFile = false;
                    rec.PercentMatch = percent;
                    return true;
                }
                // The partner was passed as the first file, so a failure to open the first is the
                // partner's and one to open the second is the new file's. Only the file at fault
                // is marked, and the other stays in the search.
                if (byteResult == BytesOpenFirstFailed) {
                    partner.HaveErrorMessage = true;
                    log(TL(3753, u"Die Datei '%1' konnte nicht geöffnet werden. Fehler: %2"_s,
                            messageName(partner, partnerPath), errorText),
                        true);
                } else if (byteResult == BytesOpenSecondFailed) {
                    rec.HaveErrorMessage = true;
                    log(TL(3753, u"Die Datei '%1' konnte nicht geöffnet werden. Fehler: %2"_s,
                            messageName(rec, newPath), errorText),
                        true);
                } else {
                    // A file that changed while it was read takes part in no
                    // further comparison: its bytes are not what its row shows.
                    if (m_Bytes.changedFile() == 1)
                        partner.HaveErrorMessage = true;
                    else if (m_Bytes.changedFile() == 2)
                        rec.HaveErrorMessage = true;
                    log(TL(5136,
                            u"Beim Vergleichen der Dateien '%1' und '%2' ist ein Fehler aufgetreten: %3"_s,
                            messageName(partner, partnerPath), messageName(rec, newPath), errorText),
                        true);
                }
                return false;
            }

            trap.at(40);
            // Two empty ranges are equal without a checksum: two empty files,
            // or two files that are nothing but the cut tags.
            if ((rec.SIZE == 0 && partner.SIZE == 0) || (rec.SizeKey == 0 && partner.SizeKey == 0)) {
                // Counted as a comparison although nothing is read.
                ++m_Counters.Comparisons;
                return true;
            }
            // These flags remember which temporary files this call has unpacked and must remove at
            // the end.
            bool partnerExtracted = false, newExtracted = false;
            // If this fails without an error mark the search was interrupted, and the new file is
            // then not read either.
            bool ok = ensureChecksum(partner, partnerPath, true, partnerExtracted);
            // A partner that could not be read says nothing of the new file:
            // it is read all the same, so that one it cannot read says so.
            if (ok || partner.HaveErrorMessage)
                ok = ensureChecksum(rec, newPath, false, newExtracted) && ok;
            bool equal = false;
            if (ok) {
                trap.at(50);
                ++m_Counters.Comparisons;
                // A hash length of 0 would make any two checksums equal, since no byte would be
                // compared; it and slots that are too short therefore count as different.
                const qint32 n = CurrentHashingState().HashLength;
                const QByteArray a = partner.hashSlot(0), b = rec.hashSlot(0);
                equal = n > 0 && a.size() >= n && b.size() >= n
                    && std::equal(a.constBegin(), a.constBegin() + n, b.constBegin());
            }
            trap.at(60);
            // Runs whether or not the checksums could be made, so a failed pair leaves none of its
            // own temporary files waiting. Files unpacked by an earlier call are left alone, and
            // the number is cleared only if the deletion worked.
            for (auto [r, path, extracted] : { std::tuple { &partner, &partnerPath, partnerExtracted },
                     std::tuple { &rec, &newPath, newExtracted } }) {
                if (extracted && m_Archive && m_Archive->Search_Delete_Archive_Temp_File(*path))
                    r->ArchiveTempFileNr.clear();
            }
            return equal;
        },
        false);
}

} // namespace velmor
