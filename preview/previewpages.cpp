/*
 * Turns facts about a file into what the preview shows: an HTML table, the path of a log, or a
 * plan for loading text. The functions share no state and work from their arguments, though the
 * log choice and the text plan also look at the file on disk. Page labels and values go through
 * HtmlEscape in one row helper, so the page builder mainly decides which rows appear and in what
 * order.
 */
#include "preview/previewpages.h"

#include "media/exifpage.h"
#include "platform/compat/tl.h"
#include "platform/formats/formatting.h"
#include "result/view/resultview.h"
#include "platform/encoding/unicodefile.h"
#include "ui/toolkit/graphics.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Label and value are escaped, but valuePrefix goes in as it stands, so pass only fixed text
// there, never text taken from a file.
QString factsRow(const QString &label, const QString &value, const QString &valuePrefix = {})
{
    return u"<tr><td class='nobr'>"_s + HtmlEscape(label) + u"</td><td class='nobr'>:</td><td>"_s
        + valuePrefix + HtmlEscape(value) + u"</td></tr>"_s;
}

QString archiveLabel()
{
    return TL(5324, u"Archivdatei"_s);
}

} // namespace

QString FilePreviewFactsPage(const FactsRow &row, const QString &error, const PageColours &colours,
    int formatSizeType, const QString &sFormatSize)
{
    QString page
        = u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
          "<html><head><meta http-equiv='X-UA-Compatible' content='IE=Edge' /><style type='text/css'>"
          "td + td { padding-left:10px;} td {padding-bottom:5px;}"
          "td.nobr { white-space:nowrap; vertical-align:top; }"
          "td:first-child { font-weight: bold; vertical-align:top;}"
          "</style></head><body style='font-family: verdana,arial; font-size:14px;"_s;
    // The style attribute is still open here; both branches must close it and the body tag.
    if (colours.active)
        page += u"background-color: #"_s + ColorToRGBHex(colours.back) + u"; color: #"_s
            + ColorToRGBHex(colours.fore) + u";'>"_s;
    else
        page += u"background-color: white;color:black;'>"_s;
    page += u"<table style='font-size:14px;'>"_s;
    page += factsRow(TL(3154, u"Dateiname"_s), row.dupname);

    // Calling an empty std::function throws, so a row without a cell reader yields empty text
    // instead.
    const auto cell = [&](const QString &key) { return row.cell ? row.cell(key) : QString(); };
    for (const FactsColumn &column : row.columns) {
        QString key = column.key;
        QString value = column.shown;
        // An RTF column's shown text is markup. The plain text sits under the key without the
        // prefix, so "RTFname" reads "name", and the tests below then see the plain key.
        if (key.startsWith(u"RTF"_s)) {
            key = key.mid(3);
            value = cell(key);
        }
        // An empty size must get through, since it is filled in from fileSize further down.
        if (key != u"size"_s && value.isEmpty())
            continue;
        if (key == u"path"_s) {
            if (row.archiv > 0) {
                // A member at the archive's root has an empty pathA, whose column is dropped
                // above, so the archive row is written here. With a folder, the pathA branch
                // writes it after the inner path, which keeps it to one row.
                if (row.pathA.isEmpty())
                    page += factsRow(archiveLabel(), value);
                continue;
            }
        } else if (key == u"pathA"_s) {
            page += factsRow(column.header, value, u"/"_s);
            page += factsRow(archiveLabel(), row.path);
            continue;
        } else if (key == u"size"_s && value.trimmed().isEmpty()) {
            // The file's own size: the group row's label is no size.
            value = ResultView::FormatFileSizeA(formatSizeType, double(row.fileSize), sFormatSize);
        }
        page += factsRow(column.header, value);
    }
    if (!error.isEmpty())
        page += u"<tr><td>"_s + HtmlEscape(TL(5349, u"Fehlermeldung"_s))
            + u"</td><td class='nobr'>:</td><td>"_s + HtmlEscape(error) + u"</td></tr>"_s;
    page += u"</table></body></html>"_s;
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
    const QString sizeLine = TL(5270, u"Größe :"_s) + u' ' + plan.sizeText;
    // Exactly kWordPadLimit bytes still load; one byte more gives only the message.
    if (size > kWordPadLimit) {
        plan.overLimit = true;
        plan.loadFormat = 1;
        plan.startText
            = TL(5386, u"Dateien größer als %1 können nicht mit dem Plug-In 'WordPad' angezeigt werden."_s,
                  FormatSizeAuto(kWordPadLimit, true))
            + u"\r\n\r\n"_s + sizeLine + u"\r\n\r\n"_s + TL(3669, u"Datei :"_s) + u' ' + path;
        return plan;
    }
    plan.startText = TL(5458, u"Lade '%1'..."_s, path) + u"\r\n\r\n"_s + sizeLine;
    if (key == u"/rtf/"_s) {
        plan.loadFormat = 0;
        plan.isRtf = true;
    } else {
        // The key alone decides for RTF; the file is probed only for other types.
        plan.loadFormat = DoesFileHaveUnicodeHeader(path, true) ? 2 : 1;
    }
    return plan;
}

} // namespace velmor
