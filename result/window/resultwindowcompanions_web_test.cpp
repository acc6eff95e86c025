// The result window with the program's own preview components (Qt WebEngine,
// Qt Multimedia, libvlc when installed) on a virtual display: the web view
// shows a page docked, floating and docked again.
#define VELMOR_WITH_GTEST
#include "result/window/resultwindowcompanions.h"
#include "tests/support/result/window/realfactories.h"

#include "controls/splitter/splitter2.h"
#include "platform/compat/msgboxhook.h"
#include "preview/ihtmlview.h"
#include "preview/ipreviewplayer.h"
#include "preview/linkedpreviewcomponents.h"
#include "preview/webengineview.h"
#include "tests/support/result/window/frmdupsearch_testing.h"
#include "tests/support/testenv.h"
#include "ui/runtime/treelist/treelistview.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmor;

namespace {

// Runs the event loop in slices of up to 20 ms until done() holds or ms has passed. done() is
// asked first, so a condition that already holds costs no event processing. Running out of time is
// not reported: the callers check the condition again afterwards.
void waitFor(const std::function<bool()> &done, int ms = 20000)
{
    for (QDeadlineTimer deadline(ms); !done() && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The page answers through a callback, so this spins the event loop until the answer has arrived
// and can be returned like a plain value.
QString bodyText(IHtmlView &view)
{
    QString text;
    bool done = false;
    // document.body is null while a page has no body yet; the empty string then lets a contains()
    // check fail and be tried again.
    view.runJavaScript(u"document.body ? document.body.innerText : ''"_s, [&](const QString &r) {
        text = r;
        done = true;
    });
    waitFor([&] { return done; });
    return text;
}

// Installs the linked preview components around each test. They go in after the base fixture is
// set up and come out before it is torn down, and each test makes its window in between.
class ResultWindowWebPreview : public test::ResultWindowTest
{
protected:
    void SetUp() override
    {
        test::ResultWindowTest::SetUp();
        SetResultWindowPreviewComponents(LinkedPreviewComponents);
    }
    void TearDown() override
    {
        // The setting outlives a single fixture, so it is emptied here; otherwise later tests in
        // the same process would get these components too.
        SetResultWindowPreviewComponents({});
        test::ResultWindowTest::TearDown();
    }
};

} // namespace

TEST_F(ResultWindowWebPreview, APageShowsDockedFloatingAndDockedAgain)
{
    // Two files with the same bytes, so that the search has a group to list.
    for (const char *copy : { "page-a.htm", "page-b.htm" }) {
        QFile f(QDir(data.tree()).filePath(QLatin1String(copy)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body><p>Velmor page body</p></body></html>");
    }
    main.options.sources.append({ true, data.tree(), true, false });
    // Declared before the window and therefore destroyed after it, so the scripted answers are
    // still in place while the window goes.
    ScriptedMsgBox boxes({ IDNO });
    auto w = makeWindow();
    w->resize(1000, 700);
    runFirstActivation(*w);
    ASSERT_FALSE(w->isClosed());
    frmPreview &preview = test::PreviewOf(*w);
    // The root row's log needs no browser: none is started yet.
    EXPECT_EQ(preview.WebBrowser1().widget(), nullptr);
    w->grid().expandAll();
    // File rows sit at level 2. The index stays -1 when the search listed none, and the assertion
    // stops the test before it is used.
    int row = -1;
    for (int i = 0; i < w->grid().rowCount() && row < 0; ++i) {
        if (w->grid().level(w->grid().rowAt(i)) == 2)
            row = i;
    }
    ASSERT_GE(row, 0);

    // Makes the row current and calls the key-up handler directly, as if the Down key had just
    // been released there. Loading goes on in the background, so the body text is polled until the
    // page's words appear.
    auto showRow = [&] {
        w->grid().setCurrentIndex(row);
        w->grid().setHighlighted(-1, false);
        w->grid().setHighlighted(row, true);
        w->resultView().tvwPL_KeyUp(Qt::Key_Down, 0);
        waitFor([&] { return bodyText(preview.WebBrowser1()).contains(u"Velmor page body"_s); });
    };
    showRow();
    ASSERT_NE(preview.WebBrowser1().widget(), nullptr); // the real web view, not the stand-in
    EXPECT_TRUE(w->splMain->isAncestorOf(&preview));
    EXPECT_TRUE(preview.WebBrowser1().isVisible());
    EXPECT_TRUE(bodyText(preview.WebBrowser1()).contains(u"Velmor page body"_s));

    // Command 410 toggles, so the loop value is the state expected after each call: the first pass
    // floats the docked preview (true), the second docks it again (false).
    for (bool floating : { true, false }) {
        w->cbrMain().FindControl(controltype::Any, 410)->Execute();
        QApplication::processEvents();
        EXPECT_EQ(preview.isWindow(), floating);
        // Clears the preview's last shown file, so the same row is shown afresh in the new place.
        preview.Report_FilePreview_Reset();
        showRow();
        EXPECT_TRUE(preview.WebBrowser1().isVisible()) << floating;
        EXPECT_TRUE(bodyText(preview.WebBrowser1()).contains(u"Velmor page body"_s)) << floating;
    }
    EXPECT_TRUE(w->close());
}

TEST_F(ResultWindowWebPreview, TheWindowIsDrawnWithTheWebViewAndThePlayers)
{
    // Mesa's software OpenGL, as on a machine without a graphics driver.
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    // Two pairs with different contents give two groups. The clips hold plain text, so the players
    // are loaded with a file that cannot play.
    for (const char *copy : { "page-a.htm", "page-b.htm", "clip-a.mkv", "clip-b.mkv" }) {
        QFile f(QDir(data.tree()).filePath(QLatin1String(copy)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(copy).endsWith(".htm") ? "<html><body><p>Velmor page body</p></body></html>"
                                                  : "not really a clip, the same bytes twice");
    }
    main.options.sources.append({ true, data.tree(), true, false });
    ScriptedMsgBox boxes({ IDNO });
    auto w = makeWindow();
    w->resize(1000, 700);
    frmPreview &preview = test::PreviewOf(*w);
    // The players made before the window first shows, as a media file
    // would make them, none of them playing.
    const QString clip = QDir(data.tree()).filePath(u"clip-a.mkv"_s);
    // Either player may be missing on the machine; the test then goes on without it.
    if (preview.VLCplayerOK)
        preview.vlcPlayer().load(clip);
    if (preview.MPlayerOK)
        preview.wmpPlayer().load(clip);
    w->show();
    runFirstActivation(*w);
    ASSERT_FALSE(w->isClosed());
    w->grid().expandAll();
    // The clips are file rows too, so the level alone is not enough and the name has to end in
    // .htm.
    int page = -1;
    for (int i = 0; i < w->grid().rowCount() && page < 0; ++i) {
        const TreeListRowId id = w->grid().rowAt(i);
        if (w->grid().level(id) == 2 && w->grid().cell(id, u"dupname").toString().endsWith(u".htm"_s))
            page = i;
    }
    ASSERT_GE(page, 0);
    w->grid().setCurrentIndex(page);
    w->grid().setHighlighted(-1, false);
    w->grid().setHighlighted(page, true);
    w->resultView().tvwPL_KeyUp(Qt::Key_Down, 0);
    waitFor([&] { return bodyText(preview.WebBrowser1()).contains(u"Velmor page body"_s); });
    ASSERT_NE(preview.WebBrowser1().widget(), nullptr);
    // A condition that never holds makes this a fixed 1.5 seconds of event processing, time for
    // the painting to reach the display before it is grabbed.
    waitFor([] { return false; }, 1500);

    // What the display shows (not what the widgets would paint): the grid's
    // rows, not a black window.
    const QImage shot = w->windowHandle()->screen()->grabWindow(w->winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(test::testOutputDir() + u"/resultwindow-drawn-xcb.png"_s);
    // Widget coordinates are logical, the grabbed image is in device pixels. At a ratio of 2 a
    // grid at (10, 40) sized 300 x 200 becomes (20, 80) sized 600 x 400.
    const QRect grid(w->tvwPL->mapTo(w.get(), QPoint(0, 0)) * shot.devicePixelRatio(),
        w->tvwPL->size() * shot.devicePixelRatio());
    QSet<QRgb> colours;
    int black = 0, all = 0;
    // Samples every second pixel both ways, held within the image: a 600 x 400 area gives 300 x
    // 200 = 60000 samples.
    for (int y = grid.top(); y < grid.bottom() && y < shot.height(); y += 2) {
        for (int x = grid.left(); x < grid.right() && x < shot.width(); x += 2) {
            // The mask drops the alpha byte, so black is 0 whatever its opacity.
            const QRgb c = shot.pixel(x, y) & 0xffffff;
            colours.insert(c);
            black += c == 0;
            ++all;
        }
    }
    ASSERT_GT(all, 0);
    // A window filled with one colour fails here even if that colour is not black. The next check
    // wants fewer than half of the samples black, below 30000 of 60000.
    EXPECT_GT(colours.size(), 8) << "the grid area shows " << colours.size() << " colours";
    EXPECT_LT(black, all / 2) << black << " of " << all << " sampled pixels are black";
    EXPECT_TRUE(w->close());
}

// Opens and destroys three windows in one process and checks that the web view of the first
// outlives it, hidden, and that later rounds neither add views nor lose any.
TEST_F(ResultWindowWebPreview, OneWebViewServesWindowAfterWindow)
{
    main.options.sources.append({ true, data.tree(), true, false });
    // The sets hold bare pointers that are only compared, never followed, so a view that has gone
    // does no harm in them.
    const auto webViews = [] {
        QSet<QWidget *> views;
        for (QWidget *widget : QApplication::allWidgets()) {
            if (widget->inherits("QWebEngineView"))
                views.insert(widget);
        }
        return views;
    };
    // A QPointer becomes null when its widget is deleted, which is how the check after each close
    // notices a view destroyed with its window.
    QPointer<QWidget> first;
    QSet<QWidget *> afterFirst;
    for (int round = 0; round < 3; ++round) {
        // Each round's pages say which round made them.
        const QByteArray body = "Velmor round " + QByteArray::number(round);
        for (const char *copy : { "page-a.htm", "page-b.htm" }) {
            QFile f(QDir(data.tree()).filePath(QLatin1String(copy)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("<html><body><p>" + body + "</p></body></html>");
        }
        ScriptedMsgBox boxes({ IDNO });
        auto w = makeWindow();
        w->resize(1000, 700);
        w->show();
        runFirstActivation(*w);
        ASSERT_FALSE(w->isClosed()) << round;
        frmPreview &preview = test::PreviewOf(*w);
        w->grid().expandAll();
        int row = -1;
        for (int i = 0; i < w->grid().rowCount() && row < 0; ++i) {
            if (w->grid().level(w->grid().rowAt(i)) == 2)
                row = i;
        }
        ASSERT_GE(row, 0) << round;
        w->grid().setCurrentIndex(row);
        w->grid().setHighlighted(-1, false);
        w->grid().setHighlighted(row, true);
        w->resultView().tvwPL_KeyUp(Qt::Key_Down, 0);
        // Waits for this round's own text: a page left from the round before, such as "Velmor
        // round 0" in round 1, cannot satisfy it.
        waitFor([&] { return bodyText(preview.WebBrowser1()).contains(QString::fromLatin1(body)); });
        QWidget *web = preview.WebBrowser1().widget();
        ASSERT_NE(web, nullptr) << round;
        EXPECT_TRUE(bodyText(preview.WebBrowser1()).contains(QString::fromLatin1(body))) << round;
        EXPECT_TRUE(w->isAncestorOf(web)) << round;
        if (round == 0)
            first = web;
        // Later windows are served by the views there were after the first; none
        // goes with its window.
        if (round > 0) {
            EXPECT_TRUE(afterFirst.contains(web)) << round;
        }
        EXPECT_TRUE(w->close()) << round;
        w.reset();
        // Carries out pending deleteLater() calls now, so a view scheduled for deletion would
        // already be gone when it is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(first) << round;
        EXPECT_FALSE(first->isVisible()) << round;
        // A kept view is handed on once its blank page has loaded; until then a
        // new window gets a view of its own.
        waitFor([] { return WebEngineHtmlView::hasKeptView(); });
        ASSERT_TRUE(WebEngineHtmlView::hasKeptView()) << round;
        // The set is taken only once a view is ready to be handed on, so the next round starts
        // with one available. Later rounds must end with exactly the same views.
        if (round == 0)
            afterFirst = webViews();
        else
            EXPECT_EQ(webViews(), afterFirst) << round;
    }
}
