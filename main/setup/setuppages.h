#pragma once

#include "main/setup/filterrows.h"
#include "main/setup/maincommandids.h"
#include "main/setup/firstrun.h"
#include "main/setup/methodrules.h"
#include "main/setup/sourcelist.h"
#include "main/setup/startchecks.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QProgressBar;
class QScrollArea;
class QStackedWidget;

namespace velmor {
struct ListPageServices;

class ArchivesPage;
class DatabasePage;
class FiltersPage;
class GeneralPage;
class MethodPage;
class SearchRunPage;
class SourcesPage;
class CheckBoxW;
class CommandButtonW;
class CTooltip;
class cVBALSysImageList;
class ComboBoxW;
class DTPicker;
class FrameW;
class LabelW;
class ListBoxW;
class ListView;
class OptionButtonW;
class TextBoxW;
struct SearchSetupValues;
struct SettingsKey;
struct SetupSourceRow;
class SetupState;

// What the start command needs of the main window and the result window;
// the main window implements it. The default does nothing.
class SearchStartHost
{
public:
    virtual ~SearchStartHost() = default;
    // m_bLADEN false: the next result window runs a search.
    virtual void SetLaden(bool /*laden*/) { }
    virtual void HideMainWindow() { }
    // A new result window, shown without waiting.
    virtual void ShowNewResultWindow() { }
};

// The folder picker behind the pages' folder commands.
class SetupFolderPicker
{
public:
    virtual ~SetupFolderPicker() = default;
    // The chosen folder, empty when cancelled; by default xBrowseW.
    virtual QString BrowseFolder(const QString &title, const QString &startFolder);
    // One line of text, trimmed; empty when cancelled. By default InputBoxWide.
    virtual QString AskText(
        QWidget *owner, const QString &prompt, const QString &title, const QString &defaultText);
    // One existing file, empty when cancelled.
    virtual QString BrowseFile(QWidget *owner, const QString &startFolder, const QString &filter);
    // The folder and file picker with its members: the chosen paths, none
    // when cancelled. By default the paths of FolderPathsPickerRequest, or
    // files through the file dialog.
    struct Request
    {
        bool checkboxes = false; // m_Checkboxes: several paths
        bool showFiles = false; // m_ShowFiles
        bool createFoldersAllowed = false; // m_CreateFoldersAllowed
        bool showUseLocalizedNames = true; // m_ShowUseLocalizedNames
        QString startFolder; // m_Ordnervorgabe
        bool showCtrlKeyInfo = true; // m_ShowCTRLkeyInfo
    };
    virtual QStringList PickPaths(QWidget *owner, const Request &request);
    // One line of text, not trimmed; nothing when cancelled.
    virtual std::optional<QString> AskRaw(QWidget *owner, const QString &defaultText);
};

// Plays the end-of-search sound; errors come back as text and number.
class SetupSoundPlayer
{
public:
    virtual ~SetupSoundPlayer() = default;
    // Sets the file; false with an error text and number when it cannot be used.
    virtual bool SetFileName(const QString &file, QString &error, qint32 &number) = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
};

// The main window's command bars as the pages use them: its context menus
// (ids 200, 300, 400, 450, 800, 900, 1000, 1200) and its theme and colour
// handling. The main window implements it; without one the pages open
// their own menus and change no theme.
class SetupMainWindowHooks
{
public:
    virtual ~SetupMainWindowHooks() = default;
    // Opens the context menu at a global point; its commands come back
    // through SetupPages::RunCommand. False: the pages open their own.
    virtual bool ShowContextMenu(qint32 /*menuId*/, const QPoint & /*globalPos*/) { return false; }
    virtual bool ContextMenuVisible() const { return false; }
    // cboTheme, cboToolbarFontSize and optColorMode changed (also by a load).
    virtual void ThemeChanged(qint32 /*position*/) { }
    virtual void ToolbarFontSizeChanged(qint32 /*points*/) { }
    virtual void ColorModeChanged(qint32 /*index*/) { }
};

// One entry of a context menu of the lists.
struct SetupMenuEntry
{
    qint32 id;
    qint32 textId;
    const char *caption;
    bool separatorBefore;
};
// The entries of menu 200, 300, 400, 450, 800 (without the special
// folders), 900, 1000 or 1200; empty for other ids.
QList<SetupMenuEntry> SetupContextMenuEntries(qint32 menuId);

// The main window's set-up pages: the page container scMain with the pages
// picOptionen(0..12), every control a member of its own name.
class SetupPages final : public QWidget, private MethodPageControls
{
    Q_OBJECT

public:
    explicit SetupPages(QWidget *parent = nullptr);
    ~SetupPages() override;

