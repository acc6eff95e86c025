// The text listing: one line per group and per file, or the full paths alone.

#include "dialogs/export/exportwriters_shared.h"

namespace velmor::exportwriters {

namespace {

// A line of the text listing is one line: breaks inside a value become their symbols.
QString OneLine(QString value)
{
    // Each break is replaced by one visible symbol, so the length stays the same: a, CR, LF, b is
    // still four characters afterwards.
    for (QChar &ch : value) {
        if (ch == u'\r')
            ch = QChar(0x240D);
        else if (ch == u'\n')
            ch = QChar(0x240A);
    }
    return value;
}

// Only plain spaces are dropped. A tab ends the scan, and text made of spaces alone comes back
// empty.
QString LeftTrimmed(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    return text.mid(i);
}

// With ";" and "a" this gives ";[a]". The delimiter goes in unchanged, while breaks in the value
// are replaced.
QString Bracketed(const QString &delimiter, const QString &value)
{
    return delimiter + u'[' + OneLine(value) + u']';
}

} // namespace

// Returns true once at least one file line has been written; a heading alone does not count. A
// stop through the progress step ends the walk but keeps that result, while a failed write returns
// false at once.
bool SaveTXT(const ExportSource &src, const ExportOptions &opt, LineWriter &out, ExportProgress *progress,
    ExportOutcome &outcome)
{
    const ExportGrid grid(src, opt);
    const QString &d = opt.delimiter;
    ProgressStep step(progress, grid.rows());
    bool result = false;

    if (!opt.fileList) {
        const QString rule(80, u'-');
        // A time given in the options wins over the clock; 0 means none was given.
        const double now = opt.now != 0 ? opt.now : OleNow();
        QStringList head;
        head << TL(3965, u"Suchergebnis"_s) + u" '"_s + src.searchDescription + u'\''
             << LeftTrimmed(src.paneGroups) << LeftTrimmed(src.paneFiles) << LeftTrimmed(src.paneSizes)
             << TL(5254, u"Speichertyp: %1"_s, opt.scopeCaption)
             << TL(5255, u"Datum: %1"_s, VbFormatDate(now, src.dateFormat, src.locale)) << u"\r\n"_s + rule;
        QString groupHead = u"\r\n"_s + TL(5256, u"Gruppenspalten:"_s) + u"\r\n"_s + grid.col1Caption();
        for (int c : grid.groupColumns)
            groupHead += Bracketed(d, grid.caption(c));
        QString fileHead = u"\r\n"_s + TL(5257, u"Dateispalten:"_s) + u"\r\n"_s + TL(5258, u"Datei"_s);
        for (int c : grid.fileColumns)
            fileHead += Bracketed(d, grid.caption(c));
        head << groupHead << fileHead << u"\r\n"_s + rule;
        for (const QString &line : head)
            if (!out.writeLine(line))
                return false;
    }

    bool groupExported = false;
    // The group's line waits in groupLine until its first exported file turns up, so a group
    // without one leaves no bare heading in the listing.
    bool groupWritten = false;
    QString groupLine;
    auto rows = grid.walk();
    for (int r = 1; r < grid.rows(); ++r) {
        if (step.stop(r))
            break;
        // The walker moves along with r, so it has to advance once per pass, before any continue.
        const TreeListRowId row = rows.next();
        const int level = grid.level(row);
        if (level == 1) {
            // Decides for all file rows up to the next level 1 row. The plain path list goes by
            // the group's picture, the full listing by the grid's export rule.
            groupExported = opt.fileList ? grid.pictureShown(row) : grid.groupExported(row);
            if (groupExported) {
                ++outcome.groups;
                if (!opt.fileList) {
                    groupLine = u"\r\n"_s + OneLine(grid.groupLabel(row));
                    for (int c : grid.groupColumns)
                        if (grid.showsText(row, c))
                            groupLine += Bracketed(d, grid.value(row, c));
                    groupWritten = false;
                }
            }
            continue;
        }
        if (level < 2 || !groupExported || !grid.fileExported(row))
            continue;
        QString line;
        if (opt.fileList) {
            // The path list falls back to the bare file name when the source has no rowPath.
            line = OneLine(src.rowPath ? src.rowPath(row) : grid.fileName(row));
        } else {
            line = u"\t"_s;
            // The mark is written for the full scope only, where checked and unchecked files can
            // stand side by side.
            if (opt.scope == ExportScope::All)
                line += (grid.checkState(row) == 1 ? u"[x]"_s : u"[ ]"_s) + u'\t';
            line += OneLine(grid.fileName(row));
            for (int c : grid.fileColumns)
                if (grid.showsText(row, c))
                    line += Bracketed(d, grid.value(row, c));
            if (!groupWritten) {
                if (!out.writeLine(groupLine))
                    return false;
                groupWritten = true;
            }
        }
        if (!out.writeLine(line))
            return false;
        ++outcome.fileRows;
        result = true;
    }
    return result;
}

} // namespace velmor::exportwriters
