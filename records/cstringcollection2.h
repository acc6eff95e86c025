#pragma once

#include "records/cnode.h"
#include "records/fileinforecord.h"
#include "records/keytree.h"
#include "records/positionindex.h"
#include "records/recordstore.h"

#include <QString>

#include <memory>
#include <vector>

namespace velmor {

// The files found by one search: a FileInfoRecord per comparison key, keys
// compared without regard to case, positions 1..Count in insertion order.
// Until a record is removed (or duplicates are allowed) keys are found
// through a hash index and the key tree is built only when first needed, by
// replaying the adds in their order: the same tree the adds would have made.
// While nothing has been removed, the k-th record added is node k and
// position k. Every record also has a stable id (1, 2, 3 … in the order of
// adding) that stays valid after removals; use it, not a node number, to find
// a record again once something has been removed.
class CStringCollection2
{
public:
    bool AllowDuplicate = false;

    // Node number of the new entry, or 0 when the key exists: then the key
    // partner's record is copied into partner.
    qint32 AddRecord(const QString &key, const FileInfoRecord &record, FileInfoRecord &partner);
    // Moves the record in only when it is stored: a taken key leaves it as it was.
    qint32 AddRecord(const QString &key, FileInfoRecord &&record, FileInfoRecord &partner);
    // The same, giving the key partner's node instead of a copy of its record.
    qint32 AddRecordOrFind(const QString &key, FileInfoRecord &&record, qint32 &partnerNode);
    // The same with the hash of the folded key (KeyHash) made where the key was.
    qint32 AddRecordOrFind(
        const QString &key, quint32 foldedHash, FileInfoRecord &&record, qint32 &partnerNode);
    static quint32 KeyHash(QStringView folded) { return quint32(qHash(folded)); }
    FileInfoRecord GetRecord(qint32 Index) const;
    // The same (records are stored packed: a read makes the record).
    FileInfoRecord Record(qint32 Index) const;
    void SetRecord(qint32 Index, const FileInfoRecord &record);
    void SetRecord(qint32 Index, FileInfoRecord &&record);
    qint32 Remove(qint32 KeyIndex);
    qint32 ExistKey(const QString &vKey) const;
    // A hint: the index slot of that folded key is read soon.
    void prefetchKey(QStringView folded) const { prefetchKeyHash(KeyHash(folded)); }
    void prefetchKeyHash(quint32 foldedHash) const
    {
        if (m_Indexed && !m_Index.empty())
            __builtin_prefetch(&m_Index[foldedHash & (m_Index.size() - 1)]);
    }
    qint32 Count() const { return m_Positions.count(); }
    void Clear();
    QString GetFileNameWithExtension(qint32 Index) const;
    QString GetPathWithFileName(qint32 Index) const;

    // Stable record ids.
    qint32 RecordId(qint32 Index) const;
    // Position of the record with that id, 0 once it has been removed.
    qint32 PositionOfRecordId(qint32 id) const;
    // Position of a node (as ExistKey or AddRecord give it), 0 for a free one.
    qint32 PositionOfNode(qint32 node) const;
    // Node number the record with that id lives in now, 0 once removed.
    qint32 NodeOfRecordId(qint32 id) const;

#define VELMOR_RECORD_FIELD(Type, Field)                                                                     \
    Type Field(qint32 Index) const                                                                           \
    {                                                                                                        \
        return Record(Index).Field;                                                                          \
    }                                                                                                        \
    void Set##Field(qint32 Index, Type value)                                                                \
    {                                                                                                        \
        const qint32 node = nodeAt(Index);                                                                   \
        FileInfoRecord r = m_Records.get(node);                                                              \
        r.Field = std::move(value);                                                                          \
        m_Records.set(node, r);                                                                              \
    }
    VELMOR_RECORD_FIELD(bool, IsReferenceFile)
    VELMOR_RECORD_FIELD(qint32, SourceNr)
    VELMOR_RECORD_FIELD(qint32, PicWidth)
    VELMOR_RECORD_FIELD(qint32, PicHeight)
    VELMOR_RECORD_FIELD(qint32, PicFormat)
    VELMOR_RECORD_FIELD(double, PicRatio)
    VELMOR_RECORD_FIELD(quint8, PercentMatch)
    VELMOR_RECORD_FIELD(qint64, SizeKey)
    VELMOR_RECORD_FIELD(qint32, CutFromFileStart)
    VELMOR_RECORD_FIELD(qint32, CutFromFileEnd)
    VELMOR_RECORD_FIELD(QString, ArchiveTempFileNr)
    VELMOR_RECORD_FIELD(QString, PathInsideZip)
    VELMOR_RECORD_FIELD(quint8, ArchiveType)
    VELMOR_RECORD_FIELD(QString, Path)
    VELMOR_RECORD_FIELD(QString, Name)
    VELMOR_RECORD_FIELD(QString, NameKey)
    VELMOR_RECORD_FIELD(qint32, Attributes)
    VELMOR_RECORD_FIELD(double, DateLastModified)
    VELMOR_RECORD_FIELD(double, DateCreated)
    VELMOR_RECORD_FIELD(qint32, VolumeSerialNumber)
    VELMOR_RECORD_FIELD(qint32, FileIndexHigh)
    VELMOR_RECORD_FIELD(qint32, FileIndexLow)
    VELMOR_RECORD_FIELD(qint32, NumberOfLinks)
#undef VELMOR_RECORD_FIELD
    // Read and written without making the record.
    bool HaveErrorMessage(qint32 Index) const
    {
        return m_Records.haveError(nodeAt(Index));
    }
    void SetHaveErrorMessage(qint32 Index, bool value)
    {
        update(Index, [&](FileInfoRecord &r) { r.HaveErrorMessage = value; });
    }
    qint32 GroupID(qint32 Index) const
    {
        return m_Records.groupId(nodeAt(Index));
    }
    void SetGroupID(qint32 Index, qint32 value)
    {
        m_Records.setGroupId(nodeAt(Index), value);
    }
    qint64 SIZE(qint32 Index) const
    {
        return m_Records.size(nodeAt(Index));
    }

