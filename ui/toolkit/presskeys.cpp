/*
 * Turns a key text into press and release events for this program's focused object, either
 * delivered at once or queued. The text is parsed in full before the first event goes out, so a
 * malformed one sends nothing.
 */
#include "ui/toolkit/presskeys.h"

#include "platform/formats/keynotation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace velmor {

bool PressKeys(const QString &keys, bool wait)
{
    bool ok = false;
    const QList<KeyStroke> strokes = ParseKeyNotation(keys, ok);
    if (!ok)
        return false;
    for (const KeyStroke &s : strokes) {
        // Looked up again for each stroke, because a key sent with wait, such as Tab, may have
        // moved the focus.
        QObject *target = QApplication::focusWidget();
        if (!target)
            target = QApplication::focusObject();
        if (!target)
            return false;
        const auto mods = Qt::KeyboardModifiers(s.modifiers);
        if (wait) {
            QKeyEvent press(QEvent::KeyPress, s.key, mods, s.text);
            QKeyEvent release(QEvent::KeyRelease, s.key, mods, s.text);
            QApplication::sendEvent(target, &press);
            QApplication::sendEvent(target, &release);
        } else {
            // The event queue takes ownership of posted events and deletes them, hence new here
            // and stack objects above.
            QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, s.key, mods, s.text));
            QApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, s.key, mods, s.text));
        }
    }
    return true;
}

} // namespace velmor
