// The per-file check and its stages, from the file's name to its group.

#include "search/compare/duplicatesearch.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/vbformat.h"
#include "platform/files/filequeries.h"
#include "platform/globals.h"
#include "records/searchstate.h"
#include "search/compare/archivetempfiles.h"
#include "search/compare/checkhandoff.h"
#include "search/compare/comparesettings.h"
#include "search/compare/comparisonkey.h"
#include "search/compare/duplicatesearch_shared.h"
#include "search/compare/mediafacts.h"
#include "search/compare/metadatablocks.h"
#include "search/compare/namekey.h"
#include "search/compare/searchlog.h"
#include "search/compare/searchprogress.h"

#include <QScopeGuard>
#include <new>

namespace velmor {

using namespace Qt::StringLiterals;
using namespace duplicatesearch_detail;

// Without counters or a run from the caller, the search works on its own. ContentComparer keeps
// references to the settings, counters and run handed on here, so those passed in must outlive the
// search.
DuplicateSearch::DuplicateSearch(
    TreeListModel &grid, const CompareSettings &settings, CompareCounters *counters, SearchRunControl *run)
    : m_Settings(settings)
    , m_Counters(counters ? *counters : m_OwnCounters)
    , m_Run(run ? *run : m_OwnRun)
    , m_Rows(grid, settings, m_Counters)
    , m_Bytes(settings, m_Run)
    , m_Content(settings, m_Counters, m_Bytes, m_Run)
    , m_Context { .settings = settings,
        .collection = m_Collection,
        .counters = m_Counters,
        .currentSourceNr = m_CurrentSourceNr,
        .run = m_Run }
    , m_Pictures(m_Context)
    , m_Audio(m_Context)
{
    // The lambda holds this, so the context is tied to this one object; a copied or moved search
    // would still call back into the old one.
    m_Context.betweenCandidates
        = [this](std::chrono::steady_clock::time_point &last) { comparerProgress(last); };
}

// The search hands the pointer on to its parts, which keep their own; set it here and not on one
// part, or the parts report to different logs.
void DuplicateSearch::setLog(SearchLog *log)
{
    m_Log = log;
    m_Context.log = log;
    m_Rows.setLog(log);
    m_Content.setLog(log);
    m_Bytes.setLog(log);
}

void DuplicateSearch::setProgress(SearchProgress *progress)
{
    m_Progress = progress;
    m_Context.progress = progress;
    m_Rows.setProgress(progress);
    m_Content.setProgress(progress);
    m_Bytes.setProgress(progress);
}

void DuplicateSearch::setArchive(ArchiveTempFiles *archive)
{
    m_Archive = archive;
    m_Context.archive = archive;
    m_Content.setArchive(archive);
}

void DuplicateSearch::setMediaFacts(MediaFacts *media)
{
    m_Media = media;
    m_Context.media = media;
    m_Rows.setMediaFacts(media);
}

void DuplicateSearch::setChecksumStore(ChecksumStore *store)
{
    m_Content.setStore(store);
    m_Context.store = store;
}

// Records are worked on as copies, so a change reaches the collection only when written back. A
// record that is not stored has no position above 0 and is left alone, which lets callers pass
// either side of a comparison.
void DuplicateSearch::writeBack(const FileInfoRecord &record)
{
    const qint32 pos = positionOf(record);
    if (pos > 0)
        m_Collection.SetRecord(pos, record);
}

qint32 DuplicateSearch::positionOf(const FileInfoRecord &record) const
{
    return m_Collection.PositionOfRecordId(record.RecordId);
}

ComparisonKeyParts DuplicateSearch::keyParts(const QString &baseName, const QString &extension,
    qint64 sizeKey, double dateModified, double dateCreated, qint32 attributes) const
{
    return keyParts(baseName, extension, sizeKey, dateModified, dateCreated, attributes, m_CurrentSourceNr);
}

// The name key is made only when names count. The identity key, the audio seconds and the walk's
// own times stay unset here; keyPartsOf adds them.
ComparisonKeyParts DuplicateSearch::keyParts(const QString &baseName, const QString &extension,
    qint64 sizeKey, double dateModified, double dateCreated, qint32 attributes, qint32 sourceNr) const
{
    ComparisonKeyParts parts;
    if (m_Settings.m_Suche_FileName)
        parts.nameKey = NameKeyOf(baseName, m_Settings);
    parts.baseName = baseName;
    parts.extension = extension;
    parts.sizeKey = sizeKey;
    parts.dateModified = dateModified;
    parts.dateCreated = dateCreated;
    parts.attributes = attributes;
    parts.sourceNr = sourceNr;
    return parts;
}

// Each user's pointer is cleared before the object behind it is destroyed, so neither the context
// nor the content comparer is left pointing at freed memory. The collection is emptied too: files
// checked afterwards can no longer meet the earlier ones.
void DuplicateSearch::releaseAfterWalk()
{
    m_Context.fingerprints = nullptr;
    m_Fingerprints.reset();
    m_Content.setPrefetch(nullptr);
    m_Prefetch.reset();
    m_Collection.Clear();
    m_StagedSlots = {};
    m_StagedNames = {};
    m_StagedKeys = {};
    m_AheadSlots = {};
    m_AheadKeys.clear();
    m_AheadCount = 0;
    m_StoredAhead = {};
}

// Keeps the display and the input alive inside loops over many candidates. A full redraw happens
// once per interval; between redraws events are handled only when input is waiting, which keeps
// the call cheap enough for each turn.
void DuplicateSearch::innerLoopProgress()
{
    if (m_Progress) {
        if (intervalPassed(m_LastRefresh, g_RefreshInterval, 0.000011574)) {
            m_Progress->showProgress();
            // Taken after the redraw, so the time the redraw itself needed does not count towards
            // the next interval.
            m_LastRefresh = std::chrono::steady_clock::now();
        } else if (m_Progress->hasPendingInput()) {
            m_Progress->doEvents();
        }
        // Read after the display and input were served, so a pause set meanwhile holds in this
        // call and not one candidate later.
        if (m_Run.State.load() == SearchPaused)
            m_Progress->pause(m_Run);
    }
}

// Compares two records that both come from the collection. Both are written back even when they
// differ, because a checksum, error flag or extracted copy gained here would otherwise be lost and
// the work repeated at the next comparison.
bool DuplicateSearch::compareNeighbour(FileInfoRecord &candidate, FileInfoRecord &partner)
{
    QString path = m_Content.diskPathOf(candidate);
    // A member without an extracted copy has no disk path yet; the path below its source folder
    // stands in, and the comparison replaces it once the member is extracted.
    if (candidate.ArchiveType != 0 && path.isEmpty())
        path = m_Settings.SourceFolders.value(candidate.SourceNr)
            + m_Collection.GetPathWithFileName(candidate.NodeNr);
    const bool equal = m_Content.Search_CompareContent(candidate, partner, path);
    writeBack(candidate);
    writeBack(partner);
    return equal;
}

// Brings the remaining stored files of one key into a group just opened. It walks the running
// numbers up to the first gap: from 3, with K3 and K4 stored and K5 free, it looks at two files.
// Numbers under a key must therefore stay without holes.
void DuplicateSearch::joinFollowing(
    const QString &key, qint32 from, FileInfoRecord &partner, TreeListRowId group)
{
    for (qint32 n = from;; ++n) {
        const qint32 node = m_Collection.ExistKey(key + QString::number(n));
        if (node == 0)
            break;
        FileInfoRecord other = m_Collection.GetRecord(node);
        // Files already in a group or flagged with an error are passed over without reading. The
        // comparison writes the record back while it still has no group, hence the second write
        // after the group is set.
        if (!other.HaveErrorMessage && other.GroupID == -1 && compareNeighbour(other, partner)) {
            other.GroupID = partner.GroupID;
            m_Rows.Search_AddNodeFromCollection(other, group);
            writeBack(other);
        }
        innerLoopProgress();
        if (m_Run.State.load() == SearchStop)
            break;
    }
    // Forgets the last redraw, so the next interval is measured from the clock's zero point and
    // not from this loop.
    m_LastRefresh = {};
}

// The counterpart of joinFollowing when only files without duplicates are shown: no rows are made,
// and group 1 merely marks a file as having a partner. Without the content option, sharing the key
// is enough to be marked.
void DuplicateSearch::markFollowing(const QString &key, qint32 from, FileInfoRecord &partner)
{
    for (qint32 n = from;; ++n) {
        const qint32 node = m_Collection.ExistKey(key + QString::number(n));
        if (node == 0)
            break;
        FileInfoRecord other = m_Collection.GetRecord(node);
        if (m_Settings.m_Suche_Content) {
            // The mark has to follow the comparison, which writes back its own copy of the record
            // with the old group and would wipe out a mark set earlier.
            if (!other.HaveErrorMessage && compareNeighbour(other, partner))
                m_Collection.SetGroupID(node, 1);
        } else {
            m_Collection.SetGroupID(node, 1);
        }
        innerLoopProgress();
        if (m_Run.State.load() == SearchStop)
            break;
    }
}

// The way in for a file without an announcement: with no walk data, the name is split and the key
// built during the check. The attributes are a reference because the check may fill them in.
void DuplicateSearch::Search_CheckFile(const QString &folder, const QString &fileName,
    const QString &fullPath, qint64 size, double dateModified, double dateCreated, qint32 &attributes,
    quint8 archiveKind)
{
    try {
        checkFile(
            folder, fileName, fullPath, size, dateModified, dateCreated, attributes, archiveKind, nullptr);
    } catch (const std::bad_alloc &) {
        // Out of memory ends the walk without a report.
        m_Run.State.store(SearchStop);
        m_Run.StopReason.store(StopReasonMemory);
    }
}

// The check of an announced file. It uses the entry up: key, base name and extension may be moved
// out of it, so the caller cannot count on them afterwards.
void DuplicateSearch::Search_CheckFile(WalkFile &f)
{
    // What the announcement left for this file, for this check only.
    m_Content.setAheadMiss(f.storeMiss ? &f.fullPath : nullptr);
    m_Content.setAheadAnswer(f.storeHit ? &f.fullPath : nullptr, &f.storedChecksum, &f.storedFirst);
    m_Content.setTicket(f.ticket ? &f.ticket : nullptr);
    // The content comparer now holds pointers into f. The guard clears them on every way out,
    // exceptions included; otherwise the next file could be checked against an entry that is gone.
    const auto forget = qScopeGuard([this] {
        m_Content.setAheadMiss(nullptr);
        m_Content.setAheadAnswer(nullptr, nullptr, nullptr);
        m_Content.setTicket(nullptr);
    });
    try {
        checkFile(f.folder, f.fileName, f.fullPath, f.size, f.dateModified, f.dateCreated, f.attributes,
            f.archiveKind, &f);
    } catch (const std::bad_alloc &) {
        m_Run.State.store(SearchStop);
        m_Run.StopReason.store(StopReasonMemory);
    }
}

// What the check of one file carries from stage to stage; the error trap
// reports these by reference.
struct DuplicateSearch::CheckedFile
{
    CheckedFile(const QString &folder, const QString &fileName, const QString &fullPath, qint64 size,
        double dateModified, double dateCreated, qint32 &attributes, quint8 archiveKind, WalkFile *walk)
        : folder(folder)
        , fileName(fileName)
        , fullPath(fullPath)
        , size(size)
        , dateModified(dateModified)
        , dateCreated(dateCreated)
        , attributes(attributes)
        , archiveKind(archiveKind)
        , walk(walk)
    { }

