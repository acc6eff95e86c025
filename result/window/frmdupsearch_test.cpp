#define VELMOR_WITH_GTEST
#include "result/window/frmdupsearch.h"

#include "app/ui/trayicon.h"
#include "app/ui/translate.h"
#include "controls/frame/krframe.h"
#include "controls/scrollcontainer/scrollcontainer.h"
#include "controls/splitter/splitter2.h"
#include "platform/compat/eventpump.h"
#include "platform/compat/msgboxhook.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "records/searchstate.h"
#include "result/marking/marking.h"
#include "result/files/savedresult.h"
#include "tests/support/result/view/resultviewfakes.h"
#include "tests/support/result/window/frmdupsearch_testing.h"
#include "search/run/panel/searchpanel.h"
#include "search/run/searchrun.h"
#include "ui/runtime/commandbars/commandbarsview.h"
#include "ui/runtime/controls/textboxw.h"
#include "ui/runtime/treelist/treelistview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QWidgetAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

using namespace Qt::StringLiterals;
using namespace velmor;
using velmor::test::RecordingMain;
using velmor::test::ResultWindowTest;

namespace {

class FakeTray final : public TrayIconBackend
{
public:
    bool isAvailable() const override { return available; }
    void show(const QIcon &, const QString &tip, TrayMouseHandler h) override
    {
        shown = true;
        lastTip = tip;
        handler = std::move(h);
    }
    void hide() override { shown = false; }
    bool available = true, shown = false;
    QString lastTip;
    TrayMouseHandler handler;
};

class FrmDupSearchTest : public ResultWindowTest
{
};

} // namespace

TEST_F(FrmDupSearchTest, ControlsCommandsAndBusyState)
{
    auto w = makeWindow();
    for (const QString &name : { u"splMain"_s, u"tvwPL"_s, u"splInfo"_s, u"scInfo"_s, u"picInfo"_s,
             u"rtfLog"_s, u"fraLoadSearch"_s, u"txtCloseWindow"_s, u"picTaskbar"_s, u"lblTEST"_s })
        EXPECT_NE(w->findChild<QWidget *>(name), nullptr) << name.toStdString();
    EXPECT_EQ(w->cbrMain().objectName(), u"cbrMain"_s);
    EXPECT_EQ(w->windowTitle(), u"Suchergebnis"_s);

    // While busy the grid and the actions are locked and commands ignored.
    CommandBarControl *checkAll = w->cbrMain().FindControl(controltype::Any, 11);
    ASSERT_NE(checkAll, nullptr);
    w->rtfLog->setPlainText(u"line"_s);
    w->DisableControls(true, true);
    EXPECT_FALSE(w->tvwPL->isEnabled());
    EXPECT_FALSE(w->cbrMainView().actionOf(checkAll)->isEnabled());
    EXPECT_FALSE(w->splInfo->isHidden());
    w->EnableControls();
    EXPECT_TRUE(w->tvwPL->isEnabled());
    EXPECT_TRUE(w->cbrMainView().actionOf(checkAll)->isEnabled());
    EXPECT_TRUE(w->rtfLog->toPlainText().isEmpty());
    EXPECT_TRUE(w->splInfo->isHidden());
    EXPECT_TRUE(w->cbrMainView().progressPane()->isHidden());
}

// The window is painted once: a search done within the first-paint hold is
// drawn at its end, a longer one in its busy state (panel up, grid locked)
// when the hold is over; never once before the busy state and again.
TEST_F(FrmDupSearchTest, FirstPaintComesAtTheEndOfAShortSearchAndShowsALongerOneBusy)
{
    addDuplicates(2);
    for (const bool longer : { false, true }) {
        SCOPED_TRACE(longer ? "longer" : "short");
        ScriptedMsgBox boxes({ IDNO });
        auto w = makeWindow();
        struct FirstPaint final : QObject
        {
            frmDupSearch *window = nullptr;
            bool seen = false, panelShown = false, gridLocked = false, busy = false;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                auto *widget = qobject_cast<QWidget *>(watched);
                if (!seen && event->type() == QEvent::Paint && widget && widget->window() == window) {
                    seen = true;
                    panelShown = window->splInfo->isVisible();
                    gridLocked = !window->tvwPL->isEnabled();
                    busy = window->isBusy();
                }
                return false;
            }
        } first;
        first.window = w.get();
        qApp->installEventFilter(&first);
        bool waited = false;
        // The longer search: its first pump while busy comes after the hold.
        EventPump::setPump([&](QEventLoop::ProcessEventsFlags flags, int maxTimeMs) {
            if (longer && !waited && w->isBusy()) {
                waited = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(250)); // past the hold
            }
            if (maxTimeMs >= 0)
                QCoreApplication::processEvents(flags, maxTimeMs);
            else
                QCoreApplication::processEvents(flags);
        });
        const auto remove = qScopeGuard([&] {
            qApp->removeEventFilter(&first);
            EventPump::setPump({});
        });
        runFirstActivation(*w);
        ASSERT_TRUE(first.seen);
        EXPECT_EQ(waited, longer);
        EXPECT_EQ(first.busy, longer);
        EXPECT_EQ(first.gridLocked, longer);
        if (longer) {
            EXPECT_TRUE(first.panelShown);
        }
        EXPECT_EQ(w->counters().DupCount, 4);
        EXPECT_TRUE(w->close());
    }
}

