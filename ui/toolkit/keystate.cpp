/*
 * Tells whether a key is down, from two sources. Shift, Ctrl and Alt are queried live; other
 * virtual-key codes are turned into Qt keys and looked up in a set that an application-wide event
 * filter keeps. The filter starts with the first such lookup, so a key pressed earlier is unknown
 * until another press event arrives.
 */
#include "ui/toolkit/keystate.h"

#include "ui/runtime/commandbars/virtualkeys.h"

#include <QApplication>
#include <QKeyEvent>

namespace velmor {

int QtKeyOfVirtualKey(qint32 vk)
{
    return QtKeyOfVirtualKeyCode(vk).qtKey;
}

KeyStateTracker::KeyStateTracker()
{
    qApp->installEventFilter(this);
}

KeyStateTracker &KeyStateTracker::instance()
{
    static KeyStateTracker *tracker = new KeyStateTracker; // lives as long as the application
    return *tracker;
}

bool KeyStateTracker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        int k = key->key();
        // Keypad Enter is stored as Return, on press and release alike, so one lookup finds both.
        if (k == Qt::Key_Enter)
            k = Qt::Key_Return;
        // A held key can send auto-repeat releases; skipping them keeps it in the set until the
        // real release.
        if (event->type() == QEvent::KeyPress)
            m_down.insert(k);
        else if (!key->isAutoRepeat())
            m_down.remove(k);
    } else if (event->type() == QEvent::ApplicationDeactivate) {
        m_down.clear(); // releases outside our windows never reach us
    }
    return QObject::eventFilter(watched, event);
}

bool IsKeyPressed(qint32 virtualKey)
{
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    switch (virtualKey) {
    case 0x10:
        return mods & Qt::ShiftModifier;
    case 0x11:
        return mods & Qt::ControlModifier;
    case 0x12:
        return mods & Qt::AltModifier;
    default:
        break;
    }
    const int key = QtKeyOfVirtualKey(virtualKey);
    // Key 0 means no Qt key and ends the test before the tracker is touched.
    return key && KeyStateTracker::instance().isDown(key);
}

} // namespace velmor
