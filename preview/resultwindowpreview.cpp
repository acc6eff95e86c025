/*
 * Puts a frmPreview into a result window and answers its questions from that window's parts, such
 * as the grid, the view, the marking and the settings. Calls run both ways: the window drives the
 * preview through the first group of methods, and the preview calls back through the host methods.
 * The grid, the hosts and the settings are taken as present, while the other parts are tested for
 * null at each use and replaced by a neutral answer or no action. The components come from a
 * factory that the program sets once for windows made later.
 */
#include "preview/resultwindowpreview.h"

#include "platform/compat/eventpump.h"
#include "platform/desktop/filecontextmenu.h"
#include "platform/globals.h"
#include "platform/desktop/shellops.h"
#include "preview/extensionlists.h"
#include "records/searchstate.h"
#include "result/files/resultfileops.h"
#include "result/marking/marking.h"
#include "result/marking/rowpaths.h"
#include "result/view/detailcells.h"
#include "result/view/resultview.h"
#include "result/window/windowhosts.h"
#include "search/compare/comparesettings.h"
#include "search/compare/resultrows.h"
#include "ui/runtime/commandbars/commandbars.h"
#include "ui/runtime/controls/richtextbox.h"

#include <QEvent>
#include <QScrollBar>

#include <utility>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// A static inside the function is built on first use, so the factory can be set at any point of
// the start-up. The setter and the getter share it through the reference.
std::function<PreviewComponents()> &componentsFactory()
{
    static std::function<PreviewComponents()> factory;
    return factory;
}

// Calls its function once, when the watched widget is first shown.
class FirstShow final : public QObject
{
public:
    // The watched widget becomes the parent and so the owner: nobody has to keep or delete the
    // filter.
    FirstShow(QWidget *watched, std::function<void()> shown)
        : QObject(watched)
        , m_shown(std::move(shown))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_shown) {
            watched->removeEventFilter(this);
            // The member is emptied before the call, so a second Show raised inside the function
            // finds nothing to run.
            std::exchange(m_shown, nullptr)();
        }
        // The event is only observed; true would keep it from the widget.
        return false;
    }

private:
    std::function<void()> m_shown;
};

} // namespace

// Takes effect for windows made afterwards; an existing window keeps the components it was built
// with.
void SetResultWindowPreviewComponents(std::function<PreviewComponents()> factory)
{
    componentsFactory() = std::move(factory);
}

PreviewComponents ResultWindowPreviewComponents()
{
    return componentsFactory() ? componentsFactory()() : PreviewComponents {};
}

ResultWindowPreview::ResultWindowPreview(ResultWindowCompanionContext &context, PreviewComponents components)
    : m_context(context)
    , m_parts(context.parts)
    , m_hosts(context.hosts)
    , m_settings(context.settings)
{
    // Runs first so that m_lists is set before frmPreview is built with this object as its host.
    // m_preview is still null then, so the call only picks the lists.
    setExtensionLists(context.extensionLists);
    // Copied out before the components are moved into the preview below, which leaves them empty.
    std::function<void()> warmBrowser = components.warmBrowser;
    // Loaded with the window, shown only when the pane is switched on.
    m_preview = new frmPreview(*this, std::move(components), &context.window);
    m_preview->setObjectName(u"frmPreview"_s);
    m_preview->hide();
    // Shown, it soon shows a page: the web engine starts while the window
    // idles instead of at that page.
    if (warmBrowser)
        new FirstShow(m_preview, std::move(warmBrowser));
}

// If a parent widget has already deleted the preview, the QPointer is null and the delete does
// nothing.
ResultWindowPreview::~ResultWindowPreview()
{
    // Docked it is a child of the splitter, floating a window of its own:
    // either way it goes before the parts it reads.
    delete m_preview.data();
}

std::unique_ptr<ResultWindowPreviewWindow> ResultWindowPreview::make(ResultWindowCompanionContext &context)
{
    return std::make_unique<ResultWindowPreview>(context, ResultWindowPreviewComponents());
}

// Null selects the object's own lists, made on the first such call and kept for later ones. Lists
// passed in are only borrowed and must stay alive while they are set.
void ResultWindowPreview::setExtensionLists(PreviewExtensionLists *lists)
{
    if (!lists) {
        if (!m_ownLists) {
            m_ownLists = std::make_unique<PreviewExtensionLists>();
            // The order of a first start: a later list takes an extension
            // from an earlier one (txt goes to the text view, not the browser).
            for (PreviewList l : { PreviewList::Pictures, PreviewList::Browser, PreviewList::Text,
                     PreviewList::WMP, PreviewList::VLC })
                m_ownLists->fillDefaults(l);
        }
        lists = m_ownLists.get();
    }
    m_lists = lists;
    // A preview that already exists has taken in the former lists, so it is given the new ones.
    if (m_preview)
        m_preview->Init_File_Preview_Endungen(*m_lists);
}

