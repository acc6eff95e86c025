#pragma once

#include <QString>

namespace velmor {

class CommandBars;

// The fixed, untranslated names of the seven toolbars in creation order
// (bars 2 to 8); the layout file and the checks find them by these.
inline constexpr const char16_t *kToolbarKeys[7]
    = { u"Datei", u"Spalten", u"Filter", u"Suche", u"Gruppen", u"Auswahl", u"Dateivorschau" };

// Builds the seven toolbars after the menu bar, in two rows, and appends the
// toolbar switches to the menu bar's "Symbolleisten" list (id 130). An error
// stops the build where it happened and is reported; what stands stays.
void Init_ToolbarMain(CommandBars &bars);

} // namespace velmor
