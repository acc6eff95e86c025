#include "ui/runtime/treelist/treelistmodel.h"
#include "ui/runtime/treelist/treelistrecords.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

struct Fields
{
    int check;
    TreeListColour back, text;
    bool expanded, bold, hidden, highlighted;
};

void expectFields(const TreeListModel &m, TreeListRowId row, const Fields &f, const std::string &what)
{
    EXPECT_EQ(m.checkState(row), f.check) << what;
    EXPECT_EQ(m.backColour(row), f.back) << what;
    EXPECT_EQ(m.textColour(row), f.text) << what;
    EXPECT_EQ(m.isExpanded(row), f.expanded) << what;
    EXPECT_EQ(m.isBold(row), f.bold) << what;
    EXPECT_EQ(m.isHidden(row), f.hidden) << what;
    EXPECT_EQ(m.isHighlighted(m.listIndex(row)), f.highlighted) << what;
}

} // namespace

// Check states, flags and colour pairs set in any order read back as set,
// also through a saved record of the rows.
TEST(TreeListRowFields, CheckFlagsAndColoursReadBackAsSet)
{
    const Fields table[] = {
        { 0, NoColour, NoColour, false, false, false, false }, { 1, 0xffffff, 0, true, false, false, false },
        { 2, 0, 0xffffff, false, true, false, true }, { 2, NoColour, 0x123456, true, true, true, true },
        { 1, 0x123456, NoColour, false, false, true, false }, { 0, 0x7fffffff, -2, true, true, false, true },
        { 1, 0xffffff, 0, false, false, false, true }, // a pair already in use
    };
    TreeListModel m;
    const TreeListRowId root = m.addRow(u"root"_s);
    std::vector<TreeListRowId> rows;
    for (const Fields &f : table) {
        const TreeListRowId row = m.addChild(root, u"r"_s);
        m.addChild(row, u"child"_s); // expand has something to show
        m.setTextColour(row, f.text);
        m.setCheckState(row, f.check);
        m.setExpanded(row, f.expanded);
        m.setBackColour(row, f.back);
        m.setBold(row, f.bold);
        m.setHidden(row, f.hidden);
        rows.push_back(row);
    }
    for (size_t i = 0; i < rows.size(); ++i)
        m.setHighlighted(m.listIndex(rows[i]), table[i].highlighted);
    for (size_t i = 0; i < rows.size(); ++i)
        expectFields(m, rows[i], table[i], "row " + std::to_string(i));

    // Written over: a check state leaves the flags, a flag the check state.
    m.setCheckState(rows[1], 2);
    m.setBold(rows[1], true);
    m.setCheckState(rows[1], 5); // out of range: the nearest state
    EXPECT_EQ(m.checkState(rows[1]), 2);
    EXPECT_TRUE(m.isExpanded(rows[1]));
    EXPECT_TRUE(m.isBold(rows[1]));
    m.setCheckState(rows[1], 1);
    m.setBold(rows[1], false);

    const QByteArray record = TreeListRecords::encode(m, root);
    TreeListModel copy;
    QString error;
    const TreeListRowId top = TreeListRecords::decode(copy, 0, record, &error);
    ASSERT_NE(top, 0u) << error.toStdString();
    for (size_t i = 0; i < rows.size(); ++i) {
        Fields f = table[i];
        f.highlighted = false; // not part of a record
        expectFields(copy, copy.child(top, int(i)), f, "copy " + std::to_string(i));
    }
    EXPECT_EQ(TreeListRecords::encode(copy, top), record);
    EXPECT_TRUE(m.checkInvariants().isEmpty()) << m.checkInvariants().toStdString();
}

// More colour pairs than the palette numbers: every row keeps its own pair,
// through removals, reuse of slots and a clear.
TEST(TreeListRowFields, RowsBeyondThePaletteKeepTheirColours)
{
    TreeListModel m;
    const int n = 70000;
    std::vector<TreeListRowId> rows;
    for (int i = 0; i < n; ++i) {
        const TreeListRowId row = m.addRow(QString());
        m.setBackColour(row, i);
        m.setTextColour(row, n - i);
        rows.push_back(row);
    }
    for (int i = 0; i < n; i += 997) {
        ASSERT_EQ(m.backColour(rows[size_t(i)]), i);
        ASSERT_EQ(m.textColour(rows[size_t(i)]), n - i);
    }
    EXPECT_EQ(m.backColour(rows.back()), n - 1);
    EXPECT_EQ(m.textColour(rows.back()), 1);
    // A removed row's slot goes to a new row: it starts without colours.
    m.removeRow(rows.back());
    const TreeListRowId fresh = m.addRow(QString());
    EXPECT_EQ(m.backColour(fresh), NoColour);
    EXPECT_EQ(m.textColour(fresh), NoColour);
    m.setTextColour(fresh, 77);
    EXPECT_EQ(m.backColour(fresh), NoColour);
    EXPECT_EQ(m.textColour(fresh), 77);
    // A row past the palette written back to a pair in it.
    m.setBackColour(rows[n - 2], 0);
    m.setTextColour(rows[n - 2], n);
    EXPECT_EQ(m.backColour(rows[n - 2]), 0);
    EXPECT_EQ(m.textColour(rows[n - 2]), n);
    EXPECT_EQ(m.backColour(rows[n - 3]), n - 3);
    m.clear();
    const TreeListRowId again = m.addRow(QString());
    EXPECT_EQ(m.backColour(again), NoColour);
    m.setBackColour(again, 5);
    EXPECT_EQ(m.backColour(again), 5);
    EXPECT_EQ(m.textColour(again), NoColour);
    // The pair written last before a clear, written again after another.
    m.clear();
    const TreeListRowId third = m.addRow(QString());
    m.setBackColour(third, 5);
    const TreeListRowId fourth = m.addRow(QString());
    m.setBackColour(fourth, 5);
    m.setTextColour(fourth, 6);
    EXPECT_EQ(m.backColour(third), 5);
    EXPECT_EQ(m.textColour(third), NoColour);
    EXPECT_EQ(m.backColour(fourth), 5);
    EXPECT_EQ(m.textColour(fourth), 6);
    EXPECT_TRUE(m.checkInvariants().isEmpty()) << m.checkInvariants().toStdString();
}
