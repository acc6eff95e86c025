#pragma once

#include "search/run/searchsetupvalues.h"

namespace velmor {

// The set-up pages as they stand when the main window has loaded, built from
// the pages' own option tables: the lists filled with their preselections,
// the number boxes at their defaults, nothing ticked. The search run's tests
// and benches start from it; the pages themselves fill the real one
// (SetupPages::FillSearchSetupValues).
SearchSetupValues DefaultSearchSetupValues();

} // namespace velmor
