#pragma once

#include "platform/shellhandler.h"

#include <QList>
#include <QString>

namespace velmor {

// Our own context menu of a file: open, open with, show in folder, properties, copy path.
enum FileMenuCommand : qint32 {
    FileMenuOpen = 1,
    FileMenuOpenWith = 2,
    FileMenuShowInFolder = 3,
    FileMenuProperties = 4,
    FileMenuCopyPath = 5,
};

QList<FileMenuEntry> FileContextMenuEntries();
// Carries out a command of the menu for the path; false for an unknown id.
bool RunFileContextMenuCommand(qint32 id, const QString &path);
// Shows the menu of the path at the screen point and carries out the choice.
// The chosen id, 0 when nothing was chosen or the path no longer exists (no menu then).
qint32 ShowShellContextMenu(const QString &path, int x, int y);

} // namespace velmor
