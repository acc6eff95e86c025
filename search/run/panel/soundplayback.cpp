/*
 * Keeps one process-wide playback factory, swaps it while handing back the previous one, and
 * creates playbacks through it, or null while none is set.
 */
#include "search/run/panel/soundplayback.h"

#include <utility>

namespace velmor {

namespace {

SoundPlaybackFactory &factory()
{
    static SoundPlaybackFactory f;
    return f;
}

} // namespace

SoundPlaybackFactory SetSoundPlaybackFactory(SoundPlaybackFactory f)
{
    return std::exchange(factory(), std::move(f));
}

std::unique_ptr<SoundPlayback> CreateSoundPlayback()
{
    return factory() ? factory()() : nullptr;
}

} // namespace velmor
