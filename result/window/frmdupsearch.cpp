#include "result/window/frmdupsearch.h"

#include "app/base/logs.h"
#include "app/ui/errorreport.h"
#include "app/ui/frmsplash.h"
#include "app/ui/translate.h"
#include "controls/scrollcontainer/scrollcontainer.h"
#include "controls/splitter/splitter2.h"
#include "media/gdiplus.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/eventpump.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "records/searchstate.h"
#include "result/files/resultfileops.h"
#include "result/files/savedresult.h"
#include "result/marking/marking.h"
#include "result/view/detailcells.h"
#include "result/window/commandbarsetup.h"
#include "result/window/frmdupsearch_parts.h"
#include "result/window/resultwindowcompanions.h"
#include "result/window/shortcuts.h"
#include "search/archives/archivescanners.h"
#include "search/run/panel/searchpanel.h"
#include "search/run/searchrun.h"
#include "ui/runtime/commandbars/commandbarsview.h"
#include "ui/runtime/controls/textboxw.h"
#include "ui/runtime/treelist/treelistview.h"
#include "platform/encoding/unicodefile.h"
#include "ui/toolkit/bandedscrollbars.h"
#include "ui/toolkit/sysimagelist.h"
#include "ui/toolkit/widehelpers.h"
#include "ui/toolkit/windowhelpers.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

#include <algorithm>
#include <utility>
#include <thread>

