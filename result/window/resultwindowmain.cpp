/*
 * Hands out one shared do-nothing main window, built on first use.
 */
#include "result/window/resultwindowmain.h"

namespace velmor {

ResultWindowMain &DefaultResultWindowMain()
{
    static ResultWindowMain main;
    return main;
}

} // namespace velmor
