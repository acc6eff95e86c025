#include "preview/frmpreview.h"

#include "app/base/componentreg.h"
#include "tests/support/media/audiofiles.h"
#include "preview/componentmodule.h"
#include "preview/linkedpreviewcomponents.h"
#include "preview/qtmediaplayer.h"
#include "tests/support/preview/previewwindowfakes.h"
#include "preview/vlcplayer.h"
#include "preview/webengineview.h"
#include "tests/support/testenv.h"
#include "ui/runtime/controls/richtextbox.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QImage>
#include <QScreen>
#include <QSlider>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

void waitFor(const std::function<bool()> &done, int ms = 15000)
{
    for (QDeadlineTimer deadline(ms); !done() && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The VLC view's details page comes from the web component, as in the program.
void giveBrowser(VlcPlayerView &view)
{
    const WebComponent *web = velmor_web_component();
    view.setAudioInfoBrowser(web->take, web->keep);
}

WebEngineHtmlView *strip(const VlcPlayerView &view)
{
    return dynamic_cast<WebEngineHtmlView *>(view.audioInfo());
}

QString js(WebEngineHtmlView &view, const QString &script)
{
    QString result;
    bool done = false;
    view.runJavaScript(script, [&](const QString &r) {
        result = r;
        done = true;
    });
    waitFor([&] { return done; });
    return result;
}

// libvlc with silent outputs, loaded as the program's player factory does:
// after the browser engine's start, which writes to the environment that
// libvlc's threads read.
std::shared_ptr<LibVlc> silentLibVlc()
{
    velmor_web_component()->startEngine();
    return LoadLibVlc({ u"--aout=adummy"_s, u"--vout=vdummy"_s, u"--no-video-title-show"_s });
}

// Two seconds of 8 kHz mono silence.
QString writeWav(const QTemporaryDir &dir, const char *name)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(test::SilentWav(2));
    return path;
}

} // namespace

TEST(PreviewWeb, TheEngineStartedWhileTheProgramIdlesGivesTheFirstPageItsView)
{
    // Views kept from the windows of tests before this one go first, once blank.
    waitFor([] {
        while (WebEngineHtmlView::hasKeptView())
            delete WebEngineHtmlView::take(nullptr);
        return !WebEngineHtmlView::anyViewKept();
    });
    ASSERT_FALSE(WebEngineHtmlView::anyViewKept());
    PreviewComponents components = LinkedPreviewComponents();
    ASSERT_TRUE(components.warmBrowser);
    components.warmBrowser();
    // A loop that waits for events, as the program's does: the steps run
    // only at its idle moments.
    for (QDeadlineTimer deadline(20000); !WebEngineHtmlView::hasKeptView() && !deadline.hasExpired();) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    ASSERT_TRUE(WebEngineHtmlView::hasKeptView());

    QTemporaryDir dir;
    previewfakes::FakePreviewHost host;
    for (int l = 0; l < PreviewListCount; ++l)
        host.lists.fillDefaults(PreviewList(l));
    frmPreview w(host, std::move(components));
    w.resize(560, 420);
    w.show();
    const QString page = dir.filePath(u"p.html"_s);
    {
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body><p id='s'>warm</p></body></html>");
    }
    host.current = host.addFile(host.addGroup(u"g"_s), page);
    w.Report_FilePreview_Show(false, true, -1, 0);
    // The page went into the view the warm-up kept, not a new one.
    EXPECT_FALSE(WebEngineHtmlView::hasKeptView());
    auto *browser = dynamic_cast<WebEngineHtmlView *>(w.WebBrowser1().widget());
    ASSERT_NE(browser, nullptr);
    waitFor([&] { return !browser->isLoading() && browser->hasDocument(); });
    EXPECT_EQ(js(*browser, u"document.getElementById('s').textContent"_s), u"warm"_s);
}

