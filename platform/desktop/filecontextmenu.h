#pragma once

#include "platform/desktop/desktopapps.h"
#include "platform/desktop/shellhandler.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

namespace velmor {

// Our own context menu of a file: open, the desktop's applications for the
// file's type, open with, show in folder, properties, copy path.
enum FileMenuCommand : qint32 {
    FileMenuOpen = 1,
    FileMenuOpenWith = 2,
    FileMenuShowInFolder = 3,
    FileMenuProperties = 4,
    FileMenuCopyPath = 5,
    // The applications, in the order of the desktop's associations.
    FileMenuFirstApplication = 10,
    FileMenuLastApplication = 998,
};

// Our five commands.
QList<FileMenuEntry> FileContextMenuEntries();
// The menu of the file: our commands with the applications after "open",
// between separators; apps receives them in the order of their ids.
QList<FileMenuEntry> FileContextMenuEntries(const QString &path, QList<DesktopApplication> *apps = nullptr);
// Carries out a command of the menu for the path; false for an unknown id.
bool RunFileContextMenuCommand(qint32 id, const QString &path);
// Shows the menu of the path at the screen point and carries out the choice.
// The chosen id, 0 when nothing was chosen or the path no longer exists (no
// menu then, and a line in the debug log).
qint32 ShowShellContextMenu(const QString &path, int x, int y);

// Where that line goes: the program installs the debug log; none: nowhere.
using ShellDebugLog = std::function<void(const QString &message, const QVariantList &values)>;
ShellDebugLog SetShellDebugLog(ShellDebugLog log);

} // namespace velmor
