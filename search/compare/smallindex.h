#pragma once

#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace velmor {

// A byte key with its first and last eight bytes (zero-padded) kept beside
// the array. Most keys are digests, the rest a digest or an identity with a
// folder's tag: two keys that differ are told apart, and a key is hashed
// (also when the hash grows), without reading its array (a cache miss). A
// key of up to 16 bytes is all in those two words and keeps no array; a
// longer one keeps its bytes behind one pointer, so that an entry of a
// large index costs 32 bytes for its key.
struct SmallIndexKey
{
    // The whole key of more than 16 bytes; copies copy the bytes.
    class LongBytes
    {
    public:
        LongBytes() = default;
        explicit LongBytes(const QByteArray &bytes)
            : m_bytes(new QByteArray(bytes))
        { }
        LongBytes(const LongBytes &other)
            : m_bytes(other.m_bytes ? new QByteArray(*other.m_bytes) : nullptr)
        { }
        LongBytes(LongBytes &&other) noexcept
            : m_bytes(std::exchange(other.m_bytes, nullptr))
        { }
        LongBytes &operator=(LongBytes other) noexcept
        {
            std::swap(m_bytes, other.m_bytes);
            return *this;
        }
        ~LongBytes() { delete m_bytes; }
        bool operator==(const LongBytes &other) const
        {
            if (!m_bytes || !other.m_bytes)
                return m_bytes == other.m_bytes;
            return *m_bytes == *other.m_bytes;
        }

    private:
        QByteArray *m_bytes = nullptr;
    };

    quint64 head = 0;
    quint64 tail = 0;
    qsizetype size = 0;
    LongBytes bytes; // only for keys longer than 16 bytes

    SmallIndexKey() = default;
    explicit SmallIndexKey(const QByteArray &key)
        : size(key.size())
    {
        const size_t n = size_t(std::min<qsizetype>(size, 8));
        std::memcpy(&head, key.constData(), n);
        std::memcpy(&tail, key.constData() + size - qsizetype(n), n);
        if (size > 16)
            bytes = LongBytes(key);
    }
    bool operator==(const SmallIndexKey &other) const
    {
        return head == other.head && tail == other.tail && size == other.size && bytes == other.bytes;
    }
};
static_assert(sizeof(SmallIndexKey) == 32);

inline size_t qHash(const SmallIndexKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.head, key.tail, key.size);
}

// A map from byte keys that stays a short vector while it holds few entries.
// Most comparison keys index one or two files, and an empty-but-used QHash
// costs kilobytes (its first span holds 48 nodes); past Small entries the
// lookups go through a hash, so a key with many files stays linear.
template<class V> class SmallIndex
{
public:
    V &operator[](const QByteArray &bytes)
    {
        const SmallIndexKey key(bytes);
        if (m_isLarge)
            return m_large[key];
        for (auto &[k, v] : m_small)
            if (k == key)
                return v;
        if (m_small.size() < Small) {
            if (m_small.empty())
                m_small.reserve(Small); // one allocation, not one per growth
            m_small.emplace_back(key, V());
            return m_small.back().second;
        }
        m_isLarge = true;
        m_large.reserve(qsizetype(Small) * 2);
        for (auto &[k, v] : m_small)
            m_large.insert(k, std::move(v));
        m_small = {};
        return m_large[key];
    }
    // Null when the key is absent; valid until the next change.
    const V *find(const QByteArray &bytes) const
    {
        const SmallIndexKey key(bytes);
        if (m_isLarge) {
            const auto it = m_large.constFind(key);
            return it == m_large.constEnd() ? nullptr : &*it;
        }
        for (const auto &[k, v] : m_small)
            if (k == key)
                return &v;
        return nullptr;
    }
    V value(const QByteArray &key, const V &fallback = V()) const
    {
        const V *v = find(key);
        return v ? *v : fallback;
    }
    // Moves the entry out and removes it; false when absent.
    bool take(const QByteArray &bytes, V &out)
    {
        const SmallIndexKey key(bytes);
        if (m_isLarge) {
            const auto it = m_large.find(key);
            if (it == m_large.end())
                return false;
            out = std::move(*it);
            m_large.erase(it);
            return true;
        }
        for (auto it = m_small.begin(); it != m_small.end(); ++it) {
            if (it->first == key) {
                out = std::move(it->second);
                m_small.erase(it);
                return true;
            }
        }
        return false;
    }

    // Every value, in no particular order.
    template<class F> void forEachValue(F &&f)
    {
        if (m_isLarge) {
            for (V &v : m_large)
                f(v);
            return;
        }
        for (auto &entry : m_small)
            f(entry.second);
    }

private:
    static constexpr size_t Small = 4;
    std::vector<std::pair<SmallIndexKey, V>> m_small;
    QHash<SmallIndexKey, V> m_large; // empty, without storage, until used
    bool m_isLarge = false;
};

} // namespace velmor
