#pragma once

#include <cstddef>

namespace velmor {

// Resizes a vector to exactly n elements: the node arrays follow the slot
// allocator's growth, not the vector's own doubling.
template<class V> void growExact(V &v, size_t n)
{
    if (n > v.capacity())
        v.reserve(n);
    v.resize(n);
}

} // namespace velmor