// The title names the search before and after the size unit changes: the
// description comes from the main window's set-up pages.
TEST_F(FrmDupSearchTest, TheTitleKeepsTheSearchAfterASizeUnitChange)
{
    addDuplicates(1);
    test::FakeSetupTexts texts;
    main.texts = &texts;
    // The caption the main window's title set-up leaves, with the version.
    const QString caption = std::exchange(g_AppCaption, u"Velmor 4.0"_s);
    const auto restore = qScopeGuard([&] { g_AppCaption = caption; });
    ScriptedMsgBox boxes({ IDNO });
    auto w = makeWindow();
    runFirstActivation(*w);
    const QString description = w->resultView().GetSearchDescription(false);
    ASSERT_FALSE(description.isEmpty());
    EXPECT_EQ(w->windowTitle(), u"Velmor 4.0 - Suchergebnis '"_s + description + u"'"_s);
    w->resultView().Report_ChangeFileSize(2, false, false);
    EXPECT_EQ(w->windowTitle(), u"Velmor 4.0 - Suchergebnis '"_s + description + u"'"_s);
    EXPECT_TRUE(w->close());
}

// With "remove the groups not inside all sources" ticked, the end of the
// search removes them and shows how far it got in the panel's total label.
TEST_F(FrmDupSearchTest, TheRemovalOfGroupsNotInAllSourcesShowsItsProgressInTheTotalLabel)
{
    const QDir tree(data.tree());
    ASSERT_TRUE(tree.mkpath(u"one"_s) && tree.mkpath(u"two"_s));
    const auto put = [&](const QString &name, int size) {
        QFile f(tree.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
    };
    put(u"one/both.bin"_s, 100);
    put(u"two/both.bin"_s, 100);
    put(u"one/a.bin"_s, 200);
    put(u"one/b.bin"_s, 200);
    put(u"two/a.bin"_s, 300);
    put(u"two/b.bin"_s, 300);
    main.options.sources.append({ true, tree.filePath(u"one"_s), true, false });
    main.options.sources.append({ true, tree.filePath(u"two"_s), true, false });
    main.options.removeGroupsNotInAllSources = true;
    ScriptedMsgBox boxes({ IDNO });
    auto w = makeWindow();
    // A clock that is past the refresh interval at every look: each group refreshes.
    QStringList shown;
    qint64 now = 0;
    Marking::setClock([&] {
        const QString step = w->picInfo->label(RunLabel::lblStep)->text();
        const QString total = w->picInfo->label(RunLabel::lblGesamt)->text();
        if (step.contains(u"Entferne alle Gruppen bei welchen"_s) && total.endsWith(u'%')
            && (shown.isEmpty() || shown.last() != total))
            shown << total;
        return now += 2000;
    });
    const auto restore = qScopeGuard([] { Marking::setClock({}); });
    runFirstActivation(*w);
    // Ten rows: the root, three groups of two; each group adds its three rows.
    EXPECT_EQ(shown, (QStringList { u"30%"_s, u"60%"_s, u"90%"_s }));
    // Only the group with a file in each source is left.
    ASSERT_EQ(w->grid().rowCount(), 1 + 3);
    EXPECT_EQ(w->grid().cellAt(2, u"dupname").toString(), u"both.bin"_s);
    EXPECT_EQ(w->grid().cellAt(3, u"dupname").toString(), u"both.bin"_s);
    // The search's own end steps take the label back.
    EXPECT_EQ(w->picInfo->label(RunLabel::lblGesamt)->text(), u"-"_s);
    EXPECT_TRUE(w->close());
}

TEST_F(FrmDupSearchTest, SearchRunsInTheFirstActivationAndReturns)
{
    addDuplicates(3);
    ScriptedMsgBox boxes({ IDNO });
    auto w = makeWindow();
    runFirstActivation(*w);
    ASSERT_TRUE(w->isActivated());
    EXPECT_FALSE(w->isClosed());
    EXPECT_FALSE(w->isBusy());
    // Root, three groups of two files.
    EXPECT_EQ(w->grid().rowCount(), 1 + 3 * 3);
    EXPECT_EQ(w->counters().DupCount, 6);
    EXPECT_TRUE(w->windowTitle().contains(u"Suchergebnis"_s));
    // No stored options: confirmations on, tray and one-column properties
    // off, the preview pane switched on.
    for (const auto &[id, on] :
        { std::pair { 110, true }, { 111, true }, { 251, false }, { 254, false }, { 1, true } })
        EXPECT_EQ(w->cbrMain().FindControl(controltype::Any, id)->Checked(), on) << id;
    EXPECT_EQ(w->grid().currentIndex(), 0);
    // Activated again (focus regained): no second search.
    const int pumps = int(w->searchRun().pumpCalls());
    w->Form_Activate();
    EXPECT_EQ(int(w->searchRun().pumpCalls()), pumps);

    // The close asks to save (No), then hands back to the main window.
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(w->isClosed());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.requests()[0].Prompt, u"Soll das Suchergebnis gespeichert werden?"_s);
    EXPECT_EQ(main.calls, (QStringList { u"SaveTmpLog"_s, u"showMainWindow"_s, u"GetDBinfo"_s }));
    EXPECT_EQ(w->grid().rowCount(), 0);
    // Options, placement, layout and visibility are in their files.
    EXPECT_EQ(ini(u"Optionen"_s, u"BeendenBestaetigen"_s), u"-1"_s);
    EXPECT_EQ(ini(u"WindowPos"_s, u"frmDupSearch_Init"_s), u"1-2"_s);
    EXPECT_EQ(ini(u"CBVS"_s, u"Save"_s), u"1"_s);
    EXPECT_TRUE(QFile::exists(dataFile(u"Toolbar4.bin"_s)));
}

