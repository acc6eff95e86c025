#include "result/window/commanddispatcher.h"

#include "platform/compat/errortrap.h"
#include "result/window/barlookup.h"
#include "result/view/resultcommands.h"
#include "result/window/commandbarsetup.h"
#include "result/window/commandids.h"
#include "result/window/resultwindowbusy.h"
#include "ui/runtime/commandbars/commandbars.h"

#include <QHash>
#include <QScopeGuard>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kModule = u"frmDupSearch"_s;
const QString kProcedure = u"cbrMain_Execute"_s;

constexpr qint32 kProtectedIcon = 251;

using barlookup::command;
using barlookup::kToolbarSwitches;
using barlookup::menuEntry;
using barlookup::missing;

// The commands whose action is one call with fixed arguments.
using CallTable = QHash<qint32, CommandCall>;

void add(CallTable &t, std::initializer_list<qint32> ids, const QString &name, const QVariantList &args = {})
{
    for (qint32 id : ids)
        t.insert(id, CommandCall { name, args });
}

CallTable buildCallTable()
{
    CallTable t;
    for (qint32 id : { 66, 67, 68, 62, 63, 64, 65, 69, 413, 10, 17, 19, 416, 415, 417 })
        add(t, { id }, u"Report_Change_Column_Visible"_s, { id });
    for (qint32 id = 34; id <= 37; ++id)
        add(t, { id }, u"Report_ChangeFileSize"_s, { id - 34, false, false });
    add(t, { 9 }, u"Report_Resize_Columns"_s, { false, -1 });
    add(t, { 229 }, u"Select_DupByName"_s, { true });
    add(t, { 231 }, u"Select_DupByName"_s, { false });
    add(t, { 234 }, u"Select_DupByPath"_s, { true });
    add(t, { 235 }, u"Select_DupByPath"_s, { false });
    add(t, { 244 }, u"Select_DupBySize"_s, { 0 });
    add(t, { 245 }, u"Select_DupBySize"_s, { 1 });
    add(t, { 246 }, u"Select_DupBySize"_s, { 2 });
    add(t, { 11, 205 }, u"Select_Velmors"_s, { true });
    add(t, { 12, 206 }, u"Select_Velmors"_s, { false });
    add(t, { 258 }, u"Select_MarkAllFiles"_s);
    add(t, { 239 }, u"UNDO"_s);
    add(t, { 27 }, u"Select_AllButNotTheNewestOldest"_s, { true, true });
    add(t, { 41 }, u"Select_AllButNotTheNewestOldest"_s, { true, false });
    add(t, { 42 }, u"Select_AllButNotTheNewestOldest"_s, { false, true });
    add(t, { 43 }, u"Select_AllButNotTheNewestOldest"_s, { false, false });
    add(t, { 32, 218 }, u"Select_OnlyTheFirst"_s);
    add(t, { 33, 219 }, u"Select_OnlyTheLast"_s);
    add(t, { 53, 221 }, u"Select_AllButNotTheSmallestBiggest"_s, { true });
    add(t, { 54, 222 }, u"Select_AllButNotTheSmallestBiggest"_s, { false });
    add(t, { 26, 210 }, u"Select_Invert_Selection_All_Groups"_s);
    add(t, { 13, 203 }, u"Select_AllButNotTheFirst"_s);
    add(t, { 14, 204 }, u"Select_AllButNotTheLast"_s);
    add(t, { 225 }, u"Select_AllButNotTheShortestLongestFileName"_s, { true });
    add(t, { 226 }, u"Select_AllButNotTheShortestLongestFileName"_s, { false });
    add(t, { 227 }, u"Select_AllButNotTheShortestLongestFilePath"_s, { true });
    add(t, { 228 }, u"Select_AllButNotTheShortestLongestFilePath"_s, { false });
    add(t, { 238 }, u"Select_AllButNotTheMostMP"_s);
    add(t, { 249 }, u"Select_DupByHardlinks"_s);
    add(t, { 2, 202 }, u"Group_ExpandAll"_s, { false, false });
    add(t, { 3, 201 }, u"Group_ExpandAll"_s, { true, false });
    add(t, { 4, 213 }, u"Group_ExpandThem"_s, { true, false, 0, false, false });
    add(t, { 5, 214 }, u"Group_ExpandThem"_s, { false, false, 0, false, false });
    add(t, { 6, 211 }, u"Group_ExpandThem"_s, { true, true, 0, false, false });
    add(t, { 7, 212 }, u"Group_ExpandThem"_s, { false, true, 0, false, false });
    add(t, { 332 }, u"Group_ExpandThem"_s, { false, true, 0, true, false });
    add(t, { 338 }, u"Group_ExpandThem"_s, { false, true, 0, false, true });
    add(t, { 70 }, u"Group_JumpNextOpen"_s, { true });
    add(t, { 73 }, u"Group_JumpNextOpen"_s, { false });
    add(t, { 74 }, u"Group_JumpNext"_s, { true });
    add(t, { 75 }, u"Group_JumpNext"_s, { false });
    add(t, { 78 }, u"Report_ShowFile"_s, { false, 0 });
    add(t, { 79 }, u"Report_ShowFile"_s, { true, 0 });
    add(t, { 97 }, u"Report_ShowFile"_s, { false, 1 });
    add(t, { 98 }, u"Report_ShowFile"_s, { true, 1 });
    add(t, { 8, 215 }, u"RemoveGroup_WithXfiles"_s);
    add(t, { 217 }, u"Remove_FilesNotExist"_s);
    add(t, { 220 }, u"Report_RemoveSelectedFiles"_s);
    add(t, { 247 }, u"Remove_Hardlinks"_s);
    add(t, { 224 }, u"RemoveGroup_IfHardlinkOnly"_s);
    add(t, { 414 }, u"RemoveGroup_ContainOnlyHardlinkWithSameID"_s);
    add(t, { 232 }, u"RemoveGroup_DupsNotExistAtAllSourcefolders"_s, { false });
    add(t, { 233 }, u"RemoveGroup_WithAllFilesSelected"_s);
    add(t, { 248 }, u"RemoveGroup_WithSomeFilesSelected"_s);
    add(t, { 252 }, u"RemoveGroup_WithAllFilesFromArchives"_s);
    add(t, { 23, 207 }, u"FileManager_Show"_s);
    add(t, { 18, 100 }, u"ShowLogFile"_s);
    add(t, { 31 }, u"Report_print"_s);
    add(t, { 120 }, u"ShowHelpTopic"_s, { u"searchresult.htm"_s });
    add(t, { 50 }, u"Report_Search"_s, { true, false });
    add(t, { 51 }, u"Report_Search"_s, { false, false });
    add(t, { 77 }, u"Report_Search"_s, { false, true });
    add(t, { 118 }, u"Show_Shortcuts"_s);
    add(t, { 38 }, u"Report_ChangeFontSize"_s, { false });
    add(t, { 39 }, u"Report_ChangeFontSize"_s, { true });
    add(t, { 253 }, u"Report_Select_Font_Type"_s);
    add(t, { 216 }, u"RemoveGroup_Selected"_s);
    add(t, { 230 }, u"Group_ChangeCheckoxStatus"_s);
    add(t, { 337 }, u"Select_Invert_Selection_Group"_s);
    add(t, { 322 }, u"Report_SelectDeselectFile"_s);
    add(t, { 385 }, u"File_Move_First_Child"_s);
    add(t, { 314 }, u"File_OpenWithAssosiatedProgram"_s, { false });
    add(t, { 331 }, u"File_OpenWithAssosiatedProgram"_s, { true });
    add(t, { 380 }, u"File_OpenFileWithExternalApp"_s);
    add(t, { 301 }, u"File_Show_Properties"_s);
    add(t, { 302 }, u"File_SelectAllOtherFilesFromThisFolder"_s, { 302 });
    // An empty folder means the folder of the current file row.
    add(t, { 303 }, u"Select_DupInSameFolderByPath"_s, { true, false, 303, QString() });
    add(t, { 304 }, u"Select_DupInSameFolderByPath"_s, { false, false, 304, QString() });
    add(t, { 305 }, u"Select_DupInSameFolderByPath"_s, { true, true, 305, QString() });
    add(t, { 306 }, u"Select_DupInSameFolderByPath"_s, { false, true, 306, QString() });
    add(t, { 308 }, u"File_DeleteOtherFiles"_s, { false });
    add(t, { 317 }, u"File_DeleteOtherFiles"_s, { true });
    add(t, { 309 }, u"File_AddFilerFilter"_s);
    add(t, { 310 }, u"File_AddFolderFilter"_s);
    add(t, { 311 }, u"File_AddPreviewText"_s);
    add(t, { 312 }, u"File_AddPreviewIE"_s);
    add(t, { 318 }, u"File_AddPreviewMP"_s);
    add(t, { 241 }, u"File_AddPreviewVLC"_s);
    add(t, { 422 }, u"File_AddPreviewPics"_s);
    add(t, { 240 }, u"File_RemoveFromPluginList"_s);
    add(t, { 313 }, u"File_OpenFolderWithExplorer"_s);
    for (qint32 id : { 325, 326, 327 })
        add(t, { id }, u"SetTextToClipboard"_s, { id });
    add(t, { 333, 383 }, u"File_Copying"_s);
    add(t, { 334, 384 }, u"File_Moving"_s);
    add(t, { 320 }, u"RemoveMarkedFiles"_s);
    add(t, { 319 }, u"File_Compare_Files"_s);
    add(t, { 336 }, u"File_Swap_FileNames"_s);
    add(t, { 421 }, u"WebBrowser_Select_All"_s);
    add(t, { 381 }, u"WebBrowser_Switch_WordWrap"_s);
    add(t, { 382 }, u"WebBrowser_Copy_Text_to_Clipboard"_s);
    return t;
}

