// The CSV listing: a header line, then one line per exported file.

#include "dialogs/export/exportwriters_shared.h"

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

    bool result = false;
    bool groupExported = false;
    const QStringView delimiter = d;
    // The group's fields, the same at the start of each of its lines.
    std::vector<char16_t> groupPart;
    auto groupField = [&groupPart](QStringView value) {
        const size_t at = groupPart.size();
        groupPart.resize(at + size_t(CsvFieldRoom(value)));
        groupPart.resize(size_t(PutCsvField(groupPart.data() + at, value) - groupPart.data()));
    };
    ExportGrid::Scratch scratch;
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
                groupPart.clear();
                char16_t number[24];
                groupField(QStringView(number, PutInteger(number, outcome.groups)));
                groupPart.insert(groupPart.end(), delimiter.utf16(), delimiter.utf16() + delimiter.size());
                groupField(grid.groupLabel(row));
                for (int c : grid.groupColumns) {
                    QStringView v;
                    if (!grid.isSizeColumn(c))
                        v = grid.valueView(row, c, scratch);
                    else if (grid.sizeShowsText(row, c))
                        v = PlainInteger(grid.storedSize(row), number, scratch.held);
                    groupPart.insert(
                        groupPart.end(), delimiter.utf16(), delimiter.utf16() + delimiter.size());
                    groupField(v);
                }
            }
            continue;
        }
        if (level < 2 || !groupExported || !grid.fileExported(row))
            continue;
        // The line is built in the writer's buffer: no text is made per cell.
        out.used(PutUnits(out.room(qsizetype(groupPart.size())),
            QStringView(groupPart.data(), qsizetype(groupPart.size()))));
        auto field = [&](QStringView value) {
            char16_t *p = out.room(d.size() + CsvFieldRoom(value));
            out.used(PutCsvField(PutUnits(p, d), value));
        };
        if (all)
            field(grid.checkState(row) == 1 ? u"1" : u"0");
        field(grid.fileNameView(row, scratch));
        for (int c : grid.fileColumns)
            field(grid.valueView(row, c, scratch));
        if (!out.endLine())
            return false;
        ++outcome.fileRows;
        result = true;
    }
    return result;
}

} // namespace velmor::exportwriters