TEST(PreviewWeb, PagesRunNoScriptAndReachNoNetwork)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] { ++connections; });
    const QString remote = u"http://127.0.0.1:%1/"_s.arg(server.serverPort());

    WebEngineHtmlView view;
    view.resize(400, 300);
    view.show();
    view.setBodyColours(true, 0x202020, 0xE0E0E0);
    view.WriteText(u"<html><head><link rel='stylesheet' href='%1s.css'></head><body>"
                   "<p id='t'>Hello &amp; welcome</p><img src='%1i.png'>"
                   "<script>document.getElementById('t').textContent='script ran';</script>"
                   "<iframe src='%1f'></iframe></body></html>"_s.arg(remote));
    view.WaitPageFinishLoading();
    EXPECT_FALSE(view.isLoading());
    EXPECT_TRUE(view.hasDocument());
    EXPECT_TRUE(view.bodyHasText());
    EXPECT_EQ(js(view, u"document.getElementById('t').textContent"_s), u"Hello & welcome"_s);
    waitFor([&] { return !js(view, u"document.body.style.background"_s).isEmpty(); }, 3000);
    EXPECT_TRUE(js(view, u"document.body.style.background"_s).contains(u"32, 32, 32"_s));
    view.WebBrowser_Switch_WordWrap();
    EXPECT_TRUE(view.wordWrap());
    EXPECT_EQ(js(view, u"document.body.style.wordWrap"_s), u"break-word"_s);
    test::saveGrab(&view, u"preview_web"_s);

    // A page over the inline limit goes through a file and still shows.
    const QString big = u"<html><body><p id='end'>end</p>"_s + QString(1500000, u'x') + u"</body></html>"_s;
    view.WriteText(big);
    view.WaitPageFinishLoading();
    EXPECT_EQ(js(view, u"document.getElementById('end').textContent"_s), u"end"_s);
    EXPECT_FALSE(view.wordWrap()); // a new document starts without word wrap

    // Navigating to a remote address is blocked as well.
    view.Navigate(QUrl(remote));
    view.WaitPageFinishLoading();
    QCoreApplication::processEvents();
    EXPECT_EQ(connections, 0);

    view.WriteText(QString());
    view.WaitPageFinishLoading();
    EXPECT_FALSE(view.bodyHasText());
}

TEST(PreviewWeb, PlayersOpenAWav)
{
    QTemporaryDir dir;
    const QString wav = writeWav(dir, "a #1%.wav");

    std::shared_ptr<LibVlc> vlc = silentLibVlc();
    ASSERT_TRUE(vlc) << "libvlc 3 with its plug-ins is needed";
    // The start's probe (the one the program asks) finds it too.
    EXPECT_EQ(RegisterVlcComponent(), QString());
    EXPECT_TRUE(LibVlcAvailable());
    {
        VlcPlayerView view(vlc);
        giveBrowser(view);
        view.resize(480, 300);
        view.show();
        ASSERT_TRUE(view.available());
        view.setMediaInList(true);
        ASSERT_TRUE(view.load(wav));
        view.setControlPanelVisible(true);
        view.play();
        waitFor([&] { return view.timeSlider()->maximum() == 2 && strip(view) && strip(view)->isVisible(); });
        EXPECT_EQ(view.completeTimeText(), u"00:00:02"_s);
        EXPECT_TRUE(view.timeSlider()->isEnabled());
        EXPECT_FALSE(view.button(1)->isEnabled()); // audio only: no full screen
        ASSERT_TRUE(strip(view));
        EXPECT_TRUE(strip(view)->isVisible());
        test::saveGrab(&view, u"preview_vlc"_s);
        view.stop();
        waitFor([&] { return !view.timeSlider()->isEnabled(); }, 5000);
        EXPECT_EQ(view.currentTimeText(), u"00:00:00"_s);
    }

    QtMediaPlayerView player;
    if (!player.available())
        GTEST_SKIP() << "no Qt Multimedia back end";
    QString panel;
    player.panel2 = [&](const QString &t) { panel = t; };
    ASSERT_TRUE(player.load(wav));
    waitFor([&] { return !panel.isEmpty(); }, 10000);
    EXPECT_EQ(panel, u"00:02"_s);
}

