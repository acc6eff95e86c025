// export_bench: writes a result as TXT, CSV or XLSX through the export writers
// and prints its figures. DIR's result is found as a search finds it (size,
// then content), names kept as their bytes; --synthetic N makes N file rows.
#include "bench/resultview/benchhost.h"
#include "bench/support/benchcontentsearch.h"
#include "bench/support/benchprint.h"
#include "dialogs/export/exportwriters.h"
#include "platform/files/filename.h"
#include "records/fileinforecord.h"
#include "result/view/resultview.h"
#include "result/view/resultwindowhost.h"
#include "search/compare/comparecounters.h"
#include "search/compare/comparesettings.h"
#include "search/compare/resultrows.h"
#include "ui/runtime/treelist/treelistfont.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QPixmap>
#include <QSet>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

using namespace velmor;
using namespace Qt::StringLiterals;
using velmor::bench::BenchHost;
using velmor::bench::print;
using velmor::bench::printCount;

namespace {

// Group g of the synthetic result: 2 to 5 files of one size. Made as the
// rows are added, so the bench holds no second copy of a million names.
struct SyntheticGroup
{
    qint64 count = 0, size = 0;
};

SyntheticGroup SyntheticGroupAt(qint64 g, qint64 made, qint64 n)
{
    return { std::min<qint64>(2 + g % 4, n - made), 1000 + g * 17 };
}

// Every row's cells with their types, in write order, and the row's look:
// the fill can be compared byte for byte before and after a change.
bool WriteCells(const TreeListModel &grid, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
        return false;
    }
    QTextStream out(&file);
    for (int i = 0; i < grid.rowCount(); ++i) {
        const TreeListRowId row = grid.rowAt(i);
        out << grid.level(row) << ' ' << grid.picture(row) << ' ' << grid.checkState(row) << ' '
            << grid.backColour(row) << ' ' << grid.textColour(row);
        for (const auto &[key, value] : grid.cells(row)) {
            const QString text = value.typeId() == QMetaType::Double
                ? QString::number(value.toDouble(), 'g', 17)
                : value.toString();
            out << '\t' << grid.keyName(key) << '=' << value.typeName() << ':' << text;
        }
        out << '\n';
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const char *dir = nullptr;
    qint64 synthetic = 0;
    QString format = u"csv"_s, out, custom, cellsOut;
    int scope = 0, delimiter = 2;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> QString { return i + 1 < argc ? QString::fromLocal8Bit(argv[++i]) : QString(); };
        if (a == "--synthetic")
            synthetic = next().toLongLong();
        else if (a == "--format")
            format = next().toLower();
        else if (a == "--scope")
            scope = next().toInt();
        else if (a == "--delimiter")
            delimiter = next().toInt();
        else if (a == "--custom") {
            delimiter = 4;
            custom = next();
        } else if (a == "--list")
            list = true;
        else if (a == "--out")
            out = next();
        else if (a == "--cells")
            cellsOut = next();
        else if (a.rfind("--", 0) != 0)
            dir = argv[i];
    }
    if ((!dir && synthetic <= 0) || out.isEmpty()) {
        std::fprintf(stderr,
            "usage: export_bench DIR|--synthetic N --format txt|csv|xlsx --scope 0|1|2 "
            "[--delimiter INDEX|--custom TEXT] [--list] --out FILE\n");
        return 2;
    }
    QByteArray real;
    const QString root = dir ? bench::RealFolder(dir, real) : QString();
    if (dir && root.isEmpty()) {
        std::fprintf(stderr, "no such folder: %s\n", dir);
        return 1;
    }

