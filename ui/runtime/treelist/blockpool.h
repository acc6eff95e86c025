#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace velmor {

// Blocks of trivially copyable items cut from 64 KB pages: a row's cells
// without a heap allocation (and its header and rounding) per row. The block
// cut last grows in place while its page has room, which is how a fill writes
// a row; other blocks move when they grow. Freed blocks are counted as
// garbage; the owner moves the live blocks into fresh pages when garbage
// outweighs them (begin/place/end). Blocks larger than a quarter page get
// an allocation of their own.
template<class T> class BlockPool
{
public:
    static constexpr size_t PageItems = (size_t(64) << 10) / sizeof(T);
    static constexpr size_t BigItems = PageItems / 4;

    BlockPool() = default;
    BlockPool(const BlockPool &) = delete;
    BlockPool &operator=(const BlockPool &) = delete;
    BlockPool(BlockPool &&) = default;
    BlockPool &operator=(BlockPool &&) = default;

    T *allocate(size_t n)
    {
        m_live += n;
        if (n > BigItems) {
            auto *block = static_cast<T *>(std::malloc(n * sizeof(T)));
            if (!block)
                throw std::bad_alloc();
            return block;
        }
        if (m_pages.empty() || m_fill + n > PageItems) {
            m_pages.emplace_back(new T[PageItems]);
            m_fill = 0;
        }
        T *block = m_pages.back().get() + m_fill;
        m_fill += n;
        m_last = block;
        return block;
    }

    // Whether the block, cut last, took room for `to` items where it stands.
    bool extend(T *block, size_t from, size_t to)
    {
        if (!block || block != m_last || to > BigItems || block + to > m_pages.back().get() + PageItems)
            return false;
        m_fill += to - from;
        m_live += to - from;
        return true;
    }

    // The block with room for `to` items, its first `used` items kept.
    T *grow(T *block, size_t used, size_t from, size_t to)
    {
        if (from <= BigItems && extend(block, from, to))
            return block;
        T *next = allocate(to);
        if (used)
            std::memcpy(static_cast<void *>(next), block, used * sizeof(T));
        release(block, from);
        return next;
    }

    void release(T *block, size_t n)
    {
        if (!block)
            return;
        m_live -= n;
        if (n > BigItems) {
            std::free(block);
            return;
        }
        if (block == m_last && block + n == m_pages.back().get() + m_fill) {
            m_fill -= n; // the last block gives its room back
            m_last = nullptr;
            return;
        }
        m_garbage += n;
    }

    // Frees every block; the blocks of their own are the owner's to release first.
    void clear()
    {
        m_pages.clear();
        m_fill = 0;
        m_last = nullptr;
        m_live = 0;
        m_garbage = 0;
    }

    bool wantsCompaction() const { return m_garbage > (size_t(1) << 20) && m_garbage > m_live; }
    size_t liveItems() const { return m_live; }
    size_t garbageItems() const { return m_garbage; }

    // Compaction: start(), then move(block, n) for every live block, then
    // finish() drops the old pages.
    void start()
    {
        m_old = std::move(m_pages);
        m_pages.clear();
        m_fill = 0;
        m_last = nullptr;
        m_live = 0;
        m_garbage = 0;
    }
    T *move(const T *block, size_t n)
    {
        if (n > BigItems) {
            m_live += n;
            return const_cast<T *>(block); // its own allocation stays
        }
        T *next = allocate(n);
        std::memcpy(static_cast<void *>(next), block, n * sizeof(T));
        return next;
    }
    void finish() { m_old.clear(); }

private:
    std::vector<std::unique_ptr<T[]>> m_pages;
    std::vector<std::unique_ptr<T[]>> m_old;
    size_t m_fill = 0; // items used in the last page
    T *m_last = nullptr; // the block cut last
    size_t m_live = 0;
    size_t m_garbage = 0;
};

} // namespace velmor
