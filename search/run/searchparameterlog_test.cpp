/*
 * Compares the lines SearchParameterLines returns for two made-up searches with the German log
 * texts expected for them. The search options, compare settings and sources are passed in, but the
 * filters are read from global state reached through FilterSettings and FolderFilters. Each test
 * therefore calls ClearFilterSettings before it builds its lines.
 */
#include "search/run/searchparameterlog.h"

#include "records/wildcardfilters.h"
#include "search/compare/comparesettings.h"
#include "search/run/searchfilters.h"
#include "search/run/searchrun.h"
#include "search/run/searchoptions.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

TEST(SearchParameterLog, LinesOfANameAndSizeSearchWithFilters)
{
    SearchOptions setup;
    setup.fileNameMethod = 1;
    setup.fileNameFirstCharsInUse = true;
    setup.fileNameFirstChars = u"12"_s;
    setup.ignoreChars = true;
    setup.ignoreCharsText = u"_-"_s;
    setup.dontCompareHardlinks = true;
    setup.sourceFolderMode = 2;
    // compare 1 with unit 2 is expected as "größer als 5 MB", compare 0 with unit 1 below as
    // "kleiner als 1 KB". Both limits share one line, joined by " + ".
    setup.sizeFilters[0].compare = 1;
    setup.sizeFilters[0].amount = u"5"_s;
    setup.sizeFilters[0].unit = 2;
    setup.sizeFilter2On = true;
    setup.sizeFilters[1].compare = 0;
    setup.sizeFilters[1].amount = u"1"_s;
    setup.sizeFilters[1].unit = 1;
    CompareSettings s;
    s.SearchMethod = 0;
    s.m_Suche_FileName = s.m_Suche_Size = true;
    // Switched on deliberately, so that only the false passed for databaseOpen can be what keeps
    // the database line away.
    s.UseDatabase = true;
    QList<SourceFolderEntry> sources(2);
    sources[0].SourcePath = u"/data/a"_s;
    // The line break in this path must come out as the four characters \x0a, or the source would
    // fill two log lines.
    sources[1].SourcePath = u"/data/b\nc"_s;
    ClearFilterSettings();
    FilterList &folders = FolderFilters();
    folders.append(u"cache"_s);
    folders.append(u"skip"_s);
    folders.append(u"tmp"_s);
    // The disabled middle entry gets no line of its own and the numbers close up: cache is 1 and
    // tmp is 2, while the heading still expects 3.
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
    // A mismatch does not leave the test, so the global filters are still cleared on the next
    // line.
    EXPECT_EQ(lines, expected) << lines.join(u'\n').toStdString();
    ClearFilterSettings();
}

TEST(SearchParameterLog, PictureSearchWithoutFormatsAndArchivesOff)
{
    SearchOptions setup;
    setup.pictureAlgorithm = 1; // bHash
    // With no formats chosen the "Bildformate: " line is still expected, with nothing after the
    // colon.
    setup.pictureExtensions.clear();
    setup.pictureMatch = u"90"_s;
    setup.pictureCompareSize = u"8x8"_s;
    setup.pictureChecksumBits = u"64"_s;
    setup.pictureChecksumOption = 1;
    // Source 2 and size 64 together give "64x64 Pixel Bildbereich oben rechts"; the single number
    // serves as both width and height.
    setup.pictureSource = 2;
    setup.pictureSourceSize = u"64"_s;
    // These two archive options are set while the test never switches scanning itself on, so the
    // loop at the end shows that they write nothing alone.
    setup.archiveSizeFilter = true;
    setup.archiveKinds[1] = true; // zip
    setup.searchRotatedFlipped = true;
    setup.flipRotate[3] = true;
    CompareSettings s;
    s.SearchMethod = 2;
    s.m_Suche_SimPic = true;
    s.m_PictureHashAlgorithm = 1;
    ClearFilterSettings();
    const QStringList lines = SearchParameterLines(setup, s, {}, u"Bilder"_s, true);
    // Takes indexes 1 to 7: the search method at 0 is skipped, and the flip entry at 8 is checked
    // separately because of its trailing blank.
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
