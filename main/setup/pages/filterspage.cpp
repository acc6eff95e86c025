/*
 * Builds the setup pages for file filters and folder filters and runs their lists, commands and
 * option controls. The rows live in two SetupFilterList objects, m_fileFilters and
 * m_folderFilters; the two list views are only a picture of them. An edit changes the row list
 * first and then calls RefreshFilterViews, which redraws both views, so a view position and a row
 * position stay the same 1-based number. Loading fills the row lists from SetupState and storing
 * writes them back. Menus, tips and dialogs come through optional callbacks in m_services. The
 * constructor creates the controls, and Init_Controls fills the combo boxes afterwards.
 */
#include "main/setup/pages/filterspage.h"

#include "main/setup/pages/pagebuilder.h"
#include "search/run/setupoptions.h"
#include "main/setup/setupfolderpicker.h"
#include "main/setup/setupstate.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/oledate.h"
#include "platform/compat/tl.h"
#include "platform/globals.h"
#include "records/wildcardfilters.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/commandbuttonw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/controlnames.h"
#include "ui/runtime/controls/dtpicker.h"
#include "ui/runtime/controls/framew.h"
#include "ui/runtime/controls/listview.h"
#include "ui/runtime/controls/optionbuttonw.h"
#include "ui/runtime/controls/textboxw.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMimeData>
#include <QVBoxLayout>

#include <cmath>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

// Key codes and shift bits as the lists report them.
constexpr qint32 kVkF2 = 113, kVkDelete = 46, kVkApps = 93;

} // namespace

