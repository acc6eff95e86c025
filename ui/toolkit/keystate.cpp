#include "ui/toolkit/keystate.h"

#include <QApplication>
#include <QKeyEvent>

namespace velmor {

int QtKeyOfVirtualKey(qint32 vk)
{
    if ((vk >= 0x30 && vk <= 0x39) || (vk >= 0x41 && vk <= 0x5A))
        return vk; // digits and letters share their codes
    if (vk >= 0x70 && vk <= 0x87)
        return Qt::Key_F1 + (vk - 0x70);
    switch (vk) {
    case 0x08:
        return Qt::Key_Backspace;
    case 0x09:
        return Qt::Key_Tab;
    case 0x0D:
        return Qt::Key_Return;
    case 0x1B:
        return Qt::Key_Escape;
    case 0x20:
        return Qt::Key_Space;
    case 0x21:
        return Qt::Key_PageUp;
    case 0x22:
        return Qt::Key_PageDown;
    case 0x23:
        return Qt::Key_End;
    case 0x24:
        return Qt::Key_Home;
    case 0x25:
        return Qt::Key_Left;
    case 0x26:
        return Qt::Key_Up;
    case 0x27:
        return Qt::Key_Right;
    case 0x28:
        return Qt::Key_Down;
    case 0x2D:
        return Qt::Key_Insert;
    case 0x2E:
        return Qt::Key_Delete;
    default:
        return 0;
    }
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
        if (k == Qt::Key_Enter)
            k = Qt::Key_Return;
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
    return key && KeyStateTracker::instance().isDown(key);
}

} // namespace velmor
