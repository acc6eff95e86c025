// The pages' commands and context menus, the one list tip, and the small
// handlers the container forwards to the archive, general and search-run pages.
#include "main/setup/setuppages.h"

#include "main/setup/pages/archivespage.h"
#include "main/setup/pages/generalpage.h"
#include "main/setup/pages/searchrunpage.h"
#include "main/setup/pages/sourcespage.h"

#include "app/ui/errorreport.h"
#include "search/run/panel/soundplayback.h"
#include "search/run/setupoptions.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/tl.h"
#include "platform/globals.h"
#include "platform/shellops.h"
#include "platform/filequeries.h"
#include "platform/sysinfo.h"
#include "ui/toolkit/inputbox.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/listboxw.h"
#include "ui/toolkit/tooltip.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

// Key codes and shift bits as the lists report them.
constexpr qint32 kVkF2 = 113, kVkV = 86, kVkDelete = 46, kVkApps = 93;
constexpr qint32 kShiftCtrl = 2;

// The end-of-search sound through the program's media module; a file is tried for at most 3 s.
class MediaSoundPlayer final : public SetupSoundPlayer
{
public:
    // Makes the playback object on the first call, stops what it was playing and loads the file.
    // On failure error has a text to show, and false is returned.
    bool SetFileName(const QString &file, QString &error, qint32 &number) override
    {
        if (!m_player)
            m_player = CreateSoundPlayback();
        // The factory may give no playback object. The call then fails like a bad file, with
        // number 0, and the next call tries the factory again.
        if (!m_player) {
            error = TL(5627, u"Die Datei '%1' konnte nicht geladen werden."_s, file);
            number = 0;
            return false;
        }
        m_player->stop();
        if (!m_player->load(file, 3000, error, number)) {
            // A text from load() is kept because it says more. The general message only fills an
            // empty one, and number stays as load() left it.
            if (error.isEmpty())
                error = TL(5627, u"Die Datei '%1' konnte nicht geladen werden."_s, file);
            return false;
        }
        return true;
    }
    void Play() override
    {
        // Null until SetFileName has got a playback object, so Play or Stop before that does
        // nothing.
        if (m_player)
            m_player->play();
    }
    void Stop() override
    {
        if (m_player)
            m_player->stop();
    }

private:
    std::unique_ptr<SoundPlayback> m_player;
};

} // namespace

// The entries of one context menu, in display order: command id, text id, German caption and
// whether a separator goes before it. The ids here must be known to RunCommand, except 57, which
// ShowMenu turns into a sub-menu. An unknown menuId gives an empty list. Menu ids and command ids
// are separate number ranges: menu 200 has nothing to do with command 200.
QList<SetupMenuEntry> SetupContextMenuEntries(qint32 menuId)
{
    switch (menuId) {
    case 200:
        return { { 204, 3534, "Filter bearbeiten", false }, { 205, 3530, "Filter entfernen", false },
            { 202, 827, "Filter hinzufügen", true },
            { 201, 3528, "Filter per Dateiauswahl hinzufügen", false },
            { 206, 3135, "Platzhalterzeichen bei allen Filtern klammern", true },
            { 207, 3136, "Platzhalterzeichen bei allen Filtern entklammern", false },
            { 203, 4049, "Alle Filter entfernen", true } };
    case 300:
        return { { 303, 3534, "Filter bearbeiten", false }, { 304, 3530, "Filter entfernen", false },
            { 302, 827, "Filter hinzufügen", true },
            { 301, 5131, "Filter per Ordnerauswahl hinzufügen", false },
            { 305, 3135, "Platzhalterzeichen bei allen Filtern klammern", true },
            { 306, 3136, "Platzhalterzeichen bei allen Filtern entklammern", false },
            { 307, 4049, "Alle Filter entfernen", true } };
    // 900 and 1000 leave out the entries for editing or removing a single filter, so they suit a
    // list without a selected row. They share their add and remove-all commands with 200 and 300.
    case 900:
        return { { 202, 827, "Filter hinzufügen", false },
            { 201, 3528, "Filter per Dateiauswahl hinzufügen", false },
            { 208, 5580, "Standardfilter hinzufügen", true }, { 203, 4049, "Alle Filter entfernen", true } };
    case 1000:
        return { { 302, 827, "Filter hinzufügen", false },
            { 301, 5131, "Filter per Ordnerauswahl hinzufügen", false },
            { 308, 5580, "Standardfilter hinzufügen", true }, { 307, 4049, "Alle Filter entfernen", true } };
    case 400:
        return { { 401, 3608, "Ordner umbenennen", false }, { 402, 3607, "Ordner ersetzen", false },
            { 403, 3610, "Ordner entfernen", false }, { 404, 3609, "Ordner öffnen", true },
            { 405, 4041, "Neuen Ordnerfilter hinzufügen", true } };
    // Holds only removal, under an id of its own; RunCommand treats 451 just like 403.
    case 450:
        return { { 451, 3610, "Ordner entfernen", false } };
    case 800:
        return { { 50, 3605, "Neuen Ordner hinzufügen", false },
            { 51, 3606, "Neuen Ordner per Texteingabe hinzufügen", false },
            { 52, 4063, "Ordner aus der Zwischenablage hinzufügen", false },
            { 58, 5228, "Nicht vorhandene Laufwerke hinzufügen", true },
            { 57, 4128, "Spezialordner hinzufügen", false }, { 54, 4061, "Alle Ordner abwählen", true },
            { 55, 4054, "Alle Ordner entfernen", true },
            { 56, 3911, "Alle nicht vorhandenen Ordner entfernen", false } };
    // Entry 1203 has text id 0: its caption is a list of file extensions and is shown as it
    // stands, without a translation lookup.
    case 1200:
        return { { 1201, 5435, "Alle auswählen", false }, { 1202, 5436, "Alle abwählen", false },
            { 1203, 0, "BMP, GIF, JPG, JPEG, PNG, TIF, WEBP", false } };
    default:
        return {};
    }
}

