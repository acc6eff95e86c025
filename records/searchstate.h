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
// it, its long loops poll it.
struct SearchRunControl
{
    std::atomic<qint32> State { SearchRunning };
    std::atomic<qint32> StopReason { StopReasonNone };
};

// The control the windows share. The search run and the result window reach
// it through the run; the checksum loop, the comparisons, the archive
// scanners, saved results, marking, the view, the preview and the file
// manager still read it under the names below.
inline SearchRunControl g_SharedSearchRun;
inline std::atomic<qint32> &SearchState = g_SharedSearchRun.State;
inline std::atomic<qint32> &SearchStopReason = g_SharedSearchRun.StopReason;

} // namespace velmor
