/*
 * Shows the file or group of the result grid's current row in one window, where text box, picture
 * box, thumbnail grid, browser and two media players share the area above a status bar. A request
 * passes from Report_FilePreview_Show, at once or after a short delay, to showNow and on to the
 * dispatch, which works on the viewers, browser and players set up in Init_File_Preview.
 * Components with an installed check are wrapped and made on first use; missing ones are replaced
 * by objects that do nothing. Slow work is tied to m_generation, so advancing it drops results no
 * longer wanted.
 */
#include "preview/frmpreview.h"

#include "app/ui/translate.h"
#include "platform/compat/eventpump.h"
#include "platform/gui/olecolor.h"
#include "platform/compat/tl.h"
#include "platform/files/filequeries.h"
#include "platform/formats/formatting.h"
#include "platform/files/pathhelpers.h"
#include "preview/extensionlists.h"
#include "preview/ihtmlview.h"
#include "preview/ipreviewplayer.h"
#include "preview/previewjob.h"
#include "preview/textslices.h"
#include "preview/thumbnailgrid.h"
#include "preview/webpages.h"
#include "ui/runtime/controls/picturebox.h"
#include "ui/runtime/controls/richtextbox.h"
#include "ui/toolkit/graphics.h"
#include "ui/toolkit/sysimagelist.h"
#include "ui/toolkit/widehelpers.h"
#include "ui/toolkit/windowhelpers.h"
#include "platform/files/filename.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTextOption>

#include <utility>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// The views that are not there: a viewer without its component is not offered.
class NoHtmlView final : public IHtmlView
{
public:
    void Navigate(const QUrl &) override { }
    void WriteText(const QString &html) override { m_text = !html.isEmpty(); }
    void WaitPageFinishLoading() override { }
    bool hasDocument() const override { return false; }
    bool bodyHasText() const override { return m_text; }
    void runJavaScript(const QString &, std::function<void(const QString &)> done) override
    {
        // The caller still gets its answer, an empty string; calling an empty std::function would
        // throw.
        if (done)
            done(QString());
    }
    void setVisible(bool on) override { m_visible = on; }
    bool isVisible() const override { return m_visible; }
    void raise() override { }
    void WebBrowser_Select_All() override { }
    void WebBrowser_Copy_Text_to_Clipboard() override { }
    void WebBrowser_Switch_WordWrap() override { }
    bool wordWrap() const override { return false; }
    void WebBrowser_Scroll_To_Bottom() override { }

private:
    bool m_text = false;
    bool m_visible = false;
};

// Takes the place of a player that could not be made, so m_wmp and m_vlc can be called without
// null tests. It is put in after the availability check, which leaves MPlayerOK or VLCplayerOK
// unset.
class NoPlayer final : public IPreviewPlayer
{
public:
    bool available() const override { return false; }
    void play() override { }
    void stop() override { }
    void clearMedia() override { }
    void setVisible(bool) override { }
    void setControlPanelVisible(bool) override { }
    void setPositionSliderEnabled(bool) override { }
};

// A pixel is 15 twips here, as in the constructor's resize: 420 / 15 = 28.
constexpr int kPanelHeightPx = 28; // 420 twips

// A browser made when a page is first written or navigated to. Until then
// it is an empty, hidden view without a widget.
class LazyHtmlView final : public IHtmlView
{
public:
    // factory may be empty or return null; real() then falls back to a NoHtmlView. made is called
    // once, after the view exists, with its widget or null.
    LazyHtmlView(
        std::function<IHtmlView *(QWidget *)> factory, QWidget *parent, std::function<void(QWidget *)> made)
        : m_factory(std::move(factory))
        , m_parent(parent)
        , m_made(std::move(made))
    { }
    bool made() const { return m_real != nullptr; }