TEST(PreviewWeb, TheVlcViewShowsTheTagsAndTheCoverOfAnAudioFile)
{
    QTemporaryDir dir;
    const auto write = [&](const char *name, const QByteArray &bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const QString title = u"<b>Rock</b> & \"Roll\" 'n'"_s;
    const QString tagged = write("tagged #1.mp3",
        test::TaggedMp3({ test::Id3TextFrame("TIT2", title), test::Id3TextFrame("TPE1", u"A & B"_s),
            test::Id3TextFrame("TALB", u"<album>"_s), test::Id3TextFrame("TRCK", u"3"_s),
            test::Id3TextFrame("TYER", u"2001"_s), test::Id3TextFrame("TCON", u"Pop"_s),
            test::Id3CommentFrame(u"c<o>mment"_s),
            test::Id3PictureFrame(test::SmallPng(24, 16, qRgb(0, 160, 0)), "image/png") }));
    const QString plain = write("plain.mp3", test::TaggedMp3({}));

    std::shared_ptr<LibVlc> vlc = silentLibVlc();
    ASSERT_TRUE(vlc) << "libvlc 3 with its plug-ins is needed";
    VlcPlayerView view(vlc);
    giveBrowser(view);
    view.resize(480, 320);
    view.show();
    view.setMediaInList(true);
    const auto playAndRead = [&](const QString &path, const QString &expectedTitle, const QString &grab) {
        view.stop();
        EXPECT_TRUE(view.load(path));
        view.play();
        waitFor([&] {
            return strip(view) && strip(view)->isVisible() && !strip(view)->isLoading()
                && strip(view)->hasDocument();
        });
        EXPECT_TRUE(strip(view) && strip(view)->isVisible()) << path.toStdString();
        if (!strip(view))
            return QStringList();
        WebEngineHtmlView &page = *strip(view);
        // The page of the file before stays until this one's page is written.
        const QString titleCell = u"(document.querySelectorAll('td')[3] || {}).textContent || ''"_s;
        waitFor([&] { return !page.isLoading() && js(page, titleCell) == expectedTitle; });
        waitFor([] { return false; }, 300); // the page's first frame
        test::saveGrab(&view, grab);
        // What the display shows, not only what the widgets draw: the panel below the page is there.
        const QPoint at = view.mapToGlobal(QPoint(0, view.height() - 4));
        const QImage screen
            = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), view.width(), 1).toImage();
        int lit = 0;
        for (int x = 0; x < screen.width(); ++x)
            lit += qGray(screen.pixel(x, 0)) > 64;
        EXPECT_GT(lit, screen.width() / 2) << grab.toStdString();
        QStringList cells;
        for (int i = 0; i < 8; ++i)
            cells << js(page, u"document.querySelectorAll('td')[%1].textContent"_s.arg(2 * i + 1));
        cells << js(page, u"String(document.images.length)"_s);
        cells << js(page,
            u"document.images.length ? document.images[0].naturalWidth + 'x' "
            "+ document.images[0].naturalHeight : ''"_s);
        return cells;
    };

    const QStringList shown = playAndRead(tagged, title, u"preview_vlc_tags"_s);
    ASSERT_EQ(shown.size(), 10);
    // The tags arrive as text: nothing of them became markup.
    EXPECT_EQ(shown[0], u"A & B"_s);
    EXPECT_EQ(shown[1], title);
    EXPECT_EQ(shown[2], u"<album>"_s);
    EXPECT_EQ(shown[3], u"3"_s);
    EXPECT_EQ(shown[4], u"00:00:02"_s);
    EXPECT_EQ(shown[5], u"2001"_s);
    EXPECT_EQ(shown[6], u"Pop"_s);
    EXPECT_EQ(shown[7], u"c<o>mment"_s);
    EXPECT_EQ(shown[8], u"1"_s);
    EXPECT_EQ(shown[9], u"24x16"_s); // the embedded cover, drawn
    EXPECT_EQ(js(*strip(view), u"String(document.getElementsByTagName('b').length)"_s), u"0"_s);

    // A file without tags: a dash in every row but the length, and no picture.
    const QStringList bare = playAndRead(plain, u"-"_s, u"preview_vlc_notags"_s);
    ASSERT_EQ(bare.size(), 10);
    for (int i : { 0, 1, 2, 3, 5, 6, 7 })
        EXPECT_EQ(bare[i], u"-"_s) << i;
    EXPECT_EQ(bare[4], u"00:00:02"_s);
    EXPECT_EQ(bare[8], u"0"_s);
    view.stop();
}

