#pragma once

#include <QtGlobal>

namespace velmor {

// The one rounding rule of stored and compared values: halves go to the even
// neighbour (2.5 gives 2, 3.5 gives 4), like the language runtime's CLng and
// Round. Ties are judged on the value as it is stored, so 2.675 (stored a hair
// below) gives 2.67 at two decimals.
double RoundHalfEven(double value, int decimals = 0);
// Rounded to a whole number; saturates at the range of qint64.
qint64 RoundHalfEvenToInt64(double value);
// Rounded to a whole number; saturates at the range of qint32.
qint32 RoundHalfEvenToInt32(double value);

} // namespace velmor
