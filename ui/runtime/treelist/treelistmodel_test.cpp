/*
 * Drives TreeListModel through its public calls and compares the outcome with expectations worked
 * out apart from it. One test mirrors random operations in a naive Reference tree and lets
 * expectSame compare both; another checks level sorting against fullySorted, a plain stable sort
 * over values read back from the model. The rest build fixed trees and check cells, text storage,
 * navigation, formats and signals. Rows are named by a handle, where 0 means no row, or by a list
 * index that shifts as rows come and go. Random generators have fixed seeds, so a failing run can
 * be repeated.
 */
#include "ui/runtime/treelist/treelistmodel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <map>
#include <random>
#include <set>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// A naive tree that states the expected order of rows and visible lines.
struct Reference
{
    // One row of the mirror. Nodes are keyed by the number that is also the row's caption in the
    // model, which is how captionOf leads from a model row back to its node.
    struct Node
    {
        int parent = 0; // 0: top level
        std::vector<int> kids;
        bool expanded = false;
        bool hidden = false;
        int picture = 0;
    };
    // Node 0 stands for the invisible parent of the top-level rows. It has no entry in ids, so
    // code that looks up a handle must skip it.
    std::map<int, Node> nodes { { 0, Node {} } };
    std::map<int, TreeListRowId> ids;
    std::set<int> hiddenPictures;

    // Walks depth first: out gets each row below n in list order, vis just those on screen. A row
    // is on screen if the chain above it is open and neither its own flag nor its picture hides
    // it. For a collapsed row with two children, out grows by three and vis by one. Callers that
    // don't need visible lines may pass null for vis.
    void preorder(int n, std::vector<int> &out, std::vector<int> *vis, bool open) const
    {
        for (int k : nodes.at(n).kids) {
            const Node &c = nodes.at(k);
            out.push_back(k);
            const bool shown = open && !c.hidden && !hiddenPictures.count(c.picture);
            if (shown && vis)
                vis->push_back(k);
            // Passing shown rather than open makes a hidden row hide its whole subtree, even when
            // that row is expanded.
            preorder(k, out, vis, shown && c.expanded);
        }
    }
    // Drops a subtree, children first. The loop runs over n's own kids while deeper entries leave
    // the map; that works because erasing from a std::map keeps references to its other elements
    // valid. The parent's kids list is not touched, so the caller must unlink n itself.
    void erase(int n)
    {
        for (int k : nodes.at(n).kids)
            erase(k);
        nodes.erase(n);
        ids.erase(n);
    }
    // Climbs from n towards the top and stops at node 0. A row counts as inside its own subtree.
    bool inSubtree(int n, int root) const
    {
        for (; n != 0; n = nodes.at(n).parent) {
            if (n == root)
                return true;
        }
        return false;
    }
};

int captionOf(const TreeListModel &m, TreeListRowId row)
{
    return m.caption(row).toInt();
}

// The ASSERT macros return from this helper alone, not from the test that called it. The caller
// has to look at HasFatalFailure to stop.
void expectSame(const TreeListModel &m, const Reference &ref)
{
    // An empty string means the model found its own links and counts consistent. This goes first
    // because the comparisons below rely on those links.
    ASSERT_EQ(m.checkInvariants(), QString());
    std::vector<int> order, vis;
    // Node 0 counts as open, so top-level rows are visible unless they are hidden themselves.
    ref.preorder(0, order, &vis, true);
    ASSERT_EQ(m.rowCount(), int(order.size()));
    for (size_t i = 0; i < order.size(); ++i)
        ASSERT_EQ(captionOf(m, m.rowAt(int(i))), order[i]) << "list index " << i;
    ASSERT_EQ(m.visibleCount(), int(vis.size()));
    for (size_t i = 0; i < vis.size(); ++i)
        ASSERT_EQ(captionOf(m, m.visibleRowAt(int(i))), vis[i]) << "line " << i;
    for (const auto &[n, node] : ref.nodes) {
        if (n == 0)
            continue;
        const TreeListRowId id = ref.ids.at(n);
        ASSERT_EQ(m.childCount(id), int(node.kids.size()));
        for (size_t k = 0; k < node.kids.size(); ++k) {
            ASSERT_EQ(captionOf(m, m.child(id, int(k))), node.kids[k]);
            ASSERT_EQ(m.rowNumber(m.child(id, int(k))), int(k));
        }
        // One position past the last child must give the null handle instead of a neighbouring
        // row.
        ASSERT_EQ(m.child(id, int(node.kids.size())), TreeListRowId(0));
        ASSERT_EQ(node.parent == 0 ? TreeListRowId(0) : ref.ids.at(node.parent), m.parentRow(id));
    }
}

} // namespace

