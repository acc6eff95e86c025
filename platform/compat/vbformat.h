#pragma once

#include <QLocale>
#include <QString>

namespace velmor {

// Number patterns of the language runtime's Format: "0" a required digit, "#"
// an optional one, "," between digit places turns on digit grouping, "." the
// decimal point, "%" multiplies by 100, "\x" and "..." are literal text, any
// other character is shown as it is. Up to three sections split by ";":
// positive; negative; zero. A negative value in a single section gets a "-";
// an empty section is formatted like the positive one. The grouping and
// decimal characters come from locale. Rounding to the last shown digit is
// half away from zero on the value's 15-digit decimal form (1.005 at two
// decimals gives 1.01), as the runtime does.
QString VbFormatNumber(double value, const QString &pattern, const QLocale &locale = QLocale());

// Number formats of the result grid's cell styles, such as "*###,###,##0*;;;"
// and "*##0*%;;;": "*" marks where the grid may pad and shows nothing, "%"
// after the digits is a literal sign (the value already is a percentage), and
// an empty section shows nothing, so ";;;" hides negative and zero values
// (-1 for "not measured" stays blank).
QString FormatGridNumber(double value, const QString &pattern, const QLocale &locale = QLocale());

} // namespace velmor
