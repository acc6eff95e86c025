// The CSV listing: a header line, then one line per exported file.

#include "dialogs/export/exportwriters_shared.h"

#include <functional>
#include <system_error>

namespace velmor::exportwriters {

namespace {

// The digits of a whole number, as QString::number writes them, at p (room
// for 20 units); the end.
char16_t *PutInteger(char16_t *p, qint64 value)
{
    char16_t digits[20];
    int n = 0;
    quint64 v = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        digits[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0)
        *p++ = u'-';
    while (n > 0)
        *p++ = digits[--n];
    return p;
}

// A stored size as a plain number: whole ones without a point or exponent.
QStringView PlainInteger(double value, char16_t (&room)[24], QString &held)
{
    if (std::isfinite(value) && std::fabs(value) < 9.0e18 && value == std::trunc(value))
        return QStringView(room, PutInteger(room, qint64(value)));
    held = QString::number(value, 'g', 17);
    return held;
}

// A row the export takes: a group (its number counted among the exported
// groups) or one of its files (group 0).
struct CsvEntry
{
    TreeListRowId row;
    int group;
};

// The lines of a run of entries, formatted on whichever thread is given the
// run: each keeps its own rules (and their kept texts), its own scratch and
// the fields of the group it is in.
class CsvLines
{
public:
    CsvLines(const ExportSource &src, const ExportOptions &opt)
        : m_grid(src, opt)
        , m_delimiter(opt.delimiter)
        , m_all(opt.scope == ExportScope::All)
    { }

    const ExportGrid &grid() const { return m_grid; }

    template<class Sink> bool format(const CsvEntry *entry, const CsvEntry *end, Sink &out)
    {
        const QStringView d = m_delimiter;
        for (; entry != end; ++entry) {
            const TreeListRowId row = entry->row;
            if (entry->group) {
                startGroup(*entry);
                continue;
            }
            // The line is built in the sink's room: no text is made per cell.
            out.used(PutUnits(out.room(qsizetype(m_groupPart.size())),
                QStringView(m_groupPart.data(), qsizetype(m_groupPart.size()))));
            auto field = [&](QStringView value) {
                char16_t *p = out.room(d.size() + CsvFieldRoom(value));
                out.used(PutCsvField(PutUnits(p, d), value));
            };
            if (m_all)
                field(m_grid.checkState(row) == 1 ? u"1" : u"0");
            field(m_grid.fileNameView(row, m_scratch));
            for (int c : m_grid.fileColumns)
                field(m_grid.valueView(row, c, m_scratch));
            if (!out.endLine())
                return false;
        }
        return true;
    }

