/*
 * Lets the command line, the result window, the settings pages, the preview and the set-up pages
 * work with the main window through small adapter classes. Each adapter keeps a reference to the
 * window and passes calls on to its controls, pages and bars, so reads give the present state and
 * writes are seen by the others at once. Because of that reference an adapter must not outlive the
 * window. Closing the window and ending the program are put off with a zero timer, so that the
 * calling code can return first. The window's own search options are put together here as well.
 */
#include "main/window/frmmainhosts.h"

#include "app/base/globals.h"
#include "main/setup/logfiles.h"
#include "main/setup/startchecks.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/files/fileprimitives.h"
#include "platform/files/filequeries.h"
#include "platform/globals.h"
#include "result/view/searchsetuptexts.h"
#include "search/run/searchoptions.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/listview.h"
#include "ui/runtime/controls/textboxw.h"
#include "ui/toolkit/inputbox.h"
#include "ui/toolkit/widehelpers.h"
#include "ui/toolkit/windowhelpers.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// The first activation may come before the program's event loop runs, and an
// exit asked for then would be lost.
void ExitWhenTheLoopRuns(int code)
{
    // The application object is the timer's context, so a pending call is dropped if the
    // application goes away first.
    QTimer::singleShot(0, QCoreApplication::instance(), [code] {
        // Events can be delivered before the main loop has started, for instance by processEvents.
        // The loop level is then 0, and the function queues itself again until a loop is there to
        // be ended.
        if (QThread::currentThread()->loopLevel() > 0)
            QCoreApplication::exit(code);
        else
            ExitWhenTheLoopRuns(code);
    });
}

} // namespace

// --- CommandLine ----------------------------------------------------------------------

frmMain::CommandLine::CommandLine(frmMain &w)
    : m_w(w)
    , m_p(*w.m_pages)
{ }

// Gives the list position, which is -1 when nothing is selected. The pages were bound to a
// reference in the constructor, so they must exist before this adapter is made.
qint32 frmMain::CommandLine::method() const
{
    return m_p.method().cboCompareMethod->ListIndex();
}

void frmMain::CommandLine::setMethod(qint32 method)
{
    m_p.method().cboCompareMethod->setListIndex(method);
}

// Just the value 1 counts as ticked, so a greyed third state reads as off. The index goes straight
// into the array, and the caller has to keep it in range.
bool frmMain::CommandLine::criterion(qint32 index) const
{
    return m_p.method().chkSuchKriterien[index]->Value() == 1;
}

void frmMain::CommandLine::setCriterion(qint32 index, bool on)
{
    m_p.method().chkSuchKriterien[index]->setValue(on ? 1 : 0);
}

// Selects by place in the list, counted from 0, as do the other setters here that take a position.
void frmMain::CommandLine::setContentCompare(qint32 position)
{
    m_p.method().cboContentCompare->setListIndex(position);
}

void frmMain::CommandLine::setPartialFilenameCompareMethod(qint32 position)
{
    m_p.method().cboPartialFilenameCompareMethod->setListIndex(position);
}

void frmMain::CommandLine::setPictureAlgo(qint32 position)
{
    m_p.method().cboSimiliarImagesAlgo->setListIndex(position);
}

// Gives the number attached to the selected entry, which need not equal its position. The test
// comes first because an empty selection has no entry to ask; -1 stands for that case.
qint32 frmMain::CommandLine::pictureAlgoItemData() const
{
    const ComboBoxW *c = m_p.method().cboSimiliarImagesAlgo;
    return c->ListIndex() >= 0 ? qint32(c->ItemData(c->ListIndex())) : -1;
}

void frmMain::CommandLine::setPictureCompareSize(qint32 position)
{
    m_p.method().cboSimilarImagesCompareSize->setListIndex(position);
}

// The text is put into the box as it comes, without a check here that it is a number. The two
// audio setters below do the same.
void frmMain::CommandLine::setSimilarPicsMatchPercent(const QString &text)
{
    m_p.method().txtSimilarPicsMatchPercent->setText(text);
}

void frmMain::CommandLine::setSimilarAudioMatch(const QString &text)
{
    m_p.method().txtSimilarAudioMatch->setText(text);
}

void frmMain::CommandLine::setSimilarAudioSeconds(const QString &text)
{
    m_p.method().txtSimilarAudioSeconds->setText(text);
}

