/*
 * Keeps file records under case-folded keys, with one node number shared by the record store, the
 * key store and the position index. An add folds the key, looks it up in the hash index or the key
 * tree, whichever is in charge, and only then takes a node and fills the stores. The index answers
 * until something needs the tree, such as a removal; the switch then lasts until Clear. Calls that
 * take a position go through nodeAt, which throws for a position that holds nothing, and setters
 * built on update store the changed record only if the change did not throw.
 */
#include "records/cstringcollection2.h"

#include "platform/compat/errortrap.h"
#include "records/growexact.h"

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

[[noreturn]] void outOfRange()
{
    throw RuntimeError(9, u"Subscript out of range"_s, u"CStringCollection2"_s);
}

} // namespace

// Runs on the first add, and again on the first add after Clear. The flags and m_NodeSlots are
// reset before growArrays because it reads them: m_Indexed keeps it from making tree links, and
// m_IdsMapped keeps it from growing the id maps.
void CStringCollection2::initArrays()
{
    m_Index.assign(256, IndexSlot());
    m_IndexCount = 0;
    m_Indexed = true;
    m_Tree.release();
    m_Tree.growKeysTo(m_InitialAlloc);
    m_Records.clear();
    m_Records.ensure(1); // the sentinel's record
    m_NodeId = {};
    m_IdNode = {};
    m_NodeSlots = 0;
    m_IdCount = 0;
    m_IdsMapped = false;
    growArrays(m_InitialAlloc);
    m_Positions.clear();
    m_Allocator = std::make_unique<CNode>();
    m_Allocator->Init(m_InitialAlloc, static_cast<float>(m_GrowthFactor));
}

void CStringCollection2::growArrays(qint32 capacity)
{
    // One more than the capacity because node 0 is the sentinel: a capacity of 100 gives 101
    // slots, nodes 1 to 100.
    const size_t n = static_cast<size_t>(capacity) + 1;
    // The tree's links wait until the tree is first needed.
    if (m_Indexed)
        m_Tree.growKeysTo(capacity);
    else
        m_Tree.growTo(capacity);
    m_NodeSlots = std::max(m_NodeSlots, n);
    if (m_IdsMapped)
        growExact(m_NodeId, m_NodeSlots);
    m_Positions.reserveNodes(capacity);
}

void CStringCollection2::Clear()
{
    if (!m_Allocator)
        return;
    m_Allocator.reset();
    m_Index = {};
    m_IndexCount = 0;
    m_Indexed = true;
    m_Tree.release();
    m_Records.clear();
    m_NodeId = {};
    m_IdNode = {};
    m_NodeSlots = 0;
    m_IdCount = 0;
    m_IdsMapped = false;
    m_Positions.clear();
}

qint32 CStringCollection2::idOfNode(qint32 node) const
{
    // The upper bound also protects the m_NodeId lookup below, since that map has m_NodeSlots
    // entries.
    if (node < 1 || static_cast<size_t>(node) >= m_NodeSlots)
        return 0;
    if (m_IdsMapped)
        return m_NodeId[size_t(node)];
    // With three records added and none removed, node 3 has id 3, while node 4 is allocated room
    // without a record and gives 0.
    return node <= m_IdCount ? node : 0;
}

qint32 CStringCollection2::nodeOfId(qint32 id) const
{
    if (id < 1 || id > m_IdCount)
        return 0;
    return m_IdsMapped ? m_IdNode[size_t(id)] : id;
}

// Writes the identity mapping, which is true only while no node has been freed, so Remove calls it
// before it touches the tree. m_IdNode gets exactly m_IdCount + 1 entries, so the push_back of a
// later add lands at the index of its new id.
void CStringCollection2::mapIds()
{
    if (m_IdsMapped)
        return;
    m_NodeId.assign(m_NodeSlots, 0);
    m_IdNode.resize(static_cast<size_t>(m_IdCount) + 1);
    m_IdNode[0] = 0;
    for (qint32 i = 1; i <= m_IdCount; ++i)
        m_NodeId[size_t(i)] = m_IdNode[size_t(i)] = i;
    m_IdsMapped = true;
}

