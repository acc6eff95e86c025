#include "main/window/frmmain.h"

#include "app/ui/translate.h"
#include "main/window/themes.h"
#include "platform/gui/olecolor.h"
#include "ui/runtime/treelist/treelistview.h"

#include "main/window/update/updatehooks.h"
#include "platform/compat/msgboxhook.h"
#include "search/checksumdb/checksumdatabase.h"
#include "platform/globals.h"
#include "platform/inifile.h"
#include "preview/previewpage.h"
#include "result/view/searchsetuptexts.h"
#include "tests/support/captionfit.h"
#include "tests/support/temptree.h"
#include "tests/support/testenv.h"
#include "ui/runtime/commandbars/commandbarsview.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/listboxw.h"
#include "ui/runtime/controls/listview.h"
#include "ui/runtime/controls/optionbuttonw.h"
#include "ui/runtime/controls/richtextbox.h"
#include "ui/runtime/controls/textboxw.h"
#include "platform/encoding/unicodefile.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QHelpEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QWindow>

#include <gtest/gtest.h>

using namespace velmor;

namespace {

QString U(const char *text)
{
    return QString::fromUtf8(text);
}

// A data folder of the test's own with an empty config4.ini.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_AppPath = g_DataPath = g_TempPath = g_LogPath = tree.path();
        tree.createDir("profile");
        g_IniFile = tree.path() + U("/config4.ini");
        CreateEmptyFileWithUnicodeHeader(g_IniFile);
        SetDefaultIniFile(g_IniFile);
        tree.createDir("db");
        SetDBDataPath(g_DataPath);
        g_SearchLogName = U("search.txt");
        tree.createFile("search.txt", "log");
        g_InstallMode = 0;
        g_bDarkMode = false;
        UpdateChecks().releaseOptionTicked = [] { return false; };
        UpdateChecks().betaOptionTicked = [] { return false; };
    }
    void TearDown() override
    {
        g_bDarkMode = false;
        g_ThemeIndex = 0;
        g_LanguageId = 0;
    }
    // realResults: the program's own result windows instead of a counter.
    std::unique_ptr<frmMain> open(const QStringList &args = {}, bool realResults = false)
    {
        auto w = std::make_unique<frmMain>();
        w->SetArguments(args);
        w->SetProgramStarter([this](const QString &program, const QStringList &a) {
            started << program + U(" ") + a.join(U(" "));
        });
        if (!realResults)
            w->SetResultWindowOpener([this](frmMain &m) { ++resultWindows, laden = m.m_bLADEN; });
        w->Form_Load();
        w->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return w;
    }
    test::TempTree tree;
    QStringList started;
    int resultWindows = 0;
    bool laden = true;
    ScriptedMsgBox boxes;
};

int IndexOf(const ExtensionListBox &box, const char *text)
{
    for (int i = 0; i < box.count(); ++i)
        if (box.itemText(i) == U(text))
            return i;
    return -1;
}

// -1 when the list lacks the extension, else its tick.
int Tick(frmMain &w, PreviewList list, const char *text)
{
    const ExtensionListBox &box = w.previewLists().box(list);
    const int i = IndexOf(box, text);
    return i < 0 ? -1 : box.ticked(i) ? 1 : 0;
}

