#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace velmor {

// Compact storage for the grid's cell texts: one allocation per 4 MB instead of
// one per text, Latin-1 texts at one byte per character. A text is addressed
// by (offset, length word); the length word's top bit marks UTF-16. Space of
// replaced texts is counted as garbage; the owner copies the live texts into a
// fresh arena when garbage outweighs them.
class StringArena
{
public:
    static constexpr uint32_t WideBit = 0x80000000u;

    struct Ref
    {
        uint64_t offset;
        uint32_t lengthWord;
    };

    Ref add(QStringView text);
    Ref addLatin1(const char *text, size_t length);
    QString get(uint64_t offset, uint32_t lengthWord) const;
    // Compares without building a QString.
    bool equals(uint64_t offset, uint32_t lengthWord, QStringView text, Qt::CaseSensitivity cs) const;
    void release(uint32_t lengthWord) { m_garbage += bytes(lengthWord); }
    void clear();

    static uint32_t length(uint32_t lengthWord) { return lengthWord & ~WideBit; }
    static size_t bytes(uint32_t lengthWord)
    {
        return (lengthWord & WideBit) ? size_t(length(lengthWord)) * 2 : length(lengthWord);
    }
    size_t usedBytes() const { return m_used; }
    size_t garbageBytes() const { return m_garbage; }

    const char *data(uint64_t offset) const { return m_chunks[offset >> 32].get() + (offset & 0xffffffffu); }

private:
    static constexpr size_t ChunkSize = size_t(1) << 22;

    std::vector<std::unique_ptr<char[]>> m_chunks;
    size_t m_openChunk = 0;
    size_t m_fill = ChunkSize; // fill of the open chunk
    size_t m_used = 0;
    size_t m_garbage = 0;
};

} // namespace velmor
