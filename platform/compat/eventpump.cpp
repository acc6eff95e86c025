/*
 * Runs Qt's event processing on request, limits how often that happens on the GUI thread and
 * refuses a nested call there. doEvents checks the interval, doEventsNow skips it, and both go on
 * to pumpNow, which marks the pump busy and notes the time. The shared state has no lock; both
 * functions send calls from other threads straight to processEvents without touching it.
 */
#include "platform/compat/eventpump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <limits>

namespace velmor {

namespace {

struct PumpState
{
    EventPump::Clock clock;
    EventPump::Pump pump;
    // Not 0: the real clock starts near 0, so a 0 would hold back a first call made within the
    // interval.
    qint64 lastPumpMs = std::numeric_limits<qint64>::min(); // none yet
    bool pumping = false;
};

PumpState &state()
{
    static PumpState s;
    return s;
}

qint64 now()
{
    PumpState &s = state();
    if (s.clock)
        return s.clock();
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

void processEvents(QEventLoop::ProcessEventsFlags flags, int maxTimeMs)
{
    if (maxTimeMs >= 0)
        QCoreApplication::processEvents(flags, maxTimeMs);
    else
        QCoreApplication::processEvents(flags);
}

bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // Before there is an application object, any thread counts as the GUI thread.
    return !app || QThread::currentThread() == app->thread();
}

bool pumpNow(QEventLoop::ProcessEventsFlags flags, int maxTimeMs)
{
    PumpState &s = state();
    if (s.pumping)
        return false;
    s.pumping = true;
    // Left by every way out: a handler that throws must not leave the pump busy.
    struct Leave
    {
        ~Leave() { state().pumping = false; }
    } leave;
    // Taken before the events run, so the interval counts from the start of a pump. A pump at once
    // restarts it too.
    s.lastPumpMs = now();
    if (s.pump)
        s.pump(flags, maxTimeMs);
    else
        processEvents(flags, maxTimeMs);
    return true;
}

} // namespace

bool EventPump::doEvents(QEventLoop::ProcessEventsFlags flags)
{
    if (!onGuiThread()) {
        processEvents(flags, -1);
        return true;
    }
    const PumpState &s = state();
    // The test for "none yet" comes first, as subtracting the minimum from the time would
    // overflow.
    if (s.lastPumpMs != std::numeric_limits<qint64>::min() && now() - s.lastPumpMs < kIntervalMs)
        return false;
    return pumpNow(flags, -1);
}

bool EventPump::doEventsNow(QEventLoop::ProcessEventsFlags flags, int maxTimeMs)
{
    if (!onGuiThread()) {
        processEvents(flags, maxTimeMs);
        return true;
    }
    return pumpNow(flags, maxTimeMs);
}

bool EventPump::pumping()
{
    return state().pumping;
}

void EventPump::setClock(Clock clock)
{
    state().clock = std::move(clock);
    // Times of the old clock cannot be compared with those of the new one.
    state().lastPumpMs = std::numeric_limits<qint64>::min();
}

void EventPump::setPump(Pump pump)
{
    state().pump = std::move(pump);
}

} // namespace velmor
