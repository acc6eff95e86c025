/*
 * Turns the parameters of a search into text lines for the search log and returns them as a list,
 * without writing anything itself. The compare settings mostly decide which blocks appear, while
 * the wording comes from the options as entered and from the fixed option lists. The pattern, size
 * and date filters are the exception: whether they appear is read from shared filter state, which
 * must therefore be set up before the lines are asked for. The order of the lines is the order of
 * the code, from method and criteria through sources and archives to the filters.
 */
#include "search/run/searchparameterlog.h"

#include "platform/compat/tl.h"
#include "records/wildcardfilters.h"
#include "search/compare/comparesettings.h"
#include "search/run/searchfilters.h"
#include "search/run/searchprogresstext.h"
#include "search/run/searchrun.h"
#include "search/run/searchoptions.h"

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

QString option(const QString &v)
{
    return TL(5173, u"Option: %1"_s, v);
}
// The quotes make blanks at either end of an entered text visible in the log.
QString quoted(const QString &v)
{
    return u'"' + v + u'"';
}
// The texts of the ticked entries of a fixed list, joined by ", ".
template<size_t N>
QString tickedTexts(const OptionList &list, const std::array<bool, N> &ticks, const QString &suffix = {})
{
    // Tick i belongs to entry i of the list, so the array must follow the list's order. Ticks {
    // false, true } give only the second text, without a comma.
    QStringList out;
    for (size_t i = 0; i < N; ++i) {
        if (ticks[i])
            out << OptionText(list, qint32(i)) + suffix;
    }
    return out.join(u", "_s);
}

// Lets the callers leave out a heading that would have no entries below it.
template<size_t N> bool anyTicked(const std::array<bool, N> &ticks)
{
    return std::find(ticks.begin(), ticks.end(), true) != ticks.end();
}

// The option holds the algorithm's code and not a list position, so the entry is searched by its
// itemData; a code that is not in the list gives an empty text.
QString pictureAlgorithmText(qint32 algorithm)
{
    for (const OptionEntry &e : SimilarImagesAlgoList().entries) {
        if (e.itemData == algorithm)
            return e.Text();
    }
    return {};
}

// "kleiner als 10 KB": a size filter as the pages show it.
QString sizeLimitText(const SearchOptions &o, size_t i)
{
    // The amount goes through SizeFilterAmount, so a box left empty is printed as 0, the value the
    // search takes for it.
    return OptionText(FilterSizeCompareList(), o.sizeFilters[i].compare) + u' ' + SizeFilterAmount(o, i)
        + u' ' + SizeUnitTexts().value(o.sizeFilters[i].unit);
}

// Captions of the set-up pages' labels and boxes by their text ids.
QString compareMethodCaption()
{
    return TL(5027, u"Vergleichsmethode"_s);
}
QString matchCaption()
{
    return TL(5055, u"Übereinstimmung"_s);
}
QString pixelCaption()
{
    return TL(5062, u"Pixel"_s);
}
QString secondsCaption()
{
    return TL(5382, u"Sekunden"_s);
}

// The lines of a pattern list: how many were read, the filter type and each
// entry in use, numbered from 1.
void patternFilterLines(QStringList &lines, const FilterList &list, const QString &head,
    const std::function<QString(qint32, const QString &)> &entry)
{
    // Without a collected pattern the list leaves no trace in the log, not even its filter type.
    if (list.Collected < 1)
        return;
    lines << head;
    lines << (list.Inclusive == 1 ? TL(5344, u"Filterart: Inklusive"_s)
                                  : TL(5345, u"Filterart: Exklusive"_s));
    // Counts only the entries in use, so the numbers have no gaps: with the second of three
    // patterns disabled, the first and third are printed as 1 and 2.
    qint32 k = 0;
    for (qint32 j = 0; j < list.Count; ++j) {
        if (list.Enabled.value(j))
            lines << entry(++k, list.Patterns.value(j));
    }
}

} // namespace