// One object serves two page widgets: the base class gets only filePage, while folderPage just
// receives a layout and the folder controls. Handlers are connected late, after the controls they
// touch have been created.
FiltersPage::FiltersPage(QWidget *filePage, QWidget *folderPage, Services services)
    : SetupPage(filePage, filePage)
    , m_filePage(filePage)
    , m_services(std::move(services))
{
    // Describes one of the two nearly equal pages, so that a single loop can build both. The
    // reference fields are bound to the class's own pointers, so assigning through them in the
    // loop fills the members themselves.
    struct Side
    {
        // 3 is the file page and 4 the folder page; the loop derives names, text ids, help topics
        // and frame numbers from it.
        qint32 page;
        ListView *&list;
        CheckBoxW *&sw;
        const char *swName;
        qint32 swId;
        const char *swText;
        std::array<OptionButtonW *, 2> &modes;
        const char *modeName;
        // The ids can't be computed from one another: for files the inclusive text has the higher
        // id (3532 against 3531), for folders the lower one (3511 against 3512).
        qint32 incId, excId;
        const char *inc, *exc;
        // Index into the chkOptFilter arrays: 1 for files, 0 for folders. This is the reverse of
        // m_filterSortOrder, where files are 0 and folders 1, so the two must not be mixed up.
        qint32 optIndex;
    };
    Side sides[2] = {
        { 3, lvwFiF, chkDateifilterVerwenden, "chkDateifilterVerwenden", 3525, "Dateifilter verwenden",
            optDateiInkEx, "optDateiInkEx", 3532, 3531,
            "Inklusive - Alle Dateien vergleichen, welche mit einem Filtertext übereinstimmen",
            "Exklusive - Keine Dateien vergleichen, welche mit einem Filtertext übereinstimmen", 1 },
        { 4, lvwFoF, chkOrdnerfilter, "chkOrdnerfilter", 3510, "Ordnerfilter verwenden", optOrdnerInkEx,
            "optOrdnerInkEx", 3511, 3512,
            "Inklusive - Alle Ordner durchsuchen, welche mit einem Filtertext übereinstimmen",
            "Exklusive - Keine Ordner durchsuchen, welche mit einem Filtertext übereinstimmen", 0 },
    };
    for (Side &s : sides) {
        auto *l = new QVBoxLayout(s.page == 3 ? filePage : folderPage);
        s.sw = Named(new CheckBoxW(TL(s.swId, QString::fromUtf8(s.swText))), QString::fromUtf8(s.swName));
        auto *swLine = new QHBoxLayout;
        swLine->addWidget(s.sw);
        swLine->addStretch(1);
        swLine->addWidget(
            setuppage::HelpButton(s.page == 3 ? u"filter_file.htm#list"_s : u"filter_folder.htm#list"_s));
        l->addLayout(swLine);
        s.list = Named(new ListView, s.page == 3 ? u"lvwFiF"_s : u"lvwFoF"_s);
        s.list->ColumnHeaderAdd(QString(), TL(5206, u"Filterliste:"_s), 300);
        s.list->setCheckboxes(true);
        l->addWidget(s.list, 1);
        s.modes[0] = Named(new OptionButtonW(TL(s.incId, QString::fromUtf8(s.inc))), Indexed(s.modeName, 0));
        s.modes[1] = Named(new OptionButtonW(TL(s.excId, QString::fromUtf8(s.exc))), Indexed(s.modeName, 1));
        l->addWidget(s.modes[0]);
        l->addWidget(s.modes[1]);
        s.modes[0]->setValue(true);
        auto *opts = Named(new FrameW(TL(s.page == 3 ? 3537 : 3523, u"Optionen"_s)),
            Indexed("krFrame", s.page == 3 ? 2 : 3));
        // The frame number is 2 for files and 3 for folders; 0 is used further down for the file
        // properties frame.
        krFrame[s.page == 3 ? 2 : 3] = opts;
        auto *ol = new QVBoxLayout(opts);
        const qint32 i = s.optIndex;
        chkOptFilterPlatzhalterVerwenden[i] = Named(
            new CheckBoxW(TL(s.page == 3 ? 3536 : 3521, u"Platzhalter im Filter als Text behandeln"_s)),
            Indexed("chkOptFilterPlatzhalterVerwenden", i));
        chkOptFilterGrossKleinBeachten[i] = Named(
            new CheckBoxW(
                TL(s.page == 3 ? 3535 : 3520, u"Groß- und Kleinschreibung der Filter berücksichtigen"_s)),
            Indexed("chkOptFilterGrossKleinBeachten", i));
        auto *helpLine = new QHBoxLayout;
        helpLine->addStretch(1);
        helpLine->addWidget(setuppage::HelpButton(
            s.page == 3 ? u"filter_file.htm#options"_s : u"filter_folder.htm#options"_s));
        ol->addLayout(helpLine);
        ol->addWidget(chkOptFilterPlatzhalterVerwenden[i]);
        ol->addWidget(chkOptFilterGrossKleinBeachten[i]);
        if (s.page == 4) {
            chkOptFilterOrdnerUnterordnerNichtFiltern
                = Named(new CheckBoxW(TL(3522, u"Unterordner nicht filtern"_s)),
                    u"chkOptFilterOrdnerUnterordnerNichtFiltern"_s);
            chkOptFilterOrdnerUnterordnerNichtFiltern->setEnabled(false);
            ol->addWidget(chkOptFilterOrdnerUnterordnerNichtFiltern);
        }
        l->addWidget(opts);
        // The page number is captured by value because s refers to a local array that is gone once
        // the constructor ends. The new tick goes into the row list first; lvwFilter_ItemCheck
        // then checks the pattern and may take the tick back. Only the index is passed on, as that
        // call can rebuild the view and with it the item.
        connect(s.list, &ListView::ItemCheck, this, [this, page = s.page](ListItem *item) {
            SetupFilterList &rows = page == 3 ? m_fileFilters : m_folderFilters;
            if (!m_bIgnoreItemCheck && item && item->Index() >= 1 && item->Index() <= rows.Count()) {
                rows.SetTicked(item->Index(), item->Checked());
                lvwFilter_ItemCheck(page == 4, item->Index());
            }
        });
        connect(chkOptFilterPlatzhalterVerwenden[i], &CheckBoxW::Click, this,
            [this, i] { chkOptFilterPlatzhalterVerwenden_Click(i); });
    }
    chkOrdnerfilter->setValue(1);
    for (qint32 i = 0; i < 2; ++i)
        connect(optOrdnerInkEx[i], &OptionButtonW::Click, this, [this, i] { optOrdnerInkEx_Click(i); });

    // Size and date filters below the file filters.
    auto *props = Named(new FrameW(TL(5540, u"Filter für Dateieigenschaften"_s)), Indexed("krFrame", 0));
    auto *g = new QGridLayout(props);
    chkIgnore0byteFiles
        = Named(new CheckBoxW(TL(3579, u"Dateien mit 0 Byte ignorieren"_s)), u"chkIgnore0byteFiles"_s);
    g->addWidget(chkIgnore0byteFiles, 0, 0, 1, 4);
    g->addWidget(setuppage::HelpButton(u"filter_file.htm#filesize"_s), 0, 5, Qt::AlignRight);
    chkOptFilterGröße = Named(
        new CheckBoxW(TL(3526, u"Dateien anhand Ihrer Größe ausschließen:"_s)), u"chkOptFilterGröße"_s);
    g->addWidget(chkOptFilterGröße, 1, 0, 1, 4);
    chkOptFilterGröße2 = Named(new CheckBoxW, u"chkOptFilterGröße2"_s);
    for (qint32 i = 0; i < 2; ++i) {
        cboFilterGröße[i] = Named(ComboBoxW::NewList(), Indexed("cboFilterGröße", i));
        txtFilterGröße[i] = Named(new TextBoxW, Indexed("txtFilterGröße", i));
        cboFilterGrößeTyp[i] = Named(ComboBoxW::NewList(), Indexed("cboFilterGrößeTyp", i));
        if (i == 1)
            g->addWidget(chkOptFilterGröße2, 2 + i, 0);
        g->addWidget(cboFilterGröße[i], 2 + i, 1);
        g->addWidget(txtFilterGröße[i], 2 + i, 2);
        g->addWidget(cboFilterGrößeTyp[i], 2 + i, 3);
        for (QWidget *w :
            std::initializer_list<QWidget *> { cboFilterGröße[i], txtFilterGröße[i], cboFilterGrößeTyp[i] })
            w->setEnabled(false);
    }
    chkOptFilterGröße2->setEnabled(false);
    chkFilterDate
        = Named(new CheckBoxW(TL(5539, u"Dateien anhand Ihrem Datum ausschließen:"_s)), u"chkFilterDate"_s);
    g->addWidget(chkFilterDate, 4, 0, 1, 4);
    cboFilterDateType = Named(ComboBoxW::NewList(), u"cboFilterDateType"_s);
    dtpFileDate = Named(new DTPicker, u"dtpFileDate"_s);
    // An OLE date counts days, with the time of day as the fraction, so rounding down leaves
    // midnight of the current day: 45000.75 becomes 45000.
    dtpFileDate->setValue(std::floor(OleNow()));
    cboFilterDateType->setEnabled(false);
    dtpFileDate->setEnabled(false);
    g->addWidget(cboFilterDateType, 5, 1);
    g->addWidget(dtpFileDate, 5, 2, 1, 2);
    g->setColumnStretch(4, 1);
    connect(chkOptFilterGröße, &CheckBoxW::Click, this, &FiltersPage::chkOptFilterGröße_Click);
    connect(chkOptFilterGröße2, &CheckBoxW::Click, this, &FiltersPage::chkOptFilterGröße2_Click);
    connect(chkFilterDate, &CheckBoxW::Click, this, &FiltersPage::chkFilterDate_Click);
    for (qint32 i = 0; i < 2; ++i)
        connect(cboFilterGröße[i], &ComboBoxW::Click, this, [this, i] { cboFilterGröße_Click(i); });
    // The cast relies on the QVBoxLayout that the loop installed on filePage, so this has to come
    // after the loop. The frame lands below the file filter options.
    static_cast<QVBoxLayout *>(filePage->layout())->addWidget(props);
    WireLists();
    if (g_LanguageId == 1) {
        lvwFiF->setLayoutDirection(Qt::RightToLeft);
        lvwFoF->setLayoutDirection(Qt::RightToLeft);
    }
    for (TextBoxW *box : txtFilterGröße)
        setuppage::SizeBox(box);
}