    CompareSettings settings;
    if (dir) {
        bench::SizeAndContentSettings(settings, root);
    } else {
        settings.m_GruppenID = 3;
        settings.SourceFolders = { QString() };
    }
    CompareCounters counters;
    TreeListModel grid;
    BenchHost host(grid);
    ResultView result(grid, host, counters);
    result.IniFile = u"/nonexistent/config4.ini"_s;
    result.Init_Variablen(settings);
    result.Init_DupGrid();
    result.Init_StatusBar();
    std::unique_ptr<bench::SizeAndContentSearch> search;
    qint64 files = 0, groupCount = 0;
    QElapsedTimer fill;
    fill.start();
    grid.setRedraw(false);
    if (dir) {
        search = std::make_unique<bench::SizeAndContentSearch>(grid, settings);
        QString error;
        if (!search->run(real, error)) {
            std::fprintf(stderr, "search: %s\n", error.toUtf8().constData());
            return 1;
        }
        counters = search->search().counters();
        // The first file of each group unchecked, the others checked.
        const TreeListRowId resultRoot = search->search().rows().rootRow();
        groupCount = grid.childCount(resultRoot);
        for (int g = 0; g < groupCount; ++g) {
            const TreeListRowId group = grid.child(resultRoot, g);
            for (int k = 0; k < grid.childCount(group); ++k) {
                grid.setCheckState(grid.child(group, k), k == 0 ? 0 : 1);
                ++files;
            }
            grid.setCheckState(group, 2);
        }
    } else {
        ResultRows rows(grid, settings, counters);
        rows.Report_Create_Root_Node();
        const QString ext = u"dat"_s;
        for (qint64 g = 0; files < synthetic; ++g, ++groupCount) {
            const SyntheticGroup sg = SyntheticGroupAt(g, files, synthetic);
            const QString folder = u"/daten/ordner"_s + QString::number(g % 997) + u"/unter"_s;
            TreeListRowId group = 0;
            for (qint64 k = 0; k < sg.count; ++k) {
                FileInfoRecord r;
                r.Name = u"Datei "_s + QString::number(files) + u" \u00e4"_s;
                r.Extension = ext;
                r.ExtensionLength = qint32(ext.size());
                r.Path = folder + QString::number(k);
                r.SIZE = sg.size;
                r.PicWidth = -1;
                // A walk gives every file its identity; without one the
                // fill would look each made-up path up on the disk.
                r.WalkDevice = 1;
                r.WalkInode = quint64(files) + 1;
                r.WalkMtimeNs = 1'600'000'000'000'000'000;
                r.WalkCtimeNs = r.WalkMtimeNs;
                if (!group)
                    rows.Search_AddNewGroup(group, r);
                rows.Search_AddNodeFromCollection(r, group);
                grid.setCheckState(grid.lastAdded(), k == 0 ? 0 : 1);
                ++files;
            }
            grid.setCheckState(group, 2);
        }
    }
    grid.setRedraw(true);
    result.ShowDupCount();
    const double fillSeconds = fill.nsecsElapsed() / 1e9;
    if (!cellsOut.isEmpty() && !WriteCells(grid, cellsOut))
        return 1;

    ExportSource source;
    source.grid = &grid;
    source.groupKind = result.m_GruppenID;
    source.dateFormat = u"dd.mm.yyyy hh:nn:ss"_s;
    source.rowPath = [&grid](TreeListRowId row) -> QString {
        return JoinPath(grid.cell(row, u"path").toString(), grid.cell(row, u"dupname").toString());
    };
    source.searchDescription = result.GetSearchDescription(false);
    source.paneGroups = host.paneText(3);
    source.paneFiles = host.paneText(4);
    source.paneSizes = host.paneText(5);
    ExportOptions options;
    options.scope = ExportScope(std::clamp(scope, 0, 2));
    options.delimiter = ExportDelimiter(delimiter, custom);
    options.fileList = list;
    options.scopeCaption = u"Alle Dateien"_s;
    const ExportFormat f = format == u"txt"_s ? ExportFormat::Txt
        : format == u"xlsx"_s                 ? ExportFormat::Xlsx
                                              : ExportFormat::Csv;

    {
        // Resets the peak so that VmHWM measures the export alone.
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
    }
    const double rssBefore = bench::rssMb();
    QElapsedTimer t;
    t.start();
    const ExportOutcome outcome = RunExport(f, source, options, out);
    const double seconds = t.nsecsElapsed() / 1e9;
    const double peak = bench::peakRssMb();
    if (!outcome.error.isEmpty())
        std::fprintf(stderr, "error: %s\n", outcome.error.toUtf8().constData());
    printCount("files", files);
    printCount("groups", groupCount);
    printCount("rows", outcome.fileRows);
    print("export_seconds", seconds);
    print("fill_seconds", fillSeconds);
    print("rss_growth_mb", std::max(0.0, peak - rssBefore));
    // The export's file is written and closed, and so is the cell listing:
    // nothing is lost when the process ends without freeing the grid or
    // taking the GUI down (whose font database is set up only to be freed).
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(outcome.error.isEmpty() ? 0 : 1);
}