void frmMain::CommandLine::setSimilarAudioAlgo(qint32 position)
{
    m_p.method().cboSimilarAudioAlgo->setListIndex(position);
}

// Sets a flag and removes nothing itself. The result window reads it through
// ResultLink::KZ_RemoveAddedFolderFromList.
void frmMain::CommandLine::setRemoveAddedFolders()
{
    m_w.KZ_RemoveAddedFolderFromList = true;
}

// Source rows count from 1, so the loop includes Count(). The rows stay in the list and lose just
// their tick.
void frmMain::CommandLine::untickAllSources()
{
    for (qint32 i = 1; i <= m_p.sources().Sources().Count(); ++i)
        m_p.sources().Sources().SetTicked(i, false);
    // One refresh after the loop instead of one for each row.
    m_p.sources().RefreshSourceView();
}

// An empty string means that the folder can be used; otherwise the text gives the reason, in a
// form that leftOut can put in front of its own sentence.
QString frmMain::CommandLine::folderProblem(const QString &path) const
{
    const StartVerdict v = SourceFolderVerdict(path);
    return v.ok() ? QString() : StartVerdictText(v);
}

void frmMain::CommandLine::leftOut(const QString &problem)
{
    const QString line = TL(9963, u"%1 Der Ordner wird übergangen."_s, problem);
    // The bytes are a temporary that lives until the end of this statement, so the pointer from
    // constData() must not be kept for later.
    std::fprintf(stderr, "velmor: %s\n", FileNameToBytes(line).constData());
}

void frmMain::CommandLine::addFolder(const QString &path)
{
    QString description;
    m_p.sources().Folder_Add_to_List(path, description, true, true, true, false, true);
}

// Sorting and column sizing deal with the whole list, so one call after the last addFolder is
// enough.
void frmMain::CommandLine::sortAndSizeSources()
{
    m_p.sources().Folder_Sort_List();
    ListView_AutosizeColumns(m_p.sources().lvwSource, true);
}

bool frmMain::CommandLine::profileExists(const QString &path) const
{
    return xExistFile_W(path);
}

// g_ProfileFile names the new profile from the first line on, whatever comes of the load. A caller
// that wants to know whether the file is there has to ask profileExists beforehand.
void frmMain::CommandLine::loadProfile(const QString &path, bool loadMethod)
{
    g_ProfileFile = path;
    m_w.m_settings->EinstellungenLaden(path, true, loadMethod, false);
}

void frmMain::CommandLine::setProfileCaption(const QString &profileName)
{
    SetFormCaptionW(&m_w, g_AppCaption + u" - "_s + profileName, false);
}

// Starts the search as the window would, but makes a refusal visible to a script. A value in
// m_boxesSeen takes precedence over what the platform name suggests.
void frmMain::CommandLine::startSearch()
{
    // Where no one sees a box it would wait for ever: the reason goes to stderr.
    const bool boxesSeen = m_w.m_boxesSeen.value_or(PlatformShowsBoxes(QGuiApplication::platformName()));
    const StartVerdict v = m_p.StartSearchForDups(boxesSeen);
    // With boxes on screen nothing more is done here about a refusal. Without them the process
    // would otherwise stay open with no search running.
    if (!boxesSeen && !v.ok()) {
        // simplified() folds line breaks and runs of spaces into single spaces, so the message
        // takes up one line on stderr.
        std::fprintf(stderr, "velmor: %s\n", FileNameToBytes(StartVerdictText(v).simplified()).constData());
        // The code 2 tells the caller that no search was started. The exit is put off because the
        // event loop may not be running yet.
        ExitWhenTheLoopRuns(2);
    }
}

// --- ResultLink -----------------------------------------------------------------------

