#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace velmor {

// One entry of a fixed option list: a text id (0 for a fixed technical name
// that is never translated), its German text and its item data.
struct OptionEntry
{
    qint32 textId = 0;
    const char *text = "";
    qint32 itemData = 0;
    QString Text() const; // translated through TL when it has an id
};

// A fixed option list of the method page: its entries in order and the
// entry chosen before any setting is loaded (-1: none).
struct OptionList
{
    const char *name;
    QList<OptionEntry> entries;
    qint32 preselected;
};

// Search method codes (the position in cboCompareMethod).
enum SearchMethod : qint32 {
    SearchMethodProperties = 0,
    SearchMethodSimilarNames = 1,
    SearchMethodSimilarPictures = 2,
    SearchMethodSimilarAudio = 3,
    SearchMethodTrackLength = 4,
    SearchMethodHardlinks = 5,
};

const OptionList &CompareMethodList();
const OptionList &ContentCompareList();
const OptionList &FileNameCompareMethodList();
const OptionList &PartialFilenameCompareMethodList();
const OptionList &SimilarAudioAlgoList();
const OptionList &AudioFilePropsList();

// The criteria check boxes chkSuchKriterien(0..6): caption and tool tip.
struct CriterionCaption
{
    qint32 captionId;
    const char *caption;
    qint32 tooltipId;
    const char *tooltip;
};
const std::array<CriterionCaption, 7> &SearchCriteriaCaptions();

// --- similar pictures --------------------------------------------------------
// Item data is the algorithm code (PictureHashAlgorithm): 4..8 are exact
// pixel checksums, mHash (9) sits fourth.
const OptionList &SimilarImagesAlgoList();
const OptionList &SimilarImagesChecksumOptionList();
const OptionList &SimilarPicturesSourceList();
const OptionList &SimilarPicPropertiesList();
// Each entry is shown with one blank after its text.
const OptionList &FlipRotateList();
// The 42 picture extensions in the order they are added (the list sorts them).
const QStringList &PictureExtensions();
// Ticked when the list is first filled: bmp, gif, jpeg, jpg, png.
bool PictureExtensionFirstTick(const QString &extension);
// The pick-list menu's standard set (case-blind): the first ticks, tif and webp.
bool PictureExtensionIsStandard(const QString &extension);

// The text of the entry at a position of a list; empty for none.
QString OptionText(const OptionList &list, qint32 index);
// The archive kind (ArchiveTypeOption) a list text names, case-blind; 0 for none.
qint32 ArchiveKindOf(const QString &text);
// The texts of the ticked archive kinds (by ArchiveTypeOption) in the
// order the sorted list shows them.
QStringList ArchiveKindTexts(const std::array<bool, 17> &kinds);

// The compare-size or checksum-bits list as the chosen algorithm makes it.
struct DependentList
{
    QStringList entries;
    qint32 select = 0;
    bool enabled = true;
};
DependentList CompareSizesFor(qint32 algorithm);
// compareSizeIndex: the compare-size list's position (-1 none).
DependentList ChecksumBitsFor(qint32 algorithm, qint32 compareSizeIndex);
// The picture-area size the compare size gives, none when it stays.
std::optional<QString> PicSourceSizeFor(qint32 algorithm, const QString &compareSize);
// The picture settings before any setting is loaded: the preselected
// algorithm's code, the picture-area size it gives, the ticked extensions
// in the list's sorted order.
qint32 DefaultPictureAlgorithm();
QString DefaultPictureSourceSize();
QString DefaultPictureCompareSize();
QString DefaultPictureChecksumBits();
QStringList DefaultPictureExtensions();

// --- filter, archive and interface pages -------------------------------------
// In item-data order (ArchiveTypeOption 1..16); the list shows them sorted.
const OptionList &ArchiveKindList();
const OptionList &FilterDateTypeList();
const OptionList &FilterSizeCompareList();
// Bytes, KB, MB, GB, TB: the first five names of the start-up's unit table.
QStringList SizeUnitTexts();
// "Design 1" .. "Design 22".
QStringList ThemeTexts();
// "Schriftgröße: 8" .. "Schriftgröße: 12"; position 2 (10 points) preselected.
QStringList ToolbarFontSizeTexts();
inline constexpr qint32 kToolbarFontSizePreselected = 2;
inline constexpr const char *kColorModeSample = "Velmor_Color-Test+123";

// The text a number box holds before any setting is loaded.
QString NumericBoxDefault(const QString &box);

// --- numeric boxes -----------------------------------------------------------
// Every numeric box of the set-up pages, with its maximum length and the
// text that replaces an empty, non-numeric or out-of-range entry.
struct NumericBoxRule
{
    const char *box; // object name, e.g. "txtSimilarAudioSeconds", "txtFilterGröße(2)"
    qint32 maxLength;
    const char *notNumber;
    std::optional<double> upper; // above it: the text of `above`
    const char *above;
    std::optional<double> lower; // below it (or equal when lowerIncl): `below`
    bool lowerIncl;
    const char *below;
};
const QList<NumericBoxRule> &NumericBoxRules();
const NumericBoxRule *NumericBoxRuleOf(const QString &box);

// The checked text of one box (the text itself when it is accepted).
QString ValidateNumericText(const NumericBoxRule &rule, const QString &text);

// The four read-buffer boxes txtCompareBuffer(0..3) (start, maximum, step,
// end block) after the box `index` lost the focus: a bad or zero entry takes
// the box's default, then start and step are clamped to the maximum.
void ValidateCompareBuffers(std::array<QString, 4> &texts, qint32 index);

// The compare program's command template: its path in double quotes (a
// path with blanks stays one argument), then the two files.
QString CompareProgramTemplate(const QString &program);

// The sample beside the date format box: "= " and the date in that pattern.
QString DateSampleText(const QString &pattern, double oleDate);

} // namespace velmor