// --- commands ------------------------------------------------------------------------------------

void SetupPages::addCommands(MainCommandTable &table)
{
    // 57 is absent because it only opens a sub-menu. The special folders' ids are a continuous
    // range and are added by the second loop.
    static constexpr qint32 kOwned[] = { 50, 51, 52, 54, 55, 56, 58, 59, 201, 202, 203, 204, 205, 206, 207,
        208, 301, 302, 303, 304, 305, 306, 307, 308, 401, 402, 403, 404, 405, 451, 1201, 1202, 1203 };
    // The handler captures id by value, since it runs long after this lambda's parameter is gone.
    const auto add = [&](qint32 id) {
        table.add(MainCommand(id), QStringLiteral("SetupPages"),
            [this, id](CommandBarControl *) { RunCommand(id); });
    };
    for (const qint32 id : kOwned)
        add(id);
    for (qint32 id = qint32(MainCommand::SpecialFolderAll); id <= qint32(MainCommand::SpecialFolderLast);
         ++id)
        add(id);
}

// Runs one command by its id. True means that the id is known, not that something changed:
// removing with nothing selected still returns true. Commands that add to a list or work on the
// whole of it mostly show that list's page first, so that the user sees the result.
bool SetupPages::RunCommand(qint32 id)
{
    // Skips the switch when the page is already up, so ShowProperty does not run again for
    // nothing.
    auto show = [this](qint32 page) {
        if (m_OptionsNr != page)
            ShowProperty(page);
    };
    const QString config = g_IniFile;
    switch (id) {
    case 50:
        show(0);
        Folder_Add_by_Selection();
        return true;
    case 51:
        show(0);
        Folder_Add_Text();
        return true;
    case 52:
        show(0);
        Folder_Add_Clipboard(QApplication::clipboard()->text());
        return true;
    case 54:
        show(0);
        Folder_Deselect_All();
        return true;
    case 55:
        show(0);
        Folder_Remove_All();
        return true;
    case 56:
        show(0);
        Folder_Remove_NonExist();
        return true;
    case 58:
        show(0);
        Folder_Get_Drives(true, config);
        return true;
    case 59:
        ToggleSourceGridLines(config);
        return true;
    case 201:
        show(3);
        Filter_Add_by_Selection(false);
        return true;
    case 202:
        show(3);
        Filter_Add_by_Input(false);
        return true;
    case 203:
        show(3);
        Filter_Remove_All(false);
        return true;
    case 204:
        Filter_Edit(false);
        return true;
    case 205:
        Filter_Remove_One(false);
        return true;
    // Both ids make the same call, which is not told which list is meant: the page being shown
    // decides. Switching pages here would therefore change the list that gets bracketed.
    case 206:
    case 305:
        Filter_Escape_Wildcards();
        return true;
    case 207:
    case 306:
        Filter_Unescape_Wildcards();
        return true;
    case 208:
        Add_Standard_Filter_To_File_List();
        return true;
    case 301:
        show(4);
        Filter_Add_by_Selection(true);
        return true;
    case 302:
        show(4);
        Filter_Add_by_Input(true);
        return true;
    case 303:
        Filter_Edit(true);
        return true;
    case 304:
        Filter_Remove_One(true);
        return true;
    case 307:
        show(4);
        Filter_Remove_All(true);
        return true;
    case 308:
        Add_Standard_Filter_To_Folder_List();
        return true;
    case 401:
        Folder_Replace(false);
        return true;
    case 402:
        Folder_Replace(true);
        return true;
    case 403:
    case 451:
        Folder_Remove();
        return true;
    case 404:
        Folder_Open();
        return true;
    // No page switch here: Folder_Add_Filter shows page 4 itself, and only once it has found a
    // selected source.
    case 405:
        Folder_Add_Filter();
        return true;
    case 1201:
        SelectPicExtensions(true);
        return true;
    case 1202:
        SelectPicExtensions(false);
        return true;
    case 1203:
        SelectPicExtensionStandard();
        return true;
    default:
        break;
    }
    // The special folders come after the switch because their ids form a range. 102, for example,
    // shows page 0 and is passed on unchanged as the entry to add; 200 still belongs here, while
    // 201 to 208 were taken above.
    if (id >= 100 && id <= 200) {
        show(0);
        Folder_Add_Special(id);
        return true;
    }
    return false;
}

