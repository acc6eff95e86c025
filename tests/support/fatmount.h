/*
 * Builds small FAT16 and exFAT images and mounts them through FUSE for as long as an object lives.
 * Both mount classes do their work in the constructor: look for the tools and /dev/fuse, write the
 * image, start the driver. A step that fails sets error and returns, and mounted turns true only
 * at the end, so a test checks mounted before it uses the mount point. The destructors undo the
 * mount but leave the image file and the folder.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <cstring>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor::test {

// An empty FAT16 file system of 16 MiB, written without mkfs.
inline QByteArray EmptyFat16Image()
{
    constexpr int kSector = 512, kPerCluster = 4, kReserved = 1, kFats = 2, kRootEntries = 512;
    constexpr int kTotal = 16 * 1024 * 1024 / kSector;
    // Each cluster takes a 2-byte table entry, rounded up to whole sectors: 32768 / 4 = 8192
    // clusters, 16384 bytes, 32 sectors. Drivers tell FAT16 by its cluster count (4085 to 65524),
    // so new sizes must stay in that range.
    constexpr int kFatSectors = (kTotal / kPerCluster * 2 + kSector - 1) / kSector;
    QByteArray image(kTotal * kSector, '\0');
    auto *b = reinterpret_cast<unsigned char *>(image.data());
    const auto le16 = [b](int at, unsigned v) {
        b[at] = v & 0xff;
        b[at + 1] = (v >> 8) & 0xff;
    };
    const auto le32 = [b](int at, unsigned v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = (v >> (8 * i)) & 0xff;
    };
    std::memcpy(b, "\xEB\x3C\x90MSWIN4.1", 11);
    le16(11, kSector);
    b[13] = kPerCluster;
    le16(14, kReserved);
    b[16] = kFats;
    le16(17, kRootEntries);
    le16(19, 0); // the total is in the 32-bit field
    // The tables below start with this same byte; keep the two equal.
    b[21] = 0xF8;
    le16(22, kFatSectors);
    le16(24, 32);
    le16(26, 64);
    le32(32, kTotal);
    b[36] = 0x80;
    b[38] = 0x29;
    le32(39, 0x12345678);
    std::memcpy(b + 43, "NO NAME    FAT16   ", 19);
    b[510] = 0x55;
    b[511] = 0xAA;
    // The tables lie back to back after the reserved sector, at sectors 1 and 33. Just the two
    // reserved entries of each are filled; the zeros behind them mark the clusters free.
    for (int f = 0; f < kFats; ++f)
        std::memcpy(b + (kReserved + f * kFatSectors) * kSector, "\xF8\xFF\xFF\xFF", 4);
    return image;
}

// A FAT image mounted through fusefat at mountPoint while the object lives.
// Not mounted (error says why) where fusefat is missing or FUSE is refused.
class FatMount
{
public:
    FatMount(const QString &image, const QString &mountPoint)
        : m_Point(mountPoint)
    {
        if (QStandardPaths::findExecutable(u"fusefat"_s).isEmpty()
            || QStandardPaths::findExecutable(u"fusermount"_s).isEmpty()) {
            error = u"fusefat or fusermount is not installed"_s;
            return;
        }
        if (!QFile::exists(u"/dev/fuse"_s)) {
            error = u"no /dev/fuse"_s;
            return;
        }
        QFile f(image);
        if (!f.open(QIODevice::WriteOnly) || f.write(EmptyFat16Image()) < 0) {
            error = u"cannot write the image"_s;
            return;
        }
        // Flushes QFile's buffer, because the driver is another process and reads the image from
        // disk.
        f.close();
        QDir().mkpath(mountPoint);
        QProcess p;
        p.start(u"fusefat"_s, { u"-o"_s, u"rw+"_s, image, mountPoint });
        // fusefat goes to the background once it has mounted, so the process started here ends and
        // its exit code tells the result.
        if (!p.waitForFinished(20000) || p.exitCode() != 0) {
            error = u"fusefat refused: "_s + QString::fromLocal8Bit(p.readAllStandardError());
            return;
        }
        mounted = true;
    }
    ~FatMount()
    {
        if (mounted)
            QProcess::execute(u"fusermount"_s, { u"-u"_s, m_Point });
    }
    // A copy would unmount the same folder a second time.
    FatMount(const FatMount &) = delete;
    FatMount &operator=(const FatMount &) = delete;

    bool mounted = false;
    QString error;

private:
    QString m_Point;
};

// An exFAT image of 8 MiB made by mkfs.exfat and mounted through exfat-fuse
// at mountPoint while the object lives. As root the driver wants a block
// device, so the image goes through a loop device. Not mounted (error says
// why) where a tool is missing or FUSE or the loop device is refused.
class ExfatMount
{
public:
    ExfatMount(const QString &image, const QString &mountPoint)
        : m_Point(mountPoint)
    {
        const QStringList sbin { u"/usr/sbin"_s, u"/sbin"_s };
        // The sbin folders are often not on an ordinary user's PATH, so they are tried second.
        const auto find = [&](const QString &name) {
            const QString found = QStandardPaths::findExecutable(name);
            return found.isEmpty() ? QStandardPaths::findExecutable(name, sbin) : found;
        };
        const QString mkfs = find(u"mkfs.exfat"_s);
        QString driver = find(u"mount.exfat-fuse"_s);
        if (driver.isEmpty())
            driver = find(u"exfat-fuse"_s);
        if (mkfs.isEmpty() || driver.isEmpty() || find(u"fusermount"_s).isEmpty()) {
            error = u"mkfs.exfat, exfat-fuse or fusermount is not installed"_s;
            return;
        }
        if (!QFile::exists(u"/dev/fuse"_s)) {
            error = u"no /dev/fuse"_s;
            return;
        }
        QFile f(image);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(8 * 1024 * 1024)) {
            error = u"cannot write the image"_s;
            return;
        }
        f.close();
        QString out;
        if (!run(mkfs, { image }, &out)) {
            error = u"mkfs.exfat failed: "_s + out;
            return;
        }
        QString source = image;
        if (::geteuid() == 0) {
            const QString losetup = find(u"losetup"_s);
            if (losetup.isEmpty() || !run(losetup, { u"-f"_s, u"--show"_s, image }, &out)) {
                error = u"no loop device for the image: "_s + out;
                return;
            }
            // losetup prints the device name with a newline. It is kept before the driver starts,
            // so that detach() can release the device if the mount fails.
            m_Loop = out.trimmed();
            m_Losetup = losetup;
            source = m_Loop;
        }
        QDir().mkpath(mountPoint);
        if (!run(driver, { source, mountPoint }, &out)) {
            error = u"exfat-fuse refused: "_s + out;
            // The destructor calls detach() again; that does nothing, as m_Loop is empty by then.
            detach();
            return;
        }
        mounted = true;
    }
    ~ExfatMount()
    {
        // Unmounting comes first, since the mounted file system still uses the loop device.
        if (mounted)
            QProcess::execute(u"fusermount"_s, { u"-u"_s, m_Point });
        detach();
    }
    ExfatMount(const ExfatMount &) = delete;
    ExfatMount &operator=(const ExfatMount &) = delete;

    bool mounted = false;
    QString error;

private:
    static bool run(const QString &program, const QStringList &args, QString *output)
    {
        QProcess p;
        // A tool that asks a question reads end of file instead of waiting for an answer.
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(program, args);
        // waitForFinished() is also false when the program did not start or took over 20 seconds.
        // A crash is checked apart, as the exit code means nothing then.
        const bool ok
            = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        *output = QString::fromLocal8Bit(ok ? p.readAllStandardOutput() : p.readAllStandardError());
        return ok;
    }
    void detach()
    {
        if (!m_Loop.isEmpty())
            QProcess::execute(m_Losetup, { u"-d"_s, m_Loop });
        m_Loop.clear();
    }

    QString m_Point;
    QString m_Loop, m_Losetup;
};

} // namespace velmor::test
