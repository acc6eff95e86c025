/*
 * Drives a real panel widget and checks it through its controls, its grabbed pixels and its log
 * text. The first three tests work on the panel directly or through PanelSearchWindow, the adapter
 * that lets a search write to the panel; the last one joins both to a SearchRun and searches a
 * small temporary tree. Control goes both ways there: the run sets labels, log lines and buttons
 * through the window, and clicks come back through onStop into cmdStop_Click. Each test builds its
 * own panel, but the search log path is a global that the last test sets.
 */
#include "search/run/panel/searchpanel.h"

#include "controls/frame/krframe.h"
#include "search/run/panel/panelsearchwindow.h"
#include "search/run/panel/progressbarbox.h"
#include "platform/globals.h"
#include "records/searchstate.h"
#include "search/run/searchrun.h"
#include "search/run/searchoptions.h"
#include "tests/support/temptree.h"
#include "tests/support/testenv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// The colour at a fraction of the bar's width, on its middle line but off the text.
QColor barColour(ProgressBarBox &bar, double fraction)
{
    // The fraction is taken of the image's own width, so it still holds when a device pixel ratio
    // makes the grab larger than the widget.
    const QImage image = bar.grab().toImage();
    return image.pixelColor(int(image.width() * fraction), 2);
}

} // namespace

TEST(SearchPanel, BarFillsItsShareAndDrawsEachPercentOnce)
{
    SearchPanel panel;
    panel.resize(520, 640);
    panel.setLabel(RunLabel::lblSuchmethode, u"Dateigröße, Dateiinhalt"_s);
    panel.setLabel(RunLabel::lblDauer, u"00:01:05"_s);
    panel.setLabel(RunLabel::lblGesamt, u"370 / 1,000"_s);
    panel.show();
    struct Case
    {
        int percent;
        const char *grab;
    };
    for (const Case &c :
        { Case { 0, "search-panel-0" }, Case { 37, "search-panel-37" }, Case { 100, "search-panel-100" } }) {
        panel.drawProgressBar(c.percent);
        test::saveGrab(&panel, QString::fromLatin1(c.grab));
        ProgressBarBox &bar = *panel.picProgressBar;
        EXPECT_EQ(bar.tag(), QString::number(c.percent));
        // Samples the middle of the filled share: 37 percent gives 37 / 200 = 0.185 of the width.
        // At 0 nothing is filled, so there is nothing to sample.
        if (c.percent > 0) {
            EXPECT_EQ(barColour(bar, c.percent / 200.0), ProgressBarBox::fillColour()) << c.percent;
        }
        // Samples the middle of the empty share: 0.5 + 37 / 200 = 0.685. At 100 the fraction would
        // be 1.0, one pixel past the right edge of the image.
        if (c.percent < 100) {
            EXPECT_EQ(barColour(bar, 0.5 + c.percent / 200.0), QColor(Qt::white)) << c.percent;
        }
    }
    // Out of range is clamped; the same percent again draws nothing new.
    panel.drawProgressBar(250);
    EXPECT_EQ(panel.picProgressBar->tag(), u"100"_s);
    panel.drawProgressBar(-5);
    EXPECT_EQ(panel.picProgressBar->tag(), u"0"_s);
}

TEST(SearchPanel, RunButtonsOptionsFrameAndLog)
{
    SearchPanel panel;
    PanelSearchWindow window(panel);
    QList<int> clicked;
    panel.onStop = [&](int i) { clicked << i; };
    panel.show();
    panel.setStopEnabled(2, true);
    // click() does nothing on a disabled button, so getting all four indexes back also shows that
    // buttons 0, 1 and 3 start out enabled.
    for (int i : { 0, 1, 2, 3 })
        panel.cmdStop[size_t(i)]->click();
    EXPECT_EQ(clicked, (QList<int> { 0, 1, 2, 3 }));
    EXPECT_EQ(panel.cmdStop[0]->objectName(), u"cmdStop(0)"_s);

    window.setStopCaption(1, u"Fortsetzen"_s, true);
    EXPECT_EQ(panel.cmdStop[1]->text(), u"Fortsetzen"_s);
    EXPECT_TRUE(panel.cmdStop[1]->font().bold());

    window.setOptionsPressed(true);
    EXPECT_TRUE(window.optionsPressed());
    EXPECT_TRUE(panel.krFrames[1]->isVisible());
    EXPECT_FALSE(panel.krFrames[0]->isVisible());
    window.fillActionAfterSearch({ u"-"_s, u"standby"_s, u"hibernate"_s });
    panel.cboActionAfterSearch->setCurrentIndex(2);
    panel.chkSaveReport->setChecked(true);
    EXPECT_EQ(window.actionAfterSearch(), 2);
    EXPECT_TRUE(window.saveReportChecked());
    window.setOptionsPressed(false);
    EXPECT_TRUE(panel.krFrames[0]->isVisible());

    // A name that looks like markup shows as it is.
    window.setLabel(RunLabel::lblAktuellerOrdner, u"/data/<b>x</b>"_s);
    // A QLabel defaults to Qt::AutoText, which would render the tags instead of showing them.
    EXPECT_EQ(panel.label(RunLabel::lblAktuellerOrdner)->textFormat(), Qt::PlainText);

    window.appendLogLine(u"01.01.2025 10:00:00 - first\r\n"_s);
    window.appendLogLine(u"01.01.2025 10:00:01 - ERROR: second\r\n"_s);
    // toPlainText() joins the blocks with a single line feed, so neither the CR nor an empty last
    // line may remain from the appended text.
    EXPECT_EQ(
        panel.rtfLog->toPlainText(), u"01.01.2025 10:00:00 - first\n01.01.2025 10:00:01 - ERROR: second"_s);
}

