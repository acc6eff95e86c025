#include "app/base/language.h"
#include "app/ui/startup.h"
#include "app/ui/translate.h"
#include "dialogs/picker/frmfilefolderdialog.h"
#include "main/window/commandline.h"
#include "main/window/frmmain.h"
#include "platform/files/filename.h"
#include "platform/desktop/programargs.h"
#include "preview/componentmodule.h"
#include "preview/previewcomponents.h"
#include "preview/resultwindowpreview.h"
#include "records/cryptolibrary.h"
#include "records/hashingstate.h"
#include "search/run/panel/soundplayback.h"
#include "ui/runtime/commandbars/imagemanager.h"
#include "ui/toolkit/desktopshellhandler.h"
#include "ui/toolkit/msgboxform.h"
#include "ui/toolkit/windowhelpers.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPluginLoader>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The first picture read (a theme icon, soon after the start) has Qt load
// every image-format plugin and the libraries under them. Done on a pool
// thread meanwhile, that costs the start nothing; the loader is thread-safe
// and gives the plugins to the main thread. The pool is waited for at quit.
void LoadImagePluginsAside()
{
    QThreadPool::globalInstance()->start([] {
        QByteArray signature("\x89PNG\r\n\x1a\n", 8);
        QBuffer buffer(&signature);
        QImageReader reader(&buffer, "png");
        reader.canRead();
        // The icon engines (the program's own icon is the first SVG one) are
        // opened here too; Qt's own loader then finds them open.
        for (const QString &path : QCoreApplication::libraryPaths()) {
            const QDir engines(path + u"/iconengines"_s);
            for (const QString &name : engines.entryList(QDir::Files))
                QPluginLoader(engines.absoluteFilePath(name)).load();
        }
    });
}

// Work of the start that needs no window, done on a thread of its own while
// the main thread goes on; joined before the application goes.
// - The font database is filled (fontconfig reads its caches and lists every
//   font) at the first text measured, early in the main window's build. It is
//   filled under the database's lock, which a measure on the main thread waits
//   for; a text measured here in the application's font also leaves that
//   font's fallback families in the database for the windows.
// - libcrypto is opened, and OpenSSL loads its configuration and providers,
//   at the first digest fetched, the checksum check before a search. Fetched
//   here once, the check finds them ready (each thread keeps its own errors).
// - The MIME database is read at the first folder listed in the source view
//   (its icon and type name); it is thread-safe, so it is read here first.
class StartWorkAside
{
public:
    StartWorkAside()
        : m_thread([] {
            QFontDatabase::families();
            QFontMetrics(QGuiApplication::font()).horizontalAdvance(u"Velmor"_s);
            // The families the windows ask for by name (missing on most systems):
            // the fallbacks found for each are kept for every thread.
            for (const QString &family : { u"Segoe UI"_s, u"Arial Unicode MS"_s })
                QFontMetrics(QFont(family, 10)).horizontalAdvance(u"Velmor"_s);
            const velmor::CryptoLibrary &crypto = velmor::CryptoLibrary::Shared();
            for (quint32 id : { velmor::CALG_MD5, velmor::CALG_SHA1, velmor::CALG_SHA_256,
                     velmor::CALG_SHA_384, velmor::CALG_SHA_512 })
                crypto.digest(id);
            crypto.clearErrors();
            QMimeDatabase().mimeTypeForName(u"inode/directory"_s).comment();
        })
    { }
    ~StartWorkAside() { m_thread.join(); }
    StartWorkAside(const StartWorkAside &) = delete;
    StartWorkAside &operator=(const StartWorkAside &) = delete;

private:
    std::thread m_thread;
};

} // namespace

int main(int argc, char **argv)
{
    velmor::SetProgramArguments(argc, argv);
    // Before any display or setting is touched, so that it also works without one.
    if (velmor::CommandLineAsksHelp(velmor::ProgramArguments().mid(1))) {
        std::fputs(velmor::CommandLineHelpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    // Chromium refuses to run as root inside its sandbox. Set here, before any thread:
    // the web view starts late, when a player's threads may be reading the environment.
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    // The preview's web view (Qt WebEngine) shares its OpenGL contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Its thread is made before anything is loaded aside.
    velmor::PrepareChecksumDatabaseAside();
    const StartWorkAside aside;
    // Qt has taken its own options (-platform, -style ...) out of argv; the rest is ours.
    velmor::SetProgramArguments(argc, argv);
    // Switches and words the command line does not read are ignored and the
    // search starts with the rest; the user learns which on stderr.
    if (const QStringList ignored = velmor::CommandLineProblems(velmor::ProgramArguments().mid(1));
        !ignored.isEmpty()) {
        for (const QString &line : ignored)
            std::fprintf(stderr, "%s\n", velmor::FileNameToBytes(line).constData());
        std::fputs("Try 'velmor --help' for the switches.\n", stderr);
    }
    LoadImagePluginsAside();
    QApplication::setApplicationName(u"Velmor"_s);
    QApplication::setApplicationVersion(
        u"%1.%2.%3"_s.arg(VELMOR_VERSION_MAJOR).arg(VELMOR_VERSION_MINOR).arg(VELMOR_VERSION_PATCH));
    velmor::InstallMsgBoxForm();
    // Files, folders and pages open through the desktop; without a handler every
    // shell operation fails.
    static velmor::DesktopShellHandler shell;
    velmor::SetShellHandler(&shell);
    velmor::InstallFolderPicker();
    velmor::InstallWindowColors();
    velmor::InstallScreenFit();
    velmor::InstallLanguageInit();
    velmor::InstallMainWindow();
    // Result windows preview with the real web view and players.
    velmor::SetResultWindowPreviewComponents(velmor::DefaultPreviewComponents);
    // The end-of-search sound comes from the player module, opened at the first sound.
    velmor::SetSoundPlaybackFactory(
        [] { return velmor::SoundPlaybackFromModule(velmor::ComponentModuleFolder()); });
    // A failed start has shown its message; no window is left to run for.
    if (!velmor::Main())
        return 1;
    const int rc = QApplication::exec();
    // The shared icons go while the application is whole: a static one
    // outliving it crashes the program's end.
    velmor::ImageManager::instance().releaseAll();
    return rc;
}
