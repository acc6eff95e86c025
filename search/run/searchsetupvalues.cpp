/*
 * Builds the starting state of the search setup from texts and numbers written out in place.
 * DefaultSearchSetupValues() fills one control after another, mostly through listOf(), which
 * numbers the rows from 0 and selects one of them. Row order therefore carries meaning: moving an
 * entry changes its item data and may change which one is preselected. The algorithm and archive
 * lists get their item data from explicit tables instead.
 */
#include "search/run/searchsetupvalues.h"

#include "platform/compat/tl.h"

namespace velmor {

namespace {

// The item data is the row number, so new entries belong at the end if the existing numbers are to
// stay. An index of -1 leaves the list without a selected row, as the property, extension and
// rotation lists below use it. No row starts ticked.
SetupList listOf(std::initializer_list<QString> texts, qint32 index = 0)
{
    SetupList l;
    qint32 data = 0;
    for (const QString &t : texts)
        l.Items.append({ t, data++, false });
    l.ListIndex = index;
    return l;
}

} // namespace

SearchSetupValues DefaultSearchSetupValues()
{
    SearchSetupValues v;
    v.cboCompareMethod = listOf({ TL(5503,
                                      QStringLiteral("Finde Dateiduplikate anhand von Dateieigenschaften")),
        TL(5504, QStringLiteral("Finde ähnliche Dateinamen")),
        TL(5505, QStringLiteral("Finde ähnliche Bilder")), TL(5506, QStringLiteral("Finde ähnliche Musik")),
        TL(5507, QStringLiteral("Finde Video- und Musikdateien anhand der Tonspurlänge")),
        TL(5508, QStringLiteral("Finde Hardlinks")) });
    // Index 2 preselects SHA-1. The row numbers double as the content modes, with 0 for byte for
    // byte, 1 for MD5 and 5 for SHA-512, so the order must not change.
    v.cboContentCompare = listOf({ QStringLiteral("Byte für Byte"), QStringLiteral("MD5 (128-Bit)"),
                                     QStringLiteral("SHA-1 (160-Bit)"), QStringLiteral("SHA-2 (256-Bit)"),
                                     QStringLiteral("SHA-2 (384-Bit)"), QStringLiteral("SHA-2 (512-Bit)") },
        2);
    // Fixed at 100 and disabled, in keeping with the preselected checksum, which has no use for a
    // partial match.
    v.txtContentComparePercent.Text = QStringLiteral("100");
    v.txtContentComparePercent.Enabled = false;
    v.txtCompareBuffer = { SetupText { QStringLiteral("16384") }, SetupText { QStringLiteral("32768") },
        SetupText { QStringLiteral("16384") }, SetupText { QStringLiteral("32768") } };
    v.cboFileNameCompareMethod = listOf({ QStringLiteral("Vergleiche alle Zeichen eines Dateinamen"),
        QStringLiteral("Vergleiche nur Zeichen am Anfang eines Dateinamen"),
        QStringLiteral("Vergleiche nur Zeichen am Ende eines Dateinamen"),
        QStringLiteral("Ignoriere Zeichen am Ende eines Dateinamen") });
    // A length of 0 stands for the whole name and fits the preselected first row, which compares
    // all characters.
    v.txtFileNameCompareOnlyFirstChars.Text = QStringLiteral("0");
    v.txtFileNameCompareOnlyFirstChars.Enabled = false;
    v.cboPartialFilenameCompareMethod = listOf({ QStringLiteral("SmartMatch"), QStringLiteral("FuzzyMatch"),
        QStringLiteral("Levenshtein"), QStringLiteral("Ratcliff"), QStringLiteral("MatchDiff"),
        QStringLiteral("WordMatch"), QStringLiteral("FuzzyPercent"), QStringLiteral("Simil") });
    v.txtPartialFilenameCompare.Text = QStringLiteral("80");
    // Text and item data differ here: index 2 selects the row showing 4, whose item data is 2.
    // There is no row for 3.
    v.cboSimilarAudioAlgo
        = listOf({ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5") }, 2);
    v.txtSimilarAudioSeconds.Text = QStringLiteral("30");
    v.txtSimilarAudioMatch.Text = QStringLiteral("80");
    v.txtAudioSecondsDiff.Text = QStringLiteral("0");
    v.lbAudioFileProps
        = listOf({ TL(3577, QStringLiteral("Dateiname")), TL(3576, QStringLiteral("Dateiendung")) }, -1);
    // Index 2 preselects dHash.
    v.cboSimiliarImagesAlgo = listOf(
        { QStringLiteral("aHash"), QStringLiteral("bHash"), QStringLiteral("dHash"), QStringLiteral("pHash"),
            QStringLiteral("MD5 (128-Bit)"), QStringLiteral("SHA-1 (160-Bit)"),
            QStringLiteral("SHA-2 (256-Bit)"), QStringLiteral("SHA-2 (384-Bit)"),
            QStringLiteral("SHA-2 (512-Bit)"), QStringLiteral("mHash") },
        2);
    // In list order; the item data is the algorithm's code (mHash is 9).
    const qint32 algoCodes[10] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    // The list above, the code table and this bound all count ten rows. An added algorithm needs a
    // code in the table and a higher bound, or it keeps just the row number from listOf().
    for (int i = 0; i < 10; ++i)
        v.cboSimiliarImagesAlgo.Items[i].ItemData = algoCodes[i];
    v.cboSimilarPicturesSource = listOf(
        { TL(5514, QStringLiteral("komplettes Bild")), TL(5515, QStringLiteral("Bildbereich oben links")),
            TL(5516, QStringLiteral("Bildbereich oben rechts")),
            TL(5517, QStringLiteral("Bildbereich unten links")),
            TL(5518, QStringLiteral("Bildbereich unten rechts")) });
    v.txtSimilarPicSourceSize.Text = QStringLiteral("100");
    v.txtSimilarPicsMatchPercent.Text = QStringLiteral("90");
    // Sizes and bits both start on their first row, 8x8 and 8.
    v.cboSimilarImagesCompareSize = listOf({ QStringLiteral("8x8"), QStringLiteral("16x16") });
    v.cboSimilarImagesChecksumBits = listOf({ QStringLiteral("8"), QStringLiteral("16") });
    v.cboSimilarImagesChecksumOption = listOf({ QStringLiteral("Schnell"), QStringLiteral("Präzise") });
    v.lbSimilarImageExtensions
        = listOf({ QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("jpg"),
                     QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("tif") },
            -1);
    v.lbSimilarPicProperties
        = listOf({ TL(3577, QStringLiteral("Dateiname")), TL(3576, QStringLiteral("Dateiendung")),
                     QStringLiteral("Höhe und Breite"), QStringLiteral("Bildausrichtung"),
                     QStringLiteral("Seitenverhältnis") },
            -1);
    v.lbFlipRotate
        = listOf({ TL(5294, QStringLiteral("90° nach rechts gedreht")),
                     TL(5295, QStringLiteral("180° nach rechts gedreht")),
                     TL(5296, QStringLiteral("90° nach links gedreht")),
                     TL(5297, QStringLiteral("Horizontal gespiegelt")),
                     TL(5298, QStringLiteral("90° nach rechts gedreht und horizontal gespiegelt")),
                     TL(5299, QStringLiteral("Vertikal gespiegelt")),
                     TL(5300, QStringLiteral("90° nach links gedreht und horizontal gespiegelt")) },
            -1);
    // The archive list shows its entries sorted by text; the item data is the archive option.
    static const std::pair<const char *, qint32> archives[] = { { "7z", 3 }, { "arj", 13 }, { "cab", 5 },
        { "cb7", 15 }, { "cbr", 9 }, { "cbt", 16 }, { "cbz", 14 }, { "ePub", 8 }, { "gz", 7 }, { "iso", 4 },
        { "lha", 12 }, { "lzh", 11 }, { "nrg", 10 }, { "rar", 2 }, { "tar", 6 }, { "zip", 1 } };
    // The rows are appended as the table gives them, without sorting, so a new kind must be put in
    // its alphabetical place by hand. Row and item data are unrelated: cbr is row 4 with option 9,
    // and zip is the last row with option 1. Each option from 1 to 16 occurs once. QLatin1String
    // reads one byte per character, so the names have to stay plain ASCII.
    for (const auto &[text, data] : archives)
        v.lbArchive.Items.append({ QLatin1String(text), data, false });
    v.txtMaxDupCount.Text = QStringLiteral("2000000");
    v.txtLogStatisticMinutes.Text = QStringLiteral("5");
    v.cboFilterDateType = listOf(
        { TL(5533, QStringLiteral("geändert vor dem")), TL(5534, QStringLiteral("geändert nach dem")),
            TL(5535, QStringLiteral("erstellt vor dem")), TL(5536, QStringLiteral("erstellt nach dem")) });
    // Both size filters start on the first row, the smaller-than comparison.
    for (auto &l : v.cboFilterGröße)
        l = listOf({ TL(3637, QStringLiteral("kleiner als")), TL(3638, QStringLiteral("größer als")) });
    // The row number is the power of 1024: 0 for bytes, 2 for MB, 4 for TB.
    for (auto &l : v.cboFilterGrößeTyp)
        l = listOf({ QStringLiteral("Bytes"), QStringLiteral("KB"), QStringLiteral("MB"),
            QStringLiteral("GB"), QStringLiteral("TB") });
    // Has to come after the loop, which resets each unit list to bytes. Together with the text 20
    // below it makes a limit of 20 MB, or 20 * 1024 * 1024 = 20971520 bytes.
    v.cboFilterGrößeTyp[2].ListIndex = 2;
    v.txtFilterGröße[2].Text = QStringLiteral("20");
    v.optDateiInkEx0 = false;
    v.optOrdnerInkEx0 = false;
    return v;
}

} // namespace velmor
