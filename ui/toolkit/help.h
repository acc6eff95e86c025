#pragma once

#include <QString>

namespace velmor {

// The help file "X.chm" stands for the folder "X/" of HTML pages beside it.
QString HelpFolder();
// True (after telling the user) when the help pages are missing.
bool CHMisMissing();
// Opens "page.htm[#anchor]" (letters, digits, "_" and "-") in the browser;
// any other text opens nothing.
void ShowHelpTopic(const QString &topic);
void ZeigeHelpTopic(const QString &topic);
// Whether a topic reference is well formed.
bool IsHelpTopic(const QString &topic);

} // namespace velmor
