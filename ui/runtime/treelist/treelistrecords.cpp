/*
 * Turns a row and all rows below it into one binary record, and builds such a record back into a
 * model. encodeInto does the work for encode and write, decode for read. A 10 byte header (magic,
 * version, payload length) is followed by a table of key names and then the rows in pre-order,
 * each with its flags, colours, cells and child count. The child counts alone carry the shape of
 * the tree, and cells name their key by its place in the table. Field order and widths in
 * encodeInto and decode must change together.
 */
#include "ui/runtime/treelist/treelistrecords.h"

#include <QHash>
#include <QIODevice>
#include <QtEndian>

#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

constexpr char Magic[4] = { 'V', 'T', 'L', 'R' };
constexpr qsizetype HeaderSize = 10;
constexpr int MaxDepth = 250;

// These bits belong to the record format and are translated one by one to and from the model's
// flags, so renumbering the model's flags does not make saved records unreadable.
enum : quint8 { FlagExpanded = 1, FlagHidden = 2, FlagBold = 4 };
// TypeLatin1: a text of characters below 256, one byte each.
enum : quint8 { TypeEmpty = 0, TypeBool = 1, TypeInt = 2, TypeDouble = 3, TypeString = 4, TypeLatin1 = 5 };

class Writer
{
public:
    // Writes into buffer from its start; the buffer grows in doublings, not
    // per field, and keeps its room for the next record.
    explicit Writer(QByteArray &buffer)
        : m_data(buffer)
    { }
    QByteArrayView bytes() const { return QByteArrayView(m_data.constData(), m_size); }
    qsizetype size() const { return m_size; }
    char *at(qsizetype pos) { return m_data.data() + pos; }
    template<class T> void put(T v)
    {
        const qsizetype pos = grow(sizeof(T)); // may move the buffer
        qToLittleEndian(v, m_data.data() + pos);
    }
    void putUtf16(const char16_t *s, qsizetype n)
    {
        const qsizetype pos = grow(n * 2);
        char *dst = m_data.data() + pos;
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            std::memcpy(dst, s, size_t(n) * 2);
        } else {
            for (qsizetype i = 0; i < n; ++i)
                qToLittleEndian<quint16>(s[i], dst + 2 * i);
        }
    }
    void putBytes(const char *s, qsizetype n)
    {
        const qsizetype pos = grow(n);
        std::memcpy(m_data.data() + pos, s, size_t(n));
    }

private:
    // Claims n bytes and returns the offset where they start, not a pointer, since a resize can
    // move the data. A buffer of 256 with 250 used and 8 wanted becomes 516, twice the 258 needed.
    qsizetype grow(qsizetype n)
    {
        const qsizetype at = m_size;
        if (m_data.size() < at + n)
            m_data.resize(std::max<qsizetype>(256, (at + n) * 2));
        m_size += n;
        return at;
    }

    QByteArray &m_data;
    qsizetype m_size = 0;
};

// A failure sticks: once m_ok is false, get returns zero and the position stays put, so several
// fields can be read before one test of ok(). The test must still come before a value is used as
// an index or a size.
class Reader
{
public:
    explicit Reader(QByteArrayView d)
        : m_data(d)
    { }
    bool ok() const { return m_ok; }
    qsizetype remaining() const { return m_data.size() - m_pos; }
    template<class T> T get()
    {
        if (!need(sizeof(T)))
            return T {};
        const T v = qFromLittleEndian<T>(m_data.data() + m_pos);
        m_pos += sizeof(T);
        return v;
    }
    // Reads length UTF-16 units into text (reusing its buffer); skips when text is null.
    void getString(quint32 length, QString *text)
    {
        const qsizetype n = qsizetype(length);
        if (!need(n * 2))
            return;
        if (text) {
            text->resize(n);
            if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
                std::memcpy(text->data(), m_data.data() + m_pos, size_t(n) * 2);
            } else {
                for (qsizetype i = 0; i < n; ++i)
                    (*text)[i] = QChar(qFromLittleEndian<quint16>(m_data.data() + m_pos + 2 * i));
            }
        }
        m_pos += n * 2;
    }
    // Bytes of a Latin-1 text, valid until the record goes; null when short.
    const char *getBytes(quint32 length)
    {
        if (!need(qsizetype(length)))
            return nullptr;
        const char *p = m_data.data() + m_pos;
        m_pos += qsizetype(length);
        return p;
    }
    // Checks that n more bytes exist without consuming them, so it also serves to test whether a
    // claimed count can be true. It compares with what is left rather than adding to m_pos, which
    // a large n could overflow.
    bool need(qsizetype n)
    {
        if (!m_ok || n < 0 || n > remaining())
            m_ok = false;
        return m_ok;
    }
    void fail() { m_ok = false; }

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

