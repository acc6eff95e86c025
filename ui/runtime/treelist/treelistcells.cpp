/*
 * Reads and writes the cells of a row by key. A row holds its own cells in an array and may also
 * share the model's leading cells, which are either fixed values or derived from one of the row's
 * own; reads by key go through findCell(), which looks at both. A write ends in cellForWrite(),
 * which copies the leading cells into the row where sharing no longer works, or, for a derived
 * text, in a bit set by writeDerived(). Numbers that fit sit in the cell itself, other numbers and
 * the texts in m_arena by offset, so maybeCompactStrings() must rewrite the offsets in rows and
 * derived cells when it swaps the arena.
 */
#include "ui/runtime/treelist/treelistmodel.h"

#include "ui/runtime/treelist/treelisttext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmor {

namespace {

QString foldKey(QStringView key)
{
    return key.toString().toCaseFolded();
}

} // namespace

// --- cells ------------------------------------------------------------------------------

TreeListModel::KeyId TreeListModel::exactKey(QStringView key) const
{
    const auto range = m_exactKeys.equal_range(qHash(key));
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.first == key)
            return it->second.second;
    }
    return NoKey;
}

// Changes nothing: a key never seen gives NoKey, where keyId() would give it an id.
TreeListModel::KeyId TreeListModel::findKey(QStringView key) const
{
    const KeyId exact = exactKey(key);
    return exact != NoKey ? exact : m_keyIndex.value(foldKey(key), NoKey);
}

// After "Name", the spelling "NAME" finds the same id through its folded form and is then
// remembered itself; m_keyNames keeps the first spelling.
TreeListModel::KeyId TreeListModel::keyId(QStringView key)
{
    // Callers repeat the same spellings: those are found without folding.
    KeyId id = exactKey(key);
    if (id != NoKey)
        return id;
    const QString folded = foldKey(key);
    const auto it = m_keyIndex.constFind(folded);
    if (it != m_keyIndex.constEnd()) {
        id = it.value();
    } else {
        if (m_keyNames.size() >= NoKey)
            return NoKey; // 65,535 distinct keys: a caller bug, not worth a crash
        id = KeyId(m_keyNames.size());
        m_keyNames.push_back(key.toString());
        m_keyIndex.insert(folded, id);
    }
    // A bound on memory alone: spellings past it are still found, by folding each time.
    if (m_exactKeys.size() < 4 * NoKey)
        m_exactKeys.emplace(qHash(key), std::make_pair(key.toString(), id));
    return id;
}

// Looks at the row's own cells only. The pointer is good until the row's cells move, as when
// cellForWrite() lets the array grow.
TreeListModel::Cell *TreeListModel::findOwnCell(Row &r, KeyId key) const
{
    for (uint16_t i = 0; i < r.cellCount; ++i) {
        if (r.cells[i].key == key)
            return &r.cells[i];
    }
    return nullptr;
}

// The row's own cells come first, so one with the same key hides the leading cell. The result may
// point into the row, into m_leading or to made, which the caller must keep as long as it uses the
// result.
const TreeListModel::Cell *TreeListModel::findCell(const Row &r, KeyId key, Cell &made) const
{
    for (uint16_t i = 0; i < r.cellCount; ++i) {
        if (r.cells[i].key == key)
            return &r.cells[i];
    }
    // Read only: a write spreads them into the row first (cellForWrite).
    if (r.flags & Leading) {
        for (size_t j = 0; j < m_leading.size(); ++j) {
            if (m_leading[j].key != key)
                continue;
            if (m_leadingDerived[j] < 0)
                return &m_leading[j];
            if (!leadingPresent(r, j))
                return nullptr;
            made = leadingValue(r, j);
            return &made;
        }
    }
    return nullptr;
}

