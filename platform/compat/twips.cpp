/*
 * Scales between twips and pixels by the given DPI; PixelsToTwips keeps fractions, while
 * TwipsToPixels rounds.
 */
#include "platform/compat/twips.h"

#include "platform/compat/vbround.h"

namespace velmor {

int TwipsToPixels(double twips, double dpi)
{
    return RoundHalfEvenToInt32(twips * dpi / 1440.0);
}

double PixelsToTwips(double pixels, double dpi)
{
    return pixels * 1440.0 / dpi;
}

} // namespace velmor
