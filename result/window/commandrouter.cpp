/*
 * Turns command ids and direct calls of the result window into calls on its parts: view, marking,
 * file operations, saved results, preview and frame. The constructor fills a table with handlers
 * that hold fixed arguments, while calls whose arguments are worked out at run time come in
 * through the router's own methods. Most of both go through carry and route to m_calls, which gets
 * the owner, the procedure name and the arguments as text together with the closure that does the
 * work. Parts are looked up in the shared ResultWindowParts when a call runs, so a missing part is
 * handled at that moment. Toolbar and edit-box events arrive through connectBars and are handled
 * here directly.
 */
#include "result/window/commandrouter.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/vbval.h"
#include "platform/desktop/shellops.h"
#include "result/files/resultfileops.h"
#include "result/files/savedresult.h"
#include "result/marking/marking.h"
#include "result/marking/markingcommands.h"
#include "result/view/detailcells.h"
#include "result/view/resultpreview.h"
#include "result/view/resultview.h"
#include "result/window/barlookup.h"
#include "result/window/logcategory.h"
#include "result/window/resultwindowoptions.h"
#include "result/window/windowfactories.h"
#include "ui/runtime/commandbars/commandbars.h"
#include "ui/runtime/commandbars/commandbarsview.h"
#include "ui/runtime/treelist/treelistmodel.h"
#include "ui/runtime/treelist/treelistview.h"

#include <QDebug>
#include <QDialog>

#include <concepts>
#include <functional>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Given to each ErrorTrap below as the module name, beside the procedure's own name.
const QString kModule = u"frmDupSearch"_s;
constexpr qint32 kThumbnailBox = 115;
constexpr qint32 kFindBox = 50;
constexpr qint32 kFindIcon = 86;
constexpr qint32 kHideAll = 122;
// Added to a control's id for its entry in a toolbar's context menu; DecodeCommandId takes it off
// again, so 5018 comes back as control 18.
constexpr qint32 kToolbarMenuBase = 5000;

// An argument as a call names it.
QString argText(bool flag)
{
    return flag ? u"T"_s : u"F"_s;
}
QString argText(const QString &text)
{
    return text;
}
// For a bool the plain overload wins over this template, so true is written as "T" and not as "1",
// although bool is an integral type too.
template<std::integral T> QString argText(T number)
{
    return QString::number(number);
}

} // namespace

QString ResultPartCalls::ownerName(Owner owner)
{
    // Indexed with the number of the enum value, so the names must stand in the order of Owner. A
    // new owner needs its name at the same position, or the lookup reads the wrong entry or runs
    // past the end.
    static const char *const names[]
        = { "ResultView", "Marking", "FileOps", "SavedResults", "Preview", "Window" };
    return QString::fromLatin1(names[int(owner)]);
}

// The common path for a command with a part behind it. The name and arguments are turned into text
// first, then route gets them with the closure that makes the real call. A call of
// Report_ChangeFontSize with true is thus passed on as that name with the list "T". The part is
// tested inside the closure, so the call reaches m_calls even when the part is null.
template<typename Part, typename Method, typename... A>
void ResultWindowRouter::carry(
    Owner owner, const char *procedure, Part *part, Method method, const A &...args)
{
    const QString name = QString::fromLatin1(procedure);
    route(owner, name, { argText(args)... }, [&] {
        if (!part) {
            // With a null view the reason reads "ResultView is not built". Owner::Window is the
            // exception: the pointer behind it is the frame, so the text says "frame" instead of
            // the owner's name.
            unrouted(name,
                (owner == Owner::Window ? u"frame"_s : ResultPartCalls::ownerName(owner))
                    + u" is not built"_s);
            return;
        }
        // std::invoke accepts a member function pointer as well as a callable that takes the part
        // as its first argument; Toolbar_HideAll and File_RemoveFromSameFolder pass lambdas that
        // way. The closure holds references to carry's parameters, so it has to run before carry
        // returns.
        std::invoke(method, *part, args...);
    });
}

// The grid's file and detail-cell commands after marking: file operations
// and the detail cells of the parts (marking's own calls, too, when the
// window has no marking).
class ResultWindowRouter::FileCommands final : public ResultCommands
{
public:
    // Keeps references only, so the router and the parts must outlive this object. The pointers
    // inside the parts are read at each call, not copied here.
    FileCommands(ResultWindowRouter &router, ResultWindowParts &parts)
        : m_router(router)
        , m_parts(parts)
    { }

