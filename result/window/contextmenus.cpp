/*
 * Fills the caller's CommandBars with context menus from one fixed sequence of calls. A menu is
 * created with AddContextMenu and made the builder's root, and the put calls after it fill that
 * menu until the next setRoot. Captions come either from the collection that GetMenuText fills or
 * from TL with a number and a German text. The whole sequence runs inside one ErrorTrap, which the
 * builder also receives.
 */
#include "result/window/contextmenus.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "result/window/barbuilder.h"
#include "result/window/menutext.h"
#include "ui/runtime/commandbars/commandbars.h"

using namespace Qt::StringLiterals;

namespace velmor {

// Each menu is added to bars before its entries, and nothing here removes it again when a later
// step fails. After an error the caller can therefore hold fewer than eight menus, the last of
// them partly filled.
void Init_Context_Menus(CommandBars &bars, const QString &externalProgram)
{
    ErrorTrap trap(u"Init_Context_Menus"_s, u"frmDupSearch"_s);
    trap.run([&] {
        BarBuilder build(trap);
        CStringCollection captions;
        // The collection has to be filled before the first cap call, since every cap lookup reads
        // from it by key.
        GetMenuText(captions);
        const auto cap = [&](const QString &key) { return captions.Item(key); };
        // Only emptiness counts, so a null and an empty string both switch the entries off. The
        // program text itself is not used in these menus.
        const bool haveExternal = !externalProgram.isEmpty();
        // Two flags of the same type end the list and are easy to swap: checked sets the initial
        // check state, onlyWithExternal makes the entry depend on haveExternal. The arguments of
        // add that put does not expose are the same for all entries.
        const auto put = [&](int depth, qint32 type, qint32 id, const QString &caption, qint32 icon,
                             bool group, bool checked, bool onlyWithExternal) {
            // A left-out entry still makes one step call but adds no control, so the entries after
            // it move up one position. Code that addresses entries by position must allow for
            // this; looking them up by id avoids it.
            if (onlyWithExternal && !haveExternal) {
                build.step();
                return;
            }
            build.add(depth, type, id, caption, icon, group, QString(), true, true, true, checked, true);
        };

        build.step();
        build.setRoot(bars.AddContextMenu(200, u"Gruppen"_s));
        put(0, 1, 202, cap(u"k4"_s), 8, true, false, false);
        put(0, 1, 201, cap(u"k5"_s), 2, false, false, false);
        put(0, 1, 211, cap(u"k6"_s), 9999, true, false, false);
        put(0, 1, 212, cap(u"k7"_s), 9999, false, false, false);
        put(0, 1, 213, cap(u"k8"_s), 9999, true, false, false);
        put(0, 1, 214, cap(u"k9"_s), 9999, false, false, false);
        put(0, 1, 223, cap(u"k53"_s), 9999, true, false, false);
        put(0, 1, 332, cap(u"k103"_s), 9999, true, false, false);
        build.step();
        build.setRoot(bars.AddContextMenu(250, TL(5016, u"Gruppe"_s)));
        put(0, 1, 230, cap(u"k91"_s), 9999, false, false, false);
        put(0, 1, 337, cap(u"k19"_s), 31, true, false, false);
        put(0, 1, 216, cap(u"k28"_s), 207, true, false, false);
        // Here the group flag belongs to the optional entry itself and disappears with it. The
        // other three entries with id 380 pass false, so leaving them out takes no group start
        // away.
        put(0, 1, 380, cap(u"K109"_s), 9999, true, false, true);
        build.step();
        build.setRoot(bars.AddContextMenu(300, TL(4122, u"Datei"_s)));
        put(0, 1, 322, cap(u"K89"_s), 7, false, false, false);
        // Type 2 with id 0 opens a popup, and the depth 1 entries that follow go into it. The next
        // depth 0 entry, 328, is back in the menu itself, so moving a line across such a boundary
        // changes its parent as well as its position.
        put(0, 2, 0, TL(5315, u"Dateiaktionen:"_s), 223, true, false, false);
        put(1, 1, 314, cap(u"K64"_s), 201, true, false, false);
        put(1, 1, 331, cap(u"K102"_s), 9999, false, false, false);
        put(1, 1, 313, cap(u"K80"_s), 2, false, false, false);
        put(1, 1, 380, cap(u"K107"_s), 9999, false, false, true);
        put(1, 1, 333, TL(5316, u"Datei kopieren..."_s), 221, true, false, false);
        put(1, 1, 334, TL(5317, u"Datei verschieben..."_s), 222, false, false, false);
        put(1, 1, 329, TL(5139, u"Datei umbenennen"_s), 200, true, false, false);
        put(1, 1, 307, cap(u"K71"_s), 1, true, false, false);
        put(1, 1, 316, cap(u"K72"_s), 204, false, false, false);
        put(1, 1, 301, cap(u"K65"_s), 202, true, false, false);
        put(0, 1, 328, cap(u"K100"_s), 207, true, false, false);
        put(0, 1, 385, TL(5551, u"In der Gruppe ganz nach oben verschieben"_s), 249, true, false, false);
        put(0, 1, 302, cap(u"K66"_s), 225, true, false, false);
        put(0, 1, 303, cap(u"K67"_s), 12, false, false, false);
        put(0, 1, 305, cap(u"K69"_s), 9999, false, false, false);
        put(0, 1, 304, cap(u"K68"_s), 13, true, false, false);
        put(0, 1, 306, cap(u"K70"_s), 9999, false, false, false);
        put(0, 1, 308, cap(u"K73"_s), 211, true, false, false);
        put(0, 1, 317, cap(u"K74"_s), 204, false, false, false);
        put(0, 2, 0, TL(5318, u"Filterlisten:"_s), 226, true, false, false);
        put(1, 1, 309, cap(u"K75"_s), 21, false, false, false);
        put(1, 1, 310, cap(u"K76"_s), 22, false, false, false);
        put(0, 2, 0, cap(u"k104"_s), 206, true, false, false);
        put(1, 1, 311, cap(u"K77"_s), 9999, true, false, false);
        put(1, 1, 312, cap(u"K78"_s), 9999, false, false, false);
        put(1, 1, 318, cap(u"K79"_s), 9999, false, false, false);
        put(1, 1, 422, TL(3962, u"Bildbetrachter"_s), 9999, false, false, false);
        put(1, 1, 241, cap(u"K116"_s), 9999, false, false, false);
        // Depth 0 ends the popup begun with k104, so 240 stands in the menu itself, between two
        // popups, while 241 just before it is still inside.
        put(0, 1, 240, cap(u"K115"_s), 9999, false, false, false);
        put(0, 2, 0, cap(u"k94"_s), 203, true, false, false);
        put(1, 1, 325, cap(u"k95"_s), 9999, false, false, false);
        put(1, 1, 326, cap(u"k96"_s), 9999, false, false, false);
        put(1, 1, 327, cap(u"k97"_s), 9999, false, false, false);
        put(0, 1, 315, cap(u"K81"_s), 208, true, false, false);
        build.step();
        // Has the same ids, captions, icons and group flags as the first popup of menu 300, only
        // at depth 0. The two lists are written out separately, so a change to one has to be made
        // in the other too.
        build.setRoot(bars.AddContextMenu(335, u"Dateiaktionen"_s));
        put(0, 1, 314, cap(u"K64"_s), 201, true, false, false);
        put(0, 1, 331, cap(u"K102"_s), 9999, false, false, false);
        put(0, 1, 313, cap(u"K80"_s), 2, false, false, false);
        put(0, 1, 380, cap(u"K107"_s), 9999, false, false, true);
        put(0, 1, 333, TL(5316, u"Datei kopieren..."_s), 221, true, false, false);
        put(0, 1, 334, TL(5317, u"Datei verschieben..."_s), 222, false, false, false);
        put(0, 1, 329, TL(5139, u"Datei umbenennen"_s), 200, true, false, false);
        put(0, 1, 307, cap(u"K71"_s), 1, true, false, false);
        put(0, 1, 316, cap(u"K72"_s), 204, false, false, false);
        put(0, 1, 301, cap(u"K65"_s), 202, true, false, false);
        build.step();
        build.setRoot(bars.AddContextMenu(330, TL(5447, u"Markierte Dateien"_s)));
        put(0, 1, 321, cap(u"K82"_s), 93, false, false, false);
        put(0, 1, 324, cap(u"K93"_s), 92, false, false, false);
        put(0, 1, 319, cap(u"K83"_s), 209, true, false, false);
        put(0, 1, 380, cap(u"K108"_s), 9999, false, false, true);
        put(0, 1, 336, TL(5462, u"Dateinamen vertauschen"_s), 9999, true, false, false);
        put(0, 1, 383, cap(u"K125"_s), 221, true, false, false);
        put(0, 1, 384, cap(u"K126"_s), 222, false, false, false);
        put(0, 1, 323, cap(u"K90"_s), 1, false, false, false);
        put(0, 1, 320, cap(u"K84"_s), 207, false, false, false);
        // This popup and its three entries also appear in menu 300. A command id can thus occur in
        // several menus, and a lookup by id alone may match more than one control.
        put(0, 2, 0, cap(u"k94"_s), 203, true, false, false);
        put(1, 1, 325, cap(u"k95"_s), 9999, false, false, false);
        put(1, 1, 326, cap(u"k96"_s), 9999, false, false, false);
        put(1, 1, 327, cap(u"k97"_s), 9999, false, false, false);
        build.step();
        build.setRoot(bars.AddContextMenu(360, u"Wordpad"_s));
        put(0, 1, 361, TL(5135, u"Kopieren"_s), 9999, false, false, false);
        put(0, 1, 362, TL(5311, u"Zeilenumbruch"_s), 9999, true, true, false);
        build.step();
        // 380 is a bar id here and also the command id of the optional entries. The two are
        // separate: this menu is built even when no external program is set.
        build.setRoot(bars.AddContextMenu(380, u"WebBrowserMenu"_s));
        put(0, 1, 421, TL(5419, u"Alles Auswählen"_s), 235, false, false, false);
        put(0, 1, 382, TL(5135, u"Kopieren"_s), 236, true, false, false);
        put(0, 1, 381, TL(5311, u"Zeilenumbruch"_s), 9999, true, false, false);
        build.step();
        build.setRoot(bars.AddContextMenu(423, u"Windows Info Area"_s));
        put(0, 1, 424, TL(5502, u"Wiederherstellen"_s), 9999, false, false, false);
    });
}

} // namespace velmor
