// resultview_bench TSV [--find TEXT] [--dump FILE] [--ini FILE]
// resultview_bench --generate FILE ROWS GROUPS
//
// Builds a result grouped by name from a table of rows "group<TAB>name<TAB>
// folder<TAB>size" and runs what a user does to it: the totals, sizes in KB
// with decimals, a left click on the size title, expand all, a forward find
// from the root and the column fit (unit_kb_texts_s: every row's size text
// asked once after the unit pass). Prints one "name: value" line per figure.
#include "bench/support/benchprint.h"
#include "platform/formats/formatting.h"
#include "records/fileinforecord.h"
#include "result/view/resultview.h"
#include "bench/resultview/benchhost.h"
#include "result/view/resultwindowhost.h"
#include "search/compare/comparecounters.h"
#include "search/compare/comparesettings.h"
#include "search/compare/resultrows.h"
#include "ui/runtime/treelist/treelistfont.h"
#include "ui/runtime/treelist/treelistview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QMouseEvent>
#include <QTextStream>

#include <cstdio>
#include <fstream>
#include <string>

using namespace velmor;
using namespace velmor::bench;
using namespace Qt::StringLiterals;
using velmor::bench::BenchHost;

namespace {

// Row i belongs to group g = i % groups. Name and size depend on g alone, so rows of one group
// agree in both, while the folder moves on with each round through the groups. With 10 groups, row
// 23 gives g = 3: file3.dat in /data/set2/sub3 with size 3 * 7919 + 17 = 23774. The folder repeats
// after 97 rounds.
int generate(const char *path, qint64 rows, qint64 groups)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    // Declared after the file, so it is destroyed first and flushes its buffer while the file is
    // still open.
    QTextStream out(&file);
    // Zero, a negative number or text that atoll reads as 0 becomes one group; the modulo and the
    // division below need a divisor above zero.
    groups = std::max<qint64>(1, groups);
    for (qint64 i = 0; i < rows; ++i) {
        const qint64 g = i % groups;
        out << g << '\t' << "file" << g << ".dat" << '\t' << "/data/set" << (i / groups) % 97 << "/sub"
            << g % 13 << '\t' << (g * 7919 + 17) % 50000000 << '\n';
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Handled before the application object exists, as writing a table needs no GUI.
    if (argc >= 5 && std::string(argv[1]) == "--generate")
        return generate(argv[2], std::atoll(argv[3]), std::atoll(argv[4]));
    // Must be set before QApplication is built, which picks its platform plugin then. It replaces
    // any value from the caller's environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: resultview_bench TSV [--find TEXT] [--dump FILE] [--ini FILE]\n");
        return 2;
    }
    // Without --find the text begins with a control character that no generated name contains, so
    // on such a table the find misses and find_hit prints -1.
    QString find = u"\u0001nothing-matches"_s;
    QString dumpPath, iniPath;
    // Options come in pairs after the table's path. An unknown option is skipped with its value,
    // and a last option without a value is not read.
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (opt == "--find")
            find = value;
        else if (opt == "--dump")
            dumpPath = value;
        else if (opt == "--ini")
            iniPath = value;
    }
    // Taken once the application is up, so rss_mb shows the growth caused by the result and not
    // the size of Qt itself.
    const double rssStart = rssMb();
    QElapsedTimer t;
    t.start();

    QFile input(QString::fromLocal8Bit(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    CompareSettings settings;
    settings.m_GruppenID = 0;
    settings.m_Suche_FileName = true;
    settings.SourceFolders = { QString() };
    settings.m_bShowFileDateModified = false;
    CompareCounters counters;
    // Declared ahead of the view, the host and the result that are built on it, so it is destroyed
    // after them.
    TreeListModel grid;
    TreeListView view(&grid);
    view.resize(1400, 900);
    BenchHost host(grid);
    host.find = find;
    ResultView result(grid, host, counters);
    result.IniFile = iniPath.isEmpty() ? u"/nonexistent/config4.ini"_s : iniPath;
    result.Init_Variablen(settings);
    result.setView(&view);
    result.Init_DupGrid();
    result.Init_StatusBar();

    ResultRows rows(grid, settings, counters);
    // Redraw stays off until all rows are in, so the load does not pay for a repaint per row.
    grid.setRedraw(false);
    rows.Report_Create_Root_Node();
    QHash<QByteArray, TreeListRowId> groups;
    qint64 lines = 0;
    while (!input.atEnd()) {
        // Trimming removes the line end but also outer tabs: a line whose size field is empty
        // loses its last tab, splits into three fields and is skipped below.
        const QByteArray line = input.readLine().trimmed();
        const QList<QByteArray> f = line.split('\t');
        if (f.size() < 4)
            continue;
        FileInfoRecord r;
        const QString name = QString::fromUtf8(f[1]);
        // Splits at the last dot: "file3.dat" gives "file3" and "dat". A leading dot does not
        // count, so ".profile" stays a whole name without extension.
        const qsizetype dot = name.lastIndexOf(u'.');
        r.Name = dot > 0 ? name.left(dot) : name;
        r.Extension = dot > 0 ? name.mid(dot + 1) : QString();
        r.ExtensionLength = qint32(r.Extension.size());
        r.Path = QString::fromUtf8(f[2]);
        // Text that is not a number gives size 0; the row is still added.
        r.SIZE = f[3].toLongLong();
        r.PicWidth = -1;
        // A group text seen for the first time inserts an empty id, which the test below takes as
        // "no group row yet". Being a reference, it lets the new id land in the hash, so later
        // rows with the same text join that group even when they are not adjacent. Nothing else is
        // inserted while it is in use.
        TreeListRowId &group = groups[f[0]];
        if (!group)
            rows.Search_AddNewGroup(group, r);
        rows.Search_AddNodeFromCollection(r, group);
        ++lines;
    }
    grid.setExpanded(rows.rootRow(), true);
    grid.setRedraw(true);
    // Showing the view and running the events before the clock is read puts the first layout and
    // paint into load_s.
    view.show();
    QCoreApplication::processEvents();
    printCount("rows", grid.rowCount());
    print("load_s", t.nsecsElapsed() / 1e9);

    // Called before the restart, so the totals are not part of unit_kb_s.
    result.ShowDupCount();
    t.restart();
    result.Report_ChangeFileSize(1, false, false);
    print("unit_kb_s", t.nsecsElapsed() / 1e9);
    // Every row's shown size text once, as an export or a full fit asks them.
    {
        const int sizeColumn = result.sizeColumn();
        qsizetype chars = 0;
        t.restart();
        for (int i = 0; i < grid.rowCount(); ++i)
            chars += grid.displayText(grid.rowAt(i), sizeColumn).size();
        print("unit_kb_texts_s", t.nsecsElapsed() / 1e9);
        // Goes to stderr, which keeps the figures on stdout parseable.
        if (chars == 0)
            std::fprintf(stderr, "no size texts\n");
    }

    t.restart();
    result.tvwPL_GridColumnTitleClick(result.sizeColumn(), 1);
    print("sort_size_s", t.nsecsElapsed() / 1e9);

    t.restart();
    result.Group_ExpandAll(true, false);
    QCoreApplication::processEvents();
    print("expand_all_s", t.nsecsElapsed() / 1e9);

    // Clears the highlight and puts the current row back to the root. The find starts there, and
    // the find_hit figure relies on this state to tell a miss from a hit.
    grid.setHighlighted(-1, false);
    grid.setCurrentIndex(0);
    t.restart();
    result.Report_Search(false, false);
    print("find_s", t.nsecsElapsed() / 1e9);
    // A miss leaves row 0 current with nothing highlighted and prints -1. Row 0 with a highlight
    // would print 0, any other row its index.
    printCount(
        "find_hit", grid.currentIndex() == 0 && grid.highlightedCount() == 0 ? -1 : grid.currentIndex());

    t.restart();
    result.Report_Resize_Columns(false, -1);
    print("fit_s", t.nsecsElapsed() / 1e9);

    // Mouse moves over the grid: a new cell each time (the costly case).
    {
        const int height = view.viewport()->height();
        t.restart();
        constexpr int Moves = 2000;
        for (int k = 0; k < Moves; ++k) {
            // The steps 37 and 13 spread the points: (40, 5), (77, 18), (114, 31) and so on, with
            // x from 40 to 939. The lower bound of 10 keeps the modulo's divisor positive when the
            // viewport is very low.
            const QPoint p(40 + (k * 37) % 900, 5 + (k * 13) % std::max(10, height - 10));
            QMouseEvent move(QEvent::MouseMove, QPointF(p), view.viewport()->mapToGlobal(QPointF(p)),
                Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            // sendEvent delivers at once, so the handler's work falls inside the timed loop and
            // the event can live on the stack.
            QApplication::sendEvent(view.viewport(), &move);
        }
        // Milliseconds for one move, averaged over the loop.
        print("move_ms", t.nsecsElapsed() / 1e6 / Moves);
    }
    t.restart();
    result.Group_ExpandThem(false, true, 0, true, false);
    print("expand_them_s", t.nsecsElapsed() / 1e9);
    print("rss_mb", rssMb() - rssStart);
    printText("pane3", host.paneText(3).trimmed());
    printText("pane4", host.paneText(4).trimmed());
    printText("pane5", host.paneText(5).trimmed());

    if (!iniPath.isEmpty()) {
        QStringList order;
        // Column positions count from 1, so the loop includes kFixedColumns itself.
        for (int i = 1; i <= kFixedColumns; ++i)
            order << QString::number(result.colID(i));
        printText("column_order", order.join(u','));
    }
    if (!dumpPath.isEmpty()) {
        QFile dump(dumpPath);
        if (!dump.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "cannot write the dump\n");
            return 1;
        }
        QTextStream out(&dump);
        const int sizeColumn = result.sizeColumn();
        const TreeListModel::KeyId size = grid.keyId(u"size");
        // Runs after all timed steps, so the dump shows the order and the size unit they left
        // behind.
        for (int i = 0; i < grid.rowCount(); ++i) {
            const TreeListRowId row = grid.rowAt(i);
            // The stored size stands beside the shown text, so rounding in the text can be
            // checked; the cast writes it as a whole number.
            out << grid.level(row) << '\t' << grid.captionText(row) << '\t'
                << qint64(grid.cellNumber(row, size)) << '\t' << grid.displayText(row, sizeColumn) << '\n';
        }
    }
    Q_UNUSED(lines)
    return 0;
}