    // The call is routed whether or not marking exists. Without it the closure does nothing, and
    // unlike carry it sends no message through unrouted. The other routed methods of this class
    // treat their part in the same way.
    void RemoveMarkedFile() override
    {
        route(Owner::Marking, u"RemoveMarkedFile"_s, {}, [&] {
            if (m_parts.marking)
                m_parts.marking->RemoveMarkedFile();
        });
    }
    void RemoveMarkedGroupAndFiles() override
    {
        route(Owner::Marking, u"RemoveMarkedGroupAndFiles"_s, {}, [&] {
            if (m_parts.marking)
                m_parts.marking->RemoveMarkedGroupAndFiles();
        });
    }
    void Select_MarkedFiles(bool select) override
    {
        route(Owner::Marking, u"Select_MarkedFiles"_s, { argText(select) }, [&] {
            if (m_parts.marking)
                m_parts.marking->Select_MarkedFiles(select);
        });
    }
    void Report_ChangeCheckboxStatus(TreeListRowId row, bool bSelectNode) override
    {
        route(Owner::Marking, u"Report_ChangeCheckboxStatus"_s, { argText(row), argText(bSelectNode) }, [&] {
            if (m_parts.marking)
                m_parts.marking->Report_ChangeCheckboxStatus(row, bSelectNode);
        });
    }
    void File_Delete(bool recycle) override
    {
        route(Owner::FileOps, u"File_Delete"_s, { argText(recycle) }, [&] {
            if (m_parts.fileOps)
                m_parts.fileOps->File_Delete(recycle);
        });
    }
    void File_Rename() override
    {
        route(Owner::FileOps, u"File_Rename"_s, {}, [&] {
            if (m_parts.fileOps)
                m_parts.fileOps->File_Rename();
        });
    }
    void File_ShowExplorerContextMenu() override
    {
        route(Owner::FileOps, u"File_ShowExplorerContextMenu"_s, {}, [&] {
            if (m_parts.fileOps)
                m_parts.fileOps->File_ShowExplorerContextMenu();
        });
    }
    void OpenFolder(const QString &sPath, bool IsFile) override
    {
        route(Owner::FileOps, u"OpenFolder"_s, { sPath, argText(IsFile) }, [&] {
            if (m_parts.fileOps)
                m_parts.fileOps->OpenFolder(sPath, IsFile);
        });
    }
    // The qualified name is needed: inside this class a plain xShellOpen would find this member
    // first and not the free function. No part is involved, so there is nothing to test for null.
    void xShellOpen(const QString &file) override
    {
        route(Owner::Window, u"xShellOpen"_s, { file }, [&] { velmor::xShellOpen(file, {}, false); });
    }
    // The detail-cell methods, from here to the end of the public part, call the part directly.
    // They do not pass through route, so m_calls gets no notice of them, and without the part they
    // do nothing.
    void File_ShowOwner(TreeListRowId row, int index) override
    {
        if (m_parts.detailCells)
            m_parts.detailCells->File_ShowOwner(row, index);
    }
    void File_ShowHardlinks(TreeListRowId row, int index) override
    {
        if (m_parts.detailCells)
            m_parts.detailCells->File_ShowHardlinks(row, index);
    }
    void File_ShowPicWidthHeight(TreeListRowId row, bool CheckColumnVisible) override
    {
        // Serves only as the third argument the part expects. It ends with this call, so a value
        // left in it does not reach the caller.
        qint64 megaPixel = 0;
        if (m_parts.detailCells)
            m_parts.detailCells->File_ShowPicWidthHeight(row, CheckColumnVisible, megaPixel);
    }
    void File_ShowMusic_Bitrate_Duration_SamplingRate(TreeListRowId row) override
    {
        if (m_parts.detailCells)
            m_parts.detailCells->File_ShowMusic_Bitrate_Duration_SamplingRate(row);
    }

private:
    // Hands the call to the router, so that calls started from the grid and calls started from a
    // command reach the same m_calls.
    void route(
        Owner owner, const QString &procedure, const QStringList &args, const std::function<void()> &call)
    {
        m_router.route(owner, procedure, args, call);
    }

    ResultWindowRouter &m_router;
    ResultWindowParts &m_parts;
};

// The previewCommands pointer may be null; the methods that use it test for that. The parts and
// hosts are kept by reference and must outlive the router.
ResultWindowRouter::ResultWindowRouter(
    ResultWindowParts &parts, ResultWindowHosts &hosts, ResultPreviewCommands *previewCommands)
    : m_parts(parts)
    , m_hosts(hosts)
    , m_previewCommands(previewCommands)
    , m_fileCommands(std::make_unique<FileCommands>(*this, parts))
    , m_table(lcResultWindow)
{
    // Marking's commands get a raw pointer to the file commands, which therefore have to exist
    // first; the initializer list has built them by now. The marking part is tested once here,
    // while the table's handlers look at m_parts.marking each time they run.
    if (parts.marking)
        m_markingCommands = std::make_unique<MarkingCommands>(*parts.marking, m_fileCommands.get());
    addViewCommands();
    addMarkingCommands();
    addFileCommands();
    addPreviewCommands();
    addWindowCommands();
}

// Defined here because FileCommands is complete only in this source, and the unique_ptr that owns
// it needs the complete type to delete it.
ResultWindowRouter::~ResultWindowRouter() = default;

// Gives the grid one object to call. With marking present that is the marking commands, which hold
// the file commands behind them; otherwise the file commands serve alone. The reference is valid
// as long as the router lives.
ResultCommands &ResultWindowRouter::commands()
{
    if (m_markingCommands)
        return *m_markingCommands;
    return *m_fileCommands;
}

void ResultWindowRouter::connectBars()
{
    // The bars, and below them the view, are also the context objects of their connections, so Qt
    // drops a connection when its sender goes. The lambdas hold the router as a plain pointer that
    // Qt does not watch, so the router must live as long as these objects can emit.
    if (CommandBars *bars = m_parts.bars) {
        QObject::connect(bars, &CommandBars::ControlNotify, bars,
            [this](CommandBarControl *control, qint32 code) { cbrMain_ControlNotify(control, code); });
        QObject::connect(bars, &CommandBars::ToolBarVisibleChanged, bars,
            [this](CommandBar *) { cbrMain_ToolBarVisibleChanged(); });
    }
    if (CommandBarsView *view = m_parts.barsView) {
        QObject::connect(view, &CommandBarsView::ToolBarContextMenu, view,
            [this](CommandBar *bar, CommandBar *popup) { cbrMain_ToolBarContextMenu(bar, popup); });
    }
}

// --- the parts' commands ------------------------------------------------------------------------

