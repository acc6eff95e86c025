#include "search/run/searchparameterlog.h"

#include "platform/compat/tl.h"
#include "records/wildcardfilters.h"
#include "search/compare/comparesettings.h"
#include "search/run/searchfilters.h"
#include "search/run/searchprogresstext.h"
#include "search/run/searchrun.h"
#include "search/run/searchsetupvalues.h"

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
bool ticked(const SetupCheck &c)
{
    return c.Value == 1;
}

QString tickedItems(const SetupList &list, bool upper)
{
    QStringList out;
    for (const SetupListItem &item : list.Items) {
        if (item.Selected)
            out << (upper ? item.Text.toUpper() : item.Text);
    }
    return out.join(QStringLiteral(", "));
}

bool anyTicked(const SetupList &list)
{
    for (const SetupListItem &item : list.Items) {
        if (item.Selected)
            return true;
    }
    return false;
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

QStringList SearchParameterLines(const SearchSetupValues &setup, const CompareSettings &s,
    const QList<SourceFolderEntry> &sources, const QString &description, bool databaseOpen)
{
    QStringList lines;
    lines << TL(3682, QStringLiteral("Suchmethode: %1"), description);
    if (s.m_Suche_DateMod || s.m_Suche_DateCreate) {
        if (ticked(setup.chkZeitstempelIgnorieren))
            lines << option(TL(3881, QStringLiteral("Uhrzeit ignorieren")));
        if (ticked(setup.chkIgnoreSeconds))
            lines << option(TL(5275, QStringLiteral("Sekunden ignorieren")));
    }
    if (s.m_Suche_FileName && s.SearchMethod == 0) {
        lines << compareMethodCaption() + QStringLiteral(": ") + setup.cboFileNameCompareMethod.Text();
        if (setup.txtFileNameCompareOnlyFirstChars.Enabled)
            lines << option(setup.txtFileNameCompareOnlyFirstChars.Text) + u' '
                    + TL(5075, QStringLiteral("Zeichen"));
        if (ticked(setup.chkIgnoreChars) && !setup.txtIgnoreChars.Text.isEmpty())
            lines << option(TL(4007, QStringLiteral("Ignoriere folgende Zeichen im Dateinamen:"))) + u' '
                    + quoted(setup.txtIgnoreChars.Text);
        if (ticked(setup.chkIgnoreText) && !setup.txtIgnoreText.Text.isEmpty())
            lines << option(TL(5422, QStringLiteral("Ignoriere folgende Texte im Dateinamen:"))) + u' '
                    + quoted(setup.txtIgnoreText.Text);
    }
    if (s.m_Suche_FileName && s.SearchMethod != 0) {
        lines << compareMethodCaption() + QStringLiteral(": ") + setup.cboPartialFilenameCompareMethod.Text();
        lines << matchCaption() + QStringLiteral(": ") + setup.txtPartialFilenameCompare.Text + u'%';
        if (setup.txtPartialFileNameCompareMethodDelimiterChars.Enabled
            && !setup.txtPartialFileNameCompareMethodDelimiterChars.Text.isEmpty())
            lines << TL(5226, QStringLiteral("Trennzeichen")) + QStringLiteral(": ")
                    + quoted(setup.txtPartialFileNameCompareMethodDelimiterChars.Text);
    }
    if (s.m_Suche_Content) {
        lines << compareMethodCaption() + QStringLiteral(": ") + setup.cboContentCompare.Text();
        if (setup.txtContentComparePercent.Enabled)
            lines << matchCaption() + QStringLiteral(": ") + setup.txtContentComparePercent.Text + u'%';
        if (ticked(setup.chkIgnoreMP3Tags))
            lines << option(TL(3578, QStringLiteral("ID3-Tags von MP3-Dateien ignorieren")));
        if (ticked(setup.chkIgnoreFlacMetadata))
            lines << option(TL(5079, QStringLiteral("Metadaten von FLAC-Dateien ignorieren")));
        if (ticked(setup.chkIgnoreExif))
            lines << option(TL(4003, QStringLiteral("Metadaten von JPEG/CR2-Dateien ignorieren")));
    }
    if (ticked(setup.chkDontCompareHardlinks))
        lines << option(TL(5154, QStringLiteral("Keine Hardlinks inhaltlich vergleichen")));
    if (s.m_Suche_SimPic) {
        QString algo = compareMethodCaption() + QStringLiteral(": ") + setup.cboSimiliarImagesAlgo.Text();
        if (s.m_PictureHashAlgorithm == 1)
            algo += QStringLiteral(" (") + setup.cboSimilarImagesChecksumOption.Text() + u')';
        lines << algo;
        lines << TL(5641, QStringLiteral("Bildformate")) + QStringLiteral(": ")
                + tickedItems(setup.lbSimilarImageExtensions, true);
        lines << matchCaption() + QStringLiteral(": ") + setup.txtSimilarPicsMatchPercent.Text + u'%';
        const QString area = TL(5513, QStringLiteral("Bildbereich"));
        if (setup.cboSimilarPicturesSource.ListIndex == 0)
            lines << area + QStringLiteral(": ") + setup.cboSimilarPicturesSource.Text();
        else
            lines << area + QStringLiteral(": ") + setup.txtSimilarPicSourceSize.Text + u'x'
                    + setup.txtSimilarPicSourceSize.Text + u' ' + pixelCaption() + u' '
                    + setup.cboSimilarPicturesSource.Text();
        lines << TL(5059, QStringLiteral("Vergleichsgröße")) + QStringLiteral(": ")
                + setup.cboSimilarImagesCompareSize.Text() + u' ' + pixelCaption();
        lines << TL(5521, QStringLiteral("Prüfsumme")) + QStringLiteral(": ")
                + setup.cboSimilarImagesChecksumBits.Text() + u' ' + TL(5522, QStringLiteral("Bit"));
        if (anyTicked(setup.lbSimilarPicProperties)) {
            lines << TL(5498, QStringLiteral("Vergleiche nur Bilder mit den gleichen Eigenschaften:"));
            lines << tickedItems(setup.lbSimilarPicProperties, false);
        }
        if (ticked(setup.chkSearchForRotatedAndFlippedPics)) {
            lines << TL(5293, QStringLiteral("Bildveränderungen erkennen (langsamer)")) + u':';
            for (const SetupListItem &item : setup.lbFlipRotate.Items) {
                if (item.Selected)
                    lines << u'>' + item.Text;
            }
        }
    }
    if (s.m_Suche_SimAudio) {
        lines << TL(5383, QStringLiteral("Messdauer")) + QStringLiteral(": ")
                + setup.txtSimilarAudioSeconds.Text + u' ' + secondsCaption();
        lines << matchCaption() + QStringLiteral(": ") + setup.txtSimilarAudioMatch.Text + u'%';
        lines << TL(5552, QStringLiteral("Algorithmus")) + QStringLiteral(": ")
                + setup.cboSimilarAudioAlgo.Text();
    }
    if (s.m_Suche_AudioLength) {
        lines << TL(5496, QStringLiteral("Zeitunterschied ignorieren")) + QStringLiteral(": ")
                + setup.txtAudioSecondsDiff.Text + u' ' + secondsCaption();
        if (anyTicked(setup.lbAudioFileProps)) {
            lines << TL(5495, QStringLiteral("Vergleiche nur Dateien mit den gleichen Eigenschaften:"));
            lines << tickedItems(setup.lbAudioFileProps, false);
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
    const auto &mode = modes[qBound(0, setup.optSourceFolderCompareMethod, 3)];
    lines << option(TL(mode.first, QString::fromUtf16(mode.second)));
    if (s.m_ScanArchives && anyTicked(setup.lbArchive)) {
        lines << option(TL(4036, QStringLiteral("Archivdateien")) + QStringLiteral(": ")
            + tickedItems(setup.lbArchive, false));
        if (ticked(setup.chkZipSizeFilter))
            lines << option(TL(4019, QStringLiteral("Dateien ab einer bestimmten Größe nicht entpacken:"))
                + u' ' + setup.txtFilterGröße[2].Text + u' ' + setup.cboFilterGrößeTyp[2].Text());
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
            + setup.cboFilterGröße[0].Text() + u' ' + setup.txtFilterGröße[0].Text + u' '
            + setup.cboFilterGrößeTyp[0].Text();
        if (ticked(setup.chkOptFilterGröße2))
            l += QStringLiteral(" + ") + setup.cboFilterGröße[1].Text() + u' ' + setup.txtFilterGröße[1].Text
                + u' ' + setup.cboFilterGrößeTyp[1].Text();
        lines << l;
    }
    if (f.DateFilterOn == 1)
        lines << TL(5537, QStringLiteral("Filter für Dateidatum aktiviert")) + QStringLiteral(": ")
                + setup.cboFilterDateType.Text() + u' ' + setup.dtpFileDateText;
    return lines;
}

} // namespace velmor
