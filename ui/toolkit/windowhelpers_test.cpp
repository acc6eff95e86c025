/*
 * Saves, restores and fits windows, then reads back both the widget's geometry and the INI keys
 * behind it. Most tests share a fixture that owns a temporary directory and a window named
 * frmMain; Save_Form_Position turns its geometry into "frmMain_..." keys, and Load_Form_Position
 * applies these to the same window or to a second one of that name. Tests of stored rectangles
 * that don't begin with a save write the keys by hand, with "frmMain_Init" set to "1-2", since a
 * load does nothing without it. The form registry, the option index and the fitting of windows on
 * show are tested apart from the fixture.
 */
#include "ui/toolkit/windowhelpers.h"

#include "platform/formats/inifile.h"

#include <QFile>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// The expected log lines spell this section name out, so a change here has to be made there too.
const QString kSection = u"WindowPos"_s;

// GoogleTest builds a new fixture for each test, so every test starts with no INI file. The member
// order matters: ini is built from dir, so dir has to be declared first.
struct Placement : ::testing::Test
{
    QTemporaryDir dir;
    QString ini = dir.filePath(u"config4.ini"_s);
    QWidget form;
    // The object name becomes the prefix of the keys, so it has to be set before any load or save.
    Placement() { form.setObjectName(u"frmMain"_s); }
    // The default "?" is no value these tests store, so a missing key can't pass for a saved one.
    QString key(const QString &k) { return ProfileGetItemWide(kSection, u"frmMain_"_s + k, u"?"_s, ini); }
};

} // namespace

TEST_F(Placement, NothingSavedLeavesTheWindowAlone)
{
    form.setGeometry(10, 20, 300, 200);
    qint32 left = -1, top = -1;
    // There is no file yet and so no "frmMain_Init": neither the window nor the defaults passed in
    // by reference may change.
    Load_Form_Position(&form, kSection, left, top, 640, 480, false, false, ini);
    EXPECT_EQ(form.geometry(), QRect(10, 20, 300, 200));
    EXPECT_EQ(left, -1);
}

TEST_F(Placement, SaveAndLoadRoundTripThroughTheUtf16File)
{
    // Right and Bottom are stored as one past the last pixel: 60 + 300 gives 360, where
    // QRect::bottom() would give 359.
    form.setGeometry(40, 60, 500, 300);
    Save_Form_Position(&form, kSection, ini);
    EXPECT_EQ(key(u"Init"_s), u"1-2"_s);
    EXPECT_EQ(key(u"Left"_s), u"40"_s);
    EXPECT_EQ(key(u"Bottom"_s), u"360"_s);
    EXPECT_EQ(key(u"ShowCmd"_s), u"1"_s);
    EXPECT_EQ(key(u"WindowState"_s), u"0"_s);
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // FF FE is the byte order mark of little-endian UTF-16.
    EXPECT_TRUE(f.read(2) == QByteArray("\xFF\xFE"));

    // A second window of the same name reads the first one's keys, so the rectangle can only have
    // come from the file. The -1 defaults are replaced by the stored 40 and 60.
    QWidget again;
    again.setObjectName(u"frmMain"_s);
    qint32 left = -1, top = -1;
    Load_Form_Position(&again, kSection, left, top, 640, 480, false, false, ini);
    EXPECT_EQ(again.geometry(), QRect(40, 60, 500, 300));
    EXPECT_EQ(left, 40);
    EXPECT_EQ(top, 60);
}

