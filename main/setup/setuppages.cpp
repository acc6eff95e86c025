#include "main/setup/setuppages.h"

#include "ui/runtime/controls/controlnames.h"

#include "main/setup/pages/archivespage.h"
#include "main/setup/pages/databasepage.h"
#include "main/setup/pages/filterspage.h"
#include "main/setup/pages/generalpage.h"
#include "main/setup/pages/methodpage.h"
#include "main/setup/pages/pagebuilder.h"
#include "main/setup/pages/searchrunpage.h"
#include "main/setup/pages/sourcespage.h"
#include "search/run/setupoptions.h"
#include "platform/gui/olecolor.h"
#include "app/ui/translate.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/oledate.h"
#include "platform/compat/tl.h"
#include "platform/globals.h"
#include "platform/shellops.h"
#include "ui/toolkit/help.h"
#include "ui/toolkit/inputbox.h"
#include "search/run/searchsetupvalues.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/commandbuttonw.h"
#include "ui/runtime/controls/framew.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/listboxw.h"
#include "ui/runtime/controls/listview.h"
#include "ui/runtime/controls/optionbuttonw.h"
#include "ui/runtime/controls/textboxw.h"

#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

// Combo and list boxes are filled alike: text, then item data.
template<class Box> void Fill(Box *box, const OptionList &list)
{
    for (const OptionEntry &e : list.entries) {
        box->AddItem(e.Text());
        box->setItemData(box->NewIndex(), e.itemData);
    }
}

template<class Box> void Fill(Box *box, const SetupList &list)
{
    for (const SetupListItem &i : list.Items) {
        box->AddItem(i.Text);
        box->setItemData(box->NewIndex(), i.ItemData);
    }
}

} // namespace

QString SetupFolderPicker::BrowseFolder(const QString &title, const QString &startFolder)
{
    return xBrowseW(title, startFolder, false);
}

QString SetupFolderPicker::AskText(
    QWidget *owner, const QString &prompt, const QString &title, const QString &defaultText)
{
    return InputBoxWide(owner, prompt, title, defaultText, true);
}

QString SetupFolderPicker::BrowseFile(QWidget *owner, const QString &startFolder, const QString &filter)
{
    return QFileDialog::getOpenFileName(owner, QString(), startFolder, filter);
}

