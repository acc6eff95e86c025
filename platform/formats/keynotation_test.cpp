#include "platform/formats/keynotation.h"

#include <Qt>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(KeyNotation, NamedKeysCharactersAndModifiers)
{
    bool ok = false;
    QList<KeyStroke> s = ParseKeyNotation(u"{F4}{Down}"_s, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0].key, Qt::Key_F4);
    EXPECT_EQ(s[1].key, Qt::Key_Down);

    s = ParseKeyNotation(u"{TAB}{TAB}{RIGHT}"_s, ok);
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[2].key, Qt::Key_Right);

    s = ParseKeyNotation(u"^a+b{+}x~{down 3}"_s, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(s.size(), 8);
    EXPECT_EQ(s[0].key, Qt::Key_A);
    EXPECT_EQ(s[0].modifiers, int(Qt::ControlModifier));
    EXPECT_EQ(s[1].modifiers, int(Qt::ShiftModifier));
    EXPECT_EQ(s[2].text, u"+"_s);
    EXPECT_EQ(s[2].modifiers, 0);
    EXPECT_EQ(s[3].text, u"x"_s);
    EXPECT_EQ(s[4].key, Qt::Key_Return);
    EXPECT_EQ(s[7].key, Qt::Key_Down);

    for (const char *bad : { "{NOPE}", "{F4", "{Down x}" }) {
        EXPECT_TRUE(ParseKeyNotation(QString::fromUtf8(bad), ok).isEmpty()) << bad;
        EXPECT_FALSE(ok) << bad;
    }
}
