#include "app/core/language.h"
#include "app/core/startup.h"
#include "app/core/translate.h"
#include "dialogs/picker/frmfilefolderdialog.h"
#include "main/window/frmmain.h"
#include "platform/programargs.h"
#include "preview/previewcomponents.h"
#include "result/window/resultwindowcompanions.h"
#include "ui/runtime/commandbars/imagemanager.h"
#include "ui/toolkit/msgboxform.h"

#include <QApplication>

int main(int argc, char **argv)
{
    velmor::SetProgramArguments(argc, argv);
    // The preview's web view (Qt WebEngine) shares its OpenGL contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmor"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(VELMOR_VERSION_MAJOR)
                                            .arg(VELMOR_VERSION_MINOR)
                                            .arg(VELMOR_VERSION_PATCH));
    velmor::InstallMsgBoxForm();
    velmor::InstallFolderPicker();
    velmor::InstallWindowColors();
    velmor::InstallLanguageInit();
    velmor::InstallMainWindow();
    // Result windows preview with the real web view and players.
    velmor::SetResultWindowPreviewComponents(velmor::DefaultPreviewComponents);
    // A failed start has shown its message; no window is left to run for.
    if (!velmor::Main())
        return 1;
    const int rc = QApplication::exec();
    // The shared icons go while the application is whole: a static one
    // outliving it crashes the program's end.
    velmor::ImageManager::instance().releaseAll();
    return rc;
}