void ResultWindowRouter::addViewCommands()
{
    using C = ResultCommand;
    // Registers one handler for each id in the list. The handler is kept in the table after this
    // function has returned, so the method and arguments are captured by value. The procedure name
    // is copied only as a pointer and must be a string literal or live as long. The view is read
    // from m_parts at the time the command runs.
    auto add = [this](std::initializer_list<C> ids, const char *procedure, auto method, auto... args) {
        for (C id : ids) {
            m_table.add(id, u"ResultView"_s, [=, this](CommandBarControl &) {
                carry(Owner::View, procedure, m_parts.view, method, args...);
            });
        }
    };
    using V = ResultView;
    // One method serves all these columns, so each handler passes its own command id as the
    // argument that tells them apart.
    for (C id : { C::ColumnPath, C::ColumnArchivePath, C::ColumnSize, C::ColumnModified, C::ColumnCreated,
             C::ColumnAttributes, C::ColumnOwner, C::ColumnHardlinks, C::ColumnHardlinkId, C::ColumnMatch,
             C::ColumnWidth, C::ColumnHeight, C::ColumnBitrate, C::ColumnDuration, C::ColumnSamplingRate })
        add({ id }, "Report_Change_Column_Visible", &V::Report_Change_Column_Visible, int(id));
    // The unit is the distance of the id from SizeBytes: SizeBytes gives 0, and an id two above it
    // gives 2. The numeric values of these four commands are therefore part of the rule, and
    // renumbering them changes the unit that is passed.
    for (C id : { C::SizeBytes, C::SizeKilobytes, C::SizeMegabytes, C::SizeGigabytes })
        add({ id }, "Report_ChangeFileSize", &V::Report_ChangeFileSize, int(id) - int(C::SizeBytes), false,
            false);
    add({ C::FitColumns }, "Report_Resize_Columns", &V::Report_Resize_Columns, false, -1);
    add({ C::FontSmaller }, "Report_ChangeFontSize", &V::Report_ChangeFontSize, false);
    add({ C::FontLarger }, "Report_ChangeFontSize", &V::Report_ChangeFontSize, true);
    add({ C::SelectFont }, "Report_Select_Font_Type", &V::Report_Select_Font_Type);
    // Where two ids share a line, the one with the Menu suffix gets the same procedure and the
    // same arguments as its partner.
    add({ C::CollapseAll, C::CollapseAllMenu }, "Group_ExpandAll", &V::Group_ExpandAll, false, false);
    add({ C::ExpandAll, C::ExpandAllMenu }, "Group_ExpandAll", &V::Group_ExpandAll, true, false);
    // The five values are check1, check2, minimum, namesDiffer and stemsDiffer, in the order of
    // the router's own Group_ExpandThem. This command and the three after it differ only in the
    // first two flags and use all four combinations of them.
    add({ C::ExpandAllSelected, C::ExpandAllSelectedMenu }, "Group_ExpandThem", &V::Group_ExpandThem, true,
        false, 0, false, false);
    add({ C::ExpandTwoUnselected, C::ExpandTwoUnselectedMenu }, "Group_ExpandThem", &V::Group_ExpandThem,
        false, false, 0, false, false);
    add({ C::ExpandWithSelected, C::ExpandWithSelectedMenu }, "Group_ExpandThem", &V::Group_ExpandThem, true,
        true, 0, false, false);
    add({ C::ExpandWithoutSelected, C::ExpandWithoutSelectedMenu }, "Group_ExpandThem", &V::Group_ExpandThem,
        false, true, 0, false, false);
    // Both commands for different names start from the values of ExpandWithoutSelected, false,
    // true and 0. This one sets the fourth value, the one without extension sets the fifth.
    add({ C::ExpandDifferentNames }, "Group_ExpandThem", &V::Group_ExpandThem, false, true, 0, true, false);
    add({ C::ExpandDifferentNamesNoExtension }, "Group_ExpandThem", &V::Group_ExpandThem, false, true, 0,
        false, true);
    // For both jump methods true means backwards. Report_ShowFile below has it the other way
    // round, with true for the next file, so the flags cannot be copied from one group to the
    // other.
    add({ C::PrevOpenGroup }, "Group_JumpNextOpen", &V::Group_JumpNextOpen, true);
    add({ C::NextOpenGroup }, "Group_JumpNextOpen", &V::Group_JumpNextOpen, false);
    add({ C::PrevGroup }, "Group_JumpNext", &V::Group_JumpNext, true);
    add({ C::NextGroup }, "Group_JumpNext", &V::Group_JumpNext, false);
    // The first value is the direction, false for the previous file and true for the next. The
    // second is the state looked for, 0 for unselected and 1 for selected.
    add({ C::PrevUnselectedFile }, "Report_ShowFile", &V::Report_ShowFile, false, 0);
    add({ C::NextUnselectedFile }, "Report_ShowFile", &V::Report_ShowFile, true, 0);
    add({ C::PrevSelectedFile }, "Report_ShowFile", &V::Report_ShowFile, false, 1);
    add({ C::NextSelectedFile }, "Report_ShowFile", &V::Report_ShowFile, true, 1);
    // The first value is true only when the command comes from the find box itself; the second is
    // true only for the backward search.
    add({ C::FindBox }, "Report_Search", &V::Report_Search, true, false);
    add({ C::FindForward }, "Report_Search", &V::Report_Search, false, false);
    add({ C::FindBackward }, "Report_Search", &V::Report_Search, false, true);
    add({ C::ShowLog, C::ShowLogMenu }, "ShowLogFile", &V::ShowLogFile);
    add({ C::EditShortcuts }, "Show_Shortcuts", &V::Show_Shortcuts);
    // The id itself says what goes to the clipboard, so the three commands share one method.
    for (C id : { C::CopyPathAndName, C::CopyName, C::CopyPath })
        add({ id }, "SetTextToClipboard", &V::SetTextToClipboard, int(id));
    add({ C::Preview }, "Dateivorschau", &V::Dateivorschau);
}

