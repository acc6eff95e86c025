#pragma once

#include <QString>

namespace velmor {

// The folder context-menu entry of the file managers: a desktop entry
// "velmor-folder.desktop" for folders (inode/directory) in $XDG_DATA_HOME/applications
// and a KDE service menu of the same name in $XDG_DATA_HOME/kio/servicemenus. Both
// start "<program folder>/velmor" with the clicked folder as its only argument.
struct FolderEntryFiles
{
    QString desktopEntry;
    QString serviceMenu;
};
// dataHome empty: $XDG_DATA_HOME, else ~/.local/share.
FolderEntryFiles FolderEntryFilesIn(const QString &dataHome = {});

// The Exec value that starts the program on one folder, quoted and escaped as desktop entries require.
QString FolderEntryExec(const QString &programFolder);
QString FolderEntryDesktopText(const QString &programFolder);
QString FolderEntryServiceMenuText(const QString &programFolder);

// Writes (checked) or removes (unchecked) both files; empty result on success, else the error text.
QString SetFolderContextMenuEntry(bool checked, const QString &programFolder, const QString &dataHome = {});
bool FolderContextMenuEntryExists(const QString &dataHome = {});

} // namespace velmor
