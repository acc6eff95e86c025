#include "filemanager/fileactions.h"

#include "platform/apierror.h"
#include "platform/files/filename.h"
#include "platform/files/fileprimitives.h"
#include "platform/files/textfile.h"
#include "platform/files/trash.h"
#include "platform/files/filequeries.h"

#include <QScopeGuard>

#include <functional>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

using Outcome = FileActionResult::Outcome;

FileActionResult Make(Outcome outcome, const QString &error = {})
{
    FileActionResult r;
    r.outcome = outcome;
    r.error = error;
    return r;
}

QString FolderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? u"/"_s : path.left(slash);
}

QString NameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool LstatPath(const QString &path, struct stat &st)
{
    return ::lstat(FileNameToBytes(path).constData(), &st) == 0;
}

// Empties a file. A file with further names is never truncated in place, which would empty
// them too: its name is removed and an empty file made under it.
QString EmptyFile(const QString &path)
{
    const QByteArray bytes = FileNameToBytes(path);
    struct stat st;
    if (::lstat(bytes.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return ErrnoText(errno ? errno : EINVAL);
    if (st.st_nlink > 1) {
        if (::unlink(bytes.constData()) != 0)
            return ErrnoText(errno);
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL, st.st_mode & 07777);
        if (fd < 0)
            return ErrnoText(errno);
        ::close(fd);
        return {};
    }
    const int fd = ::open(bytes.constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW);
    if (fd < 0)
        return ErrnoText(errno);
    ::close(fd);
    return {};
}

FileActionResult Delete(const QString &path, const FileIdentity &now, const FileActionOptions &options)
{
    FileActionResult r = Make(Outcome::Done);
    // Zeroing a file with further names would empty the kept copy too; removing the name is enough.
    if (options.secureDelete && now.links <= 1) {
        QString error;
        if (!xReplaceFileContentWithZeros(path, error, true))
            r.note = error;
    }
    QString error;
    if (!xDeleteFile_W(path, false, error))
        return Make(Outcome::Failed, error);
    return r;
}

FileActionResult Recycle(const QString &path, const FileActionOptions &options)
{
    if (!xRecycleBinExists(FolderOf(path))) {
        if (!options.deleteWithoutTrash)
            return Make(Outcome::NoTrash);
        QString error;
        if (!xDeleteFile_W(path, false, error))
            return Make(Outcome::Failed, error);
        return Make(Outcome::Done);
    }
    // A failed move to the trash never falls back to deleting.
    QString error;
    const qint32 code = xDeleteFileSHwide(path, true, &error);
    if (code != 0)
        return Make(Outcome::Failed, error.isEmpty() ? xGetErrorTextFromSH(code, true) : error);
    FileActionResult r = Make(Outcome::Done);
    r.trashed = true;
    return r;
}

FileActionResult CopyOrMove(const QString &path, bool move, const FileActionOptions &options)
{
    const BackupResult b = BackupDaten(path, move, options.structure, options.targetFolder);
    FileActionResult r = Make(b.ok ? Outcome::Done : Outcome::Failed, b.error);
    r.target = b.target;
    r.targetFolder = b.targetFolder;
    return r;
}

FileActionResult Rename(const QString &path, const FileIdentity &now, const FileActionOptions &options)
{
    const QString newName = RenameTemplateName(options.renameTemplate, NameOf(path),
        options.now.isValid() ? options.now : QDateTime::currentDateTime());
    FileActionResult r = Make(Outcome::Done);
    r.target = newName;
    if (!IsUsableFileName(newName)) {
        r.outcome = Outcome::BadName;
        r.error = ErrnoText(EINVAL);
        return r;
    }
    const QString newPath = JoinPath(FolderOf(path), newName);
    int e = 0;
    struct stat st;
    if (options.overwrite && LstatPath(newPath, st)) {
        // Another name of the same file would stay as it is and the old name remain; a file
        // the result lists or this run made is never replaced.
        const bool sameFile = quint64(st.st_dev) == now.device && quint64(st.st_ino) == now.inode;
        if (sameFile || S_ISDIR(st.st_mode) || (options.isProtected && options.isProtected(newPath)))
            e = EEXIST;
        else if (::rename(FileNameToBytes(path).constData(), FileNameToBytes(newPath).constData()) != 0)
            e = errno;
    } else {
        e = RenameNoReplace(path, newPath);
    }
    if (e != 0) {
        r.outcome = Outcome::Failed;
        r.error = ErrnoText(e);
        return r;
    }
    if (options.zeroLength)
        r.note = EmptyFile(newPath);
    return r;
}

// Puts the file under the first free numbered name; a name taken meanwhile is never replaced.
int ArriveNumbered(const QString &folder, const QString &name,
    const std::function<int(const QString &)> &place, QString &target)
{
    for (qint64 n = 0;; ++n) {
        target = JoinPath(folder, n == 0 ? name : NumberedName(name, n));
        struct stat st;
        if (LstatPath(target, st))
            continue;
        const int e = place(target);
        if (e != EEXIST)
            return e;
    }
}

// The file already under the name moves aside to the first free numbered name
// and the arriving file takes the plain name; no rename replaces a file. A
// folder under the name, or a name taken again meanwhile, gives the arriving
// file a numbered name instead.
int ArriveAside(const QString &folder, const QString &name, const std::function<int(const QString &)> &place,
    QString &target)
{
    target = JoinPath(folder, name);
    struct stat st;
    if (LstatPath(target, st)) {
        if (S_ISDIR(st.st_mode))
            return ArriveNumbered(folder, name, place, target);
        for (qint64 n = 1;; ++n) {
            const QString aside = JoinPath(folder, NumberedName(name, n));
            if (LstatPath(aside, st))
                continue;
            const int e = RenameNoReplace(target, aside);
            if (e == 0 || e == ENOENT) // ENOENT: gone meanwhile, the name is free
                break;
            if (e != EEXIST)
                return e; // the file there stays; the arriving one is not placed
        }
    }
    const int e = place(target);
    if (e == EEXIST)
        return ArriveNumbered(folder, name, place, target);
    return e;
}

// How a file arrives under a taken name: without the folder structure the file
// there moves aside; with it, where the file there would be replaced, the
// arriving file takes a numbered name, so that nothing is lost.
int Arrive(bool structure, const QString &folder, const QString &name,
    const std::function<int(const QString &)> &place, QString &target)
{
    return structure ? ArriveNumbered(folder, name, place, target) : ArriveAside(folder, name, place, target);
}

// Copies into a hidden temporary name in the folder, then renames without replacing.
int CopyNoReplace(const QString &source, const QString &folder, const QString &name, bool structure,
    QString &target, QString &error)
{
    const QString tempName = u".velmor-copy-"_s + QString::number(::getpid()) + u'-' + name;
    const QString temp = JoinPath(folder, tempName);
    error = xCopyFile_W(source, temp, true);
    if (!error.isEmpty())
        return -1;
    xCopyFileDate_W(source, temp);
    const int e = Arrive(
        structure, folder, name, [&](const QString &t) { return RenameNoReplace(temp, t); }, target);
    if (e != 0) {
        ::unlink(FileNameToBytes(temp).constData());
        error = ErrnoText(e);
    }
    return e;
}

} // namespace

