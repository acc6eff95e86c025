/*
 * Checks bar visibility, geometry, ranges, wheel steps and persistence of ScrollContainer, and the
 * registration rules of Subclasser. Layout tests build a Host, give it a box of a chosen size and
 * compare pixels and twips with values derived from the current style's bar width. Most checks
 * need no shown window, because the control lays itself out on assignment and reports visibility
 * from the hidden flags. The Subclasser test sends user events through Recorder clients to Target
 * objects and compares what each of them saw.
 */
#include "controls/scrollcontainer/scrollcontainer.h"

#include "controls/scrollcontainer/subclasser.h"
#include "tests/support/controls/common/layouttestnames.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QThread>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using velmor::PropertyBag;
using velmor::ScrollContainer;
using velmor::test::names;

namespace {

// A borderless container 300 x 200 pixels on a window, as the program places them.
struct Host
{
    // The box starts as a child of the window and moves into the container when host assigns it.
    // The window on the stack deletes both through the parent chain.
    Host()
    {
        window.resize(340, 240);
        sc = new ScrollContainer(&window);
        sc->setBorderStyle(ScrollContainer::None);
        sc->setAppearance(ScrollContainer::Flat);
        sc->setGeometry(10, 10, 300, 200);
        box = new QLabel(u"page"_s, &window);
        box->setObjectName(u"picPage"_s);
        box->setAutoFillBackground(true);
        box->setStyleSheet(u"background: #88aacc"_s);
    }
    void host(int w, int h)
    {
        // The size is set first so that the layout made by the assignment already sees it.
        box->resize(w, h);
        sc->setControledPictureBox(box);
    }
    QWidget window;
    ScrollContainer *sc;
    QLabel *box;
};

// The bar width depends on the platform style, so expected positions are computed from it instead
// of being fixed numbers.
int bar()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void wheel(QWidget *w, int delta)
{
    // Only the angle delta is filled in, as for a plain mouse wheel; a negative value scrolls
    // towards the end.
    QWheelEvent e(QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, delta),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(ScrollContainerLayout, BarModesAgainstTheBoxSize)
{
    const int b = bar();
    struct Case
    {
        const char *what;
        qint32 modeV, modeH;
        int boxW, boxH;
        bool v, h, corner;
    };
    // Modes 3 and 4 are automatic and never, 0 and 1 are always shown at either side. In the third
    // case a bar width of 16 makes the box 292 pixels wide: it fits the full 300 but not the 284
    // beside the vertical bar, so the first bar brings in the second.
    const Case cases[] = {
        { "fits", 3, 3, 200, 100, false, false, false },
        { "taller", 3, 3, 200, 400, true, false, false },
        { "taller, then too wide beside the bar", 3, 3, 300 - b / 2, 400, true, true, true },
        { "both", 3, 3, 500, 400, true, true, true },
        { "never", 4, 4, 500, 400, false, false, false },
        { "always", 0, 1, 50, 50, true, true, true },
    };
    for (const Case &c : cases) {
        Host h;
        h.sc->setScrollBarVerticle(c.modeV);
        h.sc->setScrollBarHorizontal(c.modeH);
        h.host(c.boxW, c.boxH);
        h.sc->ResizeControl(); // the horizontal decision of the first layout saw no vertical bar yet
        EXPECT_EQ(h.sc->ScrollBarVerticalVisible(), c.v) << c.what;
        EXPECT_EQ(h.sc->ScrollBarHorizontalVisible(), c.h) << c.what;
        EXPECT_EQ(!h.sc->corner()->isHidden(), c.corner) << c.what;
        // A bar hidden because the box fits has nothing to scroll.
        if (!c.v && c.modeV == 3) {
            EXPECT_EQ(h.sc->verticalBar()->maximum(), 0) << c.what;
        }
        if (!c.h && c.modeH == 3) {
            EXPECT_EQ(h.sc->horizontalBar()->maximum(), 0) << c.what;
        }
    }
}

TEST(ScrollContainerLayout, RangesStepsLeftBarAndRightToLeft)
{
    const int b = bar();
    Host h;
    // One layout settles this case: the box exceeds the full 300 x 200 in both directions, so
    // neither decision depends on the other bar.
    h.host(500, 400);
    // Width beside the bar: (300 - b) pixels; range in twips plus one pixel.
    EXPECT_EQ(h.sc->horizontalBar()->maximum(), (500 - (300 - b)) * 15 + 15);
    // With a 16 pixel bar, 184 pixels of height remain, which makes 216 * 15 + 15 = 3255.
    EXPECT_EQ(h.sc->verticalBar()->maximum(), (400 - (200 - b)) * 15 + 15);
    EXPECT_EQ(h.sc->verticalBar()->pageStep(), 400 * 15 * 3 / 4 + 1);
    // Five percent of 400 * 15 = 6000 twips is 300, plus 1.
    EXPECT_EQ(h.sc->verticalBar()->singleStep(), 301);
    EXPECT_EQ(h.sc->verticalBar()->geometry(), QRect(300 - b, 0, b, 200 - b));
    EXPECT_EQ(h.sc->corner()->geometry(), QRect(300 - b, 200 - b, b, b));
    // 150 twips are 10 pixels, and the box moves up by that much.
    h.sc->verticalBar()->setValue(150);
    EXPECT_EQ(h.box->y(), -10);

    // Vertical bar at the left: the horizontal bar and the box start after it.
    h.sc->setScrollBarVerticle(ScrollContainer::AutomaticTopOrLeft);
    EXPECT_EQ(h.sc->verticalBar()->x(), 0);
    EXPECT_EQ(h.sc->horizontalBar()->x(), b);
    EXPECT_EQ(h.box->x(), b);

    // Right to left without a horizontal bar: a narrow box sits at the right edge.
    Host r;
    r.sc->setRightToLeft(true);
    r.host(100, 400);
    r.sc->ResizeControl();
    EXPECT_FALSE(r.sc->ScrollBarHorizontalVisible());
    // The 100 pixel box ends at the right edge of the 300 pixel container: 300 - 100 = 200.
    EXPECT_EQ(r.box->x(), 200);
    r.window.show();
    velmor::test::saveGrab(&r.window, u"scrollcontainer_rtl"_s);

    Host g;
    g.sc->setBorderStyle(ScrollContainer::FixedSingle);
    g.sc->setAppearance(ScrollContainer::a3D);
    g.host(500, 400);
    g.window.show();
    g.sc->ResizeControl();
    velmor::test::saveGrab(&g.window, u"scrollcontainer_both_bars"_s);
    // The 3-D border shifts the contents by 2 pixels and takes 3 off the width, so the bar ends at
    // 2 + 297.
    EXPECT_EQ(g.sc->verticalBar()->x(), 2 + 300 - 3 - b);
}

TEST(ScrollContainerLayout, BoxAssignmentWheelAndMinimumSize)
{
    Host h;
    h.host(500, 400);
    h.sc->verticalBar()->setValue(900);
    h.sc->setControledPictureBox(h.box); // the same box again: shown, scrolled back
    EXPECT_FALSE(h.box->isHidden());
    EXPECT_EQ(h.sc->verticalBar()->value(), 0);
    auto *other = new QLabel(&h.window);
    other->setObjectName(u"picOther"_s);
    other->resize(50, 50);
    // The object name differs from that of the first box, which is why the first one gets hidden.
    h.sc->setControledPictureBox(other);
    EXPECT_TRUE(h.box->isHidden());
    h.sc->setControledPictureBox(h.box);

    // The wheel: one small step per turn, stopping at the ends.
    QScrollBar *v = h.sc->verticalBar();
    wheel(h.sc, -120);
    EXPECT_EQ(v->value(), v->singleStep());
    // The second turn back starts at 0 and must not go below it.
    wheel(h.sc, 120);
    wheel(h.sc, 120);
    EXPECT_EQ(v->value(), 0);
    // Forty steps of 301 twips are 12040, well past the end of the range, so the value has to stop
    // at the maximum.
    for (int i = 0; i < 40; ++i)
        wheel(h.sc, -120);
    EXPECT_EQ(v->value(), v->maximum());
    // Only the horizontal bar: the wheel scrolls it.
    h.sc->setScrollBarVerticle(ScrollContainer::Never);
    wheel(h.sc, -120);
    // The horizontal bar was still at 0, as the earlier turns all went to the vertical one.
    EXPECT_EQ(h.sc->horizontalBar()->value(), h.sc->horizontalBar()->singleStep());

    QSignalSpy resized(h.sc, &ScrollContainer::Resize);
    h.window.show();
    // Ten pixels are 150 twips, below the least width of 300, so the container widens itself to
    // 20; the height of 100 is left alone.
    h.sc->resize(10, 100);
    QApplication::processEvents();
    EXPECT_EQ(h.sc->size(), QSize(20, 100)); // 300 twips
    EXPECT_GE(resized.size(), 1);
}

TEST(ScrollContainerPersistence, ReadAndWriteOrders)
{
    ScrollContainer sc;
    PropertyBag empty;
    sc.ReadProperties(empty);
    // Reading logs each key even from an empty bag, so this pins the order of the calls in
    // ReadProperties.
    EXPECT_EQ(empty.readLog(),
        names({ "Enabled", "BackStyle", "BorderStyle", "Appearance", "BackColor", "RightToLeft",
            "ScrollBarVerticle", "ScrollBarHorizontal", "hWnd" }));
    // Each of the nine properties gets a value other than its default, so the written keys and the
    // values read back cannot come from defaults.
    sc.setBorderStyle(0);
    sc.setAppearance(0);
    sc.setBackColor(0x202020);
    sc.setScrollBarVerticle(2);
    sc.setRightToLeft(true);
    sc.sethwnd(77);
    sc.setBackStyle(0);
    sc.setControlEnabled(false);
    sc.setScrollBarHorizontal(4);
    PropertyBag out;
    sc.WriteProperties(out);
    EXPECT_EQ(out.keys(),
        names({ "Enabled", "BackStyle", "BorderStyle", "BackColor", "Appearance", "RightToLeft",
            "ScrollBarVerticle", "ScrollBarHorizontal", "hWnd" }));
    ScrollContainer back;
    back.ReadProperties(out);
    EXPECT_EQ(back.hwnd(), 77);
    EXPECT_EQ(back.ScrollBarVerticle(), 2);
    EXPECT_EQ(back.BackColor(), 0x202020u);
    EXPECT_FALSE(back.Enabled());
}

namespace {

// A client that answers with a preset action and notes each call as key and return value. Events
// other than QEvent::User are left alone, so events from Qt itself do not disturb the counts.
struct Recorder : velmor::ISubclassEvent
{
    qint32 ProcessMessage(const QString &key, QObject *, QEvent *message, velmor::enumSubclassActions &action,
        bool &wantReturn, qint32 returnValue) override
    {
        if (message->type() != QEvent::User)
            return 0;
        calls.append(key + QLatin1Char(':') + QString::number(returnValue));
        action = next;
        wantReturn = want;
        return 0;
    }
    velmor::enumSubclassActions next = velmor::scevForwardMessage;
    bool want = false;
    QStringList calls;
};

// Counts the user events that get through to the object. Returning true gives sendEvent a result
// of 1, which Recorder sees as the return value.
struct Target : QObject
{
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User) {
            ++seen;
            return true;
        }
        return QObject::event(e);
    }
    int seen = 0;
};

} // namespace

