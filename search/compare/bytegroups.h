#pragma once

#include "records/fileinforecord.h"
#include "platform/files/uniquefd.h"

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace velmor {

struct CompareSettings;
struct CompareCounters;
class CStringCollection2;
class ContentComparer;

// The byte-by-byte comparison of all files of one key together. Walking the
// running numbers, a new file is read beside every stored file of its key
// until one is equal: n files of one size cost up to n²/2 comparisons. Here
// the stored files of a key are split by the digests of their blocks, read
// once each and only when a new file needs them told apart; a new file reads
// its own blocks down that tree, so it meets only the one stored file whose
// blocks all match, and that pair is then compared byte for byte. A digest
// that differs proves the bytes differ; equality is only ever decided by
// the byte comparison. The partner, the running numbers and the comparison
// count are those of walking the running numbers. A key is kept here only
// once a second file meets it. A key whose file cannot
// be read, or that holds an archive member or empty ranges, is left to the
// walk from then on.
class ByteGroups
{
public:
    ByteGroups(const CompareSettings &settings, CStringCollection2 &collection, ContentComparer &content,
        CompareCounters &counters);

    // Whether the new files of a search go through here at all (exact byte
    // mode, all source folders or each one apart, groups shown).
    static bool applies(const CompareSettings &settings);

    enum class Outcome {
        Matched, // partner and runningNr hold the stored file the new one equals
        Stored, // the new file went in under the next running number
        Walk, // leave this file (and its key from now on) to walking the running numbers
        Stopped, // the search stopped: nothing stored
    };
    Outcome match(const QString &key, FileInfoRecord &rec, QString &diskPath, FileInfoRecord &partner,
        qint32 &runningNr);

private:
    struct Node
    {
        std::vector<qint32> members; // running numbers, ascending, until split
        QHash<quint64, qint32> children; // digest of the next block -> node, once split
        qint32 depth = 0;
        bool split = false;
    };
    struct Key
    {
        std::vector<qint32> nodes; // the collection's node by running number - 1
        std::vector<Node> tree; // [0] the root
        bool walk = false;
    };
    // The block a node's children are told apart by: false once the range is used up.
    bool levelRange(qint32 depth, qint64 length, qint64 &offset, qint64 &size) const;
    bool digestOf(int fd, qint64 start, qint64 offset, qint64 size, quint64 &digest);
    bool digestOfStored(const Key &k, qint32 nr, qint64 offset, qint64 size, quint64 &digest);
    Outcome store(Key &k, const QString &key, FileInfoRecord &rec, qint32 node, qint32 &runningNr);
    void writeBack(const FileInfoRecord &record);

    const CompareSettings &m_Settings;
    CStringCollection2 &m_Collection;
    ContentComparer &m_Content;
    CompareCounters &m_Counters;
    QHash<QString, Key> m_Keys;
    UniqueFd openAt(const QString &path, qint64 size);
    std::vector<char> m_Buffer;
    // The folder of the file opened last, by its descriptor.
    QByteArray m_FolderPath;
    UniqueFd m_Folder;
};

} // namespace velmor