// Builds the new cells aside and checks them all, so that a false return leaves the leading cells
// and the rows as they were. The places must ascend, since leadingCellOf() walks the own cells
// forward only; without places all leading cells stand before the own ones.
bool TreeListModel::setLeadingCells(const std::vector<std::pair<KeyId, QVariant>> &cells,
    const std::vector<uint16_t> &places, const std::vector<Derivation> &derivations)
{
    if (!places.empty() && (places.size() != cells.size() || !std::is_sorted(places.begin(), places.end())))
        return false;
    if (!derivations.empty() && derivations.size() != cells.size())
        return false;
    std::vector<Cell> made;
    std::vector<int8_t> derivedOf;
    std::vector<DerivedCell> derived;
    for (size_t j = 0; j < cells.size(); ++j) {
        const auto &[key, value] = cells[j];
        if (key == CaptionKey || key >= m_keyNames.size())
            return false;
        const Derivation how = derivations.empty() ? Derivation() : derivations[j];
        Cell c = Cell::make(key);
        if (how.how != Derived::No) {
            // Made from a cell before it, which the row must have first.
            const uint16_t place = places.empty() ? 0 : places[j];
            if (place == 0 || how.from == key || how.from >= m_keyNames.size() || derived.size() >= 3)
                return false;
            c.set(CellString, 0);
            derivedOf.push_back(int8_t(derived.size()));
            derived.push_back(DerivedCell { how.from, how.how, {} });
        } else {
            // With the test below, only false, zero and the empty text can be fixed leading cells:
            // 1 or "x" has a payload, and -0.0 lies in the arena.
            storeCell(c, value);
            // Nothing in the arena: the rows share these cells.
            if (c.payload() != 0 || (c.bits & Cell::InArena) || c.type() == CellEmpty)
                return false;
            derivedOf.push_back(-1);
        }
        for (const Cell &other : made) {
            if (other.key == key)
                return false;
        }
        made.push_back(c);
    }
    // Rows that read the cells in place keep them as their own.
    for (uint32_t s = 1; s < m_rows.size(); ++s) {
        // This must run before m_leading and its companions are replaced below: spreadLeading()
        // reads the old ones.
        if ((m_rows[s].flags & Alive) && (m_rows[s].flags & Leading))
            spreadLeading(s);
    }
    m_leading = std::move(made);
    m_leadingAt = places.empty() ? std::vector<uint16_t>(m_leading.size(), 0) : places;
    m_leadingDerived = std::move(derivedOf);
    m_derived = std::move(derived);
    return true;
}

// Adds one derived cell without touching the rows. Those that share the leading cells have its bit
// in Row::derived clear, as writeDerived() sets that bit only later, so they need no spreading.
// The place may not be below the last one, which keeps m_leadingAt ascending.
bool TreeListModel::addDerivedLeadingCell(KeyId key, uint16_t place, Derivation derivation)
{
    if (derivation.how == Derived::No || place == 0 || key == CaptionKey || key >= m_keyNames.size()
        || derivation.from == key || derivation.from >= m_keyNames.size() || m_derived.size() >= 3
        || leadingIndex(key) >= 0 || (!m_leadingAt.empty() && place < m_leadingAt.back()))
        return false;
    Cell c = Cell::make(key);
    c.set(CellString, 0);
    m_leading.push_back(c);
    m_leadingAt.push_back(place);
    m_leadingDerived.push_back(int8_t(m_derived.size()));
    m_derived.push_back(DerivedCell { derivation.from, derivation.how, {} });
    return true;
}

TreeListModel::Cell TreeListModel::leadingValue(const Row &r, size_t j) const
{
    const int8_t d = m_leadingDerived[j];
    if (d < 0)
        return m_leading[j];
    // The source sits just before the place (a derived cell is taken only so).
    const DerivedCell &how = m_derived[size_t(d)];
    // Place 2 means that the source is the row's own cell 1. setLeadingCells() and
    // addDerivedLeadingCell() refuse place 0 for a derived cell, so this does not wrap. If the
    // source is not there, the cell gets no text.
    const uint16_t at = uint16_t(m_leadingAt[j] - 1);
    Cell c = Cell::make(m_leading[j].key);
    if (at < r.cellCount && r.cells[at].key == how.from) {
        const Cell &source = r.cells[at];
        // A copy points to the source's own text; the other kind finds its text by the source's
        // value, or offset 0. Shared marks that the record is in use elsewhere too.
        const uint64_t offset
            = how.how == Derived::Copy ? source.payload() : how.texts.value(sourceValue(source), 0);
        c.set(CellString, offset, Cell::Shared);
    }
    return c;
}

// True where the write would change what a derived cell shows: the key is that of a derived cell,
// or of the source of one whose text this row has taken. cellForWrite() then spreads the row
// first, so the derived value stays as a cell of its own.
bool TreeListModel::writeMovesLeading(const Row &r, KeyId key) const
{
    for (size_t j = 0; j < m_leading.size(); ++j) {
        const int8_t d = m_leadingDerived[j];
        if (d < 0)
            continue;
        if (m_leading[j].key == key)
            return true;
        if (m_derived[size_t(d)].from == key && (r.derived >> d & 1))
            return true;
    }
    return false;
}

