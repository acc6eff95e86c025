#include "dialogs/export/exportwriters.h"

#include "dialogs/export/exportwriters_shared.h"

#include <cstring>

namespace velmor {

using namespace Qt::StringLiterals;
using namespace exportwriters;

void AppendCsvField(QString &line, QStringView value)
{
    // One resize per field: appending character by character cost more than the rest of the row.
    const qsizetype first = value.indexOf(QChar(u'"'));
    const qsizetype quotes = first < 0 ? 0 : value.mid(first).count(QChar(u'"'));
    const qsizetype at = line.size();
    line.resize(at + value.size() + quotes + 2);
    char16_t *p = reinterpret_cast<char16_t *>(line.data()) + at;
    *p++ = u'"';
    if (quotes == 0 && !value.isEmpty()) {
        std::memcpy(p, value.utf16(), size_t(value.size()) * sizeof(char16_t));
        p += value.size();
    } else if (quotes != 0) {
        for (const QChar ch : value) {
            *p++ = ch.unicode();
            if (ch == u'"')
                *p++ = u'"';
        }
    }
    *p = u'"';
}

QString CsvField(const QString &value)
{
    QString field;
    field.reserve(value.size() + 2);
    AppendCsvField(field, value);
    return field;
}

QString ExportDelimiter(int choice, const QString &custom)
{
    switch (choice) {
    case 0:
        return u","_s;
    case 1:
        return u";"_s;
    case 2:
        return u"\t"_s;
    case 3:
        return u" "_s;
    default:
        return custom;
    }
}

ExportOutcome RunExport(ExportFormat format, const ExportSource &source, const ExportOptions &options,
    const QString &path, ExportProgress *progress)
{
    ExportOutcome outcome;
    if (!source.grid)
        return outcome;
    TempTarget target(path);
    if (!target.error().isEmpty()) {
        outcome.error = target.error();
        return outcome;
    }
    if (format == ExportFormat::Xlsx) {
        outcome.wrote = SaveXLS(source, options, target, progress, outcome);
    } else {
        LineWriter out(target);
        if (out.writeMark())
            outcome.wrote = format == ExportFormat::Txt ? SaveTXT(source, options, out, progress, outcome)
                                                        : SaveCSV(source, options, out, progress, outcome);
        out.flush();
    }
    if (target.error().isEmpty() && outcome.wrote)
        target.commit();
    outcome.error = target.error();
    if (!outcome.error.isEmpty())
        outcome.wrote = false;
    return outcome;
}

} // namespace velmor
