/*
 * Checks ChunkedVector directly with tiny chunks, then through TreeListModel with thousands of
 * rows. The first test compares element addresses and contents while the array grows; the second
 * removes, adds and clears rows, and asks the model to check its own invariants in between.
 */
#include "ui/runtime/treelist/chunkedvector.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Qt::StringLiterals;

using namespace velmor;

// Sizes around the chunk edges: every element reads back, stays where it
// was put while the array grows, and a cleared array starts afresh.
TEST(ChunkedVector, ElementsStayPutAndReadBackAcrossChunkEdges)
{
    using V = ChunkedVector<std::unique_ptr<std::string>, 2>; // chunks of 4
    // With chunks of 4, these sizes stop just before, at and just after an edge; 33 is eight full
    // chunks and one element more.
    for (size_t n :
        { size_t(0), size_t(1), size_t(3), size_t(4), size_t(5), size_t(8), size_t(9), size_t(33) }) {
        V v;
        std::vector<const std::string *> where;
        for (size_t i = 0; i < n; ++i) {
            v.emplace_back(std::make_unique<std::string>(std::to_string(i)));
            where.push_back(v[i].get());
            EXPECT_EQ(&*v[0], n ? where[0] : nullptr) << n;
        }
        ASSERT_EQ(v.size(), n);
        size_t seen = 0;
        for (const auto &p : v) {
            EXPECT_EQ(*p, std::to_string(seen)) << n;
            EXPECT_EQ(p.get(), where[seen]) << n;
            ++seen;
        }
        EXPECT_EQ(seen, n);
        // The same object is used again, so the first append after clear has to allocate a new
        // chunk.
        v.clear();
        EXPECT_TRUE(v.empty());
        v.push_back(std::make_unique<std::string>("again"));
        EXPECT_EQ(*v[0], "again");
        EXPECT_EQ(v.size(), 1u);
    }
}

// A grid past several chunks of rows: handles, cells and order hold, also
// for slots freed and taken again, and after a clear.
TEST(ChunkedVector, GridRowsPastSeveralChunks)
{
    TreeListModel m;
    const auto key = m.keyId(u"n");
    const int groups = 3, files = 3000;
    std::vector<TreeListRowId> ids;
    for (int g = 0; g < groups; ++g) {
        const TreeListRowId group = m.addRow(u"g%1"_s.arg(g));
        for (int f = 0; f < files; ++f) {
            const TreeListRowId row = m.addChild(group, u"f%1"_s.arg(f));
            // The cell holds the row's own index in ids: file 5 of group 2 gets 6005, at
            // ids[6005].
            m.setCellInt(row, key, g * files + f);
            ids.push_back(row);
        }
    }
    // Each group counts as a row itself, which makes 3 * 3001 = 9003.
    ASSERT_EQ(m.rowCount(), groups * (files + 1));
    m.removeRow(m.topLevelRow(1));
    const TreeListRowId late = m.addChild(m.topLevelRow(0), u"late"_s);
    EXPECT_TRUE(m.checkInvariants().isEmpty()) << m.checkInvariants().toStdString();
    for (size_t i = 0; i < ids.size(); ++i) {
        // Removing the middle group takes its files along, ids 3000 to 5999; handles on both sides
        // must still work.
        const bool gone = i >= size_t(files) && i < size_t(2 * files);
        ASSERT_EQ(m.isValid(ids[i]), !gone) << i;
        if (!gone) {
            EXPECT_EQ(qint64(m.cellNumber(ids[i], key)), qint64(i)) << i;
        }
    }
    EXPECT_EQ(m.captionText(late), u"late"_s);
    // Group 0 is at index 0 and its files at 1 to 3000, so the late row comes at 3001.
    EXPECT_EQ(m.listIndex(late), files + 1);
    m.clear();
    EXPECT_EQ(m.rowCount(), 0);
    // Handles from before the clear must not pass as valid.
    EXPECT_FALSE(m.isValid(ids[0]));
    const TreeListRowId fresh = m.addRow(u"x"_s);
    EXPECT_EQ(m.captionText(fresh), u"x"_s);
    EXPECT_TRUE(m.checkInvariants().isEmpty());
}
