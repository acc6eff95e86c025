#include "search/compare/duplicatesearch.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/vbformat.h"
#include "platform/compat/vbround.h"
#include "platform/filequeries.h"
#include "platform/globals.h"
#include "platform/volumes.h"
#include "records/hashingstate.h"
#include "records/keytree.h"
#include "records/searchstate.h"
#include "records/textcompare.h"
#include "search/compare/archivetempfiles.h"
#include "search/compare/checkhandoff.h"
#include "search/compare/comparesettings.h"
#include "search/compare/comparisonkey.h"
#include "search/compare/contentreader.h"
#include "search/compare/mediafacts.h"
#include "search/compare/metadatablocks.h"
#include "search/compare/namekey.h"
#include "search/compare/searchlog.h"
#include "search/compare/searchprogress.h"

#include <QScopeGuard>

#include <cstdlib>
#include <cstring>
#include <new>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

const QString kModule = QStringLiteral("frmDupSearch");

bool intervalPassed(std::chrono::steady_clock::time_point last, double days, double fallbackDays)
{
    const double span = days > 0 ? days : fallbackDays;
    return std::chrono::steady_clock::now() - last >= std::chrono::duration<double>(span * 86400.0);
}

} // namespace

DuplicateSearch::DuplicateSearch(TreeListModel &grid, const CompareSettings &settings)
    : m_Settings(settings)
    , m_Rows(grid, settings, m_Counters)
    , m_Bytes(settings)
    , m_Content(settings, m_Counters, m_Bytes)
    , m_Context { .settings = settings,
        .collection = m_Collection,
        .counters = m_Counters,
        .currentSourceNr = m_CurrentSourceNr }
    , m_Pictures(m_Context)
    , m_Audio(m_Context)
{
    m_Context.betweenCandidates
        = [this](std::chrono::steady_clock::time_point &last) { comparerProgress(last); };
}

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

namespace {

// The extension after the last dot and the name in front of it; a name
// without extension is its own base name. Leading dots belong to the name
// (".bashrc" has none), as every Linux tool reads it.
void splitFileName(const QString &fileName, QString &extension, QString &baseName)
{
    qsizetype lead = 0;
    while (lead < fileName.size() && fileName.at(lead) == u'.')
        ++lead;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    extension = dot >= lead ? fileName.mid(dot + 1) : QString();
    baseName = extension.isEmpty() ? fileName : fileName.left(dot);
}

bool hasCutOption(const CompareSettings &s, const QString &lowerExt)
{
    return (s.IgnoreMP3Tags && lowerExt == u"mp3"_s)
        || (s.IgnoreExif && (lowerExt == u"jpeg"_s || lowerExt == u"jpg"_s || lowerExt == u"cr2"_s))
        || (s.IgnoreFlacMetadata && lowerExt == u"flac"_s);
}

} // namespace

ComparisonKeyParts DuplicateSearch::keyParts(const QString &baseName, const QString &extension,
    qint64 sizeKey, double dateModified, double dateCreated, qint32 attributes) const
{
    return keyParts(baseName, extension, sizeKey, dateModified, dateCreated, attributes, m_CurrentSourceNr);
}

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

void DuplicateSearch::setContentReader(ContentReader *reader)
{
    m_Content.setReader(reader);
}

int DuplicateSearch::busyWorkers() const
{
    return m_Prefetch ? m_Prefetch->busyWorkers() : 0;
}

void DuplicateSearch::enableFingerprintsAhead(int threads)
{
    m_Context.fingerprints = nullptr;
    m_Fingerprints.reset();
    if (m_Settings.SearchMethod != 2 || threads < 1)
        return;
    // A large picture decodes into tens of megabytes: a few at a time.
    constexpr int kMostThreads = 8;
    m_Fingerprints = std::make_unique<FingerprintsAhead>(
        SimilarPictures::aheadSetup(m_Settings), std::min(threads, kMostThreads));
    m_Context.fingerprints = m_Fingerprints.get();
}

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
}

DuplicateSearch::AheadKey &DuplicateSearch::aheadFor(size_t hash)
{
    if ((size_t(m_AheadCount) + 1) * 2 > m_AheadSlots.size())
        RehashSlots(m_AheadSlots, std::max<size_t>(64, m_AheadSlots.size() * 2));
    const size_t mask = m_AheadSlots.size() - 1;
    size_t i = hash & mask;
    for (;; i = (i + 1) & mask) {
        const AheadSlot &slot = m_AheadSlots[i];
        if (slot.index == 0)
            break;
        if (slot.hash == hash)
            return m_AheadKeys[qsizetype(slot.index - 1)];
    }
    m_AheadKeys.ensure(qsizetype(m_AheadCount) + 1);
    m_AheadSlots[i] = { hash, ++m_AheadCount };
    return m_AheadKeys[qsizetype(m_AheadCount - 1)];
}

void DuplicateSearch::growStagedSlots(size_t keys)
{
    // At most half full.
    size_t size = 1024;
    while (size < keys * 2)
        size *= 2;
    if (size <= m_StagedSlots.size())
        return;
    RehashSlots(m_StagedSlots, size);
}