void ResultWindowRouter::addMarkingCommands()
{
    using C = ResultCommand;
    // Same scheme as in addViewCommands, with the marking part. When it is null at the time of the
    // command, carry reports that through unrouted.
    auto add = [this](std::initializer_list<C> ids, const char *procedure, auto method, auto... args) {
        for (C id : ids) {
            m_table.add(id, u"Marking"_s, [=, this](CommandBarControl &) {
                carry(Owner::Marking, procedure, m_parts.marking, method, args...);
            });
        }
    };
    using M = Marking;
    add({ C::SelectByName }, "Select_DupByName", &M::Select_DupByName, true);
    add({ C::DeselectByName }, "Select_DupByName", &M::Select_DupByName, false);
    add({ C::SelectByPath }, "Select_DupByPath", &M::Select_DupByPath, true);
    add({ C::DeselectByPath }, "Select_DupByPath", &M::Select_DupByPath, false);
    // The number picks the comparison: 0 for smaller, 1 for the same size, 2 for bigger.
    add({ C::SelectSmallerThan }, "Select_DupBySize", &M::Select_DupBySize, 0);
    add({ C::SelectSameSize }, "Select_DupBySize", &M::Select_DupBySize, 1);
    add({ C::SelectBiggerThan }, "Select_DupBySize", &M::Select_DupBySize, 2);
    add({ C::SelectAll, C::SelectAllMenu }, "Select_Velmors", &M::Select_Velmors, true);
    add({ C::DeselectAll, C::DeselectAllMenu }, "Select_Velmors", &M::Select_Velmors, false);
    add({ C::MarkAllFiles }, "Select_MarkAllFiles", &M::Select_MarkAllFiles);
    add({ C::Undo }, "UNDO", &M::UNDO);
    // The first flag is true to keep the newest and false to keep the oldest; the second is true
    // for the modified date and false for the created date. Keeping the oldest by created date is
    // thus false, false.
    add({ C::KeepNewestByModified }, "Select_AllButNotTheNewestOldest", &M::Select_AllButNotTheNewestOldest,
        true, true);
    add({ C::KeepNewestByCreated }, "Select_AllButNotTheNewestOldest", &M::Select_AllButNotTheNewestOldest,
        true, false);
    add({ C::KeepOldestByModified }, "Select_AllButNotTheNewestOldest", &M::Select_AllButNotTheNewestOldest,
        false, true);
    add({ C::KeepOldestByCreated }, "Select_AllButNotTheNewestOldest", &M::Select_AllButNotTheNewestOldest,
        false, false);
    add({ C::SelectOnlyFirst, C::SelectOnlyFirstMenu }, "Select_OnlyTheFirst", &M::Select_OnlyTheFirst);
    add({ C::SelectOnlyLast, C::SelectOnlyLastMenu }, "Select_OnlyTheLast", &M::Select_OnlyTheLast);
    // True keeps the smallest and false the biggest. The name and path commands further down
    // follow the same pattern, with true for the shortest.
    add({ C::KeepSmallest, C::KeepSmallestMenu }, "Select_AllButNotTheSmallestBiggest",
        &M::Select_AllButNotTheSmallestBiggest, true);
    add({ C::KeepBiggest, C::KeepBiggestMenu }, "Select_AllButNotTheSmallestBiggest",
        &M::Select_AllButNotTheSmallestBiggest, false);
    add({ C::InvertSelection, C::InvertSelectionMenu }, "Select_Invert_Selection_All_Groups",
        &M::Select_Invert_Selection_All_Groups);
    add({ C::SelectAllButFirst, C::SelectAllButFirstMenu }, "Select_AllButNotTheFirst",
        &M::Select_AllButNotTheFirst);
    add({ C::SelectAllButLast, C::SelectAllButLastMenu }, "Select_AllButNotTheLast",
        &M::Select_AllButNotTheLast);
    add({ C::KeepShortestName }, "Select_AllButNotTheShortestLongestFileName",
        &M::Select_AllButNotTheShortestLongestFileName, true);
    add({ C::KeepLongestName }, "Select_AllButNotTheShortestLongestFileName",
        &M::Select_AllButNotTheShortestLongestFileName, false);
    add({ C::KeepShortestPath }, "Select_AllButNotTheShortestLongestFilePath",
        &M::Select_AllButNotTheShortestLongestFilePath, true);
    add({ C::KeepLongestPath }, "Select_AllButNotTheShortestLongestFilePath",
        &M::Select_AllButNotTheShortestLongestFilePath, false);
    add({ C::KeepMostMegapixels }, "Select_AllButNotTheMostMP", &M::Select_AllButNotTheMostMP);
    add({ C::SelectWithoutHardlinks }, "Select_DupByHardlinks", &M::Select_DupByHardlinks);
    add({ C::InvertGroupSelection }, "Select_Invert_Selection_Group", &M::Select_Invert_Selection_Group);
    add({ C::ToggleGroup }, "Group_ChangeCheckoxStatus", &M::Group_ChangeCheckoxStatus);
    add({ C::ToggleFile }, "Report_SelectDeselectFile", &M::Report_SelectDeselectFile);
    add({ C::SelectOthersInGroup }, "File_SelectAllOtherFilesFromThisFolder",
        &M::File_SelectAllOtherFilesFromThisFolder, int(C::SelectOthersInGroup));
    // An empty folder means the folder of the current file row.
    add({ C::SelectSameFolder }, "Select_DupInSameFolderByPath", &M::Select_DupInSameFolderByPath, true,
        false, int(C::SelectSameFolder), QString());
    add({ C::DeselectSameFolder }, "Select_DupInSameFolderByPath", &M::Select_DupInSameFolderByPath, false,
        false, int(C::DeselectSameFolder), QString());
    // The second value, bSubfolders, is what sets the two tree commands apart from the two
    // same-folder commands above; the first value still chooses between select and deselect.
    add({ C::SelectFolderTree }, "Select_DupInSameFolderByPath", &M::Select_DupInSameFolderByPath, true, true,
        int(C::SelectFolderTree), QString());
    add({ C::DeselectFolderTree }, "Select_DupInSameFolderByPath", &M::Select_DupInSameFolderByPath, false,
        true, int(C::DeselectFolderTree), QString());

    // Pruning.
    add({ C::RemoveGroupsWithCount, C::RemoveGroupsWithCountMenu }, "RemoveGroup_WithXfiles",
        &M::RemoveGroup_WithXfiles);
    add({ C::RemoveMissingFiles }, "Remove_FilesNotExist", &M::Remove_FilesNotExist);
    add({ C::RemoveSelectedFiles }, "Report_RemoveSelectedFiles", &M::Report_RemoveSelectedFiles);
    add({ C::RemoveHardlinks }, "Remove_Hardlinks", &M::Remove_Hardlinks);
    add({ C::RemoveHardlinkOnlyGroups }, "RemoveGroup_IfHardlinkOnly", &M::RemoveGroup_IfHardlinkOnly);
    add({ C::RemoveSameHardlinkIdGroups }, "RemoveGroup_ContainOnlyHardlinkWithSameID",
        &M::RemoveGroup_ContainOnlyHardlinkWithSameID);
    add({ C::RemoveGroupsNotInAllSources }, "RemoveGroup_DupsNotExistAtAllSourcefolders",
        &M::RemoveGroup_DupsNotExistAtAllSourcefolders, false);
    add({ C::RemoveAllSelectedGroups }, "RemoveGroup_WithAllFilesSelected",
        &M::RemoveGroup_WithAllFilesSelected);
    add({ C::RemoveSomeSelectedGroups }, "RemoveGroup_WithSomeFilesSelected",
        &M::RemoveGroup_WithSomeFilesSelected);
    add({ C::RemoveArchiveOnlyGroups }, "RemoveGroup_WithAllFilesFromArchives",
        &M::RemoveGroup_WithAllFilesFromArchives);
    add({ C::RemoveMarkedGroups }, "RemoveGroup_Selected", &M::RemoveGroup_Selected);
    add({ C::RemoveMarkedFiles }, "RemoveMarkedFiles", &M::RemoveMarkedFiles);
}