// Right-clicks row of a page-5 list; the menu that opens is closed at once.
// Returns whether 701 and 702 were enabled while it showed ("" when none showed).
QString RightClick(frmMain &w, PreviewList list, int row)
{
    QListWidget *box = w.previewPage()->listBox(list);
    const QPoint at
        = row < 0 ? QPoint(5, box->viewport()->height() - 2) : box->visualItemRect(box->item(row)).center();
    QString seen;
    QTimer::singleShot(50, [&] {
        CommandBar *menu = w.cbrMenu().FindContextMenu(700);
        seen = QStringLiteral("%1 %2")
                   .arg(menu->FindControl(0, 701)->Enabled())
                   .arg(menu->FindControl(0, 702)->Enabled());
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    QTest::mousePress(box->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(box->viewport(), Qt::RightButton, {}, at);
    return seen;
}

// Grabs carry the scale they were made at: 96 or 192 dots per inch.
QString grabName(const char *name)
{
    return U(name) + (qgetenv("QT_SCALE_FACTOR") == "2" ? U("-192") : U("-96"));
}

} // namespace

TEST_F(MainWindowTest, LoadActivationAndCloseInOrder)
{
    auto w = open();
    EXPECT_EQ(w->steps(),
        (QStringList { U("InstallExceptionFilter"), U("frmSplash"), U("SetAppIcon"),
            U("RegisterVlcComponent"), U("SysImageList"), U("TranslateAllObjects"), U("Init_App_Title"),
            U("Init_Controls"), U("EinstellungenLaden"), U("Init_Commandbar"), U("Init_Dateivorschau"),
            U("Init_Toolbar_Drives"), U("ShowProperty"), U("Init_Fensterposition"),
            U("Folder_Add_SpecialDir"), U("Folder_Sort_List"), U("GetDBinfo"), U("Init_DarkMode"),
            U("UnloadSplash"), U("Activate"), U("Folder_Get_Drives"), U("Init_Kommandozeile"),
            U("DailyChecks") }));
    EXPECT_TRUE(w->windowTitle().startsWith(U("Velmor ")));
    EXPECT_EQ(w->centralWidget(), w->pages());
    // Hidden and shown again by a result window: nothing of the activation runs again.
    w->hide();
    ASSERT_TRUE(w->quickStartWindow());
    EXPECT_FALSE(w->quickStartWindow()->isVisible());
    w->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->steps().count(U("Activate")), 1);
    EXPECT_TRUE(w->quickStartWindow()->isVisible());
    EXPECT_EQ(w->quickStartWindow()->windowTitle(), U("Schnellstarthilfe"));

    // Closing the bar's window by hand hides bar 3 for the next start.
    w->quickStartWindow()->close();
    EXPECT_FALSE(w->cbrMenu().Item(3)->Visible());
    const qsizetype before = w->steps().size();
    w->m_bAppNeuStarten = true;
    w->close();
    EXPECT_EQ(w->steps().mid(before),
        (QStringList { U("Save_Form_Position"), U("EinstellungenSpeichern"), U("DeleteSearchLog"),
            U("RemoveExceptionFilter"), U("FreeNameLocalLibrary"), U("xReleaseAppMutex"), U("Restart") }));
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started[0].endsWith(U(" -RESTART")));
    EXPECT_FALSE(QFile::exists(tree.path() + U("/search.txt")));
    EXPECT_EQ(ProfileGetItemWide(U("Start"), U("ShowWizard"), QString(), g_IniFile), U("0"));
    EXPECT_FALSE(ProfileGetItemWide(U("WindowPos"), U("frmMain_Init"), QString(), g_IniFile).isEmpty());
}

// Whose transient the quick-start window is at the moment it shows, and whether that window is
// on the screen then: a window manager keeps it above the main window only when it knows both
// when it maps the window.
struct TransientAtShow : QObject
{
    QList<QWindow *> seen;
    QList<bool> mainExposed;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && w && w->objectName() == U("QuickStartBar")) {
            QWindow *parent = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
            seen << parent;
            mainExposed << (parent && parent->isExposed());
        }
        return false;
    }
};

TEST_F(MainWindowTest, TheQuickStartWindowShowsAsTheMainWindowsTransient)
{
    TransientAtShow watch;
    qApp->installEventFilter(&watch);
    {
        auto w = open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->quickStartWindow()->isVisible(); }));
        ASSERT_EQ(watch.seen.size(), 1);
        EXPECT_EQ(watch.seen[0], w->windowHandle());
        EXPECT_TRUE(watch.mainExposed[0]);
        // Shown again after a result window.
        w->hide();
        w->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->quickStartWindow()->isVisible(); }));
        ASSERT_EQ(watch.seen.size(), 2);
        EXPECT_TRUE(watch.mainExposed[1]);
    }
    // Hidden at the start and shown later from the menu.
    watch.seen.clear();
    ProfileWriteItemWide(U("Start"), U("ShowWizard"), U("0"), g_IniFile);
    auto w = open();
    EXPECT_TRUE(watch.seen.isEmpty());
    w->cbrMenu().Item(3)->setVisible(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->quickStartWindow()->isVisible(); }));
    qApp->removeEventFilter(&watch);
    ASSERT_EQ(watch.seen.size(), 1);
    EXPECT_EQ(watch.seen[0], w->windowHandle());
    EXPECT_TRUE(watch.mainExposed[0]);
    EXPECT_TRUE(w->quickStartWindow()->isVisible());
}