// Mixed adds, removals, moves, sorts, expands and filters keep every index,
// link, count and visible line right.
TEST(TreeListModel, MixedOperationsKeepInvariants)
{
    TreeListModel m;
    Reference ref;
    std::mt19937 rng(12345);
    int next = 1;
    // Picks a random node, with 0 among the choices when a top-level position is allowed. The
    // modulo needs a non-empty list, which the size check in the loop below ensures for calls that
    // leave 0 out.
    auto any = [&](bool allowTop) {
        std::vector<int> all;
        for (const auto &[n, node] : ref.nodes) {
            if (n != 0 || allowTop)
                all.push_back(n);
        }
        return all[rng() % all.size()];
    };
    for (int step = 0; step < 3000; ++step) {
        const int op = int(rng() % 100);
        // Node 0 counts in the size, so fewer than 3 means fewer than two rows. The other branches
        // therefore find at least two rows to choose from.
        if (op < 45 || ref.nodes.size() < 3) {
            // Append a child (or a top-level row).
            const int parent = any(true);
            // Numbers are not reused after a removal, so a caption names one row for the whole run
            // and a stale row can't pass for a new one.
            const int n = next++;
            const TreeListRowId id = parent == 0 ? m.addRow(n) : m.addChild(ref.ids[parent], n);
            ASSERT_EQ(id, m.lastAdded());
            ASSERT_EQ(m.rowAt(TreeListModel::LastAdded), id);
            ref.nodes[n].parent = parent;
            ref.nodes[parent].kids.push_back(n);
            ref.ids[n] = id;
        } else if (op < 55) {
            // Insert before a sibling.
            const int anchor = any(false);
            const int n = next++;
            const int parent = ref.nodes[anchor].parent;
            // The new row becomes a sibling directly in front of the anchor, so it shares the
            // anchor's parent and the mirror inserts it into that same kids list.
            const TreeListRowId id = m.addRow(n, ref.ids[anchor], TreeListModel::Previous);
            auto &kids = ref.nodes[parent].kids;
            kids.insert(std::find(kids.begin(), kids.end(), anchor), n);
            ref.nodes[n].parent = parent;
            ref.ids[n] = id;
        } else if (op < 70) {
            // Removal by handle and by list index are separate overloads and must have the same
            // effect, so a coin toss picks one.
            const int victim = any(false);
            if (rng() % 2)
                m.removeRow(ref.ids[victim]);
            else
                m.removeRow(m.listIndex(ref.ids[victim]));
            // Unlink the victim before erasing it: its parent is read from its own node, and
            // operator[] on an erased key would quietly create a fresh node under parent 0.
            auto &kids = ref.nodes[ref.nodes[victim].parent].kids;
            kids.erase(std::find(kids.begin(), kids.end(), victim));
            ref.erase(victim);
        } else if (op < 76) {
            const int row = any(false);
            const int anchor = any(false);
            const bool ok
                = m.moveRow(m.listIndex(ref.ids[row]), m.listIndex(ref.ids[anchor]), TreeListModel::Previous);
            // A row can't be moved in front of itself or of a row in its own subtree. With row 5
            // holding child 8, moving 5 before 8 would make 5 its own descendant, so the model
            // must return false and the mirror stays as it is.
            ASSERT_EQ(ok, row != anchor && !ref.inSubtree(anchor, row));
            if (ok) {
                // Take the row out before looking for the anchor's place. Both lists may be the
                // same vector, and an iterator found earlier would be invalid after the erase.
                auto &from = ref.nodes[ref.nodes[row].parent].kids;
                from.erase(std::find(from.begin(), from.end(), row));
                const int parent = ref.nodes[anchor].parent;
                auto &to = ref.nodes[parent].kids;
                to.insert(std::find(to.begin(), to.end(), anchor), row);
                ref.nodes[row].parent = parent;
            }
        } else if (op < 88) {
            const int row = any(false);
            // Expands twice as often as it collapses, so that deeper rows get to be visible.
            const bool on = rng() % 3 != 0;
            m.setExpanded(ref.ids[row], on);
            ref.nodes[row].expanded = on;
        } else if (op < 92) {
            const int row = any(false);
            // Pictures are drawn from 90 to 92, the same three values the hiding step below uses.
            // Rows that never got a picture keep 0 in the mirror and so are not affected by
            // picture hiding.
            const int pic = int(rng() % 3) + 90;
            m.setPicture(ref.ids[row], pic);
            ref.nodes[row].picture = pic;
        } else if (op < 94) {
            const int pic = int(rng() % 3) + 90;
            const bool on = rng() % 2;
            m.setHiddenPicture(pic, on);
            if (on)
                ref.hiddenPictures.insert(pic);
            else
                ref.hiddenPictures.erase(pic);
        } else if (op < 95) {
            const int row = any(false);
            const bool on = rng() % 2;
            m.setHidden(ref.ids[row], on);
            ref.nodes[row].hidden = on;
        } else if (op < 97) {
            // Sort the second level descending by caption as a number.
            m.levelRef(1).sortKeys = { TreeListLevel::SortKey { QString(), 1, TreeListLevel::SortNumber } };
            m.setSortMode(1, TreeListLevel::SortNow);
            // The mirror is sorted just this once, so rows added later are expected to stay where
            // they were put until the next sort. Captions are unique here, so no ties arise and an
            // unstable std::sort is enough.
            for (auto &[n, node] : ref.nodes) {
                if (n != 0 && node.parent == 0)
                    std::sort(node.kids.begin(), node.kids.end(), std::greater<int>());
            }
        } else if (op < 98) {
            m.expandAll();
            // This also sets the flag on node 0, which has no effect because preorder starts there
            // with open given as true.
            for (auto &[n, node] : ref.nodes)
                node.expanded = true;
        } else {
            m.collapseAll();
            for (auto &[n, node] : ref.nodes)
                node.expanded = false;
        }
        // The full comparison reads the whole tree, so it runs on each 50th step and on the last
        // 49, from 2951 on. The steps between check the model's own invariants.
        if (step % 50 == 0 || step > 2950) {
            expectSame(m, ref);
        } else {
            ASSERT_EQ(m.checkInvariants(), QString()) << "step " << step;
        }
        // A failed ASSERT inside expectSame only left that helper; without this check the loop
        // would go on with a model and a mirror that already differ.
        if (HasFatalFailure())
            return;
    }
}

// Removing thousands of rows one at a time, as pruning does, keeps indexes right.
TEST(TreeListModel, RemovingRowsOneByOneKeepsIndexes)
{
    TreeListModel m;
    const TreeListRowId root = m.addRow(u"root"_s);
    std::vector<TreeListRowId> files;
    for (int g = 0; g < 200; ++g) {
        const TreeListRowId group = m.addChild(root, g);
        for (int f = 0; f < 10; ++f)
            files.push_back(m.addChild(group, g * 100 + f));
    }
    // Expanded, so the removals below also have to keep the visible lines right and not just the
    // list indexes.
    m.expandAll();
    std::mt19937 rng(7);
    // Scattered removals make indexes shift in front of, between and behind the remaining rows,
    // which removing from one end would not do.
    std::shuffle(files.begin(), files.end(), rng);
    for (size_t i = 0; i < 1500; ++i) {
        const int index = m.listIndex(files[i]);
        // The root holds index 0 and is never removed, so a file's index is always above it.
        ASSERT_GT(index, 0);
        m.removeRow(index);
        // A handle stays usable for asking after its row is gone: it reports invalid and has no
        // index.
        ASSERT_FALSE(m.isValid(files[i]));
        ASSERT_EQ(m.listIndex(files[i]), -1);
        if (i % 100 == 0) {
            ASSERT_EQ(m.checkInvariants(), QString());
        }
    }
    ASSERT_EQ(m.checkInvariants(), QString());
    // The root and 200 groups stay, and of 2000 files 1500 were removed, which leaves 701 rows.
    EXPECT_EQ(m.rowCount(), 1 + 200 + 500);
}

