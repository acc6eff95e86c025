#pragma once

#include <QString>

namespace velmor {

// The text as wrapped rich text for the result grid's rich-text mode:
// backslash and braces escaped, CR (LF) as "\line ", other control characters
// and 128..255 as \'XX, the rest of UTF-16 as \uN?; the empty text stays empty.
QString RtfEscapedWrapped(const QString &text);

} // namespace velmor