TEST_F(MainWindowTest, AResultWindowsCloseStoresTheMainWindowsSettings)
{
    auto w = open({}, true);
    ASSERT_TRUE(ProfileGetItemWide(U("DupVerz"), U("CheckNewVersion"), QString(), g_IniFile).isEmpty());
    w->chkPrgStartVersionPruefen->setValue(1);
    w->ShowNewResultWindow();
    QPointer<QWidget> result;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == U("frmDupSearch"))
            result = top;
    ASSERT_TRUE(result);
    // A search without a source folder closes its window from the start.
    for (QDeadlineTimer deadline(20000); result && !deadline.hasExpired();) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_FALSE(result);
    // Stored while the main window is still open: a fault at its end loses nothing.
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ProfileGetItemWide(U("DupVerz"), U("CheckNewVersion"), QString(), g_IniFile), U("1"));
    EXPECT_FALSE(ProfileGetItemWide(U("WindowPos"), U("frmMain_Init"), QString(), g_IniFile).isEmpty());
}

TEST_F(MainWindowTest, ASearchStartStoresTheSettingsAndAHiddenWindowKeepsItsPlace)
{
    auto w = open({}, true);
    ASSERT_TRUE(w->isVisible());
    w->chkPrgStartVersionPruefen->setValue(1);
    w->HideMainWindow();
    ASSERT_FALSE(w->isVisible());
    // Stored as the search starts: a crash during it loses nothing.
    EXPECT_EQ(ProfileGetItemWide(U("DupVerz"), U("CheckNewVersion"), QString(), g_IniFile), U("1"));
    const QString right = ProfileGetItemWide(U("WindowPos"), U("frmMain_Right"), QString(), g_IniFile);
    const QString bottom = ProfileGetItemWide(U("WindowPos"), U("frmMain_Bottom"), QString(), g_IniFile);
    ASSERT_FALSE(right.isEmpty());
    // A save while hidden (a result window's close) stores the options, not a placement without a frame.
    ProfileWriteItemWide(U("WindowPos"), U("frmMain_Right"), U("1"), g_IniFile, true, false);
    w->chkPrgStartVersionPruefen->setValue(0);
    w->SaveSettings();
    EXPECT_EQ(ProfileGetItemWide(U("DupVerz"), U("CheckNewVersion"), QString(), g_IniFile), U("0"));
    EXPECT_EQ(ProfileGetItemWide(U("WindowPos"), U("frmMain_Right"), QString(), g_IniFile), U("1"));
    EXPECT_EQ(ProfileGetItemWide(U("WindowPos"), U("frmMain_Bottom"), QString(), g_IniFile), bottom);
}

TEST_F(MainWindowTest, ComingBackFromAResultWindowItAsksForTheSamePlace)
{
    auto w = open({}, true);
    ASSERT_TRUE(w->isVisible());
    const QPoint before = w->pos();
    // Unmapped and mapped again, a window that asks for no place is placed anew by the window manager.
    w->HideMainWindow();
    ASSERT_FALSE(w->isVisible());
    w->ShowNewResultWindow();
    // A search without a source folder closes its window from the start, and the main window comes back.
    for (QDeadlineTimer deadline(20000); !w->isVisible() && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->pos(), before);
    EXPECT_TRUE(w->testAttribute(Qt::WA_Moved));
}

TEST_F(MainWindowTest, StoredChoicesAtLoad)
{
    ProfileWriteItemWide(U("Start"), U("ShowWizard"), U("0"), g_IniFile);
    ProfileWriteItemWide(U("DupVerz"), U("ToolbarTheme"), U("21"), g_IniFile);
    ProfileWriteItemWide(U("DupVerz"), U("ColorMode"), U("1"), g_IniFile);
    ProfileWriteItemWide(U("DupVerz"), U("ToolbarThemeFontSize"), U("4"), g_IniFile);
    auto w = open();
    EXPECT_FALSE(w->cbrMenu().Item(3)->Visible());
    EXPECT_FALSE(w->quickStartWindow()->isVisible());
    EXPECT_EQ(g_ThemeIndex, 21);
    EXPECT_TRUE(g_bDarkMode);
    EXPECT_EQ(g_BackColor, 0x302D2Du);
    EXPECT_EQ(w->themeValue(), 16);
    EXPECT_EQ(w->cbrMenu().FontSize(), 12);
    // Box 6 (hardlinks) takes the dark theme's row colour.
    EXPECT_EQ(w->txtColorMode[6]->ForeColor(), 0xFF9933);
    w->close();
    EXPECT_EQ(ProfileGetItemWide(U("Start"), U("ShowWizard"), QString(), g_IniFile), U("0"));
    EXPECT_EQ(ProfileGetItemWide(U("DupVerz"), U("ColorMode"), QString(), g_IniFile), U("1"));
    EXPECT_EQ(ProfileGetItemWide(U("Optionen"), U("HardlinkTextColor"), QString(), g_IniFile),
        QString::number(0xFF9933));
}

