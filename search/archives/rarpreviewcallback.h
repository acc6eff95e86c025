#pragma once

#include <QtGlobal>

#include <chrono>

namespace velmor {

struct SearchRunControl;

// What the preview's RAR extraction needs of its window: the progress bar and
// the message pump. The preview window implements it.
class RarPreviewTarget
{
public:
    virtual ~RarPreviewTarget() = default;
    virtual void setProgBarValue(int percent) = 0;
    virtual void DoEvents() = 0;
    virtual void DoEventsIfInput() = 0;
};

// The user data the preview registers with RARSetCallback beside
// RarCallbackPreview; the counters are those of g_ArchiveExtraction, which
// the extracting procedure sets.
struct RarPreviewCallbackData
{
    RarPreviewTarget *target = nullptr;
    std::chrono::steady_clock::time_point lastRefresh {};
    const SearchRunControl *run = nullptr; // whose stop ends the extraction; none: never
};

// The volume-change answer both RAR callbacks give: keeps the volume's name,
// refuses a missing volume (-1), goes on after a notice (1).
int RarVolumeChangeAnswer(unsigned msg, qintptr p1, qintptr p2);

// The UnRAR callback of the preview's extractions: volume changes and the
// refused password as in the search's callback; processed data moves the
// window's progress bar at most once per refresh interval and lets input
// through; -1 once the run state asks to stop.
int RarCallbackPreview(unsigned msg, qintptr userData, qintptr p1, qintptr p2);

} // namespace velmor
