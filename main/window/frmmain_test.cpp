#include "main/window/frmmain.h"
#include "tests/support/loggedwarnings.h"

#include "app/ui/translate.h"
#include "main/window/maincommandbars.h"
#include "main/window/themes.h"
#include "platform/gui/olecolor.h"
#include "ui/runtime/treelist/treelistview.h"

#include "main/window/update/updatehooks.h"
#include "platform/compat/msgboxhook.h"
#include "search/checksumdb/checksumdatabase.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "platform/desktop/shellhandler.h"
#include "main/setup/pages/previewpage.h"
#include "result/view/searchsetuptexts.h"
#include "tests/support/captionfit.h"
#include "tests/support/temptree.h"
#include "tests/support/ui/toolkit/recordingshell.h"
#include "tests/support/main/window/programfolder.h"
#include "tests/support/testenv.h"
#include "ui/runtime/commandbars/commandbarsview.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/listboxw.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/listview.h"
#include "ui/runtime/controls/optionbuttonw.h"
#include "ui/runtime/controls/richtextbox.h"
#include "ui/runtime/controls/textboxw.h"
#include "platform/encoding/unicodefile.h"

#include <QApplication>
#include <QClipboard>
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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// A data folder of the test's own with an empty config4.ini.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::UseAsProgramFolder(tree);
        g_bDarkMode = false;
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
        if (boxesSeen)
            w->SetBoxesSeen(*boxesSeen);
        w->SetProgramStarter([this](const QString &program, const QStringList &a) {
            started << program + u" "_s + a.join(u" "_s);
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
    std::optional<bool> boxesSeen;
    ScriptedMsgBox boxes;
};

// What the program writes to stderr while it lives.
class StderrCapture
{
public:
    explicit StderrCapture(const QString &file)
        : m_file(file)
    {
        std::fflush(stderr);
        m_saved = ::dup(2);
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrCapture() { take(); }
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;
    QString take()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, 2);
            ::close(m_saved);
            m_saved = -1;
        }
        QFile f(m_file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QString m_file;
    int m_saved = -1;
};

QString ReadUtf16(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xff\xfe"))
        bytes.remove(0, 2);
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
}

int IndexOf(const ExtensionListBox &box, const char *text)
{
    for (int i = 0; i < box.count(); ++i)
        if (box.itemText(i) == QString::fromUtf8(text))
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
        seen = u"%1 %2"_s.arg(menu->FindControl(0, 701)->Enabled()).arg(menu->FindControl(0, 702)->Enabled());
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
    return QString::fromUtf8(name) + (qgetenv("QT_SCALE_FACTOR") == "2" ? u"-192"_s : u"-96"_s);
}

} // namespace