TEST(TreeListModel, CellsByKeyIgnoreCaseAndKeepTypes)
{
    TreeListModel m;
    const TreeListRowId row = m.addRow(u"caption"_s);
    const QString odd = QString(u"Bilder/\xdc80x\x00e4\x4e2d"_s); // lone surrogate kept
    struct Case
    {
        QString key;
        QVariant value;
    } cases[] = {
        { u"dupname"_s, odd },
        { u"size"_s, 1234567890123.0 },
        { u"anz"_s, 7 },
        { u"Sel"_s, qlonglong(1) << 40 },
        { u"IsRefFile"_s, true },
        { u"path"_s, u"/home/user/Bilder"_s },
        { u"empty"_s, u""_s },
    };
    // LastAdded stands for the row most recently added, here the only one.
    for (const Case &c : cases)
        m.setCellAt(TreeListModel::LastAdded, c.key, c.value);
    for (const Case &c : cases) {
        // Keys are written in mixed case and read back in upper case by handle and in lower case
        // by index, so both paths must fold case.
        const QVariant got = m.cell(row, c.key.toUpper());
        EXPECT_EQ(got.toString(), c.value.toString()) << c.key.toStdString();
        EXPECT_EQ(m.cellAt(0, c.key.toLower()).toString(), c.value.toString());
    }
    EXPECT_EQ(m.cell(row, u"DUPNAME"_s).toString(), odd);
    // Integers come back as 64-bit whatever width was written: the 7 went in as an int.
    EXPECT_EQ(m.cell(row, u"anz"_s).typeId(), QMetaType::LongLong);
    EXPECT_EQ(m.cell(row, u"size"_s).typeId(), QMetaType::Double);
    // A key without a cell reads as an invalid QVariant, as 0 when read as a number.
    EXPECT_FALSE(m.cell(row, u"never"_s).isValid());
    EXPECT_EQ(m.cellNumber(row, m.keyId(u"never"_s)), 0);
    // A whole number held as a double is written out in full, without an exponent or a decimal
    // point.
    EXPECT_EQ(m.cellText(row, m.keyId(u"size"_s)), u"1234567890123"_s);

    // Overwriting with another type and a longer text.
    m.setCell(row, u"ANZ"_s, u"viele"_s);
    m.setCell(row, u"dupname"_s, QString(5000, u'x'));
    EXPECT_EQ(m.cell(row, u"anz"_s).toString(), u"viele"_s);
    EXPECT_EQ(m.cell(row, u"dupname"_s).toString().size(), 5000);
    EXPECT_EQ(m.caption(row).toString(), u"caption"_s);
    // Seven cases and the caption make eight cells. The overwrites above used other spellings of
    // two keys and must not have added cells of their own, nor must the lookups of the unknown
    // key.
    EXPECT_EQ(m.cells(row).size(), std::size(cases) + 1);
    // The spelling that introduced a key is kept as its name, although any spelling finds it.
    EXPECT_EQ(m.keyName(m.findKey(u"SEL"_s)), u"Sel"_s);

    // Typed writes replace any earlier value and type.
    const TreeListModel::KeyId anz = m.keyId(u"Anz"_s);
    m.setCellInt(row, anz, 42);
    EXPECT_EQ(m.cell(row, anz), QVariant(qlonglong(42)));
    m.setCellNumber(row, anz, 2.5);
    EXPECT_EQ(m.cell(row, anz), QVariant(2.5));
    m.setCellText(row, anz, u"\u00e4\xdc81"_s);
    EXPECT_EQ(m.cell(row, anz).toString(), u"\u00e4\xdc81"_s);
    m.setCellText(m.rowAt(-3), m.keyId(u"new"_s), u"x"_s);
    EXPECT_EQ(m.cell(row, u"NEW"_s).toString(), u"x"_s);
}

TEST(TreeListModel, RepeatedTextsAreStoredOnceAndSurviveRewritesAndCompaction)
{
    TreeListModel m;
    const TreeListModel::KeyId path = m.keyId(u"path"_s), rtf = m.keyId(u"RTFpath"_s),
                               name = m.keyId(u"dupname"_s), copy = m.keyId(u"copy"_s);
    std::mt19937 rng(7);
    // Keyed by row and key id, this holds the text each cell should read at the end, whatever was
    // shared, rewritten or moved in between.
    std::map<std::pair<TreeListRowId, int>, QString> expected;
    std::vector<TreeListRowId> rows;
    qsizetype written = 0;
    // The return type is spelled out so that a finished QString comes back; with Qt's string
    // builder enabled, the + alone would yield an expression that refers to its operands.
    const auto folder = [&](int k) -> QString { return u"/home/user/Bilder/Urlaub/"_s + QString::number(k); };
    for (int i = 0; i < 20000; ++i) {
        const TreeListRowId row = m.addRow(QString(u"f"_s + QString::number(i % 50)));
        rows.push_back(row);
        const QString f = folder(int(rng() % 40));
        // The added character lies outside Latin-1, so this text can't be kept one byte per
        // character as the plain folder can.
        const QString wide = f + u"\u4e2d"_s;
        m.setCell(row, path, f);
        m.setCellText(row, rtf, i % 3 ? QStringView(f) : QStringView(wide));
        // The same text as the row's caption, so a text also repeats across different keys.
        m.setCell(row, name, QString(u"f"_s + QString::number(i % 50)));
        expected[{ row, path }] = f;
        expected[{ row, rtf }] = i % 3 ? f : wide;
        expected[{ row, name }] = u"f"_s + QString::number(i % 50);
        if (i % 4 == 0) { // the folder's text taken over: it outlives the folder's rewrites below
            m.setCellTextOf(row, copy, path);
            expected[{ row, copy }] = f;
        }
        // A 27-character folder adds 58, so 20000 rows come to over a million. The distinct texts
        // are at most 40 folders, 40 wide folders and 50 names, which is why a tenth is a generous
        // limit.
        written += 2 * f.size() + 4;
    }
    // Texts the rows repeat take a fraction of their written size.
    EXPECT_LT(m.stringBytes(), size_t(written) / 10);
    // Rewrites (one shared text replaced, the same written again, another
    // type over a text) and removals until the arena is compacted.
    for (int round = 0; round < 12; ++round) {
        for (size_t i = 0; i < rows.size(); i += 2) {
            // The row number in front keeps the texts of one round distinct, and the letter
            // changes from a to l over the rounds, so no text can be shared with another row or
            // with the round before.
            const QString big = QString::number(i) + QString(600 + int(rng() % 5), QChar(u'a' + round));
            m.setCell(rows[i], path, big);
            expected[{ rows[i], path }] = big;
            if (i % 6 == 0) {
                m.setCellInt(rows[i], name, qint64(i));
                expected[{ rows[i], name }] = QString::number(i);
            }
        }
    }
    for (size_t i = 1; i < rows.size(); i += 7) {
        m.removeRow(rows[i]);
        // The copy cell exists just for rows whose index divides by 4; erasing an absent key from
        // the map does nothing.
        for (int k : { int(path), int(rtf), int(name), int(copy) })
            expected.erase({ rows[i], k });
    }
    EXPECT_TRUE(m.checkInvariants().isEmpty());
    // Compacted at least once: the arena holds about what is alive.
    EXPECT_LT(m.stringBytes(), size_t(rows.size()) * 700);
    // The copy cells still expect the first folder here, though the path they were taken from has
    // been rewritten twelve times in the even rows.
    for (const auto &[at, text] : expected)
        ASSERT_EQ(m.cell(at.first, TreeListModel::KeyId(at.second)).toString(), text);
}

