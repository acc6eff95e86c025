#include "main/window/frmmain.h"
#include "main/window/frmmainhosts.h"

#include "app/base/addonmenu.h"
#include "app/ui/frminfo.h"
#include "app/base/componentreg.h"
#include "app/base/globals.h"
#include "app/base/instancelock.h"
#include "app/base/language.h"
#include "app/base/logs.h"
#include "app/ui/frmsplash.h"
#include "app/ui/startup.h"
#include "main/window/logcategory.h"
#include "main/window/maincommandbars.h"
#include "main/window/mainpages.h"
#include "main/window/resultwindowfactories.h"
#include "main/window/themes.h"
#include "main/window/update/internet.h"
#include "main/window/update/updatehooks.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/eventpump.h"
#include "result/window/frmdupsearch.h"
#include "search/run/searchoptions.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbval.h"
#include "platform/desktop/crashhandler.h"
#include "platform/files/fileprimitives.h"
#include "platform/files/filequeries.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "platform/desktop/programargs.h"
#include "platform/desktop/shellops.h"
#include "main/setup/pages/previewpage.h"
#include "platform/files/volumes.h"
#include "ui/runtime/commandbars/commandbarsview.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/listboxw.h"
#include "ui/runtime/controls/listview.h"
#include "ui/runtime/controls/optionbuttonw.h"
#include "ui/runtime/controls/richtextbox.h"
#include "ui/runtime/controls/textboxw.h"
#include "ui/toolkit/graphics.h"
#include "ui/toolkit/help.h"
#include "ui/toolkit/inputbox.h"
#include "ui/toolkit/sysimagelist.h"
#include "ui/toolkit/widehelpers.h"
#include "ui/toolkit/windowhelpers.h"

#include <QApplication>
#include <QHash>
#include <QClipboard>
#include <QScrollBar>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <optional>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kWindowPos = u"WindowPos"_s;

} // namespace

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent)
{
    // The load step's check of the player library takes a few ms of loading:
    // done meanwhile, the step only collects it.
    StartVlcComponentCheck();
    m_resultLink = std::make_unique<ResultLink>(*this);
    // A new result window for each search or load; the closed one goes.
    m_resultOpener = [](frmMain &w) {
        if (w.m_result)
            w.m_result->deleteLater();
        auto *result = new frmDupSearch(w.resultLink(), w.searchOptions());
        if (w.m_bLADEN)
            result->setReportFileName(w.m_reportFileName);
        w.m_result = result;
        QObject::connect(result, &frmDupSearch::closed, &w, [&w, result] {
            // The closed window wrote its own; the main window's go to disk
            // too before anything of the window is torn down.
            w.SaveSettings();
            result->deleteLater();
        });
        result->show();
    };
    setObjectName(u"frmMain"_s);
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_placementSave.setSingleShot(true);
    m_placementSave.setInterval(500);
    connect(&m_placementSave, &QTimer::timeout, this, &frmMain::SavePlacement);
    m_pages = new SetupPages(this, lcMainWindow);
    m_pages->SetHost(this);
    m_setupHooks = std::make_unique<SetupHooks>(*this);
    m_pages->SetMainWindowHooks(m_setupHooks.get());
    setCentralWidget(m_pages);
    m_settings = std::make_unique<SettingsFile>(*m_pages);
    m_settings->SetShowWizard([this] { return m_bars.Count() >= 3 && m_bars.Item(3)->Visible(); });
    m_settings->SetThemeHook([this] { Init_ColorScheme(); });
    m_settings->SetSplashPath([this](const QString &path) { splashText(path); });
    m_previewHost = std::make_unique<PreviewHost>(*this);
    m_previewPage
        = new PreviewPage(m_previewLists, *m_previewHost, m_pages->pageWidget(SetupPageId::Preview));
    m_settingsPages = new SettingsPages(*m_pages, *m_settings);
    // The preview lists load after every other page.
    m_pages->addPage(m_previewPage);
    m_settingsHost = std::make_unique<SettingsHost>(*this);
    m_settingsPages->SetHost(m_settingsHost.get());
    BuildDesignFrame();
    InstallFrameHelpButtons(*m_pages, [](const QString &topic) { velmor::ShowHelpTopic(topic); });
    // One table for every command of the bars, filled by the owners of the
    // handlers: the pages added theirs as they joined the container.
    AddWindowCommands(m_pages->commands(), *this);
    m_view = new CommandBarsView(&m_bars, this);
    connect(&m_bars, &CommandBars::Execute, this, [this](CommandBarControl *control) {
        const bool gridLines = control && control->Id() == qint32(MainCommand::SourceGridLines);
        cbrMenu_Execute(control, m_pages->commands(), *this);
        // The entry's tick shows the source list's grid lines, whoever toggled them.
        if (gridLines && !m_unloaded)
            for (CommandBarControl *c : m_bars.controlsWithId(qint32(MainCommand::SourceGridLines)))
                c->setChecked(m_pages->sources().lvwSource->GridLines());
    });
    m_pages->scMain->installEventFilter(this);
    qApp->installEventFilter(this);
    m_starter
        = [](const QString &program, const QStringList &args) { QProcess::startDetached(program, args); };
    m_installerShower = [](const QString &path) { xOpenFolderAndSelect(path); };
    resize(13980 / 15, 9120 / 15);
}

