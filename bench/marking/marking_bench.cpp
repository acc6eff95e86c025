// marking_bench TSV --rule NAME [--mode N] [--undo] [--cancel-after K] [--dump FILE]
//
// Loads file rows "group, name, folder, size, mtime, ctime, picW, picH,
// checked" (tab-separated, Unix seconds, picW -1 unmeasured) as name groups in
// file order, sets the check states, runs one selection rule (or the sweep
// remove_checked) and optionally its undo, and prints its figures.
#include "bench/support/benchprint.h"
#include "records/searchstate.h"
#include "result/marking/marking.h"
#include "result/marking/markinghost.h"
#include "result/view/resultview.h"
#include "tests/support/result/view/resultviewfakes.h"
#include "search/compare/resultcounters.h"
#include "search/compare/resultrows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>

using namespace velmor;
using namespace velmor::bench;
using namespace Qt::StringLiterals;

namespace {

// Input is waiting at every row when a cancel is asked for; the K-th pump sets the stop state.
class BenchHost : public test::FakeResultHost
{
public:
    // Stays true for the whole timed rule once main has set cancelAfter, and turns false again
    // when main clears it before the undo.
    bool inputWaiting() const override { return cancelAfter > 0; }
    qint64 cancelAfter = 0;
};

// Stands in for the window around the marking code, so a rule runs without anyone answering. The
// input box gives back its default text, the folder picker gives back its start folder, captions
// are empty and updates to the undo command and its history are dropped.
class BenchMarkingHost : public MarkingHost
{
public:
    void setUndoCommand(bool, const QString &) override { }
    void addUndoHistory(int, const QString &, bool) override { }
    void removeUndoHistory(int) override { }
    QString commandCaption(int) const override { return {}; }
    std::optional<QString> InputBoxWide(const QString &, const QString &, const QString &d) override
    {
        return d;
    }
    QString SelectSingleFolder(const FolderPickerArgs &a) override { return a.startFolder; }
};

// Turns Unix seconds into days as a fraction, counted so that 1 January 1970 is day 25569. For
// example 129600 seconds is 1.5 days and gives 25570.5. No time zone is applied.
double oleDate(qint64 unixSeconds)
{
    return double(unixSeconds) / 86400.0 + 25569.0;
}

// Returns the exit code so that main can end with it directly. Code 2 stands for a wrong command
// line, an unknown rule included, and 1 for a file that can't be read, parsed or written.
int usage()
{
    std::fprintf(stderr,
        "usage: marking_bench TSV --rule NAME [--mode N] [--undo] [--cancel-after K] [--dump FILE]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform plugin while it is constructed.
    // With the offscreen plugin the benchmark needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString tsv, rule, dump;
    int mode = 0;
    bool undo = false;
    qint64 cancelAfter = 0;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        // Guards every ++i below. An option that lacks its value fails its own test, is refused as
        // a file name because it starts with "--", and so ends in usage(). A second plain argument
        // ends there too, as tsv is already filled.
        const bool more = i + 1 < args.size();
        if (a == u"--rule" && more)
            rule = args[++i];
        else if (a == u"--mode" && more)
            mode = args[++i].toInt();
        else if (a == u"--undo")
            undo = true;
        else if (a == u"--cancel-after" && more)
            cancelAfter = args[++i].toLongLong();
        else if (a == u"--dump" && more)
            dump = args[++i];
        else if (tsv.isEmpty() && !a.startsWith(u"--"))
            tsv = a;
        else
            return usage();
    }
    if (tsv.isEmpty() || rule.isEmpty())
        return usage();

    // The view and the marking code are built on this same grid, host and counters, so the rows
    // loaded below are the ones the rule works on. The three are declared first and therefore
    // outlive both.
    TreeListModel grid;
    BenchHost host;
    BenchMarkingHost markingHost;
    ResultCounters counters;
    ResultView view(grid, host, counters);
    Marking marking(grid, view, host, markingHost, counters);
    marking.SelectionMode = mode;

    // Maps each name to a call that is run later. The lambdas hold marking by reference, so
    // nothing is selected until run() is called on the loaded grid. The paired names differ only
    // in their flags: newest passes (true, true), oldest_created (false, false).
    const std::map<QString, std::function<void()>> rules = {
        { u"all"_s, [&] { marking.Select_Velmors(true); } },
        { u"first"_s, [&] { marking.Select_OnlyTheFirst(); } },
        { u"last"_s, [&] { marking.Select_OnlyTheLast(); } },
        { u"all_but_first"_s, [&] { marking.Select_AllButNotTheFirst(); } },
        { u"all_but_last"_s, [&] { marking.Select_AllButNotTheLast(); } },
        { u"newest"_s, [&] { marking.Select_AllButNotTheNewestOldest(true, true); } },
        { u"oldest"_s, [&] { marking.Select_AllButNotTheNewestOldest(false, true); } },
        { u"newest_created"_s, [&] { marking.Select_AllButNotTheNewestOldest(true, false); } },
        { u"oldest_created"_s, [&] { marking.Select_AllButNotTheNewestOldest(false, false); } },
        { u"smallest"_s, [&] { marking.Select_AllButNotTheSmallestBiggest(true); } },
        { u"biggest"_s, [&] { marking.Select_AllButNotTheSmallestBiggest(false); } },
        { u"shortest_name"_s, [&] { marking.Select_AllButNotTheShortestLongestFileName(true); } },
        { u"longest_name"_s, [&] { marking.Select_AllButNotTheShortestLongestFileName(false); } },
        { u"shortest_path"_s, [&] { marking.Select_AllButNotTheShortestLongestFilePath(true); } },
        { u"longest_path"_s, [&] { marking.Select_AllButNotTheShortestLongestFilePath(false); } },
        { u"most_mp"_s, [&] { marking.Select_AllButNotTheMostMP(); } },
        { u"invert"_s, [&] { marking.Select_Invert_Selection_All_Groups(); } },
        // Not a rule: the sweep that takes the checked rows out of the result.
        { u"remove_checked"_s, [&] { marking.Report_RemoveSelectedFiles(); } },
    };
    // Chosen before the file is opened, so a mistyped rule ends the run without loading a large
    // list.
    std::function<void()> run;
    if (rule.startsWith(u"from_folder:")) {
        // The prefix is 12 characters long, so "from_folder:/a/b" leaves "/a/b".
        const QString folder = rule.mid(12);
        // The folder is captured by value because the local string is gone when this branch ends,
        // long before run() is called.
        run = [&marking, folder] { marking.Select_DupFromFilesOfThisFolder(true, folder, false, 700); };
    } else if (auto it = rules.find(rule); it != rules.end()) {
        run = it->second;
    } else {
        std::fprintf(stderr, "unknown rule: %s\n", qPrintable(rule));
        return 2;
    }

    QFile in(tsv);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(tsv));
        return 1;
    }
    const TreeListRowId root = grid.addRow(u"root"_s);
    // The column keys are looked up once here, outside the loop, instead of by name for every cell
    // of every row.
    const auto kName = grid.keyId(u"dupname"), kPath = grid.keyId(u"path"), kSize = grid.keyId(u"size"),
               kDate = grid.keyId(u"dateVal"), kCreated = grid.keyId(u"dateEval"), kW = grid.keyId(u"picW"),
               kH = grid.keyId(u"picH"), kInfo = grid.keyId(u"GetFileInfo"), kAnz = grid.keyId(u"anz"),
               kSel = grid.keyId(u"Sel");
    QHash<QByteArray, TreeListRowId> groups;
    std::vector<TreeListRowId> order;
    while (!in.atEnd()) {
        const QByteArray line = in.readLine().trimmed();
        if (line.isEmpty())
            continue;
        const QList<QByteArray> f = line.split('\t');
        // Blank lines were skipped above, but a line with fewer than nine fields ends the run.
        // Further fields are ignored.
        if (f.size() < 9) {
            std::fprintf(stderr, "bad line: %s\n", line.constData());
            return 1;
        }
        // A reference into the hash: the first row of a group inserts an empty id, and the
        // assignment below stores the new row's id in place. Later rows with the same key find it,
        // so the rows of a group needn't stand together in the file. The group's caption is the
        // name of its first file.
        TreeListRowId &g = groups[f[0]];
        if (!g) {
            g = grid.addChild(root, QString::fromUtf8(f[1]));
            order.push_back(g);
        }
        const TreeListRowId r = grid.addChild(g);
        const QString name = QString::fromUtf8(f[1]);
        grid.setCaption(r, name);
        grid.setCellText(r, kName, name);
        grid.setCellText(r, kPath, QString::fromUtf8(f[2]));
        const qint64 size = f[3].toLongLong();
        grid.setCellNumber(r, kSize, double(size));
        grid.setCellNumber(r, kDate, oleDate(f[4].toLongLong()));
        grid.setCellNumber(r, kCreated, oleDate(f[5].toLongLong()));
        // A negative width leaves all three cells unset, which is how an unmeasured picture
        // differs from one with a stored size.
        if (f[6].toInt() >= 0) {
            grid.setCellInt(r, kW, f[6].toInt());
            grid.setCellInt(r, kH, f[7].toInt());
            grid.setCellInt(r, kInfo, 4);
        }
        // The loader fills the grid directly, so it has to keep the totals itself. The figures
        // printed at the end are read from these counters.
        ++counters.DupCount;
        counters.FilesizeAll += size;
        // A checked row is recorded in four places that must agree: its own check state, the
        // group's Sel count, and the selected count and bytes over all groups. The third checked
        // row of a group, for instance, raises Sel from 2 to 3.
        if (f[8].toInt() == 1) {
            grid.setCheckState(r, 1);
            grid.setCellInt(g, kSel, qint64(grid.cellNumber(g, kSel)) + 1);
            ++counters.DupCountSelected;
            counters.FilesizeSelected += size;
        }
    }
    // Runs after the last line is read, because a group's child count and Sel are final only then.
    // The group's checkbox image is set after its counts are in place.
    for (const TreeListRowId g : order) {
        grid.setCellInt(g, kAnz, grid.childCount(g));
        marking.Report_Set_Group_Checkbox_Image(g);
    }

    // Set only now, so that inputWaiting answers false while the list is loaded.
    host.cancelAfter = cancelAfter;
    qint64 pumps = 0;
    // Pumps are counted from 1 and the test is for equality, so with --cancel-after 3 the third
    // pump stores the stop state, and does so once. Without the option nothing is counted.
    host.onPump = [&] {
        if (cancelAfter > 0 && ++pumps == cancelAfter)
            host.run.State.store(SearchStop);
    };

    // Only the rule is timed. Loading the file and setting the group images are already done.
    QElapsedTimer t;
    t.start();
    run();
    const double ruleS = t.nsecsElapsed() / 1e9;
    // From here inputWaiting answers false, so the undo isn't told of waiting input at its rows.
    // The pump hook reads main's own variable, not this one.
    host.cancelAfter = 0;
    double undoS = 0;
    if (undo) {
        t.restart();
        marking.UNDO();
        undoS = t.nsecsElapsed() / 1e9;
    }

    // The figures are taken after the rule and the undo, if one ran, and so describe the final
    // state. undo_s stays 0 when no undo was asked for.
    printCount("rows", counters.DupCount);
    printCount("groups", grid.childCount(root));
    print("rule_s", ruleS);
    print("undo_s", undoS);
    printCount("checked", counters.DupCountSelected);
    printCount("checked_bytes", counters.FilesizeSelected);
    printCount("unchanged_groups", marking.unchangedGroups());
    print("rss_mb", rssMb());

    if (!dump.isEmpty()) {
        QFile out(dump);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(dump));
            return 1;
        }
        for (int g = 0; g < grid.childCount(root); ++g) {
            const TreeListRowId gr = grid.child(root, g);
            // Finds the group column of the input again, as the grid row carries only a caption.
            // This searches the hash by value, which is slow for many groups, but it lies outside
            // both timings.
            const QByteArray key = groups.key(gr);
            for (int k = 0; k < grid.childCount(gr); ++k) {
                const TreeListRowId r = grid.child(gr, k);
                out.write(key + '\t' + grid.cellText(r, kPath).toUtf8() + '\t'
                    + grid.cellText(r, kName).toUtf8() + '\t' + QByteArray::number(grid.checkState(r))
                    + '\n');
            }
        }
    }
    return 0;
}