// Takes text as the row's derived cell by setting a bit, with no cell stored; false means that the
// caller must write it the usual way. It works only while the source is the row's last own cell
// and the place comes right after it: for place 2 the row must have exactly two own cells, the
// second with key how.from.
bool TreeListModel::writeDerived(uint32_t s, int j, QStringView text, KeyId copyOf)
{
    Row &r = m_rows[s];
    const int8_t d = m_leadingDerived[size_t(j)];
    if (d < 0 || (r.derived >> d & 1) || r.cellCount == 0 || r.cellCount != m_leadingAt[size_t(j)])
        return false;
    DerivedCell &how = m_derived[size_t(d)];
    const Cell &source = r.cells[r.cellCount - 1];
    if (source.key != how.from)
        return false;
    if (how.how == Derived::Copy) {
        if (source.type() != CellString)
            return false;
        // copyOf names the cell the text was taken from; if that is the source itself, the texts
        // are equal and text may be left empty.
        if (copyOf != how.from && !m_arena.equals(source.payload(), text, Qt::CaseSensitive))
            return false;
    } else {
        // Values that move with the arena cannot key the texts.
        if ((source.bits & Cell::InArena) || source.type() == CellString || source.type() == CellEmpty)
            return false;
        // The first text written for a value becomes its text for all rows. With 3 bound to
        // "Open", another row with 3 and "Open" only sets its bit, while 3 with "Closed" is
        // refused and gets a cell of its own.
        const quint64 value = sourceValue(source);
        const auto it = how.texts.constFind(value);
        if (it != how.texts.constEnd()) {
            if (!m_arena.equals(*it, text, Qt::CaseSensitive))
                return false;
        } else {
            constexpr qsizetype MostTexts = qsizetype(1) << 20;
            if (how.texts.size() >= MostTexts)
                return false;
            bool shared = false;
            how.texts.insert(value, textRef(text, shared));
        }
    }
    r.derived = uint16_t(r.derived | (1u << d));
    return true;
}

int TreeListModel::leadingIndex(KeyId key) const
{
    for (size_t j = 0; j < m_leading.size(); ++j) {
        if (m_leading[j].key == key)
            return int(j);
    }
    return -1;
}

uint16_t TreeListModel::leadingCount(const Row &r) const
{
    size_t count = r.cellCount;
    for (size_t j = 0; j < m_leading.size(); ++j)
        count += leadingPresent(r, j) ? 1 : 0;
    return uint16_t(count);
}

TreeListModel::Cell TreeListModel::leadingCellOf(const Row &r, uint16_t i) const
{
    // A leading cell sits before the own cell at its place (after all of
    // them while the row has fewer); one the row shadows is left out.
    uint16_t own = 0; // own cells passed
    uint16_t at = 0; // index of the next cell in the row's order
    // With own cells A, B, C and leading X at place 1 and Y at place 3 the order is A X B C Y. For
    // i = 3, X leaves own = 1 and at = 2; Y's place 3 puts the limit at 2 + (3 - 1) = 4, so
    // r.cells[1 + (3 - 2)] gives C.
    for (size_t j = 0; j < m_leading.size(); ++j) {
        const uint16_t place = std::min(m_leadingAt[j], r.cellCount);
        if (i < at + (place - own))
            return r.cells[own + (i - at)];
        at = uint16_t(at + (place - own));
        own = place;
        if (!leadingPresent(r, j))
            continue;
        if (i == at)
            return leadingValue(r, j);
        ++at;
    }
    return r.cells[own + (i - at)];
}

// Only a row without own cells can start to share. The derived bits start clear; writeDerived()
// sets each one when it takes a text.
bool TreeListModel::addLeadingCells(TreeListRowId row)
{
    const uint32_t s = rowSlot(row);
    if (s == Dead || m_leading.empty() || m_rows[s].cellCount != 0 || (m_rows[s].flags & Leading))
        return false;
    m_rows[s].flags |= Leading;
    m_rows[s].derived = 0;
    notifyRow(s);
    return true;
}

// Turns the shared leading cells into cells of the row, in the order readers saw, and ends the
// sharing. placeholder is the index of a derived cell the row does not show yet: it gets a bare
// cell at its place, which cellForWrite() then finds and hands out. Pointers into the row's old
// cells are invalid afterwards.
void TreeListModel::spreadLeading(uint32_t s, int placeholder)
{
    Row &r = m_rows[s];
    const uint16_t count = uint16_t(leadingCount(r) + (placeholder >= 0 ? 1 : 0));
    Cell *cells = m_cellPool.allocate(count);
    // The order leadingCellOf reads, in one pass.
    uint16_t own = 0, at = 0;
    for (size_t j = 0; j < m_leading.size(); ++j) {
        const uint16_t place = std::min(m_leadingAt[j], r.cellCount);
        while (own < place)
            cells[at++] = r.cells[own++];
        if (int(j) == placeholder)
            cells[at++] = Cell::make(m_leading[j].key);
        else if (leadingPresent(r, j))
            cells[at++] = leadingValue(r, j);
    }
    while (own < r.cellCount)
        cells[at++] = r.cells[own++];
    if (r.cells)
        m_cellPool.release(r.cells, r.cellCap);
    r.cells = cells;
    r.cellCount = r.cellCap = count;
    r.flags &= uint8_t(~Leading);
    r.derived = 0;
    // For the fill slot a clear bit means that the row has no such cell, and cellForWrite() then
    // appends without looking. Missing bits would give a key two cells; a bit too many only costs
    // a search.
    if (s == m_fillSlot) {
        for (const Cell &c : m_leading) {
            if (c.key < 64)
                m_fillKeys |= uint64_t(1) << c.key;
        }
    }
}

