#pragma once

#include "result/window/resultwindowoptions.h"

#include <QString>

#include <functional>

namespace velmor {

class CommandBars;

// The three builders in their fixed order: the menu bar, the context menus,
// then the toolbars (which fill the menu bar's "Symbolleisten" list). Each
// runs on its own, so one that fails does not keep the next from building.
void BuildResultWindowBars(
    CommandBars &bars, qint32 selectionMode, const QString &iniFile, const QString &externalProgram);

// The stored visibility of the toolbars' top-level controls: sections "CBVS"
// ("Save" = "1") and "CBVS" followed by the bar number, one key per command
// id. The menu bar takes no part. Loading does nothing until a save was made.
void SaveCommandBarVisibleState(const CommandBars &bars, const QString &iniFile);
void LoadCommandBarVisibleState(CommandBars &bars, const QString &iniFile);

// Shows the stored options as the check marks of their commands, the edit
// mode's icon and each toolbar switch as its bar's visibility. Each step
// stands alone: a control that is missing is reported and the rest is set.
void ApplyOptionsToBars(CommandBars &bars, const ResultWindowOptions &options);

// The reverse for the close: every option whose live store is a check mark or
// the thumbnail box is read back into options; the rest is left as given.
void GatherOptionsFromBars(const CommandBars &bars, ResultWindowOptions &options);

// Large icons (32 px) when command 113 is checked, else 16 px.
void Toolbar_ChangeIconSize(CommandBars &bars);

// The number format of sizes in the chosen unit.
QString FormatSizeNumberFormat(bool decimals);

struct CommandBarSetup
{
    QString iniFile;
    QString externalProgram;
    qint32 languageId = 0;
    ResultWindowOptions options;
    // Lays the stored arrangement of the bars over the fresh build (the
    // window's layout file); none: the bars stay as built.
    std::function<void(CommandBars &)> restoreLayout;
    // The main window's theme (may throw: reported, the font is then not set).
    std::function<void(CommandBars &)> changeTheme;
    // The option font's size in points; 0 leaves the font as it is.
    double optionFontSize = 0;
};
// The set-up of a new window's bars over the model: right-to-left for Arabic,
// the builders, the stored layout and visibility, the options, the icon
// size, the theme and the option font.
void Init_Commandbar(CommandBars &bars, const CommandBarSetup &setup);

} // namespace velmor
