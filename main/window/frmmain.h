#pragma once

#include "app/ui/translate.h"
#include "main/settings/settingsfile.h"
#include "main/setup/pages/settingspages.h"
#include "main/setup/setuppages.h"
#include "main/window/commandline.h"
#include "main/window/maindispatcher.h"
#include "platform/formats/inifile.h"
#include "preview/extensionlists.h"
#include "result/window/frmdupsearch.h"
#include "result/window/resultwindowmain.h"
#include "ui/runtime/commandbars/commandbars.h"
#include "ui/toolkit/sysimagelist.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QToolBar;

namespace velmor {

class CheckBoxW;
class CommandBarsView;
class CommandButtonW;
class ComboBoxW;
class FrameW;
class OptionButtonW;
class PreviewPage;
class TextBoxW;
class frmDupSearch;
struct SearchOptions;
class frmSplash;

// The screen's scale factor, stored by the main window's load; the result
// and preview windows read it.
inline double g_DpiScaleFactor = 1.0;

// The main window: the set-up pages under the menu bar, the page bar and the
// floating quick-start bar; it loads once, stays for the program's life
// (hidden while a result window shows) and its close ends the program.
class frmMain final : public QMainWindow, public MainWindowActions, public SearchStartHost
{
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // The start-up sequence; the first activation follows the first show.
    void Form_Load();
    void Form_Activate();

    // --- public members other windows steer it by --------------------------------------
    qint32 m_OptionsNr = 0;
    bool m_bAppNeuStarten = false;
    bool m_bLADEN = false;
    bool KZ_RemoveAddedFolderFromList = false;

    SetupPages *pages() const { return m_pages; }
    CommandBars &cbrMenu() { return m_bars; }
    CommandBarsView *cbrMenuView() const { return m_view; }
    // Bar 3, the floating quick-start bar, in its own tool window.
    QWidget *quickStartWindow() const { return m_quickStart; }
    SettingsFile &settings() { return *m_settings; }
    // Pages 6, 8 and 9: saved results, profiles, log.
    SettingsPages &settingsPages() { return *m_settingsPages; }
    // Page 5: the preview's extension lists, one store for the page, the
    // settings and the preview window.
    PreviewExtensionLists &previewLists() { return m_previewLists; }
    PreviewPage *previewPage() const { return m_previewPage; }
    // InputBoxWide as page 5 asks it (prompt, title; "" after a cancel); tests script it.
    void SetInputBox(std::function<QString(const QString &, const QString &)> box)
    {
        m_inputBox = std::move(box);
    }
    // The saved result the next result window loads (with m_bLADEN).
    QString reportFileName() const { return m_reportFileName; }

    // The arguments the first activation applies (argv after the program).
    void SetArguments(const QStringList &arguments) { m_arguments = arguments; }
    // Whether the command line's failed start may show its box; by default
    // not on the offscreen and minimal platforms. Tests set it.
    void SetBoxesSeen(bool seen) { m_boxesSeen = seen; }
    // Starts the program again (restart); tests record it.
    void SetProgramStarter(std::function<void(const QString &, const QStringList &)> starter)
    {
        m_starter = std::move(starter);
    }
    // Shows the verified update package selected in its folder at the close.
    void SetInstallerShower(std::function<void(const QString &)> shower)
    {
        m_installerShower = std::move(shower);
    }
    // Opens the result window for a search or a saved result (m_bLADEN); by
    // default a frmDupSearch over resultLink().
    void SetResultWindowOpener(std::function<void(frmMain &)> opener) { m_resultOpener = std::move(opener); }
    // The steps the load, the first activation and the close ran, in order.
    const QStringList &steps() const { return m_steps; }

    // --- options page ------------------------------------------------------------------------
    void ShowProperty() override;
    void Init_Commandbar();
    void Change_Theme(CommandBars &bars);
    void Init_ColorScheme();
    void Init_DarkMode();
    void cboTheme_Click();
    void cboToolbarFontSize_Click();
    void cmdColorModeFont_Click(qint32 index);
    bool ContextMenuVisible() const;
    bool Form_KeyDown(qint32 keyCode, qint32 shift);
    void HilfeAnzeigen();
    void ShowHelp() override;
    void Init_App_Title();
    // The boxes' colours as the scheme reads them.
    ColorBoxes colorBoxes() const;
    qint32 colorMode() const;
    qint32 themeValue() const { return m_themeValue; }

    // --- controls of the design frame on page 1 (when the pages lack them) ----------------
    ComboBoxW *cboTheme = nullptr;
    ComboBoxW *cboToolbarFontSize = nullptr;
    std::array<OptionButtonW *, 3> optColorMode {};
    std::array<TextBoxW *, 7> txtColorMode {};
    std::array<CommandButtonW *, 9> cmdColorModeFont {};
    CheckBoxW *chkPrgStartVersionPruefen = nullptr;
    CheckBoxW *chkCheckForBetaVersion = nullptr;
    CheckBoxW *chkUnicodeSupport = nullptr;

