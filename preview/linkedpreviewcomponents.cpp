/*
 * Fills the component sources with functions linked into the program; the web view counts as
 * there, the Qt player is checked.
 */
#include "preview/linkedpreviewcomponents.h"

namespace velmor {

PreviewComponents LinkedPreviewComponents()
{
    PreviewComponentSources s;
    s.web = [] { return velmor_web_component(); };
    s.qtPlayer = [] { return velmor_qtplayer_component(); };
    s.webThere = [] { return true; };
    s.qtPlayerThere = [] { return QtMultimediaBackendThere(); };
    return PreviewComponentsFrom(std::move(s));
}

} // namespace velmor