TEST_F(MainWindowTest, LoadActivationAndCloseInOrder)
{
    auto w = open();
    EXPECT_EQ(w->steps(),
        (QStringList { u"InstallExceptionFilter"_s, u"frmSplash"_s, u"SetAppIcon"_s,
            u"RegisterVlcComponent"_s, u"SysImageList"_s, u"TranslateAllObjects"_s, u"Init_App_Title"_s,
            u"Init_Controls"_s, u"EinstellungenLaden"_s, u"Init_Commandbar"_s, u"Init_Dateivorschau"_s,
            u"Init_Toolbar_Drives"_s, u"ShowProperty"_s, u"Init_Fensterposition"_s,
            u"Folder_Add_SpecialDir"_s, u"Folder_Sort_List"_s, u"GetDBinfo"_s, u"Init_DarkMode"_s,
            u"UnloadSplash"_s, u"Activate"_s, u"Folder_Get_Drives"_s, u"Init_Kommandozeile"_s,
            u"DailyChecks"_s }));
    EXPECT_TRUE(w->windowTitle().startsWith(u"Velmor "_s));
    EXPECT_EQ(w->centralWidget(), w->pages());
    // Hidden and shown again by a result window: nothing of the activation runs again.
    w->hide();
    ASSERT_TRUE(w->quickStartWindow());
    EXPECT_FALSE(w->quickStartWindow()->isVisible());
    w->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->steps().count(u"Activate"_s), 1);
    EXPECT_TRUE(w->quickStartWindow()->isVisible());
    EXPECT_EQ(w->quickStartWindow()->windowTitle(), u"Schnellstarthilfe"_s);

    // Closing the bar's window by hand hides bar 3 for the next start.
    w->quickStartWindow()->close();
    EXPECT_FALSE(w->cbrMenu().Item(3)->Visible());
    const qsizetype before = w->steps().size();
    w->m_bAppNeuStarten = true;
    w->close();
    EXPECT_EQ(w->steps().mid(before),
        (QStringList { u"Save_Form_Position"_s, u"EinstellungenSpeichern"_s, u"DeleteSearchLog"_s,
            u"RemoveExceptionFilter"_s, u"FreeNameLocalLibrary"_s, u"xReleaseAppMutex"_s, u"Restart"_s }));
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started[0].endsWith(u" -RESTART"_s));
    EXPECT_FALSE(QFile::exists(tree.path() + u"/search.txt"_s));
    EXPECT_EQ(ProfileGetItemWide(u"Start"_s, u"ShowWizard"_s, QString(), g_IniFile), u"0"_s);
    EXPECT_FALSE(ProfileGetItemWide(u"WindowPos"_s, u"frmMain_Init"_s, QString(), g_IniFile).isEmpty());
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
        if (event->type() == QEvent::Show && w && w->objectName() == u"QuickStartBar"_s) {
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
    ProfileWriteItemWide(u"Start"_s, u"ShowWizard"_s, u"0"_s, g_IniFile);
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
    ASSERT_TRUE(ProfileGetItemWide(u"DupVerz"_s, u"CheckNewVersion"_s, QString(), g_IniFile).isEmpty());
    w->chkPrgStartVersionPruefen->setValue(1);
    w->ShowNewResultWindow();
    QPointer<QWidget> result;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == u"frmDupSearch"_s)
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
    EXPECT_EQ(ProfileGetItemWide(u"DupVerz"_s, u"CheckNewVersion"_s, QString(), g_IniFile), u"1"_s);
    EXPECT_FALSE(ProfileGetItemWide(u"WindowPos"_s, u"frmMain_Init"_s, QString(), g_IniFile).isEmpty());
}

TEST_F(MainWindowTest, ASearchStartStoresTheSettingsAndAHiddenWindowKeepsItsPlace)
{
    auto w = open({}, true);
    ASSERT_TRUE(w->isVisible());
    w->chkPrgStartVersionPruefen->setValue(1);
    w->HideMainWindow();
    ASSERT_FALSE(w->isVisible());
    // Stored as the search starts: a crash during it loses nothing.
    EXPECT_EQ(ProfileGetItemWide(u"DupVerz"_s, u"CheckNewVersion"_s, QString(), g_IniFile), u"1"_s);
    const QString right = ProfileGetItemWide(u"WindowPos"_s, u"frmMain_Right"_s, QString(), g_IniFile);
    const QString bottom = ProfileGetItemWide(u"WindowPos"_s, u"frmMain_Bottom"_s, QString(), g_IniFile);
    ASSERT_FALSE(right.isEmpty());
    // A save while hidden (a result window's close) stores the options, not a placement without a frame.
    ProfileWriteItemWide(u"WindowPos"_s, u"frmMain_Right"_s, u"1"_s, g_IniFile, true, false);
    w->chkPrgStartVersionPruefen->setValue(0);
    w->SaveSettings();
    EXPECT_EQ(ProfileGetItemWide(u"DupVerz"_s, u"CheckNewVersion"_s, QString(), g_IniFile), u"0"_s);
    EXPECT_EQ(ProfileGetItemWide(u"WindowPos"_s, u"frmMain_Right"_s, QString(), g_IniFile), u"1"_s);
    EXPECT_EQ(ProfileGetItemWide(u"WindowPos"_s, u"frmMain_Bottom"_s, QString(), g_IniFile), bottom);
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
    ProfileWriteItemWide(u"Start"_s, u"ShowWizard"_s, u"0"_s, g_IniFile);
    ProfileWriteItemWide(u"DupVerz"_s, u"ToolbarTheme"_s, u"21"_s, g_IniFile);
    ProfileWriteItemWide(u"DupVerz"_s, u"ColorMode"_s, u"1"_s, g_IniFile);
    ProfileWriteItemWide(u"DupVerz"_s, u"ToolbarThemeFontSize"_s, u"4"_s, g_IniFile);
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
    EXPECT_EQ(ProfileGetItemWide(u"Start"_s, u"ShowWizard"_s, QString(), g_IniFile), u"0"_s);
    EXPECT_EQ(ProfileGetItemWide(u"DupVerz"_s, u"ColorMode"_s, QString(), g_IniFile), u"1"_s);
    EXPECT_EQ(ProfileGetItemWide(u"Optionen"_s, u"HardlinkTextColor"_s, QString(), g_IniFile),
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
    EXPECT_EQ(w->pages()->database().lvwDBinfo->ListCount(), 0);
    w->m_OptionsNr = 11;
    w->ShowProperty();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->pages()->database().lvwDBinfo->isVisible());
    ASSERT_EQ(w->pages()->database().lvwDBinfo->ListCount(), 4);
    EXPECT_EQ(w->pages()->database().lvwDBinfo->ListItemAt(3)->SubItem(1), u"0"_s);
    w->close();
    ReleaseDBChecksum();
}

