#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

namespace velmor {

// An array of T in fixed chunks, allocated as far as it is used. Growing
// never moves the elements, so a million records need no second copy at the
// moment the slot space grows, and no capacity is held beyond the last chunk.
template<class T, int ChunkBits = 12> class ChunkedArray
{
public:
    static constexpr qsizetype ChunkSize = qsizetype(1) << ChunkBits;

    // Makes indexes 0..n-1 valid; new elements are value-initialised.
    void ensure(qsizetype n)
    {
        while (size() < n)
            m_Chunks.push_back(std::make_unique<T[]>(static_cast<size_t>(ChunkSize)));
    }
    qsizetype size() const { return static_cast<qsizetype>(m_Chunks.size()) * ChunkSize; }
    void clear()
    {
        m_Chunks.clear();
        m_Chunks.shrink_to_fit();
    }

    T &operator[](qsizetype i) { return m_Chunks[static_cast<size_t>(i >> ChunkBits)][i & (ChunkSize - 1)]; }
    const T &operator[](qsizetype i) const
    {
        return m_Chunks[static_cast<size_t>(i >> ChunkBits)][i & (ChunkSize - 1)];
    }

private:
    std::vector<std::unique_ptr<T[]>> m_Chunks;
};

} // namespace velmor
