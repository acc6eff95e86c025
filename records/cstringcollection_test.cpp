/*
 * Checks what CStringCollection promises its callers: 1-based positions, lookup by position or
 * key, tags, sorted and anchored placement, and the choice between a return value and a thrown
 * RuntimeError. Each test builds its own collections, changes them through Add, Remove or Clear,
 * then reads the result back through Count, Item, Key or Tag. The churn test runs the collection
 * beside a plain vector and compares the two position by position.
 */
#include "records/cstringcollection.h"

#include "platform/compat/errortrap.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <vector>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// Reads the items through positions 1 to Count, so a comparison with its result checks order and
// count together.
QStringList itemsInOrder(const CStringCollection &c)
{
    QStringList out;
    for (qint32 p = 1; p <= c.Count(); ++p)
        out << c.Item(p);
    return out;
}

} // namespace

TEST(CStringCollection, DuplicateKeyIgnoresCaseAndReportsPartner)
{
    CStringCollection c;
    EXPECT_EQ(c.Add(u"first"_s, u"a"_s, 5), 1);
    EXPECT_EQ(c.Add(u"second"_s, u"k110"_s, 42), 2);
    qint32 tag = 0, index = 0;
    // The sixth argument false makes a refused Add return 0. The out-parameters still describe the
    // entry already holding the key: tag 42 at position 2.
    EXPECT_EQ(c.Add(u"x"_s, u"K110"_s, 1, {}, {}, false, false, 1, &tag, &index), 0);
    EXPECT_EQ(tag, 42);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(c.Count(), 2);

    // Zeroed again so that the checks after the catch prove the throwing path fills them too.
    tag = index = 0;
    try {
        c.Add(u"x"_s, u"K110"_s, 1, {}, {}, true, false, 1, &tag, &index);
        FAIL() << "no error";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.err().Number, 8);
        EXPECT_EQ(e.err().Description, u"Duplicate KeyA: K110"_s);
        EXPECT_EQ(e.err().Source, u"CStringCollection.Add"_s);
    }
    EXPECT_EQ(tag, 42);
    EXPECT_EQ(index, 2);

    CStringCollection exact;
    // Mode 0 compares keys exactly, so "k110" and "K110" coexist and only the repeated "K110"
    // collides. The error then names KeyB, where the default mode named KeyA.
    exact.SetCompareMode(0);
    exact.Add(u"a"_s, u"k110"_s);
    EXPECT_EQ(exact.Add(u"b"_s, u"K110"_s), 2); // code units differ
    try {
        exact.Add(u"c"_s, u"K110"_s);
        FAIL();
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.err().Description, u"Duplicate KeyB: K110"_s);
    }
}

TEST(CStringCollection, PositionVersusKeyArgument)
{
    CStringCollection c;
    c.Add(u"one"_s, u"x"_s, 1);
    // The key "3" sits at position 2, so the integer 3 and the text "3" must find different items.
    c.Add(u"two"_s, u"3"_s, 2);
    c.Add(u"three"_s, u"z"_s, 3);
    EXPECT_EQ(c.Item(3), u"three"_s);
    EXPECT_EQ(c.Item(u"3"_s), u"two"_s);
    EXPECT_EQ(c.Item(3.0), u"two"_s); // a double is a key, not a position
    // Positions run from 1 to 3 here. Item and Tag answer a miss with an empty text and -1, while
    // Key throws even though raising has not been switched on.
    EXPECT_EQ(c.Item(0), QString());
    EXPECT_EQ(c.Item(4), QString());
    EXPECT_EQ(c.Tag(4), -1);
    EXPECT_EQ(c.Key(2), u"3"_s);
    try {
        c.Key(4);
        FAIL();
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.err().Number, 1);
        EXPECT_EQ(e.err().Description, u"Index: 4"_s);
    }
    c.SetRaiseError(true);
    EXPECT_THROW(c.Item(u"nope"_s), RuntimeError);
    EXPECT_THROW(c.Tag(9), RuntimeError);
    // The second argument true brings the quiet -1 back for this one call.
    EXPECT_EQ(c.Tag(9, true), -1);
    EXPECT_THROW(c.SetItem(u"nope"_s, u"v"_s), RuntimeError);
    // Text and tag change in place; the entry keeps its position and is still found under its key,
    // in either case.
    c.ChangeValues(u"x"_s, u"uno"_s, 11);
    EXPECT_EQ(c.Item(1), u"uno"_s);
    EXPECT_EQ(c.Tag(u"X"_s), 11);
}