TEST_F(MainWindowTest, KeysAndPageCommands)
{
    auto w = open();
    EXPECT_TRUE(w->cbrMenu().FindControl(0, 5)->Checked());
    QWidget *focus = w->pages()->sources().lvwSource;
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
    EXPECT_EQ(ProfileGetItemWide(u"Donate"_s, u"DontShowButton"_s, QString(), g_IniFile), u"1"_s);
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
    g_InstallerPath = tree.path() + u"/update/Velmor_Update_4.5.3.tar.gz"_s;
    w->close();
    g_InstallMode = 0;
    EXPECT_EQ(shown, QStringList { g_InstallerPath });
    EXPECT_TRUE(w->steps().contains(u"ShowInstaller"_s));
    EXPECT_TRUE(started.isEmpty());
}

namespace {

void collectControls(const CommandBar *bar, QList<CommandBarControl *> &out)
{
    if (!bar)
        return;
    for (CommandBarControl *c : bar->controls()) {
        out << c;
        collectControls(c->PopupBar(), out);
    }
}

} // namespace

// Every entry of the window's bars and menus reaches a handler through the
// one table; the language entries and the special-folder split buttons are
// decoded before it.
TEST_F(MainWindowTest, EveryCommandOfTheBarsHasAHandler)
{
    auto w = open();
    CommandBars &bars = w->cbrMenu();
    QList<CommandBarControl *> all;
    for (qint32 i = 1; i <= bars.Count(); ++i)
        collectControls(bars.Item(i), all);
    for (qint32 i = 1; i <= bars.ContextMenuCount(); ++i)
        collectControls(bars.ContextMenu(i), all);
    ASSERT_GT(all.size(), 100);
    QStringList missing;
    for (const CommandBarControl *c : all) {
        const qint32 id = c->Id();
        if (id <= 0 || LanguageIdOfCommand(id) >= 0)
            continue;
        if ((id == 53 || id == 57) && c->Type() == controltype::SplitButtonPopup)
            continue;
        if (c->Type() == controltype::Popup)
            continue; // a menu of the bar, no command
        if (!w->commands().contains(MainCommand(id)))
            missing << QString::number(id) + u' ' + c->Caption();
    }
    EXPECT_EQ(missing, QStringList {});

    // An id without a handler is logged and changes nothing.
    CommandBarControl *stray = bars.FindContextMenu(1100)->Add(controltype::Button, 9999, u"stray"_s);
    const qint32 page = w->m_OptionsNr;
    {
        const LoggedWarnings warnings("velmor.mainwindow");
        cbrMenu_Execute(stray, w->commands(), *w);
        EXPECT_EQ(warnings.lines(), QStringList { u"Command 9999 has no handler"_s });
    }
    EXPECT_EQ(w->m_OptionsNr, page);
    w->close();
}

