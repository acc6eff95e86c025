#include "result/window/resultwindowcompanions.h"

#include "filemanager/filemanagercontext.h"
#include "filemanager/frmfilemanager.h"
#include "platform/filecontextmenu.h"
#include "platform/globals.h"
#include "platform/shellops.h"
#include "preview/extensionlists.h"
#include "records/searchstate.h"
#include "result/files/resultfileops.h"
#include "result/marking/marking.h"
#include "result/marking/rowpaths.h"
#include "result/view/detailcells.h"
#include "result/view/resultview.h"
#include "result/window/commanddispatcher.h"
#include "result/window/windowhosts.h"
#include "search/compare/comparesettings.h"
#include "search/compare/resultrows.h"
#include "ui/runtime/commandbars/commandbars.h"
#include "ui/runtime/controls/richtextbox.h"

#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

std::function<PreviewComponents()> &componentsFactory()
{
    static std::function<PreviewComponents()> factory;
    return factory;
}

} // namespace

void SetResultWindowPreviewComponents(std::function<PreviewComponents()> factory)
{
    componentsFactory() = std::move(factory);
}

PreviewComponents ResultWindowPreviewComponents()
{
    return componentsFactory() ? componentsFactory()() : PreviewComponents {};
}

ResultWindowCompanions::ResultWindowCompanions(QWidget &window, ResultWindowParts &parts, ResultWindowHosts &hosts,
    const CompareSettings &settings, PreviewComponents components)
    : m_window(window)
    , m_parts(parts)
    , m_hosts(hosts)
    , m_settings(settings)
    , m_components(std::move(components))
{
    setExtensionLists(nullptr);
}

void ResultWindowCompanions::loadPreview()
{
    if (m_preview)
        return;
    // Loaded with the window, shown only when the pane is switched on.
    m_preview = new frmPreview(*this, m_components, &m_window);
    m_preview->setObjectName(u"frmPreview"_s);
    m_preview->hide();
}

ResultWindowCompanions::~ResultWindowCompanions()
{
    // The file manager holds the context by reference: it goes first, without
    // handing back to a window that is going too.
    if (m_fileManagerWindow) {
        m_fileManagerWindow->onClosed = nullptr;
        delete m_fileManagerWindow.data();
    }
    // Docked it is a child of the splitter, floating a window of its own:
    // either way it goes before the parts it reads.
    delete m_preview.data();
}

void ResultWindowCompanions::setExtensionLists(PreviewExtensionLists *lists)
{
    if (!lists) {
        if (!m_ownLists) {
            m_ownLists = std::make_unique<PreviewExtensionLists>();
            // The order of a first start: a later list takes an extension
            // from an earlier one (txt goes to the text view, not the browser).
            for (PreviewList l : { PreviewList::Pictures, PreviewList::Browser, PreviewList::Text, PreviewList::WMP,
                     PreviewList::VLC })
                m_ownLists->fillDefaults(l);
        }
        lists = m_ownLists.get();
    }
    m_lists = lists;
    if (m_preview)
        m_preview->Init_File_Preview_Endungen(*m_lists);
}

// --- the file manager ------------------------------------------------------------------------

void ResultWindowCompanions::showFileManager(const QString &serialList)
{
    if (m_fileManagerWindow) {
        m_fileManagerWindow->raise();
        m_fileManagerWindow->activateWindow();
        return;
    }
    if (!m_parts.grid || !m_parts.marking || !m_parts.counters)
        return;
    m_fileManager = std::make_unique<FileManagerContext>(
        *m_parts.grid, *m_parts.marking, *m_parts.counters, m_hosts.sourceFolders(), g_SearchLogFile);
    FileManagerContext &ctx = *m_fileManager;
    ctx.showDupCount = [this] {
        if (m_parts.view)
            m_parts.view->ShowDupCount();
    };
    if (m_parts.fileOps)
        ctx.previewFile = m_parts.fileOps->m_sLastVorschauDatei;
    ctx.releasePreview = [this] {
        if (m_preview)
            m_preview->Report_FilePreview_Reset();
    };
    ctx.hardlinkTextColour = static_cast<FileOpsHost &>(m_hosts).hardlinkTextColour();
    ctx.zipTempPath = m_settings.m_ZipTempPath;
    ctx.unicodeCaptions = m_parts.view && m_parts.view->m_bUnicodeSupport;

    auto *w = new frmFileManager(ctx, serialList);
    m_fileManagerWindow = w;
    w->onClosed = [this](bool endProgram, bool previewReleased) { fileManagerClosed(endProgram, previewReleased); };
    m_window.hide();
    // A docked preview goes with the window; a floating one is hidden apart.
    m_previewWasShown = m_preview && m_preview->isWindow() && m_preview->isVisible();
    if (m_previewWasShown)
        m_preview->hide();
    w->show();
}

