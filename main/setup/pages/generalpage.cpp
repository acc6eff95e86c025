/*
 * Builds the general settings page in code and reacts to its buttons and boxes. The constructor
 * creates the folder, log and search result groups. The theme, colour and update controls stay
 * null until EnsureInterfaceControls has either found them under the given scope or added them to
 * krFrame7, so that call has to come before FillInterfaceLists. Dialogs, the start-up state and
 * the main window are reached through the Services functions, which lets the page run without a
 * main window. Changes of theme, toolbar font and colour mode are passed on through Hooks() and
 * not applied here.
 */
#include "main/setup/pages/generalpage.h"

#include "main/setup/pages/pagebuilder.h"
#include "app/base/addonmenu.h"
#include "search/run/setupoptions.h"
#include "main/setup/setupfolderpicker.h"
#include "main/setup/setupmainwindowhooks.h"
#include "main/setup/setupstate.h"
#include "platform/compat/oledate.h"
#include "platform/compat/tl.h"
#include "platform/globals.h"
#include "platform/desktop/shellops.h"
#include "platform/desktop/sysinfo.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/commandbuttonw.h"
#include "ui/runtime/controls/controlnames.h"
#include "ui/runtime/controls/framew.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/optionbuttonw.h"
#include "ui/runtime/controls/textboxw.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmor {

using namespace Qt::StringLiterals;

using setuppage::Button;
using setuppage::Check;
using setuppage::Line;
using setuppage::NumberBox;

