#include "result/window/resultwindowmain.h"

#include "search/run/searchsetupvalues.h"

namespace velmor {

void ResultWindowMain::FillSearchSetupValues(SearchSetupValues &values) const
{
    values = DefaultSearchSetupValues();
}

ResultWindowMain &DefaultResultWindowMain()
{
    static ResultWindowMain main;
    return main;
}

} // namespace velmor
