/*
 * Keeps one replaceable colour reader for the whole process and calls it anew for each request.
 */
#include "ui/toolkit/windowcolors.h"

namespace velmor {

namespace {

WindowColorsSource &source()
{
    static WindowColorsSource s;
    return s;
}

} // namespace

void SetWindowColorsSource(WindowColorsSource s)
{
    source() = std::move(s);
}

WindowColors CurrentWindowColors()
{
    return source() ? source()() : WindowColors {};
}

} // namespace velmor
