/*
 * Supplies the fixed texts and entries of the option lists, and the checks that replace a bad
 * number entry by a usable one. The tables are function-local statics, built on first call and
 * returned by reference, so a pointer into them stays valid while the program runs. For a number
 * box the caller finds the rule by control name, passes the text through ValidateNumericText and
 * writes back what it returns. The four compare buffers have no such rule and are checked together
 * instead. No function here touches a widget.
 */
#include "main/setup/setupoptions.h"

#include "platform/compat/tl.h"
#include "platform/compat/vbdateformat.h"
#include "platform/compat/vbval.h"

namespace velmor {

// An id of 0 marks a text that is not translated, such as "SmartMatch"; it comes back as written.
// The literals hold umlauts, hence the decoding from UTF-8.
QString OptionEntry::Text() const
{
    const QString t = QString::fromUtf8(text);
    return textId ? TL(textId, t) : t;
}

// The start check receives the position in this list as the compare method, so inserting or moving
// an entry changes what a given position means.
const OptionList &CompareMethodList()
{
    static const OptionList l { "cboCompareMethod",
        { { 5503, "Finde Dateiduplikate anhand von Dateieigenschaften", 0 },
            { 5504, "Finde ähnliche Dateinamen", 0 }, { 5505, "Finde ähnliche Bilder", 0 },
            { 5506, "Finde ähnliche Musik", 0 },
            { 5507, "Finde Video- und Musikdateien anhand der Tonspurlänge", 0 },
            { 5508, "Finde Hardlinks", 0 } },
        0 };
    return l;
}

const OptionList &ContentCompareList()
{
    // Positions 1..5 are also the checksum database's content checksum type.
    static const OptionList l { "cboContentCompare",
        { { 3867, "Byte für Byte", 0 }, { 5033, "MD5 (128-Bit)", 0 }, { 5034, "SHA-1 (160-Bit)", 0 },
            { 5035, "SHA-2 (256-Bit)", 0 }, { 5036, "SHA-2 (384-Bit)", 0 }, { 5037, "SHA-2 (512-Bit)", 0 } },
        2 };
    return l;
}

const OptionList &FileNameCompareMethodList()
{
    static const OptionList l { "cboFileNameCompareMethod",
        { { 5208, "Vergleiche alle Zeichen eines Dateinamen", 0 },
            { 5076, "Vergleiche nur Zeichen am Anfang eines Dateinamen", 0 },
            { 5474, "Vergleiche nur Zeichen am Ende eines Dateinamen", 0 },
            { 5209, "Ignoriere Zeichen am Ende eines Dateinamen", 0 } },
        0 };
    return l;
}

const OptionList &PartialFilenameCompareMethodList()
{
    static const OptionList l { "cboPartialFilenameCompareMethod",
        { { 0, "SmartMatch", 0 }, { 0, "FuzzyMatch", 0 }, { 0, "Levenshtein", 0 }, { 0, "Ratcliff", 0 },
            { 0, "MatchDiff", 0 }, { 0, "WordMatch", 0 }, { 0, "FuzzyPercent", 0 }, { 0, "Simil", 0 } },
        0 };
    return l;
}

// Position and text differ from the third entry on: position 2 reads "4". Code that needs the
// algorithm number must take the text, not the index.
const OptionList &SimilarAudioAlgoList()
{
    // The text is the fingerprint program's algorithm number; there is no 3.
    static const OptionList l { "cboSimilarAudioAlgo",
        { { 0, "1", 0 }, { 0, "2", 0 }, { 0, "4", 0 }, { 0, "5", 0 } }, 2 };
    return l;
}

const OptionList &AudioFilePropsList()
{
    static const OptionList l { "lbAudioFileProps", { { 3577, "Dateiname", 1 }, { 3576, "Dateiendung", 2 } },
        -1 };
    return l;
}

const std::array<CriterionCaption, 7> &SearchCriteriaCaptions()
{
    static const std::array<CriterionCaption, 7> c { {
        { 3577, "Dateiname", 5108, "Findet Dateien mit dem gleichen Namen (ohne Endung)" },
        { 3576, "Dateiendung", 5109, "Findet Dateien mit der gleichen Endung" },
        { 3575, "Dateigröße", 5110, "Findet Dateien mit der gleichen Größe" },
        { 3574, "Dateiinhalt", 5111, "Findet Dateien mit gleichem oder ähnlichen Inhalt" },
        { 3573, "Änderungsdatum", 5112, "Findet Dateien mit dem gleichen Änderungsdatum" },
        { 3572, "Erstellungsdatum", 5113, "Findet Dateien mit dem gleichen Erstellungsdatum" },
        { 3571, "Dateiattribute", 5114, "Findet Dateien mit den gleichen Attributen" },
    } };
    return c;
}

// A bound of nullopt is not checked, and its replacement text is then unused. The flag after the
// lower bound makes the bound itself invalid: "0" in txtMaxDupCount becomes "999", while "0" in
// txtAudioSecondsDiff stays. For txtSimilarAudioSeconds, 15 is kept, 14 becomes "15" and 1000
// becomes "30".
const QList<NumericBoxRule> &NumericBoxRules()
{
    using std::nullopt;
    static const QList<NumericBoxRule> rules {
        { "txtAudioSecondsDiff", 2, "0", nullopt, "", 0, false, "0" },
        { "txtContentComparePercent", 3, "100", 100, "100", 0, true, "100" },
        { "txtFileNameCompareOnlyFirstChars", 2, "0", nullopt, "", nullopt, false, "" },
        { "txtPartialFilenameCompare", 2, "90", nullopt, "", nullopt, false, "" },
        { "txtSimilarPicsMatchPercent", 3, "95", 100, "100", 0, true, "100" },
        { "txtSimilarPicSourceSize", 3, "16", 999, "999", 0, true, "16" },
        { "txtSimilarAudioSeconds", 3, "30", 999, "30", 15, false, "15" },
        { "txtSimilarAudioMatch", 3, "90", 100, "100", 0, true, "100" },
        { "txtFilterGröße(0)", 6, "10", nullopt, "", 0, true, "10" },
        { "txtFilterGröße(1)", 6, "10", nullopt, "", 0, true, "10" },
        { "txtFilterGröße(2)", 5, "10", nullopt, "", 0, true, "10" },
        { "txtMaxDupCount", 6, "999", nullopt, "", 0, true, "999" },
        { "txtLogStatisticMinutes", 2, "5", nullopt, "", 0, true, "5" },
        { "txtTageProtokollLöschen", 4, "30", nullopt, "", 0, true, "30" },
    };
    return rules;
}

// Matches the full control name, index included, as in "txtFilterGröße(0)". Null means the box has
// no rule, which callers also use to decide whether to watch it.
const NumericBoxRule *NumericBoxRuleOf(const QString &box)
{
    for (const NumericBoxRule &r : NumericBoxRules())
        if (box == QString::fromUtf8(r.box))
            return &r;
    return nullptr;
}

// A valid entry comes back exactly as typed, not reformatted, so the caller can tell a correction
// by comparing the two texts.
QString ValidateNumericText(const NumericBoxRule &rule, const QString &text)
{
    if (!IsNumeric(text))
        return QString::fromUtf8(rule.notNumber);
    const double v = Val(text);
    if (rule.upper && v > *rule.upper)
        return QString::fromUtf8(rule.above);
    if (rule.lower && (v < *rule.lower || (rule.lowerIncl && v == *rule.lower)))
        return QString::fromUtf8(rule.below);
    return text;
}

// Mends the box at index, then keeps boxes 0 and 2 from exceeding box 1. An index outside 0 to 3
// skips just the first step. Box 3 is not compared with the others.
void ValidateCompareBuffers(std::array<QString, 4> &texts, qint32 index)
{
    static const char *const defaults[4] = { "16384", "32768", "16384", "32768" };
    if (index >= 0 && index < 4 && (!IsNumeric(texts[index]) || Val(texts[index]) == 0))
        texts[index] = QString::fromLatin1(defaults[index]);
    // A box another check has not seen yet may still hold nothing: it counts as 0.
    auto value = [&](int i) { return IsNumeric(texts[i]) ? Val(texts[i]) : 0.0; };
    // Box 1 wins: lowering it to "8192" while boxes 0 and 2 hold "16384" sets both of them to
    // "8192".
    if (value(1) < value(0))
        texts[0] = texts[1];
    if (value(1) < value(2))
        texts[2] = texts[1];
}

// The quotes keep a program path with spaces together. %1 and %2 stay in the result as
// placeholders, since nothing is filled in here.
QString CompareProgramTemplate(const QString &program)
{
    return QLatin1Char('"') + program + QStringLiteral("\" %1 %2");
}

// oleDate counts days from 30 December 1899, with the time of day as the fraction: 2.5 is noon on
// 1 January 1900.
QString DateSampleText(const QString &pattern, double oleDate)
{
    return QStringLiteral("= ") + VbFormatDate(oleDate, pattern);
}

} // namespace velmor