// Each replace of the file flushes it to disk: the keys of one window go in one.
TEST_F(Placement, SaveReplacesTheFileOnceAndLogsEachKeyWhenItCannot)
{
    // Non-blocking, so that the read loop below ends when the queue is empty instead of waiting
    // for another event. The watch is set before the save, and the kernel queues the events until
    // they are read.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Both halves of each rename: equal events one after another are merged into one.
    ASSERT_GE(
        inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_MOVED_FROM | IN_MOVED_TO), 0);
    form.setGeometry(40, 60, 500, 300);
    Save_Form_Position(&form, kSection, ini);
    int replaced = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
        // One read can return several events of different lengths: each is a header followed by
        // len bytes of name, padded with nulls. The step therefore adds both parts.
        for (char *at = buffer; at < buffer + got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            // Only the arriving half of a rename that lands on the INI file counts; the leaving
            // half carries the name the file had before.
            if ((event->mask & IN_MOVED_TO) && event->len
                && QString::fromUtf8(event->name) == u"config4.ini"_s)
                ++replaced;
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(key(u"Right"_s), u"540"_s);

    // A file that cannot be written: every key's failure is logged as before.
    QStringList logged;
    // The logger holds a reference to the local list, so the previous one is put back before the
    // ASSERT below, which leaves the test at once when it fails.
    const IniFailureLog previous = SetIniFailureLog([&logged](const QString &line) { logged << line; });
    // The directory "missing" is never created, so no write to this path can succeed.
    const QString unwritable = dir.filePath(u"missing/config4.ini"_s);
    Save_Form_Position(&form, kSection, unwritable);
    SetIniFailureLog(previous);
    // Two lines for each of the twelve keys, an ERROR line and then the WRITEW line with the key
    // and value, from Init to WindowState.
    ASSERT_EQ(logged.size(), 2 * 12);
    EXPECT_TRUE(logged[0].startsWith(u"ERROR: "_s));
    EXPECT_EQ(logged[1], u"WRITEW: WindowPos , frmMain_Init , \"1-2\" , "_s + unwritable);
    EXPECT_TRUE(logged.last().startsWith(u"WRITEW: WindowPos , frmMain_WindowState , \"0\""_s));
}

TEST_F(Placement, MissingKeysTakeTheDefaultsAndCentre)
{
    // Init alone opens the way for the restore, while the rectangle has to come from the
    // arguments.
    ProfileWriteItemWide(kSection, u"frmMain_Init"_s, u"1-2"_s, ini);
    form.resize(200, 100);
    qint32 left = -1, top = -1;
    Load_Form_Position(&form, kSection, left, top, 640, 480, false, false, ini);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The window's own width only serves to centre it. On a screen 800 wide, left becomes (800 -
    // 200) / 2 = 300, and the default right edge of 640 then makes the window 340 wide.
    EXPECT_EQ(left, qMax(0, (screen.width() - 200) / 2));
    EXPECT_EQ(form.geometry(), QRect(left, top, 640 - left, 480 - top));
}

TEST_F(Placement, ARectangleOnNoScreenComesBackOnThePrimary)
{
    // The keys describe a window of 400 by 300 far from the origin; the size has to survive the
    // move to the primary screen.
    ProfileWriteItemWide(kSection, u"frmMain_Init"_s, u"1-2"_s, ini);
    ProfileWriteItemWide(kSection, u"frmMain_Left"_s, u"9000"_s, ini);
    ProfileWriteItemWide(kSection, u"frmMain_Top"_s, u"9000"_s, ini);
    ProfileWriteItemWide(kSection, u"frmMain_Right"_s, u"9400"_s, ini);
    ProfileWriteItemWide(kSection, u"frmMain_Bottom"_s, u"9300"_s, ini);
    qint32 left = -1, top = -1;
    Load_Form_Position(&form, kSection, left, top, 640, 480, false, false, ini);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(form.geometry()));
    EXPECT_EQ(form.size(), QSize(400, 300));
}

TEST_F(Placement, MaximisedKeepsItsNormalRectangle)
{
    form.setGeometry(30, 30, 400, 300);
    form.show();
    form.showMaximized();
    // Lets the change to maximised take effect before the save reads the state.
    QCoreApplication::processEvents();
    Save_Form_Position(&form, kSection, ini);
    EXPECT_EQ(key(u"WindowState"_s), u"2"_s);
    EXPECT_EQ(key(u"ShowCmd"_s), u"3"_s);
    // The outer frame of the restored window.
    EXPECT_EQ(
        key(u"Right"_s).toInt() - key(u"Left"_s).toInt(), 400 + form.frameGeometry().width() - form.width());
}

