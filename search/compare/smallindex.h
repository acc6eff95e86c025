#pragma once

#include <QByteArray>
#include <QHashFunctions>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace velmor {

// A map from byte keys, sized for the comparison's indexes: most of them
// hold one or two entries (many stay empty), a few thousands. An empty index
// is one null pointer; entries live in one block with its counts, scanned
// while there are few and an open-addressing table (linear probing, kept at
// most 80 % full, grown by half) beyond. A key of up to 16 bytes (a digest)
// is kept in the entry; a longer one keeps its first eight and last four
// bytes there and all of it in a byte pool of the block, so that two keys
// that differ are told apart, and a key is hashed, without the pool.
template<class V> class SmallIndex
{
public:
    SmallIndex() = default;
    SmallIndex(const SmallIndex &other)
        : m_block(other.m_block ? copyOf(*other.m_block) : nullptr)
    { }
    SmallIndex(SmallIndex &&other) noexcept
        : m_block(std::exchange(other.m_block, nullptr))
    { }
    SmallIndex &operator=(SmallIndex other) noexcept
    {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~SmallIndex() { release(m_block); }

    // The value of the key, made default when absent; valid until the next change.
    V &operator[](const QByteArray &bytes)
    {
        const Key key(bytes);
        if (m_block) {
            if (Slot *s = slotOf(*m_block, key, bytes))
                return s->value;
        }
        if (!m_block || m_block->count == m_block->capacity || (m_block->hashed && full(*m_block)))
            grow();
        Block &b = *m_block;
        Slot *s = nullptr;
        if (!b.hashed) {
            s = &b.entries()[b.count];
        } else {
            for (quint32 i = homeOf(b, key);; i = next(b, i)) {
                if (b.entries()[i].key.isEmpty()) {
                    s = &b.entries()[i];
                    break;
                }
            }
        }
        s->key = key;
        if (key.isLong()) {
            if (!b.pool)
                b.pool = std::make_unique<Pool>();
            s->key.setPoolOffset(b.pool->add(bytes));
        }
        ++b.count;
        return s->value;
    }
    // Null when the key is absent; valid until the next change.
    const V *find(const QByteArray &bytes) const
    {
        if (!m_block)
            return nullptr;
        const Slot *s = slotOf(*m_block, Key(bytes), bytes);
        return s ? &s->value : nullptr;
    }
    V value(const QByteArray &key, const V &fallback = V()) const
    {
        const V *v = find(key);
        return v ? *v : fallback;
    }
    // Moves the entry out and removes it; false when absent.
    bool take(const QByteArray &bytes, V &out)
    {
        if (!m_block)
            return false;
        Block &b = *m_block;
        Slot *s = slotOf(b, Key(bytes), bytes);
        if (!s)
            return false;
        out = std::move(s->value);
        if (--b.count == 0) {
            release(std::exchange(m_block, nullptr)); // an emptied index holds nothing
            return true;
        }
        Slot *table = b.entries();
        if (!b.hashed) {
            // Shifted down: the others keep their order.
            for (Slot *t = s + 1; t != table + b.count + 1; ++t)
                std::swap(t[-1], *t);
            table[b.count] = Slot();
            return true;
        }
        // Backward-shift removal: an entry after the hole moves into it when
        // its home is not between the hole and it, so no probe run breaks.
        quint32 hole = quint32(s - table);
        *s = Slot();
        for (quint32 i = next(b, hole); !table[i].key.isEmpty(); i = next(b, i)) {
            const quint32 home = homeOf(b, table[i].key);
            const bool stays = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
            if (!stays) {
                std::swap(table[hole], table[i]);
                hole = i;
            }
        }
        return true;
    }

    // Every value, in no particular order.
    template<class F> void forEachValue(F &&f)
    {
        if (!m_block)
            return;
        Slot *table = m_block->entries();
        for (quint32 i = 0; i < m_block->capacity; ++i) {
            if (!table[i].key.isEmpty())
                f(table[i].value);
        }
    }

private:
    // Entries are scanned up to this many, hashed beyond.
    static constexpr quint32 Scanned = 8;
    static constexpr quint32 EmptySize = 0xFFFFFFFFu;
    static constexpr qsizetype Inline = 16;

    struct Key
    {
        // The first eight and last eight bytes (zero-padded); for a long key
        // the last four and, in the last four, its offset in the pool.
        char bytes[16] = {};
        quint32 size = EmptySize;

        Key() = default;
        explicit Key(const QByteArray &key)
            : size(quint32(key.size()))
        {
            const qsizetype n = std::min<qsizetype>(key.size(), 8);
            std::memcpy(bytes, key.constData(), size_t(n));
            if (key.size() <= Inline) {
                std::memcpy(bytes + 8, key.constData() + key.size() - n, size_t(n));
            } else {
                std::memcpy(bytes + 8, key.constData() + key.size() - 4, 4);
            }
        }
        bool isEmpty() const { return size == EmptySize; }
        bool isLong() const { return size != EmptySize && size > quint32(Inline); }
        quint32 poolOffset() const
        {
            quint32 offset;
            std::memcpy(&offset, bytes + 12, 4);
            return offset;
        }
        void setPoolOffset(quint32 offset) { std::memcpy(bytes + 12, &offset, 4); }
        // What is in the entry without the pool: all of a short key.
        bool sameInline(const Key &other) const
        {
            return size == other.size && std::memcmp(bytes, other.bytes, isLong() ? 12 : 16) == 0;
        }
        size_t hash() const
        {
            quint64 head;
            std::memcpy(&head, bytes, 8);
            if (isLong()) {
                quint32 last; // the offset after it is not the key's
                std::memcpy(&last, bytes + 8, 4);
                return qHashMulti(QHashSeed::globalSeed(), head, last, size);
            }
            quint64 tail;
            std::memcpy(&tail, bytes + 8, 8);
            return qHashMulti(QHashSeed::globalSeed(), head, tail, size);
        }
    };
    struct Slot
    {
        Key key;
        V value {};
    };
    struct Pool
    {
        std::vector<char> bytes;
        quint32 add(const QByteArray &key)
        {
            const quint32 at = quint32(bytes.size());
            bytes.insert(bytes.end(), key.constData(), key.constData() + key.size());
            return at;
        }
    };
    struct Block
    {
        quint32 count = 0;
        quint32 capacity = 0;
        bool hashed = false;
        std::unique_ptr<Pool> pool; // made with the first long key
        Slot *entries() { return reinterpret_cast<Slot *>(reinterpret_cast<char *>(this) + SlotsAt); }
        const Slot *entries() const
        {
            return reinterpret_cast<const Slot *>(reinterpret_cast<const char *>(this) + SlotsAt);
        }
    };
    static constexpr size_t Align = std::max(alignof(Block), alignof(Slot));
    static constexpr size_t SlotsAt = (sizeof(Block) + alignof(Slot) - 1) / alignof(Slot) * alignof(Slot);

    static Block *make(quint32 capacity, bool hashed)
    {
        void *memory = ::operator new(SlotsAt + sizeof(Slot) * capacity, std::align_val_t(Align));
        Block *b = new (memory) Block;
        b->capacity = capacity;
        b->hashed = hashed;
        std::uninitialized_default_construct_n(b->entries(), capacity);
        return b;
    }
    static void release(Block *b)
    {
        if (!b)
            return;
        std::destroy_n(b->entries(), b->capacity);
        b->~Block();
        ::operator delete(b, std::align_val_t(Align));
    }
    static bool full(const Block &b) { return quint64(b.count + 1) * 5 > quint64(b.capacity) * 4; }
    static quint32 homeOf(const Block &b, const Key &key)
    {
        const quint64 h = key.hash();
        return quint32((quint64(quint32(h ^ (h >> 32))) * b.capacity) >> 32); // below capacity
    }
    static quint32 next(const Block &b, quint32 i) { return i + 1 == b.capacity ? 0 : i + 1; }
    static bool same(const Block &b, const Slot &s, const Key &key, const QByteArray &bytes)
    {
        if (!s.key.sameInline(key))
            return false;
        return !key.isLong()
            || std::memcmp(b.pool->bytes.data() + s.key.poolOffset(), bytes.constData(), key.size) == 0;
    }
    static Slot *slotOf(Block &b, const Key &key, const QByteArray &bytes)
    {
        Slot *table = b.entries();
        if (!b.hashed) {
            for (quint32 i = 0; i < b.count; ++i)
                if (same(b, table[i], key, bytes))
                    return &table[i];
            return nullptr;
        }
        for (quint32 i = homeOf(b, key); !table[i].key.isEmpty(); i = next(b, i))
            if (same(b, table[i], key, bytes))
                return &table[i];
        return nullptr;
    }
    static const Slot *slotOf(const Block &b, const Key &key, const QByteArray &bytes)
    {
        return slotOf(const_cast<Block &>(b), key, bytes);
    }

    // Room for one more entry: a scanned block doubles up to Scanned
    // entries, then becomes a table; a table grows by half. Long keys move
    // to a new pool, without the bytes of keys taken since.
    void grow()
    {
        const quint32 count = m_block ? m_block->count : 0;
        const bool hashed = count >= Scanned;
        const quint32 capacity = !hashed ? std::max<quint32>(1, count * 2)
            : m_block->hashed            ? m_block->capacity + m_block->capacity / 2
                                         : Scanned * 2;
        refill(make(capacity, hashed));
    }
    void refill(Block *to)
    {
        Block *from = std::exchange(m_block, to);
        if (!from)
            return;
        Slot *table = from->entries();
        for (quint32 i = 0; i < from->capacity; ++i) {
            Slot &s = table[i];
            if (s.key.isEmpty())
                continue;
            Slot *t = &to->entries()[to->count];
            if (to->hashed) {
                quint32 j = homeOf(*to, s.key);
                while (!to->entries()[j].key.isEmpty())
                    j = next(*to, j);
                t = &to->entries()[j];
            }
            t->key = s.key;
            t->value = std::move(s.value);
            if (s.key.isLong()) {
                if (!to->pool)
                    to->pool = std::make_unique<Pool>();
                const char *at = from->pool->bytes.data() + s.key.poolOffset();
                t->key.setPoolOffset(to->pool->add(QByteArray::fromRawData(at, qsizetype(s.key.size))));
            }
            ++to->count;
        }
        release(from);
    }
    static Block *copyOf(const Block &b)
    {
        Block *c = make(b.capacity, b.hashed);
        c->count = b.count;
        std::copy_n(b.entries(), b.capacity, c->entries());
        if (b.pool)
            c->pool = std::make_unique<Pool>(*b.pool);
        return c;
    }

    Block *m_block = nullptr;
};

// Moves the used slots of an open-addressing table (linear probing, index 0 marks a free slot, each slot
// keeps its key's hash) into a new table of `size` slots, a power of two.
template<class Slot> void RehashSlots(std::vector<Slot> &table, size_t size)
{
    std::vector<Slot> grown(size);
    const size_t mask = size - 1;
    for (const Slot &slot : table) {
        if (slot.index == 0)
            continue;
        size_t i = slot.hash & mask;
        while (grown[i].index != 0)
            i = (i + 1) & mask;
        grown[i] = slot;
    }
    table.swap(grown);
}

} // namespace velmor
