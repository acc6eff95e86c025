#pragma once

#include <QLoggingCategory>

namespace velmor {

// "velmor.result": commands that reach no handler.
// QT_LOGGING_RULES="velmor.result.warning=false" silences it.
Q_DECLARE_LOGGING_CATEGORY(lcResultWindow)

} // namespace velmor
