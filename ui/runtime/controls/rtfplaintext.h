#pragma once

#include <QByteArrayView>
#include <QString>

namespace velmor {

// The text of an RTF document without its markup: paragraphs and line breaks
// become "\n", tabs "\t", \'hh and \uN characters are decoded (Windows-1252),
// font, colour and style tables, pictures, objects and \* groups are left out.
QString RtfToPlainText(QByteArrayView rtf);

} // namespace velmor