TEST(TreeListModel, CellsTakenOverOrAddedToReadAsTheirSingleWrites)
{
    TreeListModel m;
    const TreeListModel::KeyId n = m.keyId(u"n"_s), t = m.keyId(u"t"_s), to = m.keyId(u"to"_s);
    struct Case
    {
        QVariant before; // the cell's value first; invalid: no cell
        double amount;
        double sum; // after addToCellNumber
        QString taken; // the text setCellTextOf gives another cell
    } cases[] = {
        { QVariant(), 2.5, 2.5, QString() },
        { QVariant(qlonglong(40)), 2, 42, u"40"_s },
        { QVariant(1.25), -0.25, 1, u"1.25"_s },
        { QVariant(u"12"_s), 1, 13, u"12"_s },
        { QVariant(u""_s), 3, 3, QString() },
        { QVariant(true), 1, 0, u"True"_s },
    };
    // The same starting value goes into two cells: t is the source for the text copy and n
    // receives the addition, so neither step affects the other.
    for (const Case &c : cases) {
        const TreeListRowId row = m.addRow(u"r"_s);
        if (c.before.isValid()) {
            m.setCell(row, t, c.before);
            m.setCell(row, n, c.before);
        }
        m.setCellTextOf(row, to, t);
        // Numbers and booleans are taken over as the text they display, so 1.25 becomes "1.25" and
        // true becomes "True". A missing source gives an empty text.
        EXPECT_EQ(m.cellText(row, to), c.taken) << c.before.toString().toStdString();
        // The target holds a text even where the source has no cell.
        EXPECT_EQ(m.cell(row, to).typeId(), QMetaType::QString);
        m.addToCellNumber(row, n, c.amount);
        // The old value is read as a number first: the text "12" plus 1 gives 13, and an empty
        // text or a missing cell counts as 0. True counts as -1, so adding 1 gives 0.
        EXPECT_EQ(m.cellNumber(row, n), c.sum) << c.before.toString().toStdString();
        // The result is stored as a double even where an integer was there before.
        EXPECT_EQ(m.cell(row, n).typeId(), QMetaType::Double);
    }
    // A text taken over costs no second copy and keeps its value when the
    // source is rewritten; a cell onto itself stays.
    const TreeListRowId row = m.addRow(u"a caption long enough to count"_s);
    const size_t bytes = m.stringBytes();
    m.setCellTextOf(row, to, TreeListModel::CaptionKey);
    // The size is unchanged because both cells refer to the same stored text.
    EXPECT_EQ(m.stringBytes(), bytes);
    // Source and target are the same cell, so the call must not release the text before it has
    // been taken over.
    m.setCellTextOf(row, TreeListModel::CaptionKey, TreeListModel::CaptionKey);
    m.setCaption(row, u"another"_s);
    EXPECT_EQ(m.cellText(row, to), u"a caption long enough to count"_s);
    EXPECT_EQ(m.captionText(row), u"another"_s);
    EXPECT_EQ(m.checkInvariants(), QString());
}

TEST(TreeListModel, RowNavigationCurrentAndLastAdded)
{
    TreeListModel m;
    const TreeListRowId root = m.addRow(u"root"_s);
    // Index 0 is the root, and Child places the new row beneath it, after the children already
    // there.
    const TreeListRowId g1 = m.addRow(u"g1"_s, 0, TreeListModel::Child);
    const TreeListRowId g2 = m.addRow(u"g2"_s, 0, TreeListModel::Child);
    m.setCellAt(TreeListModel::LastAdded, u"anz"_s, 0);
    // This child goes into g1 although g2 already follows, so g2 moves down in the list; LastAdded
    // now means f1, not the row lowest in the list.
    const TreeListRowId f1 = m.addChild(g1, u"f1"_s);
    m.setCellAt(TreeListModel::LastAdded, u"size"_s, 10);
    const TreeListRowId f2 = m.addChild(g1, u"f2"_s);

    EXPECT_EQ(m.cell(g2, u"anz"_s).toInt(), 0);
    EXPECT_EQ(m.cell(f1, u"size"_s).toInt(), 10);
    EXPECT_EQ(m.level(root), 0);
    EXPECT_EQ(m.level(g1), 1);
    EXPECT_EQ(m.level(f2), 2);
    EXPECT_EQ(m.rowNumber(g2), 1);
    EXPECT_EQ(m.child(root, 1), g2);
    EXPECT_EQ(m.nextSibling(g1), g2);
    EXPECT_EQ(m.nextSibling(g2), 0u);
    EXPECT_EQ(m.previousSibling(f2), f1);
    EXPECT_EQ(m.previousSibling(f1), 0u);
    EXPECT_EQ(m.listIndex(g2), 4); // root, g1, f1, f2, g2
    EXPECT_EQ(m.rowCount(), 5);

    // Index 2 is f1, a row inside g1, so removing g1 takes the current row away with it. The index
    // must become -1 rather than slide to the row that moves up.
    m.setCurrentIndex(2);
    EXPECT_EQ(m.currentIndex(), 2);
    m.removeRow(g1); // with its files
    EXPECT_EQ(m.currentIndex(), -1);
    EXPECT_EQ(m.rowCount(), 2);
    // The row added last was f2, which went with g1. Asking for it must give the null handle, not
    // some row still there.
    EXPECT_EQ(m.rowAt(-3), 0u) << "the row added last is gone";
    EXPECT_FALSE(m.isValid(f1));
    const TreeListRowId g3 = m.addChild(root, u"g3"_s);
    EXPECT_NE(g3, g1) << "handles are never reused";
    EXPECT_EQ(m.rowAt(TreeListModel::LastAdded), g3);

    // Cell colours and display texts go with their row, whatever the column.
    m.setCellColours(g3, 7, 0x0000ff, 0x00ff00);
    // Display positions count the header as row 0, hence the 1 added to the list index.
    m.setDisplayTextAt(m.listIndex(g3) + 1, 9, u"1 KB"_s);
    EXPECT_EQ(m.cellBackColour(g3, 7), 0x0000ff);
    m.removeRow(g3);
    // The colours and the display text of g3 must be dropped on removal, or they would show up on
    // this new row.
    const TreeListRowId g4 = m.addChild(root, u"g4"_s); // takes the freed slot
    EXPECT_EQ(m.cellBackColour(g4, 7), NoColour);
    EXPECT_FALSE(m.hasDisplayTextAt(m.listIndex(g4) + 1, 9));

    m.clear();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_FALSE(m.isValid(root));
}

TEST(TreeListModel, HighlightedRowsComeInListOrder)
{
    TreeListModel m;
    const TreeListRowId root = m.addRow(u"r"_s);
    for (int i = 0; i < 6; ++i)
        m.addChild(root, i);
    // Set out of order on purpose: highlightedAt must give them sorted by list index, not in the
    // order they were set.
    for (int index : { 5, 2, 4 })
        m.setHighlighted(index, true);
    m.setHighlighted(4, true); // twice counts once
    ASSERT_EQ(m.highlightedCount(), 3);
    EXPECT_EQ(m.highlightedAt(0), 2);
    EXPECT_EQ(m.highlightedAt(1), 4);
    EXPECT_EQ(m.highlightedAt(2), 5);
    // Row 1 is not highlighted, but its removal moves the rows behind it up, so the highlight at 2
    // is found at 1 afterwards.
    m.removeRow(1);
    EXPECT_EQ(m.highlightedAt(0), 1);
    // Index -1 addresses the highlights as a whole and clears them in one call.
    m.setHighlighted(-1, false);
    EXPECT_EQ(m.highlightedCount(), 0);
    EXPECT_EQ(m.highlightedAt(0), -1);
}