// The log page's commands through the window's bars: 74 shows the page with
// the last search's log, 1101 copies the selection or else the whole log,
// 1102 wraps and ticks.
TEST_F(MainWindowTest, LogCommandsThroughTheBars)
{
    auto w = open();
    LogPage &log = w->settingsPages().log();
    w->m_OptionsNr = 2;
    w->ShowProperty();
    cbrMenu_Execute(w->cbrMenu().FindControlAnywhere(74), w->commands(), *w);
    EXPECT_EQ(w->m_OptionsNr, 9);
    EXPECT_EQ(w->pages()->OptionsNr(), 9);
    EXPECT_EQ(log.Label2_0->Caption(), u"Es ist keine Protokolldatei vorhanden."_s);

    CommandBar *menu = w->cbrMenu().FindContextMenu(1100);
    log.rtfLog->setPlainText(u"line 1\nline 2"_s);
    log.rtfLog->setSelStart(0);
    log.rtfLog->setSelLength(4);
    cbrMenu_Execute(menu->FindControl(0, 1101), w->commands(), *w);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"line"_s);
    log.rtfLog->setSelLength(0);
    cbrMenu_Execute(menu->FindControl(0, 1101), w->commands(), *w);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"line 1\nline 2"_s);

    const bool wraps = log.LogWraps();
    CommandBarControl *wrap = menu->FindControl(0, 1102);
    cbrMenu_Execute(wrap, w->commands(), *w);
    EXPECT_NE(log.LogWraps(), wraps);
    EXPECT_EQ(wrap->Checked(), log.LogWraps());
    cbrMenu_Execute(wrap, w->commands(), *w);
    EXPECT_EQ(log.LogWraps(), wraps);
    EXPECT_EQ(wrap->Checked(), wraps);
    w->close();
}

// 21 from the bars opens the configured donation page, as the about box does.
TEST_F(MainWindowTest, TheDonationCommandOpensTheConfiguredPage)
{
    ProfileWriteItemWide(u"Links"_s, u"DonatePage"_s, u"https://donate.example.org/en"_s, g_IniFile);
    auto w = open();
    RecordingShell shell;
    ShellHandler *previous = SetShellHandler(&shell);
    g_LanguageId = 9;
    cbrMenu_Execute(w->cbrMenu().FindControlAnywhere(21), w->commands(), *w);
    SetShellHandler(previous);
    EXPECT_EQ(shell.openedTexts(), QStringList { u"https://donate.example.org/en"_s });
    w->close();
}

// "Create language file" from the bars writes into the data folder's lang folder and says
// nothing; one it cannot write is named in a message box, and the program's folder stays as it was.
TEST_F(MainWindowTest, CreatingTheLanguageFileSaysSoWhenItCannotWrite)
{
    tree.createFile("lang/lang_eng.txt", "1,\"One\"\r\n");
    auto w = open();
    g_DataPath = tree.path() + u"/data"_s;
    tree.createFile("data/lang", "a file where the folder would be");
    CommandBarControl *create = w->cbrMenu().FindControlAnywhere(31);
    ASSERT_NE(create, nullptr);
    const qsizetype shown = boxes.count();
    cbrMenu_Execute(create, w->commands(), *w);
    ASSERT_EQ(boxes.count(), shown + 1);
    EXPECT_TRUE(boxes.requests().last().Prompt.contains(g_DataPath + u"/lang"_s))
        << boxes.requests().last().Prompt.toStdString();
    ASSERT_TRUE(QFile::remove(g_DataPath + u"/lang"_s));
    cbrMenu_Execute(create, w->commands(), *w);
    EXPECT_EQ(boxes.count(), shown + 1);
    QFile made(g_DataPath + u"/lang/lang.txt"_s);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_EQ(made.readAll(), QByteArray("1,\"One\"\r\n"));
    EXPECT_FALSE(QFile::exists(tree.path() + u"/lang/lang.txt"_s));
    w->close();
}

// 59 from the bars: the source page first, the grid lines and their key
// toggled, the entry's tick with them.
TEST_F(MainWindowTest, GridLinesEntryTogglesTheListAndItsTick)
{
    auto w = open();
    w->m_OptionsNr = 2;
    w->ShowProperty();
    CommandBarControl *entry = w->cbrMenu().FindControlAnywhere(59);
    ASSERT_NE(entry, nullptr);
    const bool before = w->pages()->sources().lvwSource->GridLines();
    for (const bool on : { !before, before }) {
        emit w->cbrMenu().Execute(entry);
        EXPECT_EQ(w->m_OptionsNr, 0);
        EXPECT_EQ(w->pages()->sources().lvwSource->GridLines(), on);
        EXPECT_EQ(entry->Checked(), on);
        EXPECT_EQ(ProfileGetItemWide(u"Allgemein"_s, u"SourceGridLines"_s, QString(), g_IniFile),
            on ? u"1"_s : u"0"_s);
    }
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
    p.sources().Folder_Add_to_List(tree.path(), d, true, true, false, false, true);
    cbrMenu_Execute(w->cbrMenu().FindContextMenu(800)->FindControl(0, 54), w->commands(), *w);
    EXPECT_EQ(w->m_OptionsNr, 0);
    for (const SourceListRow &r : p.sources().Sources().Rows())
        EXPECT_FALSE(r.ticked) << r.path.toStdString();
    w->close();
}

