/*
 * Keeps the bindings in one list in the order they were added. Neither way of adding looks for
 * duplicates, so a chord may run several commands and a command may have several chords.
 */
#include "ui/runtime/commandbars/keybindings.h"

namespace velmor {

void KeyBindings::Add(qint32 modifiers, qint32 keyCode, qint32 commandId)
{
    if (keyCode == 0)
        return;
    // Other modifier bits are dropped because chords compare by exact equality: a stray bit would
    // keep commandsOf() from ever matching.
    m_bindings.append({ { modifiers & (KeyFlagShift | KeyFlagCtrl | KeyFlagAlt), keyCode }, commandId });
}

bool KeyBindings::AddShortcut(qint32 commandId, const QString &keyText)
{
    const KeyChord chord = ParseKeyText(keyText);
    if (!chord.isValid())
        return false;
    m_bindings.append({ chord, commandId });
    return true;
}

const KeyBinding *KeyBindings::FindBinding(qint32 commandId) const
{
    for (const KeyBinding &b : m_bindings) {
        if (b.commandId == commandId)
            return &b;
    }
    return nullptr;
}

QList<qint32> KeyBindings::commandsOf(const KeyChord &chord) const
{
    QList<qint32> ids;
    for (const KeyBinding &b : m_bindings) {
        if (b.chord == chord)
            ids.append(b.commandId);
    }
    return ids;
}

} // namespace velmor
