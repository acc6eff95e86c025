#include "search/compare/searchprogress.h"

#include "records/searchstate.h"

#include <chrono>
#include <thread>

namespace velmor {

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
