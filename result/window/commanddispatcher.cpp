/*
 * Turns the execution of a bar control into work on the result window. The constructor fills the
 * command table with handlers; cbrMain_Execute then traps errors and hands the control to
 * dispatch, which sorts it by id: the tray restore at once, nothing else while busy, then
 * show-or-hide entries, source folder commands or a table handler. Handlers flip check marks on
 * the bars, update the window state and call the actions, and for several options the mark itself
 * is the live store.
 */
#include "result/window/commanddispatcher.h"

#include "platform/compat/errortrap.h"
#include "result/window/barlookup.h"
#include "result/view/resultcommands.h"
#include "result/window/commandbarsetup.h"
#include "result/window/commandids.h"
#include "result/window/resultwindowbusy.h"
#include "ui/runtime/commandbars/commandbars.h"

#include <QScopeGuard>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kModule = u"frmDupSearch"_s;
const QString kProcedure = u"cbrMain_Execute"_s;

// Doubles as the state: a Protect entry that shows this icon is protected, and dispatchFolder
// reads it back to decide the next toggle.
constexpr qint32 kProtectedIcon = 251;

using barlookup::command;
using barlookup::kToolbarSwitches;
using barlookup::menuEntry;
using barlookup::missing;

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
    // A control that a handler looks up and does not find ends the command here; changes made
    // before that point stay.
    trap.run([&] { dispatch(*control); });
}

void CommandDispatcher::dispatch(CommandBarControl &control)
{
    const qint32 id = control.Id();
    // Restoring from the tray works while busy.
    if (id == qint32(ResultCommand::RestoreFromTray)) {
        m_table.run(ResultCommand::RestoreFromTray, control);
        return;
    }
    // Commands that arrive while busy are dropped, not queued.
    if (m_busy.busy())
        return;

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
        // Out-of-range and non-numeric parameters both end in the fallback below. With parameter 3
        // the entry changes the control on bar 3 and leaves its twins on other bars alone.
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
        m_table.run(ResultCommand(id), control);
        return;
    }
}

void CommandDispatcher::dispatchFolder(CommandBarControl &control, qint32 id)
{
    const DecodedCommand d = DecodeCommandId(id);
    // A lambda, so the folder's entry is looked up only by the families that need it; an absent
    // entry cannot stop the others.
    auto folderOf = [&] { return command(m_bars, d.folderEntryId).Caption(); };
    // Entries that name the folder themselves pass this caption on; the Pick families take it from
    // another entry through folderOf() or pass that entry's id.
    const QString own = control.Caption();
    switch (d.family) {
    case FolderFamily::SelectWithin:
        m_actions.Select_DupInSameFolderByPath(true, true, id, own);
        return;
    case FolderFamily::DeselectWithin:
        m_actions.Select_DupInSameFolderByPath(false, true, id, own);
        return;
    case FolderFamily::Protect: {
        const bool on = control.IconId() != kProtectedIcon;
        control.setIconId(on ? kProtectedIcon : 0);
        // The flag list grows on demand: with 2 flags stored, source 4 makes it 5 long, the new
        // slots start at 0, and slot 4 is then set. Icon, flag and the action call must carry the
        // same state.
        if (m_state.ProtectedSourceFlags.size() <= d.sourceNumber)
            m_state.ProtectedSourceFlags.resize(d.sourceNumber + 1, '\0');
        m_state.ProtectedSourceFlags[d.sourceNumber] = on ? 1 : 0;
        m_actions.setSourceProtected(d.sourceNumber, on);
        return;
    }
    case FolderFamily::PickRemove:
        m_actions.File_RemoveFromSameFolder(folderOf(), true);
        return;
    case FolderFamily::PickDeselectDupsOf:
        m_actions.Select_DupFromFilesOfThisFolder(false, folderOf(), true, id);
        return;
    case FolderFamily::PickSelectDupsOf:
        m_actions.Select_DupFromFilesOfThisFolder(true, folderOf(), true, id);
        return;
    case FolderFamily::PickDeselectWithinMenu:
    case FolderFamily::PickDeselectWithinToolbar:
        m_actions.Select_DupInSameFolderByPathSelection(false, d.folderEntryId);
        return;
    case FolderFamily::PickSelectWithinMenu:
    case FolderFamily::PickSelectWithinToolbar:
        m_actions.Select_DupInSameFolderByPathSelection(true, d.folderEntryId);
        return;
    case FolderFamily::DeselectDupsOf:
        m_actions.Select_DupFromFilesOfThisFolder(false, own, false, id);
        return;
    case FolderFamily::SelectDupsOf:
        m_actions.Select_DupFromFilesOfThisFolder(true, own, false, id);
        return;
    case FolderFamily::Remove:
        m_actions.File_RemoveFromSameFolder(own, false);
        return;
    }
}

