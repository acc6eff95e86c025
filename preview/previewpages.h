#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace velmor {

// The scheme colours a generated page is drawn in (OLE colours 0x00BBGGRR).
struct PageColours
{
    bool active = false; // a colour mode other than the standard one
    quint32 back = 0xFFFFFF;
    quint32 fore = 0;
};

// One result-grid column from position 2 on, as the facts page reads it.
struct FactsColumn
{
    QString key;
    QString header; // the Unicode header when the grid shows Unicode text
    QString shown; // the text the grid shows in the row's cell
};

struct FactsRow
{
    QString dupname;
    int archiv = 0;
    QString path; // "path": for a member, the archive's path
    QString pathA; // "pathA": the member's folder inside the archive
    qint64 fileSize = 0; // File_GetSize of the row
    QList<FactsColumn> columns;
    std::function<QString(const QString &key)> cell; // a cell by key
};

// The file-information page (mode 0): the row's facts and the error text
// (an extraction failure, "" for none); every value escaped.
QString FilePreviewFactsPage(const FactsRow &row, const QString &error, const PageColours &colours,
    int formatSizeType, const QString &sFormatSize);

// The log the log view shows: a loaded saved result's log only while that
// result is the one shown and its file exists, else this run's search log.
QString PreviewLogFile(const QString &savedResultLog, bool savedResultShown, const QString &tempPath,
    const QString &searchLogName);

// What the text view loads for a file.
struct WordPadPlan
{
    bool overLimit = false;
    qint32 loadFormat = 1; // 0 RTF, 1 8-bit text, 2 UTF-16 text
    bool isRtf = false;
    QString sizeText;
    QString startText; // the placeholder, or the whole message over the limit
};
inline constexpr qint64 kWordPadLimit = 104857600; // 100 MiB, still loaded
WordPadPlan PlanWordPad(const QString &path, const QString &key, qint64 size);

} // namespace velmor
