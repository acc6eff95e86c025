/*
 * Builds the context menu of a file, shows it through the current shell handler and carries out
 * the choice. Command ids tie the parts together: small fixed ids stand for our own commands, and
 * an application's id is its index in the list plus FileMenuFirstApplication. That list must
 * therefore be the one the menu was built from.
 */
#include "platform/desktop/filecontextmenu.h"

#include "platform/apierror.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/desktop/shellops.h"

#include <cerrno>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Created on first use, so it exists even when a log is set during static initialisation.
ShellDebugLog &debugLog()
{
    static ShellDebugLog log;
    return log;
}

} // namespace

ShellDebugLog SetShellDebugLog(ShellDebugLog log)
{
    // Handed back so that the caller can put it in place again later.
    ShellDebugLog previous = std::move(debugLog());
    debugLog() = std::move(log);
    return previous;
}

QList<FileMenuEntry> FileContextMenuEntries()
{
    return {
        { FileMenuOpen, TL(6901, u"Öffnen"_s), {} },
        { FileMenuOpenWith, TL(6902, u"Öffnen mit..."_s), {} },
        { FileMenuShowInFolder, TL(6903, u"Im Ordner anzeigen"_s), {} },
        { FileMenuProperties, TL(6904, u"Eigenschaften"_s), {} },
        { FileMenuCopyPath, TL(6905, u"Pfad kopieren"_s), {} },
    };
}

QList<FileMenuEntry> FileContextMenuEntries(const QString &path, QList<DesktopApplication> *apps)
{
    QList<DesktopApplication> found = AssociatedApplicationsForFile(path, XdgFoldersFromEnvironment());
    // 998 - 10 + 1 = 989 ids. A longer list is cut at its end, where the weakest associations are.
    const qsizetype room = FileMenuLastApplication - FileMenuFirstApplication + 1;
    if (found.size() > room)
        found.resize(room);
    QList<FileMenuEntry> entries = FileContextMenuEntries();
    if (!found.isEmpty()) {
        QList<FileMenuEntry> programs { FileMenuEntry {} };
        for (qsizetype i = 0; i < found.size(); ++i)
            programs.append({ qint32(FileMenuFirstApplication + i), found[i].name, found[i].icon });
        programs.append(FileMenuEntry {});
        // With two applications: open, separator, ids 10 and 11, separator, then the other four
        // commands.
        entries = entries.mid(0, 1) + programs + entries.mid(1);
    }
    // Receives the list after the cut, so that id - FileMenuFirstApplication is its index.
    if (apps)
        *apps = found;
    return entries;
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
        break;
    }
    if (id < FileMenuFirstApplication || id > FileMenuLastApplication)
        return false;
    // Only an id comes in here, so the list is built anew. Id 12 means index 2, and false is
    // returned if the list has become shorter than that.
    QList<DesktopApplication> apps;
    FileContextMenuEntries(path, &apps);
    const qsizetype index = id - FileMenuFirstApplication;
    return index < apps.size() && LaunchDesktopApplication(apps[index], path);
}

qint32 ShowShellContextMenu(const QString &path, int x, int y)
{
    ShellHandler *shell = CurrentShellHandler();
    if (!shell || path.isEmpty())
        return 0;
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still gets its menu.
    if (::lstat(FileNameToBytes(path).constData(), &st) != 0) {
        // Kept at once, because later calls may change errno.
        int code = errno;
        // Calling an empty std::function would throw.
        if (debugLog())
            debugLog()(u"SHParseDisplayName: "_s + GetAPIErrorText(true, code), { path });
        return 0;
    }
    QList<DesktopApplication> apps;
    const QList<FileMenuEntry> entries = FileContextMenuEntries(path, &apps);
    const qint32 id = shell->popupMenu(entries, QPoint(x, y));
    // Tested first, because the range 1 to 998 below includes these ids.
    if (id >= FileMenuFirstApplication && id <= FileMenuLastApplication) {
        // The applications the menu showed, not a list read again.
        const qsizetype index = id - FileMenuFirstApplication;
        if (index < apps.size())
            LaunchDesktopApplication(apps[index], path);
    } else if (id >= 1 && id <= 998) {
        RunFileContextMenuCommand(id, path);
    }
    // The id tells what was chosen, even when carrying it out failed.
    return id;
}

} // namespace velmor
