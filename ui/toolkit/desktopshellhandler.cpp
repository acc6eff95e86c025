/*
 * Carries out shell requests on the desktop: opening files and addresses, showing files in the
 * file manager, picking a folder, copying text and running a popup menu. Opening with a chosen
 * program and showing files first ask a desktop service and fall back to Qt or to a dialog of our
 * own, so false means that no way worked or the user cancelled. Nothing is kept between calls, and
 * dialogs and menus take the active window as their parent.
 */
#include "ui/toolkit/desktopshellhandler.h"

#include "platform/compat/tl.h"
#include "platform/desktop/desktopapps.h"
#include "platform/desktop/desktopbus.h"
#include "platform/files/filename.h"
#include "platform/files/pathhelpers.h"
#include "ui/runtime/commandbars/imagemanager.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace velmor {

using namespace Qt::StringLiterals;

bool DesktopShellHandler::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

bool DesktopShellHandler::hasBrowser() const
{
    // What xdg-open tries for a page: $BROWSER, the Debian alternative, then any
    // program whose desktop entry takes HTML.
    if (!qEnvironmentVariableIsEmpty("BROWSER")
        || !QStandardPaths::findExecutable(u"x-www-browser"_s).isEmpty())
        return true;
    // Reached only when neither of the two cheaper checks has succeeded, because this one searches
    // the desktop entries of the data folders.
    return !ApplicationsForMimeType(
        u"text/html"_s, QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
                .isEmpty();
}

bool DesktopShellHandler::openWith(const QString &path)
{
    // The list of programs appears only when the portal call returns false, so the user is not
    // asked twice.
    return PortalOpenFile(path, true) || ChooseApplicationAndOpen(path, QApplication::activeWindow());
}

bool DesktopShellHandler::showItems(const QStringList &paths)
{
    if (paths.isEmpty())
        return false;
    // The fallback uses the first path alone: a selection spread over several folders then opens
    // one folder, with nothing selected in it.
    return FileManager1Call(u"ShowItems"_s, paths)
        || QDesktopServices::openUrl(FileUrlOf(xGetPath(paths.first())));
}

bool DesktopShellHandler::showFolders(const QStringList &folders)
{
    if (folders.isEmpty())
        return false;
    return FileManager1Call(u"ShowFolders"_s, folders)
        || QDesktopServices::openUrl(FileUrlOf(folders.first()));
}

bool DesktopShellHandler::showItemProperties(const QStringList &paths)
{
    return FileManager1Call(u"ShowItemProperties"_s, paths) || showItems(paths);
}

QString DesktopShellHandler::chooseFolder(const QString &title, const QString &startFolder, bool showFiles)
{
    QWidget *parent = QApplication::activeWindow();
    if (showFiles)
        return QFileDialog::getOpenFileName(parent, title, startFolder);
    return QFileDialog::getExistingDirectory(parent, title, startFolder);
}

void DesktopShellHandler::copyText(const QString &text)
{
    QApplication::clipboard()->setText(text);
}

void FillFileContextMenu(QMenu &menu, const QList<FileMenuEntry> &entries)
{
    for (const FileMenuEntry &e : entries) {
        // Id 0 is tested before anything else, so the caption and icon of a separator entry are
        // ignored.
        if (e.id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction *action = menu.addAction(e.caption);
        action->setData(e.id);
        if (!e.icon.isEmpty())
            action->setIcon(e.icon.startsWith(u'/') ? QIcon(e.icon) : ImageManager::themeIcon(e.icon));
    }
}

qint32 DesktopShellHandler::popupMenu(const QList<FileMenuEntry> &entries, const QPoint &screenPoint)
{
    QMenu menu(QApplication::activeWindow());
    FillFileContextMenu(menu, entries);
    QAction *chosen = menu.exec(screenPoint);
    // A dismissed menu gives a null action and so 0. That is why no command may have the id 0,
    // which FillFileContextMenu keeps for separators.
    return chosen ? chosen->data().toInt() : 0;
}

bool ChooseApplicationAndOpen(const QString &path, QWidget *parent)
{
    const QString mime = QMimeDatabase().mimeTypeForFile(path).name();
    const QList<DesktopApplication> apps = ApplicationsForMimeType(
        mime, QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
    if (apps.isEmpty())
        return false;
    QStringList names;
    for (const DesktopApplication &a : apps)
        names.append(a.name);
    bool ok = false;
    const QString choice = QInputDialog::getItem(parent, TL(6906, u"Öffnen mit"_s),
        TL(6907, u"Programm für '%1' wählen:"_s, QFileInfo(path).fileName()), names, 0, false, &ok);
    if (!ok)
        return false;
    // The names were appended in the order of apps, so a position in one list is valid in the
    // other. The input list is not editable, so the choice is one of these names.
    return LaunchDesktopApplication(apps.at(names.indexOf(choice)), path);
}

} // namespace velmor
