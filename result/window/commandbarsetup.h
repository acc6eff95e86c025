#pragma once

#include <QString>

namespace velmor {

class CommandBars;

// The three builders in their fixed order: the menu bar, the context menus,
// then the toolbars (which fill the menu bar's "Symbolleisten" list). Each
// runs on its own, so one that fails does not keep the next from building.
void BuildResultWindowBars(
    CommandBars &bars, qint32 selectionMode, const QString &iniFile, const QString &externalProgram);

} // namespace velmor