// A sound stopped as soon as its facts page is asked for or has begun to
// load, the player gone at once: its browser goes back to the pool with that
// page and the blank on their way, and the next window's first page must
// still be the one it shows.
TEST(PreviewWeb, AWindowAfterASoundStoppedAtOnceShowsItsFirstPage)
{
    QTemporaryDir dir;
    const QString wav = writeWav(dir, "quick.wav");
    const QString page = dir.filePath(u"p.html"_s);
    {
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body><p id='s'>first page</p></body></html>");
    }
    std::shared_ptr<LibVlc> vlc = silentLibVlc();
    ASSERT_TRUE(vlc) << "libvlc 3 with its plug-ins is needed";
    const struct
    {
        bool stopSeen; // the player goes once its stop was reported, else at once
        int afterMs; // how long the program runs before the next window's first page
    } cases[] = { { true, 200 }, { false, 0 }, { true, 0 }, { true, 30 }, { false, 30 } };
    for (const auto &c : cases) {
        const std::string what
            = (c.stopSeen ? "stop seen, " : "at once, ") + std::to_string(c.afterMs) + " ms";
        {
            VlcPlayerView player(vlc);
            giveBrowser(player);
            player.resize(480, 300);
            player.show();
            player.setMediaInList(true);
            ASSERT_TRUE(player.load(wav));
            player.play();
            waitFor([&] { return strip(player) != nullptr; });
            ASSERT_TRUE(strip(player)) << what;
            player.stop();
            if (c.stopSeen)
                waitFor([&] { return !player.timeSlider()->isEnabled(); }, 5000);
        }
        if (c.afterMs > 0)
            waitFor([] { return false; }, c.afterMs);
        previewfakes::FakePreviewHost host;
        for (int l = 0; l < PreviewListCount; ++l)
            host.lists.fillDefaults(PreviewList(l));
        frmPreview w(host, LinkedPreviewComponents());
        w.resize(560, 420);
        w.show();
        host.current = host.addFile(host.addGroup(u"g"_s), page);
        w.Report_FilePreview_Show(false, true, -1, 0);
        auto *browser = dynamic_cast<WebEngineHtmlView *>(w.WebBrowser1().widget());
        ASSERT_NE(browser, nullptr) << what;
        waitFor([&] { return !browser->isLoading() && browser->hasDocument(); });
        EXPECT_EQ(js(*browser, u"(document.getElementById('s') || {}).textContent || location.href"_s),
            u"first page"_s)
            << what;
    }
}

// A view goes back to the pool with a page on its way: the next take gets
// it only once the blank it was given has loaded, never half-way there.
TEST(PreviewWeb, AKeptViewIsHandedOutOnlyOnceItIsBlank)
{
    const QString last = u"<html><body><p>the last page</p></body></html>"_s;
    auto *view = new WebEngineHtmlView;
    view->WriteText(last);
    WebEngineHtmlView::keep(view);
    WebEngineHtmlView *other = WebEngineHtmlView::take(nullptr);
    EXPECT_NE(other, view);
    WebEngineHtmlView::keep(other);
    // A page written in a window that has begun to load can swallow the
    // blank asked for after it.
    WebEngineHtmlView *begun = nullptr;
    {
        QWidget window;
        window.resize(300, 200);
        begun = new WebEngineHtmlView(&window);
        begun->resize(300, 200);
        window.show();
        bool started = false;
        QObject scope;
        QObject::connect(begun, &QWebEngineView::loadStarted, &scope, [&] { started = true; });
        begun->WriteText(last);
        waitFor([&] { return started; }, 5000);
        WebEngineHtmlView::keep(begun);
    }
    // All go back blank; the pool hands out whole views only, each once.
    QList<WebEngineHtmlView *> taken;
    waitFor([&] {
        while (WebEngineHtmlView::hasKeptView())
            taken << WebEngineHtmlView::take(nullptr);
        return taken.contains(view) && taken.contains(other) && taken.contains(begun);
    });
    EXPECT_TRUE(taken.contains(view));
    EXPECT_TRUE(taken.contains(other));
    EXPECT_TRUE(taken.contains(begun));
    for (WebEngineHtmlView *t : std::as_const(taken)) {
        EXPECT_EQ(js(*t, u"location.href"_s), u"about:blank"_s);
        EXPECT_EQ(js(*t, u"document.body ? document.body.innerText : ''"_s), QString());
        WebEngineHtmlView::keep(t);
    }
}

