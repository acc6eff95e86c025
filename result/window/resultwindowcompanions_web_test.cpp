// The result window with the program's own preview components (Qt WebEngine,
// Qt Multimedia, libvlc when installed) on a virtual display: the web view
// shows a page docked, floating and docked again.
#define VELMOR_WITH_GTEST
#include "result/window/resultwindowcompanions.h"

#include "controls/splitter/splitter2.h"
#include "platform/compat/msgboxhook.h"
#include "preview/ihtmlview.h"
#include "preview/previewcomponents.h"
#include "result/window/frmdupsearch_testing.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmor;

namespace {

void waitFor(const std::function<bool()> &done, int ms = 20000)
{
    for (QDeadlineTimer deadline(ms); !done() && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QString bodyText(IHtmlView &view)
{
    QString text;
    bool done = false;
    view.runJavaScript(u"document.body ? document.body.innerText : ''"_s, [&](const QString &r) {
        text = r;
        done = true;
    });
    waitFor([&] { return done; });
    return text;
}

class ResultWindowWebPreview : public test::ResultWindowTest
{
protected:
    void SetUp() override
    {
        test::ResultWindowTest::SetUp();
        SetResultWindowPreviewComponents(DefaultPreviewComponents);
    }
    void TearDown() override
    {
        SetResultWindowPreviewComponents({});
        test::ResultWindowTest::TearDown();
    }
};

} // namespace

TEST_F(ResultWindowWebPreview, APageShowsDockedFloatingAndDockedAgain)
{
    for (const char *copy : { "page-a.htm", "page-b.htm" }) {
        QFile f(QDir(data.tree()).filePath(QLatin1String(copy)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body><p>Velmor page body</p></body></html>");
    }
    main.setup.lvwSource.append({ true, data.tree(), u"1"_s, 5 });
    ScriptedMsgBox boxes({ IDNO });
    auto w = makeWindow();
    w->resize(1000, 700);
    runFirstActivation(*w);
    ASSERT_FALSE(w->isClosed());
    frmPreview &preview = w->companions().preview();
    ASSERT_NE(preview.WebBrowser1().widget(), nullptr); // the real web view, not the stand-in
    w->grid().expandAll();
    int row = -1;
    for (int i = 0; i < w->grid().rowCount() && row < 0; ++i) {
        if (w->grid().level(w->grid().rowAt(i)) == 2)
            row = i;
    }
    ASSERT_GE(row, 0);

    auto showRow = [&] {
        w->grid().setCurrentIndex(row);
        w->grid().setHighlighted(-1, false);
        w->grid().setHighlighted(row, true);
        w->resultView().tvwPL_KeyUp(Qt::Key_Down, 0);
        waitFor([&] { return bodyText(preview.WebBrowser1()).contains(u"Velmor page body"_s); });
    };
    showRow();
    EXPECT_TRUE(w->splMain->isAncestorOf(&preview));
    EXPECT_TRUE(preview.WebBrowser1().isVisible());
    EXPECT_TRUE(bodyText(preview.WebBrowser1()).contains(u"Velmor page body"_s));

    for (bool floating : { true, false }) {
        w->cbrMain().FindControl(controltype::Any, 410)->Execute();
        QApplication::processEvents();
        EXPECT_EQ(preview.isWindow(), floating);
        preview.Report_FilePreview_Reset();
        showRow();
        EXPECT_TRUE(preview.WebBrowser1().isVisible()) << floating;
        EXPECT_TRUE(bodyText(preview.WebBrowser1()).contains(u"Velmor page body"_s)) << floating;
    }
    EXPECT_TRUE(w->close());
}
