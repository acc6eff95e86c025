#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmor {

// Prefix sums over non-negative counts with O(log n) update, prefix and search,
// O(log n) append and O(n) build. Arithmetic is modulo 2^32: every true prefix
// sum fits, so negative deltas work as unsigned wrap-around.
class FenwickTree
{
public:
    void clear() { m_t.clear(); }
    void assign(const std::vector<uint32_t> &values);
    void push_back(uint32_t value);
    void add(size_t i, int64_t delta);

    size_t size() const { return m_t.empty() ? 0 : m_t.size() - 1; }
    // Sum of the first n values.
    uint32_t prefix(size_t n) const;
    uint32_t total() const { return prefix(size()); }
    uint32_t at(size_t i) const { return prefix(i + 1) - prefix(i); }
    // The first index i whose prefix(i + 1) exceeds target; size() when none.
    size_t lowerBound(uint32_t target) const;

private:
    std::vector<uint32_t> m_t; // 1-based; m_t[0] unused; empty: no values, no allocation
};

} // namespace velmor
