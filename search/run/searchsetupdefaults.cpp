/*
 * Builds the starting state of the search setup from the shared option lists and the numeric box
 * defaults. Two list helpers and one text helper turn those tables into controls, and
 * DefaultSearchSetupValues() fills them one after another. The picture controls depend on each
 * other: the algorithm decides the sizes, both decide the bits, and the source edge follows from
 * the algorithm and the size text.
 */
#include "search/run/searchsetupvalues.h"

#include "search/run/setupoptions.h"

#include <algorithm>

namespace velmor {

namespace {

// Keeps each entry's item data, so a row can still be identified after sorting has moved it. The
// preselected index is applied after the sort and therefore counts in the sorted order.
SetupList ListOf(const OptionList &list, bool sorted = false)
{
    SetupList l;
    for (const OptionEntry &e : list.entries)
        l.Items.append({ e.Text(), e.itemData, false });
    if (sorted)
        std::stable_sort(l.Items.begin(), l.Items.end(), [](const SetupListItem &a, const SetupListItem &b) {
            return a.Text.compare(b.Text, Qt::CaseInsensitive) < 0;
        });
    l.ListIndex = list.preselected;
    return l;
}

// The item data is 0 in every row, so only position and text tell these rows apart.
SetupList ListOf(const QStringList &texts, qint32 index)
{
    SetupList l;
    for (const QString &t : texts)
        l.Items.append({ t, 0, false });
    l.ListIndex = index;
    return l;
}

SetupText Box(const char *name, bool enabled = true)
{
    return { NumericBoxDefault(QString::fromUtf8(name)), enabled };
}

} // namespace

SearchSetupValues DefaultSearchSetupValues()
{
    SearchSetupValues v;
    v.cboCompareMethod = ListOf(CompareMethodList());
    v.cboContentCompare = ListOf(ContentCompareList());
    v.txtContentComparePercent = Box("txtContentComparePercent", false);
    for (qint32 i = 0; i < 4; ++i)
        v.txtCompareBuffer[i] = { NumericBoxDefault(QStringLiteral("txtCompareBuffer(%1)").arg(i)), true };
    v.cboFileNameCompareMethod = ListOf(FileNameCompareMethodList());
    v.txtFileNameCompareOnlyFirstChars = Box("txtFileNameCompareOnlyFirstChars", false);
    v.cboPartialFilenameCompareMethod = ListOf(PartialFilenameCompareMethodList());
    v.txtPartialFilenameCompare = Box("txtPartialFilenameCompare");
    v.cboSimilarAudioAlgo = ListOf(SimilarAudioAlgoList());
    v.txtSimilarAudioSeconds = Box("txtSimilarAudioSeconds");
    v.txtSimilarAudioMatch = Box("txtSimilarAudioMatch");
    v.txtAudioSecondsDiff = Box("txtAudioSecondsDiff");
    v.lbAudioFileProps = ListOf(AudioFilePropsList());

    v.cboSimiliarImagesAlgo = ListOf(SimilarImagesAlgoList());
    // Read from the list just filled, since the sizes, bits and source edge below are looked up by
    // this code.
    const qint32 algorithm = v.cboSimiliarImagesAlgo.ItemData();
    const DependentList sizes = CompareSizesFor(algorithm);
    v.cboSimilarImagesCompareSize = ListOf(sizes.entries, sizes.select);
    const DependentList bits = ChecksumBitsFor(algorithm, sizes.select);
    v.cboSimilarImagesChecksumBits = ListOf(bits.entries, bits.select);
    // Has to follow the assignment above, which replaces the whole list, its enabled state
    // included.
    v.cboSimilarImagesChecksumBits.Enabled = bits.enabled;
    v.cboSimilarImagesChecksumOption = ListOf(SimilarImagesChecksumOptionList());
    v.cboSimilarPicturesSource = ListOf(SimilarPicturesSourceList());
    v.txtSimilarPicSourceSize = Box("txtSimilarPicSourceSize");
    // Without an edge for this combination the box keeps the numeric default set above.
    if (const auto edge = PicSourceSizeFor(algorithm, v.cboSimilarImagesCompareSize.Text()))
        v.txtSimilarPicSourceSize.Text = *edge;
    v.txtSimilarPicsMatchPercent = Box("txtSimilarPicsMatchPercent");
    QStringList extensions = PictureExtensions();
    std::stable_sort(extensions.begin(), extensions.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString &e : extensions)
        v.lbSimilarImageExtensions.Items.append({ e, 0, PictureExtensionFirstTick(e) });
    v.lbSimilarPicProperties = ListOf(SimilarPicPropertiesList());
    v.lbFlipRotate = ListOf(FlipRotateList());
    // The shown texts end in a blank, so an exact comparison with the plain option text fails.
    for (SetupListItem &i : v.lbFlipRotate.Items)
        i.Text += QLatin1Char(' ');

    v.lbArchive = ListOf(ArchiveKindList(), true);
    v.txtMaxDupCount = Box("txtMaxDupCount");
    v.txtLogStatisticMinutes = Box("txtLogStatisticMinutes");
    v.cboFilterDateType = ListOf(FilterDateTypeList());
    for (SetupList &l : v.cboFilterGröße)
        l = ListOf(FilterSizeCompareList());
    // The rule holds the two comparisons opposite.
    v.cboFilterGröße[1].ListIndex = 1;
    // The loop puts all three units on row 0, so the row for the archive limit can only be set
    // after it.
    for (qint32 i = 0; i < 3; ++i) {
        v.cboFilterGrößeTyp[i] = ListOf(SizeUnitTexts(), 0);
        v.txtFilterGröße[i] = { NumericBoxDefault(QStringLiteral("txtFilterGröße(%1)").arg(i)), true };
    }
    // The archive size limit as a fresh settings file gives it: 20 MB.
    v.cboFilterGrößeTyp[2].ListIndex = 2;
    v.optDateiInkEx0 = false;
    v.optOrdnerInkEx0 = false;
    return v;
}

} // namespace velmor
