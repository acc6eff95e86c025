/*
 * Compares the captions that GetMenuText writes into a CStringCollection with a second, hand-kept
 * list of keys and German texts. The tests cover the order and wording of a full fill, lookup by
 * key, the choice between a translation and the German text, and a second fill of the same
 * collection. The fixture swaps the program-wide text lookup for the tests that need one and hands
 * the earlier one back afterwards. Reports raised during a fill end up in a recorder, so a test
 * can demand that there were none or read what was reported.
 */
#include "result/window/menutext.h"

#include "tests/support/result/window/reportrecorder.h"
#include "platform/compat/tl.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmor;

namespace {

// One expected caption. The position of a row counts as much as its content, because the first
// test compares row i with position i + 1 of the filled collection. The order is not numeric: k53
// stands between k8 and k9 as the eighth row, so it has to come back as Key(8).
struct Row
{
    // The spelling matters here, including a small or capital k, since the stored key is compared
    // character by character. Lookups by key ignore the case, so a wrong letter case shows up only
    // in the comparison by position.
    const char16_t *key;
    qint32 id;
    // The caption expected when no translation takes its place. Umlauts and punctuation, such as
    // the three dots or the closing colon, are part of the comparison.
    const char16_t *german;
};

// Kept apart from the code on purpose: a slip in either shows up here.
const Row kTable[] = {
    { u"k1", 3768, u"Dateimanager - Ausgewählte Dateien bearbeiten" },
    { u"k3", 3769, u"Dateivorschau" },
    { u"k4", 3770, u"Alle Gruppen zuklappen" },
    { u"k5", 3771, u"Alle Gruppen aufklappen" },
    { u"k6", 3772, u"Nur Gruppen mit ausgewählten Dateien aufklappen" },
    { u"k7", 3773, u"Nur Gruppen ohne ausgewählte Dateien aufklappen" },
    { u"k8", 3774, u"Nur Gruppen aufklappen, bei welchen alle Dateien ausgewählt sind" },
    { u"k53", 4042, u"Nur Gruppen mit mehr als einer bestimmten Anzahl von Dateien aufklappen..." },
    { u"k9", 3775, u"Nur Gruppen mit mindestens 2 nicht ausgewählten Dateien aufklappen" },
    { u"k103", 5107, u"Nur Gruppen aufklappen, welche Dateien mit unterschiedlichen Namen enthalten" },
    { u"k128", 5648,
        u"Nur Gruppen aufklappen, welche Dateien mit unterschiedlichen Namen enthalten (ohne Dateiendung)" },
    { u"k10", 3776,
        u"Alle Gruppen mit einer bestimmten Anzahl von Dateien aus dem Suchergebnis entfernen..." },
    { u"k55", 4068, u"Nächste offene Gruppe anzeigen" },
    { u"k86", 4110, u"Vorherige offene Gruppe anzeigen" },
    { u"k87", 4111, u"Nächste Gruppe anzeigen" },
    { u"k88", 4112, u"Vorherige Gruppe anzeigen" },
    { u"k98", 3160, u"Nächste nicht-ausgewählte Datei anzeigen" },
    { u"k99", 3161, u"Vorherige nicht-ausgewählte Datei anzeigen" },
    { u"k127", 5603, u"Alle Dateien markieren" },
    { u"k11", 3778, u"Alle Dateien auswählen" },
    { u"k12", 3779, u"Alle Dateien abwählen" },
    { u"k13", 3780, u"Alle Dateien auswählen, welche sich innerhalb des folgenden Ordners befinden:" },
    { u"k14", 3781, u"Alle Dateien abwählen, welche sich innerhalb des folgenden Ordners befinden:" },
    { u"k15", 3782, u"Alle Dateien auswählen außer der ersten Datei in jeder Gruppe" },
    { u"k16", 3783, u"Alle Dateien auswählen außer der letzten Datei in jeder Gruppe" },
    { u"k17", 3784, u"Alle Dateien auswählen außer der neusten Datei in jeder Gruppe" },
    { u"k18", 3785, u"Alle Dateien auswählen außer der ältesten Datei in jeder Gruppe" },
    { u"k44", 3999, u"Alle Dateien auswählen außer der kleinsten Datei in jeder Gruppe" },
    { u"k45", 4000, u"Alle Dateien auswählen außer der größten Datei in jeder Gruppe" },
    { u"k19", 3786, u"Dateiauswahl umkehren" },
    { u"k59", 4091, u"Alle Dateien auswählen außer die Datei mit dem kürzesten Namen in jeder Gruppe" },
    { u"k60", 4092, u"Alle Dateien auswählen außer die Datei mit dem längsten Namen in jeder Gruppe" },
    { u"k61", 4093, u"Alle Dateien auswählen außer die Datei mit dem kürzesten Pfad in jeder Gruppe" },
    { u"k62", 4094, u"Alle Dateien auswählen außer die Datei mit dem längsten Pfad in jeder Gruppe" },
    { u"k63", 4101, u"Dateien anhand des Namen auswählen" },
    { u"k92", 4124, u"Dateien anhand des Namen abwählen" },
    { u"k37", 3904,
        u"Alle Dateien auswählen, welche Duplikate von Dateien innerhalb des folgenden Ordners sind:" },
    { u"k38", 3905,
        u"Alle Dateien abwählen, welche Duplikate von Dateien innerhalb des folgenden Ordners sind:" },
    { u"K110", 5199, u"Dateien anhand des Pfades auswählen" },
    { u"K111", 5231,
        u"Alle Dateien mit einer Übereinstimmung größer oder gleich einem bestimmten Prozentwert in jeder "
        u"Gruppe auswählen" },
    { u"K112", 5232,
        u"Alle Dateien mit einer Übereinstimmung kleiner oder gleich einem bestimmten Prozentwert in jeder "
        u"Gruppe auswählen" },
    { u"K113", 5274, u"Alle Dateien auswählen außer die Datei mit den meisten Megapixeln in jeder Gruppe" },
    { u"K114", 5200, u"Dateien anhand des Pfades abwählen" },
    { u"K119", 5477, u"Dateien anhand der Größe auswählen" },
    { u"K120", 5478, u"kleiner als" },
    { u"K121", 5479, u"exakt gleich" },
    { u"K122", 5480, u"größer als" },
    { u"K124", 5525, u"Alle Dateien ohne Hardlinks auswählen" },
    { u"k106", 5259, u"Suchergebnis exportieren" },
    { u"k22", 3789, u"Suchergebnis speichern" },
    { u"k23", 3790, u"Suchergebnis drucken" },
    { u"k24", 5334, u"Protokoll anzeigen" },
    { u"k25", 3792, u"Hilfe" },
    { u"k26", 3793, u"Suchergebnis speichern und schließen" },
    { u"k27", 3794, u"Suchergebnis schließen" },
    { u"k56", 4073, u"Suchergebnis speichern und Velmor beenden" },
    { u"k57", 4074, u"Velmor beenden" },
    { u"k29", 3873, u"Alle Dateien innerhalb der folgenden Ordnerstruktur aus dem Suchergebnis entfernen:" },
    { u"k30", 3874, u"Alle Dateien aus dem Suchergebnis entfernen, welche nicht mehr vorhanden sind" },
    { u"K123", 5484, u"Entferne alle Hardlinks aus dem Suchergebnis" },
    { u"K58", 4085, u"Entferne alle Gruppen welche nur Hardlinks enthalten" },
    { u"K118", 5457, u"Entferne alle Gruppen welche nur Hardlinks mit der gleichen ID enthalten" },
    { u"k31", 3882, u"Nur die erste Datei auswählen" },
    { u"k32", 3883, u"Nur die letzte Datei auswählen" },
    { u"k33", 3895, u"Dateigröße in Bytes anzeigen" },
    { u"k34", 3896, u"Dateigröße in Kilobyte anzeigen" },
    { u"k35", 3897, u"Dateigröße in Megabyte anzeigen" },
    { u"k36", 3898, u"Dateigröße in Gigabyte anzeigen" },
    { u"k85", 4109, u"Nachkommastellen anzeigen" },
    { u"K39", 3945, u"Speichern unter..." },
    { u"K40", 3764, u"Spaltenbreite optimieren" },
    { u"K46", 4011, u"Spalte 'Änderungsdatum' anzeigen" },
    { u"K47", 4012, u"Spalte 'Erstellungsdatum' anzeigen" },
    { u"K48", 4013, u"Spalte 'Attribute' anzeigen" },
    { u"K49", 4014, u"Spalte 'Dateibesitzer' anzeigen" },
    { u"K50", 4015, u"Spalte 'Dateipfad' anzeigen" },
    { u"K51", 4016, u"Spalte 'Archivpfad' anzeigen" },
    { u"K52", 4017, u"Spalte 'Größe' anzeigen" },
    { u"K54", 4069, u"Spalte 'Hardlinks' anzeigen" },
    { u"K117", 5453, u"Spalte 'Hardlink ID' anzeigen" },
    { u"K101", 5053, u"Spalte 'Übereinstimmung' anzeigen" },
    { u"K41", 3946, u"Schrift verkleinern" },
    { u"K42", 3947, u"Schrift vergrößern" },
    { u"K43", 3948, u"Alle ausgewählten Dateien aus dem Suchergebnis entfernen" },
    { u"k89", 4113, u"Datei auswählen/abwählen" },
    { u"K64", 3806, u"Datei öffnen" },
    { u"K102", 5106, u"Datei öffnen mit..." },
    { u"K107", 5262, u"Datei mit externem Programm öffnen" },
    { u"K65", 3807, u"Dateieigenschaften anzeigen" },
    { u"K66", 3808, u"Alle anderen Dateien in dieser Gruppe auswählen" },
    { u"K67", 3809, u"Alle Dateien mit dem gleichen Ordnerpfad auswählen" },
    { u"K68", 3810, u"Alle Dateien mit dem gleichen Ordnerpfad abwählen" },
    { u"K69", 3811, u"Alle Dateien innerhalb der Ordnerstruktur dieser Datei auswählen" },
    { u"K70", 3812, u"Alle Dateien innerhalb der Ordnerstruktur dieser Datei abwählen" },
    { u"K71", 3813, u"Datei löschen" },
    { u"K72", 3950, u"Datei in den Windows Papierkorb verschieben" },
    { u"K73", 3814, u"Alle anderen Dateien in dieser Gruppe löschen" },
    { u"K74", 3951, u"Alle anderen Dateien in dieser Gruppe in den Windows Papierkorb verschieben" },
    { u"K75", 3815, u"Datei zum Dateifilter hinzufügen" },
    { u"K76", 3816, u"Dateipfad zum Ordnerfilter hinzufügen" },
    { u"K104", 5234, u"Dateiendung zu einer Plug-In-Liste hinzufügen:" },
    { u"K115", 5399, u"Dateiendung aus den Plug-In-Listen entfernen" },
    { u"K77", 5235, u"Microsoft WordPad" },
    { u"K78", 5236, u"Windows Internet Explorer" },
    { u"K79", 5237, u"Windows Media Player" },
    { u"K116", 5400, u"VLC Media Player" },
    { u"K80", 3819, u"Dateipfad öffnen" },
    { u"K81", 3866, u"Windows Explorer Kontextmenü anzeigen" },
    { u"K94", 3152, u"In die Zwischenablage kopieren:" },
    { u"K95", 3153, u"Dateipfad+Dateiname" },
    { u"K96", 3154, u"Dateiname" },
    { u"K97", 3155, u"Dateipfad" },
    { u"K100", 3163, u"Datei aus dem Suchergebnis entfernen" },
    { u"K82", 4099, u"Markierte Dateien auswählen" },
    { u"K93", 3151, u"Markierte Dateien abwählen" },
    { u"K83", 4046, u"2 markierte Dateien vergleichen" },
    { u"K108", 5263, u"Markierte Dateien mit externem Programm öffnen" },
    { u"K84", 4095, u"Markierte Dateien aus dem Suchergebnis entfernen" },
    { u"K90", 4114, u"Markierte Dateien löschen" },
    { u"K125", 5544, u"Markierte Dateien kopieren" },
    { u"K126", 5545, u"Markierte Dateien verschieben" },
    { u"k28", 3777, u"Markierte Gruppe(n) aus dem Suchergebnis entfernen" },
    { u"k91", 4116, u"Gruppe auswählen/abwählen" },
    { u"k109", 5272, u"Öffne alle Dateien in der Gruppe mit dem externen Programm" },
};

// Gives each test its own recorder and undoes any change to the text lookup. GoogleTest builds a
// new fixture object per test, so reports from one test are not seen by the next.
class MenuTextTest : public ::testing::Test
{
protected:
    // Runs after failed assertions too, so a lookup installed by one test does not leak into the
    // next. A test that never called translate installs a default-constructed TextLookup here.
    void TearDown() override { SetTextLookup(m_lookup); }
    // Keeps what SetTextLookup hands back, for TearDown to install again. Call it at most once per
    // test: a second call would overwrite the kept lookup with whatever the first call had put in
    // place.
    void translate(TextLookup lookup) { m_lookup = SetTextLookup(std::move(lookup)); }

