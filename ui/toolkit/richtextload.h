#pragma once

#include <QString>

namespace velmor {

class RichTextBox;

// Shows a file in a rich-text box: the start text first (in the scheme's
// colours), then the file in its format (0 RTF with its look, 1 8-bit text,
// 2 UTF-16 text), RTF documents black on white; a failed read shows text 3735
// with the error. Updates of the box are held off while it fills.
void RTB_LoadText(RichTextBox &Box, const QString &FileName, qint64 FileSize, qint32 LoadFormat,
    bool ScrollToEnd, const QString &StartText, bool IsRtf);

// Replaces the selection (intoSelection) or the whole content by an RTF
// document with its formatting. False with the errno when the file cannot be read.
bool LoadRtfInto(
    RichTextBox &Box, const QString &FileName, bool intoSelection, qint32 &errorNumber, QString &errorText);

} // namespace velmor
