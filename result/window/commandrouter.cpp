#include "result/window/commandrouter.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/vbval.h"
#include "platform/shellops.h"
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

using namespace Qt::StringLiterals;

namespace velmor {

Q_LOGGING_CATEGORY(lcResultWindow, "velmor.result")

namespace {

const QString kModule = u"frmDupSearch"_s;
constexpr qint32 kThumbnailBox = 115;
constexpr qint32 kFindBox = 50;
constexpr qint32 kFindIcon = 86;
constexpr qint32 kHideAll = 122;
constexpr qint32 kToolbarMenuBase = 5000;

// A call's arguments, already checked against the route's signature.
class Args
{
public:
    explicit Args(const QVariantList &args)
        : m_args(args)
    { }
    bool flag(int i) const { return m_args.at(i).toBool(); }
    int number(int i) const { return m_args.at(i).toInt(); }
    QString text(int i) const { return m_args.at(i).toString(); }

private:
    const QVariantList &m_args;
};

// Why the arguments do not fit a signature ("b" flag, "i" number, "s" text);
// empty when they do.
QString argumentFault(const QString &signature, const QVariantList &args)
{
    if (args.size() != signature.size())
        return u"%1 arguments, %2 expected"_s.arg(args.size()).arg(signature.size());
    for (qsizetype i = 0; i < args.size(); ++i) {
        const int type = args.at(i).typeId();
        const QChar want = signature.at(i);
        const bool fits = want == u'b' ? type == QMetaType::Bool
            : want == u'i'             ? (type == QMetaType::Int || type == QMetaType::LongLong)
                                       : type == QMetaType::QString;
        if (!fits)
            return u"argument %1 is %2, '%3' expected"_s.arg(i + 1)
                .arg(QString::fromLatin1(args.at(i).typeName()))
                .arg(want);
    }
    return {};
}

QString ownerName(int owner)
{
    static const char *const names[]
        = { "ResultView", "Marking", "FileOps", "SavedResults", "Preview", "Window" };
    return QString::fromLatin1(names[owner]);
}

struct PartMissing
{
    const char *part;
};

template<class T> T &need(T *part, const char *name)
{
    if (!part)
        throw PartMissing { name };
    return *part;
}

} // namespace

// The grid's file and detail-cell commands after marking: file operations
// and the detail cells of the parts (marking's own calls, too, when the
// window has no marking).
class ResultWindowRouter::FileCommands final : public ResultCommands
{
public:
    FileCommands(ResultWindowRouter &router, ResultWindowParts &parts)
        : m_router(router)
        , m_parts(parts)
    { }

    void RemoveMarkedFile() override
    {
        if (!recorded(Owner::Marking, u"RemoveMarkedFile"_s) && m_parts.marking)
            m_parts.marking->RemoveMarkedFile();
    }
    void RemoveMarkedGroupAndFiles() override
    {
        if (!recorded(Owner::Marking, u"RemoveMarkedGroupAndFiles"_s) && m_parts.marking)
            m_parts.marking->RemoveMarkedGroupAndFiles();
    }
    void Select_MarkedFiles(bool select) override
    {
        if (!recorded(Owner::Marking, u"Select_MarkedFiles"_s, { select }) && m_parts.marking)
            m_parts.marking->Select_MarkedFiles(select);
    }
    void Report_ChangeCheckboxStatus(TreeListRowId row, bool bSelectNode) override
    {
        if (!recorded(Owner::Marking, u"Report_ChangeCheckboxStatus"_s, { qint64(row), bSelectNode })
            && m_parts.marking)
            m_parts.marking->Report_ChangeCheckboxStatus(row, bSelectNode);
    }
    void File_Delete(bool recycle) override
    {
        if (!recorded(Owner::FileOps, u"File_Delete"_s, { recycle }) && m_parts.fileOps)
            m_parts.fileOps->File_Delete(recycle);
    }
    void File_Rename() override
    {
        if (!recorded(Owner::FileOps, u"File_Rename"_s) && m_parts.fileOps)
            m_parts.fileOps->File_Rename();
    }
    void File_ShowExplorerContextMenu() override
    {
        if (!recorded(Owner::FileOps, u"File_ShowExplorerContextMenu"_s) && m_parts.fileOps)
            m_parts.fileOps->File_ShowExplorerContextMenu();
    }
    void OpenFolder(const QString &sPath, bool IsFile) override
    {
        if (!recorded(Owner::FileOps, u"OpenFolder"_s, { sPath, IsFile }) && m_parts.fileOps)
            m_parts.fileOps->OpenFolder(sPath, IsFile);
    }
    void xShellOpen(const QString &file) override
    {
        if (!recorded(Owner::Window, u"xShellOpen"_s, { file }))
            velmor::xShellOpen(file, {}, false);
    }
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
    bool recorded(Owner owner, const QString &name, const QVariantList &args = {})
    {
        return m_router.recorded(owner, name, args);
    }

