#pragma once

#include <QList>
#include <QString>

namespace velmor {

// One keystroke of the usual key notation: characters as they are, named keys in
// braces ("{F4}", "{Down}", "{TAB}", a count as "{Down 3}"), + ^ % for Shift, Ctrl
// and Alt before the next key, ~ for Enter, "{+}" and the like for the characters
// the notation uses itself.
struct KeyStroke
{
    int key = 0; // Qt::Key
    int modifiers = 0; // Qt::KeyboardModifiers
    QString text; // the character typed, empty for keys without one
};

// The strokes of a key text; ok false (and nothing) for an unknown name or an open brace.
QList<KeyStroke> ParseKeyNotation(const QString &keys, bool &ok);

} // namespace velmor
