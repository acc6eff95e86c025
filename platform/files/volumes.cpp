/*
 * Answers questions about volumes from the kernel's mount table, such as drive type, label, sizes
 * and network shares, and reads the targets of symbolic links. ParseMountInfo turns the text of
 * /proc/self/mountinfo into entries, and ReadMountInfo returns them, read afresh or copied from
 * the table that a MountTableScope holds for the current thread. MountOfPath then picks the entry
 * for a path, and the type and label functions work from it. It returns a pointer into the list it
 * was given, so that list must outlive the pointer.
 */
#include "platform/files/volumes.h"

#include "platform/apierror.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/files/volumeserial.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// mountinfo writes space, tab, newline and backslash as \ooo.
QByteArray decodeOctalEscapes(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        // The bound makes sure that three characters follow. "my\040disk" becomes "my disk", as
        // octal 040 is 32, a space; anything that is no full escape is copied as it stands.
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (char d : digits)
                ok = ok && d >= '0' && d <= '7';
            if (ok) {
                out.append(char(digits.toInt(nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

// udev writes unsafe label characters as \xNN.
QByteArray decodeHexEscapes(const QByteArray &name)
{
    QByteArray out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // "\x20" becomes a space. Without two valid hex digits the backslash is copied like any
        // other character.
        if (name.at(i) == '\\' && i + 3 < name.size() && name.at(i + 1) == 'x') {
            bool ok = false;
            const int v = name.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(v));
                i += 3;
                continue;
            }
        }
        out.append(name.at(i));
    }
    return out;
}

bool isUnderOrEqual(const QString &path, const QString &folder)
{
    // "/" already ends in a slash, so the test below would look for a second one and reject
    // "/home".
    if (folder == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    // Compares whole path components: /media/ab is not below /media/a. When the paths differ but
    // the start matches, path is longer than folder, so the index is in range.
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/'));
}

// Tells mounts that show kernel or session state from those that hold files, so the list of drives
// can leave them out.
bool isKernelView(const MountEntry &m)
{
    static const QStringList pseudo = {
        u"proc"_s,
        u"sysfs"_s,
        u"cgroup"_s,
        u"cgroup2"_s,
        u"devpts"_s,
        u"devtmpfs"_s,
        u"mqueue"_s,
        u"debugfs"_s,
        u"tracefs"_s,
        u"securityfs"_s,
        u"pstore"_s,
        u"bpf"_s,
        u"configfs"_s,
        u"fusectl"_s,
        u"hugetlbfs"_s,
        u"autofs"_s,
        u"binfmt_misc"_s,
        u"efivarfs"_s,
        u"nsfs"_s,
        u"rpc_pipefs"_s,
        u"fuse.gvfsd-fuse"_s,
        u"fuse.portal"_s,
    };
    if (pseudo.contains(m.fsType))
        return true;
    // The place counts as well as the type: a tmpfs on /dev/shm is left out although tmpfs is not
    // in the list.
    for (const char *system : { "/proc", "/sys", "/dev" })
        if (isUnderOrEqual(m.mountPoint, QLatin1String(system)))
            return true;
    // Mounts below /run are left out except those below /run/media, where desktops mount removable
    // media.
    return isUnderOrEqual(m.mountPoint, u"/run"_s) && !isUnderOrEqual(m.mountPoint, u"/run/media"_s);
}

QString cleanAbsolute(const QString &path)
{
    if (path.isEmpty())
        return u"/"_s;
    // Works on the text alone, so symbolic links stay in the path. cleanPath also drops a trailing
    // slash, which isUnderOrEqual relies on when it compares for equality.
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : JoinPath(QDir::currentPath(), path));
}

QByteArray readSmallFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives the same empty result as an empty one; the caller takes
    // both as no answer.
    return f.open(QIODevice::ReadOnly) ? f.read(4096) : QByteArray();
}

} // namespace

bool IsNetworkFsType(const QString &fsType)
{
    static const QStringList network = {
        u"nfs"_s,
        u"nfs4"_s,
        u"cifs"_s,
        u"smb3"_s,
        u"smbfs"_s,
        u"fuse.sshfs"_s,
        u"afs"_s,
        u"ncpfs"_s,
        u"9p"_s,
        u"ceph"_s,
        u"glusterfs"_s,
        u"fuse.glusterfs"_s,
        u"davfs"_s,
        u"fuse.rclone"_s,
    };
    // An exact comparison: a type that is not listed counts as local, and its volume is then asked
    // for flags and label.
    return network.contains(fsType);
}

