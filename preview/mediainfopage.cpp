/*
 * Turns a media info text report into an HTML page for the preview's browser. BuildMediaInfoPage
 * opens the file and fetches the report, MediaInfoReportToHtml makes headings and tables of its
 * lines, and WebBrowser_MakeHtmlPage wraps the body. A failed open gives an error page instead.
 */
#include "preview/mediainfopage.h"

#include "media/exifpage.h"
#include "media/mediainfo.h"
#include "platform/apierror.h"
#include "platform/compat/tl.h"
#include "ui/toolkit/graphics.h"

#include <QRegularExpression>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

QString bodyColours(const PageColours &colours)
{
    if (!colours.active)
        return {};
    return u"<style type='text/css'>body { background: #"_s + ColorToRGBHex(colours.back) + u"; color: #"_s
        + ColorToRGBHex(colours.fore) + u"; }</style>"_s;
}

} // namespace

// text goes in as HTML, so callers escape file content first. The body's own style sets just the
// font, which leaves the colours to the rule from bodyColours.
QString WebBrowser_MakeHtmlPage(const QString &text)
{
    return u"<html><head><meta http-equiv='X-UA-Compatible' content='IE=Edge' /></head>"
           "<body Style='font-family: verdana,arial; font-size:14px;'>"_s
        + text + u"</body></html>"_s;
}

QString MediaInfoReportToHtml(const QString &report, const PageColours &colours)
{
    QString body;
    bool inTable = false;
    const auto closeTable = [&] {
        if (inTable)
            body += u"</table>"_s;
        inTable = false;
    };
    // The CR LF pair comes first in the pattern; otherwise it would count as two breaks, and the
    // empty line between them would close the table after each row.
    const QStringList lines = report.split(QRegularExpression(u"\r\n|\r|\n"_s));
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty()) {
            closeTable();
            continue;
        }
        // The first separator splits: "Title : A : B" gives the cells "Title" and "A : B". A line
        // without one becomes a heading.
        const qsizetype colon = line.indexOf(u" : "_s);
        if (colon < 0) {
            closeTable();
            body += u"<h3>"_s + HtmlEscape(line.trimmed()) + u"</h3>"_s;
            continue;
        }
        if (!inTable) {
            body += u"<table style='border:0; font-size:14px;'>"_s;
            inTable = true;
        }
        body += u"<tr><td style='vertical-align:top; white-space:nowrap;'>"_s
            + HtmlEscape(line.left(colon).trimmed()) + u"</td><td>"_s
            + HtmlEscape(line.mid(colon + 3).trimmed()) + u"</td></tr>"_s;
    }
    closeTable();
    QString page = WebBrowser_MakeHtmlPage(body);
    if (colours.active)
        page.insert(page.indexOf(u"</head>"_s), bodyColours(colours));
    return page;
}

QString BuildMediaInfoPage(const QString &path, const PageColours &colours)
{
    MediaInfoFile info;
    info.UseProgramLanguage();
    // Cleared so that a failed open does not report an older error.
    errno = 0;
    if (!info.Open(path)) {
        int code = errno;
        const QString text = u"MediaInfo Error: "_s + HtmlEscape(GetAPIErrorText(true, code)) + u"<br><br>"_s
            + HtmlEscape(TL(5638, u"Datei: %1"_s, path));
        QString page = WebBrowser_MakeHtmlPage(text);
        if (colours.active)
            page.insert(page.indexOf(u"</head>"_s), bodyColours(colours));
        return page;
    }
    const QString report = info.Inform();
    info.Close();
    return MediaInfoReportToHtml(report, colours);
}

} // namespace velmor
