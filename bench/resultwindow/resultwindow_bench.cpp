// The result window's benchmark and check modes.
//   resultwindow_bench [--rows N]
//       opens a saved result of N grid rows (default 1,000,000) in a result
//       window on the offscreen platform and prints open_ms (the window's
//       load, the first activation loading the result, the first paint),
//       busy_ms (one DisableControls and EnableControls with 98 source
//       folders' entries on the bars), close_ms (the close sequence without
//       the save question) and rss_mb (resident size with the window open)
//   resultwindow_bench --dump-bars [--external CMD] [--folders N]
//       the command bars as a window loaded on an empty data folder shows
//       them (built, the stored visibility and the options' defaults laid
//       over them), in the built-in German; CMD is the external-program
//       command the context menus see; N source folders get their entries
//       (odd numbers protected)
//   resultwindow_bench --data DIR --close
//       loads on DIR's config4.ini and runs a real search of an empty folder
//       (method 0, by size): it finds nothing, so the window closes from its
//       first activation; prints closed: 1 and the times

#include "bench/support/benchprint.h"
#include "result/files/savedresult.h"
#include "result/window/barsdump.h"
#include "result/window/commandbarsetup.h"
#include "result/window/frmdupsearch.h"
#include "tests/support/result/window/frmdupsearch_testing.h"
#include "result/window/resultwindowoptions.h"
#include "result/window/windowhosts.h"
#include "ui/runtime/commandbars/commandbars.h"
#include "ui/runtime/treelist/treelistview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace velmor;

