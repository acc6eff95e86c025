/*
 * Turns a Qt key event into the chord form that key bindings are stored in, so that the two can be
 * compared for equality. The modifiers become flags, and the key becomes a virtual-key code
 * through the shared key table, after Shift+digit has been turned back from the symbol it types.
 */
#include "ui/runtime/commandbars/keyevent.h"

#include "ui/runtime/commandbars/virtualkeys.h"

#include <QKeyEvent>

namespace velmor {

namespace {

// X11 key codes of the digit row, 1 … 9 then 0.
constexpr quint32 kFirstDigitScanCode = 10, kLastDigitScanCode = 19;

qint32 digitOfShiftedSymbol(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_AsciiCircum:
        return '6';
    case Qt::Key_Ampersand:
        return '7';
    case Qt::Key_Asterisk:
        return '8';
    case Qt::Key_ParenLeft:
        return '9';
    case Qt::Key_ParenRight:
        return '0';
    default:
        return 0;
    }
}

} // namespace

qint32 VirtualKeyOfEvent(const QKeyEvent *event)
{
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    const int key = event->key();
    if (!keypad && (event->modifiers() & Qt::ShiftModifier)) {
        const quint32 scan = event->nativeScanCode();
        // The row runs 1 to 9 and then 0, so the last code needs its own case: scan code 16 gives
        // '1' + 6 = '7', and 19 gives '0'.
        if (scan >= kFirstDigitScanCode && scan <= kLastDigitScanCode)
            return scan == kLastDigitScanCode ? '0' : qint32('1' + (scan - kFirstDigitScanCode));
        // Symbols are consulted only without a scan code; with one, a symbol typed on a key
        // outside the digit row must not pass for a digit.
        if (scan == 0) {
            if (const qint32 digit = digitOfShiftedSymbol(key))
                return digit;
        }
    }
    // Shifted letters come as upper-case keys already; Qt has no lower-case keys.
    return VirtualKeyOfQtKey(key, keypad);
}

KeyChord KeyChordOfEvent(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers m = event->modifiers();
    qint32 flags = 0;
    if (m & Qt::ShiftModifier)
        flags |= KeyFlagShift;
    if (m & Qt::ControlModifier)
        flags |= KeyFlagCtrl;
    if (m & Qt::AltModifier)
        flags |= KeyFlagAlt;
    // Shift stays in the flags although the digit was restored: Shift+1 gives { 4, 49 }.
    return { flags, VirtualKeyOfEvent(event) };
}

} // namespace velmor