    QString Extension(qint32 Index) const
    {
        return Record(Index).Extension;
    }
    // Also sets ExtensionLength.
    void SetExtension(qint32 Index, const QString &value);
    qint32 ExtensionLength(qint32 Index) const
    {
        return Record(Index).ExtensionLength;
    }

    // Hash slots; a HashNumber outside 0..7 changes nothing and reads empty.
    void SetHashArraySize(qint32 Index, int hashNumber, qint32 sNewVal);
    bool HashCreated(qint32 Index, int hashNumber) const; // 0..7 only
    void SetHashCreated(qint32 Index, int hashNumber, bool value);
    QByteArray HashArray(qint32 Index, int hashNumber) const;
    void SetHashArray(qint32 Index, int hashNumber, const QByteArray &value);
    quint8 HashArrayItem(qint32 Index, int hashNumber, qint32 HashIndex) const;
    void SetHashArrayItem(qint32 Index, int hashNumber, qint32 HashIndex, quint8 value);
    void SetHashAudioArraySize(qint32 Index, qint32 sNewVal);
    QList<qint32> HashAudioArray(qint32 Index) const
    {
        return Record(Index).HashAudioArray;
    }
    void SetHashAudioArray(qint32 Index, const QList<qint32> &value);
    qint32 HashAudioArrayItem(qint32 Index, qint32 HashIndex) const;
    void SetHashAudioArrayItem(qint32 Index, qint32 HashIndex, qint32 value);

    // For tests: the key tree keeps its order and colour rules.
    bool treeValid() const
    {
        ensureTree();
        return m_Tree.valid();
    }

private:
    template<class R>
    qint32 addRecord(const QString &key, R &&record, FileInfoRecord *partner, qint32 *partnerNode,
        const quint32 *foldedHash = nullptr);
    qint32 nodeAt(qint32 Index) const;
    // The record at a node as it is read back (with its node and id).
    FileInfoRecord recordAtNode(qint32 node) const;
    // Reads the record, lets f change it and stores it again.
    template<class F> void update(qint32 Index, F &&f)
    {
        const qint32 node = nodeAt(Index);
        FileInfoRecord r = m_Records.get(node);
        f(r);
        m_Records.set(node, r);
    }
    void initArrays();
    void growArrays(qint32 capacity);
    // Links every node added since the index took over into the tree and
    // leaves the index; from then on the tree answers.
    void ensureTree() const;
    qint32 indexFind(QStringView folded, quint32 hash) const;
    void indexInsert(qint32 node, quint32 hash);

    // Open addressing over node numbers (0: free), a power of two in size.
    struct IndexSlot
    {
        quint32 hash = 0;
        qint32 node = 0;
    };
    mutable std::vector<IndexSlot> m_Index;
    mutable bool m_Indexed = true;
    qint32 m_IndexCount = 0;
    mutable KeyTree m_Tree;
    RecordStore m_Records; // parallel to the tree's nodes; 0 is the sentinel
    // Until the first removal node k holds id k and the maps are not kept.
    qint32 idOfNode(qint32 node) const;
    qint32 nodeOfId(qint32 id) const;
    void mapIds();
    std::vector<qint32> m_NodeId; // node -> stable id, once mapped
    std::vector<qint32> m_IdNode; // stable id -> node, 0 once removed; once mapped
    size_t m_NodeSlots = 0; // nodes 0..m_NodeSlots-1 may be used
    qint32 m_IdCount = 0;
    bool m_IdsMapped = false;
    PositionIndex m_Positions;
    std::unique_ptr<CNode> m_Allocator;
    qint32 m_InitialAlloc = 100;
    double m_GrowthFactor = 1.5;
};

} // namespace velmor
