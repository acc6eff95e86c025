/*
 * Builds the page on which source folders and the compare method are chosen, with m_sources as the
 * master copy of the folder rows and lvwSource as their display. Edits change m_sources first, and
 * RefreshSourceView then clears and refills the view. Ticks made in the view come back through the
 * ItemCheck handler, but selection comes back only when a method copies it, so that must happen
 * before a refresh or the user's selection is lost. Mouse, keyboard and menu commands share the
 * same Folder_ methods. Menus, tips and dialogs come through the Services callbacks, which may be
 * unset. Positions in both lists count from 1 and must match.
 */
#include "main/setup/pages/sourcespage.h"

#include "main/setup/pages/pagebuilder.h"
#include "main/setup/setupfolderpicker.h"
#include "app/base/logs.h"
#include "main/setup/setupstate.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "platform/desktop/knownfolders.h"
#include "platform/desktop/shellops.h"
#include "platform/files/volumes.h"
#include "ui/runtime/commandbars/commandbars.h"
#include "ui/runtime/controls/commandbuttonw.h"
#include "ui/runtime/controls/controlnames.h"
#include "ui/runtime/controls/framew.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/listview.h"
#include "ui/runtime/controls/optionbuttonw.h"
#include "ui/toolkit/sysimagelist.h"
#include "ui/toolkit/widehelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

// The list's fixed pictures: the two column headers and the on/off
// states of the sub-folder and protection columns (9999 shows none).
constexpr qint32 kIconSubfoldersHeader = 97;
constexpr qint32 kIconProtectionHeader = 251;
constexpr qint32 kIconSubfoldersOn = 61;
constexpr qint32 kIconSubfoldersOff = 60;
constexpr qint32 kIconProtectionOn = 251;
constexpr qint32 kIconProtectionOff = 9999;

// Key codes and shift bits as the list reports them.
constexpr qint32 kVkF2 = 113, kVkV = 86, kVkDelete = 46, kVkApps = 93;
constexpr qint32 kShiftCtrl = 2;

} // namespace

// Creates the widgets from top to bottom and connects them last. List columns are numbered from 1
// in the header and click code, but from 0 in the sub-item calls and in Qt's own: sub-folders is
// column 2 and sub-item 1, protection is column 5 and sub-item 4.
SourcesPage::SourcesPage(QWidget *page, Services services)
    : SetupPage(page, page)
    , m_page(page)
    , m_services(std::move(services))
{
    auto *l = new QVBoxLayout(page);
    l->addWidget(Named(new LabelW, Indexed("Label1", 100)));
    // Relies on the label being the first entry of the layout; a widget inserted before it would
    // be cast to LabelW here.
    Label1[100] = static_cast<LabelW *>(l->itemAt(0)->widget());
    Label1[100]->setCaption(
        TL(3912, u"Welche Laufwerke oder Ordner sollen nach Duplikaten durchsucht werden?"_s));
    Label1[100]->setWordWrap(true);
    lvwSource = Named(new ListView, u"lvwSource"_s);
    lvwSource->ColumnHeaderAdd(QString(), TL(3960, u"Laufwerke / Ordner"_s), 300);
    lvwSource->ColumnHeaderAdd(QString(), u" "_s, 27, 2);
    // This column and the next have width 0: they carry the sort text and the spare text, which
    // lvwSource_MouseMove shows as the tip of column 1.
    lvwSource->ColumnHeaderAdd(QString(), u"SortCol"_s, 0);
    lvwSource->ColumnHeaderAdd(QString(), u"TTT"_s, 0);
    lvwSource->ColumnHeaderAdd(QString(), u" "_s, 27, 2);
    lvwSource->ColumnHeaderAdd(QString(), TL(5588, u"Beschreibung"_s), 150);
    lvwSource->setColumnHeaderIcon(2, kIconSubfoldersHeader);
    lvwSource->setColumnHeaderIcon(5, kIconProtectionHeader);
    lvwSource->setCheckboxes(true);
    lvwSource->setMultiSelect(true);
    l->addWidget(lvwSource, 1);
    butSourceAdd = Named(new CommandButtonW(u"+"_s), u"butSourceAdd"_s);
    butSourceAdd->setToolTip(TL(3605, u"Neuen Ordner hinzufügen"_s));
    butSourceAdd->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The release is caught in eventFilter, because a normal click signal would answer to the left
    // button only.
    butSourceAdd->installEventFilter(this);
    l->addWidget(butSourceAdd);
    // The compare-mode frame is frameW(0); krFrame(2) is the file filter's options frame.
    auto *modes = Named(new FrameW(TL(5027, u"Vergleichsmethode"_s)), Indexed("frameW", 0));
    auto *ml = new QVBoxLayout(modes);
    // Text number and German default for each option; the position in this array is the index of
    // the option button.
    const std::pair<qint32, const char *> captions[4] = {
        { 5188, "Vergleiche Dateien aus allen Quellordnern" },
        { 5100, "Vergleiche nur Dateien welche sich in dem gleichen Quellordner befinden" },
        { 5189, "Vergleiche nur Dateien aus unterschiedlichen Quellordnern" },
        { 5239, "Vergleiche nur Dateien welche sich in dem gleichen Quell- und Unterordner befinden" },
    };
    for (qint32 i = 0; i < 4; ++i) {
        optSourceFolderCompareMethod[i]
            = Named(new OptionButtonW(TL(captions[i].first, QString::fromUtf8(captions[i].second))),
                Indexed("optSourceFolderCompareMethod", i));
        ml->addWidget(optSourceFolderCompareMethod[i]);
    }
    optSourceFolderCompareMethod[0]->setValue(true);
    l->addWidget(modes);
    // A tick goes straight into the row without a refresh, so store() finds it there. The range
    // check guards against an item whose position has no row in m_sources.
    connect(lvwSource, &ListView::ItemCheck, this, [this](ListItem *item) {
        if (item && item->Index() >= 1 && item->Index() <= m_sources.Count())
            m_sources.SetTicked(item->Index(), item->Checked());
    });
    WireList();
}

