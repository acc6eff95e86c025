#pragma once

#include <QString>

#include <functional>

namespace velmor {

class frmInternetUpdate;

// The hand-off to the main window's close: 1 or 2 show g_InstallerPath
// selected in its folder when the program ends (nothing downloaded is run).
inline quint8 g_InstallMode = 0;
inline QString g_InstallerPath;

// What the checks ask of the main window, which fills these in; the defaults
// read its two options from [DupVerz], use the real clock and the real
// online tests, and do nothing for the pointer and the close.
struct UpdateCheckServices
{
    std::function<bool()> releaseOptionTicked; // chkPrgStartVersionPruefen
    std::function<bool()> betaOptionTicked; // chkCheckForBetaVersion
    std::function<double()> now; // OLE date
    std::function<void(std::function<void(bool)>)> online;
    std::function<void(bool busy)> hourglass;
    std::function<void()> closeMainWindow;
    // Shows the prepared dialog modally; tests replace it.
    std::function<void(frmInternetUpdate &)> showDialog;
};
UpdateCheckServices &UpdateChecks();

// The main window calls these: the daily checks on its first activation
// (beta first, then release, both with Manual false), the buttons "Jetzt
// prüfen" (Manual true) and command 15 (InternetUpdateStarten(true)). When
// the dialog chose a hand-off (g_InstallMode not 0) the main window closes.
// finished (tests) runs when the check has ended.
void CheckNewversion(bool Manual, std::function<void()> finished = {});
void CheckNewBetaVersion(bool Manual, std::function<void()> finished = {});
void InternetUpdateStarten(bool ShowForm);
// Sets the dialog's public members from the program and the [Update] addresses.
void PrepareUpdateDialog(frmInternetUpdate &dialog);

} // namespace velmor