TEST(WindowHelpers, FormRegistryAndOptionIndex)
{
    // On the heap, so that it can be destroyed in the middle of the test.
    auto *a = new QWidget;
    a->setObjectName(u"frmDupSearch"_s);
    QWidget b;
    b.setObjectName(u"FRMDUPSEARCH"_s);
    RegisterLoadedForm(a);
    RegisterLoadedForm(&b);
    // Registering the same window again must not add an entry: the count stays 2, one for each
    // widget, although their names differ in case.
    RegisterLoadedForm(a);
    EXPECT_EQ(FormCount(u"frmdupsearch"_s), 2);
    EXPECT_TRUE(IsFormLoaded(a));
    // Destruction alone has to take the window out of the registry, with no call to
    // UnregisterLoadedForm.
    delete a;
    EXPECT_EQ(FormCount(u"frmDupSearch"_s), 1);
    UnregisterLoadedForm(&b);
    EXPECT_FALSE(IsFormLoaded(&b));

    QRadioButton r0, r1, r2;
    // With nothing checked the result is 0, the same as for a checked first button.
    EXPECT_EQ(GetOptionButtonSelectedIndex({ &r0, &r1, &r2 }), 0);
    r2.setChecked(true);
    EXPECT_EQ(GetOptionButtonSelectedIndex({ &r0, &r1, &r2 }), 2);
}

TEST_F(Placement, ARectanglePartlyOffTheScreenIsPulledOntoIt)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        QRect stored;
        QSize expectedSize;
    } cases[] = {
        // The bottom-right corner past the edge: moved back, size kept.
        { QRect(area.right() - 100, area.bottom() - 50, 300, 200), QSize(300, 200) },
        // Above and left of the work area.
        { QRect(area.left() - 150, area.top() - 40, 300, 200), QSize(300, 200) },
        // Larger than the screen: shrunk to it.
        { QRect(area.left() + 10, area.top() + 10, area.width() + 400, area.height() + 300), area.size() },
    };
    // The cases share one INI file, so each writes all five keys and inherits nothing from the
    // case before.
    for (const Case &c : cases) {
        ProfileWriteItemWide(kSection, u"frmMain_Init"_s, u"1-2"_s, ini);
        ProfileWriteItemWide(kSection, u"frmMain_Left"_s, QString::number(c.stored.left()), ini);
        ProfileWriteItemWide(kSection, u"frmMain_Top"_s, QString::number(c.stored.top()), ini);
        // Left plus width, not QRect::right(), which is one less. In an area 800 wide starting at
        // 0, the first case stores Left 699 and Right 999.
        ProfileWriteItemWide(
            kSection, u"frmMain_Right"_s, QString::number(c.stored.left() + c.stored.width()), ini);
        ProfileWriteItemWide(
            kSection, u"frmMain_Bottom"_s, QString::number(c.stored.top() + c.stored.height()), ini);
        QWidget w;
        w.setObjectName(u"frmMain"_s);
        qint32 left = -1, top = -1;
        Load_Form_Position(&w, kSection, left, top, 640, 480, false, false, ini);
        EXPECT_TRUE(area.contains(w.frameGeometry()))
            << w.frameGeometry().x() << "," << w.frameGeometry().y();
        EXPECT_EQ(w.size(), c.expectedSize);
        // The caller's left and top must report the corrected place, not the stored one.
        EXPECT_EQ(QPoint(left, top), w.frameGeometry().topLeft());
    }
}

TEST_F(Placement, RepeatedSaveAndRestoreKeepsTheRectangle)
{
    const QStringList keys { u"Left"_s, u"Top"_s, u"Right"_s, u"Bottom"_s };
    form.setGeometry(50, 70, 420, 310);
    form.show();
    QCoreApplication::processEvents();
    Save_Form_Position(&form, kSection, ini);
    QStringList first;
    for (const QString &k : keys)
        first << key(k);
    // Each cycle restores what the one before saved, so a frame counted twice would add up and
    // show as a growing or wandering rectangle.
    for (int cycle = 0; cycle < 3; ++cycle) {
        QWidget again;
        again.setObjectName(u"frmMain"_s);
        qint32 left = -1, top = -1;
        Load_Form_Position(&again, kSection, left, top, 640, 480, false, false, ini);
        again.show();
        QCoreApplication::processEvents();
        // Hidden and shown again, as the main window is while a result window shows.
        again.hide();
        again.show();
        QCoreApplication::processEvents();
        Save_Form_Position(&again, kSection, ini);
        QStringList now;
        for (const QString &k : keys)
            now << key(k);
        EXPECT_EQ(now.join(u','), first.join(u',')) << "cycle " << cycle;
    }
}

