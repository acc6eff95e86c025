/*
 * Exercises the splitter from outside, through its properties, synthetic events sent straight to
 * the widget, and the pixels of its surface image. Most tests build a Host, put its two labels
 * into the panes with fill, set limits and a position, and then compare pane geometry, signals or
 * colours. The window is shown where a test depends on show, resize, paint or drag behaviour.
 * Unless a test changes them, the numbers rest on a 4 pixel bar, pane minimums of 21, no maximums
 * and 15 twips per pixel.
 */
#include "controls/splitter/splitter2.h"

#include "tests/support/controls/common/layouttestnames.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

using velmor::PropertyBag;
using velmor::Splitter2;
using velmor::test::names;

namespace {

// A host window with a splitter and two named panes.
struct Host
{
    // The splitter sits 10 pixels inside the window, so splitter and window coordinates differ.
    // The labels start as children of the window and get the splitter as parent only when assigned
    // to a pane. All three are freed through their Qt parents when window is destroyed.
    Host(int width = 320, int height = 240)
    {
        window.resize(width + 20, height + 20);
        splitter = new Splitter2(&window);
        splitter->setObjectName(u"splMain"_s);
        splitter->setGeometry(10, 10, width, height);
        left = new QLabel(u"left"_s, &window);
        left->setObjectName(u"tvwPL"_s);
        right = new QLabel(u"right"_s, &window);
        right->setObjectName(u"lblPreview"_s);
        for (QLabel *l : { left, right }) {
            l->setAutoFillBackground(true);
            l->setStyleSheet(u"background: #336699"_s);
        }
    }
    // Kept apart from the constructor so that a test can also work with empty panes.
    void fill()
    {
        splitter->SetControl1(left);
        splitter->SetControl2(right);
    }
    QWidget window;
    Splitter2 *splitter;
    QLabel *left;
    QLabel *right;
};

// Delivers the event synchronously and without hit testing, so a position outside the widget still
// reaches it, as it would during a mouse grab. The argument buttons is the set held after the
// event: LeftButton on a press, NoButton on its release.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
    Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

// Collects error reports for its lifetime in place of the modal box, which would halt the run. The
// installed lambda captures this, so the object must stay where it was constructed until its
// destructor restores the previous box.
struct ErrorBoxSpy
{
    ErrorBoxSpy()
    {
        previous = Splitter2::setErrorBox(
            [this](const QString &title, const QString &text) { reports.append(title + u": "_s + text); });
    }
    ~ErrorBoxSpy() { Splitter2::setErrorBox(previous); }
    Splitter2::ErrorBox previous;
    QStringList reports;
};

// Reads the splitter's own image and not the screen, so panes lying over it have no influence.
// QColor built from a QRgb ignores alpha, which lets the result compare equal to plain RGB
// colours.
QColor pixel(const Splitter2 *s, int x, int y)
{
    return QColor(s->surface().pixel(x, y));
}

} // namespace

TEST(Splitter2Assign, SizeBarProportionAndVisibilityRules)
{
    Host h;
    QSignalSpy notices(h.splitter, &Splitter2::propertyChanged);

    // No pane is fixed yet, as the minimums are 21 and the maximums 0, so both -5 and 0 end up as
    // 1.
    h.splitter->setSplitterSize(-5);
    EXPECT_EQ(h.splitter->SplitterSize(), 1);
    h.splitter->setSplitterSize(0);
    EXPECT_EQ(h.splitter->SplitterSize(), 1);
    // Turned on first, so that the later false shows that size 0 switched it off.
    h.splitter->setSplitterShowBar(true);
    h.splitter->setControl2MaxSize(21); // pane 2 fixed: 21 = 21
    h.splitter->setSplitterSize(0);
    EXPECT_EQ(h.splitter->SplitterSize(), 0);
    EXPECT_FALSE(h.splitter->SplitterShowBar());
    // With a size of 0 the request is refused, although the setter accepted it above.
    h.splitter->setSplitterShowBar(true);
    EXPECT_FALSE(h.splitter->SplitterShowBar());

    struct Proportion
    {
        float set, read;
    };
    // The out-of-range values read back as 50. 100 is the upper end and is still accepted as
    // given.
    for (const Proportion &c :
        { Proportion { 150, 50 }, Proportion { -1, 50 }, Proportion { 100, 100 }, Proportion { 25, 25 } }) {
        h.splitter->setControlProportion(c.set);
        EXPECT_FLOAT_EQ(h.splitter->ControlProportion(), c.read) << c.set;
    }

    // Pane 2 is hidden by loading a bag, which leaves pane 1 as the last visible one.
    PropertyBag bag;
    bag.WriteProperty(u"Control2Visible"_s, false);
    h.splitter->ReadProperties(bag);
    // Drops the notices of the earlier assignments, so index 0 below belongs to the attempt to
    // hide pane 1.
    notices.clear();
    h.splitter->setControl1Visible(false);
    // The last visible pane cannot be hidden, yet the assignment still raises a notice. A designer
    // therefore hears of it although the value stays true.
    EXPECT_TRUE(h.splitter->Control1Visible());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0][0].toString(), u"Control1Visible"_s);
}