QVariant TreeListModel::cellValue(const Cell &c) const
{
    switch (c.type()) {
    case CellBool:
        return QVariant(c.payload() != 0);
    case CellInt:
        return QVariant(qlonglong(int64_t(numberBits(c))));
    case CellDouble: {
        const uint64_t bits = numberBits(c);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return QVariant(d);
    }
    case CellString:
        return QVariant(m_arena.get(c.payload()));
    default:
        return QVariant();
    }
}

void TreeListModel::storeCell(Cell &c, const QVariant &value)
{
    releaseText(c);
    c.set(CellEmpty, 0);
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        break;
    case QMetaType::Bool:
        c.set(CellBool, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        storeNumber(c, CellInt, uint64_t(value.toLongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof d);
        storeNumber(c, CellDouble, bits);
        break;
    }
    default: {
        // A text is read in place: no copy of the QString on the way.
        bool shared = false;
        const uint64_t offset = value.typeId() == QMetaType::QString
            ? textRef(*static_cast<const QString *>(value.constData()), shared)
            : textRef(value.toString(), shared);
        c.set(CellString, offset, shared ? Cell::Shared : 0);
        break;
    }
    }
}

void TreeListModel::storeText(Cell &c, uint64_t offset, bool shared)
{
    releaseText(c);
    c.set(CellString, offset, shared ? Cell::Shared : 0);
}

namespace {

constexpr int64_t InlineLimit = int64_t(1) << 39; // payload numbers lie in [-limit, limit)

// A date as the walk makes it (an OLE date of a whole second from 1970 on:
// whole days plus the day's fraction) as its seconds + 1; 0 where the date is
// any other double, which must then be kept whole.
constexpr int64_t UnixDay = 25569;
constexpr int64_t DaySeconds = 86400;
constexpr uint64_t MostDateCode = (uint64_t(1) << StringArena::OffsetBits) - 1;

// The inverse of dateCode(): 129601 stands for 129600 seconds, a day and a half, so 25570.5. The 1
// added in a code keeps 0 free for "no code".
double dateOfCode(uint64_t code)
{
    const uint64_t seconds = code - 1;
    return double(int64_t(seconds / DaySeconds) + UnixDay) + double(seconds % DaySeconds) / 86400.0;
}

uint64_t dateCode(double date)
{
    // Written as a negated range so that NaN fails too; the upper bound also keeps the largest
    // code within 40 bits.
    if (!(date > double(UnixDay) && date < double(UnixDay + int64_t(MostDateCode / DaySeconds))))
        return 0;
    const auto days = int64_t(date);
    const int64_t second = std::llround((date - double(days)) * double(DaySeconds));
    if (second <= 0 || second >= DaySeconds)
        return 0; // whole days are integers already
    const uint64_t code = uint64_t(days - UnixDay) * DaySeconds + uint64_t(second) + 1;
    // Kept only when it reads back bit for bit.
    const double back = dateOfCode(code);
    return std::memcmp(&back, &date, sizeof date) == 0 ? code : 0;
}

} // namespace

// Takes the 64 bits of an integer or double and picks the first home that fits: the payload, a
// date code, or 8 bytes in the arena. Other types keep bits as the payload. The caller must have
// released the old text, as this overwrites the cell.
void TreeListModel::storeNumber(Cell &c, uint8_t type, uint64_t bits)
{
    int64_t inlined = 0;
    bool fits = false;
    if (type == CellInt) {
        inlined = int64_t(bits);
        fits = inlined >= -InlineLimit && inlined < InlineLimit;
    } else if (type == CellDouble) {
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // Whole numbers (sizes, counts) as integers; -0 keeps its sign bit in the arena.
        fits = d >= -double(InlineLimit) && d < double(InlineLimit) && d == std::trunc(d)
            && !(d == 0 && std::signbit(d));
        if (fits)
            inlined = int64_t(d);
    } else {
        c.set(type, bits);
        return;
    }
    if (fits) {
        c.set(type, uint64_t(inlined) & ((uint64_t(1) << StringArena::OffsetBits) - 1));
        return;
    }
    if (type == CellDouble) {
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (const uint64_t code = dateCode(d)) {
            c.set(type, code, Cell::DateSeconds);
            return;
        }
    }
    const StringArena::Ref ref = m_arena.addBytes(&bits, sizeof bits);
    c.set(type, ref.offset, Cell::InArena);
}

