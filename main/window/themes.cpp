/*
 * Maps list indices to command-bar themes and toolbar font sizes.
 */
#include "main/window/themes.h"

namespace velmor {

const CommandBarTheme &CommandBarThemeOf(qint32 themeIndex)
{
    // An entry's position is its theme index, so inserting or sorting entries would change the
    // theme of every index behind them. Static storage keeps the returned reference valid after
    // the call.
    static const CommandBarTheme themes[22] = {
        { "style4.dll", "Office2013White.ini", 12 },
        { nullptr, nullptr, 1 },
        { "style6.dll", "VisualStudio2015Light.ini", 16 },
        { nullptr, nullptr, 0 },
        { nullptr, nullptr, 4 },
        { "style7.dll", "OFFICE2016WORDCOLORFUL.ini", 12 },
        { "style5.dll", "Windows7Blue.ini", 6 },
        { nullptr, nullptr, 7 },
        { "style2.dll", "Office2010Silver.ini", 6 },
        { "style1.dll", "Office2007Blue.ini", 6 },
        { "style1.dll", "Office2007Silver.ini", 6 },
        { "style2.dll", "Office2010Blue.ini", 6 },
        { nullptr, nullptr, 3 },
        { nullptr, nullptr, 2 },
        { "style6.dll", "VisualStudio2015Blue.ini", 16 },
        { "style1.dll", "Office2007Aqua.ini", 6 },
        { nullptr, nullptr, 9 },
        { "style7.dll", "OFFICE2016WORDDARKGRAY.ini", 12 },
        { "style1.dll", "Office2007Black.ini", 6 },
        { "style2.dll", "Office2010Black.ini", 6 },
        { "style7.dll", "OFFICE2016WORDBLACK.ini", 12 },
        { "style6.dll", "VisualStudio2015Dark.ini", 16 },
    };
    // The upper bound 21 is the last entry and has to grow with the table.
    return themes[themeIndex >= 0 && themeIndex <= 21 ? themeIndex : 0];
}

qint32 ToolbarFontPoints(qint32 listIndex)
{
    // Index 0 gives 8 points and index 4 gives 12.
    return listIndex + 8;
}

} // namespace velmor