SetupPages::SetupPages(QWidget *parent)
    : QWidget(parent)
    , m_rules(*this)
{
    setObjectName(QStringLiteral("SetupPages"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scMain = Named(new QScrollArea(this), QStringLiteral("scMain"));
    scMain->setWidgetResizable(true);
    outer->addWidget(scMain);
    m_stack = new QStackedWidget;
    scMain->setWidget(m_stack);
    for (qint32 i = 0; i < 13; ++i) {
        picOptionen[i] = Named(new QWidget, Indexed("picOptionen", i));
        m_stack->addWidget(picOptionen[i]);
    }
    BuildSourcePage();
    BuildFilterPages();
    BuildMethodPage();
    BuildArchivePage();
    BuildDatabasePage();
    BuildGeneralPage();
    BuildSearchRunPage();
    BuildPreviewPage();
    WireRules();
    WireLists();
    InstallErrorReportReader();
}

SetupPages::~SetupPages() = default;

ListPageServices SetupPages::ListServices()
{
    ListPageServices services;
    services.picker = [this]() -> SetupFolderPicker & { return *m_picker; };
    services.owner = this;
    services.showMenu = [this](qint32 menuId, const QPoint &globalPos) { ShowMenu(menuId, globalPos); };
    services.showMenuAtKey = [this](QWidget *list, qint32 menuId) { ShowMenuAtKey(list, menuId); };
    services.menuVisible = [this] { return m_hooks->ContextMenuVisible(); };
    services.setTip = [this](QWidget *list, const QString &text) { SetTip(list, text); };
    services.destroyTip = [this] { DestroyTip(); };
    services.tipItemIndex = [this]() -> qint32 & { return m_TipItemIndex; };
    return services;
}

void SetupPages::BuildSourcePage()
{
    SourcesPage::Services services;
    static_cast<ListPageServices &>(services) = ListServices();
    services.tipText = [this] { return m_tipText; };
    services.formActivated = [this] { return m_bFormActivated; };
    m_sourcePage = new SourcesPage(picOptionen[0], std::move(services));
    Label1[100] = m_sourcePage->Label1[100];
    lvwSource = m_sourcePage->lvwSource;
    butSourceAdd = m_sourcePage->butSourceAdd;
    optSourceFolderCompareMethod = m_sourcePage->optSourceFolderCompareMethod;
}

void SetupPages::SetSystemImageList(cVBALSysImageList *list)
{
    m_sourcePage->SetSystemImageList(list);
    m_sourcePage->RefreshSourceView();
}

SourceList &SetupPages::Sources()
{
    return m_sourcePage->Sources();
}

const QList<SpecialFolderEntry> &SetupPages::SpecialFolderEntries() const
{
    return m_sourcePage->SpecialFolderEntries();
}

void SetupPages::SetSpecialFolderEntries(const QList<SpecialFolderEntry> &entries)
{
    m_sourcePage->SetSpecialFolderEntries(entries);
}

void SetupPages::Init_Grid_Folders(const QString &configFile)
{
    m_sourcePage->Init_Grid_Folders(configFile);
}

void SetupPages::Folder_Add_by_Selection()
{
    m_sourcePage->Folder_Add_by_Selection();
}

void SetupPages::Folder_Add_Text()
{
    m_sourcePage->Folder_Add_Text();
}

void SetupPages::Folder_Replace(bool byPicker)
{
    m_sourcePage->Folder_Replace(byPicker);
}

void SetupPages::Folder_Remove_All()
{
    m_sourcePage->Folder_Remove_All();
}

void SetupPages::Folder_Open()
{
    m_sourcePage->Folder_Open();
}

void SetupPages::Folder_Unmark_All_Items()
{
    m_sourcePage->Folder_Unmark_All_Items();
}

void SetupPages::ToggleSourceGridLines(const QString &configFile)
{
    m_sourcePage->ToggleSourceGridLines(configFile);
}

void SetupPages::Folder_Add_Special(qint32 id)
{
    m_sourcePage->Folder_Add_Special(id);
}

qint32 SetupPages::Folder_Add_to_List(const QString &path, QString &description, bool ticked, bool subfolders,
    bool select, bool protection, bool alone)
{
    return m_sourcePage->Folder_Add_to_List(path, description, ticked, subfolders, select, protection, alone);
}

void SetupPages::Folder_Add_Clipboard(const QString &text)
{
    m_sourcePage->Folder_Add_Clipboard(text);
}

void SetupPages::Folder_Sort_List()
{
    m_sourcePage->Folder_Sort_List();
}

void SetupPages::Folder_Remove()
{
    m_sourcePage->Folder_Remove();
}

void SetupPages::Folder_Deselect_All()
{
    m_sourcePage->Folder_Deselect_All();
}

void SetupPages::Folder_Remove_NonExist()
{
    m_sourcePage->Folder_Remove_NonExist();
}

void SetupPages::RefreshSourceView()
{
    m_sourcePage->RefreshSourceView();
}

void SetupPages::Folder_Add_SpecialDir(const QString &configFile)
{
    m_sourcePage->Folder_Add_SpecialDir(configFile);
}

void SetupPages::Folder_Get_Drives(bool always, const QString &configFile)
{
    m_sourcePage->Folder_Get_Drives(always, configFile);
}

void SetupPages::SyncSourceSelection()
{
    m_sourcePage->SyncSourceSelection();
}

void SetupPages::lvwSource_ColumnClick(qint32 column)
{
    m_sourcePage->lvwSource_ColumnClick(column);
}

void SetupPages::lvwSource_KeyUp(qint32 keyCode, qint32 shift)
{
    m_sourcePage->lvwSource_KeyUp(keyCode, shift);
}

void SetupPages::lvwSource_MouseUp(qint32 button, const QPoint &point)
{
    m_sourcePage->lvwSource_MouseUp(button, point);
}

void SetupPages::lvwSource_DblClick(const QPoint &point)
{
    m_sourcePage->lvwSource_DblClick(point);
}

void SetupPages::lvwSource_MouseMove(const QPoint &point)
{
    m_sourcePage->lvwSource_MouseMove(point);
}

void SetupPages::lvwSource_OLEDragDrop(const QStringList &paths)
{
    m_sourcePage->lvwSource_OLEDragDrop(paths);
}

void SetupPages::ShowEveryRow(ListBoxW *list)
{
    if (!list || list->ListCount() == 0)
        return;
    list->setMinimumHeight(list->sizeHintForRow(0) * list->ListCount() + 2 * list->frameWidth());
}

void SetupPages::UpdateFlipRotateNote()
{
    m_method->UpdateFlipRotateNote();
}

void SetupPages::BuildFilterPages()
{
    m_filters = new FiltersPage(picOptionen[3], picOptionen[4], ListServices());
    FiltersPage &f = *m_filters;
    krFrame[2] = f.krFrame[2];
    krFrame[3] = f.krFrame[3];
    lvwFiF = f.lvwFiF;
    lvwFoF = f.lvwFoF;
    chkDateifilterVerwenden = f.chkDateifilterVerwenden;
    chkOrdnerfilter = f.chkOrdnerfilter;
    optDateiInkEx = f.optDateiInkEx;
    optOrdnerInkEx = f.optOrdnerInkEx;
    chkOptFilterPlatzhalterVerwenden = f.chkOptFilterPlatzhalterVerwenden;
    chkOptFilterGrossKleinBeachten = f.chkOptFilterGrossKleinBeachten;
    chkOptFilterOrdnerUnterordnerNichtFiltern = f.chkOptFilterOrdnerUnterordnerNichtFiltern;
    chkOptFilterGröße = f.chkOptFilterGröße;
    chkOptFilterGröße2 = f.chkOptFilterGröße2;
    cboFilterGröße = f.cboFilterGröße;
    for (qint32 i = 0; i < 2; ++i) {
        txtFilterGröße[i] = f.txtFilterGröße[i];
        cboFilterGrößeTyp[i] = f.cboFilterGrößeTyp[i];
    }
    chkIgnore0byteFiles = f.chkIgnore0byteFiles;
    chkFilterDate = f.chkFilterDate;
    cboFilterDateType = f.cboFilterDateType;
    dtpFileDate = f.dtpFileDate;
}

SetupFilterList &SetupPages::FileFilterRows()
{
    return m_filters->FileFilterRows();
}

SetupFilterList &SetupPages::FolderFilterRows()
{
    return m_filters->FolderFilterRows();
}

SetupFilterList &SetupPages::FilterRows(bool folderList) const
{
    return m_filters->FilterRows(folderList);
}

void SetupPages::Filter_Add_File_to_List(QString &text, bool ticked)
{
    m_filters->Filter_Add_File_to_List(text, ticked);
}

void SetupPages::Filter_Add_Folder_to_List(QString &text, bool ticked)
{
    m_filters->Filter_Add_Folder_to_List(text, ticked);
}

void SetupPages::Filter_Add_Path(const QString &path, bool folderList)
{
    m_filters->Filter_Add_Path(path, folderList);
}

void SetupPages::Filter_Add_by_Input(bool folderList)
{
    m_filters->Filter_Add_by_Input(folderList);
}

void SetupPages::Filter_Edit(bool folderList)
{
    m_filters->Filter_Edit(folderList);
}

void SetupPages::Filter_Remove_One(bool folderList)
{
    m_filters->Filter_Remove_One(folderList);
}

bool SetupPages::Filter_Check_Wildcards(const QString &text, bool report)
{
    return m_filters->Filter_Check_Wildcards(text, report);
}

void SetupPages::Add_Standard_Filter_To_Folder_List()
{
    m_filters->Add_Standard_Filter_To_Folder_List();
}

void SetupPages::Add_Standard_Filter_To_File_List()
{
    m_filters->Add_Standard_Filter_To_File_List();
}

void SetupPages::RefreshFilterViews()
{
    m_filters->RefreshFilterViews();
}

void SetupPages::Filter_Add_by_Selection(bool folderList)
{
    m_filters->Filter_Add_by_Selection(folderList);
}

void SetupPages::Filter_Remove_All(bool folderList)
{
    m_filters->Filter_Remove_All(folderList);
}

void SetupPages::Filter_Escape_Wildcards()
{
    m_filters->Filter_Escape_Wildcards(m_OptionsNr == 4);
}

void SetupPages::Filter_Unescape_Wildcards()
{
    m_filters->Filter_Unescape_Wildcards(m_OptionsNr == 4);
}

void SetupPages::FilterAuswählenOrdner(const QString &startFolder)
{
    m_filters->FilterAuswählenOrdner(startFolder);
}

void SetupPages::lvwFilter_ColumnClick(bool folderList)
{
    m_filters->lvwFilter_ColumnClick(folderList);
}

void SetupPages::lvwFilter_KeyUp(bool folderList, qint32 keyCode, qint32 shift)
{
    m_filters->lvwFilter_KeyUp(folderList, keyCode, shift);
}

void SetupPages::lvwFilter_MouseUp(bool folderList, qint32 button, const QPoint &point)
{
    m_filters->lvwFilter_MouseUp(folderList, button, point);
}

void SetupPages::lvwFilter_MouseMove(bool folderList, const QPoint &point)
{
    m_filters->lvwFilter_MouseMove(folderList, point);
}

void SetupPages::lvwFilter_OLEDragDrop(bool folderList, const QStringList &paths)
{
    m_filters->lvwFilter_OLEDragDrop(folderList, paths);
}

void SetupPages::lvwFilter_ItemCheck(bool folderList, qint32 position)
{
    m_filters->lvwFilter_ItemCheck(folderList, position);
}

void SetupPages::BuildMethodPage()
{
    m_method = new MethodPage(picOptionen[7]);
    MethodPage &m = *m_method;
    for (auto i = m.Label1.cbegin(); i != m.Label1.cend(); ++i)
        Label1[i.key()] = i.value();
    cboCompareMethod = m.cboCompareMethod;
    cboContentCompare = m.cboContentCompare;
    cboFileNameCompareMethod = m.cboFileNameCompareMethod;
    cboPartialFilenameCompareMethod = m.cboPartialFilenameCompareMethod;
    cboSimilarAudioAlgo = m.cboSimilarAudioAlgo;
    cboSimilarImagesChecksumBits = m.cboSimilarImagesChecksumBits;
    cboSimilarImagesChecksumOption = m.cboSimilarImagesChecksumOption;
    cboSimilarImagesCompareSize = m.cboSimilarImagesCompareSize;
    cboSimilarPicturesSource = m.cboSimilarPicturesSource;
    cboSimiliarImagesAlgo = m.cboSimiliarImagesAlgo;
    chkCompareFileEndFirst = m.chkCompareFileEndFirst;
    chkDontCompareHardlinks = m.chkDontCompareHardlinks;
    chkIgnoreChars = m.chkIgnoreChars;
    chkIgnoreExif = m.chkIgnoreExif;
    chkIgnoreFlacMetadata = m.chkIgnoreFlacMetadata;
    chkIgnoreMP3Tags = m.chkIgnoreMP3Tags;
    chkIgnoreSeconds = m.chkIgnoreSeconds;
    chkIgnoreText = m.chkIgnoreText;
    chkSearchForRotatedAndFlippedPics = m.chkSearchForRotatedAndFlippedPics;
    chkSimAudioSameExt = m.chkSimAudioSameExt;
    chkSuchKriterien = m.chkSuchKriterien;
    chkZeitstempelIgnorieren = m.chkZeitstempelIgnorieren;
    fraFileName = m.fraFileName;
    fraProp = m.fraProp;
    krFrame[1] = m.krFrame1;
    krFrame[11] = m.krFrame11;
    krFrame[24] = m.krFrame24;
    krFrame[6] = m.krFrame6;
    lbAudioFileProps = m.lbAudioFileProps;
    lbFlipRotate = m.lbFlipRotate;
    lbSimilarImageExtensions = m.lbSimilarImageExtensions;
    lbSimilarPicProperties = m.lbSimilarPicProperties;
    lblFlipRotateNote = m.lblFlipRotateNote;
    txtAudioExt = m.txtAudioExt;
    txtAudioSecondsDiff = m.txtAudioSecondsDiff;
    txtCompareBuffer = m.txtCompareBuffer;
    txtContentComparePercent = m.txtContentComparePercent;
    txtFileNameCompareOnlyFirstChars = m.txtFileNameCompareOnlyFirstChars;
    txtIgnoreChars = m.txtIgnoreChars;
    txtIgnoreText = m.txtIgnoreText;
    txtPartialFileNameCompareMethodDelimiterChars = m.txtPartialFileNameCompareMethodDelimiterChars;
    txtPartialFilenameCompare = m.txtPartialFilenameCompare;
    txtSimilarAudioMatch = m.txtSimilarAudioMatch;
    txtSimilarAudioSeconds = m.txtSimilarAudioSeconds;
    txtSimilarPicSourceSize = m.txtSimilarPicSourceSize;
    txtSimilarPicsMatchPercent = m.txtSimilarPicsMatchPercent;
}

using setuppage::Button;
using setuppage::Check;
using setuppage::Line;
using setuppage::NumberBox;

void SetupPages::BuildArchivePage()
{
    m_archives = new ArchivesPage(picOptionen[10]);
    krFrame[12] = m_archives->krFrame12;
    chkScanArchives = m_archives->chkScanArchives;
    lbArchive = m_archives->lbArchive;
    chkZipDeleteTempFilesAfterCreateChecksum = m_archives->chkZipDeleteTempFilesAfterCreateChecksum;
    chkZipLogPasswordProtectedFiles = m_archives->chkZipLogPasswordProtectedFiles;
    chkZipSizeFilter = m_archives->chkZipSizeFilter;
    txtFilterGröße[2] = m_archives->txtZipSize;
    cboFilterGrößeTyp[2] = m_archives->cboZipSizeUnit;
    // The three size boxes of the filter and archive pages share their rules.
    for (qint32 i = 0; i < 3; ++i) {
        txtFilterGröße[i]->setNumbersOnly(true);
        txtFilterGröße[i]->setVbAlignment(1);
        txtFilterGröße[i]->setMaxLength(NumericBoxRuleOf(Indexed("txtFilterGröße", i))->maxLength);
        txtFilterGröße[i]->setText(NumericBoxDefault(Indexed("txtFilterGröße", i)));
    }
    txtFilterGröße[2]->setEnabled(false);
    cboFilterGrößeTyp[2]->setEnabled(false);
}

void SetupPages::BuildGeneralPage()
{
    GeneralPage::Services services;
    services.picker = [this]() -> SetupFolderPicker & { return *m_picker; };
    services.formActivated = [this] { return m_bFormActivated; };
    services.owner = this;
    m_general = new GeneralPage(picOptionen[1], std::move(services));
    GeneralPage &g = *m_general;
    krFrame[7] = g.krFrame7;
    krFrame[9] = g.krFrame9;
    krFrame[22] = g.krFrame22;
    for (auto i = g.Label1.cbegin(); i != g.Label1.cend(); ++i)
        Label1[i.key()] = i.value();
    chkExplorerKontext = g.chkExplorerKontext;
    txtAppDataFolder = g.txtAppDataFolder;
    txtTempFolder = g.txtTempFolder;
    cmdAppDataFolderOpen = g.cmdAppDataFolderOpen;
    cmdSelectArchiveTempPath = g.cmdSelectArchiveTempPath;
    cmdOpenArchivTempPath = g.cmdOpenArchivTempPath;
    chkOptProtokollEinträgeLöschen = g.chkOptProtokollEinträgeLöschen;
    txtTageProtokollLöschen = g.txtTageProtokollLöschen;
    cboDate = g.cboDate;
    lblDate = g.lblDate;
    txtPrgVergleich = g.txtPrgVergleich;
    cmdPrgVergleich = g.cmdPrgVergleich;
    chkCompareWithWord = g.chkCompareWithWord;
    txtPrgVergleichWord = g.txtPrgVergleichWord;
    chkExternalPrgOpenFolder = g.chkExternalPrgOpenFolder;
    txtExternalPrgOpenFolder = g.txtExternalPrgOpenFolder;
    txtExternalAppForOpenFiles = g.txtExternalAppForOpenFiles;
    chkExternalPrgOpenFiles = g.chkExternalPrgOpenFiles;
}

void SetupPages::BuildPreviewPage()
{
    // The preview's own page (its five lists over the one store) goes here:
    // the main window puts it in when it is built.
    auto *l = new QVBoxLayout(picOptionen[5]);
    l->setContentsMargins(0, 0, 0, 0);
}

void SetupPages::EnsureInterfaceControls()
{
    // The main window may bring the theme, colour and update controls with
    // its own handlers; the pages build them only when it did not.
    cboTheme = findChild<ComboBoxW *>(QStringLiteral("cboTheme"));
    cboToolbarFontSize = findChild<ComboBoxW *>(QStringLiteral("cboToolbarFontSize"));
    chkUnicodeSupport = findChild<CheckBoxW *>(QStringLiteral("chkUnicodeSupport"));
    chkPrgStartVersionPruefen = findChild<CheckBoxW *>(QStringLiteral("chkPrgStartVersionPruefen"));
    chkCheckForBetaVersion = findChild<CheckBoxW *>(QStringLiteral("chkCheckForBetaVersion"));
    for (qint32 i = 0; i < 3; ++i)
        optColorMode[i] = findChild<OptionButtonW *>(Indexed("optColorMode", i));
    for (qint32 i = 0; i < 7; ++i)
        txtColorMode[i] = findChild<TextBoxW *>(Indexed("txtColorMode", i));
    if (cboTheme && chkUnicodeSupport)
        return;
    auto *l = static_cast<QVBoxLayout *>(krFrame[7]->layout());
    if (!chkUnicodeSupport) {
        chkPrgStartVersionPruefen = Check("chkPrgStartVersionPruefen", 5190,
            "Einmal täglich beim Start prüfen ob einen neues Updates zur Verfügung steht");
        chkCheckForBetaVersion = Check("chkCheckForBetaVersion", 5319,
            "Einmal täglich beim Start prüfen ob eine neue Betaversion vorhanden ist");
        chkUnicodeSupport = Check("chkUnicodeSupport", 0, "Unicode-Text Support");
        for (QWidget *w : std::initializer_list<QWidget *> {
                 chkPrgStartVersionPruefen, chkCheckForBetaVersion, chkUnicodeSupport })
            l->addWidget(w);
    }
    if (cboTheme)
        return;

    cboTheme = Named(ComboBoxW::NewList(), QStringLiteral("cboTheme"));
    cboToolbarFontSize = Named(ComboBoxW::NewList(), QStringLiteral("cboToolbarFontSize"));
    l->addLayout(Line({ cboTheme, cboToolbarFontSize }));
    connect(cboTheme, &ComboBoxW::Click, this, [this] { m_hooks->ThemeChanged(cboTheme->ListIndex()); });
    connect(cboToolbarFontSize, &ComboBoxW::Click, this, [this] {
        if (cboToolbarFontSize->ListIndex() >= 0)
            m_hooks->ToolbarFontSizeChanged(cboToolbarFontSize->ListIndex() + 8);
    });
    auto *colours = Named(new LabelW, Indexed("Label1", 106));
    colours->setCaption(TL(5612, u"Schrift- und Hintergrundfarbe"_s));
    Label1[106] = colours;
    l->addWidget(colours);
    const std::pair<qint32, const char *> modes[3]
        = { { 5613, "Standard" }, { 5608, "Dunkelmodus" }, { 5252, "Benutzerdefiniert" } };
    auto *modeLine = new QHBoxLayout;
    for (qint32 i = 0; i < 3; ++i) {
        optColorMode[i] = Named(new OptionButtonW(TL(modes[i].first, QString::fromUtf8(modes[i].second))),
            Indexed("optColorMode", i));
        modeLine->addWidget(optColorMode[i]);
        connect(optColorMode[i], &OptionButtonW::Click, this, [this, i] { m_hooks->ColorModeChanged(i); });
    }
    optColorMode[0]->setValue(true);
    modeLine->addStretch(1);
    l->addLayout(modeLine);
    auto *samples = new QGridLayout;
    for (qint32 i = 0; i < 7; ++i) {
        txtColorMode[i] = Named(new TextBoxW, Indexed("txtColorMode", i));
        txtColorMode[i]->setLocked(true);
        samples->addWidget(txtColorMode[i], i / 4, i % 4);
    }
    l->addLayout(samples);
}

void SetupPages::BuildSearchRunPage()
{
    SearchRunPage::Services services;
    services.picker = [this]() -> SetupFolderPicker & { return *m_picker; };
    services.sound = [this]() -> SetupSoundPlayer & { return SoundPlayer(); };
    services.owner = this;
    m_searchRun = new SearchRunPage(picOptionen[2], std::move(services));
    SearchRunPage &r = *m_searchRun;
    krFrame[4] = r.krFrame4;
    krFrame[5] = r.krFrame5;
    chkCancelSearchMaxDupCount = r.chkCancelSearchMaxDupCount;
    chkLogStatistic = r.chkLogStatistic;
    chkPrio = r.chkPrio;
    chkLogFilesWithNoDups = r.chkLogFilesWithNoDups;
    chkShowOnlyFilesWithoutDups = r.chkShowOnlyFilesWithoutDups;
    chkShowOwner = r.chkShowOwner;
    chkShowPicWidthHeight = r.chkShowPicWidthHeight;
    chkShowHardlinks = r.chkShowHardlinks;
    chkShowAudioProperties = r.chkShowAudioProperties;
    chkAlleGruppenAufklappen = r.chkAlleGruppenAufklappen;
    chkRemoveGroupsDupsNotInsideAllSources = r.chkRemoveGroupsDupsNotInsideAllSources;
    chkFilterverwendung = r.chkFilterverwendung;
    chkNTFSAbzweigungspunkte = r.chkNTFSAbzweigungspunkte;
    txtMaxDupCount = r.txtMaxDupCount;
    txtLogStatisticMinutes = r.txtLogStatisticMinutes;
    txtShowAudioProperties = r.txtShowAudioProperties;
    chkPlaySoundAfterSearch = r.chkPlaySoundAfterSearch;
    txtSoundFile = r.txtSoundFile;
    cmdSoundFile = r.cmdSoundFile;
}

void SetupPages::chkExplorerKontext_Click()
{
    m_general->chkExplorerKontext_Click();
}

void SetupPages::cmdPrgVergleich_Click()
{
    m_general->cmdPrgVergleich_Click();
}

void SetupPages::cboDate_Change()
{
    m_general->cboDate_Change();
}

void SetupPages::BuildDatabasePage()
{
    m_database = new DatabasePage(picOptionen[11]);
    DatabasePage &d = *m_database;
    for (auto i = d.Label1.cbegin(); i != d.Label1.cend(); ++i)
        Label1[i.key()] = i.value();
    chkUseDB = d.chkUseDB;
    chkUseDBfilecontent = d.chkUseDBfilecontent;
    chkUseDBpictures = d.chkUseDBpictures;
    chkUseDBAudio = d.chkUseDBAudio;
    chkDBcheckFileSize = d.chkDBcheckFileSize;
    chkDBcheckDate = d.chkDBcheckDate;
    cmdDBclean = d.cmdDBclean;
    cmdDBclear = d.cmdDBclear;
    cmdDBnew = d.cmdDBnew;
    pgbDB = d.pgbDB;
    lvwDBinfo = d.lvwDBinfo;
}

void SetupPages::GetDBinfo()
{
    m_database->GetDBinfo();
}

void SetupPages::GetDBinfoWhenShown()
{
    m_database->GetDBinfoWhenShown();
}

void SetupPages::cmdDBclean_Click()
{
    m_database->cmdDBclean_Click();
}

void SetupPages::cmdDBclear_Click()
{
    m_database->cmdDBclear_Click();
}

void SetupPages::cmdDBnew_Click()
{
    m_database->cmdDBnew_Click();
}

void SetupPages::WireRules()
{
    for (CheckBoxW *c : findChildren<CheckBoxW *>())
        connect(c, &CheckBoxW::Click, this, [this, c] { m_rules.Changed(c->objectName()); });
    for (ComboBoxW *c : findChildren<ComboBoxW *>()) {
        if (c != cboDate) // the date format is typed
            c->setStyle(2);
        connect(c, &ComboBoxW::Click, this, [this, c] { m_rules.Changed(c->objectName()); });
    }
    for (TextBoxW *t : findChildren<TextBoxW *>())
        if (NumericBoxRuleOf(t->objectName())
            || t->objectName().startsWith(QLatin1String("txtCompareBuffer(")))
            if (t->lineEdit())
                t->lineEdit()->installEventFilter(this);
}

bool SetupPages::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut)
        if (auto *box = qobject_cast<TextBoxW *>(watched->parent()))
            ValidateBox(box);
    return QWidget::eventFilter(watched, event);
}

