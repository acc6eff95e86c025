#pragma once

#include <QLoggingCategory>

namespace velmor {

// "velmor.platform": file errors no log has taken (before the search log is set).
// QT_LOGGING_RULES="velmor.platform.warning=false" silences it.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

} // namespace velmor
