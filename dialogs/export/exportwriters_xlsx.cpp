// The XLSX sheet, written through libxlsxwriter opened at the first use.

#include "dialogs/export/exportwriters_shared.h"

#include <xlsxwriter.h>

namespace velmor::exportwriters {

namespace {

// Text for a sheet cell: valid XML whatever the name. A lone surrogate (a byte
// of a name that is not UTF-8) becomes U+FFFD; control characters and a
// literal "_xHHHH_" take the spreadsheet's escaped form.
QByteArray SheetText(const QString &text)
{
    // Walks the UTF-16 units once. A valid surrogate pair is copied whole, and its second half is
    // skipped by the extra step of i.
    QString s;
    s.reserve(text.size());
    auto isHex = [](QChar c) { return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f'); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const char16_t u = ch.unicode();
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            s += ch;
            s += text[++i];
        } else if (ch.isSurrogate()) {
            s += QChar(0xFFFD);
        } else if ((u < 0x20 && u != u'\t' && u != u'\n') || u == 0xFFFE || u == 0xFFFF) {
            // Unit 0x1F becomes "_x001F_": four hex digits padded with zeros, all in upper case,
            // after which the leading "_X" is turned back to "_x".
            s += u"_x%1_"_s.arg(uint(u), 4, 16, QLatin1Char('0')).toUpper().replace(u"_X"_s, u"_x"_s);
        } else if (u == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && isHex(text[i + 2])
            && isHex(text[i + 3]) && isHex(text[i + 4]) && isHex(text[i + 5]) && text[i + 6] == u'_') {
            // Only the underscore is escaped; the rest follows in later passes. "_x0041_" in a
            // name becomes "_x005F_x0041_", which a spreadsheet shows as the original seven
            // characters instead of "A".
            s += u"_x005F_"_s;
        } else {
            s += ch;
        }
    }
    return s.toUtf8();
}

// libxlsxwriter is opened at the first XLSX export, by soname from the
// loader's own folders only: a start or a search never loads it.
#define VELMOR_XLSX_FUNCTIONS(X)                                                                             \
    X(workbook_new_opt)                                                                                      \
    X(workbook_add_worksheet)                                                                                \
    X(workbook_close)                                                                                        \
    X(worksheet_write_string)                                                                                \
    X(worksheet_write_number)                                                                                \
    X(worksheet_freeze_panes)                                                                                \
    X(lxw_strerror)

// The listed functions become members of XlsxLibrary, so a further library call needs its name in
// the list above first.
VELMOR_LAZY_LIBRARY(XlsxLibrary, "libxlsxwriter.so.4", VELMOR_XLSX_FUNCTIONS)

const XlsxLibrary &xlsxLibrary()
{
    // A local static is built on the first call and shared by all later ones.
    static const XlsxLibrary library;
    return library;
}

#undef VELMOR_XLSX_FUNCTIONS

// Writes cells to one worksheet and remembers the first error, so callers can write a whole row
// and look at the error afterwards. It does not own the worksheet, which lives until the workbook
// is closed.
class Sheet
{
public:
    Sheet(lxw_worksheet *ws)
        : m_ws(ws)
    { }
    void text(lxw_row_t row, lxw_col_t col, const QString &value)
    {
        // An empty value writes no cell at all; the caller still has to move on its column.
        if (value.isEmpty())
            return;
        const QByteArray bytes = SheetText(value);
        check(xlsxLibrary().worksheet_write_string(m_ws, row, col, bytes.constData(), nullptr));
    }
    void number(lxw_row_t row, lxw_col_t col, double value)
    {
        check(xlsxLibrary().worksheet_write_number(m_ws, row, col, value, nullptr));
    }
    lxw_error error = LXW_NO_ERROR;

private:
    void check(lxw_error e)
    {
        // Later errors do not replace the first one, which is the one reported to the user.
        if (e != LXW_NO_ERROR && error == LXW_NO_ERROR)
            error = e;
    }
    lxw_worksheet *m_ws;
};

QString LxwErrorText(lxw_error e)
{
    return u"%1 - %2"_s.arg(int(e)).arg(QString::fromUtf8(xlsxLibrary().lxw_strerror(e)));
}

} // namespace

