#pragma once

#include <QLoggingCategory>

namespace velmor {

// "velmor.search": the search run's lines for developers (what each stage
// left), never the user's search log. Quiet below warnings unless asked:
// QT_LOGGING_RULES="velmor.search.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcSearch)

} // namespace velmor