    void Navigate(const QUrl &url) override { real().Navigate(url); }
    // showIE clears the page before it navigates; on an unmade view that clearing does nothing,
    // and the Navigate after it makes the browser.
    void WriteText(const QString &html) override
    {
        // Blanking a view that was never made leaves it as it is.
        if (made() || !html.isEmpty())
            real().WriteText(html);
    }
    void WaitPageFinishLoading() override
    {
        if (made())
            m_real->WaitPageFinishLoading();
    }
    bool hasDocument() const override { return made() && m_real->hasDocument(); }
    bool bodyHasText() const override { return made() && m_real->bodyHasText(); }
    void runJavaScript(const QString &script, std::function<void(const QString &)> done) override
    {
        if (made())
            m_real->runJavaScript(script, std::move(done));
        else if (done)
            done(QString());
    }
    void setVisible(bool on) override
    {
        // Showing makes the browser, hiding does not, so the setVisible(false) of
        // Init_File_Preview starts none.
        if (on || made())
            real().setVisible(on);
    }
    bool isVisible() const override { return made() && m_real->isVisible(); }
    void raise() override
    {
        if (made())
            m_real->raise();
    }
    void WebBrowser_Select_All() override
    {
        if (made())
            m_real->WebBrowser_Select_All();
    }
    void WebBrowser_Copy_Text_to_Clipboard() override
    {
        if (made())
            m_real->WebBrowser_Copy_Text_to_Clipboard();
    }
    void WebBrowser_Switch_WordWrap() override
    {
        if (made())
            m_real->WebBrowser_Switch_WordWrap();
    }
    bool wordWrap() const override { return made() && m_real->wordWrap(); }
    void WebBrowser_Scroll_To_Bottom() override
    {
        if (made())
            m_real->WebBrowser_Scroll_To_Bottom();
    }
    QWidget *widget() override { return made() ? m_real->widget() : nullptr; }
    void setContextMenuHook(std::function<void(bool wordWrap)> hook) override
    {
        // Copied first and moved afterwards, so the copy survives for real(), which passes on a
        // hook set before the browser exists. The window's own hooks are set that early.
        m_hook = hook;
        if (made())
            m_real->setContextMenuHook(std::move(hook));
    }
    void setFailureHook(std::function<void(const QString &error)> hook) override
    {
        m_failureHook = hook;
        if (made())
            m_real->setFailureHook(std::move(hook));
    }
    void setBodyColours(bool active, quint32 back, quint32 text) override
    {
        m_colours = { active, back, text };
        // Tells colours that were set, even to inactive and zero, from the initial values, which
        // real() does not pass on.
        m_coloursSet = true;
        if (made())
            m_real->setBodyColours(active, back, text);
    }

private:
    // Makes the browser on the first call and returns the same view afterwards. The factory runs
    // once at most, because the fallback after its failure also fills m_real.
    IHtmlView &real()
    {
        if (m_real)
            return *m_real;
        // A made view belongs to its parent widget, as one made at load.
        m_real = m_factory ? m_factory(m_parent) : nullptr;
        if (!m_real)
            m_owned = std::make_unique<NoHtmlView>(), m_real = m_owned.get();
        if (m_hook)
            m_real->setContextMenuHook(m_hook);
        if (m_failureHook)
            m_real->setFailureHook(m_failureHook);
        if (m_coloursSet)
            m_real->setBodyColours(m_colours.active, m_colours.back, m_colours.text);
        // Kept hidden until a page is ready; showIE and showEXIF make it visible after the wait
        // for loading.
        if (QWidget *w = m_real->widget())
            w->setVisible(false);
        // m_real is already set here, so m_html->widget() returns this widget and componentMade
        // can recognise it as the browser.
        if (m_made)
            m_made(m_real->widget());
        return *m_real;
    }

    std::function<IHtmlView *(QWidget *)> m_factory;
    QWidget *m_parent;
    std::function<void(QWidget *)> m_made;
    std::unique_ptr<IHtmlView> m_owned;
    IHtmlView *m_real = nullptr;
    std::function<void(bool)> m_hook;
    std::function<void(const QString &)> m_failureHook;
    struct
    {
        bool active = false;
        quint32 back = 0, text = 0;
    } m_colours;
    bool m_coloursSet = false;
};

// A player made when a file is first loaded into it; until then it is
// there (the installed check said so) but stopped, empty and hidden.
class LazyPlayer final : public IPreviewPlayer
{
public:
    LazyPlayer(std::function<IPreviewPlayer *(QWidget *)> factory, QWidget *parent,
        std::function<void(QWidget *)> made, std::function<void()> missing)
        : m_factory(std::move(factory))
        , m_parent(parent)
        , m_made(std::move(made))
        , m_missing(std::move(missing))
    { }
    bool made() const { return m_real != nullptr; }

    // True before the player is made, because the wrapper is created only after the installed
    // check passed; false for good once making it failed.
    bool available() const override { return !m_failed && (!made() || m_real->available()); }
    void play() override
    {
        if (made())
            m_real->play();
    }
    void stop() override
    {
        if (made())
            m_real->stop();
    }
    void clearMedia() override
    {
        if (made())
            m_real->clearMedia();
    }
    void setVisible(bool on) override
    {
        if (made())
            m_real->setVisible(on);
    }
    void setControlPanelVisible(bool on) override
    {
        if (made())
            m_real->setControlPanelVisible(on);
    }
    void setPositionSliderEnabled(bool on) override
    {
        if (made())
            m_real->setPositionSliderEnabled(on);
    }
    // The one call that makes the player. A player that cannot be made counts as a failed load,
    // which loadPlayer turns into the error text.
    bool load(const QString &path) override
    {
        IPreviewPlayer *player = real();
        return player && player->load(path);
    }
    QWidget *widget() override { return made() ? m_real->widget() : nullptr; }
    bool takeRefitPending() override { return made() && m_real->takeRefitPending(); }
    void setMediaInList(bool on) override
    {
        m_inList = on;
        if (made())
            m_real->setMediaInList(on);
    }

private:
    // Makes the player once. After a failure m_real stays null and m_failed stops further
    // attempts, so the log entry and the disabled command come once.
    IPreviewPlayer *real()
    {
        if (m_real || m_failed)
            return m_real;
        IPreviewPlayer *player = m_factory ? m_factory(m_parent) : nullptr;
        if (!player || !player->available()) {
            m_failed = true;
            if (player)
                player->setVisible(false);
            if (m_missing)
                m_missing();
            return nullptr;
        }
        // Set before m_made runs: componentMade ends in Form_Resize, which asks this wrapper for
        // widget() and would get null otherwise.
        m_real = player;
        m_real->setVisible(false);
        m_real->setMediaInList(m_inList);
        if (m_made)
            m_made(m_real->widget());
        return m_real;
    }

    std::function<IPreviewPlayer *(QWidget *)> m_factory;
    QWidget *m_parent;
    std::function<void(QWidget *)> m_made;
    std::function<void()> m_missing;
    IPreviewPlayer *m_real = nullptr;
    bool m_failed = false;
    bool m_inList = false;
};

} // namespace