// Fills buffer from its start and reports the record's length in size. The buffer usually comes
// back longer, with spare room or remains of an earlier record behind the end, so callers must go
// by size. Returns false with both untouched when the row has no slot.
bool TreeListRecords::encodeInto(
    const TreeListModel &model, TreeListRowId row, QByteArray &buffer, qsizetype &size)
{
    using M = TreeListModel;
    const uint32_t top = model.rowSlot(row);
    if (top == M::Dead)
        return false;
    std::vector<uint32_t> order;
    QByteArray unpacked; // a packed text's characters
    std::vector<uint32_t> stack { top };
    while (!stack.empty()) {
        const uint32_t s = stack.back();
        stack.pop_back();
        order.push_back(s);
        if (const M::Kids *k = model.m_kids[s].get()) {
            const ChildSums::Ids ids = k->ids();
            // Children are pushed last to first so that the first is popped first. For a top row
            // with children a and b, b and then a go on the stack, and a with its whole subtree is
            // listed before b. decode depends on this order.
            for (size_t i = ids.size(); i-- > 0;) {
                if (ids[i] != M::Dead)
                    stack.push_back(ids[i]);
            }
        }
    }
    // The key table comes first: collect the keys, then write everything once.
    std::vector<int> keyIndex(size_t(model.m_keyNames.size()), -1);
    std::vector<M::KeyId> keys;
    for (uint32_t s : order) {
        const M::Row &r = model.m_rows[s];
        const uint16_t count = model.cellCountOf(r);
        for (uint16_t i = 0; i < count; ++i) {
            const M::KeyId key = model.cellOf(r, i).key;
            int &index = keyIndex[key];
            // Keys are numbered by first use. Cells with the model keys 7, 3, 7 give the table 7,
            // 3 and are written with the indexes 0, 1, 0, so the model's own key numbers stay out
            // of the record.
            if (index < 0) {
                index = int(keys.size());
                keys.push_back(key);
            }
        }
    }
    Writer body(buffer);
    body.putBytes(Magic, 4);
    body.put<quint16>(TreeListRecords::Version);
    body.put<quint32>(0); // payload length, filled in below
    body.put<quint16>(quint16(keys.size()));
    for (M::KeyId key : keys) {
        const QString &name = model.m_keyNames[key];
        body.put<quint16>(quint16(name.size()));
        body.putUtf16(reinterpret_cast<const char16_t *>(name.utf16()), name.size());
    }
    body.put<quint32>(quint32(order.size()));
    for (uint32_t s : order) {
        const M::Row &r = model.m_rows[s];
        quint8 flags = 0;
        if (r.flags & M::Expanded)
            flags |= FlagExpanded;
        if (r.flags & M::Hidden)
            flags |= FlagHidden;
        if (r.flags & M::Bold)
            flags |= FlagBold;
        body.put<quint8>(flags);
        body.put<quint8>(r.check());
        body.put<qint32>(r.picture);
        const M::CellColours colours = model.rowColours(s);
        body.put<qint32>(colours.back);
        body.put<qint32>(colours.text);
        const uint16_t count = model.cellCountOf(r);
        body.put<quint16>(count);
        for (uint16_t i = 0; i < count; ++i) {
            const M::Cell &c = model.cellOf(r, i);
            body.put<quint16>(quint16(keyIndex[c.key]));
            switch (c.type()) {
            case M::CellBool:
                body.put<quint8>(TypeBool);
                body.put<quint8>(c.payload() ? 1 : 0);
                break;
            case M::CellInt:
                body.put<quint8>(TypeInt);
                // Integers and doubles both go out as 64 raw bits; only the type byte tells decode
                // which cell type to give storeNumber.
                body.put<quint64>(model.numberBits(c));
                break;
            case M::CellDouble:
                body.put<quint8>(TypeDouble);
                body.put<quint64>(model.numberBits(c));
                break;
            case M::CellString: {
                const uint32_t word = model.m_arena.lengthWord(c.payload());
                const bool wide = StringArena::isWide(word);
                body.put<quint8>(wide ? TypeString : TypeLatin1);
                const auto n = qsizetype(StringArena::length(word));
                body.put<quint32>(quint32(n));
                if (n == 0)
                    break;
                const char *src = model.m_arena.data(c.payload());
                if (wide) {
                    body.putUtf16(reinterpret_cast<const char16_t *>(src), n);
                } else if (word & StringArena::PackedBit) {
                    // Packing stays internal to the arena: a packed text is expanded and written
                    // as plain Latin-1, one byte for each of the n characters announced above.
                    model.m_arena.latin1(c.payload(), unpacked);
                    body.putBytes(unpacked.constData(), n);
                } else {
                    body.putBytes(src, n);
                }
                break;
            }
            default:
                body.put<quint8>(TypeEmpty);
                break;
            }
        }
        const M::Kids *k = model.m_kids[s].get();
        // Must equal the number of children listed above, where Dead ids are left out; decode
        // rejects a record whose counts and rows disagree.
        body.put<quint32>(k ? k->alive().total() : 0);
    }
    // The length sits at offset 6, behind 4 bytes of magic and 2 of version, and does not count
    // the header. The address is taken only now because any earlier put could have moved the
    // buffer.
    qToLittleEndian<quint32>(quint32(body.size() - HeaderSize), body.at(6));
    size = body.size();
    return true;
}

