#pragma once

#include <QEventLoop>

#include <functional>

namespace velmor {

// The program's one message pump (DoEvents). Long work on the GUI thread
// calls it at its poll points so that the run buttons, repaints and timers get
// through. A throttled call pumps at most every kIntervalMs; a call made while
// the pump runs (from a handler it is running) returns at once, so no handler
// pumps itself into the middle of another command. Calls from other threads
// pass straight through, as they did before there was a pump.
class EventPump
{
public:
    static constexpr qint64 kIntervalMs = 50;

    // At a poll point: pumps unless the last pump is less than kIntervalMs ago.
    // Returns whether it pumped.
    static bool doEvents(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
    // Pumps at once (a splash or a notice that must show before long work, a
    // caller that keeps its own pace). maxTimeMs >= 0: keeps pumping for up to
    // that long. Returns whether it pumped.
    static bool doEventsNow(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents, int maxTimeMs = -1);
    // Whether a pump is running now.
    static bool pumping();

    // Tests: the clock (monotonic milliseconds) and the pump itself. An empty
    // function restores the real one; a new clock starts with no pump made.
    using Clock = std::function<qint64()>;
    using Pump = std::function<void(QEventLoop::ProcessEventsFlags flags, int maxTimeMs)>;
    static void setClock(Clock clock);
    static void setPump(Pump pump);
};

} // namespace velmor
