/*
 * Fills the menu bar of a CommandBars object through one long run of put calls, one per control.
 * Captions come from two places: the collection that GetMenuText fills, read by key, and TL calls
 * written into the row itself. A row's depth and its position together decide its parent, so the
 * calls describe a tree and can't be reordered freely. Two helper steps run between the rows, one
 * checking the entry of the current mode and one filling the thumbnail box, and each relies on
 * rows added before it. The whole build runs inside one ErrorTrap, which the row builder shares.
 */
#include "result/window/menubar.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/formats/inifile.h"
#include "result/window/barbuilder.h"
#include "result/window/menutext.h"
#include "ui/runtime/commandbars/commandbars.h"

using namespace Qt::StringLiterals;

namespace velmor {

// The check marks passed in the rows are constants, not stored settings. iniFile is read only for
// the thumbnail size, and selectionMode only picks which of the entries 81 to 88 gets a check
// mark. A caller that wants other states has to set them on the controls afterwards.
void Init_Menu_Main(CommandBars &bars, qint32 selectionMode, const QString &iniFile)
{
    ErrorTrap trap(u"Init_Menu_Main"_s, u"frmDupSearch"_s);
    trap.run([&] {
        BarBuilder build(trap);
        // Lives only as long as this lambda and has to be filled before the first cap call below.
        CStringCollection captions;
        GetMenuText(captions);
        // Lookup ignores the case of the key, and the rows depend on that: k110 below finds the
        // caption that GetMenuText stores as K110.
        const auto cap = [&](const QString &key) { return captions.Item(key); };
        CommandBar *menuBar = bars.ActiveMenuBar();
        // Other parts tell the menu bar from the toolbars by this title.
        menuBar->setTitle(u"Menubar"_s);
        menuBar->setObjectName(u"Menubar"_s);
        // Has to come before the first put, since rows of depth 0 are attached to this root.
        build.setRoot(menuBar);
        CommandBarControl *last = nullptr;
        // Reduces a row to the nine values that vary; the other three arguments of add are the
        // same for every row. The new control is kept in last, and the next put overwrites it.
        const auto put = [&](int depth, qint32 type, qint32 id, const QString &caption, qint32 icon,
                             bool group, bool visible, bool checked, bool closeOnClick) {
            last = build.add(
                depth, type, id, caption, icon, group, QString(), true, true, visible, checked, closeOnClick);
        };
        // Finds the entry by id, so it can only run once the rows 81 to 88 have been added. Mode 3
        // gives 81 + 3 = 84, the row for groups without selected files.
        const auto afterEditModes = [&] {
            build.step();
            // A mode outside 0..7 matches no entry: none is checked.
            if (selectionMode >= 0 && selectionMode <= 7) {
                // The lower bound of the range check matters here: mode -1 would give 80, which is
                // the id of the submenu holding these entries and not of a mode.
                if (CommandBarControl *mode
                    = menuBar->FindControl(controltype::Any, 81 + selectionMode, false, true))
                    mode->setChecked(true);
            }
        };
        // Works on whatever control was added last, so the call has to follow the row of box 115
        // directly. With another put in between, the text would go to that other control.
        const auto afterThumbnailBox = [&] {
            build.step();
            // The stored text is passed on without being parsed or range-checked: abc in the ini
            // file shows up as abc, and without an entry the box gets 200.
            if (last)
                last->setText(ProfileGetItemWide(u"Optionen"_s, u"ThumbnailSize"_s, u"200"_s, iniFile));
        };

        // A row of depth 0 starts a new top-level submenu, and the rows of depth 1 after it belong
        // to it until the next row of depth 0. Moving a row past such a boundary therefore moves
        // it into another submenu.
        put(0, 2, 0, TL(3949, u"Suchergebnis"_s), 9999, false, true, false, true);
        put(1, 1, 207, cap(u"k1"_s), 1, false, true, false, true);
        put(1, 1, 1, cap(u"k3"_s), 6, true, true, false, true);
        put(1, 1, 28, cap(u"k22"_s), 34, true, true, false, true);
        // Caption keys and control ids are numbered independently. Key k39 labels id 44 here,
        // while id 39 further down takes its caption from K42, so neither number can be worked out
        // from the other.
        put(1, 1, 44, cap(u"k39"_s), 9999, false, true, false, true);
        put(1, 1, 25, cap(u"k106"_s), 20, true, true, false, true);
        put(1, 1, 31, cap(u"k23"_s), 39, true, true, false, true);
        put(1, 1, 100, cap(u"k24"_s), 17, true, true, false, true);
        put(1, 1, 101, cap(u"k26"_s), 9999, true, true, false, true);
        put(1, 1, 71, cap(u"k56"_s), 9999, false, true, false, true);
        put(1, 1, 102, cap(u"k27"_s), 3, true, true, false, true);
        put(1, 1, 72, cap(u"k57"_s), 9999, false, true, false, true);
        put(0, 2, 0, TL(5004, u"Spalten"_s), 9999, false, true, false, true);
        // The fifteen column entries from here to id 417 pass false for closeOnClick, unlike the
        // commands after them. The first ten take their captions from the collection, the last
        // five straight from TL, so a change to the wording of the column captions touches two
        // files.
        put(1, 1, 66, cap(u"K50"_s), 9999, false, true, false, false);
        put(1, 1, 67, cap(u"K51"_s), 9999, false, true, false, false);
        put(1, 1, 68, cap(u"K52"_s), 9999, false, true, false, false);
        put(1, 1, 62, cap(u"K46"_s), 9999, false, true, false, false);
        put(1, 1, 63, cap(u"K47"_s), 9999, false, true, false, false);
        put(1, 1, 64, cap(u"K48"_s), 9999, false, true, false, false);
        put(1, 1, 65, cap(u"K49"_s), 9999, false, true, false, false);
        put(1, 1, 69, cap(u"K54"_s), 9999, false, true, false, false);
        put(1, 1, 413, cap(u"K117"_s), 9999, false, true, false, false);
        put(1, 1, 10, cap(u"K101"_s), 9999, false, true, false, false);
        put(1, 1, 17, TL(5286, u"Spalte 'Breite' anzeigen"_s), 9999, false, true, false, false);
        put(1, 1, 19, TL(5287, u"Spalte 'Höhe' anzeigen"_s), 9999, false, true, false, false);
        put(1, 1, 415, TL(5470, u"Spalte 'Dauer' anzeigen"_s), 9999, false, true, false, false);
        put(1, 1, 416, TL(5471, u"Spalte 'Bitrate' anzeigen"_s), 9999, false, true, false, false);
        put(1, 1, 417, TL(5472, u"Spalte 'Samplingrate' anzeigen"_s), 9999, false, true, false, false);
        put(1, 1, 9, cap(u"K40"_s), 23, true, true, false, true);
        // Of the three entries on column width, only this one starts out checked.
        put(1, 1, 114, TL(4053, u"Spaltenbreite automatisch optimieren"_s), 9999, true, true, true, true);
        put(1, 1, 116, TL(3145, u"Spaltenbreite von allen Zeilen optimieren (langsamer)"_s), 9999, false,
            true, false, true);
        put(1, 1, 121, TL(5509, u"Spaltenüberschrift beim Optimieren der Spaltenbreite ignorieren"_s), 9999,
            false, true, false, true);
        // The four rows of depth 2 that follow become children of this one. None of them is
        // checked here, so the build itself marks no grid line style as current.
        put(1, 3, 0, TL(5618, u"Gitternetzlinien"_s), 52, true, true, false, true);
        put(2, 11, 259, TL(5619, u"Keine Linien"_s), 9999, false, true, false, true);
        put(2, 11, 260, TL(5620, u"Nur horizontale Linien"_s), 9999, false, true, false, true);
        put(2, 11, 261, TL(5621, u"Nur vertikale Linien"_s), 9999, false, true, false, true);
        put(2, 11, 262, TL(5622, u"Horizontale und vertikale Linien"_s), 9999, false, true, false, true);
        put(0, 2, 0, TL(5276, u"Filter"_s), 9999, false, true, false, true);
        // Rows of type 8 carry explanatory text. They use id 0, as most submenu heads do, so they
        // can't be told apart by id, and the rows after them stay at depth 1 as siblings, not
        // children.
        put(1, 8, 0, TL(5291, u"Welche Gruppen sollen im Suchergebnis angezeigt werden?"_s), 9999, false,
            true, false, true);
        put(1, 1, 390, TL(5277, u"Gruppen ohne ausgewählte Dateien anzeigen"_s), 9999, false, true, true,
            true);
        put(1, 1, 391, TL(5278, u"Gruppen anzeigen bei welchen alle Dateien ausgewählt sind"_s), 9999, false,
            true, true, true);
        put(1, 1, 392, TL(5279, u"Gruppen anzeigen bei welchen manche Dateien ausgewählt sind"_s), 9999,
            false, true, true, true);
        put(0, 2, 0, TL(3797, u"Gruppen"_s), 9999, false, true, false, true);
        put(1, 1, 202, cap(u"k4"_s), 8, true, true, false, true);
        put(1, 1, 201, cap(u"k5"_s), 2, false, true, false, true);
        put(1, 1, 211, cap(u"k6"_s), 9999, true, true, false, true);
        put(1, 1, 212, cap(u"k7"_s), 9999, false, true, false, true);
        put(1, 1, 213, cap(u"k8"_s), 9999, true, true, false, true);
        put(1, 1, 214, cap(u"k9"_s), 9999, false, true, false, true);
        put(1, 1, 223, cap(u"k53"_s), 9999, true, true, false, true);
        put(1, 1, 332, cap(u"k103"_s), 9999, true, true, false, true);
        put(1, 1, 338, cap(u"k128"_s), 9999, true, true, false, true);
        // Unlike most submenu heads, this one has an id of its own, directly below those of its
        // mode entries 81 to 88. The modes rely on that block staying contiguous and in this
        // order, since the id is calculated from the mode.
        put(0, 2, 80, TL(5288, u"Bearbeitungsmodus"_s), 100, false, true, false, true);
        put(1, 8, 0, TL(5290, u"Welche Gruppen können durch Aus- und Abwahlaktionen bearbeitet werden?"_s),
            9999, false, true, false, true);
        put(1, 1, 81, TL(5018, u"Alle Gruppen"_s), 9999, false, true, false, true);
        put(1, 1, 82, TL(5019, u"Offene Gruppen"_s), 9999, false, true, false, true);
        put(1, 1, 83, TL(5020, u"Geschlossene Gruppen"_s), 9999, false, true, false, true);
        put(1, 1, 84, TL(5021, u"Gruppen ohne ausgewählte Dateien"_s), 9999, true, true, false, true);
        put(1, 1, 85, TL(5022, u"Gruppen bei welchen alle Dateien ausgewählt sind"_s), 9999, false, true,
            false, true);
        put(1, 1, 86, TL(5023, u"Gruppen bei welchen manche Dateien ausgewählt sind"_s), 9999, false, true,
            false, true);
        put(1, 1, 87, TL(5024, u"Markierte Gruppen"_s), 9999, true, true, false, true);
        put(1, 1, 88, TL(5025, u"Nicht markierte Gruppen"_s), 9999, false, true, false, true);
        afterEditModes();
        put(0, 2, 0, TL(3798, u"Auswählen"_s), 93, false, true, false, true);
        put(1, 1, 205, cap(u"k11"_s), 7, true, true, false, true);
        put(1, 1, 258, cap(u"k127"_s), 9999, false, true, false, true);
        // This row and those with the ids 151, 152, 153 and 160 are submenus added invisible and
        // without children. Their captions end in a colon and announce a folder, which this
        // function does not supply.
        put(1, 2, 150, cap(u"k13"_s), 12, true, false, false, true);
        put(1, 2, 152, cap(u"k37"_s), 9999, true, false, false, true);
        put(1, 1, 203, cap(u"k15"_s), 9999, true, true, false, true);
        put(1, 1, 204, cap(u"k16"_s), 9999, false, true, false, true);
        // Newest and oldest can each be judged by modification or by creation date, which gives
        // four commands with only two different captions. Only the ids tell them apart: 27 and 41
        // for newest, 42 and 43 for oldest.
        put(1, 2, 208, cap(u"k17"_s), 9999, true, true, false, true);
        put(2, 1, 27, TL(3573, u"Änderungsdatum"_s), 9999, false, true, false, true);
        put(2, 1, 41, TL(3572, u"Erstellungsdatum"_s), 9999, false, true, false, true);
        put(1, 2, 209, cap(u"k18"_s), 9999, false, true, false, true);
        put(2, 1, 42, TL(3573, u"Änderungsdatum"_s), 9999, false, true, false, true);
        put(2, 1, 43, TL(3572, u"Erstellungsdatum"_s), 9999, false, true, false, true);
        put(1, 1, 218, cap(u"k31"_s), 9999, true, true, false, true);
        put(1, 1, 219, cap(u"k32"_s), 9999, false, true, false, true);
        put(1, 1, 221, cap(u"k44"_s), 9999, true, true, false, true);
        put(1, 1, 222, cap(u"k45"_s), 9999, false, true, false, true);
        put(1, 1, 225, cap(u"k59"_s), 9999, true, true, false, true);
        put(1, 1, 226, cap(u"k60"_s), 9999, false, true, false, true);
        put(1, 1, 227, cap(u"k61"_s), 9999, true, true, false, true);
        put(1, 1, 228, cap(u"k62"_s), 9999, false, true, false, true);
        put(1, 1, 229, cap(u"k63"_s), 9999, true, true, false, true);
        put(1, 1, 234, cap(u"k110"_s), 9999, false, true, false, true);
        put(1, 2, 243, cap(u"k119"_s), 9999, false, true, false, true);
        put(2, 1, 244, cap(u"k120"_s), 9999, false, true, false, true);
        put(2, 1, 245, cap(u"k121"_s), 9999, false, true, false, true);
        put(2, 1, 246, cap(u"k122"_s), 9999, false, true, false, true);
        put(1, 1, 236, cap(u"k111"_s), 9999, true, true, false, true);
        put(1, 1, 237, cap(u"k112"_s), 9999, false, true, false, true);
        put(1, 1, 238, cap(u"k113"_s), 9999, true, true, false, true);
        put(1, 1, 249, cap(u"k124"_s), 9999, true, true, false, true);
        put(1, 1, 210, cap(u"k19"_s), 31, true, true, false, true);
        put(0, 2, 0, TL(5266, u"Abwählen"_s), 92, false, true, false, true);
        put(1, 1, 206, cap(u"k12"_s), 9, false, true, false, true);
        put(1, 2, 151, cap(u"k14"_s), 13, true, false, false, true);
        put(1, 2, 153, cap(u"k38"_s), 9999, false, false, false, true);
        put(1, 1, 231, cap(u"k92"_s), 9999, true, true, false, true);
        put(1, 1, 235, cap(u"k114"_s), 9999, false, true, false, true);
        put(0, 2, 0, TL(3875, u"Entfernen"_s), 9999, false, true, false, true);
        put(1, 1, 215, cap(u"k10"_s), 9999, false, true, false, true);
        put(1, 1, 232,
            TL(5040,
                u"Alle Gruppen entfernen, bei welchen die Duplikate nicht in allen Quellordnern vorhanden sind"_s),
            9999, false, true, false, true);
        put(1, 1, 233, TL(5196, u"Alle Gruppen entfernen, bei welchen alle Dateien ausgewählt sind"_s), 9999,
            false, true, false, true);
        put(1, 1, 248, TL(5490, u"Alle Gruppen entfernen, bei welchen einige Dateien ausgewählt sind"_s),
            9999, false, true, false, true);
        put(1, 1, 252, TL(5520, u"Alle Gruppen entfernen, welche nur Dateien aus Archiven enthalten"_s), 24,
            true, true, false, true);
        put(1, 1, 247, cap(u"k123"_s), 14, true, true, false, true);
        put(1, 1, 224, cap(u"k58"_s), 9999, false, true, false, true);
        put(1, 1, 414, cap(u"K118"_s), 9999, false, true, false, true);
        put(1, 2, 160, cap(u"k29"_s), 9999, true, false, false, true);
        put(1, 1, 217, cap(u"k30"_s), 9999, false, true, false, true);
        put(1, 1, 220, cap(u"k43"_s), 9999, false, true, false, true);
        // Receives nothing but the explanatory text here, although that text speaks of a switch
        // for each source folder. The id 1600 lets other code find the submenu.
        put(0, 2, 1600, TL(5371, u"Dateischutz"_s), 9999, false, true, false, true);
        put(1, 8, 0,
            TL(5372, u"Hier können Sie den Dateischutz für jeden Quellordner an- und ausschalten:"_s), 9999,
            false, true, false, true);
        // Stays empty after the build, yet it already has a popup bar, which can be found through
        // id 130.
        put(0, 2, 130, TL(5130, u"Symbolleisten"_s), 9999, false, true, false, true);
        put(0, 2, 0, TL(3799, u"Optionen"_s), 9999, false, true, false, true);
        put(1, 1, 118, TL(5143, u"Tastaturkürzel bearbeiten"_s), 59, false, true, false, true);
        put(1, 1, 110, TL(3800, u"Löschen bestätigen"_s), 9999, true, true, true, true);
        put(1, 1, 111, TL(5202, u"Beim Beenden nachfragen ob das Suchergebnis gespeichert werden soll"_s),
            9999, false, true, true, true);
        put(1, 1, 251, TL(5493, u"Minimiertes Fenster im Infobereich der Taskleiste anzeigen"_s), 9999, true,
            true, true, true);
        put(1, 1, 144, TL(5156, u"Dateiinfo-Symbole anzeigen"_s), 9999, true, true, false, true);
        // The two font size entries and the font choice after them also pass false for
        // closeOnClick, so a size change can be repeated without opening the menu again.
        put(1, 1, 39, cap(u"K42"_s), 56, true, true, false, false);
        put(1, 1, 38, cap(u"K41"_s), 57, false, true, false, false);
        put(1, 1, 253, TL(5538, u"Schriftart auswählen"_s), 9999, false, true, false, false);
        put(1, 8, 0, TL(5440, u"Gruppenvorschau"_s), 9999, false, true, false, true);
        put(1, 6, 115, TL(4079, u"Max. Größe der Miniaturbilder in Pixel:"_s), 9999, false, true, false,
            true);
        afterThumbnailBox();
        put(1, 1, 254, TL(5542, u"Dateieigenschaften in einer Spalte anzeigen"_s), 9999, false, true, false,
            true);
        put(0, 2, 0, TL(3805, u"?"_s), 9999, false, true, false, true);
        put(1, 1, 120, cap(u"k25"_s), 4, false, true, false, true);
    });
}

} // namespace velmor
