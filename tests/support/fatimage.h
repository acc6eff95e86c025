#pragma once

// A FAT file system for tests, mounted through FUSE: FAT ignores case and
// keeps no change time, and fusefat makes up inode numbers per spelling.
#include "platform/files/filename.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QString>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmor::test {

// An empty FAT12 file system of 1,440 KiB, as a floppy disk holds it.
inline bool WriteFatImage(const QString &path)
{
    QByteArray image(1474560, '\0');
    auto put16 = [&](int at, quint16 v) {
        image[at] = char(v & 0xff);
        image[at + 1] = char(v >> 8);
    };
    image.replace(0, 11, QByteArray("\xEB\x3C\x90MSWIN4.1", 11));
    put16(11, 512); // bytes per sector
    image[13] = 1; // sectors per cluster
    put16(14, 1); // reserved sectors
    image[16] = 2; // copies of the table
    put16(17, 224); // root entries
    put16(19, 2880); // sectors
    image[21] = char(0xF0); // media
    put16(22, 9); // sectors per table
    put16(24, 18);
    put16(26, 2);
    image[38] = 0x29;
    image.replace(43, 19, QByteArray("NO NAME    FAT12   ", 19));
    image[510] = 0x55;
    image[511] = char(0xAA);
    for (int table = 0; table < 2; ++table)
        image.replace(512 + table * 9 * 512, 3, QByteArray("\xF0\xFF\xFF", 3));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(image) == image.size();
}

inline int RunTool(const QByteArrayList &args)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char *> argv;
        for (const QByteArray &a : args)
            argv.push_back(const_cast<char *>(a.constData()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Mounts the image read-write with fusefat (which then runs until the mount
// goes); false when it cannot.
inline bool MountFatImage(const QString &image, const QString &mountPoint)
{
    return RunTool({ "fusefat", "-o", "rw+", FileNameToBytes(image), FileNameToBytes(mountPoint) }) == 0;
}

} // namespace velmor::test
