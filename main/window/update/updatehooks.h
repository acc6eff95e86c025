#pragma once

#include <QString>

namespace velmor {

// The hand-off to the main window's close: 1 or 2 show g_InstallerPath
// selected in its folder when the program ends (nothing downloaded is run).
inline quint8 g_InstallMode = 0;
inline QString g_InstallerPath;

// What the main window calls: the daily checks on its first activation
// (beta first, then release, both with Manual false), the buttons "Jetzt
// prüfen" (Manual true) and command 15 (InternetUpdateStarten(true)). Until
// the update dialog is built these do nothing.
void CheckNewversion(bool Manual);
void CheckNewBetaVersion(bool Manual);
void InternetUpdateStarten(bool ShowForm);

} // namespace velmor
