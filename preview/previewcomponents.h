#pragma once

#include "preview/frmpreview.h"

namespace velmor {

// The real components: Qt WebEngine for the browser, Qt Multimedia for the
// media player, libvlc 3 when it is installed, MediaInfo when it loads.
PreviewComponents DefaultPreviewComponents();

} // namespace velmor
