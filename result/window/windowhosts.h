#pragma once

#include "result/files/fileopshost.h"
#include "result/marking/markinghost.h"
#include "result/view/resultwindowhost.h"
#include "result/window/exportresultwindow.h"
#include "result/window/shortcuts.h"

#include <QPoint>
#include <QString>

#include <optional>

class QDialog;
class QWidget;

namespace velmor {

struct CompareSettings;
struct ResultWindowState;
struct ResultCounters;
class CommandBars;
class CommandBarsView;
class DetailCells;
class ExportShell;
class ResultCommands;
class FileOps;
class Marking;
class ResultPreview;
class ResultView;
class ResultWindowBusy;
class SavedResults;
class SearchLog;
class TreeListModel;
class TreeListView;

// What only the window itself can do for its parts. The dialogs default to
// the toolkit's own; everything else does nothing until the window overrides
// it, so a test passes a small fake.
class ResultWindowFrame
{
public:
    virtual ~ResultWindowFrame() = default;

    // The owner of the window's dialogs; null: no owner.
    virtual QWidget *owner() const { return nullptr; }

    // --- life cycle ---------------------------------------------------------------------
    // Starts the close sequence, which may still refuse.
    virtual void closeWindow() { }
    virtual void RestoreFromTray() { }
    // The window's saved-or-loaded flag (the main window refreshes its list).
    virtual void setSavedOrLoaded() { }
    // LogProtokoll: the search log file, and the log box when asked.
    virtual void LogProtokoll(const QString &text, bool error, bool showAtLogWindow)
    {
        Q_UNUSED(text)
        Q_UNUSED(error)
        Q_UNUSED(showAtLogWindow)
    }
    // This run's search log file.
    virtual QString searchLogFile() const { return {}; }
    // The log the preview shows for a loaded result.
    virtual void setLoadedResultLog(const QString &path) { Q_UNUSED(path) }

    // --- window --------------------------------------------------------------------------
    virtual void setCaption(const QString &caption) { m_caption = caption; }
    virtual QString caption() const { return m_caption; }
    virtual void setWaitCursor(bool on);
    virtual void DoEvents();
    virtual bool inputWaiting() const { return false; }
    // The tooltip over the grid; an empty text removes it.
    virtual void showGridTooltip(const QString &text) { Q_UNUSED(text) }
    // The search panel's total label and the load panel (fraLoadSearch).
    virtual void setLblGesamt(const QString &text) { Q_UNUSED(text) }
    virtual void showLoadPanel(bool visible) { Q_UNUSED(visible) }
    virtual void setLoadPanelText(int item, const QString &text)
    {
        Q_UNUSED(item)
        Q_UNUSED(text)
    }
    virtual void focusFindBox() { }
    // The context menu with a bar id, at the mouse or a global point; returns
    // after it has closed.
    virtual void showContextMenu(int menuId, std::optional<QPoint> globalPos)
    {
        Q_UNUSED(menuId)
        Q_UNUSED(globalPos)
    }
    virtual bool isContextMenuOpen(int menuId) const
    {
        Q_UNUSED(menuId)
        return false;
    }
    virtual QPixmap icon(int id, int size) const;

    // --- dialogs (the toolkit's by default) -------------------------------------------
    virtual std::optional<QString> InputBoxWide(const QString &prompt, const QString &title,
        const QString &defaultText, bool fileNameCheck, bool numbersOnly);
    virtual QString SelectSingleFolder(const FolderPickerArgs &args);
    virtual int MsgBoxW(const QString &prompt, int style, const QString &title = QString());
    virtual bool VBChooseFont(TreeListFont &font);
    virtual bool SetClipboardTextW(const QString &text, bool emptyFirst);
    virtual void ShowHelpTopic(const QString &topic);

