/*
 * Builds the file manager window for a result window and ties the two lifetimes together. The
 * constructor fills a context from the result window's parts, hosts and settings and opens the
 * form on it; the form refers to that context as long as it lives. The form may go first by
 * closing itself, or this object deletes it on destruction.
 */
#include "filemanager/resultwindowfilemanager.h"

#include "filemanager/filemanagercontext.h"
#include "filemanager/frmfilemanager.h"
#include "platform/globals.h"
#include "result/files/resultfileops.h"
#include "result/view/resultview.h"
#include "result/window/windowhosts.h"
#include "search/compare/comparesettings.h"

namespace velmor {

ResultWindowFileManagerWindow::ResultWindowFileManagerWindow(ResultWindowCompanionContext &window,
    const QString &serialList, std::function<void()> releasePreview, std::function<void(bool, bool)> onClosed)
{
    ResultWindowParts &parts = window.parts;
    // Grid, marking and counters are dereferenced without a test, so callers go through make(),
    // which returns null when one is absent.
    m_context = std::make_unique<FileManagerContext>(*parts.grid, *parts.marking, *parts.counters,
        window.hosts.sourceFolders(), g_SearchLogFile, window.hosts.runControl());
    FileManagerContext &ctx = *m_context;
    // Holds the parts by reference, so they must outlive the context. The view is looked up again
    // at each call because it may be null.
    ctx.showDupCount = [&parts] {
        if (parts.view)
            parts.view->ShowDupCount();
    };
    if (parts.fileOps)
        ctx.previewFile = parts.fileOps->m_sLastVorschauDatei;
    ctx.releasePreview = std::move(releasePreview);
    ctx.hardlinkTextColour = static_cast<FileOpsHost &>(window.hosts).hardlinkTextColour();
    ctx.zipTempPath = window.settings.m_ZipTempPath;
    ctx.unicodeCaptions = parts.view && parts.view->m_bUnicodeSupport;

    m_window = new frmFileManager(ctx, serialList);
    m_window->onClosed = std::move(onClosed);
}

ResultWindowFileManagerWindow::~ResultWindowFileManagerWindow()
{
    // The window holds the context by reference: it goes first, without
    // handing back.
    if (m_window) {
        // Cleared before the delete, so destroying the form cannot call back into the owner.
        m_window->onClosed = nullptr;
        delete m_window.data();
    }
}

std::unique_ptr<ResultWindowFileManager> ResultWindowFileManagerWindow::make(
    ResultWindowCompanionContext &context, const QString &serialList, std::function<void()> releasePreview,
    std::function<void(bool, bool)> onClosed)
{
    const ResultWindowParts &parts = context.parts;
    if (!parts.grid || !parts.marking || !parts.counters)
        return nullptr;
    return std::make_unique<ResultWindowFileManagerWindow>(
        context, serialList, std::move(releasePreview), std::move(onClosed));
}

QWidget *ResultWindowFileManagerWindow::window() const
{
    // Null once the form has deleted itself, because the QPointer follows it.
    return m_window.data();
}

} // namespace velmor