void SetupPages::ValidateBox(TextBoxW *box)
{
    const QString name = box->objectName();
    if (name.startsWith(QLatin1String("txtCompareBuffer("))) {
        std::array<QString, 4> texts;
        for (qint32 i = 0; i < 4; ++i)
            texts[i] = txtCompareBuffer[i]->Text();
        ValidateCompareBuffers(texts, name.mid(17).chopped(1).toInt());
        for (qint32 i = 0; i < 4; ++i)
            if (txtCompareBuffer[i]->Text() != texts[i])
                txtCompareBuffer[i]->setText(texts[i]);
        return;
    }
    if (const NumericBoxRule *rule = NumericBoxRuleOf(name)) {
        const QString checked = ValidateNumericText(*rule, box->Text());
        if (checked != box->Text())
            box->setText(checked);
    }
}

void SetupPages::ValidateAllNumericBoxes()
{
    for (TextBoxW *t : findChildren<TextBoxW *>())
        if (NumericBoxRuleOf(t->objectName()))
            ValidateBox(t);
    for (TextBoxW *t : txtCompareBuffer)
        ValidateBox(t);
}

void SetupPages::Init_Controls()
{
    // 1: the method frames share one place (the layout stacks them).
    for (qint32 i = 0; i < 5; ++i)
        fraProp[i]->setBorderStyle(0);
    EnsureInterfaceControls();
    // 2: the file-manager entry needs no elevation; the portable edition leaves it alone.
    if (g_IsPortable) {
        chkExplorerKontext->setValue(0);
        chkExplorerKontext->setEnabled(false);
    }
    cboCompareMethod->setVisible(true); // 3
    Fill(cboCompareMethod, CompareMethodList());
    cboCompareMethod->setListIndex(CompareMethodList().preselected);
    Fill(lbSimilarPicProperties, SimilarPicPropertiesList()); // 4
    Fill(lbAudioFileProps, AudioFilePropsList()); // 5
    lbArchive->setSorted(true); // 6: the item data travels with the sorted entry
    Fill(lbArchive, ArchiveKindList());
    Fill(cboFileNameCompareMethod, FileNameCompareMethodList()); // 7
    cboFileNameCompareMethod->setListIndex(FileNameCompareMethodList().preselected);
    lbSimilarImageExtensions->setSorted(true); // 8
    for (const QString &e : PictureExtensions()) {
        lbSimilarImageExtensions->AddItem(e);
        if (PictureExtensionFirstTick(e))
            lbSimilarImageExtensions->setSelected(lbSimilarImageExtensions->NewIndex(), true);
    }
    Fill(cboSimiliarImagesAlgo, SimilarImagesAlgoList()); // 9
    cboSimiliarImagesAlgo->setListIndex(SimilarImagesAlgoList().preselected);
    Fill(cboSimilarImagesChecksumOption, SimilarImagesChecksumOptionList()); // 10
    cboSimilarImagesChecksumOption->setListIndex(0);
    Fill(cboSimilarPicturesSource, SimilarPicturesSourceList()); // 11
    cboSimilarPicturesSource->setListIndex(0);
    Fill(cboSimilarAudioAlgo, SimilarAudioAlgoList()); // 12
    cboSimilarAudioAlgo->setListIndex(SimilarAudioAlgoList().preselected);
    Init_CompareSizes(); // 13
    Init_ChecksumBits();
    for (qint32 i = 0; i < 3; ++i) { // 14
        for (const QString &unit : SizeUnitTexts())
            cboFilterGrößeTyp[i]->AddItem(unit);
        cboFilterGrößeTyp[i]->setListIndex(0);
    }
    Fill(cboContentCompare, ContentCompareList()); // 15
    cboContentCompare->setListIndex(ContentCompareList().preselected);
    Fill(cboPartialFilenameCompareMethod, PartialFilenameCompareMethodList()); // 16
    cboPartialFilenameCompareMethod->setListIndex(PartialFilenameCompareMethodList().preselected);
    Fill(cboFilterDateType, FilterDateTypeList()); // 17
    cboFilterDateType->setListIndex(0);
    for (qint32 i = 0; i < 2; ++i) // 18
        Fill(cboFilterGröße[i], FilterSizeCompareList());
    cboFilterGröße[0]->setListIndex(0); // the rule holds the second one opposite
    SetUpPageContainer(); // 19
    if (cboTheme->ListCount() == 0) // 20 (a main window's own frame comes filled)
        for (const QString &t : ThemeTexts())
            cboTheme->AddItem(t);
    if (cboToolbarFontSize && cboToolbarFontSize->ListCount() == 0) {
        for (const QString &t : ToolbarFontSizeTexts())
            cboToolbarFontSize->AddItem(t);
        cboToolbarFontSize->setListIndex(kToolbarFontSizePreselected);
    }
    for (TextBoxW *t : txtColorMode) // 21
        if (t)
            t->setText(QString::fromUtf8(kColorModeSample));
    for (const OptionEntry &e : FlipRotateList().entries) // 22
        lbFlipRotate->AddItem(e.Text() + QLatin1Char(' '));
    // Tick lists whose hidden rows would hide ticks that decide the search.
    for (ListBoxW *list : { lbSimilarPicProperties, lbFlipRotate, lbAudioFileProps })
        ShowEveryRow(list);
    UpdateFlipRotateNote();

    // Index 0 of a freshly filled list raises no change: run those rules once.
    m_rules.cboCompareMethod_Click();
    m_rules.cboFileNameCompareMethod_Click();
    m_rules.cboPartialFilenameCompareMethod_Click();
    m_rules.cboSimilarPicturesSource_Click();
    m_filters->optOrdnerInkEx_Click(optOrdnerInkEx[0]->Value() ? 0 : 1);
    chkZipSizeFilter_Click();
}