QString NumberedName(const QString &name, qint64 n)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool hasExt = dot > 0;
    const QString base = hasExt ? name.left(dot) : name;
    return base + u'-' + u"%1"_s.arg(n, 3, 10, QLatin1Char('0')) + (hasExt ? name.mid(dot) : QString());
}

BackupResult BackupDaten(const QString &source, bool move, bool structure, const QString &targetFolder)
{
    BackupResult r;
    if (targetFolder.trimmed().isEmpty()) {
        r.error = ErrnoText(ENOENT);
        return r;
    }
    const QString sourceFolder = FolderOf(source);
    QString folder = targetFolder;
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    if (structure)
        folder = (folder == QLatin1String("/") ? QString() : folder)
            + (sourceFolder == QLatin1String("/") ? QString() : sourceFolder);
    if (folder.isEmpty())
        folder = u"/"_s;
    r.targetFolder = folder.endsWith(u'/') ? folder : folder + u'/';
    r.target = JoinPath(folder, NameOf(source));
    QString error;
    // The folders this call makes, deepest first: a move or copy that fails takes them away again.
    QList<QByteArray> made;
    for (QString f = folder; f.size() > 1 && !xExistFolder_W(f); f = FolderOf(f))
        made.append(FileNameToBytes(f));
    const auto unmake = qScopeGuard([&] {
        if (r.ok)
            return;
        for (const QByteArray &f : made) {
            if (::rmdir(f.constData()) != 0)
                break; // not empty: something else is in there now
        }
    });
    if (xCreatePath_W(folder, error) == 0 && !xExistFolder_W(folder)) {
        r.error = error.isEmpty() ? ErrnoText(ENOENT) : error;
        return r;
    }
    // Into the file's own folder (structure onto "/") the file would only meet itself.
    struct stat a, b;
    if (LstatPath(folder, a) && LstatPath(sourceFolder, b) && a.st_dev == b.st_dev && a.st_ino == b.st_ino) {
        r.error = ErrnoText(EINVAL);
        return r;
    }
    const QString name = NameOf(source);
    QString target;
    int e = 0;
    if (move) {
        e = Arrive(
            structure, folder, name, [&](const QString &t) { return RenameNoReplace(source, t); }, target);
        if (e == EXDEV) {
            e = CopyNoReplace(source, folder, name, structure, target, error);
            if (e == 0 && !xDeleteFile_W(source, false, error)) {
                r.target = target;
                r.error = error;
                return r;
            }
        } else if (e != 0) {
            error = ErrnoText(e);
        }
    } else {
        e = CopyNoReplace(source, folder, name, structure, target, error);
    }
    if (e != 0) {
        r.error = error.isEmpty() ? ErrnoText(e) : error;
        return r;
    }
    r.target = target;
    r.ok = true;
    return r;
}