void SourcesPage::WireList()
{
    lvwSource->setOLEDropMode(1);
    // Without tracking, Qt reports mouse moves only while a button is held, and the tips would not
    // follow the pointer.
    lvwSource->setMouseTracking(true);
    connect(lvwSource, &ListView::ColumnClick, this, &SourcesPage::lvwSource_ColumnClick);
    connect(lvwSource, &ListView::KeyUp, this, &SourcesPage::lvwSource_KeyUp);
    connect(lvwSource, &ListView::MouseUp, this,
        [this](qint32 button, qint32, const QPoint &p) { lvwSource_MouseUp(button, p); });
    connect(lvwSource, &ListView::MouseMove, this,
        [this](qint32, qint32, const QPoint &p) { lvwSource_MouseMove(p); });
    // The signal brings no position, so the pointer's is taken and mapped to the viewport, the
    // coordinates in which HitTest works.
    connect(lvwSource, &ListView::DblClick, this,
        [this] { lvwSource_DblClick(lvwSource->viewport()->mapFromGlobal(QCursor::pos())); });
    connect(lvwSource, &ListView::OLEDragDrop, this, [this](const QMimeData *data, const QPoint &) {
        lvwSource_OLEDragDrop(setuppage::DroppedPaths(data));
    });
    // Qt counts this column from 0, so it is the path column. lvwSource_DblClick hears the same
    // double click but acts on column 6 only, so the two do not overlap.
    connect(lvwSource, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *, int column) {
        if (column == 0)
            Folder_Replace(false);
    });
}

bool SourcesPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == butSourceAdd && event->type() == QEvent::MouseButtonRelease) {
        // Any button: single then multiple selection, then the add menu at the pointer.
        lvwSource->setMultiSelect(false);
        lvwSource->setMultiSelect(true);
        ShowMenu(800, static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
    }
    // The base class returns false, so the button still receives its own release event.
    return QObject::eventFilter(watched, event);
}

// Without a picker service, all pages share one fallback picker, created on first use.
SetupFolderPicker &SourcesPage::Picker() const
{
    static SetupFolderPicker fallback;
    return m_services.picker ? m_services.picker() : fallback;
}

// Menu 800 is opened for the list as a whole, 400 for a single selected row and 450 for several.
// Without the service nothing opens.
void SourcesPage::ShowMenu(qint32 menuId, const QPoint &globalPos)
{
    if (m_services.showMenu)
        m_services.showMenu(menuId, globalPos);
}

void SourcesPage::ShowMenuAtKey(QWidget *list, qint32 menuId)
{
    if (m_services.showMenuAtKey)
        m_services.showMenuAtKey(list, menuId);
}