    // References to the arguments of checkFile, not copies; the struct must not outlive that call.
    const QString &folder;
    const QString &fileName;
    const QString &fullPath;
    const qint64 size;
    const double dateModified;
    const double dateCreated;
    qint32 &attributes;
    const quint8 archiveKind;
    WalkFile *const walk;
    // Initialised from archiveKind and so declared after it: members are set up in the order of
    // declaration, and moved further up this would read an unset value.
    const bool member = archiveKind != 0;

    QString announcedKey;
    QString extension, diskPath, key;
    qint64 sizeKey = size;
    // The number appended to the key. 0 means that keys carry none, and the search for partners
    // then ends at the first miss.
    qint32 runningNr = 0;
    QString baseName, lowerExt;
    FileInfoRecord rec;
    qint32 cutStart = 0, cutEnd = 0;
    qint32 seconds = 0, bitRate = 0, samplingRate = 0;
    FileIndexFields identity;
    QString identityKey, nameKey;
    // The key the announcement built, when it is taken over.
    const QString *announcedStoreKey = nullptr;
    QString source;
    // Collection position from which the next search for a similar file starts when one file may
    // meet several partners; kept one past the last partner found.
    qint32 startPos = 1;
    // Set once the block groups hand the file over to the walk along running numbers; from then on
    // meetPartner no longer asks them.
    bool byteWalk = false;

