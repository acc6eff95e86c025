/*
 * Holds the 13 option pages in one stack and joins them through a shared command table, a page
 * switch and the rules that span pages. Construction attaches the pages, adds their commands and
 * wires the controls; Init_Controls then fills the lists and runs the first rules. After that a
 * click goes by control name to the rules, and a number box that loses the focus is checked and
 * corrected. Page changes go through ShowProperty, which keeps the page number and the stack in
 * step. A search start gathers the pages' values into one check and, if that passes, hands over to
 * the host.
 */
#include "main/setup/setuppages.h"

#include "app/base/colorscheme.h"
#include "app/ui/errorreport.h"
#include "platform/compat/msgboxhook.h"
#include "platform/globals.h"
#include "platform/gui/olecolor.h"
#include "search/run/setupoptions.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/controlnames.h"
#include "ui/runtime/controls/framew.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/listboxw.h"
#include "ui/runtime/controls/optionbuttonw.h"
#include "ui/runtime/controls/textboxw.h"

#include <QEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace velmor {

// Widgets are added in page order, so the stack index equals the page number, which ShowProperty
// relies on.
std::array<QWidget *, kSetupPageCount> SetupPages::BuildContainer()
{
    setObjectName(u"SetupPages"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scMain = Named(new QScrollArea(this), u"scMain"_s);
    scMain->setWidgetResizable(true);
    outer->addWidget(scMain);
    auto *stack = new QStackedWidget;
    // The scroll area takes ownership of the stack. Stack() gets it back from here by a static
    // cast, so no other widget type may be set in its place.
    scMain->setWidget(stack);
    std::array<QWidget *, kSetupPageCount> pages {};
    for (qint32 i = 0; i < kSetupPageCount; ++i) {
        pages[i] = Named(new QWidget, Indexed("picOptionen", i));
        stack->addWidget(pages[i]);
    }
    return pages;
}

SetupPages::SetupPages(QWidget *parent, MainCommandTable::Category commandLog)
    : QWidget(parent)
    , m_commands(commandLog)
    , m_pages { m_sourcesPage, m_filtersPage, m_methodPage, m_archivesPage, m_databasePage, m_generalPage,
        m_searchRunPage }
{
    for (SetupPage *page : m_pages)
        AttachPage(*page);
    addCommands(m_commands);
    // The preview's own page (its five lists over the one store) goes in
    // picOptionen(5): the main window puts it there when it is built.
    new QVBoxLayout(pageWidget(SetupPageId::Preview));
    pageWidget(SetupPageId::Preview)->layout()->setContentsMargins(0, 0, 0, 0);
    // Looks up the controls that exist at this moment, so the pages must have built theirs before.
    WireRules();
    InstallErrorReportReader();
}

SetupPages::~SetupPages() = default;

// The page reads m_OptionsNr at the time of the call, not a copy, so it sees switches made by
// others.
void SetupPages::AttachPage(SetupPage &page)
{
    page.setPageSwitch([this] { return m_OptionsNr; }, [this](qint32 n) { ShowProperty(n); });
}

// Gives a later page the same switch and commands as those passed to the constructor. The page
// must not be null.
void SetupPages::addPage(SetupPage *page)
{
    m_pages.append(page);
    AttachPage(*page);
    page->addCommands(m_commands);
}

QStackedWidget *SetupPages::Stack() const
{
    return static_cast<QStackedWidget *>(scMain->widget());
}

SetupListMenus::Wiring SetupPages::MenuWiring()
{
    SetupListMenus::Wiring w;
    w.owner = this;
    // Hooks and picker are looked up on each call, so they may be exchanged after the wiring is
    // handed out, but must be set by the time a menu needs them.
    w.hooks = [this]() -> SetupMainWindowHooks & { return *m_hooks; };
    w.picker = [this]() -> SetupFolderPicker & { return *m_picker; };
    // With no bar button passed, a list command brings its own page into view through showFirst.
    w.run = [this](qint32 id) { m_commands.run(MainCommand(id), nullptr); };
    w.specialFolders
        = [this]() -> const QList<SpecialFolderEntry> & { return m_sourcesPage->SpecialFolderEntries(); };
    return w;
}

SourcesPage::Services SetupPages::SourceServices()
{
    SourcesPage::Services services;
    // Assigns just the base part that the list pages share; the source page's own two services
    // follow.
    static_cast<ListPageServices &>(services) = m_menus.Services();
    services.tipText = [this] { return m_menus.TipText(); };
    services.formActivated = [this] { return m_bFormActivated; };
    return services;
}

GeneralPage::Services SetupPages::GeneralServices()
{
    GeneralPage::Services services;
    services.picker = [this]() -> SetupFolderPicker & { return *m_picker; };
    services.formActivated = [this] { return m_bFormActivated; };
    services.owner = this;
    services.hooks = [this]() -> SetupMainWindowHooks & { return *m_hooks; };
    return services;
}

SearchRunPage::Services SetupPages::SearchRunServices()
{
    SearchRunPage::Services services;
    services.picker = [this]() -> SetupFolderPicker & { return *m_picker; };
    services.sound = [this]() -> SetupSoundPlayer & { return SoundPlayer(); };
    services.owner = this;
    return services;
}

// The default player is created on first use, and not at all if m_sound is already set.
// m_defaultSound owns it, while m_sound merely points to the one in use.
SetupSoundPlayer &SetupPages::SoundPlayer()
{
    if (!m_sound) {
        m_defaultSound = NewMediaSoundPlayer();
        m_sound = m_defaultSound.get();
    }
    return *m_sound;
}

void SetupPages::addCommands(MainCommandTable &table)
{
    for (SetupPage *page : m_pages)
        page->addCommands(table);
    // Belongs to the container because it takes a path from the sources page and hands it to the
    // filters page.
    table.add(
        MainCommand::FolderAddFilter, u"SetupPages"_s, [this](CommandBarControl *) { Folder_Add_Filter(); });
}

void SetupPages::Folder_Add_Filter()
{
    SourceList &sources = m_sourcesPage->Sources();
    // The loop below reads the selected flag of the rows, so the selection has to be synchronised
    // first.
    m_sourcesPage->SyncSourceSelection();
    qint32 pos = 0;
    // Rows count from 1, which leaves 0 free for "none selected". The first selected row wins:
    // with rows 2 and 4 selected, pos is 2. Without a selection the page on show stays.
    for (qint32 i = 1; i <= sources.Count() && !pos; ++i)
        if (sources.Row(i).selected)
            pos = i;
    if (!pos)
        return;
    ShowProperty(PageNumber(SetupPageId::FolderFilters));
    m_filtersPage->FilterAuswählenOrdner(sources.Row(pos).path);
}

void SetupPages::InstallErrorReportReader()
{
    // The reader is kept outside this object and may be called after the window is gone. The
    // guarded pointer is then null and the report gets an empty list.
    QPointer<SetupPages> self(this);
    SetErrorReportSearchCriteriaReader([self]() -> QList<qint32> {
        return self ? self->m_methodPage->SearchCriteriaStates() : QList<qint32>();
    });
}

void SetupPages::WireRules()
{
    // Rules are found by object name, so renaming a control disconnects it from its rule without a
    // compile error.
    for (CheckBoxW *c : findChildren<CheckBoxW *>())
        connect(c, &CheckBoxW::Click, this, [this, c] { m_rules.Changed(c->objectName()); });
    for (ComboBoxW *c : findChildren<ComboBoxW *>()) {
        if (c != m_generalPage->cboDate) // the date format is typed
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
    // Expects the line edit to be a direct child of its TextBoxW. The event is passed on
    // afterwards, so the edit still handles its own loss of focus.
    if (event->type() == QEvent::FocusOut)
        if (auto *box = qobject_cast<TextBoxW *>(watched->parent()))
            ValidateBox(box);
    return QWidget::eventFilter(watched, event);
}

void SetupPages::ValidateBox(TextBoxW *box)
{
    const QString name = box->objectName();
    if (name.startsWith(QLatin1String("txtCompareBuffer("))) {
        std::array<TextBoxW *, 4> &boxes = m_methodPage->txtCompareBuffer;
        std::array<QString, 4> texts;
        // Reads all four texts, since a change to buffer 1 can lower buffers 0 and 2 as well.
        for (qint32 i = 0; i < 4; ++i)
            texts[i] = boxes[i]->Text();
        // The prefix up to the bracket is 17 characters long: "txtCompareBuffer(2)" leaves "2)",
        // and dropping the last character gives index 2.
        ValidateCompareBuffers(texts, name.mid(17).chopped(1).toInt());
        for (qint32 i = 0; i < 4; ++i)
            if (boxes[i]->Text() != texts[i])
                boxes[i]->setText(texts[i]);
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
    // The buffers have no entry in the rule table, so the loop above passes them by. Each call
    // mends one index; a "0" in buffer 3 becomes "32768".
    for (TextBoxW *t : m_methodPage->txtCompareBuffer)
        ValidateBox(t);
}

void SetupPages::Init_Controls()
{
    // The order is the one the rules were written against: the method's
    // lists fire them, the pages are measured before the last lists fill.
    m_generalPage->EnsureInterfaceControls(*this);
    m_generalPage->Init_Controls();
    m_methodPage->Init_Controls();
    m_archivesPage->Init_Controls();
    m_filtersPage->Init_Controls();
    SetUpPageContainer();
    m_generalPage->FillInterfaceLists();
    m_methodPage->FillTickLists();

    // Index 0 of a freshly filled list raises no change: run those rules once.
    m_rules.cboCompareMethod_Click();
    m_rules.cboFileNameCompareMethod_Click();
    m_rules.cboPartialFilenameCompareMethod_Click();
    m_rules.cboSimilarPicturesSource_Click();
    // The handler wants the index of the chosen option: 0 if the first button is on, otherwise 1.
    m_filtersPage->optOrdnerInkEx_Click(m_filtersPage->optOrdnerInkEx[0]->Value() ? 0 : 1);
    m_archivesPage->chkZipSizeFilter_Click();
}

void SetupPages::SetUpPageContainer()
{
    const bool scheme = g_ColorSchemeActive;
    const QColor back = scheme ? OleColorToQColor(g_ColorSchemeBack) : QColor(Qt::white);
    for (QWidget *page : picOptionen) {
        // Takes the larger value in each direction. A hint of 400 by 300 with a minimum of 420 by
        // 200 gives 420 by 300, and at 15 twips a pixel the tag reads "6300|4500".
        const QSize size = page->sizeHint().expandedTo(page->minimumSizeHint());
        // The designed size in twips, width first, as the resize handling reads it.
        page->setProperty("Tag", u"%1|%2"_s.arg(size.width() * 15).arg(size.height() * 15));
        // Without this the widget would not paint the window colour set in its palette below.
        page->setAutoFillBackground(true);
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, back);
        page->setPalette(pal);
    }
}

void SetupPages::ShowProperty(qint32 page)
{
    // Numbers outside 0 to 12 are ignored and leave the page on show as it is.
    if (!IsSetupPage(page))
        return;
    m_OptionsNr = page;
    Stack()->setCurrentIndex(page);
    // Puts the tip index back to its starting value and removes the tip, which belonged to a list
    // on the page being left.
    m_menus.SetTipItemIndex(-2);
    m_menus.DestroyTip();
}

// --- start ------------------------------------------------------------------------------

StartVerdict SetupPages::StartSearchForDups(bool showBox)
{
    // A number box still holding a bad entry (a "0" buffer) is mended first.
    ValidateAllNumericBoxes();
    const MethodPage &m = *m_methodPage;
    StartCheckInput in;
    in.method = m.cboCompareMethod->ListIndex();
    for (qint32 i = 0; i < 7; ++i)
        in.criteria[i] = m.chkSuchKriterien[i]->Value();
    in.contentCompare = m.cboContentCompare->ListIndex();
    // Passes the entry's item data, not its position as for the two lists above.
    in.pictureAlgo = m_controls.ItemData(u"cboSimiliarImagesAlgo"_s);
    const auto &modes = m_sourcesPage->optSourceFolderCompareMethod;
    // If no button is on, sourceMode keeps the value it was created with.
    for (qint32 i = 0; i < 4; ++i)
        if (modes[i]->Value())
            in.sourceMode = i;
    in.sourceMode2Caption = modes[2]->text();
    // Unticked rows are passed too, with their flag, so the check itself decides what they count
    // for.
    for (const SourceListRow &r : m_sourcesPage->Sources().Rows())
        in.sources.append({ r.path, r.ticked, r.subfolders });
    const StartVerdict v = CheckSearchStart(in);
    if (!v.ok()) {
        // A silent call gets the verdict alone: no page switch and no message.
        if (!showBox)
            return v;
        // The page at fault comes up before the message box, which blocks until it is closed. A
        // negative page means there is none to show.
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

} // namespace velmor