    void SetHost(SearchStartHost *host) { m_host = host; }
    void SetFolderPicker(SetupFolderPicker *picker) { m_picker = picker; }
    void SetMainWindowHooks(SetupMainWindowHooks *hooks) { m_hooks = hooks; }
    void SetSoundPlayer(SetupSoundPlayer *player) { m_sound = player; }
    // The pages are whole (the window has added its parts): the controls the
    // settings and rules look up by name are found through an index from now
    // on, not by a walk of the whole tree for each.
    void IndexControls();

    // Runs a command of the pages' menus and buttons (50-58, 100 and the
    // special folders, 201-208, 301-308, 401-405, 451, 1201-1203); false
    // for an id the pages do not own. Commands of one page show it first.
    bool RunCommand(qint32 id);
    // The pages' commands into the main window's table.
    void addCommands(MainCommandTable &table);
    // The pages' state for the error report: the criteria check states.
    QList<qint32> SearchCriteriaStates() const;
    // Installs SearchCriteriaStates as the error report's reader.
    void InstallErrorReportReader();
    // The result window's filter-list command: 0 folder list, 1 file list.
    void AddToFilterList(qint32 list, const QString &entry);

    // Fills the fixed option lists and chooses their start entries; the
    // page rules run from those choices.
    void Init_Controls();
    // Shows page n (m_OptionsNr).
    void ShowProperty(qint32 page);
    qint32 OptionsNr() const { return m_OptionsNr; }

    // The start command: checks the pages, then hands over to the host.
    // Returns the verdict it acted on.
    // showBox false: a verdict that stops the search is only returned (the
    // caller says it where someone will read it).
    StartVerdict StartSearchForDups(bool showBox = true);
    // Runs the numeric checks on every numeric box (after loads, before a start).
    void ValidateAllNumericBoxes();
    // The pages as the search reads them.
    void FillSearchSetupValues(SearchSetupValues &v) const;

    // --- the pages and a SetupState ------------------------------------------------------
    // Puts a key's value from the state into its control; its handlers run as
    // on a user's change. False when the state holds none or no control has it.
    bool LoadKey(const SetupState &state, const SettingsKey &k);
    // Puts a key's control value into the state in stored form; a key without
    // a control keeps the state's value.
    void StoreKey(SetupState &state, const SettingsKey &k, bool zeroEmptyNumbers = true) const;
    // The ticks of lbSimilarImageExtensions (by text) and lbArchive (by item data).
    void LoadEntryTicks(const SetupState &state, const QString &list);
    void StoreEntryTicks(SetupState &state, const QString &list) const;
    // Adds the rows to the source list (progress sees each path first).
    void LoadSourceRows(
        const QList<SetupSourceRow> &rows, const std::function<void(const QString &)> &progress);
    // Adds the state's filter rows; a malformed pattern loads unticked unless
    // the list takes its patterns as text.
    void LoadFilterRows(const SetupState &state, bool folderList);
    // The source rows, filter rows and entry ticks into the state.
    void StoreLists(SetupState &state) const;
    // Every key and list into the state; with zeroEmptyNumbers a text box
    // left empty where the file needs a number gets "0".
    void StoreState(SetupState &state, bool zeroEmptyNumbers = true) const;
    // Before a load: a method list without a choice takes the first.
    void BeginStateLoad();
    // After the method loads: with no criterion exactly 1, the name is ticked.
    void TickNameWhenNoCriterion();

