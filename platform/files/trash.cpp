#include "platform/files/trash.h"

#include "platform/apierror.h"
#include "platform/files/filename.h"
#include "platform/files/fileprimitives.h"

#include <QDateTime>
#include <QDir>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

struct Failure
{
    int code = 0; // errno; 0 = success
    QString text;
};

Failure fail(int code, const char *call)
{
    return { code, ErrnoText(code) + u" ("_s + QLatin1String(call) + QLatin1Char(')') };
}

QString absoluteClean(const QString &path)
{
    const QString abs = QDir::isAbsolutePath(path) ? path : JoinPath(QDir::currentPath(), path);
    return QDir::cleanPath(abs);
}

QString parentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? u"/"_s : path.left(slash);
}

// Device of the path or of its nearest existing ancestor.
bool deviceOfNearest(QString path, dev_t &dev)
{
    struct stat st;
    for (;;) {
        if (::stat(FileNameToBytes(path).constData(), &st) == 0) {
            dev = st.st_dev;
            return true;
        }
        if (path == QLatin1String("/"))
            return false;
        path = parentOf(path);
    }
}

// The path with the links of its folder resolved. The last component stays as it is: it may be
// the very link that is being trashed.
QString withRealParent(const QString &absPath)
{
    if (absPath == QLatin1String("/"))
        return absPath;
    char *real = ::realpath(FileNameToBytes(parentOf(absPath)).constData(), nullptr);
    if (!real)
        return absPath;
    const QString folder = FileNameFromBytes(real);
    std::free(real);
    return JoinPath(folder, QStringView(absPath).mid(absPath.lastIndexOf(QLatin1Char('/')) + 1));
}

// The highest folder above the file on the file's own device: its volume's top folder. Found
// from the real folder, so that a link into another volume leads to that volume's top.
QString topDirOf(const QString &absPath, dev_t dev)
{
    QString dir = parentOf(withRealParent(absPath));
    struct stat st;
    while (dir != QLatin1String("/")) {
        const QString up = parentOf(dir);
        if (::stat(FileNameToBytes(up).constData(), &st) != 0 || st.st_dev != dev)
            break;
        dir = up;
    }
    return dir;
}

bool isOwnPlainDir(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

Failure makeDir(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0700) == 0)
        return {};
    const int e = errno;
    if (e == EEXIST && isOwnPlainDir(path))
        return {};
    if (e == EEXIST)
        return { ENOTDIR,
            ErrnoText(ENOTDIR) + u" ("_s + FileNameFromBytes(path) + u" is not a folder of this user)"_s };
    return fail(e, "mkdir");
}

Failure makePath(const QString &path)
{
    if (isOwnPlainDir(FileNameToBytes(path)))
        return {};
    if (path != QLatin1String("/")) {
        const QString up = parentOf(path);
        struct stat st;
        if (::stat(FileNameToBytes(up).constData(), &st) != 0) {
            Failure f = makePath(up);
            if (f.code)
                return f;
        }
    }
    return makeDir(FileNameToBytes(path));
}

Failure writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno, "write");
        }
        done += n;
    }
    return {};
}

// Where the next UTF-8 sequence starting at i ends; a byte that starts no complete sequence
// stands alone.
qsizetype nextBoundary(const QByteArray &bytes, qsizetype i)
{
    const uchar c = uchar(bytes.at(i));
    const qsizetype n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + n > bytes.size())
        return i + 1;
    for (qsizetype k = 1; k < n; ++k) {
        if ((uchar(bytes.at(i + k)) & 0xC0) != 0x80)
            return i + 1;
    }
    return i + n;
}

// The longest start of bytes of at most max bytes that ends between two characters.
QByteArray cutAtCharacter(const QByteArray &bytes, qsizetype max)
{
    qsizetype end = 0;
    while (end < bytes.size()) {
        const qsizetype next = nextBoundary(bytes, end);
        if (next > max)
            break;
        end = next;
    }
    return bytes.left(end);
}

