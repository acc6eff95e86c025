#pragma once

#include "records/cstringcollection.h"

namespace velmor {

// Appends the 124 translated captions of the result window's commands under
// their keys ("k1" … "k128", matched without regard to case). The builders of
// the menu bar, the toolbars and the context menus each fill a fresh
// collection. A key the collection already holds stops the fill with a report.
void GetMenuText(CStringCollection &captions);

// The number of captions GetMenuText adds.
inline constexpr qint32 kMenuTextCount = 124;

} // namespace velmor