TEST_F(MainWindowTest, CommandLineStartsTheSearchAndSkipsTheDailyChecks)
{
    tree.createFile("photos/a.jpg", "x");
    auto w = open({ u"-s4"_s, u"-c1"_s, tree.path() + u"/photos"_s });
    EXPECT_EQ(resultWindows, 1);
    EXPECT_FALSE(laden);
    EXPECT_FALSE(w->steps().contains(u"DailyChecks"_s));
    EXPECT_EQ(w->pages()->method().cboContentCompare->ListIndex(), 1);
    EXPECT_EQ(w->pages()->sources().Sources().Rows().size() >= 1, true);
    qint32 ticked = 0;
    for (const SourceListRow &r : w->pages()->sources().Sources().Rows())
        ticked += r.ticked ? 1 : 0;
    EXPECT_EQ(ticked, 1);
    w->close();
}

// "-s345" names size, content and date modified; the options saved with those
// criteria stay, so the search ignores the seconds as the saved set-up does.
TEST_F(MainWindowTest, ACriteriaSwitchKeepsTheSavedOptionsOfTheCriteriaItTicks)
{
    QString error;
    ASSERT_TRUE(Create_Checksum_Database(error, true, false)) << error.toStdString();
    ReleaseDBChecksum();
    // The same bytes, modified 40 seconds apart in one minute.
    const QByteArray a = tree.createFile("data/a", "the same bytes");
    const QByteArray b = tree.createFile("data/b", "the same bytes");
    const struct timespec at[2][2]
        = { { { 1700000000, 0 }, { 1700000000, 0 } }, { { 1700000040, 0 }, { 1700000040, 0 } } };
    ASSERT_EQ(::utimensat(AT_FDCWD, a.constData(), at[0], 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, b.constData(), at[1], 0), 0);
    // Saved: name, size and date created with both options; the switch trades name and
    // date created for content and date modified.
    for (const auto &[key, value] : { std::pair { "SearchMethod", "0" }, { "Suchkriterien0", "1" },
             { "Suchkriterien2", "1" }, { "Suchkriterien3", "1" }, { "Suchkriterien5", "1" },
             { "IgnoreSeconds", "1" }, { "DontCompareHardlinks", "1" }, { "ContentCompare", "0" } })
        ProfileWriteItemWide(u"DupVerz"_s, QString::fromUtf8(key), QString::fromUtf8(value), g_IniFile);
    g_SearchLogFile = tree.path() + u"/search.txt"_s;
    const QString lastSearch = tree.path() + u"/lastsearch.txt"_s;
    auto w = open({ u"-s345"_s, u"-c1"_s, tree.path() + u"/data"_s }, true);
    const MethodPage &m = w->pages()->method();
    QString ticks;
    for (qint32 i = 0; i < 7; ++i)
        ticks += QString::number(m.chkSuchKriterien[i]->Value());
    EXPECT_EQ(ticks, u"0011100"_s);
    EXPECT_EQ(m.chkIgnoreSeconds->Value(), 1);
    EXPECT_EQ(m.chkDontCompareHardlinks->Value(), 1);
    EXPECT_EQ(m.cboContentCompare->ListIndex(), 1);
    // The run's log, in the temporary file while the result window is open, then kept as the last search.
    QString log;
    for (QDeadlineTimer deadline(30000); !deadline.hasExpired() && !log.contains(u"Zeitaufwand"_s);) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        log = ReadUtf16(g_SearchLogFile) + ReadUtf16(lastSearch);
    }
    EXPECT_TRUE(log.contains(u"Option: Sekunden ignorieren"_s)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"Option: Keine Hardlinks inhaltlich vergleichen"_s)) << log.toStdString();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == u"frmDupSearch"_s)
            top->close();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g_SearchLogFile.clear();
    w->close();
    ReleaseDBChecksum();
}

