/*
 * Drives krFrame through its setters, property bags and synthetic events, then compares stored
 * values, caption geometry and single pixels of the drawn surface with fixed expectations. Most
 * tests build a Host, which puts a frame of 300 x 200 pixels on a picture box inside a window that
 * stays hidden until the test shows it. Small widget classes with Qt properties take the place of
 * real window controls, so a test can read back what the frame wrote to them. Setter order matters
 * in many tests, because a style change overwrites colours and alignment set before it.
 */
#include "controls/frame/krframe.h"

#include "controls/common/memberaccess.h"
#include "tests/support/controls/common/layouttestnames.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

using velmor::krFrame;
using velmor::PropertyBag;
using velmor::test::names;

// Stand-ins for the window controls the frame recognises by type name.
class OptionButtonW : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Alignment MEMBER m_alignment)
    Q_PROPERTY(int TextAlignment MEMBER m_textAlignment)
public:
    using QWidget::QWidget;
    // Reachable by name through the Qt property; the mirroring test expects 1 after a change to
    // right-to-left and 0 after the change back.
    int m_alignment = 0;
    int m_textAlignment = 0;
};

// Unlike the option button it has no TextAlignment property, so mirroring has only its position
// and Alignment to change.
class UnicodeLabel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Alignment MEMBER m_alignment)
public:
    using QWidget::QWidget;
    int m_alignment = 0;
};

class PictureBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(quint32 BackColor MEMBER m_backColor)
public:
    using QWidget::QWidget;
    // The parent colour that a frame takes over: a style preset copies it into FillColor, and
    // UseParentBackcolor shows it on the surface.
    quint32 m_backColor = 0xF0F0F0;
};

namespace {

// Reads the surface in the frame's own pixel coordinates, which must lie inside it. Reading also
// brings a hidden frame's postponed drawing up to date, so no window has to be shown first. The
// QColor made from the pixel drops its alpha and is opaque.
QColor pixel(const krFrame &f, int x, int y)
{
    return QColor(f.surface().pixel(x, y));
}

// OLE colours keep red in the lowest byte and blue in the third: 0xA60000 gives red 0, green 0,
// blue 166. The top byte is ignored, so a system colour such as 0x80000010 must not be passed
// here.
QColor ole(quint32 c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Sends a lone left-button release, with no press before it, straight to the widget. The position
// is in that widget's coordinates, and the button state is empty because it describes the moment
// after the release. Delivery is synchronous, so results can be checked on the next line.
void release(QWidget *w, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton,
        Qt::NoButton, mods);
    QApplication::sendEvent(w, &e);
}

// A frame on a picture box, with the colours the program's colour scheme gives.
struct Host
{
    Host()
    {
        window.resize(420, 320);
        page = new PictureBox(&window);
        page->setGeometry(0, 0, 400, 300);
        frame = new krFrame(page);
        frame->setObjectName(u"fraFolderFilter"_s);
        frame->setGeometry(10, 10, 300, 200);
        // The same value as the picture box's colour, so background pixels read 0xF0F0F0 whether
        // the frame shows its own colour or its parent's.
        frame->setBackColor(0xF0F0F0);
        frame->setFillColor(0xFFFFFF);
        frame->setCaption(u"Optionen"_s);
    }
    // Owns the page, and through it the frame, by Qt parentage; the two raw pointers must not be
    // deleted separately.
    QWidget window;
    PictureBox *page;
    krFrame *frame;
};

} // namespace