// List 1 means the file filters; any other number goes to the folder filters. The entry is copied
// because the add methods take a non-const reference, so the caller's string stays as it was. The
// row comes in ticked and its wildcards are not checked here.
void FiltersPage::AddToFilterList(qint32 list, const QString &entry)
{
    QString text = entry;
    if (list == 1)
        Filter_Add_File_to_List(text, true);
    else
        Filter_Add_Folder_to_List(text, true);
}

// Meant to run once after construction: the size units are appended without emptying their boxes,
// so a second call would list them twice.
void FiltersPage::Init_Controls()
{
    for (ComboBoxW *units : cboFilterGrößeTyp) {
        for (const QString &unit : SizeUnitTexts())
            units->AddItem(unit);
        units->setListIndex(0);
    }
    setuppage::Fill(cboFilterDateType, FilterDateTypeList());
    cboFilterDateType->setListIndex(0);
    // Both comparison boxes are filled before a choice is made in the first, because
    // cboFilterGröße_Click answers that choice by setting an index in the second, which needs its
    // entries by then.
    for (ComboBoxW *box : cboFilterGröße)
        setuppage::Fill(box, FilterSizeCompareList());
    cboFilterGröße[0]->setListIndex(0); // the rule holds the second one opposite
}

// Appends the stored rows to one list without emptying it; the caller does that. While wildcards
// are active (the box is not 1), a ticked row with a malformed pattern is kept but comes in
// unticked, and no message appears. With the box at 1 the same row stays ticked, since its text is
// not read as a pattern.
void FiltersPage::LoadRows(const SetupState &state, bool folderList)
{
    const QList<FilterListRow> &rows = folderList ? state.folderFilters : state.fileFilters;
    const CheckBoxW *asText = chkOptFilterPlatzhalterVerwenden[folderList ? 0 : 1];
    SetupFilterList &list = FilterRows(folderList);
    for (const FilterListRow &r : rows) {
        QString text = r.text;
        bool ticked = r.ticked;
        if (ticked && asText->Value() != 1 && !Filter_Check_Wildcards(text, false))
            ticked = false;
        list.Add(text, ticked);
    }
}

