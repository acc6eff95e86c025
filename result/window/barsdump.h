#pragma once

#include <QStringList>

namespace velmor {

class CommandBars;

// A plain-text picture of every bar, for checks and the benchmark's
// --dump-bars: per bar "bar<TAB>key<TAB>title<TAB>visible" (bars 1.. then
// "ctx<id>"), then its controls depth first as
// "depth<TAB>type<TAB>id<TAB>icon<TAB>flags<TAB>caption<TAB>description",
// flags being V visible, C checked, E enabled, G begin group, "-" when off.
QStringList DumpCommandBars(const CommandBars &bars);

} // namespace velmor