// The set-up pages' captions and values as they read at the time of the call.
class frmMain::ResultLink::SetupTexts final : public SearchSetupTexts
{
public:
    // Keeps a reference to the page and copies no text, so a later call sees what the user has
    // changed in between.
    explicit SetupTexts(const MethodPage &method)
        : m_method(method)
    { }
    QString cboCompareMethod(int index) const override
    {
        return m_method.cboCompareMethod ? m_method.cboCompareMethod->List(index) : QString();
    }
    QString chkSuchKriterien(int index) const override
    {
        // The range is tested before the array is read and the pointer before the control is used;
        // a failure of either gives an empty text.
        return index >= 0 && index < int(m_method.chkSuchKriterien.size())
                && m_method.chkSuchKriterien[size_t(index)]
            ? m_method.chkSuchKriterien[size_t(index)]->text()
            : QString();
    }
    QString cboContentCompare() const override { return text(m_method.cboContentCompare); }
    QString txtContentComparePercent() const override { return text(m_method.txtContentComparePercent); }
    bool txtContentComparePercentEnabled() const override
    {
        // A box that does not exist counts as disabled.
        return m_method.txtContentComparePercent && m_method.txtContentComparePercent->isEnabled();
    }
    QString cboSimiliarImagesAlgo() const override { return text(m_method.cboSimiliarImagesAlgo); }
    QString txtSimilarPicsMatchPercent() const override { return text(m_method.txtSimilarPicsMatchPercent); }
    QString cboSimilarImagesCompareSize() const override
    {
        return text(m_method.cboSimilarImagesCompareSize);
    }
    QString cboSimilarImagesChecksumBits() const override
    {
        return text(m_method.cboSimilarImagesChecksumBits);
    }
    QString txtSimilarAudioSeconds() const override { return text(m_method.txtSimilarAudioSeconds); }
    QString txtSimilarAudioMatch() const override { return text(m_method.txtSimilarAudioMatch); }
    QString cboSimilarAudioAlgo() const override { return text(m_method.cboSimilarAudioAlgo); }
    QString txtAudioSecondsDiff() const override { return text(m_method.txtAudioSecondsDiff); }

private:
    // Serves combo boxes and text boxes alike, since it needs nothing but Text(). The null test
    // sits here so that the one-line readers above can pass their pointers unchecked.
    template<typename Box> static QString text(const Box *box) { return box ? box->Text() : QString(); }
    const MethodPage &m_method;
};

frmMain::ResultLink::ResultLink(frmMain &w)
    : m_w(w)
{ }

// Defined here because SetupTexts is a complete type in this file, which deleting the held object
// requires.
frmMain::ResultLink::~ResultLink() = default;

// Makes the reader on first use and hands out the same one afterwards. While the window has no
// pages the result is null, and the next call tries again. The object stays owned by this link.
const SearchSetupTexts *frmMain::ResultLink::searchSetupTexts() const
{
    if (!m_texts && m_w.m_pages)
        m_texts = std::make_unique<SetupTexts>(m_w.m_pages->method());
    return m_texts.get();
}

bool frmMain::ResultLink::m_bLADEN() const
{
    return m_w.m_bLADEN;
}

bool frmMain::ResultLink::KZ_RemoveAddedFolderFromList() const
{
    return m_w.KZ_RemoveAddedFolderFromList;
}

qint32 frmMain::ResultLink::m_OptionsNr() const
{
    return m_w.m_OptionsNr;
}

// Takes the pages' options and adds the colours, which live in the window's own sample boxes. For
// a box that does not exist, the pair from the pages stays as it is.
SearchOptions frmMain::searchOptions() const
{
    SearchOptions options = m_pages->searchOptions();
    for (qint32 i = 0; i < 7; ++i) {
        if (!txtColorMode[i])
            continue;
        options.colorBoxes[size_t(i)]
            = { qint32(txtColorMode[i]->BackColor()), qint32(txtColorMode[i]->ForeColor()) };
    }
    return options;
}

// The result window's preview chooses viewers by page 5's lists.
PreviewExtensionLists *frmMain::ResultLink::previewExtensionLists()
{
    // Points to a member of the window, so the caller must neither delete it nor keep it longer
    // than the window.
    return &m_w.m_previewLists;
}

qint32 frmMain::ResultLink::sourceRowCount() const
{
    return m_w.m_pages->sources().Sources().Count();
}

// Rows count from 1. Row 0 or a row past the end gives false, and the order of the tests keeps
// Row() from being asked for it.
bool frmMain::ResultLink::sourceRowTicked(qint32 row) const
{
    return row >= 1 && row <= sourceRowCount() && m_w.m_pages->sources().Sources().Row(row).ticked;
}