TEST(krFramePersistence, BagDefaultsOrdersAndRoundTrip)
{
    Host h;
    PropertyBag out;
    h.frame->setRoundedCorner(true);
    h.frame->setAlignment(2);
    h.frame->WriteProperties(out);
    // True and 2 are the bag defaults for these two properties, and a value equal to its default
    // is not written.
    EXPECT_FALSE(out.contains(u"RoundedCorner"_s));
    EXPECT_FALSE(out.contains(u"Alignment"_s));
    h.frame->setRoundedCorner(false);
    h.frame->setAlignment(0);
    out.clear();
    h.frame->WriteProperties(out);
    // The key is asked for in lower case although it is written as RoundedCorner: bag lookups
    // ignore case.
    EXPECT_EQ(out.ReadProperty(u"roundedcorner"_s), QVariant(false));
    EXPECT_EQ(out.ReadProperty(u"alignment"_s).toInt(), 0);
    // Write order, with the keys a stored frame of the program always carries.
    EXPECT_EQ(out.keys(),
        names({ "FrameColor", "FillColor", "RoundedCorner", "Caption", "TextColor", "Alignment", "Font",
            "DisableAllControls" }));

    krFrame loaded(h.page);
    loaded.setObjectName(u"fraFolderFilter"_s);
    out.clear();
    h.frame->WriteProperties(out);
    out.clear();
    h.frame->setShowCheckbox(true);
    h.frame->setValue(1);
    h.frame->WriteProperties(out);
    // A copy takes the read log, and out stays as the reference for the key comparison below.
    PropertyBag reading = out;
    loaded.ReadProperties(reading);
    EXPECT_EQ(reading.readLog(),
        names({ "FrameColor", "BackColor", "BackStyle", "FillColor", "TextBoxColor", "Style", "RoundedCorner",
            "Enabled", "RoundedCornerTxtBox", "Caption", "TextBoxHeight", "TextColor", "Alignment",
            "IconAlignment", "Font", "Picture", "IconSize", "ShowFrame", "RightToLeft", "ShowCheckbox",
            "Value", "ShowHelpButton", "HelpButtonAlwaysEnabled", "ToolTipTextHelp", "UseParentBackcolor",
            "UseParentFillcolor", "DisableAllControls" }));
    EXPECT_FALSE(loaded.RoundedCorner());
    EXPECT_EQ(loaded.Value(), 1);
    EXPECT_TRUE(loaded.ShowCheckbox());
    EXPECT_EQ(loaded.Caption(), u"Optionen"_s);
    PropertyBag again;
    loaded.WriteProperties(again);
    // Compares keys and their order only; the values that matter are checked one by one above.
    EXPECT_EQ(again.keys(), out.keys());

    // An empty bag: the bag defaults, not the new-instance values.
    krFrame empty(h.page);
    // The name must be set before reading, because a bag without a caption makes the frame use its
    // object name.
    empty.setObjectName(u"fraX"_s);
    empty.ReadProperties(PropertyBag());
    EXPECT_EQ(empty.Alignment(), 2);
    // A new frame starts with this on, which is why DisableAllControls is among the keys written
    // above; a bag without the key turns it off.
    EXPECT_FALSE(empty.DisableAllControls());
    EXPECT_EQ(empty.TextColor(), 0u);
    EXPECT_EQ(empty.Caption(), u"fraX"_s);
}

