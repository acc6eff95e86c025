#pragma once

#include <QLoggingCategory>

namespace velmor {

// "velmor.checksumdb": database lines written before the program log is open.
// QT_LOGGING_RULES="velmor.checksumdb.warning=false" silences it.
Q_DECLARE_LOGGING_CATEGORY(lcChecksumDb)

} // namespace velmor