    // The fields of a group's lines, from its row and number.
    void startGroup(const CsvEntry &group)
    {
        const TreeListRowId row = group.row;
        const QStringView d = m_delimiter;
        auto groupField = [this](QStringView value) {
            const size_t at = m_groupPart.size();
            m_groupPart.resize(at + size_t(CsvFieldRoom(value)));
            m_groupPart.resize(size_t(PutCsvField(m_groupPart.data() + at, value) - m_groupPart.data()));
        };
        m_groupPart.clear();
        char16_t digits[24];
        groupField(QStringView(digits, PutInteger(digits, group.group)));
        m_groupPart.insert(m_groupPart.end(), d.utf16(), d.utf16() + d.size());
        groupField(m_grid.groupLabel(row));
        for (int c : m_grid.groupColumns) {
            QStringView v;
            if (!m_grid.isSizeColumn(c))
                v = m_grid.valueView(row, c, m_scratch);
            else if (m_grid.sizeShowsText(row, c))
                v = PlainInteger(m_grid.storedSize(row), digits, m_scratch.held);
            m_groupPart.insert(m_groupPart.end(), d.utf16(), d.utf16() + d.size());
            groupField(v);
        }
    }

private:
    ExportGrid m_grid;
    QString m_delimiter;
    bool m_all;
    ExportGrid::Scratch m_scratch;
    // The group's fields, the same at the start of each of its lines.
    std::vector<char16_t> m_groupPart;
};

// A run's lines kept until they go into the file in their turn.
class LineBuffer
{
public:
    char16_t *room(qsizetype n)
    {
        if (m_units.size() - m_size < size_t(n))
            m_units.resize(std::max(m_units.size() * 2, m_size + size_t(n)));
        return m_units.data() + m_size;
    }
    void used(const char16_t *p) { m_size = size_t(p - m_units.data()); }
    bool endLine()
    {
        char16_t *p = room(2);
        p[0] = u'\r';
        p[1] = u'\n';
        m_size += 2;
        return true;
    }
    QStringView units() const { return QStringView(m_units.data(), qsizetype(m_size)); }
    void clear() { m_size = 0; }

private:
    std::vector<char16_t> m_units;
    size_t m_size = 0;
};

// Rows are taken on the export's thread, between its progress steps, up to
// Runs runs of RunEntries entries at a time. Their lines are formatted by the
// export's thread and up to Threads - 1 others, each taking the next run not
// yet taken (a thread the machine is slow to give leaves its part to the
// others); the others end before the next rows are taken.
constexpr size_t RunEntries = 1024;
constexpr size_t Runs = 16;
constexpr size_t Threads = 8;

} // namespace

bool SaveCSV(const ExportSource &src, const ExportOptions &opt, LineWriter &out, ExportProgress *progress,
    ExportOutcome &outcome)
{
    const ExportGrid grid(src, opt);
    const QString &d = opt.delimiter;
    ProgressStep step(progress, grid.rows());
    const bool all = opt.scope == ExportScope::All;

    QString header = CsvField(TL(4123, u"Gruppen-Nr."_s)) + d + CsvField(grid.col1Caption());
    const QString groupPrefix = TL(5016, u"Gruppe"_s) + u" - "_s;
    for (int c : grid.groupColumns)
        header += d + CsvField(groupPrefix + grid.caption(c));
    if (all)
        header += d + CsvField(TL(5260, u"Selektiert"_s));
    header += d + CsvField(TL(4122, u"Datei"_s));
    for (int c : grid.fileColumns)
        header += d + CsvField(grid.caption(c));
    if (!out.writeLine(header))
        return false;

    // Values a view's rules make (display texts, number rules) are made on
    // the export's thread alone.
    // Values a view's display texts or rules make are made on the export's thread alone.
    const size_t threads = grid.valuesFromCellsOnly()
        ? std::clamp<size_t>(std::thread::hardware_concurrency(), 1, Threads)
        : 1;
    std::vector<std::unique_ptr<CsvLines>> lines;
    for (size_t t = 0; t < threads; ++t)
        lines.push_back(std::make_unique<CsvLines>(src, opt));
    std::vector<LineBuffer> kept(Runs);
    std::vector<CsvEntry> entries;
    entries.reserve(RunEntries * Runs + 1);

    // Formats the entries taken into the file in their order; false when it
    // failed. The last run takes the rest: a group's entry just before the
    // last file taken can make one more than the runs hold.
    auto writeTaken = [&]() -> bool {
        const size_t n = entries.size();
        const size_t used = std::min(Runs, (n + RunEntries - 1) / RunEntries);
        std::atomic<size_t> next { 0 };
        auto work = [&](CsvLines &formatter) {
            for (size_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < used;) {
                const CsvEntry *begin = entries.data() + k * RunEntries;
                const CsvEntry *end = entries.data() + (k + 1 == used ? n : (k + 1) * RunEntries);
                // A run that starts inside a group begins with that group's
                // fields: the taken entries begin with a group.
                if (!begin->group) {
                    const CsvEntry *group = begin;
                    while (!group->group)
                        --group;
                    formatter.startGroup(*group);
                }
                kept[k].clear();
                formatter.format(begin, end, kept[k]);
            }
        };
        std::vector<std::thread> others;
        try {
            for (size_t t = 1; t < threads && t < used; ++t)
                others.emplace_back(work, std::ref(*lines[t]));
        } catch (const std::system_error &) {
            // No more threads to be had: the runs are formatted by fewer.
        }
        work(*lines[0]);
        for (std::thread &t : others)
            t.join();
        bool ok = true;
        for (size_t k = 0; k < used && ok; ++k)
            ok = out.writeUnits(kept[k].units());
        entries.clear();
        return ok;
    };

    bool result = false;
    bool groupExported = false;
    CsvEntry group { 0, 0 };
    auto rows = grid.walk();
    for (int r = 1; r < grid.rows(); ++r) {
        if (step.stop(r))
            break;
        const TreeListRowId row = rows.next();
        const int level = grid.level(row);
        if (level == 1) {
            groupExported = grid.groupExported(row);
            if (groupExported) {
                ++outcome.groups;
                group = { row, outcome.groups };
                entries.push_back(group);
            }
            continue;
        }
        if (level < 2 || !groupExported || !grid.fileExported(row))
            continue;
        if (entries.empty())
            entries.push_back(group);
        entries.push_back({ row, 0 });
        ++outcome.fileRows;
        result = true;
        if (entries.size() >= RunEntries * Runs && !writeTaken())
            return false;
    }
    if (!writeTaken())
        return false;
    return result;
}

} // namespace velmor::exportwriters
