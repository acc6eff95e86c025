/*
 * Checks how stored texts are turned into values and whether the key tables and the load orders
 * agree. The first three tests feed small literal inputs to the conversion functions, edge cases
 * included. The table test looks up each load name and then counts the written keys against both
 * orders.
 */
#include "main/setup/settingskeys.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(SettingsKeys, FramingOfTheIgnoreTexts)
{
    const struct
    {
        // A frame needs two separate colons, so a lone ":" stays as it is, while ":::" loses the
        // outer pair and keeps the middle one.
        const char *stored, *loaded;
    } cases[] = {
        { ":x:", "x" },
        { "::", "" },
        { ":", ":" },
        { "x", "x" },
        { ":a", ":a" },
        { ":::", ":" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(UnframeColons(QString::fromUtf8(c.stored)), QString::fromUtf8(c.loaded)) << c.stored;
}

TEST(SettingsKeys, DelimiterLosesOneAsterisk)
{
    EXPECT_EQ(UnstarDelimiters(u"*"_s), QString());
    EXPECT_EQ(UnstarDelimiters(u"**"_s), u"*"_s);
    EXPECT_EQ(UnstarDelimiters(u"* ,_"_s), u" ,_"_s);
    EXPECT_EQ(UnstarDelimiters(u",_"_s), u",_"_s);
}

TEST(SettingsKeys, StoredTruthAndNumbers)
{
    EXPECT_TRUE(StoredTruth(u"1"_s));
    EXPECT_TRUE(StoredTruth(u"-1"_s));
    EXPECT_TRUE(StoredTruth(u"5"_s));
    EXPECT_TRUE(StoredTruth(u"True"_s));
    EXPECT_FALSE(StoredTruth(u"0"_s));
    EXPECT_FALSE(StoredTruth(u"yes"_s));
    // The 7 is there to show that a failed parse leaves the caller's value untouched.
    qint32 v = 7;
    EXPECT_FALSE(ParseStoredInt(u"abc"_s, v));
    EXPECT_EQ(v, 7);
    EXPECT_TRUE(ParseStoredInt(u" 12 "_s, v));
    EXPECT_EQ(v, 12);
}

TEST(SettingsKeys, EveryLoadedKeyIsInTheTables)
{
    for (const QStringList *order : { &MethodLoadOrder(), &GeneralLoadOrder() })
        for (const QString &name : *order)
            EXPECT_NE(FindSettingsKey(name), nullptr) << name.toStdString();
    // Every written key is loaded, bar the two recorded folders.
    qint32 written = 0;
    for (const auto *list : { &MethodKeys(), &GeneralKeys() })
        for (const SettingsKey &k : *list) {
            ++written;
            const QString name = QString::fromUtf8(k.key);
            if (name.endsWith(QLatin1String("Orig")))
                continue;
            EXPECT_TRUE(MethodLoadOrder().contains(name) || GeneralLoadOrder().contains(name)) << k.key;
        }
    // The 2 stands for the two Orig names skipped above. Since the counts must match exactly, a
    // name listed twice in a load order fails here even though each single lookup succeeds.
    EXPECT_EQ(written, MethodLoadOrder().size() + GeneralLoadOrder().size() + 2);
}

TEST(SettingsKeys, NineDateFormats)
{
    const QStringList f = DateFormatList();
    ASSERT_EQ(f.size(), 9);
    // The first format is also the default text of the DateFormat3 key, so the two have to change
    // together.
    EXPECT_EQ(f.first(), u"dd/MM/yyyy hh:nn:ss"_s);
    EXPECT_EQ(f.last(), u"dd mmm yyyy h:n:s AM/PM"_s);
}
