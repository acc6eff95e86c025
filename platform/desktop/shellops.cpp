/*
 * Turns requests to open, show or choose files into calls on the installed ShellHandler, after
 * deciding whether a path is a program, an address, a missing file or something for the desktop.
 * Programs with arguments bypass the handler and start through processes.h. Folder requests pass
 * through replaceable pickers and end at the handler's chooser when none is installed. The handler
 * pointer and the two pickers are process-wide state; the pointer is atomic, the pickers are not.
 */
#include "platform/desktop/shellops.h"

#include "platform/files/filename.h"
#include "platform/desktop/processes.h"
#include "platform/desktop/shellhandler.h"

#include <QFileInfo>
#include <QUrl>

#include <atomic>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Not owned: whoever installs a handler must put the previous one back before destroying it, since
// the operations here load this pointer when they run.
std::atomic<ShellHandler *> g_handler { nullptr };

bool pathExists(const QString &path)
{
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still counts as present and can
    // be shown in its folder.
    return ::lstat(FileNameToBytes(path).constData(), &st) == 0;
}

QUrl urlOf(const QString &file)
{
    // Addresses (https:, mailto:) go as they are; everything else is a local file.
    const QUrl url(file, QUrl::StrictMode);
    // A one-letter scheme is not taken as an address, so "c:/x" is treated as a file name.
    if (url.isValid() && url.scheme().size() > 1 && !file.startsWith(QLatin1Char('/')))
        return url;
    return FileUrlOf(file);
}

} // namespace

ShellHandler *SetShellHandler(ShellHandler *handler)
{
    return g_handler.exchange(handler);
}

ShellHandler *CurrentShellHandler()
{
    return g_handler.load();
}

qint32 xShellExecuteW(const QString &verb, const QString &file, const QStringList &parameters,
    const QString &directory, qint32 showCommand, bool openWith)
{
    ShellHandler *shell = CurrentShellHandler();
    // This start value also serves the openWith case, which skips the block below.
    qint32 result = SE_ERR_NOASSOC;
    if (!openWith) {
        const QFileInfo info(file);
        if ((verb.isEmpty() || verb == QLatin1String("open")) && !parameters.isEmpty() && info.isFile()
            && info.isExecutable()) {
            // ShellAndGetProcessIDwide gives 0 when the program does not start, which becomes
            // SE_ERR_FNF and so does not lead to the choice of program below.
            result = ShellAndGetProcessIDwide(file, showCommand, parameters, directory) ? SE_OK : SE_ERR_FNF;
        } else if (!urlOf(file).isLocalFile() || pathExists(file)) {
            result = shell && shell->openUrl(urlOf(file)) ? SE_OK : SE_ERR_NOASSOC;
        } else {
            result = SE_ERR_FNF;
        }
    }
    // A missing file ends with SE_ERR_FNF and gets no chooser. Without a handler both attempts
    // fail and the result is SE_ERR_NOASSOC.
    if (openWith || result == SE_ERR_NOASSOC)
        result = shell && shell->openWith(file) ? SE_OK : SE_ERR_NOASSOC;
    return result;
}

void xShellOpen(const QString &file, const QStringList &parameters, bool openWith)
{
    xShellExecuteW(u"open"_s, file, parameters, QString(), 1, openWith);
}

void xExploreFolder(const QString &folder, bool onlyIfExists)
{
    if (onlyIfExists && !QFileInfo(folder).isDir())
        return;
    if (ShellHandler *shell = CurrentShellHandler())
        shell->showFolders({ folder });
}

void xOpenFolderAndSelect(const QString &path)
{
    OpenFoldersAndSelectFiles(path);
}

void OpenFoldersAndSelectFiles(const QString &path)
{
    if (!path.isEmpty())
        OpenFoldersAndSelectFiles(QStringList { path });
}

void OpenFoldersAndSelectFiles(const QStringList &paths)
{
    QStringList present;
    // Missing paths go before the grouping, so a folder whose items have all vanished gets no
    // showItems call.
    for (const QString &p : paths)
        if (!p.isEmpty() && pathExists(p))
            present.append(p);
    QList<FolderGroup> groups;
    GroupPathsByFolder(present, groups);
    ShellHandler *shell = CurrentShellHandler();
    if (!shell)
        return;
    for (const FolderGroup &g : std::as_const(groups))
        shell->showItems(g.paths);
}

void GroupPathsByFolder(const QStringList &paths, QList<FolderGroup> &groups)
{
    for (const QString &path : paths) {
        const QString folder = xGetPath(path);
        // A negative index means the folder has no group yet. The list is not cleared first, so
        // paths also join groups the caller passed in.
        const qsizetype at = FindFolderGroup(folder, groups);
        if (at >= 0)
            groups[at].paths.append(path);
        else
            groups.append(FolderGroup { folder, { path } });
    }
}

void xShowFileAttributesWide(const QString &path)
{
    if (ShellHandler *shell = CurrentShellHandler())
        shell->showItemProperties({ path });
}

QString xBrowseW(const QString &title, const QString &startFolder, bool showFiles)
{
    ShellHandler *shell = CurrentShellHandler();
    if (!shell)
        return {};
    return shell->chooseFolder(title, startFolder.isEmpty() ? u"/"_s : startFolder, showFiles);
}

namespace {
FolderPicker &folderPicker()
{
    // Built on first use, so a picker can be installed even while other static objects are being
    // initialised.
    static FolderPicker picker;
    return picker;
}
} // namespace

namespace {
FolderPathsPicker &folderPathsPicker()
{
    static FolderPathsPicker picker;
    return picker;
}
} // namespace

FolderPathsPicker SetFolderPathsPickerRequest(FolderPathsPicker picker)
{
    FolderPathsPicker previous = std::move(folderPathsPicker());
    // Assigning here also gives the moved-from function a definite value again; an empty picker
    // brings back the fallback.
    folderPathsPicker() = std::move(picker);
    return previous;
}

QStringList FolderPathsPickerRequest(const FolderPickerArgs &args)
{
    if (const FolderPathsPicker &picker = folderPathsPicker())
        return picker(args);
    // Falls through to the single-folder picker and from there to xBrowseW, so a cancel at either
    // becomes an empty list and not a list with one empty path.
    const QString chosen = FolderPickerRequest(args);
    return chosen.isEmpty() ? QStringList() : QStringList { chosen };
}

FolderPicker SetFolderPickerRequest(FolderPicker picker)
{
    FolderPicker previous = std::move(folderPicker());
    folderPicker() = std::move(picker);
    return previous;
}

QString FolderPickerRequest(const FolderPickerArgs &args)
{
    if (const FolderPicker &picker = folderPicker())
        return picker(args);
    return xBrowseW(args.title, args.startFolder, false);
}

QString xBrowseForFolder(
    const QString &startFolder, const QString &caption, bool pathBox, bool allowRename, bool templateComboBox)
{
    // Fields not set here, such as rootFolder and checkboxes, keep the defaults of
    // FolderPickerArgs.
    FolderPickerArgs args;
    args.title = caption;
    args.startFolder = startFolder;
    args.pathBox = pathBox;
    args.allowRename = allowRename;
    args.templateComboBox = templateComboBox;
    args.createFolders = true;
    args.ctrlKeyInfo = false;
    return FolderPickerRequest(args);
}

void ShowDonatePage(qint32 languageId, const QString &germanPage, const QString &englishPage)
{
    const QString page = languageId == 7 ? germanPage : englishPage;
    if (page.isEmpty())
        return;
    if (ShellHandler *shell = CurrentShellHandler())
        shell->openUrl(QUrl(page));
}

} // namespace velmor