void SetupPages::SetUpPageContainer()
{
    const bool scheme = g_ColorSchemeActive;
    const QColor back = scheme ? OleColorToQColor(g_ColorSchemeBack) : QColor(Qt::white);
    for (QWidget *page : picOptionen) {
        const QSize size = page->sizeHint().expandedTo(page->minimumSizeHint());
        // The designed size in twips, width first, as the resize handling reads it.
        page->setProperty("Tag", QStringLiteral("%1|%2").arg(size.width() * 15).arg(size.height() * 15));
        page->setAutoFillBackground(true);
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, back);
        page->setPalette(pal);
    }
}

// --- similar pictures --------------------------------------------------------------------

void SetupPages::Init_CompareSizes()
{
    const DependentList l = CompareSizesFor(ItemData(QStringLiteral("cboSimiliarImagesAlgo")));
    cboSimilarImagesCompareSize->Clear();
    for (const QString &e : l.entries)
        cboSimilarImagesCompareSize->AddItem(e);
    // The choice runs the compare-size rule at once, as a user's would.
    cboSimilarImagesCompareSize->setListIndex(l.select);
    if (l.entries.size() == 2 && l.entries[0] == QLatin1String("8x8"))
        Set_PicSourceSize();
}

void SetupPages::Init_ChecksumBits()
{
    const DependentList l = ChecksumBitsFor(
        ItemData(QStringLiteral("cboSimiliarImagesAlgo")), cboSimilarImagesCompareSize->ListIndex());
    cboSimilarImagesChecksumBits->Clear();
    cboSimilarImagesChecksumBits->setEnabled(false);
    for (const QString &e : l.entries)
        cboSimilarImagesChecksumBits->AddItem(e);
    if (l.enabled)
        cboSimilarImagesChecksumBits->setEnabled(true);
    cboSimilarImagesChecksumBits->setListIndex(l.select);
}

