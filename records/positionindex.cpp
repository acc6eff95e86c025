/*
 * Keeps the order in which nodes were appended and translates between node and position. It starts
 * with no arrays, since node and position are the same number; the first append out of turn, erase
 * or swap calls map to write that identity out. An erase leaves a hole, and from then on the
 * Fenwick tree counts the live entries up to an insertion number. compact closes the holes once
 * they outnumber the live entries and there are more than 4096.
 */
#include "records/positionindex.h"

#include <algorithm>
#include <bit>

namespace velmor {

void PositionIndex::clear()
{
    m_SeqNode = {};
    m_NodeSeq = {};
    m_Fenwick = {};
    m_Live = m_Dead = 0;
    m_Mapped = false;
    m_Reserved = 0;
}

void PositionIndex::map()
{
    if (m_Mapped)
        return;
    m_Mapped = true;
    m_SeqNode.resize(static_cast<size_t>(m_Live) + 1);
    for (qint32 i = 0; i <= m_Live; ++i)
        m_SeqNode[size_t(i)] = i;
    // Takes in the capacity that reserveNodes noted while there was no array to grow.
    m_NodeSeq.assign(static_cast<size_t>(std::max(m_Reserved, m_Live)) + 1, 0);
    for (qint32 i = 1; i <= m_Live; ++i)
        m_NodeSeq[size_t(i)] = i;
}

void PositionIndex::reserveNodes(qint32 capacity)
{
    if (!m_Mapped) {
        m_Reserved = std::max(m_Reserved, capacity);
        return;
    }
    const size_t n = static_cast<size_t>(capacity) + 1;
    if (n > m_NodeSeq.capacity())
        m_NodeSeq.reserve(n);
    if (n > m_NodeSeq.size())
        m_NodeSeq.resize(n, 0);
}

void PositionIndex::append(qint32 node)
{
    if (!m_Mapped) {
        if (node == m_Live + 1) {
            ++m_Live;
            return;
        }
        map();
    }
    if (m_SeqNode.empty())
        m_SeqNode.push_back(0);
    m_SeqNode.push_back(node);
    const qint32 seq = static_cast<qint32>(m_SeqNode.size()) - 1;
    if (static_cast<size_t>(node) >= m_NodeSeq.size())
        m_NodeSeq.resize(static_cast<size_t>(node) + 1, 0);
    m_NodeSeq[node] = seq;
    ++m_Live;
    if (!m_Fenwick.empty()) {
        // The new cell covers (seq - lowbit, seq]: 1 for itself plus the live
        // entries of the rest of that range.
        const qint32 low = seq & -seq;
        m_Fenwick.push_back(1 + prefix(seq - 1) - prefix(seq - low));
    }
}

// Counts the live entries among insertion numbers 1..seq; needs the tree to be built.
qint32 PositionIndex::prefix(qint32 seq) const
{
    qint32 s = 0;
    for (; seq > 0; seq -= seq & -seq)
        s += m_Fenwick[seq];
    return s;
}

void PositionIndex::add(qint32 seq, qint32 delta)
{
    const qint32 n = static_cast<qint32>(m_Fenwick.size()) - 1;
    for (; seq <= n; seq += seq & -seq)
        m_Fenwick[seq] += delta;
}

void PositionIndex::buildFenwick()
{
    const qint32 n = static_cast<qint32>(m_SeqNode.size()) - 1;
    m_Fenwick.assign(static_cast<size_t>(n) + 1, 0);
    for (qint32 i = 1; i <= n; ++i) {
        m_Fenwick[i] += m_SeqNode[i] != 0 ? 1 : 0;
        // Each cell hands its finished sum to the next one covering it, so one pass builds the
        // tree.
        const qint32 parent = i + (i & -i);
        if (parent <= n)
            m_Fenwick[parent] += m_Fenwick[i];
    }
}

qint32 PositionIndex::nodeAt(qint32 position) const
{
    if (position < 1 || position > m_Live)
        return 0;
    if (!m_Mapped)
        return position;
    if (m_Dead == 0)
        return m_SeqNode[position];
    const qint32 n = static_cast<qint32>(m_Fenwick.size()) - 1;
    qint32 pos = 0;
    qint32 rest = position;
    // Finds the longest stretch holding fewer than position live entries; the wanted one comes
    // right after it. With four entries and the second erased, position 2 skips cell 4 (3 live),
    // takes cell 2 (1 live), skips cell 3 and ends at insertion number 3.
    for (qint32 step = static_cast<qint32>(std::bit_floor(static_cast<quint32>(n))); step > 0; step >>= 1) {
        const qint32 next = pos + step;
        if (next <= n && m_Fenwick[next] < rest) {
            pos = next;
            rest -= m_Fenwick[next];
        }
    }
    return m_SeqNode[pos + 1];
}

qint32 PositionIndex::positionOf(qint32 node) const
{
    if (!m_Mapped)
        return node >= 1 && node <= m_Live ? node : 0;
    if (node < 1 || static_cast<size_t>(node) >= m_NodeSeq.size() || m_NodeSeq[node] == 0)
        return 0;
    const qint32 seq = m_NodeSeq[node];
    return m_Dead == 0 ? seq : prefix(seq);
}

void PositionIndex::erase(qint32 node)
{
    map();
    const qint32 seq = m_NodeSeq[node];
    if (seq == 0)
        return;
    // The tree must be built while this entry still counts as live. Were the slot zeroed first,
    // the -1 below would take it off twice.
    if (m_Fenwick.empty())
        buildFenwick();
    add(seq, -1);
    m_SeqNode[seq] = 0;
    m_NodeSeq[node] = 0;
    --m_Live;
    ++m_Dead;
    if (m_Dead > 4096 && m_Dead > m_Live)
        compact();
}

void PositionIndex::swapNodes(qint32 a, qint32 b)
{
    map();
    // The same insertion numbers stay live, so the tree needs no change. A node without a position
    // passes that on: the other one ends up with 0.
    std::swap(m_NodeSeq[a], m_NodeSeq[b]);
    if (m_NodeSeq[a] != 0)
        m_SeqNode[m_NodeSeq[a]] = a;
    if (m_NodeSeq[b] != 0)
        m_SeqNode[m_NodeSeq[b]] = b;
}

void PositionIndex::compact()
{
    // Renumbers the live entries 1..count; amortised over the removals that
    // made the holes.
    qint32 out = 1;
    const qint32 n = static_cast<qint32>(m_SeqNode.size()) - 1;
    for (qint32 i = 1; i <= n; ++i) {
        const qint32 node = m_SeqNode[i];
        if (node == 0)
            continue;
        // out never runs ahead of i, so no entry is overwritten before it is read.
        m_SeqNode[out] = node;
        m_NodeSeq[node] = out;
        ++out;
    }
    m_SeqNode.resize(static_cast<size_t>(out));
    m_Dead = 0;
    m_Fenwick = {};
}

} // namespace velmor
