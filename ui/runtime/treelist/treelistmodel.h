#pragma once

#include "ui/runtime/treelist/blockpool.h"
#include "ui/runtime/treelist/childsums.h"
#include "ui/runtime/treelist/chunkedvector.h"
#include "ui/runtime/treelist/stringarena.h"
#include "ui/runtime/treelist/treelistcolumn.h"
#include "ui/runtime/treelist/treelistlevel.h"
#include "ui/runtime/treelist/treeliststyle.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace velmor {

// A stable handle of a row: valid until the row is removed, never reused for
// another row. 0 is "no row".
using TreeListRowId = quint64;

// The tree-list grid's rows and settings, without widgets.
//
// Rows form a tree (level 0 root, 1 group, 2 file in the result grid). The
// list index of a row is its place in pre-order over all rows, collapsed ones
// included; a display line is a list index + 1 (line 0: the column titles).
// The view shows the visible rows: those whose ancestors are all expanded and
// that no hidden picture and no hidden flag takes out.
//
// Costs: list index <-> row and visible line <-> row are O(depth * log n);
// appending a row, removing a row (with its children), expanding or collapsing
// one row and changing its picture are O(depth * log n); inserting before a
// sibling and moving a row cost O(siblings); sorting a level is O(n log n);
// expanding all, collapsing all and switching a picture filter are O(n).
//
// Index arguments accept -3 for the row added last (until the next add).
class TreeListModel : public QObject
{
    Q_OBJECT

public:
    static constexpr int LastAdded = -3;
    enum Relationship { First = 0, Last = 1, Next = 2, Previous = 3, Child = 4 };
    enum Flag : uint8_t {
        Expanded = 1,
        Highlighted = 2,
        Hidden = 4,
        Bold = 8,
        Alive = 16,
        // The row begins with the grid's leading cells (setLeadingCells).
        Leading = 128,
    };
    using KeyId = uint16_t;
    static constexpr KeyId CaptionKey = 0;

    explicit TreeListModel(QObject *parent = nullptr);
    ~TreeListModel() override;
    Q_DISABLE_COPY_MOVE(TreeListModel)

    // --- grid -------------------------------------------------------------
    void setRedraw(bool on);
    bool redraw() const { return m_redraw; }
    void clear();
    int rowCount() const { return int(subtree(VirtualRoot)) - 1; }
    int currentIndex() const;
    void setCurrentIndex(int index);
    int topIndex() const { return m_topIndex; }
    void setTopIndex(int index);
    QVariant tag() const { return m_tag; }
    void setTag(const QVariant &tag) { m_tag = tag; }

    TreeListRowId rowAt(int index) const;
    int listIndex(TreeListRowId row) const; // -1 for a removed row
    bool isValid(TreeListRowId row) const { return rowSlot(row) != Dead; }
    TreeListRowId lastAdded() const { return m_lastAdded; }

    // Adds a row; relative -1 (or none) appends a top-level row.
    TreeListRowId addRow(const QVariant &caption, int relativeIndex = -1, int relationship = Last);
    TreeListRowId addRow(const QVariant &caption, TreeListRowId relative, int relationship);
    TreeListRowId addChild(TreeListRowId parent, const QVariant &caption = {});
    void removeRow(int index);
    void removeRow(TreeListRowId row);
    // Moves a row with its children next to the anchor (Previous: directly before).
    bool moveRow(int index, int anchorIndex, int relationship = Previous);

    // --- highlight (selection) ----------------------------------------------
    int highlightedCount() const { return m_highlightCount; }
    int highlightedAt(int k) const; // list index of the k-th highlighted row
    bool isHighlighted(int index) const;
    void setHighlighted(int index, bool on); // index -1: every row

    // --- rows by handle -----------------------------------------------------
    int level(TreeListRowId row) const;
    TreeListRowId parentRow(TreeListRowId row) const;
    int childCount(TreeListRowId row) const;
    TreeListRowId child(TreeListRowId row, int k) const; // k from 0
    TreeListRowId firstChild(TreeListRowId row) const { return child(row, 0); }
    TreeListRowId nextSibling(TreeListRowId row) const;
    TreeListRowId previousSibling(TreeListRowId row) const;
    int rowNumber(TreeListRowId row) const; // position among its siblings
    TreeListRowId topLevelRow(int k) const { return child(TreeListRowId(0), k); }
    int topLevelCount() const { return childCount(TreeListRowId(0)); }

