/*
 * Builds a result window's bars and carries options between them and ResultWindowOptions.
 * Init_Commandbar runs the phases in order: build, restored layout, stored control visibility,
 * option check marks, icon size, theme and font; later phases read what earlier ones left on the
 * bars. The bars are the shared state: ApplyOptionsToBars writes check marks and
 * GatherOptionsFromBars reads them back, so their command numbers must agree. A failure inside
 * step() ends that step and not the set-up.
 */
#include "result/window/commandbarsetup.h"

#include "platform/compat/errortrap.h"
#include "result/window/barlookup.h"
#include "platform/formats/inifile.h"
#include "result/window/contextmenus.h"
#include "result/window/menubar.h"
#include "result/window/toolbars.h"
#include "ui/runtime/commandbars/commandbars.h"

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kModule = u"frmDupSearch"_s;
const QString kMenubarTitle = u"Menubar"_s;

using barlookup::command;
using barlookup::kToolbarSwitches;
using barlookup::menuEntry;
using barlookup::missing;

// One step of the set-up under its own trap: a failing step is reported and
// the next one still runs.
template<class F> void step(const QString &procedure, qint16 label, F &&body)
{
    ErrorTrap trap(procedure, kModule);
    trap.at(label);
    trap.run(std::forward<F>(body));
}

} // namespace

void BuildResultWindowBars(
    CommandBars &bars, qint32 selectionMode, const QString &iniFile, const QString &externalProgram)
{
    Init_Menu_Main(bars, selectionMode, iniFile);
    Init_Context_Menus(bars, externalProgram);
    Init_ToolbarMain(bars);
}

void SaveCommandBarVisibleState(const CommandBars &bars, const QString &iniFile)
{
    step(u"SaveCommandBarVisibleState"_s, 10, [&] {
        IniFile::WriteBatch batch;
        // The loader tests this flag first; without it the keys written below are ignored.
        ProfileWriteItemWide(u"CBVS"_s, u"Save"_s, u"1"_s, iniFile, false, false);
        for (qint32 b = 1; b <= bars.Count(); ++b) {
            const CommandBar *bar = bars.Item(b);
            if (bar->Title() == kMenubarTitle)
                continue;
            // The section is tied to the bar's position, so the bars must be built in the same
            // order on the next start. Hiding control 18 on bar 2 gives section CBVS2, key 18,
            // value 0.
            const QString section = u"CBVS"_s + QString::number(b);
            for (const CommandBarControl *c : bar->controls()) {
                if (!c->DescriptionText().isEmpty())
                    ProfileWriteItemWide(section, QString::number(c->Id()), c->Visible() ? u"1"_s : u"0"_s,
                        iniFile, false, false);
            }
        }
    });
}

void LoadCommandBarVisibleState(CommandBars &bars, const QString &iniFile)
{
    step(u"LoadCommandBarVisibleState"_s, 10, [&] {
        // A file without the flag reads as 0, and the return leaves the visibility as it stands on
        // the bars.
        if (ProfileGetItemWide(u"CBVS"_s, u"Save"_s, u"0"_s, iniFile) == u"0"_s)
            return;
        for (qint32 b = 1; b <= bars.Count(); ++b) {
            CommandBar *bar = bars.Item(b);
            if (bar->Title() == kMenubarTitle)
                continue;
            const QString section = u"CBVS"_s + QString::number(b);
            for (CommandBarControl *c : bar->controls()) {
                // A missing key reads as 1, and text that is no flag falls back to true as well,
                // so only a readable "off" hides a control.
                const QString value = ProfileGetItemWide(section, QString::number(c->Id()), u"1"_s, iniFile);
                c->setVisible(ReadOptionFlag(value, true));
            }
        }
    });
}

void ApplyOptionsToBars(CommandBars &bars, const ResultWindowOptions &o)
{
    const QString proc = u"Init_Commandbar"_s;
    step(proc, 70, [&] {
        command(bars, 410).setChecked(o.previewWindow);
        command(bars, 411).setChecked(o.previewWindowTopMost);
        command(bars, 412).setChecked(o.previewWindowTaskBar);
    });
    step(proc, 80, [&] {
        // Modes outside 0 to 7 fall back to 0. Mode 6 checks command 87 and gives command 80 the
        // icon 106. No other mode is unchecked here, so the step counts on freshly built bars.
        const qint32 mode = o.selectionMode >= 0 && o.selectionMode <= 7 ? o.selectionMode : 0;
        command(bars, 81 + mode).setChecked(true);
        command(bars, 80).setIconId(100 + mode);
    });
    step(proc, 90, [&] { command(bars, 40).setChecked(o.formatSizeDecimal); });
    step(proc, 100, [&] {
        // Unset counts as 3. Values 0 to 2 check entries 259 to 261; 3 and anything else outside
        // that range check 262.
        const qint32 g = o.reportGridLines.value_or(3);
        menuEntry(bars, g >= 0 && g <= 2 ? 259 + g : 262).setChecked(true);
    });
    step(proc, 110, [&] {
        menuEntry(bars, 114).setChecked(o.autoColResize);
        command(bars, 114).setChecked(o.autoColResize);
        menuEntry(bars, 116).setChecked(o.autoColResizeType);
        command(bars, 116).setChecked(o.autoColResizeType);
        menuEntry(bars, 121).setChecked(o.autoColResizeIgnoreHeader);
        command(bars, 137).setChecked(o.autoColResizeIgnoreHeader);
    });
    step(proc, 120, [&] {
        command(bars, 113).setChecked(o.bigToolbarIcons);
        command(bars, 122).setChecked(o.hideToolbars);
    });
    step(proc, 130, [&] { command(bars, 144).setChecked(o.showInfoSymbols); });
    step(proc, 140, [&] {
        const auto &keys = ResultWindowFindKeys();
        for (size_t i = 0; i < keys.size(); ++i)
            command(bars, keys[i].command).setChecked(o.find[i]);
    });
    step(proc, 150, [&] {
        // Bar 2 belongs to switch 0 and bar 8 to switch 6; bar 1 has none. The layout must be
        // restored before this, or the marks show the built visibility instead of the restored
        // one.
        for (qint32 b = 2; b <= 8 && b <= bars.Count(); ++b)
            command(bars, kToolbarSwitches[b - 2]).setChecked(bars.Item(b)->Visible());
    });
}

