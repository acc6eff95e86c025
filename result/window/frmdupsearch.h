#pragma once

#include "result/view/resultview.h"
#include "result/window/commanddispatcher.h"
#include "result/window/commandrouter.h"
#include "result/window/resultwindowbusy.h"
#include "result/window/resultwindowmain.h"
#include "result/window/resultwindowoptions.h"
#include "result/window/windowhosts.h"
#include "search/compare/comparecounters.h"
#include "search/compare/mediafactsimpl.h"
#include "search/run/searchoptions.h"
#include "ui/runtime/commandbars/commandbars.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace velmor {

class CommandBarsView;
class DetailCells;
class FileOps;
class Marking;
class SavedResults;
class ScrollContainer;
class SearchPanel;
class SearchRun;
class ArchiveScanner;
class Splitter2;
class TextBoxW;
class TreeListView;
class frmSplash;
class ResultWindowCompanions;

// The window of one search or one saved result, "Suchergebnis". The main
// window builds it (its load runs in the constructor), sets ReportFileName
// for a load and shows it; the first activation then runs the search or the
// loading, and the close offers to save, stores the options, placement and
// bar layout, releases the result and hands back to the main window.
//
// The window owns its parts (grid, result view, marking, file operations,
// saved results, detail cells, the search run) and is the frame the router
// and the hosts reach them through. It is never deleted by itself: after
// the close the main window discards it.
class frmDupSearch final : public QMainWindow, private ResultWindowBusyHost
{
    Q_OBJECT
public:
    // options: the search's, as the set-up pages held them when the window was made.
    explicit frmDupSearch(ResultWindowMain &main = DefaultResultWindowMain(), SearchOptions options = {},
        QWidget *parent = nullptr);
    ~frmDupSearch() override;

    // --- public members other windows reach -------------------------------------------
    bool m_bVelmorBeenden() const { return m_state.m_bVelmorBeenden; }
    void setVelmorBeenden(bool on) { m_state.m_bVelmorBeenden = on; }
    QString ReportFileName() const;
    void setReportFileName(const QString &name);
    void DisableControls(bool FortschrittAnzeigen, bool ProgBarVisible)
    {
        m_busy.DisableControls(FortschrittAnzeigen, ProgBarVisible);
    }
    void EnableControls() { m_busy.EnableControls(); }
    void LogProtokoll(const QString &text, bool error, bool showErrorAtProgress, bool showAtLogWindow);
    void RestoreFromTray();
    // The preview window, once it exists: the view shows rows in it and
    // docks it, file operations reset it, the router sends it the viewer
    // and text-view commands. The window does not own it; null removes it.
    void setPreview(ResultPreview *preview, ResultPreviewCommands *commands = nullptr);

    // --- state ------------------------------------------------------------------------------
    bool isActivated() const { return m_bActivated; }
    bool isBusy() const { return m_busy.busy(); }
    // The first activation's search or load is running.
    bool isStarting() const { return m_starting; }
    // The close sequence ran to its end (the window is gone for the user).
    bool isClosed() const { return m_closed; }
    bool savedResultsChanged() const { return m_bSavedResultsChanged; }
    qint32 lastWindowState() const { return m_LastWindowState; }

    // --- controls and parts (by their names) -----------------------------------------
    CommandBars &cbrMain() { return m_bars; }
    CommandBarsView &cbrMainView() { return *m_view; }
    ResultWindowBusy &busyState() { return m_busy; }
    ResultWindowState &state() { return m_state; }
    CommandDispatcher &dispatcher() { return *m_dispatcher; }
    ResultWindowRouter &router() { return *m_router; }
    ResultWindowHosts &hosts() { return *m_hosts; }
    TreeListModel &grid() { return m_grid; }
    ResultCounters &counters() { return m_counters; }
    ResultView &resultView() { return *m_resultView; }
    Marking &marking() { return *m_marking; }
    SavedResults &savedResults() { return *m_savedResults; }
    SearchRun &searchRun() { return *m_run; }
    SearchOptions &searchOptions() { return m_searchOptions; }
    // The preview window and the file manager beside this window.
    ResultWindowCompanions &companions() { return *m_companions; }

    TreeListView *tvwPL = nullptr;
    Splitter2 *splMain = nullptr;
    QLabel *lblTEST = nullptr;
    Splitter2 *splInfo = nullptr;
    ScrollContainer *scInfo = nullptr;
    SearchPanel *picInfo = nullptr;
    QPlainTextEdit *rtfLog = nullptr;
    QWidget *fraLoadSearch = nullptr;
    TextBoxW *txtCloseWindow = nullptr;
    QLabel *picTaskbar = nullptr;

