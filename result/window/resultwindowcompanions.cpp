#include "result/window/resultwindowcompanions.h"

#include "result/view/resultpreview.h"
#include "result/view/resultview.h"
#include "result/window/commanddispatcher.h"
#include "result/window/windowhosts.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QWidget>

namespace velmor {

ResultWindowCompanions::ResultWindowCompanions(
    QWidget &window, ResultWindowParts &parts, ResultWindowHosts &hosts, const CompareSettings &settings)
    : m_context { window, parts, hosts, settings, {}, nullptr }
{ }

ResultWindowCompanions::~ResultWindowCompanions()
{
    // The file manager holds the window's parts by reference: it goes first,
    // without handing back to a window that is going too. The preview goes
    // before the parts it reads.
    m_fileManager.reset();
    m_preview.reset();
}

void ResultWindowCompanions::loadPreview()
{
    if (m_preview)
        return;
    const auto &make = InstalledResultWindowFactories().previewWindow;
    if (make)
        m_preview = make(m_context);
}

void ResultWindowCompanions::setExtensionLists(PreviewExtensionLists *lists)
{
    m_context.extensionLists = lists;
    if (m_preview)
        m_preview->setExtensionLists(lists);
}

// --- the file manager ------------------------------------------------------------------------

void ResultWindowCompanions::showFileManager(const QString &serialList)
{
    if (QWidget *open = fileManager()) {
        open->raise();
        open->activateWindow();
        return;
    }
    const auto &make = InstalledResultWindowFactories().fileManager;
    if (!make)
        return;
    std::unique_ptr<ResultWindowFileManager> manager = make(
        m_context, serialList,
        [this] {
            if (m_preview)
                m_preview->preview().Report_FilePreview_Reset();
        },
        [this](bool endProgram, bool previewReleased) { fileManagerClosed(endProgram, previewReleased); });
    if (!manager || !manager->window())
        return;
    m_fileManager = std::move(manager);
    m_context.window.hide();
    // A docked preview goes with the window; a floating one is hidden apart.
    QWidget *preview = m_preview ? &m_preview->widget() : nullptr;
    m_previewWasShown = preview && preview->isWindow() && preview->isVisible();
    if (m_previewWasShown)
        preview->hide();
    m_fileManager->window()->show();
}

QWidget *ResultWindowCompanions::fileManager() const
{
    return m_fileManager ? m_fileManager->window() : nullptr;
}

void ResultWindowCompanions::fileManagerClosed(bool endProgram, bool previewReleased)
{
    ResultWindowParts &parts = m_context.parts;
    const bool previewVisible = parts.view && parts.view->m_FilePreview_Visible;
    if (endProgram) {
        if (parts.state)
            parts.state->m_bVelmorBeenden = true;
        if (previewVisible)
            unloadPreview();
        // A refused close (the save question answered with a cancelled save)
        // leaves the window open, so it must be seen again.
        if (!m_context.window.close())
            m_context.window.show();
        return;
    }
    if (previewVisible && m_preview) {
        const TreeListModel &grid = *parts.grid;
        if (grid.rowCount() > 0 && grid.currentIndex() == 0)
            m_preview->showSearchLogEnd();
        else if (previewReleased)
            parts.view->Report_FilePreview_Show(false, false, -1, 1);
        if (m_previewWasShown)
            m_preview->widget().show();
    }
    m_previewWasShown = false;
    m_context.window.show();
}

void ResultWindowCompanions::unloadPreview()
{
    if (!m_preview)
        return;
    ResultPreview &preview = m_preview->preview();
    QWidget &widget = m_preview->widget();
    preview.Report_FilePreview_Reset();
    if (widget.isWindow() && widget.isVisible() && preview.m_ShowWindowExtern())
        preview.savePlacement();
    widget.hide();
    m_preview->waitForWorkers();
}

} // namespace velmor
