#pragma once

#include <QString>

namespace velmor {

class RichTextBox;

// The text view's share of Report_FilePreview_Show_WordPad: the file (or,
// over 100 MiB, the size message) into the box. Returns the size text for
// status panel 3.
QString LoadWordPadView(RichTextBox &box, const QString &path, const QString &key, qint64 size);

// The log view's load: UTF-16 text from its first line.
void LoadLogView(RichTextBox &box, const QString &logFile);

} // namespace velmor
