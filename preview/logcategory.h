#pragma once

#include <QLoggingCategory>

namespace velmor {

// "velmor.preview": the preview's components (web view, players, sound) that do not load.
// QT_LOGGING_RULES="velmor.preview.warning=false" silences it.
Q_DECLARE_LOGGING_CATEGORY(lcPreview)

} // namespace velmor