// Opens a context menu at a global position. The main window's hooks get the first chance; when
// they return false, a plain QMenu is built from SetupContextMenuEntries, and its entries run
// through RunCommand.
void SetupPages::ShowMenu(qint32 menuId, const QPoint &globalPos)
{
    m_lastMenuId = menuId;
    m_lastMenuPos = globalPos;
    // The list tip goes first, or it could stay on top of the opening menu.
    DestroyTip();
    if (m_hooks->ShowContextMenu(menuId, globalPos))
        return;
    // Without the main window's command bars: a plain menu of the same entries.
    auto *menu = new QMenu(this);
    // popup() below returns at once, so the menu has to outlive this method and delete itself when
    // it closes. The sub-menu is its child and goes with it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const SetupMenuEntry &e : SetupContextMenuEntries(menuId)) {
        if (e.separatorBefore)
            menu->addSeparator();
        QAction *a = menu->addAction(
            e.textId ? TL(e.textId, QString::fromUtf8(e.caption)) : QString::fromUtf8(e.caption));
        // The special folders are read from the source page each time the menu opens, so the
        // sub-menu matches the current entries. The continue leaves 57 itself without a handler,
        // as it has no command.
        if (e.id == 57) {
            auto *sub = new QMenu(menu);
            for (const SpecialFolderEntry &s : m_sourcePage->SpecialFolderEntries()) {
                if (s.separator)
                    sub->addSeparator();
                QAction *entry
                    = sub->addAction(s.caption, this, [this, id = s.commandId] { RunCommand(id); });
                entry->setToolTip(s.path.isEmpty() ? s.caption : s.path);
            }
            a->setMenu(sub);
            continue;
        }
        // The id is copied into the handler, because the entry list is gone by the time the user
        // picks something.
        connect(a, &QAction::triggered, this, [this, id = e.id] { RunCommand(id); });
    }
    menu->popup(globalPos);
}

void SetupPages::ShowMenuAtKey(QWidget *list, qint32 menuId)
{
    // A third of the way into the list from its top left corner.
    const QRect r(list->mapToGlobal(QPoint(0, 0)), list->size());
    // For a list 300 wide and 90 high at (600, 300) this gives (700, 330).
    ShowMenu(menuId, QPoint(r.left() + r.width() / 3, r.top() + r.height() / 3));
}

QList<qint32> SetupPages::SearchCriteriaStates() const
{
    // One value per check box, in the array's order; the error report relies on that order, as its
    // readers tell the criteria apart by position.
    QList<qint32> states;
    for (const CheckBoxW *c : chkSuchKriterien)
        states << c->Value();
    return states;
}

void SetupPages::InstallErrorReportReader()
{
    // The reader is kept outside this object and may be called after the pages are gone. The
    // QPointer is null by then, and the reader returns an empty list.
    QPointer<SetupPages> self(this);
    SetErrorReportSearchCriteriaReader(
        [self]() -> QList<qint32> { return self ? self->SearchCriteriaStates() : QList<qint32>(); });
}

// List 1 is the file filters; any other value means the folder filters. The new filter is added
// ticked.
void SetupPages::AddToFilterList(qint32 list, const QString &entry)
{
    // The add methods get a local copy, so nothing they do to the text reaches the caller.
    QString text = entry;
    if (list == 1)
        Filter_Add_File_to_List(text, true);
    else
        Filter_Add_Folder_to_List(text, true);
}

