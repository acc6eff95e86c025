// checkfile_bench DIR [--groups FILE]: walks DIR (every regular file, no
// filters, symbolic links not followed) and hands each file to the per-file
// check with the size and content criteria and MD5 checksums, using a fresh
// checksum database in a temporary folder. Prints the figures; with --groups
// writes one line per file of a group: the group number, a tab and the
// file's path as its original bytes. Folders are read ahead on two threads of
// their own; first blocks and checksums are made on the worker threads (one
// per core, at most 16) through the batched hand-off, the check in walk order.
// Every figure is a "name: value" line. CHECKFILE_THREADS, CHECKFILE_LISTERS,
// CHECKFILE_DB_THREAD=0, CHECKFILE_ANNOUNCE_THREAD=0, CHECKFILE_ROWS_THREAD=0 and
// CHECKFILE_COMPARE_MODE=0 (bytes side by side) change the set-up.
#include "bench/support/benchcontentsearch.h"
#include "bench/support/benchprint.h"
#include "platform/files/filename.h"
#include "platform/files/finddata.h"
#include "records/contentchecksum.h"
#include "records/hashingstate.h"
#include "search/checksumdb/cconnection.h"
#include "search/checksumdb/checksumcache.h"
#include "search/checksumdb/checksumdatabase.h"
#include "search/compare/checkhandoff.h"
#include "search/compare/checksumcachestore.h"
#include "search/compare/comparesettings.h"
#include "search/compare/duplicatesearch.h"
#include "search/compare/folderreadahead.h"
#include "search/compare/searchlog.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <utility>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

using bench::StderrLog;
using bench::Walker;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--groups") == 0)) {
        std::fprintf(stderr, "usage: checkfile_bench DIR [--groups FILE]\n");
        return 2;
    }
    const QByteArray real = [&] {
        char *resolved = ::realpath(argv[1], nullptr);
        QByteArray r = resolved ? QByteArray(resolved) : QByteArray();
        std::free(resolved);
        return r;
    }();
    if (real.isEmpty()) {
        std::fprintf(stderr, "no such folder: %s\n", argv[1]);
        return 1;
    }
    const QString root = FileNameFromBytes(real);

    QTemporaryDir data;
    QDir().mkpath(data.path() + u"/db"_s);
    SetDBDataPath(data.path());
    QString error;
    if (!Create_Checksum_Database(error, false, true) || !Init_Database_Checksum(error)
        || !BeginSearchTransaction(error)) {
        std::fprintf(stderr, "database: %s\n", error.toUtf8().constData());
        return 1;
    }
    CurrentHashingState() = HashingState::ForChecksumAlgorithm(1, 1 << 20);
    if (!InitCryptoProvider(error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }

    CompareSettings settings;
    settings.SearchMethod = 0;
    settings.m_Suche_Size = settings.m_Suche_Content = true;
    settings.m_GruppenID = 3;
    settings.ContentCompareMode = 1;
    // CHECKFILE_COMPARE_MODE=0 compares bytes side by side instead of checksums.
    if (const char *mode = std::getenv("CHECKFILE_COMPARE_MODE"))
        settings.ContentCompareMode = std::atoi(mode);
    settings.UseDatabase = true;
    settings.SourceFolders = { root == u"/"_s ? QString() : root };
    ChecksumCacheSettings cacheSettings;
    cacheSettings.ChecksumType = 1;
    cacheSettings.HashLength = CurrentHashingState().HashLength;
    cacheSettings.SourceFolders = settings.SourceFolders;
    ChecksumCache cache(*DBChecksum(), cacheSettings);
    ChecksumCacheStore store(cache);
    // CHECKFILE_DB_THREAD=0 saves on the walking thread, to compare.
    if (const char *dbThread = std::getenv("CHECKFILE_DB_THREAD"); !dbThread || std::atoi(dbThread) != 0)
        store.startSaveThread();
    StderrLog log;

    TreeListModel grid;
    DuplicateSearch search(grid, settings);
    search.setLog(&log);
    search.setChecksumStore(&store);
    search.rows().Report_Create_Root_Node();
    // CHECKFILE_ROWS_THREAD=0 writes the result rows on the walking thread, to compare.
    if (const char *rows = std::getenv("CHECKFILE_ROWS_THREAD"); !rows || std::atoi(rows) != 0)
        search.rows().startQueue();
    int threads = int(std::min(16u, std::max(1u, std::thread::hardware_concurrency())));
    if (const char *given = std::getenv("CHECKFILE_THREADS"))
        threads = std::atoi(given);
    search.enableChecksumPrefetch(threads);

    struct stat st = {};
    ::stat(real.constData(), &st);
    // CHECKFILE_LISTERS: folder listers (two by default, as the program).
    const char *listers = std::getenv("CHECKFILE_LISTERS");
    FolderReadAhead lister(256, true, listers ? std::atoi(listers) : 2);
    // CHECKFILE_ANNOUNCE_THREAD=0 announces on the walking thread, to compare.
    const char *apart = std::getenv("CHECKFILE_ANNOUNCE_THREAD");
    // CHECKFILE_WINDOW: how many files the announcements may run ahead of the check.
    const char *window = std::getenv("CHECKFILE_WINDOW");
    CheckHandOff handOff(search, {}, window ? std::atoi(window) : CheckHandOff::kDefaultMaxWaiting,
        !apart || std::atoi(apart) != 0);
    Walker walker { lister, handOff, {}, 0 };
    // The processor time of the walking thread alongside the wall time: on a
    // busy machine it shows the check's own cost better than the clock does.
    const auto threadSeconds = [] {
        timespec ts = {};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
    };
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = threadSeconds();
    walker.walk(root, st.st_dev, st.st_ino);
    handOff.flush();
    search.rows().stopQueue();
    store.finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double walkCpu = threadSeconds() - cpu0;
    const auto c0 = std::chrono::steady_clock::now();
    if (!CommitSearchTransaction(error))
        std::fprintf(stderr, "database: %s\n", error.toUtf8().constData());
    const double commitSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - c0).count();

    bench::printCount("files", walker.count);
    bench::printCount("groups", search.counters().Groups);
    bench::printCount("duplicates", search.counters().DupCount);
    bench::print("seconds", seconds);
    bench::print("walk_cpu_s", walkCpu);
    bench::print("commit_s", commitSeconds);
    bench::print("read_mb", double(ContentBytesRead()) / (1024.0 * 1024.0), 1);
    bench::print("rss_mb", bench::peakRssMb(), 1);

    if (argc == 4) {
        QFile out(QString::fromLocal8Bit(argv[3]));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "cannot write %s\n", argv[3]);
            return 1;
        }
        const TreeListRowId rootRow = search.rows().rootRow();
        const auto pathKey = grid.keyId(u"path");
        const auto nameKey = grid.keyId(u"dupname");
        for (int g = 0; g < grid.childCount(rootRow); ++g) {
            const TreeListRowId group = grid.child(rootRow, g);
            for (int f = 0; f < grid.childCount(group); ++f) {
                const TreeListRowId row = grid.child(group, f);
                const QString path = JoinPath(grid.cellText(row, pathKey), grid.cellText(row, nameKey));
                out.write(QByteArray::number(g) + '\t' + FileNameToBytes(path) + '\n');
            }
        }
    }
    ReleaseDBChecksum();
    return 0;
}
