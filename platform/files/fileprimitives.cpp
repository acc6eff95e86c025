/*
 * Carries out moves, copies, deletes and the making of folders and temporary names with POSIX
 * calls. Paths arrive as QString and become bytes before a system call; helpers in the unnamed
 * namespace do the work and hand back errno values, which the public functions turn into text. A
 * move first tries rename; across file systems it shares copyToTarget with the copy, which fills a
 * sibling of the target and renames it into place. Deletes inside a tree work relative to open
 * folder descriptors. The functions that remove folders report their reason in errno, so it has to
 * be read before another call changes it.
 */
#include "platform/files/fileprimitives.h"

#include "platform/apierror.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/files/filequeries.h"
#include "platform/files/finddata.h"
#include "platform/files/pathhelpers.h"
#include "platform/files/uniquefd.h"

#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

QByteArray bytesOf(const QString &path)
{
    return FileNameToBytes(MakeLongPathW(path));
}

// Device and inode together identify a file; the inode number alone repeats on other file systems.
bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Puts the read-only state of attributes on the entry: read-only takes every write bit away,
// writable gives the owner's back. Links carry no permissions of their own.
bool applyReadOnly(const QByteArray &path, quint32 attributes, int &errorCode)
{
    // lstat shows a link as a link. The chmod below would follow it and change the file it points
    // to.
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0) {
        errorCode = errno;
        return false;
    }
    if (S_ISLNK(st.st_mode))
        return true;
    const mode_t perms = st.st_mode & 07777;
    // Read-only turns 0644 into 0444, writable turns 0444 into 0644. Group and others do not get a
    // lost write bit back: 0664 made read-only and then writable ends as 0644.
    const mode_t wanted = (attributes & FileAttributeReadOnly) ? perms & ~mode_t(0222) : perms | S_IWUSR;
    // Without a change chmod is skipped, so an entry of another owner does not fail for a state it
    // already has.
    if (wanted != perms && ::chmod(path.constData(), wanted) != 0) {
        errorCode = errno;
        return false;
    }
    return true;
}

bool setTimes(const QByteArray &path, const FindData &times, int &errorCode)
{
    // utimensat expects the access time first and the write time second.
    struct timespec ts[2];
    ts[0].tv_sec = time_t(times.lastAccessTime.seconds);
    ts[0].tv_nsec = long(times.lastAccessTime.nanoseconds);
    ts[1].tv_sec = time_t(times.lastWriteTime.seconds);
    ts[1].tv_nsec = long(times.lastWriteTime.nanoseconds);
    if (::utimensat(AT_FDCWD, path.constData(), ts, AT_SYMLINK_NOFOLLOW) != 0) {
        errorCode = errno;
        return false;
    }
    return true;
}

bool writeAll(int fd, const char *data, qint64 size, int &errorCode)
{
    // write may take fewer bytes than asked for, so the loop goes on behind the part already
    // written.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            errorCode = errno;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool copyContent(int from, int to, int &errorCode)
{
    // copy_file_range lets the file system share or copy extents; plain reads are the fallback.
    while (true) {
        // Null offsets make the kernel use and advance the positions of both descriptors. If a
        // later round fails with one of the errors below, the read loop therefore carries on where
        // the last round ended. A round asks for at most 1 GiB, and 0 means the end of the source.
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (n > 0)
            continue;
        if (n == 0)
            return true;
        if (errno == EINTR)
            continue;
        // These four errors say that the call does not work for this pair of files or on this
        // system, so plain reads may still succeed. Other errors end the copy.
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
            errorCode = errno;
            return false;
        }
        break;
    }
    std::vector<char> buffer(1 << 20);
    while (true) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            errorCode = errno;
            return false;
        }
        if (!writeAll(to, buffer.data(), n, errorCode))
            return false;
    }
}

