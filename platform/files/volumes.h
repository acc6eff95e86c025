#pragma once

#include "platform/files/folderchoicetable.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/types.h>

namespace velmor {

using namespace Qt::StringLiterals;

// One line of /proc/self/mountinfo.
struct MountEntry
{
    qint32 mountId = 0;
    qint32 parentId = 0;
    dev_t device = 0; // major:minor of the mounted file system
    QString root; // the mounted folder inside its file system
    QString mountPoint; // where it is mounted, escapes decoded
    QString fsType;
    QString source;
    QString options;
    QString superOptions; // the file system's own options (lowerdir= ...), escapes kept
};

// Parses mountinfo text (the caller reads /proc/self/mountinfo, tests give their own).
QList<MountEntry> ParseMountInfo(const QByteArray &text);
// The mounts of this process now (the scope's table while one lives on this thread).
QList<MountEntry> ReadMountInfo();

// While one lives, ReadMountInfo on its thread gives the table read when it
// was made, so that a list of drives and folders reads the mount table once
// instead of once for each of its rows. An inner scope keeps the outer's
// table; other threads read their own.
class MountTableScope
{
public:
    MountTableScope();
    // The given table instead of the process's (what a test lists).
    explicit MountTableScope(QList<MountEntry> table);
    ~MountTableScope();
    MountTableScope(const MountTableScope &) = delete;
    MountTableScope &operator=(const MountTableScope &) = delete;

private:
    QList<MountEntry> m_table;
    const QList<MountEntry> *m_outer;
};
// The mount that holds the path: the longest mount point that is the path or one
// of its parents (the last mounted one where several share a mount point); null when none.
const MountEntry *MountOfPath(const QList<MountEntry> &mounts, const QString &path);

// Drive type codes.
enum DriveType : qint32 {
    DRIVE_UNKNOWN = 0,
    DRIVE_NO_ROOT_DIR = 1,
    DRIVE_REMOVABLE = 2,
    DRIVE_FIXED = 3,
    DRIVE_REMOTE = 4,
    DRIVE_CDROM = 5,
    DRIVE_RAMDISK = 6,
};

// The drive type of a mount by its file-system type; removable block devices are
// found through sysRoot/dev/block/MAJOR:MINOR/removable (of the device or its disk).
qint32 DriveTypeOfMount(const MountEntry &mount, const QString &sysRoot = u"/sys"_s);
// The drive type of the volume that holds the path: 1 when the path does not exist.
qint32 GetDriveTypeOfPath(const QString &path);

// The drive type of the volume holding `drive` (a mount point or any path below it) as a display text.
QString xGetDriveTypeString(const QString &drive, qint32 &driveType);
// The label of the volume holding `drive`, from the links in labelDir that point at
// its device; "" for network volumes (no error text) and volumes without a label.
// fileSystemFlags: case-sensitive search 1 and case-preserved names 2 always, read-only volume 0x80000.
QString xGetDriveLabelW(const QString &drive, QString &errorText, qint32 &fileSystemFlags,
    const QString &labelDir = u"/dev/disk/by-label"_s);
// The label of a mount: the name of the link in labelDir that points at its source device.
QString DriveLabelOfMount(const MountEntry &mount, const QString &labelDir = u"/dev/disk/by-label"_s);
// The serial of the volume that holds the path (one per device in the process,
// stable across boots), as a signed 32-bit number; 0 when it cannot be read.
qint32 xGetVolumeSerialNumber(const QString &path);
// Sizes of the volume holding the path (statvfs); false with errorText on failure.
bool GetVolumeSizes(
    const QString &path, qint64 &totalBytes, qint64 &freeBytes, qint64 &availableBytes, QString &errorText);

// The mount points of real file systems (no proc, sys, cgroup and other kernel views), separated by blanks.
// With lettersOnly the blanks go too, as the callers remove them from drive letters.
QString GetAllDriveString(bool lettersOnly);
QString AllDriveStringOf(const QList<MountEntry> &mounts, bool lettersOnly);

// Reparse tags of links, as the directory listing reports them.
constexpr quint32 IO_REPARSE_TAG_MOUNT_POINT = 0xA0000003u;
constexpr quint32 IO_REPARSE_TAG_SYMLINK = 0xA000000Cu;

// The target of a symbolic link exactly as stored (a relative target stays relative);
// "" for another tag or on failure (errorText then says why).
QString xGetJunctionPath(const QString &path, quint32 tag, QString &errorText);
// The link target when the path is a symbolic link, else the path unchanged.
QString xGetPathFromJunction(const QString &path);
// The link target when the path is a symbolic link whose folder cannot be listed, else "".
QString xGetPathFromJunctionIfNotAccessible(const QString &path);

// Network shares are the mounted network file systems: one row per mount,
// "Freigabe '%1'" with the share (the mount's source) and its mount point.
void GetAdminShares(FolderChoiceTable &table, qint32 &count);
void AppendShares(const QList<MountEntry> &mounts, FolderChoiceTable &table, qint32 &count);

// True for the file-system types of network mounts.
bool IsNetworkFsType(const QString &fsType);

} // namespace velmor
