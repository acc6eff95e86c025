#pragma once

#include <QtGlobal>

#include <vector>

namespace velmor {

// Hands out slot numbers 1..capacity for the node arrays of the keyed
// collections; freed slots come back last in, first out. The collections grow
// their own arrays when Alloc returns capacity + 1, so the growth rule here and
// there must stay the same.
class CNode
{
public:
    void Init(qint32 InitialAllocVal, float GrowthFactorVal);
    qint32 Alloc();
    void Free(qint32 slot);

    qint32 Capacity() const { return static_cast<qint32>(m_NextFree.size()) - 1; }

    // The next capacity: capacity x factor, halves to the even neighbour.
    static qint32 GrownSize(qint32 capacity, double factor);

private:
    std::vector<qint32> m_NextFree; // index 0 unused
    qint32 m_FreeHead = 0;
    float m_GrowthFactor = 1.5f;
};

} // namespace velmor
