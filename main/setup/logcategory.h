#pragma once

#include <QLoggingCategory>

namespace velmor {

// "velmor.setup": the set-up pages' commands that found no handler.
// QT_LOGGING_RULES="velmor.setup.warning=false" silences it.
Q_DECLARE_LOGGING_CATEGORY(lcSetup)

} // namespace velmor