    QVariant caption(TreeListRowId row) const { return cell(row, CaptionKey); }
    void setCaption(TreeListRowId row, const QVariant &caption) { setCell(row, CaptionKey, caption); }
    QString captionText(TreeListRowId row) const { return cellText(row, CaptionKey); }
    int checkState(TreeListRowId row) const;
    void setCheckState(TreeListRowId row, int state);
    int picture(TreeListRowId row) const;
    void setPicture(TreeListRowId row, int picture);
    bool isExpanded(TreeListRowId row) const { return flags(row) & Expanded; }
    void setExpanded(TreeListRowId row, bool on);
    bool isHidden(TreeListRowId row) const { return flags(row) & Hidden; }
    void setHidden(TreeListRowId row, bool on);
    bool isBold(TreeListRowId row) const { return flags(row) & Bold; }
    void setBold(TreeListRowId row, bool on);
    TreeListColour backColour(TreeListRowId row) const;
    TreeListColour textColour(TreeListRowId row) const;
    void setBackColour(TreeListRowId row, TreeListColour colour);
    void setTextColour(TreeListRowId row, TreeListColour colour);
    TreeListColour cellBackColour(TreeListRowId row, int column) const;
    TreeListColour cellTextColour(TreeListRowId row, int column) const;
    void setCellColours(TreeListRowId row, int column, TreeListColour back, TreeListColour text);
    // The row is visible in the view (ancestors expanded, not filtered out).
    bool isVisible(TreeListRowId row) const;

    // --- cells --------------------------------------------------------------
    // Keys ignore case; a cell never written reads as an invalid QVariant.
    KeyId keyId(QStringView key); // interns the key
    KeyId findKey(QStringView key) const; // 0xffff when unknown
    QString keyName(KeyId id) const { return m_keyNames.value(id); }
    int keyCount() const { return int(m_keyNames.size()); }
    QVariant cell(TreeListRowId row, KeyId key) const;
    QVariant cell(TreeListRowId row, QStringView key) const;
    QString cellText(TreeListRowId row, KeyId key) const;
    // cellText as UTF-16 without building a QString: a view into the grid's
    // own record (valid until the grid is written) or into scratch, to which
    // the text is appended (valid until scratch changes).
    QStringView cellTextView(TreeListRowId row, KeyId key, std::vector<char16_t> &scratch) const;
    // A text of numbers joined by colons (a file identity) as its numbers,
    // at most `capacity` into out, without building the text; -1 where the
    // cell is kept otherwise (read cellText then).
    int cellNumbers(TreeListRowId row, KeyId key, uint64_t *out, int capacity) const;
    double cellNumber(TreeListRowId row, KeyId key) const;
    void setCell(TreeListRowId row, KeyId key, const QVariant &value);
    void setCell(TreeListRowId row, QStringView key, const QVariant &value)
    {
        setCell(row, keyId(key), value);
    }
    // Typed writes for bulk fills: no QVariant on the way.
    void setCellText(TreeListRowId row, KeyId key, QStringView text);
    // The text of the numbers joined by colons (a file identity), without
    // making it; false, with nothing written, where the grid would keep that
    // text otherwise (write it with setCellText then).
    bool setCellNumbers(TreeListRowId row, KeyId key, const uint64_t *values, int count);
    // While held, the writes to one row's cells tell the views nothing; the
    // end of the hold tells them once, when any was written (a row filled
    // cell by cell changes on screen once).
    class RowNotesHeld
    {
    public:
        RowNotesHeld(TreeListModel &model, TreeListRowId row);
        ~RowNotesHeld();
        Q_DISABLE_COPY_MOVE(RowNotesHeld)