    // Source list.
    SourceList &Sources();
    void Init_Grid_Folders(const QString &configFile);
    // The main window's system image list for the source rows' icons; the
    // rows shown are drawn again with it.
    void SetSystemImageList(cVBALSysImageList *list);
    void Folder_Add_by_Selection();
    void Folder_Add_Text();
    void Folder_Replace(bool byPicker);
    void Folder_Remove_All();
    void Folder_Open();
    void Folder_Unmark_All_Items();
    // Command 59: grid lines on or off, written to [Allgemein] SourceGridLines.
    void ToggleSourceGridLines(const QString &configFile);
    // Commands 100 (all) and 101.. (one) of the special-folder sub-menus.
    void Folder_Add_Special(qint32 id);
    qint32 Folder_Add_to_List(const QString &path, QString &description, bool ticked, bool subfolders,
        bool select, bool protection, bool alone);
    void Folder_Add_Clipboard(const QString &text);
    void Folder_Sort_List();
    void Folder_Remove();
    void Folder_Deselect_All();
    void Folder_Remove_NonExist();
    void RefreshSourceView();
    // The special folders and shares: sub-menu entries at every start, rows on
    // the first (FirstBib of [Start] in configFile, always config4.ini).
    void Folder_Add_SpecialDir(const QString &configFile);
    // Adds the drives not listed: on the first activation (FirstDrive) or always.
    void Folder_Get_Drives(bool always, const QString &configFile);
    const QList<SpecialFolderEntry> &SpecialFolderEntries() const;
    void SetSpecialFolderEntries(const QList<SpecialFolderEntry> &entries);

    // Filter lists.
    SetupFilterList &FileFilterRows();
    SetupFilterList &FolderFilterRows();
    void Filter_Add_File_to_List(QString &text, bool ticked);
    void Filter_Add_Folder_to_List(QString &text, bool ticked);
    void Filter_Add_Path(const QString &path, bool folderList);
    // Asks for a filter (again while its wildcards are malformed) and adds it ticked.
    void Filter_Add_by_Input(bool folderList);
    // Edits the selected row's text; the tick stays.
    void Filter_Edit(bool folderList);
    // Removes the selected row and selects its neighbour.
    void Filter_Remove_One(bool folderList);
    // True when the text is a usable pattern; otherwise message 5659 when report is set.
    bool Filter_Check_Wildcards(const QString &text, bool report);
    void Add_Standard_Filter_To_Folder_List();
    void Add_Standard_Filter_To_File_List();
    void RefreshFilterViews();
    void Filter_Add_by_Selection(bool folderList);
    void Filter_Remove_All(bool folderList);
    // By the page shown: the folder list on page 4, else the file list.
    void Filter_Escape_Wildcards();
    void Filter_Unescape_Wildcards();
    void Folder_Add_Filter();
    void FilterAuswählenOrdner(const QString &startFolder);

    // List interaction (mouse, keys, drops, tips) on lvwSource, lvwFiF, lvwFoF.
    void lvwSource_ColumnClick(qint32 column);
    void lvwFilter_ColumnClick(bool folderList);
    void lvwSource_KeyUp(qint32 keyCode, qint32 shift);
    void lvwFilter_KeyUp(bool folderList, qint32 keyCode, qint32 shift);
    // Point in the list's viewport.
    void lvwSource_MouseUp(qint32 button, const QPoint &point);
    void lvwFilter_MouseUp(bool folderList, qint32 button, const QPoint &point);
    void lvwSource_DblClick(const QPoint &point);
    void lvwSource_MouseMove(const QPoint &point);
    void lvwFilter_MouseMove(bool folderList, const QPoint &point);
    void lvwSource_OLEDragDrop(const QStringList &paths);
    void lvwFilter_OLEDragDrop(bool folderList, const QStringList &paths);
    void lvwFilter_ItemCheck(bool folderList, qint32 position);
    // The tip text shown (empty: none) and m_TipItemIndex.
    QString ListTipText() const { return m_tipText; }
    qint32 TipItemIndex() const { return m_TipItemIndex; }
    // The last menu opened and where (global), for the host-less pages.
    qint32 LastMenuId() const { return m_lastMenuId; }
    QPoint LastMenuPos() const { return m_lastMenuPos; }

