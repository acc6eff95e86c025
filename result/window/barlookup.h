#pragma once

#include "platform/compat/errortrap.h"
#include "ui/runtime/commandbars/commandbars.h"

#include <QString>

using namespace Qt::StringLiterals;

namespace velmor::barlookup {

// Bars 2 to 8 and the switches that show them ("Symbolleisten").
inline constexpr qint32 kToolbarSwitches[7] = { 131, 136, 135, 133, 132, 134, 400 };

// A control the window's own set-up made must exist: its absence is error 91.
[[noreturn]] inline void missing(qint32 id)
{
    throw RuntimeError(91, u"No control with id "_s + QString::number(id));
}

// Toolbars first, then the menu bar.
inline CommandBarControl &command(const CommandBars &bars, qint32 id)
{
    CommandBarControl *c = bars.FindControl(controltype::Any, id);
    if (!c)
        missing(id);
    return *c;
}

// The menu bar only, at any depth.
inline CommandBarControl &menuEntry(const CommandBars &bars, qint32 id)
{
    CommandBarControl *c = bars.ActiveMenuBar()->FindControl(controltype::Any, id, false, true);
    if (!c)
        missing(id);
    return *c;
}

} // namespace velmor::barlookup