TEST_F(FrmDupSearchTest, NothingFoundClosesFromTheFirstActivationAndKeepsThePreviewOption)
{
    // A stored "1" would be turned into "0" by the unchecked pane of a window
    // that never showed a result.
    ProfileWriteItemWide(u"Optionen"_s, u"DateivorschauAktiv"_s, u"1"_s, g_IniFile);
    ScriptedMsgBox boxes;
    auto w = makeWindow(); // no source folder: nothing to search
    runFirstActivation(*w);
    EXPECT_TRUE(w->isClosed());
    for (const MsgBoxRequest &r : boxes.requests())
        EXPECT_NE(r.Prompt, u"Soll das Suchergebnis gespeichert werden?"_s);
    EXPECT_EQ(main.calls, (QStringList { u"SaveTmpLog"_s, u"showMainWindow"_s, u"GetDBinfo"_s }));
    EXPECT_EQ(ini(u"Optionen"_s, u"DateivorschauAktiv"_s), u"1"_s);
}

TEST_F(FrmDupSearchTest, FailedLoadClosesAndRefreshesTheSavedResults)
{
    main.laden = true;
    ScriptedMsgBox boxes({ IDOK, IDOK });
    auto w = makeWindow();
    w->setReportFileName(u"missing.vsr4a"_s);
    runFirstActivation(*w);
    EXPECT_TRUE(w->isClosed());
    EXPECT_TRUE(main.calls.contains(u"Init_SearchResults"_s));
    EXPECT_LT(main.calls.indexOf(u"Init_SearchResults"_s), main.calls.indexOf(u"SaveTmpLog"_s));
}

TEST_F(FrmDupSearchTest, SaveQuestionCases)
{
    struct Case
    {
        const char *name;
        bool askOption;
        int groups;
        QList<qint32> answers;
        int questions;
        bool closes;
    };
    const Case cases[] = {
        { "no groups: no question", true, 0, {}, 0, true },
        { "option off: never a question", false, 2, {}, 0, true },
        { "No closes without saving", true, 2, { IDNO }, 1, true },
        // Yes, then an empty name in the name prompt: the window stays.
        { "Yes and a cancelled name keeps it open", true, 2, { IDYES }, 1, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        main.calls.clear();
        auto w = makeWindow();
        fillGrid(*w, c.groups, 2);
        w->cbrMain().FindControl(controltype::Any, 111)->setChecked(c.askOption);
        ScriptedMsgBox boxes(c.answers);
        cancelInputBoxes(*w);
        EXPECT_EQ(w->close(), c.closes);
        EXPECT_EQ(boxes.count(), c.questions);
        EXPECT_EQ(main.calls.contains(u"showMainWindow"_s), c.closes);
    }
}

TEST_F(FrmDupSearchTest, NoQuestionRightAfterASuccessfulSave)
{
    auto w = makeWindow();
    fillGrid(*w, 2, 2);
    w->setReportFileName(u"kept.vsr4a"_s);
    ASSERT_TRUE(w->savedResults().Report_Save(false, false)) << w->savedResults().lastError().toStdString();
    ScriptedMsgBox boxes;
    EXPECT_TRUE(w->close());
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_TRUE(main.calls.contains(u"Init_SearchResults"_s));

    // A change after the save asks again.
    main.calls.clear();
    auto again = makeWindow();
    fillGrid(*again, 2, 2);
    again->setReportFileName(u"kept2.vsr4a"_s);
    ASSERT_TRUE(again->savedResults().Report_Save(false, false));
    again->counters().DupCountSelected = 1;
    ScriptedMsgBox asked({ IDNO });
    EXPECT_TRUE(again->close());
    EXPECT_EQ(asked.count(), 1);
}

TEST_F(FrmDupSearchTest, CloseWhileBusyIsRefusedAndStopsTheOperation)
{
    auto w = makeWindow();
    // An operation without the progress panel: told to stop, no question.
    {
        ScriptedMsgBox boxes;
        w->DisableControls(false, true);
        w->searchRun().runState() = SearchRunning;
        EXPECT_FALSE(w->close());
        EXPECT_EQ(w->searchRun().runState().load(), qint32(SearchStop));
        EXPECT_EQ(boxes.count(), 0);
        w->EnableControls();
    }
    // A search: the cancel question; Yes stops it.
    {
        ScriptedMsgBox boxes({ IDYES });
        w->DisableControls(true, true);
        w->show();
        w->searchRun().runState() = SearchRunning;
        EXPECT_FALSE(w->close());
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.requests()[0].Prompt, u"Soll die Suche abgebrochen werden?"_s);
        EXPECT_EQ(w->searchRun().runState().load(), qint32(SearchStop));
        EXPECT_EQ(w->searchRun().stopReason().load(), qint32(StopReasonUser));
        w->EnableControls();
    }
    EXPECT_FALSE(w->isClosed());
    EXPECT_TRUE(main.calls.indexOf(u"showMainWindow"_s) < 0);
    ScriptedMsgBox none;
    w->cbrMain().FindControl(controltype::Any, 111)->setChecked(false);
    EXPECT_TRUE(w->close());
}