    ResultWindowRouter &m_router;
    ResultWindowParts &m_parts;
};

ResultWindowRouter::ResultWindowRouter(
    ResultWindowParts &parts, ResultWindowHosts &hosts, ResultPreviewCommands *previewCommands)
    : m_parts(parts)
    , m_hosts(hosts)
    , m_previewCommands(previewCommands)
    , m_fileCommands(std::make_unique<FileCommands>(*this, parts))
{
    if (parts.marking)
        m_markingCommands = std::make_unique<MarkingCommands>(*parts.marking, m_fileCommands.get());
    buildHandlers();
}

ResultWindowRouter::~ResultWindowRouter() = default;

ResultCommands &ResultWindowRouter::commands()
{
    if (m_markingCommands)
        return *m_markingCommands;
    return *m_fileCommands;
}

void ResultWindowRouter::connectBars()
{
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

void ResultWindowRouter::buildHandlers()
{
    ResultWindowParts &p = m_parts;
    auto add = [this](Owner owner, const QString &name, const char *signature,
                   std::function<void(const Args &)> run) {
        m_routes.insert(name,
            Route { owner, QString::fromLatin1(signature), [run](const QVariantList &v) { run(Args(v)); } });
    };
    auto view = [&p]() -> ResultView & { return need(p.view, "ResultView"); };
    auto marking = [&p]() -> Marking & { return need(p.marking, "Marking"); };
    auto files = [&p]() -> FileOps & { return need(p.fileOps, "FileOps"); };
    auto preview = [this]() -> ResultPreviewCommands & {
        return m_previewCommands ? *m_previewCommands : m_noPreview;
    };

    // --- the result view: columns, sizes, font, groups, find, preview docking -----------
    add(Owner::View, u"Report_Change_Column_Visible"_s, "i",
        [=](const Args &a) { view().Report_Change_Column_Visible(a.number(0)); });
    add(Owner::View, u"Report_ChangeFileSize"_s, "ibb",
        [=](const Args &a) { view().Report_ChangeFileSize(a.number(0), a.flag(1), a.flag(2)); });
    add(Owner::View, u"Report_Resize_Columns"_s, "bi",
        [=](const Args &a) { view().Report_Resize_Columns(a.flag(0), a.number(1)); });
    add(Owner::View, u"Report_ChangeFontSize"_s, "b",
        [=](const Args &a) { view().Report_ChangeFontSize(a.flag(0)); });
    add(Owner::View, u"Report_Select_Font_Type"_s, "",
        [=](const Args &) { view().Report_Select_Font_Type(); });
    add(Owner::View, u"Group_ExpandAll"_s, "bb",
        [=](const Args &a) { view().Group_ExpandAll(a.flag(0), a.flag(1)); });
    add(Owner::View, u"Group_ExpandThem"_s, "bbibb", [=](const Args &a) {
        view().Group_ExpandThem(a.flag(0), a.flag(1), a.number(2), a.flag(3), a.flag(4));
    });
    add(Owner::View, u"Group_JumpNextOpen"_s, "b",
        [=](const Args &a) { view().Group_JumpNextOpen(a.flag(0)); });
    add(Owner::View, u"Group_JumpNext"_s, "b", [=](const Args &a) { view().Group_JumpNext(a.flag(0)); });
    add(Owner::View, u"Report_ShowFile"_s, "bi",
        [=](const Args &a) { view().Report_ShowFile(a.flag(0), a.number(1)); });
    add(Owner::View, u"Report_Search"_s, "bb",
        [=](const Args &a) { view().Report_Search(a.flag(0), a.flag(1)); });
    add(Owner::View, u"ShowLogFile"_s, "", [=](const Args &) { view().ShowLogFile(); });
    add(Owner::View, u"Show_Shortcuts"_s, "", [=](const Args &) { view().Show_Shortcuts(); });
    add(Owner::View, u"SetTextToClipboard"_s, "i",
        [=](const Args &a) { view().SetTextToClipboard(a.number(0)); });
    add(Owner::View, u"Dateivorschau"_s, "", [=](const Args &) { view().Dateivorschau(); });
    add(Owner::View, u"Dateivorschau_Show"_s, "", [=](const Args &) { view().Dateivorschau_Show(); });
    add(Owner::View, u"Report_FilePreview_Show"_s, "bbii", [=](const Args &a) {
        view().Report_FilePreview_Show(a.flag(0), a.flag(1), a.number(2), a.number(3));
    });
    add(Owner::View, u"Report_FilePreview_Show_TopMost"_s, "b",
        [=](const Args &a) { view().Report_FilePreview_Show_TopMost(a.flag(0)); });
    add(Owner::View, u"Report_FilePreview_ShowAtTaskBar"_s, "b",
        [=](const Args &a) { view().Report_FilePreview_ShowAtTaskBar(a.flag(0)); });

    // --- marking: rules, undo, sweeps ----------------------------------------------------
    add(Owner::Marking, u"Select_DupByName"_s, "b",
        [=](const Args &a) { marking().Select_DupByName(a.flag(0)); });
    add(Owner::Marking, u"Select_DupByPath"_s, "b",
        [=](const Args &a) { marking().Select_DupByPath(a.flag(0)); });
    add(Owner::Marking, u"Select_DupBySize"_s, "i",
        [=](const Args &a) { marking().Select_DupBySize(a.number(0)); });
    add(Owner::Marking, u"Select_Velmors"_s, "b",
        [=](const Args &a) { marking().Select_Velmors(a.flag(0)); });
    add(Owner::Marking, u"Select_MarkAllFiles"_s, "", [=](const Args &) { marking().Select_MarkAllFiles(); });
    add(Owner::Marking, u"UNDO"_s, "", [=](const Args &) { marking().UNDO(); });
    add(Owner::Marking, u"Select_AllButNotTheNewestOldest"_s, "bb",
        [=](const Args &a) { marking().Select_AllButNotTheNewestOldest(a.flag(0), a.flag(1)); });
    add(Owner::Marking, u"Select_OnlyTheFirst"_s, "", [=](const Args &) { marking().Select_OnlyTheFirst(); });
    add(Owner::Marking, u"Select_OnlyTheLast"_s, "", [=](const Args &) { marking().Select_OnlyTheLast(); });
    add(Owner::Marking, u"Select_AllButNotTheSmallestBiggest"_s, "b",
        [=](const Args &a) { marking().Select_AllButNotTheSmallestBiggest(a.flag(0)); });
    add(Owner::Marking, u"Select_Invert_Selection_All_Groups"_s, "",
        [=](const Args &) { marking().Select_Invert_Selection_All_Groups(); });
    add(Owner::Marking, u"Select_AllButNotTheFirst"_s, "",
        [=](const Args &) { marking().Select_AllButNotTheFirst(); });
    add(Owner::Marking, u"Select_AllButNotTheLast"_s, "",
        [=](const Args &) { marking().Select_AllButNotTheLast(); });
    add(Owner::Marking, u"Select_AllButNotTheShortestLongestFileName"_s, "b",
        [=](const Args &a) { marking().Select_AllButNotTheShortestLongestFileName(a.flag(0)); });
    add(Owner::Marking, u"Select_AllButNotTheShortestLongestFilePath"_s, "b",
        [=](const Args &a) { marking().Select_AllButNotTheShortestLongestFilePath(a.flag(0)); });
    add(Owner::Marking, u"Select_AllButNotTheMostMP"_s, "",
        [=](const Args &) { marking().Select_AllButNotTheMostMP(); });
    add(Owner::Marking, u"Select_DupByHardlinks"_s, "",
        [=](const Args &) { marking().Select_DupByHardlinks(); });
    add(Owner::Marking, u"Select_MatchHigherLower"_s, "bs",
        [=](const Args &a) { marking().Select_MatchHigherLower(a.flag(0), a.text(1)); });
    add(Owner::Marking, u"Select_Invert_Selection_Group"_s, "",
        [=](const Args &) { marking().Select_Invert_Selection_Group(); });
    add(Owner::Marking, u"Group_ChangeCheckoxStatus"_s, "",
        [=](const Args &) { marking().Group_ChangeCheckoxStatus(); });
    add(Owner::Marking, u"Report_SelectDeselectFile"_s, "",
        [=](const Args &) { marking().Report_SelectDeselectFile(); });
    add(Owner::Marking, u"File_SelectAllOtherFilesFromThisFolder"_s, "i",
        [=](const Args &a) { marking().File_SelectAllOtherFilesFromThisFolder(a.number(0)); });
    add(Owner::Marking, u"Select_DupInSameFolderByPath"_s, "bbis", [=](const Args &a) {
        marking().Select_DupInSameFolderByPath(a.flag(0), a.flag(1), a.number(2), a.text(3));
    });
    add(Owner::Marking, u"Select_DupInSameFolderByPathSelection"_s, "bi",
        [=](const Args &a) { marking().Select_DupInSameFolderByPathSelection(a.flag(0), a.number(1)); });
    add(Owner::Marking, u"Select_DupFromFilesOfThisFolder"_s, "bsbi", [=](const Args &a) {
        marking().Select_DupFromFilesOfThisFolder(a.flag(0), a.text(1), a.flag(2), a.number(3));
    });
    add(Owner::Marking, u"File_RemoveFromSameFolder"_s, "sb", [=](const Args &a) {
        QString folder = a.text(0);
        marking().File_RemoveFromSameFolder(folder, a.flag(1));
    });
    add(Owner::Marking, u"RemoveGroup_WithXfiles"_s, "",
        [=](const Args &) { marking().RemoveGroup_WithXfiles(); });
    add(Owner::Marking, u"Remove_FilesNotExist"_s, "",
        [=](const Args &) { marking().Remove_FilesNotExist(); });
    add(Owner::Marking, u"Report_RemoveSelectedFiles"_s, "",
        [=](const Args &) { marking().Report_RemoveSelectedFiles(); });
    add(Owner::Marking, u"Remove_Hardlinks"_s, "", [=](const Args &) { marking().Remove_Hardlinks(); });
    add(Owner::Marking, u"RemoveGroup_IfHardlinkOnly"_s, "",
        [=](const Args &) { marking().RemoveGroup_IfHardlinkOnly(); });
    add(Owner::Marking, u"RemoveGroup_ContainOnlyHardlinkWithSameID"_s, "",
        [=](const Args &) { marking().RemoveGroup_ContainOnlyHardlinkWithSameID(); });
    add(Owner::Marking, u"RemoveGroup_DupsNotExistAtAllSourcefolders"_s, "b",
        [=](const Args &a) { marking().RemoveGroup_DupsNotExistAtAllSourcefolders(a.flag(0)); });
    add(Owner::Marking, u"RemoveGroup_WithAllFilesSelected"_s, "",
        [=](const Args &) { marking().RemoveGroup_WithAllFilesSelected(); });
    add(Owner::Marking, u"RemoveGroup_WithSomeFilesSelected"_s, "",
        [=](const Args &) { marking().RemoveGroup_WithSomeFilesSelected(); });
    add(Owner::Marking, u"RemoveGroup_WithAllFilesFromArchives"_s, "",
        [=](const Args &) { marking().RemoveGroup_WithAllFilesFromArchives(); });
    add(Owner::Marking, u"RemoveGroup_Selected"_s, "",
        [=](const Args &) { marking().RemoveGroup_Selected(); });
    add(Owner::Marking, u"RemoveMarkedFiles"_s, "", [=](const Args &) { marking().RemoveMarkedFiles(); });

    // --- file operations and saved results -----------------------------------------------
    add(Owner::FileOps, u"FileManager_Show"_s, "", [=](const Args &) { files().FileManager_Show(); });
    add(Owner::FileOps, u"File_Move_First_Child"_s, "",
        [=](const Args &) { files().File_Move_First_Child(); });
    add(Owner::FileOps, u"File_OpenWithAssosiatedProgram"_s, "b",
        [=](const Args &a) { files().File_OpenWithAssosiatedProgram(a.flag(0)); });
    add(Owner::FileOps, u"File_OpenFileWithExternalApp"_s, "",
        [=](const Args &) { files().File_OpenFileWithExternalApp(); });
    add(Owner::FileOps, u"File_Show_Properties"_s, "", [=](const Args &) { files().File_Show_Properties(); });
    add(Owner::FileOps, u"File_DeleteOtherFiles"_s, "b",
        [=](const Args &a) { files().File_DeleteOtherFiles(a.flag(0)); });
    add(Owner::FileOps, u"File_AddFilerFilter"_s, "", [=](const Args &) { files().File_AddFilerFilter(); });
    add(Owner::FileOps, u"File_AddFolderFilter"_s, "", [=](const Args &) { files().File_AddFolderFilter(); });
    add(Owner::FileOps, u"File_OpenFolderWithExplorer"_s, "",
        [=](const Args &) { files().File_OpenFolderWithExplorer(); });
    add(Owner::FileOps, u"File_Copying"_s, "", [=](const Args &) { files().File_Copying(); });
    add(Owner::FileOps, u"File_Moving"_s, "", [=](const Args &) { files().File_Moving(); });
    add(Owner::FileOps, u"File_Compare_Files"_s, "", [=](const Args &) { files().File_Compare_Files(); });
    add(Owner::FileOps, u"File_Swap_FileNames"_s, "", [=](const Args &) { files().File_Swap_FileNames(); });
    add(Owner::SavedResults, u"Report_print"_s, "",
        [=](const Args &) { need(p.savedResults, "SavedResults").Report_print(); });

    // --- the preview window ------------------------------------------------------------------
    add(Owner::Preview, u"File_AddPreviewText"_s, "", [=](const Args &) { preview().File_AddPreviewText(); });
    add(Owner::Preview, u"File_AddPreviewIE"_s, "", [=](const Args &) { preview().File_AddPreviewIE(); });
    add(Owner::Preview, u"File_AddPreviewMP"_s, "", [=](const Args &) { preview().File_AddPreviewMP(); });
    add(Owner::Preview, u"File_AddPreviewVLC"_s, "", [=](const Args &) { preview().File_AddPreviewVLC(); });
    add(Owner::Preview, u"File_AddPreviewPics"_s, "", [=](const Args &) { preview().File_AddPreviewPics(); });
    add(Owner::Preview, u"File_RemoveFromPluginList"_s, "",
        [=](const Args &) { preview().File_RemoveFromPluginList(); });
    add(Owner::Preview, u"WebBrowser_Select_All"_s, "",
        [=](const Args &) { preview().WebBrowser_Select_All(); });
    add(Owner::Preview, u"WebBrowser_Switch_WordWrap"_s, "",
        [=](const Args &) { preview().WebBrowser_Switch_WordWrap(); });
    add(Owner::Preview, u"WebBrowser_Copy_Text_to_Clipboard"_s, "",
        [=](const Args &) { preview().WebBrowser_Copy_Text_to_Clipboard(); });

    // --- the window ----------------------------------------------------------------------------
    add(Owner::Window, u"ShowHelpTopic"_s, "s",
        [=](const Args &a) { need(p.frame, "frame").ShowHelpTopic(a.text(0)); });
    add(Owner::Window, u"Toolbar_HideAll"_s, "b", [this](const Args &) { Toolbar_HideAll(); });
}

QStringList ResultWindowRouter::routedNames()
{
    static const QStringList names = [] {
        ResultWindowParts parts;
        ResultWindowHosts hosts(parts);
        ResultWindowRouter router(parts, hosts);
        QStringList n = router.m_routes.keys();
        n.sort();
        return n;
    }();
    return names;
}

void ResultWindowRouter::unrouted(const CommandCall &call, const QString &why)
{
    if (m_unrouted) {
        m_unrouted(call);
        return;
    }
    const QString line = u"cbrMain_Execute: "_s + call.name + u": "_s + why;
    qCWarning(lcResultWindow).noquote() << line;
    if (m_parts.frame)
        m_parts.frame->LogProtokoll(line, true, false);
}

void ResultWindowRouter::call(const CommandCall &call)
{
    const auto it = m_routes.constFind(call.name);
    if (it == m_routes.cend()) {
        unrouted(call, u"no part carries this command"_s);
        return;
    }
    if (const QString fault = argumentFault(it->signature, call.args); !fault.isEmpty()) {
        unrouted(call, fault);
        return;
    }
    if (m_recorder) {
        m_recorder(ownerName(int(it->owner)), call);
        return;
    }
    syncToParts();
    try {
        it->run(call.args);
    } catch (const PartMissing &missing) {
        unrouted(call, QString::fromLatin1(missing.part) + u" is not built"_s);
    }
    syncFromParts();
}

bool ResultWindowRouter::recorded(Owner owner, const QString &name, const QVariantList &args)
{
    if (!m_recorder)
        return false;
    m_recorder(ownerName(int(owner)), CommandCall { name, args });
    return true;
}

void ResultWindowRouter::syncState(DispatcherState &state, bool fromWindow)
{
    Q_UNUSED(state)
    if (fromWindow)
        syncFromParts();
    else
        syncToParts();
}

void ResultWindowRouter::syncFromParts()
{
    DispatcherState *state = m_parts.state;
    if (!state)
        return;
    if (m_parts.view) {
        state->m_FormatSizeType = m_parts.view->m_FormatSizeType;
        state->m_sFormatSize = m_parts.view->m_sFormatSize;
        state->m_ColumnFitFlags = m_parts.view->m_AutoColResizeScope;
    }
    if (m_parts.marking)
        state->SelectionMode = m_parts.marking->SelectionMode;
}

void ResultWindowRouter::syncToParts()
{
    const DispatcherState *state = m_parts.state;
    if (!state)
        return;
    if (m_parts.view) {
        m_parts.view->m_FormatSizeType = state->m_FormatSizeType;
        m_parts.view->m_sFormatSize = state->m_sFormatSize;
        m_parts.view->m_AutoColResizeScope = state->m_ColumnFitFlags;
    }
    if (m_parts.marking)
        m_parts.marking->SelectionMode = state->SelectionMode;
}

void ResultWindowRouter::RestoreFromTray()
{
    if (recorded(Owner::Window, u"RestoreFromTray"_s, {}))
        return;
    if (m_parts.frame)
        m_parts.frame->RestoreFromTray();
}

bool ResultWindowRouter::Report_Save(bool askName, bool autoSave)
{
    if (recorded(Owner::SavedResults, u"Report_Save"_s, { askName, autoSave }))
        return m_recordedSaveResult;
    if (!m_parts.savedResults) {
        unrouted({ u"Report_Save"_s, { askName, autoSave } }, u"SavedResults is not built"_s);
        return false;
    }
    return m_parts.savedResults->Report_Save(askName, autoSave);
}

void ResultWindowRouter::closeWindow()
{
    if (recorded(Owner::Window, u"closeWindow"_s, {}))
        return;
    if (m_parts.frame)
        m_parts.frame->closeWindow();
}

std::optional<QString> ResultWindowRouter::InputBoxWide(const QString &prompt, const QString &defaultText)
{
    if (!m_parts.frame)
        return std::nullopt;
    return m_parts.frame->InputBoxWide(prompt, QString(), defaultText, false, true);
}

bool ResultWindowRouter::filePreviewVisible() const
{
    return m_parts.view && m_parts.view->m_FilePreview_Visible;
}

void ResultWindowRouter::setGridLines(int style)
{
    if (m_parts.grid)
        m_parts.grid->setGridLines(style);
}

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

int ResultWindowRouter::textViewScrollBars() const
{
    return m_previewCommands ? m_previewCommands->textViewScrollBars() : m_noPreview.textViewScrollBars();
}

void ResultWindowRouter::setTextViewScrollBars(int value)
{
    if (m_previewCommands)
        m_previewCommands->setTextViewScrollBars(value);
}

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
    if (recorded(Owner::Window, u"frmSave"_s, {}))
        return;
    // Modal and without owner; it reads the grid itself.
    const auto &make = InstalledResultWindowFactories().exportWindow;
    const std::unique_ptr<QDialog> form = make ? make(m_hosts, m_parts.exportShell) : nullptr;
    if (!form)
        return;
    if (m_parts.frame)
        m_parts.frame->runModal(*form);
    else
        form->exec();
}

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
        const bool hide = barlookup::command(*bars, kHideAll).Checked();
        trap.at(20);
        const qint32 count = bars->Count();
        for (qint32 b = 2; b <= count; ++b)
            bars->Item(b)->setVisible(!hide);
    });
    // The switches follow the bars, also where no view reports the change.
    cbrMain_ToolBarVisibleChanged();
}

