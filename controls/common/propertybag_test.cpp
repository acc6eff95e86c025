#include "controls/common/propertybag.h"

#include <gtest/gtest.h>

using velmor::PropertyBag;

TEST(PropertyBag, KeysIgnoreCaseAndKeepWriteOrder)
{
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("splitterposition"), 120);
    bag.WriteProperty(QStringLiteral("Caption"), QStringLiteral("Optionen"));
    bag.WriteProperty(QStringLiteral("SplitterPosition"), 130);
    EXPECT_EQ(bag.keys(), (QStringList { QStringLiteral("splitterposition"), QStringLiteral("Caption") }));
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("SPLITTERPOSITION"), 0).toInt(), 130);
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("missing"), 21).toInt(), 21);
    EXPECT_EQ(bag.readLog(), (QStringList { QStringLiteral("SPLITTERPOSITION"), QStringLiteral("missing") }));
}

TEST(PropertyBag, ValueEqualToDefaultIsNotWrittenAndRemovesStaleEntry)
{
    struct Case
    {
        QVariant value, def;
        bool written;
    };
    const Case cases[] = {
        { QVariant(21), QVariant(qint16(21)), false },
        { QVariant(0.5f), QVariant(0.5), false },
        { QVariant(true), QVariant(-1), false },
        { QVariant(false), QVariant(true), true },
        { QVariant(QStringLiteral("a")), QVariant(QString()), true },
        { QVariant(QString()), QVariant(QString()), false },
    };
    for (const Case &c : cases) {
        PropertyBag bag;
        bag.WriteProperty(QStringLiteral("K"), QStringLiteral("stale"));
        bag.WriteProperty(QStringLiteral("k"), c.value, c.def);
        EXPECT_EQ(bag.contains(QStringLiteral("K")), c.written) << c.value.toString().toStdString();
    }
    PropertyBag always;
    always.WriteProperty(QStringLiteral("Control1Visible"), true);
    EXPECT_TRUE(always.contains(QStringLiteral("control1visible")));
}