void ResultWindowRouter::addFileCommands()
{
    using C = ResultCommand;
    // Same scheme again, bound to the file operations. A command that belongs to another part
    // cannot use this helper, as Print shows below.
    auto add = [this](std::initializer_list<C> ids, const char *procedure, auto method, auto... args) {
        for (C id : ids) {
            m_table.add(id, u"FileOps"_s, [=, this](CommandBarControl &) {
                carry(Owner::FileOps, procedure, m_parts.fileOps, method, args...);
            });
        }
    };
    using F = FileOps;
    add({ C::FileManager, C::FileManagerMenu }, "FileManager_Show", &F::FileManager_Show);
    add({ C::MoveToTop }, "File_Move_First_Child", &F::File_Move_First_Child);
    // The flag is the only difference between the two open commands: false for OpenFile, true for
    // OpenFileWith.
    add({ C::OpenFile }, "File_OpenWithAssosiatedProgram", &F::File_OpenWithAssosiatedProgram, false);
    add({ C::OpenFileWith }, "File_OpenWithAssosiatedProgram", &F::File_OpenWithAssosiatedProgram, true);
    add({ C::OpenWithExternalProgram }, "File_OpenFileWithExternalApp", &F::File_OpenFileWithExternalApp);
    add({ C::FileProperties }, "File_Show_Properties", &F::File_Show_Properties);
    // The flag has the sense of the recycle argument of File_Delete: false deletes, true sends to
    // the recycle bin.
    add({ C::DeleteOthers }, "File_DeleteOtherFiles", &F::File_DeleteOtherFiles, false);
    add({ C::RecycleOthers }, "File_DeleteOtherFiles", &F::File_DeleteOtherFiles, true);
    add({ C::AddFileFilter }, "File_AddFilerFilter", &F::File_AddFilerFilter);
    add({ C::AddFolderFilter }, "File_AddFolderFilter", &F::File_AddFolderFilter);
    add({ C::OpenFolder }, "File_OpenFolderWithExplorer", &F::File_OpenFolderWithExplorer);
    // The command for one file and the one for marked files run the same method without an
    // argument, so the method is not told which of the two was chosen. Moving works alike.
    add({ C::CopyFile, C::CopyMarkedFiles }, "File_Copying", &F::File_Copying);
    add({ C::MoveFile, C::MoveMarkedFiles }, "File_Moving", &F::File_Moving);
    add({ C::CompareFiles }, "File_Compare_Files", &F::File_Compare_Files);
    add({ C::SwapFileNames }, "File_Swap_FileNames", &F::File_Swap_FileNames);

    // Registered by hand because the add above is tied to the FileOps owner and pointer, while
    // printing belongs to the saved results.
    m_table.add(C::Print, u"SavedResults"_s, [this](CommandBarControl &) {
        carry(Owner::SavedResults, "Report_print", m_parts.savedResults, &SavedResults::Report_print);
    });
}

void ResultWindowRouter::addPreviewCommands()
{
    using C = ResultCommand;
    // The method type is spelled out, so only methods of ResultPreviewCommands without arguments
    // and result fit. preview() yields a reference, so the pointer given to carry is not null and
    // the "not built" branch is not taken for these commands. It is evaluated each time a command
    // runs.
    auto add = [this](C id, const char *procedure, void (ResultPreviewCommands::*method)()) {
        m_table.add(id, u"Preview"_s,
            [=, this](CommandBarControl &) { carry(Owner::Preview, procedure, &preview(), method); });
    };
    using P = ResultPreviewCommands;
    add(C::PreviewAddText, "File_AddPreviewText", &P::File_AddPreviewText);
    add(C::PreviewAddWeb, "File_AddPreviewIE", &P::File_AddPreviewIE);
    add(C::PreviewAddMedia, "File_AddPreviewMP", &P::File_AddPreviewMP);
    add(C::PreviewAddVlc, "File_AddPreviewVLC", &P::File_AddPreviewVLC);
    add(C::PreviewAddPictures, "File_AddPreviewPics", &P::File_AddPreviewPics);
    add(C::PreviewRemoveExtension, "File_RemoveFromPluginList", &P::File_RemoveFromPluginList);
    add(C::BrowserSelectAll, "WebBrowser_Select_All", &P::WebBrowser_Select_All);
    add(C::BrowserWrap, "WebBrowser_Switch_WordWrap", &P::WebBrowser_Switch_WordWrap);
    add(C::BrowserCopy, "WebBrowser_Copy_Text_to_Clipboard", &P::WebBrowser_Copy_Text_to_Clipboard);
}