frmFileManager *ResultWindowCompanions::fileManager() const
{
    return m_fileManagerWindow.data();
}

void ResultWindowCompanions::fileManagerClosed(bool endProgram, bool previewReleased)
{
    const bool previewVisible = m_parts.view && m_parts.view->m_FilePreview_Visible;
    if (endProgram) {
        if (m_parts.state)
            m_parts.state->m_bVelmorBeenden = true;
        if (previewVisible)
            unloadPreview();
        // A refused close (the save question answered with a cancelled save)
        // leaves the window open, so it must be seen again.
        if (!m_window.close())
            m_window.show();
        return;
    }
    if (previewVisible && m_preview) {
        TreeListModel &grid = tvwPL();
        if (grid.rowCount() > 0 && grid.currentIndex() == 0) {
            // The root row shows the search log, which the batch has just
            // added its lines to: read it again and show its end.
            m_preview->Report_FilePreview_Show(true, false, -1, 1);
            if (RichTextBox *log = m_preview->rtfVorschau()) {
                log->moveCursor(QTextCursor::End);
                log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
            }
            m_preview->WebBrowser_Scroll_To_Bottom();
        } else if (previewReleased) {
            m_parts.view->Report_FilePreview_Show(false, false, -1, 1);
        }
        if (m_previewWasShown)
            m_preview->show();
    }
    m_previewWasShown = false;
    m_window.show();
}

void ResultWindowCompanions::unloadPreview()
{
    if (!m_preview)
        return;
    m_preview->Report_FilePreview_Reset();
    if (m_preview->isWindow() && m_preview->isVisible() && m_preview->m_ShowWindowExtern())
        m_preview->savePlacement();
    m_preview->hide();
    m_preview->waitForWorkers();
}

// --- PreviewResultHost -------------------------------------------------------------------------

TreeListModel &ResultWindowCompanions::tvwPL()
{
    return *m_parts.grid;
}

std::optional<TreeListRowId> ResultWindowCompanions::previewRow()
{
    const TreeListModel &grid = tvwPL();
    int index = grid.currentIndex();
    if (index < 0 && grid.highlightedCount() > 0)
        index = grid.highlightedAt(0);
    if (index < 0 || index >= grid.rowCount())
        return std::nullopt;
    return grid.rowAt(index);
}

QString ResultWindowCompanions::File_GetPathFromNode(TreeListRowId row)
{
    return velmor::File_GetPathFromNode(tvwPL(), row);
}

qint64 ResultWindowCompanions::File_GetSize(TreeListRowId row)
{
    // The window's rule: rows of a group by content carry the group's size.
    return ResultRows::File_GetSize(tvwPL(), row);
}

bool ResultWindowCompanions::File_ShowPicWidthHeight(TreeListRowId row)
{
    qint64 megaPixel = 0;
    return m_parts.detailCells && m_parts.detailCells->File_ShowPicWidthHeight(row, false, megaPixel);
}

QList<QPair<QString, QString>> ResultWindowCompanions::factsColumns(TreeListRowId row)
{
    QList<QPair<QString, QString>> facts;
    const TreeListModel &grid = tvwPL();
    for (int c = 2; c < grid.columnCount(); ++c) {
        const TreeListColumn &column = grid.column(c);
        if (column.visible)
            facts.append({ column.caption, grid.displayText(row, c) });
    }
    return facts;
}

QString ResultWindowCompanions::sValidGDIpicExt()
{
    return m_settings.sValidGDIpicExt.isEmpty() ? PreviewResultHost::sValidGDIpicExt() : m_settings.sValidGDIpicExt;
}

QString ResultWindowCompanions::sValidFreeImagePicExt()
{
    return m_settings.sValidFreeImagePicExt.isEmpty() ? PreviewResultHost::sValidFreeImagePicExt()
                                                      : m_settings.sValidFreeImagePicExt;
}

bool ResultWindowCompanions::m_Suche_SimPic()
{
    return m_parts.view && m_parts.view->m_Suche_SimPic;
}

QString ResultWindowCompanions::statusPane1()
{
    return m_hosts.paneText(1);
}

int ResultWindowCompanions::checkedViewerCommand()
{
    for (int id = 401; id <= 407; ++id) {
        if (m_hosts.isChecked(id))
            return id;
    }
    return -1;
}

