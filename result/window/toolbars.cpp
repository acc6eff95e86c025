/*
 * Fills a CommandBars with seven toolbars in one long run of positional calls, then adds a switch
 * for each of them to the popup list of control 130. Every bar goes through the same steps: it is
 * added, made the root of the builder and given its controls in display order, and five of the
 * seven are then docked right of the bar before them. The order of the blocks matters, because
 * docking needs the neighbour to exist and the switches at the end read the titles of all seven
 * bars. One trap surrounds the whole run, so a failure keeps the finished bars and drops what
 * would have followed.
 */
#include "result/window/toolbars.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "result/window/barbuilder.h"
#include "result/window/menutext.h"
#include "ui/runtime/commandbars/commandbars.h"

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// The list a drop-down, split button or submenu opens; a missing one ends
// the build like any other failed statement.
CommandBar *popupOf(CommandBarControl *control)
{
    // Two cases end here: the lookup found no control, or the control found has no list. The error
    // leaves the lambda given to trap.run, so none of the puts after the failed lookup run.
    if (!control || !control->PopupBar())
        throw RuntimeError(91, u"Object variable or With block variable not set"_s);
    return control->PopupBar();
}

} // namespace

// The menu bar has to be built before this call, since the last block looks for control 130 in it.
// Without that control the seven bars are still complete, one error is reported and the switches
// are missing.
void Init_ToolbarMain(CommandBars &bars)
{
    ErrorTrap trap(u"Init_ToolbarMain"_s, u"frmDupSearch"_s);
    trap.run([&] {
        BarBuilder build(trap);
        CStringCollection captions;
        // The captions are fetched once and then looked up by key for the whole build. The keys
        // below are written with both k and K, so the lookup has to ignore case.
        GetMenuText(captions);
        const auto cap = [&](const QString &key) { return captions.Item(key); };
        // Passes one row of the layout to the builder. The five flags at the end are easy to mix
        // up: for id 239 the row ends in true, false, true, false, true, which means described by
        // its caption, disabled, visible, unchecked and closing its list on click. With
        // describeByCaption set, an entry whose description is empty takes its caption as
        // description; the labels of the filter and search bars pass false and stay without one.
        const auto put = [&](int depth, qint32 type, qint32 id, const QString &caption, qint32 icon,
                             bool group, const QString &description, bool describeByCaption, bool enabled,
                             bool visible, bool checked, bool closeOnClick) {
            CommandBarControl *c = build.add(depth, type, id, caption, icon, group, description,
                describeByCaption, enabled, visible, checked, closeOnClick);
            // The find box needs a width and an icon that the row has no columns for, so they are
            // set right after it is added. The null test comes first because add may give no
            // control back.
            if (c && id == 50 && type == controltype::Edit) {
                c->setWidth(200);
                c->setEditIconId(86);
            }
        };
        // The title is translated and shown to the user, while the object name is the fixed key.
        // That key must stay equal to the entry at the same position in kToolbarKeys, or a lookup
        // by name misses the bar.
        const auto addToolbar = [&](const QString &key, const QString &title) {
            CommandBar *bar = bars.Add(title, barposition::Top);
            bar->setObjectName(key);
            bar->setEnableDocking(1);
            return bar;
        };

        build.step();
        CommandBar *barDatei = addToolbar(u"Datei"_s, TL(3139, u"Symbolleiste 'Datei'"_s));
        // From here on depth 0 means this bar. The root has to change before the first put of each
        // block, otherwise the controls would be added to the bar before it.
        build.setRoot(barDatei);
        // Buttons that sit directly on a bar mostly have an empty caption, so the icon stands
        // alone and the text goes into the description. Entries inside lists do the reverse: they
        // carry a caption and the icon number 9999, which stands for no icon.
        put(0, 1, 23, QString(), 1, false, cap(u"k1"_s), true, true, true, false, true);
        put(0, 4, 1, QString(), 6, true, cap(u"k3"_s), true, true, true, false, true);
        // Depth 1 puts an entry into the list of the last depth 0 control. 410, 411 and 412
        // therefore land in the list of control 1, and the put of 18 with depth 0 returns to the
        // bar itself.
        put(1, 1, 410, TL(5438, u"Dateivorschau in einem separaten Fenster anzeigen"_s), 9999, false,
            QString(), true, true, true, false, true);
        put(1, 1, 411, TL(5439, u"Dateivorschaufenster immer im Vordergrund anzeigen"_s), 9999, false,
            QString(), true, true, true, false, true);
        put(1, 1, 412, TL(5443, u"Dateivorschaufenster in der Taskleiste von Windows anzeigen"_s), 9999,
            false, QString(), true, true, true, false, true);
        put(0, 1, 18, QString(), 17, true, cap(u"k24"_s), true, true, true, false, true);
        put(0, 4, 28, QString(), 34, true, cap(u"k22"_s), true, true, true, false, true);
        put(1, 1, 44, cap(u"k39"_s), 9999, false, QString(), true, true, true, false, true);
        // The description is left empty here, so the caption serves as description too.
        put(0, 1, 120, TL(3651, u"Hilfe"_s), 4, true, QString(), true, true, true, false, true);
        put(0, 4, 22, QString(), 3, true, cap(u"k27"_s), true, true, true, false, true);
        put(1, 1, 72, cap(u"k57"_s), 9999, false, QString(), true, true, true, false, true);
        put(1, 1, 21, cap(u"k26"_s), 9999, true, QString(), true, true, true, false, true);
        put(1, 1, 71, cap(u"k56"_s), 9999, false, QString(), true, true, true, false, true);

        build.step();
        CommandBar *barSpalten = addToolbar(u"Spalten"_s, TL(5335, u"Symbolleiste 'Spalten'"_s));
        // The bar Datei gets no such call and keeps the state of a newly added bar, which is
        // visible. The later bars state theirs explicitly.
        barSpalten->setVisible(true);
        build.setRoot(barSpalten);
        put(0, 3, 91, TL(5004, u"Spalten"_s), 36, true, TL(5005, u"Spalten einblenden/ausblenden"_s), true,
            true, true, false, true);
        // The fifteen column switches from here to 417 pass false as their last flag, so the list
        // stays open after a click and several columns can be switched in one go. They all start
        // unchecked here, whatever columns the grid shows.
        put(1, 1, 66, cap(u"K50"_s), 9999, false, QString(), true, true, true, false, false);
        put(1, 1, 67, cap(u"K51"_s), 9999, false, QString(), true, true, true, false, false);
        put(1, 1, 68, cap(u"K52"_s), 9999, false, QString(), true, true, true, false, false);
        put(1, 1, 62, cap(u"K46"_s), 9999, false, QString(), true, true, true, false, false);
        put(1, 1, 63, cap(u"K47"_s), 9999, false, QString(), true, true, true, false, false);
        put(1, 1, 64, cap(u"K48"_s), 9999, false, QString(), true, true, true, false, false);
        put(1, 1, 65, cap(u"K49"_s), 9999, false, QString(), true, true, true, false, false);
        put(1, 1, 69, cap(u"K54"_s), 9999, false, QString(), true, true, true, false, false);
        put(1, 1, 413, cap(u"K117"_s), 9999, false, QString(), true, true, true, false, false);
        put(1, 1, 10, cap(u"K101"_s), 9999, false, QString(), true, true, true, false, false);
        put(1, 1, 17, TL(5286, u"Spalte 'Breite' anzeigen"_s), 9999, false, QString(), true, true, true,
            false, false);
        put(1, 1, 19, TL(5287, u"Spalte 'Höhe' anzeigen"_s), 9999, false, QString(), true, true, true, false,
            false);
        put(1, 1, 415, TL(5470, u"Spalte 'Dauer' anzeigen"_s), 9999, false, QString(), true, true, true,
            false, false);
        put(1, 1, 416, TL(5471, u"Spalte 'Bitrate' anzeigen"_s), 9999, false, QString(), true, true, true,
            false, false);
        put(1, 1, 417, TL(5472, u"Spalte 'Samplingrate' anzeigen"_s), 9999, false, QString(), true, true,
            true, false, false);
        put(0, 4, 9, QString(), 23, false, cap(u"K40"_s), true, true, true, false, true);
        // 114 is the only entry of this list that starts checked. Unlike the column switches
        // above, these three entries close the list when clicked.
        put(1, 1, 114, TL(4053, u"Spaltenbreite automatisch optimieren"_s), 9999, false, QString(), true,
            true, true, true, true);
        put(1, 1, 116, TL(3145, u"Spaltenbreite von allen Zeilen optimieren (langsamer)"_s), 9999, false,
            QString(), true, true, true, false, true);
        put(1, 1, 137, TL(5509, u"Spaltenüberschrift beim Optimieren der Spaltenbreite ignorieren"_s), 9999,
            false, QString(), true, true, true, false, true);
        put(0, 3, 92, TL(5006, u"Größe"_s), 47, true, TL(5007, u"Größenformat ändern"_s), true, true, true,
            false, true);
        put(1, 1, 34, cap(u"k33"_s), 9999, false, QString(), true, true, true, false, true);
        put(1, 1, 35, cap(u"k34"_s), 9999, false, QString(), true, true, true, false, true);
        put(1, 1, 36, cap(u"k35"_s), 9999, false, QString(), true, true, true, false, true);
        put(1, 1, 37, cap(u"k36"_s), 9999, false, QString(), true, true, true, false, true);
        put(1, 1, 40, cap(u"k85"_s), 9999, true, QString(), true, true, true, false, true);
        build.step();
        // Each call hangs a bar on the one named second, which gives the chain Datei, Spalten,
        // Filter, Suche for the upper row. Moving a block means changing the neighbour in two
        // calls: its own and that of the bar that follows.
        bars.DockRightOf(barSpalten, barDatei);

        build.step();
        CommandBar *barFilter = addToolbar(u"Filter"_s, TL(5280, u"Symbolleiste 'Filter'"_s));
        barFilter->setVisible(true);
        build.setRoot(barFilter);
        // The colon is added outside TL, so the translated text is the bare word. Labels share the
        // id 0 with each other, which means that a lookup by id cannot tell them apart and code
        // has to reach them by position.
        put(0, 8, 0, TL(5276, u"Filter"_s) + u":"_s, 9999, false, QString(), false, true, true, false, true);
        // The three filter buttons cover groups with no, all and some selected files. All of them
        // start checked, so no group is filtered out at the beginning.
        put(0, 1, 390, QString(), 60, false, TL(5277, u"Gruppen ohne ausgewählte Dateien anzeigen"_s), true,
            true, true, true, true);
        put(0, 1, 391, QString(), 61, false,
            TL(5278, u"Gruppen anzeigen bei welchen alle Dateien ausgewählt sind"_s), true, true, true, true,
            true);
        put(0, 1, 392, QString(), 62, false,
            TL(5279, u"Gruppen anzeigen bei welchen manche Dateien ausgewählt sind"_s), true, true, true,
            true, true);
        build.step();
        bars.DockRightOf(barFilter, barSpalten);

        build.step();
        CommandBar *barSuche = addToolbar(u"Suche"_s, TL(3143, u"Symbolleiste 'Suche'"_s));
        // The search bar is the only one that starts hidden. It is still filled and docked like
        // the others, so it has its place at the end of the upper row as soon as it is shown.
        barSuche->setVisible(false);
        build.setRoot(barSuche);
        put(0, 8, 0, TL(3766, u"Suche:"_s), 9999, false, QString(), false, true, true, false, true);
        // Type and id of this row meet the condition in put, which gives the box its width and
        // icon.
        put(0, 6, 50, QString(), 9999, false, QString(), false, true, true, false, true);
        put(0, 1, 77, QString(), 88, false, TL(3158, u"Suche rückwärts"_s), true, true, true, false, true);
        put(0, 4, 51, QString(), 87, false, TL(3159, u"Suche vorwärts"_s), true, true, true, false, true);
        // 255, 256 and 257 are alternatives for what is searched: groups and files, groups only,
        // or files only. Just the first starts checked, so a search covers both until another one
        // is chosen.
        put(1, 11, 255, TL(5584, u"Gruppen und Dateien durchsuchen"_s), 9999, false, QString(), true, true,
            true, true, true);
        put(1, 11, 256, TL(5585, u"Nur Gruppen durchsuchen"_s), 9999, false, QString(), true, true, true,
            false, true);
        put(1, 11, 257, TL(5586, u"Nur Dateien durchsuchen"_s), 9999, false, QString(), true, true, true,
            false, true);
        put(1, 1, 93, TL(5101, u"Groß- und Kleinschreibung beachten"_s), 9999, true, QString(), true, true,
            true, false, true);
        put(1, 1, 94, TL(5102, u"Platzhalter verwenden (*,?,#)"_s), 9999, false, QString(), true, true, true,
            false, true);
        put(1, 1, 95, TL(5103, u"Alle Spalten durchsuchen"_s), 9999, true, QString(), true, true, true, false,
            true);
        put(1, 1, 242, TL(5476, u"Ausgewählte Dateien ignorieren"_s), 9999, false, QString(), true, true,
            true, false, true);
        put(1, 1, 96,
            TL(5105, u"Suche fortsetzen wenn der Anfang oder das Ende des Suchergebnisses erreicht wurde"_s),
            9999, true, QString(), true, true, true, false, true);
        build.step();
        bars.DockRightOf(barSuche, barFilter);

        build.step();
        // This bar is not docked right of another one, which makes it the start of the lower row.
        // Auswahl and Dateivorschau are then chained to it.
        CommandBar *barGruppen = addToolbar(u"Gruppen"_s, TL(3141, u"Symbolleiste 'Gruppen'"_s));
        barGruppen->setVisible(true);
        build.setRoot(barGruppen);
        put(0, 1, 2, QString(), 8, true, cap(u"k4"_s), true, true, true, false, true);
        put(0, 4, 3, QString(), 2, false, cap(u"k5"_s), true, true, true, false, true);
        put(1, 1, 6, cap(u"k6"_s), 9999, false, QString(), true, true, true, false, true);
        put(1, 1, 7, cap(u"k7"_s), 9999, false, QString(), true, true, true, false, true);
        put(1, 1, 4, cap(u"k8"_s), 9999, true, QString(), true, true, true, false, true);
        put(1, 1, 5, cap(u"k9"_s), 9999, false, QString(), true, true, true, false, true);
        put(1, 1, 223, cap(u"k53"_s), 9999, true, QString(), true, true, true, false, true);
        put(1, 1, 332, cap(u"k103"_s), 9999, true, QString(), true, true, true, false, true);
        put(1, 1, 338, cap(u"k128"_s), 9999, true, QString(), true, true, true, false, true);
        put(0, 1, 70, QString(), 74, true, cap(u"k86"_s), true, true, true, false, true);
        put(0, 1, 73, QString(), 66, false, cap(u"k55"_s), true, true, true, false, true);
        // 74, 75, 97 and 98 are created with visible set to false instead of being left out.
        // FindControl still finds them by id, so they can be shown later without rebuilding the
        // bar, and they keep their place in the order.
        put(0, 1, 74, QString(), 76, false, cap(u"k88"_s), true, true, false, false, true);
        put(0, 1, 75, QString(), 75, false, cap(u"k87"_s), true, true, false, false, true);
        put(0, 1, 78, QString(), 89, true, cap(u"k99"_s), true, true, true, false, true);
        put(0, 1, 79, QString(), 90, false, cap(u"k98"_s), true, true, true, false, true);
        put(0, 1, 97, QString(), 81, false, TL(5194, u"Vorherige ausgewählte Datei anzeigen"_s), true, true,
            false, false, true);
        put(0, 1, 98, QString(), 82, false, TL(5195, u"Nächste ausgewählte Datei anzeigen"_s), true, true,
            false, false, true);

        build.step();
        CommandBar *barAuswahl = addToolbar(u"Auswahl"_s, TL(3144, u"Symbolleiste 'Auswahl'"_s));
        barAuswahl->setVisible(true);
        build.setRoot(barAuswahl);
        put(0, 3, 80, TL(5288, u"Bearbeitungsmodus"_s), 100, false, QString(), true, true, true, false, true);
        // A label used as heading inside the list. In contrast to the labels on the bars it passes
        // true for describeByCaption, so its text is also its description.
        put(1, 8, 0, TL(5290, u"Welche Gruppen können durch Aus- und Abwahlaktionen bearbeitet werden?"_s),
            9999, false, QString(), true, true, true, false, true);
        put(1, 1, 81, TL(5018, u"Alle Gruppen"_s), 9999, false, QString(), true, true, true, false, true);
        put(1, 1, 82, TL(5019, u"Offene Gruppen"_s), 9999, false, QString(), true, true, true, false, true);
        put(1, 1, 83, TL(5020, u"Geschlossene Gruppen"_s), 9999, false, QString(), true, true, true, false,
            true);
        put(1, 1, 84, TL(5021, u"Gruppen ohne ausgewählte Dateien"_s), 9999, true, QString(), true, true,
            true, false, true);
        put(1, 1, 85, TL(5022, u"Gruppen bei welchen alle Dateien ausgewählt sind"_s), 9999, false, QString(),
            true, true, true, false, true);
        put(1, 1, 86, TL(5023, u"Gruppen bei welchen manche Dateien ausgewählt sind"_s), 9999, false,
            QString(), true, true, true, false, true);
        put(1, 1, 87, TL(5024, u"Markierte Gruppen"_s), 9999, true, QString(), true, true, true, false, true);
        put(1, 1, 88, TL(5025, u"Nicht markierte Gruppen"_s), 9999, false, QString(), true, true, true, false,
            true);
        put(0, 4, 11, QString(), 7, true, cap(u"k11"_s), true, true, true, false, true);
        put(1, 1, 13, cap(u"k15"_s), 9999, false, QString(), true, true, true, false, true);
        put(1, 1, 14, cap(u"k16"_s), 9999, false, QString(), true, true, true, false, true);
        // Depth 2 goes one level further down: 27 and 41 belong to the list of 24, 42 and 43 to
        // that of 25. Both lists show the same two captions, so only the ids tell which of the two
        // submenus a click came from.
        put(1, 2, 24, cap(u"k17"_s), 9999, true, QString(), true, true, true, false, true);
        put(2, 1, 27, TL(3573, u"Änderungsdatum"_s), 9999, false, QString(), true, true, true, false, true);
        put(2, 1, 41, TL(3572, u"Erstellungsdatum"_s), 9999, false, QString(), true, true, true, false, true);
        put(1, 2, 25, cap(u"k18"_s), 9999, false, QString(), true, true, true, false, true);
        put(2, 1, 42, TL(3573, u"Änderungsdatum"_s), 9999, false, QString(), true, true, true, false, true);
        put(2, 1, 43, TL(3572, u"Erstellungsdatum"_s), 9999, false, QString(), true, true, true, false, true);
        put(1, 1, 32, cap(u"k31"_s), 9999, true, QString(), true, true, true, false, true);
        put(1, 1, 33, cap(u"k32"_s), 9999, false, QString(), true, true, true, false, true);
        put(1, 1, 53, cap(u"k44"_s), 9999, true, QString(), true, true, true, false, true);
        put(1, 1, 54, cap(u"k45"_s), 9999, false, QString(), true, true, true, false, true);
        put(1, 1, 225, cap(u"k59"_s), 9999, true, QString(), true, true, true, false, true);
        put(1, 1, 226, cap(u"k60"_s), 9999, false, QString(), true, true, true, false, true);
        put(1, 1, 227, cap(u"k61"_s), 9999, true, QString(), true, true, true, false, true);
        put(1, 1, 228, cap(u"k62"_s), 9999, false, QString(), true, true, true, false, true);
        // The only list entry in these bars with an icon of its own; the others pass 9999.
        put(1, 1, 229, cap(u"k63"_s), 72, true, QString(), true, true, true, false, true);
        put(1, 1, 234, cap(u"k110"_s), 9999, false, QString(), true, true, true, false, true);
        // 244, 245 and 246 fill the list of 243. The put of 236 with depth 1 then goes back to the
        // list of 11.
        put(1, 2, 243, cap(u"k119"_s), 9999, false, QString(), true, true, true, false, true);
        put(2, 1, 244, cap(u"k120"_s), 9999, false, QString(), true, true, true, false, true);
        put(2, 1, 245, cap(u"k121"_s), 9999, false, QString(), true, true, true, false, true);
        put(2, 1, 246, cap(u"k122"_s), 9999, false, QString(), true, true, true, false, true);
        put(1, 1, 236, cap(u"k111"_s), 9999, true, QString(), true, true, true, false, true);
        put(1, 1, 237, cap(u"k112"_s), 9999, false, QString(), true, true, true, false, true);
        put(1, 1, 238, cap(u"k113"_s), 9999, true, QString(), true, true, true, false, true);
        put(1, 1, 249, cap(u"k124"_s), 9999, true, QString(), true, true, true, false, true);
        put(0, 4, 12, QString(), 9, false, cap(u"k12"_s), true, true, true, false, true);
        put(1, 1, 231, cap(u"k92"_s), 9999, false, QString(), true, true, true, false, true);
        put(1, 1, 235, cap(u"k114"_s), 9999, false, QString(), true, true, true, false, true);
        // 29 and 30 start hidden and with empty lists. ResultWindowHosts::addSourceFolder adds an
        // entry to each for every source folder and makes them visible, and it passes over a
        // control it cannot find, so both have to exist before the first folder is added.
        put(0, 3, 29, cap(u"k13"_s), 12, true, QString(), true, true, false, false, true);
        put(0, 3, 30, cap(u"k14"_s), 13, false, QString(), true, true, false, false, true);
        put(0, 1, 26, QString(), 31, true, cap(u"k19"_s), true, true, false, false, true);
        // Starts disabled and with an empty list, as there is nothing to undo yet. setUndoCommand
        // enables it and addUndoHistory fills the list, both finding it by the id 239.
        put(0, 4, 239, QString(), 228, true, TL(5377, u"Letzte Aus- oder Abwahlaktion rückgängig machen"_s),
            true, false, true, false, true);
        build.step();
        bars.DockRightOf(barAuswahl, barGruppen);

        build.step();
        CommandBar *barDateivorschau
            = addToolbar(u"Dateivorschau"_s, TL(5407, u"Symbolleiste 'Dateivorschau'"_s));
        barDateivorschau->setVisible(true);
        build.setRoot(barDateivorschau);
        // The viewer buttons show only their icons, so the name of each viewer appears in the
        // description alone.
        put(0, 1, 401, QString(), 234, false, TL(5415, u"Plug-In: Microsoft WordPad"_s), true, true, true,
            false, true);
        put(0, 1, 402, QString(), 230, false, TL(5416, u"Plug-In: Windows Internet Explorer"_s), true, true,
            true, false, true);
        put(0, 1, 403, QString(), 233, false, TL(5417, u"Plug-In: Windows Media Player"_s), true, true, true,
            false, true);
        put(0, 1, 404, QString(), 237, false, TL(5421, u"Plug-In: Bildbetrachter"_s), true, true, true, false,
            true);
        put(0, 1, 405, QString(), 232, false, TL(5418, u"Plug-In: VLC Media Player"_s), true, true, true,
            false, true);
        put(0, 1, 406, QString(), 229, false, TL(5408, u"Plug-In: Exif Viewer"_s), true, true, true, false,
            true);
        put(0, 1, 407, QString(), 231, false, TL(5409, u"Plug-In: Media Info Viewer"_s), true, true, true,
            false, true);
        build.step();
        bars.DockRightOf(barDateivorschau, barAuswahl);

        build.step();
        // The root is now a popup list and no longer a bar, so depth 0 adds entries directly to
        // that list. This block comes last because it can fail when the menu is missing, and by
        // then all the bars stand.
        build.setRoot(popupOf(bars.FindControl(controltype::Any, 130, false, true)));
        // The captions come from the bar titles, so a switch and its bar always read the same and
        // the text is translated in one place. The entries follow the creation order of the bars,
        // but their ids do not: 131, 136, 135, 133, 132, 134, 400. All are added unchecked,
        // including those of visible bars.
        put(0, 1, 131, barDatei->Title(), 9999, false, QString(), true, true, true, false, false);
        put(0, 1, 136, barSpalten->Title(), 9999, false, QString(), true, true, true, false, false);
        put(0, 1, 135, barFilter->Title(), 9999, false, QString(), true, true, true, false, false);
        put(0, 1, 133, barSuche->Title(), 9999, false, QString(), true, true, true, false, false);
        put(0, 1, 132, barGruppen->Title(), 9999, false, QString(), true, true, true, false, false);
        put(0, 1, 134, barAuswahl->Title(), 9999, false, QString(), true, true, true, false, false);
        put(0, 1, 400, barDateivorschau->Title(), 9999, false, QString(), true, true, true, false, false);
        // This entry and the next close the list on click, while the seven switches above keep it
        // open.
        put(0, 1, 122, TL(3137, u"Alle Symbolleisten ausblenden"_s), 9999, true, QString(), true, true, true,
            false, true);
        put(0, 1, 113, TL(3804, u"Große Symbole verwenden"_s), 9999, true, QString(), true, true, true, false,
            true);
    });
}

} // namespace velmor
