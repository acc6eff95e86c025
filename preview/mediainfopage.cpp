#include "preview/mediainfopage.h"

#include "media/exifpage.h"
#include "media/mediainfo.h"
#include "platform/apierror.h"
#include "platform/compat/tl.h"
#include "ui/toolkit/graphics.h"

#include <QRegularExpression>

#include <cerrno>

namespace velmor {

namespace {

QString bodyColours(const PageColours &colours)
{
    if (!colours.active)
        return {};
    return QStringLiteral("<style type='text/css'>body { background: #") + ColorToRGBHex(colours.back)
        + QStringLiteral("; color: #") + ColorToRGBHex(colours.fore) + QStringLiteral("; }</style>");
}

} // namespace

QString WebBrowser_MakeHtmlPage(const QString &text)
{
    return QStringLiteral("<html><head><meta http-equiv='X-UA-Compatible' content='IE=Edge' /></head>"
                          "<body Style='font-family: verdana,arial; font-size:14px;'>")
        + text + QStringLiteral("</body></html>");
}

QString MediaInfoReportToHtml(const QString &report, const PageColours &colours)
{
    QString body;
    bool inTable = false;
    const auto closeTable = [&] {
        if (inTable)
            body += QStringLiteral("</table>");
        inTable = false;
    };
    const QStringList lines = report.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty()) {
            closeTable();
            continue;
        }
        const qsizetype colon = line.indexOf(QStringLiteral(" : "));
        if (colon < 0) {
            closeTable();
            body += QStringLiteral("<h3>") + HtmlEscape(line.trimmed()) + QStringLiteral("</h3>");
            continue;
        }
        if (!inTable) {
            body += QStringLiteral("<table style='border:0; font-size:14px;'>");
            inTable = true;
        }
        body += QStringLiteral("<tr><td style='vertical-align:top; white-space:nowrap;'>")
            + HtmlEscape(line.left(colon).trimmed()) + QStringLiteral("</td><td>")
            + HtmlEscape(line.mid(colon + 3).trimmed()) + QStringLiteral("</td></tr>");
    }
    closeTable();
    QString page = WebBrowser_MakeHtmlPage(body);
    if (colours.active)
        page.insert(page.indexOf(QStringLiteral("</head>")), bodyColours(colours));
    return page;
}

QString BuildMediaInfoPage(const QString &path, const PageColours &colours)
{
    MediaInfoFile info;
    info.UseProgramLanguage();
    errno = 0;
    if (!info.Open(path)) {
        int code = errno;
        const QString text = QStringLiteral("MediaInfo Error: ") + HtmlEscape(GetAPIErrorText(true, code))
            + QStringLiteral("<br><br>") + HtmlEscape(TL(5638, QStringLiteral("Datei: %1"), path));
        QString page = WebBrowser_MakeHtmlPage(text);
        if (colours.active)
            page.insert(page.indexOf(QStringLiteral("</head>")), bodyColours(colours));
        return page;
    }
    const QString report = info.Inform();
    info.Close();
    return MediaInfoReportToHtml(report, colours);
}

} // namespace velmor