bool SourcesPage::MenuVisible() const
{
    return m_services.menuVisible && m_services.menuVisible();
}

void SourcesPage::SetTip(QWidget *list, const QString &text)
{
    if (m_services.setTip)
        m_services.setTip(list, text);
}

void SourcesPage::DestroyTip()
{
    if (m_services.destroyTip)
        m_services.destroyTip();
}

QString SourcesPage::TipText() const
{
    return m_services.tipText ? m_services.tipText() : QString();
}

// Returns a reference so that callers can write the index too: either the service's own variable
// or the page's. The value -1 stands for the empty area below the rows.
qint32 &SourcesPage::TipItemIndex()
{
    return m_services.tipItemIndex ? m_services.tipItemIndex() : m_ownTipItemIndex;
}

// Adds one row and refills the view at once, without sorting. Code that adds many rows calls
// m_sources.Add directly and refreshes once at the end. The returned position can shift with the
// next sort or removal.
qint32 SourcesPage::Folder_Add_to_List(const QString &path, QString &description, bool ticked,
    bool subfolders, bool select, bool protection, bool alone)
{
    const qint32 pos = m_sources.Add(path, description, { ticked, subfolders, select, protection, alone });
    RefreshSourceView();
    return pos;
}

// Rows selected earlier stay selected, unlike the other ways of adding folders by hand, which
// unmark everything first.
void SourcesPage::Folder_Add_Clipboard(const QString &text)
{
    for (const QString &p : SourcePathsFromClipboard(text)) {
        QString description;
        m_sources.Add(p, description, {});
    }
    Folder_Sort_List();
}

void SourcesPage::Folder_Sort_List()
{
    m_sources.Sort();
    RefreshSourceView();
}

// The view's selection is copied into the rows by position before removal, since RemoveSelected
// looks at the rows and not at the view. Nothing happens when neither the view nor m_sources has a
// current row.
void SourcesPage::Folder_Remove()
{
    if (!lvwSource->SelectedItem() && m_sources.Current() == 0)
        return;
    for (qint32 i = 1; i <= lvwSource->ListCount() && i <= m_sources.Count(); ++i)
        m_sources.SetSelected(i, lvwSource->ListItemAt(i)->Selected());
    m_sources.RemoveSelected();
    RefreshSourceView();
}

void SourcesPage::Folder_Deselect_All()
{
    m_sources.DeselectAll();
    RefreshSourceView();
}

void SourcesPage::Folder_Remove_NonExist()
{
    m_sources.RemoveNonExisting();
    RefreshSourceView();
}

// Collects the special folders and shares at each call, so that m_specialEntries is filled for
// Folder_Add_Special. The FirstBib entry marks the first run: missing or "0" counts as first, and
// "1" is written before the rows are handled. The list is sorted and redrawn on that run only.
void SourcesPage::Folder_Add_SpecialDir(const QString &configFile)
{
    FolderChoiceTable special, shares;
    qint32 count = 0;
    GetWinBibs(special, count);
    GetAllSpecialFolders(special, count);
    count = 0;
    GetAdminShares(shares, count);
    const QString start = u"Start"_s, key = u"FirstBib"_s;
    const bool firstRun = ProfileGetItemWide(start, key, u"0"_s, configFile) == QLatin1String("0");
    if (firstRun)
        ProfileWriteItemWide(start, key, u"1"_s, configFile);
    QStringList leftOut;
    // The namespace prefix is needed: inside the class, the plain name would find this method
    // instead of the free function.
    m_specialEntries = velmor::Folder_Add_SpecialDir(m_sources, special, shares, firstRun, leftOut);
    for (const QString &entry : leftOut)
        LogProtokollMain(u"Spezialordner ohne Menüeintrag (höchstens 100): "_s + entry);
    if (firstRun)
        Folder_Sort_List();
}

// The first call, with FirstDrive missing or "0", writes "1" and adds the drives. Later calls
// return early unless always is true, as it is for the menu command, so drives the user removed do
// not come back by themselves.
void SourcesPage::Folder_Get_Drives(bool always, const QString &configFile)
{
    const QString start = u"Start"_s, key = u"FirstDrive"_s;
    if (ProfileGetItemWide(start, key, u"0"_s, configFile) == QLatin1String("0"))
        ProfileWriteItemWide(start, key, u"1"_s, configFile);
    else if (!always)
        return;
    // Each drive's type and label ask for its mount: the table is read once.
    const MountTableScope mounts;
    velmor::Folder_Get_Drives(m_sources, GetAllDriveString(false));
    Folder_Sort_List();
}

