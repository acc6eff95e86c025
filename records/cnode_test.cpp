/*
 * Checks the order in which CNode hands out slots, its capacity steps and the reuse of freed
 * slots.
 */
#include "records/cnode.h"

#include <gtest/gtest.h>

using namespace velmor;

TEST(CNode, HandsOutSlotsInOrderAndGrowsByHalfToEven)
{
    CNode n;
    n.Init(100, 1.5f);
    for (qint32 i = 1; i <= 100; ++i)
        ASSERT_EQ(n.Alloc(), i);
    EXPECT_EQ(n.Capacity(), 100);
    EXPECT_EQ(n.Alloc(), 101);
    EXPECT_EQ(n.Capacity(), 150);
    // From 150 by 1.5: 225, then 337.5 up to the even 338, 507, then 760.5 down to the even 760.
    const qint32 expected[] = { 225, 338, 507, 760 };
    for (qint32 cap : expected) {
        const qint32 old = n.Capacity();
        while (n.Capacity() == old)
            n.Alloc();
        EXPECT_EQ(n.Capacity(), cap);
    }
}

TEST(CNode, GrowthRule)
{
    struct Case
    {
        qint32 from, to;
    } cases[] = { { 1, 2 }, { 100, 150 }, { 225, 338 }, { 2565, 3848 }, { 3, 4 }, { 5, 8 } };
    for (const auto &c : cases)
        EXPECT_EQ(CNode::GrownSize(c.from, 1.5f), c.to) << c.from;

    CNode n;
    n.Init(1, 1.5f);
    EXPECT_EQ(n.Alloc(), 1);
    // Capacity 1 is used up by now; 1.5 rounds to 2, so exactly one slot is added.
    EXPECT_EQ(n.Alloc(), 2);
    EXPECT_EQ(n.Capacity(), 2);
}

TEST(CNode, FreedSlotsComeBackLastInFirstOut)
{
    CNode n;
    n.Init(10, 1.5f);
    for (int i = 0; i < 10; ++i)
        n.Alloc();
    n.Free(7);
    n.Free(3);
    EXPECT_EQ(n.Alloc(), 3);
    EXPECT_EQ(n.Alloc(), 7);
    EXPECT_EQ(n.Alloc(), 11); // full again: the first new slot
    EXPECT_EQ(n.Capacity(), 15);
}
