#include "search/run/searchparameterlog.h"

#include "records/wildcardfilters.h"
#include "search/compare/comparesettings.h"
#include "search/run/searchfilters.h"
#include "search/run/searchrun.h"
#include "search/run/searchsetupvalues.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

TEST(SearchParameterLog, LinesOfANameAndSizeSearchWithFilters)
{
    SearchSetupValues setup = DefaultSearchSetupValues();
    setup.cboFileNameCompareMethod.ListIndex = 1;
    setup.txtFileNameCompareOnlyFirstChars.Enabled = true;
    setup.txtFileNameCompareOnlyFirstChars.Text = u"12"_s;
    setup.chkIgnoreChars.Value = 1;
    setup.txtIgnoreChars.Text = u"_-"_s;
    setup.chkDontCompareHardlinks.Value = 1;
    setup.optSourceFolderCompareMethod = 2;
    setup.cboFilterGröße[0].ListIndex = 1;
    setup.txtFilterGröße[0].Text = u"5"_s;
    setup.cboFilterGrößeTyp[0].ListIndex = 2;
    setup.chkOptFilterGröße2.Value = 1;
    setup.cboFilterGröße[1].ListIndex = 0;
    setup.txtFilterGröße[1].Text = u"1"_s;
    setup.cboFilterGrößeTyp[1].ListIndex = 1;
    CompareSettings s;
    s.SearchMethod = 0;
    s.m_Suche_FileName = s.m_Suche_Size = true;
    s.UseDatabase = true;
    QList<SourceFolderEntry> sources(2);
    sources[0].SourcePath = u"/data/a"_s;
    sources[1].SourcePath = u"/data/b\nc"_s;
    ClearFilterSettings();
    FilterList &folders = FolderFilters();
    folders.append(u"cache"_s);
    folders.append(u"skip"_s);
    folders.append(u"tmp"_s);
    folders.Enabled[1] = false;
    folders.Inclusive = 0;
    FilterSettings().SizeFilterOn = 1;

    const QStringList lines = SearchParameterLines(setup, s, sources, u"Dateiname, Dateigröße"_s, false);
    const QStringList expected = {
        u"Suchmethode: Dateiname, Dateigröße"_s,
        u"Vergleichsmethode: Vergleiche nur Zeichen am Anfang eines Dateinamen"_s,
        u"Option: 12 Zeichen"_s,
        u"Option: Ignoriere folgende Zeichen im Dateinamen: \"_-\""_s,
        u"Option: Keine Hardlinks inhaltlich vergleichen"_s,
        // no database line: the connection is not open
        u"1.Quellordner: /data/a"_s,
        u"2.Quellordner: /data/b\\x0ac"_s,
        u"Option: Vergleiche nur Dateien aus unterschiedlichen Quellordnern"_s,
        u"Ordnerfilter aktiviert: 3"_s,
        u"Filterart: Exklusive"_s,
        u"1.Ordnerfilter: cache"_s,
        u"2.Ordnerfilter: tmp"_s,
        u"Filter für Dateigröße aktiviert: größer als 5 MB + kleiner als 1 KB"_s,
    };
    EXPECT_EQ(lines, expected) << lines.join(u'\n').toStdString();
    ClearFilterSettings();
}

TEST(SearchParameterLog, PictureSearchWithoutFormatsAndArchivesOff)
{
    SearchSetupValues setup = DefaultSearchSetupValues();
    setup.cboSimiliarImagesAlgo.ListIndex = 1;
    for (SetupListItem &e : setup.lbSimilarImageExtensions.Items)
        e.Selected = false;
    setup.txtSimilarPicsMatchPercent.Text = u"90"_s;
    setup.cboSimilarImagesCompareSize.ListIndex = 0;
    setup.cboSimilarImagesChecksumBits.ListIndex = 0;
    setup.cboSimilarImagesChecksumOption.ListIndex = 1;
    setup.cboSimilarPicturesSource.ListIndex = 2;
    setup.txtSimilarPicSourceSize.Text = u"64"_s;
    setup.chkZipSizeFilter.Value = 1;
    setup.lbArchive.Items[0].Selected = true;
    setup.chkSearchForRotatedAndFlippedPics.Value = 1;
    setup.lbFlipRotate.Items[3].Selected = true;
    CompareSettings s;
    s.SearchMethod = 2;
    s.m_Suche_SimPic = true;
    s.m_PictureHashAlgorithm = 1;
    ClearFilterSettings();
    const QStringList lines = SearchParameterLines(setup, s, {}, u"Bilder"_s, true);
    EXPECT_EQ(lines.mid(1, 7),
        (QStringList { u"Vergleichsmethode: bHash (Präzise)"_s, u"Bildformate: "_s, u"Übereinstimmung: 90%"_s,
            u"Bildbereich: 64x64 Pixel Bildbereich oben rechts"_s, u"Vergleichsgröße: 8x8 Pixel"_s,
            u"Prüfsumme: 64 Bit"_s, u"Bildveränderungen erkennen (langsamer):"_s }));
    // The list's entries end in a blank, as the pages fill it.
    EXPECT_EQ(lines.value(8), u">Horizontal gespiegelt "_s);
    // Archive scanning is off: neither archive line, size limit or not.
    for (const QString &l : lines)
        EXPECT_FALSE(l.contains(u"Archivdateien"_s) || l.contains(u"entpacken"_s)) << l.toStdString();
}

} // namespace
} // namespace velmor