// Writes a header row, then one row per exported file with the values of its group repeated in
// front. Failures go to the target; the return value only says whether a file row was handed to
// the sheet, so it can be true together with an error.
bool SaveXLS(const ExportSource &src, const ExportOptions &opt, TempTarget &target, ExportProgress *progress,
    ExportOutcome &outcome)
{
    const ExportGrid grid(src, opt);
    ProgressStep step(progress, grid.rows());
    const bool all = opt.scope == ExportScope::All;

    target.closeFd(); // the library writes the file itself
    lxw_workbook_options options {};
    // In this mode a row is flushed as soon as a later one is begun, which keeps memory use low.
    // Cells must therefore be written in rising row order: the header first, then sheetRow
    // counting up.
    options.constant_memory = LXW_TRUE;
    // No workbook without the library: the export fails as when none can be made.
    const XlsxLibrary &xlsx = xlsxLibrary();
    lxw_workbook *wb = xlsx.loaded ? xlsx.workbook_new_opt(target.tempName().constData(), &options) : nullptr;
    lxw_worksheet *ws = wb ? xlsx.workbook_add_worksheet(wb, "Velmor") : nullptr;
    // Covers three cases: no library, no workbook, no worksheet. Only in the last one is there a
    // workbook to close, which also frees it.
    if (!ws) {
        if (wb)
            xlsx.workbook_close(wb);
        target.fail(TL(5253, u"Es konnte keine Verbindung mit Microsoft Excel hergestellt werden!"_s));
        return false;
    }
    Sheet sheet(ws);
    xlsx.worksheet_freeze_panes(ws, 1, 0);

    // The column order set here has to match the one in the row loop below. With two group columns
    // and the full scope, the file name stands in column 5, after number, label, two group values
    // and the mark.
    lxw_col_t col = 0;
    sheet.text(0, col++, TL(4123, u"Gruppen-Nr."_s));
    sheet.text(0, col++, grid.col1Caption());
    const QString groupPrefix = TL(5016, u"Gruppe"_s) + u" - "_s;
    for (int c : grid.groupColumns)
        sheet.text(0, col++, groupPrefix + grid.caption(c));
    if (all)
        sheet.text(0, col++, TL(5260, u"Selektiert"_s));
    sheet.text(0, col++, TL(4122, u"Datei"_s));
    for (int c : grid.fileColumns)
        sheet.text(0, col++, grid.caption(c));

    // One group column's value, kept because every file row of the group repeats it. With neither
    // text nor a number it stands for an empty cell.
    struct GroupValue
    {
        QString text;
        double number = 0;
        bool isNumber = false;
    };
    std::vector<GroupValue> groupValues;
    QString label;
    bool result = false;
    bool groupExported = false;
    lxw_row_t sheetRow = 0;
    auto rows = grid.walk();
    // The first cell error ends the walk, so no further rows are written to a sheet that will be
    // reported as failed.
    for (int r = 1; r < grid.rows() && sheet.error == LXW_NO_ERROR; ++r) {
        if (step.stop(r))
            break;
        const TreeListRowId row = rows.next();
        const int level = grid.level(row);
        if (level == 1) {
            groupExported = grid.groupExported(row);
            if (groupExported) {
                ++outcome.groups;
                label = grid.groupLabel(row);
                groupValues.clear();
                for (int c : grid.groupColumns) {
                    GroupValue v;
                    if (grid.showsText(row, c)) {
                        if (grid.isSizeColumn(c)) {
                            v.isNumber = true;
                            // Sizes go in as numbers, not as formatted text, so the spreadsheet
                            // can sort and add them.
                            v.number = grid.storedSize(row);
                        } else {
                            v.text = grid.value(row, c);
                        }
                    }
                    groupValues.push_back(std::move(v));
                }
            }
            continue;
        }
        if (level < 2 || !groupExported || !grid.fileExported(row))
            continue;
        // The header does not count towards the limit: with a limit of 3, sheet rows 1 to 3 are
        // filled and a fourth file is only counted. The walk goes on so that rowsLeftOut ends up
        // complete.
        if (qint64(sheetRow) >= opt.sheetRowLimit) {
            ++outcome.rowsLeftOut;
            continue;
        }
        ++sheetRow;
        col = 0;
        // The number is the running count of exported groups, so a skipped group leaves no gap.
        sheet.number(sheetRow, col++, outcome.groups);
        sheet.text(sheetRow, col++, label);
        for (const GroupValue &v : groupValues) {
            if (v.isNumber)
                sheet.number(sheetRow, col, v.number);
            else
                sheet.text(sheetRow, col, v.text);
            // Moves on even when nothing was written, or the following values would slip under the
            // wrong header.
            ++col;
        }
        if (all)
            sheet.text(sheetRow, col++, grid.checkState(row) == 1 ? u"1"_s : u"0"_s);
        sheet.text(sheetRow, col++, grid.fileName(row));
        for (int c : grid.fileColumns) {
            if (grid.showsText(row, c)) {
                if (grid.isSizeColumn(c))
                    sheet.number(sheetRow, col, grid.storedSize(row));
                else
                    sheet.text(sheetRow, col, grid.value(row, c));
            }
            ++col;
        }
        ++outcome.fileRows;
        result = true;
    }
    // Closing assembles and writes the file and frees the workbook, so it is needed after an error
    // or a stop as well, and no cell may be written after it.
    const lxw_error closed = xlsx.workbook_close(wb);
    // An error from a cell comes before one from closing, as it happened first.
    if (sheet.error != LXW_NO_ERROR)
        target.fail(LxwErrorText(sheet.error));
    else if (closed != LXW_NO_ERROR)
        target.fail(LxwErrorText(closed));
    return result;
}

} // namespace velmor::exportwriters
