/*
 * Writes cell texts as records in chunks and reads them back, taking the first form that fits: a
 * list of numbers, two characters to the byte, Latin-1 or UTF-16. The top two bits of the length
 * word name the form and the readers go by that word, so a new form must be known to get(),
 * utf16(), equals(), latin1() and numbers(). reserve() finds the room for each record and opens
 * chunks as needed. A record is neither changed nor freed once written: release() just counts its
 * bytes, and clear() drops all records and makes earlier offsets invalid.
 */
#include "stringarena.h"

#include <bit>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <type_traits>

namespace velmor {

namespace {

// A character's index here is its 4-bit code: '7' is 7, ':' is 10, '/' is 15. unpack() reads this
// array and tryPacked() the table built from it below, so the two agree whatever the order.
constexpr char16_t kPacked[16]
    = { u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u'.', u',', u'-', u' ', u'/' };
constexpr size_t MinPacked = 6; // shorter texts gain less than a byte

struct PackTable
{
    int8_t code[256];
    constexpr PackTable()
        : code {}
    {
        for (int c = 0; c < 256; ++c)
            code[c] = -1;
        for (int k = 0; k < 16; ++k)
            code[kPacked[k]] = int8_t(k);
    }
};
constexpr PackTable kPackTable;

} // namespace

// Fails without reserving anything unless each character has a code. The first of a pair goes into
// the low half: "10:45:07" becomes the four bytes 0x01, 0x4A, 0xA5, 0x70.
template<class Char> bool StringArena::tryPacked(const Char *text, size_t n, Ref &ref)
{
    if (n < MinPacked || n > 0xffff)
        return false;
    for (size_t i = 0; i < n; ++i) {
        // Through the unsigned type, so that a char of 0xE9 indexes entry 233 and not a negative
        // one where char is signed.
        const auto c = size_t(static_cast<std::make_unsigned_t<Char>>(text[i]));
        if (c > 0xff || kPackTable.code[c] < 0)
            return false;
    }
    // Rounded up: 7 characters take 4 bytes, and the last high half stays 0. That half would read
    // as '0', but the length in the word stops readers before it.
    const size_t need = (n + 1) / 2;
    uint64_t offset = 0;
    char *dst = reserve(need, false, offset);
    const uint32_t word = uint32_t(n) | PackedBit;
    std::memcpy(dst, &word, sizeof word);
    dst += sizeof word;
    for (size_t i = 0; i < need; ++i) {
        const auto lo
            = uint8_t(kPackTable.code[size_t(static_cast<std::make_unsigned_t<Char>>(text[2 * i]))]);
        const uint8_t hi = 2 * i + 1 < n
            ? uint8_t(kPackTable.code[size_t(static_cast<std::make_unsigned_t<Char>>(text[2 * i + 1]))])
            : 0;
        dst[i] = char(lo | (hi << 4));
    }
    ref = { offset, word };
    return true;
}

namespace {

// Appends value 7 bits to the byte (the high bit: more follow); false when
// out has no room.
bool appendNumber(uint8_t *out, size_t capacity, size_t &used, uint64_t value)
{
    // 300 becomes 0xAC, 0x02, lowest bits first. The loop tests at its end, so 0 still takes a
    // byte.
    do {
        if (used >= capacity)
            return false;
        out[used++] = uint8_t((value & 0x7f) | (value > 0x7f ? 0x80 : 0));
        value >>= 7;
    } while (value != 0);
    return true;
}

} // namespace

template<class Char> bool StringArena::tryNumbers(const Char *text, size_t n, Ref &ref)
{
    // Worth it past a few numbers; a number with a leading zero, a sign or
    // past 64 bits would not read back as written: those stay packed.
    constexpr size_t MinNumbers = 16, MostNumbers = 255;
    if (n < MinNumbers || n > MostNumbers)
        return false;
    uint8_t out[MostNumbers + 1];
    size_t used = 1;
    size_t i = 0;
    for (;;) {
        const size_t start = i;
        uint64_t value = 0;
        while (i < n && text[i] >= Char('0') && text[i] <= Char('9')) {
            const auto digit = uint64_t(text[i] - Char('0'));
            // Tests before multiplying, as the sum itself would wrap: 18446744073709551615 still
            // passes, one more fails.
            if (value > (UINT64_MAX - digit) / 10)
                return false;
            value = value * 10 + digit;
            ++i;
        }
        // Refuses an empty part, as in "1::2" or after a final colon, and a leading zero; "0"
        // alone passes.
        if (i == start || (i - start > 1 && text[start] == Char('0')))
            return false;
        if (!appendNumber(out, sizeof out, used, value))
            return false;
        if (i == n)
            break;
        if (text[i] != Char(':'))
            return false;
        ++i;
    }
    // This also bounds the byte count: n is at most 255, so used stays below 128 and used - 1
    // leaves the LastApart bit of out[0] free.
    if (used >= (n + 1) / 2)
        return false; // packing does as well
    ref = keepNumbers(n, out, used);
    return true;
}

// The length word holds the characters of the text, not the stored bytes, so length() needs no
// decoding. The byte count goes into out[0], which the caller must have left free.
StringArena::Ref StringArena::keepNumbers(size_t n, uint8_t *out, size_t used, bool lastApart)
{
    out[0] = uint8_t((used - 1) | (lastApart ? LastApart : 0));
    uint64_t offset = 0;
    char *dst = reserve(used, false, offset);
    const uint32_t word = uint32_t(n) | NumbersBits;
    std::memcpy(dst, &word, sizeof word);
    std::memcpy(dst + sizeof word, out, used);
    return { offset, word };
}

namespace {

// The length of a number's decimal text, without dividing.
size_t decimalDigits(uint64_t value)
{
    static constexpr uint64_t Powers[]
        = { 1u, 10u, 100u, 1000u, 10000u, 100000u, 1000000u, 10000000u, 100000000u, 1000000000u, 10000000000u,
              100000000000u, 1000000000000u, 10000000000000u, 100000000000000u, 1000000000000000u,
              10000000000000000u, 100000000000000000u, 1000000000000000000u, 10000000000000000000u };
    // log10(2) as 1233 / 4096: the digits of the highest power of 2 below value, or one more.
    if (value == 0)
        return 1;
    // 1000 has 10 bits, so guess is 3 and Powers[3] adds one: 4 digits. 999 has 10 bits too but
    // stays at 3. With 64 bits guess is 19, the last entry of Powers.
    const auto bits = size_t(64 - std::countl_zero(value));
    const size_t guess = (bits * 1233) >> 12;
    return guess + (value >= Powers[guess] ? 1 : 0);
}

} // namespace

// Works out the text's length from the digits and colons, so a list passes just where its text
// would in tryNumbers(). On false neither ref nor the arena has changed.
bool StringArena::addNumbers(const uint64_t *values, size_t count, Ref &ref)
{
    // The same limits as tryNumbers() applies to the text.
    constexpr size_t MinNumbers = 16, MostNumbers = 255;
    if (count == 0)
        return false;
    uint8_t out[MostNumbers + 1];
    size_t used = 1;
    size_t n = count - 1; // the colons
    for (size_t k = 0; k < count; ++k) {
        uint64_t value = values[k];
        n += decimalDigits(value);
        if (!appendNumber(out, sizeof out, used, value))
            return false;
    }
    if (n < MinNumbers || n > MostNumbers || used >= (n + 1) / 2)
        return false;
    // The last as its distance from the one before where that is shorter
    // (a file's change time next to its modification time).
    if (count >= 2) {
        const uint64_t last = values[count - 1], before = values[count - 2];
        // Unsigned, so the difference wraps and adds back exactly whichever number is larger.
        // Zigzag puts the sign in the lowest bit to keep small distances short: after 1000, the
        // last number 997 gives -3 and is kept as 5, one byte in place of two.
        const uint64_t apart = last - before;
        const uint64_t zigzag = (apart << 1) ^ uint64_t(int64_t(apart) >> 63);
        size_t lastBytes = 0, apartBytes = 0;
        for (uint64_t v = last; lastBytes == 0 || v != 0; v >>= 7)
            ++lastBytes;
        for (uint64_t v = zigzag; apartBytes == 0 || v != 0; v >>= 7)
            ++apartBytes;
        if (apartBytes < lastBytes) {
            used -= lastBytes;
            appendNumber(out, sizeof out, used, zigzag);
            ref = keepNumbers(n, out, used, true);
            return true;
        }
    }
    ref = keepNumbers(n, out, used);
    return true;
}

namespace {

// The number at in[k] (7 bits to the byte, the high bit: more follow); k
// moves past it, never beyond bytes.
uint64_t nextNumber(const uint8_t *in, size_t &k, size_t bytes)
{
    uint64_t value = 0;
    int shift = 0;
    uint8_t b = 0;
    do {
        b = in[k++];
        value |= uint64_t(b & 0x7f) << shift;
        shift += 7;
    } while ((b & 0x80) && k <= bytes);
    return value;
}

// The numbers of a record one by one, the last one made whole again when it
// is kept as its distance from the one before.
class NumberReader
{
public:
    // m_in is declared first and so set first; the other two are read through it.
    explicit NumberReader(const char *src)
        : m_in(reinterpret_cast<const uint8_t *>(src))
        , m_bytes(m_in[0] & ~StringArena::LastApart)
        , m_apart(m_in[0] & StringArena::LastApart)
    { }
    // The numbers' bytes are m_in[1] to m_in[m_bytes], hence <= and not <.
    bool more() const { return m_k <= m_bytes; }
    uint64_t next()
    {
        uint64_t value = nextNumber(m_in, m_k, m_bytes);
        if (m_apart && !more()) {
            // Undoes the zigzag: 5 gives 2 ^ ~0, which is -3, and 1000 before it makes 997 again.
            const uint64_t apart = (value >> 1) ^ (0 - (value & 1));
            value = m_before + apart;
        }
        m_before = value;
        return value;
    }

private:
    const uint8_t *m_in;
    size_t m_bytes;
    bool m_apart;
    size_t m_k = 1;
    uint64_t m_before = 0;
};

} // namespace

void StringArena::unpack(uint32_t lengthWord, const char *src, qsizetype n, char16_t *out)
{
    if ((lengthWord & NumbersBits) != NumbersBits) {
        for (qsizetype i = 0; i < n; ++i)
            out[i] = kPacked[(uint8_t(src[i / 2]) >> ((i & 1) * 4)) & 15];
        return;
    }
    NumberReader in(src);
    qsizetype at = 0;
    while (in.more() && at < n) {
        uint64_t value = in.next();
        if (at > 0)
            out[at++] = u':';
        // Room for the 20 digits of the largest 64-bit number. They come out last first, so the
        // loop below turns them round.
        char16_t digits[20];
        int d = 0;
        do {
            digits[d++] = char16_t(u'0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (d > 0 && at < n)
            out[at++] = digits[--d];
    }
}

// A record with more numbers than capacity also gives -1, by then with out filled up, so out means
// nothing on -1.
int StringArena::numbers(uint64_t offset, uint64_t *out, int capacity) const
{
    const uint32_t word = lengthWord(offset);
    if (offset == 0 || (word & NumbersBits) != NumbersBits)
        return -1;
    NumberReader in(data(offset));
    int count = 0;
    while (in.more()) {
        const uint64_t value = in.next();
        if (count == capacity)
            return -1;
        out[count++] = value;
    }
    return count;
}

// A record that is not packed is copied byte for byte, so the caller must know that it is not
// wide.
void StringArena::latin1(uint64_t offset, QByteArray &out) const
{
    const uint32_t word = lengthWord(offset);
    const auto n = qsizetype(length(word));
    out.resize(n);
    if (n == 0)
        return;
    const char *src = data(offset);
    if (word & PackedBit) {
        char16_t buffer[256];
        std::vector<char16_t> longer;
        char16_t *wide = buffer;
        if (n > qsizetype(std::size(buffer))) {
            longer.resize(size_t(n));
            wide = longer.data();
        }
        unpack(word, src, n, wide);
        for (qsizetype i = 0; i < n; ++i)
            out[i] = char(wide[i]);
    } else {
        std::memcpy(out.data(), src, size_t(n));
    }
}

char *StringArena::reserve(size_t need, bool wide, uint64_t &offset)
{
    const size_t record = sizeof(uint32_t) + need;
    if (need > ChunkSize / 4) {
        // A long text gets a chunk of its own; the current chunk stays open.
        m_chunks.emplace_back(new char[record]);
        offset = uint64_t(m_chunks.size() - 1) << PlaceBits;
    } else {
        // The length word is 4 bytes, so an even start keeps the UTF-16 units after it even;
        // utf16() and equals() read them in place.
        if (wide)
            m_fill += m_fill & 1; // UTF-16 units stay aligned
        // A new arena starts with m_fill at ChunkSize, so its first small record opens a chunk
        // here. As chunk 1 that gives offset 1 << 22, and no record gets the 0 that means empty.
        if (m_fill + record > ChunkSize) {
            m_chunks.emplace_back(new char[ChunkSize]);
            m_fill = 0;
            m_openChunk = m_chunks.size() - 1;
        }
        offset = (uint64_t(m_openChunk) << PlaceBits) | m_fill;
        m_fill += record;
    }
    // 40 bits less 22 for the place leave 18 for the chunk: 262,144 chunks, those of long texts
    // included.
    if (offset >> OffsetBits)
        throw std::length_error("grid texts past a terabyte");
    m_used += record;
    return m_chunks[size_t(offset >> PlaceBits)].get() + (offset & (ChunkSize - 1));
}

StringArena::Ref StringArena::add(QStringView text)
{
    const auto n = static_cast<size_t>(text.size());
    const char16_t *src = text.utf16();
    // Branch-free loops the compiler vectorises: most cell texts are short
    // Latin-1 names, written a million times in a fill.
    char16_t any = 0;
    for (size_t i = 0; i < n; ++i)
        any |= src[i];
    const bool wide = any > 0xff;
    const size_t need = wide ? n * 2 : n;
    if (need == 0)
        return { 0, 0 };
    if (n > LengthMask)
        throw std::length_error("grid text of a billion characters");
    Ref packed;
    if (!wide && (tryNumbers(src, n, packed) || tryPacked(src, n, packed)))
        return packed;
    uint64_t offset = 0;
    char *dst = reserve(need, wide, offset);
    const uint32_t word = uint32_t(n) | (wide ? WideBit : 0u);
    std::memcpy(dst, &word, sizeof word);
    dst += sizeof word;
    if (wide) {
        std::memcpy(dst, src, need);
    } else {
        for (size_t i = 0; i < n; ++i)
            dst[i] = static_cast<char>(src[i]);
    }
    return { offset, word };
}

// An empty text falls through both tries, which have a least length, and addBytes() makes it
// offset 0.
StringArena::Ref StringArena::addLatin1(const char *text, size_t length)
{
    Ref packed;
    if (tryNumbers(text, length, packed) || tryPacked(text, length, packed))
        return packed;
    return addBytes(text, length);
}

// Never packs, even where the bytes happen to look like digits, since data() must give them back
// unchanged.
StringArena::Ref StringArena::addBytes(const void *bytes, size_t length)
{
    if (length == 0)
        return { 0, 0 };
    if (length > LengthMask)
        throw std::length_error("grid text of a billion characters");
    uint64_t offset = 0;
    char *dst = reserve(length, false, offset);
    const auto word = uint32_t(length);
    std::memcpy(dst, &word, sizeof word);
    std::memcpy(dst + sizeof word, bytes, length);
    return { offset, word };
}

QString StringArena::get(uint64_t offset) const
{
    const uint32_t word = lengthWord(offset);
    const auto n = qsizetype(length(word));
    if (n == 0)
        return QString(); // never null-vs-empty sensitive: cells read "" either way
    const char *src = data(offset);
    if (word & PackedBit) {
        QString s(n, Qt::Uninitialized);
        unpack(word, src, n, reinterpret_cast<char16_t *>(s.data()));
        return s;
    }
    if (word & WideBit) {
        QString s(n, Qt::Uninitialized);
        std::memcpy(s.data(), src, size_t(n) * 2);
        return s;
    }
    return QString::fromLatin1(src, n);
}

bool StringArena::utf16(uint64_t offset, QStringView &view, std::vector<char16_t> &out) const
{
    const uint32_t word = lengthWord(offset);
    const auto n = qsizetype(length(word));
    view = QStringView();
    if (n == 0)
        return false;
    const char *src = data(offset);
    if (isWide(word)) {
        view = QStringView(reinterpret_cast<const char16_t *>(src), n);
        return true;
    }
    const size_t at = out.size();
    out.resize(at + size_t(n));
    if (word & PackedBit) {
        unpack(word, src, n, out.data() + at);
    } else {
        // Through uint8_t, or a byte of 0xE9 would turn into 0xFFE9 where char is signed.
        for (qsizetype i = 0; i < n; ++i)
            out[at + size_t(i)] = char16_t(uint8_t(src[i]));
    }
    view = QStringView(out.data() + at, n);
    return false;
}

bool StringArena::equals(uint64_t offset, QStringView text, Qt::CaseSensitivity cs) const
{
    const uint32_t word = lengthWord(offset);
    const auto n = qsizetype(length(word));
    // Different lengths settle only the exact compare; the other is left to Qt.
    if (n != text.size() && cs == Qt::CaseSensitive)
        return false;
    if (n == 0)
        return text.isEmpty();
    const char *src = data(offset);
    if (word & PackedBit) {
        char16_t buffer[256];
        if (n > qsizetype(std::size(buffer)))
            return get(offset).compare(text, cs) == 0;
        unpack(word, src, n, buffer);
        return QStringView(buffer, n).compare(text, cs) == 0;
    }
    if (word & WideBit)
        return QStringView(reinterpret_cast<const char16_t *>(src), n).compare(text, cs) == 0;
    return QLatin1StringView(src, n).compare(text, cs) == 0;
}

void StringArena::clear()
{
    m_chunks = make();
    // A full open chunk makes the next small record allocate one; chunk 0 has no memory to write
    // into.
    m_fill = ChunkSize;
    m_openChunk = 0;
    m_used = 0;
    m_garbage = 0;
}

} // namespace velmor