void ResultWindowRouter::cbrMain_ToolBarContextMenu(CommandBar *toolbar, CommandBar *popup)
{
    if (!toolbar || !popup)
        return;
    ErrorTrap trap(u"cbrMain_ToolBarContextMenu"_s, kModule);
    trap.run([&] {
        trap.at(10);
        popup->DeleteAll();
        if (toolbar->Title() == u"Menubar"_s)
            return;
        trap.at(20);
        const qint32 barNumber = toolbar->Index();
        for (CommandBarControl *c : toolbar->controls()) {
            if (c->DescriptionText().isEmpty())
                continue;
            CommandBarControl *entry
                = popup->Add(controltype::Button, c->Id() + kToolbarMenuBase, c->DescriptionText());
            entry->setChecked(c->Visible());
            entry->setBeginGroup(c->BeginGroup());
            // The dispatcher acts on this bar's control, not on a twin elsewhere.
            entry->setParameter(barNumber);
        }
    });
}

void ResultWindowRouter::cbrMain_ToolBarVisibleChanged()
{
    CommandBars *bars = m_parts.bars;
    if (!bars)
        return;
    ErrorTrap trap(u"cbrMain_ToolBarVisibleChanged"_s, kModule);
    trap.run([&] {
        for (qint32 k = 0; k < 7; ++k) {
            trap.at(qint16(10 * (k + 1)));
            CommandBarControl *toggle = bars->FindControl(controltype::Any, barlookup::kToolbarSwitches[k]);
            CommandBar *bar = bars->Item(k + 2);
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
            control->setText(control->Text().trimmed());
            if (code != notify::EditLostFocus)
                return;
            trap.at(20);
            const QString clamped = ClampThumbnailSizeText(control->Text());
            if (clamped != control->Text())
                control->setText(clamped);
            trap.at(30);
            if (filePreviewVisible())
                Report_Refresh_Group_Thumbnail(control->Text());
        } else if (control->Id() == kFindBox && code == notify::EditChanged) {
            trap.at(40);
            control->setEditIconId(kFindIcon);
        }
    });
}

void ResultWindowRouter::Report_Refresh_Group_Thumbnail(const QString &size)
{
    ErrorTrap trap(u"Report_Refresh_Group_Thumbnail"_s, kModule, { [size] { return QVariant(size); } });
    trap.run([&] {
        if (!filePreviewVisible() || !m_parts.grid)
            return;
        trap.at(10);
        ResultPreviewCommands &preview = m_previewCommands ? *m_previewCommands : m_noPreview;
        if (Val(size) == double(preview.m_tvwThumbnailWidth()))
            return;
        trap.at(20);
        const TreeListModel &grid = *m_parts.grid;
        int index = grid.currentIndex();
        if (index < 0 && grid.highlightedCount() > 0)
            index = grid.highlightedAt(0);
        if (index < 0)
            return;
        const TreeListRowId row = grid.rowAt(index);
        trap.at(30);
        if (grid.level(row) == 1)
            preview.Report_Group_Tumbnails_show(row, true);
    });
}

} // namespace velmor