QByteArray TreeListRecords::encode(const TreeListModel &model, TreeListRowId row)
{
    QByteArray buffer;
    qsizetype size = 0;
    if (!encodeInto(model, row, buffer, size))
        return QByteArray();
    buffer.truncate(size);
    return buffer;
}

bool TreeListRecords::write(const TreeListModel &model, TreeListRowId row, QIODevice &out, QString *error)
{
    // One buffer for every record a save writes: its room is kept between calls.
    thread_local QByteArray buffer;
    qsizetype size = 0;
    if (!encodeInto(model, row, buffer, size)) {
        setError(error, u"no such row"_s);
        return false;
    }
    const bool written = out.write(buffer.constData(), size) == size;
    if (buffer.size() > (qsizetype(64) << 20))
        buffer = QByteArray(); // a huge group: do not keep its room
    if (!written) {
        setError(error, out.errorString());
        return false;
    }
    return true;
}

// Takes one record from the device's current position and, on success, leaves the device right
// behind it, so records can be read one after another. Returns 0 on failure, without moving the
// device back.
TreeListRowId TreeListRecords::read(TreeListModel &model, TreeListRowId parent, QIODevice &in, QString *error)
{
    char header[HeaderSize];
    if (in.read(header, HeaderSize) != HeaderSize) {
        setError(error, u"record header cut short"_s);
        return 0;
    }
    if (std::memcmp(header, Magic, 4) != 0) {
        setError(error, u"not a row record"_s);
        return 0;
    }
    const quint32 length = qFromLittleEndian<quint32>(header + 6);
    // Never allocate more than the file holds.
    if (!in.isSequential() && qint64(length) > in.size() - in.pos()) {
        setError(error, u"row record longer than the file"_s);
        return 0;
    }
    if (!in.isSequential()) {
        // One buffer for every record a load reads: its room is kept between calls.
        thread_local QByteArray buffer;
        buffer.resize(HeaderSize + qsizetype(length));
        std::memcpy(buffer.data(), header, HeaderSize);
        const bool complete = in.read(buffer.data() + HeaderSize, length) == qint64(length);
        const TreeListRowId top = complete ? decode(model, parent, buffer, error) : 0;
        if (!complete)
            setError(error, u"row record cut short"_s);
        // The buffer may be dropped only after decode is done, since decode works on a view of it.
        if (buffer.size() > (qsizetype(64) << 20))
            buffer = QByteArray(); // a huge group: do not keep its room
        return top;
    }
    QByteArray record(header, HeaderSize);
    {
        // A stream has no size to check against: grow with what arrives.
        constexpr qint64 Chunk = 1 << 20;
        qint64 missing = length;
        while (missing > 0) {
            const QByteArray part = in.read(std::min(missing, Chunk));
            // An empty read ends the loop without an error of its own; decode then finds fewer
            // bytes than the header promises and reports that.
            if (part.isEmpty())
                break;
            record.append(part);
            missing -= part.size();
        }
    }
    return decode(model, parent, record, error);
}

