#pragma once

#include <QString>

namespace velmor {

// Modifier flags of a key binding, as AddControl and the stored bindings pass them.
enum KeyModifierFlag : qint32 {
    KeyFlagShift = 4,
    KeyFlagCtrl = 8,
    KeyFlagAlt = 16,
};

// A key combination: modifier flags and a virtual-key code.
struct KeyChord
{
    qint32 modifiers = 0;
    qint32 keyCode = 0; // 0: no key
    bool isValid() const { return keyCode != 0; }
    bool operator==(const KeyChord &) const = default;
};

// Reads a key text of the shortcut editor's grammar: modifier names, each
// followed by "+", in any order and case ("Ctrl", "Alt", "Shift"), then one key
// name of the key table ("A", "7", "NUM 7", "F5", "Del", "Num +", ...; F1 too).
// An unknown name gives an invalid chord.
KeyChord ParseKeyText(const QString &text);

// The key text of a chord as the editor writes it: "Ctrl", "Alt", "Shift" in
// this order, each followed by "+", then the key's name. Empty for a key
// without a name in the table.
QString KeyTextOf(const KeyChord &chord);

// The name of one key in the table ("NUM 7", "Del"); empty when it has none.
QString KeyNameOf(qint32 keyCode);

} // namespace velmor
