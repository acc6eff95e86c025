/*
 * Converts between pixels, twips and display scale, with the primary screen's ratio feeding the
 * two ratio functions.
 */
#include "controls/common/layoutunits.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace velmor::layout {

qint64 roundHalfEven(double value)
{
    // The default floating-point rounding mode is to nearest, ties to even.
    return static_cast<qint64>(std::nearbyint(value));
}

double dpiScaleFromRatio(double ratio)
{
    return static_cast<double>(roundHalfEven(ratio * 10.0)) / 10.0;
}

int twipsPerPixelFromRatio(double ratio)
{
    // 96 logical pixels make an inch of 1440 twips: ratio 1.75 gives 1440 / 168 = 8.57, so 9.
    return static_cast<int>(roundHalfEven(1440.0 / (ratio * 96.0)));
}

namespace {

double screenRatio()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    // Keeps the divisor in twipsPerPixelFromRatio above zero.
    return ratio > 0 ? ratio : 1.0;
}

} // namespace

double GetDpiScale()
{
    return dpiScaleFromRatio(screenRatio());
}

int GetTwipsPerPixelX()
{
    return twipsPerPixelFromRatio(screenRatio());
}

} // namespace velmor::layout
