#pragma once

#include <QLoggingCategory>

namespace velmor {

// "velmor.errors": trapped errors when no error window reports them.
// QT_LOGGING_RULES="velmor.errors.warning=false" silences it.
Q_DECLARE_LOGGING_CATEGORY(lcErrors)

} // namespace velmor
