// savedresult_bench ROWS GROUPS [--data DIR]
// savedresult_bench --load NAME --data DIR
//
// Saves a result of ROWS file rows in GROUPS groups as "bench" in DIR's
// data/ folder (a temporary folder without --data) and loads it back into a
// fresh grid; or only loads a saved result. Prints "name: value" lines.
#include "bench/support/benchprint.h"
#include "platform/globals.h"
#include "tests/support/result/files/fileopsfakes.h"
#include "result/files/savedresult.h"
#include "result/view/resultview.h"
#include "search/compare/resultcounters.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <string>

using namespace velmor;
using namespace velmor::bench;
using namespace Qt::StringLiterals;

namespace {

// Returns 2, so main can end a wrong command line with "return usage()"; a save or load that fails
// ends with 1 instead.
int usage()
{
    std::fprintf(stderr,
        "usage: savedresult_bench ROWS GROUPS [--data DIR]\n"
        "       savedresult_bench --load NAME --data DIR\n");
    return 2;
}

// A result window's state for the saver and loader, without a window.
struct Window
{
    // Members are built in the order they stand here and destroyed in reverse, so the grid, host
    // and counters must come before view, files and saved, which are constructed with them.
    TreeListModel grid;
    test::ScriptedResultHost host;
    ResultCounters counters;
    ResultView view { grid, host, counters };
    test::FakeFileOpsHost files { grid };
    SavedResults saved { grid, view, host, files, counters };
};

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before the QApplication is made, since Qt chooses its platform plugin there;
    // offscreen works without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString data, load;
    // Takes each option out of args together with its value, so that ROWS and GROUPS are left.
    // remove(i, 2) moves the next argument to position i, and --i cancels the loop's ++i so that
    // it is looked at too. An option without a value stays in args, where the count or the number
    // check of the save mode refuses it.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if ((args[i] == u"--data"_s || args[i] == u"--load"_s) && i + 1 < args.size()) {
            (args[i] == u"--data"_s ? data : load) = args[i + 1];
            args.remove(i, 2);
            --i;
        }
    }
    // Lives until main returns, since g_DataPath may point into it; its destructor then deletes
    // the folder.
    QTemporaryDir temp;
    if (data.isEmpty()) {
        if (!load.isEmpty())
            return usage();
        data = temp.path();
    }
    // The trailing slash lets file names be appended directly to g_DataPath.
    g_DataPath = QDir(data).absolutePath() + u'/';
    QDir().mkpath(g_DataPath + u"data"_s);

    if (!load.isEmpty()) {
        Window w;
        w.view.ReportFileName = load + u".vsr4a"_s;
        const bool ok = w.saved.Report_Laden();
        printCount("load_ok", ok ? 1 : 0);
        // Row id 0 stands for "no row" here: with an empty grid the group and file counts below
        // come out as 0.
        const TreeListRowId root = w.grid.topLevelCount() ? w.grid.topLevelRow(0) : TreeListRowId(0);
        // The file rows as the grid holds them, apart from the totals the load keeps.
        qint64 files = 0;
        for (int g = 0, n = root ? w.grid.childCount(root) : 0; g < n; ++g)
            files += w.grid.childCount(w.grid.child(root, g));
        printCount("groups", root ? w.grid.childCount(root) : 0);
        printCount("files", files);
        printCount("dupcount", w.counters.DupCount);
        printCount("dupcount_selected", w.counters.DupCountSelected);
        print("rss_mb", rssMb());
        // The figures are printed after a failed load too; load_ok and this exit code tell the two
        // cases apart.
        return ok ? 0 : 1;
    }
    if (args.size() != 2)
        return usage();
    bool ok1 = false, ok2 = false;
    const qint64 rows = args[0].toLongLong(&ok1), groups = args[1].toLongLong(&ok2);
    // Every group needs at least two files: 11 rows allow up to 5 groups.
    if (!ok1 || !ok2 || rows < 2 || groups < 1 || groups > rows / 2)
        return usage();

    // Declared outside the block because the window that saves is gone before the loading one
    // prints this size.
    qint64 bodyBytes = 0;
    {
        Window w;
        const TreeListRowId root = w.files.Report_Create_Root_Node();
        const auto kName = w.grid.keyId(u"dupname"), kPath = w.grid.keyId(u"path"),
                   kSize = w.grid.keyId(u"size"), kQnr = w.grid.keyId(u"qnr"), kFid = w.grid.keyId(u"fid"),
                   kDate = w.grid.keyId(u"dateVal");
        qint64 made = 0;
        for (qint64 g = 0; g < groups; ++g) {
            const TreeListRowId group = w.grid.addChild(root, u"group %1"_s.arg(g));
            // The first rows % groups groups take one row more: 11 rows in 3 groups give 4, 4 and
            // 3.
            const qint64 n = rows / groups + (g < rows % groups ? 1 : 0);
            // made runs on across the groups, so file names and fid values stay different in the
            // whole result, while k starts again in each group.
            for (qint64 k = 0; k < n; ++k, ++made) {
                const QString name = u"file-%1.bin"_s.arg(made);
                const TreeListRowId row = w.grid.addChild(group, name);
                w.grid.setCell(row, kName, name);
                w.grid.setCell(row, kPath, u"/home/user/photos/%1"_s.arg(g % 977));
                // The size is the same within a group and differs between groups; the fid text
                // below repeats it.
                w.grid.setCellInt(row, kSize, 4096 + g);
                w.grid.setCellInt(row, kQnr, 0);
                w.grid.setCell(row, kDate, 45000.5 + double(k));
                w.grid.setCell(row, kFid, u"2049:%1:%2:1700000000123456789"_s.arg(made).arg(4096 + g));
                // The first file of a group stays unchecked and the others are checked. The
                // counters are filled by hand to match: 11 rows in 3 groups give DupCount 11 and
                // DupCountSelected 8.
                if (k > 0)
                    w.grid.setCheckState(row, 1);
                ++w.counters.DupCount;
                w.counters.FilesizeAll += 4096 + g;
                if (k > 0) {
                    ++w.counters.DupCountSelected;
                    w.counters.FilesizeSelected += 4096 + g;
                }
            }
        }
        w.files.sources.paths = { u"/home/user/photos"_s };
        w.files.sources.protectedFlags = { 0 };
        w.files.sources.serials = { 1 };
        w.view.ReportFileName = u"bench.vsr4a"_s;
        // Started after the grid is filled, so save_s covers Report_Save alone.
        QElapsedTimer clock;
        clock.start();
        if (!w.saved.Report_Save(false, false)) {
            std::fprintf(stderr, "save failed: %s\n", w.saved.lastError().toUtf8().constData());
            return 1;
        }
        print("save_s", clock.nsecsElapsed() / 1e9);
        bodyBytes = QFileInfo(g_DataPath + u"data/bench.vsr4a"_s).size();
    }
    {
        // A new window, so the load starts with an empty grid and fresh counters.
        Window w;
        w.view.ReportFileName = u"bench.vsr4a"_s;
        QElapsedTimer clock;
        clock.start();
        if (!w.saved.Report_Laden()) {
            std::fprintf(stderr, "load failed: %s\n", w.saved.lastError().toUtf8().constData());
            return 1;
        }
        print("load_s", clock.nsecsElapsed() / 1e9);
        print("body_mb", double(bodyBytes) / 1048576.0);
        // Read while the loaded window still exists, so the memory of its rows is counted.
        print("rss_mb", rssMb());
    }
    return 0;
}
