#include "records/textarena.h"

#include <cstring>

namespace velmor {

quint32 TextArena::append(QStringView a, QStringView b)
{
    const qsizetype n = a.size() + b.size();
    if (n == 0)
        return 0;
    char16_t *out = nullptr;
    quint32 offset = 0;
    if (quint64(n) > kChunkSize) {
        // A text longer than a chunk gets one of its own; the next text
        // starts a fresh chunk after it.
        m_Chunks.push_back(std::make_unique<char16_t[]>(size_t(n)));
        m_Used = kChunkSize;
        out = m_Chunks.back().get();
        offset = quint32(m_Chunks.size() - 1) << kChunkBits;
    } else {
        if (m_Used + quint32(n) > kChunkSize) {
            m_Chunks.push_back(std::make_unique<char16_t[]>(kChunkSize));
            m_Used = 0;
        }
        out = m_Chunks.back().get() + m_Used;
        offset = (quint32(m_Chunks.size() - 1) << kChunkBits) | m_Used;
        m_Used += quint32(n);
    }
    if (!a.isEmpty())
        std::memcpy(out, a.utf16(), size_t(a.size()) * sizeof(char16_t));
    if (!b.isEmpty())
        std::memcpy(out + a.size(), b.utf16(), size_t(b.size()) * sizeof(char16_t));
    return offset;
}

void TextArena::clear()
{
    m_Chunks.clear();
    m_Chunks.shrink_to_fit();
    m_Used = kChunkSize;
}

} // namespace velmor