// The name of the n-th try for a file called base: "name.ext", then "name.2.ext" as gio names
// the second file of a name. A name too long for its info file (NAME.trashinfo) is cut short
// before the number and a short extension; the info file keeps the whole path.
QByteArray slotName(const QByteArray &base, int n, qsizetype maxName)
{
    const qsizetype dot = base.lastIndexOf('.');
    QByteArray stem = dot > 0 ? base.left(dot) : base;
    QByteArray extension = dot > 0 ? base.mid(dot) : QByteArray();
    const QByteArray number = n > 1 ? '.' + QByteArray::number(n) : QByteArray();
    if (stem.size() + number.size() + extension.size() <= maxName)
        return stem + number + extension;
    // Only a short tail after the last dot is an extension worth keeping.
    constexpr qsizetype kLongestExtension = 16;
    if (extension.size() > kLongestExtension) {
        stem = base;
        extension.clear();
    }
    return cutAtCharacter(stem, maxName - number.size() - extension.size()) + number + extension;
}

Failure trashInto(const QString &path, const QString &trashFolder, const QString &infoPath)
{
    const QByteArray src = FileNameToBytes(path);
    if (Failure f = makePath(trashFolder); f.code)
        return f;
    const QByteArray filesDir = FileNameToBytes(trashFolder) + "/files";
    const QByteArray infoDir = FileNameToBytes(trashFolder) + "/info";
    if (Failure f = makeDir(filesDir); f.code)
        return f;
    if (Failure f = makeDir(infoDir); f.code)
        return f;

    QByteArray base = src.mid(src.lastIndexOf('/') + 1);
    if (base.isEmpty())
        return { EINVAL, ErrnoText(EINVAL) };
    static constexpr QByteArrayView kInfoSuffix(".trashinfo");
    const long nameMax = ::pathconf(infoDir.constData(), _PC_NAME_MAX);
    const qsizetype maxName = qsizetype(nameMax > 0 ? qMin(nameMax, 255L) : 255L) - kInfoSuffix.size();
    const QByteArray info = "[Trash Info]\nPath=" + FileNameToBytes(infoPath).toPercentEncoding("/")
        + "\nDeletionDate=" + QDateTime::currentDateTime().toString(u"yyyy-MM-ddTHH:mm:ss"_s).toLatin1()
        + '\n';
    for (int n = 1; n < 100000; ++n) {
        const QByteArray name = slotName(base, n, maxName);
        const QByteArray infoFile = infoDir + '/' + name + kInfoSuffix;
        // The info file is made first and exclusively: it reserves the name, as
        // every freedesktop trash implementation does.
        const int fd = ::open(infoFile.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(errno, "open");
        }
        Failure w = writeAll(fd, info);
        if (::close(fd) != 0 && !w.code)
            w = fail(errno, "close");
        if (w.code) {
            ::unlink(infoFile.constData());
            return w;
        }
        const QByteArray target = filesDir + '/' + name;
        const int e = RenameNoReplace(path, FileNameFromBytes(target));
        if (e == 0)
            return {};
        ::unlink(infoFile.constData());
        if (e == EEXIST)
            continue;
        return fail(e, "rename");
    }
    return { EEXIST, ErrnoText(EEXIST) };
}

Failure moveToTrash(const QString &path)
{
    if (path.isEmpty())
        return { ENOENT, ErrnoText(ENOENT) };
    const QString abs = absoluteClean(path);
    if (abs == QLatin1String("/"))
        return { EBUSY, ErrnoText(EBUSY) };
    struct stat st;
    if (::lstat(FileNameToBytes(abs).constData(), &st) != 0)
        return fail(errno, "lstat");
    const QString home = HomeTrashFolder();
    dev_t homeDev = 0;
    if (deviceOfNearest(home, homeDev) && homeDev == st.st_dev)
        return trashInto(abs, home, abs);
    // The Path is relative to the top folder of the volume the file really is on.
    const QString real = withRealParent(abs);
    const QString top = topDirOf(real, st.st_dev);
    QString error;
    const QString folder = TopDirTrashFolder(top, error, true);
    if (folder.isEmpty())
        return { EACCES, error };
    QString relative = real.mid(top.size());
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    return trashInto(real, folder, relative);
}

