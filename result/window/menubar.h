#pragma once

#include <QString>

namespace velmor {

class CommandBars;

// Builds the menu bar ("Menubar"): twelve submenus and their entries. The
// entry of the current selection mode (81 + mode) is checked, and the
// thumbnail-size box takes "ThumbnailSize" of section "Optionen" in iniFile
// as stored. An error ends the build where it happened and is reported.
void Init_Menu_Main(CommandBars &bars, qint32 selectionMode, const QString &iniFile);

} // namespace velmor
