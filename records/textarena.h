#pragma once

#include <QStringView>

#include <memory>
#include <vector>

namespace velmor {

// UTF-16 texts of a collection, end to end in chunks that never move: a text
// costs its code units and the owner's offset and length, not a string
// header and a heap block each. Nothing is freed before clear(); a text
// replaced by another stays behind unused.
class TextArena
{
public:
    // Stores a followed by b; the offset of the first unit (0 for nothing).
    quint32 append(QStringView a, QStringView b = {});
    QStringView view(quint32 offset, qsizetype length) const
    {
        if (length == 0)
            return {};
        return QStringView(m_Chunks[offset >> kChunkBits].get() + (offset & kWithin), length);
    }
    void clear();

private:
    static constexpr int kChunkBits = 17;
    static constexpr quint32 kChunkSize = 1u << kChunkBits;
    static constexpr quint32 kWithin = kChunkSize - 1;

    std::vector<std::unique_ptr<char16_t[]>> m_Chunks;
    quint32 m_Used = kChunkSize; // in the last chunk
};

} // namespace velmor
