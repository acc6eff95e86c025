#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <cstring>
#include <unistd.h>

namespace velmor::test {

// An empty FAT16 file system of 16 MiB, written without mkfs.
inline QByteArray EmptyFat16Image()
{
    constexpr int kSector = 512, kPerCluster = 4, kReserved = 1, kFats = 2, kRootEntries = 512;
    constexpr int kTotal = 16 * 1024 * 1024 / kSector;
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
        if (QStandardPaths::findExecutable(QStringLiteral("fusefat")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("fusermount")).isEmpty()) {
            error = QStringLiteral("fusefat or fusermount is not installed");
            return;
        }
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) {
            error = QStringLiteral("no /dev/fuse");
            return;
        }
        QFile f(image);
        if (!f.open(QIODevice::WriteOnly) || f.write(EmptyFat16Image()) < 0) {
            error = QStringLiteral("cannot write the image");
            return;
        }
        f.close();
        QDir().mkpath(mountPoint);
        QProcess p;
        p.start(
            QStringLiteral("fusefat"), { QStringLiteral("-o"), QStringLiteral("rw+"), image, mountPoint });
        if (!p.waitForFinished(20000) || p.exitCode() != 0) {
            error = QStringLiteral("fusefat refused: ") + QString::fromLocal8Bit(p.readAllStandardError());
            return;
        }
        mounted = true;
    }
    ~FatMount()
    {
        if (mounted)
            QProcess::execute(QStringLiteral("fusermount"), { QStringLiteral("-u"), m_Point });
    }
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
        const QStringList sbin { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin") };
        const auto find = [&](const QString &name) {
            const QString found = QStandardPaths::findExecutable(name);
            return found.isEmpty() ? QStandardPaths::findExecutable(name, sbin) : found;
        };
        const QString mkfs = find(QStringLiteral("mkfs.exfat"));
        QString driver = find(QStringLiteral("mount.exfat-fuse"));
        if (driver.isEmpty())
            driver = find(QStringLiteral("exfat-fuse"));
        if (mkfs.isEmpty() || driver.isEmpty() || find(QStringLiteral("fusermount")).isEmpty()) {
            error = QStringLiteral("mkfs.exfat, exfat-fuse or fusermount is not installed");
            return;
        }
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) {
            error = QStringLiteral("no /dev/fuse");
            return;
        }
        QFile f(image);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(8 * 1024 * 1024)) {
            error = QStringLiteral("cannot write the image");
            return;
        }
        f.close();
        QString out;
        if (!run(mkfs, { image }, &out)) {
            error = QStringLiteral("mkfs.exfat failed: ") + out;
            return;
        }
        QString source = image;
        if (::geteuid() == 0) {
            const QString losetup = find(QStringLiteral("losetup"));
            if (losetup.isEmpty()
                || !run(losetup, { QStringLiteral("-f"), QStringLiteral("--show"), image }, &out)) {
                error = QStringLiteral("no loop device for the image: ") + out;
                return;
            }
            m_Loop = out.trimmed();
            m_Losetup = losetup;
            source = m_Loop;
        }
        QDir().mkpath(mountPoint);
        if (!run(driver, { source, mountPoint }, &out)) {
            error = QStringLiteral("exfat-fuse refused: ") + out;
            detach();
            return;
        }
        mounted = true;
    }
    ~ExfatMount()
    {
        if (mounted)
            QProcess::execute(QStringLiteral("fusermount"), { QStringLiteral("-u"), m_Point });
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
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(program, args);
        const bool ok
            = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        *output = QString::fromLocal8Bit(ok ? p.readAllStandardOutput() : p.readAllStandardError());
        return ok;
    }
    void detach()
    {
        if (!m_Loop.isEmpty())
            QProcess::execute(m_Losetup, { QStringLiteral("-d"), m_Loop });
        m_Loop.clear();
    }

    QString m_Point;
    QString m_Loop, m_Losetup;
};

} // namespace velmor::test
