#include "platform/files/filesystemtrust.h"

#include "platform/files/filename.h"
#include "platform/files/volumes.h"

#include <QHash>

#include <cerrno>
#include <mutex>
#include <sys/stat.h>
#include <sys/statfs.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

constexpr unsigned long kMsdosMagic = 0x4d44; // vfat and msdos
constexpr unsigned long kExfatMagic = 0x2011BAB0;
constexpr unsigned long kFuseMagic = 0x65735546;

std::mutex g_Lock;
QHash<quint64, QString> g_Untrusted; // FUSE types by device
std::function<std::optional<QString>(const QString &)> g_Fake;

QString FuseTypeOf(quint64 device)
{
    // Only a mount that keeps no change time is remembered: the wrong way
    // round a reused device number would lend its trust to another driver.
    {
        std::lock_guard lock(g_Lock);
        if (const auto it = g_Untrusted.constFind(device); it != g_Untrusted.cend())
            return *it;
    }
    for (const MountEntry &m : ReadMountInfo()) {
        if (quint64(m.device) == device) {
            if (!FileSystemTypeKeepsChangeTime(m.fsType)) {
                std::lock_guard lock(g_Lock);
                g_Untrusted.insert(device, m.fsType);
            }
            return m.fsType;
        }
    }
    return u"fuse"_s;
}

} // namespace

bool FileSystemTypeKeepsChangeTime(const QString &type)
{
    if (type.isEmpty() || type == u"vfat" || type == u"msdos" || type == u"exfat" || type == u"fat"
        || type == u"umsdos")
        return false;
    if (type == u"fuse" || type == u"fuseblk" || type.startsWith(u"fuse.") || type.startsWith(u"fuseblk.")) {
        // Drivers that hand on the stat of files on a kernel file system below.
        const QString sub = type.mid(type.indexOf(u'.') + 1);
        return type.contains(u'.') && (sub == u"bindfs" || sub == u"mergerfs");
    }
    return true;
}

QString FileSystemTypeOf(const QString &path, quint64 device)
{
    {
        std::lock_guard lock(g_Lock);
        if (g_Fake) {
            if (std::optional<QString> t = g_Fake(path))
                return *t;
        }
    }
    QByteArray bytes = FileNameToBytes(path);
    if (device == 0) {
        struct stat st;
        if (::lstat(bytes.constData(), &st) != 0)
            return {};
        device = quint64(st.st_dev);
    }
    struct statfs fs;
    // A file gone since its caller looked: the folder that held it answers.
    while (::statfs(bytes.constData(), &fs) != 0) {
        const qsizetype slash = bytes.lastIndexOf('/');
        if ((errno != ENOENT && errno != ENOTDIR) || slash < 0 || bytes == "/")
            return {};
        bytes.truncate(slash == 0 ? 1 : slash);
    }
    switch (static_cast<unsigned long>(fs.f_type)) {
    case kMsdosMagic:
        return u"vfat"_s;
    case kExfatMagic:
        return u"exfat"_s;
    case kFuseMagic:
        return FuseTypeOf(device);
    default:
        // Any other kernel file system moves the change time on a write.
        return u"0x"_s + QString::number(qulonglong(fs.f_type), 16);
    }
}

bool FileSystemKeepsChangeTime(const QString &path, quint64 device)
{
    // statfs each time: a device number freed by an unmount is given to the next mount.
    return FileSystemTypeKeepsChangeTime(FileSystemTypeOf(path, device));
}

void SetFileSystemTypeForTesting(std::function<std::optional<QString>(const QString &path)> type)
{
    std::lock_guard lock(g_Lock);
    g_Fake = std::move(type);
    g_Untrusted.clear();
}

} // namespace velmor