// Rebuilds every view row from m_sources. All existing ListItem pointers become invalid, so
// callers must keep the position and not the item, and must copy the view's selection into
// m_sources beforehand if it is to survive.
void SourcesPage::RefreshSourceView()
{
    // Keeps the setChecked calls below from reaching the ItemCheck handler and writing back into
    // m_sources while the view is only partly filled.
    const QSignalBlocker block(lvwSource);
    // Each row's icon asks for its folder's mount: the table is read once.
    const MountTableScope mounts;
    lvwSource->ListItemsClear();
    // Asked once: the style decodes its picture files on every call.
    QIcon driveIcon, folderIcon;
    if (!m_imageList) {
        driveIcon = m_page->style()->standardIcon(QStyle::SP_DriveHDIcon);
        folderIcon = m_page->style()->standardIcon(QStyle::SP_DirIcon);
    }
    qint32 i = 0;
    for (const SourceListRow &r : m_sources.Rows()) {
        // Counted before the null check, so that i stays equal to the row's position in m_sources,
        // which Current() is compared with.
        ++i;
        ListItem *item = lvwSource->ListItemAdd(0, QString(), r.path);
        if (!item)
            continue;
        item->setChecked(r.ticked);
        item->setTag(QString::number(r.kind));
        item->setSubItemTag(1, r.subfolders ? u"1"_s : u"0"_s);
        item->setSubItemIcon(1, r.subfolders ? kIconSubfoldersOn : kIconSubfoldersOff);
        item->setSubItem(2, r.sortText);
        item->setSubItem(3, r.spare);
        item->setSubItemTag(4, r.protection ? u"1"_s : u"0"_s);
        item->setSubItemIcon(4, r.protection ? kIconProtectionOn : kIconProtectionOff);
        item->setSubItem(5, r.description);
        if (m_imageList) {
            constexpr qint32 kDirectory = 16;
            QString typeName;
            const qint32 index = m_imageList->ItemIndex(r.path, true, typeName, kDirectory);
            // An index outside the picture list leaves the row without an icon.
            if (index >= 0 && index < m_imageList->himl().size())
                item->setIconPicture(m_imageList->himl().at(index));
        } else {
            // Without the system image list there are just two pictures: the drive for kind 0, the
            // folder for all other kinds.
            item->setIconPicture(r.kind == 0 ? driveIcon : folderIcon);
        }
        item->setSelected(r.selected);
        // NoUpdate moves the current row without touching the selection, which is being restored
        // row by row from the selected flags.
        if (i == m_sources.Current())
            lvwSource->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    }
    // Rows added while the window loads neither fit the columns nor scroll.
    if (m_services.formActivated && m_services.formActivated()) {
        // Counted from 0 here: the path and the description, columns 1 and 6 elsewhere.
        lvwSource->resizeColumnToContents(0);
        lvwSource->resizeColumnToContents(5);
        if (QTreeWidgetItem *current = lvwSource->currentItem())
            lvwSource->scrollToItem(current);
    }
}

// A missing SourceGridLines entry reads as "0", so the grid is off until it has been switched on
// once.
void SourcesPage::Init_Grid_Folders(const QString &configFile)
{
    lvwSource->setGridLines(
        ProfileGetItemWide(u"Allgemein"_s, u"SourceGridLines"_s, u"0"_s, configFile) == QLatin1String("1"));
    if (g_LanguageId == 1)
        lvwSource->setLayoutDirection(Qt::RightToLeft);
}

// The icons are chosen while rows are built, so the view is refilled at once. The list is asked
// again at each later refresh and must stay valid; null returns to the style's two icons.
void SourcesPage::SetSystemImageList(cVBALSysImageList *list)
{
    m_imageList = list;
    RefreshSourceView();
}

void SourcesPage::ToggleSourceGridLines(const QString &configFile)
{
    SetSourceGridLines(!lvwSource->GridLines(), configFile);
}

void SourcesPage::SetSourceGridLines(bool on, const QString &configFile)
{
    lvwSource->setGridLines(on);
    ProfileWriteItemWide(u"Allgemein"_s, u"SourceGridLines"_s, on ? u"1"_s : u"0"_s, configFile);
}