// Returns the new node, or 0 for a taken key; then whichever of partner and partnerNode was passed
// is filled and nothing is stored. After a successful add both are left as they were.
template<class R>
qint32 CStringCollection2::addRecord(
    const QString &key, R &&record, FileInfoRecord *partner, qint32 *partnerNode, const quint32 *foldedHash)
{
    if (!m_Allocator)
        initArrays();
    QString folded = KeyTree::fold(key);
    // Must follow initArrays, which turns the index back on. Once switched, the collection stays
    // on the tree even if AllowDuplicate is cleared again.
    if (AllowDuplicate)
        ensureTree();
    KeyTree::Probe probe;
    quint32 hash = 0;
    if (m_Indexed) {
        hash = foldedHash ? *foldedHash : KeyHash(folded);
        // A caller's hash has to be that of the folded key. With another value indexFind would
        // pass over an equal key, and the same key would be stored twice.
        Q_ASSERT(hash == KeyHash(folded));
        probe.equal = indexFind(folded, hash);
    } else {
        probe = m_Tree.probe(folded, AllowDuplicate);
    }
    if (probe.equal != 0) {
        if (partner)
            *partner = recordAtNode(probe.equal);
        if (partnerNode)
            *partnerNode = probe.equal;
        return 0;
    }
    const qint32 node = m_Allocator->Alloc();
    // Has to come before the writes below: it makes room for the node in the key store and, once
    // ids are mapped, in m_NodeId.
    if (static_cast<size_t>(node) >= m_NodeSlots)
        growArrays(std::max(m_Allocator->Capacity(), node));
    m_Records.ensure(node + 1);
    m_Records.set(node, record);
    const qint32 id = ++m_IdCount;
    if (m_IdsMapped) {
        m_IdNode.push_back(node);
        m_NodeId[size_t(node)] = id;
    }
    m_Positions.append(node);
    // The key is stored in the tree object even while the index answers, because indexFind
    // compares against it and ensureTree links from it. The move comes last, after the hash and
    // the probe have used the text.
    m_Tree.setKey(node, std::move(folded));
    if (m_Indexed)
        indexInsert(node, hash);
    else
        m_Tree.insert(node, probe.parent);
    return node;
}

// Linear probing with wrap-around: in a table of 256, hash 511 starts at slot 255 and goes on at
// slot 0. A free slot ends the search, which works because entries are never taken out of the
// index. The table must not be empty and must keep a free slot, or the loop has no valid end.
qint32 CStringCollection2::indexFind(QStringView folded, quint32 hash) const
{
    const size_t mask = m_Index.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const IndexSlot &slot = m_Index[i];
        if (slot.node == 0)
            return 0;
        if (slot.hash == hash && m_Tree.key(slot.node) == folded)
            return slot.node;
    }
}

void CStringCollection2::indexInsert(qint32 node, quint32 hash)
{
    // At most three quarters full: a probe that misses (most adds) still
    // reads a few slots of one cache line or two, and the table of a search
    // that passes a power of two keeps half the memory.
    if (size_t(m_IndexCount + 1) * 4 > m_Index.size() * 3) {
        // Entries must be placed anew, since the mask changes: hash 300 starts at slot 44 of 256
        // but at slot 300 of 512. The first growth comes with the 193rd key, as 193 * 4 exceeds
        // 256 * 3. The stored hashes suffice, so no key is read.
        std::vector<IndexSlot> grown(m_Index.size() * 2);
        const size_t mask = grown.size() - 1;
        for (const IndexSlot &slot : m_Index) {
            if (slot.node == 0)
                continue;
            size_t i = slot.hash & mask;
            while (grown[i].node != 0)
                i = (i + 1) & mask;
            grown[i] = slot;
        }
        m_Index = std::move(grown);
    }
    const size_t mask = m_Index.size() - 1;
    size_t i = hash & mask;
    while (m_Index[i].node != 0)
        i = (i + 1) & mask;
    m_Index[i] = { hash, node };
    ++m_IndexCount;
}

// Const, yet it changes the mutable index and tree, so even treeValid can trigger the switch. It
// does nothing once the tree is in charge.
void CStringCollection2::ensureTree() const
{
    if (!m_Indexed)
        return;
    m_Indexed = false;
    m_Index = {};
    if (!m_Allocator)
        return;
    m_Tree.growTo(m_Allocator->Capacity());
    // Ids run in the order of adding, and nothing was removed yet.
    for (qint32 id = 1; id <= m_IdCount; ++id) {
        const qint32 node = nodeOfId(id);
        // The index accepted distinct keys only, so no equal key can turn up here and just the
        // parent is of use.
        const KeyTree::Probe probe = m_Tree.probe(m_Tree.key(node), false);
        m_Tree.insert(node, probe.parent);
    }
}

qint32 CStringCollection2::AddRecord(
    const QString &key, const FileInfoRecord &record, FileInfoRecord &partner)
{
    return addRecord(key, record, &partner, nullptr);
}