TEST(SearchPanel, DarkPane)
{
    SearchPanel panel;
    panel.resize(520, 640);
    panel.setColours(QColor(0x20, 0x20, 0x20), QColor(0xe0, 0xe0, 0xe0));
    panel.setLabel(RunLabel::lblSuchmethode, u"Dateigröße, Dateiinhalt"_s);
    panel.drawProgressBar(37);
    panel.appendLogLine(u"01.01.2025 10:00:00 - Durchsuche: /home/user"_s);
    panel.show();
    test::saveGrab(&panel, u"search-panel-dark"_s);
    const QImage log = panel.rtfLog->viewport()->grab().toImage();
    // Three pixels in from the bottom right corner lies clear of the one short log line, so this
    // reads the pane's background.
    EXPECT_EQ(log.pixelColor(log.width() - 3, log.height() - 3), QColor(0x20, 0x20, 0x20));
}

TEST(SearchPanel, AWholeSearchShowsOnThePanel)
{
    velmor::test::TempTree tree;
    // "a" and "sub/b" have equal size and content while "c" differs in both, so the search must
    // end with exactly one group.
    tree.createFile("a", "same content");
    tree.createFile("sub/b", "same content");
    tree.createFile("c", "other");
    QTemporaryDir logDir;
    g_SearchLogFile = logDir.filePath(u"search.txt"_s);
    SearchOptions setup;
    setup.criteria[2] = setup.criteria[3] = true;
    setup.contentCompare = 1;
    setup.sources.append({ true, tree.path(), true, false });
    setup.tempFolder = logDir.path();

    SearchPanel panel;
    panel.resize(520, 640);
    panel.show();
    PanelSearchWindow window(panel);
    SearchRun run(window, setup);
    panel.onStop = [&run](int i) { run.cmdStop_Click(i); };
    run.setRefreshIntervals(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    run.Init_Variablen();
    EXPECT_EQ(panel.cboActionAfterSearch->count(), 3);
    // Init_Variablen clears the filter settings, so the filter options have to be set up after it.
    run.Init_FilterOptionen();
    EXPECT_FALSE(run.Search_Start());
    test::saveGrab(&panel, u"search-panel-run"_s);
    EXPECT_EQ(panel.label(RunLabel::lblGruppen)->text(), u"1"_s);
    EXPECT_EQ(panel.label(RunLabel::lblStep)->text(), run.StepTexts.last());
    EXPECT_TRUE(panel.rtfLog->toPlainText().contains(u"Gruppen: 1"_s));
    EXPECT_FALSE(panel.picProgressBar->tag().isEmpty());
    // The end of the search disables the run buttons.
    EXPECT_FALSE(panel.cmdStop[1]->isEnabled());
    // Pause from the button; a second click inside the wait resumes.
    panel.setStopEnabled(1, true);
    panel.cmdStop[1]->click();
    EXPECT_EQ(run.runState(), SearchPaused);
    // The zero timer fires only when events are processed, which happens while Pause() waits. It
    // must be queued first, since nothing else here would end the wait.
    QTimer::singleShot(0, panel.cmdStop[1], &QPushButton::click);
    run.Pause();
    EXPECT_EQ(run.runState(), SearchRunning);
    EXPECT_EQ(panel.cmdStop[1]->text(), u"Anhalten"_s);
}
