#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

namespace velmor {

// A text as a TextArena keeps it: Latin-1 bytes or UTF-16 units. Compares
// and reads as the UTF-16 text it stands for.
class ArenaText
{
public:
    ArenaText() = default;
    explicit ArenaText(QStringView wide)
        : m_data(wide.utf16())
        , m_size(wide.size())
    { }
    explicit ArenaText(QLatin1StringView narrow)
        : m_data(narrow.data())
        , m_size(narrow.size())
        , m_narrow(true)
    { }

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    char16_t at(qsizetype i) const
    {
        return m_narrow ? char16_t(static_cast<const uchar *>(m_data)[i])
                        : static_cast<const char16_t *>(m_data)[i];
    }
    // f(QLatin1StringView) or f(QStringView), as the text is kept.
    template<class F> decltype(auto) visit(F &&f) const
    {
        if (m_narrow)
            return f(QLatin1StringView(static_cast<const char *>(m_data), m_size));
        return f(QStringView(static_cast<const char16_t *>(m_data), m_size));
    }
    // Below, equal to or above the other text, by code units.
    int compare(QStringView other) const
    {
        return visit([&](auto v) { return v.compare(other); });
    }
    int compare(const ArenaText &other) const
    {
        return visit([&](auto v) { return other.visit([&](auto w) { return v.compare(w); }); });
    }
    bool operator==(QStringView other) const
    {
        return visit([&](auto v) { return v == other; });
    }
    QString toString() const
    {
        return visit([](auto v) { return v.toString(); });
    }

private:
    const void *m_data = nullptr;
    qsizetype m_size = 0;
    bool m_narrow = false;
};

// Texts of a collection, end to end in chunks that never move: a text
// costs its characters and the owner's offset and length, not a string
// header and a heap block each. A text of Latin-1 alone (most file names
// and keys) is kept a byte per character, two to a UTF-16 unit. Nothing is
// freed before clear(); a text replaced by another stays behind unused.
class TextArena
{
public:
    // Stores a followed by b; the offset of the first unit (0 for nothing).
    // narrow: kept as Latin-1 (the owner passes it back to read the text).
    quint32 append(QStringView a, QStringView b, bool &narrow);
    // length characters of a text stored at offset, from its character from.
    ArenaText text(quint32 offset, qsizetype from, qsizetype length, bool narrow) const
    {
        if (length == 0)
            return {};
        const char16_t *units = m_Chunks[offset >> kChunkBits].get() + (offset & kWithin);
        if (narrow)
            return ArenaText(QLatin1StringView(reinterpret_cast<const char *>(units) + from, length));
        return ArenaText(QStringView(units + from, length));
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