TEST(krFrameProperties, PresetsIgnoredMembersAndParentColours)
{
    Host h;
    struct Preset
    {
        qint32 style;
        quint32 text, frame, textBox;
    };
    const quint32 grey = 0xC3C3C3;
    for (const Preset &c :
        { Preset { 6, 0xFFFFFF, 0xA60000, 0xA60000 }, Preset { 0, 0xCF3603, grey, 0xFFFFFF },
            Preset { 7, 0, grey, 0xFFFFFF }, Preset { 11, 0, grey, 0xFFFFFF } }) {
        // Text colour and alignment get values that no preset uses, so each pass proves that
        // setStyle itself replaced them.
        h.frame->setTextColor(0x123456);
        h.frame->setAlignment(1);
        h.frame->setStyle(c.style);
        EXPECT_EQ(h.frame->TextColor(), c.text) << c.style;
        EXPECT_EQ(h.frame->FrameColor(), c.frame) << c.style;
        EXPECT_EQ(h.frame->TextBoxColor(), c.textBox) << c.style;
        EXPECT_EQ(h.frame->Alignment(), 0) << c.style;
        EXPECT_EQ(h.frame->FillColor(), 0xF0F0F0u) << c.style; // the picture box's colour
    }
    h.frame->setStyle(3); // no preset
    // The 0 is left over from style 11, the last preset applied; style 3 does not touch the text
    // colour.
    EXPECT_EQ(h.frame->TextColor(), 0u);

    h.frame->setThemeColor(4);
    h.frame->setColorFrom(0x123);
    EXPECT_EQ(h.frame->ThemeColor(), 0);
    EXPECT_EQ(h.frame->ColorFrom(), 0u);
    EXPECT_EQ(h.frame->dpiX(), 0);
    // The member name differs in case from the property TextColor and is still found.
    EXPECT_TRUE(velmor::layout::setMember(h.frame, u"textColor"_s, 0x0000FFu));
    EXPECT_EQ(h.frame->TextColor(), 0x0000FFu);
    // System colours set through a property are stored as RGB.
    h.frame->setFrameColor(0x80000010u);
    // Only the cleared top byte is checked, since the translated colour depends on the system's
    // palette.
    EXPECT_EQ(h.frame->FrameColor() >> 24, 0u);

    // Back colour while the parent's colour is shown: stored, surface unchanged.
    h.frame->setStyle(0);
    h.frame->setUseParentBackcolor(true);
    h.frame->setBackColor(0x0000FF);
    EXPECT_EQ(h.frame->BackColor(), 0x0000FFu);
    // The point (150, 1) lies above the box's top edge and right of the caption, so it shows the
    // surface colour and not the fill.
    EXPECT_EQ(pixel(*h.frame, 150, 1), QColor(0xF0, 0xF0, 0xF0));
    h.frame->setUseParentBackcolor(false);
    EXPECT_EQ(pixel(*h.frame, 150, 1), QColor(Qt::red));
}

TEST(krFrameProperties, TooSmallFrameGrowsToTheMinimum)
{
    Host h;
    // Qt delivers resize events only to visible widgets, so the window must be shown before the
    // frame can correct its size.
    h.window.show();
    h.frame->resize(20, 10);
    QApplication::processEvents();
    // At 15 twips to the pixel, 700 / 15 = 46.7 and 400 / 15 = 26.7, rounded up to 47 and 27.
    EXPECT_EQ(h.frame->size(), QSize(47, 27)); // 700 x 400 twips
}

