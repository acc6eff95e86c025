#pragma once

#include "records/searchstate.h"

#include <QPixmap>
#include <QPoint>
#include <QString>

#include <optional>

namespace velmor {

struct TreeListFont;

// What the result view needs of the window frame around its grid: the busy
// protocol, the command bars (controls found by command id in the toolbars,
// then the menu bar), the find box, context menus and key bindings, the
// status bar panes, the caption, the message pump, the clipboard and the
// dialogs. The result window implements it; tests pass a recording fake.
class ResultWindowHost
{
public:
    virtual ~ResultWindowHost() = default;

    // --- busy protocol ---------------------------------------------------------
    // Enters the busy state: busy flag, grid redraw off, progress pane shown
    // when asked, run state 0, every command disabled.
    virtual void DisableControls(bool FortschrittAnzeigen, bool ProgBarVisible) = 0;
    // Leaves it: progress pane 0 and hidden, redraw on, flag cleared, commands enabled.
    virtual void EnableControls() = 0;
    virtual bool isBusy() const = 0; // ResultWindowBusy
    virtual void setBusy(bool on) = 0;
    virtual void setWaitCursor(bool on) = 0;
    // The run state the long loops poll and reset after a cancel: the
    // window's search run's.
    virtual SearchRunControl &runControl() = 0;

    // --- command bars --------------------------------------------------------------
    virtual bool hasCommand(int id) const = 0;
    virtual bool isChecked(int id) const = 0;
    // Sets the state on the control in the command bars and on its menu-bar twin.
    virtual void setChecked(int id, bool on) = 0;
    virtual void setEnabled(int id, bool on) = 0;
    // The visible flag of a command inside a context menu (sub-menus included).
    virtual void setVisibleInMenu(int menuId, int id, bool on) = 0;
    // The find box (edit control of command 50).
    virtual bool hasFindBox() const = 0;
    virtual QString findText() const = 0;
    virtual void setFindIcon(int iconId) = 0;
    virtual void focusFindBox() = 0;
    // Shows a context menu at the mouse (no point) or at a global point, and
    // returns after it has closed.
    virtual void showContextMenu(int menuId, std::optional<QPoint> globalPos = {}) = 0;
    virtual bool isContextMenuOpen(int menuId) const = 0;
    virtual bool isShortcutBound(int commandId) const = 0;
    // ShortcutKeyFlags: a shortcut of the window uses Del, F2 or Space.
    virtual bool shortcutUsesDel() const = 0;
    virtual bool shortcutUsesF2() const = 0;
    virtual bool shortcutUsesSpace() const = 0;
    // The window's tooltip (CTooltip, plain text, no delay) over the grid;
    // an empty text destroys it.
    virtual void showGridTooltip(const QString &text) = 0;
    // An icon of the image manager at a size in pixels.
    virtual QPixmap icon(int id, int size) const = 0;

    // --- status bar -------------------------------------------------------------------
    // Panes by id: 1 text, 2 progress (0..100), 3 to 5 counters.
    virtual void setPaneText(int paneId, const QString &text) = 0;
    virtual QString paneText(int paneId) const = 0;
    virtual void setProgress(int percent) = 0;
    virtual void setTaskbarProgress(int percent) = 0;
    // The search panel's total label lblGesamt (opening all groups at the end of a search).
    virtual void setLblGesamt(const QString &text) = 0;
    // The load panel's labels (Label1 items 21, 29, 31) while a saved result loads.
    virtual void setLoadPanelLabel(int item, const QString &text) = 0;

    // --- window ---------------------------------------------------------------------------
    // SetFormCaptionW without keeping it in the form's own caption.
    virtual void setCaption(const QString &caption) = 0;
    virtual QString caption() const = 0;
    virtual void DoEvents() = 0;
    virtual bool inputWaiting() const = 0;
    virtual bool SetClipboardTextW(const QString &text) = 0;
    // MsgBoxW; an empty title is the program's.
    virtual int MsgBoxW(const QString &prompt, int style, const QString &title = QString()) = 0;
    // VBChooseFont on the screen fonts; true when the user confirmed.
    virtual bool VBChooseFont(TreeListFont &font) = 0;
    // frmShortcuts modally, then LoadShortcuts.
    virtual void Show_Shortcuts() = 0;
};

} // namespace velmor