void SetupPages::Set_PicSourceSize()
{
    if (const auto edge = PicSourceSizeFor(
            ItemData(QStringLiteral("cboSimiliarImagesAlgo")), cboSimilarImagesCompareSize->Text()))
        txtSimilarPicSourceSize->setText(*edge);
}

void SetupPages::SelectPicExtensions(bool state)
{
    for (qint32 i = 0; i < lbSimilarImageExtensions->ListCount(); ++i)
        lbSimilarImageExtensions->setSelected(i, state);
}

void SetupPages::SelectPicExtensionStandard()
{
    for (qint32 i = 0; i < lbSimilarImageExtensions->ListCount(); ++i)
        lbSimilarImageExtensions->setSelected(
            i, PictureExtensionIsStandard(lbSimilarImageExtensions->List(i)));
}

void SetupPages::lbSimilarImageExtensions_MouseUp(qint32 button, const QPoint &point)
{
    if (button == 2)
        ShowMenu(1200, lbSimilarImageExtensions->viewport()->mapToGlobal(point));
}

void SetupPages::ShowProperty(qint32 page)
{
    if (page < 0 || page > 12)
        return;
    m_OptionsNr = page;
    m_stack->setCurrentIndex(page);
    m_TipItemIndex = -2;
    DestroyTip();
}