// Empties only the row lists. The views keep showing their former rows until RefreshFilterViews
// runs, which load does at its end.
void FiltersPage::beginLoad(const Load &)
{
    m_fileFilters.RemoveAll();
    m_folderFilters.RemoveAll();
}

// After the filter keys: a row is checked against the wildcard choice they set.
void FiltersPage::load(const SetupState &state, const Load &)
{
    // Emptied here as well, so that loading again replaces the rows instead of adding them a
    // second time.
    m_fileFilters.RemoveAll();
    LoadRows(state, false);
    m_folderFilters.RemoveAll();
    LoadRows(state, true);
    RefreshFilterViews();
}

// Writes the complete row lists, unticked rows included. The switches, modes and the size and date
// choices are not written here.
void FiltersPage::store(SetupState &state) const
{
    state.fileFilters = m_fileFilters.Rows();
    state.folderFilters = m_folderFilters.Rows();
}

// Registers the menu commands of both pages. The handlers capture this, so they must not be run
// once the page object is gone.
void FiltersPage::addCommands(MainCommandTable &table)
{
    const QString owner = u"FiltersPage"_s;
    // page: the list's page, shown first (none: the command works where it is).
    const auto add = [&](MainCommand id, std::optional<SetupPageId> page, std::function<void()> run) {
        // Adapts a plain function to the table's handler type; the menu control that triggered the
        // command is dropped, since none of these commands needs it.
        MainCommandTable::Handler handler = [run = std::move(run)](CommandBarControl *) { run(); };
        if (page)
            addOnPage(table, id, *page, owner, std::move(handler));
        else
            table.add(id, owner, std::move(handler));
    };
    const auto files = SetupPageId::FileFilters, folders = SetupPageId::FolderFilters;
    const auto anywhere = std::nullopt;
    // The wildcard commands of both menus work on the list in view.
    const auto inView = [this] { return shownPage() == PageNumber(SetupPageId::FolderFilters); };
    add(MainCommand::FileFilterAddBySelection, files, [this] { Filter_Add_by_Selection(false); });
    add(MainCommand::FileFilterAddByInput, files, [this] { Filter_Add_by_Input(false); });
    add(MainCommand::FileFilterRemoveAll, files, [this] { Filter_Remove_All(false); });
    add(MainCommand::FileFilterEdit, anywhere, [this] { Filter_Edit(false); });
    add(MainCommand::FileFilterRemoveOne, anywhere, [this] { Filter_Remove_One(false); });
    // inView() is asked when the command runs, not when it is registered. With the folder page in
    // view even this file command works on the folder rows; with some other page in view, both
    // pairs of wildcard commands work on the file rows.
    add(MainCommand::FileFilterEscapeWildcards, anywhere,
        [this, inView] { Filter_Escape_Wildcards(inView()); });
    add(MainCommand::FileFilterUnescapeWildcards, anywhere,
        [this, inView] { Filter_Unescape_Wildcards(inView()); });
    add(MainCommand::FileFilterAddStandard, anywhere, [this] { Add_Standard_Filter_To_File_List(); });
    add(MainCommand::FolderFilterAddBySelection, folders, [this] { Filter_Add_by_Selection(true); });
    add(MainCommand::FolderFilterAddByInput, folders, [this] { Filter_Add_by_Input(true); });
    add(MainCommand::FolderFilterRemoveAll, folders, [this] { Filter_Remove_All(true); });
    add(MainCommand::FolderFilterEdit, anywhere, [this] { Filter_Edit(true); });
    add(MainCommand::FolderFilterRemoveOne, anywhere, [this] { Filter_Remove_One(true); });
    add(MainCommand::FolderFilterEscapeWildcards, anywhere,
        [this, inView] { Filter_Escape_Wildcards(inView()); });
    add(MainCommand::FolderFilterUnescapeWildcards, anywhere,
        [this, inView] { Filter_Unescape_Wildcards(inView()); });
    add(MainCommand::FolderFilterAddStandard, anywhere, [this] { Add_Standard_Filter_To_Folder_List(); });
}