ResultWindowMain &frmMain::resultLink()
{
    return *m_resultLink;
}

frmMain::~frmMain()
{
    delete m_result;
    // Its event filters watch the pages: it goes before them.
    delete m_settingsPages;
    m_settingsPages = nullptr;
    qApp->removeEventFilter(this);
    // The view owns actions inside the quick-start window: it goes first.
    delete m_view;
    m_view = nullptr;
    delete m_quickStart;
}

void frmMain::step(const char *name)
{
    m_steps.append(QString::fromUtf8(name));
    // VELMOR_STEP_TIMES=1 prints when each step starts (finding a slow start-up step).
    static const bool timed = qEnvironmentVariableIsSet("VELMOR_STEP_TIMES");
    if (timed) {
        static QElapsedTimer t;
        if (!t.isValid())
            t.start();
        qCInfo(lcMainWindow, "%8lld ms  %s", static_cast<long long>(t.elapsed()), name);
    }
}

QWidget *frmMain::control(const QString &name) const
{
    return findChild<QWidget *>(name);
}

void frmMain::splashText(const QString &text)
{
    if (m_splash) {
        m_splash->lblPath->setText(text);
        m_splash->lblPath->repaint();
    }
}

// --- life cycle -----------------------------------------------------------------------------

void frmMain::Form_Load()
{
    m_startSettings = TakeStartSettingsHold();
    ErrorTrap trap(u"Form_Load"_s, u"frmMain"_s);
    trap.run([&] {
        // The source rows, special folders and shares of the load read the mount table once.
        const MountTableScope mounts;
        // Every page and part is built: the settings below find their controls by name.
        m_pages->IndexControls();
        trap.at(10);
        step("InstallExceptionFilter");
        InstallExceptionFilter(g_LogPath);
        trap.at(20);
        step("frmSplash");
        m_splash = new frmSplash;
        m_splash->setAttribute(Qt::WA_DeleteOnClose);
        m_splash->show();
        EventPump::doEventsNow();
        m_bActivated = m_bAppNeuStarten = KZ_RemoveAddedFolderFromList = false;
        trap.at(40);
        step("SetAppIcon");
        SetAppIcon(this, u"AAA"_s);
        trap.at(50);
        step("RegisterVlcComponent");
        splashText(TL(5626, u"Registriere VLC-Komponente '%1'..."_s, u"libvlc"_s));
        RegisterVlcComponent();
        trap.at(60);
        step("SysImageList");
        g_DpiScaleFactor = GetDpiScaleFactor();
        m_iconSize = g_DpiScaleFactor >= 1.5 ? 32 : 16;
        m_SysImageList.IconSizeX = m_SysImageList.IconSizeY = m_iconSize;
        m_SysImageList.Create();
        m_pages->sources().SetSystemImageList(&m_SysImageList);
        trap.at(70);
        step("TranslateAllObjects");
        TranslateAllObjects(this);
        trap.at(80);
        if (g_LanguageId == 1) {
            m_pages->scMain->setLayoutDirection(Qt::RightToLeft);
            for (const char *name : { "frameW(0)", "frameW(1)", "chkNTFSAbzweigungspunkte", "chkWOW64" })
                if (QWidget *w = control(QString::fromUtf8(name)))
                    w->setLayoutDirection(Qt::RightToLeft);
            for (OptionButtonW *o : m_pages->sources().optSourceFolderCompareMethod)
                o->setLayoutDirection(Qt::RightToLeft);
        }
        trap.at(90);
        const QString dup = u"DupVerz"_s, unicode = u"UnicodeSupport"_s;
        if (ProfileGetItemWide(dup, unicode, u"-99"_s, g_IniFile) == u"-99"_s
            && DoesDisplayLanguageNeedsUnicode())
            ProfileWriteItemWide(dup, unicode, u"1"_s, g_IniFile);
        trap.at(100);
        step("Init_App_Title");
        Init_App_Title();
        trap.at(110);
        step("Init_Controls");
        m_pages->Init_Controls();
        trap.at(120);
        m_pages->general().txtAppDataFolder->setText(g_DataPath);
        trap.at(130);
        // The profile and saved-result columns are made with their pages.
        m_pages->sources().Init_Grid_Folders(g_IniFile);
        trap.at(140);
        step("EinstellungenLaden");
        m_settings->EinstellungenLaden(g_IniFile, false, true, true);
        trap.at(150);
        step("Init_Commandbar");
        Init_Commandbar();
        trap.at(160);
        m_settingsPages->results().Init_Grid_Searchresult();
        trap.at(170);
        step("Init_Dateivorschau");
        Init_Dateivorschau();
        trap.at(180);
        step("Init_Toolbar_Drives");
        Init_Toolbar_Drives(m_bars, ReadMainBarsSettings(g_IniFile, g_LanguageId));
        BuildQuickStartWindow();
        // A menu bar shows a picture instead of the words: the entries keep their words.
        for (CommandBarControl *c : m_bars.ActiveMenuBar()->controls())
            if (QAction *a = m_view->actionOf(c))
                a->setIcon(QIcon());
        if (QToolBar *pageBar = m_view->toolBarOf(m_bars.Item(2)))
            pageBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_barsBuilt = true;
        ApplyBarPalette();
        trap.at(190);
        m_settingsPages->results().Init_SearchResults();
        m_settingsPages->profiles().Init_ProfileList();
        trap.at(200);
        step("ShowProperty");
        ShowProperty();
        trap.at(210);
        m_settingsPages->log().LogfileDEL();
        trap.at(220);
        step("Init_Fensterposition");
        Init_Fensterposition();
        trap.at(230);
        step("Folder_Add_SpecialDir");
        m_pages->sources().Folder_Add_SpecialDir(g_IniFile);
        FillSpecialFolderMenus();
        trap.at(240);
        step("Folder_Sort_List");
        m_pages->sources().Folder_Sort_List();
        trap.at(250);
        step("GetDBinfo");
        splashText(TL(5623, u"Initialisiere Datenbank..."_s));
        // The start made the database's file meanwhile.
        FinishChecksumDatabaseAside();
        m_pages->database().GetDBinfoWhenShown();
        trap.at(260);
        step("Init_DarkMode");
        Init_DarkMode();
        trap.at(270);
        step("UnloadSplash");
        if (m_splash)
            m_splash->close();
    });
    // A failed step still leaves the window usable.
    if (m_splash)
        m_splash->close();
    m_loaded = true;
}

