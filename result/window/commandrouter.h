#pragma once

#include "result/view/resultcommands.h"
#include "result/view/resultpreviewcommands.h"
#include "result/window/commanddispatcher.h"
#include "result/window/windowhosts.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace velmor {

class CommandBar;
class CommandBarControl;
class MarkingCommands;

// The router's way into the window's parts: each call named by its owner,
// its procedure and its arguments (flags as T and F). This one carries every
// call out; a test puts a double in its place that notes the calls instead.
class ResultPartCalls
{
public:
    enum class Owner { View, Marking, FileOps, SavedResults, Preview, Window };
    // "ResultView", "Marking", "FileOps", "SavedResults", "Preview", "Window".
    static QString ownerName(Owner owner);

    virtual ~ResultPartCalls() = default;
    // carryOut makes the call; its answer is the call's (Report_Save's success).
    virtual bool call(
        Owner owner, const QString &procedure, const QStringList &args, const std::function<bool()> &carryOut)
    {
        Q_UNUSED(owner)
        Q_UNUSED(procedure)
        Q_UNUSED(args)
        return carryOut();
    }
};

// Fills the window's command table with the handlers of the parts that
// carry the commands out: marking rules, undo and sweeps to Marking; file
// commands to FileOps; printing to SavedResults; columns, sizes, find, groups
// and the preview docking to ResultView; viewer lists and the preview's
// browser to ResultPreviewCommands; the help topic to the frame. It also
// carries the dispatcher's calls whose arguments come from the executed
// control (ResultWindowActions). The export window and, through the view and
// the hosts, the shortcut editor run as the frame's modal dialogs, made by the
// factories in windowfactories.h. Build it after the parts it routes to:
// marking must exist for commands() to put it first, and before the
// dispatcher, which adds the window's own handlers to commandTable(). It also
// handles the bars' other events: edit-box notifications (thumbnail size,
// find box), a toolbar's own context menu and toolbar visibility changes.
class ResultWindowRouter final : public ResultWindowActions
{
public:
    explicit ResultWindowRouter(
        ResultWindowParts &parts, ResultWindowHosts &hosts, ResultPreviewCommands *previewCommands = nullptr);
    ~ResultWindowRouter() override;
    Q_DISABLE_COPY_MOVE(ResultWindowRouter)

    // The grid's shared commands (ResultCommands) as the dispatcher, the view
    // and marking take them: marking first (MarkingCommands), then file
    // operations and detail cells.
    ResultCommands &commands();

    void setPreviewCommands(ResultPreviewCommands *previewCommands) { m_previewCommands = previewCommands; }

    // Connects the bars' ControlNotify, ToolBarVisibleChanged and the view's
    // ToolBarContextMenu to the handlers below (Execute stays the dispatcher's).
    void connectBars();

    // The window's one table of fixed commands, the parts' handlers in it.
    ResultCommandTable &commandTable() { return m_table; }

    // A call whose part is not built: logged as an error; tests install a hook.
    using UnroutedHook = std::function<void(const QString &procedure)>;
    void setUnroutedHook(UnroutedHook hook) { m_unrouted = std::move(hook); }
    // Where the calls into the parts go (null: straight to the parts).
    void setPartCalls(ResultPartCalls *calls) { m_calls = calls ? calls : &m_directCalls; }

    // --- ResultWindowActions -------------------------------------------------------------
    // The bars follow command 122's check mark.
    void Toolbar_HideAll(bool hide) override;
    void Dateivorschau_Show() override;
    void Report_FilePreview_Show_TopMost(bool on) override;
    void Report_FilePreview_ShowAtTaskBar(bool on) override;
    void Report_FilePreview_Show(bool ShowAgain, bool NoDoEvents, int ForceDisplay, int MouseButton) override;
    void Report_Resize_Columns(bool onlyIfAutomatic, int columnIndex) override;
    void Report_ChangeFileSize(int unit, bool force, bool details) override;
    void Group_ExpandThem(bool check1, bool check2, int minimum, bool namesDiffer, bool stemsDiffer) override;
    void Select_MatchHigherLower(bool higher, const QString &prompt) override;
    void Select_DupInSameFolderByPath(
        bool bSelect, bool bSubfolders, int lCommandID, const QString &sFolder) override;
    void Select_DupInSameFolderByPathSelection(bool bSelect, int lCommandID) override;
    void Select_DupFromFilesOfThisFolder(
        bool bSelect, const QString &sFolder, bool bChooseFolder, int lCommandID) override;
    void File_RemoveFromSameFolder(const QString &sFolder, bool bChooseFolder) override;
    void RestoreFromTray() override;
    bool Report_Save(bool askName, bool autoSave) override;
    void closeWindow() override;
    std::optional<QString> InputBoxWide(const QString &prompt, const QString &defaultText) override;
    bool filePreviewVisible() const override;
    void setGridLines(int style) override;
    void setPictureHidden(int picture, bool hidden) override;
    void setInfoIconDisplay(int value) override;
    int textViewScrollBars() const override;
    void setTextViewScrollBars(int value) override;
    QString textViewSelection() const override;
    void SetClipboardTextW(const QString &text, bool clearFirst) override;
    void showExportWindow() override;
    void setSourceProtected(qint32 source, bool on) override;

    // --- toolbar view commands and events --------------------------------------------
    // Every toolbar shown (122 unchecked) or hidden; the menu bar stays.
    void Toolbar_HideAll();
    // Before a bar-area menu shows: a toolbar's described top-level controls
    // as entries (id + 5000), checked when visible; empty for the menu bar.
    void cbrMain_ToolBarContextMenu(CommandBar *toolbar, CommandBar *popup);
    // The seven toolbar switches follow their bars' visibility.
    void cbrMain_ToolBarVisibleChanged();

    // --- edit-box notifications -----------------------------------------------------------
    // 115: trimmed on every notification; on 512 clamped to 8..500 ("200" for
    // a non-number) and the group thumbnails redrawn. 50: 768 puts icon 86 back.
    void cbrMain_ControlNotify(CommandBarControl *control, qint32 code);
    void Report_Refresh_Group_Thumbnail(const QString &size);

private:
    class FileCommands;
    using Owner = ResultPartCalls::Owner;
    // Runs method on the part through the part calls; a part not built is reported.
    template<typename Part, typename Method, typename... A>
    void carry(Owner owner, const char *procedure, Part *part, Method method, const A &...args);
    void addViewCommands();
    void addMarkingCommands();
    void addFileCommands();
    void addPreviewCommands();
    void addWindowCommands();
    ResultPreviewCommands &preview() { return m_previewCommands ? *m_previewCommands : m_noPreview; }
    void unrouted(const QString &procedure, const QString &why);
    // A call without answer through the part calls.
    void route(Owner owner, const QString &procedure, const QStringList &args,
        const std::function<void()> &carryOut);

    ResultWindowParts &m_parts;
    ResultWindowHosts &m_hosts;
    ResultPreviewCommands *m_previewCommands;
    ResultPreviewCommands m_noPreview;
    std::unique_ptr<FileCommands> m_fileCommands;
    std::unique_ptr<MarkingCommands> m_markingCommands;
    ResultCommandTable m_table;
    UnroutedHook m_unrouted;
    ResultPartCalls m_directCalls;
    ResultPartCalls *m_calls = &m_directCalls;
};

} // namespace velmor