// Must run after both lists exist and only once, as a second run would connect the handlers twice
// and, for example, flip the sort order two times per click.
void FiltersPage::WireLists()
{
    lvwFiF->setOLEDropMode(1);
    lvwFoF->setOLEDropMode(1);
    // Without tracking, Qt reports mouse moves only while a button is held, and
    // lvwFilter_MouseMove could not keep the tips up to date.
    lvwFiF->setMouseTracking(true);
    lvwFoF->setMouseTracking(true);
    for (const bool folders : { false, true }) {
        ListView *view = folders ? lvwFoF : lvwFiF;
        connect(
            view, &ListView::ColumnClick, this, [this, folders](qint32) { lvwFilter_ColumnClick(folders); });
        connect(view, &ListView::KeyUp, this,
            [this, folders](qint32 key, qint32 shift) { lvwFilter_KeyUp(folders, key, shift); });
        connect(view, &ListView::MouseUp, this, [this, folders](qint32 button, qint32, const QPoint &p) {
            lvwFilter_MouseUp(folders, button, p);
        });
        connect(view, &ListView::MouseMove, this,
            [this, folders](qint32, qint32, const QPoint &p) { lvwFilter_MouseMove(folders, p); });
        connect(view, &ListView::OLEDragDrop, this, [this, folders](const QMimeData *data, const QPoint &) {
            lvwFilter_OLEDragDrop(folders, setuppage::DroppedPaths(data));
        });
        // Carries the clicked position over into the row list, because editing and removing go by
        // its Selected() and not by the view's selection.
        connect(view, &ListView::ItemClick, this, [this, folders](ListItem *item) {
            if (item)
                FilterRows(folders).Select(item->Index());
        });
        connect(view, &QTreeWidget::itemDoubleClicked, this, [this, folders](QTreeWidgetItem *, int column) {
            if (column == 0)
                Filter_Edit(folders);
        });
    }
}

// Without a picker service, a single static picker is used. It lives until the program ends, so
// the returned reference stays valid.
SetupFolderPicker &FiltersPage::Picker() const
{
    static SetupFolderPicker fallback;
    return m_services.picker ? m_services.picker() : fallback;
}

void FiltersPage::ShowMenu(qint32 menuId, const QPoint &globalPos)
{
    if (m_services.showMenu)
        m_services.showMenu(menuId, globalPos);
}

void FiltersPage::ShowMenuAtKey(QWidget *list, qint32 menuId)
{
    if (m_services.showMenuAtKey)
        m_services.showMenuAtKey(list, menuId);
}

// Without the callback the menu counts as not visible, so lvwFilter_MouseMove goes on to handle
// tips.
bool FiltersPage::MenuVisible() const
{
    return m_services.menuVisible && m_services.menuVisible();
}

void FiltersPage::SetTip(QWidget *list, const QString &text)
{
    if (m_services.setTip)
        m_services.setTip(list, text);
}

void FiltersPage::DestroyTip()
{
    if (m_services.destroyTip)
        m_services.destroyTip();
}

// Returns a reference because lvwFilter_MouseMove both reads and assigns through it. Both lists
// share the one index; without the service it is kept in the page itself.
qint32 &FiltersPage::TipItemIndex()
{
    return m_services.tipItemIndex ? m_services.tipItemIndex() : m_ownTipItemIndex;
}

void FiltersPage::Filter_Add_File_to_List(QString &text, bool ticked)
{
    m_fileFilters.Add(text, ticked);
    RefreshFilterViews();
}

void FiltersPage::Filter_Add_Folder_to_List(QString &text, bool ticked)
{
    m_folderFilters.Add(text, ticked);
    RefreshFilterViews();
}

// Turns a picked or dropped path into a ticked filter. Whether wildcards are treated as text
// decides how FilterTextOfPath writes it, so the result fits the option as it stands now; changing
// the option later does not rewrite the row.
void FiltersPage::Filter_Add_Path(const QString &path, bool folderList)
{
    const qint32 i = folderList ? 0 : 1;
    QString text = FilterTextOfPath(path, chkOptFilterPlatzhalterVerwenden[i]->Value() == 1);
    (folderList ? m_folderFilters : m_fileFilters).Add(text, true);
    RefreshFilterViews();
}

