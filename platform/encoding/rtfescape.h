#pragma once

#include <QString>

namespace velmor {

// The text as RTF for the grids' rich-text cells: backslash and braces
// escaped, CR (with a following LF) as "\line ", other control codes and
// 128..255 as \'XX, the rest of UTF-16 as \uN? (N signed 16-bit). With the
// header the result is a whole document "{\rtf1\ansicpg1252\uc1 ...}". The
// empty text stays empty, header or not.
QString GetRtfUnicodeEscapedString2(const QString &text, bool withHeader);

} // namespace velmor
