#pragma once

#include "ui/runtime/treelist/treelistmodel.h"

#include <QLocale>
#include <QString>

#include <functional>
#include <limits>

namespace velmor {

using namespace Qt::StringLiterals;

// Which files of the result an export takes: the option index of optWasSpeichern.
enum class ExportScope { All = 0, Checked = 1, Unchecked = 2 };

enum class ExportFormat { Txt = 0, Csv = 1, Xlsx = 2 };

// What the writers read of the result window; they change nothing in it.
struct ExportSource
{
    const TreeListModel *grid = nullptr;
    int groupKind = 0; // m_GruppenID
    QString dateFormat; // m_DateFormat
    bool unicodeSupport = false; // m_bUnicodeSupport: "RTF" columns hold rich text
    QLocale locale;
    std::function<QString(TreeListRowId)> rowPath; // File_GetPathFromNode
    QString searchDescription; // GetSearchDescription(False)
    QString paneGroups, paneFiles, paneSizes; // status-bar panes 3, 4 and 5
};

struct ExportOptions
{
    ExportScope scope = ExportScope::All;
    QString delimiter = u"\t"_s;
    bool fileList = false; // TXT: only the full paths
    QString scopeCaption; // the caption of the selected scope option
    double now = 0; // OLE date of the export; 0: the current time
    qint64 sheetRowLimit = 1048575; // XLSX file rows; tests lower it
};

// The window side of a running export: progress caption, message pump, stop.
class ExportProgress
{
public:
    virtual ~ExportProgress() = default;
    virtual void showPercent(int percent) { (void)percent; }
    virtual void pumpEvents(bool inputOnly) { (void)inputOnly; }
    virtual bool cancelRequested() { return false; }
};

struct ExportOutcome
{
    bool wrote = false; // at least one file row went into the file
    QString error; // a failure: the file was not written (an earlier one stays)
    qint64 fileRows = 0;
    int groups = 0;
    qint64 rowsLeftOut = 0; // XLSX rows beyond the sheet's limit
    bool ok() const { return wrote && error.isEmpty(); }
};

// Runs one writer into a temporary file beside path and renames it onto path
// when at least one file row was written; otherwise path stays as it was.
ExportOutcome RunExport(ExportFormat format, const ExportSource &source, const ExportOptions &options,
    const QString &path, ExportProgress *progress = nullptr);

// The delimiter of a cboDelimiter choice (4: the custom text as typed).
QString ExportDelimiter(int choice, const QString &custom);

// A CSV field: quoted, inner quotes doubled.
QString CsvField(const QString &value);
// The same field appended to a line being built.
void AppendCsvField(QString &line, QStringView value);

} // namespace velmor