// The engine's start writes to the environment while a player's threads
// read it: each player is made only once the engine runs, where it is installed.
TEST(PreviewWeb, EachPlayerIsMadeOnlyOnceTheBrowserEngineRuns)
{
    const auto libVlcLoaded = [] {
        void *h = dlopen("libvlc.so.5", RTLD_LAZY | RTLD_NOLOAD);
        if (h)
            dlclose(h);
        return h != nullptr;
    };
    static const WebComponent *const real = velmor_web_component();
    static QList<bool> libVlcLoadedAtStarts;
    static const WebComponent counting { real->take, real->keep, real->warmStep, [] {
                                            void *h = dlopen("libvlc.so.5", RTLD_LAZY | RTLD_NOLOAD);
                                            libVlcLoadedAtStarts << (h != nullptr);
                                            if (h)
                                                dlclose(h);
                                            real->startEngine();
                                        } };
    const bool loadedBefore = libVlcLoaded();
    const struct
    {
        const char *what;
        bool webThere;
        int starts;
    } cases[] = { { "browser installed", true, 1 }, { "no browser", false, 0 } };
    for (const auto &c : cases) {
        PreviewComponentSources s;
        s.web = [] { return &counting; };
        s.qtPlayer = [] { return velmor_qtplayer_component(); };
        s.webThere = [there = c.webThere] { return there; };
        s.qtPlayerThere = [] { return true; };
        const PreviewComponents components = PreviewComponentsFrom(std::move(s));
        QWidget parent;
        libVlcLoadedAtStarts.clear();
        IPreviewPlayer *player = components.vlc(&parent);
        ASSERT_NE(player, nullptr) << c.what << ": libvlc 3 with its plug-ins is needed";
        EXPECT_TRUE(player->available()) << c.what;
        ASSERT_EQ(libVlcLoadedAtStarts.size(), c.starts) << c.what;
        // Where nothing loaded libvlc before, the engine ran before it was loaded.
        if (c.starts && !loadedBefore) {
            EXPECT_FALSE(libVlcLoadedAtStarts[0]) << c.what;
        }
        EXPECT_NE(components.wmp(&parent), nullptr) << c.what;
        EXPECT_EQ(libVlcLoadedAtStarts.size(), 2 * c.starts) << c.what;
    }
    EXPECT_TRUE(WebEngineHtmlView::engineStarted());
}

TEST(PreviewWeb, TheWindowWithItsRealComponents)
{
    QTemporaryDir dir;
    previewfakes::FakePreviewHost host;
    for (int l = 0; l < PreviewListCount; ++l)
        host.lists.fillDefaults(PreviewList(l));
    frmPreview w(host, LinkedPreviewComponents());
    QElapsedTimer real;
    real.start();
    qint64 skipped = 0;
    w.setShowClock([&] { return real.elapsed() + skipped; });
    w.resize(560, 420);
    w.show();
    EXPECT_EQ(w.MPlayerOK, 2);
    EXPECT_TRUE(w.VLCplayerOK);
    const TreeListRowId g = host.addGroup(u"g"_s);
    const QString page = dir.filePath(u"p.html"_s);
    {
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body><h1>A page &amp; a picture</h1><p id='s'>static</p>"
                "<script>document.getElementById('s').textContent='script ran';</script></body></html>");
    }
    const TreeListRowId html = host.addFile(g, page);
    host.current = html;
    w.Report_FilePreview_Show(false, true, -1, 0);
    // The browser is made when the first page needs it; the window holds it behind a stand-in.
    auto *browser = dynamic_cast<WebEngineHtmlView *>(w.WebBrowser1().widget());
    ASSERT_NE(browser, nullptr);
    auto &view = *browser;
    waitFor([&] { return !view.isLoading() && view.hasDocument(); });
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(js(view, u"document.getElementById('s').textContent"_s), u"static"_s);
    EXPECT_EQ(w.iconResource(), u"ICON_IE"_s);
    EXPECT_EQ(w.panelText(1), page);
    EXPECT_TRUE(w.statusBarVisible());
    EXPECT_EQ(view.geometry(), QRect(0, 0, 560, w.m_ViewHeight));
    EXPECT_LT(w.m_ViewHeight, 420) << w.findChild<QWidget *>(u"sbrPreview"_s)->height() << " " << w.height();
    waitFor([] { return false; }, 300); // the page's first frame
    test::saveGrab(&w, u"preview_window_web"_s);

    skipped += 50; // past the key-repeat window
    const TreeListRowId unknown = host.addFile(g, writeWav(dir, "x&y.unknown"));
    host.current = unknown;
    w.Report_FilePreview_Show(false, true, -1, 0);
    waitFor([&] { return !view.isLoading(); });
    EXPECT_TRUE(js(view, u"document.body.innerText"_s).contains(u"x&y.unknown"_s));
    test::saveGrab(&w, u"preview_window_facts"_s);
}

