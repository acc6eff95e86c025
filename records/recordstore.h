#pragma once

#include "records/chunkedarray.h"
#include "records/fileinforecord.h"
#include "records/textarena.h"

#include <QHash>
#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace velmor {

// The found-file records of a collection, by node number, packed: a record
// keeps the fields every file has in a fixed part (its names as spans of one
// text arena, its folder as the number of a shared folder entry) and the
// rest (media facts, archive names, cuts, extra hash slots) in a side entry
// made only for the files that have one. A record read back equals the one
// stored, field for field; NodeNr and RecordId are the owner's to set.
class RecordStore
{
public:
    RecordStore();
    ~RecordStore();
    RecordStore(const RecordStore &) = delete;
    RecordStore &operator=(const RecordStore &) = delete;

    // Makes nodes 0..n-1 valid; new ones hold the empty record.
    void ensure(qint32 n);
    void clear();

    FileInfoRecord get(qint32 node) const;
    void set(qint32 node, const FileInfoRecord &record);
    // Moves node from's record into node to; from is left empty.
    void move(qint32 to, qint32 from);
    void reset(qint32 node);

    // The fields the comparers read and write often, without the whole record.
    qint32 groupId(qint32 node) const { return m_Packed[node].groupId; }
    void setGroupId(qint32 node, qint32 value) { m_Packed[node].groupId = value; }
    qint64 size(qint32 node) const { return m_Packed[node].size; }
    bool hashCreated(qint32 node, int slot) const { return (m_Packed[node].hashCreated >> slot) & 1; }
    bool haveError(qint32 node) const { return m_Packed[node].flags & HaveError; }
    // HashArray's first slot, as get would give it.
    QByteArray firstHashSlot(qint32 node) const;

private:
    struct Extra;
    struct Folder
    {
        QString path;
        qint32 sourceNr = 0;
        quint64 device = 0;
    };
    struct FolderKey
    {
        QString path;
        qint32 sourceNr;
        quint64 device;
        bool operator==(const FolderKey &) const = default;
        friend size_t qHash(const FolderKey &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.path, k.sourceNr, k.device);
        }
    };
    // Sized for a million files: eight-byte fields first.
    struct Packed
    {
        qint64 size = 0;
        quint64 inode = 0;
        qint64 mtimeNs = 0;
        qint64 ctimeNs = 0;
        quint32 text = 0; // arena offset of the name, its extension right after
        quint16 nameLength = 0;
        quint16 extensionLength = 0;
        quint32 folder = 0; // 0: the empty folder entry
        quint32 extra = 0; // 0: none
        qint32 groupId = 0;
        qint32 attributes = 0;
        // The dates as whole seconds (PackedDate), unless DatesApart.
        quint32 modified = 0;
        quint32 created = 0;
        quint8 archiveType = 0;
        quint8 hashCreated = 0; // a bit per slot
        quint8 flags = 0;
        // Slot 0 while the record has one slot of at most kInlineHash bytes
        // (a checksum or first-block digest).
        quint8 hashLength = 0;
        std::array<char, 20> hash {};
    };
    static_assert(sizeof(Packed) == 88, "a million records: every byte here is a megabyte");
    static constexpr qsizetype kInlineHash = 20;
    enum Flag : quint8 {
        HaveError = 1,
        Reference = 2,
        OneSlot = 4, // HashArray holds one slot (the inline hash), else none or the extra's list
        WidthMinusOne = 8, // PicWidth -1 (as the check leaves it) and no other picture facts
        NameKeyIsName = 16,
        // One link and no hard-link identity (a file the walk met once); a
        // record with an identity keeps it in its side entry.
        OneLink = 32,
        NarrowText = 64, // name and extension kept as Latin-1
        DatesApart = 128, // a date PackedDate cannot hold: both in the side entry
    };
    // A file's OLE date of a whole second from 1970 to 2106 (as the walk
    // makes them) in 32 bits, 0 for the date 0; false for any other date,
    // which must then be kept whole.
    static bool packDate(double date, quint32 &packed);
    static double unpackDate(quint32 packed);
    // Names and extensions up to this long live in the arena.
    static constexpr qsizetype kLongestText = 0xFFFF;

    quint32 folderOf(const FileInfoRecord &r, quint32 current);
    bool textIs(const Packed &p, QStringView name, QStringView extension) const;
    static bool needsExtra(const FileInfoRecord &r, bool datesApart);
    quint32 takeExtra();
    void dropExtra(Packed &p);

    ChunkedArray<Packed> m_Packed;
    std::vector<Folder> m_Folders;
    QHash<FolderKey, quint32> m_FolderIndex;
    quint32 m_LastFolder = 0;
    TextArena m_Texts;
    std::vector<std::unique_ptr<Extra>> m_Extras; // index 0 unused
    std::vector<quint32> m_FreeExtras;
};

} // namespace velmor
