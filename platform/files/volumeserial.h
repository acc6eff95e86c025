#pragma once

#include <QtGlobal>

#include <sys/types.h>

namespace velmor {

// The 32-bit serial number of a volume, derived from the file system's id
// (statfs f_fsid), else from the device number. Serials are handed out once
// per device for the life of the process; a serial that two devices would
// share is made unique, so equal serials always mean one device.
class VolumeSerial
{
public:
    // The serial of the device; dirFd, when not -1, is an open descriptor on
    // that device and spares the search for its mount point.
    static quint32 ofDevice(dev_t device, int dirFd = -1);
    // The serial of the device that holds the path (following links); 0 when it cannot be read.
    static quint32 ofPath(const QByteArray &path);

    // The serial as the file system's id gives it, before the collision rule.
    static quint32 fromFsid(qint32 val0, qint32 val1, dev_t device);
    // Forgets the serials handed out so far (tests only).
    static void resetForTest();
    // Registers a serial for a device as ofDevice() does (tests only: simulates a collision).
    static quint32 registerForTest(dev_t device, quint32 wanted);
};

// The volume serial of a device, as every part of the program sees it.
quint32 VolumeSerialOfDevice(dev_t device);

} // namespace velmor
