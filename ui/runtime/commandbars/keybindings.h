#pragma once

#include "ui/runtime/commandbars/keytext.h"

#include <QList>

namespace velmor {

struct KeyBinding
{
    KeyChord chord;
    qint32 commandId = 0;
};

// The key bindings of a window's command bars: one chord may run several ids.
class KeyBindings
{
public:
    void DeleteAll() { m_bindings.clear(); }
    // From modifier flags (4 Shift, 8 Ctrl, 16 Alt) and a virtual-key code.
    void Add(qint32 modifiers, qint32 keyCode, qint32 commandId);
    // From a key text of the shortcut grammar; false (nothing bound) for one it does not know.
    bool AddShortcut(qint32 commandId, const QString &keyText);
    // The first binding of a command; nullptr when it has none.
    const KeyBinding *FindBinding(qint32 commandId) const;
    // The command ids bound to a chord, in binding order.
    QList<qint32> commandsOf(const KeyChord &chord) const;
    qint32 Count() const { return qint32(m_bindings.size()); }
    const QList<KeyBinding> &bindings() const { return m_bindings; }

private:
    QList<KeyBinding> m_bindings;
};

} // namespace velmor
