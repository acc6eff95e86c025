/*
 * Derives the fingerprint sizes of a similar-picture search and walks the collected files to find
 * a partner for one new file. The setup has to reach the settings and the hashing state before a
 * walk, because the slot length is read from that state. A candidate passes through record checks,
 * picture facts, the hardlink test and then fingerprints, so files are opened as late as possible.
 * What is learned goes into the record at hand and, for positions above 0, into the collection as
 * well. Candidates that fail are gathered by position and taken out after the walk, so positions
 * hold while it runs.
 */
#include "search/compare/similarpictures.h"

#include "media/fingerprints.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/vbround.h"
#include "platform/compat/tl.h"
#include "records/cstringcollection2.h"
#include "records/hashingstate.h"
#include "records/searchstate.h"
#include "search/compare/checksumstore.h"
#include "search/compare/comparecounters.h"
#include "search/compare/comparesettings.h"
#include "search/compare/mediafacts.h"

#include <vector>

namespace velmor {

using namespace Qt::StringLiterals;

// The two indexes and the edge are read only by the methods that need them. A method outside the
// switch keeps the struct's defaults, N 8 with 64 elements and type 70, and takes over just its
// own number.
PictureHashSetup DerivePictureHashSetup(qint32 method, qint32 sizeIndex, qint32 bitsIndex, qint32 edge)
{
    PictureHashSetup s;
    s.method = method;
    const bool big = sizeIndex == 1;
    // The slot length is N squared: 8 gives 64, 16 gives 256. An index other than 1 counts as
    // small, so an unexpected stored value still gives a usable setup.
    const auto small = [&](qint32 type8, qint32 type16) {
        s.N = big ? 16 : 8;
        s.hashLength = big ? 256 : 64;
        s.checksumType = big ? type16 : type8;
    };
    switch (method) {
    case PictureHash_aHash:
        small(70, 80);
        break;
    case PictureHash_bHash: {
        // The clamp keeps the shift within 0 to 2, so N is 128, 256 or 512. With sizeIndex 2 and
        // bitsIndex 1, N is 128 << 2 = 512, the type starts at 90 + 40 = 130, the 16 grid gives
        // 256 elements, and the type ends at 140.
        const qint32 k = qBound(0, sizeIndex, 2);
        s.N = 128 << k;
        s.checksumType = 90 + 20 * k;
        s.blockGridSize = bitsIndex == 0 ? 8 : 16;
        s.hashLength = s.blockGridSize * s.blockGridSize;
        // Sizes are 20 apart in type and the grids 10 apart, so the six combinations get six
        // different types, 90 to 140, and their stored fingerprints can be told apart.
        if (s.blockGridSize == 16)
            s.checksumType += 10;
        break;
    }
    case PictureHash_dHash:
        small(150, 160);
        break;
    case PictureHash_pHash:
        // One fixed size: both indexes are ignored here.
        s.N = 32;
        s.hashLength = 64;
        s.checksumType = 170;
        break;
    case PictureHash_MD5:
    case PictureHash_SHA1:
    case PictureHash_SHA256:
    case PictureHash_SHA384:
    case PictureHash_SHA512: {
        // Digest lengths in bytes, indexed by the distance from PictureHash_MD5. The five
        // enumerators must stay consecutive and in this order, or lengths and types go to the
        // wrong method.
        static const qint32 lengths[5] = { 16, 20, 32, 48, 64 };
        s.N = edge;
        s.hashLength = lengths[method - PictureHash_MD5];
        s.checksumType = 20 + 10 * (method - PictureHash_MD5);
        break;
    }
    case PictureHash_mHash:
        small(180, 190);
        break;
    default:
        break;
    }
    return s;
}

// The hashing state passed in need not be the current one. A caller that fills its own must copy
// it to CurrentHashingState() before searching, as the walk reads its length there.
void ApplyPictureHashSetup(const PictureHashSetup &setup, CompareSettings &settings, HashingState &hashing)
{
    settings.m_PictureHashAlgorithm = setup.method;
    settings.m_PictureHashSize = setup.N;
    settings.m_PictureHashBlockBits = setup.blockGridSize;
    settings.ChecksumType = setup.checksumType;
    if (setup.method >= PictureHash_MD5 && setup.method <= PictureHash_SHA512) {
        settings.m_PictureSourceSize = setup.N;
        // ForChecksumAlgorithm counts from 1 where the methods count from PictureHash_MD5, hence
        // the + 1. Just the identity and the buffer are taken from the digest, so the other fields
        // of the state stay as they are.
        const HashingState digest
            = HashingState::ForChecksumAlgorithm(setup.method - PictureHash_MD5 + 1, hashing.ReadBlockSize);
        hashing.AlgorithmId = digest.AlgorithmId;
        hashing.AlgorithmName = digest.AlgorithmName;
        hashing.HashBuffer = QByteArray(digest.HashLength, '\0');
    }
    // Set for every method, since the slots and the percent calculation use this length even where
    // no digest is involved.
    hashing.HashLength = setup.hashLength;
    hashing.BlockGridSize = setup.blockGridSize;
}

namespace {

bool isExactChecksum(qint32 method)
{
    return method >= PictureHash_MD5 && method <= PictureHash_SHA512;
}

} // namespace

// The share of differing elements taken from 100, with halves going to the even number. With
// length 64, a distance of 6 gives 90.625 and so 91, while 24 gives 62.5 and so 62. The length
// must not be 0, as it is the divisor.
qint32 SimilarPictures::percentOf(const QByteArray &a, const QByteArray &b, qint32 length) const
{
    const qint32 d = GetHammingDistanceFromArray(a, b, length);
    return RoundHalfEvenToInt32(100.0 - d * 100.0 / double(length));
}

// Logs one failure per record: the flag set here silences later calls for the same record. The
// code in brackets tells the steps apart: 1 to 6 for picture facts, 7 and 8 for slot 0 of the new
// file and of a candidate, 9 for a variant slot.
void SimilarPictures::failureMessage(
    FileInfoRecord &rec, qint32 position, const QString &path, const QString &error, int code)
{
    if (rec.HaveErrorMessage)
        return;
    const QString name = code == 9 ? path : m.messageName(rec, path);
    m.writeLog(TL(5029, u"Beim Erstellen der Prüfsumme von Datei '%2' ist ein Fehler aufgetreten: %1"_s,
                   error + u" ("_s + QString::number(code) + u')', name),
        true);
    rec.HaveErrorMessage = true;
    // A candidate that fails in a variant slot stays in the collection, so its flag is stored to
    // make later walks skip it. Candidates failing with the other codes are put on the walk's list
    // for removal instead.
    if (code == 9 && position > 0)
        m.collection.SetHaveErrorMessage(position, true);
}

// Makes path name a file that can be opened. Files outside archives have one already, a member
// with a temp number reuses its existing copy, and another member is extracted now.
bool SimilarPictures::readableCopy(FileInfoRecord &rec, qint32 position, QString &path, bool &madeHere)
{
    if (rec.ArchiveType == 0)
        return true;
    if (!rec.ArchiveTempFileNr.isEmpty()) {
        path = m.diskPathOf(rec);
        return true;
    }
    if (!m.extract(rec, position, path, position == 0))
        return false;
    // Set only for a copy extracted by this call. The walk deletes what it made itself and leaves
    // a copy that existed before alone.
    madeHere = true;
    return true;
}

// A width of -1 marks facts not read yet, and it stays -1 after a failure. On success the four
// values are set together, so a known width means the others are known too.
SimilarPictures::Outcome SimilarPictures::pictureFacts(
    FileInfoRecord &rec, qint32 position, QString &path, bool &madeHere, int code)
{
    if (rec.PicWidth != -1)
        return Outcome::Done;
    if (!readableCopy(rec, position, path, madeHere))
        return Outcome::Failed;
    qint32 width = 0, height = 0;
    QString extension = rec.Extension;
    // Without a media reader each picture counts as unreadable, and the failure is logged like a
    // damaged file.
    QString error
        = m.media ? m.media->GetPictureDimensionAll(path, width, height, extension) : u"No valid picture"_s;
    // A reader that reports no height has read no picture (and the ratio
    // would divide by zero).
    if (error.isEmpty() && (width <= 0 || height <= 0))
        error = u"No valid picture"_s;
    if (!error.isEmpty()) {
        failureMessage(rec, position, path, error, code);
        return Outcome::Failed;
    }
    rec.PicWidth = width;
    rec.PicHeight = height;
    // A square picture gets 0, the same as an upright one.
    rec.PicFormat = width > height ? 1 : 0;
    // Cut, not rounded, to one decimal: 1920 by 1080 is 1.777..., times 10 and cut is 17, stored
    // as 1.7. Slightly different shapes therefore share a ratio, and the walk can compare ratios
    // with ==.
    rec.PicRatio = double(qint64(double(width) / double(height) * 10.0)) / 10.0;
    // rec is the caller's copy of the stored record, so without these calls the next walk would
    // read the picture again.
    if (position > 0) {
        m.collection.SetPicWidth(position, rec.PicWidth);
        m.collection.SetPicHeight(position, rec.PicHeight);
        m.collection.SetPicFormat(position, rec.PicFormat);
        m.collection.SetPicRatio(position, rec.PicRatio);
    }
    return Outcome::Done;
}

// Tries the sources from cheap to costly: a slot already made, the database, a fingerprint made
// ahead, and last the routine itself. Failed comes from a failed extraction or an error text,
// NoPicture from a nonzero result without text, which is not logged.
SimilarPictures::Outcome SimilarPictures::fingerprintSlot(
    FileInfoRecord &rec, qint32 position, QString &path, bool &madeHere, int slot, int code)
{
    if (rec.HashCreated[size_t(slot)])
        return Outcome::Done;
    const CompareSettings &s = m.settings;
    const qint32 length = CurrentHashingState().HashLength;
    rec.setHashSlot(slot, QByteArray(length, '\0'));
    if (position > 0 && slot == 0)
        m.collection.SetHashArraySize(position, 0, length - 1);
    // The store is given the path, the record and the slot but not the picture source, so
    // fingerprints of a part of the picture are kept out of it.
    const bool useDb = s.UseDatabase && s.m_PictureSource == 0 && m.store;
    // Runs only after success. A slot that failed keeps its mark unset, so its zero-filled bytes
    // are not taken for a fingerprint.
    const auto keep = [&] {
        rec.HashCreated[size_t(slot)] = true;
        if (position > 0) {
            m.collection.SetHashCreated(position, slot, true);
            m.collection.SetHashArray(position, slot, rec.hashSlot(slot));
        }
    };
    // Asked before readableCopy, so an archive member the database knows is not extracted.
    if (useDb && m.store->DB_Get_Pic_Hash(path, rec, HashNumber(slot))) {
        // The slot is filled, so a fingerprint made ahead for this path is no longer needed.
        if (slot == 0 && rec.ArchiveType == 0 && m.fingerprints)
            m.fingerprints->drop(path);
        ++m.counters.DBChecksumsUsed;
        keep();
        return Outcome::Done;
    }
    if (!readableCopy(rec, position, path, madeHere))
        return Outcome::Failed;
    // This call also brings the block grid up to date, which has to happen before the routine
    // below runs.
    const FingerprintsAhead::Setup setup = aheadSetup(s);
    QString error;
    quint8 result = 0;
    FingerprintsAhead::Made made;
    // Made ahead are only first slots of files outside archives. The setups must be equal, or a
    // fingerprint of another method, size or length would be compared with this search's.
    if (slot == 0 && rec.ArchiveType == 0 && m.fingerprints && m.fingerprints->setup() == setup
        && m.fingerprints->take(path, made)) {
        // Made ahead by the same routine from the same empty slot.
        for (const ErrorReportRequest &report : std::as_const(made.reports))
            ReportError(report);
        result = made.result;
        error = std::move(made.error);
        rec.setHashSlot(0, std::move(made.slot));
    } else {
        result = CreatePictureFingerprint(
            PictureHashMethod(setup.method), path, setup.N, error, rec, setup.option, HashNumber(slot));
    }
    if (!error.isEmpty()) {
        failureMessage(rec, position, path, error, code);
        return Outcome::Failed;
    }
    if (result != 0)
        return Outcome::NoPicture;
    // Counts a fingerprint when it is used, whether made here or ahead, so the number does not
    // depend on threads. Database hits have their own counter.
    ++m.counters.ChecksumsCreated;
    m.showChecksumsCreated();
    keep();
    if (useDb)
        m.store->DB_Save_Pic_Hash(path, rec, HashNumber(slot));
    return Outcome::Done;
}

// Block settings other than 8 and 16 leave the hashing state as it was.
void SimilarPictures::setBlockGrid(const CompareSettings &s)
{
    if (s.m_PictureHashAlgorithm != PictureHash_bHash)
        return;
    HashingState &h = CurrentHashingState();
    // Written only when it changes: threads making fingerprints ahead read it.
    if ((s.m_PictureHashBlockBits == 8 || s.m_PictureHashBlockBits == 16)
        && h.BlockGridSize != s.m_PictureHashBlockBits)
        h.BlockGridSize = s.m_PictureHashBlockBits;
}

FingerprintsAhead::Setup SimilarPictures::aheadSetup(const CompareSettings &s)
{
    setBlockGrid(s);
    FingerprintsAhead::Setup setup;
    setup.method = s.m_PictureHashAlgorithm;
    // The exact checksums work on their own square size when it is set and fall back to the
    // general size when it is 0.
    setup.N = isExactChecksum(setup.method) && s.m_PictureSourceSize > 0 ? s.m_PictureSourceSize
                                                                         : s.m_PictureHashSize;
    // One field with two meanings: the block method gets its own option, the other methods get the
    // picture source.
    setup.option = setup.method == PictureHash_bHash ? s.m_PictureHashOption : s.m_PictureSource;
    setup.hashLength = CurrentHashingState().HashLength;
    return setup;
}

// The first candidate that reaches the percent wins, not the best one, so the order of the
// collection decides. On a match q holds the partner's record, otherwise the last candidate
// examined.
qint32 SimilarPictures::Search_CompareSimilarPics(
    FileInfoRecord &r, FileInfoRecord &q, QString &newPath, qint32 start)
{
    const CompareSettings &s = m.settings;
    const qint32 last = m.collection.Count();
    qint32 pos = start, percent = 0, variant = 0;
    qint32 result = -1;
    QString candidatePath, errorText;
    ErrorTrap trap(u"Search_CompareSimilarPics"_s, u"frmDupSearch"_s,
        { debugRef(pos), debugRef(start), debugRef(last), debugRef(errorText), debugRef(candidatePath),
            debugRef(newPath), debugRef(percent), debugRef(variant) });
    const bool completed = trap.run([&] {
        // A grouped file that is not a reference is let in only when its walk continues from a
        // position above 1. Started at 1, it leaves at once with -1.
        if (!(r.GroupID == -1 || r.IsReferenceFile || (start > 1 && r.GroupID >= 0)))
            return;
        setBlockGrid(s);
        const qint32 length = CurrentHashingState().HashLength;
        const bool variants = s.m_SearchRotatedFlipped != 0;
        std::vector<qint32> failed;
        bool newCopyMade = false, candidateCopyMade = false;
        // A grouped file that is not its group's reference walks on (source-folder
        // mode 2) for more partners, and a partner in no group joins its group: it
        // must resemble the group's reference too, or the group gathers pictures that
        // resemble only another member. No reference: a group of hardlinks.
        qint32 referencePos = 0;
        FileInfoRecord reference;
        QString referencePath;
        bool referenceRead = false, referenceCopyMade = false;
        // Stops at the first reference of the group. If there is none, referencePos stays 0 and
        // the extra check below is skipped.
        if (r.GroupID >= 0 && !r.IsReferenceFile)
            for (qint32 i = 1; i <= last && referencePos == 0; ++i)
                if (m.collection.GroupID(i) == r.GroupID && m.collection.IsReferenceFile(i))
                    referencePos = i;
        // The percent by which the candidate resembles the reference, the first
        // slot in slot order that reaches the similarity percent deciding; -1 for none.
        const auto toReference = [&]() -> qint32 {
            // Loaded on first need, because most walks get along without it, and then kept with
            // its slots and any extracted copy until the walk ends.
            if (!referenceRead) {
                reference = m.collection.Record(referencePos);
                referencePath = m.diskPathOf(reference);
                referenceRead = true;
            }
            for (qint32 v = 0; v < kHashSlots; ++v) {
                if (v > 0 && (!variants || s.m_FlipRotateVariants[size_t(v)] == 0))
                    continue;
                if (reference.HaveErrorMessage)
                    return -1;
                if (!reference.HashCreated[size_t(v)]
                    && fingerprintSlot(
                           reference, referencePos, referencePath, referenceCopyMade, v, v == 0 ? 8 : 9)
                        != Outcome::Done)
                    continue;
                ++m.counters.Comparisons;
                // Here the reference supplies the variant slots and the candidate its slot 0, the
                // reverse of the main loop, where the candidate supplies the variants.
                const qint32 p = percentOf(reference.hashSlot(v), q.hashSlot(0), length);
                if (p >= s.m_PictureMatchPercent)
                    return p;
            }
            return -1;
        };
        auto lastRefresh = std::chrono::steady_clock::now();
        const auto dropNew = [&] {
            m.exclude(r);
            result = -2;
        };
        for (; pos <= last; ++pos) {
            candidateCopyMade = false;
            {
                // The cheap checks read the stored record in place.
                const FileInfoRecord &c = m.collection.Record(pos);
                // Two references are not matched with each other, as both already lead a group.
                // Grouped files that are not references are passed over too, since their reference
                // stands for them.
                const bool take = (c.GroupID == -1 || (c.IsReferenceFile && !r.IsReferenceFile))
                    && (!s.m_PictureSameExtension || c.Extension == r.Extension)
                    && (!s.m_PictureSameName || c.Name == r.Name) && m.sourceConditionHolds(c, r)
                    && !c.HaveErrorMessage && c.SIZE > 0;
                if (!take) {
                    // A long run of rejected candidates never reaches the end of the loop body, so
                    // the stop request has to be looked at here as well.
                    m.betweenCandidates(lastRefresh);
                    if (m.run.State.load() == SearchStop)
                        break;
                    continue;
                }
                q = c;
            }
            candidatePath = m.diskPathOf(q);
            bool passes = true, candidateFailed = false;
            // Picture facts for the three picture checks, candidate first.
            const auto facts = [&](int candidateCode, int newCode) {
                if (!candidateFailed
                    && pictureFacts(q, pos, candidatePath, candidateCopyMade, candidateCode)
                        != Outcome::Done) {
                    candidateFailed = true;
                    failed.push_back(pos);
                }
                // Runs even when the candidate has failed, so an unreadable new file is dropped at
                // the first candidate that needs facts.
                if (pictureFacts(r, 0, newPath, newCopyMade, newCode) != Outcome::Done) {
                    dropNew();
                    return false;
                }
                return true;
            };
            if (s.m_PictureSameOrientation) {
                if (!facts(2, 1))
                    break;
                passes = !candidateFailed && q.PicFormat == r.PicFormat;
            }
            if (passes && s.m_PictureSameSize) {
                if (!facts(4, 3))
                    break;
                passes = !candidateFailed && q.PicWidth == r.PicWidth && q.PicHeight == r.PicHeight;
            }
            if (passes && s.m_PictureSameAspectRatio) {
                if (!facts(6, 5))
                    break;
                passes = !candidateFailed && q.PicRatio == r.PicRatio;
            }
            if (candidateFailed)
                passes = false;
            // Links are compared only between files outside archives. A match here needs no
            // fingerprint and counts as 100 percent.
            if (passes && s.DontCompareHardlinks && q.ArchiveType == 0 && r.ArchiveType == 0) {
                m.readLinks(q, pos, candidatePath);
                m.readLinks(r, 0, newPath);
                if (ComparerContext::sameFile(q, r)) {
                    result = pos;
                    q.PercentMatch = 100;
                    m.collection.SetPercentMatch(pos, 100);
                    r.PercentMatch = 100;
                    // Both names lead to the same content, so a slot 0 that one side has serves
                    // the other too and saves reading the file later.
                    if (q.HashCreated[0] && !r.HashCreated[0]) {
                        r.setHashSlot(0, q.hashSlot(0));
                        r.HashCreated[0] = true;
                    } else if (r.HashCreated[0] && !q.HashCreated[0]) {
                        q.setHashSlot(0, r.hashSlot(0));
                        q.HashCreated[0] = true;
                        m.collection.SetHashArray(pos, 0, r.hashSlot(0));
                        m.collection.SetHashCreated(pos, 0, true);
                    }
                    break;
                }
            }
            if (passes) {
                // Made at the first candidate that gets this far, so a new file without such a
                // candidate is not opened for it. For later candidates the slot is ready and the
                // call returns at once.
                const Outcome own = fingerprintSlot(r, 0, newPath, newCopyMade, 0, 7);
                if (own != Outcome::Done) {
                    // A failed extraction returns Failed without passing through failureMessage,
                    // so the flag is set here for both cases.
                    if (own == Outcome::Failed)
                        r.HaveErrorMessage = true;
                    dropNew();
                    break;
                }
                if (fingerprintSlot(q, pos, candidatePath, candidateCopyMade, 0, 8) != Outcome::Done) {
                    failed.push_back(pos);
                    passes = false;
                }
            }
            if (passes && !q.HaveErrorMessage) {
                bool matched = false;
                for (variant = 0; variant < kHashSlots; ++variant) {
                    if (variant > 0) {
                        if (!variants)
                            break;
                        if (s.m_FlipRotateVariants[size_t(variant)] == 0)
                            continue;
                        if (!q.HashCreated[size_t(variant)]
                            && fingerprintSlot(q, pos, candidatePath, candidateCopyMade, variant, 9)
                                != Outcome::Done)
                            continue;
                    }
                    if (q.HaveErrorMessage || !q.HashCreated[size_t(variant)])
                        continue;
                    ++m.counters.Comparisons;
                    percent = percentOf(q.hashSlot(variant), r.hashSlot(0), length);
                    if (percent >= s.m_PictureMatchPercent) {
                        // The partner would join the group of r, so the percent against the
                        // group's reference replaces the one just measured. If the reference does
                        // not resemble it, the break gives up this candidate and the walk goes on.
                        if (referencePos > 0 && q.GroupID == -1) {
                            const qint32 p = toReference();
                            if (p < 0)
                                break;
                            percent = p;
                        }
                        result = pos;
                        m.storeMatch(r, q, pos, percent);
                        matched = true;
                        break;
                    }
                }
                if (matched)
                    break;
            }
            if (candidateCopyMade) {
                m.dropCopy(q, pos, candidatePath);
                candidateCopyMade = false;
            }
            m.betweenCandidates(lastRefresh);
            if (m.run.State.load() == SearchStop)
                break;
        }
        if (newCopyMade)
            m.dropCopy(r, 0, newPath);
        if (referenceCopyMade)
            m.dropCopy(reference, referencePos, referencePath);
        // Still set only after a break that skipped the drop above, so pos names the candidate
        // that owns the copy. After a full walk pos is last + 1 and the flag is false.
        if (candidateCopyMade)
            m.dropCopy(q, pos, candidatePath); // the collection too: the copy is gone
        // Comes last because removing records can shift positions: the drops above still use the
        // old ones, and the result is adjusted to the new ones.
        result = m.takeOutFailed(failed, result, q);
    });
    // The return value is whatever result held when the walk ended, also if the trap cut it short.
    Q_UNUSED(completed);
    return result;
}

} // namespace velmor
