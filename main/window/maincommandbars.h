#pragma once

#include <QString>

namespace velmor {

class CommandBars;

// What the bars read from the settings while they are built.
struct MainBarsSettings
{
    qint32 languageId = 0; // g_LanguageId: the checked language entry
    qint32 localeId = 0; // the user's locale: the English entry's picture
    bool useLangTxt = false; // [Allgemein] UseLangTxt = 1: entry 32 checked
    bool donateHidden = false; // [Donate] DontShowButton = "1": entry 21 hidden
    bool gridLines = false; // [Allgemein] SourceGridLines = 1: entry 59 checked
    // The language files' folder: a language without its file there is greyed; empty: all offered.
    QString langFolder;
};
// The settings above as config4.ini holds them, the locale from LANG and the
// language files beside the program.
MainBarsSettings ReadMainBarsSettings(const QString &iniFile, qint32 languageId);
// The locale identifier of a LANG value: en_AU 3081, en_US 1033, en_CA
// 4105, en_IE 6153, 0 for any other.
qint32 LocaleIdOfLang(const QString &lang);

// Fills the main window's bars: the menu bar (bar 1), the page bar "title"
// (bar 2), the twelve context menus and the quick-start bar (bar 3, floating);
// F4 runs command 1.
void Init_Toolbar_Drives(CommandBars &bars, const MainBarsSettings &settings);

// The program's language number behind a language entry of menu 22; -1 for other ids.
qint32 LanguageIdOfCommand(qint32 commandId);

} // namespace velmor
