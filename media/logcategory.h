#pragma once

#include <QLoggingCategory>

namespace velmor {

// "velmor.media": modules and libraries of the media layer that do not load.
// QT_LOGGING_RULES="velmor.media.warning=false" silences it.
Q_DECLARE_LOGGING_CATEGORY(lcMedia)

} // namespace velmor
