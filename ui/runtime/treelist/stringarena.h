#pragma once

#include <QString>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace velmor {

// Compact storage for the grid's cell texts: one allocation per 4 MB instead of
// one per text, Latin-1 texts at one byte per character, texts of digits and
// "-.,:/ " (dates, numbers) at half a byte, and numbers joined by colons (file
// identities) as the numbers themselves, 7 bits to the byte. A text is a record of
// a 32-bit length word (top bits: UTF-16, packed) and its bytes, addressed by a
// 40-bit offset (chunk << 22 | place) so that a cell holds it in 5 bytes;
// offset 0 is the empty text. Space of replaced texts is counted as garbage;
// the owner copies the live texts into a fresh arena when garbage outweighs them.
class StringArena
{
public:
    static constexpr uint32_t WideBit = 0x80000000u;
    static constexpr uint32_t PackedBit = 0x40000000u; // two characters per byte
    static constexpr uint32_t LengthMask = 0x3fffffffu; // texts of up to 2^30 - 1 characters
    // Both bits: decimal numbers joined by colons, kept as a byte count and
    // the numbers (never wide, so the pair means nothing else).
    static constexpr uint32_t NumbersBits = WideBit | PackedBit;
    static bool isWide(uint32_t lengthWord) { return (lengthWord & NumbersBits) == WideBit; }
    // In a record of numbers, on its byte count: the last number is kept as
    // its distance from the one before (zigzag), which takes fewer bytes.
    static constexpr uint8_t LastApart = 0x80;
    static constexpr int OffsetBits = 40;

    struct Ref
    {
        uint64_t offset;
        uint32_t lengthWord;
    };

    Ref add(QStringView text);
    Ref addLatin1(const char *text, size_t length);
    // The text of `count` decimal numbers joined by colons, kept as add()
    // keeps that text, without making it; false (nothing kept) where add()
    // would keep the text in another way.
    bool addNumbers(const uint64_t *values, size_t count, Ref &ref);
    // Bytes kept as they are (read back with data()): the owner's 8-byte numbers.
    Ref addBytes(const void *bytes, size_t length);
    QString get(uint64_t offset) const;
    // Compares without building a QString.
    bool equals(uint64_t offset, QStringView text, Qt::CaseSensitivity cs) const;
    // The text as UTF-16 without building a QString: a wide text in place
    // (true), any other one appended to out (false; view points into out,
    // which later appends may move). A view in place stays valid until the
    // arena is written.
    bool utf16(uint64_t offset, QStringView &view, std::vector<char16_t> &out) const;
    // The numbers of a record kept as numbers, at most `capacity` of them
    // into out; -1 for any other record (read it as text then).
    int numbers(uint64_t offset, uint64_t *out, int capacity) const;
    void release(uint64_t offset) { m_garbage += recordBytes(lengthWord(offset)); }
    void clear();

    uint32_t lengthWord(uint64_t offset) const
    {
        if (offset == 0)
            return 0;
        uint32_t word;
        std::memcpy(&word, at(offset), sizeof word);
        return word;
    }
    // The record's bytes (Latin-1, UTF-16 or packed).
    const char *data(uint64_t offset) const { return at(offset) + sizeof(uint32_t); }
    // A Latin-1 text's characters (a packed one unpacked) into out.
    void latin1(uint64_t offset, QByteArray &out) const;

    static uint32_t length(uint32_t lengthWord) { return lengthWord & LengthMask; }
    // Of numbers, an upper bound (garbage is counted by it).
    static size_t bytes(uint32_t lengthWord)
    {
        if (lengthWord & PackedBit)
            return (size_t(length(lengthWord)) + 1) / 2;
        return (lengthWord & WideBit) ? size_t(length(lengthWord)) * 2 : length(lengthWord);
    }
    size_t usedBytes() const { return m_used; }
    size_t garbageBytes() const { return m_garbage; }

private:
    static constexpr int PlaceBits = 22;
    static constexpr size_t ChunkSize = size_t(1) << PlaceBits;
    static size_t recordBytes(uint32_t lengthWord)
    {
        return lengthWord ? sizeof(uint32_t) + bytes(lengthWord) : 0;
    }

    const char *at(uint64_t offset) const
    {
        return m_chunks[size_t(offset >> PlaceBits)].get() + (offset & (ChunkSize - 1));
    }
    // Room for a record of `need` text bytes; its offset in `offset`.
    char *reserve(size_t need, bool wide, uint64_t &offset);
    template<class Char> bool tryPacked(const Char *text, size_t n, Ref &ref);
    template<class Char> bool tryNumbers(const Char *text, size_t n, Ref &ref);
    // A record of numbers: n the text's length, out[1..used) the numbers' bytes.
    Ref keepNumbers(size_t n, uint8_t *out, size_t used, bool lastApart = false);
    // A packed text's or numbers' n characters.
    static void unpack(uint32_t lengthWord, const char *src, qsizetype n, char16_t *out);

    // Chunk 0 stays empty: no record has offset 0.
    std::vector<std::unique_ptr<char[]>> m_chunks = make();
    size_t m_openChunk = 0;
    size_t m_fill = ChunkSize; // fill of the open chunk
    size_t m_used = 0;
    size_t m_garbage = 0;

    static std::vector<std::unique_ptr<char[]>> make()
    {
        std::vector<std::unique_ptr<char[]>> chunks;
        chunks.emplace_back();
        return chunks;
    }
};

} // namespace velmor