// The result grid's cells by row id.
class frmPreview::Cells final : public PreviewRowCells
{
public:
    explicit Cells(PreviewResultHost &host)
        : m_host(host)
    { }
    QString cell(qint64 rowId, const QString &key) override
    {
        return m_host.tvwPL().cell(TreeListRowId(rowId), key).toString();
    }
    void setCell(qint64 rowId, const QString &key, const QString &value) override
    {
        m_host.tvwPL().setCell(TreeListRowId(rowId), key, value);
    }
    QList<FactsColumn> factsColumns(qint64 rowId) override
    {
        QList<FactsColumn> columns;
        for (const auto &[header, shown] : m_host.factsColumns(TreeListRowId(rowId)))
            columns.append({ QString(), header, shown });
        return columns;
    }

private:
    PreviewResultHost &m_host;
};

// The viewers of the set, with the browser pages, the players and the
// thumbnail grid of this window.
class frmPreview::Viewers final : public PreviewViewerSet
{
public:
    Viewers(frmPreview &w, Views views, PreviewRowCells &cells, PreviewGeneration generation)
        : PreviewViewerSet(views, w, cells, w.m_host, std::move(generation))
        , m_w(w)
    { }

    // Returns true while the text is still being filled in, so the result says nothing about
    // whether the file could be read.
    bool showWordPad(const QString &path, const QString &name, const QString &key, QString &) override
    {
        setView(TL(5235, u"Microsoft WordPad"_s) + u" - "_s + name, IconWordPad);
        // Decoding runs apart and the text fills in slices: a large file
        // never holds the window.
        m_frame.setPanelText(
            3, LoadTextViewSliced(*m_w.m_rtf, m_pool, m_generation, path, key, xGetFileSizeByPath_W(path)));
        m_w.m_rtf->setVisible(true);
        m_w.m_rtf->raise();
        return true;
    }

    // Fills the browser in one of three ways: a generated page with facts for a picture, a refusal
    // page for an oversized .txt, and direct navigation for the rest.
    bool showIE(const QString &path, const QString &key, const PreviewRow &row, QString &) override
    {
        setView(TL(5236, u"Windows Internet Explorer"_s) + u" - "_s + row.dupname, IconIE);
        IHtmlView &web = *m_w.m_html;
        if (IsWebPictureKey(key)) {
            m_frame.setPanelVisible(2, true);
            WebPictureRow facts;
            facts.dupname = row.dupname;
            facts.archiv = row.archiv;
            facts.path = m_cells.cell(row.rowId, u"path"_s);
            facts.pathA = m_cells.cell(row.rowId, u"pathA"_s);
            facts.sizeText = FormatSizeAuto(row.size, true);
            // The host is asked for the picture size only when a cell lacks it, and the cells are
            // read again afterwards. Width 800 and height 600 give the panel text 800x600.
            if (m_cells.cell(row.rowId, u"picW"_s).isEmpty() || m_cells.cell(row.rowId, u"picH"_s).isEmpty())
                m_w.m_host.File_ShowPicWidthHeight(TreeListRowId(row.rowId));
            facts.picW = m_cells.cell(row.rowId, u"picW"_s);
            facts.picH = m_cells.cell(row.rowId, u"picH"_s);
            m_frame.setPanelText(2, facts.picW + u'x' + facts.picH);
            web.WriteText(WebPicturePage(path, facts, colours));
        } else {
            m_frame.setPanelVisible(2, false);
            const qint64 size = xGetFileSizeByPath_W(path);
            // The limit applies to names ending in .txt, in either letter case, and a file of
            // exactly kWebTextLimit bytes is still opened.
            if (path.toLower().endsWith(u".txt"_s) && size > kWebTextLimit)
                web.WriteText(WebTextRefusal(path, size));
            else {
                web.WriteText(QString());
                web.Navigate(FileUrlOf(path));
            }
        }
        // A browser failure reported during this wait is kept by webViewFailed until showNow has
        // finished, because the lines below would raise the browser over the error page.
        web.WaitPageFinishLoading();
        web.setVisible(true);
        web.raise();
        return true;
    }

    // Gathers what the page needs from the grid and the host here, before the job starts, and
    // gives the worker a copy, so the job itself reads neither. Returns true before the page
    // exists; the browser appears when the result comes back.
    bool showEXIF(const QString &path, const QString &key, const PreviewRow &row, QString &) override
    {
        setView(TL(5441, u"Exif Viewer"_s) + u" - "_s + row.dupname, IconEXIF);
        ExifPageRequest request;
        request.path = path;
        request.key = key;
        request.bound = m_w.thumbnailBound();
        request.tempFolder = m_w.m_host.m_ZipTempPath();
        request.thumbnailPath = m_cells.cell(row.rowId, u"thumbnailpath"_s);
        request.thumbnailWidth = m_cells.cell(row.rowId, u"thumbnailWidth"_s);
        if (ExifWantsPicture(key) && !ExifCachedPicture(request))
            request.newName = MemberTempName(m_w.m_host.Search_GetArchiveTempFileName(), row.dupname);
        request.colours = colours;
        // The small picture and the EXIF read run on a worker.
        RunPreviewJob<ExifPageResult>(
            m_pool, m_generation, &m_w, [request] { return BuildExifPage(request); },
            [this, id = row.rowId](ExifPageResult result) {
                // Path and bound are stored together, so the next request for this row can carry
                // the picture just made along with the width it was made for.
                if (!result.newThumbnailPath.isEmpty()) {
                    m_cells.setCell(id, u"thumbnailpath"_s, result.newThumbnailPath);
                    m_cells.setCell(id, u"thumbnailWidth"_s, QString::number(result.bound));
                }
                m_w.m_html->WriteText(result.html);
                m_w.m_html->WaitPageFinishLoading();
                m_w.m_html->setVisible(true);
                m_w.m_html->raise();
            });
        return true;
    }