void frmMain::ResultLink::removeSourceRow(qint32 row)
{
    SourceList &s = m_w.m_pages->sources().Sources();
    if (row < 1 || row > s.Count())
        return;
    // Folder_Remove takes no row number and is told through the selection. Clearing it first keeps
    // rows the user had selected from being included.
    s.UnmarkAll();
    s.SetSelected(row, true);
    m_w.m_pages->sources().Folder_Remove();
}

// List 0 is the folder filter; every other number goes to the file filter. The entry is copied
// because the parameter is const and the copy is what the filter page is given.
void frmMain::ResultLink::addToFilterList(qint32 list, const QString &entry)
{
    QString text = entry;
    if (list == 0)
        m_w.m_pages->filters().Filter_Add_Folder_to_List(text, true);
    else
        m_w.m_pages->filters().Filter_Add_File_to_List(text, true);
}

FileOpsHost::CompareProgram frmMain::ResultLink::compareProgram() const
{
    FileOpsHost::CompareProgram p;
    p.compareTemplate = m_w.m_pages->general().txtPrgVergleich->Text();
    return p;
}

// Bars count from 1, so the third must exist before Item(3) is asked for. With fewer bars it reads
// as hidden, and setWizardBarVisible then does nothing.
bool frmMain::ResultLink::wizardBarVisible() const
{
    return m_w.m_bars.Count() >= 3 && m_w.m_bars.Item(3)->Visible();
}

void frmMain::ResultLink::setWizardBarVisible(bool visible)
{
    if (m_w.m_bars.Count() >= 3)
        m_w.m_bars.Item(3)->setVisible(visible);
}

// A size of 0 or less means that the bars have none to offer, and 9 points are used instead.
double frmMain::ResultLink::optionFontSize() const
{
    return m_w.m_bars.FontSize() > 0 ? m_w.m_bars.FontSize() : 9.0;
}

void frmMain::ResultLink::Change_Theme(CommandBars &bars)
{
    m_w.Change_Theme(bars);
}

void frmMain::ResultLink::Log_Show_Last_Search(bool ShowEmpty)
{
    m_w.m_settingsPages->log().Log_Show_Last_Search(ShowEmpty);
}

void frmMain::ResultLink::Init_SearchResults()
{
    m_w.m_settingsPages->results().Init_SearchResults();
}

void frmMain::ResultLink::SaveTmpLog()
{
    // The namespace matters: the bare name would find this method and call it without end.
    velmor::SaveTmpLog();
}

void frmMain::ResultLink::GetDBinfo()
{
    m_w.m_pages->database().GetDBinfoWhenShown();
}

void frmMain::ResultLink::showMainWindow()
{
    // The saved place is used just for a window that is hidden. One already on screen may have
    // been moved by the user since and stays where it is.
    if (m_w.m_placeBeforeHide && !m_w.isVisible()) {
        m_w.move(*m_w.m_placeBeforeHide);
        // A move to where the widget already stands leaves the window without a place of its own.
        if (QWindow *handle = m_w.windowHandle())
            handle->setFramePosition(*m_w.m_placeBeforeHide);
    }
    // Shown before it is activated, since a hidden window cannot become the active one.
    m_w.show();
    m_w.activateWindow();
}

void frmMain::ResultLink::unloadMainWindow()
{
    // The close runs from the event loop after the caller has returned, so the window is not taken
    // down under code that is still using it. If the window is destroyed first, the timer is
    // dropped with it.
    QTimer::singleShot(0, &m_w, &QWidget::close);
}

QWidget *frmMain::ResultLink::widget() const
{
    return &m_w;
}

// --- SettingsHost ---------------------------------------------------------------------

frmMain::SettingsHost::SettingsHost(frmMain &w)
    : m_w(w)
{ }

// The opener receives the window and nothing else, so the loading flag and the report's name must
// be in place before it is called.
void frmMain::SettingsHost::OpenSavedResult(const QString &reportFileName)
{
    m_w.m_bLADEN = true;
    m_w.m_reportFileName = reportFileName;
    m_w.hide();
    if (m_w.m_resultOpener)
        m_w.m_resultOpener(m_w);
}

