#pragma once

#include "main/setup/filterrows.h"
#include "main/setup/firstrun.h"
#include "main/setup/methodrules.h"
#include "main/setup/sourcelist.h"
#include "main/setup/startchecks.h"

#include <QMap>
#include <QWidget>

#include <array>

class QProgressBar;
class QScrollArea;
class QStackedWidget;

namespace velmor {

class CheckBoxW;
class CommandButtonW;
class ComboBoxW;
class DTPicker;
class FrameW;
class LabelW;
class ListBoxW;
class ListView;
class OptionButtonW;
class TextBoxW;
struct SearchSetupValues;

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
    virtual QString AskText(QWidget *owner, const QString &prompt, const QString &title, const QString &defaultText);
    // One existing file, empty when cancelled.
    virtual QString BrowseFile(QWidget *owner, const QString &startFolder, const QString &filter);
};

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

    // Fills the fixed option lists and chooses their start entries; the
    // page rules run from those choices.
    void Init_Controls();
    // Shows page n (m_OptionsNr).
    void ShowProperty(qint32 page);
    qint32 OptionsNr() const { return m_OptionsNr; }

    // The start command: checks the pages, then hands over to the host.
    // Returns the verdict it acted on.
    StartVerdict StartSearchForDups();
    // Runs the numeric checks on every numeric box (after loads, before a start).
    void ValidateAllNumericBoxes();
    // The pages as the search reads them.
    void FillSearchSetupValues(SearchSetupValues &v) const;

    // Source list.
    SourceList &Sources() { return m_sources; }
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
    const QList<SpecialFolderEntry> &SpecialFolderEntries() const { return m_specialEntries; }

    // Filter lists.
    SetupFilterList &FileFilterRows() { return m_fileFilters; }
    SetupFilterList &FolderFilterRows() { return m_folderFilters; }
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

    // General page.
    void SetFormActivated(bool on) { m_bFormActivated = on; }
    void chkExplorerKontext_Click();
    void cmdPrgVergleich_Click();
    void cboDate_Change();

    // Database page.
    void GetDBinfo();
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

    bool eventFilter(QObject *watched, QEvent *event) override;
    QWidget *Control(const QString &name) const;
    void BuildSourcePage();
    void BuildFilterPages();
    void BuildMethodPage();
    void BuildArchivePage();
    void BuildDatabasePage();
    void BuildGeneralPage();
    void WireRules();
    void ValidateBox(TextBoxW *box);
    void optOrdnerInkEx_Click(qint32 index);
    void chkOptFilterGröße_Click();
    void chkOptFilterGröße2_Click();
    void cboFilterGröße_Click(qint32 index);
    void chkFilterDate_Click();
    void chkOptFilterPlatzhalterVerwenden_Click(qint32 index);

    QStackedWidget *m_stack = nullptr;
    MethodPageRules m_rules;
    SourceList m_sources;
    SetupFilterList m_fileFilters, m_folderFilters;
    QList<SpecialFolderEntry> m_specialEntries;
    SearchStartHost m_defaultHost;
    SetupFolderPicker m_defaultPicker;
    SearchStartHost *m_host = &m_defaultHost;
    SetupFolderPicker *m_picker = &m_defaultPicker;
    qint32 m_OptionsNr = 0;
    bool m_bIgnoreItemCheck = false;
    bool m_sizeRuleRunning = false;
    bool m_bFormActivated = false;
};

} // namespace velmor
