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

namespace velmor {

namespace {

QString option(const QString &v)
{
    return TL(5173, QStringLiteral("Option: %1"), v);
}
QString quoted(const QString &v)
{
    return u'"' + v + u'"';
}
// The texts of the ticked entries of a fixed list, joined by ", ".
template<size_t N>
QString tickedTexts(const OptionList &list, const std::array<bool, N> &ticks, const QString &suffix = {})
{
    QStringList out;
    for (size_t i = 0; i < N; ++i) {
        if (ticks[i])
            out << OptionText(list, qint32(i)) + suffix;
    }
    return out.join(QStringLiteral(", "));
}

template<size_t N> bool anyTicked(const std::array<bool, N> &ticks)
{
    return std::find(ticks.begin(), ticks.end(), true) != ticks.end();
}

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
    return OptionText(FilterSizeCompareList(), o.sizeFilters[i].compare) + u' ' + SizeFilterAmount(o, i)
        + u' ' + SizeUnitTexts().value(o.sizeFilters[i].unit);
}

// Captions of the set-up pages' labels and boxes by their text ids.
QString compareMethodCaption()
{
    return TL(5027, QStringLiteral("Vergleichsmethode"));
}
QString matchCaption()
{
    return TL(5055, QStringLiteral("Übereinstimmung"));
}
QString pixelCaption()
{
    return TL(5062, QStringLiteral("Pixel"));
}
QString secondsCaption()
{
    return TL(5382, QStringLiteral("Sekunden"));
}

// The lines of a pattern list: how many were read, the filter type and each
// entry in use, numbered from 1.
void patternFilterLines(QStringList &lines, const FilterList &list, const QString &head,
    const std::function<QString(qint32, const QString &)> &entry)
{
    if (list.Collected < 1)
        return;
    lines << head;
    lines << (list.Inclusive == 1 ? TL(5344, QStringLiteral("Filterart: Inklusive"))
                                  : TL(5345, QStringLiteral("Filterart: Exklusive")));
    qint32 k = 0;
    for (qint32 j = 0; j < list.Count; ++j) {
        if (list.Enabled.value(j))
            lines << entry(++k, list.Patterns.value(j));
    }
}

} // namespace