    // Similar pictures.
    void Init_CompareSizes();
    void Init_ChecksumBits();
    void Set_PicSourceSize();
    void SelectPicExtensions(bool state);
    void SelectPicExtensionStandard();
    void lbSimilarImageExtensions_MouseUp(qint32 button, const QPoint &point);

    // Archive page.
    void chkScanArchives_MouseDown(qint32 button);
    void chkZipSizeFilter_Click();
    void cmdSelectArchiveTempPath_Click();
    void cmdOpenArchivTempPath_Click();
    void cmdAppDataFolderOpen_Click();
    // 0 choose, 1 play, 2 stop.
    void cmdSoundFile_Click(qint32 index);

    // General page.
    void SetFormActivated(bool on) { m_bFormActivated = on; }
    void chkExplorerKontext_Click();
    void cmdPrgVergleich_Click();
    void cboDate_Change();

    // Database page.
    void GetDBinfo();
    // GetDBinfo whose figures wait until the database page is shown.
    void GetDBinfoWhenShown();
    void cmdDBclean_Click();
    void cmdDBclear_Click();
    void cmdDBnew_Click();

    // --- controls, by their names ---------------------------------------------------
    QScrollArea *scMain = nullptr;
    std::array<QWidget *, 13> picOptionen {};
    QMap<qint32, LabelW *> Label1;
    QMap<qint32, FrameW *> krFrame;
    std::array<FrameW *, 5> fraProp {};
    FrameW *fraFileName = nullptr;

    ListView *lvwSource = nullptr;
    CommandButtonW *butSourceAdd = nullptr;
    std::array<OptionButtonW *, 4> optSourceFolderCompareMethod {};

    ComboBoxW *cboCompareMethod = nullptr;
    std::array<CheckBoxW *, 7> chkSuchKriterien {};
    CheckBoxW *chkZeitstempelIgnorieren = nullptr, *chkIgnoreSeconds = nullptr;
    ComboBoxW *cboFileNameCompareMethod = nullptr;
    TextBoxW *txtFileNameCompareOnlyFirstChars = nullptr;
    CheckBoxW *chkIgnoreChars = nullptr, *chkIgnoreText = nullptr;
    TextBoxW *txtIgnoreChars = nullptr, *txtIgnoreText = nullptr;
    ComboBoxW *cboPartialFilenameCompareMethod = nullptr;
    TextBoxW *txtPartialFilenameCompare = nullptr, *txtPartialFileNameCompareMethodDelimiterChars = nullptr;
    ComboBoxW *cboSimiliarImagesAlgo = nullptr, *cboSimilarImagesChecksumOption = nullptr;
    ListBoxW *lbSimilarImageExtensions = nullptr;
    TextBoxW *txtSimilarPicsMatchPercent = nullptr, *txtSimilarPicSourceSize = nullptr;
    ComboBoxW *cboSimilarPicturesSource = nullptr, *cboSimilarImagesCompareSize = nullptr,
              *cboSimilarImagesChecksumBits = nullptr;
    ListBoxW *lbSimilarPicProperties = nullptr, *lbFlipRotate = nullptr;
    CheckBoxW *chkSearchForRotatedAndFlippedPics = nullptr;
    // Shown while a 90° variant is ticked that the property ticks can never let match.
    LabelW *lblFlipRotateNote = nullptr;
    TextBoxW *txtSimilarAudioSeconds = nullptr, *txtSimilarAudioMatch = nullptr;
    ComboBoxW *cboSimilarAudioAlgo = nullptr;
    CheckBoxW *chkSimAudioSameExt = nullptr;
    TextBoxW *txtAudioSecondsDiff = nullptr, *txtAudioExt = nullptr;
    ListBoxW *lbAudioFileProps = nullptr;
    ComboBoxW *cboContentCompare = nullptr;
    TextBoxW *txtContentComparePercent = nullptr;
    CheckBoxW *chkIgnoreMP3Tags = nullptr, *chkIgnoreExif = nullptr, *chkIgnoreFlacMetadata = nullptr,
              *chkCompareFileEndFirst = nullptr;
    std::array<TextBoxW *, 4> txtCompareBuffer {};
    CheckBoxW *chkDontCompareHardlinks = nullptr;