void frmMain::Init_App_Title()
{
    g_AppCaption = AppCaptionText();
    setWindowTitle(g_AppCaption);
}

void frmMain::Init_Fensterposition()
{
    ErrorTrap trap(u"Init_Fensterposition"_s, u"frmMain"_s,
        { [this] { return QVariant(x()); }, [this] { return QVariant(y()); },
            [this] { return QVariant(width()); }, [this] { return QVariant(height()); } });
    trap.run([&] {
        qint32 left = -1, top = -1;
        Load_Form_Position(this, kWindowPos, left, top, 640, 480, false, false, g_IniFile);
        // The quick-start bar is placed over the window where the window manager put it: when it
        // first shows.
        m_quickStartUnplaced = m_quickStart != nullptr;
        if (ProfileGetItemWide(u"Start"_s, u"ShowWizard"_s, u"1"_s, g_IniFile) != u"1"_s
            && m_bars.Count() >= 3)
            m_bars.Item(3)->setVisible(false);
    });
}

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_quickStart && m_bars.Count() >= 3 && m_bars.Item(3)->Visible())
        ShowQuickStartWindow();
    // Without a window manager no activation comes: run it once after the first show.
    if (!m_bActivated)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void frmMain::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    if (event->spontaneous())
        return;
    m_placeBeforeHide = pos();
    // The quick-start bar's window goes with the main window (a result window shows).
    m_quickStartPending = false;
    if (m_quickStart)
        m_quickStart->hide();
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_loaded)
        Form_Activate();
}

