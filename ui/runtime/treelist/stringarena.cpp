#include "stringarena.h"

#include <cstring>

namespace velmor {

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
        return { 0, wide ? WideBit : 0u };
    char *dst = nullptr;
    uint64_t offset = 0;
    if (need > ChunkSize / 4) {
        // A long text gets a chunk of its own; the current chunk stays open.
        m_chunks.emplace_back(new char[need]);
        dst = m_chunks.back().get();
        offset = uint64_t(m_chunks.size() - 1) << 32;
    } else {
        if (wide)
            m_fill += m_fill & 1; // UTF-16 units stay aligned
        if (m_fill + need > ChunkSize) {
            m_chunks.emplace_back(new char[ChunkSize]);
            m_fill = 0;
            m_openChunk = m_chunks.size() - 1;
        }
        dst = m_chunks[m_openChunk].get() + m_fill;
        offset = (uint64_t(m_openChunk) << 32) | m_fill;
        m_fill += need;
    }
    if (wide) {
        std::memcpy(dst, src, need);
    } else {
        for (size_t i = 0; i < n; ++i)
            dst[i] = static_cast<char>(src[i]);
    }
    m_used += need;
    return { offset, uint32_t(n) | (wide ? WideBit : 0u) };
}

StringArena::Ref StringArena::addLatin1(const char *text, size_t length)
{
    if (length == 0)
        return { 0, 0 };
    char *dst = nullptr;
    uint64_t offset = 0;
    if (length > ChunkSize / 4) {
        m_chunks.emplace_back(new char[length]);
        dst = m_chunks.back().get();
        offset = uint64_t(m_chunks.size() - 1) << 32;
    } else {
        if (m_fill + length > ChunkSize) {
            m_chunks.emplace_back(new char[ChunkSize]);
            m_fill = 0;
            m_openChunk = m_chunks.size() - 1;
        }
        dst = m_chunks[m_openChunk].get() + m_fill;
        offset = (uint64_t(m_openChunk) << 32) | m_fill;
        m_fill += length;
    }
    std::memcpy(dst, text, length);
    m_used += length;
    return { offset, uint32_t(length) };
}

QString StringArena::get(uint64_t offset, uint32_t lengthWord) const
{
    const auto n = qsizetype(length(lengthWord));
    if (n == 0)
        return QString(); // never null-vs-empty sensitive: cells read "" either way
    const char *src = data(offset);
    if (lengthWord & WideBit) {
        QString s(n, Qt::Uninitialized);
        std::memcpy(s.data(), src, size_t(n) * 2);
        return s;
    }
    return QString::fromLatin1(src, n);
}

bool StringArena::equals(uint64_t offset, uint32_t lengthWord, QStringView text, Qt::CaseSensitivity cs) const
{
    const auto n = qsizetype(length(lengthWord));
    if (n != text.size() && cs == Qt::CaseSensitive)
        return false;
    if (n == 0)
        return text.isEmpty();
    const char *src = data(offset);
    if (lengthWord & WideBit)
        return QStringView(reinterpret_cast<const char16_t *>(src), n).compare(text, cs) == 0;
    return QLatin1StringView(src, n).compare(text, cs) == 0;
}

void StringArena::clear()
{
    m_chunks.clear();
    m_fill = ChunkSize;
    m_openChunk = 0;
    m_used = 0;
    m_garbage = 0;
}

} // namespace velmor
