// krzip_bench [ARCHIVE]: lists the archive, extracts its largest member and
// does the same with "7z x" for comparison. Without an archive it makes one
// (256 MiB of incompressible data in a 7z archive) in a temporary folder.
#include "bench/support/benchprint.h"
#include "archive/cKRarchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

using namespace velmor;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QString archive = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (archive.isEmpty()) {
        const QString data = dir.path() + u"/data.bin"_s;
        QFile f(data);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        // May start uninitialized, because the loop below overwrites it all: 1 MiB divides evenly
        // by 8, so the last copy ends exactly at its end.
        QByteArray block(1 << 20, Qt::Uninitialized);
        // The start value of an xorshift generator must not be zero, or every number would be
        // zero. Being fixed, it gives the same data in each run, and x carries on from block to
        // block.
        quint64 x = 88172645463325252ULL;
        for (int mb = 0; mb < 256; ++mb) {
            for (int i = 0; i < block.size(); i += 8) {
                x ^= x << 13;
                x ^= x >> 7;
                x ^= x << 17;
                memcpy(block.data() + i, &x, 8);
            }
            f.write(block);
        }
        // Closed so that buffered data reaches the disk before 7z reads the file.
        f.close();
        archive = dir.path() + u"/bench.7z"_s;
        QProcess::execute(u"/usr/bin/7z"_s, { u"a"_s, u"-bd"_s, u"-bso0"_s, u"-mx=1"_s, archive, data });
        QFile::remove(data);
    }

    cKRarchive a;
    QElapsedTimer t;
    t.start();
    if (!a.OpenArchive(archive)) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(archive), qPrintable(a.LastError()));
        return 1;
    }
    const double listS = t.nsecsElapsed() / 1e9;
    int largest = -1;
    // Starts below zero so that a member of size 0 can still be chosen.
    double size = -1;
    for (int i = 0; i < a.FileCount(); ++i) {
        const QVariantList info = a.FileInfo(i).toList();
        // Entries with bit 16 set are passed over. The comparison is strict, so of equal sizes the
        // first wins: 5, 9, 9 gives index 1.
        if (!(info.at(1).toInt() & 16) && info.at(2).toDouble() > size) {
            size = info.at(2).toDouble();
            largest = i;
        }
    }
    if (largest < 0)
        return 1;
    const QString member = a.FileInfo(largest).toList().at(0).toString();
    const QString target = dir.path() + u"/krzip.out"_s;
    // Set before Extract, so that the output has a known path whose size can be read and which can
    // be removed before 7z runs.
    a.setExtractNewFilename(target);
    t.restart();
    const bool ok = a.Extract(dir.path(), member);
    const double extractS = t.nsecsElapsed() / 1e9;
    const qint64 bytes = QFileInfo(target).size();
    QFile::remove(target);

    const QString sevenOut = dir.path() + u"/7z.out"_s;
    t.restart();
    // With -y no question can hold the run up. The time includes starting the process, which
    // weighs more on small members.
    QProcess::execute(
        u"/usr/bin/7z"_s, { u"x"_s, u"-bd"_s, u"-bso0"_s, u"-y"_s, u"-o"_s + sevenOut, archive, member });
    const double sevenS = t.nsecsElapsed() / 1e9;

    bench::print("list_s", listS);
    bench::print("extract_s", extractS);
    bench::printCount("extract_bytes", ok ? bytes : 0);
    bench::print("7z_x_s", sevenS);
    // Below 1 means faster than 7z: 2 s against 4 s gives 0.5. A time of zero gives 0 and not a
    // division by zero.
    bench::print("extract_vs_7z", sevenS > 0 ? extractS / sevenS : 0.0, 2);
    return ok ? 0 : 1;
}