TEST(TreeListModel, LevelSortByNumberTextAndDefault)
{
    TreeListModel m;
    const TreeListRowId root = m.addRow(u"root"_s);
    struct G
    {
        const char16_t *caption;
        QVariant size;
    } groups[] = { { u"b", 30.0 }, { u"A", 5 }, { u"c", 1000.0 }, { u"a2", 5 } };
    for (const G &g : groups) {
        const TreeListRowId row = m.addChild(root, QString::fromUtf16(g.caption));
        m.setCell(row, u"sizeG"_s, g.size);
        // The child gives each group a subtree that has to travel with it when the groups are
        // sorted.
        m.addChild(row, u"f"_s);
    }
    auto captions = [&] {
        QStringList out;
        for (int k = 0; k < m.childCount(root); ++k)
            out << m.captionText(m.child(root, k));
        return out.join(u',');
    };
    struct Case
    {
        QString key;
        int order;
        int kind;
        QString expected;
    } cases[] = {
        { u"SIZEG"_s, 1, TreeListLevel::SortNumber, u"c,b,A,a2"_s }, // ties keep their order
        { u"sizeg"_s, 0, TreeListLevel::SortNumber, u"A,a2,b,c"_s },
        { QString(), 0, TreeListLevel::SortText, u"A,a2,b,c"_s },
        { QString(), 1, TreeListLevel::SortText, u"c,b,a2,A"_s },
        { u"sizeG"_s, 0, TreeListLevel::SortDefault, u"a2,A,b,c"_s }, // numbers, stable from before
    };
    // The cases share one model, so each sort starts from the order the one before it left. That
    // matters for ties: the fourth case ends with a2 before A, and the fifth keeps them so because
    // both have size 5.
    for (const Case &c : cases) {
        TreeListLevel &level = m.levelRef(1);
        // The keys are changed while the level is in its defining mode; SortNow then carries out
        // the sort and SortDone ends it.
        level.sortMode = TreeListLevel::SortDefining;
        level.sortKeys = { TreeListLevel::SortKey { c.key, c.order, c.kind } };
        m.setSortMode(1, TreeListLevel::SortNow);
        m.setSortMode(1, TreeListLevel::SortDone);
        EXPECT_EQ(captions(), c.expected) << c.key.toStdString() << c.order << c.kind;
        ASSERT_EQ(m.checkInvariants(), QString());
    }
    m.sortAll(QString(), 0);
    EXPECT_EQ(captions(), u"A,a2,b,c"_s);
    m.setColumnCount(2);
    m.columnRef(0).tree = true;
    m.columnRef(1).key = u"sizeG"_s;
    m.sortByColumn(1, 1); // by text: "5" < "30" < "1000" descending
    // Compared as text, "1000" comes before "30" and "30" before "5", so descending gives 5, 5,
    // 30, 1000. A and a2 tie and keep the order they had.
    EXPECT_EQ(captions(), u"A,a2,b,c"_s);
    // The tree column has no key of its own and sorts by the caption.
    m.sortByColumn(0, 1);
    EXPECT_EQ(captions(), u"c,b,a2,A"_s);
}

namespace {

// The children of every parent in the order a full stable sort of their
// keys gives, read through the public cell accessors.
std::vector<TreeListRowId> fullySorted(
    const TreeListModel &m, TreeListRowId parent, const QVector<TreeListLevel::SortKey> &keys)
{
    // The sort keys of one child, read once before sorting, with one entry per key in each of the
    // three vectors so that index i means the same key throughout.
    struct Item
    {
        TreeListRowId row;
        std::vector<double> numbers;
        std::vector<QString> texts;
        std::vector<bool> numeric;
    };
    std::vector<Item> items;
    for (int k = 0; k < m.childCount(parent); ++k) {
        Item item { m.child(parent, k), {}, {}, {} };
        for (const TreeListLevel::SortKey &key : keys) {
            const QVariant value = m.cell(item.row, key.key);
            const int type = value.typeId();
            // A plain int needs no mention, as integer cells read back as LongLong.
            const bool numberCell
                = type == QMetaType::Bool || type == QMetaType::LongLong || type == QMetaType::Double;
            // SortNumber reads each cell as a number, SortText none, and SortDefault goes by the
            // type of the cell itself, so two rows may disagree under the same key.
            const bool numeric = key.kind == TreeListLevel::SortNumber
                || (key.kind == TreeListLevel::SortDefault && numberCell);
            const TreeListModel::KeyId id
                = key.key.isEmpty() ? TreeListModel::CaptionKey : m.findKey(key.key);
            item.numeric.push_back(numeric);
            // A missing cell counts as 0 under SortNumber and as an empty text otherwise. The
            // validity check comes first, so the id found for an unknown key is never used for
            // reading.
            item.numbers.push_back(numeric && value.isValid() ? m.cellNumber(item.row, id) : 0);
            item.texts.push_back(!numeric && value.isValid() ? m.cellText(item.row, id) : QString());
        }
        items.push_back(std::move(item));
    }
    std::stable_sort(items.begin(), items.end(), [&](const Item &a, const Item &b) {
        for (size_t i = 0; i < size_t(keys.size()); ++i) {
            int cmp;
            // The first key that differs decides. Under SortDefault a number comes before a text,
            // whatever their values: 3 goes ahead of "1", and behind it when the order is
            // descending.
            if (a.numeric[i] && b.numeric[i])
                cmp = a.numbers[i] < b.numbers[i] ? -1 : (a.numbers[i] > b.numbers[i] ? 1 : 0);
            else if (a.numeric[i] != b.numeric[i])
                cmp = a.numeric[i] ? -1 : 1;
            else
                cmp = a.texts[i].compare(b.texts[i], Qt::CaseInsensitive);
            // Descending turns the comparison around rather than the finished list, so rows that
            // tie keep their earlier order in both directions.
            if (cmp != 0)
                return keys[qsizetype(i)].order == 1 ? cmp > 0 : cmp < 0;
        }
        return false;
    });
    std::vector<TreeListRowId> out;
    for (const Item &item : items)
        out.push_back(item.row);
    return out;
}

// Copies the order of the children, so that it can still be compared after a sort has rearranged
// them.
std::vector<TreeListRowId> childrenOf(const TreeListModel &m, TreeListRowId parent)
{
    std::vector<TreeListRowId> out;
    for (int k = 0; k < m.childCount(parent); ++k)
        out.push_back(m.child(parent, k));
    return out;
}

} // namespace