TEST(krFramePaint, CaptionCheckBoxAndDisabledColours)
{
    Host h;
    h.frame->setCaption(u"Optionen"_s);
    h.frame->PaintFrame();
    const QRect cap = h.frame->captionRect();
    const int centre = int(h.frame->captionCentre());
    EXPECT_EQ(cap.left(), 10);
    // The centre was cut to a whole number, so this holds only for an even caption height: a
    // height of 16 gives a centre of 8.
    EXPECT_EQ(centre * 2, cap.height());
    const QColor frameC = ole(0xC3C3C3);
    EXPECT_EQ(pixel(*h.frame, 0, 100), frameC); // left edge of the box
    EXPECT_EQ(pixel(*h.frame, 7, centre), frameC); // top edge before the cut
    // The gap starts 2 pixels left of the caption. With a caption 50 pixels wide, x 8 to 61 is
    // free of the line, and the line resumes at 62.
    EXPECT_EQ(pixel(*h.frame, 8, centre), QColor(Qt::white)); // cut from x 8 ...
    EXPECT_EQ(pixel(*h.frame, 8 + cap.width() + 3, centre), QColor(Qt::white));
    EXPECT_EQ(pixel(*h.frame, 8 + cap.width() + 4, centre), frameC); // ... to 8 + width + 4
    velmor::test::saveGrab(h.frame, u"frame_style0"_s);

    h.frame->setShowCheckbox(true);
    EXPECT_EQ(h.frame->checkBox()->x(), 10);
    // The check box pushes the caption 17 pixels to the right, from 10 to 27.
    EXPECT_EQ(h.frame->captionRect().left(), 10 + 17);

    h.frame->setShowCheckbox(false);
    h.frame->setControlEnabled(false);
    // A disabled frame draws its lines in a fixed lighter grey in place of FrameColor.
    EXPECT_EQ(pixel(*h.frame, 0, 100), QColor(220, 223, 228));

    // A transparent frame lets its container show where it shows its own colour.
    h.frame->setControlEnabled(true);
    h.frame->setBackStyle(krFrame::g_Transparent);
    h.page->setStyleSheet(u"background: #00ff00"_s);
    h.page->setAutoFillBackground(true);
    h.window.show();
    // Grabs the page and not the frame, since transparency only shows where both are painted
    // together. The frame sits at (10, 10) on the page, hence the offsets in the probes below.
    const QImage seen = h.page->grab().toImage();
    EXPECT_EQ(QColor(seen.pixel(10 + 150, 10 + 1)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(seen.pixel(10, 10 + 100)), ole(0xC3C3C3));

    krFrame empty;
    empty.setCaption(QString());
    empty.setShowHelpButton(true);
    empty.PaintFrame();
    // With no caption text to measure, the centre line falls at 8.
    EXPECT_EQ(empty.captionCentre(), 8.0);
}

TEST(krFramePaint, EachStyleDrawsItsShape)
{
    struct Case
    {
        qint32 style;
        const char *name;
        // Chosen to tell the shapes apart: (0, 100) hits the left edge if the style has one, (150,
        // 0) the top edge if the box starts at the very top, and (20, 2) the wedge.
        QPoint probe;
        QColor expected;
    };
    const QColor grey = ole(0xC3C3C3);
    const Case cases[] = {
        { 0, "frame_style0_square", { 0, 100 }, grey },
        { 6, "frame_style6_outerwedge", { 20, 2 }, ole(0xA60000) },
        { 7, "frame_style7_header", { 0, 100 }, grey },
        { 9, "frame_style9_headerline", { 0, 100 }, QColor(0xF0, 0xF0, 0xF0) },
        { 10, "frame_style10_obox", { 150, 0 }, QColor(0xF0, 0xF0, 0xF0) },
        { 11, "frame_style11_boxonly", { 150, 0 }, grey },
        { 3, "frame_style3_none", { 0, 100 }, QColor(0xF0, 0xF0, 0xF0) },
    };
    for (const Case &c : cases) {
        Host h;
        h.frame->setStyle(c.style);
        // Must follow setStyle, which replaces the fill with the parent's colour in the styles
        // that have a preset.
        h.frame->setFillColor(0xFFFFFF);
        h.frame->setRoundedCorner(c.style != 0);
        h.frame->setShowHelpButton(true);
        if (c.style == 0)
            h.frame->setShowCheckbox(true);
        h.window.show();
        QApplication::processEvents();
        EXPECT_EQ(pixel(*h.frame, c.probe.x(), c.probe.y()), c.expected) << c.name;
        velmor::test::saveGrab(h.frame, QString::fromLatin1(c.name));
    }
    // The wedge of a narrow frame ends 9 pixels inside its right edge.
    Host n;
    // The geometry changes at once even though Qt holds back the resize event of a hidden widget,
    // so the style change below works with the width of 90.
    n.frame->resize(90, 60);
    n.frame->setStyle(6);
    const QRect cap = n.frame->captionRect();
    EXPECT_LE(cap.right(), 90);
}

TEST(krFrameBehaviour, EnablingCheckBoxFramesAndTheHelpButton)
{
    Host h;
    // Any widget whose parent is the frame counts as its content and follows its enabled state.
    auto *inner = new QLabel(u"x"_s, h.frame);
    h.frame->setShowCheckbox(true);
    h.frame->setShowHelpButton(true);
    h.frame->setControlEnabled(false);
    EXPECT_FALSE(inner->isEnabled());
    EXPECT_TRUE(h.frame->helpButton()->isEnabled()); // always enabled by default

    // Enabled again while unticked: check box and help button only.
    h.frame->setControlEnabled(true);
    EXPECT_TRUE(h.frame->checkBox()->isEnabled());
    EXPECT_FALSE(inner->isEnabled());
    // The same value again re-applies to the contents.
    h.frame->setControlEnabled(true);
    EXPECT_TRUE(inner->isEnabled());

    h.frame->setDisableAllControls(false);
    h.frame->setControlEnabled(false);
    // With DisableAllControls off, disabling the frame leaves its contents alone.
    EXPECT_TRUE(inner->isEnabled());

    QSignalSpy help(h.frame, &krFrame::HelpButtonClick);
    h.window.show();
    // Sent to the label itself, which has no click signal of its own; the frame turns the release
    // into HelpButtonClick.
    release(h.frame->helpButton(), { 5, 5 });
    EXPECT_EQ(help.size(), 1);
    h.frame->setHelpButtonAlwaysEnabled(false);
    h.frame->PaintFrame();
    // The frame is still disabled from above, so once the exemption is off the button follows it.
    EXPECT_FALSE(h.frame->helpButton()->isEnabled());
}

TEST(krFrameBehaviour, CaptionClickTogglesTheCheckBox)
{
    struct Case
    {
        const char *what;
        qint16 start;
        int dx; // from the check box's right edge
        Qt::KeyboardModifiers mods;
        qint16 expected;
    };
    const Case cases[] = {
        { "on the caption", 0, 5, Qt::NoModifier, 1 },
        { "ticked", 1, 5, Qt::NoModifier, 0 },
        { "greyed", 2, 5, Qt::NoModifier, 0 },
        { "with Ctrl", 0, 5, Qt::ControlModifier, 0 },
        { "right of the caption", 0, 1000, Qt::NoModifier, 0 },
        { "left of the caption", 0, -3, Qt::NoModifier, 0 },
    };
    for (const Case &c : cases) {
        Host h;
        h.frame->setShowCheckbox(true);
        h.frame->setValue(c.start);
        // Attached after the start value is set, so only signals caused by the release are
        // counted.
        QSignalSpy clicks(h.frame, &krFrame::Click);
        const QRect box = h.frame->checkBox()->geometry();
        // QRect::right() is the last column inside the box, so + 1 gives the first one past it. An
        // offset of 5 lands in the caption, 1000 lies far beyond the frame's width of 300, and -3
        // falls back onto the box. The event goes to the frame in each case, so the frame's own
        // hit test decides.
        release(h.frame, { box.right() + 1 + c.dx, box.top() + 2 }, c.mods);
        EXPECT_EQ(h.frame->Value(), c.expected) << c.what;
        // Click is expected only when the release changed the value, so a refused one, such as
        // with Ctrl, must stay silent.
        EXPECT_EQ(clicks.size(), c.start != c.expected ? 1 : 0) << c.what << " " << clicks.size();
    }
}

TEST(krFrameBehaviour, TabbingInFocusesTheLowestVisibleEnabledTabIndex)
{
    Host h;
    auto make = [&](int tabIndex, bool visible) {
        auto *w = new QLabel(u"c"_s, h.frame);
        w->setFocusPolicy(Qt::StrongFocus);
        // QLabel declares no such property, so this creates a dynamic one that the frame can read
        // by name.
        w->setProperty("TabIndex", tabIndex);
        w->setVisible(visible);
        return w;
    };
    // Created first but with the highest index, so picking the first child in container order
    // would fail the test.
    make(5, true);
    make(1, false); // hidden: passed over
    QWidget *second = make(2, true);
    auto *outside = new QLabel(&h.window);
    outside->setFocusPolicy(Qt::StrongFocus);
    h.window.show();
    h.window.activateWindow();
    // Keyboard focus moves only within an active window, and activation is asynchronous; without
    // the wait the focus check could fail by chance.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.window));
    outside->setFocus();
    // The reason marks this as arrival by Tab, the case in which the frame passes focus on to a
    // child.
    h.frame->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST(krFrameBehaviour, RightToLeftMirrorsKnownControlsOncePerChange)
{
    Host h;
    auto *option = new OptionButtonW(h.frame);
    option->setGeometry(20, 40, 100, 20);
    auto *label = new UnicodeLabel(h.frame);
    label->setGeometry(30, 70, 50, 20);
    auto *other = new QLabel(h.frame);
    other->setGeometry(20, 100, 100, 20);

    h.frame->setRightToLeft(true);
    // Mirrored within the frame's width of 300: 300 - 20 - 100 = 180. The label below goes to 300
    // - 30 - 50 = 220.
    EXPECT_EQ(option->x(), 180);
    EXPECT_EQ(option->m_alignment, 1);
    EXPECT_EQ(option->m_textAlignment, 1);
    EXPECT_EQ(label->x(), 220);
    EXPECT_EQ(label->m_alignment, 1);
    // A plain QLabel is not one of the recognised types and keeps its place.
    EXPECT_EQ(other->x(), 20);
    EXPECT_EQ(h.frame->Alignment(), 1);

    QSignalSpy notices(h.frame, &krFrame::propertyChanged);
    h.frame->setRightToLeft(true); // the same value again does not mirror back
    EXPECT_EQ(option->x(), 180);
    EXPECT_EQ(label->m_alignment, 1);
    // Setting the same value still announces the property once, although nothing moves.
    EXPECT_EQ(notices.size(), 1);

    h.frame->setRightToLeft(false);
    // Mirroring is its own inverse: 300 - 180 - 100 = 20.
    EXPECT_EQ(option->x(), 20);
    EXPECT_EQ(option->m_alignment, 0);
    EXPECT_EQ(label->m_alignment, 0);
}

#include "krframe_test.moc"

// A hidden frame (a window being built, a page not shown) draws its surface
// only when it is first needed: shown, it must look as a frame that drew
// every change at once, and its caption and boxes sit where that one's do
// before it shows.
TEST(krFramePaint, AHiddenFrameShowsAsOneThatDrewEveryChange)
{
    const struct
    {
        const char *name;
        std::function<void(krFrame &)> change;
        // A hidden widget hears of its new size when it shows (Qt's rule).
        bool placedBeforeShown = true;
    } cases[] = {
        { "caption", [](krFrame &f) { f.setCaption(u"Ordner"_s); } },
        { "check box and help button",
            [](krFrame &f) {
                f.setShowCheckbox(true);
                f.setShowHelpButton(true);
                f.setAlignment(1);
            } },
        { "outer wedge, disabled",
            [](krFrame &f) {
                f.setStyle(krFrame::OuterWedge);
                f.setControlEnabled(false);
            } },
        { "header with a back colour",
            [](krFrame &f) {
                f.setStyle(krFrame::header);
                f.setBackColor(0x00FFFF);
            } },
        { "the parent's colour after a drawing",
            [](krFrame &f) {
                // Asks for a full drawing first, so the colour change after it meets a drawing
                // still pending in the hidden frame and a finished one in the shown frame.
                f.setRoundedCorner(false);
                f.setUseParentBackcolor(true);
            } },
        { "resized", [](krFrame &f) { f.resize(180, 90); }, false },
    };
    for (const auto &c : cases) {
        Host shown;
        // This window is visible before the change, its counterpart only after it; that order is
        // the whole difference between the two hosts.
        shown.window.show();
        Host hidden;
        c.change(*shown.frame);
        c.change(*hidden.frame);
        // Compares positions only. It runs before the hidden window shows, where the case allows
        // it, and again afterwards, so showing must not move anything.
        const auto samePlaces = [&] {
            EXPECT_EQ(hidden.frame->captionRect(), shown.frame->captionRect()) << c.name;
            EXPECT_EQ(hidden.frame->captionCentre(), shown.frame->captionCentre()) << c.name;
            EXPECT_EQ(hidden.frame->checkBox()->pos(), shown.frame->checkBox()->pos()) << c.name;
            EXPECT_EQ(hidden.frame->helpButton()->pos(), shown.frame->helpButton()->pos()) << c.name;
        };
        if (c.placedBeforeShown)
            samePlaces();
        hidden.window.show();
        samePlaces();
        // The grab goes through the paint event, while the next check reads the surface directly,
        // so both ways to the finished drawing are compared.
        EXPECT_EQ(hidden.frame->grab().toImage(), shown.frame->grab().toImage()) << c.name;
        EXPECT_EQ(hidden.frame->surface(), shown.frame->surface()) << c.name;
    }
}
