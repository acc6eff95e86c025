#pragma once

#include "result/view/resultcommands.h"
#include "result/view/resultpreviewcommands.h"
#include "result/window/commanddispatcher.h"
#include "result/window/windowhosts.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>

namespace velmor {

class CommandBar;
class CommandBarControl;
class MarkingCommands;

// Routes every command of the dispatcher to the part that carries it out:
// marking rules, undo and sweeps to Marking; file commands to FileOps;
// printing and saving to SavedResults; columns, sizes, find, groups and the
// preview docking to ResultView; viewer lists and the preview's text view and
// browser to ResultPreviewCommands; the export window and, through the view and
// the hosts, the shortcut editor run as the frame's modal dialogs, made by the
// factories in windowfactories.h. Build it after the parts it routes to: marking must
// exist for commands() to put it first. It also handles the bars' other events: edit-box notifications
// (thumbnail size, find box), a toolbar's own context menu and toolbar
// visibility changes.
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

    // A call no part takes: logged as an error; tests install a hook.
    using UnroutedHook = std::function<void(const CommandCall &call)>;
    void setUnroutedHook(UnroutedHook hook) { m_unrouted = std::move(hook); }
    // The names of the calls the router knows.
    static QStringList routedNames();
    // Tests: each routed call is handed over with its owner's name
    // ("ResultView", "Marking", "FileOps", "SavedResults", "Preview", "Window")
    // instead of being carried out; Report_Save then answers saveResult.
    using Recorder = std::function<void(const QString &owner, const CommandCall &call)>;
    void setRecorder(Recorder recorder, bool saveResult = true)
    {
        m_recorder = std::move(recorder);
        m_recordedSaveResult = saveResult;
    }

    // --- ResultWindowActions -------------------------------------------------------------
    void call(const CommandCall &call) override;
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
    void syncState(DispatcherState &state, bool fromWindow) override;

    // The dispatcher's members and the parts' copies of them (size unit and
    // format, column fit scope: the view; selection mode: marking): the
    // parts' values are taken before each command, the dispatcher's handed
    // back before each call and after the command.
    void syncFromParts();
    void syncToParts();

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
    enum class Owner { View, Marking, FileOps, SavedResults, Preview, Window };
    // An owner's procedure: the argument types it takes ("b" flag, "i"
    // number, "s" text, in order) and the call itself.
    struct Route
    {
        Owner owner;
        QString signature;
        std::function<void(const QVariantList &args)> run;
    };
    void buildHandlers();
    void unrouted(const CommandCall &call, const QString &why);
    bool recorded(Owner owner, const QString &name, const QVariantList &args);

    ResultWindowParts &m_parts;
    ResultWindowHosts &m_hosts;
    ResultPreviewCommands *m_previewCommands;
    ResultPreviewCommands m_noPreview;
    std::unique_ptr<FileCommands> m_fileCommands;
    std::unique_ptr<MarkingCommands> m_markingCommands;
    QHash<QString, Route> m_routes;
    UnroutedHook m_unrouted;
    Recorder m_recorder;
    bool m_recordedSaveResult = true;
};

} // namespace velmor
