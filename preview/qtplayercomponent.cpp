#include "preview/componentmodule.h"
#include "preview/qtmediaplayer.h"

extern "C" const velmor::QtPlayerComponent *velmor_qtplayer_component()
{
    static const velmor::QtPlayerComponent component {
        [](QWidget *parent) -> velmor::IPreviewPlayer * { return new velmor::QtMediaPlayerView(parent); },
    };
    return &component;
}
