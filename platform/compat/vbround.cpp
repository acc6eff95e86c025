#include "platform/compat/vbround.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace velmor {

namespace {

// nearbyint follows the current rounding mode; the default is to-nearest-even,
// but a library may have changed it, so set it for the call.
double nearestEven(double value)
{
    const int saved = std::fegetround();
    if (saved == FE_TONEAREST)
        return std::nearbyint(value);
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    std::fesetround(saved);
    return r;
}

} // namespace

double RoundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    if (decimals <= 0)
        return nearestEven(value);
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    if (!std::isfinite(scaled))
        return value;
    // value * scale may itself round onto an exact tie (2.675 * 100 gives
    // 267.5); the fused multiply-add gives the exact error of the product, so
    // a tie counts only when the stored value really is one.
    double r = nearestEven(scaled);
    const double down = std::floor(scaled);
    if (scaled - down == 0.5) {
        const double error = std::fma(value, scale, -scaled);
        if (error < 0)
            r = down;
        else if (error > 0)
            r = down + 1;
    }
    return r / scale;
}

qint64 RoundHalfEvenToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    const double r = nearestEven(value);
    if (r >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (r <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(r);
}

qint32 RoundHalfEvenToInt32(double value)
{
    const qint64 r = RoundHalfEvenToInt64(value);
    if (r > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (r < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(r);
}

} // namespace velmor