namespace velmor {

namespace {

const QString kModule = u"frmDupSearch"_s;

} // namespace

frmDupSearch::frmDupSearch(ResultWindowMain &main, SearchOptions options, QWidget *parent)
    : QMainWindow(parent)
    , m_main(main)
    , m_searchOptions(std::move(options))
{
    setObjectName(kModule);
    m_bars.setObjectName(u"cbrMain"_s);
    // The design size until a stored placement is applied.
    resize(14085 / 15, 10290 / 15);
    buildControls();
    buildParts();
    // Before the load's first pump paints, and again for the bars the load made.
    UseBandedScrollBars(this);
    Form_Load();
    UseBandedScrollBars(this);
}

frmDupSearch::~frmDupSearch()
{
    qApp->removeEventFilter(this);
    SetSearchLogWindow(std::move(m_previousLogWindow));
    m_companions.reset(); // the preview and the file manager read the parts
    // The parts refer to the grid and the hosts: they go first, the router before its parts.
    m_dispatcher.reset();
    m_router.reset();
    m_detailCells.reset();
    m_savedResults.reset();
    m_fileOps.reset();
    m_marking.reset();
    m_resultView.reset();
    m_hosts.reset();
    if (m_run)
        ClearErrorReportSearchRun(m_run->Control.get());
    m_run.reset();
    m_archives.reset(); // the run released it
    // Views before models: the bars' view goes while the bars and the
    // window's menus and toolbars are whole; the window deletes those.
    m_parts.barsView = nullptr;
    delete m_view;
    m_view = nullptr;
    // The grid's view goes before its rows: left to the window's own end it
    // would outlive them (the splitter hands it back to the client area),
    // and its model's end would call into what is gone.
    m_parts.gridView = nullptr;
    // Unhooked from its rows first, while both are whole: the view's
    // helpers (accessibility among them, on once a web view exists) must
    // not see the rows' model end under a view that is half gone.
    tvwPL->setModel(nullptr);
    delete tvwPL;
    tvwPL = nullptr;
    // The splitters hand their panes back to the client area when they go:
    // while it is whole. Inside its destruction a docked web view's native
    // windows would make Qt recurse without end.
    m_client->removeEventFilter(this);
    delete splMain;
    delete splInfo;
    splMain = nullptr;
    splInfo = nullptr;
}

// --- controls ----------------------------------------------------------------------------

void frmDupSearch::buildControls()
{
    m_view = new CommandBarsView(&m_bars, this);

    // The client area: the bars leave it free; its children lie over each other.
    m_client = new QWidget(this);
    m_client->setObjectName(u"clientArea"_s);
    m_client->setAutoFillBackground(true);
    setCentralWidget(m_client);
    m_client->installEventFilter(this);

    splMain = new Splitter2(m_client);
    splMain->setObjectName(u"splMain"_s);
    splMain->setSplitterOrientation(Splitter2::Vertical);
    splMain->setSplitterShowBar(false);
    splMain->setSplitterShowGripper(true);
    // As saved at design: the docked preview keeps its share of the width.
    splMain->setControlKeepProportion(true);
    tvwPL = new TreeListView(&m_grid, splMain);
    tvwPL->setObjectName(u"tvwPL"_s);
    lblTEST = new QLabel(splMain);
    lblTEST->setObjectName(u"lblTEST"_s);

    splInfo = new Splitter2(m_client);
    splInfo->setObjectName(u"splInfo"_s);
    splInfo->setSplitterOrientation(Splitter2::Horizontal);
    splInfo->setSplitterShowBar(false);
    splInfo->setSplitterShowGripper(true);
    splInfo->setControlKeepProportion(false);
    scInfo = new ScrollContainer(splInfo);
    scInfo->setObjectName(u"scInfo"_s);
    scInfo->setBorderStyle(ScrollContainer::None);
    scInfo->setAppearance(ScrollContainer::Flat);
    picInfo = new SearchPanel(scInfo);
    rtfLog = picInfo->rtfLog;
    fraLoadSearch = picInfo->fraLoadSearch;
    // The log box and the load panel have places of their own in this window.
    picInfo->layout()->removeWidget(rtfLog);
    picInfo->layout()->removeWidget(fraLoadSearch);
    rtfLog->setFont(QFont(u"Arial Unicode MS"_s, 10));
    fraLoadSearch->setParent(m_client);
    fraLoadSearch->setAutoFillBackground(true);
    // The load panel: its progress lines above the cancel button, centred.
    delete fraLoadSearch->layout();
    auto *load = new QVBoxLayout(fraLoadSearch);
    load->addStretch(1);
    m_loadLines = new QVBoxLayout;
    load->addLayout(m_loadLines);
    load->addSpacing(fraLoadSearch->fontMetrics().height());
    load->addWidget(picInfo->cmdStop[5], 0, Qt::AlignHCenter);
    load->addStretch(1);
    fraLoadSearch->hide();
    splInfo->hide();

    txtCloseWindow = new TextBoxW(this);
    txtCloseWindow->setObjectName(u"txtCloseWindow"_s);
    txtCloseWindow->setLocked(true);
    txtCloseWindow->setVbAlignment(2);
    txtCloseWindow->setFont(QFont(u"Segoe UI"_s, 14));
    txtCloseWindow->setText(TL(5398, u"Bitte warten, Speicher wird freigegeben..."_s));
    txtCloseWindow->hide();

    picTaskbar = new QLabel(this);
    picTaskbar->setObjectName(u"picTaskbar"_s);
    picTaskbar->hide();

    setFont(QFont(u"Segoe UI"_s, 10));
    setAutoFillBackground(true);
}

void frmDupSearch::buildParts()
{
    m_frame = std::make_unique<Frame>(*this);
    m_searchHost = std::make_unique<SearchHost>(*this, *picInfo);
    m_run = std::make_unique<SearchRun>(*m_searchHost, m_searchOptions);
    m_run->setCounters(&m_counters);
    // The run opens archives only through a scanner; without one it merely counts them.
    m_archives = std::make_unique<ArchiveScanners>(*m_run);
    m_run->setArchiveScanner(m_archives.get());
    // Content checksums are made ahead on a worker per core (one search at a
    // time; a network or removable source gets one).
    m_run->setPrefetchThreads(int(std::clamp(std::thread::hardware_concurrency(), 1u, 16u)));
    picInfo->onStop = [this](int index) { m_run->cmdStop_Click(index); };

    m_parts.frame = m_frame.get();
    m_parts.bars = &m_bars;
    m_parts.barsView = m_view;
    m_parts.busy = &m_busy;
    m_parts.state = &m_state;
    m_parts.grid = &m_grid;
    m_parts.gridView = tvwPL;
    m_parts.counters = &m_counters;
    m_parts.runControl = m_run->Control.get();
    SetErrorReportSearchRun(m_run->Control.get()); // the report's stop line
    m_parts.log = m_run.get();
    m_hosts = std::make_unique<ResultWindowHosts>(m_parts);

    m_resultView = std::make_unique<ResultView>(m_grid, *m_hosts, m_counters, &m_state);
    m_resultView->setView(tvwPL);
    m_resultView->setSetupTexts(m_main.searchSetupTexts());
    m_resultView->setPreviewPane(splMain, lblTEST);
    m_marking = std::make_unique<Marking>(m_grid, *m_resultView, *m_hosts, *m_hosts, m_counters);
    m_fileOps = std::make_unique<FileOps>(m_grid, *m_resultView, *m_hosts, *m_hosts, *m_marking, m_counters);
    m_savedResults = std::make_unique<SavedResults>(
        m_grid, *m_resultView, *m_hosts, *m_hosts, m_counters, m_marking.get());
    m_detailCells = std::make_unique<DetailCells>(m_grid, *m_resultView, m_run->m_Settings, m_media);
    m_parts.view = m_resultView.get();
    m_parts.marking = m_marking.get();
    m_parts.fileOps = m_fileOps.get();
    m_parts.savedResults = m_savedResults.get();
    m_parts.detailCells = m_detailCells.get();
    m_parts.settings = &m_run->m_Settings;
    m_companions = std::make_unique<ResultWindowCompanions>(*this, m_parts, *m_hosts, m_run->m_Settings);
    m_companions->setExtensionLists(m_main.previewExtensionLists());
    m_companions->setLoadedResultLog([this] { return m_frame->loadedResultLog(); });

    m_router = std::make_unique<ResultWindowRouter>(m_parts, *m_hosts);
    m_hosts->connectParts(&m_router->commands());
    m_dispatcher = std::make_unique<CommandDispatcher>(
        m_bars, m_busy, m_state, m_router->commands(), *m_router, m_router->commandTable());
    connect(&m_bars, &CommandBars::Execute, this,
        [this](CommandBarControl *control) { m_dispatcher->cbrMain_Execute(control); });
    m_router->connectBars();
    connect(splInfo, &Splitter2::AfterResize, this, &frmDupSearch::splInfo_AfterResize);
    connect(this, &frmDupSearch::closed, this, [this] { m_companions->unloadPreview(); });
}

// --- load ----------------------------------------------------------------------------------

void frmDupSearch::Form_Load()
{
    std::unique_ptr<frmSplash> splash;
    ErrorTrap trap(u"Form_Load"_s, kModule);
    trap.run([&] {
        trap.at(10);
        SetAppIcon(this, u"AAA"_s, true);
        trap.at(20);
        splash = std::make_unique<frmSplash>();
        splash->lblLoad->setText(m_main.m_bLADEN() ? TL(5629, u"Suchergebnis wird geladen..."_s)
                                                   : TL(5628, u"Suche wird gestartet..."_s));
        splash->show();
        EventPump::doEventsNow();
        trap.at(30);
        // Every search and every load starts with an empty log. One that is
        // empty already (the start makes it so) is left as it is: replacing
        // it waits for the disk twice.
        if (!g_SearchLogFile.isEmpty() && !IsEmptyUnicodeFile(g_SearchLogFile))
            CreateEmptyFileWithUnicodeHeader(g_SearchLogFile);
        trap.at(40);
        TranslateAllObjects(this);
        SetFormCaptionW(this, TL(3965, u"Suchergebnis"_s), false);
        trap.at(50);
        m_state.m_bVelmorBeenden = false;
        trap.at(60);
        m_bWizardBarWasVisible = m_main.wizardBarVisible();
        m_main.setWizardBarVisible(false);
        trap.at(80);
        Init_Variablen();
        if (!m_main.m_bLADEN())
            m_run->startDatabaseAhead(); // the stored checksums are read while the window is built
        trap.at(90);
        CommandBarSetup setup;
        setup.iniFile = g_IniFile;
        setup.externalProgram = m_run->m_Settings.m_ExternalFileProgram;
        setup.languageId = g_LanguageId;
        setup.options = m_options;
        setup.restoreLayout
            = [this](CommandBars &) { m_view->LoadStateFromFile(JoinPath(g_DataPath, u"Toolbar4.bin"_s)); };
        setup.changeTheme = [this](CommandBars &bars) { m_main.Change_Theme(bars); };
        setup.optionFontSize = m_main.optionFontSize();
        Init_Commandbar(m_bars, setup);
        m_router->setInfoIconDisplay(m_options.showInfoSymbols ? 2 : 1);
        m_state.m_sFormatSize = FormatSizeNumberFormat(m_options.formatSizeDecimal);
        trap.at(100);
        m_hosts->setShortcutKeyFlags(LoadShortcuts(
            m_bars, g_IniFile, [this](const QString &line) { LogProtokoll(line, true, false, false); }));
        trap.at(110);
        splMain->SetControl1(tvwPL);
        m_companions->loadPreview();
        if (ResultWindowPreviewWindow *preview = m_companions->previewWindow())
            setPreview(&preview->preview(), &preview->commands());
        splMain->SetControl2(lblTEST);
        splMain->setControl2Visible(false);
        m_designInfoWidth = picInfo->sizeHint().width();
        scInfo->setProperty("Tag", QString::number(m_designInfoWidth * 15));
        scInfo->setControledPictureBox(picInfo);
        splInfo->SetControl1(scInfo);
        splInfo->SetControl2(rtfLog);
        splInfo->hide();
        trap.at(120);
        // The status bar: text pane 1, the progress pane, the counters 3 to 5.
        for (qint32 pane : { 1, 3, 4, 5 })
            m_bars.statusBar().AddPane(pane);
        m_resultView->Init_DupGrid();
        m_resultView->Init_StatusBar();
        m_resultView->ShowDupCount();
        trap.at(130);
        m_bars.statusBar().SetPaneToolTip(4, TL(3675, u"Dateianzahl: Ausgewählt \\ Gesamt"_s));
        m_bars.statusBar().SetPaneToolTip(5, TL(3676, u"Dateigröße: Ausgewählt \\ Gesamt"_s));
        trap.at(140);
        qint32 left = -1, top = -1;
        Load_Form_Position(this, u"WindowPos"_s, left, top, 640, 480, false, false);
        trap.at(150);
        m_resultView->Init_RichTextColumns();
        trap.at(160);
        Init_Search_DarkMode();
        trap.at(170);
        m_gdiplusStarted = StartGdiplus();
        if (!m_gdiplusStarted)
            LogProtokoll(u"GDI+ not inizialized."_s, true, false, true);
        trap.at(180);
        splash.reset();
    });
    // Key preview: the window sees every key before the focused control.
    qApp->installEventFilter(this);
    // Lines other parts log for the search show in this window's log box.
    m_previousLogWindow = SetSearchLogWindow([this](const QString &line) { picInfo->appendLogLine(line); });
}

void frmDupSearch::Init_Variablen()
{
    m_bActivated = false;
    m_busy.setBusy(false);
    m_bSavedResultsChanged = false;
    m_run->Init_Variablen();
    // File rows carry the list colours of their own: in the dark modes they
    // are the window's colours, as the root and file levels get them.
    if (g_bDarkMode) {
        m_run->m_Settings.g_ListBackColor = qint32(g_BackColor);
        m_run->m_Settings.g_ListTextColor = qint32(g_TextColor);
    }
    m_resultView->IniFile = g_IniFile;
    m_resultView->m_bLADEN = m_main.m_bLADEN();
    m_resultView->Init_Variablen(m_run->m_Settings);
    m_options = ReadResultWindowOptions(g_IniFile, m_resultView->m_FormatSizeType);
    const qint32 mode
        = m_options.selectionMode >= 0 && m_options.selectionMode <= 7 ? m_options.selectionMode : 0;
    m_options.selectionMode = mode;
    m_state.SelectionMode = mode;
    m_state.m_bShowInfoSymbols = m_options.showInfoSymbols;
}

// --- public members -------------------------------------------------------------------

QString frmDupSearch::ReportFileName() const
{
    return m_resultView->ReportFileName;
}

void frmDupSearch::setReportFileName(const QString &name)
{
    m_resultView->ReportFileName = name;
}

void frmDupSearch::setPreview(ResultPreview *preview, ResultPreviewCommands *commands)
{
    m_parts.preview = preview;
    m_router->setPreviewCommands(commands);
    m_hosts->connectParts(&m_router->commands());
}

void frmDupSearch::LogProtokoll(
    const QString &text, bool error, bool showErrorAtProgress, bool showAtLogWindow)
{
    m_run->LogProtokoll(text, error, showErrorAtProgress, showAtLogWindow);
}

// --- the busy state's controls -------------------------------------------------------

void frmDupSearch::setProgressPanelVisible(bool visible)
{
    splInfo->setVisible(visible);
    if (visible)
        placeClientArea();
    // A short search paints the window once, at its end; a longer one shows
    // its busy state when the hold is over.
    if (!visible)
        releaseFirstPaint();
}

void frmDupSearch::raiseProgressPanel()
{
    splInfo->raise();
}

void frmDupSearch::setSplitterDraggable(bool on)
{
    // The splitter's panes go with it: the grid's focus is noted before it is gone.
    if (!on && tvwPL->hasFocus())
        m_gridHadFocus = true;
    splMain->setControlEnabled(on);
}

void frmDupSearch::setGridEnabled(bool on)
{
    if (!on && tvwPL->hasFocus())
        m_gridHadFocus = true;
    tvwPL->setEnabled(on);
    // Disabling the grid took the keyboard from it (the thumbnails of a group, an archive
    // member): it gets it back unless another control of this window took it meanwhile.
    if (on && std::exchange(m_gridHadFocus, false)) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || focus->window() != this)
            tvwPL->setFocus(Qt::OtherFocusReason);
    }
}