// Opens a new file with a free name beside target; the name goes to tempPath.
int createSibling(const QByteArray &target, QByteArray &tempPath, int &errorCode)
{
    // For /a/b.txt the folder is "/a/", slash included; for a bare name it is empty and the
    // temporary file lands in the current folder. Staying beside the target keeps the final rename
    // within one file system.
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : target.first(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath
            = folder + ".velmor-" + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".part";
        // O_EXCL fails on a taken name, even a dangling link, so an existing entry is never opened
        // here. Mode 0600 keeps the content private until the final mode is set.
        const int fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        // Only a taken name is worth another draw; a missing folder would fail for every name.
        if (errno != EEXIST) {
            errorCode = errno;
            return -1;
        }
    }
    errorCode = EEXIST;
    return -1;
}

// Copies a regular file or a link into a temporary entry beside target and renames it onto
// target; the target is replaced whole or not at all.
bool copyToTarget(const QByteArray &source, const struct stat &st, const QByteArray &target, int &errorCode)
{
    QByteArray temp;
    if (S_ISLNK(st.st_mode)) {
        // readlink adds no terminating zero. For a link text of 5 bytes the buffer has 7: up to 6
        // are read and the last is kept for the zero.
        std::vector<char> buffer(size_t(st.st_size) + 2);
        const ssize_t n = ::readlink(source.constData(), buffer.data(), buffer.size() - 1);
        if (n < 0) {
            errorCode = errno;
            return false;
        }
        buffer[size_t(n)] = 0;
        // The sibling only serves to find a free name. symlink makes its own entry and fails on an
        // existing one, so the file is removed first.
        const int fd = createSibling(target, temp, errorCode);
        if (fd < 0)
            return false;
        ::close(fd);
        ::unlink(temp.constData());
        if (::symlink(buffer.data(), temp.constData()) != 0
            || ::rename(temp.constData(), target.constData()) != 0) {
            errorCode = errno;
            ::unlink(temp.constData());
            return false;
        }
        return true;
    }
    if (!S_ISREG(st.st_mode)) {
        // Folders are not copied; they get EXDEV, the same error that sends a move here. Devices,
        // pipes and sockets get EINVAL.
        errorCode = S_ISDIR(st.st_mode) ? EXDEV : EINVAL;
        return false;
    }
    UniqueFd in(::open(source.constData(), O_RDONLY | O_CLOEXEC));
    if (!in.valid()) {
        errorCode = errno;
        return false;
    }
    UniqueFd out(createSibling(target, temp, errorCode));
    if (!out.valid())
        return false;
    struct timespec ts[2] = { st.st_atim, st.st_mtim };
    // The order matters: writing changes the write time, so the times are set after the content,
    // and fsync comes before the rename that makes the file visible under its final name. A mode
    // without write bits does no harm, as the descriptor is already open. The mask 0777 leaves the
    // set-ID and sticky bits out. Each failing step stores errno at once and ends the chain.
    const bool ok = copyContent(in.get(), out.get(), errorCode)
        && (::fchmod(out.get(), st.st_mode & 0777) == 0 || (errorCode = errno, false))
        && (::futimens(out.get(), ts) == 0 || (errorCode = errno, false))
        && (::fsync(out.get()) == 0 || (errorCode = errno, false));
    // release gives the descriptor up, so it is closed exactly once and the result of close can be
    // checked; a delayed write error may show up only there.
    const int closeResult = ::close(out.release());
    if (ok && closeResult == 0 && ::rename(temp.constData(), target.constData()) == 0)
        return true;
    // When ok is false, errorCode already holds the error of the failed step. Otherwise errno
    // comes from close or rename, whichever failed, and must be saved before unlink.
    if (ok)
        errorCode = errno;
    ::unlink(temp.constData());
    return false;
}

