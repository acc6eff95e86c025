/*
 * Connects the parts of a result window and answers the calls they make to their surroundings.
 * Commands, find box and status bar go to the CommandBars, while dialogs, cursor, clipboard and
 * captions go to the frame, and the export reads its figures from grid, view, settings and
 * counters. Nearly every part may be absent: a call then does nothing or returns false, zero or an
 * empty value, and a missing frame is replaced by a default one. Source folders are the state kept
 * here, and addSourceFolder carries each one into the context, the window state, the marking and
 * the menus.
 */
#include "result/window/windowhosts.h"

#include "app/ui/translate.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/eventpump.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/tl.h"
#include "platform/globals.h"
#include "platform/desktop/taskbarprogress.h"
#include "result/files/resultfileops.h"
#include "result/files/savedresult.h"
#include "result/marking/marking.h"
#include "result/marking/rowpaths.h"
#include "result/view/detailcells.h"
#include "result/view/resultview.h"
#include "result/window/commanddispatcher.h"
#include "result/window/commandids.h"
#include "result/window/resultwindowbusy.h"
#include "result/window/windowfactories.h"
#include "search/compare/comparesettings.h"
#include "search/compare/resultcounters.h"
#include "ui/runtime/commandbars/commandbars.h"
#include "ui/runtime/commandbars/commandbarsview.h"
#include "ui/runtime/commandbars/imagemanager.h"
#include "ui/runtime/treelist/treelistfont.h"
#include "ui/toolkit/addcontrol.h"
#include "ui/toolkit/commondialog.h"
#include "ui/toolkit/help.h"
#include "ui/toolkit/inputbox.h"
#include "ui/toolkit/widehelpers.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFont>
#include <QMenu>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kModule = u"frmDupSearch"_s;
constexpr qint32 kUndoCommand = 239;
constexpr qint32 kFindBox = 50;
constexpr qint32 kProtectedIcon = 251;
constexpr qint32 kNoIcon = 9999;

// The eight controls that receive a source folder's entries, by slot: the
// entry's base id and the base id of the "..." inside its list.
struct FolderSlot
{
    // Both bases are added to the number of the source folder, which counts from 0. Source 3 in
    // the slot of control 29 gets the entry 1703 and the "..." entry 903.
    qint32 control;
    qint32 entryBase;
    qint32 pickBase;
};
// 29 and 150 share the entry base 1700, 30 and 151 share 1800, so a click on the folder itself
// gives the same command in both places. The pick bases are all different. Each range holds a
// hundred ids, which is why the number of a folder must stay below that.
constexpr FolderSlot kFolderSlots[7] = {
    { 29, 1700, 900 },
    { 30, 1800, 1000 },
    { 150, 1700, 1100 },
    { 151, 1800, 1200 },
    { 160, 600, 1500 },
    { 152, 700, 1300 },
    { 153, 800, 1400 },
};
// The entry of a folder has the id 1600 + 1 + source. Source 99 would reach 1700, which is already
// the entry of source 0 in the slots of 29 and 150.
constexpr qint32 kProtectionMenu = 1600;

// Fixes the arguments that all folder entries have in common, so the callers differ only in type,
// id, caption and whether a click closes the list. The result can be null and is tested by the
// callers that use it.
CommandBarControl *addEntry(
    CommandBar *list, qint32 type, qint32 id, const QString &caption, bool closeOnClick)
{
    return AddControl(list, type, id, caption, kNoIcon, false, QString(), 0, u"Controls"_s, true, 0, nullptr,
        true, true, false, closeOnClick);
}

} // namespace

// --- ResultWindowFrame defaults --------------------------------------------------------------