    private:
        TreeListModel &m_model;
        uint32_t m_slot;
        uint32_t m_outer;
        bool m_outerChanged;
    };
    void setCellNumber(TreeListRowId row, KeyId key, double value);
    void setCellInt(TreeListRowId row, KeyId key, qint64 value);
    // The cell's number plus amount (a missing cell counts as 0), found once.
    void addToCellNumber(TreeListRowId row, KeyId key, double amount);
    // The text of the row's cell `from` into its cell `key` as well, without
    // looking the text up again: a write of the same text would share it too.
    void setCellTextOf(TreeListRowId row, KeyId key, KeyId from);
    QVariant cellAt(int index, QStringView key) const { return cell(rowAt(index), key); }
    void setCellAt(int index, QStringView key, const QVariant &value) { setCell(rowAt(index), key, value); }
    // Every cell of a row, in write order; the caption is under CaptionKey.
    std::vector<std::pair<KeyId, QVariant>> cells(TreeListRowId row) const;
    // Cells many rows begin with, each an empty text or a 0 (no caption): a
    // row given them reads, sorts, lists and saves them first, as if it had
    // them written, and keeps none of its own until one of them is written
    // with another value. places[k] (none: 0) is how many of the row's own
    // cells come before cell k, in order: a cell the rows write after their
    // first few. A row that writes it with another value just there keeps the
    // others shared. False (nothing kept) for other cells.
    //
    // A leading cell may instead follow from the row's own cell `from` just
    // before its place (its value there an empty text): Copy, the same text
    // as that cell; ByValue, the text the rows with that cell's value (a
    // number) wrote there first. Such a cell is the row's once the row
    // writes it at its place with that text; until then the row lacks it.
    enum class Derived : uint8_t { No, Copy, ByValue };
    struct Derivation
    {
        KeyId from = 0xffff;
        Derived how = Derived::No;
    };
    bool setLeadingCells(const std::vector<std::pair<KeyId, QVariant>> &cells,
        const std::vector<uint16_t> &places = {}, const std::vector<Derivation> &derivations = {});
    // Appends a derived leading cell after the others, at a place no
    // earlier than theirs: rows given the leading cells before lack it, as
    // any row lacks a derived cell it has not written.
    bool addDerivedLeadingCell(KeyId key, uint16_t place, Derivation derivation);
    // Gives a row without cells the leading cells; false when it has cells
    // or there are none.
    bool addLeadingCells(TreeListRowId row);

    // --- columns and display -------------------------------------------------
    int columnCount() const { return m_hasLayout ? int(m_columns.size()) : -1; }
    void setColumnCount(int count);
    const TreeListColumn &column(int c) const { return m_columns.at(size_t(c)); }
    TreeListColumn &columnRef(int c);
    void moveColumn(int from, int to);
    // The text a cell shows: display text of the cell style, else the value
    // through the number format of the column (for the tree column, the level).
    QString displayText(TreeListRowId row, int column) const;
    QString displayTextAt(int line, int column) const; // line 0: header caption
    void setDisplayTextAt(int line, int column, const QString &text);
    void setDisplayText(TreeListRowId row, int column, const QString &text);
    // Room for n more display texts before a pass that writes one per row.
    void reserveDisplayTexts(qsizetype n) { m_displayTexts.reserve(m_displayTexts.size() + n); }
    bool hasDisplayTextAt(int line, int column) const;
    // Cells whose shown text was set or comes from a display rule. O(n) with a rule.
    qsizetype displayTextCount() const;
    // Drops the display texts and the display rule of one column on every
    // row (the cells show their values again).
    void clearDisplayTexts(int column);
    // The rows of the levels in `levels` (bit k: level k; levels past 31 go
    // by bit 31) show text(number of the key's cell) in the column, made when
    // drawn or asked: one pass over no rows instead of a text per row. A text
    // set for one cell still wins over the rule.
    using NumberText = std::function<QString(double)>;
    void setDisplayRule(int column, KeyId key, NumberText text, uint32_t levels = ~0u);
    TreeListLevel &levelRef(int level);
    const TreeListLevel &levelSettings(int level) const;
    TreeListStyle &defaultStyle() { return m_defaultStyle; }
    TreeListStyle &headerStyle() { return m_headerStyle; }
    const TreeListStyle &headerStyle() const { return m_headerStyle; }
    // The style of a display line; only the title line (0) has one of its own,
    // over the header style. Null for other lines.
    TreeListStyle *lineStyle(int line) { return line == 0 ? &m_titleLineStyle : nullptr; }
    const TreeListStyle *lineStyle(int line) const { return line == 0 ? &m_titleLineStyle : nullptr; }
    void setHiddenPicture(int picture, bool hidden);
    bool isPictureHidden(int picture) const { return m_hiddenPictures.contains(picture); }
    int gridLines() const { return m_gridLines; }
    void setGridLines(int mode);
    TreeListFont font() const { return m_font; }
    void setFont(const TreeListFont &font);
    TreeListColour gridBackColour = 0xffffff;
    TreeListColour gridTextColour = 0;
    TreeListColour gridLineColour = 0xc0c0c0;
    TreeListColour headerBackColour = NoColour;
    TreeListColour beyondRowsColour = NoColour;
    int indentTwips = 285;

