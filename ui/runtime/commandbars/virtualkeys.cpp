/*
 * Translates between Windows virtual-key codes and Qt keys in both directions. Runs of consecutive
 * codes (digits, letters, number block digits, F1 to F24) are worked out by offset, and the
 * remaining keys come from a linear scan of one shared table. The way back needs the keypad flag,
 * because some Qt keys stand for two codes.
 */
#include "ui/runtime/commandbars/virtualkeys.h"

#include <Qt>

#include <array>

namespace velmor {

namespace {

// The flag separates codes that share a Qt key: Key_Plus is 0x6B with keypad set and 0xBB without
// it.
struct Row
{
    qint32 vk;
    int qtKey;
    bool keypad;
};

// Named keys; letters, digits, the number block's digits and F1..F24 go by range.
constexpr std::array kRows = {
    Row { vk::Back, Qt::Key_Backspace, false },
    Row { vk::Tab, Qt::Key_Tab, false },
    Row { vk::Return, Qt::Key_Return, false },
    Row { vk::Shift, Qt::Key_Shift, false },
    Row { vk::Control, Qt::Key_Control, false },
    Row { vk::Menu, Qt::Key_Alt, false },
    Row { vk::Pause, Qt::Key_Pause, false },
    Row { 0x14, Qt::Key_CapsLock, false },
    Row { vk::Escape, Qt::Key_Escape, false },
    Row { vk::Space, Qt::Key_Space, false },
    Row { vk::Prior, Qt::Key_PageUp, false },
    Row { vk::Next, Qt::Key_PageDown, false },
    Row { vk::End, Qt::Key_End, false },
    Row { vk::Home, Qt::Key_Home, false },
    Row { vk::Left, Qt::Key_Left, false },
    Row { vk::Up, Qt::Key_Up, false },
    Row { vk::Right, Qt::Key_Right, false },
    Row { vk::Down, Qt::Key_Down, false },
    Row { vk::Print, Qt::Key_Printer, false },
    Row { vk::Snapshot, Qt::Key_Print, false },
    Row { vk::Insert, Qt::Key_Insert, false },
    Row { vk::Delete, Qt::Key_Delete, false },
    Row { 0x5D, Qt::Key_Menu, false },
    Row { vk::Multiply, Qt::Key_Asterisk, true },
    Row { vk::Add, Qt::Key_Plus, true },
    Row { vk::Separator, Qt::Key_Comma, true },
    Row { vk::Subtract, Qt::Key_Minus, true },
    Row { vk::Decimal, Qt::Key_Period, true },
    Row { vk::Divide, Qt::Key_Slash, true },
    Row { 0x90, Qt::Key_NumLock, false },
    Row { vk::Scroll, Qt::Key_ScrollLock, false },
    Row { 0xBA, Qt::Key_Semicolon, false },
    Row { 0xBB, Qt::Key_Plus, false },
    Row { 0xBC, Qt::Key_Comma, false },
    Row { 0xBD, Qt::Key_Minus, false },
    Row { 0xBE, Qt::Key_Period, false },
    Row { 0xBF, Qt::Key_Slash, false },
    Row { 0xC0, Qt::Key_QuoteLeft, false },
    Row { 0xDB, Qt::Key_BracketLeft, false },
    Row { 0xDC, Qt::Key_Backslash, false },
    Row { 0xDD, Qt::Key_BracketRight, false },
    Row { 0xDE, Qt::Key_Apostrophe, false },
};

} // namespace

VirtualKeyMapping QtKeyOfVirtualKeyCode(qint32 code)
{
    if ((code >= 0x30 && code <= 0x39) || (code >= 0x41 && code <= 0x5A))
        return { code, false }; // digits and letters share their codes
    // 0x63 is three past Numpad0 and gives Key_3 with the keypad flag.
    if (code >= vk::Numpad0 && code <= vk::Numpad0 + 9)
        return { Qt::Key_0 + (code - vk::Numpad0), true };
    // 0x74 is four past F1 and gives Key_F5; this relies on both sides numbering the function keys
    // without gaps.
    if (code >= vk::F1 && code <= vk::F24)
        return { Qt::Key_F1 + (code - vk::F1), false };
    for (const Row &r : kRows) {
        if (r.vk == code)
            return { r.qtKey, r.keypad };
    }
    return {};
}

qint32 VirtualKeyOfQtKey(int qtKey, bool keypad)
{
    // Qt has a key of its own for the number block's Enter, but Windows uses one code for both.
    // The way back from vk::Return therefore gives Key_Return.
    if (qtKey == Qt::Key_Enter)
        return vk::Return;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return keypad ? vk::Numpad0 + (qtKey - Qt::Key_0) : qtKey;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return vk::F1 + (qtKey - Qt::Key_F1);
    // Qt reports Shift+Tab as Key_Backtab, which has no row in the table.
    if (qtKey == Qt::Key_Backtab)
        return vk::Tab;
    // A keypad row first when the key came from the number block, else the main block's.
    for (const Row &r : kRows) {
        if (r.qtKey == qtKey && r.keypad == keypad)
            return r.vk;
    }
    // Reached when no row has the same keypad flag: an asterisk from the main block still gives
    // Multiply, and a Left arrow marked as keypad still gives Left.
    for (const Row &r : kRows) {
        if (r.qtKey == qtKey)
            return r.vk;
    }
    return 0;
}

} // namespace velmor
