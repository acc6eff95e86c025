// cacheload_bench DATABASE FOLDER [--steps]: opens a copy of the checksum database file
// DATABASE (in a temporary data folder) as a search does, and reads the stored
// rows of the files below FOLDER once, as the search's store does before its
// first look-up (MD5 checksums and their first blocks). Prints "load_ms: N"
// (the read), "open_ms: N" and "peak_rss_mb: N". Run it once per figure: a
// second read in one process would find SQLite's page cache filled. With
// --steps the rows are read as the search's store reads them, in steps of
// ids; "first_step_ms: N" is when the first step was done.
#include "bench/support/benchprint.h"
#include "platform/files/filename.h"
#include "search/checksumdb/checksumcache.h"
#include "search/checksumdb/checksumdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool steps = argc == 4 && std::strcmp(argv[3], "--steps") == 0;
    if (argc != 3 && !steps) {
        std::fprintf(stderr, "usage: cacheload_bench DATABASE FOLDER [--steps]\n");
        return 2;
    }
    QTemporaryDir data;
    QDir().mkpath(data.path() + u"/db"_s);
    if (!QFile::copy(FileNameFromBytes(argv[1]), data.path() + u"/db/checksum.adb"_s)) {
        std::fprintf(stderr, "cannot copy %s\n", argv[1]);
        return 1;
    }
    SetDBDataPath(data.path());
    QString error;
    const auto openStart = std::chrono::steady_clock::now();
    if (!Init_Database_Checksum(error) || !BeginSearchTransaction(error)) {
        std::fprintf(stderr, "database: %s\n", error.toUtf8().constData());
        return 1;
    }
    const double openMs = msSince(openStart);
    ChecksumCacheSettings settings;
    settings.ChecksumType = 1;
    settings.HashLength = 16;
    QString folder = FileNameFromBytes(argv[2]);
    while (folder.endsWith(u'/'))
        folder.chop(1);
    settings.SourceFolders = { folder };
    ChecksumCache cache(*DBChecksum(), settings);
    const auto loadStart = std::chrono::steady_clock::now();
    double firstStepMs = 0;
    if (steps) {
        bool more = cache.beginLoadInSteps();
        if (more)
            more = cache.loadNextStep();
        firstStepMs = msSince(loadStart);
        while (more)
            more = cache.loadNextStep();
    } else {
        cache.loadSources();
    }
    const double loadMs = msSince(loadStart);
    if (cache.isDisabled()) {
        std::fprintf(stderr, "the load failed\n");
        return 1;
    }
    bench::print("open_ms", openMs, 1);
    bench::print("load_ms", loadMs, 1);
    bench::print("peak_rss_mb", bench::peakRssMb(), 1);
    if (steps)
        bench::print("first_step_ms", firstStepMs, 1);
    ReleaseDBChecksum();
    return 0;
}