// The folder and name of a path, for telling two names of one file apart.
bool sameEntry(const QString &a, const QString &b, bool *caseOnly)
{
    struct stat pa = {}, pb = {};
    const QString folderA = xGetPath(a).isEmpty() ? u"."_s : xGetPath(a);
    const QString folderB = xGetPath(b).isEmpty() ? u"."_s : xGetPath(b);
    if (::stat(bytesOf(folderA).constData(), &pa) != 0 || ::stat(bytesOf(folderB).constData(), &pb) != 0)
        return false;
    if (!sameFile(pa, pb))
        return false;
    const QString nameA = xGetFileName(RemoveBackslash(a));
    const QString nameB = xGetFileName(RemoveBackslash(b));
    if (caseOnly)
        *caseOnly = nameA != nameB && nameA.compare(nameB, Qt::CaseInsensitive) == 0;
    return nameA == nameB;
}

// rename, with the guards a move needs. On failure errorCode holds the errno value.
bool moveEntry(const QString &source, const QString &target, int &errorCode)
{
    const QByteArray from = bytesOf(source);
    const QByteArray to = bytesOf(target);
    struct stat src = {}, dst = {};
    // The entry itself is moved, so links are not followed here.
    if (::lstat(from.constData(), &src) != 0) {
        errorCode = errno;
        return false;
    }
    const bool targetExists = ::lstat(to.constData(), &dst) == 0;
    struct stat pointed = {};
    // stat follows the link, so pointed is the file at its end. A link to some other file, or a
    // target that is itself a link, passes on to the checks below.
    if (targetExists && S_ISLNK(src.st_mode) && !S_ISLNK(dst.st_mode)
        && ::stat(from.constData(), &pointed) == 0 && sameFile(pointed, dst)) {
        // A link moved onto the file it points to would replace the content by the link.
        errorCode = EINVAL;
        return false;
    }
    if (targetExists && sameFile(src, dst)) {
        // For Report.txt to report.txt in one folder sameEntry returns false but sets caseOnly,
        // which leads past the hard-link branch down to rename.
        bool caseOnly = false;
        if (sameEntry(source, target, &caseOnly))
            return true; // already where it should be
        if (!caseOnly && src.st_nlink > 1) {
            // Two hard links of one file: rename would do nothing, and a copy would truncate
            // the very file it reads. The target already holds the file; drop the source's name.
            if (::unlink(from.constData()) != 0) {
                errorCode = errno;
                return false;
            }
            return true;
        }
        // One name in another case on a file system that ignores case: rename changes it.
    }
    if (::rename(from.constData(), to.constData()) == 0)
        return true;
    // Only EXDEV, a target on another file system, is answered with a copy.
    if (errno != EXDEV) {
        errorCode = errno;
        return false;
    }
    if (!copyToTarget(from, src, to, errorCode))
        return false;
    // The target is complete by now. A failure here leaves the file under both names, so no
    // content is lost although an error is returned.
    if (::unlink(from.constData()) != 0) {
        errorCode = errno;
        return false;
    }
    return true;
}

QString withPath(const QString &text, const QString &path)
{
    return text + u" ("_s + path + QLatin1Char(')');
}

// unlink with the forced second try: the entry made writable first.
bool unlinkForced(int dirFd, const char *name, bool force, int &errorCode, int &attributeError)
{
    // ENOENT and ENOTDIR both mean that no such file exists, the latter because a part of the path
    // is not a folder. For a delete that is success.
    if (::unlinkat(dirFd, name, 0) == 0 || errno == ENOENT || errno == ENOTDIR)
        return true;
    errorCode = errno;
    if (!force)
        return false;
    struct stat st = {};
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        attributeError = errno;
        return false;
    }
    // fchmodat with flag 0 follows links, so a link is left out. A failure goes to attributeError
    // while errorCode keeps the error of the first unlink, and the caller can show both.
    if (!S_ISLNK(st.st_mode) && ::fchmodat(dirFd, name, (st.st_mode & 07777) | S_IWUSR, 0) != 0) {
        attributeError = errno;
        return false;
    }
    if (::unlinkat(dirFd, name, 0) == 0)
        return true;
    errorCode = errno;
    return false;
}