// A file and a link to nothing given as folders are left out, each with a line
// on stderr; the start check then shows its own box for what is missing.
TEST_F(MainWindowTest, ACommandLineWithNoFolderLeftShowsTheStartChecksBox)
{
    QString error;
    ASSERT_TRUE(Create_Checksum_Database(error, true, false)) << error.toStdString();
    ReleaseDBChecksum();
    const QString file = QFile::decodeName(tree.createFile("1/a", "x"));
    const QString link = tree.path() + u"/link_a"_s;
    ASSERT_EQ(::symlink("gone", QFile::encodeName(link).constData()), 0);
    boxesSeen = true;
    StderrCapture err(tree.path() + u"/stderr.txt"_s);
    auto w = open({ u"-s"_s, u"-c1"_s, file, link, u"-x"_s, u"Temp"_s });
    const QString said = err.take();
    EXPECT_EQ(resultWindows, 0);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.requests()[0].Prompt, u"Es ist kein Quellordner ausgewählt!"_s);
    EXPECT_EQ(w->m_OptionsNr, 0);
    EXPECT_TRUE(said.contains(u"velmor: Der Quellordner '"_s + file + u"' ist eine Datei, kein Ordner!"_s))
        << said.toStdString();
    EXPECT_TRUE(said.contains(u"velmor: Der Quellordner '"_s + link + u"' ist ein Verweis ins Leere!"_s))
        << said.toStdString();
    for (const SourceListRow &r : w->pages()->sources().Sources().Rows()) {
        EXPECT_NE(r.path, file);
        EXPECT_NE(r.path, link);
    }
    w->close();
    ReleaseDBChecksum();
}

