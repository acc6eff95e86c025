#include "preview/previewcomponents.h"

#include "app/core/translate.h"
#include "media/mediainfo.h"
#include "preview/qtmediaplayer.h"
#include "preview/vlcplayer.h"
#include "preview/webengineview.h"

namespace velmor {

PreviewComponents DefaultPreviewComponents()
{
    PreviewComponents c;
    c.browser = [](QWidget *parent) -> IHtmlView * {
        auto *view = new WebEngineHtmlView(parent);
        view->setBodyColours(g_bDarkMode, g_BackColor, g_TextColor);
        return view;
    };
    c.wmp = [](QWidget *parent) -> IPreviewPlayer * { return new QtMediaPlayerView(parent); };
    c.vlc = [](QWidget *parent) -> IPreviewPlayer * {
        std::shared_ptr<LibVlc> vlc = LoadLibVlc({QStringLiteral("--no-video-title-show")});
        return vlc ? new VlcPlayerView(std::move(vlc), parent) : nullptr;
    };
    c.mediaInfo = [] {
        MediaInfoFile probe;
        return !probe.Option(QStringLiteral("Info_Version"), QString()).isEmpty();
    };
    return c;
}

} // namespace velmor
