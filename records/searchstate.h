#pragma once

#include <QtGlobal>

#include <atomic>

namespace velmor {

// Run state of the search, written by the search driver and the result
// window's run buttons, polled by every long loop.
enum SearchStateValue : qint32 {
    SearchRunning = 0, // or idle
    SearchPaused = 1,
    SearchStop = 3,
    SearchSkipComparison = 4,
    SearchStopArchive = 5,
};

// Reason of the last stop: 0 none, 5 by the user, 6 maximum number of
// duplicates, 7 memory limit.
enum SearchStopReasonValue : qint32 {
    StopReasonNone = 0,
    StopReasonUser = 5,
    StopReasonMaxDuplicates = 6,
    StopReasonMemory = 7,
};

// The run state of a search: its run buttons and the search driver write
// it, its long loops poll it. Each search run owns one and hands it to what
// it runs; a loop outside a search (a batch, a preview) is given the one of
// the window that started it.
struct SearchRunControl
{
    std::atomic<qint32> State { SearchRunning };
    std::atomic<qint32> StopReason { StopReasonNone };
};

} // namespace velmor
