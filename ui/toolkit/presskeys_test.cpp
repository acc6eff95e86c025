/*
 * Checks that sent keys edit the focused line edit and that a malformed text leaves it unchanged.
 */
#include "ui/toolkit/presskeys.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(PressKeys, ReachTheFocusedWidget)
{
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    QApplication::setActiveWindow(&edit);
    ASSERT_EQ(QApplication::focusWidget(), &edit);
    // Backspace takes away what +c typed, leaving "ab"; Home then puts the x in front.
    EXPECT_TRUE(PressKeys(u"ab+c{BS}{HOME}x"_s, true));
    EXPECT_EQ(edit.text(), u"xab"_s);
    EXPECT_FALSE(PressKeys(u"{Nope}"_s, true));
    EXPECT_EQ(edit.text(), u"xab"_s);
}