void frmMain::SettingsHost::ShowContextMenu(qint32 barId, const QPoint &screenPoint)
{
    CommandBar *menu = m_w.m_bars.FindContextMenu(barId);
    // Without a menu of that number, or without pages to ask about its entries, the base class
    // deals with the request.
    if (!menu || !pages) {
        SettingsPagesHost::ShowContextMenu(barId, screenPoint);
        return;
    }
    // The pages know which entries apply to the row under the pointer.
    for (const SettingsMenuEntry &e : pages->ContextMenuEntries(barId))
        if (CommandBarControl *c = menu->FindControl(0, e.id)) {
            // An entry whose id is not in the menu is passed over, and a command that the pages do
            // not mention keeps the state it had.
            c->setEnabled(e.enabled);
            c->setChecked(e.checked);
        }
    menu->ShowPopup(screenPoint);
}

// Records the page number and switches nothing itself. ResultLink::m_OptionsNr hands out the same
// number.
void frmMain::SettingsHost::ShowPage(qint32 page)
{
    // The command's tail shows it.
    m_w.m_OptionsNr = page;
}

void frmMain::SettingsHost::TickUnicodeSupport()
{
    // A box that is already ticked is left alone, so it is not set a second time for nothing.
    if (m_w.chkUnicodeSupport && m_w.chkUnicodeSupport->Value() != 1)
        m_w.chkUnicodeSupport->setValue(1);
}

bool frmMain::SettingsHost::ContextMenuVisible() const
{
    return m_w.ContextMenuVisible();
}

void frmMain::SettingsHost::SetProfileCaption(const QString &profileName)
{
    SetFormCaptionW(&m_w, g_AppCaption + u" - "_s + profileName, false);
}

// --- PreviewHost ----------------------------------------------------------------------

frmMain::PreviewHost::PreviewHost(frmMain &w)
    : m_w(w)
{ }

// Opens the preview's menu with two entries set for this one occasion. With addEnabled false,
// entry 701 is off when the menu opens and is turned on again after ShowPopup returns. An entry
// missing from the menu does not stop the other from being handled.
void frmMain::PreviewHost::showContextMenu700(const QPoint &globalPos, bool addEnabled, bool removeEnabled)
{
    CommandBar *menu = m_w.m_bars.FindContextMenu(700);
    if (!menu)
        return;
    CommandBarControl *add = menu->FindControl(0, 701, false, true);
    CommandBarControl *remove = menu->FindControl(0, 702, false, true);
    if (add)
        add->setEnabled(addEnabled);
    if (remove)
        remove->setEnabled(removeEnabled);
    menu->ShowPopup(globalPos);
    // Add and Remove are off only for the one opening that needs it.
    if (add)
        add->setEnabled(true);
    if (remove)
        remove->setEnabled(true);
}

QString frmMain::PreviewHost::inputBox(const QString &prompt, const QString &title)
{
    // A function set on the window takes the place of the dialog and supplies the answer directly.
    if (m_w.m_inputBox)
        return m_w.m_inputBox(prompt, title);
    return InputBoxWide(&m_w, prompt, title, QString(), true, false, false, false);
}

// --- SetupHooks -----------------------------------------------------------------------

frmMain::SetupHooks::SetupHooks(frmMain &w)
    : m_w(w)
{ }

// The result tells whether a menu was shown: false means that there is none with this number and
// nothing has happened.
bool frmMain::SetupHooks::ShowContextMenu(qint32 menuId, const QPoint &globalPos)
{
    CommandBar *menu = m_w.m_bars.FindContextMenu(menuId);
    if (!menu)
        return false;
    menu->ShowPopup(globalPos);
    return true;
}

bool frmMain::SetupHooks::ContextMenuVisible() const
{
    return m_w.ContextMenuVisible();
}

// The number passed in is not used. Change_Theme reads the position from cboTheme, so the list
// must already show the new choice when this is called.
void frmMain::SetupHooks::ThemeChanged(qint32)
{
    m_w.cboTheme_Click();
}

// The size arrives in points and goes straight to the bars, unlike cboToolbarFontSize_Click, which
// first has to turn a list position into points.
void frmMain::SetupHooks::ToolbarFontSizeChanged(qint32 points)
{
    m_w.m_bars.setFontSize(points);
}

// The new mode is read from the option buttons by colorMode(), so the button must be set before
// this call; the argument is ignored.
void frmMain::SetupHooks::ColorModeChanged(qint32)
{
    m_w.Init_ColorScheme();
}

} // namespace velmor