QList<MountEntry> ParseMountInfo(const QByteArray &text)
{
    QList<MountEntry> mounts;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        // The number of optional fields before the "-" varies, so the later fields are counted
        // from it. In "40 25 8:1 / /data rw shared:5 - ext4 /dev/sda1 rw" the dash is field 7, the
        // type field 8 and the source field 9.
        const qsizetype dash = f.indexOf(QByteArray("-"));
        // Six fixed fields must stand before the dash, and the type and source after it; other
        // lines, such as the empty last one, are skipped.
        if (f.size() < 6 || dash < 6 || dash + 2 >= f.size())
            continue;
        MountEntry m;
        bool okId = false, okParent = false;
        m.mountId = f[0].toInt(&okId);
        m.parentId = f[1].toInt(&okParent);
        const QList<QByteArray> dev = f[2].split(':');
        if (!okId || !okParent || dev.size() != 2)
            continue;
        // Built as a dev_t, so it can be compared directly with the st_rdev of a device node.
        m.device = makedev(dev[0].toUInt(), dev[1].toUInt());
        m.root = FileNameFromBytes(decodeOctalEscapes(f[3]));
        m.mountPoint = FileNameFromBytes(decodeOctalEscapes(f[4]));
        m.options = QString::fromUtf8(f[5]);
        m.fsType = QString::fromUtf8(decodeOctalEscapes(f[dash + 1]));
        m.source = FileNameFromBytes(decodeOctalEscapes(f[dash + 2]));
        // Undone per option by the reader: an escaped comma is part of a value.
        if (dash + 3 < f.size())
            m.superOptions = FileNameFromBytes(f[dash + 3]);
        mounts.append(m);
    }
    return mounts;
}

namespace {

// Points to the table of the innermost scope that brought one, or is null when each call reads
// afresh. It is per thread, so a scope has no effect on other threads.
thread_local const QList<MountEntry> *t_scopeTable = nullptr;

QList<MountEntry> readProcessMountInfo()
{
    QFile f(u"/proc/self/mountinfo"_s);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return ParseMountInfo(f.readAll());
}

} // namespace

MountTableScope::MountTableScope()
    : m_outer(t_scopeTable)
{
    // Inside another scope nothing is read and the outer table stays in force, so nested callers
    // all see the same mounts.
    if (!m_outer) {
        m_table = readProcessMountInfo();
        t_scopeTable = &m_table;
    }
}

MountTableScope::MountTableScope(QList<MountEntry> table)
    : m_table(std::move(table))
    , m_outer(t_scopeTable)
{
    // A table passed in takes over even inside another scope; the outer one returns when this
    // scope ends.
    t_scopeTable = &m_table;
}

MountTableScope::~MountTableScope()
{
    // Only a scope that put its own table in place takes it away again. Scopes on a thread must
    // end in the reverse order of their creation, or the pointer would be left on a table that is
    // gone.
    if (t_scopeTable == &m_table)
        t_scopeTable = m_outer;
}

QList<MountEntry> ReadMountInfo()
{
    return t_scopeTable ? *t_scopeTable : readProcessMountInfo();
}

const MountEntry *MountOfPath(const QList<MountEntry> &mounts, const QString &path)
{
    const QString abs = cleanAbsolute(path);
    const MountEntry *best = nullptr;
    for (const MountEntry &m : mounts) {
        if (!isUnderOrEqual(abs, m.mountPoint))
            continue;
        // Later lines mount over earlier ones at the same place.
        if (!best || m.mountPoint.size() >= best->mountPoint.size())
            best = &m;
    }
    return best;
}

qint32 DriveTypeOfMount(const MountEntry &mount, const QString &sysRoot)
{
    const QString t = mount.fsType;
    // Decided by type first, so no device lookup is made for a network volume.
    if (IsNetworkFsType(t))
        return DRIVE_REMOTE;
    if (t == QLatin1String("iso9660") || t == QLatin1String("udf"))
        return DRIVE_CDROM;
    if (t == QLatin1String("tmpfs") || t == QLatin1String("ramfs"))
        return DRIVE_RAMDISK;
    // Major number 0 marks file systems without a block device of their own, which have no entry
    // to look up and count as fixed.
    if (major(mount.device) != 0) {
        const QString node
            = QFileInfo(sysRoot + u"/dev/block/%1:%2"_s.arg(major(mount.device)).arg(minor(mount.device)))
                  .canonicalFilePath();
        if (!node.isEmpty()) {
            // A partition has no removable flag of its own; its disk has.
            QByteArray flag = readSmallFile(node + u"/removable"_s);
            // The path is canonical, so for a partition such as sda1 the parent folder is that of
            // its disk, sda.
            if (flag.isEmpty())
                flag = readSmallFile(node + u"/../removable"_s);
            if (flag.trimmed() == "1")
                return DRIVE_REMOVABLE;
        }
    }
    return DRIVE_FIXED;
}

