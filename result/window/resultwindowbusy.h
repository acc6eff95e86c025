#pragma once

#include <QtGlobal>

namespace velmor {

class CommandBars;

// The window's controls that the busy state locks and shows, besides the
// command bars. Every member does nothing by default.
class ResultWindowBusyHost
{
public:
    virtual ~ResultWindowBusyHost() = default;

    virtual void setProgressPanelVisible(bool visible) { Q_UNUSED(visible) } // splInfo
    virtual void raiseProgressPanel() { } // splInfo over splMain
    virtual void setSplitterDraggable(bool on) { Q_UNUSED(on) } // splMain
    virtual void setGridEnabled(bool on) { Q_UNUSED(on) } // tvwPL
    virtual void setLogReadOnly() { } // rtfLog refuses input while busy
    virtual void setProgressPaneVisible(bool visible) { Q_UNUSED(visible) } // ProgBar
    virtual void setProgressPaneValue(int value) { Q_UNUSED(value) }
    virtual void clearLog() { } // rtfLog; the search log file keeps every line
    // A stop, pause or skip left from an earlier operation is cleared.
    virtual void resetSearchRunState() { }
    // The viewers that stay off when their library is missing.
    virtual bool vlcPlayerOk() const { return true; }
    virtual bool mediaInfoOk() const { return true; }
    virtual bool mPlayerOk() const { return true; }
    virtual bool hasUndoStep() const { return false; }
    virtual void UNDO_reset() { }
};

// The busy state: between DisableControls and EnableControls the grid and
// every control of the menu bar and the toolbars are locked and the flag is
// set. There is no counter: two DisableControls and one EnableControls leave
// the window idle. Context menus are not locked.
class ResultWindowBusy
{
public:
    ResultWindowBusy(CommandBars &bars, ResultWindowBusyHost &host)
        : m_bars(bars)
        , m_host(host)
    { }

    bool busy() const { return m_bBusy; }
    // For the operations that use the flag as a guard of their own.
    void setBusy(bool on) { m_bBusy = on; }

    void DisableControls(bool FortschrittAnzeigen, bool ProgBarVisible);
    void EnableControls();

private:
    void setBarsEnabled(bool on);

    CommandBars &m_bars;
    ResultWindowBusyHost &m_host;
    bool m_bBusy = false;
};

// Brackets one long operation: DisableControls now, EnableControls on every
// way out, so a failed operation never leaves the window locked.
class BusyGuard
{
public:
    BusyGuard(ResultWindowBusy &busy, bool FortschrittAnzeigen, bool ProgBarVisible)
        : m_busy(busy)
    {
        m_busy.DisableControls(FortschrittAnzeigen, ProgBarVisible);
    }
    ~BusyGuard() { m_busy.EnableControls(); }
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;

private:
    ResultWindowBusy &m_busy;
};

} // namespace velmor
