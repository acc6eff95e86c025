#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace velmor {

// One entry of the file's context menu; id 0 is a separator line.
struct FileMenuEntry
{
    qint32 id = 0;
    QString caption;
    QString icon; // a theme icon name or an absolute picture path; "" for none
};

// What the shell operations need of the desktop. The program installs the
// toolkit's implementation (desktop services, the file manager's D-Bus interface,
// the desktop portal); tests install a recording fake, so that no test opens a
// program, a file manager or a window of the desktop.
class ShellHandler
{
public:
    virtual ~ShellHandler() = default;
    // Opens a document or address with the desktop's program for it; false when none.
    virtual bool openUrl(const QUrl &url) = 0;
    // Whether the desktop has a web browser to show the page (an HTML file or
    // address) in; where it has none, opening the page shows nothing.
    virtual bool hasBrowser() const { return true; }
    // Lets the user choose the program for the file.
    virtual bool openWith(const QString &path) = 0;
    // Shows the items selected in their folder (one folder per call).
    virtual bool showItems(const QStringList &paths) = 0;
    virtual bool showFolders(const QStringList &folders) = 0;
    virtual bool showItemProperties(const QStringList &paths) = 0;
    // The chosen folder (or file when showFiles), "" on cancel.
    virtual QString chooseFolder(const QString &title, const QString &startFolder, bool showFiles) = 0;
    virtual void copyText(const QString &text) = 0;
    // Shows a popup menu at the screen point; the chosen id, 0 when closed without a choice.
    virtual qint32 popupMenu(const QList<FileMenuEntry> &entries, const QPoint &screenPoint) = 0;
};

// Installs the handler the shell operations use (none: they do nothing and report
// failure); returns the previous one. The caller keeps ownership.
ShellHandler *SetShellHandler(ShellHandler *handler);
ShellHandler *CurrentShellHandler();

} // namespace velmor
