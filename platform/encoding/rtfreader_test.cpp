/*
 * Runs ReadRtf on small literal documents and compares the plain text, the look of each stretch
 * and what is left of damaged input. Most cases go through one helper that keeps just the text;
 * the run test keeps the whole result and looks runs up by character position. Positions count
 * characters of the decoded text, not bytes of the RTF source, so changing a sample's wording
 * shifts the positions checked after it.
 */
#include "platform/encoding/rtfreader.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

QString text(const char *rtf)
{
    return ReadRtf(QByteArrayView(rtf)).text;
}

} // namespace

TEST(RtfReader, TextOfTheDocument)
{
    struct Case
    {
        const char *rtf;
        QString text;
    };
    const Case cases[] = {
        { R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}{\colortbl;\red255\green0\blue0;}\f0 Hello\par World})",
            u"Hello\nWorld"_s },
        { R"({\rtf1 a\line b\tab c})", u"a\nb\tc"_s },
        { R"({\rtf1 caf\'e9 \'80})", u"café €"_s },
        { "{\\rtf1 gr\xfc\xdf}", u"grüß"_s },
        { R"({\rtf1\uc1 \u8364?\u-25536? x})", u"€\u9c40 x"_s },
        { R"({\rtf1\uc2 \u8364\'80\'80 y})", u"€ y"_s },
        { R"({\rtf1{\uc0 \u8364}\u8364?})", u"€€"_s },
        { R"({\rtf1 a{\*\generator Writer;}b})", u"ab"_s },
        { R"({\rtf1 x{\pict\bin4 }{}\par}y})", u"xy"_s }, // binary data holding braces
        { R"({\rtf1 \{br\}\\})", u"{br}\\"_s },
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(c.rtf), c.text) << c.rtf;
}

TEST(RtfReader, RunsCarryTheLook)
{
    const RtfDocument doc = ReadRtf(QByteArrayView(
        R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue255;}plain {\b bold}{\i\cf1 red}{\ul\fs40 big}\strike s\strike0 t})"));
    EXPECT_EQ(doc.text, u"plain boldredbigst"_s);
    // Six looks follow one another, so fewer runs would mean that two were merged; more are
    // allowed, since a look may be split.
    ASSERT_GE(doc.runs.size(), 6);
    // Gives a copy of the run covering pos, its end excluded, or a default run when none does. The
    // text puts "bold" at 6, "red" at 10, "big" at 13, "s" at 16 and "t" at 17.
    auto at = [&](qint32 pos) {
        for (const RtfRun &r : doc.runs) {
            if (pos >= r.start && pos < r.start + r.length)
                return r;
        }
        return RtfRun {};
    };
    EXPECT_FALSE(at(0).bold);
    EXPECT_TRUE(at(6).bold);
    EXPECT_TRUE(at(10).italic);
    EXPECT_TRUE(at(10).hasColor);
    // The colour table opens with an empty entry as number 0, so \cf1 means the red one.
    EXPECT_EQ(at(10).rgb, 0xFF0000u);
    EXPECT_TRUE(at(13).underline);
    EXPECT_EQ(at(13).halfPoints, 40);
    EXPECT_TRUE(at(16).strike);
    EXPECT_FALSE(at(17).strike);
}

TEST(RtfReader, BrokenInputGivesTheTextSoFar)
{
    EXPECT_EQ(text(R"({\rtf1 trunc\'4)"), u"trunc"_s);
    EXPECT_EQ(text(R"({\rtf1 open {\b bold)"), u"open bold"_s);
    // Surplus closing braces must not end the reading: the " b" after them still counts.
    EXPECT_EQ(text(R"({\rtf1 a}}}} b)"), u"a b"_s);
    EXPECT_EQ(text(R"({\rtf1 x\bin999999999)"), u"x"_s);
    EXPECT_EQ(text("\\"), QString());
    EXPECT_EQ(text(R"({\rtf1 \u)"), QString());

    // A reader that called itself for each group would risk running out of stack here.
    QByteArray deep = "{\\rtf1 ";
    deep += QByteArray(100000, '{');
    deep += "deep";
    deep += QByteArray(100000, '}');
    deep += "}";
    EXPECT_EQ(ReadRtf(deep).text, u"deep"_s);
    QByteArray unclosed = QByteArray(100000, '{') + "x";
    EXPECT_EQ(ReadRtf(unclosed).text, u"x"_s);
}
