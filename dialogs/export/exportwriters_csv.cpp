// The CSV listing: a header line, then one line per exported file.

#include "dialogs/export/exportwriters_shared.h"

namespace velmor::exportwriters {

namespace {

QString PlainInteger(double value)
{
    if (std::isfinite(value) && std::fabs(value) < 9.0e18 && value == std::trunc(value))
        return QString::number(qint64(value));
    return QString::number(value, 'g', 17);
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
    QString groupPart;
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
                groupPart.resize(0);
                AppendCsvField(groupPart, QString::number(outcome.groups));
                groupPart += d;
                AppendCsvField(groupPart, grid.groupLabel(row));
                for (int c : grid.groupColumns) {
                    QString v;
                    if (!grid.isSizeColumn(c))
                        v = grid.value(row, c);
                    else if (grid.sizeShowsText(row, c))
                        v = PlainInteger(grid.storedSize(row));
                    groupPart += d;
                    AppendCsvField(groupPart, v);
                }
            }
            continue;
        }
        if (level < 2 || !groupExported || !grid.fileExported(row))
            continue;
        // The line is built in the writer's buffer: no text is made per cell.
        out.used(PutUnits(out.room(groupPart.size()), groupPart));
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
