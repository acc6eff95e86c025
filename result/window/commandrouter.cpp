#include "result/window/commandrouter.h"

#include "dialogs/export/frmsave.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/vbval.h"
#include "platform/shellops.h"
#include "result/files/fileops.h"
#include "result/files/savedresult.h"
#include "result/marking/marking.h"
#include "result/marking/markingcommands.h"
#include "result/view/detailcells.h"
#include "result/view/resultpreview.h"
#include "result/view/resultview.h"
#include "result/window/barlookup.h"
#include "result/window/resultwindowoptions.h"
#include "ui/runtime/commandbars/commandbars.h"
#include "ui/runtime/commandbars/commandbarsview.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kModule = u"frmDupSearch"_s;
constexpr qint32 kThumbnailBox = 115;
constexpr qint32 kFindBox = 50;
constexpr qint32 kFindIcon = 86;
constexpr qint32 kHideAll = 122;
constexpr qint32 kToolbarMenuBase = 5000;

struct ArgumentFault
{
    QString what;
};

// A call's arguments, checked: a missing or mistyped one is a routing fault.
class Args
{
public:
    // Implicit: the handlers take the call's list as Args.
    Args(const QVariantList &args) : m_args(args) {}
    bool flag(int i) const { return at(i, QMetaType::Bool).toBool(); }
    int number(int i) const { return at(i, QMetaType::Int).toInt(); }
    QString text(int i) const { return at(i, QMetaType::QString).toString(); }

private:
    QVariant at(int i, QMetaType::Type type) const
    {
        if (i >= m_args.size())
            throw ArgumentFault { u"argument "_s + QString::number(i + 1) + u" missing"_s };
        const QVariant &v = m_args.at(i);
        const bool isText = v.typeId() == QMetaType::QString;
        if ((type == QMetaType::QString) != isText || !v.canConvert(QMetaType(type)))
            throw ArgumentFault { u"argument "_s + QString::number(i + 1) + u" of type "_s
                + QString::fromLatin1(v.typeName()) };
        return v;
    }
    const QVariantList &m_args;
};

struct PartMissing
{
    const char *part;
};

template<class T>
T &need(T *part, const char *name)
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
    explicit FileCommands(ResultWindowParts &parts) : m_parts(parts) {}

    void RemoveMarkedFile() override
    {
        if (m_parts.marking)
            m_parts.marking->RemoveMarkedFile();
    }
    void RemoveMarkedGroupAndFiles() override
    {
        if (m_parts.marking)
            m_parts.marking->RemoveMarkedGroupAndFiles();
    }
    void Select_MarkedFiles(bool select) override
    {
        if (m_parts.marking)
            m_parts.marking->Select_MarkedFiles(select);
    }
    void Report_ChangeCheckboxStatus(TreeListRowId row, bool bSelectNode) override
    {
        if (m_parts.marking)
            m_parts.marking->Report_ChangeCheckboxStatus(row, bSelectNode);
    }
    void File_Delete(bool recycle) override
    {
        if (m_parts.fileOps)
            m_parts.fileOps->File_Delete(recycle);
    }
    void File_Rename() override
    {
        if (m_parts.fileOps)
            m_parts.fileOps->File_Rename();
    }
    void File_ShowExplorerContextMenu() override
    {
        if (m_parts.fileOps)
            m_parts.fileOps->File_ShowExplorerContextMenu();
    }
    void OpenFolder(const QString &sPath, bool IsFile) override
    {
        if (m_parts.fileOps)
            m_parts.fileOps->OpenFolder(sPath, IsFile);
    }
    void xShellOpen(const QString &file) override { velmor::xShellOpen(file, {}, false); }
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
    ResultWindowParts &m_parts;
};

ResultWindowRouter::ResultWindowRouter(
    ResultWindowParts &parts, ResultWindowHosts &hosts, ResultPreviewCommands *previewCommands)
    : m_parts(parts)
    , m_hosts(hosts)
    , m_previewCommands(previewCommands)
    , m_fileCommands(std::make_unique<FileCommands>(parts))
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
        QObject::connect(
            bars, &CommandBars::ToolBarVisibleChanged, bars, [this](CommandBar *) { cbrMain_ToolBarVisibleChanged(); });
    }
    if (CommandBarsView *view = m_parts.barsView) {
        QObject::connect(view, &CommandBarsView::ToolBarContextMenu, view,
            [this](CommandBar *bar, CommandBar *popup) { cbrMain_ToolBarContextMenu(bar, popup); });
    }
}