const CallTable &callTable()
{
    static const CallTable table = buildCallTable();
    return table;
}

bool toggle(CommandBarControl &c)
{
    c.setChecked(!c.Checked());
    return c.Checked();
}

// Menu-bar entry and command set alike; the first the executed control's.
void mirror(const CommandBars &bars, qint32 menuId, qint32 commandId, bool on)
{
    menuEntry(bars, menuId).setChecked(on);
    command(bars, commandId).setChecked(on);
}

} // namespace

void CommandDispatcher::cbrMain_Execute(CommandBarControl *control)
{
    if (!control)
        return;
    ErrorTrap trap(kProcedure, kModule);
    trap.run([&] { dispatch(*control); });
}

void CommandDispatcher::dispatch(CommandBarControl &control)
{
    const qint32 id = control.Id();
    // Restoring from the tray works while busy.
    if (id == 424) {
        m_actions.RestoreFromTray();
        return;
    }
    if (m_busy.busy())
        return;

    m_actions.syncState(m_state, true);
    const auto handBack = qScopeGuard([this] { m_actions.syncState(m_state, false); });
    const DecodedCommand decoded = DecodeCommandId(id);
    switch (decoded.kind) {
    case DecodedCommand::Ignored:
        return;
    case DecodedCommand::ToolbarMenuEntry: {
        // The entry's parameter names the bar whose menu it came from, so a
        // command on several bars changes the one the user pointed at.
        CommandBarControl *target = nullptr;
        bool ok = false;
        const qint32 barNumber = control.Parameter().toInt(&ok);
        if (ok && barNumber >= 1 && barNumber <= m_bars.Count())
            target = m_bars.Item(barNumber)->FindControl(controltype::Any, decoded.id, false, true);
        if (!target)
            target = &command(m_bars, decoded.id);
        target->setVisible(!target->Visible());
        return;
    }
    case DecodedCommand::SourceFolder:
        dispatchFolder(control, id);
        return;
    case DecodedCommand::Fixed:
        if (dispatchFixed(control, id))
            return;
        if (auto it = callTable().constFind(id); it != callTable().cend())
            m_actions.call(*it);
        return;
    }
}

