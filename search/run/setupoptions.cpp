/*
 * Supplies the fixed choices of the search set-up pages and the rules that tie them together:
 * option tables, lists that depend on the picture algorithm, starting values and checks for
 * numeric entries. The option tables are function-local statics, built on first use and handed out
 * by const reference, while their texts are translated only when read through OptionEntry::Text.
 * For pictures, the algorithm code from the item data goes into CompareSizesFor, whose selection
 * then feeds ChecksumBitsFor and PicSourceSizeFor. The default sizes and bits run that same chain,
 * so they follow the tables. Numeric boxes are checked one by one against a rule found by name,
 * but the read-buffer boxes are checked together because they limit one another.
 */
#include "search/run/setupoptions.h"

#include "search/run/searchoptions.h"

#include <QHash>

#include <algorithm>

#include "platform/compat/tl.h"
#include "platform/formats/formatting.h"
#include "platform/compat/vbdateformat.h"
#include "platform/compat/vbval.h"

using namespace Qt::StringLiterals;

namespace velmor {

QString OptionEntry::Text() const
{
    // The source texts hold umlauts, so the bytes must be decoded as UTF-8. The text also goes to
    // TL along with the id.
    const QString t = QString::fromUtf8(text);
    return textId ? TL(textId, t) : t;
}

// The order must match the SearchMethod enum: the position is the method code, and the item data
// is 0 throughout. Inserting an entry in the middle would shift the codes after it.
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

// Preselects position 2, SHA-1 (160-Bit).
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

// These names carry text id 0 and item data 0, so only the position tells the methods apart.
const OptionList &PartialFilenameCompareMethodList()
{
    static const OptionList l { "cboPartialFilenameCompareMethod",
        { { 0, "SmartMatch", 0 }, { 0, "FuzzyMatch", 0 }, { 0, "Levenshtein", 0 }, { 0, "Ratcliff", 0 },
            { 0, "MatchDiff", 0 }, { 0, "WordMatch", 0 }, { 0, "FuzzyPercent", 0 }, { 0, "Simil", 0 } },
        0 };
    return l;
}

// Position and text differ: preselected position 2 is the algorithm with the text "4", not "2".
// Code that needs the algorithm number must read the text.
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

// The index is that of the check box, so the order must stay. The outer braces belong to
// std::array, the inner ones to the array it wraps.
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

// Use the item data, not the position, as the algorithm code: position 3 is mHash with code 9, and
// position 4 is pHash with code 3. The preselected position 2 is dHash, whose code happens to be 2
// as well.
const OptionList &SimilarImagesAlgoList()
{
    static const OptionList l { "cboSimiliarImagesAlgo",
        { { 0, "aHash", 0 }, { 0, "bHash", 1 }, { 0, "dHash", 2 }, { 0, "mHash", 9 }, { 0, "pHash", 3 },
            { 5033, "MD5 (128-Bit)", 4 }, { 5034, "SHA-1 (160-Bit)", 5 }, { 5035, "SHA-2 (256-Bit)", 6 },
            { 5036, "SHA-2 (384-Bit)", 7 }, { 5037, "SHA-2 (512-Bit)", 8 } },
        2 };
    return l;
}

const OptionList &SimilarImagesChecksumOptionList()
{
    static const OptionList l { "cboSimilarImagesChecksumOption",
        { { 5523, "Schnell", 0 }, { 5524, "Präzise", 0 } }, 0 };
    return l;
}

const OptionList &SimilarPicturesSourceList()
{
    static const OptionList l { "cboSimilarPicturesSource",
        { { 5514, "komplettes Bild", 0 }, { 5515, "Bildbereich oben links", 0 },
            { 5516, "Bildbereich oben rechts", 0 }, { 5517, "Bildbereich unten links", 0 },
            { 5518, "Bildbereich unten rechts", 0 } },
        0 };
    return l;
}

const OptionList &SimilarPicPropertiesList()
{
    static const OptionList l { "lbSimilarPicProperties",
        { { 3577, "Dateiname", 1 }, { 3576, "Dateiendung", 2 }, { 5499, "Höhe und Breite", 3 },
            { 5500, "Bildausrichtung", 4 }, { 5501, "Seitenverhältnis", 5 } },
        -1 };
    return l;
}

const OptionList &FlipRotateList()
{
    static const OptionList l { "lbFlipRotate",
        { { 5294, "90° nach rechts gedreht", 0 }, { 5295, "180° nach rechts gedreht", 0 },
            { 5296, "90° nach links gedreht", 0 }, { 5297, "Horizontal gespiegelt", 0 },
            { 5298, "90° nach rechts gedreht und horizontal gespiegelt", 0 },
            { 5299, "Vertikal gespiegelt", 0 },
            { 5300, "90° nach links gedreht und horizontal gespiegelt", 0 } },
        -1 };
    return l;
}

const QStringList &PictureExtensions()
{
    // The lambda runs once, on the first call; later calls return the finished list.
    static const QStringList l = [] {
        QStringList r;
        for (const QString &piece :
            u"/jpg/jpeg/png/gif/bmp/tif/pcx/3fr/arw/cr2/crw/cut/dcr/dng/erf/hdp/"
            "iff/j2c/j2k/jp2/jpx/kdc/mdc/mef/mos/mrw/nef/orf/pbm/pef/pgm/"
            "ppm/psd/raf/ras/raw/rw2/srw/tga/wbmp/webp/x3f/"_s.split(QLatin1Char('/')))
            if (piece.size() > 1)
                r << piece;
        return r;
    }();
    return l;
}

bool PictureExtensionFirstTick(const QString &extension)
{
    // The slashes around the extension allow only whole names to match: "jp" fails although "jpg"
    // contains it. The test is case-sensitive, so "JPG" is not ticked, and an empty extension
    // gives "//", which does not occur.
    return u"/jpg/jpeg/png/gif/bmp/"_s.contains(QLatin1Char('/') + extension + QLatin1Char('/'));
}

bool PictureExtensionIsStandard(const QString &extension)
{
    // The commas serve the same purpose as the slashes in PictureExtensionFirstTick, but case is
    // ignored here: "tif" becomes ",tif," and matches ",TIF,".
    return u",BMP,GIF,JPG,JPEG,PNG,TIF,WEBP,"_s.contains(
        QLatin1Char(',') + extension + QLatin1Char(','), Qt::CaseInsensitive);
}

DependentList CompareSizesFor(qint32 algorithm)
{
    // Codes 4 to 8 are the exact checksums, which have no reduced size to choose; "100%" is the
    // single entry.
    if (algorithm >= 4 && algorithm <= 8)
        return { { u"100%"_s }, 0, true };
    // bHash has sizes of its own and starts at position 1, 256x256.
    if (algorithm == 1)
        return { { u"128x128"_s, u"256x256"_s, u"512x512"_s }, 1, true };
    if (algorithm == 3)
        return { { u"32x32"_s }, 0, true };
    // The remaining codes, among them aHash (0), dHash (2) and mHash (9), start at 16x16. An
    // unknown code also ends here.
    return { { u"8x8"_s, u"16x16"_s }, 1, true };
}

DependentList ChecksumBitsFor(qint32 algorithm, qint32 compareSizeIndex)
{
    DependentList l;
    // The list is locked unless a case unlocks it; only bHash (1) offers a free choice of bits.
    l.enabled = false;
    switch (algorithm) {
    case 1:
        l.entries = { u"64"_s, u"256"_s };
        l.select = 1;
        l.enabled = true;
        break;
    case 3:
        l.entries = { u"64"_s };
        break;
    case 4:
        l.entries = { u"128"_s };
        break;
    case 5:
        l.entries = { u"160"_s };
        break;
    case 6:
        l.entries = { u"256"_s };
        break;
    case 7:
        l.entries = { u"384"_s };
        break;
    case 8:
        l.entries = { u"512"_s };
        break;
    default:
        // 8x8 gives 64 bits, 16x16 256: the bits follow the compare size.
        l.entries = { u"64"_s, u"256"_s };
        // Relies on both lists having the same order: compare size position 1 (16x16) picks
        // position 1 here, "256".
        l.select = compareSizeIndex;
        break;
    }
    // Catches -1 for no compare size, and a position left over from a longer list: 2 is valid
    // among the three bHash sizes, but here it falls back to 0, "64".
    if (l.select < 0 || l.select >= l.entries.size())
        l.select = 0;
    return l;
}

std::optional<QString> PicSourceSizeFor(qint32 algorithm, const QString &compareSize)
{
    // Tested before the size, so that a text such as "16x16" still held from another algorithm
    // does not change the picture area for a checksum.
    if (algorithm >= 4 && algorithm <= 8)
        return std::nullopt;
    if (compareSize == QLatin1String("8x8"))
        return u"8"_s;
    if (compareSize == QLatin1String("16x16"))
        return u"16"_s;
    if (compareSize == QLatin1String("32x32"))
        return u"32"_s;
    // The bHash sizes, such as "256x256", end here and leave the picture area as it is.
    return std::nullopt;
}

// The item data runs from 1 to 16 and is used as an index by ArchiveKindTexts, so 0 stays free to
// mean no kind.
const OptionList &ArchiveKindList()
{
    static const OptionList l { "lbArchive",
        { { 0, "zip", 1 }, { 0, "rar", 2 }, { 0, "7z", 3 }, { 0, "iso", 4 }, { 0, "cab", 5 }, { 0, "tar", 6 },
            { 0, "gz", 7 }, { 0, "ePub", 8 }, { 0, "cbr", 9 }, { 0, "nrg", 10 }, { 0, "lzh", 11 },
            { 0, "lha", 12 }, { 0, "arj", 13 }, { 0, "cbz", 14 }, { 0, "cb7", 15 }, { 0, "cbt", 16 } },
        -1 };
    return l;
}

const OptionList &FilterDateTypeList()
{
    static const OptionList l { "cboFilterDateType",
        { { 5533, "geändert vor dem", 0 }, { 5534, "geändert nach dem", 0 }, { 5535, "erstellt vor dem", 0 },
            { 5536, "erstellt nach dem", 0 } },
        0 };
    return l;
}

const OptionList &FilterSizeCompareList()
{
    static const OptionList l { "cboFilterGröße", { { 3637, "kleiner als", 0 }, { 3638, "größer als", 0 } },
        0 };
    return l;
}

QStringList SizeUnitTexts()
{
    static const std::pair<qint32, const char *> fallback[5]
        = { { 3887, "Bytes" }, { 3888, "KB" }, { 3889, "MB" }, { 3890, "GB" }, { 4168, "TB" } };
    QStringList r;
    for (int i = 0; i < 5; ++i) {
        // The fallback applies to one unit at a time: a unit without a name in the table takes its
        // own text, and the others keep theirs.
        const QString &name = SizeUnitName(i);
        r << (name.isEmpty() ? TL(fallback[i].first, QString::fromLatin1(fallback[i].second)) : name);
    }
    return r;
}

QStringList ThemeTexts()
{
    QStringList r;
    // One translated pattern serves all designs. The numbers start at 1, so position 0 is "Design
    // 1".
    for (int i = 1; i <= 22; ++i)
        r << TL(5015, u"Design %1"_s, i);
    return r;
}

QStringList ToolbarFontSizeTexts()
{
    QStringList r;
    // Position plus 8 is the font size, which is why kToolbarFontSizePreselected = 2 means 10.
    // Changing the lower bound would move that preselection.
    for (int i = 8; i <= 12; ++i)
        r << TL(5617, u"Schriftgröße: %1"_s, i);
    return r;
}

QString NumericBoxDefault(const QString &box)
{
    // The search's boxes start at the search options' defaults.
    static const QHash<QString, QString> defaults = [] {
        // A default-constructed SearchOptions is the source, so a changed default there reaches
        // the boxes without an edit here.
        const SearchOptions o;
        // A buffer size without a value is shown as "0".
        auto number = [](const std::optional<qint32> &n) { return QString::number(n.value_or(0)); };
        return QHash<QString, QString> {
            { u"txtContentComparePercent"_s, o.contentComparePercent },
            { u"txtFileNameCompareOnlyFirstChars"_s, o.fileNameFirstChars },
            { u"txtPartialFilenameCompare"_s, o.partialNameMatch },
            { u"txtSimilarPicsMatchPercent"_s, o.pictureMatch },
            { u"txtSimilarPicSourceSize"_s, o.pictureSourceSize },
            { u"txtSimilarAudioSeconds"_s, o.audioSeconds },
            { u"txtSimilarAudioMatch"_s, o.audioMatch },
            { u"txtAudioSecondsDiff"_s, o.trackLengthSeconds },
            { u"txtCompareBuffer(0)"_s, number(o.compareBuffer[0]) },
            { u"txtCompareBuffer(1)"_s, number(o.compareBuffer[1]) },
            { u"txtCompareBuffer(2)"_s, number(o.compareBuffer[2]) },
            { u"txtCompareBuffer(3)"_s, number(o.compareBuffer[3]) },
            { u"txtFilterGröße(0)"_s, o.sizeFilters[0].amount },
            { u"txtFilterGröße(1)"_s, o.sizeFilters[1].amount },
            { u"txtFilterGröße(2)"_s, o.archiveSizeLimit.amount },
            { u"txtMaxDupCount"_s, QString::number(o.maxDuplicates) },
            { u"txtLogStatisticMinutes"_s, QString::number(o.logStatisticsMinutes) },
            { u"txtTageProtokollLöschen"_s, u"10"_s },
        };
    }();
    // An unknown box name gives an empty string.
    return defaults.value(box);
}

const QList<NumericBoxRule> &NumericBoxRules()
{
    using std::nullopt;
    // The columns follow the fields of NumericBoxRule. A nullopt limit switches that side of the
    // check off, and the text beside it is then unused. For txtSimilarAudioSeconds, "abc" becomes
    // "30" and "10" becomes "15", while "15" is kept because its lower limit is not inclusive.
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

// The result points into the static rule list, so the caller must not delete it. It is null for a
// box without a rule, such as the txtCompareBuffer boxes, which ValidateCompareBuffers handles.
const NumericBoxRule *NumericBoxRuleOf(const QString &box)
{
    for (const NumericBoxRule &r : NumericBoxRules())
        if (box == QString::fromUtf8(r.box))
            return &r;
    return nullptr;
}

QString ValidateNumericText(const NumericBoxRule &rule, const QString &text)
{
    // Must come first, because the limits below work on the number taken from the text.
    if (!IsNumeric(text))
        return QString::fromUtf8(rule.notNumber);
    const double v = Val(text);
    if (rule.upper && v > *rule.upper)
        return QString::fromUtf8(rule.above);
    // With lowerIncl the limit itself is rejected too: for txtContentComparePercent "0" becomes
    // "100", whereas txtAudioSecondsDiff accepts "0" and replaces only negative numbers.
    if (rule.lower && (v < *rule.lower || (rule.lowerIncl && v == *rule.lower)))
        return QString::fromUtf8(rule.below);
    // An accepted entry is returned exactly as typed. The maximum length is not checked here.
    return text;
}

void ValidateCompareBuffers(std::array<QString, 4> &texts, qint32 index)
{
    static const char *const defaults[4] = { "16384", "32768", "16384", "32768" };
    // Only the box just left can take its default; an index outside 0 to 3 skips this step, but
    // the clamping below still runs.
    if (index >= 0 && index < 4 && (!IsNumeric(texts[index]) || Val(texts[index]) == 0))
        texts[index] = QString::fromLatin1(defaults[index]);
    // A box another check has not seen yet may still hold nothing: it counts as 0.
    auto value = [&](int i) { return IsNumeric(texts[i]) ? Val(texts[i]) : 0.0; };
    // The maximum wins over the start: with start 65536 and maximum 32768, the start becomes
    // "32768". The step is treated alike below, and the end block in texts[3] is not clamped.
    if (value(1) < value(0))
        texts[0] = texts[1];
    if (value(1) < value(2))
        texts[2] = texts[1];
}

QString CompareProgramTemplate(const QString &program)
{
    // Joined with + rather than arg(), so that %1 and %2 remain in the result as placeholders for
    // the two files.
    return QLatin1Char('"') + program + u"\" %1 %2"_s;
}

QString DateSampleText(const QString &pattern, double oleDate)
{
    return u"= "_s + VbFormatDate(oleDate, pattern);
}

QString OptionText(const OptionList &list, qint32 index)
{
    // The range check also covers the preselected value -1, which gives an empty text.
    return index >= 0 && index < list.entries.size() ? list.entries[index].Text() : QString();
}

qint32 ArchiveKindOf(const QString &text)
{
    for (const OptionEntry &e : ArchiveKindList().entries) {
        // Compares with the text as displayed, so "ZIP" finds "zip" and returns 1.
        if (e.Text().compare(text, Qt::CaseInsensitive) == 0)
            return e.itemData;
    }
    return 0;
}

QStringList ArchiveKindTexts(const std::array<bool, 17> &kinds)
{
    // Sorts a copy, since the shared list must keep its item-data order.
    QList<OptionEntry> entries = ArchiveKindList().entries;
    std::stable_sort(entries.begin(), entries.end(), [](const OptionEntry &a, const OptionEntry &b) {
        return a.Text().compare(b.Text(), Qt::CaseInsensitive) < 0;
    });
    QStringList out;
    for (const OptionEntry &e : entries) {
        // The range is checked before the item data is used as an index; slot 0 of kinds is not
        // read. With slots 1 and 3 ticked, the result is "7z", "zip", because the digit sorts
        // before the letter.
        if (e.itemData >= 1 && e.itemData < qint32(kinds.size()) && kinds[size_t(e.itemData)])
            out << e.Text();
    }
    return out;
}

qint32 DefaultPictureAlgorithm()
{
    const OptionList &l = SimilarImagesAlgoList();
    // Turns the preselected position into a code; value() yields an empty entry, and so code 0, if
    // the position does not exist.
    return l.entries.value(l.preselected).itemData;
}

QString DefaultPictureSourceSize()
{
    const qint32 algorithm = DefaultPictureAlgorithm();
    const DependentList sizes = CompareSizesFor(algorithm);
    // With dHash the selected size is 16x16, which gives "16". The fallback serves algorithms for
    // which PicSourceSizeFor returns nothing.
    return PicSourceSizeFor(algorithm, sizes.entries.value(sizes.select)).value_or(u"16"_s);
}

QString DefaultPictureCompareSize()
{
    const DependentList sizes = CompareSizesFor(DefaultPictureAlgorithm());
    return sizes.entries.value(sizes.select);
}

QString DefaultPictureChecksumBits()
{
    const qint32 algorithm = DefaultPictureAlgorithm();
    // The selected compare size must be passed on, as the bits follow it: for dHash position 1
    // leads to "256".
    const DependentList bits = ChecksumBitsFor(algorithm, CompareSizesFor(algorithm).select);
    return bits.entries.value(bits.select);
}

QStringList DefaultPictureExtensions()
{
    QStringList extensions = PictureExtensions();
    // Sorting before the filter puts the ticked extensions in list order: bmp, gif, jpeg, jpg,
    // png.
    std::stable_sort(extensions.begin(), extensions.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QStringList ticked;
    for (const QString &e : extensions) {
        if (PictureExtensionFirstTick(e))
            ticked << e;
    }
    return ticked;
}

} // namespace velmor