// Returns whether the text is a valid pattern. Loading passes false for report to stay silent;
// typing or ticking passes true, so the user learns why the text was refused.
bool FiltersPage::Filter_Check_Wildcards(const QString &text, bool report)
{
    if (FilterPatternIsValid(text))
        return true;
    if (report)
        MsgBoxW(TL(5659, u"Die Verwendung der Platzhalter im Filtertext '%1' ist ungültig!"_s, text),
            MB_ICONEXCLAMATION);
    return false;
}

// Asks until the text is usable. An answer that is empty after trimming, so also one of blanks
// only, ends without a change. A malformed pattern is reported and offered again for correction,
// unless wildcards are treated as text.
void FiltersPage::Filter_Add_by_Input(bool folderList)
{
    const QString title
        = folderList ? TL(4041, u"Neuen Ordnerfilter hinzufügen"_s) : TL(3622, u"Dateifilter hinzufügen"_s);
    const bool asText = chkOptFilterPlatzhalterVerwenden[folderList ? 0 : 1]->Value() == 1;
    QString answer;
    for (;;) {
        answer = Picker().AskText(m_services.owner, QString(), title, answer).trimmed();
        if (answer.isEmpty())
            return;
        if (asText || Filter_Check_Wildcards(answer, true))
            break;
    }
    (folderList ? m_folderFilters : m_fileFilters).Add(answer, true);
    RefreshFilterViews();
}

// Positions start at 1, so a selection of 0 or one past the last row ends the command. Giving back
// the row's present text also ends it, even when that text is malformed, because the comparison
// comes before the pattern check.
void FiltersPage::Filter_Edit(bool folderList)
{
    SetupFilterList &rows = folderList ? m_folderFilters : m_fileFilters;
    const qint32 pos = rows.Selected();
    if (pos < 1 || pos > rows.Count())
        return;
    const bool asText = chkOptFilterPlatzhalterVerwenden[folderList ? 0 : 1]->Value() == 1;
    QString answer = rows.Row(pos).text;
    for (;;) {
        answer = Picker()
                     .AskText(m_services.owner, QString(), TL(3620, u"Filter bearbeiten"_s), answer)
                     .trimmed();
        if (answer.isEmpty() || answer == rows.Row(pos).text)
            return;
        if (asText || Filter_Check_Wildcards(answer, true))
            break;
    }
    rows.SetText(pos, answer);
    RefreshFilterViews();
}

void FiltersPage::Filter_Remove_One(bool folderList)
{
    (folderList ? m_folderFilters : m_fileFilters).RemoveSelected();
    RefreshFilterViews();
}

void FiltersPage::Add_Standard_Filter_To_Folder_List()
{
    const bool asText = chkOptFilterPlatzhalterVerwenden[0]->Value() == 1;
    for (QString f : StandardFolderFilters()) {
        // Treated as text, the patterns would match nothing: the user's Trash
        // path is then given plain.
        if (asText && !f.startsWith(QLatin1Char('*')))
            f = UnescapeWildcards(f);
        m_folderFilters.Add(f, true);
    }
    RefreshFilterViews();
}

// These rows come in unticked, unlike the standard folder filters, and so need no pattern check
// here; ticking one later goes through lvwFilter_ItemCheck.
void FiltersPage::Add_Standard_Filter_To_File_List()
{
    for (QString f : StandardFileFilters())
        m_fileFilters.Add(f, false);
    RefreshFilterViews();
}

// Rebuilds both views from the row lists. Signals are blocked and m_bIgnoreItemCheck is set
// because setting the ticks would otherwise look like clicks by the user and write back into the
// rows being read. The rows are made anew, so a ListItem fetched before this call must not be used
// after it.
void FiltersPage::RefreshFilterViews()
{
    const QSignalBlocker b1(lvwFiF), b2(lvwFoF);
    m_bIgnoreItemCheck = true;
    for (auto [view, rows] :
        { std::pair { lvwFiF, &m_fileFilters }, std::pair { lvwFoF, &m_folderFilters } }) {
        view->ListItemsClear();
        for (const FilterListRow &r : rows->Rows())
            if (ListItem *item = view->ListItemAdd(0, QString(), r.text))
                item->setChecked(r.ticked);
        // The selection is restored only if it names an existing row; 0 or a position past the end
        // leaves the new view without one.
        if (rows->Selected() >= 1 && rows->Selected() <= view->ListCount())
            view->setSelectedItem(view->ListItemAt(rows->Selected()));
    }
    m_bIgnoreItemCheck = false;
}

