#pragma once

#include "records/textarena.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace velmor {

// The red-black tree of keys behind both keyed collections. Nodes are the slot
// numbers of CNode; node 0 is the sentinel. Keys are stored already folded by
// the owner, so a comparison is a plain code-unit comparison.
class KeyTree
{
public:
    struct Probe
    {
        qint32 parent = 0; // last node visited
        qint32 equal = 0; // first node met whose key equals, 0 when none
    };

    // Sizes the arrays to 0..capacity and empties the tree.
    void reset(qint32 capacity);
    // Grows the arrays to 0..capacity, keeping contents.
    void growTo(qint32 capacity);
    // Grows only the keys: an owner that finds keys some other way until it
    // first needs the tree saves the links of every node until then, and
    // calls growTo before the first insert.
    void growKeysTo(qint32 capacity);
    void release();

    // A key folded for the tree: what QString::toLower makes of it, but
    // with every lone surrogate (a byte of a name that is not UTF-8) kept, so
    // that two names never fold to one key. Keys of
    // ASCII alone (nearly all of a search's) skip the Unicode tables and,
    // without a capital, share the caller's text.
    static QString fold(const QString &key);

    qint32 root() const { return m_Root; }
    ArenaText key(qint32 node) const
    {
        const quint32 length = m_KeyLength[node];
        return m_Texts.text(m_KeyAt[node], 0, length & ~kNarrow, length & kNarrow);
    }
    void setKey(qint32 node, QStringView folded)
    {
        if (size_t(node) < m_Head.size())
            m_Head[node] = headOf(folded);
        bool narrow = false;
        m_KeyAt[node] = m_Texts.append(folded, {}, narrow);
        m_KeyLength[node] = quint32(folded.size()) | (narrow ? kNarrow : 0);
    }

    qint32 find(QStringView folded) const;
    // The insertion walk: stops at the first equal key unless duplicates go right.
    Probe probe(QStringView folded, bool allowDuplicate) const;
    Probe probe(const ArenaText &folded, bool allowDuplicate) const;
    // Links a fresh node (key already set) under parent and rebalances.
    void insert(qint32 node, qint32 parent);
    // Takes z out of the tree. Returns the node y that physically leaves: z
    // itself, or z's successor whose key has been moved into z; the caller
    // moves y's payload into z in that case and then frees y.
    qint32 remove(qint32 z);

    bool isRed(qint32 node) const { return m_Color[node] == 1; }
    qint32 left(qint32 node) const { return m_Left[node]; }
    qint32 right(qint32 node) const { return m_Right[node]; }
    qint32 parent(qint32 node) const { return m_Parent[node]; }

    // Checks the search-tree order and the red-black rules; for tests.
    bool valid() const;

private:
    // The first eight code units of a key, packed in order: two keys whose
    // heads differ compare as their heads do, so most steps of a probe
    // never reach the key's characters, which lie elsewhere in memory.
    // Equal heads (one key a prefix of the other, or a zero code unit)
    // are decided by the whole keys.
    struct Head
    {
        quint64 high = 0, low = 0;
        bool operator==(const Head &) const = default;
    };
    static Head headOf(QStringView key);
    static Head headOf(const ArenaText &key);
    int compareWith(QStringView key, const Head &head, qint32 node) const;
    int compareWith(const ArenaText &key, const Head &head, qint32 node) const;
    template<class K> Probe probeOf(const K &folded, bool allowDuplicate) const;

    void rotateLeft(qint32 x);
    void rotateRight(qint32 x);
    void insertFixup(qint32 z);
    void deleteFixup(qint32 x);
    int blackHeight(qint32 node, bool &ok) const;

    std::vector<qint32> m_Left, m_Right, m_Parent;
    std::vector<qint8> m_Color;
    // Keys as spans of one arena: a million keys are not a million strings.
    TextArena m_Texts;
    std::vector<quint32> m_KeyAt, m_KeyLength; // length | kNarrow for a key kept as Latin-1
    static constexpr quint32 kNarrow = 0x80000000u;
    std::vector<Head> m_Head;
    qint32 m_Root = 0;
};

} // namespace velmor