    QString runningKey() const { return key + QString::number(runningNr); }
};

void DuplicateSearch::checkFile(const QString &folder, const QString &fileName, const QString &fullPath,
    qint64 size, double dateModified, double dateCreated, qint32 &attributes, quint8 archiveKind,
    WalkFile *walk)
{
    CheckedFile c(folder, fileName, fullPath, size, dateModified, dateCreated, attributes, archiveKind, walk);
    // What the announcement made is moved out, not copied: those strings were
    // made on another thread, and a copy touches their counts there.
    if (walk)
        c.announcedKey = std::move(walk->key);
    // The trap refers to fields of c and is declared after it, so it is destroyed first and its
    // references stay good.
    ErrorTrap trap(u"Search_CheckFile"_s, kModule,
        { debugRef(c.folder), debugRef(c.fileName), debugRef(c.fullPath), debugRef(c.size),
            debugRef(c.extension), debugRef(c.diskPath), debugRef(c.sizeKey), debugRef(c.key),
            debugRef(c.runningNr), debugRef(m_Counters.DupCount), debugRef(m_Counters.FilesizeAll) });
    trap.run([&] {
        // Each stage narrows the file down: admit it, key it, store it or
        // meet its partner, then put the match into its group.
        trap.at(10);
        splitName(c);
        trap.at(20);
        if (!measureCuts(c))
            return;
        trap.at(30);
        if (!admitByTrackLength(c))
            return;
        trap.at(40);
        if (!admitByLinks(c))
            return;
        buildKey(c);
        trap.at(50);
        fillRecord(c);

        trap.at(60);
        c.runningNr = KeysHaveRunningNumber(m_Settings) ? 1 : 0;
        // Each turn looks for one partner. Done ends the check, Again repeats the turn with the
        // same number, None moves to the next number, and a match goes on only if recordMatch asks
        // for more. Example: K1 holds a different file and K2 is free, so the first turn gives
        // None and the second stores the file as K2.
        for (;;) {
            FileInfoRecord partner;
            const Meeting met = meetPartner(trap, c, partner);
            if (met == Meeting::Done)
                return;
            if (met == Meeting::Again)
                continue;
            // Tested before the match is recorded, so nothing found while the search was being
            // stopped reaches the list.
            if (m_Run.State.load() == SearchStop)
                return;
            if (met == Meeting::None) {
                if (c.runningNr == 0)
                    return;
                ++c.runningNr;
                continue;
            }
            if (!recordMatch(trap, c, partner))
                return;
            ++c.runningNr;
        }
    });
}

// A member starts with an empty disk path, which is what ensureDiskCopy takes as the sign that it
// still has to be extracted. The extension keeps its case for the record; the lower-case form
// serves the comparisons with option names.
void DuplicateSearch::splitName(CheckedFile &c)
{
    if (c.walk && c.walk->split) {
        c.baseName = std::move(c.walk->baseName);
        c.extension = std::move(c.walk->extension);
    } else {
        splitFileName(c.fileName, c.extension, c.baseName);
    }
    c.diskPath = c.member ? QString() : c.fullPath;
    if (c.member && c.attributes == 0)
        c.attributes = 128;
    c.lowerExt = c.extension.toLower();
}

// Extracts a member at the first call and remembers the copy in the record and the disk path;
// later calls return at once, as they do for plain files. False means there is no file to read.
bool DuplicateSearch::ensureDiskCopy(CheckedFile &c)
{
    if (!c.diskPath.isEmpty())
        return true;
    QString prefix;
    if (!m_Archive
        || !m_Archive->Search_CheckandCreateTempFileFromArchive(c.folder, c.fullPath, c.fileName, c.size,
            prefix, true, m_Archive->Search_ArchiveItemBeingChecked()))
        return false;
    c.rec.ArchiveTempFileNr = prefix;
    c.diskPath = m_Settings.m_ZipTempPath + prefix + c.fileName;
    return true;
}

// Finds how many bytes at the start and end are metadata to be left out. False, which drops the
// file from the check, comes only from a member that could not be extracted; a failed measurement
// just leaves the file uncut.
bool DuplicateSearch::measureCuts(CheckedFile &c)
{
    const CompareSettings &s = m_Settings;
    const QString &lowerExt = c.lowerExt;
    bool measured = false;
    if (!s.m_Suche_Content || !hasCutOption(s, lowerExt)) {
        // nothing to measure
    } else if (s.IgnoreMP3Tags && lowerExt == u"mp3"_s) {
        if (!ensureDiskCopy(c))
            return false;
        measured = Search_CheckForMP3IDTag(c.cutStart, c.cutEnd, c.size, c.diskPath, m_Log);
    } else if (s.IgnoreExif && (lowerExt == u"jpeg"_s || lowerExt == u"jpg"_s || lowerExt == u"cr2"_s)) {
        if (!ensureDiskCopy(c))
            return false;
        measured = lowerExt == u"cr2"_s
            ? Search_GetExifDatablockSize_CR2(c.diskPath, c.cutStart, c.cutEnd, m_Log)
            : Search_GetExifDatablockSize(c.diskPath, c.cutStart, c.cutEnd, m_Log);
    } else if (s.IgnoreFlacMetadata && lowerExt == u"flac"_s) {
        if (!ensureDiskCopy(c))
            return false;
        measured = Search_CheckForFlacTag(c.cutStart, c.size, c.diskPath, m_Log);
        c.cutEnd = 0;
    }
    // Cuts measured on a file that has changed since the walk read its
    // size may pass its end: then the whole file is compared.
    if (!measured || c.cutStart < 0 || c.cutEnd < 0 || qint64(c.cutStart) + c.cutEnd > c.size)
        c.cutStart = c.cutEnd = 0;
    // The key uses the size without the cuts, so files differing only in their tags can meet.
    // Example: 5,000,000 bytes with 2,048 cut at the start and 128 at the end give 4,997,824.
    c.sizeKey = c.size - c.cutStart - c.cutEnd;
    return true;
}

bool DuplicateSearch::admitByTrackLength(CheckedFile &c)
{
    const CompareSettings &s = m_Settings;
    if (s.SearchMethod != 4)
        return true;
    // The slashes make the match cover a whole list entry: "/mp3/" is not found inside a longer
    // extension. The list needs a slash at both ends for its first and last entries to match.
    if (!s.AudioExt.contains(u'/' + c.lowerExt + u'/', Qt::CaseInsensitive))
        return false;
    // Without a media reader the length stays 0, and the file is then turned away below.
    if (m_Media)
        m_Media->GetMP3MediaInfo(c.fullPath, c.seconds, c.bitRate, c.samplingRate);
    // A length that could not be read matches nothing, under a
    // tolerance or not: files without one would all share a key.
    return c.seconds > 0;
}

// Admits a file only if it has at least two links, since one with a single name has no partner to
// find. The identity read here is kept for the record, which fillRecord completes later.
bool DuplicateSearch::admitByLinks(CheckedFile &c)
{
    if (m_Settings.SearchMethod != 5)
        return true;
    QString error;
    const qint32 links = xGetHardlinkCount2(c.fullPath, c.identity, error);
    if (!error.isEmpty() && m_Log)
        m_Log->LogProtokoll(error, true, false, true);
    if (links < 2)
        return false;
    // The key function takes a record, so a temporary one carries just the three identity numbers;
    // the real record is not filled yet.
    FileInfoRecord scratch;
    scratch.VolumeSerialNumber = c.identity.VolumeSerialNumber;
    scratch.FileIndexHigh = c.identity.FileIndexHigh;
    scratch.FileIndexLow = c.identity.FileIndexLow;
    c.identityKey = GetRecordFileIdentityKey(scratch);
    return true;
}

ComparisonKeyParts DuplicateSearch::keyPartsOf(const CheckedFile &c) const
{
    ComparisonKeyParts parts
        = keyParts(c.baseName, c.extension, c.sizeKey, c.dateModified, c.dateCreated, c.attributes);
    parts.identityKey = c.identityKey;
    parts.audioSeconds = c.seconds;
    if (c.walk) {
        parts.modifiedAt = c.walk->modifiedAt;
        parts.createdAt = c.walk->createdAt;
    }
    return parts;
}

void DuplicateSearch::buildKey(CheckedFile &c)
{
    const CompareSettings &s = m_Settings;
    // The announcement built the key from the same parts: a plain file
    // of the content method, nothing cut.
    if (!c.announcedKey.isEmpty() && !c.member && s.SearchMethod == 0 && c.sizeKey == c.size) {
        c.key = std::move(c.announcedKey);
        // Points into the walk entry, which lives until the check is over; the string itself is
        // not moved.
        c.announcedStoreKey = &c.walk->storeKey;
        // The ready key does not contain the name key in a usable form, and the record and the
        // partial-name comparison work with it separately.
        if (s.m_Suche_FileName)
            c.nameKey = NameKeyOf(c.baseName, s);
        // Checked in debug builds only: a key from the announcement must equal the one built here,
        // or the file would miss its partners.
        Q_ASSERT(c.key == ComparisonKeyOf(s, keyPartsOf(c)));
    } else {
        const ComparisonKeyParts parts = keyPartsOf(c);
        c.nameKey = parts.nameKey;
        c.key = ComparisonKeyOf(s, parts);
    }
}

void DuplicateSearch::fillRecord(CheckedFile &c)
{
    const CompareSettings &s = m_Settings;
    FileInfoRecord &rec = c.rec;
    c.source = s.SourceFolders.value(m_CurrentSourceNr);
    rec.SourceNr = m_CurrentSourceNr;
    rec.GroupID = -1;
    rec.NameKey = c.nameKey;
    rec.SizeKey = c.sizeKey;
    // The files of a folder come one after the other: they share one copy
    // of its path below the source (a copy each was most of a record).
    if (c.folder != m_LastFolder || c.source != m_LastFolderSource) {
        m_LastFolder = c.folder;
        m_LastFolderSource = c.source;
        // The path below the source: source "/data/" and folder "/data/music/" give "music/". A
        // folder outside the source keeps its full path. With the source written "/data", the
        // folder "/data/" leaves a lone "/", which becomes empty.
        m_LastRelativePath = c.folder.startsWith(c.source) ? c.folder.mid(c.source.size()) : c.folder;
        if (m_LastRelativePath == u"/"_s)
            m_LastRelativePath.clear();
    }
    rec.Path = m_LastRelativePath;
    // The base name is moved out here, so whatever needs it, above all buildKey, has to run
    // before.
    rec.Name = std::move(c.baseName);
    rec.Extension = c.extension;
    rec.ExtensionLength = qint32(c.extension.size());
    rec.SIZE = c.size;
    rec.Attributes = c.attributes;
    rec.DateLastModified = c.dateModified;
    rec.DateCreated = c.dateCreated;
    rec.ArchiveType = c.archiveKind;
    if (c.member) {
        rec.PathInsideZip = c.fullPath;
        // What tells the member from another item of its path when it is read as a partner.
        if (m_Archive)
            rec.ArchiveItem = m_Archive->Search_ArchiveItemBeingChecked();
    }
    rec.CutFromFileStart = c.cutStart;
    rec.CutFromFileEnd = c.cutEnd;
    rec.PicWidth = -1;
    rec.PicHeight = 0;
    // The identity is filled only by the hard link method and otherwise keeps its defaults.
    // Device, inode and times come from the walk, and only when it recorded an inode.
    if (!c.member) {
        rec.VolumeSerialNumber = c.identity.VolumeSerialNumber;
        rec.FileIndexHigh = c.identity.FileIndexHigh;
        rec.FileIndexLow = c.identity.FileIndexLow;
        rec.NumberOfLinks = c.identity.NumberOfLinks;
        if (c.walk && c.walk->inode != 0) {
            rec.WalkDevice = c.walk->device;
            rec.WalkInode = c.walk->inode;
            rec.WalkMtimeNs = c.walk->mtimeNs;
            rec.WalkCtimeNs = c.walk->ctimeNs;
        }
    }
    rec.AudioDuration = c.seconds;
    rec.AudioBitRate = c.bitRate;
    rec.AudioSamplingRate = c.samplingRate;
}

// Picks the way to look for a partner, and the order of the tests matters: similarity and
// tolerance methods come before the content options, and the exact key is what remains. An audio
// search with a tolerance of 0 falls through to the tests below.
DuplicateSearch::Meeting DuplicateSearch::meetPartner(
    ErrorTrap &trap, CheckedFile &c, FileInfoRecord &partner)
{
    const CompareSettings &s = m_Settings;
    if (s.SearchMethod == 2 || s.SearchMethod == 3) {
        trap.at(65);
        return meetSimilar(c, partner);
    }
    if (s.SearchMethod == 1 || (s.SearchMethod == 4 && s.AudioSeconds > 0)) {
        trap.at(70);
        return meetWithinTolerance(c, partner);
    }
    if (s.m_Suche_Content && stagedApplies()) {
        trap.at(80);
        // The staged match stores the file itself when it finds nothing, so a miss here is Done
        // and not None.
        return stagedMatch(c.key, c.rec, c.diskPath, partner, c.announcedStoreKey, c.walk) ? Meeting::Found
                                                                                           : Meeting::Done;
    }
    if (s.m_Suche_Content && c.runningNr == 1 && !c.byteWalk && ByteGroups::applies(s) && !m_StagedOff) {
        trap.at(80);
        return meetByBlocks(c, partner);
    }
    if (s.m_Suche_Content) {
        trap.at(80);
        return meetByContent(c, partner);
    }
    trap.at(90);
    return meetByKey(c, partner);
}

// Scans the collection because similar files do not share a key. In mode 2 the scan resumes behind
// the last partner: after one at position 4 it starts at 5, otherwise it would meet the same
// partner without end.
DuplicateSearch::Meeting DuplicateSearch::meetSimilar(CheckedFile &c, FileInfoRecord &partner)
{
    const CompareSettings &s = m_Settings;
    qint32 pos = -1;
    if (m_Collection.Count() > 0) {
        const qint32 from = s.SourceFolderCompareMode == 2 ? c.startPos : 1;
        pos = s.SearchMethod == 2 ? m_Pictures.Search_CompareSimilarPics(c.rec, partner, c.diskPath, from)
                                  : m_Audio.Search_CompareSimilarAudio(c.rec, partner, c.diskPath, from);
    }
    // The comparer has counted the dropped file as excluded.
    if (pos == -2)
        return Meeting::Done;
    if (pos > 0) {
        c.startPos = pos + 1;
        return Meeting::Found;
    }
    // Under a key of its own: the files-found counter.
    const QString own = c.key + QString::number(m_Counters.FilesFound);
    // Every file without a further partner must be stored, or later files could not meet it. If
    // the key is taken, a suffix is counted up until one is free: K17, K17_1, K17_2.
    QString storeKey = own;
    FileInfoRecord taken;
    for (qint32 k = 1; m_Collection.AddRecord(storeKey, c.rec, taken) == 0; ++k)
        storeKey = own + u'_' + QString::number(k);
    return Meeting::Done;
}

DuplicateSearch::Meeting DuplicateSearch::meetWithinTolerance(CheckedFile &c, FileInfoRecord &partner)
{
    const CompareSettings &s = m_Settings;
    const bool mode2 = s.SourceFolderCompareMode == 2;
    qint32 pos = -1;
    if (m_Collection.Count() > 0) {
        pos = s.SearchMethod == 1
            ? Search_ComparePartialName(c.rec, partner, c.nameKey, mode2 ? c.startPos : 1)
            : Search_CompareAudioSeconds(c.rec, partner, c.seconds, mode2 ? c.startPos : 1);
    }
    if (pos > 0) {
        c.startPos = pos + 1;
        return Meeting::Found;
    }
    FileInfoRecord taken;
    if (mode2) {
        // Takes the first free running number; the record returned for a taken key is of no
        // interest here.
        while (m_Collection.AddRecord(c.runningKey(), c.rec, taken) == 0)
            ++c.runningNr;
    } else {
        m_Collection.AddRecord(c.key, c.rec, taken);
    }
    return Meeting::Done;
}

DuplicateSearch::Meeting DuplicateSearch::meetByBlocks(CheckedFile &c, FileInfoRecord &partner)
{
    if (!m_ByteGroups)
        m_ByteGroups = std::make_unique<ByteGroups>(m_Settings, m_Collection, m_Content, m_Counters);
    switch (m_ByteGroups->match(c.key, c.rec, c.diskPath, partner, c.runningNr)) {
    case ByteGroups::Outcome::Stored:
    case ByteGroups::Outcome::Stopped:
        return Meeting::Done;
    case ByteGroups::Outcome::Walk:
        // Again keeps the running number, so the next turn starts with the same key but goes to
        // meetByContent.
        c.byteWalk = true;
        return Meeting::Again;
    case ByteGroups::Outcome::Matched:
        break;
    }
    return Meeting::Found;
}

DuplicateSearch::Meeting DuplicateSearch::meetByContent(CheckedFile &c, FileInfoRecord &partner)
{
    const CompareSettings &s = m_Settings;
    // A result other than 0 means the key was free and the file is now stored under it. With 0
    // nothing was stored, and partner holds the record that has the key.
    if (m_Collection.AddRecord(c.runningKey(), c.rec, partner) != 0)
        return Meeting::Done;
    bool candidate = true;
    if (s.SourceFolderCompareMode == 2 && partner.SourceNr == m_CurrentSourceNr)
        candidate = false;
    if (s.SourceFolderCompareMode == 3
        && (s.SourceFolders.value(partner.SourceNr) != c.source || partner.Path != c.rec.Path))
        candidate = false;
    bool found = false;
    if (candidate) {
        found = m_Content.Search_CompareContent(c.rec, partner, c.diskPath);
        // Only the partner is written back: the new file is not in the collection yet and takes
        // its checksum along when a later turn stores it.
        writeBack(partner);
    }
    return found ? Meeting::Found : Meeting::None;
}

DuplicateSearch::Meeting DuplicateSearch::meetByKey(CheckedFile &c, FileInfoRecord &partner)
{
    const CompareSettings &s = m_Settings;
    if (s.SourceFolderCompareMode == 2) {
        ++m_Counters.Comparisons;
        // Until it has a group the file tries to store itself. Once grouped it only looks up
        // further numbers and is not added; later files reach the group through its stored
        // partner.
        if (c.rec.GroupID == -1) {
            if (m_Collection.AddRecord(c.runningKey(), c.rec, partner) != 0)
                return Meeting::Done;
        } else {
            const qint32 node = m_Collection.ExistKey(c.runningKey());
            if (node == 0)
                return Meeting::Done;
            partner = m_Collection.GetRecord(node);
        }
        // A partner must come from another source, and two files that both have a group already
        // have nothing left to join.
        return partner.SourceNr != m_CurrentSourceNr && (partner.GroupID == -1 || c.rec.GroupID == -1)
            ? Meeting::Found
            : Meeting::None;
    }
    QString exactKey = c.key;
    // The collection compares keys without regard to case, so
    // the folder goes in a form in which case cannot meet.
    if (s.SourceFolderCompareMode == 3)
        exactKey += u'<' + QString::number(m_CurrentSourceNr) + u'>' + CaseExactKeyPart(c.rec.Path);
    ++m_Counters.Comparisons;
    if (m_Collection.AddRecord(exactKey, c.rec, partner) != 0)
        return Meeting::Done;
    return Meeting::Found;
}

// Puts a match into the list and tells checkFile whether to look for further partners. Outside
// mode 2 one match settles the file; in mode 2 it goes on, except in a content search, where
// joinFollowing takes in the rest.
bool DuplicateSearch::recordMatch(ErrorTrap &trap, CheckedFile &c, FileInfoRecord &partner)
{
    const CompareSettings &s = m_Settings;
    const bool mode2 = s.SourceFolderCompareMode == 2;
    FileInfoRecord &rec = c.rec;

    trap.at(100);
    if (s.ShowOnlyFilesWithoutDups) {
        if (positionOf(partner) > 0)
            m_Collection.SetGroupID(positionOf(partner), 1);
        if (c.runningNr > 0 && (s.m_Suche_Content || (mode2 && s.SearchMethod != 2 && s.SearchMethod != 3)))
            markFollowing(c.key, c.runningNr + 1, partner);
        return false;
    }

    trap.at(110);
    bool openedGroup = false;
    TreeListRowId group = 0;
    // The first match of both files opens a group with the partner as its first row. The new file
    // gets its row further down, so the partner stands above it.
    if (partner.GroupID == -1 && rec.GroupID == -1) {
        partner.GroupID = m_Rows.Search_AddNewGroup(group, partner);
        m_Collection.SetGroupID(positionOf(partner), partner.GroupID);
        m_Rows.Search_AddNodeFromCollection(partner, group);
        writeBack(partner);
        openedGroup = mode2;
    } else {
        // In mode 2 the new file may already have a group from an earlier partner while this one
        // has none; then the new file's group is used.
        group = m_Rows.groupRow(mode2 && partner.GroupID == -1 ? rec.GroupID : partner.GroupID);
    }
    if (!mode2) {
        m_Rows.Search_AddNodeFromCollection(rec, group);
        return false;
    }

    trap.at(120);
    // At most one side still lacks a group here and takes over that of the other. If both have
    // one, neither branch runs and the groups stay separate.
    if (partner.GroupID == -1) {
        partner.GroupID = rec.GroupID;
        m_Collection.SetGroupID(positionOf(partner), partner.GroupID);
        m_Rows.Search_AddNodeFromCollection(partner, group);
        writeBack(partner);
    } else if (rec.GroupID == -1) {
        rec.GroupID = partner.GroupID;
        m_Rows.Search_AddNodeFromCollection(rec, group);
        // Needed only for a group opened just now: the check ends after this match, and files
        // stored under higher numbers would otherwise stay outside.
        if (openedGroup && s.m_Suche_Content)
            joinFollowing(c.key, c.runningNr + 1, partner, group);
    }
    return !s.m_Suche_Content;
}

} // namespace velmor