// The subfolder option is open only in inclusive mode (index 0). Leaving that mode also clears it,
// so no tick stays behind in a disabled box.
void FiltersPage::optOrdnerInkEx_Click(qint32 index)
{
    if (index == 0) {
        chkOptFilterOrdnerUnterordnerNichtFiltern->setEnabled(true);
    } else {
        chkOptFilterOrdnerUnterordnerNichtFiltern->setEnabled(false);
        chkOptFilterOrdnerUnterordnerNichtFiltern->setValue(0);
    }
}

// Switching the size filter on opens the first row and only the checkbox of the second; that row's
// own controls wait for chkOptFilterGröße2_Click. Switching it off also clears the second
// checkbox.
void FiltersPage::chkOptFilterGröße_Click()
{
    const bool on = chkOptFilterGröße->Value() == 1;
    for (QWidget *w : std::initializer_list<QWidget *> {
             cboFilterGröße[0], txtFilterGröße[0], cboFilterGrößeTyp[0], chkOptFilterGröße2 })
        w->setEnabled(on);
    if (!on)
        chkOptFilterGröße2->setValue(0);
}

void FiltersPage::chkOptFilterGröße2_Click()
{
    const bool on = chkOptFilterGröße2->Value() == 1;
    for (QWidget *w :
        std::initializer_list<QWidget *> { cboFilterGröße[1], txtFilterGröße[1], cboFilterGrößeTyp[1] })
        w->setEnabled(on);
}

// Keeps the two comparisons opposite: index 0 in one box puts 1 in the other, and any other index
// puts 0 there. Setting the other box can raise its own Click, so m_sizeRuleRunning stops the two
// from answering each other without end.
void FiltersPage::cboFilterGröße_Click(qint32 index)
{
    if (m_sizeRuleRunning)
        return;
    m_sizeRuleRunning = true;
    const qint32 other = index == 0 ? 1 : 0;
    cboFilterGröße[other]->setListIndex(cboFilterGröße[index]->ListIndex() == 0 ? 1 : 0);
    m_sizeRuleRunning = false;
}

void FiltersPage::chkFilterDate_Click()
{
    cboFilterDateType->setEnabled(chkFilterDate->Value() == 1);
    // WA_ForceDisabled holds the box's own setting, whereas isEnabled() would also be false when
    // just a parent is disabled. The date picker therefore follows the checkbox even while the
    // whole page is disabled. The line above must run first, as it sets the attribute read here.
    dtpFileDate->setEnabled(!cboFilterDateType->testAttribute(Qt::WA_ForceDisabled));
}

// Acts only when the option is switched off, since the texts are then read as patterns again.
// UntickMalformed has finished before the first message appears; one message follows per text it
// returns, and the views are redrawn after the last.
void FiltersPage::chkOptFilterPlatzhalterVerwenden_Click(qint32 index)
{
    if (chkOptFilterPlatzhalterVerwenden[index]->Value() != 0)
        return;
    SetupFilterList &rows = index == 1 ? m_fileFilters : m_folderFilters;
    for (const QString &bad : rows.UntickMalformed())
        MsgBoxW(TL(5659, u"Die Verwendung der Platzhalter im Filtertext '%1' ist ungültig!"_s, bad),
            MB_ICONEXCLAMATION);
    RefreshFilterViews();
}

// The file list lets the user pick files too, the folder list folders only. An empty pick adds
// nothing.
void FiltersPage::Filter_Add_by_Selection(bool folderList)
{
    SetupFolderPicker::Request r;
    r.checkboxes = true;
    r.showFiles = !folderList;
    r.showUseLocalizedNames = false;
    for (const QString &p : Picker().PickPaths(m_services.owner, r))
        Filter_Add_Path(p, folderList);
}

// Like Filter_Add_by_Selection for folders, but the picker opens at startFolder and allows new
// folders to be created.
void FiltersPage::FilterAuswählenOrdner(const QString &startFolder)
{
    SetupFolderPicker::Request r;
    r.checkboxes = true;
    r.createFoldersAllowed = true;
    r.showUseLocalizedNames = false;
    r.startFolder = startFolder;
    r.showCtrlKeyInfo = false;
    for (const QString &p : Picker().PickPaths(m_services.owner, r))
        Filter_Add_Path(p, true);
}

void FiltersPage::Filter_Remove_All(bool folderList)
{
    FilterRows(folderList).RemoveAll();
    RefreshFilterViews();
}

void FiltersPage::Filter_Escape_Wildcards(bool folderList)
{
    FilterRows(folderList).EscapeAll();
    RefreshFilterViews();
}

void FiltersPage::Filter_Unescape_Wildcards(bool folderList)
{
    FilterRows(folderList).UnescapeAll();
    RefreshFilterViews();
}

