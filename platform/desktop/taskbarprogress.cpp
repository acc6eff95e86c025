/*
 * Turns the progress reports of several windows into one launcher signal. A report updates the
 * window table, the entry with the highest order number is picked, its figures become a property
 * map, and the map goes to the sink or the session bus unless it equals the last one. All state
 * sits in one process-wide instance without a lock, so calls must not overlap between threads.
 */
#include "platform/desktop/taskbarprogress.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmor {

TaskbarProgress &TaskbarProgress::instance()
{
    static TaskbarProgress progress;
    return progress;
}

void TaskbarProgress::SetProgressTaskbar(quintptr window, qint64 value, qint64 maximum, qint32 state)
{
    instance().update(window, value, maximum, state);
}

void TaskbarProgress::setDesktopFileId(const QString &id)
{
    instance().m_desktopFileId = id;
}

TaskbarProgress::Sink TaskbarProgress::setSink(Sink sink)
{
    Sink previous = std::move(instance().m_sink);
    instance().m_sink = std::move(sink);
    // Forgetting the last map lets a new sink receive its first report even if the old one got the
    // same.
    instance().m_lastSent.clear();
    return previous;
}

QVariantMap TaskbarProgress::properties(qint64 value, qint64 maximum, qint32 state)
{
    QVariantMap p;
    const bool visible = state != None;
    double progress = 0.0;
    // A maximum of 0 or less skips the division and leaves 0.0; 150 of 100 is clamped to 1.0.
    if (state != Indeterminate && maximum > 0)
        progress = std::clamp(double(value) / double(maximum), 0.0, 1.0);
    p.insert(u"progress-visible"_s, visible);
    p.insert(u"progress"_s, progress);
    p.insert(u"urgent"_s, state == Error);
    return p;
}

void TaskbarProgress::update(quintptr window, qint64 value, qint64 maximum, qint32 state)
{
    // Every report other than None takes a new order number, even a repeat, since the hash itself
    // keeps no order.
    if (state == None)
        m_windows.remove(window);
    else
        m_windows.insert(window, Entry { value, maximum, state, ++m_order });

    // The entry shows the latest window that still has progress.
    const Entry *shown = nullptr;
    for (const Entry &e : std::as_const(m_windows))
        if (!shown || e.order > shown->order)
            shown = &e;
    send(shown ? properties(shown->value, shown->maximum, shown->state) : properties(0, 0, None));
}

void TaskbarProgress::send(const QVariantMap &props)
{
    // A search reports its percent every second; the same state twice is
    // not worth a signal.
    if (props == m_lastSent)
        return;
    m_lastSent = props;
    const QString appUri = u"application://"_s + m_desktopFileId;
    if (m_sink) {
        m_sink(appUri, props);
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        u"/com/velmor/LauncherEntry"_s, u"com.canonical.Unity.LauncherEntry"_s, u"Update"_s);
    signal << appUri << props;
    bus.send(signal);
}

} // namespace velmor