    bool showWMP(const QString &path, const QString &name, QString &error, int mouseButton) override
    {
        // Without a player this is no error: true leaves the error text alone and nothing is
        // loaded.
        if (m_w.MPlayerOK == 0)
            return true;
        setView(TL(3924, u"Windows Media Player"_s) + u" - "_s + name, IconWMP);
        return loadPlayer(*m_w.m_wmp, path, error, mouseButton, "Report_FilePreview_Show_WMP");
    }

    bool showVLC(const QString &path, const QString &name, QString &error, int mouseButton) override
    {
        if (!m_w.VLCplayerOK)
            return true;
        setView(TL(5400, u"VLC Media Player"_s) + u" - "_s + name, IconVLC);
        // The slashes make it a whole-entry test: /mk/ is not found in /mkv/. It has to precede
        // loadPlayer, whose load may make the player with this value.
        m_w.m_vlc->setMediaInList(m_w.m_dispatch->extensions().m_ExtVLC.contains(
            u'/' + m_w.m_dispatch->m_LastShownExt() + u'/', Qt::CaseInsensitive));
        return loadPlayer(*m_w.m_vlc, path, error, mouseButton, "Report_FilePreview_Show_VLC");
    }

    void showGroupThumbnails(const PreviewRow &row, bool showAgain) override
    {
        m_w.m_thumbs->Report_Group_Tumbnails_show(TreeListRowId(row.rowId), showAgain);
    }

private:
    bool loadPlayer(
        IPreviewPlayer &player, const QString &path, QString &error, int mouseButton, const char *procedure)
    {
        // The load comes first, since a player made on first use has no widget before it. On
        // failure the player is neither started nor shown.
        if (!player.load(path)) {
            error = QString::fromLatin1(procedure) + u": 0 - "_s + TL(3669, u"Datei :"_s) + u' ' + path
                + u" (Line: 1)"_s;
            return false;
        }
        // Button 1 starts playback at once; viewerListCommand passes it too. With other values
        // play is not called.
        if (mouseButton == 1)
            player.play();
        player.setControlPanelVisible(true);
        player.setVisible(true);
        if (QWidget *w = player.widget())
            w->raise();
        // After setVisible, because Form_Resize gives VLC its area only while its widget is
        // visible.
        m_w.Form_Resize();
        m_w.m_timerMPlayer.start();
        return true;
    }

    frmPreview &m_w;
};

frmPreview::frmPreview(PreviewResultHost &host, PreviewComponents components, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_components(std::move(components))
{
    setObjectName(u"frmPreview"_s);
    resize(7785 / 15, 6525 / 15);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    m_sbr = new QStatusBar(this);
    m_sbr->setObjectName(u"sbrPreview"_s);
    m_sbr->setSizeGripEnabled(false);
    m_sbr->setFixedHeight(kPanelHeightPx);
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(m_sbr);
        m_panels[i]->setObjectName(u"sbrPreviewPanel%1"_s.arg(i + 1));
        m_panels[i]->setTextInteractionFlags(Qt::NoTextInteraction);
        m_sbr->addWidget(m_panels[i], i == 0 ? 1 : 0);
    }
    m_panels[0]->setMinimumWidth(20);
    // Ignored keeps a long text in this panel from widening the window; the minimum of 20 keeps
    // the panel from vanishing.
    m_panels[0]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // Stays hidden and holds the loaded picture, which Form_Resize scales into picVorschau.
    m_picLoad = new PictureBox(this);
    m_picLoad->setObjectName(u"picLoad"_s);
    m_picLoad->setAutoSize(true);
    m_picLoad->hide();
    m_picVorschau = new PictureBox(this);
    m_picVorschau->setObjectName(u"picVorschau"_s);
    m_picVorschau->setBorderStyle(0);
    m_picVorschau->hide();
    m_rtf = new RichTextBox(this);
    m_rtf->setObjectName(u"rtfVorschau"_s);
    m_rtf->setReadOnly(true);
    m_rtf->setFrameShape(QFrame::NoFrame);
    QFont f(u"Arial Unicode MS"_s);
    f.setPointSizeF(11.25);
    m_rtf->setFont(f);
    // Two filters, since keys reach the text box itself and mouse events its viewport.
    m_rtf->installEventFilter(this);
    m_rtf->viewport()->installEventFilter(this);
    m_picVorschau->installEventFilter(this);

    // Cells and thumbnail grid have to exist before Form_Load, which passes the cells to the
    // viewers and colours and places the grid.
    m_cells = std::make_unique<Cells>(m_host);
    m_thumbs = new ThumbnailGrid(m_host, *this, this);
    m_thumbs->hide();

    m_timerMPlayer.setInterval(300);
    connect(&m_timerMPlayer, &QTimer::timeout, this, [this] {
        // TimerMPlayer_Timer: put the player back to the view area after a
        // play-state change.
        if (!m_wmp->takeRefitPending())
            return;
        if (QWidget *player = m_wmp->widget();
            player && player->geometry() != QRect(0, 0, width(), m_ViewHeight))
            player->setGeometry(0, 0, width(), m_ViewHeight);
    });
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(40);
    connect(&m_coalesce, &QTimer::timeout, this, &frmPreview::showNow);

    Form_Load();
}

