#pragma once

#include <QtGlobal>

#include <vector>

namespace velmor {

// Positions 1..count of the found-file collection's nodes in insertion order.
// Until something is removed a position is its insertion number (constant
// time); after removals a Fenwick tree over the insertion numbers maps both
// ways in logarithmic time, so removing in a loop never moves the whole index.
class PositionIndex
{
public:
    void clear();
    void reserveNodes(qint32 capacity);
    void append(qint32 node);
    qint32 count() const { return m_Live; }
    qint32 nodeAt(qint32 position) const;
    qint32 positionOf(qint32 node) const;
    void erase(qint32 node);
    // a and b exchange their positions.
    void swapNodes(qint32 a, qint32 b);

private:
    // Until a node comes out of order or one is removed, node k is the k-th
    // appended and position k: no array is kept for that.
    void map();
    void buildFenwick();
    void compact();
    qint32 prefix(qint32 seq) const;
    void add(qint32 seq, qint32 delta);

    std::vector<qint32> m_SeqNode; // insertion number -> node (0 = removed), index 0 unused
    std::vector<qint32> m_NodeSeq; // node -> insertion number
    std::vector<qint32> m_Fenwick; // empty while nothing is removed
    qint32 m_Live = 0;
    qint32 m_Dead = 0;
    bool m_Mapped = false;
    qint32 m_Reserved = 0; // nodes reserved while not mapped
};

} // namespace velmor