TEST_F(Placement, SizeOnlyLeavesThePosition)
{
    ProfileWriteItemWide(kSection, u"frmMain_Init"_s, u"1-2"_s, ini);
    ProfileWriteItemWide(kSection, u"frmMain_Left"_s, u"100"_s, ini);
    ProfileWriteItemWide(kSection, u"frmMain_Top"_s, u"100"_s, ini);
    ProfileWriteItemWide(kSection, u"frmMain_Right"_s, u"400"_s, ini);
    ProfileWriteItemWide(kSection, u"frmMain_Bottom"_s, u"250"_s, ini);
    form.move(20, 30);
    qint32 left = -1, top = -1;
    // Only sizeOnly is set: the size comes from the keys, 400 - 100 by 250 - 100, and the stored
    // position is ignored.
    Load_Form_Position(&form, kSection, left, top, 640, 480, true, false, ini);
    EXPECT_EQ(form.pos(), QPoint(20, 30));
    EXPECT_EQ(form.size(), QSize(300, 150));
}

TEST_F(Placement, MaximisedAtRestoreKeepsTheStoredNormalRectangle)
{
    ProfileWriteItemWide(kSection, u"frmMain_Init"_s, u"1-2"_s, ini);
    ProfileWriteItemWide(kSection, u"frmMain_Left"_s, u"60"_s, ini);
    ProfileWriteItemWide(kSection, u"frmMain_Top"_s, u"50"_s, ini);
    ProfileWriteItemWide(kSection, u"frmMain_Right"_s, u"460"_s, ini);
    ProfileWriteItemWide(kSection, u"frmMain_Bottom"_s, u"350"_s, ini);
    // The first cycle reads just the rectangle written above; the second reads a full save made
    // while maximised, with WindowState 2, and must still find the normal rectangle.
    for (int cycle = 0; cycle < 2; ++cycle) {
        QWidget w;
        w.setObjectName(u"frmMain"_s);
        qint32 left = -1, top = -1;
        Load_Form_Position(&w, kSection, left, top, 640, 480, false, false, ini);
        // As the windows do that closed maximised: maximised before they first show.
        w.setWindowState(Qt::WindowMaximized);
        w.show();
        QCoreApplication::processEvents();
        Save_Form_Position(&w, kSection, ini);
        EXPECT_EQ(key(u"WindowState"_s), u"2"_s);
        EXPECT_EQ(
            QStringList({ key(u"Left"_s), key(u"Top"_s), key(u"Right"_s), key(u"Bottom"_s) }).join(u','),
            u"60,50,460,350"_s)
            << "cycle " << cycle;
    }
}

// A window bigger than the screen's available area (a large scale, a small screen), or with a
// minimum size that is, opens inside the area with its frame; one placed partly off it is moved in.
TEST(ScreenFit, WindowsAndTheirMinimumSizesFitTheAvailableArea)
{
    // Has to come before the windows below are shown, since the fitting happens on show.
    InstallScreenFit();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        const char *name;
        QSize minimum, size;
        QPoint at;
    };
    // An empty size stands for "not set". In an area of 800 by 600 the first case asks for a
    // minimum of 812 by 816, which has to be lowered as well, because Qt won't make a window
    // smaller than its minimum.
    const Case cases[] = {
        { "minimum wider and higher", area.size() + QSize(12, 216), {}, area.topLeft() },
        { "bigger than the area", {}, area.size() + QSize(264, 216), area.topLeft() },
        { "partly below and right", {}, QSize(300, 200), area.bottomRight() - QPoint(100, 50) },
        { "above and left", {}, QSize(300, 200), area.topLeft() - QPoint(80, 80) },
    };
    for (const Case &c : cases) {
        QWidget window;
        if (!c.minimum.isEmpty())
            window.setMinimumSize(c.minimum);
        window.resize(c.size.isEmpty() ? c.minimum : c.size);
        window.move(c.at);
        window.show();
        // Read straight after show() with no events processed between, so the fit must be done by
        // the time show() returns.
        const QRect shown(window.pos(), window.size());
        EXPECT_TRUE(area.contains(shown)) << c.name << ": " << shown.x() << "," << shown.y() << " "
                                          << shown.width() << "x" << shown.height();
        EXPECT_LE(window.minimumWidth(), area.width()) << c.name;
        EXPECT_LE(window.minimumHeight(), area.height()) << c.name;
    }
    // A window that fits is left where it is, as it is.
    QWidget small;
    small.resize(200, 100);
    small.move(area.topLeft() + QPoint(40, 60));
    small.show();
    EXPECT_EQ(small.pos(), area.topLeft() + QPoint(40, 60));
    EXPECT_EQ(small.size(), QSize(200, 100));
}