// The log may appear in the text box or in the browser, so both are sent to their end; the text
// box may not exist.
void ResultWindowPreview::showSearchLogEnd()
{
    m_preview->Report_FilePreview_Show(true, false, -1, 1);
    if (RichTextBox *log = m_preview->rtfVorschau()) {
        // Moving the cursor only brings its line into view; the scroll bar then goes to the very
        // bottom.
        log->moveCursor(QTextCursor::End);
        log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
    }
    m_preview->WebBrowser_Scroll_To_Bottom();
}

void ResultWindowPreview::waitForWorkers()
{
    m_preview->waitForWorkers();
}

bool ResultWindowPreview::vlcPlayerOk() const
{
    return m_preview && m_preview->VLCplayerOK;
}

bool ResultWindowPreview::mediaInfoOk() const
{
    return m_preview && m_preview->MediaInfoOK;
}

bool ResultWindowPreview::mPlayerOk() const
{
    // A number rather than a flag: any value but 0 counts as a usable player.
    return m_preview && m_preview->MPlayerOK != 0;
}

// --- PreviewResultHost -------------------------------------------------------------------------

TreeListModel &ResultWindowPreview::tvwPL()
{
    return *m_parts.grid;
}

// The current row wins; without one the first highlighted row stands in. With a current index of
// -1 and rows 4 and 7 highlighted in that order, row 4 is shown. An index beyond the last row
// gives no row instead of reaching past the grid.
std::optional<TreeListRowId> ResultWindowPreview::previewRow()
{
    const TreeListModel &grid = tvwPL();
    int index = grid.currentIndex();
    if (index < 0 && grid.highlightedCount() > 0)
        index = grid.highlightedAt(0);
    if (index < 0 || index >= grid.rowCount())
        return std::nullopt;
    return grid.rowAt(index);
}

QString ResultWindowPreview::File_GetPathFromNode(TreeListRowId row)
{
    return velmor::File_GetPathFromNode(tvwPL(), row);
}

qint64 ResultWindowPreview::File_GetSize(TreeListRowId row)
{
    // The window's rule: rows of a group by content carry the group's size.
    return ResultRows::File_GetSize(tvwPL(), row);
}

// The pixel count is a required output of the call and is dropped here; only the yes or no is
// passed on.
bool ResultWindowPreview::File_ShowPicWidthHeight(TreeListRowId row)
{
    qint64 megaPixel = 0;
    return m_parts.detailCells && m_parts.detailCells->File_ShowPicWidthHeight(row, false, megaPixel);
}

// Pairs of caption and displayed text in column order. Columns 0 and 1 are left out, as are hidden
// ones, so the facts follow what the user has switched on in the grid.
QList<QPair<QString, QString>> ResultWindowPreview::factsColumns(TreeListRowId row)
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

// An empty setting means not configured and falls back to the interface's built-in list, as in the
// next method.
QString ResultWindowPreview::sValidGDIpicExt()
{
    return m_settings.sValidGDIpicExt.isEmpty() ? PreviewResultHost::sValidGDIpicExt()
                                                : m_settings.sValidGDIpicExt;
}

QString ResultWindowPreview::sValidFreeImagePicExt()
{
    return m_settings.sValidFreeImagePicExt.isEmpty() ? PreviewResultHost::sValidFreeImagePicExt()
                                                      : m_settings.sValidFreeImagePicExt;
}

bool ResultWindowPreview::m_FilePreview_Visible()
{
    return m_parts.view && m_parts.view->m_FilePreview_Visible;
}

bool ResultWindowPreview::m_Suche_SimPic()
{
    return m_parts.view && m_parts.view->m_Suche_SimPic;
}

QString ResultWindowPreview::statusPane1()
{
    return m_hosts.paneText(1);
}

// Scans upwards, so with 403 and 405 both checked the answer is 403; -1 means that none is.
int ResultWindowPreview::checkedViewerCommand()
{
    for (int id = 401; id <= 407; ++id) {
        if (m_hosts.isChecked(id))
            return id;
    }
    return -1;
}

bool ResultWindowPreview::showFilePropsInOneColumn()
{
    return m_hosts.isChecked(254);
}

QString ResultWindowPreview::thumbnailSizeText()
{
    if (!m_parts.bars)
        return QString();
    const CommandBarControl *size = m_parts.bars->FindControl(controltype::Any, 115);
    return size ? size->Text() : QString();
}

void ResultWindowPreview::setCommandEnabled(int id, bool on)
{
    m_hosts.setEnabled(id, on);
}