void ResultWindowRouter::addWindowCommands()
{
    // The command takes no argument from the control; the topic is fixed here and also appears in
    // the argument list that m_calls gets.
    m_table.add(ResultCommand::Help, u"Window"_s, [this](CommandBarControl &) {
        carry(Owner::Window, "ShowHelpTopic", m_parts.frame, &ResultWindowFrame::ShowHelpTopic,
            u"searchresult.htm"_s);
    });
}

// --- the dispatcher's calls with worked-out arguments ----------------------------------------

void ResultWindowRouter::Toolbar_HideAll(bool hide)
{
    // The flag is only listed among the arguments. The lambda drops it and calls the overload
    // without parameters, which reads the state of the switch for itself. The part is the router,
    // so the null test in carry does not apply.
    carry(
        Owner::Window, "Toolbar_HideAll", this, [](ResultWindowRouter &r, bool) { r.Toolbar_HideAll(); },
        hide);
}

// This method and the ones down to File_RemoveFromSameFolder take arguments known only at the time
// of the call, which a table entry with fixed values cannot hold. They use carry like the table's
// handlers, so both ways give m_calls the same owner and procedure names and share the handling of
// a missing part.
void ResultWindowRouter::Dateivorschau_Show()
{
    carry(Owner::View, "Dateivorschau_Show", m_parts.view, &ResultView::Dateivorschau_Show);
}

void ResultWindowRouter::Report_FilePreview_Show_TopMost(bool on)
{
    carry(Owner::View, "Report_FilePreview_Show_TopMost", m_parts.view,
        &ResultView::Report_FilePreview_Show_TopMost, on);
}

void ResultWindowRouter::Report_FilePreview_ShowAtTaskBar(bool on)
{
    carry(Owner::View, "Report_FilePreview_ShowAtTaskBar", m_parts.view,
        &ResultView::Report_FilePreview_ShowAtTaskBar, on);
}

void ResultWindowRouter::Report_FilePreview_Show(
    bool ShowAgain, bool NoDoEvents, int ForceDisplay, int MouseButton)
{
    carry(Owner::View, "Report_FilePreview_Show", m_parts.view, &ResultView::Report_FilePreview_Show,
        ShowAgain, NoDoEvents, ForceDisplay, MouseButton);
}

void ResultWindowRouter::Report_Resize_Columns(bool onlyIfAutomatic, int columnIndex)
{
    carry(Owner::View, "Report_Resize_Columns", m_parts.view, &ResultView::Report_Resize_Columns,
        onlyIfAutomatic, columnIndex);
}

void ResultWindowRouter::Report_ChangeFileSize(int unit, bool force, bool details)
{
    carry(Owner::View, "Report_ChangeFileSize", m_parts.view, &ResultView::Report_ChangeFileSize, unit, force,
        details);
}

// Here the arguments carry their names; the fixed values in addViewCommands follow this order.
void ResultWindowRouter::Group_ExpandThem(
    bool check1, bool check2, int minimum, bool namesDiffer, bool stemsDiffer)
{
    carry(Owner::View, "Group_ExpandThem", m_parts.view, &ResultView::Group_ExpandThem, check1, check2,
        minimum, namesDiffer, stemsDiffer);
}

void ResultWindowRouter::Select_MatchHigherLower(bool higher, const QString &prompt)
{
    carry(Owner::Marking, "Select_MatchHigherLower", m_parts.marking, &Marking::Select_MatchHigherLower,
        higher, prompt);
}

// Takes its values in the order used by the four folder commands in addMarkingCommands, which pass
// an empty sFolder.
void ResultWindowRouter::Select_DupInSameFolderByPath(
    bool bSelect, bool bSubfolders, int lCommandID, const QString &sFolder)
{
    carry(Owner::Marking, "Select_DupInSameFolderByPath", m_parts.marking,
        &Marking::Select_DupInSameFolderByPath, bSelect, bSubfolders, lCommandID, sFolder);
}

void ResultWindowRouter::Select_DupInSameFolderByPathSelection(bool bSelect, int lCommandID)
{
    carry(Owner::Marking, "Select_DupInSameFolderByPathSelection", m_parts.marking,
        &Marking::Select_DupInSameFolderByPathSelection, bSelect, lCommandID);
}

void ResultWindowRouter::Select_DupFromFilesOfThisFolder(
    bool bSelect, const QString &sFolder, bool bChooseFolder, int lCommandID)
{
    carry(Owner::Marking, "Select_DupFromFilesOfThisFolder", m_parts.marking,
        &Marking::Select_DupFromFilesOfThisFolder, bSelect, sFolder, bChooseFolder, lCommandID);
}

void ResultWindowRouter::File_RemoveFromSameFolder(const QString &sFolder, bool bChooseFolder)
{
    // Marking takes the folder by reference.
    carry(
        Owner::Marking, "File_RemoveFromSameFolder", m_parts.marking,
        [](Marking &marking, QString folder, bool choose) {
            // The lambda takes the folder by value, which gives marking a variable of its own to
            // change. The caller's sFolder is const and stays as it was.
            marking.File_RemoveFromSameFolder(folder, choose);
        },
        sFolder, bChooseFolder);
}

