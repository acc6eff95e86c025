#include "preview/webengineview.h"
#include "platform/files/filename.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

#include <algorithm>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

constexpr qsizetype kInlineLimit = 1024 * 1024; // characters; setHtml takes at most 2 MB
constexpr int kWaitMs = 5000;

// Here rather than from the toolkit: this view is built into a module of
// its own that links only Qt.

// RRGGBB of a colour stored as 0x00BBGGRR.
QString CssHex(quint32 color)
{
    const quint32 rgb = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
    return u"%1"_s.arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

// Emptied first, then the text, as the toolkit's clipboard helper does.
void CopyToClipboard(const QString &text)
{
    if (QClipboard *clipboard = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
            ? QGuiApplication::clipboard()
            : nullptr) {
        clipboard->clear();
        clipboard->setText(text);
    }
}

} // namespace

bool LocalOnlyInterceptor::allowed(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"file" || scheme == u"data" || scheme == u"about" || scheme == u"blob";
}

void LocalOnlyInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (!allowed(info.requestUrl()))
        info.block(true);
}

void WebEngineHtmlView::prepareEnvironment()
{
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void WebEngineHtmlView::startEngine()
{
    prepareEnvironment();
    previewProfile();
}

// One profile for every preview browser of the process, alive until the
// program quits: a page always goes before its profile.
namespace {

QPointer<QWebEngineProfile> &sharedProfile()
{
    static QPointer<QWebEngineProfile> profile;
    return profile;
}

// Holds the kept views out of every window: hidden, never shown.
QPointer<QWidget> &keeper()
{
    static QPointer<QWidget> holder;
    return holder;
}

} // namespace

QWebEngineProfile *WebEngineHtmlView::previewProfile()
{
    QPointer<QWebEngineProfile> &profile = sharedProfile();
    if (profile)
        return profile;
    profile = new QWebEngineProfile; // off the record: nothing kept on disk
    profile->setUrlRequestInterceptor(new LocalOnlyInterceptor(profile));
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
        [](QWebEngineDownloadRequest *download) { download->cancel(); });
    // Connected after the windows' own end at quit: the kept view and then
    // the profile go after every window.
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, profile, [] {
            delete keeper().data();
            delete sharedProfile().data();
        });
    return profile;
}

bool WebEngineHtmlView::engineStarted()
{
    return sharedProfile();
}

namespace {

QList<WebEngineHtmlView *> keptViews()
{
    QWidget *holder = keeper();
    return holder ? holder->findChildren<WebEngineHtmlView *>(QString(), Qt::FindDirectChildrenOnly)
                  : QList<WebEngineHtmlView *>();
}

} // namespace

WebEngineHtmlView *WebEngineHtmlView::take(QWidget *parent)
{
    // One still on its way to the blank page stays kept until it is there.
    const QList<WebEngineHtmlView *> kept = keptViews();
    for (WebEngineHtmlView *view : kept) {
        if (view->blankAndIdle()) {
            view->m_parked = false;
            view->setParent(parent);
            view->hide();
            return view;
        }
    }
    return new WebEngineHtmlView(parent);
}

void WebEngineHtmlView::keep(WebEngineHtmlView *view)
{
    if (!view)
        return;
    // Tearing a web view down while the program runs (with its window or
    // later, from the event loop) corrupts the heap inside the engine a few
    // windows on: a view moves from window to window instead.
    QPointer<QWidget> &holder = keeper();
    if (!holder)
        holder = new QWidget;
    view->contextMenuHook = {};
    view->failureHook = {};
    view->setBodyColours(false, 0xFFFFFF, 0);
    view->hide();
    view->setParent(holder);
    view->m_parked = true;
    view->m_blank = false;
    view->m_blankAsks = 0;
    view->WriteText(QString());
}

bool WebEngineHtmlView::hasKeptView()
{
    const QList<WebEngineHtmlView *> kept = keptViews();
    return std::any_of(
        kept.begin(), kept.end(), [](const WebEngineHtmlView *v) { return v->blankAndIdle(); });
}

bool WebEngineHtmlView::anyViewKept()
{
    return !keptViews().isEmpty();
}

bool WebEngineHtmlView::warmStep()
{
    if (!sharedProfile()) {
        startEngine();
        return true;
    }
    if (!anyViewKept())
        keep(new WebEngineHtmlView(nullptr));
    return false;
}

WebEngineHtmlView::WebEngineHtmlView(QWidget *parent)
    : QWebEngineView(parent)
{
    prepareEnvironment();
    m_profile = previewProfile();
    auto *page = new QWebEnginePage(m_profile, this);
    QWebEngineSettings *s = page->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    setPage(page);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this] {
        if (contextMenuHook)
            contextMenuHook(m_wordWrap);
    });
    connect(this, &QWebEngineView::loadStarted, this, [this] {
        m_loading = true;
        m_document = false;
    });
    connect(this, &QWebEngineView::loadFinished, this, &WebEngineHtmlView::loaded);
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (!m_parked || info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            return;
        m_blank = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus
            && info.url() == QUrl(u"about:blank"_s);
        // A written page still on its way can swallow the blank asked for
        // after it: the window's last page ended instead, so ask again.
        if (!m_blank && m_blankAsks < 3)
            blankAgainLater();
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
        [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
            renderProcessEnded(int(status), exitCode);
        });
}

