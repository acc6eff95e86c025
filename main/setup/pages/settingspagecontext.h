#pragma once

namespace velmor {

class SetupSettingsFile;
class SettingsPagesHost;
class SetupPages;

// What pages 6, 8 and 9 reach beside their own controls: the set-up pages
// they sit on, the settings file and the window's host (changed by SetHost).
struct SettingsPageContext
{
    SetupPages &pages;
    SetupSettingsFile &settings;
    SettingsPagesHost *host;
};

} // namespace velmor
