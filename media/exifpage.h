#pragma once

#include <QString>

namespace velmor {

// The EXIF page of a picture: an HTML document with the thumbnail (when
// imageSource is not empty) above a table of the path and every item with a
// value text, or the plain-text lines; a message when the caller says the type
// carries no EXIF data (supported false) or none is found. Texts from the file
// and the caller are HTML-escaped. extension is not used.
QString GetExifInfoHtml(
    const QString &path, const QString &extension, const QString &imageSource, bool asHtml, bool supported);

// &, <, >, " and ' as character references.
QString HtmlEscape(const QString &text);

} // namespace velmor