    // --- other windows -----------------------------------------------------------------
    // The main window's filter lists (0 excluded folders, 1 excluded files).
    virtual void addToFilterList(int list, const QString &entry)
    {
        Q_UNUSED(list)
        Q_UNUSED(entry)
    }
    // Hides this window and opens the file manager on the checked rows.
    virtual void showFileManager(const QString &serialList) { Q_UNUSED(serialList) }
    virtual FileOpsHost::CompareProgram compareProgram() const { return {}; }
    // Runs a modal dialog of the window (the export window, the shortcut
    // editor); tests answer it without an event loop.
    virtual int runModal(QDialog &dialog);

private:
    QString m_caption;
};

// The parts of one result window. The window fills the pointers as it
// builds them; the hosts and the router read them at each call, so the order
// of construction does not matter. A part still null does nothing (the router
// reports the command as unrouted).
struct ResultWindowParts
{
    ResultWindowFrame *frame = nullptr;
    CommandBars *bars = nullptr; // cbrMain
    CommandBarsView *barsView = nullptr;
    ResultWindowBusy *busy = nullptr;
    ResultWindowState *state = nullptr;
    TreeListModel *grid = nullptr; // tvwPL's rows
    TreeListView *gridView = nullptr;
    ResultCounters *counters = nullptr;
    SearchRunControl *runControl = nullptr; // the search run's state
    ResultView *view = nullptr;
    Marking *marking = nullptr;
    FileOps *fileOps = nullptr;
    SavedResults *savedResults = nullptr;
    DetailCells *detailCells = nullptr;
    ResultPreview *preview = nullptr;
    SearchLog *log = nullptr;
    const CompareSettings *settings = nullptr; // the search's settings
    ExportShell *exportShell = nullptr; // the export's save dialog; null: the standard one
};

// The host interfaces that the result view, marking and file operations
// declare for the window, over its parts: command bars, busy state and
// status bar directly, everything else through the frame.
class ResultWindowHosts final : public ResultWindowHost,
                                public MarkingHost,
                                public FileOpsHost,
                                public ExportResultWindow
{
public:
    explicit ResultWindowHosts(ResultWindowParts &parts);

    // Hands each part the others it calls (view -> commands and preview,
    // marking -> commands and the picture reader, detail cells -> row paths,
    // file operations -> preview and log). commands: the router's chain.
    void connectParts(ResultCommands *commands);

    // Adds one source folder to the window's folders (source numbers in
    // order) and gives it its command-bar entries.
    void addSourceFolder(int source, const QString &path, bool isProtected);
    // The dispatcher's protection switch of a source folder.
    void setSourceProtected(int source, bool on);
    // The grid keys that shortcuts took over (LoadShortcuts' answer).
    void setShortcutKeyFlags(const ShortcutKeyFlags &flags) { m_keyFlags = flags; }

    // --- ResultWindowHost ----------------------------------------------------------------
    void DisableControls(bool FortschrittAnzeigen, bool ProgBarVisible) override;
    void EnableControls() override;
    bool isBusy() const override;
    void setBusy(bool on) override;
    SearchRunControl &runControl() override { return m_parts.runControl ? *m_parts.runControl : m_ownRun; }
    void setWaitCursor(bool on) override;
    bool hasCommand(int id) const override;
    bool isChecked(int id) const override;
    void setChecked(int id, bool on) override;
    void setEnabled(int id, bool on) override;
    void setVisibleInMenu(int menuId, int id, bool on) override;
    bool hasFindBox() const override;
    QString findText() const override;
    void setFindIcon(int iconId) override;
    void focusFindBox() override;
    void showContextMenu(int menuId, std::optional<QPoint> globalPos = {}) override;
    bool isContextMenuOpen(int menuId) const override;
    bool isShortcutBound(int commandId) const override;
    bool shortcutUsesDel() const override;
    bool shortcutUsesF2() const override;
    bool shortcutUsesSpace() const override;
    void showGridTooltip(const QString &text) override;
    QPixmap icon(int id, int size) const override;
    void setPaneText(int paneId, const QString &text) override;
    QString paneText(int paneId) const override;
    void setProgress(int percent) override;
    void setTaskbarProgress(int percent) override;
    void setLblGesamt(const QString &text) override;
    void setLoadPanelLabel(int item, const QString &text) override;
    void setCaption(const QString &caption) override;
    QString caption() const override;
    void DoEvents() override;
    bool inputWaiting() const override;
    bool SetClipboardTextW(const QString &text) override;
    int MsgBoxW(const QString &prompt, int style, const QString &title = QString()) override;
    bool VBChooseFont(TreeListFont &font) override;
    void Show_Shortcuts() override;

    // --- MarkingHost ---------------------------------------------------------------------
    void setUndoCommand(bool enabled, const QString &tooltip) override;
    void addUndoHistory(int id, const QString &caption, bool first) override;
    void removeUndoHistory(int id) override;
    QString commandCaption(int id) const override;
    std::optional<QString> InputBoxWide(
        const QString &prompt, const QString &title, const QString &defaultText) override;
    QString SelectSingleFolder(const FolderPickerArgs &args) override;

    // --- FileOpsHost ---------------------------------------------------------------------
    SourceFolderContext &sourceFolders() override;
    void Init_CreateSourceFolderMenu(int source, const QString &path) override;
    TreeListRowId Report_Create_Root_Node() override;
    void setSavedOrLoaded() override;
    QString searchLogFile() const override;
    void setLoadedResultLog(const QString &path) override;
    std::optional<QString> InputBoxWide(
        const QString &prompt, const QString &title, const QString &defaultText, bool fileNameCheck) override;
    QString SelectSingleFolder(const QString &title, const QString &startFolder) override;
    void showLoadPanel(bool visible) override;
    void setLoadPanelText(int item, const QString &text) override;
    void addToFilterList(int list, const QString &entry) override;
    void showFileManager(const QString &serialList) override;
    CompareProgram compareProgram() const override;

    // --- ExportResultWindow ----------------------------------------------------------------
    const TreeListModel *grid() const override;
    int groupKind() const override;
    QString dateFormat() const override;
    bool unicodeSupport() const override;
    QString searchDescription() const override;
    // paneText: the status bar's, as above.
    QString rowPath(TreeListRowId row) const override;
    qint64 dupCount() const override;
    qint64 dupCountSelected() const override;

private:
    ResultWindowFrame &frame() const;

    ResultWindowParts &m_parts;
    SourceFolderContext m_sources;
    ShortcutKeyFlags m_keyFlags {};
    bool m_folderLimitLogged = false;
    // Until a search run is part of the window its loops obey this one.
    SearchRunControl m_ownRun;
};

} // namespace velmor
