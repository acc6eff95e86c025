/*
 * Checks the bag's key handling and its rule for leaving out default values.
 */
#include "controls/common/propertybag.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using velmor::PropertyBag;

TEST(PropertyBag, KeysIgnoreCaseAndKeepWriteOrder)
{
    PropertyBag bag;
    bag.WriteProperty(u"splitterposition"_s, 120);
    bag.WriteProperty(u"Caption"_s, u"Optionen"_s);
    // The third write differs from the first just in case, so it must replace 120 by 130 without
    // adding a key or moving the entry.
    bag.WriteProperty(u"SplitterPosition"_s, 130);
    EXPECT_EQ(bag.keys(), (QStringList { u"splitterposition"_s, u"Caption"_s }));
    EXPECT_EQ(bag.ReadProperty(u"SPLITTERPOSITION"_s, 0).toInt(), 130);
    EXPECT_EQ(bag.ReadProperty(u"missing"_s, 21).toInt(), 21);
    EXPECT_EQ(bag.readLog(), (QStringList { u"SPLITTERPOSITION"_s, u"missing"_s }));
}

TEST(PropertyBag, ValueEqualToDefaultIsNotWrittenAndRemovesStaleEntry)
{
    struct Case
    {
        QVariant value, def;
        bool written;
    };
    // Each row gives a value, its default and whether an entry must remain; the rows cover mixed
    // number types, Booleans against -1, and strings.
    const Case cases[] = {
        { QVariant(21), QVariant(qint16(21)), false },
        { QVariant(0.5f), QVariant(0.5), false },
        { QVariant(true), QVariant(-1), false },
        { QVariant(false), QVariant(true), true },
        { QVariant(u"a"_s), QVariant(QString()), true },
        { QVariant(QString()), QVariant(QString()), false },
    };
    for (const Case &c : cases) {
        PropertyBag bag;
        // The stale entry makes a skipped write visible: it has to be removed, not merely left
        // alone.
        bag.WriteProperty(u"K"_s, u"stale"_s);
        bag.WriteProperty(u"k"_s, c.value, c.def);
        EXPECT_EQ(bag.contains(u"K"_s), c.written) << c.value.toString().toStdString();
    }
    PropertyBag always;
    always.WriteProperty(u"Control1Visible"_s, true);
    EXPECT_TRUE(always.contains(u"control1visible"_s));
}
