/*
 * Gives each device a 32-bit serial that stays the same while the process runs. A path is opened
 * to learn its device, the device is looked up in a registry shared by the threads, and on a miss
 * a serial is computed from the file system's id or the device number and registered. Both
 * registry tables are read and changed under its mutex, while the system calls run outside it.
 */
#include "platform/files/volumeserial.h"

#include <QByteArray>
#include <QFile>
#include <QHash>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// The two tables mirror each other: byDevice answers lookups, byserial tells whether a serial is
// taken. An entry has to go into both under the mutex.
struct Registry
{
    std::mutex mutex;
    QHash<quint64, quint32> byDevice;
    QHash<quint32, quint64> byserial;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// The mount point of a device from /proc/self/mountinfo (field 3 is major:minor,
// field 5 the mount point with octal escapes), or empty.
QByteArray mountPointOf(dev_t device)
{
    QFile file(u"/proc/self/mountinfo"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray wanted = QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        // Field 5 is read below, so shorter lines, such as the empty one after the last newline,
        // are skipped. Splitting at blanks works because blanks inside a mount point are escaped.
        if (fields.size() < 5 || fields.at(2) != wanted)
            continue;
        const QByteArray &escaped = fields.at(4);
        QByteArray point;
        for (qsizetype i = 0; i < escaped.size(); ++i) {
            // An escape is a backslash and three octal digits: in "usb\040stick" the 040 gives 32,
            // a blank, and i skips the digits.
            if (escaped.at(i) == '\\' && i + 3 < escaped.size()) {
                point += char(escaped.mid(i + 1, 3).toInt(nullptr, 8));
                i += 3;
            } else {
                point += escaped.at(i);
            }
        }
        return point;
    }
    return {};
}

quint32 fromDevice(dev_t device)
{
    const quint64 d = quint64(device);
    // Folds the upper half into the lower one; a device number below 2^32, such as 0x811, comes
    // out unchanged.
    return quint32(d ^ (d >> 32));
}

quint32 rawSerial(dev_t device, int dirFd)
{
    struct statfs fs = {};
    bool ok = false;
    if (dirFd >= 0) {
        struct stat st = {};
        // The descriptor counts only if it really lies on the wanted device; otherwise the mount
        // point is searched, with the same check, since another mount may cover it.
        ok = ::fstat(dirFd, &st) == 0 && st.st_dev == device && ::fstatfs(dirFd, &fs) == 0;
    }
    if (!ok) {
        const QByteArray point = mountPointOf(device);
        struct stat st = {};
        ok = !point.isEmpty() && ::stat(point.constData(), &st) == 0 && st.st_dev == device
            && ::statfs(point.constData(), &fs) == 0;
    }
    // Stays zero when both ways fail, which makes fromFsid use the device number.
    int val[2] = { 0, 0 };
    static_assert(sizeof fs.f_fsid == sizeof val);
    if (ok)
        memcpy(val, &fs.f_fsid, sizeof val);
    return VolumeSerial::fromFsid(val[0], val[1], device);
}

// The caller must hold the mutex and have found no entry for the device. The step runs through all
// 32-bit values before it repeats, so a free one is found; a wanted 0 moves to 1 first.
quint32 registerSerial(Registry &r, quint64 device, quint32 wanted)
{
    quint32 serial = wanted;
    // A serial already given to another device moves on until it is free; 0 stays unused
    // because it means "no identity" to the callers.
    while (serial == 0 || r.byserial.contains(serial))
        serial = serial * 2654435761u + 1u;
    r.byDevice.insert(device, serial);
    r.byserial.insert(serial, device);
    return serial;
}

} // namespace

quint32 VolumeSerial::fromFsid(qint32 val0, qint32 val1, dev_t device)
{
    // tmpfs, proc and some FUSE file systems give no id: fall back to the device number.
    if (val0 == 0 && val1 == 0)
        return fromDevice(device);
    // The factor keeps two equal halves from always cancelling to 0, as a plain XOR would make
    // them.
    return quint32(val0) ^ (quint32(val1) * 0x9E3779B1u);
}

quint32 VolumeSerial::ofDevice(dev_t device, int dirFd)
{
    Registry &r = registry();
    {
        std::lock_guard lock(r.mutex);
        const auto it = r.byDevice.constFind(quint64(device));
        if (it != r.byDevice.constEnd())
            return it.value();
    }
    // The system calls run without the lock; the first thread to register wins.
    const quint32 wanted = rawSerial(device, dirFd);
    std::lock_guard lock(r.mutex);
    // Another thread may have registered the device since the first look. Without this second look
    // its own serial would count as taken and the device would get a different one.
    const auto it = r.byDevice.constFind(quint64(device));
    if (it != r.byDevice.constEnd())
        return it.value();
    return registerSerial(r, quint64(device), wanted);
}

quint32 VolumeSerial::ofPath(const QByteArray &path)
{
    // O_PATH needs no read permission on the file itself, and fstat and fstatfs accept such a
    // descriptor.
    const int fd = ::open(path.constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct stat st = {};
    quint32 serial = 0;
    if (::fstat(fd, &st) == 0)
        serial = ofDevice(st.st_dev, fd);
    ::close(fd);
    return serial;
}

void VolumeSerial::resetForTest()
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.byDevice.clear();
    r.byserial.clear();
}

quint32 VolumeSerial::registerForTest(dev_t device, quint32 wanted)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.byDevice.constFind(quint64(device));
    if (it != r.byDevice.constEnd())
        return it.value();
    return registerSerial(r, quint64(device), wanted);
}

quint32 VolumeSerialOfDevice(dev_t device)
{
    return VolumeSerial::ofDevice(device, -1);
}

} // namespace velmor
