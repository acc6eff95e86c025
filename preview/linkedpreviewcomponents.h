#pragma once

#include "preview/previewcomponents.h"

namespace velmor {

// The real components linked in rather than loaded: for tests and benches,
// which reach into the views themselves.
PreviewComponents LinkedPreviewComponents();

} // namespace velmor
