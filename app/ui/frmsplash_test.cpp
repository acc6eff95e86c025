/*
 * Tests the splash window and the tray icon functions. The splash test compares a window built
 * with the default text and one built with a translation and a dark scheme. The tray tests install
 * FakeTray as the backend, which counts calls and keeps the mouse handler, and take it out again
 * at the end.
 */
#include "app/ui/frmsplash.h"

#include "app/ui/translate.h"
#include "app/ui/trayicon.h"
#include "platform/gui/olecolor.h"
#include "platform/compat/tl.h"
#include "platform/globals.h"
#include "tests/support/testenv.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

class Splash : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_AppMajor = 4;
        g_AppMinor = 5;
        // Zero on purpose, to show that the splash keeps the third number.
        g_AppRevision = 0;
    }
    void TearDown() override
    {
        g_AppMajor = g_AppMinor = g_AppRevision = 0;
        g_ColorSchemeActive = false;
        g_LanguageId = 0;
        g_TextTable.Clear();
        SetTextLookup({});
    }
};

// Stands in for the notification area. A test can switch it off through available and play mouse
// actions by calling the stored handler.
class FakeTray : public TrayIconBackend
{
public:
    bool isAvailable() const override { return available; }
    void show(const QIcon &, const QString &tip, TrayMouseHandler h) override
    {
        tips.append(tip);
        handler = std::move(h);
        ++shown;
    }
    void hide() override { ++hidden; }

    bool available = true;
    QStringList tips;
    TrayMouseHandler handler;
    int shown = 0;
    int hidden = 0;
};

} // namespace

TEST_F(Splash, ShowsTheVersionWithThreeNumbers)
{
    frmSplash splash;
    // No text lookup is installed yet, so the German text from the code appears.
    EXPECT_EQ(splash.lblLoad->text(), u"Starte Velmor 4.5.0 ..."_s);
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));

    g_LanguageId = 9;
    g_TextTable.Add(u"Starting Velmor %1 ..."_s, u"T5519"_s);
    InstallTextLookup();
    g_ColorSchemeActive = true;
    g_ColorSchemeBack = 0x202020;
    g_ColorSchemeText = 0xF0F0F0;
    // A second window is needed because text and colours are fixed during construction.
    frmSplash dark;
    EXPECT_EQ(dark.lblLoad->text(), u"Starting Velmor 4.5.0 ..."_s);
    EXPECT_EQ(dark.lblPath->palette().color(QPalette::Window), OleColorToQColor(0x202020));
    EXPECT_EQ(dark.lblLoad->palette().color(QPalette::WindowText), OleColorToQColor(0xF0F0F0));

    // Too long for the line and with an "&", so the saved picture shows the shortening in the
    // middle.
    dark.lblPath->setText(
        u"/home/ann/a very long folder name/that goes on and on/and on/until it cannot fit/file & co.txt"_s);
    dark.show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&dark, &esc);
    EXPECT_TRUE(dark.isVisible()) << "keys do nothing";
    test::saveGrab(&dark, u"frmSplash"_s);
}

TEST(TrayIcon, TipTextIsCutAt128Characters)
{
    EXPECT_EQ(TrayTipText(QString(127, u'a')), QString(127, u'a'));
    // The limit lies between 127 and 128: 127 characters stay whole, while 128 become 124 plus
    // three dots, 127 again.
    EXPECT_EQ(TrayTipText(QString(128, u'b')), QString(124, u'b') + u"..."_s);
    EXPECT_EQ(TrayTipText(u"Velmor 4.5"_s), u"Velmor 4.5"_s);
}

TEST(TrayIcon, OneIconAtATimeAndRemovingIsHarmless)
{
    FakeTray tray;
    SetTrayIconBackend(&tray);
    // Removing before anything was added must not reach the backend.
    RemoveTaskbarIconWide();
    EXPECT_EQ(tray.hidden, 0) << "nothing to remove";

    QLabel picture;
    QList<qint32> messages;
    ASSERT_TRUE(AddTaskbarIconWide(&picture, QString(130, u'x'), [&](qint32 m) { messages.append(m); }));
    EXPECT_EQ(tray.tips, QStringList { QString(124, u'x') + u"..."_s });
    // Calls the stored handler as the backend would; the callback must receive the same codes as
    // plain numbers, 515 and 517.
    tray.handler(TrayDoubleClick);
    tray.handler(TrayRightButtonUp);
    EXPECT_EQ(messages, (QList<qint32> { 515, 517 }));
    EXPECT_TRUE(TaskbarIconShown());
    RemoveTaskbarIconWide();
    // The second removal must have no effect, so hidden stays at 1.
    RemoveTaskbarIconWide();
    EXPECT_EQ(tray.hidden, 1);
    EXPECT_FALSE(TaskbarIconShown());
    // tray is a local object, so the backend is cleared before it goes out of scope.
    SetTrayIconBackend(nullptr);
}

TEST(TrayIcon, WithoutANotificationAreaTheWindowIsMinimisedNotHidden)
{
    FakeTray tray;
    SetTrayIconBackend(&tray);
    QWidget window;
    QLabel picture;
    window.show();

    // With no place for an icon a hidden window could not be brought back, so it has to stay
    // reachable as a minimised one.
    tray.available = false;
    MinimizeToTaskbarIcon(&window, &picture, u"Velmor"_s, {});
    EXPECT_FALSE(window.isHidden());
    EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMinimized));
    EXPECT_FALSE(TaskbarIconShown());

    // Restores the window first, so that the second half starts from a visible one.
    window.showNormal();
    tray.available = true;
    MinimizeToTaskbarIcon(&window, &picture, u"Velmor"_s, {});
    EXPECT_TRUE(window.isHidden());
    EXPECT_TRUE(TaskbarIconShown());
    // The icon is removed while the fake backend is still installed.
    RemoveTaskbarIconWide();
    SetTrayIconBackend(nullptr);
}
