#pragma once

#include <QtGlobal>

namespace velmor {

// Twips are 1/1440 inch: 15 to a pixel at 96 DPI. Pixels come out rounded
// half to even.
int TwipsToPixels(double twips, double dpi = 96.0);
double PixelsToTwips(double pixels, double dpi = 96.0);

} // namespace velmor
