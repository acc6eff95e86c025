#pragma once

#include <QString>
#include <QStringList>

class QFont;
class QMimeData;
class QTreeView;
class QWidget;

namespace velmor {

// The window's caption; with store also kept in its "m_sCaption" property.
void SetFormCaptionW(QWidget *window, const QString &caption, bool store = false);
// Puts the text on the clipboard; false when there is none.
bool SetClipboardTextW(const QString &text, bool emptyFirst = true);
// Width in pixels of the text in the font.
qint32 GetTextWidthW(const QString &text, const QFont &font);
// The local file names of a drop, read from its text/uri-list bytes so that
// names that are not UTF-8 come back byte for byte. False without a file list.
bool GetDroppedFileNames(const QMimeData *data, QStringList &names);
// The path a "file:" URI names, decoded losslessly; "" for other schemes.
QString FileNameFromUri(const QByteArray &uri);
// Fits the columns to their texts; "lvwSource" keeps its fixed plan
// (1 content and header, 2 and 5 27 pixels, 6 content, the rest hidden).
void ListView_AutosizeColumns(QTreeView *list, bool suspendRedraw);

} // namespace velmor