    // --- event handlers (tests and the tray call them directly) ---------------------
    void Form_Activate();
    void picTaskbar_MouseMove(qint32 message);
    // The progress panel's contents follow its width.
    void splInfo_AfterResize();

signals:
    // The close sequence has run to its end.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Frame;
    class SearchHost;
    friend class Frame;
    friend class SearchHost;

    void buildControls();
    void buildParts();
    void Form_Load();
    // Lets the window paint that showEvent held back.
    void releaseFirstPaint();
    void Init_Variablen();
    void Init_Search_DarkMode();
    // The close request; false refuses it (the window stays open).
    bool Form_QueryUnload();
    bool askToSave();
    void Save_Options();
    void Save_Toolbars();
    void placeClientArea();
    void centreCloseNotice();
    bool Form_KeyDown(int key);
    // Ctrl+F and the arrows in the find box; false leaves the key to the rest.
    bool findKey(const QKeyEvent &key);
    QLineEdit *findBoxEdit() const;
    bool Form_KeyUp(int key, Qt::KeyboardModifiers modifiers);
    // The result totals: the search's while it runs, the window's after.
    // The snapshot of what a save wrote, to skip the question after it.
    struct SavedSnapshot
    {
        qint64 rows = -1, dupCount = 0, dupSelected = 0, sizeSelected = 0;
        int undoSteps = 0;
        bool operator==(const SavedSnapshot &) const = default;
    };
    SavedSnapshot snapshot() const;

    ResultWindowMain &m_main;

    // Controls.
    CommandBars m_bars;
    CommandBarsView *m_view = nullptr;
    bool m_gridHadFocus = false; // the grid had the keyboard when it was disabled
    TreeListModel m_grid;
    QWidget *m_client = nullptr;
    QVBoxLayout *m_loadLines = nullptr; // the load panel's labels

    // Parts.
    // The one store of the result totals: the search writes its figures
    // here, marking and the view keep the totals after it.
    CompareCounters m_counters;
    SearchOptions m_searchOptions;
    MediaFactsImpl m_media;
    ResultWindowParts m_parts;
    std::unique_ptr<Frame> m_frame;
    std::unique_ptr<SearchHost> m_searchHost;
    std::unique_ptr<ArchiveScanner> m_archives; // outlives the run, which releases it
    std::unique_ptr<SearchRun> m_run;
    std::unique_ptr<ResultWindowHosts> m_hosts;
    std::unique_ptr<ResultView> m_resultView;
    std::unique_ptr<Marking> m_marking;
    std::unique_ptr<FileOps> m_fileOps;
    std::unique_ptr<SavedResults> m_savedResults;
    std::unique_ptr<DetailCells> m_detailCells;
    std::unique_ptr<ResultWindowRouter> m_router;
    std::unique_ptr<ResultWindowCompanions> m_companions;
    ResultWindowBusy m_busy { m_bars, *this };
    ResultWindowState m_state;
    std::unique_ptr<CommandDispatcher> m_dispatcher;
    ResultWindowOptions m_options; // as read at the load
    std::function<void(const QString &)> m_previousLogWindow;

    // Life cycle.
    bool m_bActivated = false;
    bool m_activationQueued = false;
    // Shown, its first paint held until the search's end (at most kFirstPaintHoldMs).
    static constexpr int kFirstPaintHoldMs = 100;
    bool m_firstPaintHeld = false;
    bool m_exposeHeld = false;
    bool m_bSavedResultsChanged = false;
    bool m_bWizardBarWasVisible = false;
    bool m_closedFromActivation = false;
    bool m_closing = false;
    bool m_closed = false;
    bool m_loadingResult = false;
    bool m_starting = false; // the first activation's search or load has not returned
    bool m_stopPending = false; // a stop asked for before the search locked the window
    bool m_gdiplusStarted = false;
    SavedSnapshot m_savedSnapshot;
    qint32 m_LastWindowState = 0;
    int m_designInfoWidth = 0;

    // ResultWindowBusyHost over the window's own controls.
    void setProgressPanelVisible(bool visible) override;
    void raiseProgressPanel() override;
    void setSplitterDraggable(bool on) override;
    void setGridEnabled(bool on) override;
    void setLogReadOnly() override;
    void setProgressPaneVisible(bool visible) override;
    void setProgressPaneValue(int value) override;
    void clearLog() override;
    void resetSearchRunState() override;
    bool hasUndoStep() const override;
    bool vlcPlayerOk() const override;
    bool mediaInfoOk() const override;
    bool mPlayerOk() const override;
    void UNDO_reset() override;
};

} // namespace velmor