// Adds the record's rows under parent, or at the top level when parent is 0, and returns the id of
// the first one. The header, the exact length and the parent are checked before the model is
// touched; damage found later is undone at the end of the function.
TreeListRowId TreeListRecords::decode(
    TreeListModel &model, TreeListRowId parent, QByteArrayView record, QString *error)
{
    using M = TreeListModel;
    if (record.size() < HeaderSize || std::memcmp(record.data(), Magic, 4) != 0) {
        setError(error, u"not a row record"_s);
        return 0;
    }
    const quint16 version = qFromLittleEndian<quint16>(record.data() + 4);
    if (version != Version) {
        setError(error, u"row record version %1 is not supported"_s.arg(version));
        return 0;
    }
    const quint32 length = qFromLittleEndian<quint32>(record.data() + 6);
    if (qint64(length) != record.size() - HeaderSize) {
        setError(error, u"row record cut short"_s);
        return 0;
    }
    const uint32_t parentSlot = parent == 0 ? M::VirtualRoot : model.rowSlot(parent);
    if (parentSlot == M::Dead) {
        setError(error, u"no such parent row"_s);
        return 0;
    }

    // One pass that builds as it reads; a damaged record takes back every row
    // it added, so that it adds nothing.
    Reader in(record.sliced(HeaderSize));
    const quint16 keyCount = in.get<quint16>();
    in.need(qsizetype(keyCount) * 2);
    std::vector<M::KeyId> keyIds;
    keyIds.reserve(keyCount);
    QString text;
    for (quint16 k = 0; k < keyCount && in.ok(); ++k) {
        in.getString(in.get<quint16>(), &text);
        if (in.ok())
            keyIds.push_back(model.keyId(text));
    }
    // Per model key: the record row that last wrote it and its cell.
    std::vector<std::pair<quint32, quint16>> seen(size_t(model.m_keyNames.size()), { 0, 0 });
    const quint32 rowCount = in.get<quint32>();
    constexpr qsizetype MinRowBytes = 1 + 1 + 4 + 4 + 4 + 2 + 4;
    // Even a row without cells takes 20 bytes, so 100 remaining bytes can hold at most 5 rows. A
    // larger count fails here, before a row is allocated.
    if (rowCount == 0 || !in.need(qsizetype(rowCount) * MinRowBytes))
        in.fail();
    TreeListRowId top = 0;
    // Such a row hangs under no parent yet, so removing top would not reach it and a failure has
    // to free it separately.
    uint32_t pending = M::Dead; // a row built but not yet in the tree
    // Child counts must describe exactly rowCount rows in pre-order.
    std::vector<std::pair<uint32_t, quint32>> open; // (slot, children still expected)
    for (quint32 i = 0; i < rowCount && in.ok(); ++i) {
        // Finished rows are popped until one that still expects a child is on top. Take a top row
        // with children a and b, where a has the child a1: after a1 the counts are top 1, a 0, a1
        // 0. a1 and a are popped, b is counted against top, and the list is empty after the last
        // row.
        while (!open.empty() && open.back().second == 0)
            open.pop_back();
        if (i > 0 && open.empty()) {
            in.fail();
            break;
        }
        if (!open.empty())
            --open.back().second;
        const quint8 flags = in.get<quint8>();
        const quint8 check = in.get<quint8>();
        const qint32 picture = in.get<qint32>();
        const qint32 back = in.get<qint32>();
        const qint32 textColour = in.get<qint32>();
        const quint16 cellCount = in.get<quint16>();
        // A cell takes at least 3 bytes, its key index and type. If a field above was cut short
        // this fails too, even with a cell count of 0, so no row is built from the zeros get
        // returned.
        if (!in.need(qsizetype(cellCount) * 3))
            break;
        const uint32_t s = model.allocRow();
        pending = s;
        {
            M::Row &r = model.m_rows[s];
            r.setCheck(quint8(std::min<int>(check, 2)));
            r.picture = picture;
            model.setRowColours(s, back, textColour);
            if (flags & FlagExpanded)
                r.flags |= M::Expanded;
            if (flags & FlagHidden)
                r.flags |= M::Hidden;
            if (flags & FlagBold)
                r.flags |= M::Bold;
            if (cellCount) {
                // Room for the announced count is enough: cellCount rises only for a key new to
                // the row, and a repeated key reuses its cell.
                r.cells = model.m_cellPool.allocate(cellCount);
                r.cellCap = cellCount;
            }
        }
        for (quint16 c = 0; c < cellCount && in.ok(); ++c) {
            const quint16 key = in.get<quint16>();
            const quint8 type = in.get<quint8>();
            quint8 cellType = M::CellEmpty;
            quint64 payload = 0;
            const char *latin1 = nullptr;
            quint32 textLength = 0;
            switch (type) {
            case TypeEmpty:
                break;
            case TypeBool:
                cellType = M::CellBool;
                payload = in.get<quint8>() != 0 ? 1 : 0;
                break;
            case TypeInt:
                cellType = M::CellInt;
                payload = in.get<quint64>();
                break;
            case TypeDouble:
                cellType = M::CellDouble;
                payload = in.get<quint64>();
                break;
            case TypeString:
                cellType = M::CellString;
                in.getString(in.get<quint32>(), &text);
                break;
            case TypeLatin1:
                cellType = M::CellString;
                textLength = in.get<quint32>();
                latin1 = in.getBytes(textLength);
                break;
            default:
                in.fail();
                break;
            }
            // A key the model could not take (its key table full) fails the record.
            if (key >= keyIds.size() || keyIds[key] >= seen.size())
                in.fail();
            // Every check on a cell comes before it joins the row, so a damaged record leaves only
            // finished cells to be released with the row.
            if (!in.ok())
                break;
            M::Row &r = model.m_rows[s];
            // A key twice in one row (only in a forged file) keeps one cell.
            auto &[stamp, position] = seen[keyIds[key]];
            M::Cell *cell;
            // The stamp is the row's index plus 1, so the initial 0 matches no row and the table
            // needs no clearing between rows. A key twice in row 0 finds stamp 1 the second time
            // and overwrites its first cell, whose text is released before that.
            if (stamp == i + 1) {
                cell = &r.cells[position];
                model.releaseText(*cell);
            } else {
                stamp = i + 1;
                position = r.cellCount;
                cell = &r.cells[r.cellCount++];
            }
            *cell = M::Cell::make(keyIds[key]);
            if (type == TypeString)
                cell->set(M::CellString, model.m_arena.add(text).offset);
            else if (type == TypeLatin1)
                cell->set(M::CellString, model.m_arena.addLatin1(latin1, textLength).offset);
            else
                model.storeNumber(*cell, cellType, payload);
        }
        const quint32 children = in.get<quint32>();
        // open holds the new row's ancestors within the record, so 250 levels pass and a row on
        // level 251 fails.
        if (children > rowCount || open.size() >= MaxDepth)
            in.fail();
        if (!in.ok())
            break;
        // In pre-order the innermost open row is the parent. The first row finds none open and
        // goes under the caller's parent.
        model.insertChild(open.empty() ? parentSlot : open.back().first, s, SIZE_MAX);
        pending = M::Dead;
        if (i == 0)
            top = model.idOf(s);
        open.emplace_back(s, children);
    }
    while (!open.empty() && open.back().second == 0)
        open.pop_back();
    // A good record has no failed read, no row still waiting for children and no bytes left over;
    // missing rows and trailing data both count as damage.
    if (!in.ok() || !open.empty() || in.remaining() != 0) {
        if (pending != M::Dead)
            model.freeSubtree(pending);
        // All rows inserted so far are below top, so removing it takes them back in one step.
        if (top != 0)
            model.removeRow(top);
        setError(error, u"row record damaged"_s);
        return 0;
    }
    model.m_lastAdded = top;
    return top;
}

} // namespace velmor