namespace {

// The window with its real components over the lists a first start fills,
// one group of files; shows move the key-repeat clock past its window.
struct RealPreview
{
    RealPreview()
    {
        host.lists.Init_Dateivorschau(dir.filePath(u"config4.ini"_s), 0);
        w = std::make_unique<frmPreview>(host, LinkedPreviewComponents());
        real.start();
        w->setShowClock([this] { return real.elapsed() + skipped; });
        w->resize(700, 500);
        w->show();
        group = host.addGroup(u"g"_s);
    }
    TreeListRowId add(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return host.addFile(group, path);
    }
    WebEngineHtmlView *browser() { return dynamic_cast<WebEngineHtmlView *>(w->WebBrowser1().widget()); }
    // Shows the row as a click does and waits until its viewer settled.
    void show(TreeListRowId row)
    {
        skipped += 1000;
        host.current = row;
        w->Report_FilePreview_Show(false, false, -1, 1);
        waitFor([&] {
            WebEngineHtmlView *web = browser();
            return !w->workPending() && !(web && web->isLoading());
        });
    }

    QTemporaryDir dir;
    previewfakes::FakePreviewHost host;
    std::unique_ptr<frmPreview> w;
    QElapsedTimer real;
    qint64 skipped = 0;
    TreeListRowId group;
};

QByteArray png(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The pids of this process's render processes (children of the engine's zygote).
QList<pid_t> renderProcesses()
{
    const auto parentOf = [](pid_t pid) -> pid_t {
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 1 ? pid_t(fields[1].toInt()) : 0;
    };
    QList<pid_t> found;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        QFile cmdline(u"/proc/%1/cmdline"_s.arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly) || !cmdline.readAll().contains("--type=renderer"))
            continue;
        for (pid_t up = parentOf(pid); up > 1; up = parentOf(up)) {
            if (up == getpid()) {
                found << pid;
                break;
            }
        }
    }
    return found;
}

} // namespace

// Text, web page, picture, SVG and picture again, round after round: the
// browser swaps its page between written pictures and loaded files each time.
TEST(PreviewWeb, TheMixedSequenceOfRowsShowsEveryRow)
{
    RealPreview p;
    struct Row
    {
        TreeListRowId id;
        int mode;
        QString inPage;
    };
    const QList<Row> rows {
        { p.add("note.txt", "plain words\n"), 1, QString() },
        { p.add("page.html", "<html><body><p>a web page</p></body></html>"), 2, u"a web page"_s },
        { p.add("red.png", png(64, 48, Qt::red)), 2, u"red.png"_s },
        { p.add("dot.svg",
              "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'><text y='20'>svg "
              "text</text></svg>"),
            2, u"svg text"_s },
        { p.add("blue.png", png(80, 60, Qt::blue)), 2, u"blue.png"_s },
    };
    for (int round = 0; round < 6; ++round) {
        for (const Row &row : rows) {
            p.show(row.id);
            ASSERT_FALSE(p.w->errorPageShown())
                << round << " " << p.w->rtfVorschau()->toPlainText().toStdString();
            EXPECT_EQ(p.w->dispatch().m_LastPreviewMode(), row.mode) << round;
            if (row.mode != 2) {
                EXPECT_TRUE(p.w->rtfVorschau()->isVisible()) << round;
                continue;
            }
            WebEngineHtmlView *web = p.browser();
            ASSERT_NE(web, nullptr);
            EXPECT_TRUE(web->isVisible()) << round;
            EXPECT_TRUE(js(*web, u"document.documentElement.textContent"_s).contains(row.inPage))
                << round << " " << row.inPage.toStdString();
        }
    }
    test::saveGrab(p.w.get(), u"preview_window_mixed"_s);
}

