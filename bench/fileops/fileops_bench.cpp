// fileops_bench [--dump FILE] [--wait] DIR
//
// Searches DIR by size and content, checks all but the newest file of each
// group, highlights the checked rows and deletes them to the trash without
// asking (File_Delete). --wait prints "ready" after the marking and waits for
// a line on standard input (files can be changed meanwhile); --dump writes
// "DEL" or "KEEP", a tab and the path bytes for every file row afterwards.
#include "bench/support/benchprint.h"
#include "bench/support/benchsearch.h"
#include "platform/compat/errortrap.h"
#include "platform/files/filename.h"
#include "platform/globals.h"
#include "records/contentchecksum.h"
#include "result/files/resultfileops.h"
#include "tests/support/result/files/fileopsfakes.h"
#include "result/marking/marking.h"
#include "tests/support/result/marking/markingfakes.h"
#include "result/marking/rowpaths.h"
#include "result/view/resultview.h"
#include "search/compare/comparecounters.h"
#include "search/compare/resultcounters.h"
#include "search/compare/resultrows.h"
#include "search/run/searchrun.h"
#include "search/run/searchoptions.h"
#include "search/run/searchwindow.h"

#include <QApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: fileops_bench [--dump FILE] [--wait] DIR\n");
    return 2;
}

} // namespace

// Runs the search, marks and highlights rows in its grid, then lets FileOps delete what is
// highlighted. The view, marking and file operations all share one grid and one set of counters,
// so they are built only after the search has filled the grid.
int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to be set first;
    // with it the benchmark runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::exitOnErrorReport();
    QString dump, folder;
    bool wait = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        // A closing "--dump" with no file after it doesn't match here and ends in the usage text
        // through the "--" test below.
        if (a == "--dump" && i + 1 < argc)
            dump = FileNameFromBytes(argv[++i]);
        else if (a == "--wait")
            wait = true;
        else if (a.startsWith("--") || !folder.isEmpty())
            return usage();
        else
            folder = FileNameFromBytes(a);
    }
    if (folder.isEmpty())
        return usage();

    SearchOptions setup;
    setup.compareMethod = 0;
    setup.criteria = {};
    setup.criteria[2] = true; // size
    setup.criteria[3] = true; // content
    setup.contentCompare = 1;
    setup.sources.append({ true, folder, true, false });
    QTemporaryDir scratch;
    g_SearchLogFile = scratch.filePath(u"search.txt"_s);
    QString error;
    if (!InitCryptoProvider(error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    bench::BenchWindow window;
    SearchRun run(window, setup);
    run.Init_Variablen();
    run.Init_FilterOptionen();
    run.Search_Start();

    TreeListModel &grid = window.tvwPL();
    ResultCounters counters;
    // Level 2 rows are files. The counters start fresh, so the number and total size of the files
    // are added up from the grid before the view and the marking work with them.
    for (int i = 0; i < grid.rowCount(); ++i) {
        const TreeListRowId row = grid.rowAt(i);
        if (grid.level(row) == 2) {
            ++counters.DupCount;
            counters.FilesizeAll += ResultRows::File_GetSize(grid, row);
        }
    }
    test::ScriptedResultHost host;
    host.setChecked(110, false); // no confirmation
    ResultView view(grid, host, counters);
    test::FakeMarkingHost markingHost;
    Marking marking(grid, view, host, markingHost, counters);
    test::FakeFileOpsHost files(grid);
    // One entry in each list for the one source folder; the lists belong together by index and
    // must keep the same length.
    files.sources.paths = { folder };
    files.sources.protectedFlags = { 0 };
    files.sources.serials = { 0 };
    FileOps ops(grid, view, host, files, marking, counters);

    marking.Select_AllButNotTheNewestOldest(true, true);
    // Highlights are cleared first, so that afterwards only the checked rows carry one and nothing
    // else is deleted.
    grid.setHighlighted(-1, false);
    qint64 marked = 0, groups = 0, fileRows = 0;
    QSet<TreeListRowId> chosen;
    for (int i = 0; i < grid.rowCount(); ++i) {
        const TreeListRowId row = grid.rowAt(i);
        if (grid.level(row) == 1)
            ++groups;
        if (grid.level(row) != 2)
            continue;
        ++fileRows;
        // Carries the check mark over to the highlight. Note the two ways to name a row:
        // checkState takes its id, setHighlighted its position i.
        if (grid.checkState(row) != 0) {
            grid.setHighlighted(i, true);
            chosen.insert(row);
            ++marked;
        }
    }
    // Paths are read while all rows still exist. A deleted row is no longer valid in the grid, so
    // its path could not be fetched for the dump afterwards.
    std::vector<std::pair<TreeListRowId, QString>> all;
    for (int i = 0; i < grid.rowCount(); ++i) {
        const TreeListRowId row = grid.rowAt(i);
        if (grid.level(row) == 2)
            all.emplace_back(row, File_GetPathFromNode(grid, row));
    }
    if (wait) {
        std::printf("ready\n");
        // Output to a pipe is buffered. Without the flush the caller would wait for "ready" while
        // this process waits for the caller's line.
        std::fflush(stdout);
        std::string line;
        // End of input ends the wait as well, so a closed standard input doesn't hang the
        // benchmark.
        std::getline(std::cin, line);
    }
    // Started after the wait, so the caller's pause is not part of trash_s.
    const auto t0 = std::chrono::steady_clock::now();
    ops.File_Delete(true);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const auto &o = ops.lastOutcome();
    // The first three figures were counted before the deletion, the others come from its outcome.
    bench::printCount("files", fileRows);
    bench::printCount("groups", groups);
    bench::printCount("marked", marked);
    bench::printCount("deleted", o.done);
    bench::printCount("skipped_changed", o.skippedChanged);
    bench::printCount("skipped_vanished", o.skippedVanished);
    bench::printCount("skipped_last_copy", o.skippedLastCopy);
    bench::print("trash_s", seconds);
    if (!dump.isEmpty()) {
        QFile out(dump);
        // The figures are already printed by now, so a dump file that can't be opened changes only
        // the exit code.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        // The grid decides, not the disk: a row that is gone is written as DEL, one still valid as
        // KEEP. The order is that of the grid before the deletion.
        for (const auto &[row, path] : all)
            out.write((grid.isValid(row) ? QByteArray("KEEP\t") : QByteArray("DEL\t")) + FileNameToBytes(path)
                + '\n');
    }
    return 0;
}