bool IsUsableFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString RenameTemplateName(const QString &templ, const QString &name, const QDateTime &now)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString ext = dot < 0 || dot == name.size() - 1 ? QString() : name.mid(dot);
    const auto two = [](int v) { return u"%1"_s.arg(v, 2, 10, QLatin1Char('0')); };
    const QDate d = now.date();
    const QTime t = now.time();
    const std::pair<QLatin1String, QString> tokens[] = {
        { QLatin1String("%1"), base },
        { QLatin1String("%2"), ext },
        { QLatin1String("%YYYY"), u"%1"_s.arg(d.year(), 4, 10, QLatin1Char('0')) },
        { QLatin1String("%YY"), two(d.year() % 100) },
        { QLatin1String("%MM"), two(d.month()) },
        { QLatin1String("%DD"), two(d.day()) },
        { QLatin1String("%HH"), two(t.hour()) },
        { QLatin1String("%NN"), two(t.minute()) },
        { QLatin1String("%SS"), two(t.second()) },
    };
    QString out;
    for (qsizetype i = 0; i < templ.size();) {
        bool matched = false;
        if (templ[i] == QLatin1Char('%')) {
            for (const auto &[token, value] : tokens) {
                if (QStringView(templ).mid(i).startsWith(token)) {
                    out += value;
                    i += token.size();
                    matched = true;
                    break;
                }
            }
        }
        if (!matched)
            out += templ[i++];
    }
    return out;
}

FileActionResult RunFileAction(FileManagerAction action, const QString &path,
    const std::optional<FileIdentity> &id, const FileActionOptions &options)
{
    int error = 0;
    const auto now = path.isEmpty() ? std::nullopt
        : options.checkedNow        ? options.checkedNow
                                    : LstatIdentity(path, &error);
    if (!now) // gone, or no longer a regular file (a link in its place)
        return Make(
            path.isEmpty() || error == ENOENT || error == ENOTDIR ? Outcome::Vanished : Outcome::Changed);
    if (id && !now->unchanged(*id))
        return Make(Outcome::Changed);
    switch (action) {
    case FileManagerAction::Delete:
        return Delete(path, *now, options);
    case FileManagerAction::Copy:
        return CopyOrMove(path, false, options);
    case FileManagerAction::Move:
        return CopyOrMove(path, true, options);
    case FileManagerAction::Recycle:
        return Recycle(path, options);
    case FileManagerAction::Rename:
        return Rename(path, *now, options);
    }
    return Make(Outcome::Failed, ErrnoText(EINVAL));
}

} // namespace velmor
