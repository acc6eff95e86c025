#pragma once

#include <QObject>
#include <QSet>

namespace velmor {

// Whether a key (a Windows virtual-key code) is down now. Shift, Ctrl and Alt
// are asked of the window system; other keys are known while one of the
// program's windows receives them, which is where the callers ask (a loop that
// lets events through, an input box).
bool IsKeyPressed(qint32 virtualKey);

// The Qt key of a virtual-key code; 0 for codes without one.
int QtKeyOfVirtualKey(qint32 virtualKey);

// Watches the application's key events; installed on first use of IsKeyPressed.
class KeyStateTracker final : public QObject
{
    Q_OBJECT
public:
    static KeyStateTracker &instance();
    bool isDown(int qtKey) const { return m_down.contains(qtKey); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyStateTracker();
    QSet<int> m_down;
};

} // namespace velmor