GeneralPage::GeneralPage(QWidget *pageWidget, Services services)
    : SetupPage(pageWidget, pageWidget)
    , m_page(pageWidget)
    , m_services(std::move(services))
{
    auto *page = new QVBoxLayout(pageWidget);
    krFrame7 = Named(new FrameW(TL(3913, u"Allgemein"_s)), Indexed("krFrame", 7));
    auto *l = new QVBoxLayout(krFrame7);
    page->addWidget(krFrame7);
    chkExplorerKontext
        = Check("chkExplorerKontext", 3557, "Velmor in das Kontextmenü des Windows Explorers integrieren");
    l->addWidget(chkExplorerKontext);
    connect(chkExplorerKontext, &CheckBoxW::Click, this, &GeneralPage::chkExplorerKontext_Click);

    // The index serves both as part of the control's name and as its key in Label1, so it must be
    // unique on the page; a repeated one would replace the earlier pointer in the map.
    auto label = [this](qint32 index, qint32 id, const char *text) {
        auto *w = Named(new LabelW, Indexed("Label1", index));
        w->setCaption(TL(id, QString::fromUtf8(text)));
        Label1[index] = w;
        return w;
    };
    l->addWidget(label(107, 5213, "Speicherort der Anwendungsdaten von Velmor"));
    txtAppDataFolder = Named(new TextBoxW, u"txtAppDataFolder"_s);
    // Locked because the box only displays the data path; the temporary folder below can be typed
    // in.
    txtAppDataFolder->setLocked(true);
    txtAppDataFolder->setText(g_DataPath);
    cmdAppDataFolderOpen = Button("cmdAppDataFolderOpen", u"↗"_s, 3609, "Ordner öffnen");
    auto *dataLine = Line({ txtAppDataFolder, cmdAppDataFolderOpen }, false);
    // The text box takes all spare width, so the button beside it keeps its own size.
    dataLine->setStretch(0, 1);
    l->addLayout(dataLine);
    l->addWidget(label(108, 5424, "Ordner zum Erstellen von temporären Dateien"));
    txtTempFolder = Named(new TextBoxW, u"txtTempFolder"_s);
    txtTempFolder->setText(g_TempPath);
    cmdSelectArchiveTempPath = Button("cmdSelectArchiveTempPath", u"..."_s, 5211, "Ordner auswählen");
    cmdOpenArchivTempPath = Button("cmdOpenArchivTempPath", u"↗"_s, 3609, "Ordner öffnen");
    auto *tempLine = Line({ txtTempFolder, cmdSelectArchiveTempPath, cmdOpenArchivTempPath }, false);
    tempLine->setStretch(0, 1);
    l->addLayout(tempLine);
    connect(cmdAppDataFolderOpen, &CommandButtonW::Click, this, &GeneralPage::cmdAppDataFolderOpen_Click);
    connect(
        cmdSelectArchiveTempPath, &CommandButtonW::Click, this, &GeneralPage::cmdSelectArchiveTempPath_Click);
    connect(cmdOpenArchivTempPath, &CommandButtonW::Click, this, &GeneralPage::cmdOpenArchivTempPath_Click);

    krFrame9 = Named(new FrameW(TL(3914, u"Protokoll"_s)), Indexed("krFrame", 9));
    chkOptProtokollEinträgeLöschen = Check("chkOptProtokollEinträgeLöschen", 3555,
        "Einträge aus der Protokolldatei löschen, wenn diese älter sind als");
    chkOptProtokollEinträgeLöschen->setValue(1);
    txtTageProtokollLöschen = NumberBox("txtTageProtokollLöschen");
    auto *days = label(109, 3558, "Tag(e)");
    auto *logLine = Line({ chkOptProtokollEinträgeLöschen, txtTageProtokollLöschen, days });
    new QVBoxLayout(krFrame9);
    // The cast holds because the line above has just installed a QVBoxLayout on the frame.
    // EnsureInterfaceControls relies on the same for krFrame7, so neither frame may get another
    // layout type.
    static_cast<QVBoxLayout *>(krFrame9->layout())->addLayout(logLine);
    page->addWidget(krFrame9);

    krFrame22 = Named(new FrameW(TL(3559, u"Suchergebnis"_s)), Indexed("krFrame", 22));
    auto *r = new QVBoxLayout(krFrame22);
    page->addWidget(krFrame22);
    r->addWidget(label(110, 4127, "Anzeigeformat Dateidatum:"));
    cboDate = Named(new ComboBoxW, u"cboDate"_s);
    cboDate->setStyle(0);
    cboDate->setMinimumContentsLength(20);
    lblDate = Named(new LabelW, u"lblDate"_s);
    lblDate->setCaption(u"-"_s);
    r->addLayout(Line({ cboDate, lblDate }));
    connect(cboDate, &ComboBoxW::Change, this, &GeneralPage::cboDate_Change);
    // Both signals lead to the same handler, so the sample in lblDate is renewed whichever of them
    // the box raises.
    connect(cboDate, &ComboBoxW::Click, this, &GeneralPage::cboDate_Change);
    r->addWidget(label(105, 670, "Externes Programm für den inhaltlichen Vergleichen von zwei Dateien:"));
    txtPrgVergleich = Named(new TextBoxW, u"txtPrgVergleich"_s);
    cmdPrgVergleich = Button("cmdPrgVergleich", u"..."_s, 5212, "Datei auswählen");
    auto *prgLine = Line({ txtPrgVergleich, cmdPrgVergleich }, false);
    prgLine->setStretch(0, 1);
    r->addLayout(prgLine);
    connect(cmdPrgVergleich, &CommandButtonW::Click, this, &GeneralPage::cmdPrgVergleich_Click);
    chkCompareWithWord
        = Check("chkCompareWithWord", 4043, "Folgende Dateitypen mit Microsoft Word vergleichen:");
    chkCompareWithWord->setValue(1);
    txtPrgVergleichWord = Named(new TextBoxW, u"txtPrgVergleichWord"_s);
    txtPrgVergleichWord->setText(u"doc,docx,rtf,txt"_s);
    r->addWidget(chkCompareWithWord);
    r->addWidget(txtPrgVergleichWord);
    chkExternalPrgOpenFolder
        = Check("chkExternalPrgOpenFolder", 3150, "Externes Programm zum Öffnen von Ordnern:");
    txtExternalPrgOpenFolder = Named(new TextBoxW, u"txtExternalPrgOpenFolder"_s);
    txtExternalPrgOpenFolder->setText(u"xdg-open \"%2\""_s);
    r->addWidget(chkExternalPrgOpenFolder);
    r->addWidget(txtExternalPrgOpenFolder);
    r->addWidget(label(111, 5261, "Externes Programm zum Öffnen von Dateien:"));
    txtExternalAppForOpenFiles = Named(new TextBoxW, u"txtExternalAppForOpenFiles"_s);
    chkExternalPrgOpenFiles
        = Check("chkExternalPrgOpenFiles", 5273, "Jede Datei mit dem externen Programm einzeln öffnen");
    r->addWidget(txtExternalAppForOpenFiles);
    r->addWidget(chkExternalPrgOpenFiles);
    page->addStretch(1);
}

