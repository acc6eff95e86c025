/*
 * Exports the C entry point that hands the program the module's Qt transport.
 */
#include "main/window/update/internettransport.h"
#include "main/window/update/qtinternet.h"

namespace {

const velmor::InternetComponent kComponent { &velmor::QtInternet };

} // namespace

extern "C" const velmor::InternetComponent *velmor_internet_component()
{
    return &kComponent;
}