    test::ReportRecorder recorder;
    // A short name for the recorder's own list, not a copy, so entries added later are visible
    // through it. It has to stay declared after recorder, because members are initialised in the
    // order of their declaration.
    QList<ErrorReportRequest> &reports = recorder.reports;

private:
    TextLookup m_lookup;
};

} // namespace

// No lookup is installed in this test, so the captions have to be the German defaults.
TEST_F(MenuTextTest, FillsTheTableInOrderWithGermanDefaults)
{
    CStringCollection captions;
    GetMenuText(captions);
    // Both counts are checked with ASSERT because the loop below trusts them. With a kTable of 123
    // rows, for example, the last round would read kTable[123], one past the end.
    ASSERT_EQ(captions.Count(), kMenuTextCount);
    ASSERT_EQ(std::size(kTable), size_t(kMenuTextCount));
    for (qint32 i = 0; i < kMenuTextCount; ++i) {
        const Row &row = kTable[i];
        // Positions in the collection start at 1 and rows at 0: row 0 is Key(1) and row 123 is
        // Key(124). The row number is printed on failure, which leads straight to the entry that
        // differs.
        EXPECT_EQ(captions.Key(i + 1), QString::fromUtf16(row.key)) << i;
        // Reads the caption by key instead of by position, so a text filed under a neighbour's key
        // is caught even when the order is right.
        EXPECT_EQ(captions.Item(QString::fromUtf16(row.key)), QString::fromUtf16(row.german)) << i;
        EXPECT_EQ(captions.Tag(QString::fromUtf16(row.key)), 0);
    }
    // Pins both ends with literals, independent of kTable: the fill starts with k1 and ends with
    // k109, not with the highest number, k128.
    EXPECT_EQ(captions.Key(1), u"k1"_s);
    EXPECT_EQ(captions.Key(kMenuTextCount), u"k109"_s);
    EXPECT_TRUE(reports.isEmpty());
}