QWidget *GeneralPage::Owner() const
{
    return m_services.owner ? m_services.owner : m_page;
}

// Adds or removes the context menu entry to match the box. formActivated is called first and
// without a check, so it must be set even in the portable edition; an empty std::function would
// throw.
void GeneralPage::chkExplorerKontext_Click()
{
    // The value the settings load gives at start-up acts on nothing.
    if (!m_services.formActivated() || g_IsPortable)
        return;
    SetFolderMenu(chkExplorerKontext->Value() == 1, -1);
}

// Opens the file dialog in the folder of the program entered so far. The text may be a quoted
// command: for "/opt/tool/cmp" with its quotes, the last slash is at position 10, the ten
// characters before it are a quote and /opt/tool, and the quote is then dropped.
void GeneralPage::cmdPrgVergleich_Click()
{
    const QString text = txtPrgVergleich->Text().trimmed();
    QString start;
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    // Without a slash, or with the only one at position 0 as in /cmp, start stays empty and the
    // dialog gets no start folder.
    if (!text.isEmpty() && slash > 0)
        start = text.left(slash);
    if (start.startsWith(QLatin1Char('"')))
        start.remove(0, 1);
    const QString chosen = m_services.picker().BrowseFile(Owner(), start, QString());
    // The box receives the command template made from the chosen path, not the bare path. An empty
    // choice keeps the old text.
    if (!chosen.isEmpty())
        txtPrgVergleich->setText(CompareProgramTemplate(chosen));
}

void GeneralPage::cboDate_Change()
{
    // The current time is formatted with the entered pattern, so the user sees at once what the
    // pattern yields.
    lblDate->setCaption(DateSampleText(cboDate->Text(), OleNow()));
}

// Lets the user pick the temporary folder. System variables are replaced only in the copy used as
// the start folder, so the box keeps its text as typed unless a folder is picked. A blank box
// starts at g_TempPath.
void GeneralPage::cmdSelectArchiveTempPath_Click()
{
    QString start = ReplaceSystemvariablen(txtTempFolder->Text().trimmed());
    if (start.isEmpty())
        start = g_TempPath;
    SetupFolderPicker::Request r;
    r.startFolder = start;
    r.showCtrlKeyInfo = false;
    r.showUseLocalizedNames = false;
    const QStringList chosen = m_services.picker().PickPaths(Owner(), r);
    // The picker can return several paths, but there is just one temporary folder. A cancelled
    // dialog (none) and a multiple choice (two or more) both leave the box as it was.
    if (chosen.size() == 1)
        txtTempFolder->setText(chosen.first());
}

void GeneralPage::cmdOpenArchivTempPath_Click()
{
    if (!txtTempFolder->Text().isEmpty())
        xExploreFolder(txtTempFolder->Text(), true);
}

void GeneralPage::cmdAppDataFolderOpen_Click()
{
    if (!txtAppDataFolder->Text().isEmpty())
        xExploreFolder(txtAppDataFolder->Text(), true);
}

// The service is asked on each call, so hooks that are exchanged later take effect without
// reconnecting any signal. The fallback is static because a reference to it is returned and must
// outlive the call; all pages share it.
SetupMainWindowHooks &GeneralPage::Hooks() const
{
    static SetupMainWindowHooks none;
    return m_services.hooks ? m_services.hooks() : none;
}

void GeneralPage::Init_Controls()
{
    // The file-manager entry needs no elevation; the portable edition leaves it alone.
    if (g_IsPortable) {
        // Should this raise Click, chkExplorerKontext_Click returns early on g_IsPortable, so
        // clearing the box does not touch the context menu.
        chkExplorerKontext->setValue(0);
        chkExplorerKontext->setEnabled(false);
    }
}