TEST_F(FrmDupSearchTest, CloseNoticeAboveSeventyFiveThousandRows)
{
    for (const auto &[rows, notice] : { std::pair { 75000, false }, std::pair { 75001, true } }) {
        SCOPED_TRACE(rows);
        auto w = makeWindow();
        fillGrid(*w, 1, rows - 2); // the root, one group, its files
        ASSERT_EQ(w->grid().rowCount(), rows);
        w->cbrMain().FindControl(controltype::Any, 111)->setChecked(false);
        bool shown = false;
        main.onSaveTmpLog = [&] { shown = !w->txtCloseWindow->isHidden(); };
        w->show();
        EXPECT_TRUE(w->close());
        EXPECT_EQ(shown, notice);
        EXPECT_TRUE(w->txtCloseWindow->isHidden());
        main.onSaveTmpLog = {};
    }
}

TEST_F(FrmDupSearchTest, QuittingEndsTheProgramInsteadOfShowingTheMainWindow)
{
    main.wizardVisible = true;
    auto w = makeWindow();
    EXPECT_FALSE(main.wizardVisible); // hidden at the load
    w->setVelmorBeenden(true);
    ScriptedMsgBox none;
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(main.calls.contains(u"SaveTmpLog"_s));
    EXPECT_TRUE(main.calls.contains(u"unloadMainWindow"_s));
    EXPECT_FALSE(main.calls.contains(u"showMainWindow"_s));
    EXPECT_FALSE(main.wizardVisible);

    main.calls.clear();
    main.wizardVisible = true;
    main.optionsPage = 9;
    auto back = makeWindow();
    EXPECT_TRUE(back->close());
    EXPECT_TRUE(main.wizardVisible);
    EXPECT_EQ(main.calls,
        (QStringList { u"SaveTmpLog"_s, u"Log_Show_Last_Search"_s, u"showMainWindow"_s, u"GetDBinfo"_s }));
}

TEST_F(FrmDupSearchTest, TickedSourceRowsGoWithSwitchN)
{
    main.removeAdded = true;
    main.rows = { true, false, true, true };
    auto w = makeWindow();
    EXPECT_TRUE(w->close());
    EXPECT_EQ(main.rows, (QList<bool> { false }));
    EXPECT_EQ(main.removed, (QList<qint32> { 3, 2, 0 }));
}

TEST_F(FrmDupSearchTest, OnlyTheArchiveFolderThisSearchMadeIsDeleted)
{
    auto w = makeWindow();
    const QString made = w->searchRun().m_Settings.m_ZipTempPath;
    ASSERT_FALSE(made.isEmpty());
    ASSERT_TRUE(QDir(made).exists());
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(QDir(made).exists());

    // A folder that took the made one's place is someone else's: it stays.
    auto other = makeWindow();
    const QString path = other->searchRun().m_Settings.m_ZipTempPath;
    const QString moved = dataFile(u"moved"_s);
    ASSERT_TRUE(QDir().rename(path, moved)); // kept, so the new folder is another inode
    ASSERT_TRUE(QDir().mkpath(path));
    QFile keep(path + u"keep.txt"_s);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    EXPECT_TRUE(other->close());
    EXPECT_TRUE(QFile::exists(path + u"keep.txt"_s));
    QDir(path).removeRecursively();
}

TEST_F(FrmDupSearchTest, EscapeStopsOnlyARunningOperation)
{
    auto w = makeWindow();
    w->show();
    auto escape = [&](Qt::KeyboardModifiers mods) {
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Escape, mods);
        QCoreApplication::sendEvent(w.get(), &up);
    };
    ScriptedMsgBox boxes;
    w->searchRun().runState() = SearchRunning;
    escape(Qt::NoModifier); // idle
    EXPECT_EQ(w->searchRun().runState().load(), qint32(SearchRunning));
    w->DisableControls(false, true);
    w->searchRun().runState() = SearchRunning;
    escape(Qt::ShiftModifier);
    EXPECT_EQ(w->searchRun().runState().load(), qint32(SearchRunning));
    w->searchRun().runState() = SearchPaused;
    escape(Qt::NoModifier);
    EXPECT_EQ(w->searchRun().runState().load(), qint32(SearchPaused));
    w->searchRun().runState() = SearchRunning;
    escape(Qt::NoModifier);
    EXPECT_EQ(w->searchRun().runState().load(), qint32(SearchStop));
    EXPECT_EQ(boxes.count(), 0);
    w->EnableControls();
    // F1 is the window's, busy or not.
    w->DisableControls(false, true);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(w.get(), &f1);
    EXPECT_TRUE(f1.isAccepted());
    w->EnableControls();
    w->searchRun().runState() = SearchRunning;
    w->cbrMain().FindControl(controltype::Any, 111)->setChecked(false);
    w->close();
}

