#include "search/compare/smallindex.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Entries keep their values across the change from vector to hash, and
// take removes exactly the one asked for, on either side of it.
TEST(SmallIndex, KeepsEntriesAcrossTheSwitchToAHash)
{
    for (int n : { 1, 4, 5, 40 }) {
        SmallIndex<std::vector<int>> index;
        for (int i = 0; i < n; ++i)
            index[QByteArray::number(i)].push_back(i);
        index[QByteArray::number(0)].push_back(100);
        EXPECT_EQ(index.value("0"), (std::vector<int> { 0, 100 })) << n;
        EXPECT_EQ(index.find("missing"), nullptr) << n;
        std::vector<int> out;
        EXPECT_TRUE(index.take(QByteArray::number(n - 1), out)) << n;
        EXPECT_EQ(out.back(), n - 1 == 0 ? 100 : n - 1) << n;
        EXPECT_FALSE(index.take(QByteArray::number(n - 1), out)) << n;
        for (int i = 1; i < n - 1; ++i)
            ASSERT_NE(index.find(QByteArray::number(i)), nullptr) << n << " " << i;
        SmallIndex<std::vector<int>> copy = index;
        EXPECT_EQ(copy.value("0"), index.value("0")) << n;
    }
}

} // namespace
} // namespace velmor
