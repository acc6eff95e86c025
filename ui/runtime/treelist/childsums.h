#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmor {

// The three prefix-sum trees over one row's children (rows in each child's
// subtree, 1 per live child, visible rows each child contributes) in one
// interleaved array that also holds the children's slots: adding a child or
// bubbling a change up touches one cache line per step, and a small group
// costs one allocation. Fenwick trees: O(log n) update, prefix and search,
// arithmetic modulo 2^32.
class ChildSums
{
public:
    enum Field { Size = 0, Alive = 1, Vis = 2 };

    // One field seen as a tree of its own.
    class Ref
    {
    public:
        Ref(const ChildSums &sums, Field field)
            : m_sums(const_cast<ChildSums &>(sums))
            , m_field(field)
        { }
        uint32_t prefix(size_t n) const { return m_sums.prefix(m_field, n); }
        uint32_t total() const { return m_sums.prefix(m_field, m_sums.size()); }
        uint32_t at(size_t i) const { return prefix(i + 1) - prefix(i); }
        size_t lowerBound(uint32_t target) const { return m_sums.lowerBound(m_field, target); }
        void add(size_t i, int64_t delta) { m_sums.add(m_field, i, delta); }

    private:
        ChildSums &m_sums;
        Field m_field;
    };

    struct Values
    {
        uint32_t v[3];
    };

private:
    struct Entry
    {
        uint32_t v[3];
        uint32_t id; // the slot of child (index - 1)
    };

public:
    // The children's slots, by child index (a removed child may read as a marker).
    class Ids
    {
    public:
        explicit Ids(const std::vector<Entry> &t)
            : m_t(const_cast<std::vector<Entry> &>(t))
        { }
        size_t size() const { return m_t.empty() ? 0 : m_t.size() - 1; }
        uint32_t &operator[](size_t i) const { return m_t[i + 1].id; }
        struct iterator
        {
            const Entry *p;
            uint32_t operator*() const { return p->id; }
            iterator &operator++()
            {
                ++p;
                return *this;
            }
            bool operator!=(const iterator &o) const { return p != o.p; }
        };
        iterator begin() const { return { m_t.empty() ? nullptr : m_t.data() + 1 }; }
        iterator end() const { return { m_t.empty() ? nullptr : m_t.data() + m_t.size() }; }

    private:
        std::vector<Entry> &m_t;
    };

    void clear() { m_t.clear(); }
    void assign(const std::vector<uint32_t> &ids, const std::vector<Values> &values);
    void push_back(uint32_t id, uint32_t size, uint32_t alive, uint32_t vis);
    Ids ids() const { return Ids(m_t); }
    void add(Field field, size_t i, int64_t delta);
    size_t size() const { return m_t.empty() ? 0 : m_t.size() - 1; }
    uint32_t prefix(Field field, size_t n) const;
    // The first index i whose prefix(i + 1) exceeds target; size() when none.
    size_t lowerBound(Field field, uint32_t target) const;

private:
    std::vector<Entry> m_t; // 1-based; m_t[0] unused; empty: no values, no allocation
};

} // namespace velmor
