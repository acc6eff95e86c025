#pragma once

#include <QString>

namespace velmor {

// One of the 22 command-bar themes: the style library and theme file the
// bars once took (none exist here) and the theme value the bars take.
struct CommandBarTheme
{
    const char *library; // nullptr: none
    const char *file;
    qint32 value;
};
// The theme of a list index; any other index is theme 0.
const CommandBarTheme &CommandBarThemeOf(qint32 themeIndex);
// The font size in points of a cboToolbarFontSize index (8 to 12).
qint32 ToolbarFontPoints(qint32 listIndex);

} // namespace velmor
