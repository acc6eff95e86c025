#pragma once

#include "result/window/commanddispatcher.h"
#include "result/window/resultwindowbusy.h"
#include "ui/runtime/commandbars/commandbars.h"
#include "result/view/resultcommands.h"

#include <QMainWindow>

#include <memory>

class QProgressBar;
class QSplitter;
class QTextEdit;

namespace velmor {

class CommandBarsView;

// The window of one search or saved result: its command bars, the grid's
// place, the progress panel and the log box, the busy state and the
// dispatcher of every command. The grid, the search run and the life cycle
// join it as they are built; until then their calls do nothing.
class frmDupSearch final : public QMainWindow, private ResultWindowBusyHost
{
    Q_OBJECT
public:
    frmDupSearch(ResultCommands &commands, ResultWindowActions &actions, QWidget *parent = nullptr);
    ~frmDupSearch() override;

    CommandBars &cbrMain() { return m_bars; }
    CommandBarsView &cbrMainView() { return *m_view; }
    ResultWindowBusy &busyState() { return m_busy; }
    DispatcherState &state() { return m_state; }

private:
    // ResultWindowBusyHost over the window's own controls.
    void setProgressPanelVisible(bool visible) override;
    void raiseProgressPanel() override;
    void setSplitterDraggable(bool on) override;
    void setGridEnabled(bool on) override;
    void setLogReadOnly() override;
    void setProgressPaneVisible(bool visible) override;
    void setProgressPaneValue(int value) override;
    void clearLog() override;

    CommandBars m_bars;
    CommandBarsView *m_view = nullptr;
    QSplitter *m_splMain = nullptr;
    QWidget *m_tvwPL = nullptr;
    QWidget *m_splInfo = nullptr;
    QTextEdit *m_rtfLog = nullptr;
    QProgressBar *m_ProgBar = nullptr;
    ResultWindowBusy m_busy { m_bars, *this };
    DispatcherState m_state;
    CommandDispatcher m_dispatcher;
};

} // namespace velmor
