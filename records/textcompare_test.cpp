/*
 * Pins the scores of the measures for small pairs whose results can be worked out by hand. Double
 * measures go through expectAll with a tiny tolerance, float measures through expectAllExact, and
 * the last test runs the method numbers through CompareTexts. The word delimiters are global, so
 * the WordMatch test sets them before use and puts the defaults back.
 */
#include "records/textcompare.h"

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

struct Case
{
    QString a, b;
    double expected;
};

void expectAll(double (*measure)(const QString &, const QString &), std::initializer_list<Case> cases)
{
    for (const Case &c : cases)
        EXPECT_NEAR(measure(c.a, c.b), c.expected, 1e-12) << c.a.toStdString() << " / " << c.b.toStdString();
}

struct FloatCase
{
    QString a, b;
    float expected;
};

void expectAllExact(
    float (*measure)(const QString &, const QString &), std::initializer_list<FloatCase> cases)
{
    // No tolerance here: the rounding to single precision is part of the expected result.
    for (const FloatCase &c : cases)
        EXPECT_EQ(measure(c.a, c.b), c.expected) << c.a.toStdString() << " / " << c.b.toStdString();
}

} // namespace

TEST(TextCompare, SmartMatch)
{
    // abcde and abXde share ab and de, 2 x 4 / 10 = 0.8; abc lies whole in xyzabc, 2 x 3 / 9.
    expectAll(SmartMatch,
        {
            { u"abc"_s, u"abc"_s, 1 },
            { u"Ab"_s, u"aB"_s, 1 },
            { u"abcde"_s, u"abXde"_s, 0.8 },
            { u"abc"_s, u"xyz"_s, 0 },
            { u""_s, u"abc"_s, 0 },
            { u"abc"_s, u"xyzabc"_s, 6.0 / 9 },
        });
}

TEST(TextCompare, WordMatch)
{
    SetWordDelimiters(DefaultWordDelimiters());
    // The pairs "a b" / "a a" and "a a" / "a b" differ only in order, yet score 1 and 0.5, because
    // one word may take several equal ones of the shorter list.
    expectAll(WordMatch,
        {
            { u"Hello World"_s, u"world hello"_s, 1 },
            { u"holiday 2019"_s, u"holiday_2020"_s, 0.5 },
            { u"a b"_s, u"a a"_s, 1 },
            { u"a a"_s, u"a b"_s, 0.5 },
            { u" ,_"_s, u".;-"_s, 0 },
            { u"same"_s, u"same"_s, 1 },
            { u"   "_s, u"x"_s, 0 },
        });
    SetWordDelimiters(u"+"_s);
    // With + as the only delimiter "b a" is a single word, equal to neither a nor b.
    EXPECT_DOUBLE_EQ(WordMatch(u"a+b"_s, u"b a"_s), 0);
    SetWordDelimiters(DefaultWordDelimiters());
}

TEST(TextCompare, FuzzyMatchCountsPositionZeroAsTaken)
{
    // For anna the first a is paired with position 3 and adds 0.25, the other three add 1 each:
    // 3.25 / 3 - 1 = 1 / 12.
    expectAll(FuzzyMatch,
        {
            { u"hello"_s, u"hello"_s, 1 },
            { u"book"_s, u"book"_s, 1 },
            { u"abc"_s, u"abc"_s, 1 },
            { u"aa"_s, u"aa"_s, 0.5 },
            { u"aaa"_s, u"aaa"_s, 1.0 / 6 },
            { u"anna"_s, u"anna"_s, 1.0 / 12 },
            { u"abc"_s, u"abd"_s, 0.5 },
            { u"x"_s, u"x"_s, 1 },
            { u"x"_s, u"X"_s, 0 },
            { u""_s, u"x"_s, 0 },
        });
}

TEST(TextCompare, SinglePrecisionMeasures)
{
    // For abc against abd the first pass finds 2 of 3 units, the blocks 1 of 2 (ab, but not abc):
    // 3 / 5.
    expectAllExact(FuzzyPercent,
        {
            { u"abc"_s, u"abd"_s, 0.6f },
            { u"Ab"_s, u"aB"_s, 1.0f },
            { u"a"_s, u"b"_s, 0.0f },
            { u" same "_s, u"same"_s, 1.0f },
        });
    // flaw becomes lawn by dropping f and adding n, so 1 - 2 / 4 = 0.5.
    expectAllExact(Levenshtein,
        {
            { u"kitten"_s, u"mitten"_s, 0.833333313f },
            { u"flaw"_s, u"lawn"_s, 0.5f },
            { u"abc"_s, u"ABC"_s, 1.0f },
            { u"abcdefghij"_s, u"abcdefghi"_s, 0.899999976f },
            { u"abc"_s, u""_s, 0.0f },
        });
    expectAllExact(Ratcliff,
        {
            { u"abcde"_s, u"abXde"_s, 0.800000012f },
            { u"abc"_s, u"xyzabc"_s, 0.666666687f },
            { u"Abc"_s, u"abc"_s, 1.0f },
            { u"abcd"_s, u"xyz"_s, 0.0f },
        });
    // 1 - 3/10 in single precision fails a 70 % threshold.
    EXPECT_LT(Levenshtein(u"abcdefghij"_s, u"abcdefgxyz"_s), 0.7);
}

TEST(TextCompare, MatchDiff)
{
    // photo-001 keeps one unit without a partner out of nine; abc against ABC keeps all three, as
    // case counts here.
    expectAll(MatchDiff,
        {
            { u"abc"_s, u"abcdef"_s, 0.5 },
            { u"abcdef"_s, u"abc"_s, 0.5 },
            { u"aXb"_s, u"aYb"_s, 2.0 / 3 },
            { u"abc"_s, u"ABC"_s, 0 },
            { u"photo-001"_s, u"photo-002"_s, 1 - 1.0 / 9 },
            { u"abc"_s, u"abc"_s, 1 },
            // Overlapping prefix and suffix never go above 1.
            { u"aba"_s, u"abba"_s, 0.75 },
            { u"a"_s, u"a"_s, 1 },
        });
}

TEST(TextCompare, NonLatinNamesStayApart)
{
    // Both would be "???" in an 8-bit code page and compare equal.
    const QString a = u"\u6771\u4EAC\u99C5"_s, b = u"\u5927\u962A\u5E9C"_s;
    // The bounds cover the whole enumeration; a further method needs a higher upper bound.
    for (qint32 m = 0; m <= 7; ++m) {
        EXPECT_LT(CompareTexts(m, a, b), 0.5) << m;
        // The three units differ from each other, which matters: FuzzyMatch can score a text with
        // repeated units below 1 against itself.
        EXPECT_DOUBLE_EQ(CompareTexts(m, a, a), 1.0) << m;
    }
    EXPECT_DOUBLE_EQ(Simil(u"Photo"_s, u"PHOTO"_s), 1);
    EXPECT_DOUBLE_EQ(Simil(u"abcde"_s, u"abXde"_s), 0.8);
    EXPECT_DOUBLE_EQ(Simil(u""_s, u"a"_s), 0);
    EXPECT_DOUBLE_EQ(CompareTexts(99, a, a), 0);
}