void frmMain::Form_Activate()
{
    if (m_bActivated)
        return;
    ErrorTrap trap(u"Form_Activate"_s, u"frmMain"_s);
    trap.run([&] {
        m_bActivated = true;
        // From here a change on the pages is the user's: the source list fits new rows,
        // the folder-menu tick writes its entry.
        m_pages->SetFormActivated(true);
        step("Activate");
        RenewFolderMenu(m_pages->general().chkExplorerKontext->Value() == 1, g_LanguageId);
        if (ProfileGetItemWide(kWindowPos, objectName() + u"_WindowState"_s, u"0"_s, g_IniFile) == u"2"_s)
            showMaximized();
        ListView_AutosizeColumns(m_pages->sources().lvwSource, true);
        m_settingsPages->log().Log_Show_Last_Search(true);
        m_OptionsNr = PageNumber(SetupPageId::Sources);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        step("Folder_Get_Drives");
        // The drives' listing, each refresh of the source view and the command line's
        // start checks share one read of the mount table (the search and whatever
        // runs after the start read their own).
        std::optional<MountTableScope> mounts(std::in_place);
        // A first start's drive mark goes to disk with the settings a command-line
        // search saves before it starts: one write of the settings file, not two.
        std::optional<IniFile::HeldCommits> held(std::in_place, g_IniFile);
        SourcesPage &sources = m_pages->sources();
        sources.Folder_Get_Drives(false, g_IniFile);
        sources.Folder_Sort_List();
        sources.Sources().UnmarkAll();
        sources.RefreshSourceView();
        for (qint32 i = 0; i < sources.lvwSource->ListCount(); ++i) {
            if (QTreeWidgetItem *item = sources.lvwSource->topLevelItem(i);
                item && item->checkState(0) == Qt::Checked) {
                sources.lvwSource->scrollToItem(item);
                break;
            }
        }
        sources.lvwSource->setFocus();
        step("Init_Kommandozeile");
        CommandLine target(*this);
        const bool searching = Init_Kommandozeile(m_arguments, target, g_DataPath);
        if (const QString error = held->commit(); !error.isEmpty())
            LogProtokollMain(u"Form_Activate: "_s + error);
        held.reset();
        // That write held the start's settings too.
        m_startSettings.reset();
        if (searching)
            return;
        mounts.reset();
        step("DailyChecks");
        UpdateCheckServices &checks = UpdateChecks();
        checks.releaseOptionTicked = [this] { return chkPrgStartVersionPruefen->Value() == 1; };
        checks.betaOptionTicked = [this] { return chkCheckForBetaVersion->Value() == 1; };
        checks.closeMainWindow = [this] { close(); };
        CheckNewBetaVersion(false);
        CheckNewversion(false);
    });
    // A failed step still writes the start's settings.
    m_startSettings.reset();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (!m_closing) {
        m_closing = true;
        Form_QueryUnload();
        Form_Unload();
    }
    if (m_quickStart)
        m_quickStart->hide();
    event->accept();
}

void frmMain::Form_QueryUnload()
{
    ErrorTrap trap(u"Form_QueryUnload"_s, u"frmMain"_s);
    trap.run([&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        trap.at(20);
        QString error, written;
        {
            // The placement and the settings go to disk in one write.
            IniFile::HeldCommits held(g_IniFile);
            step("Save_Form_Position");
            SavePlacement();
            trap.at(30);
            step("EinstellungenSpeichern");
            error = m_settings->EinstellungenSpeichern(g_IniFile);
            written = held.commit();
        }
        if (!written.isEmpty()) {
            // The one write failed: each is made on its own again, with its own failures logged.
            SavePlacement();
            error = m_settings->EinstellungenSpeichern(g_IniFile);
        }
        if (!error.isEmpty())
            LogProtokollMain(u"EinstellungenSpeichern: "_s + error);
        trap.at(40);
        step("DeleteSearchLog");
        if (!g_SearchLogName.isEmpty()) {
            QString ignored;
            xDeleteFile_W(g_TempPath + u"/"_s + g_SearchLogName, true, ignored);
        }
        trap.at(50);
        // Nothing downloaded is run: the verified package is shown in its folder.
        if ((g_InstallMode == 1 || g_InstallMode == 2) && !g_InstallerPath.isEmpty()) {
            step("ShowInstaller");
            m_installerShower(g_InstallerPath);
        }
        trap.at(60);
        step("RemoveExceptionFilter");
        RemoveExceptionFilter();
    });
}

