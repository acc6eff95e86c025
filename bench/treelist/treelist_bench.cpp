// treelist_bench ROWS GROUPS: builds a result grid of ROWS file rows in GROUPS
// groups and prints one "name: value" line per figure.
#include "bench/support/benchprint.h"
#include "ui/runtime/treelist/treelistmodel.h"
#include "ui/runtime/treelist/treelistrecords.h"
#include "ui/runtime/treelist/treelistview.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <fstream>
#include <string>

using namespace velmor;
using namespace velmor::bench;
using namespace Qt::StringLiterals;

// Times one result grid through the steps of its life: fill, expand and collapse, sort, a failing
// find, save, load, first view and scrolled paints. The model m runs through them in order, so a
// stage measures the state the earlier ones left; a second model only takes the loaded records.
// The timer is restarted for each stage, and work between a print and the next restart goes
// uncounted. A temporary file that will not open or a record that will not read ends the run with
// 1, while a find hit or a differing row count is only reported on stderr.
int main(int argc, char **argv)
{
    // Must be set before QApplication is constructed, which picks the platform plugin. A value
    // already in the environment is kept, so the paints can also be timed on another platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    // At least one group, since i % groups below would otherwise divide by zero. Text that atoi
    // cannot read counts as 0 and so gives one group.
    const int groups = std::max(1, argc > 2 ? std::atoi(argv[2]) : 100000);

    // The walk hands the grid texts it already holds: folders repeat, dates too.
    std::vector<QString> folders, dates;
    // 977 and 31 share no factor, so the 30,287 pairs of remainders are all different folders.
    for (int f = 0; f < 977 * 31; ++f)
        folders.push_back(u"/home/user/Bilder/Urlaub %1/Tag %2"_s.arg(f % 977).arg(f % 31));
    // One text for each second of an hour: d = 75 gives 17:01:15.
    for (int d = 0; d < 3600; ++d)
        dates.push_back(
            u"21.12.2026 17:%1:%2"_s.arg(d / 60, 2, 10, QChar(u'0')).arg(d % 60, 2, 10, QChar(u'0')));

    // Taken after the text pools are built, so rss_mb leaves them out. It still includes groupRows
    // and the names made in the fill loop.
    const double rssStart = rssMb();
    QElapsedTimer t;
    t.start();
    TreeListModel m;
    m.setRedraw(false);
    // The keys are looked up once here; the fill loops then pass ids instead of names.
    const TreeListModel::KeyId kName
        = m.keyId(u"dupname"),
        kPath = m.keyId(u"path"), kQnr = m.keyId(u"qnr"), kSize = m.keyId(u"size"), kDate = m.keyId(u"date"),
        kDateVal = m.keyId(u"dateVal"), kDateE = m.keyId(u"dateE"), kDateEval = m.keyId(u"dateEval"),
        kAttr = m.keyId(u"attr"), kAttr2 = m.keyId(u"attr2"), kLinks = m.keyId(u"hardlinks"),
        kLinkId = m.keyId(u"hardlinkID"), kInfo = m.keyId(u"GetFileInfo"), kArchiv = m.keyId(u"archiv"),
        kSizeG = m.keyId(u"sizeG"), kAnz = m.keyId(u"anz");
    const TreeListRowId root = m.addRow(u"Suchergebnis"_s);
    std::vector<TreeListRowId> groupRows;
    groupRows.reserve(size_t(groups));
    for (int g = 0; g < groups; ++g) {
        // Spreads the sizes so that the groups are not already in size order: group 12628 wraps
        // round to 1132. The LL keeps the product from overflowing an int, which it would from
        // about 271,000 groups on.
        const double size = double((g * 7919LL) % 100000000);
        const TreeListRowId group = m.addChild(root, size);
        m.setCell(group, kName, size);
        m.setCell(group, kSizeG, size);
        m.setCell(group, kAnz, 0);
        m.setPicture(group, 90);
        m.setBackColour(group, 0xf0e0d0);
        groupRows.push_back(group);
    }
    // Files join their groups round-robin, as a walk finds them.
    for (int i = 0; i < rows; ++i) {
        // With the default counts a group gets ten files, added far apart: row 100003 joins group
        // 3 as its second file.
        const int g = i % groups;
        const QString name = u"IMG_"_s + QString::number(i) + u".jpg"_s;
        const TreeListRowId file = m.addChild(groupRows[size_t(g)], name);
        m.setCellText(file, kName, name);
        m.setCellText(file, kPath, folders[size_t(i) % folders.size()]);
        m.setCellInt(file, kQnr, i % 3);
        // Read back from the group's cell, so the files of a group share its size and fill_s
        // includes one cell read per row.
        m.setCellNumber(file, kSize, m.cellNumber(groupRows[size_t(g)], kSizeG));
        m.setCellText(file, kDate, dates[size_t(i) % dates.size()]);
        // Differs from row to row, 46001.0 at row 500000, while kDateEval is the same throughout.
        m.setCellNumber(file, kDateVal, 46000.5 + i * 1e-6);
        m.setCellText(file, kDateE, u"01.01.2026 08:00:00");
        m.setCellNumber(file, kDateEval, 46023.3);
        m.setCellInt(file, kAttr, 32);
        m.setCellText(file, kAttr2, u"A");
        m.setCellInt(file, kLinks, 0);
        m.setCellText(file, kLinkId, u"-");
        m.setCellInt(file, kInfo, 6);
        m.setCellInt(file, kArchiv, 0);
        m.setCheckState(file, i % 2);
    }
    // Switched back on before the figure is printed, so any work this sets off counts as part of
    // the fill.
    m.setRedraw(true);
    print("fill_s", t.nsecsElapsed() / 1e9);
    print("rss_mb", rssMb() - rssStart);

    t.restart();
    m.expandAll();
    print("expand_all_s", t.nsecsElapsed() / 1e9);
    t.restart();
    m.collapseAll();
    print("collapse_all_s", t.nsecsElapsed() / 1e9);
    // Not timed: the sorts and the screen at the end are to see the grid expanded.
    m.expandAll();

    t.restart();
    // The keys have to be in place before SortNow is set. Level 1 holds the groups, level 2 their
    // files.
    m.levelRef(1).sortKeys = { TreeListLevel::SortKey { u"sizeG"_s, 1, TreeListLevel::SortNumber } };
    m.setSortMode(1, TreeListLevel::SortNow);
    print("sort_s", t.nsecsElapsed() / 1e9);
    // The end of a search: every group's files by name, then the groups by caption.
    t.restart();
    m.levelRef(2).sortKeys = { TreeListLevel::SortKey { QString(), 0, TreeListLevel::SortText } };
    m.sortLevel(2);
    m.levelRef(1).sortKeys = { TreeListLevel::SortKey { QString(), 0, TreeListLevel::SortText } };
    m.sortLevel(1);
    print("sort_end_s", t.nsecsElapsed() / 1e9);

    t.restart();
    const QString wanted = u"no such file"_s; // a miss walks every row
    if (m.find(0, -1, u"dupname", wanted) != -1)
        std::fprintf(stderr, "find: unexpected hit\n");
    print("find_s", t.nsecsElapsed() / 1e9);

    QTemporaryFile file;
    if (!file.open())
        return 1;
    t.restart();
    // Writes the groups one by one but not root itself, which is why the loading side adds a root
    // of its own.
    for (int k = 0; k < m.childCount(root); ++k)
        TreeListRecords::write(m, m.child(root, k), file);
    // Inside the timed span, so save_s includes handing over what Qt still buffers.
    file.flush();
    print("save_s", t.nsecsElapsed() / 1e9);
    print("save_mb", file.size() / 1048576.0);

    // Without going back to the start, atEnd would be true at once and nothing would be loaded.
    file.seek(0);
    t.restart();
    TreeListModel loaded;
    loaded.setRedraw(false);
    const TreeListRowId newRoot = loaded.addRow(u"Suchergebnis"_s);
    QString error;
    while (!file.atEnd()) {
        if (!TreeListRecords::read(loaded, newRoot, file, &error)) {
            std::fprintf(stderr, "load: %s\n", qPrintable(error));
            return 1;
        }
    }
    loaded.setRedraw(true);
    print("load_s", t.nsecsElapsed() / 1e9);
    // Both counts include a root row, so they can be compared directly.
    if (loaded.rowCount() != m.rowCount())
        std::fprintf(stderr, "load: %d rows, expected %d\n", loaded.rowCount(), m.rowCount());

    // One screen of the expanded grid, scrolled to the middle.
    m.setColumnCount(6);
    const char16_t *keys[] = { u"__Tree", u"path", u"size", u"date", u"attr2", u"hardlinkID" };
    for (int c = 0; c < 6; ++c) {
        TreeListColumn &col = m.columnRef(c);
        col.key = QString::fromUtf16(keys[c]);
        col.caption = col.key;
        col.tree = c == 0;
        col.widthTwips = 2400;
    }
    m.columnRef(2).style.numberFormat = u"*###,###,##0*;;;"_s;
    m.levelRef(2).style.checkKind = TreeListStyle::TwoStateCheckBox;
    // view_open_s covers building the view, showing it and the first full render into the image.
    t.restart();
    TreeListView view(&m);
    view.resize(1200, 800);
    view.show();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&image);
    print("view_open_s", t.nsecsElapsed() / 1e9);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    constexpr int Paints = 20;
    t.restart();
    for (int i = 0; i < Paints; ++i) {
        // Moves on before each paint so that the screen differs from the last one, as long as the
        // scroll bar has room left.
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + 3);
        view.viewport()->render(&image);
    }
    // Nanoseconds to milliseconds, averaged over the paints: 50,000,000 ns in all prints 2.5.
    print("paint_ms", t.nsecsElapsed() / 1e6 / Paints);
    return 0;
}