void CommandDispatcher::dispatchFolder(CommandBarControl &control, qint32 id)
{
    const DecodedCommand d = DecodeCommandId(id);
    auto folderOf = [&] { return command(m_bars, d.folderEntryId).Caption(); };
    const QString own = control.Caption();
    switch (d.family) {
    case FolderFamily::SelectWithin:
        m_actions.call({ u"Select_DupInSameFolderByPath"_s, { true, true, id, own } });
        return;
    case FolderFamily::DeselectWithin:
        m_actions.call({ u"Select_DupInSameFolderByPath"_s, { false, true, id, own } });
        return;
    case FolderFamily::Protect: {
        const bool on = control.IconId() != kProtectedIcon;
        control.setIconId(on ? kProtectedIcon : 0);
        if (m_state.ProtectedSourceFlags.size() <= d.sourceNumber)
            m_state.ProtectedSourceFlags.resize(d.sourceNumber + 1, '\0');
        m_state.ProtectedSourceFlags[d.sourceNumber] = on ? 1 : 0;
        m_actions.setSourceProtected(d.sourceNumber, on);
        return;
    }
    case FolderFamily::PickRemove:
        m_actions.call({ u"File_RemoveFromSameFolder"_s, { folderOf(), true } });
        return;
    case FolderFamily::PickDeselectDupsOf:
        m_actions.call({ u"Select_DupFromFilesOfThisFolder"_s, { false, folderOf(), true, id } });
        return;
    case FolderFamily::PickSelectDupsOf:
        m_actions.call({ u"Select_DupFromFilesOfThisFolder"_s, { true, folderOf(), true, id } });
        return;
    case FolderFamily::PickDeselectWithinMenu:
    case FolderFamily::PickDeselectWithinToolbar:
        m_actions.call({ u"Select_DupInSameFolderByPathSelection"_s, { false, d.folderEntryId } });
        return;
    case FolderFamily::PickSelectWithinMenu:
    case FolderFamily::PickSelectWithinToolbar:
        m_actions.call({ u"Select_DupInSameFolderByPathSelection"_s, { true, d.folderEntryId } });
        return;
    case FolderFamily::DeselectDupsOf:
        m_actions.call({ u"Select_DupFromFilesOfThisFolder"_s, { false, own, false, id } });
        return;
    case FolderFamily::SelectDupsOf:
        m_actions.call({ u"Select_DupFromFilesOfThisFolder"_s, { true, own, false, id } });
        return;
    case FolderFamily::Remove:
        m_actions.call({ u"File_RemoveFromSameFolder"_s, { own, false } });
        return;
    }
}