void frmMain::SavePlacement()
{
    // Hidden (while a result window shows), or shown again and not yet
    // framed by the window manager, the window has no frame: its inner
    // rectangle would be stored as the outer one and come back lower and
    // shorter. The placement stored while it was framed stays.
    // (Without a window manager there never is a frame: inner and outer are one.)
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (!frame.isNull())
        m_hadFrame = true;
    if (isVisible() && !(frame.isNull() && m_hadFrame))
        Save_Form_Position(this, kWindowPos, g_IniFile);
}

void frmMain::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    if (m_bActivated && !m_closing)
        m_placementSave.start();
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_bActivated && !m_closing)
        m_placementSave.start();
}

void frmMain::SaveSettings()
{
    {
        // The placement and the settings go to disk in one replace of the file.
        IniFile::HeldCommits held(g_IniFile);
        SavePlacement();
        const QString error = m_settings->EinstellungenSpeichern(g_IniFile);
        const QString written = held.commit();
        if (written.isEmpty()) {
            if (!error.isEmpty())
                LogProtokollMain(u"EinstellungenSpeichern: "_s + error);
            return;
        }
    }
    // The one write failed: each is made on its own again, with its own failures logged.
    SavePlacement();
    const QString error = m_settings->EinstellungenSpeichern(g_IniFile);
    if (!error.isEmpty())
        LogProtokollMain(u"EinstellungenSpeichern: "_s + error);
}

