#pragma once

// DefaultSearchSetupValues is declared with the structure it fills, so that
// every reader of the search settings finds it; it is made here from the
// pages' own option tables.
#include "search/run/searchsetupvalues.h"
