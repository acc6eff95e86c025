#pragma once

#include <QPoint>
#include <QtGlobal>

namespace velmor {

// The main window's command bars as the pages use them: its context menus
// (ids 200, 300, 400, 450, 800, 900, 1000, 1200) and its theme and colour
// handling. The main window implements it; without one the pages open
// their own menus and change no theme.
class SetupMainWindowHooks
{
public:
    virtual ~SetupMainWindowHooks() = default;
    // Opens the context menu at a global point; its commands come back
    // through the main window's command table. False: the pages open their own.
    virtual bool ShowContextMenu(qint32 /*menuId*/, const QPoint & /*globalPos*/) { return false; }
    virtual bool ContextMenuVisible() const { return false; }
    // cboTheme, cboToolbarFontSize and optColorMode changed (also by a load).
    virtual void ThemeChanged(qint32 /*position*/) { }
    virtual void ToolbarFontSizeChanged(qint32 /*points*/) { }
    virtual void ColorModeChanged(qint32 /*index*/) { }
};

} // namespace velmor