void DuplicateSearch::prefetchFor(const WalkFile &file) const
{
    // Only the key's units are read, not its count: the string was made on the
    // announcing thread.
    if (file.key.isEmpty() || m_StagedOff)
        return;
    if (!m_StagedSlots.empty())
        __builtin_prefetch(&m_StagedSlots[file.keyHash & (m_StagedSlots.size() - 1)]);
    if (!file.storeKey.isEmpty())
        m_Collection.prefetchKeyHash(file.storeKeyHash);
}

qsizetype DuplicateSearch::findStaged(const StagedName &name, quint32 hash) const
{
    if (m_StagedSlots.empty())
        return -1;
    const size_t mask = m_StagedSlots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const StagedSlot &slot = m_StagedSlots[i];
        if (slot.index == 0)
            return -1;
        if (slot.hash == hash && m_StagedNames[slot.index - 1] == name)
            return qsizetype(slot.index - 1);
    }
}

DuplicateSearch::StagedKey &DuplicateSearch::addStaged(StagedName &&name, quint32 hash)
{
    if ((m_StagedKeys.size() + 1) * 2 > m_StagedSlots.size())
        growStagedSlots(m_StagedKeys.size() + 1);
    m_StagedNames.push_back(std::move(name));
    m_StagedKeys.emplace_back();
    const size_t mask = m_StagedSlots.size() - 1;
    size_t i = hash & mask;
    while (m_StagedSlots[i].index != 0)
        i = (i + 1) & mask;
    m_StagedSlots[i] = { hash, quint32(m_StagedKeys.size()) };
    return m_StagedKeys.back();
}

void DuplicateSearch::enableChecksumPrefetch(int threads)
{
    enableFingerprintsAhead(threads);
    const HashingState &hashing = CurrentHashingState();
    m_Content.setPrefetch(nullptr);
    m_Prefetch.reset();
    if (m_Settings.SearchMethod != 0 || !m_Settings.m_Suche_Content || m_Settings.ContentCompareMode < 1
        || m_Settings.ContentCompareMode > 5 || hashing.HashLength <= 0 || threads < 1)
        return;
    // A network share, a removable or an optical drive is read by one
    // thread at a time: parallel reads only make its head seek.
    for (const QString &folder : m_Settings.SourceFolders) {
        const qint32 type = GetDriveTypeOfPath(folder.isEmpty() ? QStringLiteral("/") : folder);
        if (type == DRIVE_REMOTE || type == DRIVE_REMOVABLE || type == DRIVE_CDROM)
            threads = 1;
    }
    m_Prefetch = std::make_unique<ChecksumPrefetch>(m_Content.reader(), threads, m_Content.firstBlockSize());
    m_Content.setPrefetch(m_Prefetch.get());
}

bool DuplicateSearch::announcedReady(const QString &fullPath)
{
    return !m_Prefetch || m_Prefetch->settled(fullPath);
}

bool DuplicateSearch::announcedReady(const WalkFile &file)
{
    // A file its announcement asked nothing for is stored unread (the first
    // of its key) or hashed by the check itself: nothing to wait for.
    if (m_Fingerprints && file.archiveKind == 0)
        return m_Fingerprints->ready(file.fullPath);
    if (!m_Prefetch || file.archiveKind != 0 || !file.asked)
        return true;
    return file.ticket ? m_Prefetch->settled(*file.ticket) : m_Prefetch->settled(file.fullPath);
}

void DuplicateSearch::submitAnnounced()
{
    if (m_Prefetch)
        m_Prefetch->submit();
}

bool DuplicateSearch::stagedApplies() const
{
    const CompareSettings &s = m_Settings;
    return !m_StagedOff && s.SearchMethod == 0 && s.m_Suche_Content && s.ContentCompareMode >= 1
        && s.ContentCompareMode <= 5 && s.SourceFolderCompareMode != 2 && !s.ShowOnlyFilesWithoutDups
        && CurrentHashingState().HashLength > 0;
}

std::shared_ptr<ChecksumPrefetch::Job> DuplicateSearch::activateAhead(AheadKey &a, const QString &group,
    const QString &path, qint64 size, double dateModified, qint32 sourceNr, bool *storeMiss, bool ticketOnly,
    WalkFile *own, const WalkFile *who)
{
    if (!stagedApplies()) {
        m_Prefetch->requestWhole(path);
        return {};
    }
    FileInfoRecord probe;
    probe.SIZE = probe.SizeKey = size;
    probe.DateLastModified = dateModified;
    probe.SourceNr = sourceNr;
    if (who && who->inode != 0) {
        probe.WalkDevice = who->device;
        probe.WalkInode = who->inode;
        probe.WalkMtimeNs = who->mtimeNs;
        probe.WalkCtimeNs = who->ctimeNs;
    }
    // What the store keeps spares the file any read. A checksum kept without
    // its first block's digest leaves its partners to be told apart by their
    // whole checksums; with it, they are staged as any.
    bool firstStored = false;
    const bool wholeStored = m_Content.askStoreAhead(path, std::move(probe), storeMiss != nullptr,
        &firstStored, own ? &own->storedChecksum : nullptr, own ? &own->storedFirst : nullptr);
    if (own)
        own->storeHit = wholeStored || firstStored;
    if (wholeStored || firstStored) {
        if (wholeStored && !firstStored && size > ChecksumPrefetch::kFirstBlock && !a.wholeAll) {
            a.wholeAll = true;
            m_Prefetch->wholeForGroup(group);
        }
        return {};
    }
    if (storeMiss && m_Settings.UseDatabase)
        *storeMiss = true;
    if (a.wholeAll) {
        m_Prefetch->requestWhole(path);
        return {};
    }
    // A request whose ticket reaches the check is taken by it; the first of a
    // key is taken by its path when a later file resolves it.
    return m_Prefetch->requestFirst(path, group, !ticketOnly);
}