// The table gets handlers that capture this object, so it must not run them once the dispatcher is
// gone, nor may the dispatcher be moved.
CommandDispatcher::CommandDispatcher(CommandBars &bars, const ResultWindowBusy &busy,
    ResultWindowState &state, ResultCommands &commands, ResultWindowActions &actions,
    ResultCommandTable &table)
    : m_bars(bars)
    , m_busy(busy)
    , m_state(state)
    , m_commands(commands)
    , m_actions(actions)
    , m_table(table)
{
    addWindowCommands();
}

// The commands with check marks, bars or window members of their own, and
// the grid's shared commands.
void CommandDispatcher::addWindowCommands()
{
    using C = ResultCommand;
    const QString owner = u"Window"_s;
    // Every id in the list gets the same handler; where the ids differ in effect, the handler
    // looks at c.Id().
    auto add = [&](std::initializer_list<C> ids, const ResultCommandTable::Handler &handler) {
        for (C id : ids)
            m_table.add(id, owner, handler);
    };

    // Switch 0 governs bar 2 and switch 6 bar 8, the pairing ApplyOptionsToBars uses. The index is
    // captured by value because the loop variable is gone when the handler runs.
    for (qint32 bar = 0; bar < 7; ++bar) {
        add({ C(kToolbarSwitches[bar]) }, [this, bar](CommandBarControl &c) {
            const bool on = toggle(c);
            if (CommandBar *b = m_bars.Item(bar + 2))
                b->setVisible(on);
            else
                missing(c.Id());
        });
    }
    // Own toggles: the state is read where it is needed.
    add({ C::FindMatchCase, C::FindWildcards, C::FindAllColumns, C::FindWrapAround, C::IgnoreSelectedFiles,
            C::ConfirmDelete, C::AskToSaveOnClose, C::TrayIcon },
        [](CommandBarControl &c) { toggle(c); });
    // No control carries it.
    m_table.addNoOp(C::Unused, owner);
    // The box acts on its notifications, not on Enter.
    m_table.addNoOp(C::ThumbnailSize, owner);
    add({ C::LargeIcons }, [this](CommandBarControl &c) {
        // The mark is flipped first because Toolbar_ChangeIconSize reads the size from it.
        toggle(c);
        Toolbar_ChangeIconSize(m_bars);
    });
    add({ C::HideAllToolbars }, [this](CommandBarControl &c) { m_actions.Toolbar_HideAll(toggle(c)); });
    add({ C::PreviewWindow }, [this](CommandBarControl &c) {
        toggle(c);
        m_actions.Dateivorschau_Show();
    });
    add({ C::PreviewOnTop },
        [this](CommandBarControl &c) { m_actions.Report_FilePreview_Show_TopMost(toggle(c)); });
    add({ C::PreviewInTaskbar },
        [this](CommandBarControl &c) { m_actions.Report_FilePreview_ShowAtTaskBar(toggle(c)); });
    // Leaves at most one viewer checked. Executing the checked one clears it and shows the preview
    // with -1 in place of a viewer id; executing another clears the whole id range, itself
    // included, so its own mark is set after the loop. The loop needs the viewer ids to be
    // consecutive.
    add({ C::ViewerText, C::ViewerWeb, C::ViewerMedia, C::ViewerPictures, C::ViewerVlc, C::ViewerExif,
            C::ViewerMediaInfo },
        [this](CommandBarControl &c) {
            if (c.Checked()) {
                c.setChecked(false);
                m_actions.Report_FilePreview_Show(true, false, -1, 1);
                return;
            }
            for (qint32 v = qint32(C::ViewerText); v <= qint32(C::ViewerMediaInfo); ++v)
                command(m_bars, v).setChecked(false);
            c.setChecked(true);
            m_actions.Report_FilePreview_Show(true, false, c.Id(), 1);
        });
    add({ C::HideGroupsWithoutSelected, C::HideGroupsAllSelected, C::HideGroupsSomeSelected },
        [this](CommandBarControl &c) {
            const qint32 id = c.Id();
            // Checked means shown, so the old check state is the new hidden state: a checked entry
            // becomes unchecked and its picture hidden.
            const bool old = c.Checked();
            mirror(m_bars, id, id, !old);
            m_actions.setPictureHidden(id - 300, old);
            m_actions.Report_Resize_Columns(true, -1);
        });
    add({ C::SizeDecimals }, [this](CommandBarControl &) {
        CommandBarControl &decimals = command(m_bars, qint32(C::SizeDecimals));
        m_state.m_sFormatSize = FormatSizeNumberFormat(toggle(decimals));
        // With type 0 only the format string changes. Otherwise the unit is saved and the type set
        // to 0 before the call: type 2 becomes 0, then the call gets 2. Reading the unit after the
        // reset would pass 0.
        if (m_state.m_FormatSizeType == 0)
            return;
        const qint32 unit = m_state.m_FormatSizeType;
        m_state.m_FormatSizeType = 0;
        m_actions.Report_ChangeFileSize(unit, false, false);
    });
    add({ C::IgnoreHeaderOnFit, C::IgnoreHeaderOnFitToolbar }, [this](CommandBarControl &c) {
        mirror(m_bars, qint32(C::IgnoreHeaderOnFit), qint32(C::IgnoreHeaderOnFitToolbar), !c.Checked());
    });
    add({ C::AutoFitColumns }, [this](CommandBarControl &c) {
        const qint32 id = qint32(C::AutoFitColumns);
        mirror(m_bars, id, id, !c.Checked());
    });
    add({ C::FitAllRows }, [this](CommandBarControl &c) {
        const qint32 id = qint32(C::FitAllRows);
        const bool on = !c.Checked();
        mirror(m_bars, id, id, on);
        // Set directly as well, since the executed control need not be one of the two that
        // mirror() reaches.
        c.setChecked(on);
        m_state.m_ColumnFitFlags = on ? 8 : 32;
    });
    add({ C::NoGridLines, C::HorizontalGridLines, C::VerticalGridLines, C::AllGridLines },
        [this](CommandBarControl &c) {
            // The offset from the first id is the grid-line value, so an entry two ids above it
            // gives 2. The loop then leaves just the executed entry checked.
            const qint32 first = qint32(C::NoGridLines);
            m_actions.setGridLines(c.Id() - first);
            for (qint32 g = first; g <= qint32(C::AllGridLines); ++g)
                menuEntry(m_bars, g).setChecked(g == c.Id());
        });
    add({ C::ModeAllGroups, C::ModeOpenGroups, C::ModeClosedGroups, C::ModeGroupsWithoutSelected,
            C::ModeGroupsAllSelected, C::ModeGroupsSomeSelected, C::ModeMarkedGroups, C::ModeUnmarkedGroups },
        [this](CommandBarControl &c) {
            const qint32 first = qint32(C::ModeAllGroups);
            for (qint32 i = first; i <= qint32(C::ModeUnmarkedGroups); ++i) {
                // The same mode can sit on several bars, so each bar is searched on its own and
                // the twins are set along with the executed control.
                for (qint32 b = 1; b <= m_bars.Count(); ++b) {
                    if (CommandBarControl *twin
                        = m_bars.Item(b)->FindControl(controltype::Any, i, false, true))
                        twin->setChecked(i == c.Id());
                }
            }
            m_state.SelectionMode = c.Id() - first;
            command(m_bars, qint32(C::SelectionModeMenu)).setIconId(100 + m_state.SelectionMode);
        });
    add({ C::FileInfoSymbols }, [this](CommandBarControl &c) {
        const bool on = toggle(c);
        m_state.m_bShowInfoSymbols = on;
        m_actions.setInfoIconDisplay(on ? 2 : 1);
        m_actions.Report_Resize_Columns(true, 1);
    });
    add({ C::SelectMatchAtLeast, C::SelectMatchAtMost }, [this](CommandBarControl &c) {
        m_actions.Select_MatchHigherLower(c.Id() == qint32(C::SelectMatchAtLeast), c.Caption());
    });
    add({ C::ExpandMoreThan }, [this](CommandBarControl &c) {
        // No answer and text that is no whole number both do nothing; blanks around the number are
        // allowed, so " 3 " expands with 3.
        if (const std::optional<QString> answer = m_actions.InputBoxWide(c.Caption(), u"2"_s)) {
            bool ok = false;
            const qint32 count = answer->trimmed().toInt(&ok);
            if (ok)
                m_actions.Group_ExpandThem(false, false, count, false, false);
        }
    });
    // Not plain radio buttons: executing the checked one unchecks it and leaves all three off,
    // while checking one clears the other two.
    add({ C::FindGroupsAndFiles, C::FindGroupsOnly, C::FindFilesOnly }, [this](CommandBarControl &c) {
        toggle(c);
        for (qint32 s = qint32(C::FindGroupsAndFiles); s <= qint32(C::FindFilesOnly); ++s) {
            if (s != c.Id())
                command(m_bars, s).setChecked(false);
        }
    });
    add({ C::PropertiesInColumn }, [this](CommandBarControl &c) {
        toggle(c);
        if (m_actions.filePreviewVisible())
            m_actions.Report_FilePreview_Show(false, false, -1, 1);
    });

    // Also while busy: the dispatcher runs it before the busy test.
    add({ C::RestoreFromTray }, [this](CommandBarControl &) { m_actions.RestoreFromTray(); });

    // Saving and closing.
    add({ C::Save }, [this](CommandBarControl &) { m_actions.Report_Save(false, false); });
    add({ C::SaveAs }, [this](CommandBarControl &) { m_actions.Report_Save(true, false); });
    add({ C::SaveAndClose, C::SaveAndQuit, C::SaveAndCloseMenu }, [this](CommandBarControl &c) {
        // A save that reports failure keeps the window open and the quit flag untouched.
        if (!m_actions.Report_Save(false, false))
            return;
        // Set before closeWindow(), so that the close already runs with the flag on.
        if (c.Id() == qint32(C::SaveAndQuit))
            m_state.m_bVelmorBeenden = true;
        m_actions.closeWindow();
    });
    add({ C::Close, C::Quit, C::CloseMenu }, [this](CommandBarControl &c) {
        if (c.Id() == qint32(C::Quit))
            m_state.m_bVelmorBeenden = true;
        m_actions.closeWindow();
    });
    add({ C::Export }, [this](CommandBarControl &) { m_actions.showExportWindow(); });

    // The preview's text view.
    add({ C::TextViewCopy }, [this](CommandBarControl &) {
        if (m_actions.filePreviewVisible())
            m_actions.SetClipboardTextW(m_actions.textViewSelection(), true);
    });
    add({ C::TextViewWrap }, [this](CommandBarControl &c) {
        const int bars = m_actions.textViewScrollBars();
        // Settings 0 and 2 count as wrapped. From either the view goes to 3 and loses the mark;
        // from 1 or 3 it goes to 2 and gets it, so 0 and 1 are not restored.
        const bool wrapped = bars == 0 || bars == 2;
        m_actions.setTextViewScrollBars(wrapped ? 3 : 2);
        c.setChecked(!wrapped);
    });

    // The grid's shared commands: marking first, then the file operations.
    add({ C::RemoveFile }, [this](CommandBarControl &) { m_commands.RemoveMarkedFile(); });
    add({ C::SelectMarkedFiles, C::DeselectMarkedFiles }, [this](CommandBarControl &c) {
        m_commands.Select_MarkedFiles(c.Id() == qint32(C::SelectMarkedFiles));
    });
    // The argument is what separates these from RecycleFile below, which passes true.
    add({ C::DeleteFile, C::DeleteMarkedFiles },
        [this](CommandBarControl &) { m_commands.File_Delete(false); });
    add({ C::RecycleFile }, [this](CommandBarControl &) { m_commands.File_Delete(true); });
    add({ C::RenameFile }, [this](CommandBarControl &) { m_commands.File_Rename(); });
    add({ C::ShellContextMenu }, [this](CommandBarControl &) { m_commands.File_ShowExplorerContextMenu(); });
}

} // namespace velmor