TEST(Splitter2Assign, MinimumAndMaximumPullEachOther)
{
    struct Case
    {
        // Counted from 1, like the property names.
        int pane;
        bool setMin;
        qint32 startMin, startMax, value, min, max;
    };
    const Case cases[] = {
        { 1, true, 21, 300, 500, 500, 500 }, // a minimum above the maximum raises it
        { 1, true, 21, 0, 500, 500, 0 }, // no maximum stays none
        { 2, false, 21, 0, 10, 10, 10 }, // a maximum below the minimum lowers it
        { 2, false, 21, 0, 0, 21, 0 }, // removing a maximum leaves the minimum
        { 1, false, 50, 100, 200, 50, 200 },
    };
    for (const Case &c : cases) {
        Splitter2 s;
        auto setMin = [&](qint32 v) { c.pane == 1 ? s.setControl1MinSize(v) : s.setControl2MinSize(v); };
        auto setMax = [&](qint32 v) { c.pane == 1 ? s.setControl1MaxSize(v) : s.setControl2MaxSize(v); };
        // The starting pairs do not pull each other: 21 with 300, 50 with 100, and 21 with no
        // maximum. Only the assignment under test can move the other limit.
        setMin(c.startMin);
        setMax(c.startMax);
        c.setMin ? setMin(c.value) : setMax(c.value);
        EXPECT_EQ(c.pane == 1 ? s.Control1MinSize() : s.Control2MinSize(), c.min) << c.value;
        EXPECT_EQ(c.pane == 1 ? s.Control1MaxSize() : s.Control2MaxSize(), c.max) << c.value;
    }
}

// With bar size 4 the position may be at most width - 4 - minimum of pane 2, and at least pane 1's
// minimum. A maximum on pane 2 adds another lower bound, width - 4 - maximum.
TEST(Splitter2Assign, PositionIsClampedToThePaneLimits)
{
    struct Case
    {
        int width;
        qint32 min2, max2, position, expected;
    };
    // In order: 100 - 4 - 21 = 75 caps 90. At width 40 the cap is 15, below pane 1's 21, so 21 is
    // used. At width 1000 a maximum of 200 needs at least 1000 - 4 - 200 = 796, so 300 rises to
    // it; 900 leaves pane 2 with 96 pixels and stays.
    const Case cases[] = {
        { 100, 21, 0, 90, 75 }, // pane 2 keeps its 21 pixels
        { 100, 21, 0, 5, 21 }, // pane 1 keeps its 21 pixels
        { 40, 21, 0, 30, 21 }, // both cannot hold: pane 1's minimum wins
        { 1000, 21, 200, 300, 796 },
        { 1000, 21, 200, 900, 900 },
        { 320, 21, 0, 160, 160 },
    };
    for (const Case &c : cases) {
        Host h(c.width, 100);
        h.fill();
        h.splitter->setControl2MinSize(c.min2);
        h.splitter->setControl2MaxSize(c.max2);
        // Assigned after the limits, so the clamping works with the values of this case.
        h.splitter->setSplitterPosition(c.position);
        EXPECT_EQ(h.splitter->SplitterPosition(), c.expected) << c.width << " " << c.position;
        EXPECT_EQ(h.left->width(), c.expected);
        // Pane 2 starts directly behind the 4 pixel bar.
        EXPECT_EQ(h.right->x(), c.expected + 4);
    }
}

