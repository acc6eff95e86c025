#pragma once

#include <QString>

namespace velmor {

class CommandBars;

// Builds the eight context menus in their fixed order (bar ids 200, 250, 300,
// 335, 330, 360, 380, 423). The entries with command id 380 exist only when
// an external-program command is set. An error ends the build where it
// happened and is reported.
void Init_Context_Menus(CommandBars &bars, const QString &externalProgram);

} // namespace velmor