// The caller passes in the finished method description and whether the database is really open, as
// neither can be told from the options.
QStringList SearchParameterLines(const SearchOptions &options, const CompareSettings &s,
    const QList<SourceFolderEntry> &sources, const QString &description, bool databaseOpen)
{
    QStringList lines;
    lines << TL(3682, u"Suchmethode: %1"_s, description);
    // Time and seconds matter only to a date comparison, so without a date criterion a ticked box
    // is not logged.
    if (s.m_Suche_DateMod || s.m_Suche_DateCreate) {
        if (options.ignoreTime)
            lines << option(TL(3881, u"Uhrzeit ignorieren"_s));
        if (options.ignoreSeconds)
            lines << option(TL(5275, u"Sekunden ignorieren"_s));
    }
    // Search method 0 prints the settings for whole names and every other method those for partial
    // names further down, so at most one of the two blocks appears.
    if (s.m_Suche_FileName && s.SearchMethod == 0) {
        lines << compareMethodCaption() + u": "_s
                + OptionText(FileNameCompareMethodList(), options.fileNameMethod);
        if (options.fileNameFirstCharsInUse)
            lines << option(options.fileNameFirstChars) + u' ' + TL(5075, u"Zeichen"_s);
        // A ticked box with an empty text has nothing to ignore and gets no line; the same holds
        // for the texts and the delimiters below.
        if (options.ignoreChars && !options.ignoreCharsText.isEmpty())
            lines << option(TL(4007, u"Ignoriere folgende Zeichen im Dateinamen:"_s)) + u' '
                    + quoted(options.ignoreCharsText);
        if (options.ignoreText && !options.ignoreTextText.isEmpty())
            lines << option(TL(5422, u"Ignoriere folgende Texte im Dateinamen:"_s)) + u' '
                    + quoted(options.ignoreTextText);
    }
    if (s.m_Suche_FileName && s.SearchMethod != 0) {
        lines << compareMethodCaption() + u": "_s
                + OptionText(PartialFilenameCompareMethodList(), options.partialNameMethod);
        lines << matchCaption() + u": "_s + options.partialNameMatch + u'%';
        if (options.partialNameDelimitersInUse && !options.partialNameDelimiters.isEmpty())
            lines << TL(5226, u"Trennzeichen"_s) + u": "_s + quoted(options.partialNameDelimiters);
    }
    if (s.m_Suche_Content) {
        lines << compareMethodCaption() + u": "_s + OptionText(ContentCompareList(), options.contentCompare);
        // Without this line the log shows no percentage at all, even if the box holds one.
        if (options.contentComparePercentInUse)
            lines << matchCaption() + u": "_s + options.contentComparePercent + u'%';
        if (options.ignoreMp3Tags)
            lines << option(TL(3578, u"ID3-Tags von MP3-Dateien ignorieren"_s));
        if (options.ignoreFlacMetadata)
            lines << option(TL(5079, u"Metadaten von FLAC-Dateien ignorieren"_s));
        if (options.ignoreExif)
            lines << option(TL(4003, u"Metadaten von JPEG/CR2-Dateien ignorieren"_s));
    }
    if (options.dontCompareHardlinks)
        lines << option(TL(5154, u"Keine Hardlinks inhaltlich vergleichen"_s));
    if (s.m_Suche_SimPic) {
        // The text is looked up by the option's code, while the test below reads the code from the
        // compare settings; only for code 1 is the checksum option added in brackets.
        QString algo = compareMethodCaption() + u": "_s + pictureAlgorithmText(options.pictureAlgorithm);
        if (s.m_PictureHashAlgorithm == 1)
            algo += u" ("_s + OptionText(SimilarImagesChecksumOptionList(), options.pictureChecksumOption)
                + u')';
        lines << algo;
        // Only the joined extensions are put in capitals, not the caption: "jpg" and "png" become
        // "JPG, PNG".
        lines << TL(5641, u"Bildformate"_s) + u": "_s + options.pictureExtensions.join(u", "_s).toUpper();
        lines << matchCaption() + u": "_s + options.pictureMatch + u'%';
        const QString area = TL(5513, u"Bildbereich"_s);
        // Position 0 has no size to name. For the others the one number serves as width and
        // height: "100" is printed as "100x100", followed by the unit and the chosen area.
        if (options.pictureSource == 0)
            lines << area + u": "_s + OptionText(SimilarPicturesSourceList(), options.pictureSource);
        else
            lines << area + u": "_s + options.pictureSourceSize + u'x' + options.pictureSourceSize + u' '
                    + pixelCaption() + u' ' + OptionText(SimilarPicturesSourceList(), options.pictureSource);
        lines << TL(5059, u"Vergleichsgröße"_s) + u": "_s + options.pictureCompareSize + u' '
                + pixelCaption();
        lines << TL(5521, u"Prüfsumme"_s) + u": "_s + options.pictureChecksumBits + u' ' + TL(5522, u"Bit"_s);
        if (anyTicked(options.pictureSame)) {
            lines << TL(5498, u"Vergleiche nur Bilder mit den gleichen Eigenschaften:"_s);
            lines << tickedTexts(SimilarPicPropertiesList(), options.pictureSame);
        }
        if (options.searchRotatedFlipped) {
            lines << TL(5293, u"Bildveränderungen erkennen (langsamer)"_s) + u':';
            // Each variant gets a line of its own, marked by ">", unlike the properties above,
            // which share one line.
            for (size_t i = 0; i < options.flipRotate.size(); ++i) {
                if (options.flipRotate[i])
                    lines << u'>' + OptionText(FlipRotateList(), qint32(i)) + u' ';
            }
        }
    }
    if (s.m_Suche_SimAudio) {
        lines << TL(5383, u"Messdauer"_s) + u": "_s + options.audioSeconds + u' ' + secondsCaption();
        lines << matchCaption() + u": "_s + options.audioMatch + u'%';
        lines << TL(5552, u"Algorithmus"_s) + u": "_s
                + OptionText(SimilarAudioAlgoList(), options.audioAlgorithm);
    }
    // The entered seconds are the difference in length that is still ignored, so "0" means that no
    // difference is.
    if (s.m_Suche_AudioLength) {
        lines << TL(5496, u"Zeitunterschied ignorieren"_s) + u": "_s + options.trackLengthSeconds + u' '
                + secondsCaption();
        if (anyTicked(options.trackLengthSame)) {
            lines << TL(5495, u"Vergleiche nur Dateien mit den gleichen Eigenschaften:"_s);
            lines << tickedTexts(AudioFilePropsList(), options.trackLengthSame);
        }
    }
    // Both are needed: a search that asked for the database but has none open is not logged as
    // using it.
    if (s.UseDatabase && databaseOpen)
        lines << option(TL(5553, u"Datenbank verwenden"_s));
    // Sources are numbered from 1 in the order of the list passed in.
    for (qsizetype n = 0; n < sources.size(); ++n)
        lines << TL(5348, u"%1.Quellordner: %2"_s, n + 1, LogPathText(sources[n].SourcePath));
    // Indexed by sourceFolderMode, so the order of the entries must match its values 0 to 3. Each
    // pair holds the text id and the German text for it.
    static const std::pair<qint32, const char16_t *> modes[4] = {
        { 5188, u"Vergleiche Dateien aus allen Quellordnern" },
        { 5100, u"Vergleiche nur Dateien welche sich in dem gleichen Quellordner befinden" },
        { 5189, u"Vergleiche nur Dateien aus unterschiedlichen Quellordnern" },
        { 5239, u"Vergleiche nur Dateien welche sich in dem gleichen Quell- und Unterordner befinden" },
    };
    // Keeps the index inside the table: -1 takes the first entry and 7 the last.
    const auto &mode = modes[qBound(0, options.sourceFolderMode, 3)];
    lines << option(TL(mode.first, QString::fromUtf16(mode.second)));
    // Scanning without any ticked kind is not logged, and the size limit below appears only
    // together with the kinds.
    if (s.m_ScanArchives && anyTicked(options.archiveKinds)) {
        lines << option(
            TL(4036, u"Archivdateien"_s) + u": "_s + ArchiveKindTexts(options.archiveKinds).join(u", "_s));
        // An empty amount is printed as 20 by ArchiveSizeLimitText.
        if (options.archiveSizeFilter)
            lines << option(TL(4019, u"Dateien ab einer bestimmten Größe nicht entpacken:"_s) + u' '
                + ArchiveSizeLimitText(options) + u' '
                + SizeUnitTexts().value(options.archiveSizeLimit.unit));
    }
    // The heading carries the number of patterns collected; the lambda gets the running number and
    // the pattern and only words the line.
    patternFilterLines(lines, FolderFilters(),
        TL(5175, u"Ordnerfilter aktiviert: %1"_s, FolderFilters().Collected),
        [](qint32 k, const QString &p) { return TL(5343, u"%1.Ordnerfilter: %2"_s, k, p); });
    patternFilterLines(lines, FileFilters(),
        TL(5174, u"Dateifilter aktiviert: %1"_s, FileFilters().Collected),
        [](qint32 k, const QString &p) { return TL(5342, u"%1.Dateifilter: %2"_s, k, p); });
    // The shared state decides whether the size and date lines appear, the options supply their
    // texts.
    const DateSizeFilters &f = FilterSettings();
    if (f.SizeFilterOn == 1) {
        QString l = TL(5176, u"Filter für Dateigröße aktiviert"_s) + u": "_s + sizeLimitText(options, 0);
        // The second limit is looked at only while the size filter is on and joins the first on
        // the same line after " + ".
        if (options.sizeFilter2On)
            l += u" + "_s + sizeLimitText(options, 1);
        lines << l;
    }
    // Prints the date as the picker showed it, not the OLE number held beside it.
    if (f.DateFilterOn == 1)
        lines << TL(5537, u"Filter für Dateidatum aktiviert"_s) + u": "_s
                + OptionText(FilterDateTypeList(), options.dateFilterType) + u' '
                + options.dateFilterDateText;
    return lines;
}

} // namespace velmor