TEST(Splitter2Assign, ZeroPositionCentresWithoutNoticeAndProportionFollows)
{
    Host h;
    h.fill();
    h.splitter->setSplitterPosition(100);
    // The proportion is taken of the whole width, bar included: 100 of 320 pixels is 31.25
    // percent.
    EXPECT_FLOAT_EQ(h.splitter->ControlProportion(), 100.0f * 100 / 320);
    QSignalSpy notices(h.splitter, &Splitter2::propertyChanged);
    h.splitter->setSplitterPosition(0);
    // Half of the 320 pixels, without taking off the bar.
    EXPECT_EQ(h.splitter->SplitterPosition(), 160);
    // Other properties may be announced here; only a notice for the position itself is ruled out.
    for (const auto &n : notices)
        EXPECT_NE(n[0].toString(), u"SplitterPosition"_s);
    // Only exactly 0 asks for the centre. 3 is an ordinary position and is clamped to pane 1's
    // minimum.
    h.splitter->setSplitterPosition(3);
    EXPECT_EQ(h.splitter->SplitterPosition(), 21);

    // Keeping the proportion: a quarter of 400 pixels, then of 800.
    Host k(400, 100);
    k.fill();
    // Qt holds back resize events for hidden widgets, so the window has to be visible for the
    // resize below to reach the splitter at once.
    k.window.show();
    k.splitter->setControlProportion(25);
    k.splitter->setControlKeepProportion(true);
    // Applies the stored 25 percent to the current 400 pixels, giving 100.
    k.splitter->UserControl_Resize();
    EXPECT_EQ(k.splitter->SplitterPosition(), 100);
    // Enlarges the window to make room; the splitter has no layout and changes size only with the
    // next call, where 25 percent of 800 gives 200.
    k.window.resize(900, 120);
    k.splitter->resize(800, 100);
    EXPECT_EQ(k.splitter->SplitterPosition(), 200);
}

TEST(Splitter2Assign, ZeroWidthProportionIsReportedByTheErrorBox)
{
    // Installed before the host exists, so a report raised while building it would count too.
    // Exactly one is expected in the whole test.
    ErrorBoxSpy box;
    Host h(0, 100);
    // Takes pane 1's limit of 21 out of play; otherwise that minimum would win over pane 2's, as
    // in the 40 pixel case of the clamping test.
    h.splitter->setControl1MinSize(0);
    h.splitter->setSplitterPosition(7);
    ASSERT_EQ(box.reports.size(), 1);
    EXPECT_EQ(box.reports[0], u"Splitter2: SetProportion, Line: 10, Err: 11 - Division by zero ()"_s);
    // Position beyond a zero width: the width less pane 2's minimum, then
    // pane 2's limit; nothing else bounds it.
    EXPECT_EQ(h.splitter->SplitterPosition(), -25);
}