// The commands with more than one call or state of their own; false when the
// id is none of them.
bool CommandDispatcher::dispatchFixed(CommandBarControl &control, qint32 id)
{
    for (qint32 bar = 0; bar < 7; ++bar) {
        if (kToolbarSwitches[bar] == id) {
            const bool on = toggle(control);
            if (CommandBar *b = m_bars.Item(bar + 2))
                b->setVisible(on);
            else
                missing(id);
            return true;
        }
    }
    switch (id) {
    // Own toggles: the state is read where it is needed.
    case 93:
    case 94:
    case 95:
    case 96:
    case 242:
    case 110:
    case 111:
    case 251:
        toggle(control);
        return true;
    case 113:
        toggle(control);
        Toolbar_ChangeIconSize(m_bars);
        return true;
    case 122:
        m_actions.call({ u"Toolbar_HideAll"_s, { toggle(control) } });
        return true;
    case 1:
        m_actions.call({ u"Dateivorschau"_s, {} });
        return true;
    case 410:
        toggle(control);
        m_actions.call({ u"Dateivorschau_Show"_s, {} });
        return true;
    case 411:
        m_actions.call({ u"Report_FilePreview_Show_TopMost"_s, { toggle(control) } });
        return true;
    case 412:
        m_actions.call({ u"Report_FilePreview_ShowAtTaskBar"_s, { toggle(control) } });
        return true;
    case 401:
    case 402:
    case 403:
    case 404:
    case 405:
    case 406:
    case 407:
        if (control.Checked()) {
            control.setChecked(false);
            m_actions.call({ u"Report_FilePreview_Show"_s, { true, false, -1, 1 } });
        } else {
            for (qint32 v = 401; v <= 407; ++v)
                command(m_bars, v).setChecked(false);
            control.setChecked(true);
            m_actions.call({ u"Report_FilePreview_Show"_s, { true, false, id, 1 } });
        }
        return true;
    case 52:
        return true;
    case 390:
    case 391:
    case 392: {
        const bool old = control.Checked();
        mirror(m_bars, id, id, !old);
        m_actions.setPictureHidden(id - 300, old);
        m_actions.call({ u"Report_Resize_Columns"_s, { true, -1 } });
        return true;
    }
    case 40: {
        CommandBarControl &decimals = command(m_bars, 40);
        m_state.m_sFormatSize = FormatSizeNumberFormat(toggle(decimals));
        if (m_state.m_FormatSizeType == 0)
            return true;
        const qint32 unit = m_state.m_FormatSizeType;
        m_state.m_FormatSizeType = 0;
        m_actions.call({ u"Report_ChangeFileSize"_s, { unit, false, false } });
        return true;
    }
    case 137:
    case 121:
        mirror(m_bars, 121, 137, !control.Checked());
        return true;
    case 114:
        mirror(m_bars, 114, 114, !control.Checked());
        return true;
    case 116: {
        const bool on = !control.Checked();
        mirror(m_bars, 116, 116, on);
        control.setChecked(on);
        m_state.m_ColumnFitFlags = on ? 8 : 32;
    }
        return true;
    case 259:
    case 260:
    case 261:
    case 262:
        m_actions.setGridLines(id - 259);
        for (qint32 g = 259; g <= 262; ++g)
            menuEntry(m_bars, g).setChecked(g == id);
        return true;
    case 81:
    case 82:
    case 83:
    case 84:
    case 85:
    case 86:
    case 87:
    case 88:
        for (qint32 i = 81; i <= 88; ++i) {
            for (qint32 b = 1; b <= m_bars.Count(); ++b) {
                if (CommandBarControl *c = m_bars.Item(b)->FindControl(controltype::Any, i, false, true))
                    c->setChecked(i == id);
            }
        }
        m_state.SelectionMode = id - 81;
        command(m_bars, 80).setIconId(100 + m_state.SelectionMode);
        return true;
    case 144: {
        const bool on = toggle(control);
        m_state.m_bShowInfoSymbols = on;
        m_actions.setInfoIconDisplay(on ? 2 : 1);
        m_actions.call({ u"Report_Resize_Columns"_s, { true, 1 } });
        return true;
    }
    case 236:
    case 237:
        m_actions.call({ u"Select_MatchHigherLower"_s, { id == 236, control.Caption() } });
        return true;
    case 223:
        if (const std::optional<QString> answer = m_actions.InputBoxWide(control.Caption(), u"2"_s)) {
            bool ok = false;
            const qint32 count = answer->trimmed().toInt(&ok);
            if (ok)
                m_actions.call({ u"Group_ExpandThem"_s, { false, false, count, false, false } });
        }
        return true;
    case 255:
    case 256:
    case 257:
        toggle(control);
        for (qint32 s = 255; s <= 257; ++s) {
            if (s != id)
                command(m_bars, s).setChecked(false);
        }
        return true;
    case 254:
        toggle(control);
        if (m_actions.filePreviewVisible())
            m_actions.call({ u"Report_FilePreview_Show"_s, { false, false, -1, 1 } });
        return true;
    case 28:
        m_actions.Report_Save(false, false);
        return true;
    case 44:
        m_actions.Report_Save(true, false);
        return true;
    case 21:
    case 71:
    case 101:
        if (!m_actions.Report_Save(false, false))
            return true;
        if (id == 71)
            m_state.m_bVelmorBeenden = true;
        m_actions.closeWindow();
        return true;
    case 22:
    case 72:
    case 102:
        if (id == 72)
            m_state.m_bVelmorBeenden = true;
        m_actions.closeWindow();
        return true;
    case 25:
        m_actions.showExportWindow();
        return true;
    case 361:
        if (m_actions.filePreviewVisible())
            m_actions.SetClipboardTextW(m_actions.textViewSelection(), true);
        return true;
    case 362: {
        const int bars = m_actions.textViewScrollBars();
        const bool wrapped = bars == 0 || bars == 2;
        m_actions.setTextViewScrollBars(wrapped ? 3 : 2);
        control.setChecked(!wrapped);
        return true;
    }
    // The grid's shared commands.
    case 328:
        m_commands.RemoveMarkedFile();
        return true;
    case 321:
    case 324:
        m_commands.Select_MarkedFiles(id == 321);
        return true;
    case 307:
    case 323:
        m_commands.File_Delete(false);
        return true;
    case 316:
        m_commands.File_Delete(true);
        return true;
    case 329:
        m_commands.File_Rename();
        return true;
    case 315:
        m_commands.File_ShowExplorerContextMenu();
        return true;
    default:
        return false;
    }
}

} // namespace velmor