// The preview docked beside the grid never takes the keyboard from it: a page's load, a
// picture, the group's thumbnails and a sound all leave the focus where it was.
TEST(PreviewWeb, ShowingAnyRowLeavesTheFocusOnTheGrid)
{
    QTemporaryDir dir;
    previewfakes::FakePreviewHost host;
    host.lists.Init_Dateivorschau(dir.filePath(u"config4.ini"_s), 0);
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *grid = new QLineEdit(&window);
    auto *preview = new frmPreview(host, LinkedPreviewComponents(), &window);
    layout->addWidget(grid);
    layout->addWidget(preview, 1);
    QElapsedTimer real;
    real.start();
    qint64 skipped = 0;
    preview->setShowClock([&] { return real.elapsed() + skipped; });
    window.resize(900, 500);
    window.show();
    preview->show();
    window.activateWindow();
    waitFor([&] { return window.isActiveWindow(); }, 5000);
    grid->setFocus();
    ASSERT_EQ(window.focusWidget(), grid);
    const auto add = [&](TreeListRowId group, const char *name, const QByteArray &bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return host.addFile(group, path);
    };
    // Group rows (thumbnails) between pages, as the grid steps through them.
    const TreeListRowId pages = host.addGroup(u"pages"_s);
    const TreeListRowId page
        = add(pages, "page.html", "<html><body><p>a web page</p><input autofocus></body></html>");
    const TreeListRowId page2 = add(pages, "page2.html", "<html><body><p>another page</p></body></html>");
    const TreeListRowId mixed = host.addGroup(u"mixed"_s);
    const TreeListRowId text = add(mixed, "note.txt", "plain words\n");
    const TreeListRowId picture = add(mixed, "red.png", png(64, 48, Qt::red));
    const TreeListRowId svg
        = add(mixed, "dot.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'/>");
    const TreeListRowId more = host.addGroup(u"more pages"_s);
    const TreeListRowId page3 = add(more, "page3.html", "<html><body><p>a third page</p></body></html>");
    const TreeListRowId sounds = host.addGroup(u"sounds"_s);
    const TreeListRowId first = add(sounds, "a.wav", test::SilentWav(2));
    const TreeListRowId second = add(sounds, "b.wav", test::SilentWav(2));
    const QList<std::pair<const char *, TreeListRowId>> rows {
        { "page group", pages },
        { "page", page },
        { "second page", page2 },
        { "mixed group", mixed },
        { "text", text },
        { "picture", picture },
        { "svg", svg },
        { "group after a picture", more },
        { "page after a group", page3 },
        { "sound group", sounds },
        { "first sound", first },
        { "second sound", second },
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto &[what, row] : rows) {
            skipped += 1000;
            host.current = row;
            preview->Report_FilePreview_Show(false, false, -1, 1);
            waitFor([&] {
                auto *web = dynamic_cast<WebEngineHtmlView *>(preview->WebBrowser1().widget());
                return !preview->workPending() && !(web && web->isLoading());
            });
            waitFor([] { return false; }, 200); // a focus taken after the load's end
            QWidget *focus = window.isActiveWindow() ? QApplication::focusWidget() : window.focusWidget();
            EXPECT_EQ(focus, grid) << round << " " << what << ": "
                                   << (focus ? focus->metaObject()->className() : "none");
        }
    }
}

TEST(PreviewWeb, ARenderProcessKilledUnderAPageGivesTheErrorPageAndTheNextRowShows)
{
    RealPreview p;
    const TreeListRowId first = p.add("first.html", "<html><body><p>first page</p></body></html>");
    const TreeListRowId second = p.add("second.html", "<html><body><p>second page</p></body></html>");
    p.show(first);
    WebEngineHtmlView *web = p.browser();
    ASSERT_NE(web, nullptr);
    ASSERT_TRUE(js(*web, u"document.body.innerText"_s).contains(u"first page"_s));
    const QList<pid_t> renderers = renderProcesses();
    ASSERT_FALSE(renderers.isEmpty());
    for (pid_t pid : renderers)
        ::kill(pid, SIGKILL);
    waitFor([&] { return p.w->errorPageShown(); });
    ASSERT_TRUE(p.w->errorPageShown());
    EXPECT_FALSE(web->isVisible());
    EXPECT_TRUE(p.w->rtfVorschau()->isVisible());
    const QString text = p.w->rtfVorschau()->toPlainText();
    EXPECT_TRUE(text.contains(u"first.html"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"ERROR: "_s)) << text.toStdString();
    // The file is forgotten: it and the next row show again.
    EXPECT_TRUE(p.w->dispatch().m_LastShownFile().isEmpty());
    // A new render process starts first: the page's text may come a while after the show.
    const auto shows = [&](const QString &text) {
        bool seen = false;
        waitFor([&] { return seen = js(*web, u"document.body.innerText"_s).contains(text); });
        return seen;
    };
    p.show(second);
    EXPECT_FALSE(p.w->errorPageShown());
    EXPECT_TRUE(web->isVisible());
    EXPECT_TRUE(shows(u"second page"_s));
    p.show(first);
    EXPECT_FALSE(p.w->errorPageShown());
    EXPECT_TRUE(shows(u"first page"_s));
}