TEST(Splitter2Panes, AssignmentMovesHidesAndSwaps)
{
    Host h;
    h.fill();
    EXPECT_EQ(h.left->parentWidget(), h.splitter);
    EXPECT_EQ(h.splitter->Control1Name(), u"tvwPL"_s);

    // Pane 2's widget into pane 1: pane 2 is emptied first.
    h.splitter->SetControl1(h.right);
    EXPECT_EQ(h.splitter->Control1(), h.right);
    EXPECT_EQ(h.splitter->Control2(), nullptr);
    EXPECT_EQ(h.splitter->Control2Name(), QString());
    // isHidden tells a widget's own hidden state and not whether it is on the screen, so it works
    // here although the window is never shown.
    EXPECT_FALSE(h.right->isHidden());
    EXPECT_TRUE(h.left->isHidden());

    // The same widget again is not hidden on the way.
    h.splitter->SetControl1(h.right);
    EXPECT_FALSE(h.right->isHidden());

    // Emptying a pane hides its widget and leaves the pane's flag alone.
    h.splitter->SetControl1(nullptr);
    EXPECT_TRUE(h.right->isHidden());
    EXPECT_TRUE(h.splitter->Control1Visible());

    // Any assignment to SwapControls swaps, False too.
    h.fill();
    // An off-centre position makes the exchange visible in the geometry: after it the other widget
    // has the 50 pixel side.
    h.splitter->setSplitterPosition(50);
    h.splitter->setSwapControls(false);
    EXPECT_FALSE(h.splitter->SwapControls());
    EXPECT_EQ(h.splitter->Control1(), h.right);
    EXPECT_EQ(h.splitter->Control2Name(), u"tvwPL"_s);
    EXPECT_EQ(h.right->geometry(), QRect(0, 0, 50, 240));

    // Two members of one control array (same Name, each with an Index) may sit side by side.
    auto *first = new QLabel(&h.window);
    // Both labels get the same object name below, so a name alone must not be taken to identify a
    // widget. Otherwise the second assignment would empty pane 1.
    auto *second = new QLabel(&h.window);
    for (QLabel *l : { first, second }) {
        l->setObjectName(u"lblPane"_s);
        l->setProperty("Index", l == first ? 0 : 1);
    }
    h.splitter->SetControl1(first);
    h.splitter->SetControl2(second);
    EXPECT_EQ(h.splitter->Control1(), first);
    EXPECT_EQ(h.splitter->Control2(), second);
    // Puts the labels back in swapped order, so h.left is in pane 2 for the last checks.
    h.splitter->SetControl1(h.right);
    h.splitter->SetControl2(h.left);

    // A hidden pane 1: pane 2's widget fills the splitter, the position is kept.
    h.splitter->setControl1Visible(false);
    // The remaining pane gets the bar's strip as well, hence the full 320 x 240 rectangle.
    EXPECT_EQ(h.left->geometry(), QRect(0, 0, 320, 240));
    EXPECT_TRUE(h.right->isHidden());
    EXPECT_EQ(h.splitter->SplitterPosition(), 50);
}

TEST(Splitter2Panes, TopLevelWindowIsTakenInAndHostedWidgetsOutliveTheSplitter)
{
    Host h;
    // Created without a parent, so it is a window of its own until the splitter takes it in.
    auto preview = std::make_unique<QWidget>();
    preview->setObjectName(u"frmFilePreview"_s);
    preview->show();
    h.splitter->SetControl1(h.left);
    h.splitter->SetControl2(preview.get());
    EXPECT_FALSE(preview->isWindow());
    EXPECT_EQ(preview->parentWidget(), h.splitter);
    // The widget now has a Qt parent that would delete it. Keeping the unique_ptr as well would
    // risk a second deletion.
    QWidget *raw = preview.release();
    QPointer<QWidget> guard(raw);
    // A QWidget deletes the children it still has, so the splitter must hand its hosted widgets to
    // its own parent first. h.splitter dangles from here on and is not used again.
    delete h.splitter;
    // Fatal, because the next line dereferences raw, which would be dangling if guard had been
    // cleared.
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(raw->parentWidget(), &h.window);
}

// The labels are created as children of the splitter and are not assigned to a pane. Showing the
// window makes the splitter adopt them in creation order, and the object names set beforehand
// become the pane names.
TEST(Splitter2Panes, ShowAdoptsTwoContainedWidgetsAndCentres)
{
    QWidget window;
    window.resize(400, 300);
    auto *s = new Splitter2(&window);
    s->setGeometry(0, 0, 320, 240); // 4800 twips
    auto *a = new QLabel(u"a"_s, s);
    a->setObjectName(u"picInfo"_s);
    auto *b = new QLabel(u"b"_s, s);
    b->setObjectName(u"rtfLog"_s);
    window.show();
    EXPECT_EQ(s->Control1(), a);
    EXPECT_EQ(s->Control2(), b);
    EXPECT_EQ(s->Control2Name(), u"rtfLog"_s);
    // (320 - 4) / 2 = 158 leaves 158 pixels on each side of the bar. Assigning position 0 gives
    // 160 instead, because there the bar is not taken off.
    EXPECT_EQ(s->SplitterPosition(), 158);
    EXPECT_EQ(b->x(), 162);
}

