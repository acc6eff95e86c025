/*
 * Builds the main window's command bars in memory with Init_Toolbar_Drives and compares them with
 * literal expectations. The walk helper flattens a bar to text, so one list comparison covers ids,
 * kinds, icons, group starts, marks and nesting at once. Each case makes its own CommandBars and
 * MainBarsSettings, so no setting carries over from one to the next. The text lookup is the one
 * piece of state outside them that a test swaps, and it is put back before the checks run.
 */
#include "main/window/maincommandbars.h"

#include "platform/compat/tl.h"
#include "ui/runtime/commandbars/commandbars.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// One line per control: id, kind, icon, group start and check mark, nested by popup.
QStringList walk(const CommandBar *bar, const QString &indent = {})
{
    // Depth first: the lines of a popup follow its owner directly, two spaces further in. So "74
    // k4 i16 +" is followed by "  10 k1 i9999 +", and a slice of the list can cut through a popup.
    QStringList lines;
    for (const CommandBarControl *c : bar->controls()) {
        // The flags always come in the order " +", " v", " hidden", and one that is off leaves
        // nothing behind. A checked group start therefore reads "1102 k1 i9999 + v", and a plain
        // entry ends with its icon number.
        lines << indent
                + u"%1 k%2 i%3%4%5%6"_s.arg(c->Id())
                      .arg(c->Type())
                      .arg(c->IconId())
                      .arg(c->BeginGroup() ? u" +"_s : QString())
                      .arg(c->Checked() ? u" v"_s : QString())
                      .arg(c->Visible() ? QString() : u" hidden"_s);
        if (c->PopupBar())
            lines << walk(c->PopupBar(), indent + u"  "_s);
    }
    return lines;
}

} // namespace