// Deletes a file, link or folder tree for good, below an open folder; links are
// removed, never followed.
int removeTree(int parentFd, const char *name)
{
    struct stat st;
    if (::fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(parentFd, name, 0) == 0 ? 0 : errno;
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        const int e = errno;
        ::close(fd);
        return e;
    }
    int result = 0;
    while (dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        if (const int e = removeTree(fd, entry->d_name); e && !result)
            result = e;
    }
    ::closedir(dir);
    if (result)
        return result;
    return ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0 ? 0 : errno;
}

qint32 codeOfErrno(int e)
{
    switch (e) {
    case 0:
        return SH_OK;
    case EACCES:
    case EPERM:
    case EROFS:
        return SH_DE_ACCESSDENIEDSRC;
    case ENOENT:
    case ENOTDIR:
        return SH_DE_INVALIDFILES;
    case ENAMETOOLONG:
        return SH_DE_FILENAMETOOLONG;
    case EBUSY:
        return SH_DE_ROOTDIR;
    default:
        return SH_DE_ERROR_UNKNOWN;
    }
}

} // namespace

QString HomeTrashFolder()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + u"/.local/share"_s;
    return QDir::cleanPath(dataHome) + u"/Trash"_s;
}

QString TopDirTrashFolder(const QString &topDir, QString &errorText, bool create)
{
    const QByteArray top = FileNameToBytes(topDir == QLatin1String("/") ? QString() : topDir);
    const QByteArray uid = QByteArray::number(::getuid());
    struct stat st;
    const QByteArray shared = top + "/.Trash";
    // A shared .Trash counts only when the administrator made it sticky and not a link.
    if (::lstat(shared.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        const QByteArray own = shared + '/' + uid;
        if (isOwnPlainDir(own) || (create && ::mkdir(own.constData(), 0700) == 0))
            return FileNameFromBytes(own);
        if (!create && ::lstat(own.constData(), &st) != 0 && ::access(shared.constData(), W_OK) == 0)
            return FileNameFromBytes(own);
    }
    const QByteArray own = top + "/.Trash-" + uid;
    if (::lstat(own.constData(), &st) == 0) {
        if (isOwnPlainDir(own))
            return FileNameFromBytes(own);
        errorText
            = ErrnoText(ENOTDIR) + u" ("_s + FileNameFromBytes(own) + u" is not a folder of this user)"_s;
        return {};
    }
    const QByteArray topOrRoot = top.isEmpty() ? QByteArray("/") : top;
    if (!create) {
        if (::access(topOrRoot.constData(), W_OK) == 0)
            return FileNameFromBytes(own);
        errorText = fail(errno, "access").text;
        return {};
    }
    if (::mkdir(own.constData(), 0700) != 0) {
        errorText = fail(errno, "mkdir").text;
        return {};
    }
    return FileNameFromBytes(own);
}

QString TrashInto(const QString &path, const QString &trashFolder, const QString &infoPath)
{
    return trashInto(absoluteClean(path), trashFolder, infoPath).text;
}

QString MoveToTrash(const QString &path)
{
    return moveToTrash(path).text;
}

bool xRecycleBinExists(const QString &driveRoot)
{
    const QString abs = absoluteClean(driveRoot.isEmpty() ? u"/"_s : driveRoot);
    struct stat st;
    if (::stat(FileNameToBytes(abs).constData(), &st) != 0)
        return false;
    const QString home = HomeTrashFolder();
    dev_t homeDev = 0;
    if (deviceOfNearest(home, homeDev) && homeDev == st.st_dev)
        return true;
    // The top folder of a folder on another volume: step down from abs itself (its files are
    // below where it really is).
    const QString top
        = S_ISDIR(st.st_mode) ? topDirOf(JoinPath(abs, u"x"), st.st_dev) : topDirOf(abs, st.st_dev);
    QString error;
    return !TopDirTrashFolder(top, error, false).isEmpty();
}

qint32 xDeleteFileSHwide(const QString &path, bool toRecycleBin, QString *errorText)
{
    Failure f;
    if (toRecycleBin) {
        f = moveToTrash(path);
    } else if (path.isEmpty()) {
        f = { ENOENT, ErrnoText(ENOENT) };
    } else {
        const QByteArray bytes = FileNameToBytes(absoluteClean(path));
        if (bytes == "/") {
            f = { EBUSY, ErrnoText(EBUSY) };
        } else if (const int e = removeTree(AT_FDCWD, bytes.constData())) {
            f = { e, ErrnoText(e) };
        }
    }
    if (errorText && f.code)
        *errorText = f.text;
    return codeOfErrno(f.code);
}

QString xGetErrorTextFromSH(qint32 code, bool withCode)
{
    QString text;
    switch (code) {
    case 0x71:
        text = u"The source and destination files are the same file."_s;
        break;
    case 0x72:
        text
            = u"Multiple file paths were specified in the source buffer, but only one destination file path."_s;
        break;
    case 0x73:
        text = u"Rename operation was specified but the destination path is a different "
               "directory. Use the move operation instead."_s;
        break;
    case 0x74:
        text = u"The source is a root directory, which cannot be moved or renamed."_s;
        break;
    case 0x75:
        text = u"The operation was cancelled by the user, or silently cancelled if the "
               "appropriate flags were supplied to SHFileOperation."_s;
        break;
    case 0x76:
        text = u"The destination is a subtree of the source."_s;
        break;
    case 0x78:
        text = u"Security settings denied access to the source."_s;
        break;
    case 0x79:
        text = u"The source or destination path exceeded or would exceed MAX_PATH."_s;
        break;
    case 0x7A:
        text = u"The operation involved multiple destination paths, which can fail in the case "
               "of a move operation."_s;
        break;
    case 0x7C:
        text = u"The path in the source or destination or both was invalid."_s;
        break;
    case 0x7D:
        text = u"The source and destination have the same parent folder."_s;
        break;
    case 0x7E:
        text = u"The destination path is an existing file."_s;
        break;
    case 0x80:
        text = u"The destination path is an existing folder."_s;
        break;
    case 0x81:
        text = u"The name of the file exceeds MAX_PATH."_s;
        break;
    case 0x82:
        text = u"The destination is a read-only CD-ROM, possibly unformatted."_s;
        break;
    case 0x83:
        text = u"The destination is a read-only DVD, possibly unformatted."_s;
        break;
    case 0x84:
        text = u"The destination is a writable CD-ROM, possibly unformatted."_s;
        break;
    case 0x85:
        text = u"The file involved in the operation is too large for the destination media or file system."_s;
        break;
    case 0x86:
        text = u"The source is a read-only CD-ROM, possibly unformatted."_s;
        break;
    case 0x87:
        text = u"The source is a read-only DVD, possibly unformatted."_s;
        break;
    case 0x88:
        text = u"The source is a writable CD-ROM, possibly unformatted."_s;
        break;
    case 0xB7:
        text = u"MAX_PATH was exceeded during the operation."_s;
        break;
    case 0x402:
        text = u"An unknown error occurred. This is typically due to an invalid path in the "
               "source or destination."_s;
        break;
    case 0x10000:
        text = u"An unspecified error occurred on the destination."_s;
        break;
    case 0x10074:
        text = u"Destination is a root directory and cannot be renamed."_s;
        break;
    default:
        text = u"Unknown error."_s;
        break;
    }
    return withCode ? QString::number(code) + u" - "_s + text : text;
}

} // namespace velmor
