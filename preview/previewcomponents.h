#pragma once

#include "preview/componentmodule.h"
#include "preview/frmpreview.h"

#include <functional>

namespace velmor {

// Where the outside components come from: each is asked for at its first use.
struct PreviewComponentSources
{
    std::function<const WebComponent *()> web;
    std::function<const QtPlayerComponent *()> qtPlayer;
    std::function<bool()> webThere;
    std::function<bool()> qtPlayerThere;
};
PreviewComponents PreviewComponentsFrom(PreviewComponentSources sources);

// The real components from the modules in folder: Qt WebEngine for the
// browser, Qt Multimedia for the media player; libvlc 3 when it is
// installed, MediaInfo when it loads. A module that does not load is a
// missing component.
PreviewComponents ModulePreviewComponents(const QString &folder);
// The same from the modules beside the program.
PreviewComponents DefaultPreviewComponents();

// A Qt Multimedia back end where Qt looks for its plug-ins.
bool QtMultimediaBackendThere();

} // namespace velmor
