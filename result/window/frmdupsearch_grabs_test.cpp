// What a person sees of the result window: after a search, with the progress
// panel, with the load panel and with the closing notice. Runs at scale 1 and,
// in the second program, at QT_SCALE_FACTOR=2; every visible caption fits.
#define VELMOR_WITH_GTEST
#include "result/window/frmdupsearch.h"

#include "app/ui/translate.h"
#include "controls/frame/krframe.h"
#include "controls/scrollcontainer/scrollcontainer.h"
#include "controls/splitter/splitter2.h"
#include "platform/compat/msgboxhook.h"
#include "result/files/savedresult.h"
#include "tests/support/result/window/frmdupsearch_testing.h"
#include "search/run/panel/searchpanel.h"
#include "tests/support/captionfit.h"
#include "tests/support/testenv.h"
#include "tests/support/ui/colourscheme.h"
#include "platform/gui/olecolor.h"
#include "ui/runtime/controls/textboxw.h"
#include "ui/runtime/treelist/treelistview.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmor;

namespace {

class ResultWindowGrabs : public test::ResultWindowTest
{
protected:
    QString name(frmDupSearch &w, const char *what) const
    {
        const int dpi = w.devicePixelRatioF() > 1.5 ? 192 : 96;
        return u"resultwindow-%1-%2"_s.arg(QLatin1String(what)).arg(dpi);
    }
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
};

} // namespace

TEST_F(ResultWindowGrabs, ResultProgressLoadAndClosing)
{
    addDuplicates(6);
    ScriptedMsgBox boxes({ IDNO });
    auto w = makeWindow();
    // Room in the grid for the temporary folder's whole path: a longer one gives way.
    w->resize(1500, 760);
    runFirstActivation(*w);
    ASSERT_FALSE(w->isClosed());
    ASSERT_GT(w->grid().rowCount(), 6);
    w->grid().expandAll();
    // A total as wide as a large search gives, in the bold root row.
    w->counters().FilesizeAll = 749'908'012'345;
    w->resultView().ShowDupCount();
    w->resultView().Report_Resize_Columns(false, -1);
    settle();
    test::saveGrab(w.get(), name(*w, "result"));
    EXPECT_CAPTIONS_FIT(w.get());
    EXPECT_TEXTS_FIT(w.get());

    // The progress panel over the grid, as during a search, with its log.
    w->DisableControls(true, true);
    w->rtfLog->appendPlainText(u"26.12.2026 18:00:00 - Suche gestartet"_s);
    for (int i : { 0, 1, 3 })
        w->picInfo->setStopEnabled(i, true);
    w->splInfo_AfterResize();
    settle();
    test::saveGrab(w.get(), name(*w, "progress"));
    EXPECT_CAPTIONS_FIT(w.get());
    w->EnableControls();

    // The load panel of a saved result.
    w->hosts().showLoadPanel(true);
    w->hosts().setLoadPanelText(20, u"Ergebnis 2026-12-26"_s);
    w->hosts().setLoadPanelText(33, u"Suchergebnis wird geladen..."_s);
    w->hosts().setLoadPanelText(21, u"45 %"_s);
    settle();
    test::saveGrab(w.get(), name(*w, "loading"));
    EXPECT_CAPTIONS_FIT(w.get());
    w->hosts().showLoadPanel(false);

    // The closing notice, centred.
    w->txtCloseWindow->show();
    w->txtCloseWindow->raise();
    w->resize(1000, 700);
    settle();
    test::saveGrab(w.get(), name(*w, "closing"));
    const QRect notice = w->txtCloseWindow->geometry();
    EXPECT_NEAR(notice.center().x(), w->width() / 2, 2);
    EXPECT_NEAR(notice.center().y(), w->height() / 2, 2);
    w->txtCloseWindow->hide();
    EXPECT_TRUE(w->close());
}

// A saved result loaded again shows its names, folders and totals whole.
TEST_F(ResultWindowGrabs, ALoadedResult)
{
    addDuplicates(4);
    {
        ScriptedMsgBox boxes;
        auto w = makeWindow();
        runFirstActivation(*w);
        w->setReportFileName(u"grab.vsr4a"_s);
        ASSERT_TRUE(w->savedResults().Report_Save(false, false))
            << w->savedResults().lastError().toStdString();
        EXPECT_TRUE(w->close());
    }
    main.laden = true;
    ScriptedMsgBox boxes({ IDNO });
    auto w = makeWindow();
    // Room in the grid for the temporary folder's whole path: a longer one gives way.
    w->resize(1500, 760);
    w->setReportFileName(u"grab.vsr4a"_s);
    runFirstActivation(*w);
    ASSERT_FALSE(w->isClosed());
    settle();
    test::saveGrab(w.get(), name(*w, "loaded"));
    EXPECT_CAPTIONS_FIT(w.get());
    EXPECT_TEXTS_FIT(w.get());
    // As a person opens the groups: the expand-all command.
    w->resultView().Group_ExpandAll(true, false);
    settle();
    test::saveGrab(w.get(), name(*w, "loaded-expanded"));
    EXPECT_TEXTS_FIT(w.get());
    EXPECT_TRUE(w->close());
}

