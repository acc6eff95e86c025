#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

namespace velmor {

// Text of a cell value: "" for empty, "True"/"False", decimal numbers.
QString VariantText(const QVariant &value);

// The number a text stands for (C notation, surrounding blanks allowed); 0 otherwise.
double TextNumber(QStringView text);

// A cell value through a grid number format (FormatGridNumber): sections
// "positive;negative;zero", a fourth section is the text of an empty cell.
// Values that are not numbers show as their text.
QString FormatCellNumber(const QVariant &value, const QString &format);
// The same in a given locale: a caller formatting many cells keeps one.
QString FormatCellNumber(const QVariant &value, const QString &format, const QLocale &locale);

// The plain text of a rich-text (RTF) cell or caption.
QString RichTextToPlain(const QString &rtf);

} // namespace velmor