    // --- expand, sort, find ---------------------------------------------------
    void expandAll();
    void collapseAll();
    // Sorts the children of every row of the level above by the level's keys.
    void setSortMode(int level, int mode);
    void sortLevel(int level);
    // Sorts every row's children by one key's text.
    void sortAll(QStringView key, int order);
    // The same by a column's key (the tree column: the captions).
    void sortByColumn(int column, int order);
    // The first list index in [from, to] whose caption (empty key) or cell
    // equals the text; -1 when none.
    int find(int from, int to, QStringView key, QStringView text,
        Qt::CaseSensitivity cs = Qt::CaseSensitive) const;

    // --- visible rows (for the view) ---------------------------------------------
    int visibleCount() const { return int(m_kids[0]->vis().total()); }
    TreeListRowId visibleRowAt(int line) const;
    int visibleIndex(TreeListRowId row) const; // -1 when not visible

    // Checks every structural invariant; an empty result means all hold. O(n).
    QString checkInvariants() const;
    size_t stringBytes() const { return m_arena.usedBytes(); }

signals:
    // Visible-row signals, never sent while redraw is off; a batch with redraw
    // off ends with layoutReset.
    void visibleRowsAboutToBeInserted(int first, int last);
    void visibleRowsInserted();
    void visibleRowsAboutToBeRemoved(int first, int last);
    void visibleRowsRemoved();
    void layoutAboutToBeReset();
    void layoutReset();
    void rowChanged(int visibleLine);
    void allRowsChanged(); // data of every row, not the layout
    void columnsChanged();
    void currentChanged(int index);

private:
    friend class TreeListRecords; // reads and writes rows without a QVariant per cell

    static constexpr uint32_t VirtualRoot = 0;
    static constexpr uint32_t Dead = 0xffffffffu;
    static constexpr KeyId NoKey = 0xffff; // what findKey answers for an unknown key

    enum CellType : uint8_t { CellEmpty = 0, CellBool, CellInt, CellDouble, CellString };
    // 8 bytes: a key, a type and a 40-bit payload. Numbers that fit are kept
    // in the payload (whole doubles as integers); others, and texts, are
    // records in the arena that the payload addresses.
    struct Cell
    {
        static constexpr uint8_t TypeMask = 7;
        static constexpr uint8_t InArena = 8; // a number kept in the arena
        // A double that is a file's date of a whole second, kept in the
        // payload as the seconds (see DateCode): no arena record per row.
        static constexpr uint8_t DateSeconds = 0x10;
        static constexpr uint8_t Shared = 0x80; // its record belongs to another cell (freed with that one)
        KeyId key;
        uint8_t bits;
        uint8_t hi;
        uint32_t lo;