// The order matters: results are invalidated, then the workers are waited for, and only then is
// the browser given up.
frmPreview::~frmPreview()
{
    m_generation.advance(); // nothing queued reaches the views any more
    if (m_viewers)
        m_viewers->waitForWorkers();
    m_thumbs->waitForWorkers();
    // The browser is handed back while this window and its own are whole.
    if (QWidget *web = m_html ? m_html->widget() : nullptr; web && m_components.releaseBrowser) {
        // Both hooks capture this window, so they are removed before the browser is handed to code
        // that may keep it longer. A wrapped browser that was not made has no widget and skips
        // this.
        m_html->setContextMenuHook({});
        m_html->setFailureHook({});
        m_components.releaseBrowser(web);
    }
}

void frmPreview::Form_Load()
{
    m_showWindowExtern = false;
    m_host.setLastVorschauDatei(QString());
    // First, because Init_DarkMode writes to m_viewers and Form_Resize calls m_html, both of which
    // are created here.
    Init_File_Preview();
    Init_DarkMode();
    Form_Resize();
}

// Sets up both players and the browser on one pattern. With an installed check the check decides
// and a wrapper delays the making; without one the factory runs now. Whatever is still null
// afterwards gets an object that does nothing, so m_vlc, m_wmp and m_html are not null once this
// returns.
void frmPreview::Init_File_Preview()
{
    MPlayerOK = 0;
    VLCplayerOK = false;
    MediaInfoOK = false;

    const auto made = [this](QWidget *w) { componentMade(w); };
    if (m_components.vlcInstalled) {
        if (m_components.vlc && m_components.vlcInstalled()) {
            auto lazy
                = std::make_unique<LazyPlayer>(m_components.vlc, this, made, [this] { playerMissing(true); });
            m_vlc = lazy.get();
            m_ownedVlc = std::move(lazy);
        }
    } else if (m_components.vlc)
        m_vlc = m_components.vlc(this);
    // A wrapper that was just created reports itself available, so the real player is not started
    // by this test.
    if (m_vlc && m_vlc->available()) {
        VLCplayerOK = true;
        m_vlc->setVisible(false);
    } else {
        m_host.LogProtokoll(
            TL(5433, u"INFO: Der VLC Media Player Version 3 konnte nicht gefunden werden."_s));
        m_host.setCommandEnabled(405, false);
    }
    if (!m_vlc)
        m_ownedVlc = std::make_unique<NoPlayer>(), m_vlc = m_ownedVlc.get();

    MediaInfoOK = m_components.mediaInfo ? m_components.mediaInfo() : false;
    if (!MediaInfoOK)
        m_host.setCommandEnabled(407, false);

    if (m_components.wmpInstalled) {
        if (m_components.wmp && m_components.wmpInstalled()) {
            auto lazy = std::make_unique<LazyPlayer>(
                m_components.wmp, this, made, [this] { playerMissing(false); });
            m_wmp = lazy.get();
            m_ownedWmp = std::move(lazy);
        }
    } else if (m_components.wmp)
        m_wmp = m_components.wmp(this);
    if (m_wmp && m_wmp->available()) {
        MPlayerOK = 2;
        m_wmp->setVisible(false);
    } else {
        m_host.LogProtokoll(TL(5095, u"INFO: Der Windows Media Player konnte nicht gefunden werden."_s));
        m_host.setCommandEnabled(403, false);
    }
    if (!m_wmp)
        m_ownedWmp = std::make_unique<NoPlayer>(), m_wmp = m_ownedWmp.get();

    // Three cases: the check passes and a wrapper is used; the check fails and no browser is made;
    // there is no check and it is made at once. A failed check therefore ends in the NoHtmlView
    // below.
    const bool lazyBrowser
        = m_components.browser && m_components.browserInstalled && m_components.browserInstalled();
    if (lazyBrowser)
        m_ownedHtml = std::make_unique<LazyHtmlView>(m_components.browser, this, made),
        m_html = m_ownedHtml.get();
    else if (m_components.browser && !m_components.browserInstalled)
        m_html = m_components.browser(this);
    if (!m_html)
        m_ownedHtml = std::make_unique<NoHtmlView>(), m_html = m_ownedHtml.get();
    if (QWidget *w = m_html->widget())
        w->setObjectName(u"WebBrowser1"_s);
    m_html->setContextMenuHook([this](bool wordWrap) { m_host.popupContextMenu(380, wordWrap); });
    m_html->setFailureHook([this](const QString &error) { webViewFailed(error); });
    m_html->setVisible(false);

    // The set is given references to the views, so they must be final by now. The dispatch takes
    // the set in turn and is built after it.
    m_viewers = std::make_unique<Viewers>(*this,
        PreviewViewerSet::Views { *m_rtf, *m_picLoad, *m_picVorschau, *m_html, *this }, *m_cells,
        m_generation);
    m_viewers->MediaInfoOK = MediaInfoOK;
    // m_dispatch is still null here; the lambda reads the member when it runs, after the dispatch
    // has been built.
    m_viewers->asyncFailure = [this](const QString &path, const QString &error) {
        m_dispatch->Report_FilePreview_ShowError(path, error);
    };
    m_dispatch = std::make_unique<PreviewDispatch>(*this, *m_viewers, *m_html, *m_wmp, *m_vlc, m_generation);
    // Without lists the lookup texts stay at a single slash, and modeForKey finds no viewer for an
    // extension.
    if (const PreviewExtensionLists *lists = m_host.extensionLists())
        Init_File_Preview_Endungen(*lists);
    // A browser made on first use starts on its first page; none made yet
    // has nothing to blank.
    if (!lazyBrowser) {
        m_html->Navigate(QUrl(u"about:blank"_s));
        m_html->WaitPageFinishLoading();
    }
}

