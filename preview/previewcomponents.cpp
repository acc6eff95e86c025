#include "preview/previewcomponents.h"

#include "app/ui/translate.h"
#include "preview/ihtmlview.h"
#include "preview/ipreviewplayer.h"
#include "preview/logcategory.h"
#include "preview/vlcplayer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// A module's component, loaded at the first ask; a failure is logged once.
template<typename Component>
std::function<const Component *()> FromModule(const QString &folder, const char *file, const char *entry)
{
    // Asked for on the GUI thread and by the warm-up's thread.
    struct Once
    {
        std::mutex lock;
        bool tried = false;
        const Component *component = nullptr;
    };
    auto once = std::make_shared<Once>();
    return [once, folder, file, entry]() -> const Component * {
        const std::lock_guard<std::mutex> hold(once->lock);
        if (!once->tried) {
            once->tried = true;
            QString error;
            once->component = static_cast<const Component *>(LoadComponentModule(folder, file, entry, error));
            if (!once->component)
                qCWarning(lcPreview).noquote() << u"The preview component %1 cannot be loaded: %2"_s.arg(
                    QString::fromLatin1(file), error);
        }
        return once->component;
    };
}

// Runs step at the moments the GUI thread's event loop is about to wait,
// one step a wait, until it returns false or stop() says so. The step runs
// from a timer, not inside the dispatcher's signal.
void StepWhenIdle(std::function<bool()> step, std::function<bool()> stop)
{
    QCoreApplication *app = QCoreApplication::instance();
    QAbstractEventDispatcher *dispatcher = app ? QAbstractEventDispatcher::instance(app->thread()) : nullptr;
    if (!dispatcher)
        return;
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, app,
        [connection, step = std::move(step), stop = std::move(stop)] {
            QObject::disconnect(*connection);
            QTimer::singleShot(0, QCoreApplication::instance(), [step, stop] {
                if (!stop() && step())
                    StepWhenIdle(step, stop);
            });
        });
}

} // namespace

bool QtMultimediaBackendThere()
{
    QStringList folders = QCoreApplication::libraryPaths();
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString &folder : std::as_const(folders)) {
        const QDir plugins(folder + u"/multimedia"_s);
        if (!plugins.entryList({ u"*.so"_s }, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

PreviewComponents PreviewComponentsFrom(PreviewComponentSources sources)
{
    PreviewComponents c;
    const auto web = sources.web;
    // Set by the first browser taken: a warm-up still under way stops.
    const auto taken = std::make_shared<std::atomic<bool>>(false);
    const auto takeBrowser = [web, taken](QWidget *parent) -> IHtmlView * {
        taken->store(true);
        const WebComponent *component = web ? web() : nullptr;
        return component ? component->take(parent) : nullptr;
    };
    const auto keepBrowser = [web](QWidget *browser) {
        if (const WebComponent *component = web && browser ? web() : nullptr)
            component->keep(browser);
    };
    c.browser = [takeBrowser](QWidget *parent) -> IHtmlView * {
        IHtmlView *view = takeBrowser(parent);
        if (view)
            view->setBodyColours(g_bDarkMode, g_BackColor, g_TextColor);
        return view;
    };
    c.releaseBrowser = keepBrowser;
    // The browser engine's start writes to the process environment (setenv)
    // while the players' threads read it unguarded (getenv, under gettext):
    // it starts before the first player does.
    const auto engineFirst = [web, there = sources.webThere] {
        if (!web || (there && !there()))
            return;
        if (const WebComponent *component = web(); component && component->startEngine)
            component->startEngine();
    };
    const auto qtPlayer = sources.qtPlayer;
    c.wmp = [qtPlayer, engineFirst](QWidget *parent) -> IPreviewPlayer * {
        engineFirst();
        const QtPlayerComponent *component = qtPlayer ? qtPlayer() : nullptr;
        return component ? component->create(parent) : nullptr;
    };
    c.vlc = [takeBrowser, keepBrowser, engineFirst](QWidget *parent) -> IPreviewPlayer * {
        engineFirst();
        std::shared_ptr<LibVlc> vlc = LoadLibVlc({ u"--no-video-title-show"_s });
        if (!vlc)
            return nullptr;
        auto *view = new VlcPlayerView(std::move(vlc), parent);
        view->setAudioInfoBrowser(takeBrowser, keepBrowser);
        return view;
    };
    // MediaInfo is opened at the first probe: here only looked for.
    c.mediaInfo = [] { return SystemLibraryThere("libmediainfo.so.0"); };
    // What is installed, checked without starting anything: each component
    // is made when its viewer first shows a file.
    c.warmBrowser = [web, there = sources.webThere, taken] {
        static std::atomic<bool> started { false };
        if (!web || taken->load() || (there && !there()) || started.exchange(true))
            return;
        // The module and the engine's libraries are read off the GUI thread;
        // the profile and a first view are made there, one step an idle moment.
        QPointer<QCoreApplication> app = QCoreApplication::instance();
        QThreadPool::globalInstance()->start([web, taken, app] {
            const WebComponent *component = web();
            if (!component || !component->warmStep || !app)
                return;
            QMetaObject::invokeMethod(
                app.data(),
                [component, taken] {
                    StepWhenIdle(
                        [component] { return component->warmStep(); }, [taken] { return taken->load(); });
                },
                Qt::QueuedConnection);
        });
    };
    c.browserInstalled = std::move(sources.webThere);
    c.wmpInstalled = std::move(sources.qtPlayerThere);
    c.vlcInstalled = [] { return LibVlcInstalled(); };
    return c;
}

PreviewComponents ModulePreviewComponents(const QString &folder)
{
    PreviewComponentSources s;
    s.web = FromModule<WebComponent>(folder, kWebModule, kWebEntry);
    s.qtPlayer = FromModule<QtPlayerComponent>(folder, kQtPlayerModule, kQtPlayerEntry);
    s.webThere = [folder] { return ComponentModuleThere(folder, kWebModule); };
    s.qtPlayerThere
        = [folder] { return ComponentModuleThere(folder, kQtPlayerModule) && QtMultimediaBackendThere(); };
    return PreviewComponentsFrom(std::move(s));
}

PreviewComponents DefaultPreviewComponents()
{
    return ModulePreviewComponents(ComponentModuleFolder());
}

} // namespace velmor