// --- MethodPageControls ----------------------------------------------------------------

void SetupPages::IndexControls()
{
    m_controlIndex.clear();
    QHash<QString, int> seen;
    const QList<QWidget *> all = findChildren<QWidget *>();
    for (QWidget *w : all)
        ++seen[w->objectName()];
    for (QWidget *w : all)
        if (!w->objectName().isEmpty() && seen.value(w->objectName()) == 1)
            m_controlIndex.insert(w->objectName(), w);
}

QWidget *SetupPages::Control(const QString &name) const
{
    // An indexed control that went, was renamed or moved out is looked for again.
    if (const auto it = m_controlIndex.constFind(name); it != m_controlIndex.constEnd()) {
        QWidget *w = it->data();
        if (w && w->objectName() == name && isAncestorOf(w))
            return w;
    }
    return findChild<QWidget *>(name);
}

template<typename T> T *SetupPages::ControlOfType(const QString &name) const
{
    if (auto *t = qobject_cast<T *>(Control(name)))
        return t;
    return findChild<T *>(name);
}
template OptionButtonW *SetupPages::ControlOfType<OptionButtonW>(const QString &name) const;
template ListBoxW *SetupPages::ControlOfType<ListBoxW>(const QString &name) const;

bool SetupPages::IsEnabled(const QString &name) const
{
    const QWidget *w = Control(name);
    return w && !w->testAttribute(Qt::WA_ForceDisabled);
}

