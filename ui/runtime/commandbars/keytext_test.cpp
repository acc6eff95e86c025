/*
 * Checks the shortcut grammar in both directions, and the virtual-key table against its own
 * inverse. The parsing cases go from text to chord and back to text, so one row covers both the
 * reader and the writer.
 */
#include "ui/runtime/commandbars/keytext.h"
#include "ui/runtime/commandbars/virtualkeys.h"

#include <Qt>

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

TEST(KeyText, ParsesAndWritesBackInTheEditorsForm)
{
    struct Case
    {
        QString text;
        qint32 modifiers;
        qint32 code;
        // What KeyTextOf() gives for the parsed chord; it differs from the input where case or
        // modifier order is normalised, as "shift+ctrl+f5" comes back as "Ctrl+Shift+F5".
        QString written;
    };
    const Case cases[] = {
        { u"Ctrl+Shift+F5"_s, KeyFlagCtrl | KeyFlagShift, 116, u"Ctrl+Shift+F5"_s },
        { u"shift+ctrl+f5"_s, KeyFlagCtrl | KeyFlagShift, 116, u"Ctrl+Shift+F5"_s },
        { u"Alt+NUM 7"_s, KeyFlagAlt, 103, u"Alt+NUM 7"_s },
        { u"Del"_s, 0, 46, u"Del"_s },
        { u"Ctrl+Del"_s, KeyFlagCtrl, 46, u"Ctrl+Del"_s },
        { u"a"_s, 0, 65, u"A"_s },
        { u"F1"_s, 0, 112, u"F1"_s },
        { u"F16"_s, 0, 127, u"F16"_s },
        { u"Ctrl+Num +"_s, KeyFlagCtrl, 107, u"Ctrl+Num +"_s },
        { u"Num +"_s, 0, 107, u"Num +"_s },
        { u"Alt+Shift+Ctrl+Scrl Lock"_s, KeyFlagCtrl | KeyFlagAlt | KeyFlagShift, 145,
            u"Ctrl+Alt+Shift+Scrl Lock"_s },
        { u"Space"_s, 0, 32, u"Space"_s },
    };
    for (const Case &c : cases) {
        const KeyChord chord = ParseKeyText(c.text);
        EXPECT_EQ(chord.modifiers, c.modifiers) << c.text.toStdString();
        EXPECT_EQ(chord.keyCode, c.code) << c.text.toStdString();
        EXPECT_EQ(KeyTextOf(chord), c.written) << c.text.toStdString();
    }
}

TEST(KeyText, RefusesWhatTheTableDoesNotName)
{
    // Covers an empty text, modifiers without a key, numbers out of range or with a leading zero,
    // keys without a name, and an unknown modifier, which stays part of the key name.
    for (const QString &text : { u""_s, u"Ctrl+"_s, u"Ctrl"_s, u"F17"_s, u"F05"_s, u"Esc"_s, u"Ctrl+Up"_s,
             u"NUM 10"_s, u"Hyper+A"_s, u"!"_s })
        EXPECT_FALSE(ParseKeyText(text).isValid()) << text.toStdString();
    // A nameless key empties the whole text, so no dangling "Ctrl+" is left.
    EXPECT_EQ(KeyTextOf({ KeyFlagCtrl, 0x25 }), QString()); // Left has no name
}

TEST(VirtualKeys, OneTableBothWays)
{
    EXPECT_EQ(QtKeyOfVirtualKeyCode(0x41).qtKey, int(Qt::Key_A));
    EXPECT_EQ(QtKeyOfVirtualKeyCode(0x70).qtKey, int(Qt::Key_F1));
    EXPECT_EQ(QtKeyOfVirtualKeyCode(0xFF).qtKey, 0);
    // The number block shares Qt's digit keys with the main row; only the keypad flag separates
    // 103 from 0x37.
    const VirtualKeyMapping num7 = QtKeyOfVirtualKeyCode(103);
    EXPECT_EQ(num7.qtKey, int(Qt::Key_7));
    EXPECT_TRUE(num7.keypad);
    EXPECT_EQ(VirtualKeyOfQtKey(Qt::Key_7, true), 103);
    EXPECT_EQ(VirtualKeyOfQtKey(Qt::Key_7, false), 0x37);
    EXPECT_EQ(VirtualKeyOfQtKey(Qt::Key_Plus, true), 107);
    EXPECT_EQ(VirtualKeyOfQtKey(Qt::Key_Enter, true), 13);
    EXPECT_EQ(VirtualKeyOfQtKey(Qt::Key_Delete, false), 46);
    // Codes without a Qt key are skipped. For the others the way back must give the same code, so
    // a new table entry that reuses a Qt key with the same keypad flag fails here.
    for (qint32 code = 1; code < 256; ++code) {
        const VirtualKeyMapping m = QtKeyOfVirtualKeyCode(code);
        if (m.qtKey && code != 0xBB) { // "=" and "+" share Qt's plus on the main block
            EXPECT_EQ(VirtualKeyOfQtKey(m.qtKey, m.keypad), code) << code;
        }
    }
}
