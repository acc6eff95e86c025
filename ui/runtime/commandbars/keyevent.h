#pragma once

#include "ui/runtime/commandbars/keytext.h"

class QKeyEvent;

namespace velmor {

// The virtual-key code of a key event: number-block keys by Qt's keypad
// flag, Shift+digit by the key's scan code (Qt reports Shift+1 as "!"), and
// on a platform without scan codes (offscreen) by the US layout's symbols.
qint32 VirtualKeyOfEvent(const QKeyEvent *event);
// Modifier flags (4 Shift, 8 Ctrl, 16 Alt) and the virtual-key code.
KeyChord KeyChordOfEvent(const QKeyEvent *event);

} // namespace velmor
