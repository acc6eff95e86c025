// filemanager_bench DIR [--archives] --action A [--links shortcut|hardlink] [--secure]
//                   --mark all|all-but-first|members --marks FILE --log FILE
// Searches the folder as search_bench does (size and content by MD5, hard links count as
// duplicates), marks the result, writes the marks (group, tab, check, tab, path as its bytes,
// NUL) and runs the file manager's batch over it with every question answered "go on, don't
// ask again". Prints its figures; the batch's log goes to the log file.
#include "bench/support/benchsearch.h"
#include "bench/support/benchprint.h"
#include "filemanager/batchrun.h"
#include "filemanager/filemanageroptions.h"
#include "platform/compat/errortrap.h"
#include "platform/files/filename.h"
#include "platform/globals.h"
#include "records/contentchecksum.h"
#include "result/files/fileopshost.h"
#include "result/marking/marking.h"
#include "tests/support/result/marking/markingfakes.h"
#include "result/marking/rowpaths.h"
#include "result/view/resultview.h"
#include "tests/support/result/view/resultviewfakes.h"
#include "search/archives/archivescanners.h"
#include "search/compare/comparecounters.h"
#include "search/compare/resultcounters.h"
#include "search/run/searchrun.h"
#include "search/run/searchoptions.h"
#include "search/run/searchwindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <optional>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// The batch puts its questions through this interface, so an unattended run depends on these
// answers. Warnings go to standard error, which keeps standard output for the figures alone.
struct GoOn final : FileManagerQuestions
{
    bool confirm(const QString &, const QString &) override { return true; }
    bool askStop(const QString &, const QString &, bool &dontAsk) override
    {
        // Returning false means "do not stop"; the flag is handed back through the reference, so
        // both must be set for the batch to go on without asking again.
        dontAsk = true;
        return false;
    }
    void warn(const QString &text) override { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }
};

// Gives 2 so that main can write "return usage()". Failures after the arguments are accepted end
// with 1, so a script can tell the two apart.
int usage()
{
    std::fprintf(stderr,
        "usage: filemanager_bench DIR [--archives] --action delete|copy|move|trash|rename\n"
        "                         [--links shortcut|hardlink] [--secure] [--target DIR]\n"
        "                         --mark all|all-but-first|members --marks FILE --log FILE\n");
    return 2;
}

// Takes the word or its number: "trash" and "3" both give 3, while "5" or "Delete" gives -1, which
// main answers with the usage text. The index goes unchanged into the settings as Aktion, so the
// order of the names must not change.
int actionCode(const QByteArray &a)
{
    static const char *const names[5] = { "delete", "copy", "move", "trash", "rename" };
    for (int i = 0; i < 5; ++i) {
        if (a == names[i] || a == QByteArray::number(i))
            return i;
    }
    return -1;
}

} // namespace

