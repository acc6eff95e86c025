/*
 * Sends key events to a line edit and checks that IsKeyPressed follows them. The first query has
 * to come before the events, because it installs the filter that records them.
 */
#include "ui/toolkit/keystate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace velmor;

TEST(KeyState, KeysDownWhileOurWindowsHaveThem)
{
    EXPECT_FALSE(IsKeyPressed(0x79)); // installs the tracker
    QLineEdit edit;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    // sendEvent() runs the application's event filters before it returns, so the edit needs
    // neither focus nor a visible window.
    QApplication::sendEvent(&edit, &press);
    EXPECT_TRUE(IsKeyPressed(0x79));
    EXPECT_FALSE(IsKeyPressed(0x0D));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::sendEvent(&edit, &enter);
    EXPECT_TRUE(IsKeyPressed(0x0D)); // the keypad's Enter counts as Enter
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F10, Qt::NoModifier);
    QApplication::sendEvent(&edit, &release);
    EXPECT_FALSE(IsKeyPressed(0x79));
    EXPECT_EQ(QtKeyOfVirtualKey(0x41), int(Qt::Key_A));
    EXPECT_EQ(QtKeyOfVirtualKey(0x70), int(Qt::Key_F1));
    EXPECT_EQ(QtKeyOfVirtualKey(0xFF), 0);
}