namespace {

int usage()
{
    std::fprintf(stderr,
        "usage: resultwindow_bench [--rows N]\n"
        "       resultwindow_bench --dump-bars [--external CMD] [--folders N]\n"
        "       resultwindow_bench --data DIR --close\n");
    return 2;
}

int dumpBars(const QString &externalProgram, int folders)
{
    QTemporaryDir data;
    if (!data.isValid()) {
        std::fprintf(stderr, "resultwindow_bench: cannot make a temporary data folder\n");
        return 1;
    }
    // The window's own set-up sequence, without the pieces a window has and
    // the bench has not (a stored layout file, a theme, a font).
    CommandBars bars;
    CommandBarSetup setup;
    setup.iniFile = data.filePath(u"config4.ini"_s);
    setup.externalProgram = externalProgram.trimmed();
    setup.options = ReadResultWindowOptions(setup.iniFile);
    Init_Commandbar(bars, setup);
    if (folders > 0) {
        ResultWindowParts parts;
        parts.bars = &bars;
        ResultWindowHosts hosts(parts);
        for (int n = 0; n < folders; ++n)
            hosts.addSourceFolder(n, u"/folder/%1"_s.arg(n), n % 2 == 1);
    }
    for (const QString &line : DumpCommandBars(bars))
        std::printf("%s\n", line.toUtf8().constData());
    return 0;
}

// A window that closes itself needs no question at the close.
void noSaveQuestion(frmDupSearch &w)
{
    if (CommandBarControl *ask = w.cbrMain().FindControl(controltype::Any, 111))
        ask->setChecked(false);
}

int timing(int rows)
{
    test::RealResultWindowFactories factories; // the windows a result window opens, as in the program
    test::ResultWindowData data;
    test::RecordingMain main;
    test::ResultWindowData::quickSearch(main.options, data.dataFile(u"tmp"_s));

    // A saved result of N rows, written by a window that is never shown (so
    // its first activation never runs): pairs, the most common group.
    const int filesPerGroup = 2;
    const int groups = qMax(1, (rows - 1) / (filesPerGroup + 1));
    {
        frmDupSearch writer(main, main.options);
        test::FillResultGrid(writer, groups, filesPerGroup);
        writer.setReportFileName(u"bench.vsr4a"_s);
        if (!writer.savedResults().Report_Save(false, false)) {
            std::fprintf(stderr, "resultwindow_bench: the saved result could not be written: %s\n",
                writer.savedResults().lastError().toUtf8().constData());
            return 1;
        }
        noSaveQuestion(writer);
        writer.close();
    }

    // Opening: the load, the first activation loading the result, the first paint.
    main.laden = true;
    QElapsedTimer clock;
    clock.start();
    auto *w = new frmDupSearch(main, main.options);
    w->setReportFileName(u"bench.vsr4a"_s);
    w->resize(1024, 768);
    test::RunFirstActivation(*w, 600000);
    w->tvwPL->viewport()->repaint();
    QCoreApplication::processEvents();
    const double openMs = double(clock.nsecsElapsed()) / 1e6;
    const double rss = bench::rssMb();
    const int loaded = w->grid().rowCount();
    if (w->isClosed() || loaded < 1) {
        std::fprintf(stderr, "resultwindow_bench: the saved result did not open\n");
        delete w;
        return 1;
    }

    for (int n = 1; n < 98; ++n)
        w->hosts().addSourceFolder(n, u"/src/%1"_s.arg(n), n % 2 == 1);
    // The best of a few pairs: one pair is a few milliseconds, noise dominates.
    double busyMs = 1e9;
    for (int k = 0; k < 5; ++k) {
        clock.restart();
        w->DisableControls(false, true);
        w->EnableControls();
        busyMs = qMin(busyMs, double(clock.nsecsElapsed()) / 1e6);
    }

    noSaveQuestion(*w);
    clock.restart();
    const bool closed = w->close();
    QCoreApplication::processEvents();
    const double closeMs = double(clock.nsecsElapsed()) / 1e6;
    delete w;

    bench::printCount("rows", loaded);
    bench::print("open_ms", openMs);
    bench::print("busy_ms", busyMs);
    bench::print("close_ms", closeMs);
    bench::print("rss_mb", rss);
    return closed ? 0 : 1;
}

int closeOnData(const QString &dir)
{
    if (!QFileInfo(dir).isDir()) {
        std::fprintf(stderr, "resultwindow_bench: %s is not a folder\n", dir.toUtf8().constData());
        return 2;
    }
    test::RealResultWindowFactories factories;
    test::ResultWindowData scratch; // the search log and the temp folders
    g_DataPath = dir;
    g_IniFile = QDir(dir).filePath(u"config4.ini"_s);
    QTemporaryDir empty;
    test::RecordingMain main;
    test::ResultWindowData::quickSearch(main.options, scratch.dataFile(u"tmp"_s));
    main.options.sources.append({ true, empty.path(), true, false });

    QElapsedTimer clock;
    clock.start();
    frmDupSearch w(main, main.options);
    const double loadMs = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    test::RunFirstActivation(w);
    const double activationMs = double(clock.nsecsElapsed()) / 1e6;
    bench::printCount("closed", w.isClosed() ? 1 : 0);
    bench::printCount("main_window_shown", main.calls.contains(u"showMainWindow"_s) ? 1 : 0);
    bench::print("load_ms", loadMs);
    bench::print("activation_ms", activationMs);
    return w.isClosed() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    if (args.value(0) == u"--dump-bars"_s) {
        QCoreApplication app(argc, argv);
        QString external;
        int folders = 0;
        for (qsizetype i = 1; i < args.size(); ++i) {
            if (args[i] == u"--external"_s && i + 1 < args.size()) {
                external = args[++i];
            } else if (args[i] == u"--folders"_s && i + 1 < args.size()) {
                bool ok = false;
                folders = args[++i].toInt(&ok);
                if (!ok || folders < 0 || folders > 1000)
                    return usage();
            } else {
                return usage();
            }
        }
        return dumpBars(external, folders);
    }

    int rows = 1000000;
    QString data;
    bool close = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--rows"_s && i + 1 < args.size()) {
            bool ok = false;
            rows = args[++i].toInt(&ok);
            if (!ok || rows < 1)
                return usage();
        } else if (args[i] == u"--data"_s && i + 1 < args.size()) {
            data = args[++i];
        } else if (args[i] == u"--close"_s) {
            close = true;
        } else {
            return usage();
        }
    }
    if (!data.isEmpty() != close)
        return usage();
    // Measured without a display unless one is asked for.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    return close ? closeOnData(data) : timing(rows);
}