// Runs when a wrapper has made its component. The layout done at start skipped it, as widget() was
// null then, so Form_Resize runs again.
void frmPreview::componentMade(QWidget *widget)
{
    if (!widget)
        return;
    if (m_html && widget == m_html->widget())
        widget->setObjectName(u"WebBrowser1"_s);
    widget->setVisible(false);
    Form_Resize();
}

void frmPreview::playerMissing(bool vlc)
{
    // Installed but it would not start: the viewer goes as a missing one.
    if (vlc) {
        // With the flag off, later shows return at the top of showVLC, and Form_Resize and
        // closeEvent leave the player out.
        VLCplayerOK = false;
        m_host.LogProtokoll(
            TL(5433, u"INFO: Der VLC Media Player Version 3 konnte nicht gefunden werden."_s));
        m_host.setCommandEnabled(405, false);
    } else {
        MPlayerOK = 0;
        m_host.LogProtokoll(TL(5095, u"INFO: Der Windows Media Player konnte nicht gefunden werden."_s));
        m_host.setCommandEnabled(403, false);
    }
}

void frmPreview::Init_DarkMode()
{
    PageColours colours { g_bDarkMode, g_BackColor, g_TextColor };
    m_viewers->colours = colours;
    m_thumbs->setColours(colours);
    if (!g_bDarkMode)
        return;
    const QColor back = OleColorToQColor(g_BackColor);
    const QColor text = OleColorToQColor(g_TextColor);
    QPalette p = palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::Text, text);
    setPalette(p);
    for (QWidget *w : { static_cast<QWidget *>(m_picLoad), static_cast<QWidget *>(m_picVorschau),
             static_cast<QWidget *>(m_sbr), static_cast<QWidget *>(m_rtf) }) {
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
}

void frmPreview::Init_File_Preview_Endungen(const PreviewExtensionLists &lists)
{
    // The dispatch looks extensions up in these joined texts and not in the live lists, so a
    // change to the lists has no effect until this has run.
    m_dispatch->extensions().rebuild(lists);
    m_thumbs->setExtensions(m_host.sValidGDIpicExt(), m_host.sValidFreeImagePicExt());
}

int frmPreview::thumbnailBound() const
{
    return ThumbnailBound(m_host.thumbnailSizeText());
}

int frmPreview::m_tvwThumbnailWidth() const
{
    return m_thumbs->m_tvwThumbnailWidth;
}

// --- the show and the reset ----------------------------------------------------------------

void frmPreview::Report_FilePreview_Show(bool ShowAgain, bool NoDoEvents, int ForceDisplay, int MouseButton)
{
    // Held keys move the row faster than a viewer can open files: a show that
    // follows another closely waits a moment and the last one wins. Clicks,
    // forced shows and commands go at once.
    const bool burst = m_sinceLastShow.isValid() && m_sinceLastShow.elapsed() < m_coalesce.interval();
    // Restarted by every request, delayed ones included, so the gap to the previous request is
    // what counts. With requests at 0, 30 and 60 ms the first shows at once, the second sets the
    // timer, the third sets it again, and of these two only the third shows, at about 100 ms.
    m_sinceLastShow.start();
    m_pending = { ShowAgain, NoDoEvents, ForceDisplay, MouseButton };
    // A ForceDisplay of -1 means that no viewer is forced; any other value goes through at once.
    if (burst && MouseButton == 0 && !ShowAgain && ForceDisplay == -1) {
        m_generation.advance(); // work of the row being left is dropped already
        m_coalesce.start();
        return;
    }
    // This request replaces a waiting one, which would otherwise show the row a second time.
    m_coalesce.stop();
    showNow();
}

void frmPreview::showNow()
{
    const PendingShow pending = m_pending;
    int force = pending.forceDisplay;
    m_errorPage = false;
    // Read from the host at every show, so a changed setting takes effect with the next file.
    m_viewers->logFile = m_host.previewLogFile();
    m_viewers->m_FormatSizeType = m_host.m_FormatSizeType();
    m_viewers->m_sFormatSize = m_host.m_sFormatSize();
    // A counter and not a flag, since shows can nest; the outermost one puts up a browser failure
    // on its way out.
    ++m_showDepth;
    m_dispatch->Report_FilePreview_Show(pending.showAgain, pending.noDoEvents, force, pending.mouseButton);
    if (--m_showDepth == 0)
        showWebFailure();
}

void frmPreview::webViewFailed(const QString &error)
{
    // A show in progress puts the browser up after its wait: the error page
    // follows once it returned.
    m_webFailure = error;
    if (m_showDepth == 0)
        showWebFailure();
}

void frmPreview::showWebFailure()
{
    // Taken and cleared in one step, so the failure is reported once, even if the error page leads
    // back here.
    const QString error = std::exchange(m_webFailure, QString());
    // A browser that showed nothing lost nothing: the next page starts a new process.
    if (error.isEmpty() || !m_html->isVisible())
        return;
    m_html->setVisible(false);
    const QString shown = m_dispatch->m_LastShownFile(); // the error page forgets it
    m_dispatch->Report_FilePreview_ShowError(shown, u"Report_FilePreview_Show_IE: "_s + error);
}

void frmPreview::Report_FilePreview_Reset()
{
    // A delayed show still waiting would fill the window again after the reset.
    m_coalesce.stop();
    m_dispatch->Report_FilePreview_Reset();
}