void SetupPages::SetEnabled(const QString &name, bool on)
{
    if (QWidget *w = Control(name))
        w->setEnabled(on);
}

void SetupPages::SetVisible(const QString &name, bool on)
{
    if (QWidget *w = Control(name))
        w->setVisible(on);
}

qint32 SetupPages::Value(const QString &name) const
{
    QWidget *w = Control(name);
    if (auto *c = qobject_cast<CheckBoxW *>(w))
        return c->Value();
    if (auto *c = qobject_cast<ComboBoxW *>(w))
        return c->ListIndex();
    if (auto *c = qobject_cast<ListBoxW *>(w))
        return c->ListIndex();
    return 0;
}

void SetupPages::SetValue(const QString &name, qint32 value)
{
    QWidget *w = Control(name);
    if (auto *c = qobject_cast<CheckBoxW *>(w))
        c->setValue(value);
    else if (auto *c = qobject_cast<ComboBoxW *>(w))
        c->setListIndex(value);
}

qint32 SetupPages::ItemData(const QString &name) const
{
    if (auto *c = qobject_cast<ComboBoxW *>(Control(name)))
        return c->currentIndex() >= 0 ? qint32(c->ItemData(c->currentIndex())) : 0;
    return 0;
}

void SetupPages::SetText(const QString &name, const QString &text)
{
    QWidget *w = Control(name);
    if (auto *t = qobject_cast<TextBoxW *>(w))
        t->setText(text);
    else if (auto *l = qobject_cast<LabelW *>(w))
        l->setCaption(text);
}