// Gives its reason in errno alone. A folder that is not empty fails both tries with ENOTEMPTY, but
// has its owner's write bit set by then.
bool removeDirForced(int dirFd, const char *name)
{
    if (::unlinkat(dirFd, name, AT_REMOVEDIR) == 0)
        return true;
    // The lookup below has an errno of its own, which would hide why the removal failed.
    const int first = errno;
    struct stat st = {};
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        errno = first;
        return false;
    }
    if (S_ISLNK(st.st_mode))
        return ::unlinkat(dirFd, name, 0) == 0; // a link to a folder goes as a link
    if (::fchmodat(dirFd, name, (st.st_mode & 07777) | S_IWUSR, 0) != 0)
        return false;
    return ::unlinkat(dirFd, name, AT_REMOVEDIR) == 0;
}

// Empties the open folder dirFd (shown as display) depth first; nothing below a link is touched.
bool emptyFolder(int dirFd, const QString &display, QString &errorText)
{
    // closedir closes the descriptor given to fdopendir, so the listing gets a duplicate and dirFd
    // stays open for the deletes. Both share one read position: a second listing through dirFd
    // would start where this one ended.
    const int listFd = ::dup(dirFd);
    DIR *dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (dir == nullptr) {
        if (listFd >= 0)
            ::close(listFd);
        return true; // a folder that cannot be listed contributes no entries
    }
    // Names first, deletes after: removing entries while reading the folder may skip some.
    std::vector<QByteArray> names;
    while (const struct dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        // Skips "." and ".." only; names such as ".hidden" and "..x" are deleted like the rest.
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        names.emplace_back(name);
    }
    ::closedir(dir);

    bool ok = true;
    for (const QByteArray &name : names) {
        FindData data;
        int error = 0;
        if (!ReadFindData(dirFd, name, data, error))
            continue; // gone meanwhile
        const QString path = JoinPath(display, FileNameFromBytes(name));
        // Both flags together mean a link to a folder. This case comes first so that the link is
        // removed and the folder behind it is not entered.
        if (data.isDirectory() && data.isSymbolicLink()) {
            if (!removeDirForced(dirFd, name.constData())) {
                ok = false;
                errorText += ErrnoText(errno) + QLatin1Char('(') + path + u") "_s;
            }
        } else if (data.isDirectory()) {
            // O_NOFOLLOW lets the open fail if a link has taken the folder's place since it was
            // read. A folder that cannot be opened is left to the removal below, which reports it
            // unless it is empty. One descriptor stays open per level of depth.
            UniqueFd child(
                ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (child.valid() && !emptyFolder(child.get(), path, errorText))
                ok = false;
            child.reset();
            if (!removeDirForced(dirFd, name.constData())) {
                ok = false;
                errorText += ErrnoText(errno) + QLatin1Char('(') + path + u") "_s;
            }
        } else {
            int code = 0, attributeCode = 0;
            if (!unlinkForced(dirFd, name.constData(), true, code, attributeCode)) {
                ok = false;
                // The text holds the error of the delete, and after SetFA that of making the entry
                // writable, if that failed too.
                QString text = withPath(ErrnoText(code), path);
                if (attributeCode != 0)
                    text += u" SetFA: "_s + ErrnoText(attributeCode);
                errorText += text + QLatin1Char(' ');
            }
        }
    }
    return ok;
}

bool isRootFolder(int fd)
{
    // Many paths lead to the root, so the opened folder is compared by device and inode. Inside a
    // chroot "/" is the root of that process.
    struct stat opened = {}, root = {};
    return ::fstat(fd, &opened) == 0 && ::stat("/", &root) == 0 && opened.st_dev == root.st_dev
        && opened.st_ino == root.st_ino;
}

bool isRootOrEmpty(const QString &folder)
{
    return folder.isEmpty() || RemoveBackslash(folder) == u"/"_s;
}

} // namespace

QString xMoveFile_W(const QString &source, const QString &target)
{
    int code = 0;
    if (moveEntry(source, target, code))
        return {};
    return ErrnoText(code);
}

