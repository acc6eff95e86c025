#include "platform/compat/tl.h"

#include <gtest/gtest.h>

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
        { QStringLiteral("a%!b"), {}, QStringLiteral("a\r\nb") },
        { QStringLiteral("%1 und %2"), { QStringLiteral("x"), QStringLiteral("y") },
            QStringLiteral("x und y") },
        // A parameter's own text is not replaced again.
        { QStringLiteral("%1-%2"), { QStringLiteral("%2"), QStringLiteral("B") }, QStringLiteral("%2-B") },
        // "%10" with one parameter is the first parameter and a literal 0.
        { QStringLiteral("%10"), { QStringLiteral("p") }, QStringLiteral("p0") },
        { QStringLiteral("100%"), {}, QStringLiteral("100%") },
        { QStringLiteral("%3 fehlt"), { QStringLiteral("a") }, QStringLiteral("%3 fehlt") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExpandPlaceholders(c.text, c.params), c.expected) << c.text.toStdString();
}

TEST(TL, LooksUpPositiveIdsOnlyAndFallsBackToDefault)
{
    SetTextLookup([](qint32 id) { return id == 5 ? QStringLiteral("Five %1") : QString(); });
    EXPECT_EQ(TL(5, QStringLiteral("Fünf %1"), 3), QStringLiteral("Five 3"));
    EXPECT_EQ(TL(6, QStringLiteral("Sechs")), QStringLiteral("Sechs"));
    EXPECT_EQ(TL(0, QStringLiteral("Null")), QStringLiteral("Null"));
    EXPECT_EQ(TL(-5, QStringLiteral("Minus")), QStringLiteral("Minus"));
    SetTextLookup({});
    EXPECT_EQ(TL(5, QStringLiteral("Fünf %1"), QStringLiteral("x")), QStringLiteral("Fünf x"));
}