// Sorts the rows rather than the view, which keeps view and row positions equal. Each list has its
// own order: from 0 a click makes it 1 and passes false to SortByText, and the next click returns
// it to 0 and passes true.
void FiltersPage::lvwFilter_ColumnClick(bool folderList)
{
    qint32 &order = m_filterSortOrder[folderList ? 1 : 0];
    order = order == 0 ? 1 : 0;
    FilterRows(folderList).SortByText(order == 0);
    RefreshFilterViews();
}

void FiltersPage::lvwFilter_KeyUp(bool folderList, qint32 keyCode, qint32 shift)
{
    SetupFilterList &rows = FilterRows(folderList);
    // F2 counts only without a shift key, while Delete works with any. The menu key opens the same
    // menus as a right click: 200 or 300 with a row selected, 900 or 1000 without one.
    if (keyCode == kVkF2 && shift == 0) {
        Filter_Edit(folderList);
    } else if (keyCode == kVkDelete) {
        Filter_Remove_One(folderList);
    } else if (keyCode == kVkApps) {
        const bool selected = rows.Selected() >= 1 && rows.Selected() <= rows.Count();
        ShowMenuAtKey(
            folderList ? lvwFoF : lvwFiF, folderList ? (selected ? 300 : 1000) : (selected ? 200 : 900));
    }
}

void FiltersPage::lvwFilter_MouseUp(bool folderList, qint32 button, const QPoint &point)
{
    if (button != 2)
        return;
    ListView *view = folderList ? lvwFoF : lvwFiF;
    const QPoint global = view->viewport()->mapToGlobal(point);
    ListItem *item = view->HitTest(point);
    if (!item) {
        ShowMenu(folderList ? 1000 : 900, global);
        return;
    }
    // The row is selected in the row list and in the view before the menu opens, because the
    // menu's commands work on Selected(). The item is not touched after ShowMenu, as a command may
    // have rebuilt the view.
    FilterRows(folderList).Select(item->Index());
    view->setSelectedItem(item);
    ShowMenu(folderList ? 300 : 200, global);
}

void FiltersPage::lvwFilter_MouseMove(bool folderList, const QPoint &point)
{
    if (MenuVisible()) {
        DestroyTip();
        return;
    }
    ListView *view = folderList ? lvwFoF : lvwFiF;
    ListItem *item = view->HitTest(point);
    if (!item) {
        // -1 stands for the free area below the rows. Moving there from row 3 sets the tip once
        // and stores -1, so further moves over the free area do not set it again. An empty list
        // gets no tip.
        if (TipItemIndex() != -1 && view->ListCount() > 0)
            SetTip(view,
                folderList
                    ? TL(5047,
                        u"Klicken Sie hier die rechte Maustaste um einen neuen Ordnerfilter hinzuzufügen%!oder klicken Sie in der Symbolleiste auf die Schaltfläche 'Ordnerfilter'."_s)
                    : TL(5049,
                        u"Klicken Sie hier die rechte Maustaste um einen neuen Dateifilter hinzuzufügen%!oder klicken Sie in der Symbolleiste auf die Schaltfläche 'Dateifilter'."_s));
        TipItemIndex() = -1;
        return;
    }
    if (TipItemIndex() != item->Index())
        SetTip(view,
            folderList ? TL(5048, u"Klicken Sie die rechte Maustaste um den Ordnerfilter zu bearbeiten."_s)
                       : TL(5050, u"Klicken Sie die rechte Maustaste um den Dateifilter zu bearbeiten."_s));
    TipItemIndex() = item->Index();
}

void FiltersPage::lvwFilter_OLEDragDrop(bool folderList, const QStringList &paths)
{
    // The full path becomes the filter, bracketed while wildcards are active.
    for (const QString &p : paths)
        Filter_Add_Path(p, folderList);
}

// Runs after the constructor's handler has stored the new tick. While wildcards are active, a
// malformed pattern is reported, the tick is taken out of the row again and the redraw removes it
// from the view. With wildcards treated as text, any filter may be ticked.
void FiltersPage::lvwFilter_ItemCheck(bool folderList, qint32 position)
{
    SetupFilterList &rows = FilterRows(folderList);
    if (m_bIgnoreItemCheck || position < 1 || position > rows.Count())
        return;
    if (chkOptFilterPlatzhalterVerwenden[folderList ? 0 : 1]->Value() == 1)
        return;
    if (Filter_Check_Wildcards(rows.Row(position).text, true))
        return;
    rows.SetTicked(position, false);
    RefreshFilterViews();
}

} // namespace velmor