qint32 GetDriveTypeOfPath(const QString &path)
{
    const QString abs = cleanAbsolute(path);
    struct stat st;
    // Checked first, because a missing path would still match the mount of some folder above it.
    if (::stat(FileNameToBytes(abs).constData(), &st) != 0)
        return DRIVE_NO_ROOT_DIR;
    const QList<MountEntry> mounts = ReadMountInfo();
    const MountEntry *m = MountOfPath(mounts, abs);
    // Without a matching entry, for instance when the mount table could not be read, the type is
    // unknown.
    return m ? DriveTypeOfMount(*m) : DRIVE_UNKNOWN;
}

QString xGetDriveTypeString(const QString &drive, qint32 &driveType)
{
    driveType = GetDriveTypeOfPath(drive);
    switch (driveType) {
    case DRIVE_REMOVABLE:
        return TL(3509, u"Wechseldatenträger"_s);
    case DRIVE_FIXED:
        return TL(3506, u"Lokaler Datenträger"_s);
    case DRIVE_REMOTE:
        return TL(3508, u"Netzlaufwerk"_s);
    case DRIVE_CDROM:
        return u"CD/DVD"_s;
    case DRIVE_RAMDISK:
        return TL(3507, u"RAM-Disk"_s);
    // Covers both a path that does not exist and one without a known mount.
    default:
        return u"?"_s;
    }
}

QString DriveLabelOfMount(const MountEntry &mount, const QString &labelDir)
{
    const MountEntry *m = &mount;
    // Resolved because the source may itself be a link, as /dev/mapper names often are.
    const QString source = QFileInfo(m->source).canonicalFilePath();
    DIR *dir = ::opendir(FileNameToBytes(labelDir).constData());
    if (!dir)
        return {};
    QString label;
    while (dirent *e = ::readdir(dir)) {
        const QByteArray name = e->d_name;
        if (name == "." || name == "..")
            continue;
        const QByteArray linkPath = FileNameToBytes(labelDir) + '/' + name;
        const QString target = QFileInfo(FileNameFromBytes(linkPath)).canonicalFilePath();
        struct stat st;
        // A dangling link has an empty target, which would equal a source that cannot be resolved;
        // hence the test for empty.
        const bool sameNode = !source.isEmpty() && target == source;
        // The device number finds the volume when its source goes by another name. stat follows
        // the link, and st_rdev means something only for a device node.
        const bool sameDevice
            = ::stat(linkPath.constData(), &st) == 0 && S_ISBLK(st.st_mode) && st.st_rdev == m->device;
        if (sameNode || sameDevice) {
            label = FileNameFromBytes(decodeHexEscapes(name));
            break;
        }
    }
    ::closedir(dir);
    // A label of blanks alone counts as none; any other label keeps its blanks.
    return label.trimmed().isEmpty() ? QString() : label;
}

QString xGetDriveLabelW(
    const QString &drive, QString &errorText, qint32 &fileSystemFlags, const QString &labelDir)
{
    const QList<MountEntry> mounts = ReadMountInfo();
    const MountEntry *m = MountOfPath(mounts, drive);
    if (!m) {
        errorText = ErrnoText(ENOENT);
        return {};
    }
    // Network volumes are not asked: that could wait on the network.
    if (IsNetworkFsType(m->fsType))
        return {};
    struct statvfs vfs;
    if (::statvfs(FileNameToBytes(m->mountPoint).constData(), &vfs) != 0) {
        errorText = ErrnoText(errno);
        return {};
    }
    // Set only once statvfs has succeeded: the earlier returns leave the caller's value as it was.
    // A read-only mount gives 0x80003.
    fileSystemFlags = 0x1 | 0x2 | ((vfs.f_flag & ST_RDONLY) ? 0x80000 : 0);

    return DriveLabelOfMount(*m, labelDir);
}

