// Placement on a real X display, with a window manager when one is installed:
// only there do windows get frames, and only there can a frame's size leak
// into the stored rectangle.
#include "ui/toolkit/windowhelpers.h"

#include "platform/formats/inifile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMainWindow>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

const QString kSection = u"WindowPos"_s;

// Processes events in turns of at most 20 ms and tests the condition after each, so it returns as
// soon as the condition holds. The last check after the time limit catches a change made in the
// final turn, and also covers a limit of 0.
bool pumpUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (done())
            return true;
    }
    return done();
}

// The condition is never true, so this runs for the full time and lets late moves and resizes from
// the window manager arrive.
void settle(int ms = 300)
{
    pumpUntil([] { return false; }, ms);
}

// One window manager for the whole program, started on the test's display.
class WindowManager
{
public:
    // Started by the first call and kept until the program exits. That call needs a running
    // QApplication, because the constructor shows a widget.
    static WindowManager &instance()
    {
        static WindowManager wm;
        return wm;
    }
    // True only if the probe window got a frame; a window manager that started but framed nothing
    // counts as not running.
    bool running() const { return m_framed; }

private:
    WindowManager()
    {
        // The first one that is installed and starts is used. The search ends there even if no
        // frame appears in time, and the tests then run as they do without a window manager.
        for (const QString &name : { u"openbox"_s, u"xfwm4"_s, u"fluxbox"_s, u"icewm"_s, u"metacity"_s }) {
            const QString path = QStandardPaths::findExecutable(name);
            if (path.isEmpty())
                continue;
            m_process = std::make_unique<QProcess>();
            m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_process->setStandardOutputFile(QProcess::nullDevice());
            m_process->start(path, {});
            if (!m_process->waitForStarted(5000)) {
                m_process.reset();
                continue;
            }
            // Framed once a probe window gets a frame.
            QWidget probe;
            probe.resize(100, 100);
            probe.show();
            // The frame arrives some time after show(); until then frameGeometry() has the size of
            // the window itself.
            m_framed = pumpUntil([&] { return probe.frameGeometry().size() != probe.size(); }, 8000);
            break;
        }
    }
    ~WindowManager()
    {
        if (m_process) {
            // Asks the process to quit and gives it three seconds; QProcess kills it on
            // destruction if it is still running.
            m_process->terminate();
            m_process->waitForFinished(3000);
        }
    }
    std::unique_ptr<QProcess> m_process;
    bool m_framed = false;
};

struct RealPlacement : ::testing::Test
{
    QTemporaryDir dir;
    QString ini = dir.filePath(u"config4.ini"_s);
    // Brings the window manager up before a test opens its first window.
    RealPlacement() { WindowManager::instance(); }
    QRect stored(const QString &name)
    {
        auto v = [&](const QString &k) {
            return ProfileGetItemWide(kSection, name + u"_"_s + k, u"0"_s, ini).toInt();
        };
        // The stored right and bottom lie one past the last pixel, while this QRect constructor
        // takes inclusive corners, hence the - 1: Left 120 and Right 820 give a width of 700.
        return QRect(QPoint(v(u"Left"_s), v(u"Top"_s)), QPoint(v(u"Right"_s) - 1, v(u"Bottom"_s) - 1));
    }
    // The window as its owner makes it: placed while hidden, then shown.
    std::unique_ptr<QMainWindow> open(const QString &name)
    {
        auto w = std::make_unique<QMainWindow>();
        w->setObjectName(name);
        w->resize(640, 480);
        qint32 left = -1, top = -1;
        Load_Form_Position(w.get(), kSection, left, top, 640, 480, false, false, ini);
        w->show();
        const bool wm = WindowManager::instance().running();
        // Without a window manager no frame will come, so the wait ends at once.
        pumpUntil([&] { return !wm || w->frameGeometry().size() != w->size(); }, 5000);
        settle();
        return w;
    }
};

} // namespace

TEST_F(RealPlacement, SaveAndRestoreCyclesGiveTheSameRectangle)
{
    SCOPED_TRACE(WindowManager::instance().running() ? "with a window manager" : "without a window manager");
    {
        auto w = open(u"frmMain"_s);
        // move() places the corner of the frame, but resize() sets the size inside it, so the
        // stored rectangle is larger than 700 by 500 when there is a frame.
        w->move(120, 90);
        w->resize(700, 500);
        settle();
        Save_Form_Position(w.get(), kSection, ini);
    }
    const QRect first = stored(u"frmMain"_s);
    for (int cycle = 0; cycle < 3; ++cycle) {
        auto w = open(u"frmMain"_s);
        // Compares outer frames. If a restore took the stored outer size for the inner one, the
        // window would grow by its frame here, and again in each cycle, since every cycle saves
        // anew.
        EXPECT_EQ(w->frameGeometry(), first) << "cycle " << cycle;
        // Hidden while another window shows, then shown again.
        w->hide();
        settle();
        w->show();
        settle(600);
        EXPECT_EQ(w->frameGeometry(), first) << "after hide and show, cycle " << cycle;
        Save_Form_Position(w.get(), kSection, ini);
        EXPECT_EQ(stored(u"frmMain"_s), first) << "cycle " << cycle;
    }
}

TEST_F(RealPlacement, AStoredPlaceOffTheScreenComesBackOnIt)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The first lies wholly outside the area, the second only partly, with its top left corner
    // still inside.
    const QRect placements[] = {
        QRect(area.right() + 500, area.bottom() + 500, 400, 300),
        QRect(area.right() - 150, area.bottom() - 100, 400, 300),
    };
    for (const QRect &p : placements) {
        ProfileWriteItemWide(kSection, u"frmDupSearch_Init"_s, u"1-2"_s, ini);
        ProfileWriteItemWide(kSection, u"frmDupSearch_Left"_s, QString::number(p.left()), ini);
        ProfileWriteItemWide(kSection, u"frmDupSearch_Top"_s, QString::number(p.top()), ini);
        ProfileWriteItemWide(kSection, u"frmDupSearch_Right"_s, QString::number(p.left() + p.width()), ini);
        ProfileWriteItemWide(kSection, u"frmDupSearch_Bottom"_s, QString::number(p.top() + p.height()), ini);
        auto w = open(u"frmDupSearch"_s);
        EXPECT_TRUE(area.contains(w->frameGeometry()))
            << "placed at " << w->frameGeometry().x() << "," << w->frameGeometry().y();
        // The stored 400 by 300 includes the frame, so the frame has to keep that size and the
        // window inside it is smaller.
        EXPECT_EQ(w->frameGeometry().size(), QSize(400, 300));
    }
}