TEST(MainCommandBars, BarsMenusAndKeys)
{
    CommandBars bars;
    MainBarsSettings s;
    // 888888 is what LanguageIdOfCommand returns for command 39, so entry 39 must be the marked
    // one below.
    s.languageId = 888888;
    Init_Toolbar_Drives(bars, s);
    ASSERT_EQ(bars.Count(), 3);
    const QStringList menu = walk(bars.Item(1));
    // Seven lines but five top-level entries, because 10 and 16 belong to the popup of 74. Index 7
    // is then the next top-level entry, 22.
    EXPECT_EQ(menu.mid(0, 7),
        (QStringList { u"1 k1 i26 +"_s, u"17 k1 i38 +"_s, u"19 k1 i41 +"_s, u"9 k1 i29 +"_s, u"74 k4 i16 +"_s,
            u"  10 k1 i9999 +"_s, u"  16 k1 i211 +"_s }));
    EXPECT_EQ(menu[7], u"22 k3 i80 +"_s);
    // Only the current language carries the mark; the English entry takes the default picture.
    EXPECT_TRUE(menu.contains(u"  39 k1 i129 v"_s));
    EXPECT_TRUE(menu.contains(u"  24 k1 i121"_s));
    EXPECT_TRUE(menu.contains(u"  32 k1 i9999"_s));
    EXPECT_TRUE(menu.contains(u"21 k1 i53 +"_s));
    // Lines hold only numbers and flags, so " v" can come from nothing but a check mark, and the
    // count shows that no second entry is marked.
    EXPECT_EQ(menu.filter(u" v"_s).size(), 1);
    EXPECT_EQ(bars.Item(2)->Title(), u"title"_s);
    EXPECT_EQ(walk(bars.Item(2)).mid(0, 3),
        (QStringList { u"5 k4 i19 +"_s, u"  50 k1 i214"_s, u"  51 k1 i219"_s }));
    EXPECT_EQ(bars.Item(3)->Title(), u"Schnellstarthilfe"_s);
    EXPECT_EQ(bars.Item(3)->Position(), barposition::Floating);
    // Command 1 stands on this bar as well as on the menu bar. A search by id over all bars can
    // meet either, so a check that cares which one must ask the bar itself.
    EXPECT_EQ(walk(bars.Item(3)), (QStringList { u"70 k1 i19"_s, u"71 k1 i18 +"_s, u"1 k1 i26 +"_s }));
    // Captions and tooltips through TL; the caption stands in for a missing tooltip.
    const CommandBarControl *start = bars.FindControl(0, 70);
    EXPECT_EQ(start->Caption(), u"1. Quellordner auswählen"_s);
    EXPECT_EQ(start->TooltipText(),
        u"Klicken Sie hier um die Ordner auszuwählen, welche nach Duplikaten durchsucht werden sollen"_s);
    EXPECT_EQ(bars.FindControl(0, 9)->TooltipText(), u"Optionen"_s);
    // Entries inside popups are looked up with true as the last argument; 9 and 70 stand on the
    // top level and do without it.
    EXPECT_EQ(bars.FindControl(0, 48, false, true)->DescriptionText(), u"Greek"_s);
    EXPECT_EQ(bars.FindControl(0, 24, false, true)->DescriptionText(), u"English"_s);
    // F4 runs command 1, and only that.
    ASSERT_EQ(bars.keyBindings().Count(), 1);
    EXPECT_EQ(bars.keyBindings().bindings()[0].commandId, 1);
    EXPECT_EQ(bars.keyBindings().bindings()[0].chord.keyCode, 115);
    EXPECT_EQ(bars.keyBindings().bindings()[0].chord.modifiers, 0);

    // Twelve context menus in order, the log view's wrap entry checked from the start.
    const qint32 ids[] = { 200, 300, 400, 450, 500, 600, 700, 800, 900, 1000, 1100, 1200 };
    ASSERT_EQ(bars.ContextMenuCount(), 12);
    // ContextMenu counts from 1 and the array from 0: i = 0 compares ContextMenu(1) with 200.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(bars.ContextMenu(i + 1)->BarId(), ids[i]);
    EXPECT_EQ(walk(bars.FindContextMenu(1100)), (QStringList { u"1101 k1 i9999"_s, u"1102 k1 i9999 + v"_s }));
    // Here 57 is of kind 4, a split button, while the same id is also a language command. The kind
    // is what tells the two apart.
    EXPECT_EQ(walk(bars.FindContextMenu(800)),
        (QStringList { u"50 k1 i214"_s, u"51 k1 i219"_s, u"52 k1 i203"_s, u"58 k1 i212 +"_s, u"57 k4 i220"_s,
            u"54 k1 i92 +"_s, u"55 k1 i211 +"_s, u"56 k1 i9999"_s }));
    EXPECT_EQ(walk(bars.FindContextMenu(1200)),
        (QStringList { u"1201 k1 i93 +"_s, u"1202 k1 i92"_s, u"1203 k1 i93 +"_s }));
    EXPECT_EQ(bars.FindContextMenu(1200)->FindControl(0, 1203)->Caption(),
        u"BMP, GIF, JPG, JPEG, PNG, TIF, WEBP"_s);
    EXPECT_EQ(walk(bars.FindContextMenu(200)).size(), 7);
}

TEST(MainCommandBars, SettingsMarksAndLocalePictures)
{
    // The last two rows share picture 121: 0 is what LocaleIdOfLang gives for en_GB below, and it
    // must end at the same picture as 2057.
    const struct
    {
        qint32 locale;
        qint32 picture;
    } pictures[] = { { 3081, 136 }, { 1033, 135 }, { 4105, 137 }, { 6153, 138 }, { 2057, 121 }, { 0, 121 } };
    for (const auto &p : pictures) {
        CommandBars bars;
        MainBarsSettings s;
        s.localeId = p.locale;
        s.languageId = 999999;
        s.useLangTxt = s.donateHidden = s.gridLines = true;
        Init_Toolbar_Drives(bars, s);
        EXPECT_EQ(bars.FindControl(0, 24, false, true)->IconId(), p.picture) << p.locale;
        EXPECT_TRUE(bars.FindControl(0, 32, false, true)->Checked());
        // 59 is checked too, yet the menu bar shows a single mark below, so this control is not on
        // that bar.
        EXPECT_TRUE(bars.FindControl(0, 59, false, true)->Checked());
        EXPECT_FALSE(bars.FindControl(0, 21)->Visible());
        EXPECT_EQ(walk(bars.Item(1)).filter(u" v"_s).size(), 1); // 32 alone: no language matches 999999
    }
    // The part after the territory, ".UTF-8" or "@euro", must not disturb the lookup.
    EXPECT_EQ(LocaleIdOfLang(u"en_US.UTF-8"_s), 1033);
    EXPECT_EQ(LocaleIdOfLang(u"en_IE@euro"_s), 6153);
    EXPECT_EQ(LocaleIdOfLang(u"en_GB.UTF-8"_s), 0);
    EXPECT_EQ(LanguageIdOfCommand(57), 31);
    EXPECT_EQ(LanguageIdOfCommand(39), 888888);
    // -1 means that the command is no language entry. Callers test for >= 0, so 0 would count as a
    // language.
    EXPECT_EQ(LanguageIdOfCommand(31), -1);
}