qint32 xGetVolumeSerialNumber(const QString &path)
{
    return qint32(VolumeSerial::ofPath(FileNameToBytes(cleanAbsolute(path))));
}

bool GetVolumeSizes(
    const QString &path, qint64 &totalBytes, qint64 &freeBytes, qint64 &availableBytes, QString &errorText)
{
    struct statvfs vfs;
    if (::statvfs(FileNameToBytes(cleanAbsolute(path)).constData(), &vfs) != 0) {
        errorText = ErrnoText(errno);
        return false;
    }
    // The block counts are in units of f_frsize, not f_bsize. Both factors are widened first, so
    // the product is made in 64 bits.
    totalBytes = qint64(vfs.f_blocks) * qint64(vfs.f_frsize);
    freeBytes = qint64(vfs.f_bfree) * qint64(vfs.f_frsize);
    // f_bavail leaves out the blocks reserved for root, so this can be less than freeBytes.
    availableBytes = qint64(vfs.f_bavail) * qint64(vfs.f_frsize);
    return true;
}

QString AllDriveStringOf(const QList<MountEntry> &mounts, bool lettersOnly)
{
    QStringList points;
    // Several mounts on the same place are listed once, at the position of the first.
    for (const MountEntry &m : mounts)
        if (!isKernelView(m) && !points.contains(m.mountPoint))
            points.append(m.mountPoint);
    return points.join(lettersOnly ? QString() : u" "_s);
}

QString GetAllDriveString(bool lettersOnly)
{
    return AllDriveStringOf(ReadMountInfo(), lettersOnly);
}

QString xGetJunctionPath(const QString &path, quint32 tag, QString &errorText)
{
    // Other tags give an empty result and leave errorText alone, so the caller sees no error.
    if (tag != IO_REPARSE_TAG_MOUNT_POINT && tag != IO_REPARSE_TAG_SYMLINK)
        return {};
    QString p = path;
    // A trailing "/" would make readlink look through the link.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    QByteArray buffer(4096, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::readlink(FileNameToBytes(p).constData(), buffer.data(), size_t(buffer.size()));
        if (n < 0) {
            errorText = ErrnoText(errno) + u" (readlink)"_s;
            return {};
        }
        // readlink cuts a long target without saying so. A completely full buffer may therefore be
        // incomplete, and the loop tries again with twice the size, 8192 after 4096.
        if (n < buffer.size())
            return FileNameFromBytes(QByteArrayView(buffer.constData(), n));
        buffer.resize(buffer.size() * 2);
    }
}

namespace {

bool isLink(const QString &path, QString &trimmed)
{
    trimmed = path;
    // With a trailing slash lstat would look at the target and not at the link; "/" itself is
    // kept. The callers go on with the trimmed path.
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    struct stat st;
    return !trimmed.isEmpty() && ::lstat(FileNameToBytes(trimmed).constData(), &st) == 0
        && S_ISLNK(st.st_mode);
}

} // namespace

QString xGetPathFromJunction(const QString &path)
{
    QString trimmed;
    if (!isLink(path, trimmed))
        return path;
    QString ignored;
    // The target comes back as stored in the link, so a relative one is relative to the link's
    // folder. When reading fails the result is empty, not path.
    return xGetJunctionPath(trimmed, IO_REPARSE_TAG_SYMLINK, ignored);
}

QString xGetPathFromJunctionIfNotAccessible(const QString &path)
{
    QString trimmed;
    if (!isLink(path, trimmed))
        return {};
    // A link that opens as a folder needs no substitute. The target is given only when opening
    // fails, as for a dangling link, missing rights or a link to a file.
    if (DIR *dir = ::opendir(FileNameToBytes(trimmed).constData())) {
        ::closedir(dir);
        return {};
    }
    QString ignored;
    return xGetJunctionPath(trimmed, IO_REPARSE_TAG_SYMLINK, ignored);
}

void AppendShares(const QList<MountEntry> &mounts, FolderChoiceTable &table, qint32 &count)
{
    // The text shows the source, such as server:/export, while the choice itself leads to the
    // local mount point.
    for (const MountEntry &m : mounts)
        if (IsNetworkFsType(m.fsType) && !m.mountPoint.isEmpty())
            AppendFolderChoice(table, count, QString(), TL(5590, u"Freigabe '%1'"_s, m.source), m.mountPoint);
}

void GetAdminShares(FolderChoiceTable &table, qint32 &count)
{
    AppendShares(ReadMountInfo(), table, count);
}

} // namespace velmor
