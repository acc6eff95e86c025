#pragma once

#include "platform/desktop/shellhandler.h"

class QMenu;
class QWidget;

namespace velmor {

// The desktop behind the shell operations: desktop services for documents and
// addresses, the file manager's D-Bus interface for folders, selections and
// properties (opening the folder where no file manager answers), the desktop
// portal for "open with" (else our own list of the programs for the file's type).
class DesktopShellHandler final : public ShellHandler
{
public:
    bool openUrl(const QUrl &url) override;
    bool hasBrowser() const override;
    bool openWith(const QString &path) override;
    bool showItems(const QStringList &paths) override;
    bool showFolders(const QStringList &folders) override;
    bool showItemProperties(const QStringList &paths) override;
    QString chooseFolder(const QString &title, const QString &startFolder, bool showFiles) override;
    void copyText(const QString &text) override;
    qint32 popupMenu(const QList<FileMenuEntry> &entries, const QPoint &screenPoint) override;
};

// Fills the menu with one action per entry, its id in the action's data and
// its icon from the theme or its picture file; id 0 draws a separator.
void FillFileContextMenu(QMenu &menu, const QList<FileMenuEntry> &entries);

// Our own "open with": the programs of the file's type in a list; true when one was started.
bool ChooseApplicationAndOpen(const QString &path, QWidget *parent = nullptr);

} // namespace velmor