bool ResultWindowCompanions::showFilePropsInOneColumn()
{
    return m_hosts.isChecked(254);
}

QString ResultWindowCompanions::thumbnailSizeText()
{
    if (!m_parts.bars)
        return QString();
    const CommandBarControl *size = m_parts.bars->FindControl(controltype::Any, 115);
    return size ? size->Text() : QString();
}

void ResultWindowCompanions::setCommandEnabled(int id, bool on)
{
    m_hosts.setEnabled(id, on);
}

void ResultWindowCompanions::setLastVorschauDatei(const QString &path)
{
    if (m_parts.fileOps)
        m_parts.fileOps->m_sLastVorschauDatei = path;
}

QString ResultWindowCompanions::previewLogFile()
{
    const QString loaded = loadedResultLog ? loadedResultLog() : QString();
    if (!loaded.isEmpty())
        return loaded;
    const QString own = m_parts.frame ? m_parts.frame->searchLogFile() : QString();
    return own.isEmpty() ? g_SearchLogFile : own;
}

void ResultWindowCompanions::LogProtokoll(const QString &line)
{
    if (m_parts.frame)
        m_parts.frame->LogProtokoll(line, false, false);
}

int ResultWindowCompanions::m_FormatSizeType()
{
    return m_parts.view ? m_parts.view->m_FormatSizeType : 0;
}

QString ResultWindowCompanions::m_sFormatSize()
{
    return m_parts.view ? m_parts.view->m_sFormatSize : PreviewResultHost::m_sFormatSize();
}

QString ResultWindowCompanions::FormatFileSizeB(int unit, double size)
{
    return ResultView::FormatFileSizeB(unit, size);
}

void ResultWindowCompanions::Report_ChangeCheckboxStatus(TreeListRowId row, bool selectRow)
{
    if (m_parts.marking)
        m_parts.marking->Report_ChangeCheckboxStatus(row, selectRow);
}

void ResultWindowCompanions::OpenFolder(const QString &path, bool isFile)
{
    if (m_parts.fileOps)
        m_parts.fileOps->OpenFolder(path, isFile);
}

void ResultWindowCompanions::xShellOpen(const QString &file)
{
    velmor::xShellOpen(file, {}, false);
}

void ResultWindowCompanions::xShowFileAttributesWide(const QString &file)
{
    velmor::xShowFileAttributesWide(file);
}

void ResultWindowCompanions::ShellContextMenu(const QString &file, QWidget *owner, const QPoint &globalPos)
{
    Q_UNUSED(owner)
    ShowShellContextMenu(file, globalPos.x(), globalPos.y());
}

void ResultWindowCompanions::popupContextMenu(int menuId, bool wordWrapChecked)
{
    if (menuId == 380)
        m_hosts.setChecked(381, wordWrapChecked);
    m_hosts.showContextMenu(menuId);
}

void ResultWindowCompanions::previewClosed()
{
    if (m_parts.view)
        m_parts.view->m_FilePreview_Visible = false;
    m_hosts.setChecked(1, false);
}

// --- MemberExtractHost -------------------------------------------------------------------------

QString ResultWindowCompanions::m_ZipTempPath() const
{
    return m_settings.m_ZipTempPath;
}

QString ResultWindowCompanions::Search_GetArchiveTempFileName()
{
    // A prefix of the preview's own: never one the search's counter hands out.
    return u"p%1_"_s.arg(++m_tempFileCount);
}

bool ResultWindowCompanions::m_ZipSizeFilter() const
{
    return m_settings.m_ZipSizeFilter;
}

qint64 ResultWindowCompanions::m_ZipSizeFilterSize() const
{
    return m_settings.m_ZipSizeFilterSize;
}

void ResultWindowCompanions::setPanelText(int panel, const QString &text)
{
    if (m_preview)
        m_preview->setPanelText(panel, text);
}

void ResultWindowCompanions::DisableControls()
{
    m_hosts.DisableControls(false, false);
}

void ResultWindowCompanions::EnableControls()
{
    m_hosts.EnableControls();
}

int ResultWindowCompanions::SearchState() const
{
    return velmor::SearchState.load();
}

void ResultWindowCompanions::setSearchState(int state)
{
    velmor::SearchState.store(state);
}

void ResultWindowCompanions::DoEvents()
{
    m_hosts.DoEvents();
}

void ResultWindowCompanions::DoEventsIfInput()
{
    if (m_hosts.inputWaiting())
        m_hosts.DoEvents();
}

} // namespace velmor
