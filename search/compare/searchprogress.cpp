#include "search/compare/searchprogress.h"

#include "platform/compat/vbformat.h"
#include "records/searchstate.h"

#include <chrono>
#include <thread>

namespace velmor {

void SearchProgress::setCount(Counter counter, qint64 value)
{
    setCounter(counter, VbFormatNumber(double(value), QStringLiteral("###,###,##0")));
}

void SearchProgress::pause()
{
    // Only the window's run buttons can end a pause, so input keeps flowing.
    while (SearchState.load() == SearchPaused) {
        doEvents();
        if (SearchState.load() == SearchPaused)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace velmor
