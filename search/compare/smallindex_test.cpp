#include "search/compare/smallindex.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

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

// Keys are told apart by their first and last eight bytes first (a key of
// up to 16 bytes by them alone): keys that share them (or overlap, or are
// shorter, or empty) must still be the keys they are.
TEST(SmallIndex, KeysThatShareTheirFirstBytesStayApart)
{
    const QByteArray keys[] = { QByteArray("12345678a"), QByteArray("12345678b"), QByteArray("12345678"),
        QByteArray("1234"), QByteArray("1234", 5), QByteArray(), QByteArray(16, '\0'), QByteArray(17, '\0'),
        QByteArray("abcdefghijklmnop"), QByteArray("abcdefgXijklmnop"), QByteArray("abcdefghXjklmnop"),
        QByteArray("abcdefghijkl"), QByteArray("abcdefghijkL"), QByteArray("abcdefgh12345678ijklmnop"),
        QByteArray("abcdefgh12X45678ijklmnop") };
    const int count = int(std::size(keys));
    for (int n : { 3, 8, count }) {
        SmallIndex<int> index;
        for (int i = 0; i < n; ++i)
            index[keys[i]] = i + 1;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(index.value(keys[i]), i < n ? i + 1 : 0) << n << " " << i;
    }
}

// Copies of an index, short and long keys, before and after the switch to
// a hash: each copy keeps its own entries when the other changes.
TEST(SmallIndex, CopiesKeepTheirOwnKeysAndValues)
{
    const QByteArray keys[] = { QByteArray("short"), QByteArray(17, 'a'), QByteArray(40, 'b'),
        QByteArray(17, 'a') + 'c', QByteArray(16, 'd'), QByteArray("abcdefgh12345678ijklmnop") };
    const int count = int(std::size(keys));
    for (int n : { 2, count }) {
        SmallIndex<int> index;
        for (int i = 0; i < n; ++i)
            index[keys[i]] = i + 1;
        SmallIndex<int> copy = index;
        SmallIndex<int> assigned;
        assigned = copy;
        for (int i = 0; i < n; ++i)
            index[keys[i]] = 100;
        int taken = 0;
        EXPECT_TRUE(copy.take(keys[1], taken));
        EXPECT_EQ(taken, 2);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(index.value(keys[i]), 100) << n << " " << i;
            EXPECT_EQ(copy.value(keys[i]), i == 1 ? 0 : i + 1) << n << " " << i;
            EXPECT_EQ(assigned.value(keys[i]), i + 1) << n << " " << i;
        }
        SmallIndex<int> moved = std::move(assigned);
        EXPECT_EQ(moved.value(keys[n - 1]), n);
    }
}

// Adds, finds and takes at random against a plain map: entries taken from
// the middle of a probe run must leave every other entry findable.
TEST(SmallIndex, AgreesWithAMapUnderRandomAddsAndTakes)
{
    std::mt19937 random(11);
    SmallIndex<int> index;
    std::map<QByteArray, int> plain;
    for (int step = 0; step < 20000; ++step) {
        const QByteArray key = QByteArray::number(int(random() % 600)).repeated(1 + int(random() % 3));
        switch (random() % 3) {
        case 0: {
            const int v = int(random() % 1000) + 1;
            index[key] = v;
            plain[key] = v;
            break;
        }
        case 1: {
            int out = 0;
            const bool had = plain.count(key) != 0;
            ASSERT_EQ(index.take(key, out), had) << step;
            if (had) {
                EXPECT_EQ(out, plain[key]) << step;
                plain.erase(key);
            }
            break;
        }
        default:
            EXPECT_EQ(index.value(key), plain.count(key) ? plain[key] : 0) << step;
        }
    }
    int values = 0;
    index.forEachValue([&](int) { ++values; });
    EXPECT_EQ(values, int(plain.size()));
    for (const auto &[key, v] : plain)
        EXPECT_EQ(index.value(key), v);
}

// Long keys that share their first eight and last four bytes (all that an
// entry keeps of them besides the pool), through growth, takes that leave
// pool bytes behind, and an index taken empty and filled again.
TEST(SmallIndex, LongKeysKeepTheirBytesThroughGrowthAndTakes)
{
    std::mt19937 random(5);
    const auto longKey = [](int i) {
        QByteArray key = "headhead" + QByteArray::number(i) + "tail";
        if (i % 3 == 0)
            key += QByteArray(20 + i % 50, 'm'); // of several lengths
        return key;
    };
    SmallIndex<std::vector<int>> index;
    std::map<QByteArray, std::vector<int>> plain;
    for (int round = 0; round < 3; ++round) {
        for (int step = 0; step < 3000; ++step) {
            const QByteArray key
                = step % 5 == 0 ? QByteArray::number(int(random() % 50)) : longKey(int(random() % 400));
            if (random() % 3 == 0) {
                std::vector<int> out;
                const bool had = plain.count(key) != 0;
                ASSERT_EQ(index.take(key, out), had) << round << " " << step;
                if (had) {
                    EXPECT_EQ(out, plain[key]) << round << " " << step;
                    plain.erase(key);
                }
            } else {
                index[key].push_back(step);
                plain[key].push_back(step);
            }
        }
        for (const auto &[key, v] : plain)
            ASSERT_EQ(index.value(key), v) << round << " " << key.constData();
        EXPECT_EQ(index.find(longKey(400)), nullptr);
        for (auto it = plain.begin(); it != plain.end(); it = plain.erase(it)) {
            std::vector<int> out;
            ASSERT_TRUE(index.take(it->first, out)) << round;
        }
        int values = 0;
        index.forEachValue([&](std::vector<int> &) { ++values; });
        EXPECT_EQ(values, 0) << round;
    }
}

} // namespace
} // namespace velmor