// Appends the rows to those already in m_sources, each unselected. The progress callback may be
// empty; otherwise it gets each path before its row is added.
void SourcesPage::LoadRows(
    const QList<SetupSourceRow> &rows, const std::function<void(const QString &)> &progress)
{
    for (const SetupSourceRow &r : rows) {
        if (progress)
            progress(r.path);
        QString description = r.description;
        // Rows go into the list first and the view is filled once, so a long list loads in linear time.
        m_sources.Add(r.path, description, { r.ticked, r.subfolders, false, r.protection, false });
    }
    RefreshSourceView();
    ListView_AutosizeColumns(lvwSource, true);
}

// With keepSources the current list stays as it is and the state's rows are ignored.
void SourcesPage::load(const SetupState &state, const Load &how)
{
    if (!how.keepSources)
        LoadRows(state.sources, how.progress);
}

// Replaces the state's rows completely. It reads m_sources rather than the view, which suffices
// because ticks are carried over as they happen. Selection, current row and sort text are not
// stored.
void SourcesPage::store(SetupState &state) const
{
    state.sources.clear();
    for (const SourceListRow &r : m_sources.Rows())
        state.sources.append({ r.path, r.ticked, r.subfolders, r.description, r.protection });
}

// Commands registered through addOnPage are tied to the Sources page; those registered through add
// run without that step and work on the rows already selected or current in the list.
void SourcesPage::addCommands(MainCommandTable &table)
{
    const QString owner = u"SourcesPage"_s;
    // The list's commands bring the list into view first.
    const auto onList = [&](MainCommand id, std::function<void()> run) {
        // The function is moved into the stored handler because it runs long after onList has
        // returned; capturing it by reference would leave it dangling.
        addOnPage(
            table, id, SetupPageId::Sources, owner, [run = std::move(run)](CommandBarControl *) { run(); });
    };
    onList(MainCommand::FolderAddBySelection, [this] { Folder_Add_by_Selection(); });
    onList(MainCommand::FolderAddText, [this] { Folder_Add_Text(); });
    onList(
        MainCommand::FolderAddClipboard, [this] { Folder_Add_Clipboard(QApplication::clipboard()->text()); });
    onList(MainCommand::FolderDeselectAll, [this] { Folder_Deselect_All(); });
    onList(MainCommand::FolderRemoveAll, [this] { Folder_Remove_All(); });
    onList(MainCommand::FolderRemoveNonExisting, [this] { Folder_Remove_NonExist(); });
    onList(MainCommand::FolderGetDrives, [this] { Folder_Get_Drives(true, g_IniFile); });
    // One handler per special folder; id is captured by value so that each handler keeps its own
    // number after the loop has moved on.
    for (qint32 id = qint32(MainCommand::SpecialFolderAll); id <= qint32(MainCommand::SpecialFolderLast);
         ++id)
        onList(MainCommand(id), [this, id] { Folder_Add_Special(id); });
    // The bar's check button carries the state; without one the list does.
    addOnPage(
        table, MainCommand::SourceGridLines, SetupPageId::Sources, owner, [this](CommandBarControl *control) {
            // The new state is the opposite of the button's, or of the grid's when the command
            // comes without a button. The button is set to it as well, so that bar, grid and
            // settings entry agree.
            const bool on = control ? !control->Checked() : !lvwSource->GridLines();
            if (control)
                control->setChecked(on);
            SetSourceGridLines(on, g_IniFile);
        });
    const auto add = [&](MainCommand id, std::function<void()> run) {
        table.add(id, owner, [run = std::move(run)](CommandBarControl *) { run(); });
    };
    add(MainCommand::FolderReplace, [this] { Folder_Replace(false); });
    add(MainCommand::FolderReplaceWithSubfolder, [this] { Folder_Replace(true); });
    add(MainCommand::FolderRemove, [this] { Folder_Remove(); });
    add(MainCommand::FolderRemoveFromMenu450, [this] { Folder_Remove(); });
    add(MainCommand::FolderOpen, [this] { Folder_Open(); });
}

// Copies the view's selection and current row into m_sources. Call it before reading Current() or
// the selected flags, and before a refresh. If the view has no current item, the position stored
// earlier stays.
void SourcesPage::SyncSourceSelection()
{
    for (qint32 i = 1; i <= lvwSource->ListCount() && i <= m_sources.Count(); ++i)
        m_sources.SetSelected(i, lvwSource->ListItemAt(i)->Selected());
    if (ListItem *current = static_cast<ListItem *>(lvwSource->currentItem()))
        m_sources.SetCurrent(current->Index());
}