// Where no box can be seen the start check's message goes to stderr, and the
// program ends with 2.
TEST_F(MainWindowTest, ACommandLineStartThatFailsWithoutADisplaySaysSoOnStderr)
{
    QString error;
    ASSERT_TRUE(Create_Checksum_Database(error, true, false)) << error.toStdString();
    ReleaseDBChecksum();
    boxesSeen = false;
    StderrCapture err(tree.path() + u"/stderr.txt"_s);
    auto w = open({ u"-s"_s, u"-c1"_s, tree.path() + u"/missing"_s });
    // The exit waits for the event loop, which the first activation may come before.
    QObject guard;
    QTimer::singleShot(10000, &guard, [] { QCoreApplication::exit(99); });
    const int rc = QCoreApplication::exec();
    const QString said = err.take();
    EXPECT_EQ(rc, 2);
    EXPECT_EQ(resultWindows, 0);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_TRUE(said.contains(u"velmor: Es ist kein Quellordner ausgewählt!"_s)) << said.toStdString();
    w->close();
    ReleaseDBChecksum();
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
    EXPECT_CAPTIONS_FIT(w->findChild<QWidget *>(u"krFrame(10)"_s));
    EXPECT_CAPTIONS_FIT(w->findChild<QWidget *>(u"fraUpdateChecks"_s));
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
    w->pages()->method().cboCompareMethod->setListIndex(2);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QString path = test::saveGrab(w.get(), grabName("mainwindow-page7-similar-pictures"));
    EXPECT_FALSE(path.isEmpty());
    auto *panel = w->findChild<QWidget *>(u"fraProp(4)"_s);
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
    EXPECT_EQ(texts->cboCompareMethod(2), w->pages()->method().cboCompareMethod->List(2));
    EXPECT_EQ(texts->chkSuchKriterien(3), w->pages()->method().chkSuchKriterien[3]->text());
    EXPECT_EQ(texts->txtSimilarPicsMatchPercent(), u"91"_s);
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
    p.sources().Folder_Add_to_List(tree.path() + u"/ab"_s, d, true, true, false, false, true);
    p.sources().Folder_Add_to_List(
        tree.path() + u"/Fotos vom Sommerurlaub 2026 am Meer"_s, d, true, true, false, false, true);
    w->m_OptionsNr = 0;
    w->ShowProperty();
    QCoreApplication::processEvents();
    EXPECT_FALSE(test::saveGrab(w.get(), grabName("mainwindow-sources")).isEmpty());
    EXPECT_TEXTS_FIT(p.sources().lvwSource);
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
    EXPECT_EQ(w->previewPage()->view()->parentWidget(), w->pages()->picOptionen[5]);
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
        EXPECT_EQ(ProfileGetItemWide(u"Start"_s, QString::fromUtf8(key), u"?"_s, g_IniFile), u"0"_s) << key;
    EXPECT_EQ(ProfileGetItemWide(u"Start"_s, u"FirstPIC"_s, u"?"_s, g_IniFile), u"1"_s);
    // Update15 also brought the standard folder filters in exclusive mode.
    EXPECT_GT(w->pages()->filters().FolderFilterRows().Count(), 0);
    EXPECT_TRUE(w->pages()->filters().optOrdnerInkEx[1]->Value());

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
    QStringList answers { u"  Foo "_s, u"PNG"_s, u""_s };
    QStringList prompts;
    w->SetInputBox([&](const QString &prompt, const QString &title) {
        prompts << title + u": "_s + prompt;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    });
    CommandBar *menu = w->cbrMenu().FindContextMenu(700);
    const auto run = [&](qint32 id) { cbrMenu_Execute(menu->FindControl(0, id), w->commands(), *w); };

    // The picture list's menu has Add and Remove off for that opening only.
    EXPECT_EQ(RightClick(*w, PreviewList::Pictures, 0), u"0 0"_s);
    EXPECT_TRUE(menu->FindControl(0, 701)->Enabled() && menu->FindControl(0, 702)->Enabled());
    EXPECT_EQ(w->previewPage()->m_PluginListContext, PreviewList::Pictures);
    EXPECT_EQ(RightClick(*w, PreviewList::Text, -1), u"1 0"_s); // below the last item
    EXPECT_EQ(RightClick(*w, PreviewList::Text, 0), u"1 1"_s);
    EXPECT_EQ(w->previewPage()->m_PluginListContext, PreviewList::Text);

    // 701 asks and adds trimmed, ticked; an extension another list holds ticked moves here.
    const int textCount = w->previewLists().box(PreviewList::Text).count();
    run(701);
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts[0], u"Dateiendung hinzufügen: Hinweis: Dateiendung ohne Punkt eingeben."_s);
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
    EXPECT_EQ(text->findItems(u"Foo"_s, Qt::MatchExactly).size(), 1);
    w->close();

    // The next start fills nothing: the lists are as the close stored them.
    auto again = open();
    EXPECT_EQ(Tick(*again, PreviewList::Text, "Foo"), 1);
    EXPECT_EQ(Tick(*again, PreviewList::Text, "PNG"), 1);
    EXPECT_EQ(Tick(*again, PreviewList::Browser, "png"), 0);
    EXPECT_EQ(Tick(*again, PreviewList::Text, "log"), -1);

    // Tick-all on the VLC list hands the shared extensions to VLC; reset refills.
    EXPECT_EQ(RightClick(*again, PreviewList::VLC, 0), u"1 1"_s);
    cbrMenu_Execute(again->cbrMenu().FindContextMenu(700)->FindControl(0, 704), again->commands(), *again);
    EXPECT_EQ(Tick(*again, PreviewList::WMP, "mp3"), 0);
    EXPECT_EQ(Tick(*again, PreviewList::WMP, "wav"), 0);
    EXPECT_EQ(Tick(*again, PreviewList::WMP, "midi"), 1);
    cbrMenu_Execute(again->cbrMenu().FindContextMenu(700)->FindControl(0, 705), again->commands(), *again);
    EXPECT_EQ(Tick(*again, PreviewList::VLC, "mp3"), 0);
    EXPECT_EQ(RightClick(*again, PreviewList::Text, 0), u"1 1"_s);
    cbrMenu_Execute(again->cbrMenu().FindContextMenu(700)->FindControl(0, 703), again->commands(), *again);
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
    CommandBar *bar = bars.Add(u"Datei"_s);
    bar->Add(controltype::Button, 1, u"Eins"_s);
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
    grid.addRow(u"bild.jpg"_s);
    TreeListView list(&grid);
    QObject::connect(
        &list, &TreeListView::ShowTooltip, &list, [](int, int, QString &text) { text = u"Tipp"_s; });
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QPoint at = list.itemRect(0, 0).center();
    QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list.viewport(), &help);
    QWidget *tip = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->objectName() == u"qtooltip_label"_s && t->isVisible())
            tip = t;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->palette().color(QPalette::ToolTipBase), QColor(246, 247, 250));
    EXPECT_EQ(tip->palette().color(QPalette::ToolTipText), QColor(141, 87, 116));
    QToolTip::hideText();
    w->close();
}
