#pragma once

#include <QtGlobal>

#include <functional>

namespace velmor {

// The colour scheme the windows apply when it is not the standard one. The
// main window's colour set-up owns the values; the toolkit reads them here.
struct WindowColors
{
    bool dark = false;
    quint32 back = 0xFFFFFF; // OLE colours 0x00BBGGRR
    quint32 text = 0;
};

using WindowColorsSource = std::function<WindowColors()>;
// Installs the reader; an empty one gives the standard scheme.
void SetWindowColorsSource(WindowColorsSource source);
WindowColors CurrentWindowColors();

} // namespace velmor
