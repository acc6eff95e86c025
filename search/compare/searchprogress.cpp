#include "search/compare/searchprogress.h"

#include "platform/compat/vbformat.h"
#include "records/searchstate.h"

#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace velmor {

void SearchProgress::setCount(Counter counter, qint64 value)
{
    setCounter(counter, VbFormatNumber(double(value), u"###,###,##0"_s));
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