// Each key is asked for in the case it was not stored in: K58 as k58, k89 as K89, K39 as k39.
TEST_F(MenuTextTest, KeysAreCaseBlindAndAbsentKeysAreEmpty)
{
    CStringCollection captions;
    GetMenuText(captions);
    EXPECT_EQ(captions.Item(u"k58"_s), u"Entferne alle Gruppen welche nur Hardlinks enthalten"_s);
    EXPECT_EQ(captions.Item(u"K89"_s), u"Datei auswählen/abwählen"_s);
    EXPECT_EQ(captions.Item(u"k39"_s), u"Speichern unter..."_s);
    EXPECT_EQ(captions.Item(u"K109"_s), captions.Item(u"k109"_s));
    // The numbers up to 128 leave four gaps beside the 124 captions: 2, 20, 21 and 105. All four
    // are asked for here, together with a number past the end and a key with another first letter.
    // A new caption that takes one of these keys has to be removed from this list.
    for (const QString &absent : { u"k2"_s, u"k20"_s, u"K21"_s, u"k105"_s, u"k129"_s, u"x1"_s })
        EXPECT_TRUE(captions.Item(absent).isEmpty()) << absent.toStdString();
    // Asking for an absent key gives an empty text and must not raise a report.
    EXPECT_TRUE(reports.isEmpty());
}

