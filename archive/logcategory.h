#pragma once

#include <QLoggingCategory>

namespace velmor {

// "velmor.krzip": what the archive component cannot do quietly, such as writing its error log.
// QT_LOGGING_RULES="velmor.krzip.warning=false" silences it.
Q_DECLARE_LOGGING_CATEGORY(lcKrZip)

} // namespace velmor