std::optional<PreviewRow> frmPreview::currentRow()
{
    const std::optional<TreeListRowId> id = m_host.previewRow();
    if (!id)
        return std::nullopt;
    TreeListModel &grid = m_host.tvwPL();
    PreviewRow row;
    row.rowId = qint64(*id);
    row.level = grid.level(*id);
    // Level 2 and deeper are files with path, archive number and size. A level 1 row gets a name
    // only, and its path stays empty.
    if (row.level >= 2) {
        row.path = m_host.File_GetPathFromNode(*id);
        row.dupname = grid.cell(*id, u"dupname").toString();
        row.archiv = grid.cell(*id, u"archiv").toInt();
        row.size = m_host.File_GetSize(*id);
    } else if (row.level == 1)
        row.dupname = grid.cell(*id, u"dupname").toString();
    return row;
}

void frmPreview::setCaptionAndIcon(const QString &caption, const QString &iconResource)
{
    setCaption(caption);
    setIcon(iconResource);
}

void frmPreview::setCaption(const QString &caption)
{
    m_caption = caption;
    SetFormCaptionW(this, caption);
    emit captionChanged(caption);
}

void frmPreview::setIcon(const QString &iconResource)
{
    m_icon = iconResource;
    SetAppIcon(this, iconResource, false);
}

void frmPreview::savePlacement()
{
    Save_Form_Position(this, u"WindowPos"_s);
}

void frmPreview::loadPlacement()
{
    qint32 left = -1, top = -1;
    Load_Form_Position(this, u"WindowPos"_s, left, top, 640, 480);
}

// --- status bar and views -------------------------------------------------------------------

void frmPreview::setPanelText(int panel, const QString &text)
{
    // Panels are numbered from 1: panel 3 is m_panels[2]. Other numbers are ignored.
    if (panel >= 1 && panel <= 3)
        m_panels[panel - 1]->setText(text);
}

QString frmPreview::panelText(int panel) const
{
    return panel >= 1 && panel <= 3 ? m_panels[panel - 1]->text() : QString();
}

void frmPreview::setPanelVisible(int panel, bool on)
{
    if (panel >= 1 && panel <= 3)
        m_panels[panel - 1]->setVisible(on);
}

void frmPreview::setStatusBarVisible(bool on)
{
    // The wish is kept in m_statusBarOn because isVisible() is false for a child of a window that
    // is not shown itself.
    if (m_statusBarOn == on)
        return;
    m_statusBarOn = on;
    m_sbr->setVisible(on);
    Form_Resize();
}

bool frmPreview::statusBarVisible() const
{
    return m_statusBarOn;
}