// The stages hand their work on through shared objects: the search fills the window's grid, the
// marking checks rows in that grid and the batch then works on the same grid, marking and
// counters. The order of search, marking, marks file and batch is therefore fixed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::exitOnErrorReport();

    QString folder, marksFile, logFile, target, mark;
    bool archives = false, secure = false;
    // Stays -1 when --action is missing, so a missing and an unknown action are caught by the same
    // test below.
    int action = -1;
    LinkMode links = LinkMode::None;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        // An option that takes a value matches only if another argument follows. A closing "--log"
        // therefore falls through to the "--" branch and gives the usage text.
        const bool hasValue = i + 1 < argc;
        if (a == "--archives") {
            archives = true;
        } else if (a == "--secure") {
            secure = true;
        } else if (a == "--action" && hasValue) {
            action = actionCode(argv[++i]);
        } else if (a == "--links" && hasValue) {
            const QByteArray v = argv[++i];
            // An unknown word becomes -1, a value outside the named modes, which the check after
            // the loop rejects.
            links = v == "shortcut" ? LinkMode::Shortcut
                : v == "hardlink"   ? LinkMode::Hardlink
                                    : LinkMode(-1);
        } else if (a == "--mark" && hasValue) {
            mark = QString::fromLatin1(argv[++i]);
        } else if (a == "--marks" && hasValue) {
            // File names go through FileNameFromBytes and not a plain text conversion, because a
            // name need not be valid UTF-8 and must still lead to the same file.
            marksFile = FileNameFromBytes(argv[++i]);
        } else if (a == "--log" && hasValue) {
            logFile = FileNameFromBytes(argv[++i]);
        } else if (a == "--target" && hasValue) {
            target = FileNameFromBytes(argv[++i]);
        } else if (a.startsWith("--") || !folder.isEmpty()) {
            return usage();
        } else {
            folder = FileNameFromBytes(a);
        }
    }
    // Everything is checked before the search starts, so a wrong command line neither creates the
    // marks file nor removes an old log.
    if (folder.isEmpty() || action < 0 || int(links) < 0 || marksFile.isEmpty() || logFile.isEmpty()
        || (mark != u"all"_s && mark != u"all-but-first"_s && mark != u"members"_s))
        return usage();
    // Copy (1) and move (2) need somewhere to write. For the folder "/data/x" the default is
    // "/data/x.filemanager-target", beside the searched folder and not in it.
    if ((action == 1 || action == 2) && target.isEmpty())
        target = folder + u".filemanager-target"_s;

    // The search: size and content by MD5, hard links compared as duplicates.
    SearchOptions setup;
    setup.compareMethod = 0;
    // Cleared first, so that only the two criteria set below decide what counts as a duplicate.
    setup.criteria = {};
    setup.criteria[2] = true;
    setup.criteria[3] = true;
    setup.contentCompare = 1;
    setup.dontCompareHardlinks = false;
    // ArchiveKindOf gives the index of the flag for an extension; only zip and 7z are switched on
    // here.
    if (archives) {
        setup.scanArchives = true;
        setup.archiveKinds[size_t(ArchiveKindOf(u"zip"_s))] = true;
        setup.archiveKinds[size_t(ArchiveKindOf(u"7z"_s))] = true;
    }
    setup.sources.append({ true, folder, true, false });
    // Holds the search's log and is removed with its contents at the end of main. It is declared
    // before the run, so it is still there while the run is being destroyed.
    QTemporaryDir scratch;
    g_SearchLogFile = scratch.filePath(u"search.txt"_s);
    QString error;
    if (!InitCryptoProvider(error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    // The clock starts before the window, run and scanners are built, so search_seconds includes
    // their setup as well as the search.
    const auto t0 = std::chrono::steady_clock::now();
    bench::BenchWindow window;
    // The scanners outlive the run: its destructor still releases their archives.
    std::optional<ArchiveScanners> scanners;
    SearchRun run(window, setup);
    // The scanners need the run to be constructed, yet must be declared before it to be destroyed
    // after it. The optional reserves their place first and is filled here, once the run exists.
    scanners.emplace(run);
    run.setArchiveScanner(&*scanners);
    // hardware_concurrency may return 0 when the number is unknown, so the value is kept from 1 to
    // 8: 0 gives 1, 4 gives 4 and 32 gives 8.
    run.setPrefetchThreads(int(std::min(8u, std::max(1u, std::thread::hardware_concurrency()))));
    run.Init_Variablen();
    run.Init_FilterOptionen();
    run.Search_Start();
    const double searchSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    // Marking over the search's grid.
    TreeListModel &grid = window.tvwPL();
    test::FakeResultHost host;
    ResultCounters counters;
    ResultView view(grid, host, counters);
    test::FakeMarkingHost markingHost;
    Marking marking(grid, view, host, markingHost, counters);
    // The first row is the root, its children are the groups and their children the files. With an
    // empty grid the root is 0 and there are no groups, so the marks file is written empty and the
    // batch still runs.
    const TreeListRowId root = grid.rowCount() > 0 ? grid.rowAt(0) : TreeListRowId(0);
    const int groups = root ? grid.childCount(root) : 0;
    qint64 files = 0;
    QFile marks(marksFile);
    if (!marks.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", FileNameToBytes(marksFile).constData());
        return 1;
    }
    for (int g = 0; g < groups; ++g) {
        const TreeListRowId group = grid.child(root, g);
        for (int f = 0; f < grid.childCount(group); ++f) {
            const TreeListRowId row = grid.child(group, f);
            ++files;
            const bool member = grid.cell(row, u"archiv").toInt() != 0;
            // With all-but-first a group of three files gets 0, 1, 1. The position f is the order
            // in the grid, so the file that stays is the first one the search listed.
            const bool check = mark == u"all"_s || (mark == u"all-but-first"_s && f > 0)
                || (mark == u"members"_s && member);
            if (check)
                marking.File_Select(row, true);
            QString path = File_GetPathFromNode(grid, row);
            // For a file inside an archive the record names the container and then the place
            // within it, so that it can't be taken for a file on disk.
            if (member)
                path = File_GetPathOnlyFromNode(grid, row) + u" --> "_s
                    + JoinPath(
                        grid.cellText(row, grid.keyId(u"pathA")), grid.cellText(row, grid.keyId(u"dupname")));
            // A path may hold tabs and line breaks but no NUL, so NUL ends the record. The path
            // comes last: a reader splits at the first two tabs and takes the rest as it is.
            marks.write(
                QByteArray::number(g) + '\t' + (check ? "1" : "0") + '\t' + FileNameToBytes(path) + '\0');
        }
        marking.Report_Set_Group_Checkbox_Image(group);
    }
    // Closed before the batch starts, so the marks are written out in full before any file is
    // deleted or moved.
    marks.close();
    // Taken from the counters shared with the marking, and before the batch, which is given the
    // same counters.
    const qint64 checked = counters.DupCountSelected;

    // The batch.
    SourceFolderContext sources;
    // The three lists run in parallel: entry i of each belongs to the same source folder, so every
    // pass must add to all of them. The 0 marks no folder as protected.
    for (const SourceFolderEntry &s : run.Sources) {
        sources.paths.push_back(s.SourcePath);
        sources.serials.push_back(s.SourceVolumeSerial);
        sources.protectedFlags.push_back(0);
    }
    sources.QuellSerialsAllSame = run.QuellSerialsAllSame;
    // A log left by an earlier run goes first, so that its lines can't be mistaken for this run's.
    QFile::remove(logFile);
    FileManagerContext context(grid, marking, counters, sources, logFile, host.runControl());
    GoOn questions;
    FileManagerPanel panel;
    FileManagerSettings s;
    s.Aktion = action;
    s.OptionShortcut = links == LinkMode::Shortcut ? 1 : 0;
    s.OptionHardlink = links == LinkMode::Hardlink ? 1 : 0;
    s.SecureDelete = secure ? 1 : 0;
    s.IgnoreGroupsAllFilesSelected = 0; // what was marked is processed
    s.Ordner = target;
    s.CreateSubfolder = 0;
    s.Ordnerstruktur = 1;
    s.LogNoActions = 0;
    s.SecureHint = 0;
    s.Rename = u"DUPLIKAT %1%2"_s;
    FileManagerOptions options = BatchOptions(s);
    // Set after BatchOptions has built the options from the settings, so the mode from the command
    // line holds whatever was derived from the two flags.
    options.linkMode = links;
    FileManagerBatch batch(context, questions, panel);
    // Only the processing itself is timed; building the context, options and batch is left out.
    const auto t1 = std::chrono::steady_clock::now();
    const bool ran = batch.Process_Selected_Files(options);
    const double batchSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
    const FileManagerCounters &c = batch.state().counters;

    bench::printCount("files", files);
    bench::printCount("groups", groups);
    bench::printCount("checked", checked);
    bench::printCount("processed", c.processed);
    bench::printCount("succeeded", c.succeeded);
    bench::printCount("errors", c.errors);
    bench::printCount("shortcuts", c.shortcuts);
    bench::printCount("hardlinks", c.hardlinks);
    bench::print("search_seconds", searchSeconds);
    bench::print("batch_seconds", batchSeconds);
    bench::print("rss_mb", bench::rssMb());
    // The exit code follows the batch's return value alone. The errors figure is not looked at
    // here, so a caller has to read that line too.
    return ran ? 0 : 1;
}