QString DuplicateSearch::announce(const QString &folder, const QString &fileName, const QString &fullPath,
    qint64 size, double dateModified, double dateCreated, qint32 attributes, quint8 archiveKind)
{
    WalkFile f;
    f.folder = folder;
    f.fileName = fileName;
    f.fullPath = fullPath;
    f.size = size;
    f.dateModified = dateModified;
    f.dateCreated = dateCreated;
    f.attributes = attributes;
    f.archiveKind = archiveKind;
    f.sourceNr = m_CurrentSourceNr;
    // The check of this call finds its request by the path.
    announce(f, false);
    return f.key;
}

void DuplicateSearch::announce(WalkFile &f, bool ticketTravels)
{
    f.key.clear();
    f.storeKey.clear();
    f.keyHash = f.storeKeyHash = 0;
    f.ticket.reset();
    f.asked = f.storeMiss = f.storeHit = false;
    f.storedChecksum.clear();
    f.storedFirst.clear();
    f.split = false;
    if (m_Fingerprints && f.archiveKind == 0 && f.size > 0 && !f.fullPath.isEmpty())
        m_Fingerprints->ask(f.fullPath);
    if (!m_Prefetch || f.archiveKind != 0 || f.size <= 0)
        return;
    QString &extension = f.extension, &baseName = f.baseName;
    splitFileName(f.fileName, extension, baseName);
    f.split = true;
    // Files whose cut regions are measured first are hashed the usual way.
    if (hasCutOption(m_Settings, extension.toLower()))
        return;
    ComparisonKeyParts parts
        = keyParts(baseName, extension, f.size, f.dateModified, f.dateCreated, f.attributes, f.sourceNr);
    parts.modifiedAt = f.modifiedAt;
    parts.createdAt = f.createdAt;
    const QString key = ComparisonKeyOf(m_Settings, parts);
    const QString group = m_Settings.SourceFolderCompareMode == 3 ? key + QChar(1) + f.folder : key;
    f.key = key;
    // Folded here, as the collection would fold it: the check then stores
    // the first file of a key without building its key.
    f.storeKey = KeyTree::fold(key) + u'1';
    f.keyHash = stagedHashOf(key);
    f.storeKeyHash = CStringCollection2::KeyHash(f.storeKey);
    AheadKey &a = aheadFor(qHash(group));
    ++a.count;
    if (a.count == 1) {
        // Most keys never meet a second file: their first is kept as its
        // folder (shared by the folder's files) and name, not a path of its own.
        const qsizetype folderLength = f.fullPath.size() - f.fileName.size() - 1;
        if (folderLength == f.folder.size() && f.fullPath.at(folderLength) == u'/'
            && f.fullPath.startsWith(f.folder) && f.fullPath.endsWith(f.fileName)) {
            a.firstFolder = f.folder;
            a.firstName = f.fileName;
            a.firstSplit = true;
        } else {
            a.firstName = f.fullPath;
        }
        a.size = f.size;
        a.dateModified = f.dateModified;
        a.firstDevice = f.device;
        a.firstInode = f.inode;
        a.firstMtimeNs = f.mtimeNs;
        a.firstCtimeNs = f.ctimeNs;
        return;
    }
    if (a.count == 2) {
        const QString firstPath = a.firstSplit ? a.firstFolder + u'/' + a.firstName : a.firstName;
        a.firstFolder = a.firstName = QString();
        const WalkFile first = firstOf(a);
        activateAhead(
            a, group, firstPath, a.size, a.dateModified, f.sourceNr, nullptr, false, nullptr, &first);
    }
    f.ticket = activateAhead(a, group, f.fullPath, f.size, f.dateModified, f.sourceNr, &f.storeMiss,
        ticketTravels, ticketTravels ? &f : nullptr, &f);
    f.asked = true;
}

WalkFile DuplicateSearch::firstOf(const AheadKey &a)
{
    WalkFile f;
    f.device = a.firstDevice;
    f.inode = a.firstInode;
    f.mtimeNs = a.firstMtimeNs;
    f.ctimeNs = a.firstCtimeNs;
    return f;
}

QByteArray DuplicateSearch::tagOf(const FileInfoRecord &r) const
{
    if (m_Settings.SourceFolderCompareMode != 3)
        return {};
    // Raw UTF-16, so that names that are not UTF-8 keep their folders apart.
    const QString folder = m_Settings.SourceFolders.value(r.SourceNr) + QChar(1) + r.Path;
    return QByteArray(reinterpret_cast<const char *>(folder.utf16()), folder.size() * 2);
}

