#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <cstring>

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

} // namespace velmor::test
