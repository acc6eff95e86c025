#pragma once

#include "preview/previewpages.h"

#include <QString>

namespace velmor {

// "<html>…<body Style='…'>" + text + "</body></html>" (WebBrowser_MakeHtmlPage).
QString WebBrowser_MakeHtmlPage(const QString &text);

// The library's text report as our own HTML table: section headings and
// "name : value" rows, every text escaped, no table borders, the scheme's
// colours on the body. Media tags come from the file, so nothing of the
// report reaches the page unescaped.
QString MediaInfoReportToHtml(const QString &report, const PageColours &colours);

// The whole media-information page of a file: the report, or the error page
// naming the path. Safe on a worker thread (one library handle per call).
QString BuildMediaInfoPage(const QString &path, const PageColours &colours);

} // namespace velmor