namespace {

QByteArray identityOf(const FileInfoRecord &r)
{
    QByteArray id(12, Qt::Uninitialized);
    std::memcpy(id.data(), &r.VolumeSerialNumber, 4);
    std::memcpy(id.data() + 4, &r.FileIndexHigh, 4);
    std::memcpy(id.data() + 8, &r.FileIndexLow, 4);
    return id;
}

// An index key: the digest, and the folder's tag in mode 3. Without a tag the
// digest itself (a shared copy, not a new array per look-up).
QByteArray tagged(const QByteArray &digest, const QByteArray &tag)
{
    return tag.isEmpty() ? digest : digest + tag;
}

QByteArray checksumPart(const FileInfoRecord &r, qint32 length)
{
    const QByteArray slot = r.hashSlot(0);
    return slot.size() <= length ? slot : slot.left(length);
}

// A folded collection key with the running number nr in place of the
// number 1 its last character is; in one allocation.
QString numberedKey(const QString &storeKey, qint32 nr)
{
    char16_t digits[12];
    int n = 0;
    do {
        digits[n++] = char16_t(u'0' + nr % 10);
        nr /= 10;
    } while (nr > 0);
    const qsizetype base = storeKey.size() - 1;
    QString key(base + n, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(key.data());
    std::memcpy(out, storeKey.utf16(), size_t(base) * sizeof(char16_t));
    for (int i = 0; i < n; ++i)
        out[base + i] = digits[n - 1 - i];
    return key;
}

void keepSmallest(SmallIndex<qint32> &index, const QByteArray &key, qint32 nr)
{
    qint32 &v = index[key];
    if (v == 0 || nr < v)
        v = nr;
}

} // namespace

DuplicateSearch::IndexedParts DuplicateSearch::indexedParts(
    const FileInfoRecord &r, int stage, const QByteArray &tag) const
{
    IndexedParts parts;
    if (m_Settings.DontCompareHardlinks && r.ArchiveType == 0 && r.NumberOfLinks > 1)
        parts.identity = identityOf(r) + tag;
    if (ContentComparer::Stage(stage) == ContentComparer::Stage::Whole)
        parts.whole = checksumPart(r, CurrentHashingState().HashLength);
    return parts;
}

void DuplicateSearch::indexRecord(
    StagedKey &k, qint32 nr, const FileInfoRecord &r, int stage, const QByteArray &first)
{
    const QByteArray tag = tagOf(r);
    indexParts(k, nr, tag, indexedParts(r, stage, tag), stage, first);
}

void DuplicateSearch::indexParts(StagedKey &k, qint32 nr, const QByteArray &tag, const IndexedParts &parts,
    int stage, const QByteArray &first)
{
    if (m_Settings.SourceFolderCompareMode == 3)
        keepSmallest(k.firstOfTag, tag, nr);
    if (!parts.identity.isEmpty())
        keepSmallest(k.byIdentity, parts.identity, nr);
    const auto st = ContentComparer::Stage(stage);
    if (st == ContentComparer::Stage::Whole) {
        keepSmallest(k.byWhole, tagged(parts.whole, tag), nr);
        if (first.isEmpty())
            k.wholeOnly = true;
    }
    // A file whose first block was all of it is found by its checksum: a
    // file known by its first block alone is longer, so never its equal.
    if (st == ContentComparer::Stage::First && !first.isEmpty()) {
        k.byFirst[tagged(first, tag)].push_back(nr);
        k.firstOnly.push_back(nr);
    }
}

void DuplicateSearch::resolveStored(StagedKey &k, qint32 nr)
{
    const qint32 node = k.nodes[size_t(nr - 1)];
    FileInfoRecord r = m_Collection.GetRecord(node);
    QString path = m_Content.diskPathOf(r);
    QByteArray first;
    ContentComparer::Stage st = m_Content.firstStage(r, path, true, first);
    writeBack(r);
    // A checksum and a first-block digest kept from a past search: indexed as
    // the first block read now would be (the checksum spares the read later).
    if (st == ContentComparer::Stage::Whole && !first.isEmpty() && r.SizeKey > ChecksumPrefetch::kFirstBlock)
        st = ContentComparer::Stage::First;
    if (st == ContentComparer::Stage::Interrupted) {
        k.unresolved[tagOf(r)].push_back(nr);
        return;
    }
    indexRecord(k, nr, r, int(st), first);
}

void DuplicateSearch::notePastFirst(qint32 node)
{
    if (node < 0)
        return;
    if (size_t(node) >= m_PastFirst.size())
        m_PastFirst.resize(size_t(node) + 1, false);
    if (!m_PastFirst[size_t(node)]) {
        m_PastFirst[size_t(node)] = true;
        ++m_Counters.PastFirstBlock;
    }
}

void DuplicateSearch::promote(StagedKey &k, qint32 nr)
{
    const qint32 node = k.nodes[size_t(nr - 1)];
    if (m_Collection.HaveErrorMessage(node))
        return;
    notePastFirst(node);
    const qint32 hashLength = CurrentHashingState().HashLength;
    // Made already (most often): read the checksum, not the whole record.
    if (m_Collection.HashCreated(node, 0) && m_Settings.SourceFolderCompareMode != 3) {
        const QByteArray slot = m_Collection.HashArray(node, 0);
        keepSmallest(k.byWhole, slot.size() <= hashLength ? slot : slot.left(hashLength), nr);
        return;
    }
    FileInfoRecord r = m_Collection.GetRecord(node);
    if (!r.HashCreated[0]) {
        QString path = m_Content.diskPathOf(r);
        const bool made = m_Content.makeWhole(r, path);
        writeBack(r);
        if (!made)
            return;
    }
    keepSmallest(k.byWhole, tagged(checksumPart(r, hashLength), tagOf(r)), nr);
}

void DuplicateSearch::stagedPartner(qint32 at, FileInfoRecord &partner) const
{
    // A partner in a group already gives the match nothing but its group
    // (staged, no mode puts it anywhere else): its record is not made.
    const qint32 group = m_Collection.GroupID(at);
    if (group == -1) {
        partner = m_Collection.GetRecord(at);
        return;
    }
    partner = FileInfoRecord();
    partner.RecordId = m_Collection.RecordId(at);
    partner.NodeNr = m_Collection.NodeOfRecordId(partner.RecordId);
    partner.GroupID = group;
}

bool DuplicateSearch::stagedMatch(const QString &key, FileInfoRecord &rec, QString &diskPath,
    FileInfoRecord &partner, const QString *storeKey, const WalkFile *announced)
{
    using Stage = ContentComparer::Stage;
    const bool mode3 = m_Settings.SourceFolderCompareMode == 3;
    // A key met before holds its first file already: no need to ask the
    // collection (nothing is removed while content is compared).
    StagedName name(key);
    // The announcement hashed the key it built (the one taken over here).
    const bool hashed = announced && storeKey == &announced->storeKey && !storeKey->isEmpty();
    const quint32 nameHash = hashed ? announced->keyHash : stagedHashOf(key);
    Q_ASSERT(nameHash == stagedHashOf(key));
    const qsizetype found = findStaged(name, nameHash);
    const bool opened = found < 0;
    FileInfoRecord first;
    StagedKey *kp = opened ? nullptr : &m_StagedKeys[size_t(found)];
    if (opened) {
        // A file of a new key is stored and done with: it moves in (the
        // record is left alone when the key is taken). The collection folds
        // keys, so the folded key stores the same and is kept as it is.
        const QString firstKey = storeKey && !storeKey->isEmpty() ? *storeKey : KeyTree::fold(key) + u'1';
        qint32 firstNode = 0;
        const qint32 added = hashed
            ? m_Collection.AddRecordOrFind(firstKey, announced->storeKeyHash, std::move(rec), firstNode)
            : m_Collection.AddRecordOrFind(firstKey, std::move(rec), firstNode);
        if (added != 0)
            return false;
        kp = &addStaged(std::move(name), nameHash);
        kp->storeKey = firstKey;
        kp->nodes.push_back(firstNode);
        // Only the hard-link check and the folders of mode 3 read the first
        // file's record here.
        if (m_Settings.DontCompareHardlinks || mode3)
            first = m_Collection.Record(m_Collection.PositionOfNode(firstNode));
        else
            kp->unresolved[QByteArray()].push_back(1);
    }
    StagedKey &k = *kp;
    if (opened && (m_Settings.DontCompareHardlinks || mode3)) {
        // The first file of the key was stored without being looked at: its
        // identity now, its content when a candidate needs it.
        if (m_Settings.DontCompareHardlinks && first.ArchiveType == 0 && first.NumberOfLinks == 0) {
            QString why;
            xGetHardlinkCount2(m_Content.diskPathOf(first), first, why);
            if (!why.isEmpty() && m_Log)
                m_Log->LogProtokoll(why, true, false, true);
            writeBack(first);
        }
        const QByteArray firstTag = tagOf(first);
        k.unresolved[firstTag].push_back(1);
        if (mode3)
            keepSmallest(k.firstOfTag, firstTag, 1);
        if (m_Settings.DontCompareHardlinks && first.ArchiveType == 0 && first.NumberOfLinks > 1)
            keepSmallest(k.byIdentity, identityOf(first) + firstTag, 1);
    }

    const QByteArray tag = tagOf(rec);
    const qint32 firstNr = mode3 ? k.firstOfTag.value(tag, 0) : 1;
    // Files of nothing (or nothing but cut tags) are equal without a read.
    if (rec.SizeKey == 0 && firstNr != 0) {
        ++m_Counters.Comparisons;
        notePastFirst(k.nodes[size_t(firstNr - 1)]);
        ++m_Counters.PastFirstBlock;
        stagedPartner(k.nodes[size_t(firstNr - 1)], partner);
        return true;
    }
    const qint32 hashLength = CurrentHashingState().HashLength;
    qint32 byIdentity = 0;
    if (m_Settings.DontCompareHardlinks && rec.ArchiveType == 0) {
        if (rec.NumberOfLinks == 0) {
            QString why;
            xGetHardlinkCount2(diskPath, rec, why);
            if (!why.isEmpty() && m_Log)
                m_Log->LogProtokoll(why, true, false, true);
        }
        if (rec.NumberOfLinks > 1)
            byIdentity = k.byIdentity.value(identityOf(rec) + tag, 0);
    }

    qint32 match = 0;
    Stage st = Stage::Interrupted;
    QByteArray firstDigest;
    bool pastFirst = false; // this file's content was needed past its first block
    // A second name of the first candidate is its partner without a read.
    if (byIdentity == 0 || byIdentity != firstNr) {
        // Candidates stored without being looked at (the first of the key; in
        // mode 3 the first of a folder) are looked at now, the others stay unread.
        if (Numbers nrs; k.unresolved.take(tag, nrs)) {
            for (qint32 nr : nrs)
                resolveStored(k, nr);
        }
        if (SearchState.load() == SearchStop)
            return false;
        if (firstNr != 0)
            st = m_Content.firstStage(rec, diskPath, false, firstDigest);
        const auto whole = [&] {
            pastFirst = true;
            if (m_Content.makeWhole(rec, diskPath))
                return Stage::Whole;
            return rec.HaveErrorMessage ? Stage::Error : Stage::Interrupted;
        };
        if (st == Stage::First && k.wholeOnly) {
            st = whole();
        } else if (st == Stage::First) {
            const Numbers *candidates = k.byFirst.find(tagged(firstDigest, tag));
            if (candidates && !candidates->empty()) {
                const Numbers same = *candidates;
                m_Counters.Comparisons += qint64(same.size());
                for (qint32 nr : same)
                    promote(k, nr);
                st = whole();
            }
        } else if (st == Stage::Whole && !firstDigest.isEmpty()
            && rec.SizeKey > ChecksumPrefetch::kFirstBlock) {
            // Both kept from a past search: met as its first block would meet them.
            const Numbers *candidates = k.byFirst.find(tagged(firstDigest, tag));
            const bool none = !candidates || candidates->empty();
            if (none && !k.wholeOnly) {
                st = Stage::First; // nothing to meet: indexed as a first block that met none
            } else {
                // Files known by their checksum alone (members) have no first block to meet.
                pastFirst = true;
                if (!none) {
                    const Numbers same = *candidates;
                    m_Counters.Comparisons += qint64(same.size());
                    for (qint32 nr : same)
                        promote(k, nr);
                }
            }
        } else if (st == Stage::Whole && firstDigest.isEmpty() && !k.firstOnly.empty()) {
            // Known by its checksum alone: any file known by its first block may equal it.
            const std::vector<qint32> pending = std::move(k.firstOnly);
            k.firstOnly.clear();
            for (qint32 nr : pending)
                promote(k, nr);
        }
        if (st == Stage::Whole) {
            match = k.byWhole.value(tagged(checksumPart(rec, hashLength), tag), 0);
            if (match != 0)
                ++m_Counters.Comparisons;
        }
    }
    if (byIdentity != 0 && (match == 0 || byIdentity < match))
        match = byIdentity;
    if (SearchState.load() == SearchStop)
        return false;
    if (match != 0) {
        notePastFirst(k.nodes[size_t(match - 1)]);
        ++m_Counters.PastFirstBlock;
        stagedPartner(k.nodes[size_t(match - 1)], partner);
        return true;
    }

    const qint32 nr = qint32(k.nodes.size()) + 1;
    FileInfoRecord taken;
    // What the index takes of the file, before it moves in: the collection
    // stores it as it is, and reading it back there would copy it out again.
    const IndexedParts parts = indexedParts(rec, int(st), tag);
    // The file is done with once stored: it moves in.
    // The file's own folded key (from its announcement) is the key's, and at hand.
    const QString &baseKey = storeKey && !storeKey->isEmpty() ? *storeKey : k.storeKey;
    const qint32 node = m_Collection.AddRecord(numberedKey(baseKey, nr), std::move(rec), taken);
    if (node == 0)
        return false; // the running number was taken outside the index: cannot happen
    k.nodes.push_back(node);
    if (pastFirst)
        notePastFirst(node);
    if (st == Stage::Interrupted) {
        k.unresolved[tag].push_back(nr);
        // Its identity is known already; only its content waits.
        if (!parts.identity.isEmpty())
            keepSmallest(k.byIdentity, parts.identity, nr);
        if (mode3)
            keepSmallest(k.firstOfTag, tag, nr);
    } else {
        indexParts(k, nr, tag, parts, int(st), firstDigest);
    }
    return false;
}

bool DuplicateSearch::sourceConditionHolds(const FileInfoRecord &q, const FileInfoRecord &r) const
{
    switch (m_Settings.SourceFolderCompareMode) {
    case 1:
        return q.SourceNr == m_CurrentSourceNr;
    case 2:
        return q.SourceNr != m_CurrentSourceNr;
    case 3:
        return m_Settings.SourceFolders.value(q.SourceNr) == m_Settings.SourceFolders.value(r.SourceNr)
            && q.Path == r.Path;
    default:
        return true;
    }
}

void DuplicateSearch::innerLoopProgress()
{
    if (m_Progress) {
        if (intervalPassed(m_LastRefresh, g_RefreshInterval, 0.000011574)) {
            m_Progress->showProgress();
            m_LastRefresh = std::chrono::steady_clock::now();
        } else if (m_Progress->hasPendingInput()) {
            m_Progress->doEvents();
        }
        if (SearchState.load() == SearchPaused)
            m_Progress->pause();
    }
}

void DuplicateSearch::comparerProgress(std::chrono::steady_clock::time_point &lastRefresh)
{
    if (!m_Progress)
        return;
    if (intervalPassed(lastRefresh, g_RefreshIntervalLong, 0.000017361)) {
        m_Progress->showProgress2();
        m_Progress->setCount(SearchProgress::lblVergleiche, m_Counters.Comparisons);
        lastRefresh = std::chrono::steady_clock::now();
    } else if (m_Progress->hasPendingInput()) {
        m_Progress->doEvents();
    }
    if (SearchState.load() == SearchPaused)
        m_Progress->pause();
}

qint32 DuplicateSearch::Search_ComparePartialName(
    FileInfoRecord &r, FileInfoRecord &q, const QString &nameKey, qint32 start)
{
    const qint32 last = m_Collection.Count();
    qint32 pos = start;
    ErrorTrap trap(QStringLiteral("Search_ComparePartialName"), kModule,
        { debugRef(pos), debugRef(last), debugRef(start), debugRef(nameKey) });
    qint32 found = -1;
    trap.run([&] {
        if (r.GroupID != -1 && !r.IsReferenceFile)
            return;
        auto lastRefresh = std::chrono::steady_clock::now();
        for (; pos <= last; ++pos) {
            q = m_Collection.GetRecord(pos);
            const bool candidate = q.GroupID == -1 || (q.IsReferenceFile && !r.IsReferenceFile);
            if (candidate && sourceConditionHolds(q, r)) {
                ++m_Counters.Comparisons;
                const double value
                    = CompareTexts(m_Settings.PartialFilenameCompareMethod, q.NameKey, nameKey);
                if (value >= m_Settings.PartialFilenameComparePercent) {
                    if (q.GroupID == -1) {
                        q.IsReferenceFile = true;
                        q.PercentMatch = 100;
                        m_Collection.SetIsReferenceFile(pos, true);
                        m_Collection.SetPercentMatch(pos, 100);
                    }
                    r.PercentMatch = quint8(RoundHalfEvenToInt32(value * 100.0));
                    found = pos;
                    return;
                }
            }
            comparerProgress(lastRefresh);
            if (SearchState.load() == SearchStop)
                return;
        }
    });
    return found;
}

qint32 DuplicateSearch::Search_CompareAudioSeconds(
    FileInfoRecord &r, FileInfoRecord &q, qint32 seconds, qint32 start)
{
    const qint32 last = m_Collection.Count();
    qint32 pos = start;
    qint32 found = -1;
    ErrorTrap trap(QStringLiteral("Search_CompareAudioSeconds"), kModule,
        { debugRef(pos), debugRef(last), debugRef(start) });
    trap.run([&] {
        if (r.GroupID != -1 && !r.IsReferenceFile)
            return;
        auto lastRefresh = std::chrono::steady_clock::now();
        for (; pos <= last; ++pos) {
            q = m_Collection.GetRecord(pos);
            const bool candidate = q.GroupID == -1 || (q.IsReferenceFile && !r.IsReferenceFile);
            if (candidate && sourceConditionHolds(q, r)
                && (!m_Settings.AudioOnlySameFileType || q.Extension == r.Extension)
                && (!m_Settings.AudioOnlySameFileName || q.Name == r.Name)) {
                ++m_Counters.Comparisons;
                const qint64 difference = q.AudioDuration > 0 && seconds > 0
                    ? std::abs(qint64(q.AudioDuration) - seconds)
                    : qint64(m_Settings.AudioSeconds) + 1;
                if (difference <= m_Settings.AudioSeconds) {
                    if (q.GroupID == -1) {
                        q.IsReferenceFile = true;
                        m_Collection.SetIsReferenceFile(pos, true);
                    }
                    found = pos;
                    return;
                }
            }
            comparerProgress(lastRefresh);
            if (SearchState.load() == SearchStop)
                return;
        }
    });
    return found;
}

bool DuplicateSearch::compareNeighbour(FileInfoRecord &candidate, FileInfoRecord &partner)
{
    QString path = m_Content.diskPathOf(candidate);
    if (candidate.ArchiveType != 0 && path.isEmpty())
        path = m_Settings.SourceFolders.value(candidate.SourceNr)
            + m_Collection.GetPathWithFileName(candidate.NodeNr);
    const bool equal = m_Content.Search_CompareContent(candidate, partner, path);
    writeBack(candidate);
    writeBack(partner);
    return equal;
}

void DuplicateSearch::joinFollowing(
    const QString &key, qint32 from, FileInfoRecord &partner, TreeListRowId group)
{
    for (qint32 n = from;; ++n) {
        const qint32 node = m_Collection.ExistKey(key + QString::number(n));
        if (node == 0)
            break;
        FileInfoRecord other = m_Collection.GetRecord(node);
        if (!other.HaveErrorMessage && other.GroupID == -1 && compareNeighbour(other, partner)) {
            other.GroupID = partner.GroupID;
            m_Rows.Search_AddNodeFromCollection(other, group);
            writeBack(other);
        }
        innerLoopProgress();
        if (SearchState.load() == SearchStop)
            break;
    }
    m_LastRefresh = {};
}

void DuplicateSearch::markFollowing(const QString &key, qint32 from, FileInfoRecord &partner)
{
    for (qint32 n = from;; ++n) {
        const qint32 node = m_Collection.ExistKey(key + QString::number(n));
        if (node == 0)
            break;
        FileInfoRecord other = m_Collection.GetRecord(node);
        if (m_Settings.m_Suche_Content) {
            if (!other.HaveErrorMessage && compareNeighbour(other, partner))
                m_Collection.SetGroupID(node, 1);
        } else {
            m_Collection.SetGroupID(node, 1);
        }
        innerLoopProgress();
        if (SearchState.load() == SearchStop)
            break;
    }
}

void DuplicateSearch::Search_CheckFile(const QString &folder, const QString &fileName,
    const QString &fullPath, qint64 size, double dateModified, double dateCreated, qint32 &attributes,
    quint8 archiveKind)
{
    try {
        checkFile(
            folder, fileName, fullPath, size, dateModified, dateCreated, attributes, archiveKind, nullptr);
    } catch (const std::bad_alloc &) {
        // Out of memory ends the walk without a report.
        SearchState.store(SearchStop);
        SearchStopReason.store(StopReasonMemory);
    }
}

void DuplicateSearch::Search_CheckFile(WalkFile &f)
{
    // What the announcement left for this file, for this check only.
    m_Content.setAheadMiss(f.storeMiss ? &f.fullPath : nullptr);
    m_Content.setAheadAnswer(f.storeHit ? &f.fullPath : nullptr, &f.storedChecksum, &f.storedFirst);
    m_Content.setTicket(f.ticket ? &f.ticket : nullptr);
    const auto forget = qScopeGuard([this] {
        m_Content.setAheadMiss(nullptr);
        m_Content.setAheadAnswer(nullptr, nullptr, nullptr);
        m_Content.setTicket(nullptr);
    });
    try {
        checkFile(f.folder, f.fileName, f.fullPath, f.size, f.dateModified, f.dateCreated, f.attributes,
            f.archiveKind, &f);
    } catch (const std::bad_alloc &) {
        SearchState.store(SearchStop);
        SearchStopReason.store(StopReasonMemory);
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

    const QString &folder;
    const QString &fileName;
    const QString &fullPath;
    const qint64 size;
    const double dateModified;
    const double dateCreated;
    qint32 &attributes;
    const quint8 archiveKind;
    WalkFile *const walk;
    const bool member = archiveKind != 0;

    QString announcedKey;
    QString extension, diskPath, key;
    qint64 sizeKey = size;
    qint32 runningNr = 0;
    QString baseName, lowerExt;
    FileInfoRecord rec;
    qint32 cutStart = 0, cutEnd = 0;
    qint32 seconds = 0, bitRate = 0, samplingRate = 0;
    FileIdentity identity;
    QString identityKey, nameKey;
    // The key the announcement built, when it is taken over.
    const QString *announcedStoreKey = nullptr;
    QString source;
    qint32 startPos = 1;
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
    ErrorTrap trap(QStringLiteral("Search_CheckFile"), kModule,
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
        for (;;) {
            FileInfoRecord partner;
            const Meeting met = meetPartner(trap, c, partner);
            if (met == Meeting::Done)
                return;
            if (met == Meeting::Again)
                continue;
            if (SearchState.load() == SearchStop)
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
    c.sizeKey = c.size - c.cutStart - c.cutEnd;
    return true;
}

bool DuplicateSearch::admitByTrackLength(CheckedFile &c)
{
    const CompareSettings &s = m_Settings;
    if (s.SearchMethod != 4)
        return true;
    if (!s.AudioExt.contains(u'/' + c.lowerExt + u'/', Qt::CaseInsensitive))
        return false;
    if (m_Media)
        m_Media->GetMP3MediaInfo(c.fullPath, c.seconds, c.bitRate, c.samplingRate);
    // A length that could not be read matches nothing, under a
    // tolerance or not: files without one would all share a key.
    return c.seconds > 0;
}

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
        c.announcedStoreKey = &c.walk->storeKey;
        if (s.m_Suche_FileName)
            c.nameKey = NameKeyOf(c.baseName, s);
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
        m_LastRelativePath = c.folder.startsWith(c.source) ? c.folder.mid(c.source.size()) : c.folder;
        if (m_LastRelativePath == u"/"_s)
            m_LastRelativePath.clear();
    }
    rec.Path = m_LastRelativePath;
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
        writeBack(partner);
    }
    return found ? Meeting::Found : Meeting::None;
}

DuplicateSearch::Meeting DuplicateSearch::meetByKey(CheckedFile &c, FileInfoRecord &partner)
{
    const CompareSettings &s = m_Settings;
    if (s.SourceFolderCompareMode == 2) {
        ++m_Counters.Comparisons;
        if (c.rec.GroupID == -1) {
            if (m_Collection.AddRecord(c.runningKey(), c.rec, partner) != 0)
                return Meeting::Done;
        } else {
            const qint32 node = m_Collection.ExistKey(c.runningKey());
            if (node == 0)
                return Meeting::Done;
            partner = m_Collection.GetRecord(node);
        }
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
    if (partner.GroupID == -1 && rec.GroupID == -1) {
        partner.GroupID = m_Rows.Search_AddNewGroup(group, partner);
        m_Collection.SetGroupID(positionOf(partner), partner.GroupID);
        m_Rows.Search_AddNodeFromCollection(partner, group);
        writeBack(partner);
        openedGroup = mode2;
    } else {
        group = m_Rows.groupRow(mode2 && partner.GroupID == -1 ? rec.GroupID : partner.GroupID);
    }
    if (!mode2) {
        m_Rows.Search_AddNodeFromCollection(rec, group);
        return false;
    }

    trap.at(120);
    if (partner.GroupID == -1) {
        partner.GroupID = rec.GroupID;
        m_Collection.SetGroupID(positionOf(partner), partner.GroupID);
        m_Rows.Search_AddNodeFromCollection(partner, group);
        writeBack(partner);
    } else if (rec.GroupID == -1) {
        rec.GroupID = partner.GroupID;
        m_Rows.Search_AddNodeFromCollection(rec, group);
        if (openedGroup && s.m_Suche_Content)
            joinFollowing(c.key, c.runningNr + 1, partner, group);
    }
    return !s.m_Suche_Content;
}

} // namespace velmor
