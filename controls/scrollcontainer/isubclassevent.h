#pragma once

#include <QString>

class QEvent;
class QObject;

namespace velmor {

enum enumSubclassActions : int {
    scevForwardMessage = 0, // on to the next filter and the object
    scevSendToOriginalProc = 1, // straight to the object's own handler, past every other filter
    scevDoNotForwardEvent = -1, // consumed; nobody else sees it
};

// Sees the events of the objects it registered for with Subclasser before
// they are handled. Message carries what wParam and lParam carried.
class ISubclassEvent
{
public:
    virtual ~ISubclassEvent() = default;
    virtual qint32 ProcessMessage(const QString &Key, QObject *hwnd, QEvent *Message,
        enumSubclassActions &Action, bool &WantReturnMsg, qint32 ReturnValue)
        = 0;
};

} // namespace velmor
