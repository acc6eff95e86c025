/*
 * Checks placeholder expansion by itself and then the path from an id through the lookup to the
 * finished text. The lookup is shared state, so the second test removes its own before the last
 * check.
 */
#include "platform/compat/tl.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(TL, ReplacesLineBreakAndParametersInOnePass)
{
    struct Case
    {
        QString text;
        QStringList params;
        QString expected;
    };
    const Case cases[] = {
        { u"a%!b"_s, {}, u"a\r\nb"_s },
        { u"%1 und %2"_s, { u"x"_s, u"y"_s }, u"x und y"_s },
        // A parameter's own text is not replaced again.
        { u"%1-%2"_s, { u"%2"_s, u"B"_s }, u"%2-B"_s },
        // "%10" with one parameter is the first parameter and a literal 0.
        { u"%10"_s, { u"p"_s }, u"p0"_s },
        { u"100%"_s, {}, u"100%"_s },
        { u"%3 fehlt"_s, { u"a"_s }, u"%3 fehlt"_s },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExpandPlaceholders(c.text, c.params), c.expected) << c.text.toStdString();
}

TEST(TL, LooksUpPositiveIdsOnlyAndFallsBackToDefault)
{
    // Id 5 alone has a text; the empty string for other ids means there is no translation and
    // brings in the default.
    SetTextLookup([](qint32 id) { return id == 5 ? u"Five %1"_s : QString(); });
    EXPECT_EQ(TL(5, u"Fünf %1"_s, 3), u"Five 3"_s);
    EXPECT_EQ(TL(6, u"Sechs"_s), u"Sechs"_s);
    EXPECT_EQ(TL(0, u"Null"_s), u"Null"_s);
    // Ids of 0 and below take the default without asking the lookup.
    EXPECT_EQ(TL(-5, u"Minus"_s), u"Minus"_s);
    SetTextLookup({});
    EXPECT_EQ(TL(5, u"Fünf %1"_s, u"x"_s), u"Fünf x"_s);
}
