/*
 * Adds the program to the folder context menu of file managers by writing two small text files,
 * and takes it out again by deleting them. FolderEntryFilesIn supplies both paths for writing,
 * removing and checking, so the three agree on the place. Both texts get their command line from
 * FolderEntryExec. Errors come back as text, with an empty string for success.
 */
#include "platform/files/folderentry.h"

#include "platform/apierror.h"
#include "platform/files/filename.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kFileName = u"velmor-folder.desktop"_s;

QString dataHomeOr(const QString &dataHome)
{
    if (!dataHome.isEmpty())
        return dataHome;
    // An unset, empty or relative value is not an absolute path, so each of these falls back to
    // ~/.local/share.
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    return QDir::isAbsolutePath(env) ? env : QDir::homePath() + u"/.local/share"_s;
}

QString writeFile(const QString &path, const QString &text, QFileDevice::Permissions mode)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return ErrnoText(errno ? errno : EACCES) + u" (mkdir)"_s;
    // QSaveFile writes to a temporary file and renames it on commit, so a failure leaves an
    // earlier entry as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
        return f.errorString();
    // Done after the commit, when the new file is in place under its final name.
    QFile::setPermissions(path, mode);
    return {};
}

QString removeFile(const QString &path)
{
    // A file that is already gone counts as removed, so unchecking twice succeeds.
    if (::unlink(FileNameToBytes(path).constData()) != 0 && errno != ENOENT)
        return ErrnoText(errno);
    return {};
}

} // namespace

FolderEntryFiles FolderEntryFilesIn(const QString &dataHome)
{
    const QString home = dataHomeOr(dataHome);
    return { home + u"/applications/"_s + kFileName, home + u"/kio/servicemenus/"_s + kFileName };
}

QString FolderEntryExec(const QString &programFolder)
{
    const QString program = JoinPath(programFolder, u"velmor"_s);
    // Inside a quoted argument ", `, $ and \ take a backslash; then the value as a
    // whole escapes its backslashes once more, and a literal % is written %%.
    QString quoted;
    // Both rounds together turn $ into \\$ and a single backslash into four. The order matters:
    // the second round has to double the backslashes added by the first.
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted.replace(QLatin1Char('\\'), u"\\\\"_s);
    quoted.replace(QLatin1Char('%'), u"%%"_s);
    // %f is appended after the doubling of %, so it stays a field code that the file manager
    // replaces with the folder.
    return QLatin1Char('"') + quoted + u"\" %f"_s;
}

QString FolderEntryDesktopText(const QString &programFolder)
{
    // NoDisplay keeps the entry out of the application menus, while MimeType still offers it for
    // folders.
    return u"[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Velmor\n"
           "GenericName=Duplicate file finder\n"
           "Comment=Search this folder for duplicate files\n"
           "Exec="_s
        + FolderEntryExec(programFolder)
        + u"\n"
          "Icon=velmor\n"
          "Terminal=false\n"
          "NoDisplay=true\n"
          "MimeType=inode/directory;\n"
          "Categories=Utility;FileTools;\n"_s;
}

QString FolderEntryServiceMenuText(const QString &programFolder)
{
    // The name under Actions must match the one in the "Desktop Action" group header, or the menu
    // has no action to show.
    return u"[Desktop Entry]\n"
           "Type=Service\n"
           "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
           "MimeType=inode/directory;\n"
           "Actions=velmorSearch;\n"
           "\n"
           "[Desktop Action velmorSearch]\n"
           "Name=Velmor\n"
           "Icon=velmor\n"
           "Exec="_s
        + FolderEntryExec(programFolder) + QLatin1Char('\n');
}

QString SetFolderContextMenuEntry(bool checked, const QString &programFolder, const QString &dataHome)
{
    const FolderEntryFiles files = FolderEntryFilesIn(dataHome);
    if (!checked) {
        // Both removals are tried even if the first fails; the first error is the one reported.
        const QString first = removeFile(files.desktopEntry);
        const QString second = removeFile(files.serviceMenu);
        return first.isEmpty() ? second : first;
    }
    // The two conversions differ when the folder name holds bytes that are not UTF-8. Such a
    // folder is refused before anything is written.
    if (FileNameToBytes(programFolder) != programFolder.toUtf8())
        return ErrnoText(EILSEQ); // a desktop entry holds UTF-8 text only
    const QFileDevice::Permissions readable
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QString error = writeFile(files.desktopEntry, FolderEntryDesktopText(programFolder), readable);
    if (error.isEmpty())
        // Plasma runs service menus only when they are executable.
        error = writeFile(files.serviceMenu, FolderEntryServiceMenuText(programFolder),
            readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    return error;
}

bool FolderContextMenuEntryExists(const QString &dataHome)
{
    const FolderEntryFiles files = FolderEntryFilesIn(dataHome);
    // One file without the other counts as no entry.
    return QFileInfo::exists(files.desktopEntry) && QFileInfo::exists(files.serviceMenu);
}

} // namespace velmor