void frmMain::Form_Unload()
{
    step("FreeNameLocalLibrary");
    FreeNameLocalLibrary();
    step("xReleaseAppMutex");
    xReleaseAppMutex();
    if (m_bAppNeuStarten) {
        step("Restart");
        m_starter(g_AppFullPath.isEmpty() ? QCoreApplication::applicationFilePath() : g_AppFullPath,
            { u"-RESTART"_s });
    }
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void frmMain::unloadMainWindow()
{
    m_unloaded = true;
    close();
}

quint8 frmMain::installMode() const
{
    return g_InstallMode;
}

void frmMain::ShowNewResultWindow()
{
    if (m_resultOpener)
        m_resultOpener(*this);
}

// --- bars -------------------------------------------------------------------------------------

void frmMain::BuildQuickStartWindow()
{
    if (m_bars.Count() < 3)
        return;
    CommandBar *bar = m_bars.Item(3);
    QToolBar *tb = m_view->toolBarOf(bar);
    if (!tb)
        return;
    // Bar 3 floats in a tool window of its own, titled with the bar's name.
    // A window of its own (not a child, which grabs and layouts would paint
    // into the main window), kept above the main window as its transient.
    m_quickStart = new QWidget(nullptr, Qt::Tool);
    m_quickStart->setObjectName(u"QuickStartBar"_s);
    m_quickStart->setWindowTitle(bar->Title());
    m_quickStart->installEventFilter(this);
    auto *l = new QVBoxLayout(m_quickStart);
    l->setContentsMargins(2, 2, 2, 2);
    const bool visible = bar->Visible();
    removeToolBar(tb);
    tb->setParent(m_quickStart);
    tb->setOrientation(Qt::Vertical);
    tb->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tb->setMovable(false);
    l->addWidget(tb);
    tb->show();
    bar->setVisible(visible);
    connect(&m_bars, &CommandBars::barChanged, m_quickStart, [this, bar](CommandBar *changed) {
        if (changed != bar || !m_quickStart || !isVisible())
            return;
        if (bar->Visible())
            ShowQuickStartWindow();
        else
            m_quickStart->hide();
    });
}

void frmMain::ShowQuickStartWindow()
{
    // A window manager keeps a transient above its main window only when it knows both when it
    // maps the transient: it waits until the main window is on the screen, and is told whose
    // transient it is before it shows.
    QWindow *main = windowHandle();
    if (!main || !main->isExposed()) {
        m_quickStartPending = true;
        if (main && !m_watchingExpose) {
            main->installEventFilter(this);
            m_watchingExpose = true;
        }
        return;
    }
    m_quickStartPending = false;
    if (m_quickStartUnplaced) {
        const QRect r = geometry();
        m_quickStart->move(r.left() + qint32(r.width() / 1.6), r.top() + qint32(r.height() / 3.8));
        m_quickStartUnplaced = false;
    }
    m_quickStart->winId();
    if (QWindow *own = m_quickStart->windowHandle())
        own->setTransientParent(main);
    m_quickStart->show();
}

void frmMain::FillSpecialFolderMenus()
{
    CommandBarControl *m53 = m_bars.FindControl(0, 53, false, true);
    CommandBar *m800 = m_bars.FindContextMenu(800);
    CommandBarControl *m57 = m800 ? m800->FindControl(0, 57, false, true) : nullptr;
    for (CommandBarControl *menu : { m53, m57 }) {
        if (!menu || !menu->PopupBar())
            continue;
        CommandBar *popup = menu->PopupBar();
        popup->DeleteAll();
        for (const SpecialFolderEntry &e : m_pages->sources().SpecialFolderEntries()) {
            if (e.separator)
                continue;
            const QString caption = e.commandId == 100 ? TL(5547, u"Alle Ordner hinzufügen:"_s) : e.caption;
            CommandBarControl *c = popup->Add(controltype::Button, e.commandId, caption);
            c->setTooltipText(e.commandId == 100 ? caption : e.path);
            c->setBeginGroup(e.commandId == 101);
        }
    }
}

void frmMain::showHint(CommandBarControl *control)
{
    // Queued: the drop-down opens once the handler has returned and the page shows.
    // Pressing "{F4}{Down}" would start a search here, as F4 is command 1.
    QPointer<frmMain> self(this);
    QTimer::singleShot(0, this, [self, control] {
        if (!self || !control)
            return;
        if (QAction *a = self->m_view->actionOf(control)) {
            QToolBar *tb = control->Parent() ? self->m_view->toolBarOf(control->Parent()) : nullptr;
            if (tb)
                if (auto *button = qobject_cast<QToolButton *>(tb->widgetForAction(a)))
                    button->showMenu();
            if (!tb && a->menu() && self->menuBar())
                self->menuBar()->setActiveAction(a);
        }
    });
}

bool frmMain::ContextMenuVisible() const
{
    return m_view && m_view->contextMenuOpen();
}

// --- pages ------------------------------------------------------------------------------------

void frmMain::ShowProperty()
{
    qint32 command = 0;
    ErrorTrap trap(u"ShowProperty"_s, u"frmMain"_s, { debugRef(m_OptionsNr), debugRef(command) });
    trap.run([&] {
        if (!IsSetupPage(m_OptionsNr))
            m_OptionsNr = PageNumber(SetupPageId::Sources);
        m_pages->ShowProperty(m_OptionsNr);
        m_pages->scMain->horizontalScrollBar()->setValue(0);
        m_pages->scMain->verticalScrollBar()->setValue(0);
        LayoutPage();
        qint32 count = 0;
        const qint32 *cleared = PageCommandsCleared(count);
        for (qint32 i = 0; i < count; ++i)
            for (CommandBarControl *c : m_bars.controlsWithId(cleared[i]))
                c->setChecked(false);
        const char *focus[kSetupPageCount]
            = { "lvwSource", "chkUnicodeSupport", "chkFilterverwendung", "lvwFiF", "lvwFoF", "lstTextansicht",
                  "lvwSresults", "cboCompareMethod", "lvwProfilList", nullptr, nullptr, nullptr, nullptr };
        if (focus[m_OptionsNr])
            if (QWidget *w = control(QString::fromUtf8(focus[m_OptionsNr])); w && w->isEnabled())
                w->setFocus();
        command = PageCommandId(m_OptionsNr);
        for (CommandBarControl *c : m_bars.controlsWithId(command))
            c->setChecked(true);
    });
}

void frmMain::LayoutPage()
{
    QScrollArea *sc = m_pages->scMain;
    QWidget *page = m_pages->picOptionen[m_OptionsNr];
    auto *stack = qobject_cast<QStackedWidget *>(sc->widget());
    if (!page || !stack)
        return;
    SetRedrawOff(page);
    const auto redraw = qScopeGuard([page] { SetRedrawOn(page); });
    // Only the shown page sizes the container; the hidden ones would stretch it to the tallest.
    for (QWidget *other : m_pages->picOptionen)
        if (other)
            other->setSizePolicy(other == page ? QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred)
                                               : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored));
    constexpr qint32 kTwips = 15;
    PageLayoutInput in;
    in.page = m_OptionsNr;
    in.tag = page->property("Tag").toString();
    const QSize hint = page->minimumSizeHint();
    if (in.tag.isEmpty())
        in.tag = QString::number(hint.width() * kTwips) + u"|"_s + QString::number(hint.height() * kTwips);
    in.containerWidth = sc->viewport()->width() * kTwips;
    in.containerHeight = sc->viewport()->height() * kTwips;
    in.pageWidth = stack->width() * kTwips;
    in.pageHeight = stack->height() * kTwips;
    in.rightToLeft = g_LanguageId == 1;
    const PageLayout l = LayoutOptionPage(in);
    const auto policy
        = [](qint32 mode) { return mode == ScrollNever ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded; };
    sc->setHorizontalScrollBarPolicy(policy(l.scrollHorizontal));
    sc->setVerticalScrollBarPolicy(policy(l.scrollVertical));
    // Filling pages stretch with the container; the others keep their design size and scroll.
    if (PageFillsContainer(m_OptionsNr)) {
        const qint32 width = l.scrollHorizontal == ScrollNever ? 0 : TagDesignWidth(in.tag) / kTwips;
        stack->setMinimumSize(qMax(width, qMax(0, hint.width())), 0);
    } else {
        stack->setMinimumSize(hint.expandedTo(QSize(0, 0)));
    }
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && m_quickStartPending) {
        // Shown once the expose has been handled: the window is on the screen then.
        QTimer::singleShot(0, this, [this] {
            if (m_quickStartPending && m_quickStart && isVisible() && m_bars.Item(3)->Visible())
                ShowQuickStartWindow();
        });
        return QMainWindow::eventFilter(watched, event);
    }
    if (watched == m_pages->scMain && event->type() == QEvent::Resize && m_loaded)
        LayoutPage();
    // A panel shown or hidden on the page (another search method) changes the page's
    // minimum size: the container must follow at once, or the new panel's rows overlap.
    if (event->type() == QEvent::LayoutRequest && m_loaded && IsSetupPage(m_OptionsNr)
        && watched == m_pages->picOptionen[m_OptionsNr])
        LayoutPage();
    // Closing the quick-start window by hand hides bar 3 (stored as ShowWizard "0").
    if (watched == m_quickStart && event->type() == QEvent::Close && !m_closing && isVisible())
        m_bars.Item(3)->setVisible(false);
    if (event->type() == QEvent::KeyPress) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() == this && isVisible()) {
            auto *k = static_cast<QKeyEvent *>(event);
            qint32 code = 0;
            switch (k->key()) {
            case Qt::Key_Escape:
                code = 27;
                break;
            case Qt::Key_F1:
                code = 112;
                break;
            case Qt::Key_F3:
                code = 114;
                break;
            case Qt::Key_R:
                code = 'R';
                break;
            case Qt::Key_B:
                code = 'B';
                break;
            default:
                break;
            }
            if (code != 0) {
                qint32 shift = 0;
                if (k->modifiers() & Qt::ShiftModifier)
                    shift |= 1;
                if (k->modifiers() & Qt::ControlModifier)
                    shift |= 2;
                if (k->modifiers() & Qt::AltModifier)
                    shift |= 4;
                if (Form_KeyDown(code, shift))
                    return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool frmMain::Form_KeyDown(qint32 keyCode, qint32 shift)
{
    ErrorTrap trap(u"Form_KeyDown"_s, u"frmMain"_s);
    return trap.run(
        [&] {
            if (keyCode == 27 && shift == 0) {
                QTimer::singleShot(0, this, &QWidget::close);
                return false;
            }
            if (keyCode == 112) {
                HilfeAnzeigen();
                return true;
            }
            if (keyCode == 114 && shift == 0) {
                m_OptionsNr = NextOptionsPage(m_OptionsNr);
                ShowProperty();
                return true;
            }
            if ((keyCode == 'R' || keyCode == 'B') && (shift & 6) == 6 && (keyCode == 'R' || shift == 6)) {
                const bool hide = keyCode == 'R';
                for (CommandBarControl *c : m_bars.controlsWithId(21))
                    c->setVisible(!hide);
                ProfileWriteItemWide(u"Donate"_s, u"DontShowButton"_s, hide ? u"1"_s : u"0"_s, g_IniFile);
            }
            return false;
        },
        false);
}

void frmMain::HilfeAnzeigen()
{
    const QString topic = KeyHelpTopic(m_OptionsNr);
    if (!topic.isEmpty())
        ZeigeHelpTopic(topic);
}

void frmMain::ShowHelp()
{
    ZeigeHelpTopic(u"index.htm"_s);
}

// --- MainWindowActions ---------------------------------------------------------------------

QString frmMain::readSetting(const QString &section, const QString &key, const QString &defaultValue)
{
    return ProfileGetItemWide(section, key, defaultValue, g_IniFile);
}

void frmMain::writeSetting(const QString &section, const QString &key, const QString &value)
{
    ProfileWriteItemWide(section, key, value, g_IniFile);
}

void frmMain::StartSearchForDups()
{
    m_pages->StartSearchForDups();
    // A failed check showed its page on the pages; the bars follow.
    if (m_pages->OptionsNr() != m_OptionsNr && isVisible()) {
        m_OptionsNr = m_pages->OptionsNr();
        ShowProperty();
    }
}

void frmMain::ShowHelpTopic(const QString &topic)
{
    velmor::ShowHelpTopic(topic);
}

void frmMain::ShowInfo()
{
    frmInfo info(nullptr, this);
    info.exec();
}

void frmMain::InternetUpdateStarten()
{
    velmor::InternetUpdateStarten(true);
}

void frmMain::ShowDonatePage()
{
    ShowConfiguredDonatePage(g_LanguageId);
}

void frmMain::StartTranslationPage()
{
    QString address = ProfileGetItemWide(u"Update"_s, u"TranslationPage"_s, QString(), g_IniFile);
    if (!address.isEmpty()) {
        StartURL(address);
        return;
    }
    // No address, no page: the user learns where it would be set.
    MsgBoxW(
        TL(9982,
            u"Für die Übersetzungsseite ist keine Adresse eingestellt (Abschnitt '%1', Schlüssel '%2' in '%3')."_s,
            u"Update"_s, u"TranslationPage"_s, g_IniFile),
        MB_ICONINFORMATION, g_AppCaption);
}

void frmMain::WriteTranslatorFile()
{
    // The program's own folder may not be writable (the installed copy): the
    // translators' file goes to the data folder, where it is also read from.
    const QString folder = TranslatorFolder();
    if (xExistFile_W(folder + u"/lang.txt"_s)
        && MsgBoxW(TL(5088, u"Soll die vorhandene Sprachdatei 'lang.txt' überschrieben werden?"_s),
               MB_YESNO | MB_ICONQUESTION, g_AppCaption)
            != IDYES)
        return;
    const QString error = CreateTranslatorFile(g_AppPath + u"/lang"_s, folder);
    if (!error.isEmpty())
        MsgBoxW(error, MB_ICONEXCLAMATION, g_AppCaption);
}

void frmMain::OpenLangFile(const QString &fileName)
{
    const QString folder = fileName == u"lang.txt"_s ? TranslatorFolder() : g_AppPath + u"/lang"_s;
    xShellOpen(folder + u'/' + fileName, {}, false);
}

void frmMain::OpenLangFolder()
{
    xExploreFolder(g_AppPath + u"/lang"_s, true);
}

void frmMain::ChangeExplorerMenuLanguage(qint32 languageId)
{
    if (m_pages->general().chkExplorerKontext->Value() == 1)
        ChangeFastExplorerIni(languageId, false);
}

void frmMain::UnicodeSupportOn()
{
    chkUnicodeSupport->setValue(1);
    ProfileWriteItemWide(u"DupVerz"_s, u"UnicodeSupport"_s, u"1"_s, g_IniFile);
}

void frmMain::Init_Dateivorschau()
{
    PreviewExtensionLists::StartHooks hooks;
    hooks.addStandardFilters = [this] {
        m_pages->filters().Add_Standard_Filter_To_Folder_List();
        m_pages->filters().optOrdnerInkEx[1]->setValue(true);
        m_pages->filters().Add_Standard_Filter_To_File_List();
    };
    m_previewLists.Init_Dateivorschau(g_IniFile, g_LanguageId, hooks);
    m_previewPage->refresh();
}

void InstallMainWindow()
{
    InstallResultWindowFactories();
    SetMainWindowShower([] {
        auto *w = new frmMain;
        w->setAttribute(Qt::WA_DeleteOnClose);
        const QStringList args = ProgramArguments();
        w->SetArguments(args.mid(1));
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, w, [w] { delete w; });
        w->Form_Load();
        w->show();
    });
}

} // namespace velmor