        uint8_t type() const { return bits & TypeMask; }
        bool shared() const { return bits & Shared; }
        bool ownsRecord() const
        {
            return !(bits & Shared) && ((bits & InArena) || type() == CellString) && payload() != 0;
        }
        uint64_t payload() const { return (uint64_t(hi) << 32) | lo; }
        void set(uint8_t type, uint64_t payload, uint8_t flags = 0)
        {
            bits = uint8_t(type | flags);
            hi = uint8_t(payload >> 32);
            lo = uint32_t(payload);
        }
        static Cell make(KeyId key) { return Cell { key, CellEmpty, 0, 0 }; }
    };
    static_assert(sizeof(Cell) == 8);
    struct Kids
    {
        ChildSums sums;
        uint32_t dead = 0;
        // Dead for removed slots until compaction.
        ChildSums::Ids ids() const { return sums.ids(); }
        // Rows in each child's subtree, 1 per live child, visible rows each child contributes.
        ChildSums::Ref size() const { return { sums, ChildSums::Size }; }
        ChildSums::Ref alive() const { return { sums, ChildSums::Alive }; }
        ChildSums::Ref vis() const { return { sums, ChildSums::Vis }; }
    };
    // 32 bytes: the check state rides in the flags, the colour pair is a
    // number in the grid's palette (rows of a grid use a handful of pairs),
    // beside it a bit for each derived leading cell the row has.
    struct Row
    {
        static constexpr int CheckShift = 5;
        static constexpr uint8_t CheckMask = 3 << CheckShift;
        Cell *cells = nullptr;
        uint32_t parent = 0;
        uint32_t slot = 0;
        uint32_t gen = 0;
        int32_t picture = 0;
        uint16_t colours : 13 = 0; // 0: no colours
        uint16_t derived : 3 = 0;
        uint16_t cellCount = 0;
        uint16_t cellCap = 0;
        uint8_t level = 0;
        uint8_t flags = 0;

        uint8_t check() const { return uint8_t((flags & CheckMask) >> CheckShift); }
        void setCheck(uint8_t state) { flags = uint8_t((flags & ~CheckMask) | (state << CheckShift)); }
    };
    static_assert(sizeof(Row) == 32);
    struct CellColours
    {
        TreeListColour back = NoColour;
        TreeListColour text = NoColour;
    };
    // The palette of row colour pairs; past its last number a row keeps its
    // pair in m_ownColours by slot.
    static constexpr uint16_t OwnColours = 0x1fff;
    CellColours rowColours(uint32_t s) const;
    void setRowColours(uint32_t s, TreeListColour back, TreeListColour text);
    std::vector<CellColours> m_palette;
    QHash<quint64, uint16_t> m_paletteIndex; // back << 32 | text
    quint64 m_lastColourPair = 0; // the pair setRowColours met last, when m_lastColours is not 0
    uint16_t m_lastColours = 0;
    QHash<uint32_t, CellColours> m_ownColours;

