/*
 * Compares the option lists, numeric box rules, buffer limits and sample texts of the search setup
 * with literal expected values, calling free functions only. The lists are read through their
 * entries and a preselected index, while the box rules are looked up by control name and then
 * applied to typed text. The buffer check differs in that it rewrites the array it is given, so
 * its tests look at the array after the call. The tests share no fixture, so their order does not
 * matter.
 */
#include "search/run/setupoptions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(SetupOptions, ListsAndPreselections)
{
    EXPECT_EQ(CompareMethodList().entries.size(), 6);
    // The preselection is an index into the entries, so this pins the order of the list as well as
    // the default choice.
    EXPECT_EQ(CompareMethodList().entries[CompareMethodList().preselected].Text(),
        u"Finde Dateiduplikate anhand von Dateieigenschaften"_s);
    EXPECT_EQ(ContentCompareList().entries[ContentCompareList().preselected].Text(), u"SHA-1 (160-Bit)"_s);
    EXPECT_EQ(FileNameCompareMethodList().entries[0].Text(), u"Vergleiche alle Zeichen eines Dateinamen"_s);
    EXPECT_EQ(PartialFilenameCompareMethodList().entries[0].Text(), u"SmartMatch"_s);
    EXPECT_EQ(PartialFilenameCompareMethodList().entries[5].Text(), u"WordMatch"_s);
    const OptionList &audio = SimilarAudioAlgoList();
    // Stops the test on a wrong size, before the next line indexes into the list.
    ASSERT_EQ(audio.entries.size(), 4);
    EXPECT_EQ(audio.entries[audio.preselected].Text(), u"4"_s);
    EXPECT_EQ(AudioFilePropsList().entries[1].itemData, 2);
    // With -1 no entry is preselected, so this value must not be used as an index as it is for the
    // lists above.
    EXPECT_EQ(AudioFilePropsList().preselected, -1);
    EXPECT_EQ(SearchCriteriaCaptions()[3].captionId, 3574);
}

TEST(SetupOptions, NumericBoxTable)
{
    struct Case
    {
        const char *box;
        const char *in;
        const char *out;
    };
    // Empty text and zero are separate inputs: the picture percentage turns "" into 95 but "0"
    // into 100. A value out of range does not always go to the nearest limit: the picture source
    // size accepts 1, yet turns 0 into 16.
    const Case cases[] = {
        { "txtSimilarPicsMatchPercent", "", "95" },
        { "txtSimilarPicsMatchPercent", "0", "100" },
        { "txtSimilarPicsMatchPercent", "100", "100" },
        { "txtSimilarPicsMatchPercent", "101", "100" },
        { "txtSimilarAudioSeconds", "14", "15" },
        { "txtSimilarAudioSeconds", "15", "15" },
        { "txtSimilarAudioSeconds", "999", "999" },
        { "txtSimilarAudioSeconds", "x", "30" },
        { "txtSimilarPicSourceSize", "0", "16" },
        { "txtSimilarPicSourceSize", "1", "1" },
        { "txtSimilarPicSourceSize", "999", "999" },
        { "txtContentComparePercent", "0", "100" },
        { "txtContentComparePercent", "55", "55" },
        { "txtAudioSecondsDiff", "0", "0" },
        { "txtAudioSecondsDiff", "", "0" },
        { "txtFileNameCompareOnlyFirstChars", "0", "0" },
        { "txtFileNameCompareOnlyFirstChars", "", "0" },
        { "txtPartialFilenameCompare", "0", "0" },
        { "txtPartialFilenameCompare", "", "90" },
        { "txtSimilarAudioMatch", "0", "100" },
        { "txtFilterGröße(0)", "0", "10" },
        { "txtFilterGröße(1)", "", "10" },
        { "txtFilterGröße(2)", "0", "10" },
        { "txtFilterGröße(2)", "7", "7" },
        { "txtMaxDupCount", "0", "999" },
        { "txtLogStatisticMinutes", "", "5" },
        { "txtTageProtokollLöschen", "0", "30" },
    };
    for (const Case &c : cases) {
        // Some box names contain umlauts or ß, so they must be decoded as UTF-8 for the lookup to
        // match.
        const NumericBoxRule *rule = NumericBoxRuleOf(QString::fromUtf8(c.box));
        ASSERT_NE(rule, nullptr) << c.box;
        EXPECT_EQ(ValidateNumericText(*rule, QString::fromUtf8(c.in)), QString::fromUtf8(c.out))
            << c.box << " '" << c.in << "'";
    }
    // The lookup is dereferenced unchecked because the loop above has already asserted a rule for
    // this name.
    EXPECT_EQ(NumericBoxRuleOf(u"txtFilterGröße(2)"_s)->maxLength, 5);
    EXPECT_EQ(NumericBoxRuleOf(u"txtTageProtokollLöschen"_s)->maxLength, 4);
}

TEST(SetupOptions, CompareBufferClamp)
{
    auto s = [](const char *t) { return QString::fromLatin1(t); };
    // The maximum at 8192 pulls the start down, whichever box lost the focus.
    for (qint32 index = 0; index < 4; ++index) {
        // Rebuilt on each pass because the call changes the texts in place. Element 0 is the
        // start, 1 the maximum, 2 the step.
        std::array<QString, 4> b { s("16384"), s("8192"), s("4096"), s("32768") };
        ValidateCompareBuffers(b, index);
        EXPECT_EQ(b[0], s("8192")) << index;
        EXPECT_EQ(b[2], s("4096")) << index;
    }
    // A start or step equal to the maximum is within the limit and stays.
    std::array<QString, 4> equal { s("8192"), s("8192"), s("8192"), s("1") };
    ValidateCompareBuffers(equal, 0);
    EXPECT_EQ(equal[0], s("8192"));
    EXPECT_EQ(equal[2], s("8192"));
    // An emptied maximum takes its default; start and step are then measured against it.
    std::array<QString, 4> empty { s("65536"), s(""), s("40000"), s("0") };
    ValidateCompareBuffers(empty, 1);
    EXPECT_EQ(empty[1], s("32768"));
    EXPECT_EQ(empty[0], s("32768"));
    EXPECT_EQ(empty[2], s("32768"));
    // A zero buffer never stays: it would divide by zero in the comparison.
    std::array<QString, 4> zero { s("0"), s("32768"), s("0"), s("0") };
    // The calls work on one array in turn, each naming the box that was left; box 1 already holds
    // a valid maximum.
    for (qint32 i : { 0, 2, 3 })
        ValidateCompareBuffers(zero, i);
    EXPECT_EQ(zero[0], s("16384"));
    EXPECT_EQ(zero[2], s("16384"));
    EXPECT_EQ(zero[3], s("32768"));
}

TEST(SetupOptions, CompareTemplateAndDateSample)
{
    // The quotes keep a path with a space together as one argument, and %1 and %2 stay in the
    // result as placeholders.
    EXPECT_EQ(CompareProgramTemplate(u"/opt/my tools/meld"_s), u"\"/opt/my tools/meld\" %1 %2"_s);
    // 2024-03-05 14:07:09
    const double d = 45356.0 + (14 * 3600 + 7 * 60 + 9) / 86400.0;
    // The whole part counts days from 1899-12-30, so 45356 is 2024-03-05; the fraction is 50829 of
    // 86400 seconds, or 14:07:09. In the pattern mm is the month and nn the minutes.
    EXPECT_EQ(DateSampleText(u"yyyy-mm-dd hh:nn:ss"_s, d), u"= 2024-03-05 14:07:09"_s);
}