// Clears the selection on both sides, since no refresh follows here. Called before adding, it
// leaves the new rows as the only selected ones.
void SourcesPage::Folder_Unmark_All_Items()
{
    m_sources.UnmarkAll();
    for (qint32 i = 1; i <= lvwSource->ListCount(); ++i)
        lvwSource->ListItemAt(i)->setSelected(false);
}

void SourcesPage::ResetSourceSelection()
{
    lvwSource->setMultiSelect(false);
    lvwSource->setMultiSelect(true);
    Folder_Unmark_All_Items();
}

// An empty answer returns before the unmarking, so the existing selection survives a cancelled
// dialog.
void SourcesPage::Folder_Add_by_Selection()
{
    SetupFolderPicker::Request r;
    r.checkboxes = true;
    r.showUseLocalizedNames = false;
    r.showCtrlKeyInfo = false;
    const QStringList paths = Picker().PickPaths(m_services.owner, r);
    if (paths.isEmpty())
        return;
    Folder_Unmark_All_Items();
    for (const QString &p : paths) {
        QString description;
        // The flags follow the order of Folder_Add_to_List's parameters: ticked, subfolders and
        // select are on, protection and alone are off.
        m_sources.Add(p, description, { true, true, true, false, false });
    }
    Folder_Sort_List();
}

void SourcesPage::Folder_Add_Text()
{
    const QString answer = Picker().AskText(
        m_services.owner, TL(3617, u"Bitte einen Ordner eingeben:"_s), QString(), QString());
    if (answer.isEmpty())
        return;
    // Override cursors are stacked in Qt, so each one set needs its restore; an early return added
    // between the two would leave the wait cursor showing.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Folder_Unmark_All_Items();
    QString description;
    m_sources.Add(answer, description, { true, true, true, false, true });
    Folder_Sort_List();
    QApplication::restoreOverrideCursor();
}

// Edits the current row's path, either in the folder browser (byPicker) or as text, with the
// present path as the starting value. The selection is synced first so that Current() is the row
// the user sees as current.
void SourcesPage::Folder_Replace(bool byPicker)
{
    SyncSourceSelection();
    const qint32 pos = m_sources.Current();
    if (pos < 1 || pos > m_sources.Count())
        return;
    const QString current = m_sources.Row(pos).path;
    const QString answer = byPicker
        ? Picker().BrowseFolder(TL(3613, u"Wählen Sie bitte einen Ordner aus:"_s), current)
        : Picker().AskText(m_services.owner, QString(), TL(3614, u"Ordner bearbeiten"_s), current);
    // Only a real replacement sorts and redraws, because the new path may belong at another place.
    // An answer already in the list brings a message, and an unchanged one ends quietly.
    switch (m_sources.Replace(pos, answer)) {
    case SourceList::ReplaceResult::Unchanged:
        return;
    case SourceList::ReplaceResult::Duplicate:
        MsgBoxW(TL(3615, u"Der Ordner '%1' ist schon vorhanden!"_s, answer), MB_ICONEXCLAMATION,
            TL(3616, u"HINWEIS"_s));
        return;
    case SourceList::ReplaceResult::Replaced:
        Folder_Sort_List();
        return;
    }
}