void ResultWindowFrame::setWaitCursor(bool on)
{
    // Override cursors need a QApplication. In a process with only a core application, or with
    // none, the call does nothing.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // Qt keeps override cursors on a stack, so each call with true needs one with false. A surplus
    // call with false finds no override cursor and has no effect.
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void ResultWindowFrame::DoEvents()
{
    // The parts call it at their poll points: the pump keeps the pace.
    EventPump::doEvents();
}

QPixmap ResultWindowFrame::icon(int id, int size) const
{
    return ImageManager::instance().picture(id, size);
}

std::optional<QString> ResultWindowFrame::InputBoxWide(const QString &prompt, const QString &title,
    const QString &defaultText, bool fileNameCheck, bool numbersOnly)
{
    // The velmor:: prefix picks the free function, as the plain name would find this member first.
    const QString answer
        = velmor::InputBoxWide(owner(), prompt, title, defaultText, true, fileNameCheck, false, numbersOnly);
    // An empty answer counts as no answer, so a caller cannot tell a cancelled box from one
    // confirmed without text.
    if (answer.isEmpty())
        return std::nullopt;
    return answer;
}

QString ResultWindowFrame::SelectSingleFolder(const FolderPickerArgs &args)
{
    return FolderPickerRequest(args);
}

int ResultWindowFrame::MsgBoxW(const QString &prompt, int style, const QString &title)
{
    // Without velmor:: the name would resolve to this member with the same arguments, and the call
    // would never end. The same holds for the clipboard and help calls below.
    return velmor::MsgBoxW(prompt, style, title);
}

bool ResultWindowFrame::VBChooseFont(TreeListFont &font)
{
    QFont chosen(font.name);
    // QFont accepts only point sizes above zero. A font without a size keeps the default size of
    // QFont as the starting choice.
    if (font.size > 0)
        chosen.setPointSizeF(font.size);
    chosen.setBold(font.bold);
    chosen.setItalic(font.italic);
    chosen.setUnderline(font.underline);
    // screen fonts, colour 0, no size limits, no extra flags
    cCommonDialog dialog;
    QColor colour(Qt::black);
    qint32 flags = 0;
    // The font is written only after the dialog was confirmed, so a cancelled choice leaves every
    // field as it was.
    if (!dialog.VBChooseFont(chosen, owner(), colour, 0, 0, flags))
        return false;
    font.name = chosen.family();
    font.size = chosen.pointSizeF();
    font.bold = chosen.bold();
    font.italic = chosen.italic();
    font.underline = chosen.underline();
    return true;
}

bool ResultWindowFrame::SetClipboardTextW(const QString &text, bool emptyFirst)
{
    return velmor::SetClipboardTextW(text, emptyFirst);
}

void ResultWindowFrame::ShowHelpTopic(const QString &topic)
{
    velmor::ShowHelpTopic(topic);
}

int ResultWindowFrame::runModal(QDialog &dialog)
{
    return dialog.exec();
}

// --- ResultWindowHosts -------------------------------------------------------------------------

ResultWindowHosts::ResultWindowHosts(ResultWindowParts &parts)
    : m_parts(parts)
{ }

// Lets the forwarding methods call the frame without testing for null. The default object is
// created once and shared by all hosts without a frame, so it should hold no state of a single
// window.
ResultWindowFrame &ResultWindowHosts::frame() const
{
    static ResultWindowFrame none;
    return m_parts.frame ? *m_parts.frame : none;
}

// Hands the parts to each other; each block runs only if its part exists. The callbacks set here
// hold plain pointers to the detail cells and the grid, so these must outlive the parts that call
// them, and after an exchange this method has to run again.
void ResultWindowHosts::connectParts(ResultCommands *commands)
{
    ResultWindowParts &p = m_parts;
    if (p.view) {
        p.view->setCommands(commands);
        p.view->setPreview(p.preview);
        // Once only: each call connects the grid's events again.
        if (p.gridView && p.view->view() != p.gridView)
            p.view->setView(p.gridView);
    }
    if (p.marking) {
        p.marking->setCommands(commands);
        if (p.detailCells) {
            DetailCells *cells = p.detailCells;
            p.marking->File_ShowPicWidthHeight = [cells](TreeListRowId row, bool visible, qint64 &megaPixel) {
                return cells->File_ShowPicWidthHeight(row, visible, megaPixel);
            };
        }
    }
    if (p.detailCells && p.grid) {
        TreeListModel *grid = p.grid;
        p.detailCells->File_GetPathFromNode
            = [grid](TreeListRowId row) { return File_GetPathFromNode(*grid, row); };
    }
    if (p.fileOps) {
        p.fileOps->setPreview(p.preview);
        p.fileOps->setLog(p.log);
    }
}

// Records the folder in the data first and builds its menu entries last. A folder that gets no
// menu entries, because it is over the limit or there are no bars, is therefore still known to the
// context, the state and the marking.
void ResultWindowHosts::addSourceFolder(int source, const QString &path, bool isProtected)
{
    if (source < 0)
        return;
    // Folders may arrive in any order. If source 2 comes first, the lists grow to three places,
    // and 0 and 1 stay blank until their own calls.
    const size_t n = size_t(source) + 1;
    if (m_sources.paths.size() < n) {
        m_sources.paths.resize(n);
        m_sources.protectedFlags.resize(n, 0);
        m_sources.serials.resize(n, 0);
    }
    m_sources.paths[size_t(source)] = path;
    m_sources.protectedFlags[size_t(source)] = isProtected ? 1 : 0;
    if (m_parts.state) {
        // The state keeps one byte for each folder with the value 0 or 1, not the characters for
        // these digits.
        QByteArray &flags = m_parts.state->ProtectedSourceFlags;
        if (flags.size() < qsizetype(n))
            flags.resize(qsizetype(n), '\0');
        flags[source] = isProtected ? 1 : 0;
    }
    if (m_parts.marking) {
        QStringList &folders = m_parts.marking->SourceFolders;
        while (folders.size() < qsizetype(n))
            folders.append(QString());
        folders[source] = path;
        // The count follows the length of the list, so it includes the blank places of folders not
        // added yet.
        m_parts.marking->SourceFolderCount = int(folders.size());
    }

    if (source > kMaxSourceNumber) {
        // The ids of folder 99 on would decode as another folder's commands.
        if (!m_folderLimitLogged) {
            m_folderLimitLogged = true;
            // The first source without commands is kMaxSourceNumber + 1 counted from 0, which
            // makes it kMaxSourceNumber + 2 for a reader who counts from 1.
            frame().LogProtokoll(TL(9640, u"Quellordner ab Nummer %1 erhalten keine eigenen Befehle: %2"_s,
                                     kMaxSourceNumber + 2, path),
                true, true);
        }
        return;
    }
    if (!m_parts.bars)
        return;

    // The entries of one folder, each add a statement of its own; a failure
    // leaves the rest of this folder out.
    ErrorTrap trap(u"Init_CreateSourceFolderMenu"_s, kModule, { [source] { return QVariant(source); } });
    CommandBars &bars = *m_parts.bars;
    trap.run([&] {
        // Counts the statements that are actually reached, as a missing control is passed over
        // before the number goes up. With all seven slots present each takes two numbers, and the
        // protection entry is number 15.
        qint16 line = 0;
        for (const FolderSlot &slot : kFolderSlots) {
            CommandBarControl *owner = bars.FindControl(controltype::Any, slot.control);
            // A control missing from this set of bars is normal and only skips its slot. A control
            // that exists without a list is an error and ends the whole run for this folder.
            if (!owner)
                continue;
            trap.at(++line);
            CommandBar *list = owner->PopupBar();
            if (!list)
                throw RuntimeError(91, u"Object variable or With block variable not set"_s);
            CommandBarControl *entry
                = addEntry(list, controltype::SplitButtonPopup, slot.entryBase + source, path, true);
            // 29 and 30 are built hidden on the toolbar, and the first folder brings them into
            // view. For later folders the call changes nothing.
            owner->setVisible(true);
            trap.at(++line);
            if (!entry || !entry->PopupBar())
                throw RuntimeError(91, u"Object variable or With block variable not set"_s);
            // The "..." goes into the list of the new entry, not beside it, which is why the entry
            // has to be a type with a popup list.
            addEntry(entry->PopupBar(), controltype::Button, slot.pickBase + source, u"..."_s, true);
        }
        CommandBarControl *protection = bars.FindControl(controltype::Any, kProtectionMenu);
        // Leaves only the lambda, without an error, when there is no protection menu.
        if (!protection || !protection->PopupBar())
            return;
        trap.at(++line);
        // Passes false for closing, so the protection of several folders can be switched while the
        // menu stays open.
        CommandBarControl *entry = addEntry(
            protection->PopupBar(), controltype::Button, kProtectionMenu + 1 + source, path, false);
        if (entry && isProtected)
            entry->setIconId(kProtectedIcon);
    });
}

// Changes the flag in the context only; the state flags and the icon in the protection menu stay
// as they are. The source need not have been added yet: the list grows to fit, and
// Init_CreateSourceFolderMenu reads the flag when it builds the entries.
void ResultWindowHosts::setSourceProtected(int source, bool on)
{
    if (source < 0)
        return;
    if (m_sources.protectedFlags.size() <= size_t(source))
        m_sources.protectedFlags.resize(size_t(source) + 1, 0);
    m_sources.protectedFlags[size_t(source)] = on ? 1 : 0;
}

// --- ResultWindowHost: busy, bars, status bar ------------------------------------------------

void ResultWindowHosts::DisableControls(bool FortschrittAnzeigen, bool ProgBarVisible)
{
    if (m_parts.busy)
        m_parts.busy->DisableControls(FortschrittAnzeigen, ProgBarVisible);
}

void ResultWindowHosts::EnableControls()
{
    if (m_parts.busy)
        m_parts.busy->EnableControls();
}

bool ResultWindowHosts::isBusy() const
{
    return m_parts.busy && m_parts.busy->busy();
}

void ResultWindowHosts::setBusy(bool on)
{
    if (m_parts.busy)
        m_parts.busy->setBusy(on);
}

void ResultWindowHosts::setWaitCursor(bool on)
{
    frame().setWaitCursor(on);
}

bool ResultWindowHosts::hasCommand(int id) const
{
    return m_parts.bars && m_parts.bars->FindControlAnywhere(id);
}

bool ResultWindowHosts::isChecked(int id) const
{
    // A command that does not exist counts as not checked. hasCommand tells the two cases apart.
    const CommandBarControl *c = m_parts.bars ? m_parts.bars->FindControlAnywhere(id) : nullptr;
    return c && c->Checked();
}

void ResultWindowHosts::setChecked(int id, bool on)
{
    if (!m_parts.bars)
        return;
    // One command can stand both on a toolbar and in the menu bar, and each of these controls has
    // its own check mark. The second lookup goes through the menu bar itself, so that both show
    // the same state.
    if (CommandBarControl *c = m_parts.bars->FindControl(controltype::Any, id))
        c->setChecked(on);
    if (CommandBarControl *m = m_parts.bars->ActiveMenuBar()->FindControl(controltype::Any, id, false, true))
        m->setChecked(on);
}

void ResultWindowHosts::setEnabled(int id, bool on)
{
    // Every twin: the grid enables context-menu entries (319, 336) this way.
    if (!m_parts.bars)
        return;
    for (CommandBarControl *c : m_parts.bars->controlsWithId(id))
        c->setEnabled(on);
}

void ResultWindowHosts::setVisibleInMenu(int menuId, int id, bool on)
{
    // The search is limited to one context menu, so controls with the same id in other menus or on
    // the bars keep their visibility.
    CommandBar *menu = m_parts.bars ? m_parts.bars->FindContextMenu(menuId) : nullptr;
    if (!menu)
        return;
    if (CommandBarControl *c = menu->FindControl(controltype::Any, id, false, true))
        c->setVisible(on);
}

bool ResultWindowHosts::hasFindBox() const
{
    // Type and id must both match, so another kind of control with this id is not taken for the
    // find box.
    return m_parts.bars && m_parts.bars->FindControl(controltype::Edit, kFindBox);
}

QString ResultWindowHosts::findText() const
{
    const CommandBarControl *c
        = m_parts.bars ? m_parts.bars->FindControl(controltype::Edit, kFindBox) : nullptr;
    // The text is also empty when there is no box; hasFindBox makes the difference.
    return c ? c->Text() : QString();
}

void ResultWindowHosts::setFindIcon(int iconId)
{
    if (CommandBarControl *c
        = m_parts.bars ? m_parts.bars->FindControl(controltype::Edit, kFindBox) : nullptr)
        c->setEditIconId(iconId);
}

void ResultWindowHosts::focusFindBox()
{
    frame().focusFindBox();
}

void ResultWindowHosts::showContextMenu(int menuId, std::optional<QPoint> globalPos)
{
    frame().showContextMenu(menuId, globalPos);
}

bool ResultWindowHosts::isContextMenuOpen(int menuId) const
{
    return frame().isContextMenuOpen(menuId);
}

bool ResultWindowHosts::isShortcutBound(int commandId) const
{
    return m_parts.bars && m_parts.bars->keyBindings().FindBinding(commandId);
}

bool ResultWindowHosts::shortcutUsesDel() const
{
    // The three flags have a fixed order: Del, F2, Space. Show_Shortcuts replaces them together
    // after each run of the editor.
    return m_keyFlags[0];
}

bool ResultWindowHosts::shortcutUsesF2() const
{
    return m_keyFlags[1];
}

bool ResultWindowHosts::shortcutUsesSpace() const
{
    return m_keyFlags[2];
}

void ResultWindowHosts::showGridTooltip(const QString &text)
{
    frame().showGridTooltip(text);
}

QPixmap ResultWindowHosts::icon(int id, int size) const
{
    return frame().icon(id, size);
}

void ResultWindowHosts::setPaneText(int paneId, const QString &text)
{
    if (m_parts.bars)
        m_parts.bars->statusBar().SetPaneText(paneId, text);
}

QString ResultWindowHosts::paneText(int paneId) const
{
    return m_parts.bars ? m_parts.bars->statusBar().PaneText(paneId) : QString();
}

void ResultWindowHosts::setProgress(int percent)
{
    if (m_parts.bars)
        m_parts.bars->statusBar().SetProgressValue(percent);
}

void ResultWindowHosts::setTaskbarProgress(int percent)
{
    // 0 both starts and ends a long operation: no bar then.
    const quintptr window = quintptr(&frame());
    // Negative values also remove the bar, and values over 100 are cut, so 130 is passed on as 100
    // of 100.
    if (percent <= 0)
        TaskbarProgress::SetProgressTaskbar(window, 0, 0, TaskbarProgress::None);
    else
        TaskbarProgress::SetProgressTaskbar(window, std::min(percent, 100), 100, TaskbarProgress::Normal);
}

void ResultWindowHosts::setLblGesamt(const QString &text)
{
    frame().setLblGesamt(text);
}

void ResultWindowHosts::setLoadPanelLabel(int item, const QString &text)
{
    frame().setLoadPanelText(item, text);
}

void ResultWindowHosts::setCaption(const QString &caption)
{
    frame().setCaption(caption);
}

QString ResultWindowHosts::caption() const
{
    return frame().caption();
}

void ResultWindowHosts::DoEvents()
{
    frame().DoEvents();
}

bool ResultWindowHosts::inputWaiting() const
{
    return frame().inputWaiting();
}

bool ResultWindowHosts::SetClipboardTextW(const QString &text)
{
    return frame().SetClipboardTextW(text, true);
}

int ResultWindowHosts::MsgBoxW(const QString &prompt, int style, const QString &title)
{
    return frame().MsgBoxW(prompt, style, title);
}

bool ResultWindowHosts::VBChooseFont(TreeListFont &font)
{
    return frame().VBChooseFont(font);
}

// Opens the shortcut editor and then loads the shortcuts again. The step numbers 10 and 20
// separate a failure around the dialog from one while loading.
void ResultWindowHosts::Show_Shortcuts()
{
    if (!m_parts.bars)
        return;
    ErrorTrap trap(u"Show_Shortcuts"_s, kModule);
    trap.run([&] {
        trap.at(10);
        const auto &make = InstalledResultWindowFactories().shortcutEditor;
        // An empty factory means that the program has no editor installed. The command then does
        // nothing, and the shortcuts in force are not reloaded.
        if (!make)
            return;
        ShortcutEditorColours colours;
        colours.dark = g_bDarkMode;
        // Without a view the colours keep the defaults of the struct, and only the dark flag comes
        // from the global setting.
        if (m_parts.view) {
            colours.groupBack = m_parts.view->m_GroupBackColor;
            colours.groupText = m_parts.view->m_GroupTextColor;
        }
        const std::unique_ptr<QDialog> editor = make(*m_parts.bars, frame().owner(), colours);
        if (!editor)
            return;
        // Blocks until the dialog closes. Its result is not used, since the shortcuts are read
        // again from the settings file either way.
        frame().runModal(*editor);
        // Saved or cancelled, the section is put in force again.
        trap.at(20);
        m_keyFlags = LoadShortcuts(*m_parts.bars, g_IniFile,
            [this](const QString &line) { frame().LogProtokoll(line, true, false); });
    });
}

// --- MarkingHost -------------------------------------------------------------------------------

void ResultWindowHosts::setUndoCommand(bool enabled, const QString &tooltip)
{
    if (!m_parts.bars)
        return;
    // The undo command can exist in more than one place. All controls with its id are set, so that
    // they show the same state and the same tooltip.
    for (CommandBarControl *c : m_parts.bars->controlsWithId(kUndoCommand)) {
        c->setEnabled(enabled);
        c->setTooltipText(tooltip);
    }
}

void ResultWindowHosts::addUndoHistory(int id, const QString &caption, bool first)
{
    if (!m_parts.bars)
        return;
    for (CommandBarControl *c : m_parts.bars->controlsWithId(kUndoCommand)) {
        // Each control has its own list, so the entry is added once to each list under the same
        // id. The last argument is the position: 1 puts a new entry before the existing ones, and
        // 0 is passed for an empty list or when the entry is not to be first.
        if (CommandBar *list = c->PopupBar())
            AddControl(list, controltype::Button, id, caption, kNoIcon, false, QString(), 0, u"Controls"_s,
                true, 0, nullptr, true, true, false, true, QString(),
                first && list->ControlCount() > 0 ? 1 : 0);
    }
}

void ResultWindowHosts::removeUndoHistory(int id)
{
    if (!m_parts.bars)
        return;
    for (CommandBarControl *c : m_parts.bars->controlsWithId(kUndoCommand)) {
        if (CommandBar *list = c->PopupBar()) {
            // The search runs inside the list of this control only, so a command elsewhere with
            // the same id is not touched. A list without the entry is left as it is.
            if (CommandBarControl *entry = list->FindControl(controltype::Any, id))
                list->Remove(entry);
        }
    }
}

QString ResultWindowHosts::commandCaption(int id) const
{
    const CommandBarControl *c = m_parts.bars ? m_parts.bars->FindControl(controltype::Any, id) : nullptr;
    return c ? c->Caption() : QString();
}

std::optional<QString> ResultWindowHosts::InputBoxWide(
    const QString &prompt, const QString &title, const QString &defaultText)
{
    // Marking asks without a check for file names. The overload with four parameters further down
    // lets file operations choose it.
    return frame().InputBoxWide(prompt, title, defaultText, false, false);
}

QString ResultWindowHosts::SelectSingleFolder(const FolderPickerArgs &args)
{
    return frame().SelectSingleFolder(args);
}

// --- FileOpsHost -------------------------------------------------------------------------------

SourceFolderContext &ResultWindowHosts::sourceFolders()
{
    return m_sources;
}

void ResultWindowHosts::Init_CreateSourceFolderMenu(int source, const QString &path)
{
    // A loaded result has put the folder's protection into the context first.
    const bool isProtected = source >= 0 && size_t(source) < m_sources.protectedFlags.size()
        && m_sources.protectedFlags[size_t(source)] != 0;
    // A source with no flag in the context, such as number 4 when only two flags are stored,
    // counts as unprotected.
    addSourceFolder(source, path, isProtected);
}

TreeListRowId ResultWindowHosts::Report_Create_Root_Node()
{
    // Without a grid there is no row to create, and the caller gets 0.
    if (!m_parts.grid)
        return 0;
    TreeListModel &grid = *m_parts.grid;
    const TreeListRowId root = grid.addRow(TL(3949, u"Suchergebnis"_s));
    // Both cells start with the number 0 and not empty, so the root row has a value to show before
    // any group is added.
    grid.setCell(root, u"anz"_s, 0);
    grid.setCell(root, u"size"_s, 0);
    return root;
}

void ResultWindowHosts::setSavedOrLoaded()
{
    frame().setSavedOrLoaded();
}

QString ResultWindowHosts::searchLogFile() const
{
    return frame().searchLogFile();
}

void ResultWindowHosts::setLoadedResultLog(const QString &path)
{
    frame().setLoadedResultLog(path);
}

std::optional<QString> ResultWindowHosts::InputBoxWide(
    const QString &prompt, const QString &title, const QString &defaultText, bool fileNameCheck)
{
    return frame().InputBoxWide(prompt, title, defaultText, fileNameCheck, false);
}

QString ResultWindowHosts::SelectSingleFolder(const QString &title, const QString &startFolder)
{
    // Title and start folder are the only settings given here; the other picker arguments keep
    // their defaults.
    FolderPickerArgs args;
    args.title = title;
    args.startFolder = startFolder;
    return frame().SelectSingleFolder(args);
}

void ResultWindowHosts::showLoadPanel(bool visible)
{
    frame().showLoadPanel(visible);
}

void ResultWindowHosts::setLoadPanelText(int item, const QString &text)
{
    frame().setLoadPanelText(item, text);
}

void ResultWindowHosts::addToFilterList(int list, const QString &entry)
{
    frame().addToFilterList(list, entry);
}

void ResultWindowHosts::showFileManager(const QString &serialList)
{
    frame().showFileManager(serialList);
}

FileOpsHost::CompareProgram ResultWindowHosts::compareProgram() const
{
    return frame().compareProgram();
}

// --- ExportResultWindow ------------------------------------------------------------------------

const TreeListModel *ResultWindowHosts::grid() const
{
    return m_parts.grid;
}

int ResultWindowHosts::groupKind() const
{
    // The export can ask without a view and then gets the kind 0.
    return m_parts.view ? m_parts.view->m_GruppenID : 0;
}

QString ResultWindowHosts::dateFormat() const
{
    return m_parts.settings ? m_parts.settings->m_DateFormat : QString();
}

bool ResultWindowHosts::unicodeSupport() const
{
    return m_parts.view && m_parts.view->m_bUnicodeSupport;
}

QString ResultWindowHosts::searchDescription() const
{
    return m_parts.view ? m_parts.view->GetSearchDescription(false) : QString();
}

QString ResultWindowHosts::rowPath(TreeListRowId row) const
{
    return m_parts.grid ? File_GetPathFromNode(*m_parts.grid, row) : QString();
}

qint64 ResultWindowHosts::dupCount() const
{
    // Without counters the export sees 0, the same as for a result without duplicates.
    return m_parts.counters ? m_parts.counters->DupCount : 0;
}

qint64 ResultWindowHosts::dupCountSelected() const
{
    return m_parts.counters ? m_parts.counters->DupCountSelected : 0;
}

} // namespace velmor
