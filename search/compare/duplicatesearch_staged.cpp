// The staged index: a new file meets the stored files of its key by the
// digest of its first block, its whole checksum or its identity, never by
// walking every running number.

#include "search/compare/duplicatesearch.h"

#include "platform/files/filequeries.h"
#include "records/hashingstate.h"
#include "records/keytree.h"
#include "records/searchstate.h"
#include "search/compare/checkhandoff.h"
#include "search/compare/comparesettings.h"
#include "search/compare/searchlog.h"

#include <cstring>

namespace velmor {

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

bool DuplicateSearch::stagedApplies() const
{
    const CompareSettings &s = m_Settings;
    return !m_StagedOff && s.SearchMethod == 0 && s.m_Suche_Content && s.ContentCompareMode >= 1
        && s.ContentCompareMode <= 5 && s.SourceFolderCompareMode != 2 && !s.ShowOnlyFilesWithoutDups
        && CurrentHashingState().HashLength > 0;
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
    parts.quickable = r.ArchiveType == 0 && r.CutFromFileStart == 0 && r.CutFromFileEnd == 0
        && r.SizeKey > ChecksumPrefetch::kQuickBlock;
    return parts;
}

void DuplicateSearch::indexRecord(
    StagedKey &k, qint32 nr, const FileInfoRecord &r, int stage, const QByteArray &first)
{
    const QByteArray tag = tagOf(r);
    IndexedParts parts = indexedParts(r, stage, tag);
    if (ContentComparer::Stage(stage) == ContentComparer::Stage::Quick) {
        parts.quick = first;
        indexParts(k, nr, tag, parts, stage, QByteArray());
        return;
    }
    indexParts(k, nr, tag, parts, stage, first);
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
        if (!parts.quickable)
            k.wholeUnquickable = true;
    }
    if (st == ContentComparer::Stage::Quick && !parts.quick.isEmpty()) {
        k.byQuick[tagged(parts.quick, tag)].push_back(nr);
        k.quickOnly.push_back(nr);
        k.quickLevel = true;
    } else if (parts.quickable
        && (st == ContentComparer::Stage::Whole || st == ContentComparer::Stage::First)) {
        if (!parts.quick.isEmpty())
            k.byQuick[tagged(parts.quick, tag)].push_back(nr);
        else
            k.needQuick.push_back(nr);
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

void DuplicateSearch::giveQuickKeys(StagedKey &k)
{
    if (k.needQuick.empty())
        return;
    const std::vector<qint32> pending = std::move(k.needQuick);
    k.needQuick.clear();
    for (qint32 nr : pending) {
        const qint32 node = k.nodes[size_t(nr - 1)];
        if (m_Collection.HaveErrorMessage(node))
            continue;
        FileInfoRecord r = m_Collection.GetRecord(node);
        const QByteArray quick = m_Content.quickKeyOf(r, m_Content.diskPathOf(r));
        writeBack(r);
        if (!quick.isEmpty())
            k.byQuick[tagged(quick, tagOf(r))].push_back(nr);
    }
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
    QByteArray firstDigest, quick;
    bool pastFirst = false; // this file's content was needed past its first block
    // A second name of the first candidate is its partner without a read.
    if (byIdentity == 0 || byIdentity != firstNr) {
        // Candidates stored without being looked at (the first of the key; in
        // mode 3 the first of a folder) are looked at now, the others stay unread.
        if (Numbers nrs; k.unresolved.take(tag, nrs)) {
            for (qint32 nr : nrs)
                resolveStored(k, nr);
        }
        if (m_Run.State.load() == SearchStop)
            return false;
        if (firstNr != 0)
            st = m_Content.firstStage(rec, diskPath, false, firstDigest);
        const auto whole = [&] {
            pastFirst = true;
            if (m_Content.makeWhole(rec, diskPath))
                return Stage::Whole;
            return rec.HaveErrorMessage ? Stage::Error : Stage::Interrupted;
        };
        const auto promoteAll = [&](const Numbers *candidates) {
            if (!candidates || candidates->empty())
                return false;
            const Numbers same = *candidates;
            m_Counters.Comparisons += qint64(same.size());
            for (qint32 nr : same)
                promote(k, nr);
            return true;
        };
        if (st == Stage::Quick) {
            quick = std::move(firstDigest);
            firstDigest.clear();
            // Every file of the key that can be is known by its first 4 KiB from now on.
            giveQuickKeys(k);
            const bool met = promoteAll(k.byQuick.find(tagged(quick, tag)));
            if (met || k.wholeUnquickable)
                st = whole();
        } else if (st == Stage::First && k.wholeOnly) {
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
        // A file known by a kept digest or checksum meets the files known by
        // their first 4 KiB alone through its own (or, without one, as a whole).
        if (k.quickLevel && quick.isEmpty() && (st == Stage::First || st == Stage::Whole)) {
            if (rec.ArchiveType == 0 && rec.CutFromFileStart == 0 && rec.CutFromFileEnd == 0
                && rec.SizeKey > ChecksumPrefetch::kQuickBlock) {
                giveQuickKeys(k);
                quick = m_Content.quickKeyOf(rec, diskPath);
                if (rec.HaveErrorMessage)
                    st = Stage::Error;
                else if (promoteAll(k.byQuick.find(tagged(quick, tag))) && st != Stage::Whole)
                    st = whole();
            } else if (st == Stage::Whole) {
                const std::vector<qint32> pending = std::move(k.quickOnly);
                k.quickOnly.clear();
                for (qint32 nr : pending)
                    promote(k, nr);
            }
        }
        if (st == Stage::Whole) {
            match = k.byWhole.value(tagged(checksumPart(rec, hashLength), tag), 0);
            if (match != 0)
                ++m_Counters.Comparisons;
        }
    }
    if (byIdentity != 0 && (match == 0 || byIdentity < match))
        match = byIdentity;
    if (m_Run.State.load() == SearchStop)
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
    IndexedParts parts = indexedParts(rec, int(st), tag);
    parts.quick = std::move(quick);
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

} // namespace velmor
