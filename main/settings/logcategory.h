#pragma once

#include <QLoggingCategory>

namespace velmor {

// "velmor.settings": the settings pages' developer messages (a command of
// their menus without a handler).
Q_DECLARE_LOGGING_CATEGORY(lcSettings)

} // namespace velmor