TEST(TreeListModel, LevelSortGivesTheOrderOfAFullStableSort)
{
    // Groups of 0 to 40 children (small ones and ones past the small-group
    // path), captions that tie but for case, numbers that tie, cells of
    // mixed types or missing, removed children, groups already in order.
    std::mt19937 rng(11);
    // Kept Latin-1, packed (digits), or wide; case folding beyond Latin-1
    // (the micro sign folds to a Greek letter, above y with diaeresis).
    const char16_t *captions[]
        = { u"a", u"A", u"b", u"B", u"ab", u"Ab", u"", u"z", u"10", u"9", u"\u00b5", u"\u00ff", u"\u03bcx",
              u"\u039c", u"\u00c9t\u00e9", u"\u00e9T\u00c9", u"12.05.2026 10:00", u"\u4e2d\u6587" };
    const auto captionCount = uint32_t(std::size(captions));
    TreeListModel m;
    const TreeListRowId root = m.addRow(u"root"_s);
    for (int g = 0; g < 60; ++g) {
        const TreeListRowId group = m.addChild(root, QString::fromUtf16(captions[rng() % captionCount]));
        if (rng() % 4)
            m.setCell(group, u"sizeG"_s, double(rng() % 5) + (rng() % 2 ? 0.5 : 0));
        // Each tenth group gets 17 to 40 children and the others 0 to 5, so both sizes occur,
        // empty groups included.
        const int count = g % 10 == 0 ? 17 + int(rng() % 24) : int(rng() % 6);
        // Groups 3, 10, 17 and so on start in order; group 10 is also one of the large ones.
        const bool ordered = g % 7 == 3;
        for (int f = 0; f < count; ++f) {
            // Padding to two digits keeps text order equal to number order: f02 comes before f10,
            // where f2 would come after it.
            const QString caption = ordered ? u"f%1"_s.arg(f, 2, 10, QChar(u'0'))
                                            : QString::fromUtf16(captions[rng() % captionCount]);
            const TreeListRowId file = m.addChild(group, caption);
            // About one child in five has no cell, one holds a text, one a boolean and two a
            // number, so a single key meets mixed types within a group.
            switch (rng() % 5) {
            case 0:
                break; // no number cell
            case 1:
                m.setCell(file, u"n"_s, u"%1"_s.arg(rng() % 4)); // a number as text
                break;
            case 2:
                m.setCell(file, u"n"_s, bool(rng() % 2));
                break;
            default:
                m.setCell(file, u"n"_s, ordered ? f : int(rng() % 4));
                break;
            }
        }
        // A removal after filling means the sort has to work on a list of children that was
        // changed in the middle.
        if (count > 3 && rng() % 3 == 0)
            m.removeRow(m.child(group, int(rng() % uint32_t(count))));
    }
    ASSERT_EQ(m.checkInvariants(), QString());
    using Key = TreeListLevel::SortKey;
    const QVector<Key> cases[] = {
        { Key { QString(), 0, TreeListLevel::SortText } },
        { Key { QString(), 1, TreeListLevel::SortText } },
        { Key { u"n"_s, 0, TreeListLevel::SortNumber } },
        { Key { u"N"_s, 1, TreeListLevel::SortNumber } },
        { Key { u"n"_s, 0, TreeListLevel::SortDefault } },
        { Key { u"n"_s, 1, TreeListLevel::SortText } },
        { Key { u"n"_s, 1, TreeListLevel::SortDefault }, Key { QString(), 0, TreeListLevel::SortText } },
        { Key { u"n"_s, 0, TreeListLevel::SortNumber }, Key { QString(), 1, TreeListLevel::SortDefault } },
        { Key { u"sizeG"_s, 1, TreeListLevel::SortNumber }, Key { QString(), 0, TreeListLevel::SortText } },
        { Key { u"nosuchkey"_s, 0, TreeListLevel::SortDefault } },
    };
    for (const QVector<Key> &keys : cases) {
        for (const int level : { 1, 2 }) {
            // Level 1 is one list, the groups beneath the root; level 2 is one list per group,
            // each sorted by itself.
            const std::vector<TreeListRowId> parents
                = level == 1 ? std::vector<TreeListRowId> { root } : childrenOf(m, root);
            std::vector<std::vector<TreeListRowId>> expected;
            // The expected order must be taken before the sort, because ties are resolved by the
            // order the rows have at this moment.
            for (const TreeListRowId p : parents)
                expected.push_back(fullySorted(m, p, keys));
            m.levelRef(level).sortKeys = keys;
            m.sortLevel(level);
            for (size_t i = 0; i < parents.size(); ++i)
                EXPECT_EQ(childrenOf(m, parents[i]), expected[i])
                    << keys.size() << " keys from " << keys[0].key.toStdString() << " order " << keys[0].order
                    << " kind " << keys[0].kind << " level " << level << " parent " << i;
            ASSERT_EQ(m.checkInvariants(), QString());
        }
    }
    // A second sort by the same keys changes nothing.
    const std::vector<TreeListRowId> groups = childrenOf(m, root);
    // The level still holds the keys of the last case, whose key no row has. All groups tie, so a
    // sort that isn't stable would show here.
    m.sortLevel(1);
    EXPECT_EQ(childrenOf(m, root), groups);
}

