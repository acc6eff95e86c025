/*
 * Watches one widget per thread through an event filter and tells its client once when the pointer
 * leaves. Starting puts the filter on the widget and its direct children; the first leaving event
 * takes it off again, forgets the client and calls MouseLeave.
 */
#include "controls/splitter/mousetrack.h"

#include "controls/splitter/imousetrack.h"

#include <QEvent>
#include <QWidget>

namespace velmor {

MouseTrack &MouseTrack::instance()
{
    thread_local MouseTrack track;
    return track;
}

void MouseTrack::watch(QWidget *window, bool on)
{
    if (!window)
        return;
    const auto children = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    if (on) {
        window->installEventFilter(this);
        for (QWidget *c : children)
            c->installEventFilter(this);
    } else {
        window->removeEventFilter(this);
        for (QWidget *c : children)
            c->removeEventFilter(this);
    }
}

void MouseTrack::StartMouseTrack(IMouseTrack *client, QObject *clientObject, QWidget *window)
{
    MouseTrack &t = instance();
    // The filters must come off the old window before m_window is replaced, as watch finds the
    // children through it.
    StopMouseTrack();
    t.m_client = client;
    t.m_clientObject = clientObject;
    t.m_window = window;
    t.watch(window, true);
}

void MouseTrack::StopMouseTrack()
{
    MouseTrack &t = instance();
    if (t.m_window)
        t.watch(t.m_window, false);
    t.m_window = nullptr;
}

QWidget *MouseTrack::trackedWindow()
{
    return instance().m_window;
}

bool MouseTrack::eventFilter(QObject *watched, QEvent *event)
{
    const bool left = (watched == m_window && event->type() == QEvent::Leave)
        || (watched != m_window && event->type() == QEvent::Enter);
    if (left && m_window) {
        // Copied and cleared before the call, because MouseLeave may start a new tracking that
        // must not be wiped afterwards.
        IMouseTrack *client = m_client;
        const bool alive = !m_clientObject.isNull();
        StopMouseTrack();
        m_client = nullptr;
        m_clientObject = nullptr;
        if (client && alive)
            client->MouseLeave();
    }
    return false;
}

} // namespace velmor