void GatherOptionsFromBars(const CommandBars &bars, ResultWindowOptions &o)
{
    // One trap spans the whole read, unlike the separate steps of ApplyOptionsToBars: a control
    // that fails ends it, and the fields not yet reached keep the caller's values.
    ErrorTrap trap(u"Save_Options"_s, kModule);
    trap.run([&] {
        trap.at(20);
        o.dateivorschauAktiv = command(bars, 1).Checked();
        o.previewWindow = command(bars, 410).Checked();
        o.previewWindowTopMost = command(bars, 411).Checked();
        o.previewWindowTaskBar = command(bars, 412).Checked();
        o.loeschenBestaetigen = command(bars, 110).Checked();
        o.beendenBestaetigen = command(bars, 111).Checked();
        o.showSystray = command(bars, 251).Checked();
        o.showFilePropsInOneColumn = command(bars, 254).Checked();
        trap.at(30);
        // Cleared first, so with none of the four entries checked the option ends up unset, which
        // ApplyOptionsToBars shows as 3. Otherwise the lowest checked entry wins: 260 gives 1.
        o.reportGridLines.reset();
        for (qint32 n = 0; n <= 3; ++n) {
            if (menuEntry(bars, 259 + n).Checked()) {
                o.reportGridLines = n;
                break;
            }
        }
        trap.at(40);
        o.bigToolbarIcons = command(bars, 113).Checked();
        o.hideToolbars = command(bars, 122).Checked();
        o.autoColResize = command(bars, 114).Checked();
        o.autoColResizeType = command(bars, 116).Checked();
        o.autoColResizeIgnoreHeader = command(bars, 121).Checked();
        o.showInfoSymbols = command(bars, 144).Checked();
        trap.at(60);
        const auto &columns = ResultWindowColumnKeys();
        for (size_t i = 0; i < columns.size(); ++i)
            o.columns[i] = command(bars, columns[i].command).Checked();
        o.formatSizeDecimal = command(bars, 40).Checked();
        const auto &find = ResultWindowFindKeys();
        for (size_t i = 0; i < find.size(); ++i)
            o.find[i] = command(bars, find[i].command).Checked();
        trap.at(70);
        o.thumbnailSize = command(bars, 115).Text();
    });
}

void Toolbar_ChangeIconSize(CommandBars &bars)
{
    step(u"Toolbar_ChangeIconSize"_s, 10, [&] {
        // The size comes from the check mark, not from the options, so the mark must be set before
        // this is called.
        const bool large = command(bars, 113).Checked();
        bars.setLargeIcons(large);
        if (large)
            bars.SetIconSize(true, 32, 32);
        else
            bars.SetIconSize(false, 16, 16);
        bars.RecalcLayout();
    });
}

QString FormatSizeNumberFormat(bool decimals)
{
    return decimals ? u"###,##0.00"_s : u"###,###,##0"_s;
}

void Init_Commandbar(CommandBars &bars, const CommandBarSetup &setup)
{
    step(u"Init_Commandbar"_s, 10, [&] {
        if (setup.languageId == 1)
            bars.setRightToLeft(true);
    });
    BuildResultWindowBars(bars, setup.options.selectionMode, setup.iniFile, setup.externalProgram);
    // An empty std::function throws when called, so it is tested first.
    if (setup.restoreLayout)
        step(u"ExchangeState"_s, 10, [&] { setup.restoreLayout(bars); });
    // Comes after the layout, so a stored visibility has the last word over it.
    LoadCommandBarVisibleState(bars, setup.iniFile);
    ApplyOptionsToBars(bars, setup.options);
    // The icon size, theme and font reach the toolbars once, all together.
    CommandBars::UpdateBatch batch(bars);
    Toolbar_ChangeIconSize(bars);
    // The theme and then the font, as one step: a theme that fails leaves the font.
    step(u"Init_Commandbar"_s, 170, [&] {
        if (setup.changeTheme)
            setup.changeTheme(bars);
        if (setup.optionFontSize > 0) {
            bars.setFontName(u"Segoe UI"_s);
            bars.setFontSize(setup.optionFontSize);
        }
    });
}

} // namespace velmor
