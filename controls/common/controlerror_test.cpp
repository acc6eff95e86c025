/*
 * Checks the helpers of the layout controls: error text and trap, the scale between pixels and
 * twips, colour translation, and access to properties by name. The trap test swaps the
 * process-wide error box for a recording one and puts the old one back. MemberProbe serves the
 * last test as a widget whose own property differs from one of QWidget's only in case.
 */
#include "controls/common/controlerror.h"
#include "controls/common/layoutunits.h"
#include "controls/common/memberaccess.h"
#include "controls/common/olecolors.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor::layout;

TEST(ControlErrorBox, MessageWithAndWithoutValues)
{
    // The brackets appear even for an empty list, because the flag and not the list decides.
    EXPECT_EQ(controlErrorMessage(u"UserControl_Resize"_s, 20, 11, u"Division by zero"_s, {}, true),
        u"UserControl_Resize, Line: 20, Err: 11 - Division by zero ()"_s);
    EXPECT_EQ(controlErrorMessage(u"ShowSplitterbar"_s, 10, 91, u"Object missing"_s,
                  { QVariant(5), QVariant(u"abc"_s) }, true),
        u"ShowSplitterbar, Line: 10, Err: 91 - Object missing (5, abc)"_s);
    // The frame's box never lists values.
    EXPECT_EQ(controlErrorMessage(u"PaintFrame"_s, 30, 5, u"x"_s, { QVariant(5) }, false),
        u"PaintFrame, Line: 30, Err: 5 - x"_s);
}

TEST(ControlErrorBox, TrapReportsThroughTheHookAndEndsTheProcedure)
{
    QString title, text;
    // Captures title and text by reference, so it must be uninstalled before they go out of scope.
    auto previous = setControlErrorBox([&](const QString &t, const QString &m) {
        title = t;
        text = m;
    });
    bool after = false;
    ControlTrap trap(
        u"SetProportion"_s, u"Splitter2"_s, true, [] { return QList<QVariant> { QVariant(7) }; });
    // The body names its line through the trap itself; that 10 and the value 7 from the callback
    // both come back in the text.
    const bool ok = trap.run([&] {
        trap.at(10);
        throw ControlError(11, u"Division by zero"_s);
        after = true;
    });
    setControlErrorBox(previous);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(after);
    EXPECT_EQ(title, u"Splitter2"_s);
    EXPECT_EQ(text, u"SetProportion, Line: 10, Err: 11 - Division by zero (7)"_s);
}

TEST(DisplayScale, RatioToScaleAndTwipsPerPixel)
{
    struct Case
    {
        double ratio, scale;
        int twips;
    };
    // The scales are the ratios to one decimal with halves going to the even digit: 1.25 gives
    // 1.2, 1.75 gives 1.8. The twips fit 15 divided by the unrounded ratio: 15 / 1.75 = 8.57 gives
    // 9, and 15 / 2 = 7.5 gives 8.
    for (const Case &c : { Case { 1.0, 1.0, 15 }, Case { 1.25, 1.2, 12 }, Case { 1.5, 1.5, 10 },
             Case { 1.75, 1.8, 9 }, Case { 2.0, 2.0, 8 } }) {
        EXPECT_DOUBLE_EQ(dpiScaleFromRatio(c.ratio), c.scale) << c.ratio;
        EXPECT_EQ(twipsPerPixelFromRatio(c.ratio), c.twips) << c.ratio;
    }
    // A half goes to the even neighbour, so 160.5 goes down but 161.5 goes up.
    EXPECT_EQ(roundHalfEven(160.5), 160);
    EXPECT_EQ(roundHalfEven(161.5), 162);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(GetTwipsPerPixelX(), 15); // the offscreen screen is not scaled
}

TEST(OleColors, RgbPassesSystemColoursResolveOthersFail)
{
    EXPECT_EQ(TranslateColor(0x9D999A), 0x9D999Au);
    EXPECT_EQ(toQColor(rgbColor(3, 54, 207)), QColor(3, 54, 207));
    // The button colour depends on the system, so the test only asks that it resolves and comes
    // back with a clear top byte.
    EXPECT_NE(TranslateColor(kColorButtonFace), kInvalidColor);
    EXPECT_EQ(TranslateColor(kColorButtonFace) >> 24, 0u);
    // Neither a system colour index of 0x40 nor a top byte of 05 resolves.
    EXPECT_EQ(TranslateColor(0x80000040u), kInvalidColor);
    EXPECT_EQ(TranslateColor(0x05000000u), kInvalidColor);
}

// Enabled sits beside QWidget's enabled, so a lookup that ignores case finds two candidates.
// Q_OBJECT in a .cpp file needs the .moc include at the end.
class MemberProbe : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int TextColor READ TextColor WRITE setTextColor)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledValue)
public:
    int TextColor() const { return m_text; }
    void setTextColor(int v) { m_text = v; }
    bool Enabled() const { return m_enabled; }
    void setEnabledValue(bool v) { m_enabled = v; }
    int m_text = 0;
    bool m_enabled = true;
};

TEST(MemberAccess, NamesIgnoreCaseAndTheControlsOwnMemberWins)
{
    MemberProbe probe;
    EXPECT_TRUE(setMember(&probe, u"textColor"_s, 255));
    EXPECT_EQ(probe.m_text, 255);
    // Matches neither spelling exactly; the probe's own property is set and the widget itself
    // stays enabled.
    EXPECT_TRUE(setMember(&probe, u"ENABLED"_s, false));
    EXPECT_FALSE(probe.m_enabled);
    EXPECT_TRUE(probe.isEnabled());
    EXPECT_TRUE(setMember(&probe, u"enabled"_s, false)); // exact match: QWidget's own
    EXPECT_FALSE(probe.isEnabled());
    // TabIndex is not declared, so this makes a dynamic property; the lookup finds those in any
    // case too.
    probe.setProperty("TabIndex", 3);
    EXPECT_EQ(getMember(&probe, u"tabindex"_s).value_or(QVariant()).toInt(), 3);
    // An unknown name gives an empty optional, not an invalid QVariant.
    EXPECT_FALSE(getMember(&probe, u"NoSuchMember"_s).has_value());
    EXPECT_EQ(typeName(&probe), u"MemberProbe"_s);
}

#include "controlerror_test.moc"
