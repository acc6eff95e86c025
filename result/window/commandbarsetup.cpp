#include "result/window/commandbarsetup.h"

#include "result/window/contextmenus.h"
#include "result/window/menubar.h"
#include "result/window/toolbars.h"

namespace velmor {

void BuildResultWindowBars(
    CommandBars &bars, qint32 selectionMode, const QString &iniFile, const QString &externalProgram)
{
    Init_Menu_Main(bars, selectionMode, iniFile);
    Init_Context_Menus(bars, externalProgram);
    Init_ToolbarMain(bars);
}

} // namespace velmor
