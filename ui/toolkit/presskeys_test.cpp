#include "ui/toolkit/presskeys.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace velmor;

TEST(PressKeys, ReachTheFocusedWidget)
{
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    QApplication::setActiveWindow(&edit);
    ASSERT_EQ(QApplication::focusWidget(), &edit);
    EXPECT_TRUE(PressKeys(QStringLiteral("ab+c{BS}{HOME}x"), true));
    EXPECT_EQ(edit.text(), QStringLiteral("xab"));
    EXPECT_FALSE(PressKeys(QStringLiteral("{Nope}"), true));
    EXPECT_EQ(edit.text(), QStringLiteral("xab"));
}
