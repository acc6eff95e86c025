#include "records/cnode.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/vbround.h"

namespace velmor {

qint32 CNode::GrownSize(qint32 capacity, double factor)
{
    return RoundHalfEvenToInt32(static_cast<double>(capacity) * factor);
}

void CNode::Init(qint32 InitialAllocVal, float GrowthFactorVal)
{
    m_GrowthFactor = GrowthFactorVal;
    const qint32 n = InitialAllocVal < 1 ? 1 : InitialAllocVal;
    m_NextFree.assign(static_cast<size_t>(n) + 1, 0);
    for (qint32 i = 1; i < n; ++i)
        m_NextFree[i] = i + 1;
    m_NextFree[n] = 0;
    m_FreeHead = 1;
}

qint32 CNode::Alloc()
{
    if (m_NextFree.empty())
        Init(100, 1.5f);
    if (m_FreeHead == 0) {
        const qint32 old = Capacity();
        qint32 grown = GrownSize(old, m_GrowthFactor);
        if (grown <= old)
            grown = old + 1; // a factor too small to grow would hand out a used slot
        m_NextFree.reserve(static_cast<size_t>(grown) + 1);
        m_NextFree.resize(static_cast<size_t>(grown) + 1);
        for (qint32 i = old + 1; i < grown; ++i)
            m_NextFree[i] = i + 1;
        m_NextFree[grown] = 0;
        m_FreeHead = old + 1;
    }
    const qint32 slot = m_FreeHead;
    m_FreeHead = m_NextFree[slot];
    return slot;
}

void CNode::Free(qint32 slot)
{
    if (slot < 1 || slot > Capacity())
        throw RuntimeError(9, QStringLiteral("Subscript out of range"), QStringLiteral("CNode.Free"));
    m_NextFree[slot] = m_FreeHead;
    m_FreeHead = slot;
}

} // namespace velmor
