#pragma once

#include <QString>

namespace velmor {

// The help file "X.chm" stands for the folder "X/" of HTML pages beside it.
QString HelpFolder();
// True (after telling the user) when the help pages are missing.
bool CHMisMissing();
// Opens "page.htm[#anchor]" (letters, digits, "_" and "-") in the desktop's
// browser, or in the program's own viewer where the desktop has none; a page
// that cannot be read is named in a message box with the reason. Any other
// text opens nothing.
void ShowHelpTopic(const QString &topic);
void ZeigeHelpTopic(const QString &topic);
// Whether a topic reference is well formed.
bool IsHelpTopic(const QString &topic);

} // namespace velmor