// The choice is made for each caption on its own, so one missing translation does not turn the
// others back to German.
TEST_F(MenuTextTest, TakesTranslationsAndFallsBackPerId)
{
    // Answers with an empty text for 3769 and with T plus the number for the rest. So k3, whose id
    // is 3769, keeps its German caption, while k1 with 3768 becomes T3768 and K126 with 5545
    // becomes T5545.
    translate([](qint32 id) { return id == 3769 ? QString() : u"T"_s + QString::number(id); });
    CStringCollection captions;
    GetMenuText(captions);
    EXPECT_EQ(captions.Item(u"k3"_s), u"Dateivorschau"_s);
    EXPECT_EQ(captions.Item(u"k1"_s), u"T3768"_s);
    EXPECT_EQ(captions.Item(u"K126"_s), u"T5545"_s);
}

// The second fill meets k1 already in the collection and stops there. The count therefore stays at
// 124 instead of growing towards 248.
TEST_F(MenuTextTest, ASecondFillFailsAtTheFirstKeyAndKeepsTheTable)
{
    CStringCollection captions;
    GetMenuText(captions);
    GetMenuText(captions);
    EXPECT_EQ(captions.Count(), kMenuTextCount);
    // One report for the whole second fill, not one per duplicate key. ASSERT, because the lines
    // below index the first report.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].procedure, u"GetMenuText"_s);
    EXPECT_EQ(reports[0].module, u"frmDupSearch"_s);
    // The reported line is 1, which places the failure at the first caption.
    EXPECT_EQ(reports[0].line, 1);
    // The entry that caused the clash still holds its first text; the failed add did not replace
    // or empty it.
    EXPECT_EQ(captions.Item(u"k1"_s), u"Dateimanager - Ausgewählte Dateien bearbeiten"_s);
}
