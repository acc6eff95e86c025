#include "preview/previewpages.h"

#include "media/exifpage.h"
#include "platform/compat/tl.h"
#include "platform/formatting.h"
#include "result/view/resultview.h"
#include "platform/encoding/unicodefile.h"
#include "ui/toolkit/graphics.h"

#include <QFileInfo>

namespace velmor {

namespace {

QString factsRow(const QString &label, const QString &value, const QString &valuePrefix = {})
{
    return QStringLiteral("<tr><td class='nobr'>") + HtmlEscape(label)
        + QStringLiteral("</td><td class='nobr'>:</td><td>") + valuePrefix + HtmlEscape(value)
        + QStringLiteral("</td></tr>");
}

QString archiveLabel()
{
    return TL(5324, QStringLiteral("Archivdatei"));
}

} // namespace

QString FilePreviewFactsPage(const FactsRow &row, const QString &error, const PageColours &colours,
    int formatSizeType, const QString &sFormatSize)
{
    QString page = QStringLiteral(
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
        "<html><head><meta http-equiv='X-UA-Compatible' content='IE=Edge' /><style type='text/css'>"
        "td + td { padding-left:10px;} td {padding-bottom:5px;}"
        "td.nobr { white-space:nowrap; vertical-align:top; }"
        "td:first-child { font-weight: bold; vertical-align:top;}"
        "</style></head><body style='font-family: verdana,arial; font-size:14px;");
    if (colours.active)
        page += QStringLiteral("background-color: #") + ColorToRGBHex(colours.back)
            + QStringLiteral("; color: #") + ColorToRGBHex(colours.fore) + QStringLiteral(";'>");
    else
        page += QStringLiteral("background-color: white;color:black;'>");
    page += QStringLiteral("<table style='font-size:14px;'>");
    page += factsRow(TL(3154, QStringLiteral("Dateiname")), row.dupname);

    const auto cell = [&](const QString &key) { return row.cell ? row.cell(key) : QString(); };
    for (const FactsColumn &column : row.columns) {
        QString key = column.key;
        QString value = column.shown;
        if (key.startsWith(QStringLiteral("RTF"))) {
            key = key.mid(3);
            value = cell(key);
        }
        if (key != QStringLiteral("size") && value.isEmpty())
            continue;
        if (key == QStringLiteral("path")) {
            if (row.archiv > 0) {
                if (row.pathA.isEmpty())
                    page += factsRow(archiveLabel(), value);
                continue;
            }
        } else if (key == QStringLiteral("pathA")) {
            page += factsRow(column.header, value, QStringLiteral("/"));
            page += factsRow(archiveLabel(), row.path);
            continue;
        } else if (key == QStringLiteral("size") && value.trimmed().isEmpty()) {
            // The file's own size: the group row's label is no size.
            value = ResultView::FormatFileSizeA(formatSizeType, double(row.fileSize), sFormatSize);
        }
        page += factsRow(column.header, value);
    }
    if (!error.isEmpty())
        page += QStringLiteral("<tr><td>") + HtmlEscape(TL(5349, QStringLiteral("Fehlermeldung")))
            + QStringLiteral("</td><td class='nobr'>:</td><td>") + HtmlEscape(error)
            + QStringLiteral("</td></tr>");
    page += QStringLiteral("</table></body></html>");
    return page;
}

QString PreviewLogFile(const QString &savedResultLog, bool savedResultShown, const QString &tempPath,
    const QString &searchLogName)
{
    if (savedResultShown && !savedResultLog.isEmpty() && QFileInfo(savedResultLog).isFile())
        return savedResultLog;
    return tempPath + u'/' + searchLogName;
}

WordPadPlan PlanWordPad(const QString &path, const QString &key, qint64 size)
{
    WordPadPlan plan;
    plan.sizeText = FormatSizeAuto(size, true);
    const QString sizeLine = TL(5270, QStringLiteral("Größe :")) + u' ' + plan.sizeText;
    if (size > kWordPadLimit) {
        plan.overLimit = true;
        plan.loadFormat = 1;
        plan.startText
            = TL(5386,
                  QStringLiteral(
                      "Dateien größer als %1 können nicht mit dem Plug-In 'WordPad' angezeigt werden."),
                  FormatSizeAuto(kWordPadLimit, true))
            + QStringLiteral("\r\n\r\n") + sizeLine + QStringLiteral("\r\n\r\n")
            + TL(3669, QStringLiteral("Datei :")) + u' ' + path;
        return plan;
    }
    plan.startText = TL(5458, QStringLiteral("Lade '%1'..."), path) + QStringLiteral("\r\n\r\n") + sizeLine;
    if (key == QStringLiteral("/rtf/")) {
        plan.loadFormat = 0;
        plan.isRtf = true;
    } else {
        plan.loadFormat = DoesFileHaveUnicodeHeader(path, true) ? 2 : 1;
    }
    return plan;
}

} // namespace velmor
