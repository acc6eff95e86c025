#include "preview/previewcomponents.h"

#include "app/core/translate.h"
#include "preview/qtmediaplayer.h"
#include "preview/vlcplayer.h"
#include "preview/webengineview.h"

#include <QDir>
#include <QLibraryInfo>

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
    // The program is linked against MediaInfo: running, it has the library.
    c.mediaInfo = [] { return true; };
    // What is installed, checked without starting anything: each component
    // is made when its viewer first shows a file.
    c.browserInstalled = [] { return true; };
    c.wmpInstalled = [] {
        const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/multimedia"));
        return !plugins.entryList({QStringLiteral("*.so")}, QDir::Files).isEmpty();
    };
    c.vlcInstalled = [] { return LibVlcInstalled(); };
    return c;
}

} // namespace velmor