// A handler in m_unrouted replaces the logging completely and gets the procedure name without the
// reason. Otherwise a line such as "cbrMain_Execute: Report_Save: SavedResults is not built" goes
// to the log category and, if there is a frame, to its protocol as well. The test for the frame is
// needed because the missing part may be the frame itself.
void ResultWindowRouter::unrouted(const QString &procedure, const QString &why)
{
    if (m_unrouted) {
        m_unrouted(procedure);
        return;
    }
    const QString line = u"cbrMain_Execute: "_s + procedure + u": "_s + why;
    qCWarning(lcResultWindow).noquote() << line;
    if (m_parts.frame)
        m_parts.frame->LogProtokoll(line, true, false);
}

// m_calls expects a closure with a bool result, and this wraps one that has none. The true says
// only that the closure ran: when carry finds no part and reports it, the result is still true.
// m_calls is used without a test and must be set before the first routed call.
void ResultWindowRouter::route(
    Owner owner, const QString &procedure, const QStringList &args, const std::function<void()> &carryOut)
{
    m_calls->call(owner, procedure, args, [&] {
        carryOut();
        return true;
    });
}

// The call is handed to m_calls even without a frame; the closure then does nothing.
void ResultWindowRouter::RestoreFromTray()
{
    route(Owner::Window, u"RestoreFromTray"_s, {}, [this] {
        if (m_parts.frame)
            m_parts.frame->RestoreFromTray();
    });
}

// Calls m_calls directly and not through route, because the caller needs the outcome of the save
// and route would turn it into true. Without saved results the closure reports the missing part
// and yields false, so the save counts as not done.
bool ResultWindowRouter::Report_Save(bool askName, bool autoSave)
{
    return m_calls->call(Owner::SavedResults, u"Report_Save"_s, { argText(askName), argText(autoSave) }, [&] {
        if (!m_parts.savedResults) {
            unrouted(u"Report_Save"_s, u"SavedResults is not built"_s);
            return false;
        }
        return m_parts.savedResults->Report_Save(askName, autoSave);
    });
}

void ResultWindowRouter::closeWindow()
{
    route(Owner::Window, u"closeWindow"_s, {}, [this] {
        if (m_parts.frame)
            m_parts.frame->closeWindow();
    });
}

// Without a frame no box is shown and the result is nullopt, which a caller can tell from an empty
// text. The call does not go through m_calls.
std::optional<QString> ResultWindowRouter::InputBoxWide(const QString &prompt, const QString &defaultText)
{
    if (!m_parts.frame)
        return std::nullopt;
    return m_parts.frame->InputBoxWide(prompt, QString(), defaultText, false, true);
}

// A missing view counts as a preview that is not visible, so callers need no null test of their
// own.
bool ResultWindowRouter::filePreviewVisible() const
{
    return m_parts.view && m_parts.view->m_FilePreview_Visible;
}

void ResultWindowRouter::setGridLines(int style)
{
    if (m_parts.grid)
        m_parts.grid->setGridLines(style);
}

// Acts on the grid model in m_parts.grid, whereas the info icons below are set on the separate
// m_parts.gridView. Each pointer is tested for itself.
void ResultWindowRouter::setPictureHidden(int picture, bool hidden)
{
    if (m_parts.grid)
        m_parts.grid->setHiddenPicture(picture, hidden);
}

void ResultWindowRouter::setInfoIconDisplay(int value)
{
    // The grid draws the file-info symbols from this value.
    if (m_parts.gridView)
        m_parts.gridView->setInfoIconDisplay(value);
}

// Without preview commands the value comes from m_noPreview, while the setter below then drops its
// value. A value set in that state is therefore not what this returns afterwards.
int ResultWindowRouter::textViewScrollBars() const
{
    return m_previewCommands ? m_previewCommands->textViewScrollBars() : m_noPreview.textViewScrollBars();
}

void ResultWindowRouter::setTextViewScrollBars(int value)
{
    if (m_previewCommands)
        m_previewCommands->setTextViewScrollBars(value);
}

// An empty text can mean that nothing is selected or that there are no preview commands.
QString ResultWindowRouter::textViewSelection() const
{
    return m_previewCommands ? m_previewCommands->textViewSelection() : QString();
}

void ResultWindowRouter::SetClipboardTextW(const QString &text, bool clearFirst)
{
    if (m_parts.frame)
        m_parts.frame->SetClipboardTextW(text, clearFirst);
}

void ResultWindowRouter::showExportWindow()
{
    route(Owner::Window, u"frmSave"_s, {}, [this] {
        // Modal and without owner; it reads the grid itself.
        const auto &make = InstalledResultWindowFactories().exportWindow;
        // Two cases end in a null form: no factory is installed, or the factory returns nothing.
        // The call has been routed by then, but no window appears.
        const std::unique_ptr<QDialog> form = make ? make(m_hosts, m_parts.exportShell) : nullptr;
        if (!form)
            return;
        // The frame runs the dialog if there is one; otherwise the dialog runs its own modal loop.
        // Either way the unique_ptr deletes the form when the closure ends, so the form must not
        // be used after that.
        if (m_parts.frame)
            m_parts.frame->runModal(*form);
        else
            form->exec();
    });
}

// Goes to the hosts and not to a part, and does so without m_calls.
void ResultWindowRouter::setSourceProtected(qint32 source, bool on)
{
    m_hosts.setSourceProtected(source, on);
}

// --- toolbar view commands and events ---------------------------------------------------------

void ResultWindowRouter::Toolbar_HideAll()
{
    CommandBars *bars = m_parts.bars;
    if (!bars)
        return;
    ErrorTrap trap(u"Toolbar_HideAll"_s, kModule);
    trap.run([&] {
        trap.at(10);
        // The checked state of the switch decides: checked means the bars are to be hidden. It is
        // read before the loop, so one value holds for the whole pass.
        const bool hide = barlookup::command(*bars, kHideAll).Checked();
        trap.at(20);
        const qint32 count = bars->Count();
        // Bars are counted from 1, and the first is left alone. With 8 bars and the switch
        // checked, bars 2 to 8 are hidden; with the switch unchecked they are all shown, including
        // any that were hidden one by one before.
        for (qint32 b = 2; b <= count; ++b)
            bars->Item(b)->setVisible(!hide);
    });
    // The switches follow the bars, also where no view reports the change.
    cbrMain_ToolBarVisibleChanged();
}

