/*
 * Offers a fixed set of file actions as a popup menu and carries out the chosen one. The entry
 * list and the command switch share the same ids, so a new entry needs a case in both. The popup
 * goes through the current shell handler, and the id it returns drives the command on the same
 * path.
 */
#include "platform/filecontextmenu.h"

#include "platform/compat/tl.h"
#include "platform/filename.h"
#include "platform/shellops.h"

#include <sys/stat.h>

namespace velmor {

QList<FileMenuEntry> FileContextMenuEntries()
{
    return {
        { FileMenuOpen, TL(6901, QStringLiteral("Öffnen")) },
        { FileMenuOpenWith, TL(6902, QStringLiteral("Öffnen mit...")) },
        { FileMenuShowInFolder, TL(6903, QStringLiteral("Im Ordner anzeigen")) },
        { FileMenuProperties, TL(6904, QStringLiteral("Eigenschaften")) },
        { FileMenuCopyPath, TL(6905, QStringLiteral("Pfad kopieren")) },
    };
}

bool RunFileContextMenuCommand(qint32 id, const QString &path)
{
    switch (id) {
    case FileMenuOpen:
        xShellOpen(path, {}, false);
        return true;
    case FileMenuOpenWith:
        xShellOpen(path, {}, true);
        return true;
    case FileMenuShowInFolder:
        xOpenFolderAndSelect(path);
        return true;
    case FileMenuProperties:
        xShowFileAttributesWide(path);
        return true;
    case FileMenuCopyPath:
        if (ShellHandler *shell = CurrentShellHandler())
            shell->copyText(path);
        return true;
    default:
        return false;
    }
}

qint32 ShowShellContextMenu(const QString &path, int x, int y)
{
    struct stat st;
    ShellHandler *shell = CurrentShellHandler();
    // The handler is tested first because popupMenu is called on it. lstat looks at the link
    // itself, so a link whose target is gone still gets a menu.
    if (!shell || path.isEmpty() || ::lstat(FileNameToBytes(path).constData(), &st) != 0)
        return 0;
    const qint32 id = shell->popupMenu(FileContextMenuEntries(), QPoint(x, y));
    if (id >= 1 && id <= 998)
        RunFileContextMenuCommand(id, path);
    return id;
}

} // namespace velmor