// --- source list ----------------------------------------------------------------------------------

void SetupPages::SetTip(QWidget *list, const QString &text)
{
    // One tooltip object is made on first use and then reused, so every field is set again below;
    // otherwise a value from the previous tip would carry over.
    if (!m_ListTooltip)
        m_ListTooltip = std::make_unique<CTooltip>();
    m_ListTooltip->DelayTime = 500;
    m_ListTooltip->Icon = 0;
    m_ListTooltip->Style = 0;
    m_ListTooltip->Title.clear();
    m_ListTooltip->TipText = text;
    m_ListTooltip->Create(list, false);
    m_tipText = text;
}

void SetupPages::DestroyTip()
{
    // Only the shown tip is taken down; the object stays for the next SetTip. The text is cleared
    // in either case, so an empty m_tipText means that no tip is up.
    if (m_ListTooltip)
        m_ListTooltip->Destroy();
    m_tipText.clear();
}

// --- filter lists -----------------------------------------------------------------------------------

void SetupPages::Folder_Add_Filter()
{
    // The loop below reads the selected flags of the rows, so the list's selection has to be
    // carried over to them first.
    SyncSourceSelection();
    qint32 pos = 0;
    // Rows count from 1, which leaves 0 free for "none found". The search ends at the first hit:
    // with rows 2 and 3 selected, pos is 2.
    for (qint32 i = 1; i <= m_sourcePage->Sources().Count() && !pos; ++i)
        if (m_sourcePage->Sources().Row(i).selected)
            pos = i;
    if (!pos)
        return;
    // The folder filters' page comes up before the picker, which starts in the selected source's
    // folder. Without a selected row neither happens.
    ShowProperty(4);
    FilterAuswählenOrdner(m_sourcePage->Sources().Row(pos).path);
}

void SetupPages::WireLists()
{
    connect(lbSimilarImageExtensions, &ListBoxW::MouseUp, this,
        [this](qint32 button, qint32, const QPoint &p) { lbSimilarImageExtensions_MouseUp(button, p); });
}

// --- archive and general pages ----------------------------------------------------------------------

void SetupPages::chkScanArchives_MouseDown(qint32 button)
{
    m_archives->chkScanArchives_MouseDown(button);
}

void SetupPages::chkZipSizeFilter_Click()
{
    m_archives->chkZipSizeFilter_Click();
}

void SetupPages::cmdSelectArchiveTempPath_Click()
{
    m_general->cmdSelectArchiveTempPath_Click();
}

void SetupPages::cmdOpenArchivTempPath_Click()
{
    m_general->cmdOpenArchivTempPath_Click();
}

void SetupPages::cmdAppDataFolderOpen_Click()
{
    m_general->cmdAppDataFolderOpen_Click();
}

// Returns the player set from outside, if there is one. Otherwise it makes the default on first
// use; m_defaultSound owns that one, while m_sound only points to the player in use and never
// deletes it.
SetupSoundPlayer &SetupPages::SoundPlayer()
{
    if (!m_sound) {
        m_defaultSound = std::make_unique<MediaSoundPlayer>();
        m_sound = m_defaultSound.get();
    }
    return *m_sound;
}

void SetupPages::cmdSoundFile_Click(qint32 index)
{
    // Index 0 chooses a file, 1 plays it and 2 stops it.
    m_searchRun->cmdSoundFile_Click(index);
}

// --- picker defaults ---------------------------------------------------------------------------------

QStringList SetupFolderPicker::PickPaths(QWidget *owner, const Request &request)
{
    // Files are picked in Qt's own dialog, which allows several and returns an empty list on
    // cancel. The other request fields only matter for the folder picker below.
    if (request.showFiles) {
        return QFileDialog::getOpenFileNames(owner, QString(), request.startFolder);
    }
    FolderPickerArgs args;
    args.startFolder = request.startFolder;
    args.createFolders = request.createFoldersAllowed;
    args.ctrlKeyInfo = request.showCtrlKeyInfo;
    args.checkboxes = request.checkboxes;
    return FolderPathsPickerRequest(args);
}

std::optional<QString> SetupFolderPicker::AskRaw(QWidget *owner, const QString &defaultText)
{
    const QString answer = InputBoxWide(owner, QString(), QString(), defaultText, false);
    // An empty answer becomes nullopt, so a caller that gets a text can count on at least one
    // character.
    if (answer.isEmpty())
        return std::nullopt;
    return answer;
}

} // namespace velmor
