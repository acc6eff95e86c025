/*
 * Fills a collection with the captions of the result window's commands, each stored under a short
 * key. Every caption goes through TL, which takes a number and the German text, and then through
 * the local helper add, which counts the entries for the error trap. Init_Menu_Main calls this
 * first and then reads the captions by key, so the order of the entries here has no influence on
 * the order of the menu.
 */
#include "result/window/menutext.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"

using namespace Qt::StringLiterals;

namespace velmor {

// Adds to the collection it is given and doesn't clear it first. Init_Menu_Main passes a new,
// empty one.
void GetMenuText(CStringCollection &captions)
{
    ErrorTrap trap(u"GetMenuText"_s, u"frmDupSearch"_s);
    trap.run([&] {
        // Counts the captions, not source lines: k1 is 1, k3 is 2, and k53 is 8 although its key
        // suggests otherwise. Inserting an entry shifts the numbers of all entries after it.
        qint16 line = 0;
        // Keys are matched without regard to case, so a new key has to differ from the existing
        // ones in more than the case of its letter. k58 and K58 would be one and the same key to a
        // reader of the collection.
        const auto add = [&](const QString &key, const QString &caption) {
            // The position is set before Add runs, so that an error raised in Add is tied to this
            // entry and not to the one before it.
            trap.at(++line);
            // Add expects the caption first and the key second, the reverse of this helper's own
            // parameters. Both are strings, so swapping them would still compile.
            captions.Add(caption, key, 0, {}, {}, true);
        };
        add(u"k1"_s, TL(3768, u"Dateimanager - Ausgewählte Dateien bearbeiten"_s));
        add(u"k3"_s, TL(3769, u"Dateivorschau"_s));
        add(u"k4"_s, TL(3770, u"Alle Gruppen zuklappen"_s));
        add(u"k5"_s, TL(3771, u"Alle Gruppen aufklappen"_s));
        add(u"k6"_s, TL(3772, u"Nur Gruppen mit ausgewählten Dateien aufklappen"_s));
        add(u"k7"_s, TL(3773, u"Nur Gruppen ohne ausgewählte Dateien aufklappen"_s));
        add(u"k8"_s, TL(3774, u"Nur Gruppen aufklappen, bei welchen alle Dateien ausgewählt sind"_s));
        // The entries are loosely grouped by topic and not sorted by number, so k53 sits between
        // k8 and k9. Search for a key in the whole list before giving out its number again.
        add(u"k53"_s,
            TL(4042, u"Nur Gruppen mit mehr als einer bestimmten Anzahl von Dateien aufklappen..."_s));
        add(u"k9"_s, TL(3775, u"Nur Gruppen mit mindestens 2 nicht ausgewählten Dateien aufklappen"_s));
        add(u"k103"_s,
            TL(5107, u"Nur Gruppen aufklappen, welche Dateien mit unterschiedlichen Namen enthalten"_s));
        add(u"k128"_s,
            TL(5648,
                u"Nur Gruppen aufklappen, welche Dateien mit unterschiedlichen Namen enthalten (ohne Dateiendung)"_s));
        add(u"k10"_s,
            TL(3776,
                u"Alle Gruppen mit einer bestimmten Anzahl von Dateien aus dem Suchergebnis entfernen..."_s));
        // The menu bar does not ask for this caption or the five after it. They are stored all the
        // same, because the function fills the complete set whatever the caller needs.
        add(u"k55"_s, TL(4068, u"Nächste offene Gruppe anzeigen"_s));
        add(u"k86"_s, TL(4110, u"Vorherige offene Gruppe anzeigen"_s));
        add(u"k87"_s, TL(4111, u"Nächste Gruppe anzeigen"_s));
        add(u"k88"_s, TL(4112, u"Vorherige Gruppe anzeigen"_s));
        add(u"k98"_s, TL(3160, u"Nächste nicht-ausgewählte Datei anzeigen"_s));
        add(u"k99"_s, TL(3161, u"Vorherige nicht-ausgewählte Datei anzeigen"_s));
        add(u"k127"_s, TL(5603, u"Alle Dateien markieren"_s));
        add(u"k11"_s, TL(3778, u"Alle Dateien auswählen"_s));
        add(u"k12"_s, TL(3779, u"Alle Dateien abwählen"_s));
        // Ends in a colon because a folder is meant to follow. The menu bar uses this caption,
        // like k14, k37, k38 and k29, for a submenu and not for a plain command.
        add(u"k13"_s,
            TL(3780, u"Alle Dateien auswählen, welche sich innerhalb des folgenden Ordners befinden:"_s));
        add(u"k14"_s,
            TL(3781, u"Alle Dateien abwählen, welche sich innerhalb des folgenden Ordners befinden:"_s));
        add(u"k15"_s, TL(3782, u"Alle Dateien auswählen außer der ersten Datei in jeder Gruppe"_s));
        add(u"k16"_s, TL(3783, u"Alle Dateien auswählen außer der letzten Datei in jeder Gruppe"_s));
        // Says newest or oldest without naming the date that counts. The menu bar settles that
        // with two child entries each, for modification and creation date.
        add(u"k17"_s, TL(3784, u"Alle Dateien auswählen außer der neusten Datei in jeder Gruppe"_s));
        add(u"k18"_s, TL(3785, u"Alle Dateien auswählen außer der ältesten Datei in jeder Gruppe"_s));
        add(u"k44"_s, TL(3999, u"Alle Dateien auswählen außer der kleinsten Datei in jeder Gruppe"_s));
        add(u"k45"_s, TL(4000, u"Alle Dateien auswählen außer der größten Datei in jeder Gruppe"_s));
        add(u"k19"_s, TL(3786, u"Dateiauswahl umkehren"_s));
        add(u"k59"_s,
            TL(4091, u"Alle Dateien auswählen außer die Datei mit dem kürzesten Namen in jeder Gruppe"_s));
        add(u"k60"_s,
            TL(4092, u"Alle Dateien auswählen außer die Datei mit dem längsten Namen in jeder Gruppe"_s));
        add(u"k61"_s,
            TL(4093, u"Alle Dateien auswählen außer die Datei mit dem kürzesten Pfad in jeder Gruppe"_s));
        add(u"k62"_s,
            TL(4094, u"Alle Dateien auswählen außer die Datei mit dem längsten Pfad in jeder Gruppe"_s));
        // Selecting and deselecting by name are neighbours here but end up in different submenus:
        // k63 under the one for selecting, k92 under the one for deselecting. K110 and K114 are
        // the same pair for the path.
        add(u"k63"_s, TL(4101, u"Dateien anhand des Namen auswählen"_s));
        add(u"k92"_s, TL(4124, u"Dateien anhand des Namen abwählen"_s));
        add(u"k37"_s,
            TL(3904,
                u"Alle Dateien auswählen, welche Duplikate von Dateien innerhalb des folgenden Ordners sind:"_s));
        add(u"k38"_s,
            TL(3905,
                u"Alle Dateien abwählen, welche Duplikate von Dateien innerhalb des folgenden Ordners sind:"_s));
        // Stored with a capital K while the menu bar asks for k110. The same holds for the other
        // keys up to K124, so these captions are found only because lookup ignores case.
        add(u"K110"_s, TL(5199, u"Dateien anhand des Pfades auswählen"_s));
        // Both percentage captions include the limit itself. With a limit of 90, a file that
        // matches at exactly 90 percent fits the wording of this one and of K112.
        add(u"K111"_s,
            TL(5231,
                u"Alle Dateien mit einer Übereinstimmung größer oder gleich einem bestimmten Prozentwert in jeder Gruppe auswählen"_s));
        add(u"K112"_s,
            TL(5232,
                u"Alle Dateien mit einer Übereinstimmung kleiner oder gleich einem bestimmten Prozentwert in jeder Gruppe auswählen"_s));
        add(u"K113"_s,
            TL(5274, u"Alle Dateien auswählen außer die Datei mit den meisten Megapixeln in jeder Gruppe"_s));
        add(u"K114"_s, TL(5200, u"Dateien anhand des Pfades abwählen"_s));
        add(u"K119"_s, TL(5477, u"Dateien anhand der Größe auswählen"_s));
        // This caption and the next two are fragments that make sense only below K119, as in
        // selecting files by size, smaller than. They don't work as captions of their own
        // elsewhere.
        add(u"K120"_s, TL(5478, u"kleiner als"_s));
        add(u"K121"_s, TL(5479, u"exakt gleich"_s));
        add(u"K122"_s, TL(5480, u"größer als"_s));
        add(u"K124"_s, TL(5525, u"Alle Dateien ohne Hardlinks auswählen"_s));
        add(u"k106"_s, TL(5259, u"Suchergebnis exportieren"_s));
        add(u"k22"_s, TL(3789, u"Suchergebnis speichern"_s));
        add(u"k23"_s, TL(3790, u"Suchergebnis drucken"_s));
        add(u"k24"_s, TL(5334, u"Protokoll anzeigen"_s));
        add(u"k25"_s, TL(3792, u"Hilfe"_s));
        // k26 and k27 close the result, k56 and k57 quit the program, and in each pair the first
        // one saves beforehand. Since the captions differ so little, a mix-up of the keys is easy
        // to overlook and would cost the user the save.
        add(u"k26"_s, TL(3793, u"Suchergebnis speichern und schließen"_s));
        add(u"k27"_s, TL(3794, u"Suchergebnis schließen"_s));
        add(u"k56"_s, TL(4073, u"Suchergebnis speichern und Velmor beenden"_s));
        add(u"k57"_s, TL(4074, u"Velmor beenden"_s));
        add(u"k29"_s,
            TL(3873,
                u"Alle Dateien innerhalb der folgenden Ordnerstruktur aus dem Suchergebnis entfernen:"_s));
        add(u"k30"_s,
            TL(3874, u"Alle Dateien aus dem Suchergebnis entfernen, welche nicht mehr vorhanden sind"_s));
        // The three hardlink captions describe different scopes: K123 removes single hardlinks,
        // K58 whole groups made up only of hardlinks, and K118 only those groups whose hardlinks
        // share the same ID.
        add(u"K123"_s, TL(5484, u"Entferne alle Hardlinks aus dem Suchergebnis"_s));
        add(u"K58"_s, TL(4085, u"Entferne alle Gruppen welche nur Hardlinks enthalten"_s));
        add(u"K118"_s,
            TL(5457, u"Entferne alle Gruppen welche nur Hardlinks mit der gleichen ID enthalten"_s));
        add(u"k31"_s, TL(3882, u"Nur die erste Datei auswählen"_s));
        add(u"k32"_s, TL(3883, u"Nur die letzte Datei auswählen"_s));
        // The four size units and the decimal places entry after them are not part of the menu
        // bar.
        add(u"k33"_s, TL(3895, u"Dateigröße in Bytes anzeigen"_s));
        add(u"k34"_s, TL(3896, u"Dateigröße in Kilobyte anzeigen"_s));
        add(u"k35"_s, TL(3897, u"Dateigröße in Megabyte anzeigen"_s));
        add(u"k36"_s, TL(3898, u"Dateigröße in Gigabyte anzeigen"_s));
        add(u"k85"_s, TL(4109, u"Nachkommastellen anzeigen"_s));
        add(u"K39"_s, TL(3945, u"Speichern unter..."_s));
        add(u"K40"_s, TL(3764, u"Spaltenbreite optimieren"_s));
        // Ten column captions start here. The menu bar shows them in another order, beginning with
        // K50, and adds five more columns whose texts it takes from TL directly, so this block is
        // not the full list of columns.
        add(u"K46"_s, TL(4011, u"Spalte 'Änderungsdatum' anzeigen"_s));
        add(u"K47"_s, TL(4012, u"Spalte 'Erstellungsdatum' anzeigen"_s));
        add(u"K48"_s, TL(4013, u"Spalte 'Attribute' anzeigen"_s));
        add(u"K49"_s, TL(4014, u"Spalte 'Dateibesitzer' anzeigen"_s));
        add(u"K50"_s, TL(4015, u"Spalte 'Dateipfad' anzeigen"_s));
        add(u"K51"_s, TL(4016, u"Spalte 'Archivpfad' anzeigen"_s));
        add(u"K52"_s, TL(4017, u"Spalte 'Größe' anzeigen"_s));
        add(u"K54"_s, TL(4069, u"Spalte 'Hardlinks' anzeigen"_s));
        add(u"K117"_s, TL(5453, u"Spalte 'Hardlink ID' anzeigen"_s));
        add(u"K101"_s, TL(5053, u"Spalte 'Übereinstimmung' anzeigen"_s));
        add(u"K41"_s, TL(3946, u"Schrift verkleinern"_s));
        add(u"K42"_s, TL(3947, u"Schrift vergrößern"_s));
        // The last caption in this list that the menu bar uses, there as k43 with id 220. No key
        // after it is requested by Init_Menu_Main.
        add(u"K43"_s, TL(3948, u"Alle ausgewählten Dateien aus dem Suchergebnis entfernen"_s));
        add(u"k89"_s, TL(4113, u"Datei auswählen/abwählen"_s));
        add(u"K64"_s, TL(3806, u"Datei öffnen"_s));
        add(u"K102"_s, TL(5106, u"Datei öffnen mit..."_s));
        add(u"K107"_s, TL(5262, u"Datei mit externem Programm öffnen"_s));
        add(u"K65"_s, TL(3807, u"Dateieigenschaften anzeigen"_s));
        add(u"K66"_s, TL(3808, u"Alle anderen Dateien in dieser Gruppe auswählen"_s));
        add(u"K67"_s, TL(3809, u"Alle Dateien mit dem gleichen Ordnerpfad auswählen"_s));
        add(u"K68"_s, TL(3810, u"Alle Dateien mit dem gleichen Ordnerpfad abwählen"_s));
        add(u"K69"_s, TL(3811, u"Alle Dateien innerhalb der Ordnerstruktur dieser Datei auswählen"_s));
        add(u"K70"_s, TL(3812, u"Alle Dateien innerhalb der Ordnerstruktur dieser Datei abwählen"_s));
        add(u"K71"_s, TL(3813, u"Datei löschen"_s));
        add(u"K72"_s, TL(3950, u"Datei in den Windows Papierkorb verschieben"_s));
        add(u"K73"_s, TL(3814, u"Alle anderen Dateien in dieser Gruppe löschen"_s));
        add(u"K74"_s,
            TL(3951, u"Alle anderen Dateien in dieser Gruppe in den Windows Papierkorb verschieben"_s));
        add(u"K75"_s, TL(3815, u"Datei zum Dateifilter hinzufügen"_s));
        add(u"K76"_s, TL(3816, u"Dateipfad zum Ordnerfilter hinzufügen"_s));
        // Another caption with a colon that introduces a choice. Its wording needs further entries
        // beneath it, while K115 for removing the extension stands on its own.
        add(u"K104"_s, TL(5234, u"Dateiendung zu einer Plug-In-Liste hinzufügen:"_s));
        add(u"K115"_s, TL(5399, u"Dateiendung aus den Plug-In-Listen entfernen"_s));
        add(u"K77"_s, TL(5235, u"Microsoft WordPad"_s));
        add(u"K78"_s, TL(5236, u"Windows Internet Explorer"_s));
        add(u"K79"_s, TL(5237, u"Windows Media Player"_s));
        add(u"K116"_s, TL(5400, u"VLC Media Player"_s));
        add(u"K80"_s, TL(3819, u"Dateipfad öffnen"_s));
        add(u"K81"_s, TL(3866, u"Windows Explorer Kontextmenü anzeigen"_s));
        // Reads as a heading for the three captions after it, which name only what is copied: path
        // with file name, file name, or path.
        add(u"K94"_s, TL(3152, u"In die Zwischenablage kopieren:"_s));
        add(u"K95"_s, TL(3153, u"Dateipfad+Dateiname"_s));
        add(u"K96"_s, TL(3154, u"Dateiname"_s));
        add(u"K97"_s, TL(3155, u"Dateipfad"_s));
        add(u"K100"_s, TL(3163, u"Datei aus dem Suchergebnis entfernen"_s));
        add(u"K82"_s, TL(4099, u"Markierte Dateien auswählen"_s));
        add(u"K93"_s, TL(3151, u"Markierte Dateien abwählen"_s));
        add(u"K83"_s, TL(4046, u"2 markierte Dateien vergleichen"_s));
        add(u"K108"_s, TL(5263, u"Markierte Dateien mit externem Programm öffnen"_s));
        add(u"K84"_s, TL(4095, u"Markierte Dateien aus dem Suchergebnis entfernen"_s));
        add(u"K90"_s, TL(4114, u"Markierte Dateien löschen"_s));
        add(u"K125"_s, TL(5544, u"Markierte Dateien kopieren"_s));
        add(u"K126"_s, TL(5545, u"Markierte Dateien verschieben"_s));
        // From here on the captions refer to groups, while the marked-file captions above refer to
        // single files. k28 and K84 both remove something from the result and differ only in that
        // scope.
        add(u"k28"_s, TL(3777, u"Markierte Gruppe(n) aus dem Suchergebnis entfernen"_s));
        add(u"k91"_s, TL(4116, u"Gruppe auswählen/abwählen"_s));
        add(u"k109"_s, TL(5272, u"Öffne alle Dateien in der Gruppe mit dem externen Programm"_s));
    });
}

} // namespace velmor
