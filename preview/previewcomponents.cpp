#include "preview/previewcomponents.h"

#include "app/ui/translate.h"
#include "preview/qtmediaplayer.h"
#include "preview/vlcplayer.h"
#include "preview/webengineview.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

namespace velmor {

PreviewComponents DefaultPreviewComponents()
{
    PreviewComponents c;
    c.browser = [](QWidget *parent) -> IHtmlView * {
        WebEngineHtmlView *view = WebEngineHtmlView::take(parent);
        view->setBodyColours(g_bDarkMode, g_BackColor, g_TextColor);
        return view;
    };
    c.releaseBrowser
        = [](QWidget *browser) { WebEngineHtmlView::keep(qobject_cast<WebEngineHtmlView *>(browser)); };
    c.wmp = [](QWidget *parent) -> IPreviewPlayer * { return new QtMediaPlayerView(parent); };
    c.vlc = [](QWidget *parent) -> IPreviewPlayer * {
        std::shared_ptr<LibVlc> vlc = LoadLibVlc({ QStringLiteral("--no-video-title-show") });
        return vlc ? new VlcPlayerView(std::move(vlc), parent) : nullptr;
    };
    // The program is linked against MediaInfo: running, it has the library.
    c.mediaInfo = [] { return true; };
    // What is installed, checked without starting anything: each component
    // is made when its viewer first shows a file.
    c.browserInstalled = [] { return true; };
    // A Qt Multimedia back end where Qt looks for its plug-ins.
    c.wmpInstalled = [] {
        QStringList folders = QCoreApplication::libraryPaths();
        folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
        for (const QString &folder : std::as_const(folders)) {
            const QDir plugins(folder + QStringLiteral("/multimedia"));
            if (!plugins.entryList({ QStringLiteral("*.so") }, QDir::Files).isEmpty())
                return true;
        }
        return false;
    };
    c.vlcInstalled = [] { return LibVlcInstalled(); };
    return c;
}

} // namespace velmor
