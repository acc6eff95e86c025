/*
 * Keeps one prelude for the whole process with the id of the thread that installed it, and runs it
 * on that thread only.
 */
#include "platform/compat/modalprelude.h"

#include <mutex>
#include <thread>

namespace velmor {

namespace {

std::mutex g_lock;
ModalPrelude g_prelude;
std::thread::id g_owner;
thread_local bool t_running = false;

} // namespace

ModalPrelude SetModalPrelude(ModalPrelude prelude)
{
    std::lock_guard lock(g_lock);
    ModalPrelude before = std::move(g_prelude);
    g_prelude = std::move(prelude);
    g_owner = std::this_thread::get_id();
    return before;
}

void RunModalPrelude()
{
    if (t_running)
        return;
    ModalPrelude prelude;
    {
        std::lock_guard lock(g_lock);
        if (!g_prelude || g_owner != std::this_thread::get_id())
            return;
        // Copied so that it runs without g_lock, which SetModalPrelude would otherwise lock a
        // second time when called from the prelude.
        prelude = g_prelude;
    }
    t_running = true;
    prelude();
    t_running = false;
}

} // namespace velmor