WebEngineHtmlView::~WebEngineHtmlView()
{
    // The page must go before its profile.
    QWebEnginePage *p = page();
    setPage(nullptr);
    delete p;
}

void WebEngineHtmlView::loaded(bool)
{
    m_loading = false;
    m_document = true;
    m_wordWrap = false; // a new document starts without word wrap
    applyBodyColours();
    // The focus proxy exists once a page was shown: its keys are ours.
    if (QWidget *proxy = focusProxy(); proxy && proxy != m_filtered) {
        proxy->installEventFilter(this);
        m_filtered = proxy;
    }
}

void WebEngineHtmlView::blankAgainLater()
{
    // Not from inside the engine's own signal.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_parked && !m_blank) {
                ++m_blankAsks;
                WriteText(QString());
            }
        },
        Qt::QueuedConnection);
}

void WebEngineHtmlView::renderProcessEnded(int status, int exitCode)
{
    // No document is left and no load will finish; the next load starts a
    // new render process.
    m_loading = false;
    m_document = false;
    m_bodyText = false;
    if (m_parked) {
        // A kept view is blank again before a window takes it.
        m_blank = false;
        m_blankAsks = 0;
        blankAgainLater();
        return;
    }
    if (failureHook)
        failureHook(u"The page's render process ended (status %1, exit code %2)"_s.arg(status).arg(exitCode));
}

void WebEngineHtmlView::setBodyColours(bool active, quint32 back, quint32 text)
{
    m_coloursActive = active;
    m_back = back;
    m_text = text;
}

void WebEngineHtmlView::applyBodyColours()
{
    if (!m_coloursActive)
        return;
    runJavaScript(u"if (document.body) { document.body.style.background = '#%1';"
                  " document.body.style.color = '#%2'; }"_s.arg(CssHex(m_back), CssHex(m_text)));
}

void WebEngineHtmlView::Navigate(const QUrl &url)
{
    m_bodyText = url.scheme() != u"about";
    m_loading = true;
    m_document = false;
    load(url);
}

void WebEngineHtmlView::WriteText(const QString &html)
{
    m_loading = true;
    m_document = false;
    if (html.isEmpty()) {
        m_bodyText = false;
        load(QUrl(u"about:blank"_s));
        return;
    }
    m_bodyText = true;
    // Relative and file references resolve against the file system root.
    if (html.size() <= kInlineLimit) {
        setHtml(html, QUrl(u"file:///"_s));
        return;
    }
    const QString file = m_bigPages.filePath(u"page.html"_s);
    QFile out(file);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(html.toUtf8()) >= 0) {
        out.close();
        load(FileUrlOf(file));
    } else
        setHtml(html.left(kInlineLimit), QUrl(u"file:///"_s));
}

void WebEngineHtmlView::WaitPageFinishLoading()
{
    if (!m_loading)
        return;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
    connect(page(), &QWebEnginePage::renderProcessTerminated, &loop, &QEventLoop::quit);
    timeout.start(kWaitMs);
    // User input waits: only the page's own events run meanwhile.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void WebEngineHtmlView::runJavaScript(const QString &script, std::function<void(const QString &)> done)
{
    if (done)
        page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
            [done = std::move(done)](const QVariant &v) { done(v.toString()); });
    else
        page()->runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

void WebEngineHtmlView::WebBrowser_Select_All()
{
    if (m_document)
        triggerPageAction(QWebEnginePage::SelectAll);
}

void WebEngineHtmlView::WebBrowser_Copy_Text_to_Clipboard()
{
    const QString selected = selectedText();
    if (!selected.isEmpty()) {
        CopyToClipboard(selected);
        return;
    }
    runJavaScript(u"document.body ? document.body.innerText : ''"_s,
        [](const QString &text) { CopyToClipboard(text); });
}

void WebEngineHtmlView::WebBrowser_Switch_WordWrap()
{
    m_wordWrap = !m_wordWrap;
    runJavaScript(m_wordWrap ? u"if (document.body) document.body.style.wordWrap = 'break-word';"_s
                             : u"if (document.body) document.body.style.wordWrap = '';"_s);
}

void WebEngineHtmlView::WebBrowser_Scroll_To_Bottom()
{
    runJavaScript(u"if (document.body) window.scrollTo(0, document.body.scrollHeight);"_s);
}

bool WebEngineHtmlView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filtered) {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyRelease:
            return true;
        case QEvent::KeyPress: {
            // Only our Ctrl+A and Ctrl+C: the browser carries out no key command of its own.
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->modifiers() & Qt::ControlModifier) {
                if (key->key() == Qt::Key_A)
                    WebBrowser_Select_All();
                else if (key->key() == Qt::Key_C)
                    WebBrowser_Copy_Text_to_Clipboard();
            }
            return true;
        }
        default:
            break;
        }
    }
    return QWebEngineView::eventFilter(watched, event);
}

} // namespace velmor
