/*
 * Keeps one set of window factories for the whole program, empty until SetResultWindowFactories
 * replaces it as a whole.
 */
#include "result/window/windowfactories.h"

namespace velmor {

namespace {

ResultWindowFactories &factories()
{
    static ResultWindowFactories installed;
    return installed;
}

} // namespace

void SetResultWindowFactories(ResultWindowFactories installed)
{
    factories() = std::move(installed);
}

const ResultWindowFactories &InstalledResultWindowFactories()
{
    return factories();
}

} // namespace velmor