// The load opens the checksum database; its figures are read when the
// database page is first shown.
TEST_F(MainWindowTest, TheDatabaseFiguresComeWhenTheirPageIsShown)
{
    QString error;
    ASSERT_TRUE(Create_Checksum_Database(error, true, false)) << error.toStdString();
    ReleaseDBChecksum();
    auto w = open();
    EXPECT_TRUE(DBChecksumOpen());
    EXPECT_EQ(w->pages()->lvwDBinfo->ListCount(), 0);
    w->m_OptionsNr = 11;
    w->ShowProperty();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->pages()->lvwDBinfo->isVisible());
    ASSERT_EQ(w->pages()->lvwDBinfo->ListCount(), 4);
    EXPECT_EQ(w->pages()->lvwDBinfo->ListItemAt(3)->SubItem(1), U("0"));
    w->close();
    ReleaseDBChecksum();
}

TEST_F(MainWindowTest, KeysAndPageCommands)
{
    auto w = open();
    EXPECT_TRUE(w->cbrMenu().FindControl(0, 5)->Checked());
    QWidget *focus = w->pages()->lvwSource;
    QTest::keyClick(focus, Qt::Key_F3);
    EXPECT_EQ(w->m_OptionsNr, 7);
    EXPECT_TRUE(w->cbrMenu().FindControl(0, 4)->Checked());
    EXPECT_FALSE(w->cbrMenu().FindControl(0, 5)->Checked());
    QTest::keyClick(focus, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(w->m_OptionsNr, 7);
    w->m_OptionsNr = 13;
    w->ShowProperty();
    EXPECT_EQ(w->m_OptionsNr, 0);
    EXPECT_TRUE(w->cbrMenu().FindControl(0, 5)->Checked());
    // Page 12 checks command 3; leaving it leaves 3 checked.
    w->m_OptionsNr = 12;
    w->ShowProperty();
    w->m_OptionsNr = 1;
    w->ShowProperty();
    EXPECT_TRUE(w->cbrMenu().FindControl(0, 3, false, true) == nullptr
        || w->cbrMenu().FindControl(0, 3, false, true)->Checked());
    // Ctrl+Alt+R hides the donation entry for good; Ctrl+Alt+B brings it back.
    QTest::keyClick(focus, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(w->cbrMenu().FindControl(0, 21)->Visible());
    EXPECT_EQ(ProfileGetItemWide(U("Donate"), U("DontShowButton"), QString(), g_IniFile), U("1"));
    QTest::keyClick(focus, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(w->cbrMenu().FindControl(0, 21)->Visible());
    // F4 is command 1: the start checks answer first (no source folder ticked).
    const qsizetype shown = boxes.count();
    QTest::keyClick(focus, Qt::Key_F4);
    EXPECT_EQ(boxes.count(), shown + 1);
    EXPECT_EQ(resultWindows, 0);
    w->close();
}

TEST_F(MainWindowTest, TheCloseShowsAPreparedPackageAndRunsNothing)
{
    auto w = open();
    QStringList shown;
    w->SetInstallerShower([&](const QString &path) { shown << path; });
    g_InstallMode = 1;
    g_InstallerPath = tree.path() + U("/update/Velmor_Update_4.5.3.tar.gz");
    w->close();
    g_InstallMode = 0;
    EXPECT_EQ(shown, QStringList { g_InstallerPath });
    EXPECT_TRUE(w->steps().contains(U("ShowInstaller")));
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(MainWindowTest, LaterPagesRegisterTheirProcedures)
{
    QStringList ran;
    const char *names[] = { "Init_Dateivorschau", "Plugin_Add_Ext", "Plugin_Reset_Ext" };
    for (const char *name : names)
        RegisterMainProcedure(U(name), [&ran, name](frmMain &, const QVariant &) { ran << U(name); });
    auto w = open();
    EXPECT_EQ(ran, (QStringList { U("Init_Dateivorschau") }));
    cbrMenu_Execute(w->cbrMenu().FindContextMenu(700)->FindControl(0, 701), w->cbrMenu(), *w);
    cbrMenu_Execute(w->cbrMenu().FindContextMenu(700)->FindControl(0, 703), w->cbrMenu(), *w);
    EXPECT_EQ(ran.mid(1), (QStringList { U("Plugin_Add_Ext"), U("Plugin_Reset_Ext") }));
    for (const char *name : names)
        RegisterMainProcedure(U(name), {});
    // The saved-results, profile and log pages answer their own names.
    w->settingsPages().rtfLog->setPlainText(U("line 1\nline 2"));
    EXPECT_EQ(w->logText(), U("line 1\nline 2"));
    const bool wraps = w->settingsPages().LogWraps();
    cbrMenu_Execute(w->cbrMenu().FindContextMenu(1100)->FindControl(0, 1102), w->cbrMenu(), *w);
    EXPECT_NE(w->settingsPages().LogWraps(), wraps);
    w->close();
}

TEST_F(MainWindowTest, ListCommandsReachTheSetupPages)
{
    auto w = open();
    w->m_OptionsNr = 2;
    w->ShowProperty();
    // 54 (deselect all folders): the source page first, then the pages' own action.
    SetupPages &p = *w->pages();
    QString d;
    p.Folder_Add_to_List(tree.path(), d, true, true, false, false, true);
    cbrMenu_Execute(w->cbrMenu().FindContextMenu(800)->FindControl(0, 54), w->cbrMenu(), *w);
    EXPECT_EQ(w->m_OptionsNr, 0);
    for (const SourceListRow &r : p.Sources().Rows())
        EXPECT_FALSE(r.ticked) << r.path.toStdString();
    w->close();
}

TEST_F(MainWindowTest, CommandLineStartsTheSearchAndSkipsTheDailyChecks)
{
    tree.createFile("photos/a.jpg", "x");
    auto w = open({ U("-s4"), U("-c1"), tree.path() + U("/photos") });
    EXPECT_EQ(resultWindows, 1);
    EXPECT_FALSE(laden);
    EXPECT_FALSE(w->steps().contains(U("DailyChecks")));
    EXPECT_EQ(w->pages()->cboContentCompare->ListIndex(), 1);
    EXPECT_EQ(w->pages()->Sources().Rows().size() >= 1, true);
    qint32 ticked = 0;
    for (const SourceListRow &r : w->pages()->Sources().Rows())
        ticked += r.ticked ? 1 : 0;
    EXPECT_EQ(ticked, 1);
    w->close();
}

TEST_F(MainWindowTest, GrabsOfPagesAndTheQuickStartBar)
{
    auto w = open();
    w->resize(1000, 700);
    QCoreApplication::processEvents();
    EXPECT_FALSE(test::saveGrab(w.get(), grabName("mainwindow-page0")).isEmpty());
    w->m_OptionsNr = 5;
    w->ShowProperty();
    QCoreApplication::processEvents();
    EXPECT_FALSE(test::saveGrab(w.get(), grabName("mainwindow-page5")).isEmpty());
    EXPECT_FALSE(test::saveGrab(w->quickStartWindow(), grabName("mainwindow-quickstart")).isEmpty());
    w->m_OptionsNr = 1;
    w->ShowProperty();
    w->cboTheme->setListIndex(21);
    w->optColorMode[1]->setValue(true);
    // The quick-start bar stays in its own window through the theme's new layout.
    ASSERT_TRUE(w->cbrMenuView()->toolBarOf(w->cbrMenu().Item(3)));
    EXPECT_EQ(w->cbrMenuView()->toolBarOf(w->cbrMenu().Item(3))->parentWidget(), w->quickStartWindow());
    QCoreApplication::processEvents();
    EXPECT_TRUE(g_bDarkMode);
    const QString path = test::saveGrab(w.get(), grabName("mainwindow-page1-dark-theme21"));
    EXPECT_CAPTIONS_FIT(w->findChild<QWidget *>(U("krFrame(10)")));
    EXPECT_CAPTIONS_FIT(w->findChild<QWidget *>(U("fraUpdateChecks")));
    EXPECT_CAPTIONS_FIT(w->quickStartWindow());
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    // The page's back colour is the dark theme's window colour (0x302D2D is BGR).
    const QColor page = w->pages()->picOptionen[1]->palette().color(QPalette::Window);
    EXPECT_EQ(page, QColor(0x2D, 0x2D, 0x30));
    // Back to the standard mode: painted white once.
    w->optColorMode[0]->setValue(true);
    EXPECT_FALSE(g_bDarkMode);
    EXPECT_EQ(w->pages()->picOptionen[1]->palette().color(QPalette::Window), QColor(Qt::white));
    w->close();
}

// Choosing the similar-pictures method draws its panel laid out at once: no
// control of it overlaps another before the window is resized.
TEST_F(MainWindowTest, TheSimilarPicturesPanelIsLaidOutWhenTheMethodIsChosen)
{
    auto w = open();
    w->resize(1000, 700);
    w->m_OptionsNr = 7;
    w->ShowProperty();
    QCoreApplication::processEvents();
    w->pages()->cboCompareMethod->setListIndex(2);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QString path = test::saveGrab(w.get(), grabName("mainwindow-page7-similar-pictures"));
    EXPECT_FALSE(path.isEmpty());
    auto *panel = w->findChild<QWidget *>(U("fraProp(4)"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_GE(panel->height(), panel->minimumSizeHint().height());
    QList<QWidget *> shown;
    for (QWidget *c : panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (c->isVisible())
            shown << c;
    ASSERT_GT(shown.size(), 5);
    for (int i = 0; i < shown.size(); ++i) {
        EXPECT_GE(shown[i]->height(), shown[i]->minimumSizeHint().height())
            << shown[i]->objectName().toStdString();
        for (int j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << shown[i]->objectName().toStdString() << " overlaps "
                << shown[j]->objectName().toStdString();
    }
    EXPECT_CAPTIONS_FIT(panel);
    w->close();
}

// The result window's title and saved header describe the search with the pages' texts.
TEST_F(MainWindowTest, TheResultWindowReadsTheSearchDescriptionFromThePages)
{
    auto w = open();
    const SearchSetupTexts *texts = w->resultLink().searchSetupTexts();
    ASSERT_NE(texts, nullptr);
    EXPECT_FALSE(texts->cboCompareMethod(2).isEmpty());
    EXPECT_EQ(texts->cboCompareMethod(2), w->pages()->cboCompareMethod->List(2));
    EXPECT_EQ(texts->chkSuchKriterien(3), w->pages()->chkSuchKriterien[3]->text());
    EXPECT_EQ(texts->txtSimilarPicsMatchPercent(), U("91"));
    w->close();
}

// The source list shows a short folder whole, and so does a long one where the
// window has room; every text on the main window's pages fits.
TEST_F(MainWindowTest, SourceFoldersAndThePagesTextsShowWhole)
{
    tree.createDir("ab");
    tree.createDir("Fotos vom Sommerurlaub 2026 am Meer");
    auto w = open();
    w->resize(1000, 700);
    SetupPages &p = *w->pages();
    QString d;
    p.Folder_Add_to_List(tree.path() + U("/ab"), d, true, true, false, false, true);
    p.Folder_Add_to_List(
        tree.path() + U("/Fotos vom Sommerurlaub 2026 am Meer"), d, true, true, false, false, true);
    w->m_OptionsNr = 0;
    w->ShowProperty();
    QCoreApplication::processEvents();
    EXPECT_FALSE(test::saveGrab(w.get(), grabName("mainwindow-sources")).isEmpty());
    EXPECT_TEXTS_FIT(p.lvwSource);
    EXPECT_CAPTIONS_FIT(w.get());
    EXPECT_TEXTS_FIT(w.get());
    for (qint32 page = 1; page < 13; ++page) {
        w->m_OptionsNr = page;
        w->ShowProperty();
        QCoreApplication::processEvents();
        SCOPED_TRACE(page);
        test::saveGrab(w.get(), grabName(("mainwindow-texts-page" + std::to_string(page)).c_str()));
        EXPECT_TEXTS_FIT(w.get());
    }
    w->close();
}

TEST_F(MainWindowTest, PageFiveHoldsTheFirstStartListsAndTheUsersTicks)
{
    auto w = open();
    ASSERT_TRUE(w->previewPage());
    EXPECT_EQ(w->previewPage()->parentWidget(), w->pages()->picOptionen[5]);
    // The first start's state: later fillers took the shared extensions over.
    EXPECT_EQ(Tick(*w, PreviewList::Pictures, "jpg"), 0);
    EXPECT_EQ(Tick(*w, PreviewList::Browser, "jpg"), 1);
    EXPECT_EQ(Tick(*w, PreviewList::Browser, "txt"), 0);
    EXPECT_EQ(Tick(*w, PreviewList::Text, "txt"), 1);
    EXPECT_EQ(Tick(*w, PreviewList::WMP, "mp3"), 1);
    EXPECT_EQ(Tick(*w, PreviewList::VLC, "mp3"), 0);
    EXPECT_EQ(w->previewPage()->listBox(PreviewList::Pictures)->count(), 52);
    EXPECT_EQ(w->previewPage()->listBox(PreviewList::VLC)->count(), 108);
    for (const char *key : { "Update15", "First", "FirstWMP", "FirstVLC" })
        EXPECT_EQ(ProfileGetItemWide(U("Start"), U(key), U("?"), g_IniFile), U("0")) << key;
    EXPECT_EQ(ProfileGetItemWide(U("Start"), U("FirstPIC"), U("?"), g_IniFile), U("1"));
    // Update15 also brought the standard folder filters in exclusive mode.
    EXPECT_GT(w->pages()->FolderFilterRows().Count(), 0);
    EXPECT_TRUE(w->pages()->optOrdnerInkEx[1]->Value());

    // Space on a VLC item ticks it as the user: the WMP list lets mp3 go.
    w->m_OptionsNr = 5;
    w->ShowProperty();
    QListWidget *vlc = w->previewPage()->listBox(PreviewList::VLC);
    vlc->setCurrentRow(IndexOf(w->previewLists().box(PreviewList::VLC), "mp3"));
    vlc->setFocus();
    QTest::keyClick(vlc, Qt::Key_Space);
    EXPECT_EQ(Tick(*w, PreviewList::VLC, "mp3"), 1);
    EXPECT_EQ(Tick(*w, PreviewList::WMP, "mp3"), 0);
    QListWidget *wmp = w->previewPage()->listBox(PreviewList::WMP);
    EXPECT_EQ(
        wmp->item(IndexOf(w->previewLists().box(PreviewList::WMP), "mp3"))->checkState(), Qt::Unchecked);
    // An untick by the user hands nothing back.
    QTest::keyClick(vlc, Qt::Key_Space);
    EXPECT_EQ(Tick(*w, PreviewList::VLC, "mp3"), 0);
    EXPECT_EQ(Tick(*w, PreviewList::WMP, "mp3"), 0);
    w->close();
}

TEST_F(MainWindowTest, PageFiveMenuCommandsAndTheSettingsRoundTrip)
{
    auto w = open();
    w->m_OptionsNr = 5;
    w->ShowProperty();
    QStringList answers { U("  Foo "), U("PNG"), U("") };
    QStringList prompts;
    w->SetInputBox([&](const QString &prompt, const QString &title) {
        prompts << title + U(": ") + prompt;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    });
    CommandBar *menu = w->cbrMenu().FindContextMenu(700);
    const auto run = [&](qint32 id) { cbrMenu_Execute(menu->FindControl(0, id), w->cbrMenu(), *w); };

    // The picture list's menu has Add and Remove off for that opening only.
    EXPECT_EQ(RightClick(*w, PreviewList::Pictures, 0), U("0 0"));
    EXPECT_TRUE(menu->FindControl(0, 701)->Enabled() && menu->FindControl(0, 702)->Enabled());
    EXPECT_EQ(w->previewPage()->m_PluginListContext, PreviewList::Pictures);
    EXPECT_EQ(RightClick(*w, PreviewList::Text, -1), U("1 0")); // below the last item
    EXPECT_EQ(RightClick(*w, PreviewList::Text, 0), U("1 1"));
    EXPECT_EQ(w->previewPage()->m_PluginListContext, PreviewList::Text);

    // 701 asks and adds trimmed, ticked; an extension another list holds ticked moves here.
    const int textCount = w->previewLists().box(PreviewList::Text).count();
    run(701);
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts[0], U("Dateiendung hinzufügen: Hinweis: Dateiendung ohne Punkt eingeben."));
    EXPECT_EQ(Tick(*w, PreviewList::Text, "Foo"), 1);
    run(701);
    EXPECT_EQ(Tick(*w, PreviewList::Text, "PNG"), 1);
    EXPECT_EQ(Tick(*w, PreviewList::Browser, "png"), 0);
    run(701); // a cancel changes nothing
    EXPECT_EQ(w->previewLists().box(PreviewList::Text).count(), textCount + 2);
    QListWidget *text = w->previewPage()->listBox(PreviewList::Text);
    EXPECT_EQ(text->count(), textCount + 2);

    // 702 removes the selected item only.
    text->setCurrentRow(IndexOf(w->previewLists().box(PreviewList::Text), "log"));
    run(702);
    EXPECT_EQ(Tick(*w, PreviewList::Text, "log"), -1);
    EXPECT_EQ(text->count(), textCount + 1);

    // The settings keep the changed list and its ticks, read back without handing over.
    ASSERT_EQ(w->settings().EinstellungenSpeichern(g_IniFile), QString());
    w->previewLists().fillDefaults(PreviewList::Text);
    w->previewPage()->refresh();
    EXPECT_EQ(Tick(*w, PreviewList::Text, "Foo"), -1);
    w->settings().EinstellungenLaden(g_IniFile, true, true, false);
    EXPECT_EQ(Tick(*w, PreviewList::Text, "Foo"), 1);
    EXPECT_EQ(Tick(*w, PreviewList::Text, "log"), -1);
    EXPECT_EQ(Tick(*w, PreviewList::Browser, "png"), 0);
    EXPECT_EQ(text->count(), textCount + 1);
    EXPECT_EQ(text->findItems(U("Foo"), Qt::MatchExactly).size(), 1);
    w->close();

    // The next start fills nothing: the lists are as the close stored them.
    auto again = open();
    EXPECT_EQ(Tick(*again, PreviewList::Text, "Foo"), 1);
    EXPECT_EQ(Tick(*again, PreviewList::Text, "PNG"), 1);
    EXPECT_EQ(Tick(*again, PreviewList::Browser, "png"), 0);
    EXPECT_EQ(Tick(*again, PreviewList::Text, "log"), -1);

    // Tick-all on the VLC list hands the shared extensions to VLC; reset refills.
    EXPECT_EQ(RightClick(*again, PreviewList::VLC, 0), U("1 1"));
    cbrMenu_Execute(again->cbrMenu().FindContextMenu(700)->FindControl(0, 704), again->cbrMenu(), *again);
    EXPECT_EQ(Tick(*again, PreviewList::WMP, "mp3"), 0);
    EXPECT_EQ(Tick(*again, PreviewList::WMP, "wav"), 0);
    EXPECT_EQ(Tick(*again, PreviewList::WMP, "midi"), 1);
    cbrMenu_Execute(again->cbrMenu().FindContextMenu(700)->FindControl(0, 705), again->cbrMenu(), *again);
    EXPECT_EQ(Tick(*again, PreviewList::VLC, "mp3"), 0);
    EXPECT_EQ(RightClick(*again, PreviewList::Text, 0), U("1 1"));
    cbrMenu_Execute(again->cbrMenu().FindContextMenu(700)->FindControl(0, 703), again->cbrMenu(), *again);
    EXPECT_EQ(Tick(*again, PreviewList::Text, "Foo"), -1);
    EXPECT_EQ(Tick(*again, PreviewList::Text, "log"), 1);
    again->close();
}

TEST_F(MainWindowTest, AnotherWindowsBarsAndGridTipsFollowTheColourSetting)
{
    auto w = open();
    QMainWindow other;
    CommandBars bars;
    CommandBarsView view(&bars, &other);
    CommandBar *bar = bars.Add(U("Datei"));
    bar->Add(controltype::Button, 1, U("Eins"));
    other.show();
    QColor before;
    for (qint32 index : { 21, 0 }) {
        w->cboTheme->setListIndex(index);
        w->Change_Theme(bars);
        EXPECT_EQ(bars.Theme(), CommandBarThemeOf(index).value);
        const QColor back = view.toolBarOf(bar)->palette().color(QPalette::Window);
        EXPECT_EQ(back, OleColorToQColor(ThemeColorsOf(index).back)) << index;
        EXPECT_EQ(other.menuBar()->palette().color(QPalette::WindowText),
            OleColorToQColor(ThemeColorsOf(index).text));
        EXPECT_NE(back, before);
        before = back;
    }

    // The grid's own cell tooltips show in the program's tooltip colours.
    TreeListModel grid;
    grid.setColumnCount(1);
    grid.addRow(U("bild.jpg"));
    TreeListView list(&grid);
    QObject::connect(
        &list, &TreeListView::ShowTooltip, &list, [](int, int, QString &text) { text = U("Tipp"); });
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QPoint at = list.itemRect(0, 0).center();
    QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list.viewport(), &help);
    QWidget *tip = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->objectName() == U("qtooltip_label") && t->isVisible())
            tip = t;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->palette().color(QPalette::ToolTipBase), QColor(246, 247, 250));
    EXPECT_EQ(tip->palette().color(QPalette::ToolTipText), QColor(141, 87, 116));
    QToolTip::hideText();
    w->close();
}