    // Slot of a handle: 0 for handle 0 (the invisible holder of the top-level
    // rows), Dead for a removed or foreign handle.
    uint32_t slotOf(TreeListRowId id) const;
    uint32_t rowSlot(TreeListRowId id) const; // Dead also for handle 0
    bool chainOpen(uint32_t s) const;
    int visibleStart(uint32_t s) const;
    void changeVisibility(uint32_t s, uint32_t before);
    void setVisibilityFlag(TreeListRowId row, uint8_t flag, bool on);
    void setScalarCell(TreeListRowId row, KeyId key, uint8_t type, uint64_t payload);
    TreeListRowId idOf(uint32_t slot) const
    {
        return slot ? (TreeListRowId(m_rows[slot].gen) << 32) | slot : 0;
    }
    uint32_t slotAt(int index) const;
    uint32_t flags(TreeListRowId row) const;
    uint32_t subtree(uint32_t s) const { return 1 + (m_kids[s] ? m_kids[s]->size().total() : 0); }
    uint32_t visBelow(uint32_t s) const { return m_kids[s] ? m_kids[s]->vis().total() : 0; }
    bool filtered(uint32_t s) const;
    uint32_t visContribution(uint32_t s) const;
    bool passesVisibility(uint32_t s) const; // a change of s's contribution reaches its parent's
    void bubble(uint32_t s, int64_t dSize, int64_t dVis);
    uint32_t allocRow();
    void freeSubtree(uint32_t s);
    void releaseCells(Row &r);
    void freeOwnCellBlocks(); // blocks the pool does not hold
    void compactCells();
    void compactKids(uint32_t s);
    void rebuildKids(uint32_t s);
    void rebuildKids(uint32_t s, const std::vector<uint32_t> &ids); // the live children in their order
    void rebuildAllVisible();
    void insertChild(uint32_t parent, uint32_t child, size_t position);
    void detach(uint32_t s);
    // The row's cell of the key as it reads: its own, a leading one, or a
    // derived one made into `made`.
    const Cell *findCell(const Row &r, KeyId key, Cell &made) const;
    Cell *findOwnCell(Row &r, KeyId key) const; // its own cells only
    // The cells of a row in their order: its own with the leading ones at their places.
    uint16_t cellCountOf(const Row &r) const { return (r.flags & Leading) ? leadingCount(r) : r.cellCount; }
    Cell cellOf(const Row &r, uint16_t i) const
    {
        return (r.flags & Leading) ? leadingCellOf(r, i) : r.cells[i];
    }
    uint16_t leadingCount(const Row &r) const;
    Cell leadingCellOf(const Row &r, uint16_t i) const;
    // Leading cell j as row r has it: false when the row lacks it (a
    // derived one not written, or one it shadows).
    bool leadingPresent(const Row &r, size_t j) const
    {
        const int8_t d = m_leadingDerived[j];
        return (d < 0 || (r.derived >> d & 1)) && !leadingShadowed(r, j);
    }
    Cell leadingValue(const Row &r, size_t j) const;
    // Derived leading cell j taken as written with the text (of the row's
    // cell copyOf, when given), without a cell of the row's own: false when
    // it cannot be.
    bool writeDerived(uint32_t s, int j, QStringView text, KeyId copyOf = NoKey);
    bool derivedText(TreeListRowId row, KeyId key, QStringView text); // writeDerived by handle, told
    // A write of the key into the row's own cells would change what a
    // leading cell of it reads.
    bool writeMovesLeading(const Row &r, KeyId key) const;
    int leadingIndex(KeyId key) const;
    // Leading cell j last at its place: the row may write it there as its own.
    bool lastAtPlace(size_t j) const
    {
        return j + 1 == m_leading.size() || m_leadingAt[j + 1] != m_leadingAt[j];
    }
    // The row wrote leading cell j at its place with a value of its own.
    bool leadingShadowed(const Row &r, size_t j) const
    {
        const uint16_t at = m_leadingAt[j];
        return at < r.cellCount && r.cells[at].key == m_leading[j].key && lastAtPlace(j);
    }
    // The row's own copies of the leading cells, before one of them is written.
    // With a placeholder, an empty cell of derived leading cell j (which the
    // row lacks) at its place, for a write there.
    void spreadLeading(uint32_t s, int placeholder = -1);
    std::vector<Cell> m_leading;
    std::vector<uint16_t> m_leadingAt; // own cells before each
    std::vector<int8_t> m_leadingDerived; // its number among the derived ones, -1 for a constant
    struct DerivedCell
    {
        KeyId from;
        Derived how;
        // ByValue: the text offset by the source cell's value (bits << 40 | payload).
        QHash<quint64, uint64_t> texts;
    };
    std::vector<DerivedCell> m_derived;
    static quint64 sourceValue(const Cell &c)
    {
        return (quint64(c.bits) << StringArena::OffsetBits) | c.payload();
    }
    KeyId exactKey(QStringView key) const;
    Cell *cellForWrite(uint32_t s, KeyId key); // creates a missing cell; null when full
    template<class Write> void writeCell(TreeListRowId row, KeyId key, Write &&write);
    QVariant cellValue(const Cell &c) const;
    void storeCell(Cell &c, const QVariant &value);
    void storeText(Cell &c, uint64_t offset, bool shared = false);
    // A number's bits (an int64, a double's bits, 0/1) into a released cell, and back.
    void storeNumber(Cell &c, uint8_t type, uint64_t bits);
    uint64_t numberBits(const Cell &c) const;
    double numberOf(const Cell &c) const; // as cellNumber reads it
    // The offset of the arena's copy of a text written lately (a folder, a
    // name, a date text: rows repeat them), else of a new one.
    uint64_t textRef(QStringView text, bool &shared);
    void releaseText(const Cell &c)
    {
        if (c.ownsRecord())
            m_arena.release(c.payload());
    }
    void maybeCompactStrings();
    int visibleIndexOfSlot(uint32_t s) const;
    void beginReset();
    void endReset();
    void notifyRow(uint32_t s);
    // The sort keys of a sort pass with their cell keys, and room reused from
    // one parent to the next.
    struct SortScratch;
    SortScratch sortScratch(const QVector<TreeListLevel::SortKey> &keys) const;
    // Sorts the children of each of the parents.
    void sortParents(const uint32_t *parents, size_t count, SortScratch &scratch);
    // Puts one parent's children, read into the scratch from `from` on, in order.
    void orderChildren(uint32_t parent, SortScratch &scratch, size_t from, size_t n);
    TreeListRowId addRowAt(const QVariant &caption, uint32_t relative, int relationship);