qint32 CStringCollection2::AddRecord(const QString &key, FileInfoRecord &&record, FileInfoRecord &partner)
{
    return addRecord(key, std::move(record), &partner, nullptr);
}

qint32 CStringCollection2::AddRecordOrFind(const QString &key, FileInfoRecord &&record, qint32 &partnerNode)
{
    return addRecord(key, std::move(record), nullptr, &partnerNode);
}

qint32 CStringCollection2::AddRecordOrFind(
    const QString &key, quint32 foldedHash, FileInfoRecord &&record, qint32 &partnerNode)
{
    return addRecord(key, std::move(record), nullptr, &partnerNode, &foldedHash);
}

// A 0 from the position index means no such position; a collection without an allocator fails in
// the same way.
qint32 CStringCollection2::nodeAt(qint32 Index) const
{
    const qint32 node = m_Allocator ? m_Positions.nodeAt(Index) : 0;
    if (node == 0)
        outOfRange();
    return node;
}

// Node and id are filled in at each read because a removal can move a record to another node.
FileInfoRecord CStringCollection2::recordAtNode(qint32 node) const
{
    FileInfoRecord r = m_Records.get(node);
    r.NodeNr = node;
    r.RecordId = idOfNode(node);
    return r;
}

FileInfoRecord CStringCollection2::Record(qint32 Index) const
{
    return recordAtNode(nodeAt(Index));
}

FileInfoRecord CStringCollection2::GetRecord(qint32 Index) const
{
    return Record(Index);
}

void CStringCollection2::SetRecord(qint32 Index, const FileInfoRecord &record)
{
    m_Records.set(nodeAt(Index), record);
}

void CStringCollection2::SetRecord(qint32 Index, FileInfoRecord &&record)
{
    m_Records.set(nodeAt(Index), record);
}

qint32 CStringCollection2::Remove(qint32 KeyIndex)
{
    const qint32 z = nodeAt(KeyIndex);
    // Both calls rely on the k-th record still being node k, so they come before the tree gives up
    // a node. The position was checked above, so a bad one throws with nothing changed.
    ensureTree();
    mapIds();
    const qint32 y = m_Tree.remove(z);
    if (y != z) {
        // The successor's entry moves into z and keeps its position and id;
        // its record says where it lives now.
        m_Records.move(z, y);
        // Say z is node 2 with id 2 and y is node 5 with id 5. Id 2 is marked removed first, while
        // m_NodeId[2] still names it; then node 2 takes id 5 and id 5 points to node 2. After the
        // swap node 5 stands at the removed record's position, so the shared steps below erase
        // that position and free node 5.
        m_IdNode[m_NodeId[z]] = 0;
        m_NodeId[z] = m_NodeId[y];
        m_IdNode[m_NodeId[z]] = z;
        m_Positions.swapNodes(z, y);
    } else {
        m_IdNode[m_NodeId[z]] = 0;
    }
    m_NodeId[y] = 0;
    m_Records.reset(y);
    m_Positions.erase(y);
    m_Allocator->Free(y);
    return KeyIndex;
}

// Gives a node number, not a position; after a removal the two can differ, and PositionOfNode
// converts. The early return also keeps indexFind off the empty table that Clear leaves.
qint32 CStringCollection2::ExistKey(const QString &vKey) const
{
    if (!m_Allocator || Count() == 0)
        return 0;
    const QString folded = KeyTree::fold(vKey);
    // The hash has to stay the same function as KeyHash, which addRecord used to place the key.
    if (m_Indexed)
        return indexFind(folded, quint32(qHash(QStringView(folded))));
    return m_Tree.find(folded);
}

QString CStringCollection2::GetFileNameWithExtension(qint32 Index) const
{
    return GetRecordFileNameWithExtension(Record(Index));
}

QString CStringCollection2::GetPathWithFileName(qint32 Index) const
{
    return GetRecordPathWithFileName(Record(Index));
}

qint32 CStringCollection2::RecordId(qint32 Index) const
{
    return idOfNode(nodeAt(Index));
}

qint32 CStringCollection2::NodeOfRecordId(qint32 id) const
{
    return nodeOfId(id);
}

qint32 CStringCollection2::PositionOfNode(qint32 node) const
{
    // Filters out free and out-of-range nodes before the position index is asked.
    if (idOfNode(node) == 0)
        return 0;
    return m_Positions.positionOf(node);
}

