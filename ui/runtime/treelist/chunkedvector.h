/*
 * Stores elements in separately allocated chunks and finds each by splitting its index into chunk
 * number and position. Appending adds a chunk when the last one is full and leaves the others
 * alone, so references to elements hold until clear.
 */
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace velmor {

// A growing array in fixed chunks: appending never moves the elements, so a
// million rows never stand in memory twice while the array grows, and no
// capacity is held beyond the last chunk.
template<class T, int ChunkBits = 12> class ChunkedVector
{
public:
    static constexpr size_t ChunkSize = size_t(1) << ChunkBits;

    ChunkedVector() = default;
    ChunkedVector(const ChunkedVector &) = delete;
    ChunkedVector &operator=(const ChunkedVector &) = delete;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // With 12 bits, index 5000 is position 904 of chunk 1. The index isn't checked against the
    // size.
    T &operator[](size_t i) { return m_chunks[i >> ChunkBits][i & (ChunkSize - 1)]; }
    const T &operator[](size_t i) const { return m_chunks[i >> ChunkBits][i & (ChunkSize - 1)]; }

    template<class... Args> T &emplace_back(Args &&...args)
    {
        // The second test matters when building an element threw after its chunk was added: the
        // size didn't change, and the next call uses that chunk.
        if ((m_size & (ChunkSize - 1)) == 0 && (m_size >> ChunkBits) == m_chunks.size())
            m_chunks.push_back(std::make_unique<T[]>(ChunkSize));
        T &slot = (*this)[m_size];
        // Slots already hold default-made elements, so T must be default constructible and
        // assignable.
        slot = T(std::forward<Args>(args)...);
        ++m_size;
        return slot;
    }
    void push_back(T value) { emplace_back(std::move(value)); }
    void clear()
    {
        m_chunks.clear();
        // Gives back the table of chunk pointers too, not just the chunks.
        m_chunks.shrink_to_fit();
        m_size = 0;
    }

    // Holds an index, not an address, so it stays usable while the array grows; an end() taken
    // earlier keeps the old size.
    template<class V, class Owner> class Iter
    {
    public:
        Iter(Owner *owner, size_t i)
            : m_owner(owner)
            , m_i(i)
        { }
        V &operator*() const { return (*m_owner)[m_i]; }
        Iter &operator++()
        {
            ++m_i;
            return *this;
        }
        // Compares positions only; both iterators must belong to the same array.
        bool operator==(const Iter &other) const { return m_i == other.m_i; }

    private:
        Owner *m_owner;
        size_t m_i;
    };
    using iterator = Iter<T, ChunkedVector>;
    using const_iterator = Iter<const T, const ChunkedVector>;
    iterator begin() { return { this, 0 }; }
    iterator end() { return { this, m_size }; }
    const_iterator begin() const { return { this, 0 }; }
    const_iterator end() const { return { this, m_size }; }

private:
    std::vector<std::unique_ptr<T[]>> m_chunks;
    size_t m_size = 0;
};

} // namespace velmor
