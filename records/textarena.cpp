#include "records/textarena.h"

#include <cstring>
#include <new>

namespace velmor {

namespace {

// Every unit or-ed: at most 0xff when the text is Latin-1. A loop the
// compiler vectorises.
char16_t unitsOr(QStringView s)
{
    const char16_t *units = s.utf16();
    char16_t any = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        any |= units[i];
    return any;
}

void writeLatin1(char *out, QStringView s)
{
    const char16_t *src = s.utf16();
    for (qsizetype i = 0; i < s.size(); ++i)
        out[i] = char(src[i]);
}

} // namespace

quint32 TextArena::append(QStringView a, QStringView b, bool &narrow)
{
    const qsizetype n = a.size() + b.size();
    narrow = false;
    if (n == 0)
        return 0;
    narrow = (unitsOr(a) | unitsOr(b)) <= 0xff;
    const qsizetype units = narrow ? (n + 1) / 2 : n;
    char16_t *out = nullptr;
    quint32 offset = 0;
    // Offsets hold the chunk's number in their upper bits.
    const bool fresh = quint64(units) > kChunkSize || m_Used + quint32(units) > kChunkSize;
    if (fresh && m_Chunks.size() == size_t(1) << (32 - kChunkBits))
        throw std::bad_alloc();
    if (quint64(units) > kChunkSize) {
        // A text longer than a chunk gets one of its own; the next text
        // starts a fresh chunk after it.
        m_Chunks.push_back(std::make_unique_for_overwrite<char16_t[]>(size_t(units)));
        m_Used = kChunkSize;
        out = m_Chunks.back().get();
        offset = quint32(m_Chunks.size() - 1) << kChunkBits;
    } else {
        if (m_Used + quint32(units) > kChunkSize) {
            m_Chunks.push_back(std::make_unique_for_overwrite<char16_t[]>(kChunkSize));
            m_Used = 0;
        }
        out = m_Chunks.back().get() + m_Used;
        offset = (quint32(m_Chunks.size() - 1) << kChunkBits) | m_Used;
        m_Used += quint32(units);
    }
    if (narrow) {
        char *bytes = reinterpret_cast<char *>(out);
        writeLatin1(bytes, a);
        writeLatin1(bytes + a.size(), b);
    } else {
        if (!a.isEmpty())
            std::memcpy(out, a.utf16(), size_t(a.size()) * sizeof(char16_t));
        if (!b.isEmpty())
            std::memcpy(out + a.size(), b.utf16(), size_t(b.size()) * sizeof(char16_t));
    }
    return offset;
}

void TextArena::clear()
{
    m_Chunks.clear();
    m_Chunks.shrink_to_fit();
    m_Used = kChunkSize;
}

} // namespace velmor