TEST_F(FrmDupSearchTest, TrayIconWithTheFakeBackend)
{
    FakeTray tray;
    TrayIconBackend *before = SetTrayIconBackend(&tray);
    const QString caption = std::exchange(g_AppCaption, u"Velmor 4.0"_s);
    const auto restore = qScopeGuard([&] { g_AppCaption = caption; });
    auto w = makeWindow();
    w->show();
    // Without the option the window stays minimised on the taskbar.
    w->cbrMain().FindControl(controltype::Any, 251)->setChecked(false);
    w->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(tray.shown);
    w->setWindowState(Qt::WindowNoState);

    // Maximised, minimised with the option: hidden with an icon; a double
    // click brings it back maximised and the icon goes.
    w->cbrMain().FindControl(controltype::Any, 251)->setChecked(true);
    w->setWindowState(Qt::WindowMaximized);
    EXPECT_EQ(w->lastWindowState(), 2);
    w->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(tray.shown);
    EXPECT_EQ(tray.lastTip, u"Velmor 4.0"_s);
    EXPECT_TRUE(w->isHidden());
    ASSERT_TRUE(tray.handler);
    tray.handler(TrayLeftButtonUp); // a single click does nothing
    EXPECT_TRUE(w->isHidden());
    tray.handler(TrayDoubleClick);
    EXPECT_FALSE(w->isHidden());
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(tray.shown);

    // Without a notification area the window is only minimised, never lost.
    tray.available = false;
    w->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(tray.shown);
    EXPECT_FALSE(w->isHidden());

    // "Wiederherstellen" from the icon's menu works while busy.
    tray.available = true;
    w->setWindowState(Qt::WindowNoState);
    w->setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(w->isHidden());
    w->DisableControls(false, true);
    CommandBar *menu = w->cbrMain().FindContextMenu(423);
    ASSERT_NE(menu, nullptr);
    ASSERT_GT(menu->ControlCount(), 0);
    menu->Control(1)->Execute();
    EXPECT_FALSE(w->isHidden());
    w->EnableControls();
    SetTrayIconBackend(before);
    w->cbrMain().FindControl(controltype::Any, 111)->setChecked(false);
    w->close();
}

TEST_F(FrmDupSearchTest, DarkModeColoursByTypeAndKeepsGroupRows)
{
    {
        // Standard mode touches nothing.
        auto w = makeWindow();
        EXPECT_EQ(w->grid().levelSettings(2).style.backColour, TreeListColour(0xffffff));
        w->close();
    }
    const bool dark = g_bDarkMode;
    const quint32 back = g_BackColor, text = g_TextColor, face = g_FaceColor, frame = g_FrameColor;
    g_bDarkMode = true;
    g_BackColor = 0x202020;
    g_TextColor = 0xe0e0e0;
    g_FaceColor = 0x404040;
    g_FrameColor = 0x606060;
    auto w = makeWindow();
    const TreeListColour groupBack = w->grid().levelSettings(1).style.backColour;
    EXPECT_EQ(w->grid().levelSettings(0).style.backColour, 0x202020);
    EXPECT_EQ(w->grid().levelSettings(2).style.textColour, 0xe0e0e0);
    EXPECT_NE(groupBack, 0x202020);
    EXPECT_EQ(w->grid().gridBackColour, 0x202020);
    // The file rows the search adds carry the same colours.
    EXPECT_EQ(w->searchRun().m_Settings.g_ListBackColor, 0x202020);
    EXPECT_EQ(w->searchRun().m_Settings.g_ListTextColor, 0xe0e0e0);
    // The log view gets the background, not the text colour.
    EXPECT_EQ(w->rtfLog->palette().color(QPalette::Base), QColor(0x20, 0x20, 0x20));
    EXPECT_NE(w->rtfLog->palette().color(QPalette::Text), QColor(0xe0, 0xe0, 0xe0));
    for (krFrame *f : w->findChildren<krFrame *>()) {
        EXPECT_EQ(f->BackColor(), 0x202020u) << f->objectName().toStdString();
        EXPECT_EQ(f->FrameColor(), 0x606060u);
        EXPECT_EQ(f->TextColor(), 0xe0e0e0u);
    }
    EXPECT_EQ(w->txtCloseWindow->property("BackColor").toLongLong(), 0x202020);
    g_bDarkMode = dark;
    g_BackColor = back;
    g_TextColor = text;
    g_FaceColor = face;
    g_FrameColor = frame;
    w->close();
}