    ListView *lvwFiF = nullptr, *lvwFoF = nullptr;
    CheckBoxW *chkDateifilterVerwenden = nullptr, *chkOrdnerfilter = nullptr;
    std::array<OptionButtonW *, 2> optDateiInkEx {}, optOrdnerInkEx {};
    std::array<CheckBoxW *, 2> chkOptFilterPlatzhalterVerwenden {}, chkOptFilterGrossKleinBeachten {};
    CheckBoxW *chkOptFilterOrdnerUnterordnerNichtFiltern = nullptr;
    CheckBoxW *chkOptFilterGröße = nullptr, *chkOptFilterGröße2 = nullptr;
    std::array<ComboBoxW *, 2> cboFilterGröße {};
    std::array<TextBoxW *, 3> txtFilterGröße {};
    std::array<ComboBoxW *, 3> cboFilterGrößeTyp {};
    CheckBoxW *chkIgnore0byteFiles = nullptr, *chkFilterDate = nullptr;
    ComboBoxW *cboFilterDateType = nullptr;
    DTPicker *dtpFileDate = nullptr;

    CheckBoxW *chkUseDB = nullptr, *chkUseDBfilecontent = nullptr, *chkUseDBpictures = nullptr,
              *chkUseDBAudio = nullptr, *chkDBcheckFileSize = nullptr, *chkDBcheckDate = nullptr;
    CommandButtonW *cmdDBclean = nullptr, *cmdDBclear = nullptr, *cmdDBnew = nullptr;
    QProgressBar *pgbDB = nullptr;
    ListView *lvwDBinfo = nullptr;

    CheckBoxW *chkExplorerKontext = nullptr;
    TextBoxW *txtPrgVergleich = nullptr;
    CommandButtonW *cmdPrgVergleich = nullptr;
    ComboBoxW *cboDate = nullptr;
    LabelW *lblDate = nullptr;

    CheckBoxW *chkScanArchives = nullptr;
    ListBoxW *lbArchive = nullptr;
    CheckBoxW *chkZipDeleteTempFilesAfterCreateChecksum = nullptr, *chkZipLogPasswordProtectedFiles = nullptr,
              *chkZipSizeFilter = nullptr;

    // General page.
    ComboBoxW *cboTheme = nullptr, *cboToolbarFontSize = nullptr;
    std::array<OptionButtonW *, 3> optColorMode {};
    std::array<TextBoxW *, 7> txtColorMode {};
    CheckBoxW *chkOptProtokollEinträgeLöschen = nullptr;
    TextBoxW *txtTageProtokollLöschen = nullptr;
    TextBoxW *txtAppDataFolder = nullptr, *txtTempFolder = nullptr;
    CommandButtonW *cmdAppDataFolderOpen = nullptr, *cmdSelectArchiveTempPath = nullptr,
                   *cmdOpenArchivTempPath = nullptr;
    CheckBoxW *chkUnicodeSupport = nullptr, *chkPrgStartVersionPruefen = nullptr,
              *chkCheckForBetaVersion = nullptr;
    CheckBoxW *chkCompareWithWord = nullptr, *chkExternalPrgOpenFolder = nullptr,
              *chkExternalPrgOpenFiles = nullptr;
    TextBoxW *txtPrgVergleichWord = nullptr, *txtExternalPrgOpenFolder = nullptr,
             *txtExternalAppForOpenFiles = nullptr;