void frmPreview::setBusyCursor(bool on)
{
    if (on)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void frmPreview::doEvents()
{
    // Keys and clicks stay queued, so a show that processes events is not interrupted by the
    // user's next action.
    EventPump::doEventsNow(QEventLoop::ExcludeUserInputEvents);
}

void frmPreview::setRedrawOn()
{
    SetRedrawOn(this);
}

void frmPreview::hideTextView()
{
    CancelTextViewSlices(*m_rtf);
    m_rtf->setVisible(false);
}

void frmPreview::clearTextView()
{
    // A slice arriving after the clear would put old text back.
    CancelTextViewSlices(*m_rtf);
    m_rtf->clear();
}

void frmPreview::showErrorText(const QString &text)
{
    m_errorPage = true;
    CancelTextViewSlices(*m_rtf);
    m_rtf->setPlainText(text);
    // Comes after setPlainText, as SetRTFcolor colours the text that is already there.
    SetRTFcolor();
    m_rtf->setVisible(true);
    m_rtf->raise();
}

void frmPreview::SetRTFcolor()
{
    if (!g_bDarkMode)
        return;
    m_rtf->setSelStart(0);
    m_rtf->setSelLength(m_rtf->TextLength());
    m_rtf->setSelColor(g_TextColor);
    m_rtf->setSelLength(0);
}

void frmPreview::hidePictureBox()
{
    m_picVorschau->setVisible(false);
    m_picVorschau->Cls();
    m_picLoad->Cls();
}

void frmPreview::hideThumbnails()
{
    m_thumbs->setVisible(false);
}

bool frmPreview::workPending() const
{
    return m_coalesce.isActive() || m_viewers->workersBusy() || TextViewSlicesPending(*m_rtf)
        || m_thumbs->filling();
}

// Waits for workers only. A delayed show or text slices can still be outstanding, so workPending
// may stay true after this.
void frmPreview::waitForWorkers()
{
    m_viewers->waitForWorkers();
    m_thumbs->waitForWorkers();
}

// --- layout -------------------------------------------------------------------------------------

void frmPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmPreview::Form_Resize()
{
    const int w = width();
    // At the start height of 435 a bar of 28 leaves 407. Reading m_statusBarOn keeps the result
    // right before the window is shown.
    m_ViewHeight = height() - (m_statusBarOn ? m_sbr->height() : 0);
    m_sbr->setGeometry(0, height() - m_sbr->height(), w, m_sbr->height());
    // A window lower than its bar makes m_ViewHeight negative; the views get a height of 0 then.
    const QRect views(0, 0, w, qMax(0, m_ViewHeight));
    m_picVorschau->setGeometry(views);
    m_rtf->setGeometry(views);
    m_thumbs->setGeometry(views);
    // Scaling starts from m_picLoad each time and not from the last drawn result, so repeated
    // resizing does not add up losses.
    if (!isMinimized() && m_picVorschau->isVisibleTo(this) && !m_picLoad->Picture().isNull())
        ZoomPicture1(*m_picLoad, *m_picVorschau, false, 4);
    if (MPlayerOK != 0)
        if (QWidget *player = m_wmp->widget())
            player->setGeometry(views);
    if (VLCplayerOK)
        if (QWidget *player = m_vlc->widget(); player && player->isVisibleTo(this)) {
            // VLC gets the full height, status bar area included. The browser is not placed in
            // this case.
            player->setGeometry(QRect(0, 0, w, height()));
            return;
        }
    Resize_WebBrowser();
}

void frmPreview::Resize_WebBrowser()
{
    QWidget *web = m_html->widget();
    if (!web)
        return;
    const int view = m_viewers ? m_viewers->m_IconKind : 0;
    if (view == 6 || view == 7 || view == 9)
        web->setGeometry(0, 0, width(), height());
    else
        web->setGeometry(0, 0, width(), qMax(0, m_ViewHeight));
}

// --- thumbnails ----------------------------------------------------------------------------------

void frmPreview::setThumbnailFontSize(double points)
{
    m_thumbs->setFontSize(points);
}

void frmPreview::Resize_Thumbview()
{
    m_thumbs->Resize_Thumbview();
}

void frmPreview::Thumbview_Change_FileSize(int formatType)
{
    m_thumbs->Thumbview_Change_FileSize(formatType);
}

// --- browser and text-view commands --------------------------------------------------------

void frmPreview::WebBrowser_Select_All()
{
    m_html->WebBrowser_Select_All();
}
void frmPreview::WebBrowser_Copy_Text_to_Clipboard()
{
    m_html->WebBrowser_Copy_Text_to_Clipboard();
}
void frmPreview::WebBrowser_Switch_WordWrap()
{
    m_html->WebBrowser_Switch_WordWrap();
}
void frmPreview::WebBrowser_Scroll_To_Bottom()
{
    m_html->WebBrowser_Scroll_To_Bottom();
}
bool frmPreview::webBrowserWordWrap() const
{
    return m_html->wordWrap();
}

int frmPreview::textViewScrollBars() const
{
    // Reads the state back from the box: 0 no bars, 2 vertical with wrapped lines, 3 both with
    // unwrapped lines.
    if (m_rtf->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        return 0;
    return m_rtf->lineWrapMode() == QPlainTextEdit::NoWrap ? 3 : 2;
}

void frmPreview::setTextViewScrollBars(int value)
{
    // Unwrapped lines need the horizontal bar, so wrap mode and bar change together. Value 1 sets
    // the same as 2 and is read back as 2.
    m_rtf->setVerticalScrollBarPolicy(value == 0 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    m_rtf->setHorizontalScrollBarPolicy(value == 3 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_rtf->setLineWrapMode(value == 3 ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

QString frmPreview::textViewSelection() const
{
    return m_rtf->SelText();
}

void frmPreview::Report_Group_Tumbnails_show(TreeListRowId group, bool ShowAgain)
{
    m_thumbs->Report_Group_Tumbnails_show(group, ShowAgain);
}

void frmPreview::viewerListCommand(int command)
{
    PreviewExtensionLists *lists = m_host.extensionLists();
    const std::optional<PreviewRow> row = currentRow();
    if (!lists || !row || row->level < 2)
        return;
    // False means that the lists are as before, so neither the texts nor the view need renewing.
    if (!ApplyViewerListCommand(*lists, command, row->path))
        return;
    Init_File_Preview_Endungen(*lists);
    // A hidden preview takes the new lists when it is shown next.
    if (!m_host.m_FilePreview_Visible())
        return;
    m_coalesce.stop();
    // Show again, no forced viewer, and mouse button 1, so that a media file starts to play in its
    // new viewer.
    m_pending = { true, false, -1, 1 };
    showNow();
}

void frmPreview::TextView_Copy()
{
    const QString text = m_rtf->SelText();
    if (!text.isEmpty())
        SetClipboardTextW(text, true);
}

void frmPreview::TextView_Switch_WordWrap()
{
    m_rtf->setLineWrapMode(m_rtf->lineWrapMode() == QPlainTextEdit::NoWrap ? QPlainTextEdit::WidgetWidth
                                                                           : QPlainTextEdit::NoWrap);
}

bool frmPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_rtf && event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The comparison is exact: Ctrl with Shift does not copy, and neither does a C released
        // after Ctrl.
        if (key->key() == Qt::Key_C && key->modifiers() == Qt::ControlModifier)
            TextView_Copy();
    } else if (watched == m_rtf->viewport() && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            m_host.popupContextMenu(360, m_rtf->lineWrapMode() != QPlainTextEdit::NoWrap);
            return true;
        }
    } else if (watched == m_picVorschau && m_dispatch) {
        // The m_dispatch test matters because the filter is installed before Form_Load creates the
        // dispatch. The file name can be empty, and both actions are skipped then.
        const QString file = m_dispatch->m_LastShownFile();
        if (event->type() == QEvent::MouseButtonDblClick && !file.isEmpty())
            m_host.xShellOpen(file);
        else if (event->type() == QEvent::MouseButtonRelease && !file.isEmpty()) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::RightButton)
                m_host.ShellContextMenu(file, m_picVorschau, mouse->globalPosition().toPoint());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmPreview::closeEvent(QCloseEvent *event)
{
    if (m_showWindowExtern)
        savePlacement();
    // A wrapper not yet made ignores both calls, as does NoPlayer, so no test is needed here.
    m_wmp->clearMedia();
    m_wmp->stop();
    if (VLCplayerOK) {
        m_vlc->stop();
        m_vlc->clearMedia();
    }
    m_host.previewClosed();
    m_dispatch->Report_FilePreview_Reset();
    m_thumbs->forgetGroup();
    event->accept();
}

} // namespace velmor