TEST_F(FrmDupSearchTest, ToolbarLayoutComesBackAndADamagedFileRestoresNothing)
{
    {
        auto w = makeWindow();
        QToolBar *bar = w->cbrMainView().toolBarOf(w->cbrMain().Item(3));
        ASSERT_NE(bar, nullptr);
        EXPECT_FALSE(bar->isHidden());
        w->cbrMain().Item(3)->setVisible(false);
        EXPECT_TRUE(w->close());
    }
    {
        auto w = makeWindow();
        EXPECT_FALSE(w->cbrMain().Item(3)->Visible());
        EXPECT_FALSE(w->cbrMain().FindControl(controltype::Any, 136)->Checked());
        EXPECT_TRUE(w->cbrMain().FindControl(controltype::Any, 131)->Checked());
        w->close();
    }
    for (const QByteArray &junk : { QByteArray("garbage"), QByteArray(), QByteArray(4096, '\xff') }) {
        QFile f(dataFile(u"Toolbar4.bin"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(junk);
        f.close();
        auto w = makeWindow();
        EXPECT_TRUE(w->cbrMain().Item(3)->Visible());
        EXPECT_TRUE(w->cbrMain().FindControl(controltype::Any, 136)->Checked());
        w->cbrMain().FindControl(controltype::Any, 111)->setChecked(false);
        w->close();
    }
}

TEST_F(FrmDupSearchTest, PanelsFollowTheClientAreaAndTheInfoPanelItsWidth)
{
    auto w = makeWindow();
    w->resize(1000, 700);
    w->show();
    w->DisableControls(true, true);
    QCoreApplication::processEvents();
    const QRect before = w->splMain->geometry();
    EXPECT_EQ(w->splInfo->geometry(), before);
    EXPECT_EQ(w->fraLoadSearch->geometry(), before);
    // Hidden toolbars give the grid their room at once; the panels follow.
    w->cbrMain().FindControl(controltype::Any, 122)->setChecked(true);
    w->router().Toolbar_HideAll();
    QCoreApplication::processEvents();
    EXPECT_GT(w->splMain->height(), before.height());
    EXPECT_EQ(w->splInfo->geometry(), w->splMain->geometry());
    EXPECT_EQ(w->fraLoadSearch->geometry(), w->splMain->geometry());

    // Wider than its design: the info panel 32 pixels narrower than its
    // container; narrower: the design width, scrolled.
    const int design = w->picInfo->sizeHint().width();
    w->resize(design + 300, 700);
    QCoreApplication::processEvents();
    w->splInfo_AfterResize();
    EXPECT_EQ(w->picInfo->width(), w->scInfo->width() - 32);
    w->resize(qMax(200, design / 2), 700);
    QCoreApplication::processEvents();
    w->splInfo_AfterResize();
    EXPECT_EQ(w->picInfo->width(), design);
    w->EnableControls();
    w->cbrMain().FindControl(controltype::Any, 111)->setChecked(false);
    w->close();
}

TEST_F(FrmDupSearchTest, ADamagedSettingsFileOpensWithDefaultsAndNoDialogs)
{
    QFile ini(g_IniFile);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(
        QByteArray("\xff\xfe[Optionen]\r\nSelectionMode=9\r\nBeendenBestaetigen=yes\r\n\x00\x01\x02", 45));
    ini.write(QByteArray(300, '\xee'));
    ini.close();
    addDuplicates(2);
    ScriptedMsgBox boxes({ IDNO });
    auto w = makeWindow();
    runFirstActivation(*w);
    ASSERT_FALSE(w->isClosed());
    EXPECT_EQ(w->state().SelectionMode, 0);
    EXPECT_TRUE(w->cbrMain().FindControl(controltype::Any, 81)->Checked());
    EXPECT_TRUE(w->close());
    EXPECT_LE(boxes.count(), 1); // at most the save question
}

TEST_F(FrmDupSearchTest, ASavedResultLoadsInTheFirstActivation)
{
    addDuplicates(3);
    {
        ScriptedMsgBox boxes;
        auto w = makeWindow();
        runFirstActivation(*w);
        w->setReportFileName(u"three.vsr4a"_s);
        ASSERT_TRUE(w->savedResults().Report_Save(false, false))
            << w->savedResults().lastError().toStdString();
        EXPECT_TRUE(w->close());
        EXPECT_EQ(boxes.count(), 0); // saved just now
    }
    main.calls.clear();
    main.laden = true;
    ScriptedMsgBox boxes({ IDNO });
    auto w = makeWindow();
    w->setReportFileName(u"three.vsr4a"_s);
    runFirstActivation(*w);
    ASSERT_FALSE(w->isClosed());
    EXPECT_EQ(w->grid().rowCount(), 1 + 3 * 3);
    EXPECT_EQ(w->counters().DupCount, 6);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(main.calls,
        (QStringList { u"Init_SearchResults"_s, u"SaveTmpLog"_s, u"showMainWindow"_s, u"GetDBinfo"_s }));
}

TEST_F(FrmDupSearchTest, ACloseWhileTheSearchStartsIsAStopRequest)
{
    addDuplicates(2);
    ScriptedMsgBox boxes({ IDNO, IDNO, IDNO });
    auto w = makeWindow();
    bool closedWhileStarting = false;
    main.onSaveTmpLog = [&] { closedWhileStarting = closedWhileStarting || w->isStarting(); };
    w->show();
    // Queued behind the first activation: it arrives at the search's first pump.
    bool requested = false;
    QTimer::singleShot(0, w.get(), [&] {
        requested = w->isStarting();
        w->close();
    });
    ASSERT_TRUE(test::RunFirstActivation(*w));
    EXPECT_TRUE(requested);
    // The stop outlived the lock the search takes at its start.
    EXPECT_EQ(w->searchRun().stopReason().load(), qint32(StopReasonUser));
    // The close sequence ran at most once, never inside the search.
    EXPECT_FALSE(closedWhileStarting);
    EXPECT_LE(main.calls.count(u"SaveTmpLog"_s), 1);
    if (!w->isClosed()) {
        w->cbrMain().FindControl(controltype::Any, 111)->setChecked(false);
        EXPECT_TRUE(w->close());
    }
    EXPECT_EQ(main.calls.count(u"SaveTmpLog"_s), 1);
}

TEST_F(FrmDupSearchTest, WithoutInstalledWindowsTheWindowSearchesWithoutPreview)
{
    SetResultWindowFactories({});
    addDuplicates(1);
    ScriptedMsgBox boxes({ IDNO });
    auto w = makeWindow();
    EXPECT_EQ(w->companions().previewWindow(), nullptr);
    runFirstActivation(*w);
    ASSERT_FALSE(w->isClosed());
    EXPECT_GT(w->grid().rowCount(), 1);
    // The file manager's command finds no file manager: the window stays.
    w->companions().showFileManager(QString());
    EXPECT_EQ(w->companions().fileManager(), nullptr);
    EXPECT_TRUE(w->isVisible());
    w->cbrMain().FindControl(controltype::Any, 111)->setChecked(false);
    EXPECT_TRUE(w->close());
}

TEST_F(FrmDupSearchTest, AWindowShownInsideAPumpSearchesWhenThePumpIsOver)
{
    addDuplicates(1);
    ScriptedMsgBox boxes({ IDNO });
    auto w = makeWindow();
    bool activatedInside = true;
    EventPump::setPump([&](QEventLoop::ProcessEventsFlags flags, int) {
        w->show();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(flags);
        activatedInside = w->isActivated();
    });
    const auto restore = qScopeGuard([] { EventPump::setPump({}); });
    EXPECT_TRUE(EventPump::doEventsNow());
    EXPECT_FALSE(activatedInside);
    EventPump::setPump({});
    runFirstActivation(*w);
    ASSERT_FALSE(w->isClosed());
    EXPECT_GT(w->grid().rowCount(), 1);
    w->cbrMain().FindControl(controltype::Any, 111)->setChecked(false);
    EXPECT_TRUE(w->close());
}

TEST_F(FrmDupSearchTest, APreviewJoinsTheWindowAndIsResetAtTheClose)
{
    addDuplicates(1);
    test::FakePreview preview;
    auto w = makeWindow();
    w->setPreview(&preview);
    ScriptedMsgBox boxes({ IDNO });
    runFirstActivation(*w);
    ASSERT_FALSE(w->isClosed());
    // The first activation switched the pane on: the view shows rows in it.
    EXPECT_TRUE(w->cbrMain().FindControl(controltype::Any, 1)->Checked());
    EXPECT_TRUE(preview.isLoaded());
    const int resets = preview.resets;
    EXPECT_TRUE(w->close());
    EXPECT_GT(preview.resets, resets);
    // Docked, the preview's widget goes with the window; else it is ours.
    QPointer<QWidget> widget = preview.widget;
    w.reset();
    delete widget.data();
}

namespace {

// Builds the menu of every popup and context menu, as a person opening them all would.
void buildEveryMenu(frmDupSearch &w)
{
    CommandBars &bars = w.cbrMain();
    const std::function<void(CommandBar *)> walk = [&](CommandBar *bar) {
        for (qint32 i = 1; i <= bar->ControlCount(); ++i) {
            if (CommandBar *popup = bar->Control(i)->PopupBar()) {
                w.cbrMainView().menuOf(popup);
                walk(popup);
            }
        }
    };
    for (qint32 n = 1; n <= bars.Count(); ++n)
        walk(bars.Item(n));
    for (qint32 n = 1; n <= bars.ContextMenuCount(); ++n) {
        w.cbrMainView().menuOf(bars.ContextMenu(n));
        walk(bars.ContextMenu(n));
    }
}

} // namespace

TEST_F(FrmDupSearchTest, ResultWindowsOpenedAndClosedAgainAndAgainGoCleanly)
{
    addDuplicates(3);
    for (int round = 0; round < 5; ++round) {
        ScriptedMsgBox boxes({ IDNO });
        auto *w = new frmDupSearch(main, main.options);
        QPointer<frmDupSearch> alive(w);
        QObject::connect(w, &frmDupSearch::closed, w, [w] { w->deleteLater(); });
        w->resize(900, 600);
        w->show();
        runFirstActivation(*w);
        ASSERT_FALSE(w->isClosed()) << round;
        buildEveryMenu(*w);
        // Each menu of the menu bar opened and closed again, and a context menu.
        for (QAction *entry : w->menuBar()->actions()) {
            if (QMenu *menu = entry->menu()) {
                w->menuBar()->setActiveAction(entry);
                QCoreApplication::processEvents();
                menu->hide();
                QCoreApplication::processEvents();
            }
        }
        QTimer::singleShot(50, w, [] {
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        });
        if (CommandBar *context = w->cbrMain().ContextMenuCount() > 0 ? w->cbrMain().ContextMenu(1) : nullptr)
            context->ShowPopup(QPoint(100, 100));
        // A narrow window puts toolbar buttons into the overflow menus.
        w->resize(200, 600);
        QCoreApplication::processEvents();
        // The option changed in this window is stored by its close.
        w->cbrMain().FindControl(controltype::Any, 110)->setChecked(round % 2 == 0);
        ASSERT_TRUE(w->close()) << round;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_TRUE(alive.isNull()) << round;
        EXPECT_EQ(ini(u"Optionen"_s, u"LoeschenBestaetigen"_s), round % 2 == 0 ? u"-1"_s : u"0"_s) << round;
    }
}

// The load empties the search log (and writes its own lines to it); a log
// that is empty already keeps its file.
TEST_F(FrmDupSearchTest, LoadEmptiesTheSearchLogAndLeavesAnEmptyOneAsItIs)
{
    const QByteArray mark("\xFF\xFE", 2);
    const auto inodeOf = [](const QString &path) {
        struct stat st = {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const auto loadWith = [&](bool exists, const QByteArray &before) {
        QFile::remove(g_SearchLogFile);
        if (exists) {
            QFile f(g_SearchLogFile);
            if (f.open(QIODevice::WriteOnly))
                f.write(before);
        }
        const ino_t inode = inodeOf(g_SearchLogFile);
        auto w = makeWindow();
        QFile f(g_SearchLogFile);
        const QByteArray after = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        w->close();
        return std::make_pair(after, inodeOf(g_SearchLogFile) == inode);
    };
    // What a load leaves in a log it made itself.
    const QByteArray loaded = loadWith(false, {}).first;
    ASSERT_TRUE(loaded.startsWith(mark));
    const struct
    {
        const char *name;
        QByteArray before;
        bool keepsItsFile;
    } cases[] = {
        { "empty, as the start made it", mark, true },
        { "with lines of an earlier search", mark + QByteArray("a\0b\0", 4), false },
        { "the other byte order", QByteArray("\xFE\xFF", 2), false },
        { "no mark at all", QByteArray(), false },
    };
    for (const auto &c : cases) {
        const auto [after, kept] = loadWith(true, c.before);
        EXPECT_EQ(after, loaded) << c.name;
        EXPECT_EQ(kept, c.keepsItsFile) << c.name;
    }
}

// Ctrl+F brings the hidden find bar up with the focus in its box; there the arrows search down
// and up as the buttons do, and the focus stays in the box.
TEST_F(FrmDupSearchTest, TheFindKeyShowsTheFindBarAndTheArrowsSearchFromTheBox)
{
    addDuplicates(3);
    ScriptedMsgBox boxes({ IDNO });
    auto w = makeWindow();
    runFirstActivation(*w);
    ASSERT_FALSE(w->isClosed());
    w->activateWindow();
    for (int k = 0; k < 100 && !w->isActiveWindow(); ++k)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(w->isActiveWindow());
    CommandBarControl *box = w->cbrMain().FindControl(controltype::Edit, 50);
    ASSERT_NE(box, nullptr);
    auto *edit = qobject_cast<QLineEdit *>(
        qobject_cast<QWidgetAction *>(w->cbrMainView().actionOf(box))->defaultWidget());
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(box->Parent()->Visible()); // hidden until asked for
    w->tvwPL->setFocus();
    const auto press = [](QWidget *to, int key, Qt::KeyboardModifiers mods) {
        QKeyEvent down(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(to, &down);
    };
    press(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(box->Parent()->Visible());
    EXPECT_TRUE(edit->isVisibleTo(w.get()));
    EXPECT_EQ(QApplication::focusWidget(), edit);

    // Rows: the root, then each group's row and its files.
    TreeListModel &grid = w->grid();
    ASSERT_GE(grid.rowCount(), 4);
    box->setText(u".bin"_s);
    grid.setCurrentIndex(0);
    press(edit, Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(grid.currentIndex(), 2);
    press(edit, Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(grid.currentIndex(), 3);
    press(edit, Qt::Key_Up, Qt::NoModifier);
    EXPECT_EQ(grid.currentIndex(), 2);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_TRUE(w->close());
}

// A short busy spell (a group's thumbnails, an archive member) disables the grid, which drops the
// keyboard: the grid has it again when the window is enabled, and keeps it for the next key.
TEST_F(FrmDupSearchTest, TheGridHasTheKeyboardAgainAfterABusySpell)
{
    addDuplicates(3);
    ScriptedMsgBox boxes({ IDNO });
    auto w = makeWindow();
    runFirstActivation(*w);
    ASSERT_FALSE(w->isClosed());
    w->activateWindow();
    for (int k = 0; k < 100 && !w->isActiveWindow(); ++k)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(w->isActiveWindow());
    w->tvwPL->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w->tvwPL);
    w->DisableControls(false, false);
    EXPECT_NE(QApplication::focusWidget(), w->tvwPL);
    w->EnableControls();
    EXPECT_EQ(QApplication::focusWidget(), w->tvwPL);
    // Without the keyboard before, the grid does not take it.
    w->rtfLog->setFocus();
    QWidget *before = QApplication::focusWidget();
    w->DisableControls(false, false);
    w->EnableControls();
    EXPECT_EQ(QApplication::focusWidget(), before);
    EXPECT_TRUE(w->close());
}