// Fills the popup with one entry for each control of the bar that has a description, ticked when
// the control is visible.
void ResultWindowRouter::cbrMain_ToolBarContextMenu(CommandBar *toolbar, CommandBar *popup)
{
    if (!toolbar || !popup)
        return;
    ErrorTrap trap(u"cbrMain_ToolBarContextMenu"_s, kModule);
    trap.run([&] {
        trap.at(10);
        // Has to come before the title test: entries from an earlier opening are gone in any case,
        // and the menu bar ends up with an empty popup.
        popup->DeleteAll();
        if (toolbar->Title() == u"Menubar"_s)
            return;
        trap.at(20);
        const qint32 barNumber = toolbar->Index();
        for (CommandBarControl *c : toolbar->controls()) {
            // The description is the entry's caption, so a control without one would give a blank
            // line.
            if (c->DescriptionText().isEmpty())
                continue;
            // Control 18 gets entry id 5018. Control ids have to stay below 1000 here, since the
            // decoder takes 5999 as the last toolbar entry and ignores 6000.
            CommandBarControl *entry
                = popup->Add(controltype::Button, c->Id() + kToolbarMenuBase, c->DescriptionText());
            entry->setChecked(c->Visible());
            entry->setBeginGroup(c->BeginGroup());
            // The dispatcher acts on this bar's control, not on a twin elsewhere.
            entry->setParameter(barNumber);
        }
    });
}

// Brings the tick of each toolbar switch in line with its bar. It only reads the bars and writes
// the switches, so it can be run at any time, as Toolbar_HideAll does after its loop.
void ResultWindowRouter::cbrMain_ToolBarVisibleChanged()
{
    CommandBars *bars = m_parts.bars;
    if (!bars)
        return;
    ErrorTrap trap(u"cbrMain_ToolBarVisibleChanged"_s, kModule);
    trap.run([&] {
        // Switch k belongs to bar k + 2: the first of the seven goes with bar 2 and the last with
        // bar 8, while bar 1 has no switch. The order of kToolbarSwitches must therefore follow
        // the order of the bars. The step given to the trap runs from 10 to 70.
        for (qint32 k = 0; k < 7; ++k) {
            trap.at(qint16(10 * (k + 1)));
            CommandBarControl *toggle = bars->FindControl(controltype::Any, barlookup::kToolbarSwitches[k]);
            CommandBar *bar = bars->Item(k + 2);
            // A switch or bar that is not found is passed over, and the remaining pairs are still
            // brought up to date.
            if (toggle && bar)
                toggle->setChecked(bar->Visible());
        }
    });
}

// --- edit-box notifications ---------------------------------------------------------------------

void ResultWindowRouter::cbrMain_ControlNotify(CommandBarControl *control, qint32 code)
{
    if (!control)
        return;
    ErrorTrap trap(u"cbrMain_ControlNotify"_s, kModule);
    trap.run([&] {
        if (control->Id() == kThumbnailBox) {
            trap.at(10);
            // The text is trimmed at each notification of this box, but only the loss of focus
            // leads on to the clamping. While the user is still typing, a half-entered number is
            // therefore not changed.
            control->setText(control->Text().trimmed());
            if (code != notify::EditLostFocus)
                return;
            trap.at(20);
            const QString clamped = ClampThumbnailSizeText(control->Text());
            // The text is written back only if the clamping changed it. The refresh below reads
            // the box again and so gets the corrected size.
            if (clamped != control->Text())
                control->setText(clamped);
            trap.at(30);
            if (filePreviewVisible())
                Report_Refresh_Group_Thumbnail(control->Text());
        } else if (control->Id() == kFindBox && code == notify::EditChanged) {
            trap.at(40);
            // An edit puts this icon back into the find box, whatever icon stood there before.
            control->setEditIconId(kFindIcon);
        }
    });
}

// Shows the thumbnails of the current group again in a new size. It tests the visibility of the
// preview itself, so a caller need not have done so.
void ResultWindowRouter::Report_Refresh_Group_Thumbnail(const QString &size)
{
    // The argument for the trap is a closure with its own copy of the text, so the QVariant is
    // made only when the closure is called.
    ErrorTrap trap(u"Report_Refresh_Group_Thumbnail"_s, kModule, { [size] { return QVariant(size); } });
    trap.run([&] {
        if (!filePreviewVisible() || !m_parts.grid)
            return;
        trap.at(10);
        ResultPreviewCommands &preview = m_previewCommands ? *m_previewCommands : m_noPreview;
        // Val reads the number from the text, and an unchanged width ends the work here: leaving
        // the box with "120" while the width is 120 does not rebuild the thumbnails. Without
        // preview commands the width comes from m_noPreview.
        if (Val(size) == double(preview.m_tvwThumbnailWidth()))
            return;
        trap.at(20);
        const TreeListModel &grid = *m_parts.grid;
        int index = grid.currentIndex();
        // Without a current row the first highlighted one stands in. If there is none either, the
        // index stays negative and must not reach rowAt.
        if (index < 0 && grid.highlightedCount() > 0)
            index = grid.highlightedAt(0);
        if (index < 0)
            return;
        const TreeListRowId row = grid.rowAt(index);
        trap.at(30);
        // Only a row at level 1 is handed to the preview. With the current row at another level
        // nothing is redrawn, and the search does not climb to the row above it.
        if (grid.level(row) == 1)
            preview.Report_Group_Tumbnails_show(row, true);
    });
}

} // namespace velmor
