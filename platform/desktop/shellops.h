#pragma once

#include "platform/files/pathhelpers.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace velmor {

// Results of xShellExecuteW: above 32 success.
constexpr qint32 SE_ERR_FNF = 2;
constexpr qint32 SE_ERR_NOASSOC = 31;
constexpr qint32 SE_OK = 33;

// "open" (or no verb): a program with arguments is started with them; any other
// file goes to the desktop's program for its type. openWith, or a type without a
// program, lets the user choose the program. The value of the last attempt.
qint32 xShellExecuteW(const QString &verb, const QString &file, const QStringList &parameters,
    const QString &directory, qint32 showCommand, bool openWith);
void xShellOpen(const QString &file, const QStringList &parameters, bool openWith);
// Opens the folder in the file manager (nothing when onlyIfExists and it is missing).
void xExploreFolder(const QString &folder, bool onlyIfExists);
// Opens the folder that holds the path with the item selected.
void xOpenFolderAndSelect(const QString &path);
// Paths that no longer exist are left out; one file-manager window per folder.
void OpenFoldersAndSelectFiles(const QString &path);
void OpenFoldersAndSelectFiles(const QStringList &paths);
// Groups full paths by their folder, exact text comparison, in order of first appearance.
void GroupPathsByFolder(const QStringList &paths, QList<FolderGroup> &groups);
// The file manager's properties of the item.
void xShowFileAttributesWide(const QString &path);
// The folder chooser; an empty start folder starts at "/".
QString xBrowseW(const QString &title, const QString &startFolder, bool showFiles);
// The one folder-picker request of the program: file operations, the set-up
// pages and the error dialog ask through it; the picker window installs
// itself here. The default is xBrowseW. Empty: cancelled.
struct FolderPickerArgs
{
    QString title;
    QString startFolder;
    bool startIsRoot = false;
    QString rootFolder;
    // The picker's own options; the default chooser looks only at the folders.
    bool pathBox = true;
    bool allowRename = true;
    bool templateComboBox = false;
    bool createFolders = false;
    bool ctrlKeyInfo = true;
    bool checkboxes = false; // several folders, each ticked
    bool showFiles = false;
};
using FolderPicker = std::function<QString(const FolderPickerArgs &args)>;
// Installs a picker (an empty one restores the default); returns the previous one.
FolderPicker SetFolderPickerRequest(FolderPicker picker);
QString FolderPickerRequest(const FolderPickerArgs &args);
// The same picker asked for several paths; without an installed one, the
// single folder of FolderPickerRequest. Empty: cancelled.
using FolderPathsPicker = std::function<QStringList(const FolderPickerArgs &args)>;
FolderPathsPicker SetFolderPathsPickerRequest(FolderPathsPicker picker);
QStringList FolderPathsPickerRequest(const FolderPickerArgs &args);
// The program's folder picker with new folders allowed and no Ctrl hint; "" when cancelled.
QString xBrowseForFolder(const QString &startFolder, const QString &caption, bool pathBox, bool allowRename,
    bool templateComboBox);
// The donation page in the browser: the German page for language 7, else the English one.
void ShowDonatePage(qint32 languageId, const QString &germanPage, const QString &englishPage);

} // namespace velmor
