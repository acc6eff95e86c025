#pragma once

#include <QtGlobal>

namespace velmor::layout {

// Qt lays widgets out in device-independent pixels of 96 per inch, so one
// such pixel is always 15 twips; the display scale is applied by Qt itself.
constexpr int kTwipsPerPixel = 15;

// Nearest whole number, halves to the even neighbour.
qint64 roundHalfEven(double value);

inline qint64 pixelsToTwips(double pixels, int twipsPerPixel = kTwipsPerPixel)
{
    return roundHalfEven(pixels * twipsPerPixel);
}
inline qint64 twipsToPixels(double twips, int twipsPerPixel = kTwipsPerPixel)
{
    return roundHalfEven(twips / twipsPerPixel);
}

// Display scale from the ratio of physical to logical screen pixels: one
// decimal, halves to even (1.25 gives 1.2).
double dpiScaleFromRatio(double ratio);
// Twips per physical pixel under that ratio, from the unrounded ratio (1.25 gives 12).
int twipsPerPixelFromRatio(double ratio);

// The same for the primary screen as this process sees it.
double GetDpiScale();
int GetTwipsPerPixelX();

} // namespace velmor::layout
