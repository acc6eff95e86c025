#pragma once

#include <QString>

namespace velmor {

// Sends the keys (key notation, see ParseKeyNotation) to the widget that has the
// focus in this program; wait: return only after they were processed. False for
// a malformed key text or when no widget has the focus.
bool PressKeys(const QString &keys, bool wait);

} // namespace velmor