TEST(CStringCollection, SortedBeforeAndAfterPlacement)
{
    CStringCollection c;
    // The last two arguments ask for errors to be raised and for sorted placement. Sorting goes by
    // the item text, not by the key.
    c.Add(u"a"_s, u"k1"_s, 0, {}, {}, true, true);
    c.Add(u"B"_s, u"k2"_s, 0, {}, {}, true, true);
    c.Add(u"c"_s, u"k3"_s, 0, {}, {}, true, true);
    // "b" equals "B" when case is ignored and lands behind it. An ordering by code units would
    // have put "B" ahead of "a".
    c.Add(u"b"_s, u"k4"_s, 0, {}, {}, true, true);
    EXPECT_EQ(itemsInOrder(c), (QStringList { u"a"_s, u"B"_s, u"b"_s, u"c"_s }));
    // A new smallest and a new largest item cover both ends of the order.
    c.Add(u"0"_s, u"k5"_s, 0, {}, {}, true, true);
    c.Add(u"z"_s, u"k6"_s, 0, {}, {}, true, true);
    EXPECT_EQ(itemsInOrder(c), (QStringList { u"0"_s, u"a"_s, u"B"_s, u"b"_s, u"c"_s, u"z"_s }));

    CStringCollection d;
    d.Add(u"x"_s, u"x"_s);
    d.Add(u"z"_s, u"z"_s);
    // The fourth argument places the item before an anchor, the fifth after one; each takes a key
    // or a position. "y" goes before key "z", then "w" after position 1, giving x, w, y, z.
    d.Add(u"y"_s, u"y"_s, 0, u"z"_s);
    d.Add(u"w"_s, u"w"_s, 0, {}, 1);
    EXPECT_EQ(itemsInOrder(d), (QStringList { u"x"_s, u"w"_s, u"y"_s, u"z"_s }));
    // An unknown anchor adds nothing: the result is 0 with raising off, and error 2 by default.
    EXPECT_EQ(d.Add(u"q"_s, u"q"_s, 0, u"none"_s, {}, false), 0);
    EXPECT_EQ(d.Count(), 4);
    try {
        d.Add(u"q"_s, u"q"_s, 0, {}, u"none"_s);
        FAIL();
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.err().Number, 2);
        EXPECT_EQ(e.err().Description, u"Key not found after: none"_s);
    }
    // The failed adds took no node.
    EXPECT_EQ(d.Add(u"v"_s, u"v"_s), 5);
}

TEST(CStringCollection, RemoveKeepsOrderAndKeysUnderChurn)
{
    CStringCollection c;
    c.Add(u"x"_s, u"x"_s);
    c.Add(u"y"_s, u"y"_s);
    c.Add(u"z"_s, u"z"_s);
    // An empty first argument leaves the choice to the position. Remove returns the position the
    // item had, or 0 when nothing matched.
    EXPECT_EQ(c.Remove({}, 2), 2);
    EXPECT_EQ(itemsInOrder(c), (QStringList { u"x"_s, u"z"_s }));
    EXPECT_EQ(c.Remove(u"nope"_s), 0);

    // Random adds and removes against a plain model.
    CStringCollection big;
    // Entry p - 1 mirrors position p.
    std::vector<QString> model;
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    QRandomGenerator rng(7);
    for (int round = 0; round < 3000; ++round) {
        // About two rounds in three add, so the collection keeps growing while removals hit random
        // places. An empty model must add, as there is nothing to remove.
        if (model.empty() || rng.bounded(3) != 0) {
            const QString key = u"K"_s + QString::number(rng.bounded(100000));
            if (big.ExistKey(key) != 0)
                continue;
            // The text is the key in lower case, so one model entry gives the expected item and,
            // in upper case, the key to remove.
            big.Add(key.toLower(), key);
            model.push_back(key.toLower());
        } else {
            const qint32 p = rng.bounded(static_cast<qint32>(model.size())) + 1;
            const bool byKey = rng.bounded(2) == 0;
            const qint32 got = byKey ? big.Remove(model[p - 1].toUpper()) : big.Remove({}, p);
            ASSERT_EQ(got, p);
            model.erase(model.begin() + (p - 1));
        }
    }
    ASSERT_TRUE(big.treeValid());
    ASSERT_EQ(big.Count(), static_cast<qint32>(model.size()));
    for (qint32 p = 1; p <= big.Count(); ++p) {
        ASSERT_EQ(big.Item(p), model[p - 1]);
        // Going from position to key and back to the item shows that the order and the key lookup
        // still agree.
        ASSERT_EQ(big.Item(big.Key(p)), model[p - 1]);
    }
}

TEST(CStringCollection, EmptyKeysAndClear)
{
    CStringCollection c;
    c.Add(u"m"_s, u"m"_s);
    // Empty keys do not count as duplicates of each other: both items are kept and take up
    // positions.
    c.Add(u"e1"_s, QString());
    c.Add(u"e2"_s, QString());
    c.Add(u"a"_s, u"a"_s);
    EXPECT_EQ(c.Count(), 4);
    EXPECT_NE(c.ExistKey(u"m"_s), 0);
    EXPECT_NE(c.ExistKey(u"a"_s), 0);
    EXPECT_EQ(c.Item(3), u"e2"_s);
    // Removing an item with an empty key must leave the lookup of the other keys intact.
    EXPECT_EQ(c.Remove({}, 2), 2);
    EXPECT_EQ(c.Item(u"a"_s), u"a"_s);

    c.Clear();
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(c.ExistKey(u"m"_s), 0);
    // Numbering starts again at 1 after Clear.
    EXPECT_EQ(c.Add(u"n"_s, u"n"_s), 1);
}

TEST(CStringCollection, DuplicatesAllowed)
{
    CStringCollection c;
    // 200 equal keys must neither be refused nor upset the tree's balance.
    c.AllowDuplicate = true;
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(c.Add(QString::number(i), u"same"_s, i), i + 1);
    EXPECT_EQ(c.Count(), 200);
    EXPECT_TRUE(c.treeValid());
    EXPECT_NE(c.ExistKey(u"SAME"_s), 0);
}