void SourcesPage::Folder_Remove_All()
{
    // Any answer other than Yes leaves the list alone.
    if (MsgBoxW(TL(5002, u"Alle Ordner aus der Liste entfernen?"_s), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_sources.RemoveAllFolders();
    RefreshSourceView();
}

void SourcesPage::Folder_Open()
{
    SyncSourceSelection();
    const qint32 pos = m_sources.Current();
    if (pos >= 1 && pos <= m_sources.Count())
        xExploreFolder(m_sources.Row(pos).path, true);
}

// Adds entries gathered by Folder_Add_SpecialDir. Number 100 adds every entry whose commandId is
// above 100, unticked and unselected; any other number adds its own entry, ticked and as the new
// selection. Sub-folders are on in both cases.
void SourcesPage::Folder_Add_Special(qint32 id)
{
    auto add = [this](const SpecialFolderEntry &e, bool all) {
        // Keeps the part of the caption before the first " = ": "Music = /data/music" gives
        // "Music". A caption without the separator is used whole.
        QString description = e.caption.section(u" = "_s, 0, 0);
        return m_sources.Add(e.path, description, { !all, true, !all, false, true });
    };
    if (id == 100) {
        for (const SpecialFolderEntry &e : m_specialEntries)
            if (e.commandId > 100)
                add(e, true);
    } else {
        for (const SpecialFolderEntry &e : m_specialEntries)
            if (e.commandId == id) {
                Folder_Unmark_All_Items();
                add(e, false);
            }
    }
    Folder_Sort_List();
}

// A click on header 1, 2 or 5 sets the tick, sub-folder or protection flag of all rows to the
// opposite of the first row's. With on, off, off the first click turns all off and the next turns
// all on.
void SourcesPage::lvwSource_ColumnClick(qint32 column)
{
    if (m_sources.Count() == 0)
        return;
    // A copy, not a reference: the loop changes row 1 first, and a reference would then give the
    // remaining rows the opposite value.
    const SourceListRow first = m_sources.Row(1);
    for (qint32 i = 1; i <= m_sources.Count(); ++i) {
        if (column == 1)
            m_sources.SetTicked(i, !first.ticked);
        else if (column == 2)
            m_sources.SetSubfolders(i, !first.subfolders);
        else if (column == 5)
            m_sources.SetProtection(i, !first.protection);
    }
    // The refresh rebuilds the view from m_sources, so the selection has to be copied there first.
    SyncSourceSelection();
    RefreshSourceView();
}

void SourcesPage::lvwSource_KeyUp(qint32 keyCode, qint32 shift)
{
    if (keyCode == kVkF2 && shift == 0) {
        Folder_Replace(false);
    } else if (keyCode == kVkV && shift == kShiftCtrl) {
        // The shift value must match exactly, so Ctrl+Shift+V does not paste.
        Folder_Add_Clipboard(QApplication::clipboard()->text());
    } else if (keyCode == kVkDelete) {
        Folder_Remove();
    } else if (keyCode == kVkApps) {
        SyncSourceSelection();
        qint32 selected = 0;
        for (const SourceListRow &r : m_sources.Rows())
            selected += r.selected ? 1 : 0;
        // No selected row opens 800, exactly one 400, two or more 450.
        ShowMenuAtKey(lvwSource, selected == 0 ? 800 : selected == 1 ? 400 : 450);
    }
}

// The left button switches the flag under the pointer in columns 2 and 5; the right button opens
// the menu that fits the row and the selection.
void SourcesPage::lvwSource_MouseUp(qint32 button, const QPoint &point)
{
    ListItem *item = lvwSource->HitTest(point);
    // Turned into a number from 1; a point beyond the last column gives -1 + 1 = 0 and so matches
    // none of the columns below.
    const qint32 column = lvwSource->header()->logicalIndexAt(point.x()) + 1;
    const QPoint global = lvwSource->viewport()->mapToGlobal(point);
    if (button == 1) {
        if (!item)
            return;
        // Taken now because RefreshSourceView deletes the item; below it only the position may be
        // used.
        const qint32 pos = item->Index();
        SyncSourceSelection();
        if (column == 2) {
            m_sources.SetSubfolders(pos, !m_sources.Row(pos).subfolders);
            RefreshSourceView();
        } else if (column == 5) {
            const bool on = !m_sources.Row(pos).protection;
            m_sources.SetProtection(pos, on);
            RefreshSourceView();
            // The explanation appears only the first time protection is switched on by a cell
            // click on this page. Switching it through the column header shows no message.
            if (on && m_ProtectionNoticeCount == 0) {
                ++m_ProtectionNoticeCount;
                MsgBoxW(TL(5634, u"Der Dateischutz für den Quellordner '%1' wurde aktiviert!"_s,
                            m_sources.Row(pos).path)
                        + u"\r\n\r\n"_s
                        + TL(5635,
                            u"Die Dateien in diesem Ordner sind jetzt geschützt und können nicht gelöscht, verschoben oder umbenannt werden."_s)
                        + u"\r\n\r\n"_s
                        + TL(5636,
                            u"Der Dateischutz kann bei Bedarf im Suchergebnis über das Menü 'Dateischutz' ausgeschaltet werden."_s),
                    MB_ICONINFORMATION, TL(5371, u"Dateischutz"_s));
            }
        }
    } else if (button == 2) {
        // A right click on the empty area drops the selection and offers the menu for the list as
        // a whole.
        if (!item) {
            ResetSourceSelection();
            ShowMenu(800, global);
            return;
        }
        if (column != 1)
            return;
        SyncSourceSelection();
        qint32 selected = 0;
        for (const SourceListRow &r : m_sources.Rows())
            selected += r.selected ? 1 : 0;
        // A right click inside a multiple selection keeps it, so that the menu's command applies
        // to all of its rows.
        if (item->Selected() && selected >= 2) {
            ShowMenu(450, global);
            return;
        }
        // Otherwise the clicked row becomes the only selected and current one. The sync comes last
        // and before the menu, because the menu's commands read the row from m_sources.
        ResetSourceSelection();
        item->setSelected(true);
        lvwSource->setCurrentItem(item);
        SyncSourceSelection();
        ShowMenu(400, global);
    }
}

// Only column 6, the description, is edited here.
void SourcesPage::lvwSource_DblClick(const QPoint &point)
{
    ListItem *item = lvwSource->HitTest(point);
    if (!item || lvwSource->header()->logicalIndexAt(point.x()) + 1 != 6)
        return;
    // The position and the old text are copied before the dialog opens, so the item itself is not
    // needed afterwards.
    const qint32 pos = item->Index();
    const QString old = m_sources.Row(pos).description;
    const std::optional<QString> answer = Picker().AskRaw(m_services.owner, old);
    // A description can be changed here, not cleared.
    if (!answer || answer->isEmpty() || *answer == old)
        return;
    SyncSourceSelection();
    m_sources.SetDescription(pos, *answer);
    RefreshSourceView();
}

// Chooses the tip by row and column. An open context menu removes the tip, so that the two do not
// overlap.
void SourcesPage::lvwSource_MouseMove(const QPoint &point)
{
    if (MenuVisible()) {
        DestroyTip();
        return;
    }
    ListItem *item = lvwSource->HitTest(point);
    if (!item) {
        // The hint is set once on entering the empty area: the index becomes -1 right after, and
        // further moves there skip this. An empty list shows no hint.
        if (TipItemIndex() != -1 && m_sources.Count() > 0)
            SetTip(lvwSource,
                TL(5045,
                    u"Klicken Sie hier die rechte Maustaste um einen neuen Ordner hinzuzufügen%!oder klicken Sie in der Symbolleiste auf die Schaltfläche 'Quellordner'."_s));
        TipItemIndex() = -1;
        return;
    }
    const SourceListRow &r = m_sources.Row(item->Index());
    QString text;
    switch (lvwSource->header()->logicalIndexAt(point.x()) + 1) {
    case 1:
        text = r.spare;
        break;
    case 2:
        text = r.subfolders ? TL(3553,
                   u"Alle Unterordner des Quellordners werden rekursiv nach Dateiduplikaten durchsucht."_s)
                            : TL(5656, u"Die Unterordner des Quellordners werden nicht durchsucht."_s);
        break;
    case 5:
        text = r.protection ? TL(5652, u"Der Dateischutz ist AKTIVIERT:"_s) + u"\r\n"_s
                + TL(5653,
                    u"Dateien innerhalb dieses Ordners können nicht gelöscht, verschoben oder umbenannt werden."_s)
                            : TL(5651, u"Der Dateischutz ist DEAKTIVIERT:"_s) + u"\r\n"_s
                + TL(5657,
                    u"Dateien innerhalb dieses Ordners können gelöscht, verschoben oder umbenannt werden."_s);
        break;
    case 6:
        text = TL(5658, u"Doppelklicken Sie auf das Infofeld, um den Inhalt zu bearbeiten."_s);
        break;
    default:
        break;
    }
    if (text.isEmpty())
        DestroyTip();
    else if (text != TipText() || TipItemIndex() != item->Index())
        SetTip(lvwSource, text);
    TipItemIndex() = item->Index();
}

// Adds dropped folders as the new selection. stat follows symbolic links, so a link to a folder is
// accepted as well. The old selection is cleared even when none of the dropped paths is a folder.
void SourcesPage::lvwSource_OLEDragDrop(const QStringList &paths)
{
    Folder_Unmark_All_Items();
    for (const QString &p : paths) {
        struct stat st; // by the name's bytes: a name that is not UTF-8 is found too
        if (::stat(FileNameToBytes(p).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue; // files and missing paths are passed over
        QString description;
        m_sources.Add(p, description, { true, true, true, false, false });
    }
    Folder_Sort_List();
}

} // namespace velmor