TEST_F(ResultWindowGrabs, DarkMode)
{
    const bool dark = g_bDarkMode;
    const quint32 back = g_BackColor, text = g_TextColor, face = g_FaceColor, frame = g_FrameColor;
    g_bDarkMode = true;
    g_BackColor = 0x2b2b2b;
    g_TextColor = 0xe6e6e6;
    g_FaceColor = 0x3c3c3c;
    g_FrameColor = 0x5a5a5a;
    addDuplicates(4);
    {
        ScriptedMsgBox boxes({ IDNO });
        auto w = makeWindow();
        w->resize(1000, 640);
        runFirstActivation(*w);
        ASSERT_FALSE(w->isClosed());
        w->grid().expandAll();
        w->resultView().Report_Resize_Columns(false, -1);
        settle();
        test::saveGrab(w.get(), name(*w, "dark"));
        EXPECT_CAPTIONS_FIT(w.get());
        w->DisableControls(true, true);
        w->splInfo->setSplitterPosition(w->height() * 6 / 10);
        w->splInfo_AfterResize();
        settle();
        test::saveGrab(w.get(), name(*w, "darkprogress"));
        EXPECT_CAPTIONS_FIT(w.get());
        w->EnableControls();
        w->cbrMain().FindControl(controltype::Any, 111)->setChecked(false);
        w->close();
    }
    g_bDarkMode = dark;
    g_BackColor = back;
    g_TextColor = text;
    g_FaceColor = face;
    g_FrameColor = frame;
}

// The grid's headers take the scheme's back and text colours and its lines
// the scheme's line colour: white headers with black text in the standard
// scheme, 0x302D2D with white text in dark scheme 21.
TEST_F(ResultWindowGrabs, TheGridTakesTheSchemesHeaderAndLineColours)
{
    addDuplicates(2);
    for (const test::GridSchemeCase &c : test::kGridSchemeCases) {
        SCOPED_TRACE(c.what);
        test::SchemeScope scheme(c.mode, c.theme);
        ScriptedMsgBox boxes({ IDNO });
        auto w = makeWindow();
        w->resize(900, 500);
        runFirstActivation(*w);
        ASSERT_FALSE(w->isClosed());
        settle();
        EXPECT_EQ(w->grid().headerBackColour, c.back);
        EXPECT_EQ(w->grid().headerStyle().textColour, c.text);
        EXPECT_EQ(w->grid().gridLineColour, g_FaceColor);
        QHeaderView *header = w->tvwPL->header();
        const QImage shown = header->grab().toImage();
        test::saveGrab(header, name(*w, c.what));
        // Most of the header is its back colour; its captions are in the text colour.
        EXPECT_GT(test::pixelsNear(shown, OleColorToQColor(c.back)), shown.width() * shown.height() / 2);
        EXPECT_GT(test::pixelsNear(shown, OleColorToQColor(c.text), 40), 20);
        w->close();
    }
}

// Every title of the menu bar shows its whole caption, those with an icon
// among them, closed and with its menu open.
TEST_F(ResultWindowGrabs, TheMenuBarShowsEveryTitleWhole)
{
    addDuplicates(2);
    ScriptedMsgBox boxes({ IDNO });
    auto w = makeWindow();
    w->resize(1000, 640);
    runFirstActivation(*w);
    ASSERT_FALSE(w->isClosed());
    settle();
    QMenuBar *bar = w->menuBar();
    QStringList titles;
    for (QAction *a : bar->actions())
        if (a->isVisible() && !a->isSeparator())
            titles << a->text();
    for (const QString &title : { u"Bearbeitungsmodus"_s, u"Auswählen"_s, u"Abwählen"_s })
        EXPECT_TRUE(titles.contains(title)) << titles.join(u", "_s).toStdString();
    test::saveGrab(bar, name(*w, "menubar"));
    EXPECT_TEXTS_FIT(bar);
    for (QAction *a : bar->actions()) {
        if (a->text() != u"Auswählen"_s || !a->menu())
            continue;
        bar->setActiveAction(a);
        settle();
        ASSERT_TRUE(a->menu()->isVisible());
        test::saveGrab(bar, name(*w, "menubar-open"));
        EXPECT_TEXTS_FIT(bar);
        a->menu()->close();
    }
    w->close();
}

// At the window's first size the whole progress panel shows above the log: its statistics and
// its info frame are not hidden behind the log pane.
TEST_F(ResultWindowGrabs, TheProgressPanelShowsWholeAboveTheLog)
{
    addDuplicates(2);
    ScriptedMsgBox boxes({ IDNO });
    auto w = makeWindow();
    runFirstActivation(*w);
    w->DisableControls(true, true);
    w->splInfo_AfterResize();
    settle();
    test::saveGrab(w.get(), name(*w, "progress-first-size"));
    const int shown = w->scInfo->height();
    EXPECT_GE(shown, w->picInfo->sizeHint().height()) << "window " << w->width() << "x" << w->height();
    for (QWidget *part : { static_cast<QWidget *>(w->picInfo->fraStatistik),
             static_cast<QWidget *>(w->picInfo->krFrames[0]) }) {
        const QRect r(part->mapTo(w->scInfo, QPoint(0, 0)), part->size());
        EXPECT_LE(r.bottom(), shown) << part->objectName().toStdString();
    }
    w->EnableControls();
    EXPECT_TRUE(w->close());
}