// Looks the controls up by object name, so the names used here must match the ones the main window
// gives its controls. findChild yields null for a name it does not find, and the lookups overwrite
// the members on each call.
void GeneralPage::EnsureInterfaceControls(const QWidget &scope)
{
    cboTheme = scope.findChild<ComboBoxW *>(u"cboTheme"_s);
    cboToolbarFontSize = scope.findChild<ComboBoxW *>(u"cboToolbarFontSize"_s);
    chkUnicodeSupport = scope.findChild<CheckBoxW *>(u"chkUnicodeSupport"_s);
    chkPrgStartVersionPruefen = scope.findChild<CheckBoxW *>(u"chkPrgStartVersionPruefen"_s);
    chkCheckForBetaVersion = scope.findChild<CheckBoxW *>(u"chkCheckForBetaVersion"_s);
    for (qint32 i = 0; i < 3; ++i)
        optColorMode[i] = scope.findChild<OptionButtonW *>(Indexed("optColorMode", i));
    for (qint32 i = 0; i < 7; ++i)
        txtColorMode[i] = scope.findChild<TextBoxW *>(Indexed("txtColorMode", i));
    // cboTheme and chkUnicodeSupport each stand for a whole group: theme, font and colours, or the
    // update boxes. A group is built only if its key control is missing. If the key control is
    // found but a sibling is not, that sibling stays null, which is why later code tests for it.
    if (cboTheme && chkUnicodeSupport)
        return;
    auto *l = static_cast<QVBoxLayout *>(krFrame7->layout());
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

    cboTheme = Named(ComboBoxW::NewList(), u"cboTheme"_s);
    cboToolbarFontSize = Named(ComboBoxW::NewList(), u"cboToolbarFontSize"_s);
    l->addLayout(Line({ cboTheme, cboToolbarFontSize }));
    connect(cboTheme, &ComboBoxW::Click, this, [this] { Hooks().ThemeChanged(cboTheme->ListIndex()); });
    connect(cboToolbarFontSize, &ComboBoxW::Click, this, [this] {
        // List position 0 reports size 8 and position 2 reports 10. No selection gives -1, which
        // would report 7, so it is skipped. ToolbarFontSizeTexts must keep its entries in step
        // with this offset.
        if (cboToolbarFontSize->ListIndex() >= 0)
            Hooks().ToolbarFontSizeChanged(cboToolbarFontSize->ListIndex() + 8);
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
        // i is captured by value, since the loop variable no longer exists when the button is
        // clicked.
        connect(optColorMode[i], &OptionButtonW::Click, this, [this, i] { Hooks().ColorModeChanged(i); });
    }
    optColorMode[0]->setValue(true);
    modeLine->addStretch(1);
    l->addLayout(modeLine);
    auto *samples = new QGridLayout;
    for (qint32 i = 0; i < 7; ++i) {
        txtColorMode[i] = Named(new TextBoxW, Indexed("txtColorMode", i));
        txtColorMode[i]->setLocked(true);
        // Four boxes to a row: box 5 lands in row 1, column 1, and box 6 ends the grid in column
        // 2.
        samples->addWidget(txtColorMode[i], i / 4, i % 4);
    }
    l->addLayout(samples);
}

// Needs EnsureInterfaceControls to have run, as cboTheme is used without a null test. The font box
// and the samples are tested, because a main window may supply the theme box without them.
void GeneralPage::FillInterfaceLists()
{
    if (cboTheme->ListCount() == 0) // a main window's own frame comes filled
        for (const QString &t : ThemeTexts())
            cboTheme->AddItem(t);
    // The preselection sits inside the check for an empty list, so a second call neither doubles
    // the entries nor resets the user's choice.
    if (cboToolbarFontSize && cboToolbarFontSize->ListCount() == 0) {
        for (const QString &t : ToolbarFontSizeTexts())
            cboToolbarFontSize->AddItem(t);
        cboToolbarFontSize->setListIndex(kToolbarFontSizePreselected);
    }
    for (TextBoxW *t : txtColorMode)
        if (t)
            t->setText(QString::fromUtf8(kColorModeSample));
}

// Writes two entries for each colour box, with side 0 holding the background and side 1 the text
// colour, both as decimal numbers. Boxes that are null are skipped and leave their entries in
// state untouched. The base class's store is not called, so no other control of this page is
// written here.
void GeneralPage::store(SetupState &state) const
{
    for (qint32 i = 0; i < qint32(txtColorMode.size()); ++i)
        if (const TextBoxW *box = txtColorMode[i]) {
            const QString name = Indexed("txtColorMode", i);
            state.SetValue(SetupState::EntryName(name, u"0"_s), QString::number(box->BackColor()));
            state.SetValue(SetupState::EntryName(name, u"1"_s), QString::number(box->ForeColor()));
        }
}

} // namespace velmor