void ResultWindowRouter::buildHandlers()
{
    ResultWindowParts &p = m_parts;
    auto &h = m_handlers;
    auto view = [&p]() -> ResultView & { return need(p.view, "ResultView"); };
    auto marking = [&p]() -> Marking & { return need(p.marking, "Marking"); };
    auto files = [&p]() -> FileOps & { return need(p.fileOps, "FileOps"); };
    auto preview = [this]() -> ResultPreviewCommands & {
        return m_previewCommands ? *m_previewCommands : m_noPreview;
    };

    // --- the result view: columns, sizes, font, groups, find, preview docking -----------
    h[u"Report_Change_Column_Visible"_s] = [=](const Args &a) { view().Report_Change_Column_Visible(a.number(0)); };
    h[u"Report_ChangeFileSize"_s]
        = [=](const Args &a) { view().Report_ChangeFileSize(a.number(0), a.flag(1), a.flag(2)); };
    h[u"Report_Resize_Columns"_s] = [=](const Args &a) { view().Report_Resize_Columns(a.flag(0), a.number(1)); };
    h[u"Report_ChangeFontSize"_s] = [=](const Args &a) { view().Report_ChangeFontSize(a.flag(0)); };
    h[u"Report_Select_Font_Type"_s] = [=](const Args &) { view().Report_Select_Font_Type(); };
    h[u"Group_ExpandAll"_s] = [=](const Args &a) { view().Group_ExpandAll(a.flag(0), a.flag(1)); };
    h[u"Group_ExpandThem"_s] = [=](const Args &a) {
        view().Group_ExpandThem(a.flag(0), a.flag(1), a.number(2), a.flag(3), a.flag(4));
    };
    h[u"Group_JumpNextOpen"_s] = [=](const Args &a) { view().Group_JumpNextOpen(a.flag(0)); };
    h[u"Group_JumpNext"_s] = [=](const Args &a) { view().Group_JumpNext(a.flag(0)); };
    h[u"Report_ShowFile"_s] = [=](const Args &a) { view().Report_ShowFile(a.flag(0), a.number(1)); };
    h[u"Report_Search"_s] = [=](const Args &a) { view().Report_Search(a.flag(0), a.flag(1)); };
    h[u"ShowLogFile"_s] = [=](const Args &) { view().ShowLogFile(); };
    h[u"Show_Shortcuts"_s] = [=](const Args &) { view().Show_Shortcuts(); };
    h[u"SetTextToClipboard"_s] = [=](const Args &a) { view().SetTextToClipboard(a.number(0)); };
    h[u"Dateivorschau"_s] = [=](const Args &) { view().Dateivorschau(); };
    h[u"Dateivorschau_Show"_s] = [=](const Args &) { view().Dateivorschau_Show(); };
    h[u"Report_FilePreview_Show"_s] = [=](const Args &a) {
        view().Report_FilePreview_Show(a.flag(0), a.flag(1), a.number(2), a.number(3));
    };
    h[u"Report_FilePreview_Show_TopMost"_s] = [=](const Args &a) { view().Report_FilePreview_Show_TopMost(a.flag(0)); };
    h[u"Report_FilePreview_ShowAtTaskBar"_s]
        = [=](const Args &a) { view().Report_FilePreview_ShowAtTaskBar(a.flag(0)); };

    // --- marking: rules, undo, sweeps ----------------------------------------------------
    h[u"Select_DupByName"_s] = [=](const Args &a) { marking().Select_DupByName(a.flag(0)); };
    h[u"Select_DupByPath"_s] = [=](const Args &a) { marking().Select_DupByPath(a.flag(0)); };
    h[u"Select_DupBySize"_s] = [=](const Args &a) { marking().Select_DupBySize(a.number(0)); };
    h[u"Select_Velmors"_s] = [=](const Args &a) { marking().Select_Velmors(a.flag(0)); };
    h[u"Select_MarkAllFiles"_s] = [=](const Args &) { marking().Select_MarkAllFiles(); };
    h[u"UNDO"_s] = [=](const Args &) { marking().UNDO(); };
    h[u"Select_AllButNotTheNewestOldest"_s]
        = [=](const Args &a) { marking().Select_AllButNotTheNewestOldest(a.flag(0), a.flag(1)); };
    h[u"Select_OnlyTheFirst"_s] = [=](const Args &) { marking().Select_OnlyTheFirst(); };
    h[u"Select_OnlyTheLast"_s] = [=](const Args &) { marking().Select_OnlyTheLast(); };
    h[u"Select_AllButNotTheSmallestBiggest"_s]
        = [=](const Args &a) { marking().Select_AllButNotTheSmallestBiggest(a.flag(0)); };
    h[u"Select_Invert_Selection_All_Groups"_s] = [=](const Args &) { marking().Select_Invert_Selection_All_Groups(); };
    h[u"Select_AllButNotTheFirst"_s] = [=](const Args &) { marking().Select_AllButNotTheFirst(); };
    h[u"Select_AllButNotTheLast"_s] = [=](const Args &) { marking().Select_AllButNotTheLast(); };
    h[u"Select_AllButNotTheShortestLongestFileName"_s]
        = [=](const Args &a) { marking().Select_AllButNotTheShortestLongestFileName(a.flag(0)); };
    h[u"Select_AllButNotTheShortestLongestFilePath"_s]
        = [=](const Args &a) { marking().Select_AllButNotTheShortestLongestFilePath(a.flag(0)); };
    h[u"Select_AllButNotTheMostMP"_s] = [=](const Args &) { marking().Select_AllButNotTheMostMP(); };
    h[u"Select_DupByHardlinks"_s] = [=](const Args &) { marking().Select_DupByHardlinks(); };
    h[u"Select_MatchHigherLower"_s] = [=](const Args &a) { marking().Select_MatchHigherLower(a.flag(0), a.text(1)); };
    h[u"Select_Invert_Selection_Group"_s] = [=](const Args &) { marking().Select_Invert_Selection_Group(); };
    h[u"Group_ChangeCheckoxStatus"_s] = [=](const Args &) { marking().Group_ChangeCheckoxStatus(); };
    h[u"Report_SelectDeselectFile"_s] = [=](const Args &) { marking().Report_SelectDeselectFile(); };
    h[u"File_SelectAllOtherFilesFromThisFolder"_s]
        = [=](const Args &a) { marking().File_SelectAllOtherFilesFromThisFolder(a.number(0)); };
    h[u"Select_DupInSameFolderByPath"_s] = [=](const Args &a) {
        marking().Select_DupInSameFolderByPath(a.flag(0), a.flag(1), a.number(2), a.text(3));
    };
    h[u"Select_DupInSameFolderByPathSelection"_s]
        = [=](const Args &a) { marking().Select_DupInSameFolderByPathSelection(a.flag(0), a.number(1)); };
    h[u"Select_DupFromFilesOfThisFolder"_s] = [=](const Args &a) {
        marking().Select_DupFromFilesOfThisFolder(a.flag(0), a.text(1), a.flag(2), a.number(3));
    };
    h[u"File_RemoveFromSameFolder"_s] = [=](const Args &a) {
        QString folder = a.text(0);
        marking().File_RemoveFromSameFolder(folder, a.flag(1));
    };
    h[u"RemoveGroup_WithXfiles"_s] = [=](const Args &) { marking().RemoveGroup_WithXfiles(); };
    h[u"Remove_FilesNotExist"_s] = [=](const Args &) { marking().Remove_FilesNotExist(); };
    h[u"Report_RemoveSelectedFiles"_s] = [=](const Args &) { marking().Report_RemoveSelectedFiles(); };
    h[u"Remove_Hardlinks"_s] = [=](const Args &) { marking().Remove_Hardlinks(); };
    h[u"RemoveGroup_IfHardlinkOnly"_s] = [=](const Args &) { marking().RemoveGroup_IfHardlinkOnly(); };
    h[u"RemoveGroup_ContainOnlyHardlinkWithSameID"_s]
        = [=](const Args &) { marking().RemoveGroup_ContainOnlyHardlinkWithSameID(); };
    h[u"RemoveGroup_DupsNotExistAtAllSourcefolders"_s]
        = [=](const Args &a) { marking().RemoveGroup_DupsNotExistAtAllSourcefolders(a.flag(0)); };
    h[u"RemoveGroup_WithAllFilesSelected"_s] = [=](const Args &) { marking().RemoveGroup_WithAllFilesSelected(); };
    h[u"RemoveGroup_WithSomeFilesSelected"_s] = [=](const Args &) { marking().RemoveGroup_WithSomeFilesSelected(); };
    h[u"RemoveGroup_WithAllFilesFromArchives"_s]
        = [=](const Args &) { marking().RemoveGroup_WithAllFilesFromArchives(); };
    h[u"RemoveGroup_Selected"_s] = [=](const Args &) { marking().RemoveGroup_Selected(); };
    h[u"RemoveMarkedFiles"_s] = [=](const Args &) { marking().RemoveMarkedFiles(); };

    // --- file operations and saved results -----------------------------------------------
    h[u"FileManager_Show"_s] = [=](const Args &) { files().FileManager_Show(); };
    h[u"File_Move_First_Child"_s] = [=](const Args &) { files().File_Move_First_Child(); };
    h[u"File_OpenWithAssosiatedProgram"_s] = [=](const Args &a) { files().File_OpenWithAssosiatedProgram(a.flag(0)); };
    h[u"File_OpenFileWithExternalApp"_s] = [=](const Args &) { files().File_OpenFileWithExternalApp(); };
    h[u"File_Show_Properties"_s] = [=](const Args &) { files().File_Show_Properties(); };
    h[u"File_DeleteOtherFiles"_s] = [=](const Args &a) { files().File_DeleteOtherFiles(a.flag(0)); };
    h[u"File_AddFilerFilter"_s] = [=](const Args &) { files().File_AddFilerFilter(); };
    h[u"File_AddFolderFilter"_s] = [=](const Args &) { files().File_AddFolderFilter(); };
    h[u"File_OpenFolderWithExplorer"_s] = [=](const Args &) { files().File_OpenFolderWithExplorer(); };
    h[u"File_Copying"_s] = [=](const Args &) { files().File_Copying(); };
    h[u"File_Moving"_s] = [=](const Args &) { files().File_Moving(); };
    h[u"File_Compare_Files"_s] = [=](const Args &) { files().File_Compare_Files(); };
    h[u"File_Swap_FileNames"_s] = [=](const Args &) { files().File_Swap_FileNames(); };
    h[u"Report_print"_s] = [=](const Args &) { need(p.savedResults, "SavedResults").Report_print(); };

    // --- the preview window ------------------------------------------------------------------
    h[u"File_AddPreviewText"_s] = [=](const Args &) { preview().File_AddPreviewText(); };
    h[u"File_AddPreviewIE"_s] = [=](const Args &) { preview().File_AddPreviewIE(); };
    h[u"File_AddPreviewMP"_s] = [=](const Args &) { preview().File_AddPreviewMP(); };
    h[u"File_AddPreviewVLC"_s] = [=](const Args &) { preview().File_AddPreviewVLC(); };
    h[u"File_AddPreviewPics"_s] = [=](const Args &) { preview().File_AddPreviewPics(); };
    h[u"File_RemoveFromPluginList"_s] = [=](const Args &) { preview().File_RemoveFromPluginList(); };
    h[u"WebBrowser_Select_All"_s] = [=](const Args &) { preview().WebBrowser_Select_All(); };
    h[u"WebBrowser_Switch_WordWrap"_s] = [=](const Args &) { preview().WebBrowser_Switch_WordWrap(); };
    h[u"WebBrowser_Copy_Text_to_Clipboard"_s] = [=](const Args &) { preview().WebBrowser_Copy_Text_to_Clipboard(); };

    // --- the window ----------------------------------------------------------------------------
    h[u"ShowHelpTopic"_s] = [=](const Args &a) { need(p.frame, "frame").ShowHelpTopic(a.text(0)); };
    h[u"Toolbar_HideAll"_s] = [this](const Args &) { Toolbar_HideAll(); };
}

