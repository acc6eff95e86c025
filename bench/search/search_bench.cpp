// search_bench [--criteria LIST] [--content MODE] [--archives zip,rar,...]
//              [--skip-links] [--ignore-empty] [--db DIR] [--temp DIR]
//              [--groups FILE] [--log FILE] DIR...
// Runs a whole search headless over the folders: set-up values as given,
// Init_Variablen, Init_FilterOptionen and Search_Start. Prints its figures;
// with --groups writes one line per file of a group: the group number, a tab
// and the file's path as its original bytes (an archive member as the
// archive's path, " --> " and its path inside). An error report ends the
// program with 1. --log keeps the search log in FILE (else it goes to a
// temporary folder).
#include "bench/support/benchprint.h"
#include "bench/support/benchsearch.h"
#include "platform/compat/errortrap.h"
#include "platform/files/filename.h"
#include "platform/globals.h"
#include "platform/desktop/sysinfo.h"
#include "records/contentchecksum.h"
#include "search/archives/archivescanners.h"
#include "search/checksumdb/checksumdatabase.h"
#include "search/compare/comparecounters.h"
#include "search/compare/duplicatesearch.h"
#include "search/run/searchrun.h"
#include "search/run/searchoptions.h"
#include "search/run/searchwindow.h"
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
#include <thread>
#include <optional>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// Counts the calls that ask for event processing and then really runs Qt's pending events. The
// pump_calls figure comes from the run's own counter, not from this one.
class BenchWindow final : public HeadlessSearchWindow
{
public:
    qint64 events = 0;
    void processEvents() override
    {
        ++events;
        QCoreApplication::processEvents();
    }
};

// Returns 2 for a wrong command line, apart from the 1 of a run that failed.
int usage()
{
    std::fprintf(stderr,
        "usage: search_bench [--criteria LIST] [--content MODE] [--archives zip,rar,...] [--skip-links]\n"
        "                    [--ignore-empty] [--db DIR] [--temp DIR] [--groups FILE] [--log FILE] DIR...\n");
    return 2;
}

