#pragma once

#include <QtGlobal>

namespace velmor {

// The one table between Windows virtual-key codes (what stored shortcuts, key
// texts and the windows' key handlers speak) and Qt keys.
struct VirtualKeyMapping
{
    int qtKey = 0; // Qt::Key, 0 for none
    bool keypad = false; // the Qt key arrives with Qt::KeypadModifier
};

// The Qt key of a virtual-key code; {0, false} for codes without one.
VirtualKeyMapping QtKeyOfVirtualKeyCode(qint32 virtualKey);

// The virtual-key code of a Qt key; keypad tells digits and operators of the
// number block from the main block's. 0 for keys without a code.
qint32 VirtualKeyOfQtKey(int qtKey, bool keypad);

// Virtual-key codes the windows name.
namespace vk {
inline constexpr qint32 Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12,
                        Pause = 0x13, Escape = 0x1B, Space = 0x20, Prior = 0x21, Next = 0x22, End = 0x23,
                        Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Print = 0x2A,
                        Snapshot = 0x2C, Insert = 0x2D, Delete = 0x2E, Numpad0 = 0x60, Multiply = 0x6A,
                        Add = 0x6B, Separator = 0x6C, Subtract = 0x6D, Decimal = 0x6E, Divide = 0x6F,
                        F1 = 0x70, F24 = 0x87, Scroll = 0x91;
} // namespace vk

} // namespace velmor
