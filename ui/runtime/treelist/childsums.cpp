/*
 * Keeps the three sums of each child in one Fenwick array. Entry k covers the k & (~k + 1) values
 * that end at value k, that is, as many as its lowest set bit. Updates climb by adding that bit,
 * and prefix sums descend by removing it.
 */
#include "ui/runtime/treelist/childsums.h"

#include <bit>

namespace velmor {

void ChildSums::assign(const std::vector<uint32_t> &ids, const std::vector<Values> &values)
{
    const size_t n = values.size();
    if (n == 0) {
        m_t.clear();
        return;
    }
    m_t.assign(n + 1, Entry { { 0, 0, 0 }, 0 });
    for (size_t i = 1; i <= n; ++i) {
        m_t[i].id = ids[i - 1];
        for (int f = 0; f < 3; ++f)
            m_t[i].v[f] += values[i - 1].v[f];
        // Each finished entry is passed on to the next one that covers it, 6 to 8 for example, so
        // building takes linear time.
        const size_t j = i + (i & (~i + 1));
        if (j <= n) {
            for (int f = 0; f < 3; ++f)
                m_t[j].v[f] += m_t[i].v[f];
        }
    }
}

void ChildSums::push_back(uint32_t id, uint32_t size, uint32_t alive, uint32_t vis)
{
    if (m_t.empty()) {
        m_t.reserve(3); // most groups are pairs
        m_t.push_back(Entry { { 0, 0, 0 }, 0 });
    }
    const size_t n = m_t.size(); // the new 1-based index
    const size_t low = n & (~n + 1);
    // Node n covers values n - low + 1 .. n: the new value plus those before it.
    Entry node { { size, alive, vis }, id };
    // For n = 8 this adds entries 7, 6 and 4, which together cover values 1 to 7.
    for (size_t k = n - 1; k > n - low; k -= k & (~k + 1)) {
        for (int f = 0; f < 3; ++f)
            node.v[f] += m_t[k].v[f];
    }
    m_t.push_back(node);
}

void ChildSums::add(Field field, size_t i, int64_t delta)
{
    // A negative delta wraps: -1 becomes 2^32 - 1, and adding that takes 1 away.
    const auto d = static_cast<uint32_t>(delta);
    for (size_t k = i + 1; k < m_t.size(); k += k & (~k + 1))
        m_t[k].v[field] += d;
}

uint32_t ChildSums::prefix(Field field, size_t n) const
{
    uint32_t sum = 0;
    for (size_t k = n; k > 0; k -= k & (~k + 1))
        sum += m_t[k].v[field];
    return sum;
}

size_t ChildSums::lowerBound(Field field, uint32_t target) const
{
    const size_t n = size();
    if (n == 0)
        return 0;
    size_t pos = 0;
    uint32_t rem = target;
    for (size_t step = std::bit_floor(n); step > 0; step >>= 1) {
        // Equality moves on, so children worth 0 are skipped: values 1, 0, 2 with target 1 give
        // index 2.
        if (pos + step <= n && m_t[pos + step].v[field] <= rem) {
            pos += step;
            rem -= m_t[pos].v[field];
        }
    }
    return pos;
}

} // namespace velmor