QStringList SearchParameterLines(const SearchOptions &options, const CompareSettings &s,
    const QList<SourceFolderEntry> &sources, const QString &description, bool databaseOpen)
{
    QStringList lines;
    lines << TL(3682, QStringLiteral("Suchmethode: %1"), description);
    if (s.m_Suche_DateMod || s.m_Suche_DateCreate) {
        if (options.ignoreTime)
            lines << option(TL(3881, QStringLiteral("Uhrzeit ignorieren")));
        if (options.ignoreSeconds)
            lines << option(TL(5275, QStringLiteral("Sekunden ignorieren")));
    }
    if (s.m_Suche_FileName && s.SearchMethod == 0) {
        lines << compareMethodCaption() + QStringLiteral(": ")
                + OptionText(FileNameCompareMethodList(), options.fileNameMethod);
        if (options.fileNameFirstCharsInUse)
            lines << option(options.fileNameFirstChars) + u' ' + TL(5075, QStringLiteral("Zeichen"));
        if (options.ignoreChars && !options.ignoreCharsText.isEmpty())
            lines << option(TL(4007, QStringLiteral("Ignoriere folgende Zeichen im Dateinamen:"))) + u' '
                    + quoted(options.ignoreCharsText);
        if (options.ignoreText && !options.ignoreTextText.isEmpty())
            lines << option(TL(5422, QStringLiteral("Ignoriere folgende Texte im Dateinamen:"))) + u' '
                    + quoted(options.ignoreTextText);
    }
    if (s.m_Suche_FileName && s.SearchMethod != 0) {
        lines << compareMethodCaption() + QStringLiteral(": ")
                + OptionText(PartialFilenameCompareMethodList(), options.partialNameMethod);
        lines << matchCaption() + QStringLiteral(": ") + options.partialNameMatch + u'%';
        if (options.partialNameDelimitersInUse && !options.partialNameDelimiters.isEmpty())
            lines << TL(5226, QStringLiteral("Trennzeichen")) + QStringLiteral(": ")
                    + quoted(options.partialNameDelimiters);
    }
    if (s.m_Suche_Content) {
        lines << compareMethodCaption() + QStringLiteral(": ")
                + OptionText(ContentCompareList(), options.contentCompare);
        if (options.contentComparePercentInUse)
            lines << matchCaption() + QStringLiteral(": ") + options.contentComparePercent + u'%';
        if (options.ignoreMp3Tags)
            lines << option(TL(3578, QStringLiteral("ID3-Tags von MP3-Dateien ignorieren")));
        if (options.ignoreFlacMetadata)
            lines << option(TL(5079, QStringLiteral("Metadaten von FLAC-Dateien ignorieren")));
        if (options.ignoreExif)
            lines << option(TL(4003, QStringLiteral("Metadaten von JPEG/CR2-Dateien ignorieren")));
    }
    if (options.dontCompareHardlinks)
        lines << option(TL(5154, QStringLiteral("Keine Hardlinks inhaltlich vergleichen")));
    if (s.m_Suche_SimPic) {
        QString algo
            = compareMethodCaption() + QStringLiteral(": ") + pictureAlgorithmText(options.pictureAlgorithm);
        if (s.m_PictureHashAlgorithm == 1)
            algo += QStringLiteral(" (")
                + OptionText(SimilarImagesChecksumOptionList(), options.pictureChecksumOption) + u')';
        lines << algo;
        lines << TL(5641, QStringLiteral("Bildformate")) + QStringLiteral(": ")
                + options.pictureExtensions.join(QStringLiteral(", ")).toUpper();
        lines << matchCaption() + QStringLiteral(": ") + options.pictureMatch + u'%';
        const QString area = TL(5513, QStringLiteral("Bildbereich"));
        if (options.pictureSource == 0)
            lines << area + QStringLiteral(": ")
                    + OptionText(SimilarPicturesSourceList(), options.pictureSource);
        else
            lines << area + QStringLiteral(": ") + options.pictureSourceSize + u'x'
                    + options.pictureSourceSize + u' ' + pixelCaption() + u' '
                    + OptionText(SimilarPicturesSourceList(), options.pictureSource);
        lines << TL(5059, QStringLiteral("Vergleichsgröße")) + QStringLiteral(": ")
                + options.pictureCompareSize + u' ' + pixelCaption();
        lines << TL(5521, QStringLiteral("Prüfsumme")) + QStringLiteral(": ") + options.pictureChecksumBits
                + u' ' + TL(5522, QStringLiteral("Bit"));
        if (anyTicked(options.pictureSame)) {
            lines << TL(5498, QStringLiteral("Vergleiche nur Bilder mit den gleichen Eigenschaften:"));
            lines << tickedTexts(SimilarPicPropertiesList(), options.pictureSame);
        }
        if (options.searchRotatedFlipped) {
            lines << TL(5293, QStringLiteral("Bildveränderungen erkennen (langsamer)")) + u':';
            for (size_t i = 0; i < options.flipRotate.size(); ++i) {
                if (options.flipRotate[i])
                    lines << u'>' + OptionText(FlipRotateList(), qint32(i)) + u' ';
            }
        }
    }
    if (s.m_Suche_SimAudio) {
        lines << TL(5383, QStringLiteral("Messdauer")) + QStringLiteral(": ") + options.audioSeconds + u' '
                + secondsCaption();
        lines << matchCaption() + QStringLiteral(": ") + options.audioMatch + u'%';
        lines << TL(5552, QStringLiteral("Algorithmus")) + QStringLiteral(": ")
                + OptionText(SimilarAudioAlgoList(), options.audioAlgorithm);
    }
    if (s.m_Suche_AudioLength) {
        lines << TL(5496, QStringLiteral("Zeitunterschied ignorieren")) + QStringLiteral(": ")
                + options.trackLengthSeconds + u' ' + secondsCaption();
        if (anyTicked(options.trackLengthSame)) {
            lines << TL(5495, QStringLiteral("Vergleiche nur Dateien mit den gleichen Eigenschaften:"));
            lines << tickedTexts(AudioFilePropsList(), options.trackLengthSame);
        }
    }
    if (s.UseDatabase && databaseOpen)
        lines << option(TL(5553, QStringLiteral("Datenbank verwenden")));
    for (qsizetype n = 0; n < sources.size(); ++n)
        lines << TL(5348, QStringLiteral("%1.Quellordner: %2"), n + 1, LogPathText(sources[n].SourcePath));
    static const std::pair<qint32, const char16_t *> modes[4] = {
        { 5188, u"Vergleiche Dateien aus allen Quellordnern" },
        { 5100, u"Vergleiche nur Dateien welche sich in dem gleichen Quellordner befinden" },
        { 5189, u"Vergleiche nur Dateien aus unterschiedlichen Quellordnern" },
        { 5239, u"Vergleiche nur Dateien welche sich in dem gleichen Quell- und Unterordner befinden" },
    };
    const auto &mode = modes[qBound(0, options.sourceFolderMode, 3)];
    lines << option(TL(mode.first, QString::fromUtf16(mode.second)));
    if (s.m_ScanArchives && anyTicked(options.archiveKinds)) {
        lines << option(TL(4036, QStringLiteral("Archivdateien")) + QStringLiteral(": ")
            + ArchiveKindTexts(options.archiveKinds).join(QStringLiteral(", ")));
        if (options.archiveSizeFilter)
            lines << option(TL(4019, QStringLiteral("Dateien ab einer bestimmten Größe nicht entpacken:"))
                + u' ' + ArchiveSizeLimitText(options) + u' '
                + SizeUnitTexts().value(options.archiveSizeLimit.unit));
    }
    patternFilterLines(lines, FolderFilters(),
        TL(5175, QStringLiteral("Ordnerfilter aktiviert: %1"), FolderFilters().Collected),
        [](qint32 k, const QString &p) { return TL(5343, QStringLiteral("%1.Ordnerfilter: %2"), k, p); });
    patternFilterLines(lines, FileFilters(),
        TL(5174, QStringLiteral("Dateifilter aktiviert: %1"), FileFilters().Collected),
        [](qint32 k, const QString &p) { return TL(5342, QStringLiteral("%1.Dateifilter: %2"), k, p); });
    const DateSizeFilters &f = FilterSettings();
    if (f.SizeFilterOn == 1) {
        QString l = TL(5176, QStringLiteral("Filter für Dateigröße aktiviert")) + QStringLiteral(": ")
            + sizeLimitText(options, 0);
        if (options.sizeFilter2On)
            l += QStringLiteral(" + ") + sizeLimitText(options, 1);
        lines << l;
    }
    if (f.DateFilterOn == 1)
        lines << TL(5537, QStringLiteral("Filter für Dateidatum aktiviert")) + QStringLiteral(": ")
                + OptionText(FilterDateTypeList(), options.dateFilterType) + u' '
                + options.dateFilterDateText;
    return lines;
}

} // namespace velmor