TEST(TreeListModel, FindInRangeByCaptionOrCell)
{
    TreeListModel m;
    const TreeListRowId root = m.addRow(u"root"_s);
    for (int g = 0; g < 3; ++g) {
        const TreeListRowId group = m.addChild(root, u"g%1"_s.arg(g));
        for (int f = 0; f < 3; ++f) {
            const TreeListRowId file = m.addChild(group, u"f%1"_s.arg(f));
            m.setCell(file, u"path"_s, u"/d%1"_s.arg(g));
        }
    }
    // Rows: 0 root, 1 g0, 2-4 files, 5 g1, 6-8, 9 g2, 10-12.
    struct Case
    {
        // The search includes the row at from, as the case starting at 11 and finding 11 shows. A
        // to of -1 means up to the last row, and one beyond the end is accepted.
        int from, to;
        // An empty key searches the captions. Keys match in any case even when the text is
        // compared case-sensitively, so "PATH" finds the cells written as "path".
        QString key, text;
        Qt::CaseSensitivity cs;
        int expected;
    } cases[] = {
        { 0, -1, QString(), u"g1"_s, Qt::CaseSensitive, 5 },
        { 0, -1, QString(), u"G1"_s, Qt::CaseSensitive, -1 },
        { 0, -1, QString(), u"G1"_s, Qt::CaseInsensitive, 5 },
        { 3, -1, QString(), u"f0"_s, Qt::CaseSensitive, 6 },
        { 0, -1, u"PATH"_s, u"/d2"_s, Qt::CaseSensitive, 10 },
        { 0, 9, u"path"_s, u"/d2"_s, Qt::CaseSensitive, -1 },
        { 11, 100, u"path"_s, u"/d2"_s, Qt::CaseSensitive, 11 },
        { 0, -1, u"nokey"_s, u"x"_s, Qt::CaseSensitive, -1 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(m.find(c.from, c.to, c.key, c.text, c.cs), c.expected) << c.text.toStdString();
}

TEST(TreeListModel, DisplayTextUsesColumnAndLevelFormats)
{
    // The default locale applies to the whole process and decides the grouping character. The C
    // locale gives the commas expected below; the last line of the test puts the system locale
    // back.
    QLocale::setDefault(QLocale::c());
    TreeListModel m;
    m.setColumnCount(3);
    m.columnRef(0).tree = true;
    m.columnRef(0).caption = u"Gruppe"_s;
    m.columnRef(1).key = u"anz"_s;
    // Semicolons divide the format into sections. The first one formats positive numbers with
    // grouping; the section for zero is left empty.
    m.columnRef(1).style.numberFormat = u"*###,###,##0*;;;"_s;
    m.columnRef(2).key = u"RTFpath"_s;
    // The tree column shows the caption, and a caption that is a number takes the format of its
    // level. The root is on level 0, which has no such format here.
    m.levelRef(1).style.numberFormat = u"*###,###,##0*;;;"_s;
    const TreeListRowId root = m.addRow(u"Suchergebnis"_s);
    const TreeListRowId group = m.addChild(root, 1234567.0);
    m.setCell(group, u"ANZ"_s, 0);
    m.setCell(root, u"anz"_s, 12345);
    m.setCell(group, u"rtfpath"_s, u"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 B\\u252?ro\\par}"_s);
    // Row 0 is the column header, so list index 0 is displayed as row 1.
    EXPECT_EQ(m.displayTextAt(0, 0), u"Gruppe"_s);
    EXPECT_EQ(m.displayTextAt(1, 0), u"Suchergebnis"_s);
    EXPECT_EQ(m.displayTextAt(2, 0), u"1,234,567"_s);
    EXPECT_EQ(m.displayTextAt(1, 1), u"12,345"_s);
    EXPECT_EQ(m.displayTextAt(2, 1), QString()) << "an empty zero section shows nothing";
    EXPECT_EQ(m.displayTextAt(2, 2), u"B\u00fcro"_s);
    // A text set for one cell takes the place of the formatted value, here a zero that showed
    // nothing.
    m.setDisplayTextAt(2, 1, u"3 KB"_s);
    EXPECT_EQ(m.displayTextAt(2, 1), u"3 KB"_s);
    EXPECT_TRUE(m.hasDisplayTextAt(2, 1));
    QLocale::setDefault(QLocale::system());
}

// With redraw off nothing but one reset reaches the view.
TEST(TreeListModel, RedrawOffBatchesIntoOneReset)
{
    TreeListModel m;
    QSignalSpy inserted(&m, &TreeListModel::visibleRowsAboutToBeInserted);
    QSignalSpy reset(&m, &TreeListModel::layoutReset);
    const TreeListRowId root = m.addRow(u"root"_s);
    // Redraw is on at this point, so the first row is announced straight away. The count must then
    // stay at 1 through the whole batch.
    EXPECT_EQ(inserted.count(), 1);
    m.setRedraw(false);
    for (int i = 0; i < 10; ++i)
        m.addChild(root, i);
    m.setExpanded(root, true);
    m.removeRow(1);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    m.setRedraw(true);
    EXPECT_EQ(reset.count(), 1);
    // The root is expanded and one of its ten children was removed, so the root and nine children
    // are visible.
    EXPECT_EQ(m.visibleCount(), 10);

    // Expanding with redraw on announces just the new lines below the row.
    const TreeListRowId g = m.rowAt(1);
    m.addChild(g, u"a"_s);
    m.addChild(g, u"b"_s);
    // The children were added beneath a collapsed row; clearing leaves just the signals that the
    // expanding causes.
    inserted.clear();
    m.setExpanded(g, true);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(0).toInt(), 2);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 3);
}

// A display rule shows a text made from a number cell on the rows of its
// levels, follows the cell and the column, gives way to a text set for one
// cell, and reaches the view as one change.
TEST(TreeListModel, DisplayRulesMakeTextsFromTheRowsNumbers)
{
    TreeListModel m;
    m.setColumnCount(4);
    // None of the columns has the key "size", so the texts below can come only from the rule, not
    // from a column showing that cell.
    for (int c = 0; c < 4; ++c)
        m.columnRef(c).key = u"T"_s + QString::number(c);
    const TreeListModel::KeyId size = m.keyId(u"size");
    const TreeListRowId root = m.addRow(u"root"_s);
    const TreeListRowId group = m.addChild(root, u"g"_s);
    const TreeListRowId file = m.addChild(group, u"f"_s);
    const TreeListRowId bare = m.addChild(group, u"no size"_s);
    m.setCellInt(root, size, 3072);
    m.setCellInt(group, size, 2048);
    m.setCellNumber(file, size, 1536);
    QSignalSpy changed(&m, &TreeListModel::allRowsChanged);
    QSignalSpy row(&m, &TreeListModel::rowChanged);
    // The last argument is a set of levels, one bit each. ~1u leaves out bit 0, so the rule
    // applies below the top level.
    m.setDisplayRule(
        2, size, [](double v) { return QString::number(v / 1024, 'f', 2); }, ~1u);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(row.count(), 0);

    struct Case
    {
        TreeListRowId row;
        QString text;
        bool has;
    };
    const Case cases[] = {
        { root, QString(), false }, // level 0 is not in the rule
        { group, u"2.00"_s, true }, { file, u"1.50"_s, true },
        { bare, u"0.00"_s, true }, // no cell reads as 0, as a pass over every row wrote
    };
    for (const Case &c : cases) {
        EXPECT_EQ(m.displayText(c.row, 2), c.text) << m.captionText(c.row).toStdString();
        EXPECT_EQ(m.hasDisplayTextAt(m.listIndex(c.row) + 1, 2), c.has) << m.captionText(c.row).toStdString();
    }
    // The count includes texts made by the rule: group, file and bare, but not the root.
    EXPECT_EQ(m.displayTextCount(), 3);

    // The text is made from the current cell value, so it follows a write without the rule being
    // set again: 4096 / 1024 gives 4.00.
    m.setCellNumber(file, size, 4096);
    EXPECT_EQ(m.displayText(file, 2), u"4.00"_s);
    m.setDisplayText(group, 2, u"set"_s);
    EXPECT_EQ(m.displayText(group, 2), u"set"_s);
    // The group already counted through the rule, so a text set on top of it doesn't count twice.
    EXPECT_EQ(m.displayTextCount(), 3);

    // The rule and the set text belong to the column and travel with it from position 2 to 0. The
    // column that moved into position 2 has neither.
    m.moveColumn(2, 0);
    EXPECT_EQ(m.displayText(file, 0), u"4.00"_s);
    EXPECT_EQ(m.displayText(group, 0), u"set"_s);
    EXPECT_EQ(m.displayText(file, 2), QString());

    // Clears both kinds for the column: the text set on the group and the rule behind the others.
    // If the rule stayed, file would show its number again.
    m.clearDisplayTexts(0);
    EXPECT_FALSE(m.hasDisplayTextAt(m.listIndex(file) + 1, 0));
    EXPECT_FALSE(m.hasDisplayTextAt(m.listIndex(group) + 1, 0));
    EXPECT_EQ(m.displayTextCount(), 0);
}