    // MainWindowActions
    qint32 optionsNr() const override { return m_OptionsNr; }
    void setOptionsNr(qint32 page) override { m_OptionsNr = page; }
    bool appRestart() const override { return m_bAppNeuStarten; }
    void setAppRestart(bool on) override { m_bAppNeuStarten = on; }
    quint8 installMode() const override;
    void unloadMainWindow() override;
    bool mainWindowUnloaded() const override { return m_unloaded; }
    void showHint(CommandBarControl *control) override;
    QString readSetting(const QString &section, const QString &key, const QString &defaultValue) override;
    void writeSetting(const QString &section, const QString &key, const QString &value) override;
    void StartSearchForDups() override;
    void ShowHelpTopic(const QString &topic) override;
    void ShowInfo() override;
    void InternetUpdateStarten() override;
    void ShowDonatePage() override;
    void StartTranslationPage() override;
    void WriteTranslatorFile() override;
    void OpenLangFile(const QString &fileName) override;
    void OpenLangFolder() override;
    void ChangeExplorerMenuLanguage(qint32 languageId) override;
    void UnicodeSupportOn() override;

    // Every command of the window's bars, filled once by the window and its pages.
    const MainCommandTable &commands() const { return m_pages->commands(); }

    // SearchStartHost
    void SetLaden(bool laden) override { m_bLADEN = laden; }
    // The window's position (while it shows) and the settings, written as
    // the close writes them.
    void SaveSettings();
    // A search starts: what the pages hold reaches the settings file first,
    // so that a crash during the search loses nothing.
    void HideMainWindow() override
    {
        SaveSettings();
        hide();
    }
    void ShowNewResultWindow() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // What the result window reaches of the main window.
    ResultWindowMain &resultLink();
    // The search's options as the set-up pages and the colour boxes hold them,
    // handed to each result window when it is made.
    SearchOptions searchOptions() const;
    // The result window on show, if any.
    frmDupSearch *resultWindow() const { return m_result; }

private:
    class CommandLine;
    class PreviewHost;
    class ResultLink;
    class SettingsHost;
    class SetupHooks;
    void step(const char *name);
    void Form_QueryUnload();
    void Form_Unload();
    void Init_Fensterposition();
    void BuildDesignFrame();
    void FillSpecialFolderMenus();
    void BuildQuickStartWindow();
    // Shows the quick-start window as a transient of this window.
    void ShowQuickStartWindow();
    void ApplyBarPalette();
    void LayoutPage();
    void splashText(const QString &text);
    void Init_Dateivorschau();
    QWidget *control(const QString &name) const;

    SetupPages *m_pages = nullptr;
    std::unique_ptr<SettingsFile> m_settings;
    std::unique_ptr<SettingsHost> m_settingsHost;
    std::unique_ptr<SetupHooks> m_setupHooks;
    PreviewExtensionLists m_previewLists;
    std::unique_ptr<PreviewHost> m_previewHost;
    PreviewPage *m_previewPage = nullptr; // inside picOptionen(5)
    std::function<QString(const QString &, const QString &)> m_inputBox;
    SettingsPages *m_settingsPages = nullptr; // a child of the set-up pages
    QString m_reportFileName;
    CommandBars m_bars;
    CommandBarsView *m_view = nullptr;
    QWidget *m_quickStart = nullptr;
    bool m_quickStartPending = false; // to show once this window is on the screen
    bool m_watchingExpose = false;
    bool m_quickStartUnplaced = false; // placed over this window when it first shows
    // Where the window stood when a result window took its place; asked for again when it comes back,
    // or a window manager places it anew.
    std::optional<QPoint> m_placeBeforeHide;
    QPointer<frmSplash> m_splash;
    QStringList m_arguments;
    std::optional<bool> m_boxesSeen;
    QStringList m_steps;
    std::function<void(const QString &, const QStringList &)> m_starter;
    std::function<void(frmMain &)> m_resultOpener;
    std::function<void(const QString &)> m_installerShower;
    std::unique_ptr<ResultLink> m_resultLink;
    // The start's settings, written with the first activation's.
    std::unique_ptr<IniFile::HeldCommits> m_startSettings;
    QPointer<frmDupSearch> m_result;
    bool m_bActivated = false;
    bool m_loaded = false;
    bool m_closing = false;
    bool m_unloaded = false;
    // A moved or resized window's placement reaches the settings file a
    // moment after the last change.
    QTimer m_placementSave;
    bool m_hadFrame = false;
    void SavePlacement();
    bool m_barsBuilt = false;
    qint32 m_iconSize = 16;
    // The icons of the source list's folders and drives, for the window's life.
    cVBALSysImageList m_SysImageList;
    qint32 m_themeValue = 0;
};

// Installs the main window as the program's: ShowMainWindow loads and shows it.
void InstallMainWindow();

} // namespace velmor
