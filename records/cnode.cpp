/*
 * Manages slot numbers only; the elements live in the callers' arrays. While nothing has been
 * freed, Alloc counts m_Next upwards. The first Free builds a linked list of the unused slots in
 * m_NextFree, with 0 as its end, and from then on Alloc and Free take from and add to its head.
 */
#include "records/cnode.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/vbround.h"

using namespace Qt::StringLiterals;

namespace velmor {

qint32 CNode::GrownSize(qint32 capacity, double factor)
{
    return RoundHalfEvenToInt32(static_cast<double>(capacity) * factor);
}

void CNode::Init(qint32 InitialAllocVal, float GrowthFactorVal)
{
    m_GrowthFactor = GrowthFactorVal;
    m_Capacity = InitialAllocVal < 1 ? 1 : InitialAllocVal;
    m_Sequential = true;
    m_Next = 1;
    m_NextFree = {};
    m_FreeHead = 0;
}

void CNode::makeFreeList()
{
    // With capacity 5 and m_Next 4 the list runs 4, 5, 0; with all slots handed out it starts
    // empty.
    m_NextFree.assign(static_cast<size_t>(m_Capacity) + 1, 0);
    for (qint32 i = m_Next; i < m_Capacity; ++i)
        m_NextFree[i] = i + 1;
    m_FreeHead = m_Next <= m_Capacity ? m_Next : 0;
    m_Sequential = false;
}

qint32 CNode::Alloc()
{
    if (m_Capacity == 0)
        Init(100, 1.5f);
    const bool full = m_Sequential ? m_Next > m_Capacity : m_FreeHead == 0;
    if (full) {
        const qint32 old = Capacity();
        qint32 grown = GrownSize(old, m_GrowthFactor);
        if (grown <= old)
            grown = old + 1; // a factor too small to grow would hand out a used slot
        m_Capacity = grown;
        if (!m_Sequential) {
            m_NextFree.reserve(static_cast<size_t>(grown) + 1);
            m_NextFree.resize(static_cast<size_t>(grown) + 1);
            for (qint32 i = old + 1; i < grown; ++i)
                m_NextFree[i] = i + 1;
            m_NextFree[grown] = 0;
            // Growth happens just when the list is empty, so pointing the head at the new slots
            // loses none.
            m_FreeHead = old + 1;
        }
    }
    if (m_Sequential)
        return m_Next++;
    const qint32 slot = m_FreeHead;
    m_FreeHead = m_NextFree[slot];
    return slot;
}

void CNode::Free(qint32 slot)
{
    if (slot < 1 || slot > Capacity())
        throw RuntimeError(9, u"Subscript out of range"_s, u"CNode.Free"_s);
    if (m_Sequential)
        makeFreeList();
    m_NextFree[slot] = m_FreeHead;
    m_FreeHead = slot;
}

} // namespace velmor