    // Search-run page.
    CheckBoxW *chkCancelSearchMaxDupCount = nullptr, *chkLogStatistic = nullptr, *chkPrio = nullptr,
              *chkLogFilesWithNoDups = nullptr, *chkShowOnlyFilesWithoutDups = nullptr,
              *chkShowOwner = nullptr, *chkShowPicWidthHeight = nullptr, *chkShowHardlinks = nullptr,
              *chkShowAudioProperties = nullptr, *chkAlleGruppenAufklappen = nullptr,
              *chkRemoveGroupsDupsNotInsideAllSources = nullptr, *chkFilterverwendung = nullptr,
              *chkNTFSAbzweigungspunkte = nullptr;
    TextBoxW *txtMaxDupCount = nullptr, *txtLogStatisticMinutes = nullptr, *txtShowAudioProperties = nullptr;
    CheckBoxW *chkPlaySoundAfterSearch = nullptr;
    TextBoxW *txtSoundFile = nullptr;
    std::array<CommandButtonW *, 3> cmdSoundFile {};

private:
    // MethodPageControls, by object name.
    bool IsEnabled(const QString &name) const override;
    void SetEnabled(const QString &name, bool on) override;
    void SetVisible(const QString &name, bool on) override;
    qint32 Value(const QString &name) const override;
    void SetValue(const QString &name, qint32 value) override;
    qint32 ItemData(const QString &name) const override;
    void SetText(const QString &name, const QString &text) override;
    void SetAllTicks(const QString &list, bool on) override;
    void InitCompareSizes() override { Init_CompareSizes(); }
    void InitChecksumBits() override { Init_ChecksumBits(); }
    void SetPicSourceSize() override { Set_PicSourceSize(); }

    bool eventFilter(QObject *watched, QEvent *event) override;
    QWidget *Control(const QString &name) const;
    // The first descendant of type T named name, as findChild gives it.
    template<typename T> T *ControlOfType(const QString &name) const;
    // The installed player, else the media player made at first use.
    SetupSoundPlayer &SoundPlayer();
    // The list pages' hooks into the container's menus and tip.
    ListPageServices ListServices();
    void BuildSourcePage();
    void BuildFilterPages();
    void BuildMethodPage();
    void BuildArchivePage();
    void BuildDatabasePage();
    void BuildGeneralPage();
    void BuildSearchRunPage();
    void BuildPreviewPage();
    void EnsureInterfaceControls();
    // Tall enough for every entry of a tick list.
    static void ShowEveryRow(ListBoxW *list);
    void UpdateFlipRotateNote();
    void SetUpPageContainer();
    void WireLists();
    void ShowMenu(qint32 menuId, const QPoint &globalPos);
    void ShowMenuAtKey(QWidget *list, qint32 menuId);
    void SetTip(QWidget *list, const QString &text);
    void DestroyTip();
    void SyncSourceSelection();
    SetupFilterList &FilterRows(bool folderList) const;
    void WireRules();
    void ValidateBox(TextBoxW *box);

    QStackedWidget *m_stack = nullptr;
    // The pages with classes of their own; their controls are members above too.
    ArchivesPage *m_archives = nullptr;
    DatabasePage *m_database = nullptr;
    FiltersPage *m_filters = nullptr;
    SourcesPage *m_sourcePage = nullptr;
    SearchRunPage *m_searchRun = nullptr;
    GeneralPage *m_general = nullptr;
    MethodPage *m_method = nullptr;
    MethodPageRules m_rules;
    SearchStartHost m_defaultHost;
    SetupFolderPicker m_defaultPicker;
    SearchStartHost *m_host = &m_defaultHost;
    SetupFolderPicker *m_picker = &m_defaultPicker;
    SetupMainWindowHooks m_defaultHooks;
    SetupMainWindowHooks *m_hooks = &m_defaultHooks;
    std::unique_ptr<SetupSoundPlayer> m_defaultSound;
    SetupSoundPlayer *m_sound = nullptr;
    // Names held once in the tree, to their control; empty before IndexControls().
    QHash<QString, QPointer<QWidget>> m_controlIndex;
    qint32 m_TipItemIndex = -2;
    QString m_tipText;
    std::unique_ptr<CTooltip> m_ListTooltip;
    qint32 m_lastMenuId = 0;
    QPoint m_lastMenuPos;
    qint32 m_OptionsNr = 0;
    bool m_bFormActivated = false;
};

} // namespace velmor
