#pragma once

#include <QString>

namespace velmor {

// The language runtime's Val: the number at the start of a text, 0 when there
// is none. Blanks, tabs and line feeds are skipped anywhere ("1 2" gives 12);
// an optional sign, digits, "." as the decimal point (never the locale's) and
// an exponent with E or D; "&H" and "&O" read hexadecimal and octal as a
// signed 16-bit value when it fits, else 32-bit. Reading stops at the first
// other character.
double Val(const QString &text);

// The runtime's IsNumeric for texts: true when the whole text, blanks around it
// allowed, is one number: an optional leading or trailing sign, digits with
// "," grouping, one ".", an optional exponent; or "&H"/"&O" digits. "" and a
// lone sign or point are not numeric.
bool IsNumeric(const QString &text);

} // namespace velmor
