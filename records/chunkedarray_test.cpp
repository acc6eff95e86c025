#include "records/chunkedarray.h"

#include <QString>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Chunks made ahead on another thread hold fresh elements like the others;
// writes before and after a chunk boundary stay where they went.
TEST(ChunkedArray, ChunksMadeAheadAreFreshAndKeepTheirElements)
{
    for (const bool ahead : { false, true }) {
        ChunkedArray<QString, 4> array;
        array.setMadeAhead(ahead);
        const qsizetype n = 16 * 9 + 3;
        for (qsizetype i = 0; i < n; ++i) {
            array.ensure(i + 1);
            EXPECT_TRUE(array[i].isNull()) << ahead << " " << i;
            array[i] = QString::number(i);
        }
        EXPECT_EQ(array.size(), 16 * 10);
        for (qsizetype i = 0; i < n; ++i)
            ASSERT_EQ(array[i], QString::number(i)) << ahead << " " << i;
        array.clear();
        EXPECT_EQ(array.size(), 0);
        array.ensure(40);
        EXPECT_TRUE(array[39].isNull());
    }
}

} // namespace
} // namespace velmor
