// The search's announcements ahead of the check: a file's key is built as the
// walk reads it, so that first blocks and checksums are made on worker
// threads while the files before it are checked.

#include "search/compare/duplicatesearch.h"

#include "platform/files/volumes.h"
#include "records/hashingstate.h"
#include "records/keytree.h"
#include "search/compare/checkhandoff.h"
#include "search/compare/comparisonkey.h"
#include "search/compare/contentreader.h"
#include "search/compare/duplicatesearch_shared.h"

using namespace Qt::StringLiterals;

namespace velmor {

using namespace duplicatesearch_detail;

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
        const qint32 type = GetDriveTypeOfPath(folder.isEmpty() ? u"/"_s : folder);
        if (type == DRIVE_REMOTE || type == DRIVE_REMOVABLE || type == DRIVE_CDROM)
            threads = 1;
    }
    m_Prefetch = std::make_unique<ChecksumPrefetch>(
        m_Content.reader(), threads, m_Content.firstBlockSize(), nullptr, &m_Run);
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

std::shared_ptr<ChecksumPrefetch::Job> DuplicateSearch::activateAhead(const QString &group,
    const QString &path, qint64 size, double dateModified, qint32 sourceNr, bool *storeMiss, bool ticketOnly,
    WalkFile *own, const WalkFile *who, bool *stored)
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
    // What the store keeps spares the file any read. (A checksum kept without
    // its first block's digest costs its partners nothing: the check reads
    // the file's first 4 KiB when a partner is known by its own.)
    bool firstStored = false;
    const bool wholeStored = m_Content.askStoreAhead(path, std::move(probe), storeMiss != nullptr,
        &firstStored, own ? &own->storedChecksum : nullptr, own ? &own->storedFirst : nullptr);
    if (own)
        own->storeHit = wholeStored || firstStored;
    if (stored)
        *stored = wholeStored || firstStored;
    if (wholeStored || firstStored)
        return {};
    if (storeMiss && m_Settings.UseDatabase)
        *storeMiss = true;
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
    const size_t hash = qHash(group);
    bool stored = false;
    if (a.count == 2) {
        const QString firstPath = a.firstSplit ? a.firstFolder + u'/' + a.firstName : a.firstName;
        a.firstFolder = a.firstName = QString();
        const WalkFile first = firstOf(a);
        activateAhead(
            group, firstPath, a.size, a.dateModified, f.sourceNr, nullptr, false, nullptr, &first, &stored);
        noteStoredAhead(a, hash, firstPath, a.size, stored);
    }
    f.ticket = activateAhead(group, f.fullPath, f.size, f.dateModified, f.sourceNr, &f.storeMiss,
        ticketTravels, ticketTravels ? &f : nullptr, &f, &stored);
    const bool readAhead = noteStoredAhead(a, hash, f.fullPath, f.size, stored);
    // A file the store knew has nothing on its way unless its first 4 KiB
    // were asked for just now: its check need not look its path up to wait.
    f.asked = !stored || readAhead;
}

bool DuplicateSearch::noteStoredAhead(AheadKey &a, size_t hash, const QString &path, qint64 size, bool stored)
{
    // Only the staged comparison over the store reads a known file's first
    // 4 KiB, and only that of a plain file longer than them.
    if (!stagedApplies() || !m_Settings.UseDatabase || m_Settings.SourceFolderCompareMode == 3)
        return false;
    if (!stored) {
        if (a.readsQuick || size <= ChecksumPrefetch::kQuickBlock)
            return false;
        a.readsQuick = true;
        if (QStringList known;
            !m_StoredAhead.isEmpty() && (known = m_StoredAhead.take(hash), !known.isEmpty())) {
            for (const QString &p : std::as_const(known))
                m_Prefetch->requestFirstOnly(p);
        }
        return false;
    }
    if (size <= ChecksumPrefetch::kQuickBlock)
        return false;
    if (a.readsQuick) {
        m_Prefetch->requestFirstOnly(path);
        return true;
    }
    // A key of many known files and none to read: the paths wait in memory,
    // so only the first few do; the check reads the others itself if need be.
    constexpr qsizetype kKeptPaths = 64;
    QStringList &known = m_StoredAhead[hash];
    if (known.size() < kKeptPaths)
        known << path;
    return false;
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

} // namespace velmor