uint64_t TreeListModel::numberBits(const Cell &c) const
{
    const uint64_t payload = c.payload();
    if (c.bits & Cell::InArena) {
        uint64_t bits;
        std::memcpy(&bits, m_arena.data(payload), sizeof bits);
        return bits;
    }
    if (c.bits & Cell::DateSeconds) {
        const double d = dateOfCode(payload);
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof d);
        return bits;
    }
    if (c.type() == CellInt || c.type() == CellDouble) {
        // Shifts bit 39 up to the sign bit and back down, which copies it into the top 24 bits: -1
        // is kept as 0xFFFFFFFFFF and comes back as -1.
        const int64_t v
            = int64_t(payload << (64 - StringArena::OffsetBits)) >> (64 - StringArena::OffsetBits);
        if (c.type() == CellInt)
            return uint64_t(v);
        const double d = double(v);
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof d);
        return bits;
    }
    return payload;
}

uint64_t TreeListModel::recentHash(QStringView text)
{
    // Only picks a slot of the cache (a match is still compared): four
    // characters a step and a final mix, instead of the seeded hash that
    // costs more than the rest of a cell write.
    const char16_t *p = text.utf16();
    size_t n = size_t(text.size());
    uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
    for (; n >= 4; n -= 4, p += 4) {
        uint64_t chunk;
        std::memcpy(&chunk, p, sizeof chunk);
        h = (h ^ chunk) * 0xff51afd7ed558ccdull;
        h ^= h >> 29;
    }
    for (; n > 0; --n, ++p)
        h = (h ^ *p) * 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

// Each hash has one slot, and a newer text replaces the older one there, so a repeated text may
// still be stored twice. shared tells that the record was there before; the first cell to hold a
// text is not marked. Records are not freed one by one, so a cell that gives up its text does not
// take it from the others.
uint64_t TreeListModel::textRef(QStringView text, bool &shared)
{
    shared = false;
    if (text.isEmpty())
        return m_arena.add(text).offset;
    if (!m_recentTexts)
        m_recentTexts = std::make_unique<RecentText[]>(RecentTexts);
    const uint64_t hash = recentHash(text);
    RecentText &recent = m_recentTexts[hash & (RecentTexts - 1)];
    // The hash test is cheap but no proof, so the texts are compared as well.
    if (recent.matches(hash) && m_arena.equals(recent.offset(), text, Qt::CaseSensitive)) {
        shared = true;
        return recent.offset();
    }
    const uint64_t offset = m_arena.add(text).offset;
    recent.set(offset, hash);
    return offset;
}

QVariant TreeListModel::cell(TreeListRowId row, KeyId key) const
{
    const uint32_t s = rowSlot(row);
    if (s == Dead)
        return QVariant();
    Cell made {};
    const Cell *c = findCell(m_rows[s], key, made);
    return c ? cellValue(*c) : QVariant();
}

QVariant TreeListModel::cell(TreeListRowId row, QStringView key) const
{
    const KeyId id = findKey(key);
    return id == NoKey ? QVariant() : cell(row, id);
}

QString TreeListModel::cellText(TreeListRowId row, KeyId key) const
{
    const uint32_t s = rowSlot(row);
    if (s == Dead)
        return QString();
    Cell made {};
    const Cell *c = findCell(m_rows[s], key, made);
    if (!c)
        return QString();
    if (c->type() == CellString)
        return m_arena.get(c->payload());
    return VariantText(cellValue(*c));
}

QStringView TreeListModel::cellTextView(TreeListRowId row, KeyId key, std::vector<char16_t> &scratch) const
{
    const uint32_t s = rowSlot(row);
    if (s == Dead)
        return {};
    Cell made {};
    const Cell *c = findCell(m_rows[s], key, made);
    if (!c)
        return {};
    QStringView view;
    if (c->type() == CellString) {
        m_arena.utf16(c->payload(), view, scratch);
        return view;
    }
    const QString text = VariantText(cellValue(*c));
    const auto *units = reinterpret_cast<const char16_t *>(text.constData());
    // Kept as an index, since the insert may move the buffer; views from earlier calls into the
    // same scratch are then stale.
    const size_t at = scratch.size();
    scratch.insert(scratch.end(), units, units + text.size());
    return QStringView(scratch.data() + at, text.size());
}

int TreeListModel::cellNumbers(TreeListRowId row, KeyId key, uint64_t *out, int capacity) const
{
    const uint32_t s = rowSlot(row);
    if (s == Dead)
        return -1;
    Cell made {};
    const Cell *c = findCell(m_rows[s], key, made);
    if (!c || c->type() != CellString)
        return -1;
    return m_arena.numbers(c->payload(), out, capacity);
}

double TreeListModel::cellNumber(TreeListRowId row, KeyId key) const
{
    const uint32_t s = rowSlot(row);
    if (s == Dead)
        return 0;
    Cell made {};
    const Cell *c = findCell(m_rows[s], key, made);
    return c ? numberOf(*c) : 0;
}

double TreeListModel::numberOf(const Cell &c) const
{
    switch (c.type()) {
    case CellBool:
        // True counts as -1: adding 1 to such a cell with addToCellNumber() gives 0.
        return c.payload() ? -1 : 0;
    case CellInt:
        return double(int64_t(numberBits(c)));
    case CellDouble: {
        const uint64_t bits = numberBits(c);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    case CellString:
        return TextNumber(m_arena.get(c.payload()));
    default:
        return 0;
    }
}

// Returns the cell to write for key, found or new; nullptr only when the row is full at 65,535
// cells. First it settles the leading cells, since a write may hide one or change what a derived
// one shows. The pointer holds until the row's cells next move.
TreeListModel::Cell *TreeListModel::cellForWrite(uint32_t s, KeyId key)
{
    // Written at its place, a leading cell becomes the row's own there and
    // the others stay shared; elsewhere the row takes copies of them all.
    bool atPlace = false;
    if ((m_rows[s].flags & Leading) && writeMovesLeading(m_rows[s], key)) {
        // A derived cell written at its place with a value of its own stays there.
        const int j = leadingIndex(key);
        // The derived cell is not shown yet and the own cells end right at its place:
        // spreadLeading() then leaves a cell for it, so the value stands where the derived one
        // would.
        const bool place = j >= 0 && m_leadingDerived[size_t(j)] >= 0
            && !(m_rows[s].derived >> m_leadingDerived[size_t(j)] & 1)
            && m_rows[s].cellCount == m_leadingAt[size_t(j)];
        spreadLeading(s, place ? j : -1);
    }
    if (m_rows[s].flags & Leading) {
        const int j = leadingIndex(key);
        if (j >= 0 && !leadingShadowed(m_rows[s], size_t(j))) {
            // At its place the new cell can simply be appended, as the own cells end just there.
            // The search below is skipped, since the row is known not to have the key.
            atPlace = m_rows[s].cellCount == m_leadingAt[size_t(j)] && lastAtPlace(size_t(j));
            if (!atPlace)
                spreadLeading(s);
        }
    }
    Row &r = m_rows[s];
    const bool tracked = s == m_fillSlot && key < 64;
    // Filling one row cell by cell thus avoids a look through all earlier cells for each new key;
    // keys from 64 on and other rows are searched.
    if (!atPlace && (!tracked || (m_fillKeys >> key & 1))) {
        if (Cell *c = findOwnCell(r, key))
            return c;
    }
    uint16_t &hint = m_cellHint[std::min<int>(r.level, 3)];
    if (r.cellCount == r.cellCap) {
        if (r.cellCap == 0xffff)
            return nullptr;
        // The row written last grows where it stands, one cell at a time;
        // another row moves into twice the room.
        const uint16_t want = hint > r.cellCount ? hint : uint16_t(r.cellCount + 1);
        if (r.cellCap == 0) {
            // A row's first cells: the room rows of its level end up with, no more.
            r.cells = m_cellPool.allocate(want);
            r.cellCap = want;
        } else if (m_cellPool.extend(r.cells, r.cellCap, want)) {
            r.cellCap = want;
        } else {
            // Unless the hint asks for more, a block of 5 cells moves to 10 and one of 3 to 8, so
            // repeated writes do not copy the row each time.
            const uint16_t cap
                = std::max<uint16_t>(want, uint16_t(std::min(0xffff, std::max(8, r.cellCap * 2))));
            r.cells = m_cellPool.grow(r.cells, r.cellCount, r.cellCap, cap);
            r.cellCap = cap;
        }
    }
    Cell *c = &r.cells[r.cellCount++];
    *c = Cell::make(key);
    hint = std::max(hint, r.cellCount);
    if (tracked)
        m_fillKeys |= uint64_t(1) << key;
    return c;
}

// What every setter of one cell shares: the row and key checked, the cell
// found or made, and after the write the string store and the views told.
template<class Write> void TreeListModel::writeCell(TreeListRowId row, KeyId key, Write &&write)
{
    const uint32_t s = rowSlot(row);
    if (s == Dead || key == NoKey)
        return;
    if (m_rows[s].flags & Leading) {
        const int j = leadingIndex(key);
        if (j >= 0 && m_leadingDerived[size_t(j)] < 0 && !leadingShadowed(m_rows[s], size_t(j))) {
            // A leading cell written with the value it shows stays shared.
            const Cell &lead = m_leading[size_t(j)];
            // The write goes to a copy first, as its result decides whether the row needs a cell
            // at all.
            Cell value = lead;
            write(value);
            if (value.bits != lead.bits || value.hi != lead.hi || value.lo != lead.lo) {
                // The cell that comes back is new or a copy of the leading one, which holds
                // nothing in the arena, so it is overwritten without a release.
                Cell *c = cellForWrite(s, key);
                if (!c) {
                    releaseText(value);
                    return;
                }
                *c = value;
                maybeCompactStrings();
            }
            notifyRow(s);
            return;
        }
    }
    Cell *c = cellForWrite(s, key);
    if (!c)
        return;
    write(*c);
    // Only after the write is done: this may swap the arena, and offsets taken before are then
    // invalid.
    maybeCompactStrings();
    notifyRow(s);
}

// Tried before the normal write by setCell() and setCellText(). On true the row has taken the text
// as its derived cell, and nothing is left to write.
bool TreeListModel::derivedText(TreeListRowId row, KeyId key, QStringView text)
{
    const uint32_t s = rowSlot(row);
    if (s == Dead || !(m_rows[s].flags & Leading) || m_derived.empty())
        return false;
    const int j = leadingIndex(key);
    if (j < 0 || !writeDerived(s, j, text))
        return false;
    notifyRow(s);
    return true;
}

void TreeListModel::setCell(TreeListRowId row, KeyId key, const QVariant &value)
{
    if (value.typeId() == QMetaType::QString
        && derivedText(row, key, *static_cast<const QString *>(value.constData())))
        return;
    writeCell(row, key, [&](Cell &c) { storeCell(c, value); });
}

void TreeListModel::setCellText(TreeListRowId row, KeyId key, QStringView text)
{
    if (derivedText(row, key, text))
        return;
    writeCell(row, key, [&](Cell &c) {
        bool shared = false;
        storeText(c, textRef(text, shared), shared);
    });
}

bool TreeListModel::setCellNumbers(TreeListRowId row, KeyId key, const uint64_t *values, int count)
{
    // Such texts are one row's own (file identities): the recent texts are
    // left to those that rows share.
    StringArena::Ref ref;
    // Stored before the row is looked at, so a dead row or NoKey leaves a record that no cell
    // holds; the release below counts it as garbage. The return value tells whether the values
    // could be kept as numbers, not whether a cell was written.
    if (count <= 0 || !m_arena.addNumbers(values, size_t(count), ref))
        return false;
    bool stored = false;
    writeCell(row, key, [&](Cell &c) {
        storeText(c, ref.offset);
        stored = true;
    });
    if (!stored)
        m_arena.release(ref.offset);
    return true;
}

void TreeListModel::setScalarCell(TreeListRowId row, KeyId key, uint8_t type, uint64_t payload)
{
    writeCell(row, key, [&](Cell &c) {
        releaseText(c);
        storeNumber(c, type, payload);
    });
}

void TreeListModel::setCellNumber(TreeListRowId row, KeyId key, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof value);
    setScalarCell(row, key, CellDouble, bits);
}

void TreeListModel::setCellInt(TreeListRowId row, KeyId key, qint64 value)
{
    setScalarCell(row, key, CellInt, uint64_t(value));
}

void TreeListModel::addToCellNumber(TreeListRowId row, KeyId key, double amount)
{
    writeCell(row, key, [&](Cell &c) {
        // Read before the release and the store, which replace the old value. The result is a
        // double even if the cell was an integer, and a text counts by its number.
        const double value = numberOf(c) + amount;
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof value);
        releaseText(c);
        storeNumber(c, CellDouble, bits);
    });
}

