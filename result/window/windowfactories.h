#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace velmor {

struct CompareSettings;
struct ResultWindowParts;
class CommandBars;
class ExportResultWindow;
class ExportShell;
class PreviewExtensionLists;
class ResultPreview;
class ResultPreviewCommands;
class ResultWindowHosts;

// The preview window beside one result window, as the window sees it: loaded
// hidden with the window, docked or floated by the result view.
class ResultWindowPreviewWindow
{
public:
    virtual ~ResultWindowPreviewWindow() = default;

    virtual QWidget &widget() = 0;
    virtual ResultPreview &preview() = 0;
    virtual ResultPreviewCommands &commands() = 0;
    // The preview page's lists: the main window's when it gives them (null:
    // a set of the window's own with the defaults).
    virtual void setExtensionLists(PreviewExtensionLists *lists) = 0;
    // After the file manager: the root row's log is read again and shown
    // from its end (the batch has added its lines to it).
    virtual void showSearchLogEnd() = 0;
    virtual void waitForWorkers() = 0;
    // The viewers the load found (VLCplayerOK, MediaInfoOK, MPlayerOK).
    virtual bool vlcPlayerOk() const = 0;
    virtual bool mediaInfoOk() const = 0;
    virtual bool mPlayerOk() const = 0;
};

// The file manager opened on a result window's checked files. Destroying it
// closes its window without handing back to the result window.
class ResultWindowFileManager
{
public:
    virtual ~ResultWindowFileManager() = default;
    // Null once the window has closed.
    virtual QWidget *window() const = 0;
};

// What a factory of a window beside the result window is given.
struct ResultWindowCompanionContext
{
    QWidget &window;
    ResultWindowParts &parts;
    ResultWindowHosts &hosts;
    const CompareSettings &settings;
    // The log a loaded result shows on its root row ("" while none is loaded).
    std::function<QString()> loadedResultLog;
    // The main window's preview lists; null: the preview's own defaults.
    PreviewExtensionLists *extensionLists = nullptr;
};

// The shortcut editor's row colours (OLE colours): the colour scheme and the
// grid's group rows.
struct ShortcutEditorColours
{
    bool dark = false;
    qint32 groupBack = 0xF0F0F0;
    qint32 groupText = 0;
};

// The windows above the result window that it opens. Each one left empty is
// not there: no preview window, no file manager, no export window, no
// shortcut editor. The program installs the real ones at start
// (InstallResultWindowFactories), so windows made by tests and benchmarks
// stay without them unless they install them too.
struct ResultWindowFactories
{
    std::function<std::unique_ptr<ResultWindowPreviewWindow>(ResultWindowCompanionContext &context)>
        previewWindow;
    // releasePreview lets the preview go of its file; onClosed(endProgram,
    // previewReleased) is the file manager's close.
    std::function<std::unique_ptr<ResultWindowFileManager>(ResultWindowCompanionContext &context,
        const QString &serialList, std::function<void()> releasePreview,
        std::function<void(bool endProgram, bool previewReleased)> onClosed)>
        fileManager;
    // Modal and without owner; it reads the grid itself.
    std::function<std::unique_ptr<QDialog>(ExportResultWindow &result, ExportShell *shell)> exportWindow;
    std::function<std::unique_ptr<QDialog>(
        const CommandBars &bars, QWidget *owner, const ShortcutEditorColours &colours)>
        shortcutEditor;
};

void SetResultWindowFactories(ResultWindowFactories factories);
const ResultWindowFactories &InstalledResultWindowFactories();

} // namespace velmor