    BlockPool<Cell> m_cellPool; // before the rows: their cells live in it
    ChunkedVector<Row> m_rows;
    ChunkedVector<std::unique_ptr<Kids>> m_kids; // parallel to m_rows
    std::vector<uint32_t> m_free;
    StringArena m_arena;
    // Texts written lately by a hash of the text, direct-mapped; emptied
    // when the arena is compacted.
    // The text's offset and the top bits of its hash in 8 bytes (the table
    // stays in the near cache): a slot whose text differs is mostly passed
    // over without reading the arena. Offset 0: an empty slot.
    struct RecentText
    {
        uint64_t bits = 0;
        static constexpr int TagShift = StringArena::OffsetBits;
        static uint64_t tag(uint64_t hash) { return hash >> TagShift << TagShift; }
        uint64_t offset() const { return bits & ((uint64_t(1) << TagShift) - 1); }
        bool matches(uint64_t hash) const
        {
            return bits != 0 && (bits & ~((uint64_t(1) << TagShift) - 1)) == tag(hash);
        }
        void set(uint64_t offset, uint64_t hash) { bits = offset | tag(hash); }
    };
    static_assert(sizeof(RecentText) == 8);
    static uint64_t recentHash(QStringView text);
    static constexpr size_t RecentTexts = 4096;
    std::unique_ptr<RecentText[]> m_recentTexts;
    QHash<QString, KeyId> m_keyIndex; // case-folded key -> id
    std::unordered_multimap<size_t, std::pair<QString, KeyId>> m_exactKeys; // spelling as given -> id
    QVector<QString> m_keyNames;
    QHash<quint64, CellColours> m_cellColours; // (slot << 16 | column)
    QHash<quint64, QString> m_displayTexts; // (slot << 16 | column)
    struct DisplayRule
    {
        KeyId key;
        uint32_t levels;
        NumberText text;
    };
    QHash<int, DisplayRule> m_displayRules; // by column
    const DisplayRule *displayRule(uint32_t slot, int column) const;
    QSet<int> m_hiddenPictures;
    std::vector<TreeListColumn> m_columns;
    bool m_hasLayout = false;
    std::vector<TreeListLevel> m_levels;
    TreeListStyle m_defaultStyle;
    TreeListStyle m_headerStyle;
    TreeListStyle m_titleLineStyle;
    TreeListFont m_font;
    int m_gridLines = 0;
    // Cells a row of each level ended up with (levels past 3 share the last):
    // a new row gets that room at once instead of growing into it.
    uint16_t m_cellHint[4] = { 0, 0, 0, 0 };
    int m_maxStyledColumn = 0; // highest column with a cell colour or display text
    QVariant m_tag;
    TreeListRowId m_lastAdded = 0;
    TreeListRowId m_current = 0;
    int m_topIndex = 0;
    int m_highlightCount = 0;
    mutable std::vector<uint32_t> m_highlightCache;
    mutable bool m_highlightCacheValid = false;
    bool m_redraw = true;
    bool m_pendingReset = false;
    bool m_inReset = false;
    // The keys below 64 that the row added last has, while it is filled:
    // a write of a key it lacks appends without a search of its cells. Any
    // other way of making a row ends this (a key not in the set is assumed
    // missing, so the set must never lack one).
    uint32_t m_fillSlot = Dead;
    uint64_t m_fillKeys = 0;
    uint32_t m_heldSlot = Dead; // see RowNotesHeld
    bool m_heldChanged = false;
};

// Every cell read and write starts with its row's handle: inline.
inline uint32_t TreeListModel::slotOf(TreeListRowId id) const
{
    if (id == 0)
        return VirtualRoot;
    const auto s = uint32_t(id & 0xffffffffu);
    if (s == 0 || s >= m_rows.size())
        return Dead;
    const Row &r = m_rows[s];
    if (r.gen != uint32_t(id >> 32) || !(r.flags & Alive))
        return Dead;
    return s;
}

inline uint32_t TreeListModel::rowSlot(TreeListRowId id) const
{
    return id == 0 ? Dead : slotOf(id);
}

} // namespace velmor
