#pragma once

#include "result/window/windowfactories.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace velmor {

struct CompareSettings;
struct ResultWindowParts;
class PreviewExtensionLists;
class ResultWindowHosts;

// The windows that live beside one result window: its preview window, loaded
// hidden with the window and docked or floated by the result view, and the
// file manager, which the window hides itself for and which hands back to it
// when it closes. Both come from the installed factories (windowfactories.h);
// without them the window has neither.
class ResultWindowCompanions final
{
public:
    ResultWindowCompanions(
        QWidget &window, ResultWindowParts &parts, ResultWindowHosts &hosts, const CompareSettings &settings);
    ~ResultWindowCompanions();
    ResultWindowCompanions(const ResultWindowCompanions &) = delete;
    ResultWindowCompanions &operator=(const ResultWindowCompanions &) = delete;

    // Loads the preview window without showing it (the window's load, once
    // its command bars and its log exist): the commands of missing viewers
    // are disabled and their absence is logged.
    void loadPreview();
    // Null until loaded, or when no preview window is installed.
    ResultWindowPreviewWindow *previewWindow() const { return m_preview.get(); }
    // The preview page's lists: the main window's when it gives them, else a
    // set of the preview's own with the defaults.
    void setExtensionLists(PreviewExtensionLists *lists);
    // The log a loaded result shows on its root row ("" while none is loaded).
    void setLoadedResultLog(std::function<QString()> log) { m_context.loadedResultLog = std::move(log); }

    // Hides the window (and a floating preview) and opens the file manager on
    // the checked files; one at a time.
    void showFileManager(const QString &serialList);
    QWidget *fileManager() const;
    // The file manager's close: the program ends, or the window, its preview
    // and the previewed row come back.
    void fileManagerClosed(bool endProgram, bool previewReleased);

    // The window's close: the preview lets go of its file and a floating one
    // keeps its placement and goes.
    void unloadPreview();

private:
    ResultWindowCompanionContext m_context;
    PreviewExtensionLists *m_lists = nullptr;
    std::unique_ptr<ResultWindowPreviewWindow> m_preview;
    std::unique_ptr<ResultWindowFileManager> m_fileManager;
    bool m_previewWasShown = false; // a floating preview hidden for the file manager
};

} // namespace velmor