TEST(Splitter2Persistence, MissingKeysReadTheirDefaultsAndWritesKeepTheirOrder)
{
    // A new instance and one loaded from an empty bag differ on purpose in the three values
    // compared here, so the member initialisers cannot serve as read defaults.
    Splitter2 fresh;
    EXPECT_EQ(fresh.GripperColor2(), 0xFFFFFFu);
    EXPECT_FALSE(fresh.ControlKeepProportion());
    EXPECT_FALSE(fresh.SplitterShowBar());

    PropertyBag empty;
    Splitter2 loaded;
    loaded.ReadProperties(empty);
    EXPECT_EQ(loaded.GripperColor2(), 0x9D999Au);
    EXPECT_TRUE(loaded.ControlKeepProportion());
    EXPECT_TRUE(loaded.SplitterShowBar());
    // Compares the sequence as well as the set of keys, so reordering the reads in ReadProperties
    // fails here.
    EXPECT_EQ(empty.readLog(),
        names({ "Control1Name", "Control2Name", "Control1Visible", "Control2Visible", "Control1MinSize",
            "Control1MaxSize", "Control2MinSize", "Control2MaxSize", "ControlProportion",
            "ControlKeepProportion", "SplitterOrientation", "ControlFullDrag", "Enabled", "SplitterShowBar",
            "SplitterShowGripper", "SplitterSize", "SplitterPosition", "SplitterColorAussen",
            "SplitterColorInnen", "GripperColor1", "GripperColor2", "BackgroundColor", "ScaleMode" }));

    // The result window's saved splitter, stored by a host in lower case.
    PropertyBag saved;
    // The lower-case keys must be found by mixed-case lookups. The background colour is stored as
    // a signed number, negative because of its high bit, and has to read back as the same 32 bits
    // unsigned.
    for (auto [k, v] : std::initializer_list<std::pair<const char *, QVariant>> {
             { "splittershowbar", false }, { "splittershowgripper", true }, { "splitterposition", 21 },
             { "grippercolor2", 0xFFFFFF }, { "control2visible", false }, { "splitterorientation", 1 },
             { "controlkeepproportion", false }, { "backgroundcolor", qint32(0x8000000F) } })
        saved.WriteProperty(QString::fromLatin1(k), v);
    Splitter2 s;
    s.ReadProperties(saved);
    EXPECT_EQ(s.SplitterPosition(), 21);
    EXPECT_EQ(s.SplitterOrientation(), qint32(Splitter2::Horizontal));
    EXPECT_FALSE(s.Control2Visible());
    EXPECT_EQ(s.BackgroundColor(), 0x8000000Fu);

    // Changes one more value after loading, so ScaleMode has to turn up among the written keys.
    s.setScaleMode(3);
    PropertyBag out;
    s.WriteProperties(out);
    // GripperColor2 must be written although 0xFFFFFF is what a new instance has, since a missing
    // key would read back as 0x9D999A. Control1Visible appears even though the saved bag had no
    // such key.
    EXPECT_EQ(out.keys(),
        names({ "Control1Visible", "Control2Visible", "SplitterShowBar", "SplitterShowGripper",
            "ControlKeepProportion", "SplitterOrientation", "SplitterPosition", "GripperColor2",
            "ScaleMode" }));
    // Loading what was written and writing it again must give the same keys and values, so
    // repeated saves do not drift.
    Splitter2 again;
    again.ReadProperties(out);
    PropertyBag out2;
    again.WriteProperties(out2);
    EXPECT_EQ(out2.keys(), out.keys());
    for (const QString &k : out.keys())
        EXPECT_TRUE(PropertyBag::sameValue(out.ReadProperty(k), out2.ReadProperty(k))) << k.toStdString();
}