TEST(Subclasser, RegistrationsActionsAndLifetime)
{
    using velmor::Subclasser;
    // The count covers the whole process, so the checks below are relative to what was registered
    // before.
    const int before = Subclasser::registrationCount();
    Recorder a, b;
    Target w1, w2;
    EXPECT_TRUE(Subclasser::Subclass(&w1, &a, u"a"_s));
    EXPECT_FALSE(Subclasser::Subclass(&w1, &a, u"a"_s)); // once per client and object
    EXPECT_TRUE(Subclasser::Subclass(&w1, &b, u"b"_s));
    EXPECT_TRUE(Subclasser::Subclass(&w2, &a, u"a2"_s));
    // A null object or a null client is refused.
    EXPECT_FALSE(Subclasser::Subclass(nullptr, &a, QString()));
    EXPECT_FALSE(Subclasser::Subclass(&w1, nullptr, QString()));
    QThread worker;
    QObject foreign;
    // Only the thread affinity matters here; the worker is never started. An object of another
    // thread is refused.
    foreign.moveToThread(&worker);
    EXPECT_FALSE(Subclasser::Subclass(&foreign, &a, QString()));
    // The refused calls add nothing: w1 with a, w1 with b and w2 with a remain.
    EXPECT_EQ(Subclasser::registrationCount(), before + 3);

    // Forward: the object sees the event; do-not-forward consumes it.
    QEvent user(QEvent::User);
    QCoreApplication::sendEvent(&w1, &user);
    EXPECT_EQ(w1.seen, 1);
    EXPECT_EQ(a.calls.size(), 1);
    EXPECT_EQ(b.calls.size(), 1);
    // The event stops at b, so the count of w1 stays at 1.
    b.next = velmor::scevDoNotForwardEvent;
    QCoreApplication::sendEvent(&w1, &user);
    EXPECT_EQ(w1.seen, 1);
    // Wanting the result: a second call with what the object returned.
    b.next = velmor::scevForwardMessage;
    b.want = true;
    b.calls.clear();
    QCoreApplication::sendEvent(&w1, &user);
    EXPECT_EQ(w1.seen, 2);
    // The first call comes before the object handles the event and carries 0; the second follows
    // with 1, the true returned by Target.
    EXPECT_EQ(b.calls, names({ "b:0", "b:1" }));

    // Every object of one client; another client's entries stay.
    EXPECT_TRUE(Subclasser::Unsubclass(nullptr, &a));
    EXPECT_FALSE(Subclasser::Unsubclass(&w2, &a));
    EXPECT_EQ(Subclasser::registrationCount(), before + 1);
    {
        // Destroying a watched object drops its registration without a call to Unsubclass, so the
        // count after the block is unchanged.
        Target gone;
        EXPECT_TRUE(Subclasser::Subclass(&gone, &a, QString()));
    }
    EXPECT_EQ(Subclasser::registrationCount(), before + 1);
    EXPECT_TRUE(Subclasser::Unsubclass(&w1, &b));
    EXPECT_EQ(Subclasser::registrationCount(), before);
    QCoreApplication::processEvents();
}