void TreeListModel::setCellTextOf(TreeListRowId row, KeyId key, KeyId from)
{
    const uint32_t s = rowSlot(row);
    // A cell copied onto itself returns early: storeText() would release the text and then point
    // to it again.
    if (s == Dead || key == NoKey || key == from)
        return;
    Cell made {};
    const Cell *source = findCell(m_rows[s], from, made);
    if (!source || source->type() != CellString) {
        setCellText(row, key, cellText(row, from));
        return;
    }
    const uint64_t offset = source->payload(); // read before the row's cells may move
    if ((m_rows[s].flags & Leading) && !m_derived.empty()) {
        const int j = leadingIndex(key);
        const int8_t d = j < 0 ? -1 : m_leadingDerived[size_t(j)];
        // A copy of the cell a derived one copies needs no look at its text.
        const bool copy
            = d >= 0 && m_derived[size_t(d)].how == Derived::Copy && m_derived[size_t(d)].from == from;
        if (d >= 0 && writeDerived(s, j, copy ? QString() : m_arena.get(offset), from)) {
            notifyRow(s);
            return;
        }
    }
    Cell *c = cellForWrite(s, key);
    if (!c)
        return;
    // Both cells now refer to one record, so the copy is marked Shared; offset 0 has no record to
    // share.
    storeText(*c, offset, offset != 0);
    notifyRow(s);
}