void frmDupSearch::setLogReadOnly()
{
    rtfLog->setReadOnly(true);
}

void frmDupSearch::setProgressPaneVisible(bool visible)
{
    m_bars.statusBar().SetProgressVisible(visible);
}

void frmDupSearch::setProgressPaneValue(int value)
{
    m_bars.statusBar().SetProgressValue(value);
}

void frmDupSearch::clearLog()
{
    rtfLog->clear();
}

void frmDupSearch::resetSearchRunState()
{
    m_run->runState() = SearchRunning;
}

bool frmDupSearch::hasUndoStep() const
{
    return m_marking && m_marking->undoCount() > 0;
}

bool frmDupSearch::vlcPlayerOk() const
{
    return m_companions && m_companions->previewWindow() && m_companions->previewWindow()->vlcPlayerOk();
}

bool frmDupSearch::mediaInfoOk() const
{
    return m_companions && m_companions->previewWindow() && m_companions->previewWindow()->mediaInfoOk();
}

bool frmDupSearch::mPlayerOk() const
{
    return m_companions && m_companions->previewWindow() && m_companions->previewWindow()->mPlayerOk();
}

void frmDupSearch::UNDO_reset()
{
    if (m_marking)
        m_marking->UNDO_reset();
}

} // namespace velmor
