#pragma once

#include <QtGlobal>

#include <future>
#include <memory>
#include <system_error>
#include <vector>

namespace velmor {

// An array of T in fixed chunks, allocated as far as it is used. Growing
// never moves the elements, so a million records need no second copy at the
// moment the slot space grows, and no capacity is held beyond the last chunk.
template<class T, int ChunkBits = 12> class ChunkedArray
{
public:
    static constexpr qsizetype ChunkSize = qsizetype(1) << ChunkBits;

    // With made ahead, once an array has grown past its first chunk the
    // next one is made on a thread of its own while the last one fills: the
    // first touch of a chunk's memory (its page faults, a millisecond for
    // large elements) is then not the caller's. T must be made the same on
    // any thread.
    void setMadeAhead(bool on) { m_MadeAhead = on; }

    // Makes indexes 0..n-1 valid; new elements are value-initialised.
    void ensure(qsizetype n)
    {
        while (size() < n) {
            m_Chunks.push_back(m_Next.valid() ? m_Next.get() : makeChunk());
            if (m_MadeAhead && m_Chunks.size() >= 2) {
                try {
                    m_Next = std::async(std::launch::async, &ChunkedArray::makeChunk);
                } catch (const std::system_error &) {
                    m_MadeAhead = false; // no thread to be had: made here, as without
                }
            }
        }
    }
    qsizetype size() const { return static_cast<qsizetype>(m_Chunks.size()) * ChunkSize; }
    void clear()
    {
        if (m_Next.valid())
            m_Next.get();
        m_Chunks.clear();
        m_Chunks.shrink_to_fit();
    }

    T &operator[](qsizetype i) { return m_Chunks[static_cast<size_t>(i >> ChunkBits)][i & (ChunkSize - 1)]; }
    const T &operator[](qsizetype i) const
    {
        return m_Chunks[static_cast<size_t>(i >> ChunkBits)][i & (ChunkSize - 1)];
    }

private:
    static std::unique_ptr<T[]> makeChunk() { return std::make_unique<T[]>(static_cast<size_t>(ChunkSize)); }

    std::vector<std::unique_ptr<T[]>> m_Chunks;
    std::future<std::unique_ptr<T[]>> m_Next;
    bool m_MadeAhead = false;
};

} // namespace velmor
