/*
 * Answers prefix sums and searches over a list of counts in logarithmic time. Entry k of the
 * 1-based array sums the values ending at k, as many as its lowest set bit says; sums wrap modulo
 * 2^32.
 */
#include "fenwicktree.h"

#include <bit>

namespace velmor {

void FenwickTree::assign(const std::vector<uint32_t> &values)
{
    const size_t n = values.size();
    m_t.assign(n + 1, 0);
    for (size_t i = 1; i <= n; ++i) {
        m_t[i] += values[i - 1];
        const size_t j = i + (i & (~i + 1));
        if (j <= n)
            m_t[j] += m_t[i];
    }
}

void FenwickTree::push_back(uint32_t value)
{
    if (m_t.empty()) {
        m_t.reserve(4);
        m_t.push_back(0);
    }
    const size_t n = m_t.size(); // the new 1-based index
    const size_t low = n & (~n + 1);
    // Entry 6 covers values 5 and 6: the new value plus prefix(5) - prefix(4).
    m_t.push_back(value + prefix(n - 1) - prefix(n - low));
}

void FenwickTree::add(size_t i, int64_t delta)
{
    const auto d = static_cast<uint32_t>(delta);
    // Changing i = 2 among eight values touches entries 3, 4 and 8.
    for (size_t k = i + 1; k < m_t.size(); k += k & (~k + 1))
        m_t[k] += d;
}

uint32_t FenwickTree::prefix(size_t n) const
{
    uint32_t sum = 0;
    for (size_t k = n; k > 0; k -= k & (~k + 1))
        sum += m_t[k];
    return sum;
}

size_t FenwickTree::lowerBound(uint32_t target) const
{
    const size_t n = size();
    if (n == 0)
        return 0;
    size_t pos = 0;
    uint32_t rem = target;
    for (size_t step = std::bit_floor(n); step > 0; step >>= 1) {
        // Takes the largest steps first; a target at or above the total ends at size().
        if (pos + step <= n && m_t[pos + step] <= rem) {
            pos += step;
            rem -= m_t[pos];
        }
    }
    return pos;
}

} // namespace velmor
