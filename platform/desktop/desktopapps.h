#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velmor {

// An application of the desktop that opens a MIME type, from its desktop entry.
struct DesktopApplication
{
    QString id; // file name of the desktop entry
    QString name;
    QString exec;
    QString icon; // a theme icon name or an absolute picture path; "" for none
};

// The freedesktop base folders, as the environment gives them.
struct XdgFolders
{
    QString dataHome; // $XDG_DATA_HOME, else ~/.local/share
    QStringList dataDirs; // $XDG_DATA_DIRS, else /usr/local/share, /usr/share
    QString configHome; // $XDG_CONFIG_HOME, else ~/.config
    QStringList configDirs; // $XDG_CONFIG_DIRS, else /etc/xdg
    QStringList desktops; // $XDG_CURRENT_DESKTOP, lower case
};
XdgFolders XdgFoldersFromEnvironment();

// The applications the desktop associates with the MIME types (a file's
// type first, then the types it derives from), as mimeapps.list and the
// desktop entries say: for each type its default applications, its added
// associations, then every other entry that lists it, less its removed
// associations. Each application once, hidden and NoDisplay entries left out.
QList<DesktopApplication> AssociatedApplications(const QStringList &mimeTypes, const XdgFolders &folders);
// The same for a file's type and its parents, read from the file's name and content.
QList<DesktopApplication> AssociatedApplicationsForFile(const QString &path, const XdgFolders &folders);

// Starts the application on the file (its Exec line, never through a shell);
// false when it cannot be started.
bool LaunchDesktopApplication(const DesktopApplication &app, const QString &path);

// The applications in dataDirs/applications that list the MIME type, sorted by
// name; hidden and NoDisplay entries and entries for other types are left out.
QList<DesktopApplication> ApplicationsForMimeType(const QString &mimeType, const QStringList &dataDirs);

// The argument list of an Exec value for one file: quoting and escapes as desktop
// entries define them, %f %F %u %U the file (as a path or a file URL, one argument,
// never split), %% a percent sign, other field codes left out. Empty when the value is malformed.
QStringList ExecArguments(const QString &exec, const QString &file);

// A name whose bytes are not UTF-8 would reach a program changed by the
// argument encoding: it gets a link with an ASCII name in a folder of its own
// (0700), which stays, since nobody knows when the program is done with it.
QString PassablePath(const QString &path);
// The arguments, each that names an existing file or folder by bytes that are
// not UTF-8 replaced by such a link.
QStringList PassableArguments(const QStringList &arguments);

} // namespace velmor
