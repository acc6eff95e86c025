/*
 * Checks the key-code mapping, then what AddControl leaves on its controls and in the key bindings
 * of a real CommandBars object. The second test adds its controls to one menu bar, so its position
 * check depends on those added earlier.
 */
#include "ui/toolkit/addcontrol.h"

#include "ui/runtime/commandbars/commandbars.h"

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

TEST(AddControl, KeyCodes)
{
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(AddControlKeyCode(u"F"_s + QString::number(n)), 111 + n) << n;
    EXPECT_EQ(AddControlKeyCode(u"f5"_s), 70); // lower case is a character, its first letter
    EXPECT_EQ(AddControlKeyCode(u"a"_s), 65);
    EXPECT_EQ(AddControlKeyCode(u"F13"_s), 70);
    EXPECT_EQ(AddControlKeyCode(QString()), 0);
}

TEST(AddControl, PropertiesTooltipsAndBinding)
{
    CommandBars bars;
    CommandBar *menu = bars.ActiveMenuBar();
    QString key = u"F4"_s;
    CommandBarControl *start = AddControl(menu, controltype::Button, 3001, u"Suche starten"_s, 12, true,
        QString(), 0, u"Controls"_s, true, 0, &key);
    ASSERT_TRUE(start);
    // The caller's text was replaced: "F4" became 111 + 4.
    EXPECT_EQ(key, u"115"_s);
    EXPECT_EQ(start->TooltipText(), u"Suche starten"_s);
    EXPECT_EQ(start->DescriptionText(), u"Suche starten"_s);
    EXPECT_TRUE(start->BeginGroup());
    EXPECT_EQ(start->IconId(), 12);
    ASSERT_TRUE(bars.keyBindings().FindBinding(3001));
    EXPECT_EQ(bars.keyBindings().FindBinding(3001)->chord.keyCode, 115);

    // The caption "x" must not reach the tooltip, because CaptionAsToolTip is off.
    CommandBarControl *bare
        = AddControl(menu, controltype::Button, 3002, u"x"_s, -1, false, QString(), 0, u"Controls"_s, false);
    EXPECT_EQ(bare->TooltipText(), QString());
    EXPECT_EQ(bare->DescriptionText(), QString());
    // For -1 the icon setter is skipped, so this sees the value the control started with.
    EXPECT_EQ(bare->IconId(), -1);

    // The description argument replaces the tooltip-derived one.
    CommandBarControl *described = AddControl(menu, controltype::Button, 3003, u"y"_s, 9999, false, u"tip"_s,
        0, u"Controls"_s, true, 0, nullptr, false, true, true, false, u"long description"_s, 1);
    EXPECT_EQ(described->TooltipText(), u"tip"_s);
    EXPECT_EQ(described->DescriptionText(), u"long description"_s);
    EXPECT_FALSE(described->Enabled());
    EXPECT_TRUE(described->Checked());
    EXPECT_FALSE(described->CloseSubMenuOnClick());
    // Two controls are already on the bar, so being found first shows that the position was used
    // and the control not just appended.
    EXPECT_EQ(menu->Control(1), described); // position 1 goes first

    // A popup carries a bar of its own, which takes controls just as the menu bar does.
    CommandBarControl *popup = AddControl(menu, controltype::Popup, 3100, u"Datei"_s);
    ASSERT_TRUE(popup->PopupBar());
    EXPECT_TRUE(AddControl(popup->PopupBar(), controltype::Button, 3101, u"Öffnen"_s));
    // Without a bar nothing is created and the result is null.
    EXPECT_EQ(AddControl(nullptr, 1, 1, u"z"_s), nullptr);
}