// name, ext, size, content, datemod, datecreate, attr: the seven criteria boxes.
bool setCriteria(SearchOptions &setup, const QString &list)
{
    // The position of a name here is its index in setup.criteria, so the order must not change.
    static const char *const names[7] = { "name", "ext", "size", "content", "datemod", "datecreate", "attr" };
    // Clears all boxes first, so a list replaces the defaults main has set: "name,size" leaves
    // just boxes 0 and 2 on.
    setup.criteria = {};
    for (const QString &item : list.split(u',', Qt::SkipEmptyParts)) {
        int found = -1;
        for (int i = 0; i < 7; ++i) {
            if (item.trimmed().compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
                found = i;
        }
        // One unknown name refuses the whole list. Names before it are already set by then, so the
        // caller has to give up, as main does.
        if (found < 0)
            return false;
        setup.criteria[size_t(found)] = true;
    }
    return true;
}

// Accepts a mode by name in any case or by its index, so "md5", "MD5" and "1" all store 1. The
// order of the names therefore fixes the stored value. With no match the setup stays as it was and
// the result is false.
bool setContent(SearchOptions &setup, const QString &mode)
{
    static const char *const names[6] = { "byte", "md5", "sha1", "sha256", "sha384", "sha512" };
    for (int i = 0; i < 6; ++i) {
        if (mode.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0 || mode == QString::number(i)) {
            setup.contentCompare = i;
            return true;
        }
    }
    return false;
}

// Switches archive scanning on and adds the listed kinds. Unlike setCriteria it clears nothing, so
// a second --archives adds to the first.
bool setArchives(SearchOptions &setup, const QString &list)
{
    setup.scanArchives = true;
    for (const QString &kind : list.split(u',', Qt::SkipEmptyParts)) {
        // Code 0 means an unknown kind; any other code is the index of the kind's switch in
        // archiveKinds.
        const qint32 code = ArchiveKindOf(kind.trimmed());
        if (code == 0)
            return false;
        setup.archiveKinds[size_t(code)] = true;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Installed before any option is read, so that it covers the set-up as well as the search.
    bench::exitOnErrorReport();

    SearchOptions setup;
    // Defaults for options that are not given: compare by size and content, with content mode 1,
    // which is "md5" in setContent.
    setup.compareMethod = 0;
    setCriteria(setup, u"size,content"_s);
    setup.contentCompare = 1;
    QString dbDir, groupsFile, logFile;
    QStringList folders;
    // Reads argv itself instead of Qt's decoded arguments, so that folder and file names reach
    // FileNameFromBytes with their original bytes.
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--criteria" && hasValue) {
            if (!setCriteria(setup, QString::fromLocal8Bit(argv[++i])))
                return usage();
        } else if (a == "--content" && hasValue) {
            if (!setContent(setup, QString::fromLocal8Bit(argv[++i])))
                return usage();
        } else if (a == "--archives" && hasValue) {
            if (!setArchives(setup, QString::fromLocal8Bit(argv[++i])))
                return usage();
        } else if (a == "--skip-links") {
            setup.skipJunctions = true;
        } else if (a == "--ignore-empty") {
            setup.ignoreEmptyFiles = true;
        } else if (a == "--db" && hasValue) {
            dbDir = FileNameFromBytes(argv[++i]);
        } else if (a == "--temp" && hasValue) {
            setup.tempFolder = FileNameFromBytes(argv[++i]);
        } else if (a == "--log" && hasValue) {
            logFile = FileNameFromBytes(argv[++i]);
        } else if (a == "--groups" && hasValue) {
            groupsFile = FileNameFromBytes(argv[++i]);
        } else if (a.startsWith("--")) {
            // Catches unknown options and also a value option that stands last: for a closing
            // "--db" hasValue is false, so no branch above takes it. A folder whose name begins
            // with two dashes has to be given as "./--name".
            return usage();
        } else {
            folders << FileNameFromBytes(a);
        }
    }
    if (folders.isEmpty())
        return usage();
    for (const QString &f : folders)
        setup.sources.append({ true, f, true, false });

    // Has to live until main returns: without --log the search log lies in this folder, which the
    // destructor deletes.
    QTemporaryDir scratch;
    g_SearchLogFile = logFile.isEmpty() ? scratch.filePath(u"search.txt"_s) : logFile;
    QString error;
    // Comes before the database and the search, so a failure here ends the program before either
    // has begun.
    if (!InitCryptoProvider(error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    if (!dbDir.isEmpty()) {
        // The folder and the data path are set up before the database is created. mkpath makes
        // dbDir as well when it is missing.
        QDir().mkpath(dbDir + u"/db"_s);
        SetDBDataPath(dbDir);
        // False with no text: the database is there already (a search after the first).
        if (!Create_Checksum_Database(error, false, true) && !error.isEmpty()) {
            std::fprintf(stderr, "database: %s\n", error.toUtf8().constData());
            return 1;
        }
        // Reached when the database was just created or was there already; without --db the search
        // runs without one.
        setup.useDatabase = true;
        setup.databaseForContent = true;
    }

    BenchWindow window;
    // The scanners outlive the run: its destructor still releases their archives.
    std::optional<ArchiveScanners> scanners;
    // Declared after window and scanners, so it is destroyed before both. The scanners in turn
    // need the run for their construction, which is why the optional starts empty and is filled
    // only by emplace.
    SearchRun run(window, setup);
    scanners.emplace(run);
    run.setArchiveScanner(&*scanners);
    // Keeps the number of threads between 1 and 8. hardware_concurrency may return 0 when the
    // count is unknown: 0 gives 1 thread, 4 gives 4 and 32 gives 8.
    run.setPrefetchThreads(int(std::min(8u, std::max(1u, std::thread::hardware_concurrency()))));
    // The processor time of the search's own thread beside the wall time: on
    // a busy machine it shows the work on the walk's thread better.
    const auto threadSeconds = [] {
        // This clock counts the calling thread only, so the work of other threads is not part of
        // main_cpu_s, and both readings have to be taken on this thread.
        timespec ts = {};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
    };
    const double cpu0 = threadSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    // Both set-up steps come before Search_Start and are part of the measured time; creating the
    // database and building the run are not.
    run.Init_Variablen();
    run.Init_FilterOptionen();
    run.Search_Start();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double mainCpu = threadSeconds() - cpu0;

    const CompareCounters &cc = run.compareCounters();
    bench::printCount("files", cc.FilesFound);
    bench::printCount("files_total", run.m_Counters.FilesTotal);
    bench::printCount("folders", run.m_Counters.FoldersSearched);
    bench::printCount("groups", cc.Groups);
    bench::printCount("duplicates", cc.DupCount);
    bench::printCount("archives", run.m_Counters.ArchivesScanned);
    bench::printCount("members", run.m_Counters.ArchiveMembersFound);
    bench::print("count_seconds", double(run.countMilliseconds()) / 1000.0);
    bench::print("seconds", seconds);
    bench::printCount("pump_calls", run.pumpCalls());
    bench::print("rss_mb", double(GetProcessMemoryUsage()) / 1048576.0, 1);
    bench::print("main_cpu_s", mainCpu);

    // Written after the clocks were read, so it does not change the timings. If the file cannot be
    // opened, the figures are already printed but the program still ends with 1.
    if (!groupsFile.isEmpty()) {
        QFile out(groupsFile);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "cannot write %s\n", FileNameToBytes(groupsFile).constData());
            return 1;
        }
        TreeListModel &grid = window.tvwPL();
        // The first row is the root, its children are the groups and their children the files. An
        // empty grid has no root, so the loop tests rowCount before it asks for children and the
        // file stays empty.
        const TreeListRowId root = grid.rowCount() > 0 ? grid.rowAt(0) : TreeListRowId(0);
        const auto pathKey = grid.keyId(u"path");
        const auto nameKey = grid.keyId(u"dupname");
        const auto zipKey = grid.keyId(u"pathA");
        for (int g = 0; grid.rowCount() > 0 && g < grid.childCount(root); ++g) {
            const TreeListRowId group = grid.child(root, g);
            for (int f = 0; f < grid.childCount(group); ++f) {
                const TreeListRowId row = grid.child(group, f);
                const QString inside = grid.cellText(row, zipKey);
                QString path = grid.cellText(row, pathKey);
                // For an archive member the path cell names the archive, while pathA and dupname
                // give the place inside, as in "/a/b.zip --> x/c.txt". For a plain file the path
                // cell is the folder and dupname completes it.
                if (grid.cell(row, u"archiv").toInt() != 0)
                    path += u" --> "_s + JoinPath(inside, grid.cellText(row, nameKey));
                else
                    path = JoinPath(path, grid.cellText(row, nameKey));
                // Group numbers start at 0. The path goes back through FileNameToBytes, so a name
                // that is not UTF-8 can be compared byte by byte with another tool's output.
                out.write(QByteArray::number(g) + '\t' + FileNameToBytes(path) + '\n');
            }
        }
    }
    // Called with or without --db, and while the run and the scanners still exist.
    ReleaseDBChecksum();
    return 0;
}
