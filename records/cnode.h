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

    qint32 Capacity() const { return m_Capacity; }

    // The next capacity: capacity x factor, halves to the even neighbour.
    static qint32 GrownSize(qint32 capacity, double factor);

private:
    void makeFreeList();

    // Until the first Free the free slots are m_Next..capacity in order and
    // need no list: a collection nothing is removed from keeps none.
    bool m_Sequential = true;
    qint32 m_Next = 1;
    qint32 m_Capacity = 0; // 0: not initialised
    std::vector<qint32> m_NextFree; // index 0 unused; once a slot was freed
    qint32 m_FreeHead = 0;
    float m_GrowthFactor = 1.5f;
};

} // namespace velmor
