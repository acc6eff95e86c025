/*
 * Supplies the default dialogs behind the pages' folder commands, each method turning one request
 * into one modal question and its answer. The methods keep no state between calls, and as they are
 * virtual, a derived picker can answer in their place.
 */
#include "main/setup/setupfolderpicker.h"

#include "platform/desktop/shellops.h"
#include "ui/toolkit/commondialog.h"
#include "ui/toolkit/inputbox.h"

#include <QFileDialog>

namespace velmor {

QString SetupFolderPicker::BrowseFolder(const QString &title, const QString &startFolder)
{
    return xBrowseW(title, startFolder, false);
}

QString SetupFolderPicker::AskText(
    QWidget *owner, const QString &prompt, const QString &title, const QString &defaultText)
{
    return InputBoxWide(owner, prompt, title, defaultText, true);
}

QString SetupFolderPicker::BrowseFile(QWidget *owner, const QString &startFolder, const QString &filter)
{
    // One file that exists, the first filter chosen, no title and no default extension.
    cCommonDialog dialog;
    // The dialog works on local copies, so the caller's filter and start folder stay as they were.
    // The file name is used just when the call reports success.
    QString file, title, chosenFilter = filter, folder = startFolder;
    bool readOnly = false;
    qint32 index = 1, flags = 0;
    if (!dialog.VBGetOpenFileName(file, title, true, false, readOnly, true, chosenFilter, index, folder,
            QString(), QString(), owner, flags))
        return {};
    return file;
}

QStringList SetupFolderPicker::PickPaths(QWidget *owner, const Request &request)
{
    // For files, the start folder is the one member of the request that counts.
    if (request.showFiles) {
        return QFileDialog::getOpenFileNames(owner, QString(), request.startFolder);
    }
    FolderPickerArgs args;
    args.startFolder = request.startFolder;
    args.createFolders = request.createFoldersAllowed;
    args.ctrlKeyInfo = request.showCtrlKeyInfo;
    args.checkboxes = request.checkboxes;
    return FolderPathsPickerRequest(args);
}

std::optional<QString> SetupFolderPicker::AskRaw(QWidget *owner, const QString &defaultText)
{
    const QString answer = InputBoxWide(owner, QString(), QString(), defaultText, false);
    // An empty answer is taken as cancelled, so confirming an empty line also gives nothing, while
    // a line of spaces is returned unchanged.
    if (answer.isEmpty())
        return std::nullopt;
    return answer;
}

} // namespace velmor