std::vector<std::pair<TreeListModel::KeyId, QVariant>> TreeListModel::cells(TreeListRowId row) const
{
    std::vector<std::pair<KeyId, QVariant>> out;
    const uint32_t s = rowSlot(row);
    if (s == Dead)
        return out;
    const Row &r = m_rows[s];
    const uint16_t count = cellCountOf(r);
    out.reserve(count);
    for (uint16_t i = 0; i < count; ++i)
        out.emplace_back(cellOf(r, i).key, cellValue(cellOf(r, i)));
    return out;
}

// Copies the live texts to a new arena once garbage is at least 32 MB and half of what is used:
// with 100 MB used, 40 MB of garbage stays and 50 MB goes. Offsets or views held outside the rows
// and m_derived, such as in a caller's variable, are invalid afterwards.
void TreeListModel::maybeCompactStrings()
{
    constexpr size_t MinGarbage = size_t(32) << 20;
    if (m_arena.garbageBytes() < MinGarbage || m_arena.garbageBytes() < m_arena.usedBytes() / 2)
        return;
    StringArena fresh;
    // Texts met again are shared in the fresh arena too (as far as a cache
    // of recent texts finds them).
    auto recent = std::make_unique<RecentText[]>(RecentTexts);
    for (Row &r : m_rows) {
        if (!(r.flags & Alive))
            continue;
        for (uint16_t i = 0; i < r.cellCount; ++i) {
            Cell &c = r.cells[i];
            // Checked before the type, since integers and doubles can also lie in the arena.
            // Inline numbers and date codes hold no offset and pass both tests untouched.
            if (c.bits & Cell::InArena) {
                const uint64_t bits = numberBits(c);
                const StringArena::Ref ref = fresh.addBytes(&bits, sizeof bits);
                c.set(c.type(), ref.offset, Cell::InArena);
                continue;
            }
            if (c.type() != CellString)
                continue;
            const QString text = m_arena.get(c.payload());
            if (!text.isEmpty()) {
                const uint64_t hash = recentHash(text);
                RecentText &seen = recent[hash & (RecentTexts - 1)];
                if (seen.matches(hash) && fresh.equals(seen.offset(), text, Qt::CaseSensitive)) {
                    c.set(CellString, seen.offset(), Cell::Shared);
                    continue;
                }
                seen.set(fresh.add(text).offset, hash);
                c.set(CellString, seen.offset());
                continue;
            }
            c.set(CellString, 0);
        }
    }
    // These texts hang on the table and not on a cell, so the pass over the rows misses them.
    for (DerivedCell &how : m_derived) {
        for (auto it = how.texts.begin(); it != how.texts.end(); ++it) {
            const QString text = m_arena.get(*it);
            *it = text.isEmpty() ? 0 : fresh.add(text).offset;
        }
    }
    // The old arena had to last until here, as each text was read from it. The cache goes too: its
    // offsets belong to that arena.
    m_arena = std::move(fresh);
    m_recentTexts.reset();
}

void TreeListModel::freeOwnCellBlocks()
{
    for (Row &r : m_rows) {
        // Blocks above BigItems go back to the pool one by one; smaller ones are just forgotten by
        // their rows.
        if (r.cellCap > BlockPool<Cell>::BigItems)
            m_cellPool.release(r.cells, r.cellCap);
        r.cells = nullptr;
        r.cellCap = r.cellCount = 0;
    }
}

void TreeListModel::compactCells()
{
    m_cellPool.start();
    for (Row &r : m_rows) {
        // move() gives each block its new address, so a row skipped here would keep an old one;
        // rows that are not Alive but still have a block are moved as well. Cell pointers taken
        // earlier are invalid afterwards.
        if (r.cells)
            r.cells = m_cellPool.move(r.cells, r.cellCap);
    }
    m_cellPool.finish();
}

} // namespace velmor