QStringList ResultWindowRouter::routedNames()
{
    static const QStringList names = [] {
        ResultWindowParts parts;
        ResultWindowHosts hosts(parts);
        ResultWindowRouter router(parts, hosts);
        QStringList n = router.m_handlers.keys();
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
    qWarning().noquote() << line;
    if (m_parts.frame)
        m_parts.frame->LogProtokoll(line, true, false);
}

void ResultWindowRouter::call(const CommandCall &call)
{
    const auto it = m_handlers.constFind(call.name);
    if (it == m_handlers.cend()) {
        unrouted(call, u"no part carries this command"_s);
        return;
    }
    syncToParts();
    try {
        (*it)(call.args);
    } catch (const PartMissing &missing) {
        unrouted(call, QString::fromLatin1(missing.part) + u" is not built"_s);
    } catch (const ArgumentFault &fault) {
        unrouted(call, fault.what);
    }
    syncFromParts();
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
    if (m_parts.frame)
        m_parts.frame->RestoreFromTray();
}

bool ResultWindowRouter::Report_Save(bool askName, bool autoSave)
{
    if (!m_parts.savedResults) {
        unrouted({ u"Report_Save"_s, { askName, autoSave } }, u"SavedResults is not built"_s);
        return false;
    }
    return m_parts.savedResults->Report_Save(askName, autoSave);
}

void ResultWindowRouter::closeWindow()
{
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
    if (m_parts.grid)
        m_parts.grid->setProperty("InfoIconDisplay", value);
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
    // Modal and without owner; it reads the grid itself.
    frmSave form(m_hosts);
    if (m_parts.frame)
        m_parts.frame->runModal(form);
    else
        form.exec();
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
            CommandBarControl *entry = popup->Add(controltype::Button, c->Id() + kToolbarMenuBase, c->DescriptionText());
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