// Only German (built in) and the languages whose file ships are offered; the others are greyed.
TEST(MainCommandBars, LanguagesWithoutTheirFileAreNotOffered)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file stays empty: its presence alone decides whether the language is offered.
    QFile english(dir.path() + u"/lang_eng.txt"_s);
    ASSERT_TRUE(english.open(QIODevice::WriteOnly));
    english.close();
    CommandBars bars;
    MainBarsSettings s;
    s.languageId = 9;
    s.langFolder = dir.path();
    Init_Toolbar_Drives(bars, s);
    const CommandBarControl *menu = bars.FindControl(0, 22, false, true);
    ASSERT_TRUE(menu && menu->PopupBar());
    QStringList offered, greyed;
    for (const CommandBarControl *c : menu->PopupBar()->controls()) {
        // The popup also holds entries that are no languages, such as 31; they must not enter
        // either list.
        if (LanguageIdOfCommand(c->Id()) >= 0)
            (c->Enabled() ? offered : greyed) << c->Caption();
    }
    EXPECT_EQ(offered, (QStringList { u"Deutsch"_s, u"English"_s }));
    // With the two offered ones this makes 23 language entries, so adding a language changes this
    // number.
    EXPECT_EQ(greyed.size(), 21);
    EXPECT_TRUE(greyed.contains(u"Français"_s));
    // The translators' entries stay.
    EXPECT_TRUE(bars.FindControl(0, 31, false, true)->Enabled());
}

TEST(MainCommandBars, CaptionsAndTooltipsComeFromTheirTextIds)
{
    // Each text id comes back as "#" and its number, so a wrong id shows up directly: command 1
    // must read "#3929" with the tooltip "#5118".
    const TextLookup before = SetTextLookup([](qint32 id) { return u"#%1"_s.arg(id); });
    CommandBars bars;
    Init_Toolbar_Drives(bars, {});
    // Restored before the first assertion, which could leave the test early. The captions still
    // carry the numbers afterwards, so texts are fetched while the bars are built.
    SetTextLookup(before);
    const struct
    {
        qint32 id, caption, tip;
    } cases[] = {
        { 1, 3929, 5118 },
        { 17, 3995, 5117 },
        { 74, 3934, 5336 },
        { 21, 4120, 4121 },
        { 5, 3931, 5121 },
        { 4, 3932, 5122 },
        { 84, 3651, 3651 },
        { 15, 3653, 3653 },
        { 31, 5089, 5089 },
        { 59, 5589, 5589 },
        { 70, 5124, 5127 },
        { 71, 5125, 5128 },
    };
    for (const auto &c : cases) {
        // The menu bar goes first because command 1 has caption 3929 there but 5126 on the third
        // bar.
        const CommandBarControl *control = bars.ActiveMenuBar()->FindControl(0, c.id, false, true);
        if (!control)
            control = bars.FindControl(0, c.id, false, true);
        ASSERT_TRUE(control) << c.id;
        EXPECT_EQ(control->Caption(), u"#%1"_s.arg(c.caption)) << c.id;
        EXPECT_EQ(control->TooltipText(), u"#%1"_s.arg(c.tip)) << c.id;
    }
    EXPECT_EQ(bars.Item(3)->Title(), u"#5123"_s);
    EXPECT_EQ(bars.Item(3)->FindControl(0, 1)->Caption(), u"#5126"_s);
    EXPECT_EQ(bars.FindContextMenu(400)->FindControl(0, 405)->Caption(), u"#4041"_s);
    EXPECT_EQ(bars.FindControl(0, 23, false, true)->Caption(), u"Deutsch"_s); // languages stay as written
}
