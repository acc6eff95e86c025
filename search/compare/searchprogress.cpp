#include "search/compare/searchprogress.h"

#include "platform/compat/vbformat.h"

#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace velmor {

void SearchProgress::setCount(Counter counter, qint64 value)
{
    setCounter(counter, VbFormatNumber(double(value), u"###,###,##0"_s));
}

void SearchProgress::pause(const SearchRunControl &run)
{
    // Only the window's run buttons can end a pause, so input keeps flowing.
    while (run.State.load() == SearchPaused) {
        doEvents();
        if (run.State.load() == SearchPaused)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace velmor
