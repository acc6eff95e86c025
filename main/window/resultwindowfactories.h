#pragma once

namespace velmor {

// Gives result windows the windows they open: the preview window, the file
// manager, the export window and the shortcut editor.
void InstallResultWindowFactories();

} // namespace velmor