qint32 CStringCollection2::PositionOfRecordId(qint32 id) const
{
    const qint32 node = NodeOfRecordId(id);
    return node != 0 ? m_Positions.positionOf(node) : 0;
}

void CStringCollection2::SetExtension(qint32 Index, const QString &value)
{
    update(Index, [&](FileInfoRecord &r) {
        r.Extension = value;
        r.ExtensionLength = static_cast<qint32>(value.size());
    });
}

void CStringCollection2::SetHashArraySize(qint32 Index, int hashNumber, qint32 sNewVal)
{
    update(Index, [&](FileInfoRecord &r) {
        // sNewVal is the highest index, not the length: 3 gives four zero bytes and replaces what
        // the slot held. A negative value leaves the slot alone.
        if (hashNumber >= 0 && hashNumber < kHashSlots && sNewVal >= 0)
            r.setHashSlot(hashNumber, QByteArray(sNewVal + 1, '\0'));
    });
}

bool CStringCollection2::HashCreated(qint32 Index, int hashNumber) const
{
    if (hashNumber < 0 || hashNumber >= kHashSlots)
        outOfRange();
    return m_Records.hashCreated(nodeAt(Index), hashNumber);
}

void CStringCollection2::SetHashCreated(qint32 Index, int hashNumber, bool value)
{
    if (hashNumber < 0 || hashNumber >= kHashSlots)
        outOfRange();
    update(Index, [&](FileInfoRecord &r) { r.HashCreated[size_t(hashNumber)] = value; });
}

QByteArray CStringCollection2::HashArray(qint32 Index, int hashNumber) const
{
    // The first slot (a content checksum) without making the record.
    if (hashNumber == 0)
        return m_Records.firstHashSlot(nodeAt(Index));
    return Record(Index).hashSlot(hashNumber);
}

void CStringCollection2::SetHashArray(qint32 Index, int hashNumber, const QByteArray &value)
{
    update(Index, [&](FileInfoRecord &r) { r.setHashSlot(hashNumber, value); });
}

// A slot that does not exist reads 0, but a byte index outside an existing slot throws.
quint8 CStringCollection2::HashArrayItem(qint32 Index, int hashNumber, qint32 HashIndex) const
{
    const FileInfoRecord &r = Record(Index);
    if (hashNumber < 0 || hashNumber >= r.HashArray.size())
        return 0;
    const QByteArray &slot = r.HashArray.at(hashNumber);
    if (HashIndex < 0 || HashIndex >= slot.size())
        outOfRange();
    return static_cast<quint8>(slot.at(HashIndex));
}

// The slot must have been given its size first. A slot number out of range is ignored, while a
// missing byte throws before update stores anything.
void CStringCollection2::SetHashArrayItem(qint32 Index, int hashNumber, qint32 HashIndex, quint8 value)
{
    update(Index, [&](FileInfoRecord &r) {
        if (hashNumber < 0 || hashNumber >= kHashSlots)
            return;
        if (hashNumber >= r.HashArray.size() || HashIndex < 0
            || HashIndex >= r.HashArray.at(hashNumber).size())
            outOfRange();
        r.HashArray[hashNumber][HashIndex] = static_cast<char>(value);
    });
}

// As with the hash slots, the argument is the highest index: 2 gives three zeros. Here a negative
// value empties the list instead of leaving it.
void CStringCollection2::SetHashAudioArraySize(qint32 Index, qint32 sNewVal)
{
    update(Index,
        [&](FileInfoRecord &r) { r.HashAudioArray = QList<qint32>(sNewVal < 0 ? 0 : sNewVal + 1, 0); });
}

void CStringCollection2::SetHashAudioArray(qint32 Index, const QList<qint32> &value)
{
    update(Index, [&](FileInfoRecord &r) { r.HashAudioArray = value; });
}

qint32 CStringCollection2::HashAudioArrayItem(qint32 Index, qint32 HashIndex) const
{
    const FileInfoRecord &r = Record(Index);
    if (HashIndex < 0 || HashIndex >= r.HashAudioArray.size())
        outOfRange();
    return r.HashAudioArray.at(HashIndex);
}

void CStringCollection2::SetHashAudioArrayItem(qint32 Index, qint32 HashIndex, qint32 value)
{
    update(Index, [&](FileInfoRecord &r) {
        // Throwing inside the lambda skips the store in update, so the record stays as it was.
        if (HashIndex < 0 || HashIndex >= r.HashAudioArray.size())
            outOfRange();
        r.HashAudioArray[HashIndex] = value;
    });
}

} // namespace velmor