void ResultWindowPreview::setLastVorschauDatei(const QString &path)
{
    if (m_parts.fileOps)
        m_parts.fileOps->m_sLastVorschauDatei = path;
}

// The log of a loaded result comes first, then the frame's own search log, then the global one.
// The callback may be unset, which counts as an empty name.
QString ResultWindowPreview::previewLogFile()
{
    const QString loaded = m_context.loadedResultLog ? m_context.loadedResultLog() : QString();
    if (!loaded.isEmpty())
        return loaded;
    const QString own = m_parts.frame ? m_parts.frame->searchLogFile() : QString();
    return own.isEmpty() ? g_SearchLogFile : own;
}

void ResultWindowPreview::LogProtokoll(const QString &line)
{
    if (m_parts.frame)
        m_parts.frame->LogProtokoll(line, false, false);
}

int ResultWindowPreview::m_FormatSizeType()
{
    return m_parts.view ? m_parts.view->m_FormatSizeType : 0;
}

QString ResultWindowPreview::m_sFormatSize()
{
    return m_parts.view ? m_parts.view->m_sFormatSize : PreviewResultHost::m_sFormatSize();
}

QString ResultWindowPreview::FormatFileSizeB(int unit, double size)
{
    return ResultView::FormatFileSizeB(unit, size);
}

void ResultWindowPreview::Report_ChangeCheckboxStatus(TreeListRowId row, bool selectRow)
{
    if (m_parts.marking)
        m_parts.marking->Report_ChangeCheckboxStatus(row, selectRow);
}

void ResultWindowPreview::OpenFolder(const QString &path, bool isFile)
{
    if (m_parts.fileOps)
        m_parts.fileOps->OpenFolder(path, isFile);
}

void ResultWindowPreview::xShellOpen(const QString &file)
{
    velmor::xShellOpen(file, {}, false);
}

void ResultWindowPreview::xShowFileAttributesWide(const QString &file)
{
    // The qualifier is needed: the bare name would find this very method and recurse without end.
    velmor::xShowFileAttributesWide(file);
}

void ResultWindowPreview::ShellContextMenu(const QString &file, QWidget *owner, const QPoint &globalPos)
{
    Q_UNUSED(owner)
    ShowShellContextMenu(file, globalPos.x(), globalPos.y());
}

// Only menu 380 carries the word wrap entry 381, and its check mark has to be right before the
// menu opens.
void ResultWindowPreview::popupContextMenu(int menuId, bool wordWrapChecked)
{
    if (menuId == 380)
        m_hosts.setChecked(381, wordWrapChecked);
    m_hosts.showContextMenu(menuId);
}

// The view's flag and the check mark of command 1 describe the same state, so both are cleared
// together.
void ResultWindowPreview::previewClosed()
{
    if (m_parts.view)
        m_parts.view->m_FilePreview_Visible = false;
    m_hosts.setChecked(1, false);
}

// --- MemberExtractHost -------------------------------------------------------------------------

QString ResultWindowPreview::m_ZipTempPath() const
{
    return m_settings.m_ZipTempPath;
}

// Counts up on each call: p1_, then p2_ and so on.
QString ResultWindowPreview::Search_GetArchiveTempFileName()
{
    // A prefix of the preview's own: never one the search's counter hands out.
    return u"p%1_"_s.arg(++m_tempFileCount);
}

bool ResultWindowPreview::m_ZipSizeFilter() const
{
    return m_settings.m_ZipSizeFilter;
}

qint64 ResultWindowPreview::m_ZipSizeFilterSize() const
{
    return m_settings.m_ZipSizeFilterSize;
}

void ResultWindowPreview::setPanelText(int panel, const QString &text)
{
    // Null while frmPreview's constructor runs, since the pointer is assigned only when that
    // returns, and again once the widget is gone.
    if (m_preview)
        m_preview->setPanelText(panel, text);
}

void ResultWindowPreview::DisableControls()
{
    m_hosts.DisableControls(false, false);
}

void ResultWindowPreview::EnableControls()
{
    m_hosts.EnableControls();
}

SearchRunControl &ResultWindowPreview::runControl()
{
    return m_hosts.runControl();
}

void ResultWindowPreview::DoEvents()
{
    // Its callers keep their own pace (the extraction's progress pumps once a
    // second): a throttled pump could skip the one that brings ESC.
    EventPump::doEventsNow();
}

// Pumps only when input is waiting, and through the window's own pump rather than the direct one
// above.
void ResultWindowPreview::DoEventsIfInput()
{
    if (m_hosts.inputWaiting())
        m_hosts.DoEvents();
}

} // namespace velmor