QString xMoveFileWithDate_W(const QString &source, const QString &target, qint32 &errorCode)
{
    FindData kept;
    int code = 0;
    // Read before the move, because the source name is gone afterwards.
    if (!FindDataOfPath(MakeLongPathW(source), kept, code)) {
        errorCode = code;
        return u"FindFirstFile1: "_s + ErrnoText(code);
    }
    if (!moveEntry(source, target, code)) {
        errorCode = code;
        return ErrnoText(code);
    }
    const QByteArray to = bytesOf(target);
    QString result;
    // From here on the file has moved; an error text about the times does not mean that it is
    // still at the source.
    if (!setTimes(to, kept, code)) {
        errorCode = code;
        result = u"SetFileTime: "_s + ErrnoText(code);
    }
    int ignored = 0;
    applyReadOnly(to, kept.attributes, ignored);
    return result;
}

int RenameNoReplace(const QString &source, const QString &target)
{
    const QByteArray from = bytesOf(source);
    const QByteArray to = bytesOf(target);
    // The kernel checks and renames in one step, so no other process can take the name in between.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // The file system lacks the flag: a hard link fails on a taken name, as the flag would.
    if (::link(from.constData(), to.constData()) == 0) {
        if (::unlink(from.constData()) == 0)
            return 0;
        // errno is saved before the new name is taken back, as that unlink may overwrite it.
        const int e = errno;
        ::unlink(to.constData());
        return e;
    }
    if (errno != EPERM && errno != EOPNOTSUPP)
        return errno;
    // A folder, or a file system without hard links: only a check of the name is left.
    struct stat st;
    if (::lstat(to.constData(), &st) == 0)
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

QString xCopyFile_W(const QString &source, const QString &target, bool failIfExists)
{
    const QByteArray from = bytesOf(source);
    const QByteArray to = bytesOf(target);
    struct stat src = {}, dst = {};
    // stat follows links: a copy takes the file behind a link, while a move takes the link.
    if (::stat(from.constData(), &src) != 0)
        return ErrnoText(errno);
    if (::stat(to.constData(), &dst) == 0) {
        // Tested before failIfExists, so a file copied onto itself gives EINVAL with either
        // setting.
        if (sameFile(src, dst))
            return ErrnoText(EINVAL); // onto itself: copying would destroy the only content
        if (failIfExists)
            return ErrnoText(EEXIST);
    }
    int code = 0;
    if (!copyToTarget(from, src, to, code))
        return ErrnoText(code);
    return {};
}

qint32 xDeleteFile_W(const QString &path, bool force, QString &errorText)
{
    errorText.clear();
    int code = 0, attributeCode = 0;
    if (path.isEmpty())
        return 1;
    if (unlinkForced(AT_FDCWD, bytesOf(path).constData(), force, code, attributeCode))
        return 1;
    errorText = withPath(ErrnoText(code), path);
    if (attributeCode != 0)
        errorText += u" SetFA: "_s + ErrnoText(attributeCode);
    // Building the text may have changed errno; it is set again for callers that read it.
    errno = code;
    return 0;
}

qint32 xCreatePath_W(const QString &folder, QString &errorText)
{
    if (!folder.startsWith(QLatin1Char('/'))) {
        errorText = TL(1120, u"Der Ordnerpfad '%1' ist ungültig und kann nicht erstellt werden!"_s, folder);
        return 0;
    }
    // The root alone gives 0 and leaves errorText as it was.
    if (folder.size() <= 1)
        return 0;
    // With a slash at the end every level ends in front of one: /a/b/ is handled as /a, then /a/b.
    // The search starts at 1 to step over the root's own slash.
    const QString path = AddBackslashF(folder);
    for (qsizetype slash = path.indexOf(QLatin1Char('/'), 1); slash > 0;
         slash = path.indexOf(QLatin1Char('/'), slash + 1)) {
        const QByteArray level = bytesOf(path.first(slash));
        struct stat st = {};
        if (::stat(level.constData(), &st) == 0) {
            if (S_ISDIR(st.st_mode))
                continue;
            // A file of that name: the folder cannot be made, and saying so beats a later surprise.
            errorText = ErrnoText(ENOTDIR);
            return 0;
        }
        if (::mkdir(level.constData(), 0777) == 0)
            continue;
        const int code = errno;
        // Another process may have made the folder between stat and mkdir; that is accepted. If
        // something else holds the name, ENOTDIR tells more than EEXIST.
        if (code == EEXIST && ::stat(level.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        errorText = ErrnoText(code == EEXIST ? ENOTDIR : code);
        return 0;
    }
    return 1;
}

qint32 xCreateDirectory_W(const QString &newFolder, const QString &templateFolder)
{
    if (newFolder.isEmpty() || ::mkdir(bytesOf(newFolder).constData(), 0777) != 0)
        return 0;
    // The outcome is not looked at: the folder exists, so the result is 1 even if the template's
    // state could not be copied.
    if (!templateFolder.isEmpty())
        xCopyFileAttributeW(templateFolder, newFolder);
    return 1;
}

qint32 xDeleteFolder_W(
    const QString &folder, QString &errorText, bool deleteFolder, const RunStateAccess &access)
{
    // Both functions are needed: without get there is no value to put back, without set nothing
    // can be held.
    const bool hold = access.get && access.set;
    const qint32 saved = hold ? access.get() : 0;
    if (hold)
        access.set(0);
    const QString path = RemoveBackslash(folder);
    qint32 result = xDeleteFolderR_W(path, errorText, deleteFolder);
    // The walk may report a failure although the folder is gone, for example when it never
    // existed. The texts collected on the way are then dropped.
    if (result == 0 && deleteFolder && !xExistFolder_W(path)) {
        result = 1;
        errorText.clear();
    }
    if (hold)
        access.set(saved);
    return result;
}

qint32 xDeleteFolderR_W(const QString &folder, QString &errorText, bool deleteFolder)
{
    // Never the whole file system, and never the current folder by an empty name.
    if (isRootOrEmpty(folder)) {
        errorText += withPath(ErrnoText(EINVAL), folder) + QLatin1Char(' ');
        return 0;
    }
    QString path = folder;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1); // a trailing "/" would make the open below follow a link
    bool ok = true;
    // On a link this open fails, so the folder behind it is not emptied; with deleteFolder the
    // link itself is removed further down.
    UniqueFd dir(::open(bytesOf(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.valid() && isRootFolder(dir.get())) {
        // "/.", "/tmp/.." and the like name the root too.
        errorText += withPath(ErrnoText(EINVAL), folder) + QLatin1Char(' ');
        return 0;
    }
    if (dir.valid()) {
        ok = emptyFolder(dir.get(), path, errorText);
    } else if (!deleteFolder && errno != ENOENT && errno != ENOTDIR && errno != ELOOP) {
        // A folder that is there but cannot be listed was not emptied. With deleteFolder the
        // removal below fails and says so.
        ok = false;
        errorText += ErrnoText(errno) + QLatin1Char('(') + folder + u") "_s;
    }
    dir.reset();
    if (deleteFolder && !RemoveDirectoryForce_W(path)) {
        ok = false;
        errorText += ErrnoText(errno) + QLatin1Char('(') + folder + u") "_s;
    }
    return ok ? 1 : 0;
}

qint32 RemoveDirectoryForce_W(const QString &folder)
{
    // No system call runs for an empty name, so errno is set by hand for callers that read it.
    if (folder.isEmpty()) {
        errno = ENOENT;
        return 0;
    }
    return removeDirForced(AT_FDCWD, bytesOf(RemoveBackslash(folder)).constData()) ? 1 : 0;
}

QString xCopyFileAttributeW(const QString &source, const QString &target)
{
    FindData data;
    int code = 0;
    if (!FindDataOfPath(MakeLongPathW(source), data, code))
        return TL(2898, u"Die Attribute der Quelle '%1' konnten nicht ermittelt werden: %2 (%3)"_s, source,
            ErrnoText(code), u"xCopyFileAttributeW"_s);
    if (!applyReadOnly(bytesOf(target), data.attributes, code))
        return TL(2899, u"Die Attribute des Ziels '%1' konnten nicht geändert werden: %2 (%3)"_s, target,
            ErrnoText(code), u"xCopyFileAttributeW"_s);
    return {};
}

QString xCopyFileDate_W(const QString &source, const QString &target)
{
    FindData kept;
    int code = 0;
    if (!FindDataOfPath(MakeLongPathW(source), kept, code))
        return u"FindFirstFile1: "_s + ErrnoText(code);
    const QByteArray to = bytesOf(target);
    QString result;
    if (!setTimes(to, kept, code))
        result = u"SetFileTime: "_s + ErrnoText(code);
    // The read-only state is tried even when the times failed; its own failure is not reported.
    int ignored = 0;
    applyReadOnly(to, kept.attributes, ignored);
    return result;
}

QString xGetTempFileNameWIDE(const QString &folder, qint32 uniqueNumber, const QString &prefix)
{
    // At most three characters of the prefix and the low 16 bits of the number count: "velmor"
    // with 0xABC gives velABC.tmp. The number is not padded with zeros.
    const QString stem = prefix.left(3);
    const auto nameOf = [&](quint32 number) {
        return JoinPath(folder, QString(stem + QString::number(number & 0xFFFF, 16).toUpper() + u".tmp"_s));
    };
    if (uniqueNumber != 0)
        return nameOf(quint32(uniqueNumber)); // named only: the caller's number makes it unique
    // Starts at a random number and walks once round the 16-bit range, as long as names are taken.
    // 0 is replaced by 1: after 0xFFFF the tries are 1 and 1 again.
    const quint32 start = QRandomGenerator::global()->generate() & 0xFFFF;
    int code = EEXIST;
    for (quint32 i = 0; i < 0x10000 && code == EEXIST; ++i) {
        const quint32 number = ((start + i) & 0xFFFF) == 0 ? 1 : (start + i) & 0xFFFF;
        const QString name = nameOf(number);
        // O_EXCL creates the empty file and thereby reserves the name; it stays behind for the
        // caller.
        const int fd
            = ::open(FileNameToBytes(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        code = errno;
    }
    WriteFileErrorLog(u"xGetTempFileNameWIDE: "_s + ErrnoText(code));
    return {};
}

QString xGetTempFileNameFromTickCount(const QString &extension)
{
    struct timespec now = {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const quint64 ms = quint64(now.tv_sec) * 1000 + quint64(now.tv_nsec) / 1000000;
    // The cast wraps after 2147483647 ms, about 24.8 days, and gives negative counts; the overload
    // below drops the sign.
    return xGetTempFileNameFromTickCount(extension, qint32(quint32(ms)));
}

QString xGetTempFileNameFromTickCount(const QString &extension, qint32 tickCount)
{
    QRandomGenerator *random = QRandomGenerator::global();
    // Widened to 64 bits before qAbs, because -2147483648 has no positive counterpart in 32 bits.
    // The result is only a name: no file is created and none is looked for.
    QString name = QString::number(qAbs(qint64(tickCount)));
    name += QChar(u'A' + random->bounded(26));
    name += QChar(u'1' + random->bounded(9));
    if (!extension.isEmpty())
        name += QLatin1Char('.') + extension;
    return name;
}

QString MakeTempFolder(const QString &parent, const QString &prefix, QString &errorText)
{
    // mkdtemp replaces the six X in place, so it needs a writable buffer, which holds the real
    // path afterwards.
    QByteArray pattern = FileNameToBytes(JoinPath(parent, prefix)) + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        errorText = withPath(ErrnoText(errno), parent);
        return {};
    }
    return FileNameFromBytes(pattern);
}

} // namespace velmor