// Cells written to rows in turn (each row's block moves as it grows), a row
// with thousands of cells, and removals large enough for the cells to be
// moved into fresh pages: every cell left reads what was written.
// A row filled while its notes are held changes on screen once, at the end
// of the hold, with the cells its single writes would give it; other rows
// are told at once.
TEST(TreeListModel, HeldRowNotesAreToldOnceAtTheEnd)
{
    struct Case
    {
        const char *name;
        int writes; // to the held row
        bool removeHeld;
        int otherWrites;
        int heldLine; // the line told at the end, -1 for none
    };
    const Case cases[] = {
        { "many writes", 5, false, 0, 2 },
        { "no write", 0, false, 0, -1 },
        { "others told at once", 3, false, 2, 2 },
        { "removed while held", 2, true, 0, -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The model plain gets the same writes without a hold, so its cells show what the held row
        // should contain.
        TreeListModel m, plain;
        for (TreeListModel *g : { &m, &plain }) {
            const TreeListRowId root = g->addRow(u"root"_s);
            const TreeListRowId group = g->addChild(root, u"group"_s);
            g->addChild(group, u"file"_s);
            g->addChild(group, u"other"_s);
            g->expandAll();
        }
        const TreeListRowId held = m.rowAt(2), other = m.rowAt(3);
        const TreeListModel::KeyId size = m.keyId(u"size"), path = m.keyId(u"path");
        QSignalSpy lines(&m, &TreeListModel::rowChanged);
        {
            // The hold lasts until the end of this block, and its destructor sends the one
            // outstanding note. The block's braces therefore decide when the view is told.
            const TreeListModel::RowNotesHeld hold(m, held);
            for (int i = 0; i < c.writes; ++i) {
                m.setCellInt(held, size, i);
                m.setCellText(held, path, QString::number(i));
                plain.setCellInt(plain.rowAt(2), size, i);
                plain.setCellText(plain.rowAt(2), path, QString::number(i));
            }
            for (int i = 0; i < c.otherWrites; ++i)
                m.setCellInt(other, size, i);
            // Still inside the hold: the writes to the held row have not been told yet, those to
            // the other row have.
            ASSERT_EQ(lines.count(), c.otherWrites);
            // Removed while the hold still refers to it. When the hold ends there is no line left
            // to tell about.
            if (c.removeHeld)
                m.removeRow(held);
        }
        QList<int> told;
        for (const QList<QVariant> &signal : lines)
            told << signal.at(0).toInt();
        // Parentheses give otherWrites copies of the value 3, the line of the other row; braces
        // would make a list of two numbers. For the third case the whole expectation is 3, 3, 2,
        // with the held row last.
        QList<int> expected(c.otherWrites, 3);
        if (c.heldLine >= 0)
            expected << c.heldLine;
        EXPECT_EQ(told, expected);
        if (!c.removeHeld) {
            // The comparison needs the row to exist, so it is left out for the case that removed
            // it.
            EXPECT_EQ(m.cells(held), plain.cells(plain.rowAt(2)));
        }
        // Held no more: the next write is told at once.
        lines.clear();
        m.setCellInt(other, size, 99);
        EXPECT_EQ(lines.count(), 1);
    }
}

TEST(TreeListModel, CellsSurviveGrowthRemovalAndCompaction)
{
    TreeListModel m;
    const TreeListRowId root = m.addRow(u"root"_s);
    std::vector<TreeListRowId> rows;
    for (int i = 0; i < 200000; ++i)
        rows.push_back(m.addChild(root, i));
    std::vector<TreeListModel::KeyId> keys;
    for (int k = 0; k < 8; ++k)
        keys.push_back(m.keyId(u"k%1"_s.arg(k)));
    // Column by column: no row is the one written last when it grows.
    for (int k = 0; k < 8; ++k) {
        for (int i = 0; i < int(rows.size()); ++i)
            m.setCellInt(rows[size_t(i)], keys[size_t(k)], qint64(i) * 10 + k);
    }
    const TreeListRowId wide = m.addChild(root, u"wide"_s);
    for (int k = 0; k < 3000; ++k)
        m.setCellInt(wide, m.keyId(u"w%1"_s.arg(k)), k);
    // Keep every tenth row.
    for (int i = 0; i < int(rows.size()); ++i) {
        // 180000 of the 200000 rows go one by one, while the wide row stays with its 3000 cells.
        if (i % 10 != 0)
            m.removeRow(rows[size_t(i)]);
    }
    for (int i = 0; i < int(rows.size()); i += 10) {
        const TreeListRowId row = rows[size_t(i)];
        ASSERT_EQ(m.caption(row).toInt(), i);
        // Eight written cells and the caption.
        ASSERT_EQ(m.cells(row).size(), 9u);
        for (int k = 0; k < 8; ++k)
            ASSERT_EQ(m.cellNumber(row, keys[size_t(k)]), double(qint64(i) * 10 + k)) << i << ' ' << k;
    }
    EXPECT_EQ(m.cells(wide).size(), 3001u);
    EXPECT_EQ(m.cellNumber(wide, m.keyId(u"w2999")), 2999);
    EXPECT_EQ(m.checkInvariants(), QString());
    // New rows after the removals take cells again.
    const TreeListRowId late = m.addChild(root, u"late"_s);
    m.setCell(late, keys[0], u"x"_s);
    EXPECT_EQ(m.cell(late, keys[0]).toString(), u"x"_s);
    m.clear();
    EXPECT_EQ(m.rowCount(), 0);
}

// A cell read as a view gives cellText's units for every way a cell is kept,
// and appends to the scratch only what is not kept as UTF-16.
TEST(TreeListModel, CellTextViewIsTheCellText)
{
    TreeListModel m;
    const TreeListRowId root = m.addRow(u"r"_s);
    const TreeListModel::KeyId key = m.keyId(u"v");
    const QVariant values[] = {
        u"Datei 12 \u00e4.dat"_s, // Latin-1
        u"\u00e4\u4e2d\U0001F600 wide"_s, // UTF-16
        u"1.234.567,89"_s, // packed digits
        u"65024:3547169:25344:1798508938205584016:1798508938205584017"_s, // kept as numbers
        u"q\"uote"_s,
        QString(300, u'x'),
        QVariant::fromValue<qint64>(-1234567890123),
        2.5,
        true,
        QString(),
    };
    // Three marks in front stand for text a caller already holds there. They have to survive the
    // calls, so the model may append but not clear or overwrite.
    std::vector<char16_t> scratch(3, u'#');
    for (const QVariant &value : values) {
        const TreeListRowId row = m.addChild(root);
        m.setCell(row, key, value);
        const size_t before = scratch.size();
        // The view may point into scratch, and the next call can make that vector grow and move.
        // So it is used within this round and not kept.
        const QStringView view = m.cellTextView(row, key, scratch);
        EXPECT_EQ(view.toString(), m.cellText(row, key)) << value.toString().toStdString();
        EXPECT_TRUE(std::equal(scratch.begin(), scratch.begin() + 3, u"###"));
        // At most the length of the text is appended; for a text that is already kept as UTF-16
        // nothing needs to be.
        EXPECT_LE(scratch.size() - before, size_t(view.size()));
    }
    const TreeListRowId empty = m.addChild(root);
    // A row without the cell and a handle whose row is gone both give an empty view.
    EXPECT_TRUE(m.cellTextView(empty, key, scratch).isEmpty());
    m.removeRow(empty);
    EXPECT_TRUE(m.cellTextView(empty, key, scratch).isEmpty());
}