TEST(Splitter2Drag, OutlineDragMovesPanesOnlyAtTheReleaseWithinTheLimits)
{
    Host h;
    h.fill();
    h.window.show();
    h.splitter->setSplitterPosition(100);
    // Created after the position is set, so it counts only what the drag itself raises.
    QSignalSpy after(h.splitter, &Splitter2::AfterResize);
    int before = 0;
    // The slot receives references, which works because the call is direct. The press at pixel 102
    // arrives as 102 * 15 = 1530 twips.
    QObject::connect(h.splitter, &Splitter2::BeforeSplit, [&](float &x, float &, bool &) {
        ++before;
        EXPECT_FLOAT_EQ(x, 102 * 15);
    });
    // Pixel 102 lies 2 pixels into the bar, which covers 100 to 103. That offset of 2 is kept for
    // the rest of the drag.
    sendMouse(h.splitter, QEvent::MouseButtonPress, { 102, 50 }, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(before, 1);
    ASSERT_NE(h.splitter->outline(), nullptr);
    const QPoint origin = h.splitter->mapToGlobal(QPoint(0, 0));
    // The outline is placed in screen coordinates, hence the mapped origin. At the start it covers
    // the bar exactly.
    EXPECT_EQ(h.splitter->outline()->geometry(), QRect(origin.x() + 100, origin.y(), 4, 240));

    // A move reports no button of its own, only the held one. The outline goes to 152 - 2 = 150.
    sendMouse(h.splitter, QEvent::MouseMove, { 152, 50 }, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(h.splitter->outline()->geometry().x(), origin.x() + 150);
    EXPECT_EQ(h.left->width(), 100); // panes wait for the release
    // 400 - 2 = 398 exceeds the limit, so the outline stops at 295, where pane 2 still has its 21
    // pixels.
    sendMouse(h.splitter, QEvent::MouseMove, { 400, 50 }, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(h.splitter->outline()->geometry().x(), origin.x() + 320 - 21 - 4);
    EXPECT_EQ(after.size(), 0);

    // Released outside the control: ends at the pointer, clamped.
    sendMouse(h.splitter, QEvent::MouseButtonRelease, { 500, 50 }, Qt::LeftButton, Qt::NoButton);
    // The release removes the outline, moves the panes and raises AfterResize once; 500 - 2 = 498
    // is clamped to 295 again.
    EXPECT_EQ(h.splitter->outline(), nullptr);
    EXPECT_EQ(h.splitter->SplitterPosition(), 295);
    EXPECT_EQ(h.left->width(), 295);
    EXPECT_EQ(after.size(), 1);
    EXPECT_FALSE(h.splitter->isDragging());
}

TEST(Splitter2Drag, LiveDragFollowsEveryMove)
{
    Host h;
    h.fill();
    h.window.show();
    h.splitter->setSplitterPosition(100);
    h.splitter->setControlFullDrag(true);
    QSignalSpy after(h.splitter, &Splitter2::AfterResize);
    sendMouse(h.splitter, QEvent::MouseButtonPress, { 102, 50 }, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(h.splitter->outline(), nullptr);
    sendMouse(h.splitter, QEvent::MouseMove, { 132, 50 }, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(h.left->width(), 130);
    // The offset counts from the press: 100 + (82 - 102) = 80. Adding it to the current 130 would
    // give 110.
    sendMouse(h.splitter, QEvent::MouseMove, { 82, 50 }, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(h.left->width(), 80);
    EXPECT_EQ(after.size(), 0);
    sendMouse(h.splitter, QEvent::MouseButtonRelease, { 82, 50 }, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(after.size(), 1);
    // 80 of 320 pixels: the proportion follows the dragged position and is now 25 percent.
    EXPECT_FLOAT_EQ(h.splitter->ControlProportion(), 100.0f * 80 / 320);
}

TEST(Splitter2Drag, PressesThatStartNothing)
{
    struct Case
    {
        const char *what;
        Qt::MouseButton button;
        bool disabled, fixed, cancel;
    };
    const Case cases[] = {
        { "right button", Qt::RightButton, false, false, false },
        { "disabled", Qt::LeftButton, true, false, false },
        { "fixed pane", Qt::LeftButton, false, true, false },
        { "cancelled", Qt::LeftButton, false, false, true },
    };
    for (const Case &c : cases) {
        Host h;
        h.fill();
        h.window.show();
        h.splitter->setSplitterPosition(100);
        if (c.disabled)
            h.splitter->setControlEnabled(false);
        // A maximum of 21 equals the default minimum, which makes pane 1 fixed.
        if (c.fixed)
            h.splitter->setControl1MaxSize(21);
        int before = 0;
        // The answer goes back through the reference, so the splitter can read it as soon as the
        // signal returns.
        QObject::connect(h.splitter, &Splitter2::BeforeSplit, [&](float &, float &, bool &cancel) {
            ++before;
            cancel = c.cancel;
        });
        sendMouse(h.splitter, QEvent::MouseButtonPress, { 102, 50 }, c.button, c.button);
        // Only the cancelled press gets as far as asking. The other three are turned down before
        // BeforeSplit is raised.
        EXPECT_EQ(before, c.cancel ? 1 : 0) << c.what;
        EXPECT_FALSE(h.splitter->isDragging()) << c.what;
        EXPECT_EQ(h.splitter->outline(), nullptr) << c.what;
    }
}

TEST(Splitter2Paint, BarLinesGripperAndHover)
{
    Host h(320, 240);
    h.fill();
    h.splitter->setSplitterShowBar(true);
    h.splitter->setSplitterShowGripper(true);
    h.splitter->setBackgroundColor(0x00C0C0C0); // grey surface
    h.window.show();
    h.splitter->setSplitterPosition(100);
    const QColor outer(0x9A, 0x99, 0x9D); // &H9D999A is BGR
    const QColor inner(Qt::white);
    struct Line
    {
        int x;
        QColor c;
    };
    // A 4 pixel bar has one outer line at each edge and inner colour between. Row 10 lies well
    // above the gripper, so only the lines are sampled.
    for (const Line &l :
        { Line { 100, outer }, Line { 101, inner }, Line { 102, inner }, Line { 103, outer } })
        EXPECT_EQ(pixel(h.splitter, l.x, 10), l.c) << l.x;
    // Gripper of a 3600-twip bar: groups from 1530 twips (pixel 102) every 60 twips (4 pixels).
    h.splitter->setSplitterShowBar(false);
    // Nine groups of 60 twips take 540, and (3600 - 540) / 2 = 1530 centres them on the bar. In
    // each group, row 1 is outer in both columns, row 2 is inner at pixel 102, and row 3 shows the
    // surface.
    for (int k = 0; k < 9; ++k) {
        const int y0 = 102 + 4 * k;
        EXPECT_EQ(pixel(h.splitter, 101, y0 + 1), outer) << k;
        EXPECT_EQ(pixel(h.splitter, 102, y0 + 1), outer) << k;
        EXPECT_EQ(pixel(h.splitter, 102, y0 + 2), inner) << k;
        EXPECT_EQ(pixel(h.splitter, 102, y0 + 3), QColor(0xC0, 0xC0, 0xC0)) << k;
    }
    // Where a tenth group would have its first dots there is only surface, so the gripper ends
    // after nine.
    EXPECT_EQ(pixel(h.splitter, 102, 102 + 4 * 9 + 1), QColor(0xC0, 0xC0, 0xC0));
    velmor::test::saveGrab(&h.window, u"splitter_gripper"_s);

    // Hover: the 3D-light surface and the other dot pattern; leaving restores both.
    sendMouse(h.splitter, QEvent::MouseMove, { 102, 50 }, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(h.splitter->isHovering());
    // Sampled away from the gripper, so the difference comes from the surface colour alone.
    EXPECT_NE(pixel(h.splitter, 103, 10), QColor(0xC0, 0xC0, 0xC0));
    // Row 103 is the first row of dots. At rest it is outer in both columns; under the pointer
    // column 101 turns inner there and has its outer dot one row lower.
    EXPECT_EQ(pixel(h.splitter, 102, 103), outer);
    EXPECT_EQ(pixel(h.splitter, 101, 104), outer);
    EXPECT_EQ(pixel(h.splitter, 101, 103), inner);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(h.splitter, &leave);
    EXPECT_FALSE(h.splitter->isHovering());
    EXPECT_EQ(pixel(h.splitter, 103, 10), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(pixel(h.splitter, 102, 104), inner);

    // Moving onto a hosted pane counts as leaving the bar.
    sendMouse(h.splitter, QEvent::MouseMove, { 102, 50 }, Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(h.splitter->isHovering());
    // The event goes to the label and not to the splitter, so the splitter has to notice what
    // happens on its hosted widgets to end the hover.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(h.right, &enter);
    EXPECT_FALSE(h.splitter->isHovering());
}

TEST(Splitter2Paint, ThinBarsAndTheHorizontalBar)
{
    struct Case
    {
        qint32 size;
        const char *pattern; // o outer, i inner, per pixel from the bar's edge
    };
    const QColor outer(0x9A, 0x99, 0x9D);
    // Below 4 pixels the inner colour gives way first: size 3 keeps one inner pixel, sizes 2 and 1
    // have outer only. The window is not shown in this loop, so the surface must be drawn without
    // a paint event.
    for (const Case &c : { Case { 1, "o" }, Case { 2, "oo" }, Case { 3, "oio" } }) {
        Host h;
        h.fill();
        h.splitter->setSplitterShowBar(true);
        h.splitter->setSplitterSize(c.size);
        h.splitter->setSplitterPosition(100);
        // Runs up to the terminating zero, so the pattern's length decides how many pixels are
        // compared.
        for (int i = 0; c.pattern[i]; ++i)
            EXPECT_EQ(pixel(h.splitter, 100 + i, 5), c.pattern[i] == 'o' ? outer : QColor(Qt::white))
                << c.size;
    }
    Host h;
    h.fill();
    h.splitter->setSplitterOrientation(Splitter2::Horizontal);
    h.splitter->setSplitterShowBar(true);
    h.splitter->setSplitterShowGripper(true);
    h.window.show();
    h.splitter->setSplitterPosition(80);
    // Pane 2 begins at 80 + 4 = 84 and gets the remaining 240 - 84 = 156 pixels.
    EXPECT_EQ(h.right->geometry(), QRect(0, 84, 320, 156));
    // For a horizontal bar the lines run along x, so its two edges are found at rows 80 and 83.
    EXPECT_EQ(pixel(h.splitter, 5, 80), outer);
    EXPECT_EQ(pixel(h.splitter, 5, 83), outer);
    velmor::test::saveGrab(&h.window, u"splitter_horizontal"_s);
}

TEST(Splitter2Paint, ARegionOfSeveralRectanglesShowsTheSurfaceInEachAndNothingElse)
{
    Host h(320, 240);
    h.fill();
    h.splitter->setSplitterShowBar(true);
    h.splitter->setSplitterShowGripper(true);
    h.splitter->setBackgroundColor(0x00C0C0C0);
    h.window.show();
    h.splitter->setSplitterPosition(100);
    // Panes hidden: the splitter alone paints each part of the region.
    h.left->hide();
    // Hidden directly and not through the splitter's properties, so the splitter keeps its
    // two-pane layout and its bar.
    h.right->hide();
    const QImage &surface = h.splitter->surface();
    struct Case
    {
        const char *name;
        QRegion region;
    };
    const QRegion bar(100, 0, 4, 240);
    const Case cases[] = {
        { "bar", bar },
        { "bar and a corner", bar + QRegion(0, 0, 30, 20) },
        { "three parts", bar + QRegion(0, 200, 320, 40) + QRegion(250, 10, 20, 20) },
        { "reaching past the surface", QRegion(300, 220, 60, 60) + QRegion(0, 0, 10, 10) },
    };
    for (const Case &c : cases) {
        // Magenta marks pixels that painting has not touched, so drawing outside the region shows
        // up as a mismatch.
        QImage drawn(h.splitter->size(), QImage::Format_RGB32);
        drawn.fill(Qt::magenta);
        // The region lands where it lies in the splitter.
        h.splitter->render(&drawn, c.region.boundingRect().topLeft(), c.region, QWidget::RenderFlags());
        int inside = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                // The last region reaches to 360 x 280, past the 320 x 240 surface, so both
                // conditions are needed.
                const bool in = c.region.contains(QPoint(x, y)) && surface.rect().contains(x, y);
                const QRgb want = in ? surface.pixel(x, y) : QColor(Qt::magenta).rgb();
                if (drawn.pixel(x, y) != want) {
                    ADD_FAILURE() << c.name << " at " << x << "," << y;
                    // Ends the outer loop too, so a case reports its first wrong pixel and not
                    // thousands.
                    y = drawn.height();
                    break;
                }
                inside += in;
            }
        // Guards against passing on an empty comparison: at least one matching pixel has to come
        // from the surface.
        EXPECT_GT(inside, 0) << c.name;
    }
}