void SetupPages::SetAllTicks(const QString &list, bool on)
{
    if (auto *l = qobject_cast<ListBoxW *>(Control(list)))
        for (qint32 i = 0; i < l->ListCount(); ++i)
            l->setSelected(i, on);
}

// --- start ------------------------------------------------------------------------------

StartVerdict SetupPages::StartSearchForDups(bool showBox)
{
    // A number box still holding a bad entry (a "0" buffer) is mended first.
    ValidateAllNumericBoxes();
    StartCheckInput in;
    in.method = cboCompareMethod->ListIndex();
    for (qint32 i = 0; i < 7; ++i)
        in.criteria[i] = chkSuchKriterien[i]->Value();
    in.contentCompare = cboContentCompare->ListIndex();
    in.pictureAlgo = ItemData(QStringLiteral("cboSimiliarImagesAlgo"));
    for (qint32 i = 0; i < 4; ++i)
        if (optSourceFolderCompareMethod[i]->Value())
            in.sourceMode = i;
    in.sourceMode2Caption = optSourceFolderCompareMethod[2]->text();
    for (const SourceListRow &r : m_sourcePage->Sources().Rows())
        in.sources.append({ r.path, r.ticked, r.subfolders });
    const StartVerdict v = CheckSearchStart(in);
    if (!v.ok()) {
        if (!showBox)
            return v;
        if (v.page >= 0)
            ShowProperty(v.page);
        MsgBoxW(StartVerdictText(v), v.icon, QString());
        return v;
    }
    m_host->HideMainWindow();
    m_host->SetLaden(false);
    m_host->ShowNewResultWindow();
    return v;
}

// --- source list ---------------------------------------------------------------------------

// --- filter lists -----------------------------------------------------------------------------

} // namespace velmor
